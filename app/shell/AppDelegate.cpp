/*
 * Runs the desktop shell around the cat: it creates the cat and icon panels, keeps their frames,
 * level and mouse handling in step with the cat's pose, and moves the cat to the screen it is
 * dropped on. Start-up goes through fixed steps and leaves timers running, 30 times a second for
 * the pointer and every half second for the frames. The layout methods ask catScreen() for the
 * current screen, which depends on catScreenID_, and derive the panel frames from it. Scheduled
 * work holds self_ only weakly, so it does nothing once the delegate is gone.
 */
#include "app/shell/AppDelegate.h"

#include "platform/core/Defaults.h"

#include <cmath>

namespace zovaz {

namespace {
const QString kCatDisplayKey = QStringLiteral("catDisplayID");

// The stored value may be an integer or a real number. With another type, or no value, there is no
// preferred screen and chooseCatScreen gets an empty id.
std::optional<std::uint32_t> storedDisplayID(const Defaults& d) {
    const auto type = d.type(kCatDisplayKey);
    if (type == Defaults::Type::Integer)
        return static_cast<std::uint32_t>(d.integer(kCatDisplayKey));
    if (type == Defaults::Type::Real) {
        const double v = d.real(kCatDisplayKey);
        // NaN and infinity have no integer to convert to. A finite value goes through 64 bits
        // first, so a negative one wraps instead of being undefined: -1.0 becomes 4294967295.
        if (std::isfinite(v))
            return static_cast<std::uint32_t>(static_cast<std::int64_t>(v));
    }
    return std::nullopt;
}

void call(const std::function<void()>& f) {
    if (f)
        f();
}
} // namespace

AppDelegate::AppDelegate(ShellCat& cat, Seams seams, ShellHooks hooks)
    : cat_(cat), seams_(seams), hooks_(std::move(hooks)), self_(std::make_shared<AppDelegate*>(this)) {
    catScreenID_ = storedDisplayID(seams_.defaults);
}

AppDelegate::~AppDelegate() {
    // Timers outlive nothing they point at: every closure checks self_ first.
    self_.reset();
    for (auto id : {interactivityTimer_, frameTimer_, dockTimer_})
        if (id)
            seams_.scheduler.cancel(*id);
}

// Wraps a callback so that it runs only while the delegate exists. The lock keeps the shared
// pointer box alive, not the delegate itself, so the callbacks must run on the thread that
// destroys it.
std::function<void()> AppDelegate::weakly(std::function<void(AppDelegate&)> f) {
    std::weak_ptr<AppDelegate*> weak = self_;
    return [weak, f = std::move(f)] {
        if (auto strong = weak.lock())
            f(**strong);
    };
}

// Meant to run once: a second call would overwrite the stored timer ids, and the first timers
// could no longer be cancelled through them.
void AppDelegate::applicationDidFinishLaunching() {
    auto& sched = seams_.scheduler;
    // 1. taskbar presence
    seams_.desktop.setBackgroundOnly(hooks_.backgroundOnly ? hooks_.backgroundOnly() : false);
    // 2. panels, walking range, the cat's timers, one save
    setupPanels();
    // 3. the house  4. the partner
    call(hooks_.startHouse);
    call(hooks_.restorePartner);
    // 5. the welcome, one second later
    if (hooks_.onboarded && !hooks_.onboarded())
        sched.after(1.0, weakly([](AppDelegate& d) { d.seams_.windows.createHomeWindow(); }));
    // 6. screen changes
    seams_.desktop.observeScreenChanges(weakly([](AppDelegate& d) { d.screenChanged(); }));
    // 7. running applications  8. launch, quit, sleep, wake
    call(hooks_.snapshotRunningApps);
    call(hooks_.observeApplications);
    if (seams_.sleep)
        seams_.sleep->start(weakly([](AppDelegate& d) { d.macWillSleep(); }),
                            weakly([](AppDelegate& d) { d.macDidWake(); }));
    // 9. the global click
    if (seams_.clicks)
        clickMonitor_ = seams_.clicks->start(weakly([](AppDelegate& d) { d.handleGlobalClick(); }));
    // 10., 11. interactivity and panel frames
    interactivityTimer_ = sched.repeat(1.0 / 30.0, weakly([](AppDelegate& d) { d.updateInteractivity(); }));
    frameTimer_ = sched.repeat(0.5, weakly([](AppDelegate& d) { d.layoutPanels(); }));
    // 12. the cat's pointer provider and layout hook
    {
        std::weak_ptr<AppDelegate*> weak = self_;
        // weakly() returns nothing to its caller, so this provider, which must give a point,
        // checks self_ by hand. With the delegate gone it reports no pointer.
        cat_.setPointerProvider([weak]() -> std::optional<QPointF> {
            auto strong = weak.lock();
            return strong ? (*strong)->pointerInCat() : std::nullopt;
        });
        cat_.setLayoutChanged(weakly([](AppDelegate& d) { d.layoutPanels(); }));
    }
    // 13. the dock, now and every 3 s  14. running applications every second
    call(hooks_.rescanDock);
    dockTimer_ = sched.repeat(3.0, weakly([](AppDelegate& d) { call(d.hooks_.rescanDock); }));
    sched.repeat(1.0, weakly([](AppDelegate& d) { call(d.hooks_.snapshotRunningApps); }));
    // 15. services  16. one layout  17. the entry jump
    call(hooks_.startServices);
    layoutPanels();
    sched.after(1.0, weakly([](AppDelegate& d) { d.cat_.startIntro(); }));
}

void AppDelegate::applicationWillTerminate() {
    call(hooks_.saveUsage);
    cat_.saveState();
}

bool AppDelegate::applicationShouldHandleReopen() {
    openHomeWindow();
    return true;
}

void AppDelegate::macWillSleep() { cat_.macWillSleep(); }
void AppDelegate::macDidWake() { cat_.macDidWake(); }

void AppDelegate::openHomeWindow() {
    seams_.desktop.activate();
    // A false result means there was no window to show, so one is created.
    if (!seams_.windows.showHomeWindow())
        seams_.windows.createHomeWindow();
    // The window manager may still be mapping the window: bring it forward again.
    for (double delay : {0.12, 0.4})
        seams_.scheduler.after(delay, weakly([](AppDelegate& d) {
            d.seams_.desktop.activate();
            // The result is left unused here: a window closed in the meantime is not created
            // again.
            d.seams_.windows.showHomeWindow();
        }));
}

void AppDelegate::openRoomWindow() {
    seams_.desktop.activate();
    seams_.windows.openRoomWindow();
}

// The icon panel follows the cat panel's visibility; before the panels exist there is nothing to
// toggle.
void AppDelegate::toggleCatVisible() {
    if (!panel_)
        return;
    if (panel_->isVisible()) {
        userHidden_ = true;
        panel_->orderOut();
        if (iconPanel_)
            iconPanel_->orderOut();
    } else {
        userHidden_ = false;
        panel_->orderFront();
        if (iconPanel_)
            iconPanel_->orderFront();
    }
}

std::optional<ScreenInfo> AppDelegate::catScreen() const {
    const auto screens = seams_.desktop.screens();
    // The result can point into the local list of screens, so the screen is copied out before the
    // list goes away.
    const ScreenInfo* s = chooseCatScreen(screens, catScreenID_);
    return s ? std::optional<ScreenInfo>(*s) : std::nullopt;
}

QRectF AppDelegate::catPanelFrame() const {
    const auto s = catScreen();
    // The namespace is spelled out because the member of the same name hides the free function.
    // Without a screen that function gets a null pointer.
    return zovaz::catPanelFrame(s ? &*s : nullptr, cat_.windowHeight());
}

QRectF AppDelegate::iconPanelFrame() const {
    const auto s = catScreen();
    return zovaz::iconPanelFrame(s ? &*s : nullptr);
}

std::optional<QPointF> AppDelegate::pointerInCat() const {
    if (!panel_)
        return std::nullopt;
    // Uses the panel's present frame and the cat's scale, so the point is in the cat's own
    // coordinates and not the desktop's.
    return toCatPoint(seams_.desktop.mouseLocation(), panel_->frame(), cat_.pose().scale);
}

void AppDelegate::setupPanels() {
    // Without a screen no panel is made and the cat's timers are not started; panel_ stays null,
    // which the other methods check before they use it.
    const auto screen = catScreen();
    if (!screen)
        return;
    cat_.setScreenWidth(screen->frame.width());
    const QRectF catFrame = zovaz::catPanelFrame(&*screen, cat_.windowHeight());
    panel_ = seams_.desktop.createPanel(PanelRole::cat, catFrame);
    panel_->orderFront();
    iconPanel_ = seams_.desktop.createPanel(PanelRole::icon, zovaz::iconPanelFrame(&*screen));
    iconPanel_->setLevel(PanelLevel::popUpMenu);
    iconPanel_->orderFront();
    // The walking range divides by the scale as it stands (the cat keeps it positive).
    cat_.setWalkingRange(70, catFrame.width() / cat_.pose().scale - 70);
    cat_.startTimers();
    cat_.saveState();
}

void AppDelegate::layoutPanels() {
    if (!panel_)
        return;
    const CatPose pose = cat_.pose();
    if (const auto screen = catScreen()) {
        cat_.setFullHeight(screen->visibleFrame.height());
        const double wanted = wantedPanelHeight(pose, screen->visibleFrame.height());
        // Differences up to half a point are left alone: with a height of 300, a wanted 300.4
        // changes nothing and 301 is set.
        if (std::abs(wanted - cat_.windowHeight()) > 0.5)
            cat_.setWindowHeight(wanted);
        cat_.setDockBand(dockBandOf(*screen));
    }
    // The level depends on the pose, so it is worked out on each pass but set only when it differs
    // from the panel's.
    const int level = catPanelLevel(pose);
    if (panel_->level() != level)
        panel_->setLevel(level);
    // Must come after the height is settled above, because the frame is computed from
    // cat_.windowHeight().
    const QRectF frame = catPanelFrame();
    cat_.setScreenWidth(frame.width());
    if (framesDiffer(panel_->frame(), frame))
        panel_->setFrame(frame);
    if (iconPanel_) {
        const QRectF iconFrame = iconPanelFrame();
        if (framesDiffer(iconPanel_->frame(), iconFrame))
            iconPanel_->setFrame(iconFrame);
    }
}

void AppDelegate::updateInteractivity() {
    if (!panel_)
        return;
    // Comes first because it can move the cat to another screen, which changes the panel frame and
    // the cat's position; the pose and pointer below are read after that.
    trackDragScreen();
    const CatPose pose = cat_.pose();
    const bool visible = panel_->isVisible();
    const QPointF p = toCatPoint(seams_.desktop.mouseLocation(), panel_->frame(), pose.scale);
    const bool hovering = hoversCat(pose, p, visible);
    if (hovering != cat_.isHovering())
        cat_.setIsHovering(hovering);
    // The cat wins where it overlaps a bowl: while it is hovered, the bowl is not.
    const bool bowl = hitsBowl(pose, p, visible) && !hovering;
    cat_.setBowlHover(bowl);
    const bool takes = panelTakesMouse(pose, hovering, bowl, p);
    // The two flags are opposites, so equal values mean the panel is in the wrong state. If it
    // ignores the mouse (true) and should take it (true), ignoring is switched off.
    if (panel_->ignoresMouseEvents() == takes)
        panel_->setIgnoresMouseEvents(!takes);
}

void AppDelegate::handleGlobalClick() {
    const CatPose pose = cat_.pose();
    // Without a panel, globalClickPets gets "not visible" and an empty frame in place of a null
    // dereference.
    const bool exists = panel_ != nullptr;
    if (globalClickPets(pose, exists, exists && panel_->isVisible(), exists ? panel_->frame() : QRectF(),
                        seams_.desktop.mouseLocation()))
        cat_.pet();
}

void AppDelegate::screenChanged() {
    const auto screen = catScreen();
    if (!screen)
        return;
    cat_.setScreenWidth(screen->frame.width());
    if (panel_)
        panel_->setFrame(catPanelFrame());
    if (iconPanel_)
        iconPanel_->setFrame(iconPanelFrame());
    // The range is in cat points, 70 in from each edge: a screen 1440 wide at scale 2 gives 70 to
    // 650.
    cat_.setWalkingRange(70, screen->frame.width() / cat_.pose().scale - 70);
    call(hooks_.placeHouse);
    call(hooks_.rescanDock);
}

// Runs on each interactivity tick. While the cat is held it notes the screen under the pointer;
// the first tick after the release acts on that note and clears it.
void AppDelegate::trackDragScreen() {
    const CatPose pose = cat_.pose();
    if (pose.isHeld) {
        const QPointF m = seams_.desktop.mouseLocation();
        for (const auto& s : seams_.desktop.screens()) {
            // Half-open like the desktop's point-in-rectangle test.
            const QRectF& f = s.frame;
            if (m.x() >= f.left() && m.x() < f.right() && m.y() >= f.top() && m.y() < f.bottom()) {
                // With screens covering 0 to 1920 and 1920 to 3840, x = 1920 belongs to the second
                // only. A pointer outside every screen keeps the screen noted last.
                dragScreenID_ = s.displayID;
                break;
            }
        }
        return;
    }
    if (!dragScreenID_)
        return;
    const std::uint32_t target = *dragScreenID_;
    // Cleared before the checks below, so one drop is handled once, whichever way the method
    // returns.
    dragScreenID_.reset();
    const auto current = catScreen();
    if (current && current->displayID == target)
        return;
    // The screen may have been unplugged since it was noted; then no entry matches and the cat
    // stays where it is.
    for (const auto& s : seams_.desktop.screens())
        if (s.displayID == target) {
            moveCatToScreen(s);
            return;
        }
}

void AppDelegate::moveCatToScreen(const ScreenInfo& screen) {
    if (!screen.displayID)
        return;
    // Set before screenChanged(), which finds its screen through this id. The cat is placed last,
    // so that dropX gets the limits read after the walking range was set for the new screen.
    catScreenID_ = screen.displayID;
    seams_.defaults.setInteger(kCatDisplayKey, static_cast<qint64>(*screen.displayID));
    screenChanged();
    const CatPose pose = cat_.pose();
    cat_.setX(dropX(seams_.desktop.mouseLocation().x(), screen.frame, pose.scale, cat_.minX(), cat_.maxX()));
}

} // namespace zovaz
