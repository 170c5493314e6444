#include "cat/CatFixture.h"

#include "app/shell/AppTracker.h"
#include "app/shell/DockScanner.h"
#include "platform/sim/ScriptedRunningApps.h"
#include "platform/sim/SimulatedDock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zovaz;
using namespace zovaz::test;

namespace {

const QString kApp = DockItemKind::application;
const QString kTrash = DockItemKind::trash;

// Window-list space on a 900-point-high screen: the icons stand 6 points above its bottom.
DockItem item(const QString& title, double minX, double width, const QString& kind = kApp, const QString& badge = {}, bool withUrl = true) {
    DockItem it;
    it.title = title;
    it.kind = kind;
    it.minX = minX;
    it.maxX = minX + width;
    it.minYTop = 836;
    it.height = 58;
    if (withUrl && kind == kApp)
        it.url = QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/") + title.toLower() + QStringLiteral(".desktop"));
    it.badge = badge;
    return it;
}

// A screen 1600 × 900 points whose bottom 70 points hold the Dock, a cat, a
// simulated Dock and the panels and pointer that the shell would give.
struct DockWorld {
    CatFixture f;
    std::unique_ptr<CatBrain> cat = f.make();
    SimulatedDock dock;
    std::optional<ScreenInfo> screen = ScreenInfo{QRectF(0, 0, 1600, 900), QRectF(0, 70, 1600, 830), {}};
    std::optional<QPointF> pointer = QPointF(800, 500);
    bool panelExists = true, panelVisible = true, userHidden = false, withoutTray = false;
    int unmapped = 0, mappedRaised = 0;
    QStringList told, withdrawn, answered;
    DockScanner scanner{dock, *cat, f.scheduler, host()};

