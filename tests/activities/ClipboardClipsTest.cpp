/*
 * Checks what the cat does with a change of the clipboard: it picks up a clipping, carries it
 * along a few stops, drops it beside itself and plays, unless something cuts the trip short. Some
 * tests copy to a scripted clipboard and run the clipboard tick; others call startClip directly
 * with queued random draws, the first being the number of stops and the rest their places. One
 * test walks the cat with the real ticks. The clip, the cat's state and the props on the ground
 * show the result.
 */
#include "../cat/CatRun.h"
#include "app/profile/Extras.h"
#include "platform/sim/ScriptedClipboard.h"
#include "platform/sim/ScriptedFrontWindow.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace zovaz;
using namespace zovaz::test;

namespace {

// A calm sitting cat on a wide Dock, another application in front, and a
// scripted clipboard; the clipboard tick is run by hand.
struct Clips {
    CatFixture f;
    ScriptedFrontWindow desk;
    ScriptedClipboard board;
    std::unique_ptr<CatBrain> cat;

    Clips() {
        // Set before the cat is built, because the cat takes the count it finds at creation as
        // already seen.
        board.count = 5;
        // The clipboard has to be among the services when the cat is constructed, so the cat is
        // built here from changed services and not by the fixture.
        CatServices s = f.services();
        s.clipboard = &board;
        cat = std::make_unique<CatBrain>(s);
        calm(*cat);
        cat->schedule.nextHobbyAt = cat->schedule.nextGuestAt = cat->schedule.nextHideAt = Clock::distantFuture;
        cat->hooks.frontWindows = &desk;
        desk.setFront(QStringLiteral("org.gnome.TextEditor"));
        cat->dock.minX = 70;
        cat->dock.maxX = 1400;
        cat->x = 300;
        cat->setState(CatState::sitting, 1000);
        // Sixty seconds go by before a test starts, more than the 45 s kept between two clips.
        f.clock.advance(60);
    }
    double now() const { return f.clock.now(); }
    void step(double dt) {
        f.clock.advance(dt);
        cat->updateClipboard(now());
    }
    int count(const QString& emoji) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const Effect& e : cat->effects())
            n += e.emoji == emoji;
        return n;
    }
};

} // namespace

TEST(ClipboardClips, TheCountAtCreationIsNoCopy) {
    Clips c;
    EXPECT_EQ(c.cat->apps.pasteCount, 5);
    c.step(1);
    // The count is still 5, so the tick sees no change.
    EXPECT_FALSE(c.cat->apps.clip);
}

TEST(ClipboardClips, ACopyStartsACarryAndASecondWithin45SecondsIsSwallowed) {
    Clips c;
    c.board.copy({QStringLiteral("text/plain"), QStringLiteral("UTF8_STRING")});
    c.step(1);
    ASSERT_TRUE(c.cat->apps.clip);
    EXPECT_EQ(c.cat->apps.clip->kind, QStringLiteral("paper"));
    EXPECT_EQ(c.cat->clipAccessories(), QStringList{QStringLiteral("paper")});
    EXPECT_EQ(c.cat->state(), CatState::walking);
    EXPECT_EQ(c.count(QStringLiteral("❗")), 1);
    // One copy, one look at the types.
    EXPECT_EQ(c.board.typeReads, 1);

    c.cat->endClip(c.now(), true);
    c.cat->setState(CatState::sitting, 1000);
    c.board.copy({QStringLiteral("text/plain")});
    c.step(1);
    EXPECT_FALSE(c.cat->apps.clip) << "within 45 s of the last clip";
    // Two copies on top of the first 5 make 7. Taking the count even for a swallowed copy is what
    // keeps it from starting a clip later.
    EXPECT_EQ(c.cat->apps.pasteCount, 7) << "the change is taken all the same";
    // The clock is now 51 s past the end of the first clip and nothing new was copied, so only an
    // old change could start one.
    c.step(50);
    EXPECT_FALSE(c.cat->apps.clip) << "and not picked up later";
    // An image beside text makes it a photo.
    c.board.copy({QStringLiteral("image/png"), QStringLiteral("text/html")});
    c.step(1);
    ASSERT_TRUE(c.cat->apps.clip);
    EXPECT_EQ(c.cat->apps.clip->kind, QStringLiteral("photo"));
}

