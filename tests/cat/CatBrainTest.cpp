/*
 * Pins down how a CatBrain behaves: its start values, the fall and rise of its needs, the expiry
 * of short-lived things, state changes, timers and the conditions for side activities. A
 * CatFixture holds the clock, the random source, the stored defaults and the services. What the
 * cat reads while it is created has to be set there before f.make(); the rest is written into the
 * cat's fields afterwards. A test then either calls one step itself (updateNeeds,
 * expireTransients, tick) or calls startTimers and lets f.scheduler.advance fire the timers. Time
 * moves only when a test moves it, so deadlines can be compared exactly.
 */
#include "CatFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zovaz;
using namespace zovaz::test;

namespace {

// The tables fill this by position, so the order hunger, hygiene, energy, happiness must stay as
// it is: {10, 10, 10, 50} means that only happiness is high.
struct Needs {
    double hunger, hygiene, energy, happiness;
};

// Call it after make(), which gives the cat its own 80, 90, 90 and 70.
void setNeeds(CatBrain& c, Needs n) {
    c.hunger = n.hunger;
    c.hygiene = n.hygiene;
    c.energy = n.energy;
    c.happiness = n.happiness;
}

// Counts how often the cat emits changed while the action runs. The connection has no receiver
// object, so the lambda runs directly inside each emission and n is complete when action()
// returns. It must be disconnected before returning, because the lambda holds a reference to the
// local n and the cat lives on.
int changes(CatBrain& c, const std::function<void()>& action) {
    int n = 0;
    auto conn = QObject::connect(&c, &CatBrain::changed, [&] { ++n; });
    action();
    QObject::disconnect(conn);
    return n;
}

} // namespace

// ---- creation -----------------------------------------------------------------

TEST(CatBrainCreation, StartsWithItsInitialValuesSittingForTwoSeconds) {
    CatFixture f;
    auto cat = f.make();
    EXPECT_EQ(cat->hunger, 80);
    EXPECT_EQ(cat->hygiene, 90);
    EXPECT_EQ(cat->energy, 90);
    EXPECT_EQ(cat->happiness, 70);
    EXPECT_EQ(cat->x, 300);
    EXPECT_TRUE(cat->facingRight);
    EXPECT_TRUE(cat->furniture->empty());
    EXPECT_EQ(cat->state, CatState::sitting);
    EXPECT_EQ(cat->motion.stateDuration, 2);
    // The two seconds count from the fixture's clock at creation, with no tick needed to start
    // them.
    EXPECT_EQ(cat->motion.stateUntil, f.clock.now() + 2);
    // Creation itself plays one cue, so tests that compare cues later have to clear this one
    // first.
    EXPECT_EQ(f.cues, std::vector<CatState>{CatState::sitting});
    EXPECT_EQ(cat->schedule.nextWeatherAt, f.clock.now() + 60);
    // The first dream is due at once, while the weather waits a minute.
    EXPECT_EQ(cat->schedule.nextDreamAt, f.clock.now());
    EXPECT_EQ(cat->timers.lastWidgetReload, Clock::distantPast);
    EXPECT_EQ(cat->rest.sleepUntil, Clock::distantFuture);
    EXPECT_FALSE(cat->timers.timer.has_value());
    // Creating a cat starts no timers; until startTimers() is called, needs and expiries move only
    // when a test calls the step itself.
    EXPECT_EQ(f.scheduler.pendingTimers(), 0u);
    EXPECT_EQ(cat->menuStats().hunger, 80);
}

TEST(CatBrainCreation, AutoScaleIsOnUnlessStoredAsFalse) {
    // Only a stored bool false switches it off. A value of another type counts as absent, so the
    // integer 0 and the text "no" both leave it on.
    const struct {
        const char* name;
        std::function<void(Defaults&)> store;
        bool expected;
    } cases[] = {
        {"absent", [](Defaults&) {}, true},
        {"false", [](Defaults& d) { d.setBool(QStringLiteral("autoScale"), false); }, false},
        {"true", [](Defaults& d) { d.setBool(QStringLiteral("autoScale"), true); }, true},
        {"integer 0", [](Defaults& d) { d.setInteger(QStringLiteral("autoScale"), 0); }, true},
        {"text", [](Defaults& d) { d.setText(QStringLiteral("autoScale"), QStringLiteral("no")); }, true},
    };
    for (const auto& c : cases) {
        CatFixture f;
        c.store(f.defaults);
        EXPECT_EQ(f.make()->menuStats().autoScale, c.expected) << c.name;
    }
}

