#include "app/shell/ShellController.h"

#include "platform/core/Defaults.h"

#include <cmath>

namespace zovaz {

namespace {
const QString kCatDisplayKey = QStringLiteral("catDisplayID");

std::optional<std::uint32_t> storedDisplayID(const Defaults& d) {
    const auto type = d.type(kCatDisplayKey);
    if (type == Defaults::Type::Integer)
        return static_cast<std::uint32_t>(d.integer(kCatDisplayKey));
    if (type == Defaults::Type::Real) {
        const double v = d.real(kCatDisplayKey);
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

ShellController::ShellController(ShellCat& cat, Seams seams, ShellHooks hooks)
    : cat_(cat), seams_(seams), hooks_(std::move(hooks)), self_(std::make_shared<ShellController*>(this)) {
    catScreenID_ = storedDisplayID(seams_.defaults);
}

ShellController::~ShellController() {
    // Timers outlive nothing they point at: every closure checks self_ first.
    self_.reset();
    for (auto id : {interactivityTimer_, dockTimer_})
        if (id)
            seams_.scheduler.cancel(*id);
}

std::function<void()> ShellController::weakly(std::function<void(ShellController&)> f) {
    std::weak_ptr<ShellController*> weak = self_;
    return [weak, f = std::move(f)] {
        if (auto strong = weak.lock())
            f(**strong);
    };
}

void ShellController::start() {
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
        sched.after(1.0, weakly([](ShellController& d) { d.seams_.windows.createHomeWindow(); }));
    // 6. screen changes
    seams_.desktop.observeScreenChanges(weakly([](ShellController& d) { d.screenChanged(); }));
    // 7. running applications  8. launch, quit, sleep, wake
    call(hooks_.snapshotRunningApps);
    call(hooks_.observeApplications);
    if (seams_.sleep)
        seams_.sleep->start(weakly([](ShellController& d) { d.prepareForSleep(); }),
                            weakly([](ShellController& d) { d.resumeFromSleep(); }));
    // 9. the global click
    if (seams_.clicks)
        clickMonitor_ = seams_.clicks->start(weakly([](ShellController& d) { d.handleGlobalClick(); }));
    // 10. interactivity  11. the panels' frames follow the screens, the
    // Dock and the cat's pose as it changes (layoutPanels' callers), no timer
    if (!seams_.frames)
        interactivityTimer_ = sched.repeat(1.0 / 30.0, weakly([](ShellController& d) { d.updateInteractivity(); }));
    // 12. the cat's pointer provider and layout hook
    {
        std::weak_ptr<ShellController*> weak = self_;
        cat_.setPointerProvider([weak]() -> std::optional<QPointF> {
            auto strong = weak.lock();
            return strong ? (*strong)->pointerInCat() : std::nullopt;
        });
        cat_.setLayoutChanged(weakly([](ShellController& d) { d.layoutPanels(); }));
    }
    // 13. the dock, now and every 3 s  14. running applications every
    // second, unless the snapshot follows their changes
    call(hooks_.rescanDock);
    dockTimer_ = sched.repeat(3.0, weakly([](ShellController& d) { call(d.hooks_.rescanDock); }));
    if (!(hooks_.runningAppsFollowed && hooks_.runningAppsFollowed()))
        sched.repeat(1.0, weakly([](ShellController& d) { call(d.hooks_.snapshotRunningApps); }));
    // 15. services  16. one layout  17. the entry jump
    call(hooks_.startServices);
    layoutPanels();
    sched.after(1.0, weakly([](ShellController& d) { d.cat_.startIntro(); }));
}

void ShellController::aboutToQuit() {
    call(hooks_.saveUsage);
    cat_.saveState();
}

bool ShellController::launchedAgain() {
    openHomeWindow();
    return true;
}

void ShellController::prepareForSleep() { cat_.prepareForSleep(); }
void ShellController::resumeFromSleep() { cat_.resumeFromSleep(); }

void ShellController::openHomeWindow() {
    seams_.desktop.activate();
    if (!seams_.windows.showHomeWindow())
        seams_.windows.createHomeWindow();
    // The window manager may still be mapping the window: bring it forward again.
    for (double delay : {0.12, 0.4})
        seams_.scheduler.after(delay, weakly([](ShellController& d) {
                                   d.seams_.desktop.activate();
                                   d.seams_.windows.showHomeWindow();
                               }));
}

void ShellController::openRoomWindow() {
    seams_.desktop.activate();
    seams_.windows.openRoomWindow();
}

void ShellController::toggleCatVisible() {
    if (!panel_)
        return;
    if (panel_->isVisible()) {
        userHidden_ = true;
        panel_->unmap();
        if (iconPanel_)
            iconPanel_->unmap();
    } else {
        userHidden_ = false;
        panel_->mapRaised();
        if (iconPanel_)
            iconPanel_->mapRaised();
    }
}

std::optional<ScreenInfo> ShellController::catScreen() const {
    const auto screens = seams_.desktop.screens();
    const ScreenInfo* s = chooseCatScreen(screens, catScreenID_);
    return s ? std::optional<ScreenInfo>(*s) : std::nullopt;
}

QRectF ShellController::catPanelFrame() const {
    const auto s = catScreen();
    return zovaz::catPanelFrame(s ? &*s : nullptr, cat_.windowHeight());
}

QRectF ShellController::iconPanelFrame() const {
    const auto s = catScreen();
    return zovaz::iconPanelFrame(s ? &*s : nullptr);
}

std::optional<QPointF> ShellController::pointerInCat() const {
    if (!panel_)
        return std::nullopt;
    return toCatPoint(seams_.desktop.mouseLocation(), panel_->frame(), cat_.pose().scale);
}

void ShellController::setupPanels() {
    const auto screen = catScreen();
    if (!screen)
        return;
    cat_.setScreenWidth(screen->frame.width());
    const QRectF catFrame = zovaz::catPanelFrame(&*screen, cat_.windowHeight());
    panel_ = seams_.desktop.createPanel(PanelRole::cat, catFrame);
    panel_->mapRaised();
    iconPanel_ = seams_.desktop.createPanel(PanelRole::icon, zovaz::iconPanelFrame(&*screen));
    iconPanel_->setLayer(PanelLayer::menu);
    iconPanel_->mapRaised();
    // The walking range divides by the scale as it stands (the cat keeps it positive).
    cat_.setWalkingRange(70, catFrame.width() / cat_.pose().scale - 70);
    if (!seams_.frames)
        cat_.startTimers();
    cat_.saveState();
}

void ShellController::layoutPanels() {
    if (!panel_)
        return;
    const CatPose pose = cat_.pose();
    laidOutFor_ = {panelExpanded(pose), catPanelLayer(pose), bubblePanelHeight(pose)};
    if (const auto screen = catScreen()) {
        cat_.setFullHeight(screen->visibleFrame.height());
        const double wanted = wantedPanelHeight(pose, screen->visibleFrame.height());
        if (std::abs(wanted - cat_.windowHeight()) > 0.5)
            cat_.setWindowHeight(wanted);
        cat_.setDockBand(dockBandOf(*screen));
    }
    const int layer = catPanelLayer(pose);
    if (panel_->layer() != layer)
        panel_->setLayer(layer);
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

void ShellController::updateInteractivity() {
    if (!panel_)
        return;
    trackDragScreen();
    const CatPose pose = cat_.pose();
    // The pose the panels follow changed without the cat's layout hook: laid
    // out now, before this frame's pictures.
    if (std::tuple(panelExpanded(pose), catPanelLayer(pose), bubblePanelHeight(pose)) != laidOutFor_)
        layoutPanels();
    const bool visible = panel_->isVisible();
    const QPointF p = toCatPoint(seams_.desktop.seenMouseLocation(), panel_->frame(), pose.scale);
    const bool hovering = hoversCat(pose, p, visible);
    if (hovering != cat_.isHovering())
        cat_.setIsHovering(hovering);
    cat_.setDockPointer(visible ? std::optional<QPointF>(p) : std::nullopt);
    const bool bowl = hitsBowl(pose, p, visible) && !hovering;
    const bool takes = panelTakesMouse(pose, hovering, bowl, p);
    if (panel_->ignoresMouseEvents() == takes)
        panel_->setIgnoresMouseEvents(!takes);
    // The pointer is only known as often as it is looked at (a warp is seen
    // when it crosses the panel's input): where a press must reach the panel,
    // it takes presses whatever the check last saw.
    const QRectF frame = panel_->frame();
    const double s = catScale(pose.scale);
    const QRectF local(0, 0, frame.width(), frame.height());
    std::vector<QRectF> area;
    for (const QRectF& r : mouseArea(pose, visible)) {
        const QRectF l = QRectF(r.x() * s, frame.height() - (r.y() + r.height()) * s, r.width() * s, r.height() * s) & local;
        if (!l.isEmpty())
            area.push_back(l);
    }
    if (area != inputArea_) {
        inputArea_ = area;
        panel_->setInputArea(area);
    }
}

void ShellController::handleGlobalClick() {
    const CatPose pose = cat_.pose();
    const bool exists = panel_ != nullptr;
    if (globalClickPets(pose, exists, exists && panel_->isVisible(), exists ? panel_->frame() : QRectF(), seams_.desktop.mouseLocation()))
        cat_.pet();
}

void ShellController::screenChanged() {
    const auto screen = catScreen();
    if (!screen)
        return;
    cat_.setScreenWidth(screen->frame.width());
    if (panel_)
        panel_->setFrame(catPanelFrame());
    if (iconPanel_)
        iconPanel_->setFrame(iconPanelFrame());
    cat_.setWalkingRange(70, screen->frame.width() / cat_.pose().scale - 70);
    // The visible frame's height and the Dock's band the cat reads.
    layoutPanels();
    call(hooks_.placeHouse);
    call(hooks_.rescanDock);
}

void ShellController::trackDragScreen() {
    const CatPose pose = cat_.pose();
    if (pose.isHeld) {
        const QPointF m = seams_.desktop.mouseLocation();
        for (const auto& s : seams_.desktop.screens()) {
            // Half-open like the desktop's point-in-rectangle test.
            const QRectF& f = s.frame;
            if (m.x() >= f.left() && m.x() < f.right() && m.y() >= f.top() && m.y() < f.bottom()) {
                dragScreenID_ = s.displayID;
                // The panels go along at once, so that the held cat follows the
                // pointer over the edge instead of stopping at it.
                const auto current = catScreen();
                if (s.displayID && !(current && current->displayID == s.displayID))
                    moveCatToScreen(s);
                break;
            }
        }
        return;
    }
    if (!dragScreenID_)
        return;
    const std::uint32_t target = *dragScreenID_;
    dragScreenID_.reset();
    const auto current = catScreen();
    if (current && current->displayID == target)
        return;
    for (const auto& s : seams_.desktop.screens())
        if (s.displayID == target) {
            moveCatToScreen(s);
            return;
        }
}

void ShellController::moveCatToScreen(const ScreenInfo& screen) {
    if (!screen.displayID)
        return;
    catScreenID_ = screen.displayID;
    seams_.defaults.setInteger(kCatDisplayKey, static_cast<qint64>(*screen.displayID));
    screenChanged();
    const CatPose pose = cat_.pose();
    cat_.setX(dropX(seams_.desktop.mouseLocation().x(), screen.frame, pose.scale, cat_.minX(), cat_.maxX()));
}

} // namespace zovaz
