/*
 * Turns the end of a user's application into a reward for the cat. Quits arrive two ways, from the
 * termination signal and from comparing a new snapshot with the last one, and both end in
 * handleAppQuit, which drops the second report of the same process. The snapshot also remembers
 * name, path and desktop id, so a termination that arrives with little information can still be
 * matched to a Dock icon.
 */
#include "app/shell/AppTracker.h"

#include "app/cat/CatBrain.h"
#include "app/profile/Profile.h"
#include "app/shell/DockScanner.h"
#include "platform/core/Clock.h"

#include <QDir>
#include <QUrl>

#include <algorithm>

namespace zovaz {

AppTracker::AppTracker(RunningApps& apps, CatBrain& brain, DockScanner& dock, Clock& clock, Profile* profile, QObject* parent)
    : QObject(parent), apps_(apps), brain_(brain), dock_(dock), clock_(clock), profile_(profile) {}

void AppTracker::observeApplications() {
    // Unique connections make a repeated call harmless; otherwise each signal would be handled
    // twice.
    connect(&apps_, &RunningApps::launched, this, &AppTracker::appLaunched, Qt::UniqueConnection);
    connect(&apps_, &RunningApps::terminated, this, &AppTracker::appTerminated, Qt::UniqueConnection);
    // Where the desktop tells its changes, the snapshot follows them instead of a timer.
    if (apps_.reportsChanges())
        connect(&apps_, &RunningApps::changed, this, &AppTracker::snapshotRunningApps, Qt::UniqueConnection);
}

Profile& AppTracker::profile() const { return profile_ ? *profile_ : Profile::shared(); }

QString AppTracker::ownDesktopId() { return QStringLiteral("zovaz.desktop"); }

const QStringList& AppTracker::largePortionIDs() {
    // The same applications under their macOS bundle identifiers and their
    // Linux desktop ids (Debian package, Flatpak, Snap).
    static const QStringList ids{
        QStringLiteral("com.apple.dt.Xcode"),
        QStringLiteral("com.microsoft.VSCode"),
        QStringLiteral("com.figma.Desktop"),
        QStringLiteral("com.adobe.Photoshop"),
        QStringLiteral("code.desktop"),
        QStringLiteral("code-oss.desktop"),
        QStringLiteral("com.visualstudio.code.desktop"),
        QStringLiteral("code_code.desktop"),
        QStringLiteral("figma-linux.desktop"),
        QStringLiteral("io.github.Figma_Linux.figma_linux.desktop"),
        QStringLiteral("figma-linux_figma-linux.desktop"),
    };
    return ids;
}

// The id must match an entry exactly, including case; an application without a desktop id earns
// 20.
int AppTracker::quitPortion(const std::optional<QString>& desktopId) {
    return desktopId && largePortionIDs().contains(*desktopId) ? 40 : 20;
}

void AppTracker::snapshotRunningApps() {
    std::map<qint32, Entry> next;
    for (const RunningApp& app : apps_.runningApps())
        if (app.regular && !app.desktopPart)
            next[app.pid] = Entry{app.name, app.path, app.desktopId};
    regularPIDs_.clear();
    for (const auto& [pid, e] : next)
        regularPIDs_.insert(pid);
    // A copy, because handleAppQuit erases from runningSnapshot_ while this loop runs. On the
    // first call it is empty, so no quits are reported.
    const std::map<qint32, Entry> previous = runningSnapshot_;
    for (const auto& [pid, e] : previous)
        if (!next.contains(pid))
            handleAppQuit(pid, e.name, e.path, e.desktopId, QStringLiteral("tarama"));
    runningSnapshot_ = std::move(next);
}

void AppTracker::appLaunched(const RunningApp& app) {
    if (!app.regular || app.desktopPart)
        return;
    regularPIDs_.insert(app.pid);
    // Recorded at once, so that an application that starts and ends between two scans is still
    // known when it quits.
    runningSnapshot_[app.pid] = Entry{app.name, app.path, app.desktopId};
}

void AppTracker::appTerminated(const RunningApp& app) {
    // The Dock going (killed, or restarted to move it), this app's own
    // processes and what it started: the user quit no application.
    if (app.desktopPart)
        return;
    const auto known = runningSnapshot_.find(app.pid);
    // Points into runningSnapshot_, whose entry handleAppQuit erases; the values needed are
    // therefore copied into locals before that call.
    const Entry* snap = known == runningSnapshot_.end() ? nullptr : &known->second;
    const QString path = !app.path.isEmpty() ? app.path : snap ? snap->path : QString();
    // An application entry installed in an applications folder also counts.
    const bool inApplications = path.contains(QLatin1String("/applications/"));
    // A process that is not regular counts only if a snapshot knew it or its path lies in an
    // applications folder, such as /usr/share/applications/.
    if (!app.regular && !snap && !inApplications)
        return;
    const QString name = !app.name.isEmpty() ? app.name : snap ? snap->name : QString();
    const std::optional<QString> desktopId = app.desktopId ? app.desktopId : snap ? snap->desktopId : std::nullopt;
    handleAppQuit(app.pid, name, path, desktopId, QStringLiteral("bildirim"));
}

void AppTracker::handleAppQuit(qint32 pid, const QString& name, const QString& path, const std::optional<QString>& desktopId,
                               const QString& via) {
    const double now = clock_.now();
    // 1. The same quit from the notification and the scan counts once.
    const auto seen = recentQuits_.constFind(pid);
    // A notification at 100.0 and a scan at 101.0 count as one quit. The same process id at 105.0
    // or later counts anew.
    if (seen != recentQuits_.constEnd() && now - *seen < 5.0)
        return;
    // 2.
    recentQuits_.insert(pid, now);
    runningSnapshot_.erase(pid);
    // 3. Not for ourselves.
    if (desktopId.value_or(QString()) == ownDesktopId())
        return;
    // 4.
    const int portion = quitPortion(desktopId);
    // 5. The application's Dock icon.
    std::optional<double> x;
    // Without a screen or a matching icon, x stays empty: the reward is still given, without a
    // position, and the menu's line says that no icon was found.
    if (const auto screen = dock_.catScreen()) {
        const QString quitPath = path.isEmpty() ? QString() : QDir::cleanPath(path);
        for (const DockItem& it : dock_.dockCache()) {
            // Both paths are cleaned first, so a doubled or trailing slash does not prevent a
            // match.
            const bool samePath = !quitPath.isEmpty() && it.url.isLocalFile() && QDir::cleanPath(it.url.toLocalFile()) == quitPath;
            const bool sameName = !name.isEmpty() && name == it.title;
            if (samePath || sameName) {
                // The middle of the icon, relative to the screen and in cat points: an icon from
                // 900 to 960 on a screen starting at 0, at scale 2, gives 465. The lower limit of
                // 0.1 keeps the division away from zero.
                x = ((it.minX + it.maxX) * 0.5 - screen->frame.x()) / std::max<double>(brain_.scale, 0.1);
                break;
            }
        }
    }
    // 6.-7. The reward and the counter.
    brain_.dropQuitFish(x, portion);
    profile().addToCounter(QStringLiteral("quits"), 1);
    // 8. The menu's line.
    brain_.setLastQuit(name + QStringLiteral(" (") + via + (x ? QString() : QStringLiteral(", ikon bulunamadı")) + QStringLiteral(")"));
}

} // namespace zovaz
