/*
 * Turns a pointer position into a grid spot for a decoration, and finds spots for new, orphaned or
 * old placements without a pointer. Snapping undoes the isometric projection, tries places near
 * the result against the clash tests and takes the closest free one; the target it returns changes
 * nothing until applyPlacementTarget writes it into the item. Automatic placement favours the
 * middle of the floor or wall and also serves migration and items that lost their host. The list
 * passed in is the sole source of obstacles, so a placed item must be in it before the next is
 * placed.
 */
#include "app/room/RoomSnapping.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

using namespace room;

constexpr double hostReach = 26.1;   // a surface cell further than this from the pointer is not offered
constexpr double floorAdvantage = 8; // a floor spot beats a host only when this much nearer

// Items on a host are skipped because their gx and gy count from the host's corner, not the
// room's. The ranges are half-open, so neighbours may touch: an item 2 cells wide at gx 3 covers 3
// and 4, and another fits at 5.
bool floorClash(const QString& id, int i, int j, int a, int b, const QList<PlacedDecor>& placed, const DecorMetricsFn& metrics) {
    for (const PlacedDecor& o : placed) {
        if (o.id == id || o.on)
            continue;
        const Decor* d = findDecor(o.decor);
        if (!d || d->wall)
            continue;
        const DecorMetrics m = footprintOf(*d, metrics);
        const int gx2 = o.gx.value_or(0), gy2 = o.gy.value_or(0);
        if (i < gx2 + m.a && gx2 < i + a && j < gy2 + m.b && gy2 < j + b)
            return true;
    }
    return false;
}

// Heights are compared above the sloping baseline, so the slope drops out. With a band of 40, an
// item at level 2 spans 16 to 56; another at level 7 starts at 56 and fits above it.
bool wallClash(const QString& id, int side, int p, int level, int w, double band, const QList<PlacedDecor>& placed) {
    for (const PlacedDecor& o : placed) {
        if (o.id == id)
            continue;
        const Decor* d = findDecor(o.decor);
        if (!d || !d->wall || o.side.value_or(1) != side)
            continue;
        const int g2 = o.gx.value_or(0), l2 = o.gy.value_or(0);
        const int w2 = wallCells(*d);
        const double band2 = wallBandHeight(*d);
        if (p < g2 + w2 && g2 < p + w && band2 + wallLevelStep * l2 > wallLevelStep * level &&
            band + wallLevelStep * level > wallLevelStep * l2)
            return true;
    }
    return false;
}

// An item on a surface takes one cell whatever its floor footprint, so comparing for equality is
// enough. dx and dy are offsets from the host's corner.
bool surfaceCellTaken(const QString& id, const QString& hostId, int level, int dx, int dy, const QList<PlacedDecor>& placed) {
    return std::any_of(placed.cbegin(), placed.cend(), [&](const PlacedDecor& o) {
        return o.id != id && o.on == hostId && o.lvl.value_or(0) == level && o.gx.value_or(0) == dx && o.gy.value_or(0) == dy;
    });
}

QList<QPointF> footprintPoly(int i, int j, int a, int b) {
    return {gridPoint(i, j), gridPoint(i + a, j), gridPoint(i + a, j + b), gridPoint(i, j + b)};
}

// Side 1 runs right from the back corner, side 0 left; on both the baseline sinks by halfH per
// cell. y grows downwards, so level and band height are subtracted.
QList<QPointF> wallPoly(int side, int p, int level, int w, double band) {
    const double sign = side == 1 ? 1 : -1;
    const double nearX = originX + sign * halfW * p, farX = originX + sign * halfW * (p + w);
    const double nearY = originY + halfH * p, farY = originY + halfH * (p + w);
    const double lift = wallLevelStep * level;
    return {{nearX, nearY - lift}, {farX, farY - lift}, {farX, farY - (band + lift)}, {nearX, nearY - (band + lift)}};
}

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

} // namespace

bool hostEligible(const Decor& decor) {
    if ((decor.cat == DecorCat::bowl || decor.cat == DecorCat::toy) && decor.rect.height() <= 45)
        return true;
    return decor.cat == DecorCat::plant && decor.id.startsWith(QLatin1String("plantS"));
}

