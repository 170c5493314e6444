/*
 * Reads the battery from UPower over D-Bus, or from the power supply folder when UPower gives no
 * reading. The first read() subscribes to UPower's signals and asks it synchronously; if both
 * succeed, following_ is set and later calls return upower_ as it stands. Signals then start
 * refresh(), whose asynchronous answers end in refreshed(), which replaces upower_. A change of
 * the service's owner clears following_, which sends the next read() back to the synchronous path.
 */
#include "platform/linux/UPowerBattery.h"

#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace zovaz {

namespace {
const QString kService = QStringLiteral("org.freedesktop.UPower");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr uint kTypeBattery = 2;
constexpr int kTimeoutMs = 2000;

// A file that cannot be opened reads as an empty string, which matches no type or status and fails
// number parsing. Trimming removes the line end the kernel writes.
QString readLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readLine(256)).trimmed();
}
} // namespace

UPowerBattery::UPowerBattery(QDBusConnection bus, QString powerSupplyDir) : bus_(std::move(bus)), dir_(std::move(powerSupplyDir)) {}

std::optional<BatteryReading> UPowerBattery::read() {
    if (!following_) {
        // Signals first: a change after the reading below is told.
        if (bus_.isConnected())
            subscribe();
        upower_ = readUPower();
        // Without an answer or without the signals, upower_ could go stale unnoticed, so
        // following_ stays false and the next read() asks again.
        following_ = answered_ && subscribed_;
    }
    // An empty upower_ is also possible while following, when UPower knows no battery; each
    // reading then goes to the folder.
    if (upower_)
        return upower_;
    return readPowerSupply();
}

void UPowerBattery::subscribe() {
    if (!subscribed_ && !watcher_) {
        // Any of UPower's objects: the daemon's own (OnBattery) and each device's.
        const QString props = QStringLiteral("org.freedesktop.DBus.Properties");
        // The empty path matches every object of the service. The three connections are joined by
        // &&, so one failure skips the rest and leaves subscribed_ false; watcher_ is set either
        // way, which keeps this from being tried again.
        subscribed_ = bus_.connect(kService, QString(), props, QStringLiteral("PropertiesChanged"), this, SLOT(upowerChanged())) &&
                      bus_.connect(kService, QStringLiteral("/org/freedesktop/UPower"), kService, QStringLiteral("DeviceAdded"), this,
                                   SLOT(upowerChanged())) &&
                      bus_.connect(kService, QStringLiteral("/org/freedesktop/UPower"), kService, QStringLiteral("DeviceRemoved"), this,
                                   SLOT(upowerChanged()));
        // UPower gone or restarted: its signals may have been missed. (Without
        // the signals, every reading asks, as it did before.)
        watcher_ = new QDBusServiceWatcher(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
        // Clearing the flag also makes refreshed() discard an answer still under way from before
        // the change.
        connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { following_ = false; });
    }
}

void UPowerBattery::upowerChanged() {
    // When not following, the next read() asks UPower anyway.
    if (following_)
        refresh();
}

