/*
 * Scripted random draws drive the cat's choice of its next activity, and the tests check what it
 * picks and how many draws that cost. A table sets up one situation per row on a calmed cat,
 * queues the draws, calls chooseNextActivity and compares state, duration and leftover draws. The
 * remaining tests check the target the choice stores and then call walkStep and startWalk
 * directly. Draws must be queued before the call that takes them, and in the order it takes them.
 */
#include "CatRun.h"

#include "app/life/UsageStats.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zovaz;
using namespace zovaz::test;

namespace {

// One row of the table: a situation, the draws it costs and the outcome. The draw list is as much
// a part of the expectation as the state, because it shows which rules were asked before one
// decided.
struct RuleCase {
    const char* name;
    // Runs after calm(), so whatever it changes stands on top of the calmed cat.
    std::function<void(CatBrain&, CatFixture&)> setup;
    std::vector<double> draws; // every draw the choice takes, in order
    CatState expected;
    // It is 0 in the rows that end in going, chasing or sleeping, and a fixed or drawn length in
    // the others.
    double duration; // expected state duration
};

// The row, duration and flight are the parts that vary, so two moves made here can be told apart
// while the rest of their sprite stays the same.
SpecialMove move(int row, double duration, bool flies) {
    return SpecialMove{SpriteAnim{QStringLiteral("zovaz"), row, 6, 8, 64, 64, -1}, duration, flies};
}

// Sets position, visibility and phase on a default Bunny, the three things the bunny rows vary or
// rely on.
Bunny bunnyAt(double x, bool visible, Bunny::Phase phase) {
    Bunny b;
    b.x = x;
    b.visible = visible;
    b.phase = phase;
    return b;
}

} // namespace