TEST(ClipboardClips, ACopyWhileThisApplicationIsInFrontIsIgnored) {
    Clips c;
    c.desk.setFront(QStringLiteral("zovaz"));
    c.board.copy({QStringLiteral("text/plain")});
    c.step(1);
    EXPECT_FALSE(c.cat->apps.clip);
    c.desk.setFront(QStringLiteral("firefox"));
    c.board.copy({QStringLiteral("text/plain")});
    // The ignored copy does not start the 45 s wait: this one, a second later, is carried.
    c.step(1);
    EXPECT_TRUE(c.cat->apps.clip);

    // Without a desktop to ask, both ids are absent and count as equal.
    Clips none;
    none.cat->hooks.frontWindows = nullptr;
    none.board.copy({QStringLiteral("text/plain")});
    none.step(1);
    EXPECT_FALSE(none.cat->apps.clip);
}

TEST(ClipboardClips, StopsAreDrawnApartAndInsideTheDock) {
    Clips c;
    // Three stops; the first draw is too close to the cat (300) and drawn
    // again; the next lies just 110 from the one before, which is enough.
    c.f.random.then(3).then(350).then(800).then(690).then(200);
    // The 3 asks for three stops. 350 is only 50 from the cat and is dropped; 800, 690 and 200
    // stay.
    c.cat->startClip(c.now(), false);
    ASSERT_TRUE(c.cat->apps.clip);
    EXPECT_EQ(c.cat->apps.clip->stops, (std::vector<double>{800, 690, 200}));
    // The walk begins towards the first stop, and 800 lies to the right of 300.
    EXPECT_EQ(c.cat->motion.walkTarget, 800);
    EXPECT_TRUE(c.cat->facingRight);

    // The scripted draws are clamped into the range the clip asks for: it
    // keeps 40 points inside the walking range.
    Clips edge;
    // The range runs from 70 to 1400, so with 40 kept free at each end 0 becomes 110 and 5000
    // becomes 1360.
    edge.f.random.then(2).then(0).then(5000);
    edge.cat->startClip(edge.now(), false);
    ASSERT_TRUE(edge.cat->apps.clip);
    EXPECT_EQ(edge.cat->apps.clip->stops, (std::vector<double>{110, 1360}));
}

// On a Dock shorter than the two margins the stops still lie within the
// walking range (at its middle), never beyond its ends.
TEST(ClipboardClips, AShortDockKeepsTheStopsWithinTheWalkingRange) {
    // The range is 20 wide and the margins take 80, so the lower bound (140) would lie above the
    // upper one (80).
    for (const double draw : {0.0, 500.0, 139.0, 101.0}) {
        SCOPED_TRACE(draw);
        Clips c;
        c.cat->dock.minX = 100;
        c.cat->dock.maxX = 120;
        c.cat->x = 110;
        c.f.random.then(2);
        // Stops on so short a Dock cannot lie far apart, and drawing again does not help. Twenty
        // equal draws feed the repeats, and startClip must still come to an end.
        for (int i = 0; i < 20; ++i)
            c.f.random.then(draw);
        c.cat->startClip(c.now(), false);
        ASSERT_TRUE(c.cat->apps.clip);
        for (const double stop : c.cat->apps.clip->stops) {
            EXPECT_GE(stop, 100);
            EXPECT_LE(stop, 120);
        }
    }
}

TEST(ClipboardClips, TheCatCarriesItToEachStopThenDropsAndPlays) {
    Clips c;
    c.f.random.then(2).then(600).then(900);
    // With true the clipping is a photo, as the prop's kind shows below.
    c.cat->startClip(c.now(), true);
    ASSERT_TRUE(c.cat->apps.clip);
    c.cat->groundProps = std::vector<HobbyProp>{{QStringLiteral("b"), QStringLiteral("book"), 200, 0, 1}};
    // The real ticks walk the cat.
    ASSERT_TRUE(runUntil(c.f, *c.cat, 30, [&] { return c.cat->apps.clip && c.cat->apps.clip->stage == 1; }));
    // The cat stops within a few points of the last stop, not exactly on it.
    EXPECT_NEAR(c.cat->x, 900, 8);
    ASSERT_EQ(c.cat->groundProps->size(), 1u) << "the clipping replaces what lay on the ground";
    EXPECT_EQ(c.cat->groundProps()[0].kind, QStringLiteral("photo"));
    // The cat arrives facing right, so the clipping lies 34 points to its right.
    EXPECT_NEAR(c.cat->groundProps()[0].x, c.cat->x + 34, 1e-9);
    EXPECT_EQ(c.cat->state(), CatState::playing);
    EXPECT_TRUE(c.cat->clipAccessories().isEmpty());

    // Playing ends by itself within 6 s and takes the clipping off the ground.
    ASSERT_TRUE(runUntil(c.f, *c.cat, 6, [&] { return !c.cat->apps.clip; }));
    EXPECT_TRUE(c.cat->groundProps->empty());
}

