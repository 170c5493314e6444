/*
 * Keeps a table of launcher badges by desktop id, fed by Update signals on the session bus.
 * onUpdate() passes each signal on with its sender to apply(), which merges it into the
 * application's entry; badgeFor() turns an entry into text. The bus watcher reports senders that
 * leave, and onSenderGone() drops the entries they updated last. changed() tells listeners to ask
 * again.
 */
#include "platform/linux/LauncherEntryBadges.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFileInfo>

namespace zovaz {

namespace {
const QString kInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");

// Values in a D-Bus map may come wrapped in a QDBusVariant, while direct callers of apply() can
// pass plain ones; both are accepted.
QVariant plain(const QVariant& v) {
    if (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        return v.value<QDBusVariant>().variant();
    return v;
}
} // namespace

LauncherEntryBadges::LauncherEntryBadges(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {
    if (!bus_.isConnected())
        return;
    watcher_ = new QDBusServiceWatcher(this);
    watcher_->setConnection(bus_);
    watcher_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, &LauncherEntryBadges::onSenderGone);
    // Any sender, any object path.
    listening_ =
        bus_.connect(QString(), QString(), kInterface, QStringLiteral("Update"), this, SLOT(onUpdate(QString, QVariantMap, QDBusMessage)));
}

QString LauncherEntryBadges::desktopIdFromUri(const QString& appUri) {
    QString id = appUri.trimmed();
    if (id.startsWith(QLatin1String("application://")))
        id = id.mid(14);
    else if (id.startsWith(QLatin1String("file://")))
        id = QFileInfo(id.mid(7)).fileName();
    else if (id.contains(QLatin1Char('/')))
        id = QFileInfo(id).fileName();
    return id;
}

QString LauncherEntryBadges::badgeFor(const QString& desktopId) const {
    const auto it = entries_.constFind(desktopId);
    if (it == entries_.constEnd() || !it->countVisible)
        return {};
    return QString::number(it->count);
}

void LauncherEntryBadges::apply(const QString& appUri, const QVariantMap& properties, const QString& sender) {
    const QString id = desktopIdFromUri(appUri);
    if (id.isEmpty())
        return;
    Entry& e = entries_[id];
    // The shown text is compared, not the fields: a count going from 3 to 5 while hidden is empty
    // before and after, so changed() is not emitted.
    const QString before = badgeFor(id);
    // An update carries only what changed.
    if (properties.contains(QStringLiteral("count")))
        e.count = plain(properties.value(QStringLiteral("count"))).toLongLong();
    if (properties.contains(QStringLiteral("count-visible")))
        e.countVisible = plain(properties.value(QStringLiteral("count-visible"))).toBool();
    // The latest sender owns the entry. An empty sender leaves the owner as it was.
    if (!sender.isEmpty() && e.sender != sender) {
        e.sender = sender;
        if (watcher_ && !watcher_->watchedServices().contains(sender))
            watcher_->addWatchedService(sender);
    }
    if (badgeFor(id) != before)
        Q_EMIT changed();
}

void LauncherEntryBadges::onUpdate(const QString& appUri, const QVariantMap& properties, const QDBusMessage& message) {
    apply(appUri, properties, message.service());
}

void LauncherEntryBadges::onSenderGone(const QString& name) {
    bool any = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry since taken over by another sender stays.
        if (it->sender == name) {
            any = any || it->countVisible;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // The bus does not reuse unique names, so watching this one further is pointless.
    if (watcher_)
        watcher_->removeWatchedService(name);
    if (any)
        Q_EMIT changed();
}

} // namespace zovaz
