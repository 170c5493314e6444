#include "platform/core/FrameLoop.h"
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace zovaz;

namespace {

constexpr double frame = FrameLoop::interval;
constexpr double never = std::numeric_limits<double>::infinity();

// A loop on virtual time with the application's five participants, which
// write their names into one log; each says when it next needs a frame.
struct Fixture {
    ManualClock clock{1000.0};
    ManualScheduler scheduler{clock};
    FrameLoop loop{scheduler, clock};
    std::vector<std::string> log;
    std::vector<double> frameTimes;
    double catNext = 0;     // <= now: every frame
    double catLook = never; // what may wait
    double overlayNext = never;
    double houseNext = never; // <= now: on its cadence
    std::vector<double> houseTimes;
    std::vector<double> iconTimes; // the frames that ran anything but the house alone

    Fixture() {
        loop.add({[this] {
                      log.push_back("cat");
                      frameTimes.push_back(clock.now());
                      if (catLook <= clock.now())
                          catLook = never; // looked
                  },
                  [this](double now) { return std::max(catNext, now); }, 0, [this](double) { return catLook; }});
        loop.add({[this] { log.push_back("pointer"); }, [](double) { return never; }});
        loop.add({[this] { log.push_back("overlay"); }, [this](double) { return overlayNext; }});
        loop.add({[this] {
                      log.push_back("icons");
                      iconTimes.push_back(clock.now());
                  },
                  [](double) { return never; }});
        loop.add({[this] {
                      log.push_back("house");
                      houseTimes.push_back(clock.now());
                  },
                  [this](double now) { return std::max(houseNext, now); }, 0.1});
    }
};

} // namespace

TEST(FrameLoop, RunsItsParticipantsInOrderAndTheHouseEveryThirdFrame) {
    Fixture f;
    f.loop.start();
    f.scheduler.advance(4 * frame + 1e-9);
    const std::vector<std::string> expected{
        "cat", "pointer", "overlay", "icons", "house", // frame 1
        "cat", "pointer", "overlay", "icons",          // frame 2
        "cat", "pointer", "overlay", "icons",          // frame 3
        "cat", "pointer", "overlay", "icons", "house", // frame 4
    };
    EXPECT_EQ(f.log, expected);
    EXPECT_FALSE(f.loop.asleep());
}

TEST(FrameLoop, SleepsUntilTheEarliestDeadlineWithOneTimer) {
    // Each case: the cat's and the overlay's next frame (seconds after the
    // first frame), and when the loop is expected to run its next frame. A
    // need only a beat and a bit ahead is slept to as well: the loop does not
    // beat through the frame before it.
    struct Case {
        double cat, overlay, expectedNext;
    };
    for (const Case c : {Case{2.0, never, 2.0}, Case{5.0, 0.5, 0.5}, Case{never, never, never}, Case{2.2 * frame, never, 2.2 * frame}}) {
        Fixture f;
        f.loop.start();
        f.scheduler.advance(frame);
        const double first = f.clock.now();
        f.catNext = first + c.cat;
        f.overlayNext = first + c.overlay;
        f.scheduler.advance(frame); // the frame that finds everything ahead
        ASSERT_TRUE(f.loop.asleep());
        EXPECT_EQ(f.scheduler.pendingTimers(), c.expectedNext == never ? 0u : 1u) << c.cat;
        f.iconTimes.clear();
        f.scheduler.advance(10);
        if (c.expectedNext == never) {
            EXPECT_TRUE(f.iconTimes.empty());
            continue;
        }
        ASSERT_FALSE(f.iconTimes.empty());
        EXPECT_NEAR(f.iconTimes.front(), first + c.expectedNext, 1e-6) << c.cat;
    }
}

