#include "platform/linux/UPowerBattery.h"

#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {
const QString kService = QStringLiteral("org.freedesktop.UPower");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr uint kTypeBattery = 2;
constexpr int kTimeoutMs = 2000;

QString readLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readLine(256)).trimmed();
}
} // namespace

UPowerBattery::UPowerBattery(QDBusConnection bus, QString powerSupplyDir) : bus_(std::move(bus)), dir_(std::move(powerSupplyDir)) {}

std::optional<BatteryReading> UPowerBattery::read() {
    if (auto r = readUPower())
        return r;
    return readPowerSupply();
}

std::optional<BatteryReading> UPowerBattery::readUPower() {
    if (!bus_.isConnected())
        return std::nullopt;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/UPower"), kService, QStringLiteral("EnumerateDevices"));
    const QDBusReply<QList<QDBusObjectPath>> devices = bus_.call(call, QDBus::Block, kTimeoutMs);
    if (!devices.isValid())
        return std::nullopt;
    auto property = [this](const QString& path, const QString& iface, const QString& name) -> QVariant {
        QDBusMessage get = QDBusMessage::createMethodCall(kService, path, kProps, QStringLiteral("Get"));
        get << iface << name;
        const QDBusReply<QVariant> r = bus_.call(get, QDBus::Block, kTimeoutMs);
        return r.isValid() ? r.value() : QVariant();
    };
    const QString deviceIface = kService + QStringLiteral(".Device");
    for (const QDBusObjectPath& device : devices.value()) {
        const QString p = device.path();
        if (property(p, deviceIface, QStringLiteral("Type")).toUInt() != kTypeBattery)
            continue;
        if (!property(p, deviceIface, QStringLiteral("PowerSupply")).toBool())
            continue;
        const QVariant pct = property(p, deviceIface, QStringLiteral("Percentage"));
        if (!pct.isValid())
            continue;
        const QVariant onBattery = property(QStringLiteral("/org/freedesktop/UPower"), kService, QStringLiteral("OnBattery"));
        const double v = std::clamp(pct.toDouble(), 0.0, 100.0);
        return BatteryReading{int(std::round(v)), onBattery.isValid() ? !onBattery.toBool() : false};
    }
    return std::nullopt;
}

std::optional<BatteryReading> UPowerBattery::readPowerSupply() const {
    const QDir dir(dir_);
    const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    bool mainsOnline = false;
    std::optional<BatteryReading> battery;
    for (const QString& name : entries) {
        const QString base = dir.filePath(name) + QLatin1Char('/');
        const QString type = readLine(base + QStringLiteral("type"));
        if (type == QStringLiteral("Mains") && readLine(base + QStringLiteral("online")) == QStringLiteral("1"))
            mainsOnline = true;
        if (type != QStringLiteral("Battery") || battery)
            continue;
        // A wireless mouse's or keyboard's battery has the scope "Device".
        if (readLine(base + QStringLiteral("scope")) == QStringLiteral("Device"))
            continue;
        std::optional<double> pct;
        for (const auto& [now, full] : {std::pair{"energy_now", "energy_full"}, std::pair{"charge_now", "charge_full"}}) {
            bool okNow = false, okFull = false;
            const double n = readLine(base + QString::fromLatin1(now)).toDouble(&okNow);
            const double f = readLine(base + QString::fromLatin1(full)).toDouble(&okFull);
            if (okNow && okFull && f > 0) {
                pct = n / f * 100;
                break;
            }
        }
        if (!pct) {
            bool ok = false;
            const double c = readLine(base + QStringLiteral("capacity")).toDouble(&ok);
            if (ok)
                pct = c;
        }
        if (!pct)
            continue;
        const QString status = readLine(base + QStringLiteral("status"));
        const bool charging = status == QStringLiteral("Charging") || status == QStringLiteral("Full");
        battery = BatteryReading{int(std::round(std::clamp(*pct, 0.0, 100.0))), charging};
    }
    if (battery && mainsOnline)
        battery->onAC = true;
    return battery;
}

} // namespace zovaz
