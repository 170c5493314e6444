// Guests and hide-and-seek on the manual clock with scripted draws.
#include "app/activities/DockSpots.h"

#include "../cat/CatRun.h"
#include "app/profile/Extras.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>

using namespace zovaz;
using namespace zovaz::test;

namespace {

// 10:20 local time: no chime due.
double localAt(int h, int mi, int s = 0) { return double(QDateTime(QDate(2027, 3, 10), QTime(h, mi, s)).toSecsSinceEpoch()); }

// A calm cat sitting at x = 300 on a Dock from 70 to 1000, nothing due.
struct Visit {
    // Declared ahead of the cat that is made from it: members are destroyed in reverse order, so
    // the brain goes first while the fixture still stands.
    CatFixture f;
    std::unique_ptr<CatBrain> cat;

    // The clock is set before the cat is made and every stamp below uses the same `at`, so no
    // timer sees time that passed before the test began.
    explicit Visit(double at = localAt(10, 20)) {
        f.clock.set(at);
        cat = f.make();
        calm(*cat);
        // All three slots are pushed out of reach; a test then pulls just the one it needs back to
        // now(), and whatever happens on the next tick comes from that slot.
        cat->schedule.nextHobbyAt = cat->schedule.nextGuestAt = cat->schedule.nextHideAt = Clock::distantFuture;
        cat->activity.lastBirthdayCheck = at;
        cat->dock.minX = 70;
        cat->dock.maxX = 1000;
        cat->x = 300;
        cat->setState(CatState::sitting, 1000);
        // The scheduler measures its step from this stamp. Starting it at `at` means a test's
        // first advance is the whole elapsed time, with nothing left over from setup.
        cat->activity.lastExtras = at;
    }
    double now() const { return f.clock.now(); }
    // Draws are handed out in the order queued, so a script has to follow the order in which the
    // code asks: for a new guest that is the wait until the next one, the kind, then the side.
    void script(std::initializer_list<double> draws) {
        for (double d : draws)
            f.random.then(d);
    }
    // The scheduler alone, every 1/30 s for `seconds`.
    void schedule(double seconds) {
        // Rounded, not truncated: a product such as 17.9 * 30 may land just under 537, and cutting
        // it off would lose a tick close to the limits the tests probe.
        const int n = int(std::lround(seconds * 30));
        for (int i = 0; i < n; ++i) {
            f.clock.advance(tickStep);
            cat->extrasTick(now());
        }
    }
    void tick() { cat->extrasTick(now()); }
    // Stamped with the present reading, so the guest's stay counts from this call even when the
    // clock has already moved. The flags for noticed and leaving keep their defaults, and a test
    // that needs one sets it itself.
    Guest guest(int kind, double x, double vx, double y = 0) {
        Guest g;
        g.id = QStringLiteral("g");
        g.kind = kind;
        g.x = x;
        g.vx = vx;
        g.y = y;
        g.born = now();
        return g;
    }
    int count(const QString& emoji) const {
        int n = 0;
        for (const Effect& e : cat->effects())
            n += e.emoji == emoji;
        return n;
    }
    // Each centre is the middle of its rectangle, for example 176 + 48 / 2 = 200. The two lie 400
    // points apart, so a pointer over one is far from the other.
    std::vector<DockIcon> icons() const {
        return {DockIcon::make(QStringLiteral("Files"), {}, 200, QRectF(176, 8, 48, 48)),
                DockIcon::make(QStringLiteral("Mail"), {}, 600, QRectF(576, 8, 48, 48))};
    }
    // Opens a game behind the second icon through the scheduler.
    void openGame() {
        // Icons must be in place before the tick, since without them no game opens. The first
        // draw, 2000, becomes the wait until the next game; the second, 1, is the index of the
        // icon, here "Mail".
        cat->dock.dockIcons = icons();
        cat->schedule.nextHideAt = now();
        script({2000, 1});
        tick();
    }
};

} // namespace

// ---- guests --------------------------------------------------------------------------

