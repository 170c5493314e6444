/*
 * Checks how the cat's model is joined to the shell: what a suspend and a wake do to its energy
 * and state, which of its values reach the pose, and how menu actions change it. The fixtures
 * build on one another: the model with its shell adapter, then a simulated desktop with the shell
 * and menu controllers. Menu tests send an action through trigger() and read the result from
 * state(), the models or the panel. Time moves by advancing the fixture's clock or scheduler.
 */
#include "app/shell/CatBrainShellCat.h"
#include "app/shell/MenuController.h"
#include "app/shell/ShellController.h"
#include "platform/sim/SimDesktop.h"
#include "tests/cat/CatFixture.h"

#include <gtest/gtest.h>

using namespace zovaz;
using zovaz::test::CatFixture;

namespace {

// The order of the members matters: cat is bound to *brain, so brain has to be built before it and
// destroyed after it.
struct CatShell : CatFixture {
    std::unique_ptr<CatBrain> brain = make();
    CatBrainShellCat cat{*brain};
};

// 180 an hour is 0.05 a second: 600 seconds add 30 and take 20 to 50, 1200 seconds add 60 and take
// 20 to 80. Half an hour adds 90, which would take 50 to 140, so the cap of 100 is expected there.
TEST(CatSleep, EnergyIsCreditedAt180AnHour) {
    struct Case {
        const char* name;
        bool focus;
        double energy;
        double asleep;   // seconds, < 0: no sleep event before the wake
        double expected; // energy after waking
    } cases[] = {
        {"half an hour", false, 50, 1800, 140 > 100 ? 100 : 140},
        {"ten minutes", false, 20, 600, 50},
        {"in focus mode too", true, 20, 1200, 80},
        {"capped at 100", false, 95, 3600, 100},
        {"wake without sleep", false, 40, -1, 40},
    };
    for (const auto& c : cases) {
        CatShell s;
        CatBrain& b = *s.brain;
        b.focusMode = c.focus;
        b.energy = c.energy;
        // The row with -1 wakes a cat that was never told of a sleep: there is no start to count
        // from, so its 40 must stay 40.
        if (c.asleep >= 0) {
            s.cat.prepareForSleep();
            s.clock.advance(c.asleep);
        }
        s.cat.resumeFromSleep();
        EXPECT_NEAR(b.energy, c.expected, 1e-9) << c.name;
        EXPECT_FALSE(b.rest.suspendStart.has_value()) << c.name;
        EXPECT_EQ(b.motion.lastTick, s.clock.now()) << c.name << ": the next tick does not see the night";
    }
}

TEST(CatSleep, SleepsAndSavesThenSitsOnWaking) {
    CatShell s;
    CatBrain& b = *s.brain;
    b.energy = 33;
    s.cat.prepareForSleep();
    EXPECT_EQ(b.state, CatState::sleeping);
    EXPECT_EQ(b.rest.sleepUntil, Clock::distantFuture);
    EXPECT_NEAR(s.defaults.real("energy"), 33, 1e-9) << "saved before the machine sleeps";
    s.clock.advance(600);
    s.cat.resumeFromSleep();
    EXPECT_EQ(b.state, CatState::sitting);
    EXPECT_NEAR(b.motion.stateUntil - s.clock.now(), 2.0, 1e-9);
    // Ten minutes of sleep are worth 30, so the model stands at 63 by now, while the stored value
    // is still the 33 written before the sleep.
    EXPECT_NEAR(s.defaults.real("energy"), 33, 1e-9) << "waking does not save";

    // In focus mode the cat keeps its state through the night and is still saved.
    CatShell f;
    f.brain->focusMode = true;
    const CatState before = f.brain->state;
    f.brain->energy = 12;
    f.cat.prepareForSleep();
    EXPECT_EQ(f.brain->state, before);
    EXPECT_NEAR(f.defaults.real("energy"), 12, 1e-9);
    f.clock.advance(60);
    f.cat.resumeFromSleep();
    EXPECT_EQ(f.brain->state, before);
}

TEST(CatShellView, PoseReadsTheModel) {
    CatShell s;
    CatBrain& b = *s.brain;
    b.x = 512;
    b.scale = 1.5;
    b.heldY = 30;
    b.toy = ToyMode::laser;
    b.furniture = {Furniture{"A", FurnitureKind::bowl, 200, 1, 0}, Furniture{"B", FurnitureKind::bed, 400, 0, 0}};
    s.house.setCatInside(true);
    // A size is known for the bowl's variant 1 alone. For the bed there is none, and the pose must
    // pass that on as an absent pixelWidth, not as a width of 0.
    s.cat.setPropFrameSize([](FurnitureKind k, int variant) -> std::optional<QSize> {
        if (k == FurnitureKind::bowl && variant == 1)
            return QSize(16, 12);
        return std::nullopt;
    });
    const CatPose p = s.cat.pose();
    EXPECT_EQ(p.x, 512);
    EXPECT_EQ(p.scale, 1.5);
    EXPECT_EQ(p.heldY, 30);
    EXPECT_FALSE(p.toyNone);
    EXPECT_TRUE(p.catInside);
    ASSERT_EQ(p.furniture.size(), 2u);
    EXPECT_TRUE(p.furniture[0].bowl);
    EXPECT_EQ(p.furniture[0].pixelWidth, 16);
    EXPECT_FALSE(p.furniture[1].bowl);
    EXPECT_FALSE(p.furniture[1].pixelWidth.has_value());

    // Sitting on a Dock icon magnified by half again under the pointer: the
    // pointer finds the cat where it is drawn, on the grown icon.
    CatBrain::DockReading zooming;
    zooming.scale = 1.5;
    zooming.minX = 400;
    zooming.maxX = 600;
    // The pointer at 512 is at the centre of the middle icon, where it grows in full: 48 * 1.5 is
    // 72, 24 more than at rest. That is the lift expected below, with heldY set back to 0 so that
    // the earlier 30 has no part in it.
    zooming.zoom = DockZoom{1.5, 48, {452, 512, 572}};
    b.applyDockReading(zooming);
    b.setDockBand(90);
    b.heldY = 0;
    b.setState(CatState::sitting, 10);
    s.cat.setDockPointer(QPointF(512, -10));
    EXPECT_EQ(s.cat.pose().heldY, 24);
}

// Members are built in the order written: app takes the desktop and the windows, and menu takes
// app and the hooks, so menu comes last.
struct MenuShell : CatShell {
    SimDesktop desktop;
    SimWindows windows;
    ShellController app{cat, {desktop, windows, scheduler, defaults, nullptr, nullptr}};
    bool withoutTray = false;
    MenuController menu{*brain, profile, partner, app, hooks()};

