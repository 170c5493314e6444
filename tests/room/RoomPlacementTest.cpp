/*
 * Checks the room's geometry and the rules for placing things in it, from fixed footprints, so
 * that results don't depend on the atlas. A grid position becomes a drawing origin, an anchor and
 * a depth; snapping goes the other way, from a pointer to a floor, host or wall target that is
 * free. Auto-placement, removing a host and the migration of old rooms build on the same cells,
 * and the last test runs placement through a stored profile. Grid point (gx, gy) lies at x = 257.5
 * + (gx - gy) * 14.5 and y = 198.5 + (gx + gy) * 7.6875, which gives most expected values below.
 */
#include "app/profile/Profile.h"
#include "app/room/RoomSnapping.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace zovaz;

namespace {

// Footprints by decoration id; everything else one cell from its rectangle.
DecorMetricsFn fixedMetrics(const QHash<QString, DecorMetrics>& given = {}) {
    // Each entry holds the foot centre, the bottom line and the footprint in cells along gx and
    // gy.
    QHash<QString, DecorMetrics> table{{QStringLiteral("shelf0"), {50, 128, 2, 1}},
                                       {QStringLiteral("table1"), {30, 61, 2, 2}},
                                       {QStringLiteral("bed0"), {55, 82, 2, 2}},
                                       {QStringLiteral("bed1"), {55, 82, 2, 2}}};
    // Entries given by a test replace the standard ones with the same id, as the migration test
    // does with "bed0".
    table.insert(given);
    // The table is captured by value, so the function may outlive this call.
    return [table](const Decor& d) { return table.value(d.id, DecorMetrics::fallback(d)); };
}

Decor wallThing(const QString& id, double w, double h) {
    return {id, QStringLiteral("X"), DecorCat::wall, QRectF(0, 0, w, h), true, 10, 0};
}

// A position on the grid only: x and y are 0, and the host, offsets, level and side stay unset.
PlacedDecor at(const QString& id, const QString& decor, std::optional<int> gx, std::optional<int> gy) {
    PlacedDecor p{id, decor, 0, 0, {}, {}, {}, gx, gy, {}, {}};
    return p;
}

// The id has to exist in the catalogue, as the lookup's result is dereferenced unchecked.
const Decor& cat(const char* id) { return *findDecor(QString::fromLatin1(id)); }

void expectNear(QPointF got, QPointF want) {
    EXPECT_NEAR(got.x(), want.x(), 1e-9);
    EXPECT_NEAR(got.y(), want.y(), 1e-9);
}

} // namespace

TEST(RoomGeometry, WallPlacementSidesAndMirroring) {
    const auto m = fixedMetrics();
    struct Case {
        const char* id;
        std::optional<int> side;
        double originX;
        bool mirrored;
    };
    // With no side given, the right wall (1) is used. Mirroring depends on the id as well: the
    // poster is turned on the left wall, the "curt" and "vent" things on the right, the frame not
    // on the left.
    const Case cases[] = {
        {"poster9", 1, 286.5, false}, {"poster9", std::nullopt, 286.5, false},
        {"poster9", 0, 199.5, true},  {"curt9", 1, 286.5, true},
        {"frame9", 0, 199.5, false},  {"vent", 1, 286.5, true},
    };
    for (const Case& c : cases) {
        PlacedDecor item = at("w", c.id, 2, 3);
        item.side = c.side;
        const ItemPlacement p = roomPlacement(item, wallThing(c.id, 29, 60), {}, m);
        SCOPED_TRACE(c.id);
        // 29 wide is two cells. On the right x is 257.5 + 2 * 14.5 = 286.5; on the left the width
        // comes off too: 257.5 - 29 - 29 = 199.5. The height is 198.5 + 4 * 7.6875 - 60, less 8
        // for each of the 3 levels: 145.25.
        expectNear(p.origin, {c.originX, 145.25});
        // Below the floor items' depths, so wall things lie behind them.
        EXPECT_EQ(p.depth, -1);
        EXPECT_EQ(p.mirrored, c.mirrored);
        if (c.originX > 257.5) {
            // The anchor is the middle of the picture: 286.5 + 14.5 and 145.25 + 30.
            expectNear(p.anchor, {301, 175.25});
        }
    }
    // Without gx and gy: at the back corner, level 0.
    const ItemPlacement bare = roomPlacement(at("w", "poster9", {}, {}), wallThing("poster9", 29, 60), {}, m);
    expectNear(bare.origin, {257.5, 198.5 + 7.6875 * 2 - 60});
}

