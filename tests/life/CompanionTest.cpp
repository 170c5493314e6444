#include "app/life/Companion.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace zovaz;

namespace {

constexpr double dt = 1.0 / 30;

// A kitten already on the Dock, sitting beside a cat at x 500 on [100, 900].
struct Shown {
    ScriptedRandom random{7};
    Companion c{&random};
    double now = 1000;
    Shown() { c.tick(now, true, dt, 500, 100, 900); }
    bool step(double seconds = dt) {
        now += seconds;
        return c.tick(now, true, seconds, 500, 100, 900);
    }
};

} // namespace

TEST(Companion, ComesIntoViewBesideTheCatWithinTheRange) {
    const struct {
        const char* name;
        double ownX, minX, maxX, x;
    } cases[] = {
        {"room on the right", 300, 100, 900, 450},
        {"cat near the right end", 850, 100, 900, 900},
        {"range narrower than a point", 20, 40, 10, 41},
        {"cat left of the range", -400, 100, 900, 100},
    };
    for (const auto& k : cases) {
        Companion c;
        c.mode = Companion::Mode::walk;
        c.x = 12;
        EXPECT_FALSE(c.tick(50, true, dt, k.ownX, k.minX, k.maxX)) << k.name;
        EXPECT_TRUE(c.active) << k.name;
        EXPECT_DOUBLE_EQ(c.x, k.x) << k.name;
        EXPECT_EQ(c.mode, Companion::Mode::sit) << k.name;
        EXPECT_DOUBLE_EQ(c.until, 52) << k.name;
        EXPECT_DOUBLE_EQ(c.modeSince, 50) << k.name;
    }
}

TEST(Companion, HidesWhereItStandsAndComesBackBesideTheCat) {
    Shown s;
    s.c.mode = Companion::Mode::walk;
    s.c.target = 800;
    s.c.visiting = true;
    for (int i = 0; i < 30; ++i)
        s.step();
    const double where = s.c.x;
    EXPECT_GT(where, 650);

    // Focus, the carrier or the entry jump: gone at once, nothing moves while hidden.
    s.now += dt;
    EXPECT_FALSE(s.c.tick(s.now, false, dt, 500, 100, 900));
    EXPECT_FALSE(s.c.active);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(s.c.tick(s.now += dt, false, dt, 500, 100, 900));
    EXPECT_DOUBLE_EQ(s.c.x, where);

    // Back next to the cat, sitting for 2 s; the visit it was walking to still counts.
    s.now += 5;
    s.c.tick(s.now, true, dt, 200, 100, 900);
    EXPECT_DOUBLE_EQ(s.c.x, 350);
    EXPECT_EQ(s.c.mode, Companion::Mode::sit);
    EXPECT_DOUBLE_EQ(s.c.until, s.now + 2);
    EXPECT_TRUE(s.c.visiting);
    EXPECT_DOUBLE_EQ(s.c.target, 800);
}

TEST(Companion, ChoosesItsNextActivityFromOneDraw) {
    const struct {
        double r;
        Companion::Mode mode;
        double extra; // the second draw: a duration's end or the walking target
        double until; // seconds after now; negative: unchanged
        double target;
        bool visiting;
    } cases[] = {
        {0.0, Companion::Mode::walk, 1.0, -1, 900, false}, // the far end of the range is reachable
        {0.3499, Companion::Mode::walk, 0.0, -1, 100, false}, {0.35, Companion::Mode::sit, 8, 8, 400, false},
        {0.55, Companion::Mode::sleep, 12, 12, 400, false},   {0.6999, Companion::Mode::sleep, 25, 25, 400, false},
        {0.70, Companion::Mode::walk, 0.2, -1, 560, true},   // visit on the right
        {0.8499, Companion::Mode::walk, 0.7, -1, 440, true}, // visit on the left
        {0.85, Companion::Mode::dance, 0.5, 3, 400, false},
    };
    for (const auto& k : cases) {
        Shown s;
        s.c.target = 400;
        s.c.until = s.now; // the sit is over
        s.random.then(k.r).then(k.mode == Companion::Mode::walk && !k.visiting ? 100 + 800 * k.extra : k.extra);
        s.now += dt;
        EXPECT_FALSE(s.c.tick(s.now, true, dt, 500, 100, 900)) << k.r;
        EXPECT_EQ(s.c.mode, k.mode) << k.r;
        if (k.until >= 0) {
            EXPECT_DOUBLE_EQ(s.c.until, s.now + k.until) << k.r;
        } else {
            EXPECT_DOUBLE_EQ(s.c.until, s.now - dt) << k.r;
        }
        EXPECT_DOUBLE_EQ(s.c.target, k.target) << k.r;
        EXPECT_EQ(s.c.visiting, k.visiting) << k.r;
    }
}

