/*
 * Follows the MPRIS players on the bus and reduces them to one playback state and track. Both the
 * first read of a player and its later PropertiesChanged signals end in take(), which stores the
 * status under the player's unique bus name and calls report_. NameOwnerChanged brings in new
 * players and removes closed ones, calling left_ when the last playing one goes. The callbacks are
 * set in start(), before it subscribes.
 */
#include "platform/linux/MprisPlayers.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <algorithm>

namespace zovaz {

namespace {
const QString kPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");

// A map nested in a D-Bus message arrives as a QDBusArgument still to be decoded; one already
// decoded is converted directly.
QVariantMap toMap(const QVariant& v) {
    if (v.canConvert<QDBusArgument>()) {
        QVariantMap m;
        v.value<QDBusArgument>() >> m;
        return m;
    }
    return v.toMap();
}

// Track ids come as object paths or as strings, possibly inside a variant. Other types give an
// empty text, which callers treat as absent.
QString textOf(const QVariant& v) {
    if (v.userType() == qMetaTypeId<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path();
    if (v.userType() == qMetaTypeId<QDBusVariant>())
        return textOf(v.value<QDBusVariant>().variant());
    if (v.userType() == QMetaType::QString)
        return v.toString();
    return {};
}
} // namespace

MprisPlayers::MprisPlayers(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

QString MprisPlayers::trackOf(const QVariantMap& metadata) {
    // A player with nothing loaded may still name a track: MPRIS's own "no
    // track" id, or mpv's "/noplaylist" while it starts.
    const QString id = textOf(metadata.value(QStringLiteral("mpris:trackid")));
    // Tested before the fallbacks below, since a url or title still in the metadata would
    // otherwise be returned as the track.
    if (id == QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack") || id == QStringLiteral("/noplaylist"))
        return {};
    for (const char* key : {"mpris:trackid", "xesam:url", "xesam:title"}) {
        const QString t = textOf(metadata.value(QString::fromLatin1(key)));
        if (!t.isEmpty())
            return t;
    }
    return {};
}

void MprisPlayers::start(std::function<void(const QString&, const QString&)> report, std::function<void()> playerLeft) {
    report_ = std::move(report);
    left_ = std::move(playerLeft);
    if (!bus_.isConnected())
        return;
    // The empty service name accepts any sender, as the players are not known beforehand; the
    // object path narrows the signals down.
    bus_.connect(QString(), kPath, kProps, QStringLiteral("PropertiesChanged"), this, SLOT(onPropertiesChanged(QDBusMessage)));
    bus_.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                 QStringLiteral("NameOwnerChanged"), this, SLOT(onNameOwnerChanged(QString, QString, QString)));
    // The names are listed after subscribing, so a player that appears in between is not missed;
    // at worst it is read twice.
    if (auto* iface = bus_.interface()) {
        const QStringList names = iface->registeredServiceNames().value();
        for (const QString& name : names)
            if (name.startsWith(kPrefix))
                readPlayer(name);
    }
}

void MprisPlayers::readPlayer(const QString& name) {
    QDBusMessage call = QDBusMessage::createMethodCall(name, kPath, kProps, QStringLiteral("GetAll"));
    call << kPlayer;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<QVariantMap> reply = *w;
        if (reply.isError())
            return;
        // The answer's sender is the player's unique name, the key its
        // signals and its leaving come under; asking the bus for the name's
        // owner now would find none when the player has just left.
        take(w->reply().service(), reply.value());
    });
}

void MprisPlayers::onPropertiesChanged(const QDBusMessage& message) {
    const auto args = message.arguments();
    // The first argument names the interface whose properties changed. Other interfaces on the
    // same object path send this signal too.
    if (args.size() < 2 || args[0].toString() != kPlayer)
        return;
    take(message.service(), toMap(args[1]));
}

// Takes a full or partial set of properties; one with neither status nor metadata, such as a
// volume change, is ignored. With A playing, a "Paused" from B is stored but reported as "Playing"
// with no track. When A then pauses too, "Paused" is reported, with A's track if the update
// carries metadata.
void MprisPlayers::take(const QString& owner, const QVariantMap& properties) {
    const bool hasStatus = properties.contains(QStringLiteral("PlaybackStatus"));
    const bool hasMeta = properties.contains(QStringLiteral("Metadata"));
    if (!hasStatus && !hasMeta)
        return;
    if (hasStatus)
        status_[owner] = textOf(properties.value(QStringLiteral("PlaybackStatus")));
    // An update with metadata alone uses the status stored earlier; for a player not yet known
    // that is empty.
    const QString state = status_.value(owner);
    const QString track = hasMeta ? trackOf(toMap(properties.value(QStringLiteral("Metadata")))) : QString();
    if (!report_)
        return;
    // The music plays while any player plays: a player that pauses or stops
    // while another plays on changes nothing, and its track is not the one heard.
    if (state != QStringLiteral("Playing") && anyPlaying())
        report_(QStringLiteral("Playing"), QString());
    else
        report_(state, track);
}

bool MprisPlayers::anyPlaying() const { return playersPlaying() > 0; }

int MprisPlayers::playersPlaying() const {
    return int(std::count_if(status_.cbegin(), status_.cend(), [](const QString& s) { return s == QStringLiteral("Playing"); }));
}

void MprisPlayers::onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner) {
    // This also covers a player name passing to another connection. When the name is merely given
    // up, nothing happens here, because status_ is keyed by unique names.
    if (name.startsWith(kPrefix) && !newOwner.isEmpty()) {
        readPlayer(name);
        return;
    }
    // A unique name going away is the player's connection closing.
    if (!name.startsWith(QLatin1Char(':')) || oldOwner.isEmpty() || !newOwner.isEmpty())
        return;
    // Looked up before the removal, so that anyPlaying() counts only those left. If two play and
    // one closes, left_ is not called; nor is it when a paused player closes.
    const bool wasPlaying = status_.value(name) == QStringLiteral("Playing");
    status_.remove(name);
    if (wasPlaying && !anyPlaying() && left_)
        left_();
}

} // namespace zovaz