TEST(CatBrainCreation, FirstTimesOfScheduledEventsLieWithinTheirRanges) {
    // Scripted extremes: every draw at its low end, then every one at its high end.
    for (double extreme : {-1e9, 1e9}) {
        CatFixture f;
        // One scripted draw for each of the seven ranges below, queued before make() because
        // creation uses them up. Draws of -1e9 and 1e9 lie far outside the ranges and come out as
        // their ends: nextBunnyAt is 600 s or 1200 s away. A further scheduled event with a random
        // start needs the count raised.
        for (int i = 0; i < 7; ++i)
            f.random.then(extreme);
        auto cat = f.make();
        const double t = f.clock.now();
        const bool low = extreme < 0;
        const struct {
            const char* name;
            double value, lo, hi;
        } ranges[] = {
            {"nextBunnyAt", cat->schedule.nextBunnyAt, 600, 1200}, {"nextMouseAt", cat->schedule.nextMouseAt, 600, 1200},
            {"nextHobbyAt", cat->schedule.nextHobbyAt, 200, 420},  {"nextSickAt", cat->schedule.nextSickAt, 900, 1800},
            {"nextGuestAt", cat->schedule.nextGuestAt, 300, 700},  {"nextHideAt", cat->schedule.nextHideAt, 1200, 2400},
            {"nextSceneAt", cat->schedule.nextSceneAt, 300, 600},
        };
        // Exact comparison works because the clock's start and the bounds are whole numbers, which
        // a double holds without rounding.
        for (const auto& r : ranges)
            EXPECT_EQ(r.value - t, low ? r.lo : r.hi) << r.name;
    }
    // Unscripted draws from fifty seeds, as a check that ordinary values also stay inside a range;
    // nextHideAt stands for the others here.
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        CatFixture f;
        f.random.seed(seed);
        auto cat = f.make();
        const double d = cat->schedule.nextHideAt - f.clock.now();
        EXPECT_GE(d, 1200);
        EXPECT_LE(d, 2400);
    }
}

// ---- needs --------------------------------------------------------------------

TEST(CatBrainNeeds, FollowTheirRatesBoundsAndSleep) {
    // An awake hour costs 12 hunger, 8 hygiene, 7 energy and 5 happiness, and each need below 20
    // costs 5 more happiness: with three low ones 50 - 5 - 3 * 5 = 30. Asleep, energy rises by 180
    // an hour, so a quarter hour takes 30 to 75; on a bed it is one and a half times that, 30 +
    // 67.5 = 97.5. Hunger, hygiene and happiness fall at the same rates asleep as awake.
    const struct {
        const char* name;
        Needs start;
        CatState state;
        bool onBed;
        double hours;
        Needs expected;
    } cases[] = {
        {"awake hour from 50", {50, 50, 50, 50}, CatState::sitting, false, 1, {38, 42, 43, 45}},
        {"three low needs", {10, 10, 10, 50}, CatState::sitting, false, 1, {0, 2, 3, 30}},
        {"asleep", {50, 50, 30, 50}, CatState::sleeping, false, 0.25, {47, 48, 75, 48.75}},
        {"asleep on a bed", {50, 50, 30, 50}, CatState::sleeping, true, 0.25, {47, 48, 97.5, 48.75}},
        {"on a bed only counts asleep", {50, 50, 50, 50}, CatState::lying, true, 1, {38, 42, 43, 45}},
        {"energy stops at 100", {50, 50, 90, 50}, CatState::sleeping, false, 1, {38, 42, 100, 45}},
        {"hunger at 0 stays 0", {0, 50, 50, 50}, CatState::sitting, false, 1, {0, 42, 43, 40}},
        {"everything at 0", {0, 0, 0, 0}, CatState::walking, false, 2, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        cat->setState(c.state, 0);
        cat->rest.sleepingOnBed = c.onBed;
        setNeeds(*cat, c.start);
        // Goes in quarter seconds, the longest step tick() hands on: one hour is 14400 steps, a
        // quarter hour 3600. Rounding keeps a quotient just under a whole number from losing a
        // step.
        const int steps = int(std::lround(c.hours * 3600 / 0.25));
        for (int i = 0; i < steps; ++i)
            cat->updateNeeds(0.25);
        // Thousands of small additions pile up rounding errors, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(cat->hunger, c.expected.hunger, 1e-9) << c.name;
        EXPECT_NEAR(cat->hygiene, c.expected.hygiene, 1e-9) << c.name;
        EXPECT_NEAR(cat->energy, c.expected.energy, 1e-9) << c.name;
        EXPECT_NEAR(cat->happiness, c.expected.happiness, 1e-9) << c.name;
    }
}

TEST(CatBrainNeeds, ANeedOfExactlyTwentyIsNotLow) {
    // One step of an hour lands hunger exactly on 20, or just under it.
    const struct {
        // 32 - 12 = 20 is not low, so happiness loses only 5 and ends at 45. 31 - 12 = 19 is low
        // and costs 10, giving 40. As 31 itself is above 20, this also shows that the limit is
        // tested on hunger after the step has lowered it.
        double hunger;
        double happiness;
    } cases[] = {{32, 45}, {31, 40}};
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        setNeeds(*cat, {c.hunger, 50, 50, 50});
        // updateNeeds takes the whole hour in one step; the limit of a quarter second is applied
        // in tick(), not here.
        cat->updateNeeds(3600);
        EXPECT_EQ(cat->happiness, c.happiness) << c.hunger;
    }
}

