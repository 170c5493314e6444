#include "app/shell/ShellApp.h"

#include "app/shell/ShellWindowsQt.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/OverlayContent.h"
#include "platform/linux/LogindSleepWatcher.h"
#include "platform/linux/X11Events.h"
#include "platform/linux/X11Panels.h"
#include "platform/linux/X11RunningApps.h"

namespace zovaz {

ShellApp::ShellApp(ShellCat& cat, Scheduler& scheduler, Defaults& defaults, ShellHooks hooks, FrameLoop* frames, QObject* parent)
    : QObject(parent) {
    desktop_ = std::make_unique<X11Desktop>();
    events_ = std::make_unique<X11Events>();
    desktop_->setComposited(events_->composited());
    connect(events_.get(), &X11Events::compositedChanged, desktop_.get(), &X11Desktop::setComposited);
    connect(events_.get(), &X11Events::pointerMoved, desktop_.get(), &X11Desktop::pointerMoved);
    // A click reads the pointer where it is now (connected before the click monitor).
    connect(events_.get(), &X11Events::leftButtonPressed, desktop_.get(), &X11Desktop::pointerMoved);
    motionReported_ = events_->watchMotion();
    desktop_->setMotionReported(motionReported_);
    connect(events_.get(), &X11Events::windowsRestacked, desktop_.get(), &X11Desktop::windowsRestacked);
    events_->watchStacking();
    clicks_ = std::make_unique<X11ClickMonitor>(*events_, [d = desktop_.get()] { return d->pointerOverOwnInput(); });
    sleep_ = std::make_unique<LogindSleepWatcher>();
    windows_ = std::make_unique<ShellWindowsQt>();
    // The app's windows come forward through the window manager, on the
    // user's last press or move.
    desktop_->setUserTime([e = events_.get()] { return e->lastInputTime(); });
    windows_->setBringForward([d = desktop_.get()](QWidget* w) { d->bringForward(w); });
    // The windows open on the main screen clear of the Dock, which reserves no room of its own.
    windows_->setWorkArea([d = desktop_.get()]() -> std::optional<QRect> {
        const auto screens = d->screens();
        if (screens.empty())
            return std::nullopt;
        return d->toQt(screens.front().visibleFrame);
    });
    controller_ = std::make_unique<ShellController>(
        cat, ShellController::Seams{*desktop_, *windows_, scheduler, defaults, sleep_.get(), clicks_.get(), frames}, std::move(hooks));
    frames_ = frames;
    if (frames) {
        connect(events_.get(), &X11Events::pointerMoved, this, &ShellApp::pointerMoved);
        connect(desktop_.get(), &X11Desktop::pointerCrossed, this, &ShellApp::pointerMoved);
    }
}

void ShellApp::pointerMoved() {
    // Asleep, the check runs at once; awake, the next frame runs it (a
    // frame runs only those that asked for it and those after them).
    if (!frames_)
        return;
    if (frames_->asleep())
        controller_->updateInteractivity();
    else
        frames_->wake();
}

void ShellApp::followPointerOverDock(X11RunningApps& apps) {
    connect(&apps, &X11RunningApps::pointerOverDock, this, [this] {
        desktop_->pointerMoved();
        pointerMoved();
    });
}

ShellApp::~ShellApp() {
    // The controller owns the panels, which refer to the desktop: it goes first.
    controller_.reset();
}

X11OverlayPanel* ShellApp::catPanel() const { return static_cast<X11OverlayPanel*>(controller_->panel()); }
X11OverlayPanel* ShellApp::iconPanel() const { return static_cast<X11OverlayPanel*>(controller_->iconPanel()); }

void ShellApp::start() {
    controller_->start();
    if (catPanel())
        catPanel()->setContent(catContent_);
    if (iconPanel())
        iconPanel()->setContent(iconContent_);
}

void ShellApp::setCatContent(OverlayContent* content) {
    catContent_ = content;
    if (catPanel())
        catPanel()->setContent(content);
}

void ShellApp::setIconContent(OverlayContent* content) {
    iconContent_ = content;
    if (iconPanel())
        iconPanel()->setContent(content);
}

} // namespace zovaz
