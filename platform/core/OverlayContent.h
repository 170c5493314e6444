#pragma once

#include <QObject>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <vector>

class QPainter;
class QImage;
class QPointF;

namespace zovaz {

// What an overlay panel shows. The panel owns the window; the content paints
// into it and says which parts changed, so that the panel repaints only those.
//
// Panel-local coordinates: points, origin at the panel's top-left corner, y down.
// The cat's coordinates (y up from the panel's bottom edge, divided by the cat's
// scale) become panel-local with toPanel() below.
class OverlayContent : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Paints `dirty` (panel-local); the painter is clipped to it and the area is
    // already transparent.
    virtual void paint(QPainter& painter, const QRegion& dirty) = 0;
    // A picture made of pieces that a panel may keep and only lay again (on
    // X11 as pixmaps on the server): the first piece covers the whole panel,
    // each further one lies over those before it. A key names a piece's
    // pixels: the same key, the same pixels, whenever it is asked for. The
    // pieces laid together are what paint() would paint. None: the panel
    // paints as usual.
    struct Piece {
        quint64 key = 0;
        QRect box; // panel-local points
        bool operator==(const Piece&) const = default;
    };
    virtual std::vector<Piece> pieces() const { return {}; }
    // Paints a piece named by pieces(), its box's top-left corner at the origin
    // (the area is already transparent).
    virtual void paintPiece(QPainter& /*painter*/, quint64 /*key*/) const {}

    // The panel's size, set before the first paint and on every resize.
    virtual void setPanelSize(const QSize& size) { size_ = size; }
    QSize panelSize() const { return size_; }

    // Mouse events reach the content only while the panel takes the mouse.
    virtual void mousePressed(const QPointF& /*local*/) {}
    virtual void mouseMoved(const QPointF& /*local*/) {}
    virtual void mouseReleased(const QPointF& /*local*/) {}
    // The pointer left the panel.
    virtual void mouseLeft() {}

    // A point of the cat's coordinates in panel-local coordinates.
    static QPointF toPanel(double catX, double catY, double scale, double panelHeight);

Q_SIGNALS:
    // These parts (panel-local) must be painted again.
    void needsDisplay(const QRegion& region);

private:
    QSize size_;
};

// The pixels of `image` with an alpha above `threshold`, as a region in the
// image's pixel coordinates: what a window without a compositor must show.
QRegion drawnRegion(const QImage& image, int threshold = 0);

} // namespace zovaz
