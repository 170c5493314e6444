#include "platform/core/Scheduler.h"
#include "platform/core/Clock.h"

#include <QEventLoop>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zovaz;

TEST(ManualScheduler, FiresDueTimersInOrderWithTheClockAtEachDueTime) {
    ManualClock clock(1000.0);
    ManualScheduler s(clock);
    std::vector<std::pair<std::string, double>> log;
    s.repeat(1.0, [&] { log.push_back({"tick", clock.now()}); });
    s.after(2.5, [&] { log.push_back({"once", clock.now()}); });
    s.after(1.0, [&] { log.push_back({"tie", clock.now()}); }); // same due time as the first tick: created later, fires later
    s.advance(3.0);
    const std::vector<std::pair<std::string, double>> expected{
        {"tick", 1001.0}, {"tie", 1001.0}, {"tick", 1002.0}, {"once", 1002.5}, {"tick", 1003.0}};
    EXPECT_EQ(log, expected);
    EXPECT_DOUBLE_EQ(clock.now(), 1003.0);
    EXPECT_EQ(s.pendingTimers(), 1u);
}

TEST(ManualScheduler, CancelPostAndTimersMadeByTimers) {
    ManualClock clock(0.0);
    ManualScheduler s(clock);
    std::vector<std::string> log;
    Scheduler::TimerId self = 0;
    self = s.repeat(1.0, [&] {
        log.push_back("r");
        s.cancel(self); // a timer may cancel itself
        s.after(0.5, [&] { log.push_back("child"); });
        s.post([&] { log.push_back("posted"); });
    });
    const auto gone = s.after(0.2, [&] { log.push_back("cancelled"); });
    s.cancel(gone);
    s.advance(10.0);
    EXPECT_EQ(log, (std::vector<std::string>{"r", "posted", "child"}));
}

// Frame-rate timers share one Qt timer: one wake-up a frame, tasks in the order
// they were started, and a task may cancel or start timers of its own beat.
TEST(QtScheduler, FrameTimersShareOneTimerInStartingOrder) {
    QtScheduler s;
    std::vector<std::string> log;
    Scheduler::TimerId b = 0, late = 0;
    int frames = 0;
    QEventLoop loop;
    s.repeat(1.0 / 30, [&] {
        log.push_back("a");
        if (++frames == 2) {
            s.cancel(b); // later in this very firing: it must not run
            late = s.repeat(1.0 / 30, [&] { log.push_back("late"); });
        }
        if (frames == 4)
            loop.quit();
    });
    b = s.repeat(1.0 / 30, [&] { log.push_back("b"); });
    const auto self = std::make_shared<Scheduler::TimerId>();
    *self = s.repeat(1.0 / 30, [&, self] {
        log.push_back("c");
        if (frames == 3)
            s.cancel(*self);
    });
    s.repeat(10.0, [] {}); // a long interval keeps a timer of its own
    EXPECT_EQ(s.qtTimers(), 2u);
    loop.exec();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a", "c", "a", "c", "late", "a", "late"}));
    s.cancel(late);
    EXPECT_EQ(s.qtTimers(), 2u); // the first task still holds the beat
}

// One-shot timers, one started by the last as a sleeping frame loop does,
// others cancelled before they fire or by themselves: each runs once, in
// order, and no Qt timer stays running after.
TEST(QtScheduler, OneShotTimersRunOnceEachInTurn) {
    QtScheduler s;
    QEventLoop loop;
    std::vector<int> fired;
    std::function<void(int)> chain = [&](int n) {
        s.after(0.001, [&, n] {
            fired.push_back(n);
            const auto cancelled = s.after(0.0, [&] { fired.push_back(-1); });
            s.cancel(cancelled);
            if (n < 10)
                chain(n + 1);
            else
                loop.quit();
        });
    };
    chain(1);
    const auto self = std::make_shared<Scheduler::TimerId>();
    *self = s.after(0.002, [&, self] {
        s.cancel(*self); // already done: nothing
        fired.push_back(0);
    });
    loop.exec();
    std::vector<int> expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    fired.erase(std::remove(fired.begin(), fired.end(), 0), fired.end());
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(s.qtTimers(), 0u);
}

namespace {
double scriptedSystem = 0;
double scriptedMonotonic = 0;
} // namespace

TEST(SteadyClock, NeverStepsBackAndFollowsTheSystemClockWhenItIsAhead) {
    struct Step {
        const char* what;
        double system, monotonic;
        double now;
    } steps[] = {
        {"starts at the system clock", 1'800'000'000, 50, 1'800'000'000},
        {"runs with it", 1'800'000'010, 60, 1'800'000'010},
        {"set back a day: goes on at the monotonic pace", 1'799'913'611, 61, 1'800'000'011},
        {"still behind", 1'799'913'641, 91, 1'800'000'041},
        {"set forward again: follows it", 1'800'000'100, 100, 1'800'000'100},
        {"suspended for an hour (the monotonic clock stood)", 1'800'003'700, 101, 1'800'003'700},
        {"a monotonic reading out of order moves nothing back", 1'800'003'700, 99, 1'800'003'700},
    };
    SteadyClock clock([] { return scriptedSystem; }, [] { return scriptedMonotonic; });
    for (const Step& s : steps) {
        scriptedSystem = s.system;
        scriptedMonotonic = s.monotonic;
        EXPECT_DOUBLE_EQ(clock.now(), s.now) << s.what;
    }
}