SnapResult snapInRoom(const QString& id, const Decor& decor, const QList<PlacedDecor>& placed, double x, double y,
                      const DecorMetricsFn& metrics) {
    if (decor.wall)
        return snapWall(id, decor, placed, x, y);
    const DecorMetrics m = footprintOf(decor, metrics);
    const int a = m.a, b = m.b;
    const QPointF want(x, y);
    // X is i - j and Y is i + j in grid units, so half the sum gives i and half the difference j.
    // The anchor is the footprint's front corner, hence a and b come off. A 1 x 1 item wanted at
    // (257.5, 275.375) has X 0 and Y 10: front corner (5, 5), cell (4, 4).
    const double X = (x - originX) / halfW, Y = (y - originY) / halfH;
    const int i0 = roundHalfAway((X + Y) / 2 - a), j0 = roundHalfAway((Y - X) / 2 - b);

    std::optional<FloorTarget> floor;
    double floorDist = 0;
    // Looks up to two cells away on both axes, so a blocked spot yields to a neighbour. If none of
    // these 25 cells is free, the floor offers nothing, even with room elsewhere.
    for (int di = -2; di <= 2; ++di)
        for (int dj = -2; dj <= 2; ++dj) {
            const int ci = i0 + di, cj = j0 + dj;
            if (ci < 0 || cj < 0 || ci + a > cells || cj + b > cells || floorClash(id, ci, cj, a, b, placed, metrics))
                continue;
            const double d = distance(want, gridPoint(ci + a, cj + b));
            if (!floor || d < floorDist) {
                floor = FloorTarget{ci, cj};
                floorDist = d;
            }
        }

    std::optional<HostTarget> host;
    double hostDist = 0, hostLift = 0;
    int hostP = 0, hostQ = 0;
    if (hostEligible(decor)) {
        for (const PlacedDecor& o : placed) {
            if (o.id == id || o.on)
                continue;
            const Decor* hd = findDecor(o.decor);
            if (!hd || hd->wall)
                continue;
            const QList<double> levels = hostLevels(hd->id);
            if (levels.isEmpty())
                continue;
            const DecorMetrics hm = footprintOf(*hd, metrics);
            const int hgx = o.gx.value_or(0), hgy = o.gy.value_or(0);
            for (int v = 0; v < levels.size(); ++v) {
                const double h = levels[v];
                // A surface point h units up is drawn h higher, so adding h brings the pointer
                // down to floor level before the projection is undone. The 1 taken off is the
                // single cell a surface item covers.
                const double Yh = (y + h - originY) / halfH;
                const int i1 = roundHalfAway((X + Yh) / 2 - 1), j1 = roundHalfAway((Yh - X) / 2 - 1);
                // A pointer beside the host aims at its nearest edge cell, and the hostReach test
                // decides whether that is close enough. If this cell is taken, the level is passed
                // over without trying its other cells.
                const int dx = std::clamp(i1 - hgx, 0, std::max(hm.a - 1, 0));
                const int dy = std::clamp(j1 - hgy, 0, std::max(hm.b - 1, 0));
                if (surfaceCellTaken(id, o.id, v, dx, dy, placed))
                    continue;
                const double d = distance(want, gridPoint(hgx + dx + 1, hgy + dy + 1) - QPointF(0, h));
                if (d > hostReach)
                    continue;
                if (!host || d < hostDist) {
                    host = HostTarget{o.id, v, dx, dy};
                    hostDist = d;
                    hostLift = h;
                    hostP = hgx + dx;
                    hostQ = hgy + dy;
                }
            }
        }
    }

    // With a host spot 20 units away, a floor spot at 13 still loses (13 > 12), while one at 12
    // wins.
    if (host && (!floor || floorDist > hostDist - floorAdvantage)) {
        QList<QPointF> poly = footprintPoly(hostP, hostQ, 1, 1);
        for (QPointF& p : poly)
            p.ry() -= hostLift;
        return {*host, poly};
    }
    if (floor)
        return {*floor, footprintPoly(floor->gx, floor->gy, a, b)};
    return {std::nullopt, footprintPoly(std::clamp(i0, 0, std::max(cells - a, 0)), std::clamp(j0, 0, std::max(cells - b, 0)), a, b)};
}