// Rows come in pairs where a rule has a limit: one just inside it, one at or past it. When no rule
// decides, the choice reaches the ladder, where 0.45 means sitting and the draw after it is the
// duration. So {0.6, 0.45, 4} reads as no bath at 0.6, then sitting for 4.
TEST(CatChoice, EachRuleDecidesInOrderWithItsOwnDraws) {
    // For the ladder rows, which need nothing beyond the calmed cat.
    const auto none = [](CatBrain&, CatFixture&) {};
    const std::vector<RuleCase> cases = {
        {"a hungry cat eats before anything else",
         [](CatBrain& c, CatFixture&) {
             // Hygiene 10, energy 5 and a playing bunny would each decide in a later row of their
             // own, so the food must win over all three, and without a draw.
             c.hunger = 50;
             c.hygiene = 10;
             c.energy = 5;
             c.bunny = bunnyAt(400, true, Bunny::Phase::playing);
             addPiece(c, piece(FurnitureKind::bowl, 500, 30));
         },
         {},
         CatState::goingToFood,
         0},
        {"a bowl holding 1 is not wanted",
         [](CatBrain& c, CatFixture&) {
             // Hunger is the same 50 as in the row before, so it is the fill of 1 that turns the
             // cat away.
             c.hunger = 50;
             addPiece(c, piece(FurnitureKind::bowl, 500, 1));
         },
         {0.45, 5},
         CatState::sitting,
         5},
        {"a full cat leaves the bowl",
         [](CatBrain& c, CatFixture&) { addPiece(c, piece(FurnitureKind::bowl, 500, 50)); },
         {0.45, 5},
         CatState::sitting,
         5},
        {"dirty: the trash", [](CatBrain& c, CatFixture&) { c.hygiene = 19.9; }, {}, CatState::goingToTrash, 0},
        {"the bunny plays",
         [](CatBrain& c, CatFixture&) { c.bunny = bunnyAt(400, true, Bunny::Phase::playing); },
         {},
         CatState::chasingBunny,
         0},
        {"the bunny eats",
         [](CatBrain& c, CatFixture&) { c.bunny = bunnyAt(400, true, Bunny::Phase::eating); },
         {},
         CatState::goingToBunny,
         0},
        {"a hidden bunny is no reason",
         [](CatBrain& c, CatFixture&) { c.bunny = bunnyAt(400, false, Bunny::Phase::playing); },
         {0.45, 5},
         CatState::sitting,
         5},
        {"a bath at the draw", [](CatBrain& c, CatFixture&) { c.hygiene = 30; }, {0.4}, CatState::bathing, 6.5},
        {"no bath past the draw", [](CatBrain& c, CatFixture&) { c.hygiene = 30; }, {0.6, 0.45, 4}, CatState::sitting, 4},
        {"a running mouse",
         [](CatBrain& c, CatFixture& f) { c.mouse = Mouse{800, 1, f.clock.now(), 0, 0, 0}; },
         {},
         CatState::chasingMouse,
         0},
        {"a mouse of its own, rarely",
         [](CatBrain& c, CatFixture& f) { c.play.lastMouseAt = f.clock.now() - 1501; },
         {0.04},
         CatState::chasingMouse,
         0},
        {"no mouse past the draw",
         [](CatBrain& c, CatFixture& f) { c.play.lastMouseAt = f.clock.now() - 1501; },
         {0.06, 0.45, 4},
         CatState::sitting,
         4},
        {"no mouse draw while a ball is out",
         [](CatBrain& c, CatFixture& f) {
             // The last mouse is as long ago as in the two rows above, which do take a mouse draw.
             // Here the ball suppresses it, so 0.45 goes straight to the ladder.
             c.play.lastMouseAt = f.clock.now() - 1501;
             Ball b;
             b.x = 900;
             // A set fadeStart marks the ball as fading. It still holds off the mouse but is not
             // chased itself, unlike the ball without fadeStart in the live ball row.
             b.fadeStart = f.clock.now();
             c.ball = b;
         },
         {0.45, 4},
         CatState::sitting,
         4},
        {"exhausted: sleep where it stands", [](CatBrain& c, CatFixture&) { c.energy = 11.9; }, {}, CatState::sleeping, 0},
        {"music: a dance", [](CatBrain& c, CatFixture&) { c.desktop.musicPlaying = true; }, {0.49}, CatState::dancing, 4},
        {"music, no dance", [](CatBrain& c, CatFixture&) { c.desktop.musicPlaying = true; }, {0.5, 0.45, 4}, CatState::sitting, 4},
        {"tired, to the bed",
         [](CatBrain& c, CatFixture&) {
             // Energy 20 is tired but above the exhausted case at 11.9. Going to a random piece
             // also ends in goingToProp but takes two draws; the empty list here shows that the
             // bed rule decided.
             c.energy = 20;
             addPiece(c, piece(FurnitureKind::post, 200));
             addPiece(c, piece(FurnitureKind::bed, 900));
         },
         {},
         CatState::goingToProp,
         0},
        {"tired without a bed goes on", [](CatBrain& c, CatFixture&) { c.energy = 20; }, {0.45, 4}, CatState::sitting, 4},
        {"the live ball",
         [](CatBrain& c, CatFixture&) {
             Ball b;
             b.x = 900;
             c.ball = b;
         },
         {},
         CatState::chasingBall,
         0},
        {"a special move at its draw",
         [](CatBrain& c, CatFixture&) {
             // The first draw picks the move by index and the second decides whether it happens.
             // Index 1 gives the move lasting 3.5, and 0.06 passes where 0.07 in the next row
             // fails.
             c.art.specials = [] { return std::vector<SpecialMove>{move(20, 2, false), move(21, 3.5, true)}; };
         },
         {1, 0.06},
         CatState::special,
         3.5},
        {"no special move past the draw",
         [](CatBrain& c, CatFixture&) { c.art.specials = [] { return std::vector<SpecialMove>{move(20, 2, false)}; }; },
         {0, 0.07, 0.45, 4},
         CatState::sitting,
         4},
        {"hungry: a meow one time in three", [](CatBrain& c, CatFixture&) { c.hunger = 19; }, {0}, CatState::meowing, 3.5},
        {"sad, but no meow this time", [](CatBrain& c, CatFixture&) { c.happiness = 19; }, {1, 0.45, 4}, CatState::sitting, 4},
        {"a favourite Dock icon",
         [](CatBrain& c, CatFixture&) { c.dock.dockIcons = {DockIcon::make(QStringLiteral("Files"), {}, 800, {})}; },
         {0.09, 0.5},
         CatState::goingToIcon,
         0},
        {"no icon past the draw",
         [](CatBrain& c, CatFixture&) { c.dock.dockIcons = {DockIcon::make(QStringLiteral("Files"), {}, 800, {})}; },
         {0.1, 0.45, 4},
         CatState::sitting,
         4},
        {"a piece of furniture, bowls aside",
         [](CatBrain& c, CatFixture&) {
             // The empty bowl comes first in the list. 0.24 is just inside the limit that 0.25
             // misses, and 0 is the pick among the pieces. The row checks the state, not which
             // piece was picked.
             addPiece(c, piece(FurnitureKind::bowl, 200, 0));
             addPiece(c, piece(FurnitureKind::post, 700));
         },
         {0.24, 0},
         CatState::goingToProp,
         0},
        {"no furniture past the draw",
         [](CatBrain& c, CatFixture&) { addPiece(c, piece(FurnitureKind::post, 700)); },
         {0.25, 0.45, 4},
         CatState::sitting,
         4},
        {"ladder: a walk", none, {0.39, 300}, CatState::walking, 15},
        {"ladder: sitting", none, {0.40, 7}, CatState::sitting, 7},
        {"ladder: standing", none, {0.55, 2}, CatState::standing, 2},
        {"ladder: stretching", none, {0.65, 3}, CatState::stretching, 3},
        {"ladder: looking up", none, {0.75, 5}, CatState::lookingUp, 5},
        {"ladder: lying", none, {0.83, 8}, CatState::lying, 8},
        {"ladder: a happy cat dances", [](CatBrain& c, CatFixture&) { c.happiness = 66; }, {0.9, 0.49}, CatState::dancing, 3},
        {"ladder: a happy cat plays", [](CatBrain& c, CatFixture&) { c.happiness = 66; }, {0.95, 0.5}, CatState::playing, 3},
        {"ladder: a plain cat walks instead", [](CatBrain& c, CatFixture&) { c.happiness = 65; }, {0.9, 300}, CatState::walking, 15},
    };
    for (const auto& c : cases) {
        // A new fixture and cat for each row keep draws, needs and furniture from leaking into the
        // next one.
        CatFixture f;
        UsageStats usage;
        auto cat = f.make();
        calm(*cat);
        // The cat gets a plain pointer, so usage is declared before the cat and outlives it.
        cat->usageStats = &usage;
        c.setup(*cat, f);
        for (double d : c.draws)
            f.random.then(d);
        cat->chooseNextActivity();
        EXPECT_EQ(cat->state, c.expected) << c.name;
        EXPECT_DOUBLE_EQ(cat->motion.stateDuration, c.duration) << c.name;
        // A right state alone could hide a skipped rule. A leftover draw shows that the choice
        // ended earlier than the row says.
        EXPECT_EQ(f.random.remaining(), 0u) << c.name << ": a draw too few or too many";
    }
}

