/*
 * Drives a cat through its behaviour step by step and checks the state, position, timers and
 * rewards it ends up with. Each test makes a cat from a fixture, calls calm on it and then sets
 * just the fields that matter. Time moves either through runFor and runUntil, or by changing the
 * fixture's clock and calling updateBehaviour directly, which lands exactly on a threshold. Clock,
 * profile, house and random draws are reached through the fixture, so a scripted draw has to be
 * queued before the step that consumes it.
 */
#include "CatRun.h"

#include "app/life/Achievements.h"

#include <gtest/gtest.h>

using namespace zovaz;
using namespace zovaz::test;

// ---- the fall ---------------------------------------------------------------------

TEST(CatBehaviour, AFallFromOneHundredLandsOnTheNinthTick) {
    // The landing is pinned to a tick, not a duration: still in the air after eight, down after
    // the ninth. A change to the fall's acceleration or to the tick length can shift it.
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    int layouts = 0;
    // Counts layout notifications over the whole hold and fall. The total of two below means that
    // neither the drag nor the ticks in the air may add one.
    cat->hooks.layoutChanged = [&] { ++layouts; };
    cat->beginHold();
    cat->dragHeld(500, 100);
    cat->releaseHold();
    EXPECT_EQ(cat->state, CatState::dropping);
    for (int tick = 1; tick <= 8; ++tick) {
        runFor(f, *cat, tickStep);
        ASSERT_TRUE(cat->motion.dropping) << "landed early, on tick " << tick;
        EXPECT_GT(cat->heldY, 0);
    }
    runFor(f, *cat, tickStep);
    EXPECT_FALSE(cat->motion.dropping);
    EXPECT_EQ(cat->heldY, 0);
    EXPECT_EQ(cat->motion.dropV, 0);
    EXPECT_EQ(cat->state, CatState::meowing);
    EXPECT_EQ(cat->motion.stateDuration, 1.2);
    EXPECT_EQ(layouts, 2); // picked up, landed
    // This has to be an ASSERT, because back() on an empty container is undefined behaviour.
    ASSERT_FALSE(cat->effects->empty());
    EXPECT_EQ(cat->effects->back().x, 500);

    // The next fall starts from rest.
    cat->beginHold();
    // Same height as before, so the same eight ticks must pass in the air. Speed left over from
    // the first landing would bring the cat down sooner.
    cat->dragHeld(500, 100);
    cat->releaseHold();
    runFor(f, *cat, 8 * tickStep);
    EXPECT_TRUE(cat->motion.dropping);
}

// The clock falls together with the cat, its lift following heldY down to 0. Landing restarts the
// cuckoo: born moves from five seconds ago to the landing moment and lastPop goes from 2 back to
// -1, while the count n stays 3.
TEST(CatBehaviour, AClockFallIsSlowerAndStartsTheChimeOnLanding) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->clockProp = HobbyProp{QStringLiteral("c"), QStringLiteral("cuckoo"), 400, 100, 1};
    cat->cuckoo = CuckooState{400, f.clock.now() - 5, 3, std::nullopt, false};
    cat->activity.lastPop = 2;
    cat->motion.dropping = true;
    cat->heldY = 100;
    cat->motion.dropV = 0;
    // From rest, fall time grows with the square root of 2200 / 1000, about 1.48, so the nine
    // ticks that suffice for an ordinary fall from 100 are too few here.
    runFor(f, *cat, 9 * tickStep);
    EXPECT_TRUE(cat->motion.dropping); // 1000 instead of 2200: still in the air
    EXPECT_EQ(cat->clockProp()->lift, cat->heldY);
    ASSERT_TRUE(runUntil(f, *cat, 2, [&] { return !cat->motion.dropping; }));
    EXPECT_TRUE(cat->cuckoo()->landed);
    EXPECT_EQ(cat->cuckoo()->n, 3);
    // Exact equality works because runUntil stops as soon as the fall has ended, with the
    // fixture's clock still at that tick.
    EXPECT_EQ(cat->cuckoo()->born, f.clock.now());
    EXPECT_EQ(cat->clockProp()->lift, 0);
    EXPECT_EQ(cat->activity.lastPop, -1);
}

