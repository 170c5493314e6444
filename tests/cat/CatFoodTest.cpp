#include "CatRun.h"

#include "app/life/Achievements.h"

#include <gtest/gtest.h>

using namespace zovaz;
using namespace zovaz::test;

namespace {

const Furniture* bowlOf(const CatBrain& cat) { return cat.firstBowl(); }

} // namespace

TEST(CatFood, TheFeedRoadFromPourToMeal) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->hunger = 50;
    cat->x = 600;
    cat->setState(CatState::lying, 30);
    const double t0 = f.clock.now();

    f.random.then(0.7).then(200); // the bowl goes 200 to the left
    cat->feed(25);
    const Furniture* bowl = bowlOf(*cat);
    ASSERT_TRUE(bowl);
    EXPECT_EQ(bowl->x, 400);
    EXPECT_EQ(bowl->fill, 0);
    ASSERT_EQ(cat->pours->size(), 1u);
    EXPECT_EQ(cat->pours->front().x, 400);
    EXPECT_EQ(f.profile.counter(counters::feeds), 1);

    // Nothing lands before 1.7 s; the cat waits for it.
    runUntil(f, *cat, 2, [&] { return f.clock.now() - t0 >= 1.65; });
    EXPECT_EQ(bowlOf(*cat)->fill, 0);
    EXPECT_EQ(cat->state, CatState::lying);
    runUntil(f, *cat, 1, [&] { return f.clock.now() - t0 >= 1.7; });
    EXPECT_EQ(bowlOf(*cat)->fill, 25);
    EXPECT_EQ(cat->care.bowlExpireAt, f.clock.now() + 600);
    runFor(f, *cat, tickStep);
    EXPECT_EQ(cat->state, CatState::goingToFood);

    // The pour is drawn until 2.7 s.
    runUntil(f, *cat, 1, [&] { return f.clock.now() - t0 >= 2.65; });
    EXPECT_EQ(cat->pours->size(), 1u);
    runUntil(f, *cat, 1, [&] { return f.clock.now() - t0 >= 2.7; });
    EXPECT_TRUE(cat->pours->empty());

    // It walks to the bowl, stands 55 short of it and eats for 3.2 s.
    ASSERT_TRUE(runUntil(f, *cat, 5, [&] { return cat->state == CatState::eating; }));
    EXPECT_EQ(cat->x, 455);
    EXPECT_FALSE(cat->facingRight);
    EXPECT_EQ(cat->care.eatingBowlID, bowlOf(*cat)->id);
    const double hungerBefore = cat->hunger;
    ASSERT_TRUE(runUntil(f, *cat, 4, [&] { return cat->state != CatState::eating; }));
    EXPECT_NEAR(cat->hunger, hungerBefore + 25, 0.02); // less the hunger of 3.2 s
    EXPECT_FALSE(bowlOf(*cat));                        // eaten empty: taken away
}

TEST(CatFood, FourQuickFeedsGiveThreePours) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    for (int i = 0; i < 4; ++i) {
        cat->feed(25);
        f.clock.advance(0.1);
    }
    EXPECT_EQ(cat->pours->size(), 3u);
    EXPECT_EQ(f.profile.counter(counters::feeds), 3);
    int bowls = 0;
    for (const auto& p : cat->furniture.get())
        bowls += p.kind == FurnitureKind::bowl;
    EXPECT_EQ(bowls, 1);
    runFor(f, *cat, 3);
    EXPECT_EQ(bowlOf(*cat)->fill, 75);
}

TEST(CatFood, BowlsFillToOneHundredAndStayInRange) {
    struct C {
        double catX, side, d, d2, x;
    };
    // The walking range is 70 to 1400.
    const C cases[] = {
        {600, 0.2, 160, 0, 760},     // right
        {600, 0.7, 300, 0, 300},     // left
        {1300, 0.2, 200, 250, 1050}, // past the right end: the other side with a fresh distance
        {100, 0.7, 200, 160, 260},   // past the left end
        {150, 0.7, 300, 300, 450},
    };
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        calm(*cat);
        cat->x = c.catX;
        f.random.then(c.side).then(c.d);
        if (c.d2 > 0)
            f.random.then(c.d2);
        cat->placeBowl();
        EXPECT_EQ(bowlOf(*cat)->x, c.x) << c.catX;
    }
    // A narrow range clamps whatever the draw.
    CatFixture f;
    auto cat = f.make();
    cat->dock.minX = 500;
    cat->dock.maxX = 520;
    cat->x = 510;
    cat->placeBowl();
    EXPECT_GE(bowlOf(*cat)->x, 500);
    EXPECT_LE(bowlOf(*cat)->x, 520);

    // 90 + 25 holds 100.
    cat->furniture.edit([](auto& list) { list.front().fill = 90; });
    cat->feed(25);
    runFor(f, *cat, 1.8);
    EXPECT_EQ(bowlOf(*cat)->fill, 100);
}