    DockHost host() {
        return DockHost{
            .catScreen = [this] { return screen; },
            .firstScreenHeight = [this]() -> std::optional<double> {
                return screen ? std::optional(screen->frame.height()) : std::nullopt;
            },
            .pointer = [this] { return pointer; },
            .catPanelExists = [this] { return panelExists; },
            .catPanelVisible = [this] { return panelVisible; },
            .unmapPanels =
                [this] {
                    ++unmapped;
                    panelVisible = false;
                },
            .mapPanelsRaised =
                [this] {
                    ++mappedRaised;
                    panelVisible = true;
                },
            .userHidden = [this] { return userHidden; },
            .inform = [this](const QString& t) { told << t; },
            .withdraw = [this](const QString& t) { withdrawn << t; },
            .answer = [this](const QString& t) { answered << t; },
            .withoutTray = [this] { return withoutTray; },
        };
    }
    // A Dock of n icons `width` wide from `from`, then the trash.
    void icons(double from, double width, int n = 5) {
        std::vector<DockItem> items;
        for (int i = 0; i < n; ++i)
            items.push_back(item(QStringLiteral("App%1").arg(i), from + i * width, width));
        items.push_back(item(QStringLiteral("Trash"), from + n * width, width, kTrash));
        dock.setItems(items);
    }
};

TEST(DockScan, WalkingRangeTrashAndIconsFollowTheDock) {
    DockWorld w;
    w.dock.setItems({item(QStringLiteral("Files"), 300, 58), item(QStringLiteral("Mail"), 358, 58, kApp, {}, false),
                     item(QStringLiteral("Notes"), 416, 58), item(QStringLiteral("Trash"), 1442, 58, kTrash)});
    w.scanner.rescanDock();
    EXPECT_TRUE(w.cat->menuStats().dockTracked);
    EXPECT_TRUE(w.cat->menuStats().dockHorizontal);
    EXPECT_DOUBLE_EQ(w.cat->scale, 1.0); // 58-point icons
    EXPECT_DOUBLE_EQ(w.cat->dock.minX, 350);
    EXPECT_DOUBLE_EQ(w.cat->dock.maxX, 1450);
    ASSERT_TRUE(w.cat->dock.trashX);
    EXPECT_DOUBLE_EQ(*w.cat->dock.trashX, 1471);
    // Mail has no URL: no icon for it.
    ASSERT_EQ(w.cat->dock.dockIcons.size(), 2u);
    const DockIcon& files = w.cat->dock.dockIcons[0];
    EXPECT_EQ(files.id, QStringLiteral("Files"));
    EXPECT_EQ(files.url, QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/files.desktop")));
    EXPECT_DOUBLE_EQ(files.x, 329);
    EXPECT_EQ(files.rect, QRectF(300, 6, 58, 58)); // from the screen's bottom-left corner, y up
    EXPECT_EQ(w.cat->dock.dockIcons[1].title, QStringLiteral("Notes"));
    EXPECT_EQ(w.scanner.dockCache().size(), 4u);
    EXPECT_EQ(w.scanner.dockTop(), 836);

    // Without a trash item the cat has no trash; on a narrow Dock at scale 2 the range keeps 100 points.
    w.dock.setItems({item(QStringLiteral("Big"), 500, 160), item(QStringLiteral("Bigger"), 660, 160)});
    w.scanner.rescanDock();
    EXPECT_DOUBLE_EQ(w.cat->scale, 2.0);
    EXPECT_DOUBLE_EQ(w.cat->dock.minX, 300);
    EXPECT_DOUBLE_EQ(w.cat->dock.maxX, 400);
    EXPECT_FALSE(w.cat->dock.trashX);
}

TEST(DockScan, ScaleFollowsTheSmallestApplicationIcon) {
    const struct {
        double width;
        bool autoScale;
        double before;
        double after;
    } cases[] = {
        {48, true, 1.0, 48.0 / 58},       // ≈ 0.83
        {49, true, 48.0 / 58, 48.0 / 58}, // ≈ 0.845: within 0.04, unchanged
        {10, true, 1.0, 1.0},             // too small to tell
        {200, true, 1.0, 2.0},            // upper limit
        {15, true, 1.0, 0.3},             // lower limit
        {48, false, 0.83, 1.0},           // auto scale off: back to 1
        {116, false, 1.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.autoScale ? " auto" : " fixed") << " from " << c.before);
        DockWorld w;
        w.cat->scale = c.before;
        w.cat->autoScale = c.autoScale;
        // The trash is wider and does not count; the Dock spans well over 200 points.
        w.dock.setItems({item(QStringLiteral("A"), 100, c.width), item(QStringLiteral("B"), 100 + c.width, c.width + 30),
                         item(QStringLiteral("Trash"), 700, 300, kTrash)});
        w.scanner.rescanDock();
        EXPECT_NEAR(w.cat->scale, c.after, 1e-9);
    }
}

TEST(DockScan, AnInvalidReadingKeepsThePreviousRange) {
    const struct {
        const char* what;
        double first, last; // minX of the first item, maxX of the last
        bool valid;
        bool whole = false; // a dock that answers all or nothing (Plank)
    } cases[] = {
        {"span of exactly 200", 300, 500, false},
        {"span of 201", 300, 501, true},
        {"3 points beyond the left edge", -3, 600, false},
        {"2 points beyond the left edge", -2, 600, true},
        {"3 points beyond the right edge", 1000, 1603, false},
        {"2 points beyond the right edge", 1000, 1602, true},
        {"two launchers, 184 wide, of a whole answer", 300, 484, true, true},
        {"a whole answer beyond the left edge", -3, 600, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DockWorld w;
        w.dock.setAnswersWhole(c.whole);
        w.icons(300, 58);
        w.scanner.rescanDock();
        ASSERT_TRUE(w.cat->menuStats().dockTracked);
        const double minX = w.cat->dock.minX, maxX = w.cat->dock.maxX;
        w.dock.setItems({item(QStringLiteral("First"), c.first, 58), item(QStringLiteral("Last"), c.last - 58, 58)});
        w.scanner.rescanDock();
        EXPECT_EQ(w.cat->menuStats().dockTracked, c.valid);
        if (!c.valid) {
            EXPECT_DOUBLE_EQ(w.cat->dock.minX, minX);
            EXPECT_DOUBLE_EQ(w.cat->dock.maxX, maxX);
            EXPECT_EQ(w.cat->dock.dockIcons.size(), 5u);
            EXPECT_EQ(w.scanner.dockCache().size(), 6u);
        }
    }
}

TEST(DockScan, OnAScreenWithoutTheDockTheCatWalksThatScreensBottom) {
    DockWorld w;
    w.icons(300, 58);
    w.scanner.rescanDock();
    ASSERT_DOUBLE_EQ(w.cat->dock.minX, 350);
    // The cat moves to a second screen, right of the first; the Dock stays on the first.
    w.screen = ScreenInfo{QRectF(1600, 0, 1200, 900), QRectF(1600, 0, 1200, 900), {}};
    w.scanner.rescanDock();
    EXPECT_DOUBLE_EQ(w.cat->dock.minX, 70);
    EXPECT_DOUBLE_EQ(w.cat->dock.maxX, 1200 / w.cat->scale - 70);
    EXPECT_TRUE(w.told.isEmpty() && w.answered.isEmpty()) << "there is a Dock, only elsewhere";
    // Back on the Dock's screen: on the Dock again.
    w.screen = ScreenInfo{QRectF(0, 0, 1600, 900), QRectF(0, 70, 1600, 830), {}};
    w.scanner.rescanDock();
    EXPECT_DOUBLE_EQ(w.cat->dock.minX, 350);
}

TEST(DockScan, ADockAwayFromTheBottomHidesTheCatUntilItReturns) {
    DockWorld w;
    w.icons(300, 58);
    w.scanner.rescanDock();
    ASSERT_EQ(w.cat->dock.dockIcons.size(), 5u);

    // Moved to the left: the cat says why from the screen's bottom edge, once
    // and at once, and its panels go when it has said it.
    w.dock.setOrientationValue(QStringLiteral("left"));
    w.scanner.rescanDock();
    EXPECT_TRUE(w.cat->dock.dockIcons.empty());
    EXPECT_FALSE(w.cat->menuStats().dockHorizontal);
    EXPECT_FALSE(w.cat->menuStats().dockTracked);
    EXPECT_EQ(w.answered, QStringList{DockScanner::sideDockText()});
    EXPECT_TRUE(w.told.isEmpty());
    EXPECT_DOUBLE_EQ(w.cat->dock.minX, 70);
    EXPECT_DOUBLE_EQ(w.cat->dock.maxX, 1600 / w.cat->scale - 70);
    EXPECT_EQ(w.unmapped, 0);
    w.f.scheduler.advance(DockScanner::sideNoticeSeconds - 0.5);
    w.scanner.rescanDock(); // the periodic reading while it speaks
    EXPECT_EQ(w.unmapped, 0);
    w.f.scheduler.advance(0.5);
    EXPECT_EQ(w.unmapped, 1);
    w.scanner.rescanDock(); // already out: not again, and nothing more said
    EXPECT_EQ(w.unmapped, 1);
    EXPECT_EQ(w.answered.size(), 1);

    w.dock.setOrientationValue(std::nullopt); // never set: the bottom
    w.scanner.rescanDock();
    EXPECT_EQ(w.mappedRaised, 1);
    EXPECT_TRUE(w.cat->menuStats().dockHorizontal);
    EXPECT_TRUE(w.cat->menuStats().dockTracked);
    EXPECT_EQ(w.cat->dock.dockIcons.size(), 5u);

    // Hidden by the user: the Dock's return does not show the cat, and a Dock
    // moved away again is told of only where someone can see it.
    w.userHidden = true;
    w.panelVisible = false;
    w.scanner.rescanDock();
    EXPECT_EQ(w.mappedRaised, 1);
    w.dock.setOrientationValue(QStringLiteral("top"));
    w.scanner.rescanDock();
    EXPECT_EQ(w.answered.size(), 1);
    w.userHidden = false;
    w.dock.setOrientationValue(QStringLiteral("bottom"));
    w.scanner.rescanDock();
    w.dock.setOrientationValue(QStringLiteral("right"));
    w.scanner.rescanDock();
    EXPECT_EQ(w.answered.size(), 2);
    EXPECT_EQ(w.unmapped, 1);
    w.f.scheduler.advance(DockScanner::sideNoticeSeconds);
    EXPECT_EQ(w.unmapped, 2);
}

// Where no tray shows the menu, the panels that go take the right click into
// it with them: the notice names the way that stays, the home window.
TEST(DockScan, WithoutATrayTheSideDockNoticeNamesTheHomeWindow) {
    for (const bool withoutTray : {false, true}) {
        SCOPED_TRACE(withoutTray ? "without a tray" : "with a tray");
        DockWorld w;
        w.withoutTray = withoutTray;
        w.icons(300, 58);
        w.scanner.rescanDock();
        w.dock.setOrientationValue(QStringLiteral("left"));
        w.scanner.rescanDock();
        EXPECT_EQ(w.answered, QStringList{withoutTray ? DockScanner::sideDockTextWithoutTray() : DockScanner::sideDockText()});
    }
}

TEST(DockScan, AHiddenDockPutsTheCatOnTheScreensBottomUntilItShowsAgain) {
    DockWorld w;
    w.icons(300, 58);
    w.scanner.rescanDock();
    ASSERT_DOUBLE_EQ(w.cat->dock.minX, 350);
    ASSERT_TRUE(w.cat->dock.trashX);

    // Hidden while a window covers it: no icons to play with, no Dock band,
    // the whole bottom edge to walk on, nothing to say.
    w.dock.setHidden(true);
    w.scanner.rescanDock();
    EXPECT_TRUE(w.scanner.dockCache().empty());
    EXPECT_FALSE(w.scanner.dockTop());
    EXPECT_TRUE(w.cat->dock.dockIcons.empty());
    EXPECT_FALSE(w.cat->dock.trashX);
    EXPECT_DOUBLE_EQ(w.cat->dock.minX, 70);
    EXPECT_DOUBLE_EQ(w.cat->dock.maxX, 1600 / w.cat->scale - 70);
    EXPECT_TRUE(w.told.isEmpty() && w.answered.isEmpty());
    EXPECT_EQ(w.unmapped, 0);

    // The pointer at the bottom edge calls it back: read although the pointer is near.
    w.dock.setHidden(false);
    w.pointer = QPointF(700, 2);
    w.scanner.rescanDock();
    EXPECT_DOUBLE_EQ(w.cat->dock.minX, 350);
    EXPECT_EQ(w.cat->dock.dockIcons.size(), 5u);
    EXPECT_EQ(w.scanner.dockTop(), 836);
}

TEST(DockScan, NoPermissionNoScreenAndThePointerNearTheDock) {
    DockWorld w;
    w.icons(300, 58);
    w.dock.setTrusted(false);
    w.scanner.rescanDock();
    EXPECT_FALSE(w.cat->menuStats().dockTracked);
    EXPECT_EQ(w.dock.reads(), 0);

    w.dock.setTrusted(true);
    w.pointer = QPointF(700, 70 + 50); // over the Dock, nothing read yet: read it
    w.scanner.rescanDock();
    EXPECT_EQ(w.dock.reads(), 1);
    EXPECT_TRUE(w.cat->menuStats().dockTracked);

    w.icons(100, 70); // the Dock changes while the pointer is on it: the last reading stays
    w.scanner.rescanDock();
    EXPECT_EQ(w.dock.reads(), 1);
    EXPECT_DOUBLE_EQ(w.cat->dock.minX, 350);

    // A screen change resets the walking range meanwhile (the Dock's band
    // moved): the last reading's range comes back without a reading.
    w.cat->setWalkingRange(70, 1600 - 70);
    w.scanner.rescanDock();
    EXPECT_EQ(w.dock.reads(), 1);
    EXPECT_DOUBLE_EQ(w.cat->dock.minX, 350);

    w.pointer = QPointF(700, 70 + 110);
    w.scanner.rescanDock();
    EXPECT_EQ(w.dock.reads(), 2);

    w.screen.reset();
    w.dock.setOrientationValue(QStringLiteral("left"));
    w.scanner.rescanDock(); // no screen: nothing at all
    EXPECT_TRUE(w.cat->menuStats().dockHorizontal);
    EXPECT_EQ(w.dock.reads(), 2);

    w.screen = ScreenInfo{QRectF(0, 0, 1600, 900), QRectF(0, 70, 1600, 830), {}};
    w.dock.setOrientationValue(std::nullopt);
    w.dock.setRunning(false); // no Dock process: nothing to read
    w.pointer.reset();
    w.scanner.rescanDock();
    EXPECT_FALSE(w.cat->menuStats().dockTracked);
}

TEST(DockBadges, WhatCountsAsANewBadge) {
    const struct {
        const char* old;
        const char* badge;
        bool isNew;
    } cases[] = {
        {"2", "3", true},  {"3", "2", false}, {"3", "3", false},  {"", "•", true},   {"1", "•", false},
        {"x", "4", false}, {"", "", false},   {"-2", "+1", true}, {"9", "10", true}, {"2", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DockScanner::isNewBadge(QString::fromUtf8(c.badge), QString::fromUtf8(c.old)), c.isNew)
            << "'" << c.badge << "' after '" << c.old << "'";
}

TEST(DockBadges, TheCatLooksAtTheLeftmostNewBadgeAtMostEvery20Seconds) {
    DockWorld w;
    auto dockWith = [&](const char* a, const char* b) {
        w.dock.setItems({item(QStringLiteral("Mail"), 300, 58, kApp, QString::fromUtf8(a)),
                         item(QStringLiteral("Chat"), 358, 58, kApp, QString::fromUtf8(b)),
                         item(QStringLiteral("Trash"), 600, 58, kTrash)});
    };
    w.cat->x = 500;
    dockWith("2", "");
    w.scanner.rescanDock(); // the first reading only stores what is there
    EXPECT_TRUE(w.scanner.badgesPrimed());
    EXPECT_EQ(w.cat->icons.lastNotifyAt, Clock::distantPast);

    w.f.clock.advance(1);
    dockWith("3", "1"); // two new badges: the leftmost counts
    w.scanner.rescanDock();
    EXPECT_EQ(w.cat->state, CatState::lookingAtIcon);
    EXPECT_EQ(w.cat->motion.stateUntil, w.f.clock.now() + 3);
    EXPECT_EQ(w.cat->icons.lastNotifyAt, w.f.clock.now());
    EXPECT_FALSE(w.cat->facingRight); // Mail's centre, 329, is left of the cat
    ASSERT_FALSE(w.cat->effects->empty());
    const Effect& e = w.cat->effects->back();
    EXPECT_EQ(e.emoji, QStringLiteral("💬"));
    EXPECT_DOUBLE_EQ(e.x, 500);
    EXPECT_DOUBLE_EQ(e.startY, -110);
    EXPECT_DOUBLE_EQ(e.rise, 35);
    EXPECT_DOUBLE_EQ(e.life, 1.6);
    EXPECT_DOUBLE_EQ(e.size, 28);
    const double reacted = w.cat->icons.lastNotifyAt;

    // 15 s later: too soon, and the time of the last reaction stays.
    w.f.clock.advance(15);
    w.cat->setState(CatState::sitting, 0);
    dockWith("3", "2");
    w.scanner.rescanDock();
    EXPECT_EQ(w.cat->state, CatState::sitting);
    EXPECT_EQ(w.cat->icons.lastNotifyAt, reacted);
    // 6 s after that, 21 s after the reaction: it looks again.
    w.f.clock.advance(6);
    w.cat->x = 200;
    dockWith("3", "5");
    w.scanner.rescanDock();
    EXPECT_EQ(w.cat->state, CatState::lookingAtIcon);
    EXPECT_TRUE(w.cat->facingRight); // Chat's centre, 387, is right of the cat

    // With notifications off, or while the cat is busy, a new badge is let pass.
    w.f.clock.advance(30);
    w.cat->setState(CatState::sitting, 0);
    w.f.profile.setNotifyOn(false);
    dockWith("4", "5");
    w.scanner.rescanDock();
    EXPECT_EQ(w.cat->state, CatState::sitting);
    w.f.profile.setNotifyOn(true);
    w.cat->focusMode = true;
    dockWith("5", "5");
    w.scanner.rescanDock();
    EXPECT_EQ(w.cat->state, CatState::sitting);
    EXPECT_EQ(w.scanner.lastBadges().value(QStringLiteral("Mail")), QStringLiteral("5"));
}

TEST(DockMove, MovesTheDockToTheBottomAndChecksTwoSecondsLater) {
    DockWorld w;
    w.icons(300, 58);
    w.dock.setOrientationValue(QStringLiteral("left"));
    std::vector<bool> results;
    w.scanner.moveDockToBottom([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(w.dock.orientation(), QStringLiteral("bottom"));
    EXPECT_EQ(w.dock.restarts(), 1);
    w.f.scheduler.advance(1.9);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(w.dock.reads(), 0);
    w.f.scheduler.advance(0.2);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(w.dock.reads(), 1); // rescanned
    EXPECT_TRUE(w.cat->menuStats().dockTracked);
    EXPECT_EQ(w.dock.settingsOpened(), 0);

    // A setting that cannot be written: the Dock's settings open for the user.
    w.dock.setOrientationValue(QStringLiteral("right"));
    w.dock.setWritable(false);
    w.scanner.moveDockToBottom([&](bool ok) { results.push_back(ok); });
    w.f.scheduler.advance(2.0);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_EQ(w.dock.settingsOpened(), 1);
    EXPECT_FALSE(w.cat->menuStats().dockHorizontal);

    // The scanner gone before the check: nothing runs.
    auto gone = std::make_unique<DockScanner>(w.dock, *w.cat, w.f.scheduler, w.host());
    gone->moveDockToBottom([&](bool ok) { results.push_back(ok); });
    gone.reset();
    w.f.scheduler.advance(3.0);
    EXPECT_EQ(results.size(), 2u);
}

// The menu's "detect the Dock": a Dock program installed but not running is
// started and read once it is up; otherwise the user learns where the cat's
// Dock comes from.
TEST(DockMove, DetectingTheDockStartsAnInstalledOneOrExplains) {
    const struct Case {
        const char* name;
        bool running, installed;
        int restarts;
        bool explained, trackedAfter;
    } cases[] = {
        {"running", true, true, 0, true, true},
        {"installed, not running", false, true, 1, false, true},
        {"not installed", false, false, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DockWorld w;
        w.icons(300, 58);
        w.dock.setRunning(c.running);
        w.dock.setInstalled(c.installed);
        w.scanner.rescanDock();
        w.answered.clear();
        w.scanner.detectDock();
        EXPECT_EQ(w.dock.restarts(), c.restarts);
        EXPECT_EQ(w.answered, c.explained ? QStringList{w.dock.explanation()} : QStringList{});
        EXPECT_TRUE(w.told.isEmpty());
        EXPECT_EQ(w.dock.prompts(), c.explained ? 1 : 0);
        w.f.scheduler.advance(2.1);
        EXPECT_EQ(w.cat->menuStats().dockTracked, c.trackedAfter);
        EXPECT_EQ(w.dock.isRunning(), c.running || c.installed);
    }
}

// ---- quits ------------------------------------------------------------------

struct AppWorld : DockWorld {
    ScriptedRunningApps apps;
    AppTracker tracker{apps, *cat, scanner, f.clock, &f.profile};

    AppWorld() {
        dock.setItems({item(QStringLiteral("Files"), 300, 58), item(QStringLiteral("Code"), 358, 58),
                       item(QStringLiteral("Trash"), 900, 58, kTrash)});
        scanner.rescanDock();
        tracker.observeApplications();
    }
    static RunningApp app(qint32 pid, const QString& name, const QString& id) {
        return RunningApp{pid, name, QStringLiteral("/usr/share/applications/") + id, id, true};
    }
    qint64 quits() const { return f.profile.counter(QStringLiteral("quits")); }
};

TEST(AppQuits, AQuitSeenTwiceCountsOnce) {
    for (const bool notificationFirst : {true, false}) {
        SCOPED_TRACE(notificationFirst ? "notification first" : "scan first");
        AppWorld w;
        w.apps.launch(AppWorld::app(41, QStringLiteral("Files"), QStringLiteral("files.desktop")));
        w.tracker.snapshotRunningApps();
        EXPECT_TRUE(w.tracker.regularPIDs().contains(41));
        w.apps.quit(41, /*announce=*/notificationFirst);
        w.f.clock.advance(1);
        w.tracker.snapshotRunningApps();
        if (!notificationFirst) // the notification follows the scan within 5 s
            w.tracker.appTerminated(AppWorld::app(41, QStringLiteral("Files"), QStringLiteral("files.desktop")));
        EXPECT_EQ(w.quits(), 1);
        EXPECT_TRUE(w.tracker.runningSnapshot().empty());
        EXPECT_EQ(w.cat->menuStats().lastQuit, notificationFirst ? QStringLiteral("Files (bildirim)") : QStringLiteral("Files (tarama)"));
        ASSERT_EQ(w.cat->fishes->size(), 1u);
        EXPECT_DOUBLE_EQ(w.cat->fishes->back().fromX, 329); // from Files' icon
        EXPECT_DOUBLE_EQ(w.cat->fishes->back().portion, 20);
    }
}

TEST(AppQuits, ARecycledProcessIdWithinFiveSecondsIsIgnored) {
    AppWorld w;
    w.tracker.handleAppQuit(7, QStringLiteral("Files"), {}, QStringLiteral("files.desktop"), QStringLiteral("bildirim"));
    w.f.clock.advance(4.9);
    w.tracker.handleAppQuit(7, QStringLiteral("Other"), {}, QStringLiteral("other.desktop"), QStringLiteral("bildirim"));
    EXPECT_EQ(w.quits(), 1);
    w.f.clock.advance(0.2);
    w.tracker.handleAppQuit(7, QStringLiteral("Other"), {}, QStringLiteral("other.desktop"), QStringLiteral("tarama"));
    EXPECT_EQ(w.quits(), 2);
    EXPECT_EQ(w.cat->menuStats().lastQuit, QStringLiteral("Other (tarama, ikon bulunamadı)"));
}

TEST(AppQuits, PortionIconAndTheAppsOwnQuit) {
    const struct {
        const char* name;
        const char* path;
        const char* id;
        int portion;
        double fromX; // NAN: no icon found
        const char* lastQuit;
    } cases[] = {
        {"Xcode", "", "com.apple.dt.Xcode", 40, NAN, "Xcode (bildirim, ikon bulunamadı)"},
        {"Visual Studio Code", "/usr/share/applications/code.desktop", "code.desktop", 40, 387, "Visual Studio Code (bildirim)"},
        {"Code", "", "com.visualstudio.code.desktop", 40, 387, "Code (bildirim)"}, // found by its title
        {"Files", "/usr/share/applications/./files.desktop", "files.desktop", 20, 329, "Files (bildirim)"},
        {"", "", "", 20, NAN, " (bildirim, ikon bulunamadı)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppWorld w;
        const std::optional<QString> id = *c.id ? std::optional(QString::fromUtf8(c.id)) : std::nullopt;
        w.tracker.handleAppQuit(100, QString::fromUtf8(c.name), QString::fromUtf8(c.path), id, QStringLiteral("bildirim"));
        EXPECT_EQ(w.quits(), 1);
        EXPECT_EQ(w.cat->menuStats().lastQuit, QString::fromUtf8(c.lastQuit));
        ASSERT_EQ(w.cat->fishes->size(), 1u);
        EXPECT_DOUBLE_EQ(w.cat->fishes->back().portion, c.portion);
        if (!std::isnan(c.fromX)) {
            EXPECT_DOUBLE_EQ(w.cat->fishes->back().fromX, c.fromX);
        }
    }

    AppWorld w;
    w.tracker.handleAppQuit(5, QStringLiteral("Zovaz"), {}, AppTracker::ownDesktopId(), QStringLiteral("bildirim"));
    EXPECT_EQ(w.quits(), 0);
    EXPECT_TRUE(w.cat->fishes->empty());
    EXPECT_EQ(w.cat->menuStats().lastQuit, QStringLiteral("henüz yok"));
}

TEST(AppQuits, WhichTerminationsCount) {
    AppWorld w;
    RunningApp helper{9, QStringLiteral("helper"), {}, std::nullopt, false};
    w.apps.launch(helper); // not regular: not followed
    EXPECT_FALSE(w.tracker.regularPIDs().contains(9));
    w.apps.quit(9);
    EXPECT_EQ(w.quits(), 0);

    RunningApp installed{10, {}, QStringLiteral("/usr/share/applications/files.desktop"), QStringLiteral("files.desktop"), false};
    w.apps.launch(installed, false);
    w.apps.quit(10); // an installed application entry counts even when it was not regular
    EXPECT_EQ(w.quits(), 1);

    // Known from the snapshot: its name and path come from there.
    w.apps.launch(AppWorld::app(11, QStringLiteral("Code"), QStringLiteral("code.desktop")));
    w.tracker.appTerminated(RunningApp{11, {}, {}, std::nullopt, false});
    EXPECT_EQ(w.quits(), 2);
    EXPECT_EQ(w.cat->menuStats().lastQuit, QStringLiteral("Code (bildirim)"));
    EXPECT_DOUBLE_EQ(w.cat->fishes->back().portion, 40);
}

// ---- the Dock's own restarts -------------------------------------------------

// Plank as the running applications show it: a dock window, so a part of the
// desktop; its desktop entry lies in an applications folder all the same.
RunningApp plankProcess(qint32 pid, bool withSettingsOpen = false) {
    RunningApp p{pid, QStringLiteral("Plank"), QStringLiteral("/usr/share/applications/plank.desktop"), QStringLiteral("plank.desktop"),
                 withSettingsOpen};
    p.desktopPart = true;
    return p;
}

// Plank killed and started again by hand, and moved down by the app (which
// restarts it): no application quit, and no word of a missing Dock, whether
// the Dock's going is announced or found by a scan.
TEST(DockRestarts, TheDocksRestartsAreNoQuitAndNoMissingDock) {
    for (const bool byApp : {false, true}) {
        for (const bool settingsOpen : {false, true}) {
            SCOPED_TRACE(std::string(byApp ? "moved down by the app" : "killed and restarted") +
                         (settingsOpen ? ", its settings open" : ""));
            AppWorld w;
            w.apps.launch(plankProcess(50, settingsOpen));
            w.tracker.snapshotRunningApps();
            if (byApp) {
                w.dock.setOrientationValue(QStringLiteral("left"));
                w.scanner.rescanDock(); // the side Dock's notice is an answer, not told
                w.scanner.moveDockToBottom();
            }
            // Gone: the notification, the presence reading, a scan.
            w.dock.setRunning(false);
            w.apps.quit(50, /*announce=*/!settingsOpen);
            w.scanner.rescanDock();
            w.tracker.snapshotRunningApps();
            w.f.scheduler.advance(1.9);
            w.scanner.rescanDock();
            // Back, a little late for the app's check.
            w.f.scheduler.advance(1.0);
            w.scanner.rescanDock();
            w.dock.setRunning(true);
            w.apps.launch(plankProcess(51, settingsOpen));
            w.scanner.rescanDock();
            w.tracker.snapshotRunningApps();
            w.f.scheduler.advance(10);
            w.scanner.rescanDock();
            EXPECT_EQ(w.quits(), 0);
            EXPECT_TRUE(w.cat->fishes->empty());
            EXPECT_EQ(w.told, QStringList{});
            EXPECT_TRUE(w.cat->menuStats().dockTracked);
        }
    }
    // The app itself and what it started are no quits either.
    AppWorld w;
    RunningApp started = AppWorld::app(60, QStringLiteral("Files"), QStringLiteral("files.desktop"));
    started.desktopPart = true;
    w.apps.launch(started);
    w.tracker.snapshotRunningApps();
    w.apps.quit(60);
    w.tracker.snapshotRunningApps();
    EXPECT_EQ(w.quits(), 0);
}

// A Dock that stays away is told of where the cat can be seen, and what was
// said goes as soon as the Dock is back.
TEST(DockRestarts, AMissingDockIsToldOnceItStaysAwayAndTakenBackWhenItReturns) {
    const struct Case {
        const char* name;
        bool byApp;       // the app restarts it (moving it down)
        bool inHouse;     // the cat sleeps in its house meanwhile
        double backAfter; // seconds until the Dock runs again
        double toldAt;    // when the cat says so; NAN: never
    } cases[] = {
        {"killed, back within the grace", false, false, 3.0, NAN},
        {"killed, away for good", false, false, 1e9, DockScanner::missingGraceSeconds},
        {"killed, back later", false, false, 7.0, DockScanner::missingGraceSeconds},
        {"restarted by the app, away at its check", true, false, 1e9, 2.0 + DockScanner::missingGraceSeconds},
        {"away while the cat is in its house", false, true, 1e9, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DockWorld w;
        w.icons(300, 58);
        w.scanner.rescanDock();
        w.cat->house().setCatInside(c.inHouse);
        if (c.byApp)
            w.scanner.moveDockToBottom();
        w.dock.setRunning(false);
        w.scanner.rescanDock();
        std::optional<double> toldAt;
        for (double t = 0.5; t <= 12; t += 0.5) {
            w.f.scheduler.advance(0.5);
            if (t == c.backAfter)
                w.dock.setRunning(true);
            if (std::fmod(t, 3.0) == 0) // the periodic reading
                w.scanner.rescanDock();
            if (!toldAt && !w.told.isEmpty())
                toldAt = t;
        }
        if (std::isnan(c.toldAt)) {
            EXPECT_EQ(w.told, QStringList{});
        } else {
            EXPECT_EQ(w.told, QStringList{DockScanner::noDockText()});
            ASSERT_TRUE(toldAt.has_value());
            EXPECT_NEAR(*toldAt, c.toldAt, 0.01);
        }
        const bool back = c.backAfter < 12;
        EXPECT_EQ(w.withdrawn, back && !w.told.isEmpty() ? QStringList{DockScanner::noDockText()} : QStringList{});
        if (c.inHouse) {
            // Out of the house with the Dock still away: said at the next reading.
            w.cat->house().setCatInside(false);
            w.scanner.rescanDock();
            EXPECT_EQ(w.told, QStringList{DockScanner::noDockText()});
        }
    }
}

} // namespace