// While only the house's pictures need frames, the loop sleeps from one to
// the next: ten a second, as on the beat. A need that may wait joins the
// next of them; one that cannot, or one with no house's frame to join,
// comes on time.
TEST(FrameLoop, TheHouseKeepsItsCadenceAndWhatMayWaitRidesOnIt) {
    Fixture f;
    f.loop.start();
    f.scheduler.advance(frame);
    f.catNext = never;
    f.houseNext = 0;
    f.scheduler.advance(2.0 + 1e-6);
    ASSERT_GE(f.houseTimes.size(), 20u);
    for (std::size_t i = 1; i < f.houseTimes.size(); ++i)
        EXPECT_NEAR(f.houseTimes[i] - f.houseTimes[i - 1], 0.1, 0.0025) << i;
    // Those that asked for no frame sit the pictures' frames out, until a
    // change they were not asked about; the loop wakes for each picture with
    // one timer and starts no beat between them.
    f.log.clear();
    const std::size_t timers = f.scheduler.timersStarted();
    f.scheduler.advance(0.25);
    EXPECT_EQ(f.log, (std::vector<std::string>{"house", "house"}));
    EXPECT_EQ(f.scheduler.timersStarted() - timers, 2u);
    f.log.clear();
    f.loop.wake();
    f.scheduler.advance(frame);
    ASSERT_GE(f.log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(f.log.begin(), f.log.begin() + 4), (std::vector<std::string>{"cat", "pointer", "overlay", "icons"}));

    // Each case sets its needs for after the frame of a change (the loop asks
    // again after a change) and looks at the frames of the 0.25 s after it.
    struct Case {
        const char* what;
        double look, firm; // after the next picture; never: none
        bool house;
        bool ownFrame; // a frame of its own at that time
    };
    for (const Case c :
         {Case{"a look joins the next picture", 0.04, never, true, false}, Case{"a firm need comes on time", never, 0.04, true, true},
          Case{"a look with no picture comes on time", 0.04, never, false, true}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(f.loop.asleep());
        const double changed = f.clock.now() + frame; // the frame the change brings
        f.houseNext = c.house ? 0 : never;
        f.catLook = c.look == never ? never : changed + c.look;
        f.catNext = c.firm == never ? never : changed + c.firm;
        f.loop.wake();
        f.scheduler.advance(frame);
        ASSERT_NEAR(f.clock.now(), changed, 1e-9);
        f.frameTimes.clear();
        f.houseTimes.clear();
        f.scheduler.advance(0.25);
        const double at = changed + (c.look == never ? c.firm : c.look);
        const bool own = std::any_of(f.frameTimes.begin(), f.frameTimes.end(), [&](double t) { return std::abs(t - at) < 1e-9; });
        EXPECT_EQ(own, c.ownFrame);
        if (c.house) {
            EXPECT_GE(f.houseTimes.size(), 2u);
        }
        if (c.house && !c.ownFrame) {
            ASSERT_EQ(f.frameTimes.size(), 1u);
            EXPECT_NE(std::find(f.houseTimes.begin(), f.houseTimes.end(), f.frameTimes.front()), f.houseTimes.end())
                << "on one of the pictures' frames";
        }
        f.catNext = never;
        f.houseNext = 0;
        f.loop.wake();
        f.scheduler.advance(0.3);
    }
}

TEST(FrameLoop, AWakeRestartsTheBeatAtOnce) {
    Fixture f;
    f.loop.start();
    f.catNext = never;
    f.scheduler.advance(frame);
    ASSERT_TRUE(f.loop.asleep());
    f.scheduler.advance(3);
    f.frameTimes.clear();
    const double wokenAt = f.clock.now();
    f.loop.wake();
    EXPECT_FALSE(f.loop.asleep());
    f.scheduler.advance(frame);
    ASSERT_EQ(f.frameTimes.size(), 1u);
    EXPECT_NEAR(f.frameTimes[0], wokenAt + frame, 1e-6);
    EXPECT_TRUE(f.loop.asleep());
}

TEST(FrameLoop, AChangeMadeByALaterParticipantGivesTheEarlierOnesOneMoreFrame) {
    ManualClock clock(0);
    ManualScheduler scheduler(clock);
    FrameLoop loop(scheduler, clock);
    int catFrames = 0;
    bool pointerChanges = true;
    loop.add({[&] {
                  ++catFrames;
                  loop.wake(); // the cat's own change, seen by those after it
              },
              [](double) { return never; }});
    loop.add({[&] {
                  if (pointerChanges)
                      loop.wake(); // e.g. the pointer came over the cat
                  pointerChanges = false;
              },
              [](double) { return never; }});
    loop.start();
    scheduler.advance(10 * frame);
    EXPECT_EQ(catFrames, 2);
    EXPECT_TRUE(loop.asleep());
}

TEST(FrameLoop, AKeptBeatRunsItsFramesOnTheInstantsOfALoopThatNeverSleeps) {
    Fixture sleeper;
    Fixture always;
    sleeper.loop.setKeepsBeat(true);
    sleeper.loop.start();
    always.loop.start();
    sleeper.scheduler.advance(frame);
    always.scheduler.advance(frame);
    sleeper.catNext = sleeper.clock.now() + 1.0; // falls between two frames
    sleeper.scheduler.advance(2);
    always.scheduler.advance(2);
    EXPECT_EQ(sleeper.scheduler.pendingTimers(), 1u); // the beat only
    ASSERT_GE(sleeper.frameTimes.size(), 3u);
    // The frame after the pause is the first of the never-sleeping loop's frames at or after the deadline.
    const double resumed = sleeper.frameTimes[2];
    double expected = 0;
    for (double t : always.frameTimes)
        if (t >= sleeper.catNext) {
            expected = t;
            break;
        }
    EXPECT_EQ(resumed, expected);
    EXPECT_GT(sleeper.loop.skipped(), 25u);
}