// ---- layers ---------------------------------------------------------------------------

TEST(CatBehaviour, LayersTakeTheTickInTheirOrder) {
    // Each block sets up a lower layer that would like to act and shows a higher one winning. The
    // cat is shared, so what one block leaves behind, such as the zero energy, carries into the
    // next.
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    // An entry jump holds everything.
    cat->energy = 0;
    // With energy at 0 the cat would otherwise fall asleep in this update; staying in sitting
    // shows that the intro is looked at first.
    cat->intro = Intro{700, 700, 300, f.clock.now()};
    cat->updateBehaviour(f.clock.now(), tickStep);
    EXPECT_EQ(cat->state, CatState::sitting);
    cat->intro = std::nullopt;

    // A held cat is not put to sleep, however tired.
    cat->beginHold();
    runFor(f, *cat, 1);
    EXPECT_EQ(cat->state, CatState::held);
    cat->releaseHold();
    runFor(f, *cat, 1);

    // Focus mode: the box, even with no energy.
    cat->setFocusMode(true);
    cat->setState(CatState::sitting, 1);
    runFor(f, *cat, tickStep);
    EXPECT_EQ(cat->state, CatState::inBox);
    cat->setFocusMode(false);

    // Exhausted: sleep where it stands, even on the way to food.
    cat->energy = 0;
    // Hunger 50 and a filled bowl make the trip to food a real alternative, so sleeping here means
    // exhaustion outranks it.
    cat->hunger = 50;
    addPiece(*cat, piece(FurnitureKind::bowl, 900, 50));
    cat->setState(CatState::goingToFood, 0);
    runFor(f, *cat, tickStep);
    EXPECT_EQ(cat->state, CatState::sleeping);
    // A sleep from exhaustion has no end time, so of the ways to wake tested further down, running
    // out of time cannot apply.
    EXPECT_EQ(cat->rest.sleepUntil, Clock::distantFuture);
    EXPECT_FALSE(cat->rest.sleepingOnBed);
}

// ---- idle sleep -------------------------------------------------------------------------

TEST(CatBehaviour, IdleSleepComesAfterTwentyMinutesAndEndsWithHunger) {
    struct C {
        const char* name;
        bool showHouse;
        bool bed;
        CatState state;
        bool inside;
    };
    // The order of preference: the house if it is shown, even when there is a bed, then the bed,
    // then the spot where the cat lies. The bed needs a walk first, so that row expects
    // goingToProp, with idleSleeping already set on the way.
    const C cases[] = {
        {"into the house", true, true, CatState::sleeping, true},
        {"to the bed", false, true, CatState::goingToProp, false},
        {"where it is", false, false, CatState::sleeping, false},
    };
    for (const auto& c : cases) {
        CatFixture f;
        f.profile.setShowHouse(c.showHouse);
        auto cat = f.make();
        calm(*cat);
        if (c.bed)
            addPiece(*cat, piece(FurnitureKind::bed, 900));
        const double start = f.clock.now();
        cat->rest.lastActivity = start;
        // The long duration keeps lying from running out during the twenty-minute jump, so a
        // change of state can only come from idle sleep.
        cat->setState(CatState::lying, 5000);
        f.clock.set(start + 1200);
        cat->updateBehaviour(f.clock.now(), tickStep);
        EXPECT_EQ(cat->state, CatState::lying) << c.name << ": not before more than 1200 s";
        // The limit is strict: 1200 s of inactivity is not enough, 1200.5 s is.
        f.clock.set(start + 1200.5);
        cat->updateBehaviour(f.clock.now(), tickStep);
        EXPECT_EQ(cat->state, c.state) << c.name;
        EXPECT_TRUE(cat->rest.idleSleeping) << c.name;
        EXPECT_EQ(f.house.catInside(), c.inside) << c.name;
    }

    // Not while hungry, and a hungry idle sleeper wakes.
    CatFixture f;
    f.profile.setShowHouse(false);
    auto cat = f.make();
    calm(*cat);
    cat->hunger = 24.9;
    // 5000 s is far beyond the 1200 s limit, so hunger alone keeps the cat awake at 24.9. At 30
    // the same cat falls asleep, directly in place because there is neither house nor bed.
    cat->rest.lastActivity = f.clock.now() - 5000;
    cat->setState(CatState::lying, 5000);
    cat->updateBehaviour(f.clock.now(), tickStep);
    EXPECT_EQ(cat->state, CatState::lying);
    cat->hunger = 30;
    cat->updateBehaviour(f.clock.now(), tickStep);
    EXPECT_EQ(cat->state, CatState::sleeping);
    // Almost no energy, yet hunger still ends the idle sleep. The value stays above 0, since at 0
    // exhaustion would claim the cat.
    cat->energy = 0.5;
    cat->hunger = 24.9;
    cat->updateBehaviour(f.clock.now(), tickStep);
    EXPECT_EQ(cat->state, CatState::sitting);
    EXPECT_FALSE(cat->rest.idleSleeping);
    // Waking counts as activity. Without the reset the old timestamp would still be past the
    // limit, and the cat could doze off again once fed.
    EXPECT_EQ(cat->rest.lastActivity, f.clock.now());
}