TEST(CatBrainNeeds, RelaxedModeHoldsEveryNeedAtSeventyOrMore) {
    CatFixture f;
    f.extras.setRelaxed(true);
    auto cat = f.make();
    // Covers needs below, at and above the floor. Over the 25 s that follow, 40 and 0 are brought
    // up to 70, 70 stays, and 90 stays exactly 90 although hygiene would otherwise lose about
    // 0.06.
    setNeeds(*cat, {40, 90, 0, 70});
    for (int i = 0; i < 100; ++i)
        cat->updateNeeds(0.25);
    EXPECT_EQ(cat->hunger, 70);
    EXPECT_EQ(cat->hygiene, 90);
    EXPECT_EQ(cat->energy, 70);
    EXPECT_EQ(cat->happiness, 70);
}

TEST(CatBrainTick, OneHourOfTicksFromFiftyGivesTheHourlyFigures) {
    CatFixture f;
    auto cat = f.make();
    setNeeds(*cat, {50, 50, 50, 50});
    // In its carrier the cat keeps still: only time changes its needs.
    cat->carrierMode = true;
    cat->setFocusMode(true);
    cat->startTimers();
    // About 108000 ticks and 360 saves. The last save falls due around the end of the hour; had it
    // been missed, the stored hunger would be 12 * 10 / 3600 = 0.033 too high, more than the 0.01
    // allowed below.
    f.scheduler.advance(3600);
    // Virtual timers at 1/30 s on an absolute clock drift by a few ms per hour.
    EXPECT_NEAR(cat->hunger, 38, 1e-4);
    EXPECT_NEAR(cat->hygiene, 42, 1e-4);
    EXPECT_NEAR(cat->energy, 43, 1e-4);
    EXPECT_NEAR(cat->happiness, 45, 1e-4);
    // The menu shows rounded figures, so the drift allowed above does not reach it.
    EXPECT_EQ(cat->menuStats().hunger, 38);
    EXPECT_EQ(cat->menuStats().happiness, 45);
    // The 10 s save ran on the way.
    EXPECT_NEAR(f.defaults.real(QStringLiteral("hunger")), 38, 0.01);
}

TEST(CatBrainTick, SleepingRaisesEnergyThroughTheTick) {
    CatFixture f;
    auto cat = f.make();
    cat->energy = 10;
    // A duration of 0 makes stateUntil equal stateStart, yet the sleep goes on: the full ten
    // minutes count below.
    cat->setState(CatState::sleeping, 0);
    cat->startTimers();
    f.scheduler.advance(600);
    // 180 an hour for 600 s adds 30 to the 10 it started with.
    EXPECT_NEAR(cat->energy, 40, 1e-4);
    EXPECT_LT(cat->hunger, 80);
}

// Each tick counts the time since motion.lastTick, held to between 0 and 0.25 s. A stall of 10 s
// therefore costs 12 * 0.25 / 3600 = 0.00083 hunger rather than 0.033, and a clock set back costs
// nothing instead of feeding the cat.
TEST(CatBrainTick, TimeStepIsHeldBetweenZeroAndAQuarterSecond) {
    const struct {
        const char* name;
        double gap;
        double hungerChange;
    } cases[] = {
        {"a 10 s stall", 10, -12 * 0.25 / 3600},
        {"one tick", 1.0 / 30, -12 * (1.0 / 30) / 3600},
        {"clock set back by a day", -86400, 0},
        {"clock set back a little", -0.5, 0},
    };
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        // Sets the starting point by hand, so that the gap the tick sees is exactly the one in the
        // table.
        cat->motion.lastTick = f.clock.now();
        f.clock.advance(c.gap);
        const double before = cat->hunger;
        cat->tick();
        EXPECT_NEAR(cat->hunger - before, c.hungerChange, 1e-9) << c.name;
        // lastTick follows the clock backwards too. If it kept the later time, needs would stand
        // still until the clock had caught up, a whole day in the third case.
        EXPECT_EQ(cat->motion.lastTick, f.clock.now()) << c.name;
    }
}