SnapResult snapWall(const QString& id, const Decor& decor, const QList<PlacedDecor>& placed, double x, double y) {
    const int side = x >= originX ? 1 : 0;
    const int w = wallCells(decor);
    const double band = wallBandHeight(decor), H = decor.rect.height();
    // Centres the item on the pointer: 72.5 units from the corner is 5 cells, so an item 2 cells
    // wide starts at 4. v stays unclamped because the score measures from it.
    const int v = roundHalfAway(std::abs(x - originX) / halfW - w / 2.0);
    const int maxPos = std::max(cells - w, 0);
    const int start = std::clamp(v, 0, maxPos);
    // The fractional level that puts half the sprite's height above the baseline's far end at y.
    // With p + w = 8, H = 40 and y = 200 it is (61.5 + 198.5 - 20 - 200) / 8 = 5.
    const auto levelAt = [&](int p) { return ((p + w) * halfH + originY - H / 2 - y) / wallLevelStep; };

    std::optional<WallTarget> best;
    double bestScore = 0;
    for (int di = -3; di <= 3; ++di) {
        const int p = std::clamp(v + di, 0, maxPos);
        const double D = levelAt(p);
        const int E = roundHalfAway(D);
        for (int dj = -3; dj <= 3; ++dj) {
            const int L = E + dj;
            // The band's top must stay within the limit: a band of 40 may go up to level 13 (144),
            // as level 14 would reach 152.
            if (L < 0 || p + w > cells || band + wallLevelStep * L > wallBandLimit || wallClash(id, side, p, L, w, band, placed))
                continue;
            const double score = std::hypot((p - v) * halfW, (L - D) * wallLevelStep);
            if (!best || score < bestScore) {
                best = WallTarget{side, p, L};
                bestScore = score;
            }
        }
    }
    if (best)
        return {*best, wallPoly(side, best->gx, best->level, w, band)};
    return {std::nullopt, wallPoly(side, start, std::max(roundHalfAway(levelAt(start)), 0), w, band)};
}

// Clears the fields of the other kinds as well: with a leftover `on`, floorClash would skip an
// item that stands on the floor. For a wall item gy holds the level, as wallClash reads it.
void applyPlacementTarget(const PlacementTarget& target, PlacedDecor& item) {
    if (const auto* f = std::get_if<FloorTarget>(&target)) {
        item.on.reset();
        item.lvl.reset();
        item.side.reset();
        item.gx = f->gx;
        item.gy = f->gy;
    } else if (const auto* h = std::get_if<HostTarget>(&target)) {
        item.on = h->on;
        item.lvl = h->lvl;
        item.side.reset();
        item.gx = h->gx;
        item.gy = h->gy;
    } else if (const auto* w = std::get_if<WallTarget>(&target)) {
        item.on.reset();
        item.lvl.reset();
        item.side = w->side;
        item.gx = w->gx;
        item.gy = w->level;
    }
}

PlacedDecor autoPlaceDecor(const Decor& decor, const QList<PlacedDecor>& placed, std::optional<int> preferredSide,
                           const DecorMetricsFn& metrics) {
    PlacedDecor item;
    item.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    item.decor = decor.id;
    if (decor.wall) {
        const int w = wallCells(decor);
        const double band = wallBandHeight(decor);
        // The cast cuts towards zero, so a band of 154 gives a maxLevel of 0 too; the sign test on
        // the next line turns it away.
        const int maxLevel = int((wallBandLimit - band) / wallLevelStep);
        if ((wallBandLimit - band) >= 0) {
            QList<int> levels, positions;
            for (int l = 0; l <= maxLevel; ++l)
                levels << l;
            for (int p = 0; p <= std::max(cells - w, 0); ++p)
                positions << p;
            // Gives 7, 6, 8, 5, 9 and so on, since a stable sort keeps the lower of two equally
            // near levels first. Positions go by the item's centre: a width of 2 starts with 7, 6,
            // 8.
            std::stable_sort(levels.begin(), levels.end(), [](int l, int r) { return std::abs(l - 7) < std::abs(r - 7); });
            std::stable_sort(positions.begin(), positions.end(),
                             [w](int l, int r) { return std::abs(l + w / 2.0 - 8) < std::abs(r + w / 2.0 - 8); });
            const QList<int> sides = preferredSide == 0 ? QList<int>{0, 1} : QList<int>{1, 0};
            // The nesting sets the preference: one wall is searched in full before the other, and
            // a level along its whole width before the next level.
            for (int side : sides)
                for (int l : levels)
                    for (int p : positions)
                        if (p + w <= cells && band + wallLevelStep * l <= wallBandLimit &&
                            !wallClash(item.id, side, p, l, w, band, placed)) {
                            item.gx = p;
                            item.gy = l;
                            item.side = side;
                            return item;
                        }
        }
        item.gx = 0;
        item.gy = 0;
        item.side = 1;
        return item;
    }
    const DecorMetrics m = footprintOf(decor, metrics);
    std::optional<QPoint> best;
    double bestScore = 0;
    for (int i = 0; i <= std::max(cells - m.a, 0); ++i)
        for (int j = 0; j <= std::max(cells - m.b, 0); ++j) {
            if (i + m.a > cells || j + m.b > cells || floorClash(item.id, i, j, m.a, m.b, placed, metrics))
                continue;
            // Steps along both axes from the footprint's centre to grid point (8, 9). On an empty
            // floor a 2 x 2 item gets cell (7, 8) with score 0.
            const double score = std::abs(i + m.a / 2.0 - 8) + std::abs(j + m.b / 2.0 - 9);
            if (!best || score < bestScore) {
                best = QPoint(i, j);
                bestScore = score;
            }
        }
    item.gx = best ? best->x() : 0;
    item.gy = best ? best->y() : 0;
    return item;
}

