/*
 * Works out where things are drawn in the room's slanted grid: sprite origin, anchor and depth.
 * roomPlacement is the centre of it and treats wall items, items resting on a host and floor items
 * separately; catRoomSpot builds on it to lay the cat on a bed. No state is kept here.
 */
#include "app/room/RoomGeometry.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The value must fit an int.
int roundHalfAway(double v) { return int(std::round(v)); }

// A step in i adds halfW to x and a step in j takes it off, while both add halfH to y, so (1, 1)
// has the same x as (0, 0).
QPointF gridPoint(double i, double j) { return {room::originX + (i - j) * room::halfW, room::originY + (i + j) * room::halfH}; }

int wallCells(const Decor& decor) { return std::max(1, roundHalfAway(decor.rect.width() / room::halfW)); }

double wallBandHeight(const Decor& decor) { return std::max(decor.rect.height() - room::halfH * wallCells(decor), room::minBandHeight); }

// Heights above the host's anchor, indexed by the item's lvl; an empty list means no raised level.
QList<double> hostLevels(const QString& decorId) {
    if (decorId.startsWith(QLatin1String("shelf")))
        return {0, 27, 54, 82};
    if (decorId.startsWith(QLatin1String("table")))
        return {31};
    return {};
}

bool isFramedPictureId(const QString& decorId) { return decorId.startsWith(QLatin1String("frame")); }

DecorMetrics footprintOf(const Decor& decor, const DecorMetricsFn& metrics) {
    return metrics ? metrics(decor) : DecorMetrics::fallback(decor);
}

namespace {

ItemPlacement wallPlacement(const PlacedDecor& item, const Decor& decor) {
    const int w = wallCells(decor);
    const double W = decor.rect.width(), H = decor.rect.height();
    const int side = item.side.value_or(1);
    const int g = item.gx.value_or(0);
    const double lift = room::wallLevelStep * item.gy.value_or(0);
    const double t = room::originY + room::halfH * (g + w) - lift;
    // Side 1 runs towards larger x, so the left edge lies at cell g; the other wall runs towards
    // smaller x, so it lies at the far end, g + w.
    const double u = side == 1 ? room::originX + room::halfW * g : room::originX - room::halfW * (g + w);
    ItemPlacement p;
    p.origin = {u, t - H};
    // Below the depth of any floor item on non-negative cells, which is at least 2.
    p.depth = -1;
    p.anchor = {u + W / 2, t - H / 2};
    const QString& id = decor.id;
    const bool facesOtherWay =
        id.startsWith(QLatin1String("curt")) || isFramedPictureId(id) || id == QLatin1String("vent") || id == QLatin1String("pic");
    p.mirrored = facesOtherWay ? side == 1 : side == 0;
    return p;
}

ItemPlacement floorPlacement(const PlacedDecor& item, const DecorMetrics& m) {
    const int gx = item.gx.value_or(0), gy = item.gy.value_or(0);
    ItemPlacement p;
    p.anchor = gridPoint(gx + m.a, gy + m.b);
    p.origin = p.anchor - QPointF(m.fx, m.bottom);
    p.depth = gx + gy + m.a + m.b;
    return p;
}

} // namespace

ItemPlacement roomPlacement(const PlacedDecor& item, const Decor& decor, const QList<PlacedDecor>& placed, const DecorMetricsFn& metrics) {
    if (decor.wall)
        return wallPlacement(item, decor);
    const DecorMetrics m = footprintOf(decor, metrics);
    if (item.on) {
        const auto host = std::find_if(placed.cbegin(), placed.cend(), [&](const PlacedDecor& p) { return p.id == *item.on; });
        const Decor* hostDecor = host != placed.cend() ? findDecor(host->decor) : nullptr;
        // With the host missing, unknown or on a wall, the item falls through to floorPlacement,
        // where its gx and gy count as floor cells.
        if (hostDecor && !hostDecor->wall) {
            const QList<double> levels = hostLevels(hostDecor->id);
            const qsizetype n = levels.size();
            int c = 0;
            // On a shelf a lvl of 9 becomes 3, height 82; a table uses its one level whatever lvl
            // says.
            if (n >= 2)
                c = std::clamp(item.lvl.value_or(0), 0, int(n - 1));
            const double h = n > 0 ? levels[c] : 0;
            const DecorMetrics hm = footprintOf(*hostDecor, metrics);
            const int hgx = host->gx.value_or(0), hgy = host->gy.value_or(0);
            const int ix = item.gx.value_or(0), iy = item.gy.value_or(0);
            ItemPlacement p;
            p.anchor = gridPoint(hgx + ix + 1, hgy + iy + 1) - QPointF(0, h);
            p.origin = p.anchor - QPointF(m.fx, m.bottom);
            // The fraction puts the item just after its host and before the next whole depth:
            // level 3 with ix + iy = 2 adds 0.01 + 92 * 0.0001 = 0.0192. The factor 30 ranks a
            // higher level first while ix + iy differs by less than 30.
            p.depth = (hgx + hgy + hm.a + hm.b) + 0.01 + (ix + iy + 30 * c) * 0.0001;
            return p;
        }
    }
    return floorPlacement(item, m);
}

CatRoomSpot catRoomSpot(const QList<PlacedDecor>& placed, const DecorMetricsFn& metrics) {
    for (const PlacedDecor& p : placed) {
        const Decor* d = findDecor(p.decor);
        // A bed resting on a host is passed over; the first one on the floor wins.
        if (!d || d->cat != DecorCat::bed || p.on)
            continue;
        const DecorMetrics m = footprintOf(*d, metrics);
        const double u = p.gx.value_or(0) + m.a / 2.0, v = p.gy.value_or(0) + m.b / 2.0;
        return {true,
                {room::originX + (u - v) * room::halfW, room::originY + (u + v) * room::halfH + 6},
                roomPlacement(p, *d, placed, metrics).depth + 0.5};
    }
    // Without a bed the cat gets a fixed spot, its depth 11 + 11 on the floor items' scale.
    return {false, gridPoint(11, 11), 22};
}

QList<QLineF> gridShapeLines(double k) {
    QList<QLineF> lines;
    // The bound is inclusive because n cells need n + 1 lines each way.
    for (int t = 0; t <= room::cells; ++t) {
        lines << QLineF(gridPoint(t, 0) * k, gridPoint(t, room::cells) * k);
        lines << QLineF(gridPoint(0, t) * k, gridPoint(room::cells, t) * k);
    }
    return lines;
}

QList<QPointF> ghostShapePoints(const QList<QPointF>& pts, double k) {
    QList<QPointF> out;
    for (const QPointF& p : pts)
        out << p * k;
    // Repeating the first point closes the outline; first() must not be called on an empty list.
    if (!out.isEmpty())
        out << out.first();
    return out;
}

} // namespace zovaz