TEST(Guests, TheSchedulerBringsAGuestOfTheDrawnKindAtTheDrawnEnd) {
    // Guests enter 10 points inside the Dock's ends: 70 + 10 = 80 from the left, 1000 - 10 = 990
    // from the right. The sign of vx follows the side, so the bird drawn at 0.9 flies left at -50.
    const struct {
        double kind, side; // side: a draw below 0.5 enters at the left
        const char* emoji;
        double x, vx, y;
    } cases[] = {
        {0, 0.1, "🦋", 80, 60, 80},
        {1, 0.9, "🐦", 990, -50, 0},
        {2, 0.2, "🐞", 80, 22, 0},
    };
    for (const auto& c : cases) {
        Visit v;
        v.cat->schedule.nextGuestAt = v.now();
        v.script({600, c.kind, c.side});
        v.tick();
        // `guest->` reaches the optional and `guest()->` the Guest inside it. Reading an empty
        // optional is undefined, hence an ASSERT that stops the test before the lines that look
        // inside.
        ASSERT_TRUE(v.cat->guest->has_value()) << c.emoji;
        const Guest g = *v.cat->guest();
        EXPECT_EQ(g.emoji, QString::fromUtf8(c.emoji));
        EXPECT_EQ(g.kind, int(c.kind));
        EXPECT_DOUBLE_EQ(g.x, c.x) << c.emoji;
        EXPECT_DOUBLE_EQ(g.vx, c.vx) << c.emoji;
        EXPECT_DOUBLE_EQ(g.y, c.y) << c.emoji;
        EXPECT_FALSE(g.noticed);
        EXPECT_DOUBLE_EQ(v.cat->schedule.nextGuestAt, v.now() + 600);
        // One guest at a time: a later due slot waits for this one to leave.
        v.cat->schedule.nextGuestAt = v.now();
        // The id is compared because a new guest put in the place of the old one would also leave
        // the optional filled.
        const QString id = g.id;
        v.f.clock.advance(1);
        v.tick();
        EXPECT_EQ(v.cat->guest()->id, id);
    }
}

TEST(Guests, FlightAndHopCurvesAndTheTurnAtTheEnds) {
    Visit v;
    v.cat->isHeld = true; // nobody notices: the guest just moves
    // A butterfly between 50 and 100 points up, a period of 2.1 s.
    v.cat->guest = v.guest(0, 300, 60, 80);
    // Both start far outside the curve, so the first sample replaces them and neither can pass by
    // its initial value.
    double lo = 1e9, hi = -1e9;
    // 63 ticks of 1/30 s span one whole period, so the top and the bottom are both passed wherever
    // the curve starts. Ticks may fall slightly beside the true peak, which is what the tolerance
    // of 0.5 allows for.
    for (int i = 0; i < 63; ++i) { // 2.1 s
        v.f.clock.advance(tickStep);
        v.cat->updateGuest(v.now(), tickStep);
        lo = std::min(lo, v.cat->guest()->y);
        hi = std::max(hi, v.cat->guest()->y);
    }
    EXPECT_NEAR(lo, 50, 0.5);
    EXPECT_NEAR(hi, 100, 0.5);
    // 60 * 2.1 = 126 points, ending at 426: far from both ends, so no turn disturbs the sum.
    EXPECT_NEAR(v.cat->guest()->x, 300 + 60 * 2.1, 1e-6);

    // A bird hops up to 14 points.
    v.cat->guest = v.guest(1, 300, -50);
    // Only the maximum is reset; the lower limit is checked on each step instead, as a hop must
    // not dip under the Dock even for one tick.
    hi = 0;
    for (int i = 0; i < 30; ++i) {
        v.f.clock.advance(tickStep);
        v.cat->updateGuest(v.now(), tickStep);
        hi = std::max(hi, v.cat->guest()->y);
        EXPECT_GE(v.cat->guest()->y, 0);
    }
    EXPECT_NEAR(hi, 14, 0.3);

    // A ladybug past maxX + 10 turns back and crawls the other way.
    v.cat->guest = v.guest(2, 1009.9, 22);
    // One step is 22 * 0.1 = 2.2 points, which takes 1009.9 to 1012.1, past the limit of 1010, and
    // the speed changes sign.
    v.f.clock.advance(0.1);
    v.cat->updateGuest(v.now(), 0.1);
    EXPECT_DOUBLE_EQ(v.cat->guest()->vx, -22);
    // The dangerous moment is the step after the turn: the ladybug may still start it beyond the
    // limit, and a turn decided by position alone would send it outwards again.
    v.f.clock.advance(0.1);
    v.cat->updateGuest(v.now(), 0.1);
    EXPECT_LT(v.cat->guest()->x, 1010.2);
    EXPECT_DOUBLE_EQ(v.cat->guest()->vx, -22) << "it does not flip back and forth";
}

