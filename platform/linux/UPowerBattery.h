#pragma once

#include "platform/core/LifeSeams.h"

#include <QDBusConnection>
#include <QString>

namespace zovaz {

// The internal battery from UPower on the system bus (a device of type
// battery that powers the machine; a mouse's or a UPS is not one), with the
// power supply folder (/sys/class/power_supply) where UPower does not answer.
class UPowerBattery final : public BatterySource {
public:
    explicit UPowerBattery(QDBusConnection bus = QDBusConnection::systemBus(),
                           QString powerSupplyDir = QStringLiteral("/sys/class/power_supply"));
    std::optional<BatteryReading> read() override;

    std::optional<BatteryReading> readUPower();
    std::optional<BatteryReading> readPowerSupply() const;

private:
    QDBusConnection bus_;
    QString dir_;
};

} // namespace zovaz
