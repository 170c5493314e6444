#pragma once

#include "platform/core/LifeSeams.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QVariantMap>

class QDBusMessage;

namespace zovaz {

// The MPRIS media players on the session bus (org.mpris.MediaPlayer2.*): each
// player's PlaybackStatus and track (Metadata "mpris:trackid", else
// "xesam:url", else "xesam:title"), read when it appears and on every
// PropertiesChanged. Every player is followed: the report says "Playing" while
// any of them plays, and a player leaving the bus is reported when it was the
// last one playing.
class MprisPlayers final : public QObject, public MusicPlayers {
    Q_OBJECT
public:
    explicit MprisPlayers(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    void start(std::function<void(const QString&, const QString&)> report, std::function<void()> playerLeft) override;

    // The track id of a Metadata map, in order of preference; none for a
    // player's "no track".
    static QString trackOf(const QVariantMap& metadata);

    // How many of the players it has heard of play.
    int playersPlaying() const;

private Q_SLOTS:
    void onPropertiesChanged(const QDBusMessage& message);
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    void readPlayer(const QString& name);
    void take(const QString& owner, const QVariantMap& properties);
    bool anyPlaying() const;

    QDBusConnection bus_;
    std::function<void(const QString&, const QString&)> report_;
    std::function<void()> left_;
    QHash<QString, QString> status_; // by unique name
};

} // namespace zovaz
