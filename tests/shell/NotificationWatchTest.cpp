// The watch of the notification daemon's popups, on scripted popups and the
// manual clock.
#include "app/shell/NotificationWatch.h"
#include "platform/sim/ScriptedPopups.h"
#include "tests/support/SimCatWorld.h"

#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// One 1280 x 800 screen with a 40-point Dock band at the bottom.
const ScreenInfo dockScreen{QRectF(0, 0, 1280, 800), QRectF(0, 40, 1280, 760), 1u};
// A popup at the top right, in window-list space (y down from the top).
const QRectF popup(948, 52, 322, 113);

// The watch over popups that do not tell their changes (looked at every
// 0.6 s), or, with `tells`, over popups that do.
struct WatchOver : ::testing::Test {
    SimCatWorld<> world{7};
    std::unique_ptr<CatBrain> cat = world.make();
    ScriptedPopups popups;
    NotificationWatch watch{popups,
                            *cat,
                            world.scheduler,
                            world.clock,
                            {[] { return std::optional<ScreenInfo>(dockScreen); }, [] { return std::optional<double>(800); }}};

    explicit WatchOver(bool tells) {
        popups.tells = tells;
        cat->introPending = false;
        cat->dock.screenWidth = 1280;
        cat->dock.fullHeight = 760;
        cat->schedule.nextWeatherAt = Clock::distantFuture;
        cat->setState(CatState::sitting, 600);
        watch.start();
    }
    void advance(double seconds) { world.scheduler.advance(seconds); }
};
struct Watch : WatchOver {
    Watch() : WatchOver(false) {}
};
struct ToldWatch : WatchOver {
    ToldWatch() : WatchOver(true) {}
};

TEST_F(Watch, APopupSendsTheCatAfterItsFirstReadingAndItsGoingEndsTheStay) {
    advance(1.3);
    EXPECT_FALSE(watch.panelOpen());
    popups.frames = {popup};
    advance(0.6);
    EXPECT_TRUE(watch.panelOpen());
    EXPECT_EQ(cat->panel.panelStage, 0); // the first reading comes half a second later
    advance(0.5);
    ASSERT_EQ(cat->panel.panelStage, 1);
    ASSERT_EQ(cat->panel.perches.size(), 1u);
    EXPECT_EQ(cat->panel.perches[0], (PanelPerch{948, 1270, 800 - 52 - 40, 800 - 52 - 113 - 40}));
    EXPECT_DOUBLE_EQ(cat->panel.panelEdgeX, 948);

    // A second popup below the first: the rescan (about every 2.4 s) hands both over.
    popups.frames = {popup, QRectF(948, 175, 322, 90)};
    advance(3);
    EXPECT_EQ(cat->panel.perches.size(), 2u);

    // Gone, and none in their place within a second: the stay ends at the
    // next watch.
    popups.frames.clear();
    advance(0.6);
    EXPECT_TRUE(watch.panelOpen());
    advance(1.2);
    EXPECT_FALSE(watch.panelOpen());
    EXPECT_EQ(cat->panel.panelStage, 0);
    EXPECT_FALSE(cat->panel.panelWatching);
}

TEST_F(Watch, ReadsTheDesktopOnceAWatchWhileAPopupStays) {
    popups.frames = {popup};
    advance(1.3); // open, and its first reading
    ASSERT_EQ(cat->panel.panelStage, 1);
    // The rescans (every 2.4 s) take the watch's own reading: one per 0.6 s.
    const int before = popups.reads;
    popups.frames = {popup, QRectF(948, 175, 322, 90)};
    advance(6);
    EXPECT_EQ(popups.reads - before, 10);
    EXPECT_EQ(cat->panel.perches.size(), 2u);
}