TEST(RoomGeometry, FloorAndHostPlacement) {
    const auto m = fixedMetrics({{QStringLiteral("chair"), {20, 40, 2, 1}}});
    const Decor chair{QStringLiteral("chair"), {}, DecorCat::furniture, QRectF(0, 0, 40, 40), false, 1, 0};
    const ItemPlacement floor = roomPlacement(at("c", "chair", 3, 4), chair, {}, m);
    // The anchor is the front corner of the footprint: cell (3, 4) plus 2 x 1 cells is grid point
    // (5, 5), so y is 198.5 + 10 * 7.6875. The depth is the sum 5 + 5, and the origin is the
    // anchor less the foot centre 20 and the bottom 40.
    expectNear(floor.anchor, {257.5, 275.375});
    expectNear(floor.origin, {237.5, 235.375});
    EXPECT_EQ(floor.depth, 10);

    const Decor& bowl = cat("bowlw0");
    const QList<PlacedDecor> room{at("s", "shelf0", 5, 5), at("t", "table1", 9, 9), at("b", "bed0", 1, 1)};
    struct Case {
        const char* host;
        std::optional<int> lvl;
        QPointF anchor;
        double depth;
    };
    // The item's cell counts from the host's own: (0, 0) on the shelf at (5, 5) has its front
    // corner at (6, 6), y = 290.75, less the height of the surface. The depth is the host's, 5 + 2
    // + 5 + 1 = 13, plus a small step that grows with the level, so the item comes after its host.
    const Case cases[] = {
        {"s", 2, {257.5, 236.75}, 13.016},                  // third shelf surface
        {"s", 9, {257.5, 290.75 - 82}, 13.019},             // clamped to the top
        {"s", std::nullopt, {257.5, 290.75}, 13.01},        // lowest surface
        {"t", 3, {257.5, 198.5 + 20 * 7.6875 - 31}, 22.01}, // one surface on a table
        {"b", 1, {257.5, 198.5 + 4 * 7.6875}, 6.01},        // no surfaces: floor height
        {"gone", 1, {257.5, 198.5 + 2 * 7.6875}, 2},        // missing host: a floor item
    };
    for (const Case& c : cases) {
        PlacedDecor item = at("i", "bowlw0", 0, 0);
        item.on = QString::fromLatin1(c.host);
        item.lvl = c.lvl;
        const ItemPlacement p = roomPlacement(item, bowl, room, m);
        SCOPED_TRACE(c.host);
        expectNear(p.anchor, c.anchor);
        EXPECT_NEAR(p.depth, c.depth, 1e-9);
    }
}

TEST(RoomGeometry, CatSitsOnTheFirstFloorBed) {
    const auto m = fixedMetrics();
    const CatRoomSpot none = catRoomSpot({at("x", "bowlw0", 3, 3)}, m);
    EXPECT_FALSE(none.onBed);
    // Without a bed the cat is at grid point (11, 11): 198.5 + 22 * 7.6875 = 367.625.
    expectNear(none.point, {257.5, 367.625});
    EXPECT_EQ(none.depth, 22);

    PlacedDecor onShelf = at("b0", "bed1", 0, 0);
    onShelf.on = QStringLiteral("s");
    // The first bed stands on a shelf and is passed over, and "b1" comes before "b2" in the list.
    const CatRoomSpot spot = catRoomSpot({onShelf, at("s", "shelf0", 0, 0), at("b1", "bed0", 4, 2), at("b2", "bed1", 10, 10)}, m);
    EXPECT_TRUE(spot.onBed);
    // The middle of the 2 x 2 bed at (4, 2) is grid point (5, 3), and the cat sits 6 lower. The
    // bed's depth is 10, so 10.5 puts the cat just in front of it.
    expectNear(spot.point, {257.5 + 2 * 14.5, 198.5 + 8 * 7.6875 + 6});
    EXPECT_EQ(spot.depth, 10.5);
}

TEST(RoomGeometry, GridAndGhostShapes) {
    const QList<QLineF> lines = gridShapeLines(2);
    // 16 cells need 17 lines each way. The first starts at the back corner, (257.5, 198.5) doubled
    // by the scale.
    ASSERT_EQ(lines.size(), 34);
    expectNear(lines.first().p1(), {515, 397});
    EXPECT_TRUE(ghostShapePoints({}, 2).isEmpty());
    // The outline is closed by repeating its first point.
    EXPECT_EQ(ghostShapePoints({{1, 1}, {2, 1}}, 2), (QList<QPointF>{{2, 2}, {4, 2}, {2, 2}}));
}