TEST(CatBehaviour, ACatInItsHouseComesOutWhenHungryOrTheHouseIsHidden) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    f.house.setCatInside(true);
    cat->rest.idleSleeping = true;
    cat->setState(CatState::sleeping, 0);
    runFor(f, *cat, 1);
    EXPECT_TRUE(f.house.catInside());
    EXPECT_EQ(cat->state, CatState::sleeping);
    // Hiding the house affects a cat already asleep in it: one tick later it is out, awake and no
    // longer marked as an idle sleeper.
    f.profile.setShowHouse(false);
    runFor(f, *cat, tickStep);
    EXPECT_FALSE(f.house.catInside());
    EXPECT_FALSE(cat->rest.idleSleeping);
    EXPECT_EQ(cat->state, CatState::sitting);
}

TEST(CatBehaviour, OrdinarySleepEndsByEnergyTimeOrFood) {
    struct C {
        const char* name;
        double energy, hunger, until, fill;
        bool wakes;
    };
    // The rows sit on the edges: energy 98 wakes and 97.9 does not, while getting up for food
    // needs more than 30 energy, so 31 wakes and 30 does not. Hunger 49 without a bowl changes
    // nothing.
    const C cases[] = {
        {"rested", 98, 95, 1e12, 0, true},
        {"not yet rested", 97.9, 95, 1e12, 0, false},
        {"its time is up", 50, 95, 0, 0, true},
        {"hungry with food waiting", 31, 49, 1e12, 30, true},
        {"too tired to get up for food", 30, 49, 1e12, 30, false},
        {"hungry without food", 50, 49, 1e12, 0, false},
    };
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        calm(*cat);
        cat->energy = c.energy;
        cat->hunger = c.hunger;
        if (c.fill > 0)
            addPiece(*cat, piece(FurnitureKind::bowl, 900, c.fill));
        cat->setState(CatState::sleeping, 0);
        // An until of 0 becomes the current time, so that row also shows that the end moment
        // itself already counts as over.
        cat->rest.sleepUntil = c.until > 1 ? f.clock.now() + c.until : f.clock.now();
        cat->updateBehaviour(f.clock.now(), tickStep);
        EXPECT_EQ(cat->state != CatState::sleeping, c.wakes) << c.name;
    }
}

// ---- moving states --------------------------------------------------------------------------

