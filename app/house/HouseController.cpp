/*
 * Creates the house's panel, keeps it on the main screen and turns pointer input into a move or a
 * click. start() must come first, since placing and dragging do nothing without a panel. A gesture
 * is a run of dragChanged() calls closed by dragEnded(), which either stores the panel's place in
 * the profile or calls onOpen. Visibility goes from the profile through showHouseChanged() to a
 * scheduled call that shows or hides the panel.
 */
#include "app/house/HouseController.h"

#include "app/model/PanelRules.h"
#include "app/profile/Profile.h"
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

HouseController::HouseController(Desktop& desktop, Profile& profile, Scheduler& scheduler, std::function<QPointF()> mouse, QObject* parent)
    : QObject(parent), desktop_(desktop), profile_(profile), scheduler_(scheduler), mouse_(std::move(mouse)),
      self_(std::make_shared<HouseController*>(this)) {}

HouseController::~HouseController() {
    // A visibility change still queued finds the controller gone and does nothing.
    self_.reset();
}

std::optional<ScreenInfo> HouseController::mainScreen() const {
    // The house stands on the Dock's screen (the one whose bottom holds it),
    // beside the cat; without a Dock, on the first screen.
    const auto screens = desktop_.screens();
    const ScreenInfo* screen = chooseCatScreen(screens, std::nullopt);
    return screen ? std::optional<ScreenInfo>(*screen) : std::nullopt;
}

QPointF HouseController::defaultOrigin() const {
    const auto screen = mainScreen();
    if (!screen)
        return {0, 0};
    return {screen->frame.right() - rightMargin, screen->visibleFrame.top() - bottomDrop};
}

QPointF HouseController::clampHouseOrigin(QPointF origin) const {
    const auto screen = mainScreen();
    if (!screen)
        return origin;
    // QRectF's top() is the smallest y: the bottom edge in screen space.
    const QRectF f = screen->frame;
    const double x = std::min(std::max(origin.x(), f.left()), f.right() - panelSize);
    // The upper limit is applied last, so it wins on a screen too small for both. With a screen
    // from y 0 to 1080, the origin stops at 1050 - panelSize.
    const double y = std::min(std::max(origin.y(), f.top()), f.bottom() - panelSize - topMargin);
    return {x, y};
}

void HouseController::start() {
    if (panel_)
        return;
    const QPointF origin = defaultOrigin();
    panel_ = desktop_.createPanel(PanelRole::house, QRectF(origin, QSizeF(panelSize, panelSize)));
    panel_->setLayer(PanelLayer::above);
    panel_->setIgnoresMouseEvents(false);
    Q_EMIT panelCreated(panel_.get());
    placePanel();
    connect(&profile_, &Profile::changed, this, [this] { showHouseChanged(profile_.showHouse()); });
    showHouseChanged(profile_.showHouse()); // the current value, at once
}

void HouseController::placePanel() {
    if (!panel_)
        return;
    // A stored x below zero selects the default place.
    const QPointF origin = profile_.houseX() >= 0 ? QPointF(profile_.houseX(), profile_.houseY()) : defaultOrigin();
    panel_->setFrame(QRectF(clampHouseOrigin(origin), QSizeF(panelSize, panelSize)));
}

void HouseController::showHouseChanged(bool value) {
    // Empty before the first call, so the first value goes through; later only a flip queues a
    // call.
    if (lastShowHouse_ == value)
        return;
    lastShowHouse_ = value;
    std::weak_ptr<HouseController*> weak = self_;
    scheduler_.after(0, [weak, value] {
        if (auto strong = weak.lock())
            (*strong)->applyHouseVisibility(value);
    });
}

void HouseController::applyHouseVisibility(bool value) {
    if (!panel_)
        return;
    if (value)
        panel_->mapRaised();
    else
        panel_->unmap();
}

void HouseController::dragChanged() {
    if (!panel_)
        return;
    const QPointF m = mouse_ ? mouse_() : desktop_.mouseLocation();
    if (!dragMouse_) {
        dragMouse_ = m;
        dragOrigin_ = panel_->frame().topLeft(); // the origin: y up, so the bottom-left corner
        moved_ = false;
    }
    if (!dragOrigin_)
        return;
    // Measured from where the drag began, so an offset cut off at a screen edge does not add up
    // over the moves. Offsets of 3 and 2 sum to 5 and are still a click; 3 and 3 make a drag, and
    // it stays one even if the pointer returns.
    const QPointF d = m - *dragMouse_;
    if (std::abs(d.x()) + std::abs(d.y()) > dragThreshold)
        moved_ = true;
    if (moved_)
        panel_->setFrame(QRectF(clampHouseOrigin(*dragOrigin_ + d), QSizeF(panelSize, panelSize)));
}

void HouseController::dragEnded() {
    if (panel_) {
        if (moved_) {
            // Read back from the panel, so the clamped place is what gets stored.
            const QRectF f = panel_->frame();
            profile_.setHousePosition(f.x(), f.y());
        } else if (onOpen) {
            onOpen();
        }
    }
    dragMouse_.reset();
    dragOrigin_.reset();
}

} // namespace zovaz