TEST(CatBrainTick, ClockSetBackByADayKeepsNeedsSavedAndWrittenWithinBounds) {
    // A full cat awake and an empty one asleep: run backwards, their needs
    // would cross the ceiling and the floor.
    for (Needs start : {Needs{100, 100, 100, 100}, Needs{0, 0, 0, 0}}) {
        CatFixture f;
        auto cat = f.make();
        setNeeds(*cat, start);
        cat->setState(start.energy == 0 ? CatState::sleeping : CatState::sitting, 0);
        cat->startTimers();
        // Lets the timers run first, so that lastTick holds a time from before the jump.
        f.scheduler.advance(1);
        // The wall clock jumps back; the timers keep firing at their pace.
        f.clock.advance(-86400);
        // Ten seconds of ticks by hand. The first one sees a gap of nearly minus a day, the others
        // an ordinary thirtieth of a second, so both the jump and the recovery after it are
        // covered.
        for (int i = 0; i < 300; ++i) {
            f.clock.advance(1.0 / 30);
            cat->tick();
        }
        // Saves at once instead of waiting for the timer, so the stored defaults and the shared
        // file both hold values from after the jump.
        cat->saveState();
        for (double v : {cat->hunger(), cat->hygiene(), cat->energy(), cat->happiness()}) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 100);
        }
        for (const char* key : {"hunger", "hygiene", "energy", "happiness"}) {
            const double saved = f.defaults.real(QString::fromLatin1(key));
            EXPECT_GE(saved, 0) << key;
            EXPECT_LE(saved, 100) << key;
        }
        QFile file(f.files().sharedFile);
        // Stops the test when the file cannot be opened; the checks on its contents would mean
        // nothing.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto o = QJsonDocument::fromJson(file.readAll()).object();
        for (const char* key : {"hunger", "hygiene", "energy", "happiness"}) {
            // The fallbacks lie outside the range on purpose: a key that is missing or not a
            // number reads as -1 here and 101 in the next check, and fails both.
            EXPECT_GE(o.value(QString::fromLatin1(key)).toDouble(-1), 0) << key;
            EXPECT_LE(o.value(QString::fromLatin1(key)).toDouble(101), 100) << key;
        }
    }
}

// ---- the menu's figures ----------------------------------------------------------

TEST(CatBrainMenuFigures, NeedsShowAsWholeNumbersHalvesAwayFromZero) {
    CatFixture f;
    auto cat = f.make();
    // 78.5 is the telling case: rounding halves to the even number would show 78, while 79.5 gives
    // 80 either way. The steps share one cat, as each overwrites hunger before reading it.
    const struct {
        double hunger;
        int shown;
    } steps[] = {{79.5, 80}, {79.9, 80}, {79.49, 79}, {78.51, 79}, {78.5, 79}, {78.49, 78}, {0.4, 0}};
    for (const auto& s : steps) {
        cat->hunger = s.hunger;
        EXPECT_EQ(cat->menuStats().hunger, s.shown) << s.hunger;
    }
    EXPECT_EQ(cat->menuStats().hygiene, 90);
    EXPECT_EQ(cat->menuStats().energy, 90);
    EXPECT_EQ(cat->menuStats().happiness, 70);
    // The switches are the model's own.
    cat->setToyMode(ToyMode::laser);
    // Switching editing on leaves the toy as it was, which the next two checks rely on.
    cat->setEditMode(true);
    EXPECT_EQ(cat->menuStats().toy, ToyMode::laser);
    EXPECT_TRUE(cat->menuStats().editing);
    // The Turkish for "none yet", shown here as the fixture has no earlier quit to report.
    EXPECT_EQ(cat->menuStats().lastQuit, QStringLiteral("henüz yok"));
}

// ---- expiries ------------------------------------------------------------------