TEST(Guests, AfterEighteenSecondsAnIgnoredGuestRisesAndIsGone) {
    Visit v;
    v.cat->isHeld = true;
    v.cat->guest = v.guest(2, 500, 22);
    // 17.9 s and then 0.2 s more put the two checks on either side of the 18 s limit. The ladybug
    // covers about 22 * 18 = 396 points by then, from 500 to 896, so it does not reach the end of
    // the Dock.
    v.schedule(17.9);
    ASSERT_TRUE(v.cat->guest->has_value());
    EXPECT_FALSE(v.cat->guest()->leaving);
    v.schedule(0.2);
    ASSERT_TRUE(v.cat->guest()->leaving);
    const double y0 = v.cat->guest()->y;
    v.schedule(1);
    // One tick raises it by 120 / 30 = 4 points, so the tolerance of 4.5 forgives a single tick
    // more or less but not two.
    EXPECT_NEAR(v.cat->guest()->y - y0, 120, 4.5) << "120 points a second";
    // Gone once above 240 points: two seconds after it started to leave.
    v.schedule(1.05);
    EXPECT_FALSE(v.cat->guest->has_value());
}

TEST(Guests, TheFirstStepAfterAPauseIsAtMostAFifthOfASecond) {
    Visit v;
    v.cat->isHeld = true;
    v.cat->guest = v.guest(2, 500, 22);
    // Ten seconds pass in a single tick. Phase and position must both advance by the capped 0.2 s,
    // giving x = 504.4 instead of 720.
    v.f.clock.advance(10);
    v.tick();
    EXPECT_NEAR(v.cat->guest()->phase, 0.2, 1e-9);
    EXPECT_NEAR(v.cat->guest()->x, 500 + 22 * 0.2, 1e-9);
    // The elapsed time is now negative. It has to count as no step at all, otherwise the phase
    // would run backwards from 0.2.
    v.f.clock.set(v.now() - 5); // the clock set back
    v.tick();
    EXPECT_NEAR(v.cat->guest()->phase, 0.2, 1e-9);
}

TEST(Guests, ABusyCatNoticesTheGuestOnlyOnceFree) {
    const struct {
        const char* name;
        std::function<void(CatBrain&)> busy;
    } cases[] = {
        {"held", [](CatBrain& c) { c.isHeld = true; }},
        {"focus", [](CatBrain& c) { c.focusMode = true; }},
        {"walking", [](CatBrain& c) { c.setState(CatState::walking, 100); }},
    };
    for (const auto& c : cases) {
        Visit v;
        // The guest stands at 700 and the cat at 300, so turning to it means facing right even
        // though the guest itself moves left.
        v.cat->guest = v.guest(2, 700, -22);
        c.busy(*v.cat);
        v.tick();
        EXPECT_FALSE(v.cat->guest()->noticed) << c.name;
        // All three obstacles are cleared whichever one the case had set, so the cases share one
        // path from here on.
        v.cat->isHeld = false;
        v.cat->focusMode = false;
        v.cat->setState(CatState::sitting, 100);
        // Queued only after the busy tick, which is expected to leave the guest unnoticed. A draw
        // of 0.9 stops at looking, while 0.1 in the chase test below also starts a run.
        v.script({0.9}); // only looks
        v.f.clock.advance(tickStep);
        v.tick();
        EXPECT_TRUE(v.cat->guest()->noticed) << c.name;
        EXPECT_EQ(v.cat->state(), CatState::lookingUp);
        EXPECT_DOUBLE_EQ(v.cat->motion.stateDuration, 2.2);
        EXPECT_TRUE(v.cat->facingRight) << "it turns to the guest";
        EXPECT_EQ(v.count(QStringLiteral("❗")), 1);
        EXPECT_LT(v.cat->activity.guestChaseUntil, v.now()) << "no chase";
    }
}

