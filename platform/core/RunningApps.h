#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace zovaz {

// A running application. On Linux its desktop entry stands in for the bundle:
// `path` is the desktop file and `desktopId` its desktop id.
struct RunningApp {
    qint32 pid = 0;
    QString name;                     // empty when unknown
    QString path;                     // empty when there is none
    std::optional<QString> desktopId; // none when unknown
    bool regular = true;              // shows ordinary windows (in the task list)
    // Part of the desktop rather than an application the user runs: a dock
    // or panel (it shows a window of the dock type; Plank does), this
    // application, or a program this application started (the Dock it
    // restarts). Its quit is never the user quitting an application.
    bool desktopPart = false;

    bool operator==(const RunningApp&) const = default;
};

// The running applications and their launches and quits: on X11 the managed
// client windows (platform/linux/X11RunningApps), in tests a scripted list
// (platform/sim/ScriptedRunningApps).
class RunningApps : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Every running application seen now, one per process.
    virtual std::vector<RunningApp> runningApps() = 0;
    // Whether changed() tells every change of what runningApps() answers
    // (false: only asking again finds a change).
    virtual bool reportsChanges() const { return false; }

Q_SIGNALS:
    void launched(const zovaz::RunningApp& app);
    void terminated(const zovaz::RunningApp& app);
    // What runningApps() answers changed (after the launches and quits it
    // brings are told).
    void changed();
};

} // namespace zovaz
