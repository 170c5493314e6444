/*
 * Checks where the house panel stands, how a click is told from a drag, what is stored in the
 * profile and when the panel shows. HouseWorld wires a HouseController to a simulated desktop, a
 * profile and a scheduler moved by hand: a test sets screens or the mouse, calls the controller,
 * then reads the panel's frame and the stored position. Placement follows start() at once, while
 * visibility waits until scheduler.advance() runs the queued work. Points count upward from the
 * bottom of the screen.
 */
#include "app/house/HouseController.h"
#include "app/profile/Profile.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"
#include "platform/core/Scheduler.h"
#include "platform/sim/SimDesktop.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zovaz;

namespace {

// A 1920 x 1080 screen whose visible frame starts 70 points up (the Dock's band).
struct HouseWorld {
    // Members are built in this order and destroyed in reverse, so whatever profile and house are
    // handed must be declared above them.
    Defaults defaults;
    ManualClock clock{1'800'000'000.0};
    ManualScheduler scheduler{clock};
    MemoryLoginItem login;
    Profile profile{defaults, clock, login};
    SimDesktop desktop;
    HouseController house{desktop, profile, scheduler};
    int opened = 0;

    HouseWorld() {
        // The visible frame ends at 70 + 980 = 1050, which leaves a band of 30 points at the top
        // of the screen.
        desktop.screenList = {{QRectF(0, 0, 1920, 1080), QRectF(0, 70, 1920, 980), 1}};
        house.onOpen = [this] { ++opened; };
    }
    SimPanel& panel() { return *static_cast<SimPanel*>(house.panel()); }
    // With y counted upward, QRectF's topLeft (the corner with the smallest y) is the panel's
    // lower left corner on the screen.
    QPointF origin() { return panel().frame().topLeft(); }
    // A drag from `from` through `path` (screen points), released at its last point.
    void drag(QPointF from, std::initializer_list<QPointF> path) {
        desktop.mouse = from;
        // This call, with the mouse still at `from`, fixes the point that offsets are measured
        // from. With an empty path it is followed directly by the release, which makes a click.
        house.dragChanged();
        for (QPointF p : path) {
            desktop.mouse = p;
            house.dragChanged();
        }
        house.dragEnded();
    }
};

} // namespace

TEST(HouseController, NeverMovedSitsAboveTheDocksRightEnd) {
    HouseWorld w;
    EXPECT_EQ(w.profile.houseX(), -1);
    w.house.start();
    EXPECT_EQ(w.origin(), QPointF(1920 - 132, 70 - 4));
    EXPECT_EQ(w.panel().frame().size(), QSizeF(104, 104));
    EXPECT_FALSE(w.panel().ignoresMouseEvents());
    EXPECT_EQ(w.panel().role, PanelRole::house);
}

TEST(HouseController, StandsOnTheScreenThatHoldsTheDock) {
    HouseWorld w;
    // The Dock on a second monitor right of the first: the house goes there,
    // and follows the Dock back.
    w.desktop.screenList = {{QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080), 1},
                            {QRectF(1920, 0, 1280, 1024), QRectF(1920, 64, 1280, 960), 2}};
    w.house.start();
    EXPECT_EQ(w.origin(), QPointF(1920 + 1280 - 132, 64 - 4));
    // The gap at the bottom of the visible frame, which marks the Dock's screen, changes sides: 70
    // points on the first screen, none on the second. placePanel() then has to pick the screen
    // anew.
    w.desktop.screenList[0].visibleFrame = QRectF(0, 70, 1920, 1010);
    w.desktop.screenList[1].visibleFrame = QRectF(1920, 0, 1280, 1024);
    w.house.placePanel();
    EXPECT_EQ(w.origin(), QPointF(1920 - 132, 70 - 4));
    // No Dock anywhere: the first screen.
    w.desktop.screenList[0].visibleFrame = QRectF(0, 0, 1920, 1080);
    w.house.placePanel();
    EXPECT_EQ(w.origin(), QPointF(1920 - 132, 0)); // 4 below the bottom edge, clamped onto it
}