TEST(Guests, TheChaseEndsInAPounceThatMissesOrCatches) {
    // Of the three outcomes only 0 is a catch; 1 and 2 both miss, so each value gets its own case.
    const struct {
        double draw;
        bool caught;
    } cases[] = {{0, true}, {1, false}, {2, false}};
    for (const auto& c : cases) {
        Visit v;
        const qint64 bones = v.f.profile.bones();
        // 200 points from the cat, well outside the 45 of a pounce, so the chase has to begin with
        // a run.
        v.cat->guest = v.guest(2, 500, -22);
        v.script({0.1}); // noticed, and chased
        v.tick();
        ASSERT_TRUE(v.cat->guest()->noticed);
        EXPECT_DOUBLE_EQ(v.cat->activity.guestChaseUntil, v.now() + 9);
        // After looking up the cat runs at it.
        v.f.clock.advance(2.3);
        // Only the scheduler runs here, so the end of the 2.2 s look upwards is made by hand. The
        // 2.3 s that passed are still well within the 9 s of the chase.
        v.cat->setState(CatState::sitting, 100);
        v.tick();
        EXPECT_EQ(v.cat->state(), CatState::walking);
        EXPECT_NEAR(v.cat->motion.walkTarget, v.cat->guest()->x, 1e-9);
        EXPECT_TRUE(v.cat->facingRight);
        // Within 45 points it pounces.
        v.cat->x = v.cat->guest()->x - 40;
        // The draw decides the pounce and must be queued before the tick. The cat waits 40 points
        // to the left; the guest comes another 22 / 30 = 0.7 closer during the tick, so the
        // distance is about 39.
        v.script({c.draw});
        v.f.clock.advance(tickStep);
        v.tick();
        EXPECT_EQ(v.cat->state(), CatState::pouncing) << c.draw;
        EXPECT_TRUE(v.cat->guest()->leaving) << "it leaves whatever the outcome";
        EXPECT_LT(v.cat->activity.guestChaseUntil, v.now());
        EXPECT_EQ(v.f.profile.bones() - bones, c.caught ? 2 : 0);
        // Comparing the whole equality with `caught` checks both directions: the bubble appears on
        // a catch and is not this text on a miss.
        EXPECT_EQ(v.cat->bubble() == std::optional<QString>(QStringLiteral("YAKALADIM!")), c.caught);
        EXPECT_EQ(v.count(QStringLiteral("💨")), c.caught ? 0 : 1);
        // No second pounce on the way out.
        v.f.clock.advance(1.1);
        // The guest is still on its way out and the cat sits close to it again, so distance alone
        // would allow another pounce. The ended chase and the `leaving` flag are what the cat has
        // to respect.
        v.cat->setState(CatState::sitting, 100);
        v.tick();
        EXPECT_EQ(v.cat->state(), CatState::sitting);
        EXPECT_EQ(v.f.profile.bones() - bones, c.caught ? 2 : 0);
    }
}

// ---- hide-and-seek --------------------------------------------------------------------

TEST(HideAndSeek, TheSchedulerHidesTheCatBehindTheDrawnIcon) {
    Visit v;
    v.openGame();
    EXPECT_TRUE(v.cat->catHidden);
    ASSERT_TRUE(v.cat->hideIcon->has_value());
    EXPECT_EQ(v.cat->hideIcon()->title, QStringLiteral("Mail"));
    EXPECT_DOUBLE_EQ(v.cat->activity.hideX, 600);
    EXPECT_DOUBLE_EQ(v.cat->x, 600);
    EXPECT_DOUBLE_EQ(v.cat->activity.hideUntil, v.now() + 100);
    EXPECT_EQ(v.cat->state(), CatState::sitting);
    // Five seconds longer than the game's 100, so the sitting state cannot run out first and move
    // the cat from its place before the game is over.
    EXPECT_DOUBLE_EQ(v.cat->motion.stateDuration, 105);
    EXPECT_DOUBLE_EQ(v.cat->schedule.nextHideAt, v.now() + 2000);
    EXPECT_EQ(v.count(QStringLiteral("💨")), 1);

    // Not while a guest visits, nor without icons: the slot stays due.
    Visit g;
    g.cat->dock.dockIcons = g.icons();
    g.cat->schedule.nextHideAt = g.now();
    Guest seen = g.guest(2, 900, 22);
    // Already noticed, so this tick brings no reaction to the guest; the only thing that could
    // happen is the game, and it must not.
    seen.noticed = true;
    g.cat->guest = seen;
    g.tick();
    EXPECT_FALSE(g.cat->catHidden);
    // The slot is left untouched instead of being drawn anew, which lets the game open on the
    // first tick after the obstacle has gone.
    EXPECT_DOUBLE_EQ(g.cat->schedule.nextHideAt, g.now());
    Visit none;
    none.cat->schedule.nextHideAt = none.now();
    none.tick();
    EXPECT_FALSE(none.cat->catHidden);
}