    // Called from the initialiser of menu, so it must not use menu itself. The hook reads
    // withoutTray when it is called, so a test can still set the flag after construction.
    MenuController::Hooks hooks() {
        MenuController::Hooks h;
        h.withoutTray = [this] { return withoutTray; };
        return h;
    }
};

// For these toggles the second argument is the value wanted, so a click on an entry passes the
// opposite of its present mark.
TEST(MenuController, TogglesFollowTheModel) {
    MenuShell s;
    CatBrain& b = *s.brain;
    // Wand, then laser: one toy at a time; the marked laser again leaves none.
    s.menu.trigger(MenuAction::wand, !s.menu.state().wand);
    EXPECT_TRUE(s.menu.state().wand);
    s.menu.trigger(MenuAction::laser, !s.menu.state().laser);
    EXPECT_TRUE(s.menu.state().laser);
    EXPECT_FALSE(s.menu.state().wand);
    s.menu.trigger(MenuAction::laser, !s.menu.state().laser);
    EXPECT_FALSE(s.menu.state().laser || s.menu.state().wand);

    // The carrier turns focus mode on; focus off from its own toggle ends the carrier too.
    s.menu.trigger(MenuAction::carrier, true);
    EXPECT_TRUE(b.carrierMode);
    EXPECT_TRUE(s.menu.state().carrier);
    EXPECT_TRUE(s.menu.state().focus);
    s.menu.trigger(MenuAction::focus, false);
    EXPECT_FALSE(s.menu.state().focus);
    EXPECT_FALSE(s.menu.state().carrier);
    EXPECT_FALSE(b.carrierMode);

    // One edit toggle for furniture and dock decorations.
    s.menu.trigger(MenuAction::editing, true);
    EXPECT_TRUE(b.editMode);
    EXPECT_TRUE(b.dockEditMode);
    EXPECT_TRUE(s.menu.state().editing && s.menu.state().dockEdit);
    s.menu.trigger(MenuAction::editing, false);
    EXPECT_FALSE(b.editMode || b.dockEditMode);

    s.menu.trigger(MenuAction::autoScale, false);
    EXPECT_FALSE(s.menu.state().autoScale);
    EXPECT_EQ(s.defaults.type("autoScale"), Defaults::Type::Bool);
    // The read falls back to true, so a key that was never written would fail here.
    EXPECT_FALSE(s.defaults.boolValue("autoScale", true));
}

TEST(MenuController, LockedFurnitureAddsNothing) {
    MenuShell s;
    ASSERT_FALSE(s.profile.owns("furn.tree"));
    const auto before = s.brain->furniture().size();
    s.menu.trigger(MenuAction::addTree, false);
    EXPECT_EQ(s.brain->furniture().size(), before);
    const auto menu = buildMenu(s.menu.state());
    EXPECT_TRUE(describeMenu(menu).contains("Kedi ağacı (başarımla açılır)"));
}

TEST(MenuController, ChangesOfTheModelsAreAnnounced) {
    MenuShell s;
    int changes = 0;
    QObject::connect(&s.menu, &MenuController::changed, [&] { ++changes; });
    s.brain->hunger = 55;
    // Negated rather than set to a fixed value, so that it is a change whatever the profile starts
    // with.
    s.profile.setShowHouse(!s.profile.showHouse());
    s.partner.setStatus(PartnerService::Status::linked);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(s.menu.state().partnerLinked);
}

TEST(MenuController, AnnouncesOnlyChangesOfItsFigures) {
    MenuShell s;
    int changes = 0;
    QObject::connect(&s.menu, &MenuController::changed, [&] { ++changes; });
    s.brain->hunger = 79.6; // still 80 in the menu
    s.brain->x = 500;       // not in the menu
    EXPECT_EQ(changes, 0);
    // The menu shows rounded figures: 79.6 gives 80 and 79.4 gives 79, so this small step is a new
    // figure and is announced.
    s.brain->hunger = 79.4;
    s.brain->setToyMode(ToyMode::wand);
    s.brain->setLastQuit(QStringLiteral("Files (tarama)"));
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(s.menu.state().wand);
    EXPECT_EQ(s.menu.state().hunger, 79);
}

TEST(MenuController, GuideOpensHomeThenAsksForTheGuide) {
    MenuShell s;
    int guides = 0;
    QObject::connect(&s.menu, &MenuController::showGuide, [&] { ++guides; });
    s.menu.trigger(MenuAction::guide, false);
    EXPECT_TRUE(s.windows.homeExists);
    // Home exists at once, but the signal follows about 0.4 seconds later: none at 0.39, one at
    // 0.41.
    s.scheduler.advance(0.39);
    EXPECT_EQ(guides, 0);
    s.scheduler.advance(0.02);
    EXPECT_EQ(guides, 1);
}

// Hiding the cat where no tray shows the menu takes away the last way into
// it: the cat first says, for a while, how it comes back; then it goes.
TEST(MenuController, HidingTheCatWithoutATraySaysHowItComesBack) {
    for (const bool withoutTray : {false, true}) {
        SCOPED_TRACE(withoutTray ? "without a tray" : "with a tray");
        MenuShell s;
        s.withoutTray = withoutTray;
        s.desktop.screenList = {ScreenInfo{QRectF(0, 0, 1440, 900), QRectF(0, 70, 1440, 830), {}}};
        s.app.start();
        s.scheduler.advance(1.0);
        ASSERT_TRUE(s.app.panel() && s.app.panel()->isVisible());
        // The cat is talking, with more to say: the notice neither waits for
        // that nor gives way to it.
        s.brain->say(QStringLiteral("MIYAV"), 5);
        s.brain->say(QStringLiteral("MIR"), 5);
        // This action flips what is there now, whatever its argument says: the same false hides
        // the cat here and shows it again at the end.
        s.menu.trigger(MenuAction::toggleCatVisible, false);
        if (withoutTray) {
            EXPECT_EQ(s.brain->bubble(), MenuController::hiddenCatText());
            EXPECT_TRUE(s.app.panel()->isVisible());
            s.menu.trigger(MenuAction::toggleCatVisible, false); // asked again meanwhile: still once
            // Two requests have been made by now. Were each to flip the panel when the notice
            // ends, the second would bring the cat back, and the check below that it is hidden
            // would fail.
            s.scheduler.advance(MenuController::hideNoticeSeconds - 0.1);
            EXPECT_EQ(s.brain->bubble(), MenuController::hiddenCatText());
            EXPECT_TRUE(s.app.panel()->isVisible());
            s.scheduler.advance(0.2);
        } else {
            // With a tray the cat goes at once: no time is advanced on this path before the checks
            // below.
            EXPECT_NE(s.brain->bubble(), MenuController::hiddenCatText());
        }
        EXPECT_FALSE(s.app.panel()->isVisible());
        EXPECT_TRUE(s.app.userHidden());
        // Shown again at once, either way.
        s.menu.trigger(MenuAction::toggleCatVisible, false);
        EXPECT_TRUE(s.app.panel()->isVisible());
        EXPECT_FALSE(s.app.userHidden());
    }
}

} // namespace