TEST(RoomSnapping, HostEligibility) {
    // A copy, so changing its height leaves the catalogue alone.
    Decor toy = cat("dice0");
    EXPECT_TRUE(hostEligible(toy));
    toy.rect.setHeight(45);
    EXPECT_TRUE(hostEligible(toy));
    toy.rect.setHeight(46);
    EXPECT_FALSE(hostEligible(toy));
    EXPECT_TRUE(hostEligible(cat("plantS0")));
    for (const char* id : {"plantL0", "bed0", "tower0", "table0", "win0"})
        EXPECT_FALSE(hostEligible(cat(id))) << id;
}

TEST(RoomSnapping, HostWinsUnlessTheFloorIsEightNearer) {
    const auto m = fixedMetrics();
    const Decor& bowl = cat("bowlw0");
    // The dragged bowl is itself in the room; its id lets the search ignore the cells it holds.
    QList<PlacedDecor> room{at("t", "table1", 5, 5), at("b", "bowlw0", 0, 0)};

    // Table cell (0, 0) right under the pointer; a floor spot 0.25 away.
    SnapResult r = snapInRoom("b", bowl, room, 257.5, 259.75, m);
    ASSERT_TRUE(r.target);
    EXPECT_EQ(*r.target, PlacementTarget(HostTarget{"t", 0, 0, 0}));
    // The ghost starts at the back corner of the table cell, raised by the table's height of 31.
    expectNear(r.poly[0], gridPoint(5, 5) - QPointF(0, 31));

    // A free floor point 15.1 from the nearest table cell: the floor is 8 nearer.
    r = snapInRoom("b", bowl, room, 257.5, 244.625, m);
    EXPECT_EQ(*r.target, PlacementTarget(FloorTarget{2, 2}));

    // The cell is taken by another bowl: the next cell of the table.
    PlacedDecor other = at("o", "bowlw1", 0, 0);
    other.on = QStringLiteral("t");
    other.lvl = 0;
    room << other;
    r = snapInRoom("b", bowl, room, 257.5, 259.75, m);
    ASSERT_TRUE(r.target);
    EXPECT_NE(*r.target, PlacementTarget(HostTarget{"t", 0, 0, 0}));
    // ...and the bowl on it sees its own cell as free.
    EXPECT_EQ(*snapInRoom("o", cat("bowlw1"), room, 257.5, 259.75, m).target, PlacementTarget(HostTarget{"t", 0, 0, 0}));

    // A bed never goes onto the table.
    const SnapResult bed = snapInRoom("x", cat("bed0"), room, 257.5, 259.75, m);
    ASSERT_TRUE(bed.target);
    EXPECT_TRUE(std::holds_alternative<FloorTarget>(*bed.target));
}

TEST(RoomSnapping, BlockedFloorGivesNoTargetAndAClampedGhost) {
    const auto m = fixedMetrics();
    QList<PlacedDecor> room;
    int n = 0;
    // 64 beds of 2 x 2 cells cover the 16 x 16 floor completely.
    for (int i = 0; i < 16; i += 2)
        for (int j = 0; j < 16; j += 2)
            room << at(QString::number(n++), "bed0", i, j);
    const SnapResult r = snapInRoom("new", cat("bed1"), room, 0, 0, m);
    EXPECT_FALSE(r.target);
    // The ghost keeps its four corners even with no target, so the user still sees where the drag
    // is.
    ASSERT_EQ(r.poly.size(), 4);
    expectNear(r.poly[0], gridPoint(0, 0));
}

TEST(RoomSnapping, WallSidesBandsAndClashes) {
    // The band is the height less the slope across the width: 55.375 - 2 * 7.6875 = 40.
    const Decor poster = wallThing("poster9", 29, 55.375); // 2 cells, band 40
    SnapResult r = snapWall("p", poster, {}, 330, 150);
    ASSERT_TRUE(r.target);
    EXPECT_EQ(std::get<WallTarget>(*r.target).side, 1);
    r = snapWall("p", poster, {}, 200, 150);
    EXPECT_EQ(std::get<WallTarget>(*r.target).side, 0);

    // Aimed two levels above the limit: the highest level whose band stays
    // under 150 (13); far above it, nothing.
    r = snapWall("p", poster, {}, 330, 96.9375);
    ASSERT_TRUE(r.target);
    EXPECT_EQ(*r.target, PlacementTarget(WallTarget{1, 4, 13}));
    EXPECT_FALSE(snapWall("p", poster, {}, 330, -400).target);

    // A band taller than the limit has no spot at all.
    EXPECT_FALSE(snapWall("p", wallThing("tall", 29, 200), {}, 330, 150).target);

    // Another poster where this one aims: it moves, never overlaps.
    PlacedDecor other = at("o", "frame0", 0, 0);
    PlacedDecor mine = at("m", "frame1", 0, 0);
    // The spot chosen on an empty wall is given to the other frame, so the second search is sure
    // to aim at a taken place.
    const WallTarget free = std::get<WallTarget>(*snapWall("m", cat("frame1"), {}, 280, 190).target);
    applyPlacementTarget(WallTarget{1, free.gx, free.level}, other);
    const SnapResult moved = snapWall("m", cat("frame1"), {other, mine}, 280, 190);
    ASSERT_TRUE(moved.target);
    EXPECT_NE(*moved.target, PlacementTarget(free));
}