TEST(CatChoice, TargetsOfTheChosenActivity) {
    CatFixture f;
    UsageStats usage;
    // The time is booked under the same name as the Dock icon below, and that name is also the
    // target ID expected back.
    usage.addSeconds(QStringLiteral("Mail"), 5000);
    auto cat = f.make();
    calm(*cat);
    cat->usageStats = &usage;
    cat->dock.dockIcons = {DockIcon::make(QStringLiteral("Mail"), {}, 800, {})};

    // A much-used application: the cat goes to look at it, at the second draw.
    f.random.then(0.05).then(0.1).then(0.54);
    cat->chooseNextActivity();
    EXPECT_EQ(cat->icons.targetIconID, QStringLiteral("Mail"));
    EXPECT_TRUE(cat->icons.iconLook);

    // The tired cat walks to the first bed.
    cat->dock.dockIcons.clear();
    // Kept in a local because its ID is needed again to compare with the target.
    const Furniture bed = piece(FurnitureKind::bed, 900);
    addPiece(*cat, bed);
    // 30 still counts as tired. No draw is queued, since the bed rule takes none.
    cat->energy = 30;
    cat->chooseNextActivity();
    EXPECT_EQ(cat->care.targetFurnitureID, bed.id);

    // The walk goes 200 toward the middle when the draw lands too close.
    cat->energy = 95;
    // With the energy back up and the furniture gone, neither the bed nor the furniture draw comes
    // before the ladder.
    cat->furniture = {};
    cat->x = 100;
    // 0.1 lies in the walking part of the ladder. The offset -30 would lead from 100 to 70, only
    // 30 away, so the target becomes 100 + 200 = 300.
    f.random.then(0.1).then(-30);
    cat->chooseNextActivity();
    EXPECT_EQ(cat->state, CatState::walking);
    EXPECT_EQ(cat->motion.walkTarget, 300);
}