TEST(HideAndSeek, RestingThePointerOnTheHidingPlaceFindsTheCat) {
    // The pointer path, in cat coordinates, one position per 1/30 s tick.
    const struct {
        const char* name;
        std::function<std::optional<QPointF>(int tick)> pointer;
        bool found;
        // More than 0.7 s at 30 ticks a second means more than 21 ticks, hence 22. The path that
        // leaves every twentieth tick never rests longer than 19 ticks, or 0.63 s, so it stays
        // unfound only if leaving restarts the count.
        int foundAfter; // ticks, when found
    } cases[] = {
        {"resting on the icon", [](int) { return QPointF(640, 40); }, true, 22},
        {"at the zone's edge", [](int) { return QPointF(654.9, 139.9); }, true, 22},
        {"over another icon", [](int) { return QPointF(200, 40); }, false, 0},
        {"too high", [](int) { return QPointF(600, 140); }, false, 0},
        {"leaving for one tick in every twenty", [](int i) { return i % 20 == 19 ? QPointF(900, 40) : QPointF(600, 40); }, false, 0},
        {"no pointer", [](int) { return std::optional<QPointF>(); }, false, 0},
    };
    for (const auto& c : cases) {
        Visit v;
        v.openGame();
        const qint64 bones = v.f.profile.bones();
        int tick = 0;
        // `tick` is captured by reference, so the loop below moves the pointer just by counting.
        // The loop must therefore reuse this variable; one of its own would freeze the path at 0.
        v.cat->hooks.pointerProvider = [&] { return c.pointer(tick); };
        int foundAt = -1;
        // 90 ticks are 3 s, more than four times the rest needed, so a case that ends unfound did
        // not simply run out of time.
        for (tick = 0; tick < 90 && foundAt < 0; ++tick) {
            v.f.clock.advance(tickStep);
            v.tick();
            if (!v.cat->catHidden)
                foundAt = tick;
        }
        EXPECT_EQ(foundAt >= 0, c.found) << c.name;
        if (c.found) {
            EXPECT_NEAR(foundAt, c.foundAfter, 1) << c.name << ": more than 0.7 s";
            EXPECT_EQ(v.f.profile.bones() - bones, 6) << c.name;
            EXPECT_EQ(v.f.profile.counter(QStringLiteral("hide")), 1);
            EXPECT_EQ(v.cat->bubble(), std::optional<QString>(QStringLiteral("BULDUN! +6")));
            EXPECT_EQ(v.cat->state(), CatState::meowing);
            EXPECT_FALSE(v.cat->hideIcon->has_value()) << "the tail goes with the cat";
            EXPECT_EQ(v.count(QStringLiteral("🎉")), 1);
        }
    }
}

TEST(HideAndSeek, UnfoundTheCatComesOutAfterAHundredSeconds) {
    Visit v;
    v.openGame();
    // 99.9 s and then 0.2 s more bracket `hideUntil`. The sitting state lasts 105 s, so it is the
    // game's own limit that brings the cat out.
    v.schedule(99.9);
    EXPECT_TRUE(v.cat->catHidden);
    v.schedule(0.2);
    EXPECT_FALSE(v.cat->catHidden);
    EXPECT_FALSE(v.cat->hideIcon->has_value());
    EXPECT_EQ(v.cat->bubble(), std::optional<QString>(QStringLiteral("BEN BURADAYIM!")));
    EXPECT_EQ(v.cat->state(), CatState::meowing);
    // Only a find counts: a game that runs out leaves the counter alone.
    EXPECT_EQ(v.f.profile.counter(QStringLiteral("hide")), 0);
}

