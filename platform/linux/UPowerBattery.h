#pragma once

#include "platform/core/LifeSeams.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusServiceWatcher;

namespace zovaz {

// The internal battery from UPower on the system bus (a device of type
// battery that powers the machine; a mouse's or a UPS is not one), with the
// power supply folder (/sys/class/power_supply) where UPower does not answer.
// Once UPower has answered, its reading is kept current from its signals
// (devices added or removed, properties changed), read again in the
// background, and a reading asks nothing of the bus; until then, and again
// after UPower left the bus, each reading asks it.
class UPowerBattery final : public QObject, public BatterySource {
    Q_OBJECT
public:
    explicit UPowerBattery(QDBusConnection bus = QDBusConnection::systemBus(),
                           QString powerSupplyDir = QStringLiteral("/sys/class/power_supply"));
    std::optional<BatteryReading> read() override;

    // Asks UPower now, waiting for its answers.
    std::optional<BatteryReading> readUPower();
    std::optional<BatteryReading> readPowerSupply() const;

private Q_SLOTS:
    void upowerChanged();

private:
    // Connects to UPower's signals (tried once).
    void subscribe();
    // Reads UPower again in the background; the answer replaces upower_.
    void refresh();
    void refreshed(std::optional<BatteryReading> reading);

    QDBusConnection bus_;
    QString dir_;
    bool answered_ = false;  // the last synchronous reading had UPower's answer
    bool following_ = false; // upower_ is kept current from the signals
    bool subscribed_ = false;
    QDBusServiceWatcher* watcher_ = nullptr;
    std::optional<BatteryReading> upower_;
    bool refreshing_ = false;
    bool again_ = false; // a change came while a background reading was under way
};

} // namespace zovaz
