#include "app/art/CatOverlayContent.h"

#include "platform/core/Clock.h"

#include <QPainter>

namespace zovaz {

CatOverlayContent::CatOverlayContent(CatBrain& brain, Profile& profile, const Clock& clock, double catSize,
                                     QObject* parent)
    : OverlayContent(parent), view_(brain, profile, catSize), clock_(clock) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1000 / 30);
    connect(&timer_, &QTimer::timeout, this, &CatOverlayContent::refresh);
    timer_.start();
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

void CatOverlayContent::paint(QPainter& painter, const QRegion& dirty) {
    view_.paint(painter, QSizeF(panelSize()), dirty, clock_.now());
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

bool CatOverlayContent::takesPointerAt(const QPointF& local) {
    return view_.takesPointerAt(local, QSizeF(panelSize()), clock_.now());
}

} // namespace zovaz