TEST(CatBehaviour, ArrivalsAtFurnitureByKind) {
    struct C {
        FurnitureKind kind;
        double pieceX, standX;
        CatState state;
        double duration;
    };
    // The cat stands on the bed, 55 left of the post and 120 from the tree. For trees at 500 and
    // 100 that gives 380 and 220, both on the side of the starting x of 300. The bed's duration is
    // 0 because rest.sleepUntil limits that sleep.
    const C cases[] = {
        {FurnitureKind::bed, 500, 500, CatState::sleeping, 0},
        {FurnitureKind::post, 500, 445, CatState::scratching, 4},
        {FurnitureKind::tree, 500, 380, CatState::sitting, 6},
        {FurnitureKind::tree, 100, 220, CatState::sitting, 6},
    };
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        calm(*cat);
        cat->x = 300;
        const Furniture p = piece(c.kind, c.pieceX);
        addPiece(*cat, p);
        cat->care.targetFurnitureID = p.id;
        cat->setState(CatState::goingToProp, 0);
        ASSERT_TRUE(runUntil(f, *cat, 10, [&] { return cat->state != CatState::goingToProp; }));
        // Compared exactly: arrival must leave the cat on the standing point itself, not merely
        // within a step of it.
        EXPECT_EQ(cat->x, c.standX);
        EXPECT_EQ(cat->state, c.state);
        EXPECT_EQ(cat->motion.stateDuration, c.duration);
        EXPECT_EQ(cat->facingRight, c.pieceX > c.standX);
        if (c.kind == FurnitureKind::bed) {
            EXPECT_TRUE(cat->rest.sleepingOnBed);
            EXPECT_NEAR(cat->rest.sleepUntil, f.clock.now() + 25, 1e-6); // rested: a nap
            EXPECT_EQ(f.profile.counter(counters::bedSleeps), 1);
        }
    }
}

TEST(CatBehaviour, ASlowCatWalksAtFourTenths) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->x = 300;
    // The target is 700 away and two seconds cover only 84, so the cat does not arrive and both
    // measurements are pure walking.
    cat->motion.walkTarget = 1000;
    cat->setState(CatState::walking, 15);
    runFor(f, *cat, 1);
    EXPECT_NEAR(cat->x, 360, 0.01);
    // Normal speed is 60 per second, taking x from 300 to 360. Low battery cuts it to 0.4 * 60 =
    // 24, hence 384 after the next second.
    cat->desktop.lowBattery = true;
    runFor(f, *cat, 1);
    EXPECT_NEAR(cat->x, 384, 0.01);
}

TEST(CatBehaviour, BattingShakesTheIconOnceAfterThreeTenths) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->x = 500;
    cat->dock.dockIcons = {DockIcon::make(QStringLiteral("Files"), {}, 600, {})};
    cat->icons.targetIconID = QStringLiteral("Files");
    cat->setState(CatState::goingToIcon, 0);
    f.random.then(3); // the bat kind
    ASSERT_TRUE(runUntil(f, *cat, 5, [&] { return cat->state == CatState::battingIcon; }));
    EXPECT_EQ(cat->x, 555);
    EXPECT_EQ(cat->icons.batKind, 3);
    EXPECT_EQ(cat->motion.stateDuration, 2.7);
    // The shake is timed from the start of the batting state. Its born must be start + 0.3
    // exactly, not the time of the tick that noticed it.
    const double start = cat->motion.stateStart;
    runFor(f, *cat, 0.25);
    EXPECT_TRUE(cat->iconShakes->empty());
    runFor(f, *cat, 0.5);
    ASSERT_EQ(cat->iconShakes->size(), 1u);
    EXPECT_EQ(cat->iconShakes->front().kind, 3);
    EXPECT_EQ(cat->iconShakes->front().born, start + 0.3);
    // About 2.25 s into a batting of 2.7 s, so the cat is still at it and a repeated shake would
    // show up here.
    runFor(f, *cat, 1.5);
    EXPECT_EQ(cat->iconShakes->size(), 1u);
}

TEST(CatBehaviour, AWeatherVisitLeftForFoodReactsAtTheNextIcon) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->x = 500;
    cat->desktop.weatherInfo = WeatherInfo{20, WeatherInfo::Kind::cloudy, {}};
    // The flag outlives the state that set it, so it is what makes the arrival a weather reaction.
    // It must be cleared on arrival, or a later icon would trigger the reaction again.
    cat->desktop.weatherVisit = true;
    cat->dock.dockIcons = {DockIcon::make(QStringLiteral("Weather"), {}, 560, {})};
    cat->icons.targetIconID = QStringLiteral("Weather");
    cat->setState(CatState::goingToIcon, 0);
    ASSERT_TRUE(runUntil(f, *cat, 3, [&] { return cat->state != CatState::goingToIcon; }));
    EXPECT_EQ(cat->state, CatState::lookingAtIcon);
    EXPECT_EQ(cat->motion.stateDuration, 4);
    EXPECT_FALSE(cat->desktop.weatherVisit);

    // A vanished icon ends the visit.
    cat->desktop.weatherVisit = true;
    cat->icons.targetIconID = QStringLiteral("Gone");
    cat->setState(CatState::goingToIcon, 0);
    runFor(f, *cat, tickStep);
    EXPECT_FALSE(cat->desktop.weatherVisit);
}

