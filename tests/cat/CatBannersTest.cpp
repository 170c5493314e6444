// The cat's stay on notification popups, on the manual clock.
#include "CatRun.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zovaz;
using namespace zovaz::test;

namespace {

// 1280 x 760 points above the Dock; without sprite bounds the cat is 90 tall,
// 38 below the frame's top, with no gap under its feet: topLimit = 572.
constexpr double W = 1280, H = 760, topLimit = H - 90 - 38 - 60;
const PanelPerch lower{900, 1220, 500}; // room above: the first popup
const PanelPerch upper{900, 1220, 580}; // still room above (180 >= 160): the top

struct Banners : ::testing::Test {
    CatFixture f;
    std::unique_ptr<CatBrain> cat = f.make();
    std::vector<qint64> stages;
    QHash<QString, QString> seen; // every effect shown, by id

    Banners() {
        QObject::connect(cat.get(), &CatBrain::changed, [this] {
            for (const Effect& e : cat->effects.get())
                seen.insert(e.id, e.emoji);
        });
        calm(*cat);
        cat->dock.screenWidth = W;
        cat->dock.fullHeight = H;
        cat->x = 300;
        cat->setState(CatState::sitting, 60);
    }

    // Ticks, noting each stage the stay enters.
    template <class Done>
    bool until(double limit, Done done) {
        return runUntil(f, *cat, limit, [&] {
            if (stages.empty() || stages.back() != cat->panel.panelStage)
                stages.push_back(cat->panel.panelStage);
            return done();
        });
    }
    bool onTop() { return cat->panel.panelStage == 4 && cat->panel.perchFinal; }
    bool landed() { return !cat->motion.dropping && cat->heldY == 0 && cat->panel.panelStage == 0; }
    int effectsOf(const QString& emoji) const { return int(seen.values().count(emoji)); }
};

TEST_F(Banners, TwoPopupsTakeTheCatUpAndClosingBringsItBack) {
    cat->panelChanged(true, {upper, lower}, 900);
    EXPECT_EQ(cat->panel.panelStage, 1);
    EXPECT_EQ(cat->panel.perches, (std::vector<PanelPerch>{lower, upper}));
    EXPECT_EQ(cat->panel.panelInfo, QStringLiteral("Panel durakları: 2 bulundu"));

    ASSERT_TRUE(until(60, [&] { return onTop(); }));
    EXPECT_EQ(stages, (std::vector<qint64>{1, 2, 3, 4, 6, 7, 8, 9, 3, 4}));
    // The top popup: max(minX + 40, maxX - 80), standing on its top edge.
    EXPECT_DOUBLE_EQ(cat->x, 1140);
    EXPECT_DOUBLE_EQ(cat->heldY, 580);
    EXPECT_EQ(cat->state, CatState::panelPerch);
    EXPECT_EQ(effectsOf(QStringLiteral("👀")), 1);     // on the first popup
    EXPECT_EQ(cat->activity.lastRare, f.clock.now()); // the summit's photo

    // The popups go away: the cat falls onto the Dock where it is and stays there.
    cat->panelChanged(false, {}, 0);
    EXPECT_TRUE(cat->motion.dropping);
    ASSERT_TRUE(until(10, [&] { return landed(); }));
    EXPECT_DOUBLE_EQ(cat->x, 1140);
    EXPECT_EQ(cat->state, CatState::meowing);
    EXPECT_FALSE(cat->panel.panelWatching);
    runFor(f, *cat, 3);
    EXPECT_EQ(cat->panel.panelStage, 0);
}

TEST_F(Banners, TheWayBehindTheScreenEdgeIsNotPulledBackByADockReading) {
    cat->panelChanged(true, {upper, lower}, 900);
    ASSERT_TRUE(until(60, [&] { return cat->panel.panelStage == 7; }));
    cat->applyDockReading({1, 70, 1200, std::nullopt, {}});
    EXPECT_DOUBLE_EQ(cat->x, W + 90);
}

TEST_F(Banners, OnePopupEndsHangingAtTheTopUntilTheHangRunsOut) {
    cat->panelChanged(true, {lower}, 900);
    ASSERT_TRUE(until(60, [&] { return cat->panel.panelStage == 5; }));
    // No peek with one popup, and the last hop goes to the top of the screen.
    EXPECT_EQ(stages, (std::vector<qint64>{1, 2, 3, 4, 6, 7, 9, 3, 5}));
    EXPECT_DOUBLE_EQ(cat->x, W - 120);
    EXPECT_DOUBLE_EQ(cat->heldY, topLimit);
    EXPECT_EQ(cat->state, CatState::panelHang);
    const double hangStart = cat->motion.stateStart;
    ASSERT_TRUE(until(130, [&] { return cat->motion.dropping; }));
    EXPECT_NEAR(f.clock.now() - hangStart, 120, 0.1);
    ASSERT_TRUE(until(10, [&] { return landed(); }));
}

TEST_F(Banners, AStayEndsAfter150SecondsWithAFallFromThePopup) {
    cat->panelChanged(true, {upper, lower}, 900);
    const double start = f.clock.now();
    ASSERT_TRUE(until(60, [&] { return onTop(); }));
    ASSERT_TRUE(until(150, [&] { return cat->motion.dropping; }));
    EXPECT_NEAR(f.clock.now() - start, 150, 0.1);
    EXPECT_EQ(cat->panel.panelStage, 0);
    EXPECT_GT(cat->heldY, 500);
    ASSERT_TRUE(until(10, [&] { return landed(); }));
}

TEST_F(Banners, ThePopupUnderTheCatGoesAndItFallsThenStartsAgainOnLanding) {
    cat->panelChanged(true, {upper, lower}, 900);
    ASSERT_TRUE(until(60, [&] { return onTop(); }));
    cat->updatePerches({lower});
    EXPECT_TRUE(cat->motion.dropping);
    EXPECT_EQ(cat->panel.panelStage, 0);
    EXPECT_EQ(cat->bubble(), std::optional<QString>(QStringLiteral("OLAMAZ!")));
    EXPECT_EQ(effectsOf(QStringLiteral("❗")), 1);
    ASSERT_TRUE(until(10, [&] { return !cat->motion.dropping; }));
    // Still open: the stay starts again with the popups as they were at the fall.
    EXPECT_EQ(cat->panel.panelStage, 1);
    EXPECT_EQ(cat->panel.perches, (std::vector<PanelPerch>{lower}));
    EXPECT_EQ(cat->state, CatState::panelWalk);
}

TEST_F(Banners, ThePopupsChangingWhileTheCatClimbsOrStandsOnTheFirst) {
    cat->panelChanged(true, {upper, lower}, 900);
    ASSERT_TRUE(until(60, [&] { return cat->panel.panelStage == 2 && cat->heldY > 100; }));
    // The lower popup goes mid-climb: the climb aims at the one left.
    cat->updatePerches({upper});
    EXPECT_EQ(cat->panel.panelStage, 2);
    ASSERT_TRUE(until(30, [&] { return cat->panel.panelStage == 4; }));
    EXPECT_DOUBLE_EQ(cat->heldY, upper.topH);
    // A new list while on the first popup: no fall, the list takes effect.
    cat->updatePerches({lower, upper});
    EXPECT_FALSE(cat->motion.dropping);
    EXPECT_EQ(cat->panel.panelStage, 4);
    EXPECT_EQ(cat->panel.perches.size(), 2u);
}

TEST_F(Banners, AllPopupsGoneMidClimbMakeTheCatFallAndStayDown) {
    cat->panelChanged(true, {lower}, 900);
    ASSERT_TRUE(until(60, [&] { return cat->panel.panelStage == 2 && cat->heldY > 100; }));
    cat->panelChanged(false, {}, 0);
    EXPECT_TRUE(cat->motion.dropping);
    ASSERT_TRUE(until(10, [&] { return landed(); }));
    EXPECT_EQ(cat->state, CatState::meowing);
}

TEST_F(Banners, ASlightlyMovedListChangesNothingAWhollyNewOneMovesTheCatOn) {
    cat->panelChanged(true, {upper, lower}, 900);
    ASSERT_TRUE(until(60, [&] { return onTop(); }));
    cat->panel.panelInfo = QStringLiteral("kept");
    cat->updatePerches({{910, 1230, 513}, {913, 1233, 593}});
    EXPECT_EQ(cat->panel.perches, (std::vector<PanelPerch>{lower, upper}));
    EXPECT_EQ(cat->panel.panelInfo, QStringLiteral("kept"));
    // A third popup appears while the cat's own is still there: on to the new top.
    cat->updatePerches({lower, upper, {900, 1220, 300}});
    EXPECT_EQ(cat->panel.panelStage, 6);
    EXPECT_EQ(cat->panel.perches.front().topH, 300);
}

TEST_F(Banners, TheTopPopupsLookAroundOncePerSevenSecondCycle) {
    cat->panelChanged(true, {upper, lower}, 900);
    ASSERT_TRUE(until(60, [&] { return onTop(); }));
    seen.clear();
    // Irregular ticks, some long (the tick's step is clamped at 0.25 s).
    const double steps[] = {0.01, 0.25, 0.05, 0.2, 0.033};
    for (int i = 0; f.clock.now() - cat->panel.perchStart < 21 - 0.3; ++i) {
        f.clock.advance(steps[i % 5]);
        cat->tick();
    }
    EXPECT_EQ(effectsOf(QStringLiteral("👀")), 3);
}

TEST_F(Banners, NoStayWhenTheCatWillNotOrCannot) {
    struct Case {
        const char* name;
        std::function<void(CatFixture&, CatBrain&)> setUp;
        double edgeX;
        bool looks; // "❓" and a look at the popups for 90 s
    };
    const Case cases[] = {
        {"reactions off", [](CatFixture& f, CatBrain&) { f.profile.setNotifyOn(false); }, 900, false},
        {"busy with the ball", [](CatFixture&, CatBrain& c) { c.throwBall(false); }, 900, false},
        {"in focus", [](CatFixture&, CatBrain& c) { c.setFocusMode(true); }, 900, false},
        {"screen too low", [](CatFixture&, CatBrain& c) { c.dock.fullHeight = 350; }, 900, true},
        {"popups too far left", [](CatFixture&, CatBrain&) {}, 150, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CatFixture f;
        auto cat = f.make();
        calm(*cat);
        cat->dock.screenWidth = W;
        cat->dock.fullHeight = H;
        cat->setState(CatState::sitting, 60);
        k.setUp(f, *cat);
        const CatState before = cat->state;
        cat->panelChanged(true, {lower}, k.edgeX);
        EXPECT_EQ(cat->panel.panelStage, 0);
        EXPECT_EQ(cat->panel.panelWatching, k.looks);
        if (k.looks) {
            EXPECT_EQ(cat->state, CatState::lookingAtIcon);
            EXPECT_DOUBLE_EQ(cat->motion.stateDuration, 90);
            EXPECT_EQ(cat->effects->back().emoji, QStringLiteral("❓"));
        } else {
            EXPECT_EQ(cat->state, before);
        }
        const std::size_t effects = cat->effects->size();
        cat->panelChanged(false, {}, 0);
        if (k.looks) {
            EXPECT_EQ(cat->state, CatState::meowing);
            EXPECT_EQ(cat->effects->back().emoji, QStringLiteral("💭"));
        } else {
            EXPECT_EQ(cat->effects->size(), effects);
        }
    }
}

TEST_F(Banners, AStarvingCatWalksToThePopupsSlowly) {
    for (double hunger : {50.0, 0.0}) {
        cat->x = 300;
        cat->hunger = hunger;
        cat->panelChanged(true, {lower}, 900);
        runFor(f, *cat, 1);
        EXPECT_NEAR(cat->x - 300, hunger > 0 ? 252 : 100.8, 1e-3) << hunger;
        cat->panelChanged(false, {}, 0);
        runFor(f, *cat, 2);
    }
}

TEST_F(Banners, PickingTheCatUpEndsTheStay) {
    cat->panelChanged(true, {lower}, 900);
    ASSERT_TRUE(until(60, [&] { return cat->panel.panelStage == 2; }));
    cat->beginHold();
    EXPECT_EQ(cat->panel.panelStage, 0);
    cat->releaseHold();
    ASSERT_TRUE(until(10, [&] { return landed(); }));
    cat->panelChanged(false, {}, 0);
    EXPECT_EQ(cat->panel.panelStage, 0);
}

TEST(BannerPerches, ListsMatchWithin14PointsOnBothMeasures) {
    const std::vector<PanelPerch> a{{900, 1220, 500}, {900, 1220, 580}};
    EXPECT_TRUE(CatBrain::perchListsMatch(a, {{913.9, 0, 486.1}, {886.1, 0, 593.9}}));
    EXPECT_FALSE(CatBrain::perchListsMatch(a, {{914, 1220, 500}, {900, 1220, 580}}));
    EXPECT_FALSE(CatBrain::perchListsMatch(a, {{900, 1220, 500}, {900, 1220, 566}}));
    EXPECT_TRUE(CatBrain::perchListsMatch(a, {a[0]})); // only the shorter length counts
}

} // namespace
