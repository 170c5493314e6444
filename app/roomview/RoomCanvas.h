#pragma once

#include "app/room/RoomSnapping.h"
#include "app/roomview/RoomMotion.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace zovaz {

// The room picture of the room window: the background of the room colour,
// the floor grid while an item is dragged, the wall decorations, the floor
// items and the cat sorted by depth, and the outline of the spot under a drag.

// The sprites' measured metrics (app/art's decorMetrics).
DecorMetricsFn spriteMetrics();

// Room points per room unit for the size the window offers: smaller while
// editing, to leave space for the inventory; 0.5 to 2.2.
double roomScale(QSizeF offered, bool editing);

struct RoomGhostInfo {
    QList<QPointF> poly; // room space
    bool valid = false;
};

// One entry of the depth-sorted list; no item for the cat ("cat").
struct RoomNode {
    QString id;
    double key = 0;
    std::optional<PlacedDecor> item;
};

// The wall decorations, in list order.
QList<PlacedDecor> roomWallItems(const QList<PlacedDecor>& placed);
// The floor and host items and the cat, by depth, then id.
QList<RoomNode> roomNodes(const QList<PlacedDecor>& placed, const DecorMetricsFn& metrics);

struct RoomCanvas {
    QList<PlacedDecor> placed;
    int roomID = 0;
    double k = 1;
    bool editing = false;
    std::optional<QString> selected;
    std::optional<QString> held;
    std::optional<RoomGhostInfo> ghost;
    double catStart = 0;
    DecorMetricsFn metrics = spriteMetrics();
    // Where items are drawn while they spring to their spot or lift; an item
    // without one stands at its spot, lifted while held.
    QHash<QString, RoomItemPose> poses;

    QSizeF size() const { return {512 * k, 512 * k}; }
    // Where an item's picture lies in canvas points (grown and raised as far as it is lifted).
    QRectF itemRect(const PlacedDecor& item) const;
    // The id of the topmost item under a canvas point, if any.
    std::optional<QString> itemAt(QPointF point) const;
    // Paints with the canvas's top-left corner at the painter's origin, clipped.
    void paint(QPainter& p, double now) const;

    // The same picture in layers, back to front, for a window that keeps the
    // still ones drawn between changes: what lies behind the cat, the cat,
    // what stands in front of it, then what the pointer holds (the held item
    // and the ghost). Each paints as `paint` does, within the canvas's clip.
    struct Layers {
        QList<PlacedDecor> behindCat, inFrontOfCat; // the items not held, in drawing order
    };
    Layers layers() const;
    void paintBehindCat(QPainter& p, const Layers& layers) const; // the room, the grid, the items behind
    void paintInFrontOfCat(QPainter& p, const Layers& layers) const;
    // Where the cat stands (its frames' box) and whether on a bed.
    struct CatPlace {
        QRectF box;
        bool onBed = false;
    };
    CatPlace catPlace() const;
    void paintCat(QPainter& p, double now, const CatPlace& cat) const;
    void paintHeld(QPainter& p) const; // the held item and the ghost
    // Where the cat's frames may paint, in canvas points; the frame shown at `now`.
    QRectF catRect(const CatPlace& cat) const;
    int catFrame(double now, const CatPlace& cat) const;

private:
    void paintItem(QPainter& p, const PlacedDecor& item) const;
    QList<PlacedDecor> drawingOrder() const;
};

} // namespace zovaz