TEST_F(Watch, TwoPopupsInARowSendTheCatUpTwice) {
    // Nothing else of the cat's own comes up meanwhile.
    for (double* at : {&cat->schedule.nextBunnyAt, &cat->schedule.nextMouseAt, &cat->schedule.nextHobbyAt, &cat->schedule.nextSickAt,
                       &cat->schedule.nextGuestAt, &cat->schedule.nextHideAt, &cat->schedule.nextSceneAt, &cat->schedule.nextDreamAt})
        *at = Clock::distantFuture;
    world.extras.setCuckooOn(false); // the virtual clock starts on the hour
    cat->startTimers();
    auto runUntil = [&](double limit, auto done) {
        for (double t = 0; t < limit && !done(); t += 0.1)
            advance(0.1);
        return done();
    };
    for (const QRectF& frame : {QRectF(900, 300, 380, 120), popup}) {
        cat->setState(CatState::sitting, 600); // free to go
        popups.frames = {frame};
        if (frame.top() > 200) { // room above it: the cat stands on it
            ASSERT_TRUE(runUntil(60, [&] { return cat->panel.panelStage == 4; }));
            EXPECT_DOUBLE_EQ(cat->heldY, 800 - frame.top() - 40);
        } else { // none: it hangs under it, below the screen's top edge
            ASSERT_TRUE(runUntil(60, [&] { return cat->panel.panelStage == 5; }));
            EXPECT_LE(cat->heldY, 800 - frame.bottom() - 40);
        }
        // The popup goes while the cat stands on it: down it comes.
        popups.frames.clear();
        ASSERT_TRUE(runUntil(5, [&] { return cat->panel.panelStage == 0 && !cat->motion.dropping && cat->heldY == 0; }));
        EXPECT_FALSE(watch.panelOpen());
        advance(3);
        EXPECT_EQ(cat->panel.panelStage, 0);
    }
}

TEST_F(Watch, APopupGoneBeforeItsFirstReadingNeverSendsTheCat) {
    popups.frames = {popup};
    advance(0.6);
    EXPECT_TRUE(watch.panelOpen());
    popups.frames.clear();
    advance(0.6);
    EXPECT_FALSE(watch.panelOpen());
    EXPECT_EQ(cat->panel.panelStage, 0);
    EXPECT_FALSE(cat->panel.panelWatching);
}

TEST_F(Watch, APopupTheCatCannotStandOnIsIgnoredForFourSeconds) {
    popups.frames = {QRectF(948, 52, 322, 30)}; // too thin
    advance(1.2);
    EXPECT_FALSE(watch.panelOpen());
    EXPECT_EQ(cat->panel.panelStage, 0);
    popups.frames = {popup};
    advance(3.0);
    EXPECT_FALSE(watch.panelOpen()); // still within the four seconds
    advance(2.4);
    EXPECT_TRUE(watch.panelOpen());
    advance(0.6);
    EXPECT_EQ(cat->panel.panelStage, 1);
}

TEST_F(Watch, NothingChangesWhileTheDesktopCannotBeReadOrThePopupIsElsewhere) {
    popups.readable = false;
    popups.frames = {popup};
    advance(3);
    EXPECT_FALSE(watch.panelOpen());
    popups.readable = true;
    popups.frames = {QRectF(1400, 52, 322, 113)}; // on another screen to the right
    advance(3);
    EXPECT_FALSE(watch.panelOpen());
    EXPECT_EQ(cat->panel.panelStage, 0);
}

TEST_F(Watch, PopupsAlreadyShowingAreTakenOnceTheCatIsFree) {
    cat->setFocusMode(true);
    popups.frames = {popup};
    advance(2);
    EXPECT_TRUE(watch.panelOpen());
    EXPECT_EQ(cat->panel.panelStage, 0);
    // Free again while the popup still shows: the cat goes at the next watch.
    cat->setFocusMode(false);
    advance(0.6);
    EXPECT_EQ(cat->panel.panelStage, 1);
    EXPECT_EQ(cat->panel.perches.size(), 1u);
    // Once taken, not offered again.
    const double started = cat->panel.panelStart;
    advance(5);
    EXPECT_EQ(cat->panel.panelStart, started);
}

// Popups that tell their changes are read at the change, and then every
// 0.6 s while they show; while none shows nothing is read.
TEST_F(ToldWatch, ReadsThePopupsOnlyWhenTheyChangeOrShow) {
    EXPECT_EQ(popups.reads, 1) << "the popups that show already, at start";
    advance(10);
    EXPECT_EQ(popups.reads, 1);

    popups.show({popup});
    EXPECT_TRUE(watch.panelOpen()) << "at once";
    advance(0.5);
    ASSERT_EQ(cat->panel.panelStage, 1);
    const int before = popups.reads;
    popups.frames = {popup, QRectF(948, 175, 322, 90)};
    advance(6);
    EXPECT_EQ(popups.reads - before, 10) << "every 0.6 s";
    EXPECT_EQ(cat->panel.perches.size(), 2u);

    popups.show({});
    EXPECT_TRUE(watch.panelOpen()) << "a moment for a popup in their place";
    advance(1.6); // a second, and the next watch
    EXPECT_FALSE(watch.panelOpen());
    EXPECT_EQ(cat->panel.panelStage, 0);
    const int gone = popups.reads;
    advance(10);
    EXPECT_EQ(popups.reads, gone);

    // A desktop that cannot be read is looked at again every 0.6 s.
    popups.readable = false;
    popups.show({popup});
    advance(1.2);
    EXPECT_EQ(popups.reads, gone + 3);
    popups.readable = true;
    advance(0.6);
    EXPECT_TRUE(watch.panelOpen());
}

