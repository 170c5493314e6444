/*
 * Checks the cat's playthings: the ball and its yarn trail, the wand and laser that follow the
 * pointer, and the mouse. The physics tests call updateBall() or updateMouse() directly with a
 * chosen time step, so the cat's own behaviour cannot interfere. The chase tests tick the whole
 * cat and watch its state change. Random draws are scripted in the order the code takes them,
 * which makes positions and speeds exact.
 */
#include "CatRun.h"

#include "app/life/Achievements.h"

#include <gtest/gtest.h>

using namespace zovaz;
using namespace zovaz::test;

// Pins single steps of the ball. Gravity of 1800 changes the speed first and the new speed then
// moves the ball: after 0.1 s in the air the speed is -180 and the height 50 - 180 * 0.1 = 32.
TEST(CatToys, BallPhysicsFigures) {
    struct C {
        const char* name;
        Ball start;
        double dt;
        double x, vx, y, vy;
    };
    // In a step of 1/30 s gravity takes 1800 / 30 = 60 off the speed. The bounce and settle rows
    // add that amount beforehand, so the ball meets the ground at exactly -100 or -80.
    const double dt = tickStep;
    const C cases[] = {
        // At rest on the ground it stays there.
        {"rest", {500, 0, 0, 0, 0, {}, false}, dt, 500, 0, 0, 0},
        // Landing at -100 bounces up at 50; at -80 it stops.
        {"bounce", {500, 0, 1, -100 + 1800 * dt, 0, {}, false}, dt, 500, 0, 0, 50},
        {"settle", {500, 0, 1, -80 + 1800 * dt, 0, {}, false}, dt, 500, 0, 0, 0},
        // Past the walls, 20 beyond the range, it turns back at 0.7 of its speed.
        {"left wall", {52, -200, 0, 0, 0, {}, false}, dt, 50, 140, 0, 0},
        {"right wall", {1418, 200, 0, 0, 0, {}, false}, dt, 1420, -140, 0, 0},
        // In the air there is no friction.
        {"in the air", {500, 100, 50, 0, 0, {}, false}, 0.1, 510, 100, 50 - 18, -180},
    };
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        cat->ball = c.start;
        cat->updateBall(f.clock.now(), c.dt);
        ASSERT_TRUE(cat->ball->has_value()) << c.name;
        EXPECT_NEAR(cat->ball()->x, c.x, 1e-9) << c.name;
        EXPECT_NEAR(cat->ball()->vy, c.vy, 1e-9) << c.name;
        EXPECT_NEAR(cat->ball()->y, c.y, 1e-9) << c.name;
        // The table gives the speed just after the wall, 200 * 0.7 = 140. These balls are also on
        // the ground, so the step's friction still applies: 140 * 0.4^(1/30), about 135.8. The
        // other rows are airborne or have no sideways speed, so friction changes nothing there.
        if (std::string(c.name).find("wall") != std::string::npos)
            EXPECT_NEAR(cat->ball()->vx, c.vx * std::pow(0.4, c.dt), 1e-9) << c.name;
        else
            EXPECT_NEAR(cat->ball()->vx, c.vx, 1e-9) << c.name;
    }

    // A ball rolling at 320 on the ground for one second slows to 128.
    CatFixture f;
    auto cat = f.make();
    cat->ball = Ball{300, 320, 0, 0, 0, {}, false};
    // Friction is a power of the step length, so thirty steps of 1/30 s multiply to a single
    // factor of 0.4 and 320 becomes 128. The clock need not advance, because the step alone drives
    // the motion.
    for (int i = 0; i < 30; ++i)
        cat->updateBall(f.clock.now(), 1.0 / 30);
    EXPECT_NEAR(cat->ball()->vx, 128, 1e-9);
    EXPECT_EQ(cat->ball()->y, 0);
}

// Follows one yarn ball from the throw to the end of its trail, then checks how switching toys and
// focus mode affect play.
TEST(CatToys, ThrowingAndTheTrail) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    // The first draw is the starting place and the second the side: 0.7 sends the ball left at
    // 320. The yarn trail starts at the same 640.
    f.random.then(640).then(0.7);
    cat->throwBall(true);
    ASSERT_TRUE(cat->ball->has_value());
    EXPECT_EQ(cat->ball()->x, 640);
    EXPECT_EQ(cat->ball()->vx, -320);
    EXPECT_TRUE(cat->ball()->yarn);
    EXPECT_EQ(cat->yarn(), std::vector<double>{640});
    EXPECT_EQ(cat->state, CatState::chasingBall);
    EXPECT_EQ(f.profile.counter(counters::balls), 1);

    // A second throw while one is out does nothing, not even count.
    cat->throwBall(false);
    EXPECT_EQ(f.profile.counter(counters::balls), 1);

    // Choosing the wand takes the ball away and ends the trail.
    cat->setToyMode(ToyMode::wand);
    EXPECT_FALSE(cat->ball->has_value());
    // The trail is not wiped with the ball. Its end time is noted, and it must be gone once the
    // 6.6 s run below is over.
    EXPECT_EQ(cat->play.yarnEnd, f.clock.now());
    EXPECT_EQ(cat->state, CatState::watchingToy);
    EXPECT_EQ(cat->menuStats().toy, ToyMode::wand);
    cat->throwBall(false); // no ball while a toy is on
    EXPECT_FALSE(cat->ball->has_value());
    runFor(f, *cat, 6.6);
    EXPECT_TRUE(cat->yarn->empty());

    // Putting the toy away must also release the cat from watching it; otherwise it would go on
    // staring at nothing. It sits for a second and then chooses again.
    cat->setToyMode(ToyMode::none);
    EXPECT_EQ(cat->state, CatState::sitting);
    EXPECT_EQ(cat->motion.stateDuration, 1);

    // In focus mode the toy switch springs back.
    cat->setFocusMode(true);
    cat->setToyMode(ToyMode::laser);
    EXPECT_EQ(cat->toy, ToyMode::none);
    EXPECT_EQ(cat->menuStats().toy, ToyMode::none);
}

