#pragma once

#include "app/house/HouseView.h"
#include "platform/core/OverlayContent.h"
#include "platform/core/Scheduler.h"

#include <QStaticText>

#include <optional>

namespace zovaz {

class Clock;
class HouseController;
class HouseState;
class Profile;

// What the house panel shows (HouseView) and where its pointer goes: a press,
// the moves while pressed and the release are the controller's drag; moves
// without a button are the hover. Repaints when the profile or the house state
// changes, and several times a second while the cat is inside (its strip and
// the "z" move).
class HousePanelContent final : public OverlayContent {
    Q_OBJECT
public:
    HousePanelContent(HouseController& controller, Profile& profile, HouseState& state, const Clock& clock, Scheduler& scheduler,
                      QObject* parent = nullptr);
    ~HousePanelContent() override;

    void paint(QPainter& painter, const QRegion& dirty) override;
    // While the cat sleeps inside (and the pointer is not over the house):
    // the house with the cat's frame, and the "z" at its step of the pulse.
    std::vector<Piece> pieces() const override;
    void paintPiece(QPainter& painter, quint64 key) const override;
    void mousePressed(const QPointF& local) override;
    void mouseMoved(const QPointF& local) override;
    void mouseReleased(const QPointF& local) override;
    void mouseLeft() override;

    bool hover() const { return hover_; }
    // The button is down on the house (a click or a drag under way).
    bool pressed() const { return pressed_; }
    // Repaints when the look changed.
    void refresh();
    // Ten looks a second while the cat is inside, else none.
    double nextFrameAt(double now) const;
    // Off: no timer of its own, a frame loop calls refresh().
    void setOwnTimer(bool on);

Q_SIGNALS:
    // The pointer came over the house or left it, or the button went down or up on it.
    void pointerChanged();

private:
    void setHover(bool hover);
    HouseView view() const;

    HouseController& controller_;
    Profile& profile_;
    HouseState& state_;
    const Clock& clock_;
    Scheduler& scheduler_;
    bool pressed_ = false;
    bool hover_ = false;
    bool catInside_ = false;
    double catStart_ = 0;
    std::optional<HouseView::Look> drawnLook_;
    // Laid out when the cat first sleeps inside: the system's font is loaded
    // only for it.
    mutable std::optional<QStaticText> zText_;
    std::optional<Scheduler::TimerId> timer_;
    bool ownTimer_ = true;
};

} // namespace zovaz
