/*
 * Draws the room from a list of placements and finds the item under a canvas point. Floor and
 * hosted items are sorted by depth together with the cat, whose place in that order splits them
 * into those painted before it and those painted after it; wall items come first. The held item is
 * taken out of its place and drawn on top, and hit testing walks the same order from the front.
 * Placements are in room units and k turns them into canvas points, so painting and hit testing
 * must use the same k.
 */
#include "app/roomview/RoomCanvas.h"

#include "app/art/DecorSprites.h"
#include "app/art/SpriteViews.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <vector>

namespace zovaz {

namespace {
constexpr double liftScale = 1.05; // a lifted item grows about its bottom centre...
constexpr double liftUp = 7;       // ...and rises this many room units
} // namespace

DecorMetricsFn spriteMetrics() {
    return [](const Decor& d) { return decorMetrics(d); };
}

// For 1060 x 860 the height decides: (860 - 350) / 512 is about 1.0 while editing and (860 - 160)
// / 512 about 1.37 otherwise. Below 0.5 the clamp wins, even if the picture then exceeds the
// space.
double roomScale(QSizeF offered, bool editing) {
    const double extra = editing ? 270 : 80;
    const double k = std::min(offered.width() - 36, offered.height() - extra - 80) / room::size;
    return std::clamp(k, 0.5, 2.2);
}

QList<PlacedDecor> roomWallItems(const QList<PlacedDecor>& placed) {
    QList<PlacedDecor> out;
    for (const PlacedDecor& p : placed)
        if (const Decor* d = findDecor(p.decor); d && d->wall)
            out << p;
    return out;
}

// Placements of unknown decorations drop out here, as they do in roomWallItems. The cat is the one
// node without an item, which is how layers and drawingOrder tell it apart.
QList<RoomNode> roomNodes(const QList<PlacedDecor>& placed, const DecorMetricsFn& metrics) {
    QList<RoomNode> nodes;
    for (const PlacedDecor& p : placed)
        if (const Decor* d = findDecor(p.decor); d && !d->wall)
            nodes << RoomNode{p.id, roomPlacement(p, *d, placed, metrics).depth, p};
    nodes << RoomNode{QStringLiteral("cat"), catRoomSpot(placed, metrics).depth, std::nullopt};
    std::vector<qsizetype> order(size_t(nodes.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i);
    // Equal depths fall back to the id, so the drawing order of distinct ids does not depend on
    // the list's order.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype l, qsizetype r) {
        return nodes[l].key != nodes[r].key ? nodes[l].key < nodes[r].key : nodes[l].id < nodes[r].id;
    });
    QList<RoomNode> sorted;
    for (qsizetype i : order)
        sorted << nodes[i];
    return sorted;
}

QRectF RoomCanvas::itemRect(const PlacedDecor& item) const {
    const Decor* d = findDecor(item.decor);
    if (!d)
        return {};
    // A pose wins over `held`: a held item whose pose has lift 0 is drawn flat.
    const auto pose = poses.constFind(item.id);
    const QPointF origin = pose != poses.cend() ? pose->origin : roomPlacement(item, *d, placed, metrics).origin;
    const double lift = pose != poses.cend() ? pose->lift : held == item.id ? 1 : 0;
    QRectF r(origin * k, d->rect.size() * k);
    if (lift != 0) {
        // The bottom centre stays fixed while the item grows, then the whole moves up. At k = 1
        // and full lift a 40 x 40 sprite becomes 42 x 42 and rises by 7; at half lift it is 41 x
        // 41 and rises by 3.5.
        const double grow = 1 + (liftScale - 1) * lift;
        const QPointF bottom(r.center().x(), r.bottom());
        r = QRectF(bottom.x() - r.width() * grow / 2, bottom.y() - r.height() * grow, r.width() * grow, r.height() * grow);
        r.translate(0, -liftUp * k * lift);
    }
    return r;
}

// Follows the order in which paint draws the items, so itemAt finds what is seen on top. The cat
// is left out, so a point on it reaches the item behind.
QList<PlacedDecor> RoomCanvas::drawingOrder() const {
    QList<PlacedDecor> all = roomWallItems(placed);
    for (const RoomNode& n : roomNodes(placed, metrics))
        if (n.item)
            all << *n.item;
    // the held item above everything else
    QList<PlacedDecor> order, top;
    for (const PlacedDecor& p : all)
        (p.id == held ? top : order) << p;
    return order + top;
}

std::optional<QString> RoomCanvas::itemAt(QPointF point) const {
    const QList<PlacedDecor> order = drawingOrder();
    for (auto it = order.crbegin(); it != order.crend(); ++it)
        if (itemRect(*it).contains(point))
            return it->id;
    return std::nullopt;
}

