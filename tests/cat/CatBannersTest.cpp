// The cat's stay on notification popups, on the manual clock.
#include "CatRun.h"

#include "app/partner/PartnerCat.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zovaz;
using namespace zovaz::test;

namespace {

// 1280 x 760 points above the Dock; without sprite bounds the cat is 90 tall,
// 38 below the top of its 128-point frame, with no gap under its feet:
// topLimit = 572.
constexpr double W = 1280, H = 760, topLimit = H - 90 - 38 - 60;
const PanelPerch lower{900, 1220, 360, 280};    // room above (the cat's frame and 8 more below upper): the first popup
const PanelPerch upper{900, 1220, 580, 505};    // still room above (180 >= 160): the top
const PanelPerch atTheTop{880, 1270, 754, 668}; // 6 points below the screen's top edge: no room above

struct BannerWorld {
    CatFixture f;
    std::unique_ptr<CatBrain> cat = f.make();
    std::vector<qint64> stages;
    QHash<QString, QString> seen; // every effect shown, by id

    BannerWorld() {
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

struct Banners : ::testing::Test, BannerWorld {};

TEST_F(Banners, TwoPopupsTakeTheCatUpAndClosingBringsItBack) {
    cat->panelChanged(true, {upper, lower}, 900);
    EXPECT_EQ(cat->panel.panelStage, 1);
    EXPECT_EQ(cat->panel.perches, (std::vector<PanelPerch>{lower, upper}));
    EXPECT_EQ(cat->panel.panelInfo, QStringLiteral("Panel durakları: 2 bulundu"));

    ASSERT_TRUE(until(60, [&] { return onTop(); }));
    // Along the Dock, up the screen's edge, onto the lower popup, on to the upper one.
    EXPECT_EQ(stages, (std::vector<qint64>{1, 2, 3, 4, 3, 4}));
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

// Whatever the popups, the cat stays on the screen: it climbs the screen's
// right edge, stands on popups with room above them and hangs under one
// without, and comes within a popup's few seconds.
TEST_F(Banners, TheActStaysOnTheScreenAndIsQuick) {
    const struct Case {
        const char* name;
        std::vector<PanelPerch> popups;
        std::vector<qint64> stages;
        double x, heldY; // where it ends
        CatState state;
    } cases[] = {
        {"two popups", {upper, lower}, {1, 2, 3, 4, 3, 4}, 1140, 580, CatState::panelPerch},
        {"one popup with room above", {lower}, {1, 2, 3, 4}, -1, lower.topH, CatState::panelPerch},
        // Hung from its bottom edge by the paws (turned, they are 38 + 90
        // above the frame's bottom; they hold 2 points of the edge), 60
        // points from its end on the screen's side.
        {"one popup at the screen's top", {atTheTop}, {1, 2, 3, 5}, 1210, 668 + 2 - 38 - 90, CatState::panelHang},
        {"a low one and one at the top", {atTheTop, lower}, {1, 2, 3, 4}, -1, lower.topH, CatState::panelPerch},
        // Turned on its side, its feet on the screen's edge: half its frame from it.
        {"none to see", {}, {1, 2, 5}, W - 64, topLimit, CatState::panelHang},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BannerWorld b;
        b.cat->panelChanged(true, c.popups, 900);
        const double start = b.f.clock.now();
        double rightmost = 0, highest = 0;
        std::optional<double> settledAt, firstAt;
        ASSERT_TRUE(b.until(20, [&] {
            rightmost = std::max(rightmost, double(b.cat->x));
            highest = std::max(highest, double(b.cat->heldY));
            if (!firstAt && (b.cat->panel.panelStage == 4 || b.cat->panel.panelStage == 5))
                firstAt = b.f.clock.now();
            if (!settledAt && (b.cat->panel.panelStage == 5 || (b.cat->panel.panelStage == 4 && b.cat->panel.perchFinal)))
                settledAt = b.f.clock.now();
            return settledAt && b.f.clock.now() - *settledAt > 2;
        }));
        EXPECT_EQ(b.stages, c.stages);
        EXPECT_EQ(b.cat->state, c.state);
        if (c.x >= 0) {
            EXPECT_DOUBLE_EQ(b.cat->x, c.x);
        }
        EXPECT_DOUBLE_EQ(b.cat->heldY, c.heldY);
        // The whole cat (90 tall, 38 of its frame above it) below the screen's
        // top edge, and its whole frame (64 either side of its middle) left
        // of its right edge, also while it climbs that edge.
        EXPECT_LE(highest + 38 + 90, H);
        EXPECT_LE(rightmost + 64, W);
        // On its first popup (or its place without one) within about three seconds.
        ASSERT_TRUE(firstAt);
        EXPECT_LT(*firstAt - start, 3.2);
    }
}

// A Dock from 350 to 750 (its walking range 400 to 700) on the 1280 points of
// the screen: beyond its end there is nothing to walk on. The cat runs to the
// end, leaps onto the screen's edge, and falls back onto the Dock.
TEST_F(Banners, OnAShortDockTheCatLeapsFromItsEndAndFallsBackOntoIt) {
    for (const bool perched : {false, true}) {
        SCOPED_TRACE(perched ? "from the top popup" : "from the leap");
        BannerWorld b;
        b.cat->dock.dockBand = 60;
        b.cat->dock.minX = 400;
        b.cat->dock.maxX = 700;
        b.cat->panelChanged(true, {upper, lower}, 900);
        const double start = b.f.clock.now();
        double furthestOnTheLine = 0, leapTop = 0;
        std::optional<double> firstAt;
        const auto watch = [&] {
            if (b.cat->heldY == 0)
                furthestOnTheLine = std::max(furthestOnTheLine, double(b.cat->x));
            if (b.cat->panel.panelStage == 3 && b.cat->panel.afterHop == AfterHop::climb)
                leapTop = std::max(leapTop, double(b.cat->heldY));
            if (!firstAt && b.cat->panel.panelStage == 4)
                firstAt = b.f.clock.now();
        };
        if (!perched) {
            // The popups go while the cat is in the air between the Dock and the edge.
            ASSERT_TRUE(b.until(10, [&] {
                watch();
                return b.cat->panel.panelStage == 3 && b.cat->x > 900;
            }));
            EXPECT_EQ(b.stages, (std::vector<qint64>{1, 3}));
        } else {
            ASSERT_TRUE(b.until(20, [&] {
                watch();
                return b.onTop();
            }));
            // Along the Dock, the leap onto the edge, up it, onto the lower popup, on to the upper one.
            EXPECT_EQ(b.stages, (std::vector<qint64>{1, 3, 2, 3, 4, 3, 4}));
            EXPECT_EQ(b.cat->x, 1140);
            ASSERT_TRUE(firstAt);
            EXPECT_LT(*firstAt - start, 3.5);
        }
        // On the Dock's line only as far as the Dock goes (its last icon's edge at 750).
        EXPECT_LE(furthestOnTheLine, 730);
        EXPECT_GT(leapTop, 40); // an arc, not a slide along the line
        b.cat->panelChanged(false, {}, 0);
        ASSERT_TRUE(b.until(10, [&] {
            if (b.cat->heldY == 0 && b.cat->motion.dropping)
                furthestOnTheLine = std::max(furthestOnTheLine, double(b.cat->x));
            return b.landed();
        }));
        EXPECT_DOUBLE_EQ(b.cat->x, 700) << "it lands on the Dock's end";
    }
}

TEST_F(Banners, HangingUnderThePopupRunsOutAfterTwoMinutes) {
    cat->panelChanged(true, {atTheTop}, 900);
    ASSERT_TRUE(until(60, [&] { return cat->panel.panelStage == 5; }));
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
    cat->updatePerches({{910, 1230, 373, 293}, {913, 1233, 593, 518}});
    EXPECT_EQ(cat->panel.perches, (std::vector<PanelPerch>{lower, upper}));
    EXPECT_EQ(cat->panel.panelInfo, QStringLiteral("kept"));
    // A third popup appears below while the cat's own is still the highest: it stays.
    cat->updatePerches({lower, upper, {900, 1220, 200, 120}});
    EXPECT_EQ(cat->panel.perches.front().topH, 200);
    runFor(f, *cat, 1);
    EXPECT_EQ(cat->panel.panelStage, 4);
    EXPECT_DOUBLE_EQ(cat->heldY, 580);
    // A higher one with room above it: on to it.
    const PanelPerch higher{900, 1220, 600, 585};
    cat->updatePerches({lower, upper, higher});
    ASSERT_TRUE(until(10, [&] { return onTop() && cat->heldY == 600; }));
    // All but the one at the screen's top gone, which comes down close above
    // the cat's: standing there it would cover that popup, so it hangs under
    // its own instead.
    cat->updatePerches({atTheTop, higher});
    EXPECT_TRUE(until(10, [&] { return cat->panel.panelStage == 5; }));
    EXPECT_DOUBLE_EQ(cat->heldY, *higher.bottomH + 2 - 38 - 90);
}

// Stacks of ten popups that reach down to the Dock: under the lowest there
// is no room to hang. Where the top of the stack leaves room below the
// screen's top the cat sits there; else it stays on the Dock. Either way it
// covers no popup's text (a popup less its 8-point margin) for the popups'
// 40 s, and goes on once they thin out.
TEST_F(Banners, ATallStackOfPopupsLeavesNoPopupCovered) {
    const auto column = [](double top, double height, double gap) {
        std::vector<PanelPerch> out;
        for (int i = 0; i < 10; ++i)
            out.push_back({880, 1270, top - (height + gap) * i, top - (height + gap) * i - height});
        return out;
    };
    const struct Case {
        const char* name;
        std::vector<PanelPerch> popups;
        CatState settled;
        double x, heldY;
    } cases[] = {
        // One window holding them all, from the screen's top to 60 above the Dock.
        {"one window down to the Dock", {{870, 1270, 750, 60}}, CatState::panelPerch, 300, 0},
        {"a column down to the Dock", column(754, 68, 6), CatState::panelPerch, 300, 0},
        // Its top 140 below the screen's: the cat's 38 + 90 fit above it.
        {"a column with room on top", column(620, 56, 6), CatState::panelPerch, 1190, 620},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BannerWorld b;
        CatBrain& cat = *b.cat;
        cat.panelChanged(true, c.popups, 870);
        // The cat's body as the model places it (90 tall, 38 below the top of
        // its frame, up to 64 either side of its middle), upright or turned.
        std::string covered;
        b.until(40, [&] {
            if (b.f.clock.now() - cat.panel.panelStart < 4)
                return false;
            const double bottom = cat.heldY + (cat.state == CatState::panelHang ? 38 : 0);
            const QRectF body(cat.x - 64, bottom, 128, 90);
            for (const PanelPerch& p : c.popups)
                if (covered.empty() && body.intersects(QRectF(p.minX + 8, *p.bottomH + 8, p.maxX - p.minX - 16, p.topH - *p.bottomH - 16)))
                    covered = "at " + std::to_string(b.f.clock.now() - cat.panel.panelStart) + " s, the popup at " + std::to_string(p.topH);
            return false;
        });
        EXPECT_EQ(covered, "");
        EXPECT_EQ(cat.state, c.settled);
        EXPECT_DOUBLE_EQ(cat.x, c.x);
        EXPECT_DOUBLE_EQ(cat.heldY, c.heldY);
        // The stack thins out to one popup with room above it: up there.
        cat.updatePerches({lower});
        EXPECT_TRUE(b.until(20, [&] { return b.onTop() && cat.heldY == lower.topH; })) << cat.panel.panelStage;
    }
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
        // Running across the screen in a second and a half, or slowly.
        EXPECT_NEAR(cat->x - 300, hunger > 0 ? W / 1.5 : 100.8, 1e-3) << hunger;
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

// A Dock that shows again (or grows shorter) leaves the walking range short
// of where the cat stands on its line: over empty desktop the cat hops back
// onto the range at once, the way it comes down off the popups, and never
// stands beyond it. Without a Dock's band (the screen's edge) there is
// nothing to hop onto, and a held cat is the user's.
TEST_F(Banners, ACatBeyondTheDocksNewRangeHopsBackOntoIt) {
    const struct Case {
        const char* what;
        double at;         // where the cat stands when the range changes
        bool bandFirst;    // the Dock's band comes before the new range (else after)
        double band;       // the band once the Dock shows
        bool held = false; // in the user's hand meanwhile
        bool hops = true;
        bool beforeEntry = false; // not shown yet: the entry jump lands it
    } cases[] = {
        {"beyond the right end, the range before the band", 1100, false, 60},
        {"beyond the right end, the band before the range", 1100, true, 60},
        {"beyond the left end", 120, false, 60},
        {"within the range", 600, false, 60, false, false},
        {"no band: on the screen's edge", 1100, false, 0, false, false},
        {"held", 1100, false, 60, true, false},
        {"before the entry jump", 1100, false, 60, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BannerWorld w;
        CatBrain& cat = *w.cat;
        cat.setDockBand(0);
        cat.setWalkingRange(70, W - 70);
        cat.x = c.at;
        cat.setState(CatState::sitting, 60);
        cat.introPending = c.beforeEntry;
        if (c.held)
            cat.beginHold();
        if (c.bandFirst)
            cat.setDockBand(c.band);
        cat.applyDockReading({1, 200, 900, std::nullopt, {}, {}});
        if (!c.bandFirst)
            cat.setDockBand(c.band);
        if (!c.hops) {
            runFor(w.f, cat, 2);
            if (!c.held) {
                EXPECT_FALSE(cat.motion.dropping);
            }
            EXPECT_EQ(cat.x, c.at);
            continue;
        }
        // In the air at once, and never standing on the line beyond the range.
        EXPECT_TRUE(cat.motion.dropping);
        bool stoodBeyond = false;
        ASSERT_TRUE(w.until(2, [&] {
            stoodBeyond = stoodBeyond || (!cat.motion.dropping && (cat.x < 200 || cat.x > 900));
            return w.landed();
        }));
        EXPECT_FALSE(stoodBeyond);
        EXPECT_GE(cat.x, 200);
        EXPECT_LE(cat.x, 900);
        // Walks go on within the range.
        EXPECT_GE(cat.motion.walkTarget, 200);
        EXPECT_LE(cat.motion.walkTarget, 900);
    }
}

// The focus box stays where the user slid it on the Dock's line; a Dock that
// changes under it takes it in with its end, at once and without a hop: the
// cat stays in its box and the session runs on. New icon sizes size the cat
// anew in the same reading: the box keeps its place on the screen (x times the
// scale) and goes in only where the Dock no longer reaches. A carrier set down
// on the line goes in too; one carried above it keeps its place on the screen,
// below the panel's top. A box slid beyond the end stays there until the Dock
// itself changes.
TEST_F(Banners, TheFocusBoxFollowsTheDocksNewRange) {
    using Reading = CatBrain::DockReading;
    // Three icons in the middle of the screen, 48 pixels, then 96, 128 and 32.
    const double s96 = 96.0 / 58, s32 = 32.0 / 58;
    const Reading before{1, 400, 880, std::nullopt, {}, {}};
    const Reading at96{s96, 478 / s96 + 50, 801 / s96 - 50, std::nullopt, {}, {}};
    const Reading at128{2, 423 / 2.0 + 50, 855 / 2.0 - 50, std::nullopt, {}, {}};
    const Reading at32{s32, 585 / s32 + 50, 694 / s32 - 50, std::nullopt, {}, {}};
    const struct Case {
        const char* what;
        double at;       // where the box sits, in points of the first scale (the screen's)
        Reading reading; // the Dock after its change
        double expected; // where the box sits then, in points of the new scale
        bool carrier = false;
        double carrierY = 0;
        double expectedY = 0;
    } cases[] = {
        {"the icons grow to 96: beyond the new right end", 870, at96, at96.maxX},
        {"the icons grow to 128: beyond the new right end", 870, at128, at128.maxX},
        {"the icons grow: beyond the new left end", 410, at128, at128.minX},
        {"the icons grow: within the new range", 640, at128, 320},
        {"the icons shrink: within the new range", 640, at32, 640 / s32},
        {"the icons shrink: beyond the new right end", 870, at32, at32.maxX},
        {"a shorter Dock at the same size", 800, {1, 400, 600, std::nullopt, {}, {}}, 600},
        {"the carrier on the line", 870, at128, at128.maxX, true, 0, 0},
        {"the carrier carried above the line", 500, at128, 250, true, 100, 50},
        {"the carrier carried high: below the panel's new top", 500, at128, 250, true, 600, H / 2 - 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BannerWorld w;
        CatBrain& cat = *w.cat;
        cat.setDockBand(60);
        cat.setWindowHeight(H);
        cat.x = 600; // on the Dock as it was
        cat.applyDockReading(before);
        if (c.carrier)
            cat.setCarrier(true);
        else
            cat.setFocusMode(true);
        cat.x = c.at;
        cat.carrierY = c.carrierY;
        const auto ends = cat.focusEndsAt();
        cat.applyDockReading(c.reading);
        EXPECT_NEAR(cat.x, c.expected, 1e-9);
        EXPECT_NEAR(cat.carrierY, c.expectedY, 1e-9);
        // Still in the box, the session running, and no hop.
        runFor(w.f, cat, 2);
        EXPECT_NEAR(cat.x, c.expected, 1e-9);
        EXPECT_TRUE(cat.focusMode);
        EXPECT_EQ(cat.carrierMode, c.carrier);
        EXPECT_EQ(cat.state, CatState::inBox);
        EXPECT_EQ(cat.focusEndsAt(), ends);
        EXPECT_FALSE(cat.motion.dropping);
    }

    // Slid beyond the end by the user, the box stays while the Dock stays as it was.
    BannerWorld w;
    CatBrain& cat = *w.cat;
    cat.setDockBand(60);
    cat.x = 600;
    cat.applyDockReading(before);
    cat.setFocusMode(true);
    cat.x = 1000;
    cat.applyDockReading(before);
    EXPECT_DOUBLE_EQ(cat.x, 1000);
}

// The partner's visitor walks the same line: left beyond a range that came
// back shorter it hops back onto it like our cat, wherever it stood and
// whichever came first, the band or the range. One walking in from beyond
// the end, or out for good, stays on its way; without a band there is
// nothing to hop onto.
TEST(PartnerOnTheDock, AVisitorBeyondTheDocksNewRangeHopsBackOntoIt) {
    enum class Doing { standing, walkingIn, leaving };
    const struct Case {
        const char* what;
        double at;
        bool bandFirst;
        double band;
        Doing doing = Doing::standing;
        bool hops = true;
    } cases[] = {
        {"beyond the right end, the range before the band", 1100, false, 60},
        {"beyond the right end, the band before the range", 1100, true, 60},
        {"beyond the left end", 120, false, 60},
        {"within the range", 600, false, 60, Doing::standing, false},
        {"no band: on the screen's edge", 1100, false, 0, Doing::standing, false},
        {"walking in", 960, false, 60, Doing::walkingIn, false},
        {"leaving", 1100, false, 60, Doing::leaving, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BannerWorld w;
        CatBrain& cat = *w.cat;
        w.f.partner.setStatus(PartnerService::Status::linked);
        w.f.partner.setPartner(PartnerSnapshot{.name = QStringLiteral("Pamuk"), .ts = w.f.clock.now()});
        cat.setDockBand(0);
        cat.setWalkingRange(70, W - 70);
        // In, then standing (or on its way) where the case says.
        ASSERT_TRUE(w.until(30, [&] { return cat.partnerCat->active && !cat.partnerCat->entering; }));
        PartnerCat& p = *cat.partnerCat;
        p.x = c.at;
        p.mode = PartnerCat::Mode::sit;
        p.until = w.f.clock.now() + 60;
        if (c.doing == Doing::walkingIn) {
            p.entering = true;
            p.mode = PartnerCat::Mode::walk;
            p.target = 700;
        }
        if (c.doing == Doing::leaving) {
            w.f.partner.setStatus(PartnerService::Status::partnerLeft);
            w.until(0.1, [] { return false; });
            ASSERT_TRUE(p.leaving);
        }
        if (c.bandFirst)
            cat.setDockBand(c.band);
        cat.applyDockReading({1, 200, 900, std::nullopt, {}, {}});
        if (!c.bandFirst)
            cat.setDockBand(c.band);
        EXPECT_EQ(p.hopping, c.hops);
        if (!c.hops) {
            w.until(1, [] { return false; });
            EXPECT_FALSE(p.hopping);
            EXPECT_EQ(p.lift, 0);
            continue;
        }
        // Up at once, and never standing on the line beyond the range.
        bool stoodBeyond = false;
        double highest = 0;
        ASSERT_TRUE(w.until(2, [&] {
            highest = std::max(highest, p.lift);
            stoodBeyond = stoodBeyond || (!p.hopping && (p.x < 200 || p.x > 900));
            return !p.hopping;
        }));
        EXPECT_FALSE(stoodBeyond);
        EXPECT_GT(highest, 10);
        EXPECT_EQ(p.lift, 0);
        EXPECT_GE(p.x, 200);
        EXPECT_LE(p.x, 900);
        // And it goes on within the range.
        w.until(20, [] { return false; });
        EXPECT_GE(p.x, 200);
        EXPECT_LE(p.x, 900);
    }
}

TEST(BannerPerches, ListsMatchWithin14PointsOnBothMeasures) {
    const std::vector<PanelPerch> a{{900, 1220, 500, {}}, {900, 1220, 580, {}}};
    EXPECT_TRUE(CatBrain::perchListsMatch(a, {{913.9, 0, 486.1, {}}, {886.1, 0, 593.9, {}}}));
    EXPECT_FALSE(CatBrain::perchListsMatch(a, {{914, 1220, 500, {}}, {900, 1220, 580, {}}}));
    EXPECT_FALSE(CatBrain::perchListsMatch(a, {{900, 1220, 500, {}}, {900, 1220, 566, {}}}));
    EXPECT_TRUE(CatBrain::perchListsMatch(a, {a[0]})); // only the shorter length counts
    // Where both know their bottom edges, those too: a popup replaced by a
    // longer one is not the same place to hang from.
    const std::vector<PanelPerch> b{{900, 1220, 500, 420}};
    EXPECT_TRUE(CatBrain::perchListsMatch(b, {{900, 1220, 500, 406.1}}));
    EXPECT_FALSE(CatBrain::perchListsMatch(b, {{900, 1220, 500, 406}}));
    EXPECT_TRUE(CatBrain::perchListsMatch(b, {{900, 1220, 500, {}}}));
}

} // namespace
