#include "app/roomview/RoomCanvas.h"
#include "app/art/DecorSprites.h"

#include <QDir>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

using namespace zovaz;

namespace {

PlacedDecor at(const char* id, const char* decor, int gx, int gy) { return PlacedDecor{id, decor, 0, 0, {}, {}, {}, gx, gy, {}, {}}; }

// A furnished room: a bed with the cat, a shelf holding a plant and a bowl, a
// table with a tin, a cat tree, toys on the floor, and things on both walls.
QList<PlacedDecor> furnished() {
    QList<PlacedDecor> room{at("bed", "bed2", 8, 9),    at("shelf", "shelf1", 1, 5), at("table", "table1", 10, 3),
                            at("tree", "tower1", 3, 1), at("yarn", "yarn1", 12, 12), at("mouse", "mouse", 6, 13),
                            at("post", "post0", 13, 8)};
    PlacedDecor plant = at("plant", "plantS4", 0, 0);
    plant.on = QStringLiteral("shelf");
    plant.lvl = 2;
    PlacedDecor bowl = at("bowl", "bowlw0", 1, 0);
    bowl.on = QStringLiteral("shelf");
    bowl.lvl = 1;
    PlacedDecor tin = at("tin", "can1", 0, 1);
    tin.on = QStringLiteral("table");
    tin.lvl = 0;
    room << plant << bowl << tin;
    PlacedDecor window = at("win", "blind1", 5, 4);
    window.side = 1;
    PlacedDecor poster = at("poster", "poster2", 6, 6);
    poster.side = 0;
    PlacedDecor frame = at("frame", "frame3", 11, 8);
    frame.side = 0;
    PlacedDecor curtain = at("curt", "curt0", 10, 1);
    curtain.side = 1;
    room << window << poster << frame << curtain;
    return room;
}

QImage render(const RoomCanvas& c) {
    QImage img(c.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    c.paint(p, 0);
    return img;
}

} // namespace

TEST(RoomCanvas, ScaleFollowsTheWindowAndTheEditMode) {
    EXPECT_NEAR(roomScale({520, 700}, false), 484.0 / 512, 1e-9);
    EXPECT_NEAR(roomScale({520, 700}, true), 350.0 / 512, 1e-9);
    EXPECT_EQ(roomScale({5000, 5000}, false), 2.2);
    EXPECT_EQ(roomScale({100, 100}, true), 0.5);
}

TEST(RoomCanvas, DepthOrderPutsTheCatAfterItsBedAndTiesByID) {
    const auto m = spriteMetrics();
    QList<PlacedDecor> room{at("zz", "yarn1", 4, 4), at("aa", "yarn2", 4, 4), at("bed", "bed0", 8, 9), at("front", "mouse", 14, 14)};
    room << at("wall", "poster0", 1, 1);
    QStringList order;
    for (const RoomNode& n : roomNodes(room, m))
        order << n.id;
    EXPECT_EQ(order, (QStringList{"aa", "zz", "bed", "cat", "front"}));
    ASSERT_EQ(roomWallItems(room).size(), 1);
    EXPECT_EQ(roomWallItems(room)[0].id, QStringLiteral("wall"));
}

TEST(RoomCanvas, RoomBackgroundsComeFromTheSheet) {
    for (int n = 0; n < 15; ++n)
        ASSERT_EQ(roomBackground(n).size(), QSize(512, 512)) << n;
    EXPECT_TRUE(roomBackground(15).isNull());
    EXPECT_TRUE(roomBackground(-1).isNull());
    // Different colours look different.
    EXPECT_NE(roomBackground(0).pixel(256, 320), roomBackground(12).pixel(256, 320));
}

TEST(RoomCanvas, AFurnishedRoomInEveryColour) {
    // The renders are kept for looking at when $ZOVAZ_ROOM_RENDERS names a folder.
    const QString dir = qEnvironmentVariable("ZOVAZ_ROOM_RENDERS");
    const bool keep = !dir.isEmpty() && QDir().mkpath(dir);
    const QList<PlacedDecor> room = furnished();
    RoomCanvas empty;
    empty.k = 1;
    const QImage bare = render(empty);
    for (int n = 0; n < 15; ++n) {
        RoomCanvas c;
        c.placed = room;
        c.roomID = n;
        c.k = 1.25;
        const QImage img = render(c);
        if (keep)
            img.save(QStringLiteral("%1/room-%2.png").arg(dir).arg(n));
    }
    RoomCanvas c;
    c.placed = room;
    c.k = 1;
    const QImage img = render(c);
    // every item is painted where its placement puts it, and hit there
    for (const PlacedDecor& p : room) {
        const QRectF r = c.itemRect(p);
        ASSERT_FALSE(r.isEmpty()) << p.id.toStdString();
        int changed = 0;
        for (int y = int(r.top()); y < int(r.bottom()); ++y)
            for (int x = int(r.left()); x < int(r.right()); ++x)
                changed += img.pixel(x, y) != bare.pixel(x, y);
        EXPECT_GT(changed, 10) << p.id.toStdString();
    }
    // the plant on the shelf is drawn over the shelf, and is what a click takes
    EXPECT_EQ(c.itemAt(c.itemRect(room[7]).center()), QStringLiteral("plant"));
    // the held item is drawn lifted and with the grid and the ghost
    c.held = QStringLiteral("yarn");
    c.ghost = RoomGhostInfo{{gridPoint(0, 0), gridPoint(1, 0), gridPoint(1, 1), gridPoint(0, 1)}, false};
    c.editing = true;
    c.selected = c.held;
    const QImage dragging = render(c);
    if (keep)
        dragging.save(dir + QStringLiteral("/room-dragging.png"));
    RoomCanvas resting;
    resting.placed = room;
    EXPECT_LT(c.itemRect(room[4]).top(), resting.itemRect(room[4]).top());
    const QColor ghost = dragging.pixelColor(gridPoint(0.5, 0.5).toPoint());
    EXPECT_GT(ghost.red(), ghost.green() + 40);
}

// The springs at chosen instants: a lift (response 0.3, damping 0.5) and a
// move (response 0.2, damping 0.8) start at rest where they were, overshoot
// once by e^(-ζπ/√(1-ζ²)) at t = response / (2√(1-ζ²)), and settle.
TEST(RoomMotion, SpringsStartAtRestOvershootOnceAndSettle) {
    struct Case {
        SpringParams params;
        double peakAt, peak;
    } cases[] = {{roomLiftSpring, 0.3 / (2 * std::sqrt(0.75)), 1 + std::exp(-0.5 * M_PI / std::sqrt(0.75))},
                 {roomMoveSpring, 0.2 / (2 * 0.6), 1 + std::exp(-0.8 * M_PI / 0.6)}};
    for (const Case& c : cases) {
        const double t0 = 1'800'000'000.0;
        SpringValue v(c.params, 0);
        v.retarget(1, t0);
        EXPECT_DOUBLE_EQ(v.value(t0), 0);
        EXPECT_NEAR(v.velocity(t0), 0, 1e-9);
        EXPECT_FALSE(v.settled(t0));
        EXPECT_NEAR(v.value(t0 + c.peakAt), c.peak, 1e-4);
        EXPECT_NEAR(v.velocity(t0 + c.peakAt), 0, 1e-3);
        EXPECT_GT(v.value(t0 + c.peakAt * 0.5), 0.2);
        EXPECT_LT(v.value(t0 + c.peakAt * 0.5), 1);
        EXPECT_NEAR(v.value(t0 + 2), 1, 1e-3);
        EXPECT_TRUE(v.settled(t0 + 2));
        // A new target midway starts from where the value is, at its speed.
        const double mid = t0 + c.peakAt * 0.5;
        SpringValue w = v;
        w.retarget(-1, mid);
        EXPECT_NEAR(w.value(mid), v.value(mid), 1e-12);
        EXPECT_NEAR(w.velocity(mid), v.velocity(mid), 1e-9);
        EXPECT_NEAR(w.value(mid + 2), -1, 1e-3);
    }
}

// A lifted item grows and rises on its spring; a moved item slides to its
// new spot; an item seen for the first time stands where it is.
TEST(RoomMotion, TheCanvasDrawsItemsWhereTheirSpringsAre) {
    const double t0 = 1'800'000'000.0;
    QList<PlacedDecor> room = furnished();
    RoomMotion motion;
    motion.sync(room, std::nullopt, spriteMetrics(), t0);
    EXPECT_FALSE(motion.moving(t0));
    RoomCanvas resting;
    resting.placed = room;
    RoomCanvas lifted = resting;
    lifted.held = QStringLiteral("yarn");
    const PlacedDecor yarn = room[4];
    const auto drawnAt = [&](double t) {
        RoomCanvas c = lifted;
        c.poses = motion.poses(t);
        return c.itemRect(yarn);
    };
    motion.sync(room, lifted.held, spriteMetrics(), t0);
    EXPECT_TRUE(motion.moving(t0));
    EXPECT_EQ(drawnAt(t0), resting.itemRect(yarn)); // the lift begins where the item rests
    const double peak = 0.3 / (2 * std::sqrt(0.75));
    EXPECT_LT(drawnAt(t0 + peak).top(), lifted.itemRect(yarn).top()); // bounces beyond its lift
    EXPECT_GT(drawnAt(t0 + peak).width(), lifted.itemRect(yarn).width());
    const QRectF settled = drawnAt(t0 + 3);
    EXPECT_NEAR(settled.top(), lifted.itemRect(yarn).top(), 0.01);
    EXPECT_NEAR(settled.width(), lifted.itemRect(yarn).width(), 0.01);
    EXPECT_FALSE(motion.moving(t0 + 3));

    // Moved two cells: it leaves from its old spot and arrives at the new one.
    const double t1 = t0 + 3;
    const QRectF from = lifted.itemRect(yarn);
    room[4].gx = 10;
    lifted.placed = room;
    const QRectF to = lifted.itemRect(room[4]);
    ASSERT_NE(from.topLeft(), to.topLeft());
    motion.sync(room, lifted.held, spriteMetrics(), t1);
    EXPECT_NEAR(drawnAt(t1).left(), from.left(), 1e-6);
    const double halfway = drawnAt(t1 + 0.05).left();
    EXPECT_TRUE((halfway - from.left()) * (to.left() - halfway) > 0) << halfway; // between the two
    EXPECT_NEAR(drawnAt(t1 + 2).left(), to.left(), 0.01);

    // Removed items are forgotten; a new item does not fly in.
    PlacedDecor extra = at("extra", "mouse", 2, 12);
    room.removeAt(4);
    room << extra;
    motion.sync(room, std::nullopt, spriteMetrics(), t1 + 2);
    EXPECT_FALSE(motion.pose(QStringLiteral("yarn"), t1 + 2));
    RoomCanvas plain;
    plain.placed = room;
    EXPECT_EQ(motion.pose(QStringLiteral("extra"), t1 + 2)->origin * 1.0, plain.itemRect(extra).topLeft());
}