TEST(ClipboardClips, PettingDropsTheClippingAndItGoesThreeSecondsLater) {
    Clips c;
    c.f.random.then(2).then(900).then(500);
    c.cat->startClip(c.now(), false);
    c.cat->groundProps = std::vector<HobbyProp>{{QStringLiteral("s"), QStringLiteral("snowman"), 200, 0, 1}};
    c.cat->setState(CatState::petted, 2);
    // Facing left, the cat drops the clipping 30 points to its left.
    c.cat->facingRight = false;
    // A single short tick notices the petting and drops the clipping, which replaces the snowman;
    // the cat stays petted.
    c.step(1.0 / 30);
    ASSERT_TRUE(c.cat->apps.clip);
    EXPECT_TRUE(c.cat->apps.clip->dropped);
    ASSERT_EQ(c.cat->groundProps->size(), 1u);
    EXPECT_NEAR(c.cat->groundProps()[0].x, c.cat->x - 30, 1e-9);
    EXPECT_EQ(c.cat->state(), CatState::petted);
    // Added after the drop, so the end of the clip has to pick out its own prop and leave this
    // one.
    c.cat->groundProps.edit([](auto& l) { l.push_back({QStringLiteral("s"), QStringLiteral("snowman"), 200, 0, 1}); });
    // 2.9 s after the drop the clipping still lies there; the 0.2 s that follow pass the limit of
    // 3 s.
    c.step(2.9);
    EXPECT_TRUE(c.cat->apps.clip);
    c.step(0.2);
    EXPECT_FALSE(c.cat->apps.clip);
    ASSERT_EQ(c.cat->groundProps->size(), 1u) << "only the clipping goes";
    EXPECT_EQ(c.cat->groundProps()[0].kind, QStringLiteral("snowman"));
    EXPECT_EQ(c.count(QStringLiteral("💨")), 1) << "running out of time ends quietly";
}

// Unlike petting, which leaves the clipping on the ground for a while, being held or focus mode
// ends the clip within one tick.
TEST(ClipboardClips, PickedUpOrInFocusTheClippingVanishesQuietly) {
    for (const bool held : {true, false}) {
        Clips c;
        c.cat->startClip(c.now(), false);
        if (held)
            c.cat->isHeld = true;
        else
            c.cat->focusMode = true;
        // Counted before the tick, so the check is that the end adds no puff, whatever the start
        // showed.
        const int puffs = c.count(QStringLiteral("💨"));
        c.step(1.0 / 30);
        EXPECT_FALSE(c.cat->apps.clip);
        EXPECT_TRUE(c.cat->clipAccessories().isEmpty());
        EXPECT_EQ(c.count(QStringLiteral("💨")), puffs);
    }
}

TEST(ClipboardClips, NoClipWhileBusyOrWithScenesOff) {
    // Each entry sets up one obstacle, and each must keep a clip from starting without help from
    // the others.
    const std::function<void(Clips&)> busy[] = {
        [](Clips& c) { c.f.extras.setScenesOn(false); },   [](Clips& c) { c.cat->apps.activeRole = QStringLiteral("code"); },
        [](Clips& c) { c.cat->activity.djActive = true; }, [](Clips& c) { c.cat->setState(CatState::sleeping, 100); },
        [](Clips& c) { c.cat->panel.panelStage = 1; },
    };
    for (const auto& make : busy) {
        // A new cat each time, so that the obstacles do not pile up.
        Clips c;
        make(c);
        c.board.copy({QStringLiteral("text/plain")});
        c.step(1);
        EXPECT_FALSE(c.cat->apps.clip);
        EXPECT_EQ(c.board.typeReads, 0) << "the types are read only for a clip";
    }
}