// A chime and a game never overlap: before, the chime took over the hiding
// place and its end left the game's icon set, so the tail stayed on the Dock.
TEST(HideAndSeek, AChimeAndAGameNeverOverlap) {
    // The full hour strikes during a game: no chime, the game goes on.
    {
        // Ten seconds before the hour, so the 15 s below carry the game across 11:00 with most of
        // its 100 s still to go.
        Visit v(localAt(10, 59, 50));
        v.f.extras.setCuckooOn(true);
        v.openGame();
        v.schedule(15);
        EXPECT_FALSE(v.cat->cuckoo->has_value());
        EXPECT_TRUE(v.cat->catHidden);
        ASSERT_TRUE(v.cat->hideIcon->has_value());
        v.cat->startCuckoo(11, v.now(), true);
        EXPECT_FALSE(v.cat->cuckoo->has_value()) << "not even a forced one";
        // The game ends as games do.
        v.schedule(90);
        EXPECT_FALSE(v.cat->catHidden);
        EXPECT_FALSE(v.cat->hideIcon->has_value());
    }
}

TEST(HideAndSeek, AGameDueDuringAChimeWaitsForItsEnd) {
    {
        Visit v(localAt(11, 0, 0));
        v.f.extras.setCuckooOn(true);
        v.cat->dock.dockIcons = v.icons();
        v.cat->dock.dockIcons.push_back(DockIcon::make(QStringLiteral("Clock"), {}, 800, QRectF(776, 8, 48, 48)));
        v.tick();
        ASSERT_TRUE(v.cat->cuckoo->has_value());
        // Made due only once the chime is running; otherwise the first tick would have had both to
        // choose from.
        v.cat->schedule.nextHideAt = v.now();
        bool chimeOver = false, gameAfter = false;
        // 90 s through the cat's full tick instead of the scheduler alone, so that the chime can
        // play to its end and the waiting game gets its turn.
        for (int i = 0; i < 90 * 30; ++i) {
            v.f.clock.advance(tickStep);
            v.cat->tick();
            if (v.cat->cuckoo->has_value()) {
                EXPECT_FALSE(v.cat->hideIcon->has_value()) << "no game during the chime";
            } else {
                chimeOver = true;
            }
            // Evaluated after `chimeOver`, so a game that opens on the very tick the chime ends
            // still counts. Once true it stays true, whatever becomes of the game later.
            gameAfter = gameAfter || (chimeOver && v.cat->hideIcon->has_value());
            // A tail only ever shows while the cat hides.
            if (v.cat->hideIcon->has_value()) {
                EXPECT_TRUE(v.cat->catHidden);
            }
        }
        EXPECT_TRUE(chimeOver);
        EXPECT_TRUE(gameAfter) << "the game, still due, opens once the chime is over";
    }
}

// While the cat hides nothing of its own starts: before, each of these moved
// it out of `sitting` and so ended the game at once.
TEST(HideAndSeek, NothingOfTheCatsOwnStartsWhileItHides) {
    const struct {
        const char* name;
        std::function<void(Visit&)> happen;
    } cases[] = {
        {"an illness",
         [](Visit& v) {
             v.cat->schedule.nextSickAt = v.now();
             v.script({1000, 0});
         }},
        {"a guest",
         [](Visit& v) {
             // 20 points from the cat at 600, inside pouncing distance, with a draw low enough to
             // start a chase: the strongest temptation a guest can offer.
             v.cat->guest = v.guest(2, 620, -22);
             v.script({0});
         }},
        {"a guest due", [](Visit& v) { v.cat->schedule.nextGuestAt = v.now(); }},
        {"a weather scene",
         [](Visit& v) {
             v.cat->desktop.weatherInfo = WeatherInfo{32, WeatherInfo::Kind::clear, QStringLiteral("Izmir")};
             v.cat->schedule.nextSceneAt = v.now();
         }},
        {"the DJ", [](Visit& v) { v.cat->reactToMusic(true); }},
        {"a calendar event", [](Visit& v) { v.cat->reactToCalendarEvent(); }},
        {"the network gone", [](Visit& v) { v.cat->reactToNetwork(false); }},
        {"the charger",
         [](Visit& v) {
             // Two calls, so that the cat sees the second value change from false to true whatever
             // it held before.
             v.cat->handlePower(50, false);
             v.cat->handlePower(50, true);
         }},
        {"a birthday",
         [](Visit& v) {
             // The tenth of March is the date of every clock reading in these tests. The distant
             // past then undoes the stamp from the constructor and makes the check due again.
             v.f.extras.setBirthMonth(3);
             v.f.extras.setBirthDay(10);
             v.cat->activity.lastBirthdayCheck = Clock::distantPast;
         }},
    };
    // Each event strikes 5 s into the game and gets 60 ticks to take effect, far from the 100 s
    // limit, so a cat that comes out was moved by the event.
    for (const auto& c : cases) {
        Visit v;
        v.openGame();
        v.f.clock.advance(5);
        c.happen(v);
        v.schedule(2);
        EXPECT_TRUE(v.cat->catHidden) << c.name;
        EXPECT_EQ(v.cat->state(), CatState::sitting) << c.name;
        EXPECT_FALSE(v.cat->activity.djActive) << c.name;
        // Some cases put a guest on the Dock and most do not; where there is one, it may walk
        // about but the cat must not react to it.
        if (v.cat->guest->has_value()) {
            EXPECT_FALSE(v.cat->guest()->noticed) << c.name;
        }
        EXPECT_TRUE(v.cat->isHiding());
        EXPECT_FALSE(v.cat->canAct()) << c.name;
    }
}