TEST(CatBrainExpiry, RemovesThingsOnceTheirTimeIsOver) {
    CatFixture f;
    auto cat = f.make();
    const double t = f.clock.now();
    // The last argument is the birth time, so t - 1.2 makes a shake 1.2 s old.
    const auto shake = [&](const char* id, int kind, double born) {
        return IconShake{QString::fromLatin1(id), DockIcon::make(QStringLiteral("Files"), {}, 100, {}), kind, born};
    };
    // How long a shake lives depends on its kind: kind 4 goes on reaching 1.2 s, while kind 3 is
    // still there at 2.5 s. One born in the future has a negative age and stays.
    cat->iconShakes = {shake("k4-young", 4, t - 1.19), shake("k4-old", 4, t - 1.2), shake("k3", 3, t - 2.5),
                       shake("k0-old", 0, t - 1.4),    shake("future", 1, t + 0.3), shake("k9", 9, t - 1.1)};
    // The first effect has a life of 0 and goes at the very moment of its birth; the heart is 1.3
    // s into a life of 1.4 s.
    cat->effects = {Effect{QStringLiteral("instant"), QStringLiteral("!"), 0, t, 0, 0, 0, 10},
                    Effect{QStringLiteral("heart"), QStringLiteral("💖"), 0, t - 1.3, -70, 40, 1.4, 28}};
    cat->bubble = QStringLiteral("Merhaba");
    // The ends differ in how they treat equality: shakes and effects go when their age reaches the
    // limit, but the bubble and the yarn trail stay at it and go only once it has passed.
    cat->play.bubbleUntil = t;
    cat->snowing = true;
    cat->play.snowUntil = t + 1;
    cat->yarn = {100, 120};
    cat->play.yarnEnd = t - 6.5;

    cat->expireTransients(t);
    QStringList kept;
    for (const auto& s : cat->iconShakes())
        kept << s.id;
    // What is kept also keeps its order.
    EXPECT_EQ(kept, (QStringList{"k4-young", "k3", "future", "k9"}));
    ASSERT_EQ(cat->effects->size(), 1u);
    EXPECT_EQ(cat->effects->front().id, QStringLiteral("heart"));
    EXPECT_TRUE(cat->bubble->has_value()) << "kept while now equals bubbleUntil";
    EXPECT_TRUE(cat->snowing);
    EXPECT_EQ(cat->yarn->size(), 2u) << "kept at exactly 6.5 s";

    // A millisecond past the snow's end. By now the bubble is overdue, the trail is 7.501 s old
    // and the heart 2.301 s.
    cat->expireTransients(t + 1.001);
    EXPECT_FALSE(cat->bubble->has_value());
    EXPECT_FALSE(cat->snowing);
    EXPECT_TRUE(cat->yarn->empty());
    // The clock is cleared together with the trail. Left set, it would keep the next ball that
    // leaves a trail from starting it anew, since a clock already set is not touched.
    EXPECT_FALSE(cat->play.yarnEnd.has_value());
    EXPECT_TRUE(cat->effects->empty());
}

TEST(CatBrainExpiry, NothingExpiredMeansNoNotification) {
    CatFixture f;
    auto cat = f.make();
    const double t = f.clock.now();
    cat->effects = {Effect{QStringLiteral("e"), QStringLiteral("!"), 0, t, 0, 0, 5, 10}};
    cat->iconShakes = {IconShake{QStringLiteral("s"), {}, 0, t}};
    // Assigning a published field notifies even when the value is the same, so the lists may be
    // written back only if something was really dropped.
    EXPECT_EQ(changes(*cat, [&] { cat->expireTransients(t + 1); }), 0);
    // Only the shake has ended after 1.5 s; the effect lives for 5 s. One removal gives one
    // notification.
    EXPECT_EQ(changes(*cat, [&] { cat->expireTransients(t + 1.5); }), 1);
}

TEST(CatBrainExpiry, PoursAndFishLiveTheirLifetimes) {
    CatFixture f;
    auto cat = f.make();
    const double t = f.clock.now();
    // A pour lives for 2.7 s and is dropped on reaching that age, not after it.
    cat->pours = {Pour{QStringLiteral("p-young"), {}, 0, 25, t - 2.69, true}, Pour{QStringLiteral("p-old"), {}, 0, 25, t - 2.7, true}};
    // Both fish with a past start have the same 1.0 s in their second to last field: at an age of
    // 1.2 s one is still kept, at 1.25 s the other goes. A fish whose start lies ahead waits in
    // the list and must not be taken for an old one.
    cat->fishes = {Fish{QStringLiteral("flying"), 0, 0, 100, {}, 10, t - 1.2, 1.0, false},
                   Fish{QStringLiteral("landed"), 0, 0, 100, {}, 10, t - 1.25, 1.0, true},
                   Fish{QStringLiteral("later"), 0, 0, 100, {}, 10, t + 2, 1.0, false}};
    cat->updatePours(t);
    cat->updateFishes(t);
    ASSERT_EQ(cat->pours->size(), 1u);
    EXPECT_EQ(cat->pours->front().id, QStringLiteral("p-young"));
    ASSERT_EQ(cat->fishes->size(), 2u);
    EXPECT_EQ(cat->fishes->at(0).id, QStringLiteral("flying"));
    EXPECT_EQ(cat->fishes->at(1).id, QStringLiteral("later"));
}

// ---- state changes ----------------------------------------------------------------