// walkStep moves x by at most speed times dt and returns whether the target was reached. With 60
// and 0.25 a step is 15, so 100 toward 120 stops at 115, while 100 toward 100.5 lands on the
// target.
TEST(CatChoice, WalkStepArrivesTurnsAndNeverOvershoots) {
    struct Step {
        double from, target, speed, dt;
        bool arrives;
        double x;
        bool facingRight;
    };
    const Step steps[] = {
        {100, 110, 60, 1.0 / 6, true, 110, false},  // speed x dt equals the distance: arrives, keeps facing
        {100, 120, 60, 0.25, false, 115, true},     // short of it
        {100, 50, 60, 0.25, false, 85, false},      // a target behind turns the cat first
        {100, 100.5, 60, 0.25, true, 100.5, false}, // never past the target
        {30, 10, 60, 0.25, false, 15, false},       // no clamp to the walking range
    };
    for (const auto& s : steps) {
        CatFixture f;
        auto cat = f.make();
        cat->x = s.from;
        // Starting out facing left makes both outcomes visible: a step to the right that falls
        // short turns the cat, one that arrives at once does not.
        cat->facingRight = false;
        // Puts the last step, from 30 to 15, below the walking range, to show that walkStep leaves
        // the range to its caller.
        cat->dock.minX = 70;
        EXPECT_EQ(cat->walkStep(s.target, s.speed, s.dt), s.arrives) << s.from << "->" << s.target;
        EXPECT_DOUBLE_EQ(cat->x, s.x) << s.from << "->" << s.target;
        EXPECT_EQ(cat->facingRight, s.facingRight) << s.from << "->" << s.target;
    }
}

TEST(CatChoice, StartWalkStaysInRangeAndNeverStrollsUnderSixty) {
    struct W {
        // The offset is the draw added to x, and the target is what remains after clamping and the
        // minimum distance.
        double x, offset, target;
    };
    // The walking range is 70 to 1400, its middle 735.
    const W walks[] = {
        {100, -200, 300},  // clamped at 70, only 30 away: 200 toward the middle
        {100, -10, 300},   // too close
        {1380, 100, 1180}, // clamped at 1400, 20 away: 200 toward the middle
        {700, 59, 900},    // 59 away: the middle lies to the right
        {1300, -59, 1100}, // 59 away: the middle lies to the left
        {500, 420, 920},   // far enough: as drawn
    };
    for (const auto& w : walks) {
        CatFixture f;
        auto cat = f.make();
        cat->x = w.x;
        // Calling startWalk directly skips the rules and the ladder, so the offset is the single
        // draw to queue.
        f.random.then(w.offset);
        cat->startWalk();
        EXPECT_EQ(cat->motion.walkTarget, w.target) << w.x << " " << w.offset;
        EXPECT_EQ(cat->state, CatState::walking);
        // The duration is 15 for a walk of 200 and for one of 420 alike; it does not depend on the
        // distance.
        EXPECT_EQ(cat->motion.stateDuration, 15);
    }
}
