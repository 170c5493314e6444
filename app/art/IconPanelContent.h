#pragma once

#include "app/art/IconShakeLayer.h"
#include "platform/core/OverlayContent.h"
#include "platform/core/Scheduler.h"

namespace zovaz {

class Clock;

// The icon panel's content: hosts IconShakeLayer in the panel over the Dock.
// Thirty times a second it asks the layer what changed and has the panel
// repaint just that; while no icon shakes and no yarn lies on the Dock a frame
// is one look at two empty lists. The panel never takes the mouse.
class IconPanelContent final : public OverlayContent {
    Q_OBJECT
public:
    IconPanelContent(CatBrain& brain, const Clock& clock, DockIconImages images = {}, std::function<bool()> darkDesktop = {},
                     QObject* parent = nullptr);
    ~IconPanelContent() override;

    void paint(QPainter& painter, const QRegion& dirty) override;
    void setPanelSize(const QSize& size) override;

    // Refreshes thirty times a second on `scheduler`, after the cat's own tick
    // (the application calls refresh() from its frame loop instead).
    void start(Scheduler& scheduler);
    void refresh();
    // Every frame while an icon shakes or the yarn's thread shows; else never.
    double nextFrameAt(double now) const;
    IconShakeLayer& layer() { return layer_; }

private:
    IconShakeLayer layer_;
    const Clock& clock_;
    Scheduler* scheduler_ = nullptr;
    Scheduler::TimerId timer_ = 0;
};

} // namespace zovaz