TEST(CatBrainState, SettingAStateAlwaysPlaysItsCueAndRestartsItsClock) {
    CatFixture f;
    auto cat = f.make();
    // Drops the cue played at creation, so that only those of this test are compared.
    f.cues.clear();
    f.clock.advance(5);
    // The cat is sitting already. Setting the same state again still plays the cue, restarts the
    // clock and notifies, once for the whole call.
    EXPECT_EQ(changes(*cat, [&] { cat->setState(CatState::sitting, 3); }), 1);
    EXPECT_EQ(cat->motion.stateStart, f.clock.now());
    EXPECT_EQ(cat->motion.stateUntil, f.clock.now() + 3);
    f.clock.advance(1);
    cat->setState(CatState::sleeping, 0);
    EXPECT_EQ(cat->state, CatState::sleeping);
    EXPECT_EQ(cat->motion.stateDuration, 0);
    EXPECT_EQ(cat->motion.stateUntil, cat->motion.stateStart);
    EXPECT_EQ(f.cues, (std::vector<CatState>{CatState::sitting, CatState::sleeping}));
}

TEST(CatBrainState, TheCueIsPlayedBeforeTheStateChanges) {
    CatFixture f;
    std::vector<CatState> seenDuringCue;
    CatBrain* cat = nullptr;
    auto owned = f.make();
    cat = owned.get();
    // The cue is handed the new state while cat->state still holds the old one, so a listener can
    // tell what the cat is coming from. Assigning the state first would make this record meowing.
    cat->setSoundCue([&](CatState) { seenDuringCue.push_back(cat->state); });
    cat->setState(CatState::meowing, 1.2);
    EXPECT_EQ(seenDuringCue, std::vector<CatState>{CatState::sitting});
}

TEST(CatState, HasItsFortyOneCasesInOrder) {
    EXPECT_EQ(catStateName(CatState::sitting), QStringLiteral("sitting"));
    // The numbers are fixed as well as the names: a case inserted before sleeping would shift it
    // away from 24. Counted from 0, panelPerch at 40 is the forty-first.
    EXPECT_EQ(int(CatState::sleeping), 24);
    EXPECT_EQ(catStateName(CatState::sleeping), QStringLiteral("sleeping"));
    EXPECT_EQ(int(CatState::panelPerch), 40);
    EXPECT_EQ(catStateName(CatState::panelPerch), QStringLiteral("panelPerch"));
    EXPECT_EQ(catStateName(CatState::lookingAtIcon), QStringLiteral("lookingAtIcon"));
}

// ---- observers -------------------------------------------------------------------

TEST(CatBrainObservers, BallLeavingWithATrailStartsTheTrailClock) {
    // The trail's clock starts only if the ball goes without a successor, a trail exists and no
    // clock runs yet. The 123.0 stands for a clock set earlier, which has to survive.
    const struct {
        const char* name;
        bool trail;
        std::optional<double> yarnEndBefore;
        std::optional<Ball> next;
        bool expectYarnEndNow;
    } cases[] = {
        {"removed with a trail", true, std::nullopt, std::nullopt, true},
        {"removed without a trail", false, std::nullopt, std::nullopt, false},
        {"replaced by another ball", true, std::nullopt, Ball{50, 10, 0, 0, 0, std::nullopt, false}, false},
        {"removed with the clock already set", true, 123.0, std::nullopt, false},
    };
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        // There must be a ball first, as the observer acts on one that leaves.
        cat->ball = Ball{};
        if (c.trail)
            cat->yarn = {10, 20};
        cat->play.yarnEnd = c.yarnEndBefore;
        // Moves the time on, so that a clock started by the removal differs from the time of
        // creation.
        f.clock.advance(3);
        cat->ball = c.next;
        if (c.expectYarnEndNow)
            EXPECT_EQ(cat->play.yarnEnd, f.clock.now()) << c.name;
        else
            EXPECT_EQ(cat->play.yarnEnd, c.yarnEndBefore) << c.name;
    }
}

TEST(CatBrainObservers, CarrierModeAsksForALayoutOnlyWhenItChanges) {
    CatFixture f;
    auto cat = f.make();
    int layouts = 0;
    cat->hooks.layoutChanged = [&] { ++layouts; };
    // The carrier is off at creation, so this assigns the value it already has; the hook compares
    // old and new and stays silent.
    cat->carrierMode = false;
    EXPECT_EQ(layouts, 0);
    cat->carrierMode = true;
    cat->carrierMode = true;
    EXPECT_EQ(layouts, 1);
    cat->carrierMode = false;
    EXPECT_EQ(layouts, 2);
}