TEST(HouseController, ClampsOntoTheMainScreen) {
    HouseWorld w;
    struct Case {
        QPointF in, out;
    };
    // The lower limits are the screen's own edges and not the visible frame, so the house may
    // stand in the Dock's band. At the top 30 points stay free: y 5000 becomes 1080 - 104 - 30 =
    // 946.
    const Case cases[] = {
        {{-50, -20}, {0, 0}},
        {{5000, 5000}, {1920 - 104, 1080 - 104 - 30}},
        {{400, 300}, {400, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(w.house.clampHouseOrigin(c.in), c.out) << c.in.x() << "," << c.in.y();
    // Without a screen: unchanged, and the default place is the corner.
    w.desktop.screenList.clear();
    EXPECT_EQ(w.house.clampHouseOrigin({-50, 9000}), QPointF(-50, 9000));
    EXPECT_EQ(w.house.defaultOrigin(), QPointF(0, 0));
}

TEST(HouseController, StoredPlaceIsUsedClamped) {
    HouseWorld w;
    w.profile.setHousePosition(3000, 200);
    w.house.start();
    EXPECT_EQ(w.origin(), QPointF(1920 - 104, 200));
}

TEST(HouseController, AClickOpensTheRoomAndStoresNothing) {
    HouseWorld w;
    w.house.start();
    const QPointF start = w.origin();
    w.drag({1800, 100}, {});
    EXPECT_EQ(w.opened, 1);
    EXPECT_EQ(w.profile.houseX(), -1);
    EXPECT_EQ(w.origin(), start);
    EXPECT_FALSE(w.house.dragging());
}

TEST(HouseController, TheFivePointThreshold) {
    struct Case {
        QPointF to;
        bool moves;
    };
    // The offset is measured as |dx| + |dy| and must exceed 5. (3, 2) sums to 5 and is a click;
    // (3, 3) sums to 6 and moves, although its straight length is about 4.2.
    const Case cases[] = {{{1803, 102}, false}, {{1803, 103}, true}, {{1795, 100}, false}, {{1794, 100}, true}};
    for (const Case& c : cases) {
        HouseWorld w;
        w.house.start();
        const QPointF start = w.origin();
        w.drag({1800, 100}, {c.to});
        EXPECT_EQ(w.opened, c.moves ? 0 : 1) << c.to.x() << "," << c.to.y();
        EXPECT_EQ(w.origin(), c.moves ? start + (c.to - QPointF(1800, 100)) : start);
        EXPECT_EQ(w.profile.houseX() >= 0, c.moves);
    }
}

TEST(HouseController, AMoveBackToTheStartIsStillAMove) {
    HouseWorld w;
    w.house.start();
    const QPointF start = w.origin();
    // The first point is far past the threshold. Returning to a zero offset must not turn the drag
    // back into a click, so the unchanged place is stored.
    w.drag({1800, 100}, {{1700, 300}, {1800, 100}});
    EXPECT_EQ(w.opened, 0);
    EXPECT_EQ(w.origin(), start);
    EXPECT_EQ(w.profile.houseX(), start.x());
    EXPECT_EQ(w.profile.houseY(), start.y());
}

TEST(HouseController, ADropBeyondTheRightEdgeIsStoredClamped) {
    HouseWorld w;
    w.house.start();
    // The offset (700, 300) would take the house from (1788, 66) to (2488, 366); x is cut to 1816
    // and y stays.
    w.drag({1800, 100}, {{2500, 400}});
    EXPECT_EQ(w.profile.houseX(), 1920 - 104);
    EXPECT_EQ(w.profile.houseY(), 66 + 300);
    // and it is there after a restart
    HouseController again(w.desktop, w.profile, w.scheduler);
    again.start();
    EXPECT_EQ(again.panel()->frame().topLeft(), QPointF(1920 - 104, 366));
}

TEST(HouseController, VisibilityFollowsShowHouseOnALaterTurn) {
    HouseWorld w;
    w.house.start();
    EXPECT_FALSE(w.panel().isVisible()); // not inside the notification
    w.scheduler.advance(0);
    EXPECT_TRUE(w.panel().isVisible());
    w.desktop.log.clear();
    w.profile.setShowHouse(true); // the value it already has
    w.scheduler.advance(0);
    EXPECT_TRUE(w.desktop.log.isEmpty()) << w.desktop.log.join(u'\n').toStdString();
    w.profile.setShowHouse(false);
    w.scheduler.advance(0);
    EXPECT_FALSE(w.panel().isVisible());
    w.profile.setShowHouse(true);
    w.scheduler.advance(0);
    EXPECT_TRUE(w.panel().isVisible());
}

TEST(HouseController, AChangeQueuedForAControllerGoneDoesNothing) {
    HouseWorld w;
    auto house = std::make_unique<HouseController>(w.desktop, w.profile, w.scheduler);
    house->start();
    // start() has queued the visibility change by now, so advance(0) meets it after its controller
    // is destroyed.
    house.reset();
    w.scheduler.advance(0); // must not touch the destroyed panel
    SUCCEED();
}
