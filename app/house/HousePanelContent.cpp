#include "app/house/HousePanelContent.h"

#include "app/house/HouseController.h"
#include "app/house/HouseView.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Clock.h"

#include <QPainter>

namespace zovaz {

HousePanelContent::HousePanelContent(HouseController& controller, Profile& profile, HouseState& state, const Clock& clock,
                                     Scheduler& scheduler, QObject* parent)
    : OverlayContent(parent), controller_(controller), profile_(profile), state_(state), clock_(clock), scheduler_(scheduler) {
    connect(&profile_, &Profile::changed, this, &HousePanelContent::refresh);
    connect(&state_, &HouseState::changed, this, &HousePanelContent::refresh);
    refresh();
}

HousePanelContent::~HousePanelContent() {
    if (timer_)
        scheduler_.cancel(*timer_);
}

void HousePanelContent::refresh() {
    const double now = clock_.now();
    if (state_.catInside() != catInside_) {
        catInside_ = state_.catInside();
        catStart_ = now;
    }
    // The cat's strip runs at 6 frames a second and the "z" pulses: ten
    // looks a second are enough while the cat is inside, none otherwise.
    if (catInside_ && !timer_ && ownTimer_) {
        timer_ = scheduler_.repeat(0.1, [this] { refresh(); });
    } else if (!catInside_ && timer_) {
        scheduler_.cancel(*timer_);
        timer_.reset();
    }
    const HouseView view{profile_.houseStyle(), catInside_, hover_, catStart_};
    const QString look = view.look(now);
    if (look == drawnLook_)
        return;
    drawnLook_ = look;
    Q_EMIT needsDisplay(QRegion(0, 0, int(HouseView::size().width()), int(HouseView::size().height())));
}

double HousePanelContent::nextFrameAt(double now) const { return catInside_ ? now : Clock::distantFuture; }

void HousePanelContent::setOwnTimer(bool on) {
    ownTimer_ = on;
    if (!on && timer_) {
        scheduler_.cancel(*timer_);
        timer_.reset();
    }
    refresh();
}

void HousePanelContent::paint(QPainter& painter, const QRegion&) {
    const HouseView view{profile_.houseStyle(), catInside_, hover_, catStart_, &zText_};
    view.paint(painter, clock_.now());
}

void HousePanelContent::setHover(bool hover) {
    if (hover == hover_)
        return;
    hover_ = hover;
    refresh();
}

void HousePanelContent::mousePressed(const QPointF&) {
    pressed_ = true;
    setHover(true);
    controller_.dragChanged();
}

void HousePanelContent::mouseMoved(const QPointF&) {
    if (pressed_)
        controller_.dragChanged();
    else
        setHover(true);
}

void HousePanelContent::mouseReleased(const QPointF&) {
    if (!pressed_)
        return;
    pressed_ = false;
    controller_.dragChanged();
    controller_.dragEnded();
}

void HousePanelContent::mouseLeft() {
    if (!pressed_)
        setHover(false);
}

} // namespace zovaz