// Checks how the pointer becomes the toy's position. The wand's tip hangs 50 below the pointer but
// no lower than 25, so a height of 200 gives 150 and a height of 3 gives 25. The laser dot always
// lies on the ground.
TEST(CatToys, ThePointerToyPoint) {
    CatFixture f;
    auto cat = f.make();
    std::optional<QPointF> pointer = QPointF(400, 200);
    // The hook reads the local variable by reference, so moving or clearing it later in the test
    // is what the cat sees at its next update.
    cat->hooks.pointerProvider = [&] { return pointer; };
    cat->updateToyPoint();
    EXPECT_EQ(cat->toyPoint(), QPointF(0, 0)); // no toy: unchanged
    cat->setToyMode(ToyMode::wand);
    cat->updateToyPoint();
    EXPECT_EQ(cat->toyPoint(), QPointF(400, 150));
    pointer = QPointF(410, 3);
    cat->updateToyPoint();
    EXPECT_EQ(cat->toyPoint(), QPointF(410, 25));
    cat->setToyMode(ToyMode::laser);
    cat->updateToyPoint();
    EXPECT_EQ(cat->toyPoint(), QPointF(410, 0));
    // With no pointer to read, the toy keeps its last point instead of jumping to the origin.
    pointer.reset();
    cat->updateToyPoint();
    EXPECT_EQ(cat->toyPoint(), QPointF(410, 0));
}

// Checks what the cat does once a toy is within reach, then the distances at which it starts
// running. Reach is 45 to either side, so the table's toys, at most 40 away, are watched first and
// not chased.
TEST(CatToys, TheToyChaseWatchesPouncesAndLeaps) {
    struct C {
        const char* name;
        ToyMode mode;
        double toyX, toyY;
        CatState after; // once the cat has watched for 0.6 s
        double duration;
        double leapHeight;
    };
    const C cases[] = {
        {"a wand up high: a leap", ToyMode::wand, 520, 100, CatState::leaping, 0.86, 70},
        {"a low wand: a pounce", ToyMode::wand, 520, 50, CatState::pouncing, 0.7, 60},
        {"a very high wand leaps at most 110", ToyMode::wand, 480, 150, CatState::leaping, 0.86, 105},
        {"the laser: a pounce", ToyMode::laser, 540, 0, CatState::pouncing, 0.7, 60},
    };
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        calm(*cat);
        cat->x = 500;
        cat->setToyMode(c.mode);
        cat->toyPoint = QPointF(c.toyX, c.toyY);
        runFor(f, *cat, 0.45);
        EXPECT_EQ(cat->state, CatState::watchingToy) << c.name;
        runFor(f, *cat, 0.15);
        EXPECT_EQ(cat->state, c.after) << c.name;
        EXPECT_EQ(cat->motion.stateDuration, c.duration) << c.name;
        // In the leaping rows the height is 0.7 of the toy's: 100 gives 70 and 150 gives 105. A
        // pounce uses 60 whatever the toy's height.
        EXPECT_EQ(cat->motion.leapHeight, c.leapHeight) << c.name;
        EXPECT_EQ(cat->facingRight, c.toyX >= 500) << c.name;
        // Read while the jump is under way, since the reward comes at its end. One second outlasts
        // both the 0.86 s leap and the 0.7 s pounce, and the tolerance leaves room for the slow
        // drift of happiness.
        const double happy = cat->happiness;
        runFor(f, *cat, 1);
        EXPECT_EQ(cat->state, CatState::watchingToy) << c.name;
        EXPECT_NEAR(cat->happiness, happy + 2, 0.01) << c.name << ": a good catch";
    }

    // Beyond 45 it chases at 170; beyond 220 at 320.
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->x = 500;
    cat->setToyMode(ToyMode::laser);
    // A distance of 46 is just past the reach of 45, so one tick moves the cat at the slow speed:
    // 500 + 170 / 30, about 505.67.
    cat->toyPoint = QPointF(546, 0);
    runFor(f, *cat, tickStep);
    EXPECT_EQ(cat->state, CatState::chasingToy);
    EXPECT_FALSE(cat->motion.fastChase);
    EXPECT_NEAR(cat->x, 500 + 170 * tickStep, 0.01);
    // Put back to 500 so that the toy at 721 is 221 away, just over the limit for the fast chase.
    cat->x = 500;
    cat->toyPoint = QPointF(721, 0);
    runFor(f, *cat, tickStep);
    EXPECT_TRUE(cat->motion.fastChase);
    EXPECT_NEAR(cat->x, 500 + 320 * tickStep, 0.01);
    // The toy point is followed only inside the walking range.
    cat->toyPoint = QPointF(5000, 0);
    // Ten seconds at 320 would cover 3200, far more than the way to the Dock's end, so only the
    // range limit can stop the cat.
    runFor(f, *cat, 10);
    EXPECT_LE(cat->x, cat->dock.maxX);
}

