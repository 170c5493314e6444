/*
 * Turns the layer's changes into repaint requests: a refresh measures the layers and signals the
 * region that changed, and the next paint draws those same measurements.
 */
#include "app/art/IconPanelContent.h"

#include "platform/core/Clock.h"

#include <QPainter>

namespace zovaz {

IconPanelContent::IconPanelContent(CatBrain& brain, const Clock& clock, DockIconImages images, std::function<bool()> darkDesktop,
                                   QObject* parent)
    : OverlayContent(parent), layer_(brain, std::move(images), std::move(darkDesktop)), clock_(clock) {}

IconPanelContent::~IconPanelContent() {
    // The timer's callback captures this object, so it must not outlive it; the scheduler must
    // still exist here.
    if (scheduler_)
        scheduler_->cancel(timer_);
}

void IconPanelContent::start(Scheduler& scheduler) {
    if (scheduler_)
        scheduler_->cancel(timer_);
    scheduler_ = &scheduler;
    timer_ = scheduler.repeat(1.0 / 30.0, [this] { refresh(); });
}

void IconPanelContent::setPanelSize(const QSize& size) {
    OverlayContent::setPanelSize(size);
    // Drops measurements made for the old size, so a paint before the next refresh measures
    // afresh.
    layer_.invalidate();
    if (!size.isEmpty())
        Q_EMIT needsDisplay(QRegion(QRect(QPoint(0, 0), size)));
}

void IconPanelContent::refresh() {
    // Not idle while anything drawn is still on record, so a finished shake gets a further pass to
    // clear its pixels.
    if (layer_.idle())
        return;
    const QSize size = panelSize();
    if (size.isEmpty())
        return;
    const QRegion dirty = layer_.changedRegion(QSizeF(size), clock_.now());
    if (!dirty.isEmpty())
        Q_EMIT needsDisplay(dirty);
}

double IconPanelContent::nextFrameAt(double now) const { return layer_.idle() ? Clock::distantFuture : now; }

void IconPanelContent::paint(QPainter& painter, const QRegion& dirty) {
    layer_.paintMeasured(painter, QSizeF(panelSize()), dirty, clock_.now());
}

} // namespace zovaz