TEST(RoomSnapping, AutoPlacementInAnEmptyRoom) {
    const auto m = fixedMetrics();
    const PlacedDecor one = autoPlaceDecor(cat("bowlw0"), {}, std::nullopt, m);
    // A UUID in text without braces has 36 characters.
    EXPECT_EQ(one.id.size(), 36);
    EXPECT_EQ(one.decor, QStringLiteral("bowlw0"));
    EXPECT_EQ(std::pair(one.gx, one.gy), std::pair(std::optional(7), std::optional(8)));
    EXPECT_FALSE(one.side);
    const PlacedDecor bed = autoPlaceDecor(cat("bed0"), {}, std::nullopt, m);
    EXPECT_EQ(std::pair(bed.gx, bed.gy), std::pair(std::optional(7), std::optional(8)));
    // The next 1 x 1 item beside the first.
    const PlacedDecor two = autoPlaceDecor(cat("bowlw0"), {one}, std::nullopt, m);
    EXPECT_NE(std::pair(two.gx, two.gy), std::pair(one.gx, one.gy));

    const Decor poster = wallThing("poster9", 29, 55.375);
    struct Case {
        std::optional<int> preferred;
        int side;
    };
    for (const Case c : {Case{std::nullopt, 1}, Case{1, 1}, Case{0, 0}}) {
        const PlacedDecor w = autoPlaceDecor(poster, {}, c.preferred, m);
        EXPECT_EQ(w.side, c.side);
        EXPECT_EQ(w.gx, 7);
        EXPECT_EQ(w.gy, 7);
    }
    // Nothing fits, so the item gets gx 0, level 0 on the right wall, although the left was
    // preferred.
    const PlacedDecor tall = autoPlaceDecor(wallThing("tall", 29, 200), {}, 0, m);
    EXPECT_EQ(std::tuple(tall.gx, tall.gy, tall.side), std::tuple(0, 0, 1));
}

TEST(RoomSnapping, FindAndRemove) {
    QList<PlacedDecor> room{at("a", "bed0", 0, 0), at("b", "bed1", 4, 4), at("a", "bed1", 8, 8)};
    EXPECT_EQ(placedIndex(room, "a"), 0);
    EXPECT_FALSE(placedIndex(room, "z"));
    removePlacedWithID(room, "z");
    EXPECT_EQ(room.size(), 3);
    // Removal takes out both entries called "a", while placedIndex() finds just the first.
    removePlacedWithID(room, "a");
    ASSERT_EQ(room.size(), 1);
    EXPECT_EQ(room[0].id, QStringLiteral("b"));
}

TEST(RoomSnapping, RemovingAHostRehomesWhatStoodOnIt) {
    const auto m = fixedMetrics();
    PlacedDecor b1 = at("b1", "bowlw0", 0, 0), b2 = at("b2", "bowlw1", 1, 0), lost = at("l", "nothing", 0, 1);
    b1.on = b2.on = lost.on = QStringLiteral("t");
    b1.lvl = b2.lvl = 0;
    // The table stands on (7, 8), the cell auto-placement tries first in an empty room.
    const QList<PlacedDecor> room{at("t", "table1", 7, 8), b1, b2, lost};

    const QList<PlacedDecor> noBowl = removePlacedAndRehome(room, "b1", m);
    // Nothing stood on this bowl, so the others keep their places and their order.
    EXPECT_EQ(noBowl, (QList<PlacedDecor>{room[0], b2, lost}));

    const QList<PlacedDecor> after = removePlacedAndRehome(room, "t", m);
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0].id, QStringLiteral("b1"));
    EXPECT_EQ(after[1].id, QStringLiteral("b2"));
    EXPECT_FALSE(after[0].on);
    EXPECT_FALSE(after[0].lvl);
    // The table must be gone before its bowls are placed, or (7, 8) would still be taken. Each new
    // place then counts for the next bowl.
    EXPECT_EQ(std::pair(after[0].gx, after[0].gy), std::pair(std::optional(7), std::optional(8)));
    EXPECT_NE(std::pair(after[1].gx, after[1].gy), std::pair(after[0].gx, after[0].gy));
    EXPECT_EQ(after[2], lost); // unknown decoration: left as it was
}