void UPowerBattery::refresh() {
    // Signals often come in bursts. Those arriving during a refresh only set again_, so three of
    // them lead to one further refresh, which sees the latest state.
    if (refreshing_) {
        again_ = true;
        return;
    }
    refreshing_ = true;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/UPower"), kService, QStringLiteral("EnumerateDevices"));
    auto* enumerated = new QDBusPendingCallWatcher(bus_.asyncCall(call, kTimeoutMs), this);
    connect(enumerated, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QList<QDBusObjectPath>> devices = *w;
        if (devices.isError()) {
            refreshed(std::nullopt);
            return;
        }
        // Every device's properties and the daemon's, asked at once; the
        // answer is worked out once all have come, in the devices' order.
        struct Answers {
            QList<QDBusObjectPath> devices;
            std::vector<QVariantMap> properties;
            QVariant onBattery;
            int waiting = 0;
        };
        // The reply handlers share this; it lives until the last of them is gone.
        auto answers = std::make_shared<Answers>();
        answers->devices = devices.value();
        // Sized before any call is sent, so each reply can be stored at its device's index
        // whatever order the replies come in.
        answers->properties.resize(size_t(answers->devices.size()));
        // One more than the devices, for the daemon's OnBattery: two devices wait for three
        // replies, and with no devices the OnBattery reply alone still completes the refresh.
        answers->waiting = int(answers->devices.size()) + 1;
        const auto arrived = [this, answers] {
            if (--answers->waiting > 0)
                return;
            for (const QVariantMap& p : answers->properties) {
                // A device whose call failed left an empty map, whose Type reads as 0, so it is
                // passed over here.
                if (p.value(QStringLiteral("Type")).toUInt() != kTypeBattery || !p.value(QStringLiteral("PowerSupply")).toBool())
                    continue;
                const QVariant pct = p.value(QStringLiteral("Percentage"));
                if (!pct.isValid())
                    continue;
                const double v = std::clamp(pct.toDouble(), 0.0, 100.0);
                // A percentage of 79.6 is reported as 80. Without an OnBattery answer the machine
                // is taken as not on mains.
                refreshed(BatteryReading{int(std::round(v)), answers->onBattery.isValid() ? !answers->onBattery.toBool() : false});
                return;
            }
            refreshed(std::nullopt);
        };
        const QString deviceIface = kService + QStringLiteral(".Device");
        for (qsizetype i = 0; i < answers->devices.size(); ++i) {
            QDBusMessage getAll = QDBusMessage::createMethodCall(kService, answers->devices[i].path(), kProps, QStringLiteral("GetAll"));
            getAll << deviceIface;
            auto* got = new QDBusPendingCallWatcher(bus_.asyncCall(getAll, kTimeoutMs), this);
            connect(got, &QDBusPendingCallWatcher::finished, this, [answers, arrived, i](QDBusPendingCallWatcher* g) {
                g->deleteLater();
                const QDBusPendingReply<QVariantMap> r = *g;
                if (!r.isError())
                    answers->properties[size_t(i)] = r.value();
                // Failed calls are counted down as well; otherwise the refresh would never end,
                // and refreshing_ would hold back all later ones.
                arrived();
            });
        }
        QDBusMessage get =
            QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/UPower"), kProps, QStringLiteral("Get"));
        get << kService << QStringLiteral("OnBattery");
        auto* got = new QDBusPendingCallWatcher(bus_.asyncCall(get, kTimeoutMs), this);
        connect(got, &QDBusPendingCallWatcher::finished, this, [answers, arrived](QDBusPendingCallWatcher* g) {
            g->deleteLater();
            const QDBusPendingReply<QDBusVariant> r = *g;
            if (!r.isError())
                answers->onBattery = r.value().variant();
            arrived();
        });
    });
}

// Every path through a refresh ends here once. refreshing_ is cleared first, because the refresh()
// below would otherwise just set again_ and return.
void UPowerBattery::refreshed(std::optional<BatteryReading> reading) {
    refreshing_ = false;
    if (following_)
        upower_ = reading;
    if (std::exchange(again_, false))
        refresh();
}

// Blocks the caller, with up to kTimeoutMs for each call, and asks for properties one at a time so
// that later devices are not queried once a battery is found.
std::optional<BatteryReading> UPowerBattery::readUPower() {
    answered_ = false;
    if (!bus_.isConnected())
        return std::nullopt;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/UPower"), kService, QStringLiteral("EnumerateDevices"));
    const QDBusReply<QList<QDBusObjectPath>> devices = bus_.call(call, QDBus::Block, kTimeoutMs);
    if (!devices.isValid())
        return std::nullopt;
    // Set as soon as the devices are listed, even if none is a battery: read() needs to know that
    // UPower is there, not that it found something.
    answered_ = true;
    auto property = [this](const QString& path, const QString& iface, const QString& name) -> QVariant {
        QDBusMessage get = QDBusMessage::createMethodCall(kService, path, kProps, QStringLiteral("Get"));
        get << iface << name;
        const QDBusReply<QVariant> r = bus_.call(get, QDBus::Block, kTimeoutMs);
        // A failed property is an invalid variant, which reads as 0 or false below, so that device
        // is skipped.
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
    // Sorting by name makes the choice among several batteries steady: BAT0 is tried before BAT1.
    const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    bool mainsOnline = false;
    std::optional<BatteryReading> battery;
    for (const QString& name : entries) {
        const QString base = dir.filePath(name) + QLatin1Char('/');
        const QString type = readLine(base + QStringLiteral("type"));
        if (type == QStringLiteral("Mains") && readLine(base + QStringLiteral("online")) == QStringLiteral("1"))
            mainsOnline = true;
        // The first usable battery is kept, but the loop runs on, since a mains supply may be
        // listed after it.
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
            // Both files of a pair must parse, and a full value of 0 would divide by zero. With
            // energy_now 30 and energy_full 40 the level is 75; the charge pair is read only if
            // the energy pair fails.
            if (okNow && okFull && f > 0) {
                pct = n / f * 100;
                break;
            }
        }
        // The kernel's own percentage is the last resort.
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
    // Mains power overrides the status: a battery that is neither charging nor full, but plugged
    // in, still counts as on AC.
    if (battery && mainsOnline)
        battery->onAC = true;
    return battery;
}

} // namespace zovaz