// ---- the mouse ------------------------------------------------------------------------------------

TEST(CatBehaviour, AMouseIsCaughtOnlyWhenOlderThanSixTenths) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->x = 600;
    cat->mouse = Mouse{610, 1, f.clock.now() - 0.5, 0, f.clock.now() + 10, 0};
    cat->setState(CatState::chasingMouse, 0);
    cat->updateBehaviour(f.clock.now(), tickStep);
    // The arrow on the field reaches the optional itself, so this asks whether a mouse exists.
    // Reading the mouse's own fields goes through mouse() and needs one to be present.
    EXPECT_TRUE(cat->mouse->has_value());
    f.clock.advance(0.2);
    // Every mouse achievement already earned, so only the catch pays.
    f.profile.setCounter(counters::mice, 100000);
    f.profile.checkAchievements();
    const qint64 bones = f.profile.bones();
    // The update above may have moved both, so cat and mouse are put back 10 apart. Now only the
    // age differs from the first try: 0.7 s instead of 0.5 s.
    cat->x = 600;
    cat->mouse = Mouse{610, 1, f.clock.now() - 0.7, 0, f.clock.now() + 10, 0};
    f.random.then(0.2); // a double catch
    cat->updateBehaviour(f.clock.now(), tickStep);
    EXPECT_FALSE(cat->mouse->has_value());
    EXPECT_EQ(cat->state, CatState::pouncing);
    EXPECT_TRUE(cat->facingRight);
    // A double catch raises the counter by one only; the doubling shows in the reward,
    // catchReward(2).
    EXPECT_EQ(f.profile.counter(counters::mice), 100001);
    EXPECT_EQ(f.profile.bones(), bones + f.profile.catchReward(2));
    EXPECT_EQ(cat->effects->back().emoji, QStringLiteral("+%1 🐟").arg(f.profile.catchReward(2)));
    EXPECT_EQ(cat->happiness, 78);
}

TEST(CatBehaviour, TheMouseComesWhenDueAndGoesHomeAfterTwelveSeconds) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->dock.trashX = 1300;
    cat->x = 200;
    cat->schedule.nextMouseAt = f.clock.now() + 1;
    cat->setState(CatState::lying, 100); // the lying cat lets it run
    runFor(f, *cat, 0.5);
    EXPECT_FALSE(cat->mouse->has_value()); // not due yet
    // This draw becomes the wait until the next mouse, which is why nextMouseAt is checked against
    // born + 1000. Queue it before the run that passes the due time.
    f.random.then(1000);
    runFor(f, *cat, 0.6);
    ASSERT_TRUE(cat->mouse->has_value());
    EXPECT_EQ(cat->mouse()->x, 1300);
    EXPECT_NEAR(cat->schedule.nextMouseAt, cat->mouse()->born + 1000, 1e-6);
    EXPECT_EQ(cat->state, CatState::chasingMouse);
    // Copied now because the mouse is gone by the time its age is checked.
    const double born = cat->mouse()->born;

    // Keep the cat away from it: the mouse flees, then runs home and escapes.
    cat->setState(CatState::lying, 100);
    // The mouse was at most about 0.1 s old, so another 0.4 s stays under the 0.55 s it keeps
    // still.
    runFor(f, *cat, 0.4);
    EXPECT_EQ(cat->mouse()->x, 1300); // still for 0.55 s
    ASSERT_TRUE(runUntil(f, *cat, 30, [&] { return !cat->mouse->has_value(); }));
    EXPECT_GT(f.clock.now() - born, 12);
    // A chase whose mouse has vanished must end by itself: the next tick drops to sitting for 1.5
    // s.
    cat->setState(CatState::chasingMouse, 0);
    runFor(f, *cat, tickStep);
    EXPECT_EQ(cat->state, CatState::sitting);
    EXPECT_EQ(cat->motion.stateDuration, 1.5);
}
