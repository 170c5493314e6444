/*
 * Obtains a single position from GeoClue2 through a chain of asynchronous D-Bus calls. locate()
 * asks the manager for a client, startClient() sets it up and starts it, the first LocationUpdated
 * signal leads to a read of the location's properties, and finish() stops the client and hands
 * over the result. If GetClient, Start or GetAll fails, the chain ends in finish() without a fix.
 * request_ ties each answer to the request it was made for, and a non-empty client_ means there is
 * a client to stop.
 */
#include "platform/linux/GeoClueLocation.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <cmath>

namespace zovaz {

namespace {
const QString service = QStringLiteral("org.freedesktop.GeoClue2");
const QString managerPath = QStringLiteral("/org/freedesktop/GeoClue2/Manager");
const QString managerIface = QStringLiteral("org.freedesktop.GeoClue2.Manager");
const QString clientIface = QStringLiteral("org.freedesktop.GeoClue2.Client");
const QString locationIface = QStringLiteral("org.freedesktop.GeoClue2.Location");
const QString propertiesIface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int callTimeoutMs = 10000;

// Set takes its value as a D-Bus variant; without the QDBusVariant wrapper the bare type would be
// sent and the signature would not match.
QDBusMessage propertySet(const QString& path, const QString& name, const QVariant& value) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, propertiesIface, QStringLiteral("Set"));
    m << clientIface << name << QVariant::fromValue(QDBusVariant(value));
    return m;
}
} // namespace

GeoClueLocation::GeoClueLocation(QString desktopId, QDBusConnection bus, QObject* parent)
    : QObject(parent), desktopId_(std::move(desktopId)), bus_(std::move(bus)) {}

GeoClueLocation::~GeoClueLocation() { stopClient(); }

void GeoClueLocation::locate(std::function<void(std::optional<GeoFix>)> done) {
    // A new request replaces one under way: its client is stopped and its callback is dropped
    // without being called.
    stopClient();
    done_ = std::move(done);
    const quint64 request = ++request_;
    // Without a bus the callback runs before locate() returns; otherwise it runs later, from the
    // event loop.
    if (!bus_.isConnected()) {
        finish(std::nullopt);
        return;
    }
    const QDBusMessage get = QDBusMessage::createMethodCall(service, managerPath, managerIface, QStringLiteral("GetClient"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // If locate() is called again before this answer, request_ has gone from 1 to 2 while the
        // lambda still holds 1, so the old answer starts no client.
        if (request != request_)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            finish(std::nullopt); // no GeoClue here
            return;
        }
        startClient(reply.value().path());
    });
}

void GeoClueLocation::startClient(const QString& path) {
    client_ = path;
    // Subscribed before Start is sent, so that an update following it at once is not missed.
    bus_.connect(service, path, clientIface, QStringLiteral("LocationUpdated"), this,
                 SLOT(onLocationUpdated(QDBusObjectPath, QDBusObjectPath)));
    // The desktop id is what GeoClue's permissions are kept by; it must be set before Start.
    bus_.asyncCall(propertySet(path, QStringLiteral("DesktopId"), desktopId_), callTimeoutMs);
    bus_.asyncCall(propertySet(path, QStringLiteral("RequestedAccuracyLevel"), cityAccuracy), callTimeoutMs);
    const quint64 request = request_;
    // Start need not wait for the answers to the two Set calls: messages sent on one connection to
    // the same service arrive in the order sent.
    const QDBusMessage start = QDBusMessage::createMethodCall(service, path, clientIface, QStringLiteral("Start"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(start, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (request == request_ && QDBusPendingReply<>(*w).isError())
            finish(std::nullopt); // refused, or no source of positions
    });
}

void GeoClueLocation::onLocationUpdated(const QDBusObjectPath&, const QDBusObjectPath& newPath) {
    // Several updates may arrive before the first GetAll is answered. Each starts a read, but the
    // first answer empties done_, so the callback still runs once.
    if (client_.isEmpty() || !done_)
        return;
    const quint64 request = request_;
    QDBusMessage getAll = QDBusMessage::createMethodCall(service, newPath.path(), propertiesIface, QStringLiteral("GetAll"));
    getAll << locationIface;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(getAll, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (request != request_)
            return;
        const QDBusPendingReply<QVariantMap> reply = *w;
        if (reply.isError()) {
            finish(std::nullopt);
            return;
        }
        const QVariantMap p = reply.value();
        bool latOk = false, lonOk = false;
        const double lat = p.value(QStringLiteral("Latitude")).toDouble(&latOk);
        const double lon = p.value(QStringLiteral("Longitude")).toDouble(&lonOk);
        // NaN needs the isfinite test, as it compares false with both limits. A latitude of
        // exactly 90 passes, 90.1 does not.
        if (!latOk || !lonOk || !std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90 || std::abs(lon) > 180) {
            finish(std::nullopt);
            return;
        }
        finish(GeoFix{lat, lon, QString()});
    });
}

// The callback is moved out and the client stopped before the callback runs, so it may call
// locate() itself; stopping afterwards would end the new request's client.
void GeoClueLocation::finish(std::optional<GeoFix> fix) {
    auto done = std::move(done_);
    done_ = nullptr;
    stopClient();
    if (done)
        done(std::move(fix));
}

void GeoClueLocation::cancel() {
    done_ = nullptr;
    // Answers already on their way no longer match, so a late GetClient answer cannot start a
    // client after the cancel.
    ++request_;
    stopClient();
}

// Does nothing when no client is set, so callers need not check. The path is cleared last because
// both the disconnect and the Stop call need it.
void GeoClueLocation::stopClient() {
    if (client_.isEmpty())
        return;
    bus_.disconnect(service, client_, clientIface, QStringLiteral("LocationUpdated"), this,
                    SLOT(onLocationUpdated(QDBusObjectPath, QDBusObjectPath)));
    bus_.asyncCall(QDBusMessage::createMethodCall(service, client_, clientIface, QStringLiteral("Stop")), callTimeoutMs);
    client_.clear();
}

} // namespace zovaz
