#pragma once

#include "app/art/CatOverlayView.h"
#include "platform/core/OverlayContent.h"

#include "platform/core/Scheduler.h"

namespace zovaz {

class CatBrain;
class Clock;
class Profile;

// The cat panel's content: hosts the overlay in a panel. Thirty times a second
// (and after every pointer event) it asks the overlay what changed and has the
// panel repaint just that, drawn at the instant it looked; the panel's mouse
// events drive the overlay's gestures. takesPointerAt() tells the shell whether the panel should take the
// mouse at a point: exactly where something that answers the pointer is drawn.
class CatOverlayContent final : public OverlayContent {
    Q_OBJECT
public:
    CatOverlayContent(CatBrain& brain, Profile& profile, const Clock& clock, double catSize = 128, QObject* parent = nullptr);

    void paint(QPainter& painter, const QRegion& dirty) override;
    void setPanelSize(const QSize& size) override;
    void mousePressed(const QPointF& local) override;
    void mouseMoved(const QPointF& local) override;
    void mouseReleased(const QPointF& local) override;

    ~CatOverlayContent() override;

    bool takesPointerAt(const QPointF& local);
    // Refreshes thirty times a second on `scheduler`: start it after the cat's
    // own tick, so that each frame shows the tick just taken. The application
    // calls refresh() from its frame loop instead.
    void start(Scheduler& scheduler);
    // Asks the panel to repaint what changed since the last time.
    void refresh();
    // When the picture next changes by itself (an animation, an effect
    // rising), looking a second ahead; the model's changes wake the frames.
    double nextFrameAt(double now);
    CatOverlayView& view() { return view_; }

private:
    CatOverlayView view_;
    const Clock& clock_;
    Scheduler* scheduler_ = nullptr;
    Scheduler::TimerId timer_ = 0;
};

} // namespace zovaz
