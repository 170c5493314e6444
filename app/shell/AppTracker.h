#pragma once

#include "platform/core/RunningApps.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace zovaz {

class CatBrain;
class Clock;
class DockScanner;
class Profile;

// Follows the running regular applications and rewards their quits: a fish
// or food thrown toward the application's Dock icon, the "quits" counter and
// the menu's last-quit line. A quit seen both by the quit notification and by
// the scan counts once. The desktop's own parts (the Dock, this app and what
// it starts) are no applications of the user's. Main thread only.
class AppTracker : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QString name;
        QString path;
        std::optional<QString> desktopId;
        bool operator==(const Entry&) const = default;
    };

    // `profile` null: Profile::shared().
    AppTracker(RunningApps& apps, CatBrain& brain, DockScanner& dock, Clock& clock, Profile* profile = nullptr, QObject* parent = nullptr);

    // Takes the snapshot and handles the quits it reveals (at start-up, then
    // at every change the running applications tell, else every second).
    void snapshotRunningApps();
    // Follows the launch and quit notifications from now on (start-up, after
    // the first snapshot), and the changes when they are told. Calling it
    // again changes nothing.
    void observeApplications();
    // Whether the snapshot follows the changes by itself (no timer needed).
    bool followsChanges() const { return apps_.reportsChanges(); }
    // The launch and quit notifications (connected to the RunningApps signals).
    void appLaunched(const RunningApp& app);
    void appTerminated(const RunningApp& app);
    // The reaction to one quit; `via` is "bildirim" (notification) or "tarama" (scan).
    void handleAppQuit(qint32 pid, const QString& name, const QString& path, const std::optional<QString>& desktopId, const QString& via);

    const QSet<qint32>& regularPIDs() const { return regularPIDs_; }
    const std::map<qint32, Entry>& runningSnapshot() const { return runningSnapshot_; }
    const QHash<qint32, double>& recentQuits() const { return recentQuits_; }

    // This application's own bundle identifier (its desktop id).
    static QString ownDesktopId();
    // The portion a quit earns: 40 for the applications of the large table, else 20.
    static int quitPortion(const std::optional<QString>& desktopId);
    static const QStringList& largePortionIDs();

private:
    Profile& profile() const;

    RunningApps& apps_;
    CatBrain& brain_;
    DockScanner& dock_;
    Clock& clock_;
    Profile* profile_;
    QSet<qint32> regularPIDs_;
    std::map<qint32, Entry> runningSnapshot_;
    QHash<qint32, double> recentQuits_;
};

} // namespace zovaz
