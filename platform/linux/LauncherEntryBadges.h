#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusMessage;
class QDBusServiceWatcher;

namespace zovaz {

// The counts that applications show on their dock icons: they send
// com.canonical.Unity.LauncherEntry.Update(app_uri, properties) on the session
// bus, and the dock draws "count" while "count-visible" is true. This listens to
// the same signals and keeps each application's badge, the way the dock shows it.
// A badge goes away when its sender leaves the bus.
class LauncherEntryBadges : public QObject {
    Q_OBJECT
public:
    explicit LauncherEntryBadges(const QDBusConnection& bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // The badge of the application with this desktop id ("foo.desktop"), as the
    // dock shows it; empty when none.
    QString badgeFor(const QString& desktopId) const;
    bool listening() const { return listening_; }

    // The desktop id named by an app_uri ("application://foo.desktop" gives
    // "foo.desktop"; a bare id or a path to a desktop file is taken as it is).
    static QString desktopIdFromUri(const QString& appUri);

    // Applies one Update as if it had arrived from `sender`.
    void apply(const QString& appUri, const QVariantMap& properties, const QString& sender = {});

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onUpdate(const QString& appUri, const QVariantMap& properties, const QDBusMessage& message);
    void onSenderGone(const QString& name);

private:
    struct Entry {
        qint64 count = 0;
        bool countVisible = false;
        QString sender;
    };
    QDBusConnection bus_;
    QHash<QString, Entry> entries_;
    QDBusServiceWatcher* watcher_ = nullptr;
    bool listening_ = false;
};

} // namespace zovaz