TEST_F(Watch, TheSwitchOffMeansNoStay) {
    world.profile.setNotifyOn(false);
    popups.frames = {popup};
    advance(2);
    EXPECT_TRUE(watch.panelOpen());
    EXPECT_EQ(cat->panel.panelStage, 0);
    EXPECT_FALSE(cat->panel.panelWatching);
}

// Stacks of popups as the daemons draw them, on a 1920 x 1080 screen with a
// 60-point Dock band: the cat goes up while they show, and wherever it
// perches its frame (128 points square over its middle, no sprite bounds
// here) covers no popup: it stands on a top edge or hangs below a bottom
// edge. A popup replaced by a new window in its place never makes it fall.
TEST(PopupStacks, ThePerchedCatCoversNoPopup) {
    const ScreenInfo big{QRectF(0, 0, 1920, 1080), QRectF(0, 60, 1920, 1020), 1u};
    const auto column = [](int n, double top, double height, double gap) {
        std::vector<QRectF> list;
        for (int i = 0; i < n; ++i)
            list.push_back(QRectF(1920 - 10 - 360, top + i * (height + gap), 360, height));
        return list;
    };
    const QRectF queued(1920 - 10 - 300, 40, 300, 90);
    struct Step {
        double at; // seconds after the first popups showed
        std::vector<QRectF> frames;
    };
    const struct Case {
        const char* name;
        std::vector<QRectF> first;
        std::vector<Step> later; // changes while the cat stays
        CatState settled;        // where it is at the end
    } cases[] = {
        // dunst: ten notifications in one window of 319 x 613.
        {"one window holding ten", {QRectF(1920 - 10 - 319, 50, 319, 613)}, {}, CatState::panelHang},
        // xfce4-notifyd: ten windows 16 points apart, from the top down.
        {"ten windows 16 apart", column(10, 10, 64, 16), {}, CatState::panelHang},
        // notification-daemon: a queue, one popup at a time in the same place,
        // each a new window (the last one 30 points longer).
        {"a queue replaced in place",
         {queued},
         {{6, {}}, {6.05, {queued.adjusted(0, 0, 0, 4)}}, {12, {}}, {12.1, {queued}}, {18, {}}, {18.02, {queued.adjusted(0, 0, 0, 30)}}},
         CatState::panelHang},
        // Two popups far apart: room on the upper one.
        {"two apart", {QRectF(1550, 300, 360, 100), QRectF(1550, 700, 360, 100)}, {}, CatState::panelPerch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimCatWorld<> world{7};
        auto cat = world.make();
        for (double* at : {&cat->schedule.nextWeatherAt, &cat->schedule.nextBunnyAt, &cat->schedule.nextMouseAt, &cat->schedule.nextHobbyAt,
                           &cat->schedule.nextSickAt, &cat->schedule.nextGuestAt, &cat->schedule.nextHideAt, &cat->schedule.nextSceneAt,
                           &cat->schedule.nextDreamAt})
            *at = Clock::distantFuture;
        cat->introPending = false;
        cat->dock.screenWidth = 1920;
        cat->dock.fullHeight = 1020;
        cat->x = 400;
        cat->setState(CatState::sitting, 600);
        ScriptedPopups popups;
        popups.tells = true;
        NotificationWatch watch{popups,
                                *cat,
                                world.scheduler,
                                world.clock,
                                {[&] { return std::optional<ScreenInfo>(big); }, [] { return std::optional<double>(1080); }}};
        watch.start();
        cat->startTimers();
        popups.show(c.first);
        const double start = world.clock.now();
        std::size_t next = 0;
        int perchedTicks = 0, falls = 0;
        bool wasDropping = false;
        for (double t = 0; t < 24; t += 0.01) {
            if (next < c.later.size() && t >= c.later[next].at)
                popups.show(c.later[next++].frames);
            world.scheduler.advance(0.01);
            falls += cat->motion.dropping && !wasDropping;
            wasDropping = cat->motion.dropping;
            const qint64 stage = cat->panel.panelStage;
            if (stage != 4 && stage != 5)
                continue;
            ++perchedTicks;
            const QRectF frame(cat->x - 64, cat->heldY, 128, 128); // y up from the Dock's top
            for (const QRectF& f : popups.frames) {
                // The popup less the margin along its bottom edge, where a
                // hanging cat's paws hold it: its text.
                const PanelPerch p = NotificationWatch::toPerch(f, big, 1080, 1);
                const QRectF popup(p.minX, *p.bottomH + 8, p.maxX - p.minX, p.topH - *p.bottomH - 8);
                const QRectF both = frame.intersected(popup);
                ASSERT_FALSE(both.width() > 0 && both.height() > 0)
                    << "at " << world.clock.now() - start << " s the cat at " << double(cat->x) << ", " << double(cat->heldY)
                    << " covers the popup " << testing::PrintToString(f);
            }
        }
        EXPECT_GT(perchedTicks, 1000) << "the cat spent most of the time on the popups";
        EXPECT_EQ(falls, 0);
        EXPECT_EQ(cat->state, c.settled);
    }
}

TEST(NotificationPerches, OnlyPopupsTheCatCanStandOnAreKept) {
    struct Case {
        const char* name;
        QRectF frame;
        std::size_t kept;
    };
    const Case cases[] = {
        {"a usual popup", popup, 1},
        {"149 wide", QRectF(948, 52, 149, 113), 0},
        {"420 wide", QRectF(800, 52, 420, 113), 1},
        {"420 tall", QRectF(948, 52, 322, 420), 1},
        // A daemon's stack in one window: one perch, however tall.
        {"421 tall", QRectF(948, 52, 322, 421), 1},
        {"a stack of ten", QRectF(948, 52, 322, 700), 1},
        {"49 tall", QRectF(948, 52, 322, 49), 0},
        {"left edge at 0.55 of the width", QRectF(704, 52, 322, 113), 0},
        {"left edge just beyond it", QRectF(704.5, 52, 322, 113), 1},
        {"above the visible frame", QRectF(948, -1, 322, 113), 0},
        {"below the Dock's top", QRectF(948, 761, 322, 100), 0},
        {"on another screen", QRectF(1300, 52, 322, 113), 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(NotificationWatch::findNotificationPanelRects({k.frame}, dockScreen, 800).size(), k.kept);
    }
    // The stack is the window itself: never a line through its text.
    EXPECT_EQ(NotificationWatch::findNotificationPanelRects({QRectF(948, 52, 322, 700)}, dockScreen, 800),
              std::vector<QRectF>{QRectF(948, 52, 322, 700)});
}

TEST(NotificationPerches, OverlapsKeepTheLargerAndTheLargestComesFirst) {
    const QRectF big(900, 100, 350, 200), inside(920, 120, 300, 160), apart(900, 320, 300, 100),
        touching(900, 180, 350, 150); // shares 120 of its 150 rows with big: 0.8 of the smaller
    const auto kept = NotificationWatch::findNotificationPanelRects({apart, inside, big, touching}, dockScreen, 800);
    EXPECT_EQ(kept, (std::vector<QRectF>{big, apart}));
    const QRectF half(900, 200, 350, 200); // shares half of its rows
    EXPECT_EQ(NotificationWatch::findNotificationPanelRects({half, big}, dockScreen, 800).size(), 2u);
}

TEST(NotificationPerches, FramesBecomeCatCoordinates) {
    // A second screen to the right of the first, its Dock band 30 high.
    const ScreenInfo right{QRectF(1280, -200, 1920, 1000), QRectF(1280, -170, 1920, 970), 2u};
    auto expectPerch = [](const PanelPerch& p, const PanelPerch& want) {
        EXPECT_NEAR(p.minX, want.minX, 1e-9);
        EXPECT_NEAR(p.maxX, want.maxX, 1e-9);
        EXPECT_NEAR(p.topH, want.topH, 1e-9);
        ASSERT_TRUE(p.bottomH);
        EXPECT_NEAR(*p.bottomH, *want.bottomH, 1e-9);
    };
    expectPerch(NotificationWatch::toPerch(QRectF(2900, 100, 300, 80), right, 800, 2),
                {810, 960, (800 - 100 + 170) / 2.0, (800 - 180 + 170) / 2.0});
    // A scale below 0.1 divides by 0.1.
    expectPerch(NotificationWatch::toPerch(QRectF(948, 52, 322, 113), dockScreen, 800, 0.05), {9480, 12700, 7080, 5950});
}

} // namespace