TEST(CatFood, ABowlFollowsTheEndOfAShrinkingDock) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->x = 1200;
    f.random.then(0.2).then(180); // to the right: at 1380
    cat->placeBowl();
    ASSERT_EQ(bowlOf(*cat)->x, 1380);
    const Furniture bed{QStringLiteral("bed"), FurnitureKind::bed, 1390, 0, 0};
    cat->furniture.edit([&](auto& list) { list.push_back(bed); });

    // Two icons fewer: the Dock now ends at 1250.
    cat->applyDockReading({1, 70, 1250, std::nullopt, {}, {}});
    EXPECT_EQ(bowlOf(*cat)->x, 1250);
    EXPECT_EQ(cat->furniture->back().x, 1390); // a piece the user placed stays where it was put
    // It grows again: the bowl stays where it stands.
    cat->applyDockReading({1, 70, 1400, std::nullopt, {}, {}});
    EXPECT_EQ(bowlOf(*cat)->x, 1250);
}

TEST(CatFood, ThreeQuitsGiveStaggeredFishAndAFourthFillsAtOnce) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    addPiece(*cat, piece(FurnitureKind::bowl, 500, 0));
    const double t = f.clock.now();
    for (int i = 0; i < 3; ++i) {
        cat->dropQuitFish(900, 20);
        f.clock.advance(0.1);
    }
    ASSERT_EQ(cat->fishes->size(), 3u);
    EXPECT_EQ(cat->fishes.get()[0].born, t);
    EXPECT_NEAR(cat->fishes.get()[1].born, t + 0.9, 1e-6);
    EXPECT_NEAR(cat->fishes.get()[2].born, t + 1.8, 1e-6);
    EXPECT_EQ(cat->fishes.get()[0].fromX, 900);
    EXPECT_EQ(cat->fishes.get()[0].toX, 500);

    cat->dropQuitFish(900, 40); // too many in the air: straight into the bowl
    EXPECT_EQ(cat->fishes->size(), 3u);
    EXPECT_EQ(bowlOf(*cat)->fill, 40);
    EXPECT_TRUE(cat->effects->empty());

    // Landings at t + 1.15, t + 2.05 and t + 2.95, each with its glitter.
    const double landings[] = {1.15, 2.05, 2.95};
    double fill = 40;
    for (double at : landings) {
        runUntil(f, *cat, 4, [&] { return f.clock.now() - t >= at - 0.04; });
        EXPECT_EQ(bowlOf(*cat)->fill, fill) << at;
        runUntil(f, *cat, 1, [&] { return f.clock.now() - t >= at; });
        fill += 20;
        EXPECT_EQ(bowlOf(*cat)->fill, fill) << at;
        ASSERT_FALSE(cat->effects->empty());
        EXPECT_EQ(cat->effects->back().emoji, QStringLiteral("✨"));
        EXPECT_EQ(cat->effects->back().born, f.clock.now());
        EXPECT_EQ(cat->effects->back().x, 500);
    }
    runFor(f, *cat, 0.3);
    EXPECT_TRUE(cat->fishes->empty());
}

TEST(CatFood, FishWithoutAnIconOrABowlStillFindTheirWay) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->dock.minX = 100;
    cat->dock.maxX = 200;
    cat->x = 150;
    cat->dropQuitFish(std::nullopt, 20);
    ASSERT_EQ(cat->fishes->size(), 1u);
    EXPECT_TRUE(bowlOf(*cat)); // a bowl was placed for it
    EXPECT_GE(cat->fishes->front().fromX, 100);
    EXPECT_LE(cat->fishes->front().fromX, 200);

    // The bowl is eaten away during the flight: the food is lost, no glitter.
    cat->furniture = {};
    runFor(f, *cat, 1.5);
    EXPECT_TRUE(cat->fishes->empty());
    EXPECT_TRUE(cat->effects->empty());
    EXPECT_TRUE(cat->furniture->empty());
}

TEST(CatFood, BowlsGoTenMinutesAfterTheLastArrivalButNotDuringAPour) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->feed(25);
    runFor(f, *cat, 3);
    const double expire = *cat->care.bowlExpireAt;
    cat->hunger = 100; // keep it from eating
    f.clock.set(expire - 1);
    cat->feed(25); // a pour in flight when the time comes
    f.clock.set(expire + 0.5);
    cat->updatePours(f.clock.now());
    EXPECT_TRUE(bowlOf(*cat));
    f.clock.set(expire + 3);
    cat->updatePours(f.clock.now()); // the pour expires and pushed the time on
    cat->updatePours(f.clock.now());
    EXPECT_TRUE(bowlOf(*cat));
    f.clock.set(*cat->care.bowlExpireAt + 0.1);
    cat->updatePours(f.clock.now());
    EXPECT_FALSE(bowlOf(*cat)); // full or not
    EXPECT_FALSE(cat->care.bowlExpireAt);
}
