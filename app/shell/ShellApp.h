#pragma once

#include "app/shell/ShellController.h"

#include <QObject>

#include <memory>

namespace zovaz {

class Defaults;
class FrameLoop;
class LogindSleepWatcher;
class OverlayContent;
class ShellWindowsQt;
class X11ClickMonitor;
class X11Desktop;
class X11Events;
class X11OverlayPanel;
class X11RunningApps;

// The shell on X11, put together: the desktop and its panels, the compositor
// watch, the global click, sleep and wake from logind, the application's windows
// and the controller that drives them. main() and the window-system tests use it.
class ShellApp final : public QObject {
    Q_OBJECT
public:
    // With `frames`, the frame loop runs the interactivity check (see
    // ShellController::Seams); a move of the pointer runs it at once while
    // the loop sleeps, else in the next frame.
    ShellApp(ShellCat& cat, Scheduler& scheduler, Defaults& defaults, ShellHooks hooks = {}, FrameLoop* frames = nullptr,
             QObject* parent = nullptr);
    ~ShellApp() override;

    // Runs the start-up sequence, then puts the contents into the panels.
    void start();
    // What the cat panel and the icon panel show (not owned).
    void setCatContent(OverlayContent* content);
    void setIconContent(OverlayContent* content);

    ShellController& controller() { return *controller_; }
    X11Desktop& desktop() { return *desktop_; }
    X11Events& events() { return *events_; }
    ShellWindowsQt& windows() { return *windows_; }
    LogindSleepWatcher& sleepWatcher() { return *sleep_; }
    X11OverlayPanel* catPanel() const;
    X11OverlayPanel* iconPanel() const;
    // Whether the window system reports the pointer's moves (else the
    // pointer is looked at every frame).
    bool pointerMovesReported() const { return motionReported_; }
    // The pointer over the Dock's window is looked at as it moves there,
    // however it moves (a jump included), as over the panels.
    void followPointerOverDock(X11RunningApps& apps);

private:
    std::unique_ptr<X11Desktop> desktop_;
    std::unique_ptr<X11Events> events_;
    std::unique_ptr<X11ClickMonitor> clicks_;
    std::unique_ptr<LogindSleepWatcher> sleep_;
    std::unique_ptr<ShellWindowsQt> windows_;
    std::unique_ptr<ShellController> controller_;
    OverlayContent* catContent_ = nullptr;
    OverlayContent* iconContent_ = nullptr;
    bool motionReported_ = false;
    FrameLoop* frames_ = nullptr;
    // The pointer moved where the interactivity check follows it.
    void pointerMoved();
};

} // namespace zovaz