// Gives the cat one obstacle at a time and expects no mouse, then shows that a merely busy cat is
// no obstacle.
TEST(CatToys, TheMouseStaysHomeInTheseCases) {
    struct C {
        const char* name;
        std::function<void(CatBrain&, CatFixture&)> setup;
    };
    const C cases[] = {
        {"in the house", [](CatBrain&, CatFixture& f) { f.house.setCatInside(true); }},
        {"a mouse is out", [](CatBrain& c, CatFixture&) { c.mouse = Mouse{}; }},
        {"focus", [](CatBrain& c, CatFixture&) { c.focusMode = true; }},
        {"editing", [](CatBrain& c, CatFixture&) { c.editMode = true; }},
        {"a toy", [](CatBrain& c, CatFixture&) { c.toy = ToyMode::laser; }},
        {"asleep", [](CatBrain& c, CatFixture&) { c.setState(CatState::sleeping, 0); }},
        {"eating", [](CatBrain& c, CatFixture&) { c.setState(CatState::eating, 3); }},
        {"in the trash", [](CatBrain& c, CatFixture&) { c.setState(CatState::inTrash, 3); }},
    };
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        calm(*cat);
        c.setup(*cat, f);
        // The time of the last mouse is the evidence, because one of the rows already has a mouse
        // out and its presence would prove nothing.
        const double before = cat->play.lastMouseAt;
        cat->maybeSpawnMouse();
        EXPECT_EQ(cat->play.lastMouseAt, before) << c.name;
    }
    // A busy cat lets it run; it finds it at its next choice.
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->setState(CatState::scratching, 3);
    cat->maybeSpawnMouse();
    ASSERT_TRUE(cat->mouse->has_value());
    EXPECT_EQ(cat->mouse()->x, 1360);
    EXPECT_EQ(cat->state, CatState::scratching);
    // Ends the scratching at once instead of waiting out its 3 s. The mouse is not taken up until
    // this next choice.
    cat->finishState();
    EXPECT_EQ(cat->state, CatState::chasingMouse);
}

// Moves the mouse by single steps at times passed in by hand, with the cat fixed at 500 to its
// left.
TEST(CatToys, TheMouseFleesInBurstsAndBouncesOffTheEnds) {
    CatFixture f;
    auto cat = f.make();
    cat->x = 500;
    const double t = f.clock.now();
    // The next burst is ten seconds off, so this is the plain run: 600 + 118 * 0.1 = 611.8.
    cat->mouse = Mouse{600, 1, t - 1, Clock::distantPast, t + 10, Clock::distantPast};
    cat->updateMouse(t, 0.1);
    EXPECT_NEAR(cat->mouse()->x, 611.8, 1e-9); // away from the cat at 118
    cat->mouse = Mouse{600, 1, t - 1, Clock::distantPast, t, Clock::distantPast};
    // With the burst due now, the mouse sprints for 0.5 s at 205, reaching 620.5. The draw sets
    // the wait until the next burst, counted from now and not from the sprint's end.
    f.random.then(2);
    cat->updateMouse(t, 0.1);
    EXPECT_NEAR(cat->mouse()->x, 620.5, 1e-9); // a sprint at 205
    EXPECT_EQ(cat->mouse()->burstUntil, t + 0.5);
    EXPECT_EQ(cat->mouse()->nextBurst, t + 2);
    // Off the right end: back on it, turned, and held that way for 1 s.
    cat->mouse = Mouse{1399, 1, t - 1, Clock::distantPast, t + 10, Clock::distantPast};
    // The step would reach 1399 + 11.8 = 1410.8, so the mouse is set back to the end at 1400 and
    // turned round.
    cat->updateMouse(t, 0.1);
    EXPECT_EQ(cat->mouse()->x, 1400);
    EXPECT_EQ(cat->mouse()->dir, -1);
    EXPECT_EQ(cat->mouse()->turnUntil, t + 1);
    // Half a second later the turn still holds. Without it, fleeing from the cat would send the
    // mouse straight back against the end.
    cat->updateMouse(t + 0.5, 0.1);
    EXPECT_EQ(cat->mouse()->dir, -1); // toward the cat while the turn holds
}