// ---- places on a short Dock -------------------------------------------------------------

TEST(DockSpots, RangesStayInsideTheWalkingRangeHoweverShortTheDock) {
    // The span runs from minX + inset to maxX - inset. When these cross, as 110 and 80 do for
    // 70..120 with 40, both ends become the middle, 95. A range inverted from the start, 100..80,
    // collapses to its minX, 100, and not to the midpoint 90.
    const struct {
        double minX, maxX, inset;
        double lo, hi;
    } cases[] = {
        {70, 1000, 40, 110, 960}, {70, 150, 40, 110, 110}, // exactly the inset twice: a point
        {70, 120, 40, 95, 95},                             // inside out: the middle
        {70, 120, 60, 95, 95},    {100, 80, 40, 100, 100}, // a range that is itself inverted
        {70, 1000, 0, 70, 1000},
    };
    for (const auto& c : cases) {
        const DockSpan s = dockSpan(c.minX, c.maxX, c.inset);
        EXPECT_DOUBLE_EQ(s.lo, c.lo) << c.minX << ".." << c.maxX << " - " << c.inset;
        EXPECT_DOUBLE_EQ(s.hi, c.hi) << c.minX << ".." << c.maxX << " - " << c.inset;
        ScriptedRandom r;
        // Draws far outside the span are included on purpose: the position must land inside it
        // whatever number the random source returns.
        for (double draw : {-1e9, 0.0, 500.0, 1e9}) {
            r.then(draw);
            const double x = randomDockX(r, c.minX, c.maxX, c.inset);
            EXPECT_GE(x, c.lo);
            EXPECT_LE(x, c.hi);
        }
        // NaN fails every comparison, so a plain clamp could hand it straight through and both
        // checks would fail. It has to come out as a real position in the span.
        for (double x : {-1e9, 95.0, 1e9, std::nan("")}) {
            const double y = clampToDock(x, c.minX, c.maxX, c.inset);
            EXPECT_GE(y, c.lo);
            EXPECT_LE(y, c.hi);
        }
    }
}

TEST(DockSpots, AGameAndATurntableOnAShortDockStayOnIt) {
    Visit v;
    v.cat->dock.minX = 70;
    v.cat->dock.maxX = 150;
    v.cat->x = 110;
    // An icon beyond the walking range: the cat hides at its end.
    v.cat->dock.dockIcons = {DockIcon::make(QStringLiteral("Far"), {}, 400, QRectF(376, 8, 48, 48))};
    v.cat->schedule.nextHideAt = v.now();
    v.tick();
    EXPECT_DOUBLE_EQ(v.cat->activity.hideX, 150);
    // Ended as not found, because a hiding cat takes up nothing else and the turntable would be
    // refused.
    v.cat->endHideAndSeek(false);
    // The turntable's 60-point margins turn inside out: it stands in the middle.
    v.cat->setState(CatState::sitting, 100);
    v.f.extras.setScenesOn(true);
    v.script({0.1, 200, 200});
    v.cat->desktop.musicPlaying = true;
    // The margins give 70 + 60 = 130 and 150 - 60 = 90, which cross, so the turntable goes to the
    // middle of 70..150.
    ASSERT_TRUE(v.cat->startDJ(true));
    EXPECT_DOUBLE_EQ(v.cat->djProp()->x, 110);
}
