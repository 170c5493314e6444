#include "app/art/CatOverlayContent.h"

#include "platform/core/Clock.h"

#include <QPaintDevice>
#include <QPainter>

namespace zovaz {

CatOverlayContent::CatOverlayContent(CatBrain& brain, Profile& profile, const Clock& clock, double catSize, QObject* parent)
    : OverlayContent(parent), view_(brain, profile, catSize), clock_(clock) {}

CatOverlayContent::~CatOverlayContent() {
    if (scheduler_)
        scheduler_->cancel(timer_);
}

void CatOverlayContent::start(Scheduler& scheduler) {
    if (scheduler_)
        scheduler_->cancel(timer_);
    scheduler_ = &scheduler;
    timer_ = scheduler.repeat(1.0 / 30.0, [this] { refresh(); });
}

void CatOverlayContent::setPanelSize(const QSize& size) {
    OverlayContent::setPanelSize(size);
    view_.invalidate();
    Q_EMIT needsDisplay(QRegion(QRect(QPoint(0, 0), size)));
}

void CatOverlayContent::refresh() {
    const QSize size = panelSize();
    if (size.isEmpty())
        return;
    const QRegion dirty = view_.changedRegion(QSizeF(size), clock_.now());
    if (!dirty.isEmpty())
        Q_EMIT needsDisplay(dirty);
}

double CatOverlayContent::nextFrameAt(double now) {
    if (panelSize().isEmpty())
        return Clock::distantFuture;
    return view_.nextChangeAt(now, 1.0 / 30.0, 1.0);
}

void CatOverlayContent::paint(QPainter& painter, const QRegion& dirty) {
    // The cat's art pixels are drawn whole on the panel's device pixels. A new
    // density changes the cat's drawn size: the next measure repaints its old
    // and new places (this paint shows the picture measured before).
    if (const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0; view_.deviceScale() != dpr) {
        view_.setDeviceScale(dpr);
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    }
    // The picture the last refresh measured: drawn as it stands a moment later,
    // a layer could stand outside the region its change was measured by.
    view_.paintMeasured(painter, QSizeF(panelSize()), dirty, clock_.now());
}

void CatOverlayContent::mousePressed(const QPointF& local) {
    view_.pointerPressed(local, QSizeF(panelSize()), clock_.now());
    refresh();
}

void CatOverlayContent::mouseMoved(const QPointF& local) {
    view_.pointerMoved(local, QSizeF(panelSize()), clock_.now());
    refresh();
}

void CatOverlayContent::mouseReleased(const QPointF& local) {
    view_.pointerReleased(local, QSizeF(panelSize()), clock_.now());
    refresh();
}

bool CatOverlayContent::takesPointerAt(const QPointF& local) { return view_.takesPointerAt(local, QSizeF(panelSize()), clock_.now()); }

} // namespace zovaz