TEST(Companion, VisitTargetStaysInsideTheRange) {
    ScriptedRandom random;
    Companion c{&random};
    c.tick(0, true, dt, 100, 100, 900);
    c.until = 0;
    random.then(0.75).then(0.9); // a visit, on the left of a cat at the left end
    c.tick(dt, true, dt, 100, 100, 900);
    EXPECT_TRUE(c.visiting);
    EXPECT_DOUBLE_EQ(c.target, 100);
}

TEST(Companion, VisitsGiveAHeartAtMostEveryTwentySeconds) {
    Shown s;
    // Arrives at a visit: `gap` seconds after the previous heart.
    auto visit = [&s](double gap) {
        s.c.mode = Companion::Mode::walk;
        s.c.visiting = true;
        s.c.target = s.c.x + 1;
        s.now = s.c.lastHeart + gap - dt;
        return s.step();
    };
    s.c.x = 300;
    s.c.lastHeart = s.now - 100;
    EXPECT_TRUE(visit(100));
    const double first = s.c.lastHeart;
    EXPECT_FALSE(visit(15));
    EXPECT_DOUBLE_EQ(s.c.lastHeart, first);
    EXPECT_FALSE(s.c.visiting);
    EXPECT_EQ(s.c.mode, Companion::Mode::sit);
    EXPECT_TRUE(s.c.facingRight); // the cat at 500 is to its right
    EXPECT_DOUBLE_EQ(s.c.until, s.now + 7);
    s.c.lastHeart = 2000;
    EXPECT_FALSE(visit(20)); // exactly 20 s is not more than 20 s
    s.c.lastHeart = 2000;
    EXPECT_TRUE(visit(20.5));
}

TEST(Companion, WalksAtItsSpeedAndTurnsBackAfterOvershooting) {
    Shown s;
    s.c.x = 300;
    s.c.mode = Companion::Mode::walk;
    s.c.target = 309;
    s.step(0.25);
    EXPECT_DOUBLE_EQ(s.c.x, 313.75); // past the target and out of the arrival window
    EXPECT_TRUE(s.c.facingRight);
    EXPECT_EQ(s.c.mode, Companion::Mode::walk);
    s.step(0.25);
    EXPECT_DOUBLE_EQ(s.c.x, 300);
    EXPECT_FALSE(s.c.facingRight);
    // At 30 Hz it reaches the target and sits.
    for (int i = 0; i < 10 && s.c.mode == Companion::Mode::walk; ++i)
        s.step();
    EXPECT_EQ(s.c.mode, Companion::Mode::sit);
    EXPECT_NEAR(s.c.x, 309, 4);
    EXPECT_GE(s.c.until - s.now, 4);
    EXPECT_LE(s.c.until - s.now, 8);
}

TEST(Companion, EachModePlaysItsStrip) {
    const struct {
        Companion::Mode mode;
        int row, frames;
        double fps;
    } cases[] = {
        {Companion::Mode::sit, 0, 6, 6},
        {Companion::Mode::walk, 5, 6, 8},
        {Companion::Mode::sleep, 3, 4, 2},
        {Companion::Mode::dance, 11, 4, 6},
    };
    for (const auto& k : cases) {
        const SpriteAnim a = companionAnim(k.mode);
        EXPECT_EQ(a.sheet, kCurrentSkinSheet);
        EXPECT_EQ(a.row, k.row);
        EXPECT_EQ(a.frames, k.frames);
        EXPECT_DOUBLE_EQ(a.fps, k.fps);
        EXPECT_EQ(a.w, 64);
        EXPECT_EQ(a.h, 64);
        EXPECT_LT(a.y, 0);
    }
}