std::optional<qsizetype> placedIndex(const QList<PlacedDecor>& placed, const QString& id) {
    for (qsizetype i = 0; i < placed.size(); ++i)
        if (placed[i].id == id)
            return i;
    return std::nullopt;
}

void removePlacedWithID(QList<PlacedDecor>& placed, const QString& id) {
    placed.removeIf([&](const PlacedDecor& p) { return p.id == id; });
}

namespace {

// Puts the entry at `index` on a free spot of the floor (or a wall), off its host.
void rehome(QList<PlacedDecor>& list, qsizetype index, const Decor& decor, const DecorMetricsFn& metrics) {
    // autoPlaceDecor tests under a fresh id and could not exempt this entry, so it leaves the
    // copy. Only the position is copied back; id and index stay.
    QList<PlacedDecor> others = list;
    others.removeAt(index);
    const PlacedDecor spot = autoPlaceDecor(decor, others, std::nullopt, metrics);
    PlacedDecor& e = list[index];
    e.on.reset();
    e.lvl.reset();
    e.gx = spot.gx;
    e.gy = spot.gy;
    e.side = spot.side;
}

} // namespace

// The removal comes first so that the freed cells can be used again. Items are rehomed in the list
// itself, one by one, so a spot just given is an obstacle for the next item.
QList<PlacedDecor> removePlacedAndRehome(const QList<PlacedDecor>& placed, const QString& id, const DecorMetricsFn& metrics) {
    QList<PlacedDecor> list = placed;
    removePlacedWithID(list, id);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].on != id)
            continue;
        if (const Decor* d = findDecor(list[i].decor))
            rehome(list, i, *d, metrics);
    }
    return list;
}

bool needsMigration(const QList<PlacedDecor>& placed) {
    return std::any_of(placed.cbegin(), placed.cend(), [](const PlacedDecor& p) { return !p.gx; });
}

QList<PlacedDecor> migratePlacements(const QList<PlacedDecor>& placed, const DecorMetricsFn& metrics) {
    QList<PlacedDecor> kept;
    // Entries with a cell go in first, so that converted ones settle around them whatever the
    // order of the list.
    for (const PlacedDecor& p : placed)
        if (p.gx)
            kept << p;
    for (const PlacedDecor& p : placed) {
        if (p.gx)
            continue;
        const Decor* d = findDecor(p.decor);
        if (!d)
            continue;
        PlacedDecor c;
        c.id = p.id;
        c.decor = d->id;
        if (d->wall) {
            const PlacedDecor spot = autoPlaceDecor(*d, kept, p.x >= originX ? 1 : 0, metrics);
            c.gx = spot.gx;
            c.gy = spot.gy;
            c.side = spot.side;
        } else {
            const DecorMetrics m = footprintOf(*d, metrics);
            const double X = (p.x - originX) / halfW, Y = (p.y - originY) / halfH;
            // The same inversion as in snapInRoom, but for one cell without a search around it. A
            // footprint larger than the grid makes the upper bound negative; the test below then
            // leaves it to autoPlaceDecor.
            const int gx = std::min(std::max(roundHalfAway((X + Y) / 2 - m.a), 0), cells - m.a);
            const int gy = std::min(std::max(roundHalfAway((Y - X) / 2 - m.b), 0), cells - m.b);
            if (cells - m.a >= 0 && cells - m.b >= 0 && gx + m.a <= cells && gy + m.b <= cells &&
                !floorClash(p.id, gx, gy, m.a, m.b, kept, metrics)) {
                c.x = p.x;
                c.y = p.y;
                c.gx = gx;
                c.gy = gy;
            } else {
                const PlacedDecor spot = autoPlaceDecor(*d, kept, std::nullopt, metrics);
                c.gx = spot.gx;
                c.gy = spot.gy;
            }
        }
        kept << c;
    }
    // Runs after the conversion because a host may itself be a converted entry, and its items
    // would otherwise seem to have lost it.
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const PlacedDecor& e = kept[i];
        if (!e.on || placedIndex(kept, *e.on))
            continue;
        if (const Decor* d = findDecor(e.decor))
            rehome(kept, i, *d, metrics);
    }
    return kept;
}

} // namespace zovaz
