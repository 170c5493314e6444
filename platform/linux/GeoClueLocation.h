#pragma once

#include "platform/core/LifeSeams.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusObjectPath;

namespace zovaz {

// One position from GeoClue2 on the system bus, at city accuracy: a client is
// asked of the manager, started, and the first location it reports is the
// answer; the client is stopped then. No GeoClue, or no permission for this
// application: no fix. GeoClue names no city, so a fix comes without one.
class GeoClueLocation final : public QObject, public LocationSource {
    Q_OBJECT
public:
    explicit GeoClueLocation(QString desktopId, QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);
    ~GeoClueLocation() override;

    void locate(std::function<void(std::optional<GeoFix>)> done) override;
    void cancel() override;

    // GeoClue's accuracy levels; the weather needs no more than the city.
    static constexpr uint cityAccuracy = 4;

private Q_SLOTS:
    void onLocationUpdated(const QDBusObjectPath& oldPath, const QDBusObjectPath& newPath);

private:
    void startClient(const QString& path);
    void finish(std::optional<GeoFix> fix);
    void stopClient();

    QString desktopId_;
    QDBusConnection bus_;
    std::function<void(std::optional<GeoFix>)> done_;
    QString client_;      // the client's object path while one runs
    quint64 request_ = 0; // counts the requests; an answer to an earlier one is dropped
};

} // namespace zovaz
