#include "app/shell/ShellController.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Scheduler.h"
#include "platform/sim/SimDesktop.h"
#include "tests/shell/FakeShellCat.h"
#include "tests/shell/ScreenFixtures.h"

#include <gtest/gtest.h>

using namespace zovaz;
using namespace zovaz::test;
using zovaz::test::FakeShellCat;

namespace {

struct Shell {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    Defaults defaults;
    SimDesktop desktop;
    QStringList& log = desktop.log;
    FakeShellCat cat{&log};
    SimWindows windows{&log};
    SimSleepWatcher sleep{&log};
    SimClickMonitor clicks{&log};
    bool onboarded = true;
    bool appsFollowed = false; // the running applications tell their changes
    std::unique_ptr<ShellController> app;

    explicit Shell(std::vector<ScreenInfo> screens = {screen(0, 0, 1440, 900, 70, 7)}) { desktop.screenList = std::move(screens); }
    ShellController& make() {
        ShellHooks hooks;
        hooks.backgroundOnly = [] { return true; };
        hooks.onboarded = [this] { return onboarded; };
        hooks.startHouse = [this] { log.append("house"); };
        hooks.placeHouse = [this] { log.append("place house"); };
        hooks.restorePartner = [this] { log.append("partner"); };
        hooks.snapshotRunningApps = [this] { log.append("snapshot apps"); };
        hooks.observeApplications = [this] { log.append("observe apps"); };
        hooks.runningAppsFollowed = [this] { return appsFollowed; };
        hooks.rescanDock = [this] { log.append("rescan dock"); };
        hooks.startServices = [this] { log.append("services"); };
        hooks.saveUsage = [this] { log.append("save usage"); };
        app = std::make_unique<ShellController>(cat, ShellController::Seams{desktop, windows, scheduler, defaults, &sleep, &clicks}, hooks);
        return *app;
    }
    SimPanel& catPanel() { return *desktop.panels.at(0); }
    SimPanel& iconPanel() { return *desktop.panels.at(1); }
};

TEST(ShellController, StartUpRunsInOrder) {
    Shell s;
    s.onboarded = false;
    s.make().start();
    const QStringList expected = {
        "backgroundOnly 1",
        "panel cat",
        "cat front",
        "panel icon",
        "icon front",
        "cat timers",
        "cat save",
        "house",
        "partner",
        "observe screens",
        "snapshot apps",
        "observe apps",
        "observe sleep and wake",
        "click monitor",
        "pointer provider",
        "layout hook",
        "rescan dock",
        "services",
    };
    EXPECT_EQ(s.log, expected);

    // One second later: the welcome, then the entry jump. Meanwhile the timers run:
    // the dock every 3 s and the running applications every second.
    s.log.clear();
    s.scheduler.advance(1.0);
    EXPECT_TRUE(s.log.contains("home window"));
    EXPECT_LT(s.log.indexOf("home window"), s.log.indexOf("intro"));
    s.log.clear();
    s.scheduler.advance(5.0);
    EXPECT_EQ(s.log.count("rescan dock"), 2);
    EXPECT_EQ(s.log.count("snapshot apps"), 5);
    EXPECT_EQ(s.log.count("intro"), 0) << "the entry jump runs once";
    EXPECT_TRUE(s.app->hasClickMonitor());
}

TEST(ShellController, RunningApplicationsThatTellTheirChangesAreNotSnapshottedEverySecond) {
    Shell s;
    s.appsFollowed = true;
    s.make().start();
    EXPECT_EQ(s.log.count("snapshot apps"), 1) << "the first snapshot at start-up";
    s.scheduler.advance(5.0);
    EXPECT_EQ(s.log.count("snapshot apps"), 1);
    EXPECT_EQ(s.log.count("rescan dock"), 2) << "at start and 3 s later";
}

TEST(ShellController, OnboardedUserGetsNoWelcome) {
    Shell s;
    s.make().start();
    s.scheduler.advance(2.0);
    EXPECT_FALSE(s.log.contains("home window"));
    EXPECT_TRUE(s.log.contains("intro"));
}

TEST(ShellController, NoScreenNoPanelsButTheAppRuns) {
    Shell s(std::vector<ScreenInfo>{});
    s.make().start();
    EXPECT_TRUE(s.desktop.panels.empty());
    EXPECT_FALSE(s.log.contains("cat timers")) << "the cat's timers start with the panels";
    s.scheduler.advance(1.0);
    s.app->toggleCatVisible(); // nothing to hide
    s.app->handleGlobalClick();
    EXPECT_EQ(s.cat.pets, 0);
}

TEST(ShellController, RefusedClickMonitorIsNotKept) {
    Shell s;
    SimClickMonitor refusing(nullptr, false);
    ShellHooks none;
    ShellController app(s.cat, {s.desktop, s.windows, s.scheduler, s.defaults, nullptr, &refusing}, none);
    app.start();
    EXPECT_FALSE(app.hasClickMonitor());
}

TEST(ShellController, PanelsAreLaidOutOnTheDockScreen) {
    Shell s({screen(0, 0, 1440, 900, 0, 1), screen(1440, -100, 1920, 1080, 64, 2)});
    s.cat.p.scale = 2;
    s.make().start();
    EXPECT_EQ(s.catPanel().frame(), QRectF(1440, -36, 1920, 380));
    EXPECT_EQ(s.iconPanel().frame(), QRectF(1440, -100, 1920, 184));
    EXPECT_EQ(s.iconPanel().layer(), PanelLayer::menu);
    EXPECT_EQ(s.catPanel().layer(), PanelLayer::above);
    EXPECT_TRUE(s.catPanel().ignoresMouseEvents()) << "click-through from the start";
    EXPECT_EQ(s.cat.minX(), 70);
    EXPECT_EQ(s.cat.maxX(), 1920 / 2 - 70);
    EXPECT_EQ(s.cat.dockBand, 64);
    EXPECT_EQ(s.cat.fullHeight, 1016);

    // Held: the panel grows to the visible height and stays in its layer;
    // dropping: the topmost layer. Nothing is written when nothing moved.
    const int frameSets = s.catPanel().frameSets;
    s.app->layoutPanels();
    EXPECT_EQ(s.catPanel().frameSets, frameSets);
    EXPECT_EQ(s.catPanel().layerSets, 0);
    s.cat.p.isHeld = true;
    s.app->layoutPanels();
    EXPECT_EQ(s.cat.windowHeight(), 1016);
    EXPECT_EQ(s.catPanel().frame(), QRectF(1440, -36, 1920, 1016));
    s.cat.p.isHeld = false;
    s.cat.p.dropping = true;
    s.app->layoutPanels();
    EXPECT_EQ(s.catPanel().layer(), PanelLayer::topmost);
    s.cat.p.dropping = false;
    s.app->layoutPanels();
    EXPECT_EQ(s.catPanel().layer(), PanelLayer::above);
    EXPECT_EQ(s.catPanel().frame().height(), 380);
    EXPECT_EQ(s.catPanel().layerSets, 2);

    // The cat's layout hook lays the panels out at once.
    s.cat.p.carrierMode = true;
    s.cat.layoutChanged();
    EXPECT_EQ(s.catPanel().frame().height(), 1016);
}

// No timer lays the panels out: a pose the hook did not announce is seen by
// the next interactivity check, a new visible frame or Dock band by the
// screen change itself; while nothing changes nothing is written.
TEST(ShellController, PanelsFollowThePoseAndTheScreensWithoutATimer) {
    Shell s;
    s.make().start();
    s.scheduler.advance(1.0);
    const int frameSets = s.catPanel().frameSets, iconSets = s.iconPanel().frameSets;
    s.scheduler.advance(5.0);
    EXPECT_EQ(s.catPanel().frameSets, frameSets);
    EXPECT_EQ(s.iconPanel().frameSets, iconSets);
    EXPECT_EQ(s.catPanel().layerSets, 0);

    struct Case {
        const char* what;
        void (*set)(CatPose&, bool);
        double height;
        int layer;
    } cases[] = {
        {"held", [](CatPose& p, bool on) { p.isHeld = on; }, 830, PanelLayer::above},
        {"dropping", [](CatPose& p, bool on) { p.dropping = on; }, 830, PanelLayer::topmost},
        {"on the popups", [](CatPose& p, bool on) { p.panelStage = on ? 1 : 0; }, 380, PanelLayer::topmost},
        {"climbing", [](CatPose& p, bool on) { p.panelStage = on ? 3 : 0; }, 830, PanelLayer::topmost},
        {"a bubble of several lines", [](CatPose& p, bool on) { p.bubbleRoom = on ? 460 / p.scale : 0; }, 480, PanelLayer::above},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(s.cat.p, true);
        s.scheduler.advance(1.0 / 30);
        EXPECT_EQ(s.catPanel().frame().height(), c.height);
        EXPECT_EQ(s.cat.windowHeight(), c.height);
        EXPECT_EQ(s.catPanel().layer(), c.layer);
        c.set(s.cat.p, false);
        s.scheduler.advance(1.0 / 30);
        EXPECT_EQ(s.catPanel().frame().height(), 380);
        EXPECT_EQ(s.catPanel().layer(), PanelLayer::above);
    }

    // A taller Dock: the band and the visible height follow at once.
    s.desktop.changeScreens({screen(0, 0, 1440, 900, 90, 7)});
    EXPECT_EQ(s.cat.dockBand, 90);
    EXPECT_EQ(s.cat.fullHeight, 810);
    EXPECT_EQ(s.catPanel().frame(), QRectF(0, 90, 1440, 380));
    EXPECT_EQ(s.iconPanel().frame(), QRectF(0, 0, 1440, 210));
}

TEST(ShellController, InteractivityFollowsThePointer) {
    Shell s;
    s.make().start();
    s.cat.p.x = 400;
    // The cat panel starts at y 70 (top of the dock band).
    s.desktop.mouse = {400 + 45, 70 + 50};
    s.scheduler.advance(1.0 / 30);
    EXPECT_TRUE(s.cat.isHovering());
    EXPECT_FALSE(s.catPanel().ignoresMouseEvents());
    s.desktop.mouse = {400 + 46, 70 + 50};
    s.scheduler.advance(1.0 / 30);
    EXPECT_FALSE(s.cat.isHovering());
    EXPECT_TRUE(s.catPanel().ignoresMouseEvents());
    // Thirty checks with the pointer still: hover and the mouse setting are written once each.
    const int hoverSets = s.cat.hoverSets, mouseSets = s.catPanel().mouseSets;
    s.scheduler.advance(1.0);
    EXPECT_EQ(s.cat.hoverSets, hoverSets);
    EXPECT_EQ(s.catPanel().mouseSets, mouseSets);

    // A bowl under the pointer together with the cat: no bowl hover, the cat's hover takes the mouse.
    s.cat.p.furniture = {{true, 420, std::nullopt, std::nullopt}};
    s.desktop.mouse = {420, 70 + 10};
    s.scheduler.advance(1.0 / 30);
    EXPECT_TRUE(s.cat.isHovering());
    EXPECT_FALSE(s.catPanel().ignoresMouseEvents());
    // The bowl alone.
    s.cat.p.x = 1000;
    s.scheduler.advance(1.0 / 30);
    EXPECT_FALSE(s.catPanel().ignoresMouseEvents());

    // The hidden panel neither hovers nor takes the mouse.
    s.cat.p.x = 420;
    s.app->toggleCatVisible();
    EXPECT_TRUE(s.app->userHidden());
    s.scheduler.advance(1.0 / 30);
    EXPECT_FALSE(s.cat.isHovering());
    EXPECT_TRUE(s.catPanel().ignoresMouseEvents());
    s.app->toggleCatVisible();
    EXPECT_FALSE(s.app->userHidden());
    EXPECT_TRUE(s.catPanel().isVisible() && s.iconPanel().isVisible());

    // The pointer provider answers in cat coordinates.
    s.cat.p.scale = 2;
    s.desktop.mouse = {200, 170};
    ASSERT_TRUE(s.cat.pointer().has_value());
    EXPECT_EQ(*s.cat.pointer(), QPointF(100, 50));
}

// Wherever the check would give the panel the mouse, the panel takes presses
// already, in its own coordinates (y down from its top, points); it is told
// only when that changes.
TEST(ShellController, ThePanelTakesPressesOnTheCatBeforeThePointerIsThere) {
    Shell s;
    s.make().start();
    s.cat.p.x = 400;
    s.cat.p.scale = 2;
    s.desktop.mouse = {1300, 300};
    s.scheduler.advance(1.0 / 30);
    EXPECT_TRUE(s.catPanel().ignoresMouseEvents());
    const double h = s.catPanel().frame().height();
    ASSERT_EQ(s.catPanel().inputArea.size(), 1u);
    EXPECT_EQ(s.catPanel().inputArea.front(), QRectF(354 * 2, h - 100 * 2, 92 * 2, 100 * 2));
    const int sets = s.catPanel().areaSets;
    s.scheduler.advance(1.0);
    EXPECT_EQ(s.catPanel().areaSets, sets);
    s.cat.p.x = 500;
    s.scheduler.advance(1.0 / 30);
    EXPECT_EQ(s.catPanel().inputArea.front().x(), 454 * 2);
}

TEST(ShellController, GlobalClickPetsOnlyOnTheCat) {
    Shell s;
    s.make().start();
    s.cat.p.x = 400;
    s.desktop.mouse = {400, 71};
    s.clicks.click();
    EXPECT_EQ(s.cat.pets, 1);
    s.desktop.mouse = {460, 71};
    s.clicks.click();
    EXPECT_EQ(s.cat.pets, 1);
    s.desktop.mouse = {400, 71};
    s.cat.p.toyNone = false;
    s.clicks.click();
    EXPECT_EQ(s.cat.pets, 1) << "no petting while a toy is chosen";
}

TEST(ShellController, DroppedOnAnotherScreenTheCatMovesThere) {
    Shell s({screen(0, 0, 1440, 900, 70, 1), screen(1440, 0, 1920, 1080, 0, 2), screen(3360, 0, 800, 600, 0, {})});
    s.make().start();
    s.log.clear();
    s.cat.p.isHeld = true;
    s.desktop.mouse = {1440 + 900, 500};
    s.scheduler.advance(1.0 / 30);
    EXPECT_EQ(s.app->dragScreenID(), 2u);
    // Still held: the panels are on the pointer's screen already, the cat's
    // as tall as the screen while it holds the cat.
    EXPECT_EQ(s.app->catScreenID(), 2u);
    EXPECT_EQ(s.catPanel().frame(), QRectF(1440, 0, 1920, 1080));
    s.cat.p.isHeld = false;
    s.scheduler.advance(1.0 / 30);
    EXPECT_FALSE(s.app->dragScreenID());
    EXPECT_EQ(s.app->catScreenID(), 2u);
    EXPECT_EQ(s.defaults.integer("catDisplayID"), 2);
    EXPECT_EQ(s.catPanel().frame(), QRectF(1440, 0, 1920, 380));
    EXPECT_EQ(s.iconPanel().frame(), QRectF(1440, 0, 1920, 120));
    EXPECT_EQ(s.cat.maxX(), 1920 - 70);
    EXPECT_EQ(s.cat.p.x, 900);
    EXPECT_TRUE(s.log.contains("rescan dock"));
    EXPECT_TRUE(s.log.contains("place house"));

    // Dropped near the edge: clamped into the walking range.
    s.cat.p.isHeld = true;
    s.desktop.mouse = {5, 500};
    s.scheduler.advance(1.0 / 30);
    s.cat.p.isHeld = false;
    s.scheduler.advance(1.0 / 30);
    EXPECT_EQ(s.app->catScreenID(), 1u);
    EXPECT_EQ(s.cat.p.x, 70);

    // Dropped on its own screen: nothing moves.
    s.log.clear();
    s.cat.p.x = 600;
    s.cat.p.isHeld = true;
    s.scheduler.advance(1.0 / 30);
    s.cat.p.isHeld = false;
    s.scheduler.advance(1.0 / 30);
    EXPECT_EQ(s.cat.p.x, 600);
    EXPECT_FALSE(s.log.contains("rescan dock"));

    // A screen without an id: the drop is ignored.
    s.cat.p.isHeld = true;
    s.desktop.mouse = {3500, 100};
    s.scheduler.advance(1.0 / 30);
    EXPECT_FALSE(s.app->dragScreenID());
    s.cat.p.isHeld = false;
    s.scheduler.advance(1.0 / 30);
    EXPECT_EQ(s.app->catScreenID(), 1u);
}

TEST(ShellController, RememberedScreenComesBackWhenConnected) {
    Shell s({screen(0, 0, 1440, 900, 70, 1)});
    s.defaults.setInteger("catDisplayID", 5);
    s.make().start();
    EXPECT_EQ(s.catPanel().frame().x(), 0) << "not connected: the dock's screen";
    s.desktop.changeScreens({screen(0, 0, 1440, 900, 70, 1), screen(-1280, 0, 1280, 1024, 0, 5)});
    EXPECT_EQ(s.catPanel().frame(), QRectF(-1280, 0, 1280, 380));
    EXPECT_EQ(s.app->catScreenID(), 5u);

    // Disconnected again mid-run: back on the Dock's screen at once, with its
    // walking range and a fresh Dock reading; the screen is not forgotten.
    s.log.clear();
    s.desktop.changeScreens({screen(0, 0, 1440, 900, 70, 1)});
    EXPECT_EQ(s.catPanel().frame(), QRectF(0, 70, 1440, 380));
    EXPECT_EQ(s.iconPanel().frame(), QRectF(0, 0, 1440, 190));
    EXPECT_EQ(s.cat.maxX(), 1440 - 70);
    EXPECT_TRUE(s.log.contains("rescan dock"));
    EXPECT_EQ(s.app->catScreenID(), 5u);
    EXPECT_EQ(s.defaults.integer("catDisplayID"), 5);
}

TEST(ShellController, StoredScreenThatIsNotANumberIsIgnored) {
    Shell s({screen(0, 0, 1440, 900, 70, 1)});
    s.defaults.setText("catDisplayID", "two");
    s.make();
    EXPECT_FALSE(s.app->catScreenID());
}

TEST(ShellController, SleepWakeAndTermination) {
    Shell s;
    s.make().start();
    s.log.clear();
    s.sleep.sleep();
    s.sleep.wake();
    s.app->aboutToQuit();
    EXPECT_EQ(s.log, (QStringList{"cat will sleep", "cat did wake", "save usage", "cat save"}));
}

TEST(ShellController, ReopenOpensTheHomeWindow) {
    Shell s;
    s.make().start();
    EXPECT_TRUE(s.app->launchedAgain());
    EXPECT_EQ(s.windows.homeShown, 1);
    s.scheduler.advance(0.5);
    EXPECT_EQ(s.windows.homeShown, 3) << "brought forward again after 0.12 s and 0.4 s";
    s.app->openHomeWindow();
    EXPECT_EQ(s.windows.homeShown, 4) << "an existing window is shown, not created";
    EXPECT_EQ(s.log.count("home window"), 1);
}

TEST(ShellController, TimersStopWithTheController) {
    Shell s;
    s.make().start();
    s.app.reset();
    s.log.clear();
    s.scheduler.advance(5.0);
    EXPECT_FALSE(s.log.contains("rescan dock"));
    EXPECT_FALSE(s.log.contains("intro"));
}

} // namespace