TEST(CatBrainObservers, EveryAssignmentOfAPublishedFieldNotifies) {
    CatFixture f;
    auto cat = f.make();
    // 300 is the value x already has: unlike the layout hook above, the notification does not
    // compare.
    EXPECT_EQ(changes(*cat, [&] { cat->x = 300; }), 1);
    // edit() changes the list in place and notifies once after all, like an assignment.
    EXPECT_EQ(changes(*cat, [&] { cat->effects.edit([](auto& l) { l.push_back({}); }); }), 1);
    // walkTarget lies in motion, whose fields are plain ones; writing them tells nobody.
    EXPECT_EQ(changes(*cat, [&] { cat->motion.walkTarget = 10; }), 0);
}

// ---- timers --------------------------------------------------------------------

TEST(CatBrainTimers, TickAndSaveRunOnTheirIntervalsAndStopWithTheCat) {
    CatFixture f;
    auto cat = f.make();
    cat->startTimers();
    cat->startTimers(); // again: still one tick and one save timer
    EXPECT_EQ(f.scheduler.pendingTimers(), 2u);
    // Just short of the first save at 10 s, which the next 0.2 s pass.
    f.scheduler.advance(9.9);
    EXPECT_FALSE(f.defaults.contains(QStringLiteral("savedAt")));
    f.scheduler.advance(0.2);
    // The clock starts at 1'800'000'000, so the stored time is that of the save itself, not the
    // later one at which the test looks.
    EXPECT_EQ(f.defaults.real(QStringLiteral("savedAt")), 1'800'000'010.0);
    // The last tick is at most one interval of 1/30 s old; the extra 1e-6 absorbs rounding.
    EXPECT_GT(cat->motion.lastTick, f.clock.now() - 1.0 / 30 - 1e-6);
    cat.reset();
    // Removes the earlier save's mark, or the check at the end could not tell whether a new save
    // was made.
    f.defaults.remove(QStringLiteral("savedAt"));
    f.scheduler.advance(20); // the timers find no cat and do nothing
    EXPECT_FALSE(f.defaults.contains(QStringLiteral("savedAt")));
}

TEST(CatBrainCreation, ReadsTheProfileOnceAtCreation) {
    for (bool intro : {true, false}) {
        CatFixture f;
        f.profile.setIntroEnabled(intro);
        f.profile.setCounter(QStringLiteral("pets"), 7);
        auto cat = f.make();
        EXPECT_EQ(cat->introPending, intro);
        // The counters are copied as a starting point, so the 7 pets from before do not begin at
        // 0.
        EXPECT_EQ(cat->activity.lastPets, 7);
        EXPECT_EQ(cat->activity.lastFeeds, 0) << "an absent counter counts as 0";
        f.profile.setIntroEnabled(!intro);
        EXPECT_EQ(cat->introPending, intro) << "a later change of the setting is not followed";
    }
}

// ---- companion and partner ----------------------------------------------------------

TEST(CatBrainTick, PartnerCatComesOnlyWhenLinkedAndTheCatIsFree) {
    const struct {
        const char* name;
        PartnerService::Status status;
        bool intro, focus, carrier;
        bool active;
    } cases[] = {
        {"linked and free", PartnerService::Status::linked, false, false, false, true},
        {"waiting", PartnerService::Status::waiting, false, false, false, false},
        {"partner left", PartnerService::Status::partnerLeft, false, false, false, false},
        {"entry jump", PartnerService::Status::linked, true, false, false, false},
        {"focus", PartnerService::Status::linked, false, true, false, false},
        {"carrier", PartnerService::Status::linked, false, false, true, false},
    };
    for (const auto& c : cases) {
        CatFixture f;
        f.partner.setStatus(c.status);
        // The partner's data is there in each case, including waiting and partner left, so the
        // status alone makes the difference.
        f.partner.setPartner(PartnerSnapshot{.name = QStringLiteral("Pamuk"), .ts = f.clock.now()});
        auto cat = f.make();
        if (c.intro)
            cat->intro = Intro{0, 300, 200, f.clock.now()};
        // Sets the flag itself rather than calling setFocusMode, which would also change the cat's
        // state; this way only the flag can keep the partner away.
        cat->focusMode = c.focus;
        cat->carrierMode = c.carrier;
        f.clock.advance(1.0 / 30);
        cat->tick();
        EXPECT_EQ(cat->partnerCat->active, c.active) << c.name;
        EXPECT_FALSE(cat->companion->active) << c.name << ": no companion chosen";
    }
}

// ---- the switches the needs read -----------------------------------------------------

TEST(Extras, ReadsItsKeysWithTheirDefaultsAndWritesEveryChange) {
    {
        Defaults d;
        Extras e(d);
        EXPECT_EQ(e.accessory(), QString());
        EXPECT_FALSE(e.relaxed());
        EXPECT_TRUE(e.scenesOn());
        EXPECT_TRUE(e.cuckooOn());
        EXPECT_TRUE(e.seasonOn());
        EXPECT_TRUE(e.rolesOn());
        EXPECT_EQ(e.birthMonth(), 0);
        EXPECT_EQ(e.birthDay(), 0);
    }
    {
        Defaults d;
        d.setBool(QStringLiteral("x.relaxed"), true);
        d.setBool(QStringLiteral("x.scenes"), false);
        // As with autoScale, the switch gives way only to a real bool, so the integer 0 reads as
        // on.
        d.setInteger(QStringLiteral("x.cuckoo"), 0);                 // not a bool: on
        d.setText(QStringLiteral("x.season"), QStringLiteral("no")); // not a bool: on
        d.setText(QStringLiteral("x.acc"), QStringLiteral("hat"));
        d.setInteger(QStringLiteral("x.bm"), 4);
        Extras e(d);
        EXPECT_TRUE(e.relaxed());
        EXPECT_FALSE(e.scenesOn());
        EXPECT_TRUE(e.cuckooOn());
        EXPECT_TRUE(e.seasonOn());
        EXPECT_EQ(e.accessory(), QStringLiteral("hat"));
        EXPECT_EQ(e.birthMonth(), 4);

        int signals = 0;
        QObject::connect(&e, &Extras::changed, [&] { ++signals; });
        // The switch already read as on, so nothing changes for listeners and no signal is sent.
        // The write still takes place and replaces the integer 0 by a proper bool.
        e.setCuckooOn(true); // unchanged, but written back as a bool
        EXPECT_EQ(signals, 0);
        EXPECT_EQ(d.type(QStringLiteral("x.cuckoo")), Defaults::Type::Bool);
        e.setRelaxed(false);
        e.setBirthDay(12);
        EXPECT_EQ(signals, 2);
        // The fallback is true, so this fails if the key was removed instead of written as false.
        EXPECT_FALSE(d.boolValue(QStringLiteral("x.relaxed"), true));
        EXPECT_EQ(d.integer(QStringLiteral("x.bd")), 12);
    }
}

// ---- availability for side activities ----------------------------------------------------

TEST(CatBrainActivities, CanActOnlyWhenFreeAndIdleOrWalking) {
    // A new cat is sitting and free, and each row changes one thing about it, so a false can come
    // only from that one. Meowing counts as idle, unlike eating and sleeping.
    const struct {
        const char* name;
        std::function<void(CatFixture&, CatBrain&)> arrange;
        bool canAct;
    } cases[] = {
        {"sitting", [](CatFixture&, CatBrain&) {}, true},
        {"walking", [](CatFixture&, CatBrain& c) { c.setState(CatState::walking, 0); }, true},
        {"meowing", [](CatFixture&, CatBrain& c) { c.setState(CatState::meowing, 1); }, true},
        {"eating", [](CatFixture&, CatBrain& c) { c.setState(CatState::eating, 3); }, false},
        {"sleeping", [](CatFixture&, CatBrain& c) { c.setState(CatState::sleeping, 0); }, false},
        {"focus", [](CatFixture&, CatBrain& c) { c.focusMode = true; }, false},
        {"carrier", [](CatFixture&, CatBrain& c) { c.carrierMode = true; }, false},
        {"held", [](CatFixture&, CatBrain& c) { c.isHeld = true; }, false},
        {"entry jump", [](CatFixture&, CatBrain& c) { c.intro = Intro{}; }, false},
        {"laser", [](CatFixture&, CatBrain& c) { c.toy = ToyMode::laser; }, false},
        {"mouse out", [](CatFixture&, CatBrain& c) { c.mouse = Mouse{}; }, false},
        {"ball out", [](CatFixture&, CatBrain& c) { c.ball = Ball{}; }, false},
        {"bunny visiting", [](CatFixture&, CatBrain& c) { c.bunny = Bunny{}; }, false},
        {"in the house", [](CatFixture& f, CatBrain&) { f.house.setCatInside(true); }, false},
        {"idle-sleeping", [](CatFixture&, CatBrain& c) { c.rest.idleSleeping = true; }, false},
        {"hiding", [](CatFixture&, CatBrain& c) { c.catHidden = true; }, false},
    };
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        // Runs after make(), since the rows alter the living cat or, for the house, a service it
        // asks when canAct() is called.
        c.arrange(f, *cat);
        EXPECT_EQ(cat->canAct(), c.canAct) << c.name;
    }
}
