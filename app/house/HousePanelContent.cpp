/*
 * Draws the house panel and hands its pointer events to the controller. Changes of the profile,
 * the cat's presence and the hover all meet in refresh(), which asks for a repaint only when the
 * resulting look differs from the last one. The picture can be painted whole, or as keyed pieces
 * whose keys carry what paintPiece() needs to choose the style, frame and pulse step. A press, its
 * moves and its release become the controller's dragChanged() and dragEnded() calls.
 */
#include "app/house/HousePanelContent.h"

#include "app/house/HouseController.h"
#include "app/house/HouseView.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Clock.h"

#include <QHashFunctions>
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
        // The start time is taken only when the cat goes in or out, so other refreshes do not
        // restart its animation.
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
    // Built without the "z" text, because going through view() could lay it out and load its font.
    const HouseView view{profile_.houseStyle(), catInside_, hover_, catStart_};
    const HouseView::Look look = view.look(now);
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
    // Starts the timer again if it was just allowed and the cat is inside.
    refresh();
}

HouseView HousePanelContent::view() const {
    if (catInside_ && !zText_)
        zText_ = HouseView::zText();
    // The view points into zText_, so it must not outlive this object.
    return HouseView{profile_.houseStyle(), catInside_, hover_, catStart_, zText_ ? &*zText_ : nullptr};
}

void HousePanelContent::paint(QPainter& painter, const QRegion&) { view().paint(painter, clock_.now()); }

namespace {

// A piece's key: what it is in the top byte, what picks its pixels below.
// The house's: its style, the cat's frame and the art's key for that frame
// (hashed into the bits left).
constexpr quint64 kHousePiece = 1, kZPiece = 2;

// Bits 52 to 55 hold the style, 44 to 51 the frame and the low 44 the hash. Style 2 with frame 3
// gives 0x01203 followed by eleven hex digits of hash.
quint64 housePieceKey(int style, int frame, qint64 artKey) {
    constexpr quint64 artBits = (quint64(1) << 44) - 1;
    return (kHousePiece << 56) | (quint64(style & 0xf) << 52) | (quint64(frame & 0xff) << 44) |
           (quint64(::qHash(artKey, 0x2f1d)) & artBits);
}

} // namespace

std::vector<OverlayContent::Piece> HousePanelContent::pieces() const {
    if (!catInside_ || hover_)
        return {};
    const HouseView v = view();
    const double now = clock_.now();
    const int frame = v.catFrame(now);
    const QRect all(QPoint(0, 0), HouseView::size().toSize());
    // The step is stored raised by zSteps, so -zSteps becomes 0; paintPiece() takes the same
    // amount off again.
    return {Piece{housePieceKey(HouseView::frameFor(v.houseStyle), frame, v.catFrameArtKey(frame)), all},
            Piece{(kZPiece << 56) | quint64(HouseView::zStep(now) + HouseView::zSteps), HouseView::zRange()}};
}

void HousePanelContent::paintPiece(QPainter& painter, quint64 key) const {
    HouseView v = view();
    v.hover = false;
    if (key >> 56 == kZPiece) {
        // The "z" piece has its own origin, so the range's corner is moved to 0, 0.
        painter.translate(-HouseView::zRange().topLeft());
        v.paintZ(painter, HouseView::zStepPulse(int(key & 0xff) - HouseView::zSteps));
        return;
    }
    // Style and frame come from the key, not the current state, so the pixels match the key they
    // are painted for.
    v.houseStyle = int(key >> 52) & 0xf;
    v.paintHouse(painter, v.catFrameInstant(int(key >> 44) & 0xff));
}

void HousePanelContent::setHover(bool hover) {
    if (hover == hover_)
        return;
    hover_ = hover;
    refresh();
    Q_EMIT pointerChanged();
}

void HousePanelContent::mousePressed(const QPointF&) {
    pressed_ = true;
    setHover(true);
    // Sent again because setHover() stays silent when the pointer was already over the house, and
    // listeners must still learn of the press.
    Q_EMIT pointerChanged();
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
    // One last reading of the pointer, so the drop place includes movement since the last move
    // event.
    controller_.dragChanged();
    controller_.dragEnded();
    Q_EMIT pointerChanged();
}

void HousePanelContent::mouseLeft() {
    if (!pressed_)
        setHover(false);
}

} // namespace zovaz