TEST(RoomMigration, OldPlacementsMoveOntoTheGrid) {
    // One cell deep here, so that the old bed's anchor is the front corner of cell (3, 4), as for
    // the chair above.
    const auto m = fixedMetrics({{QStringLiteral("bed0"), {55, 82, 2, 1}}});
    const QList<PlacedDecor> gridded{at("g", "bed1", 10, 10)};
    EXPECT_FALSE(needsMigration(gridded));
    EXPECT_EQ(migratePlacements(gridded, m), gridded);

    auto old = [](const char* id, const char* decor, double x, double y) {
        return PlacedDecor{id, decor, x, y, {}, {}, {}, {}, {}, {}, {}};
    };
    PlacedDecor onShelf = old("s", "bowlw0", 100, 300);
    onShelf.on = QStringLiteral("shelf");
    onShelf.dx = 3;
    PlacedDecor orphan = at("o", "bowlw1", 0, 0);
    orphan.on = QStringLiteral("gone");
    const QList<PlacedDecor> room{old("a", "bed0", 257.5, 275.375),
                                  gridded[0],
                                  old("b", "bed0", 257.5, 275.375),
                                  old("u", "nothing", 1, 1),
                                  old("far", "bowlw2", 2000, 2000),
                                  old("wl", "win0", 100, 100),
                                  old("wr", "win1", 300, 100),
                                  onShelf,
                                  orphan};
    ASSERT_TRUE(needsMigration(room));
    const QList<PlacedDecor> out = migratePlacements(room, m);
    QStringList ids;
    for (const PlacedDecor& p : out)
        ids << p.id;
    // Items already on the grid come first and keep their order, so old ones are fitted around
    // them. Free-standing old items follow, and the one stored on a host is last. "u" is dropped
    // because its decoration is unknown.
    EXPECT_EQ(ids, (QStringList{"g", "o", "a", "b", "far", "wl", "wr", "s"}));

    const PlacedDecor& a = out[2];
    EXPECT_EQ(std::tuple(a.gx, a.gy, a.x, a.y), std::tuple(3, 4, 257.5, 275.375));
    const PlacedDecor& b = out[3]; // same cells as "a": auto-placed
    // An auto-placed item loses its old coordinates, while "a" above keeps them.
    EXPECT_EQ(std::tuple(b.gx, b.gy, b.x, b.y), std::tuple(7, 8, 0.0, 0.0));
    const PlacedDecor& far = out[4]; // clamped into the floor
    EXPECT_EQ(std::tuple(far.gx, far.gy), std::tuple(15, 15));
    // The old x decides the wall: 100 is left of the middle at 257.5, and 300 is right of it.
    EXPECT_EQ(out[5].side, 0);
    EXPECT_EQ(out[6].side, 1);
    const PlacedDecor& s = out[7];
    // Its host isn't in the room, so the link and the offset measured from it are cleared and it
    // gets a floor cell.
    EXPECT_FALSE(s.on);
    EXPECT_FALSE(s.dx);
    EXPECT_TRUE(s.gx);
    const PlacedDecor& o = out[1]; // its host has gone: on the floor
    EXPECT_FALSE(o.on);
    EXPECT_TRUE(o.gx);
    // Running the migration on its own result must have nothing left to do.
    EXPECT_FALSE(needsMigration(out));
}

TEST(RoomProfile, PlaceDecorAppendsSavesAndCounts) {
    ManualClock clock{1'800'000'000.0};
    Defaults defaults;
    MemoryLoginItem login;
    Profile profile{defaults, clock, login};
    const auto m = fixedMetrics();
    const QString first = profile.placeDecor(cat("bed0"), m);
    const QString second = profile.placeDecor(cat("bowlw0"), m);
    ASSERT_EQ(profile.placed().size(), 2);
    EXPECT_EQ(profile.placed()[0].id, first);
    EXPECT_EQ(profile.placed()[1].id, second);
    EXPECT_EQ(profile.counter(QStringLiteral("placed")), 2);
    // Nothing overlaps, and the room is stored.
    EXPECT_NE(std::pair(profile.placed()[1].gx, profile.placed()[1].gy), std::pair(std::optional(7), std::optional(8)));
    // A second profile on the same defaults reads the room back from storage, not from the first
    // one's memory.
    Profile reloaded{defaults, clock, login};
    EXPECT_EQ(reloaded.placed(), profile.placed());
}