void RoomCanvas::paintItem(QPainter& p, const PlacedDecor& item) const {
    const Decor* d = findDecor(item.decor);
    if (!d)
        return;
    const ItemPlacement place = roomPlacement(item, *d, placed, metrics);
    const QRectF r = itemRect(item);
    // Comes to k times the growth: at k = 2 a sprite 40 wide has an r 84 wide at full lift, and 2
    // * 84 / 80 is 2.1.
    const DecorImage image{*d, k * r.width() / (d->rect.width() * k)};
    p.save();
    // Flips about the middle of r, so the mirrored picture stays inside the same rectangle.
    if (place.mirrored) {
        p.translate(r.center().x(), 0);
        p.scale(-1, 1);
        p.translate(-r.center().x(), 0);
    }
    image.paint(p, r);
    p.restore();
    if (editing && selected == item.id) {
        p.save();
        QPen pen(QColor(255, 255, 255, int(255 * 0.95)), 2, Qt::DashLine);
        // Qt counts dashes in pen widths, so at width 2 these are 5 long with gaps of 4.
        pen.setDashPattern({5 / 2.0, 4 / 2.0});
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.restore();
    }
}

RoomCanvas::Layers RoomCanvas::layers() const {
    Layers out;
    for (const PlacedDecor& item : roomWallItems(placed))
        if (item.id != held)
            out.behindCat << item;
    // The nodes come sorted by depth, so the cat's own node marks the turn from behind to in
    // front. The held item goes into neither list, as paintHeld draws it.
    bool inFront = false;
    for (const RoomNode& n : roomNodes(placed, metrics)) {
        if (!n.item)
            inFront = true;
        else if (n.item->id != held)
            (inFront ? out.inFrontOfCat : out.behindCat) << *n.item;
    }
    return out;
}

void RoomCanvas::paintBehindCat(QPainter& p, const Layers& layers) const {
    RoomImage{std::clamp(roomID, 0, 14), size().width()}.paint(p, QPointF(0, 0));
    if (held) {
        p.save();
        QPen pen(QColor(255, 255, 255, int(255 * 0.16)), 1);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.drawLines(gridShapeLines(k));
        p.restore();
    }
    for (const PlacedDecor& item : layers.behindCat)
        paintItem(p, item);
}

void RoomCanvas::paintInFrontOfCat(QPainter& p, const Layers& layers) const {
    for (const PlacedDecor& item : layers.inFrontOfCat)
        paintItem(p, item);
}

RoomCanvas::CatPlace RoomCanvas::catPlace() const {
    const CatRoomSpot spot = catRoomSpot(placed, metrics);
    // At k = 1 the box measures 73.6 each way; its bottom edge lies 6 room units below the spot.
    const double s = k * 64 * 1.15;
    return {QRectF(spot.point.x() * k - s / 2, spot.point.y() * k - s + 6 * k, s, s), spot.onBed};
}

namespace {
// Shared by paintCat, catRect and catFrame, so that the picture, its bounds and its frame index
// come from the same strip and start.
SpriteView roomCatView(bool onBed, double side, double start) {
    const SpriteAnim anim = onBed ? SpriteAnim{kCurrentSkinSheet, 3, 4, 2, 64, 64, -1} : SpriteAnim{kCurrentSkinSheet, 0, 6, 6, 64, 64, -1};
    return SpriteView{anim, side, {}, {}, start};
}
} // namespace

void RoomCanvas::paintCat(QPainter& p, double now, const CatPlace& cat) const {
    roomCatView(cat.onBed, cat.box.width(), catStart).paint(p, cat.box, now);
}

QRectF RoomCanvas::catRect(const CatPlace& cat) const {
    const SpriteView view = roomCatView(cat.onBed, cat.box.width(), catStart);
    // The frame is drawn centred on the box at the strip's size; without the
    // sheet an emoji takes the box.
    const SpriteAnim a = view.strip();
    const QSizeF drawn(a.w * view.size / 64, a.h * view.size / 64);
    return cat.box.united(QRectF(cat.box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn));
}

int RoomCanvas::catFrame(double now, const CatPlace& cat) const {
    return roomCatView(cat.onBed, cat.box.width(), catStart).frameIndex(now);
}

void RoomCanvas::paintHeld(QPainter& p) const {
    // A held id that is not in the list draws nothing. The ghost comes after the item, so its
    // outline shows over it.
    if (held)
        if (const auto i = placedIndex(placed, *held))
            paintItem(p, placed[*i]);

    if (ghost && !ghost->poly.isEmpty()) {
        QPainterPath path;
        const QList<QPointF> pts = ghostShapePoints(ghost->poly, k);
        path.moveTo(pts.first());
        for (qsizetype i = 1; i < pts.size(); ++i)
            path.lineTo(pts[i]);
        path.closeSubpath();
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(path, ghost->valid ? QColor(255, 255, 255, int(255 * 0.3)) : QColor(255, 0, 0, int(255 * 0.35)));
        QPen pen(ghost->valid ? QColor(255, 255, 255, int(255 * 0.9)) : QColor(255, 0, 0, int(255 * 0.95)), 2);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.drawPath(path);
        p.restore();
    }
}

void RoomCanvas::paint(QPainter& p, double now) const {
    // Worked out once for both halves, so they come from the same split. The clip cuts off a
    // lifted item that reaches past the picture's edge.
    const Layers l = layers();
    p.save();
    p.setClipRect(QRectF(QPointF(0, 0), size()));
    paintBehindCat(p, l);
    paintCat(p, now, catPlace());
    paintInFrontOfCat(p, l);
    paintHeld(p);
    p.restore();
}

} // namespace zovaz
