#include "FakeX11App.h"
#include "PlankSession.h"
#include "cat/CatFixture.h"

#include "app/shell/AppTracker.h"
#include "app/shell/DockScanner.h"

#include "platform/linux/LauncherEntryBadges.h"
#include "platform/linux/PlankDock.h"
#include "platform/linux/X11RunningApps.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

using namespace zovaz;
using zovaz::test::CatFixture;
using zovaz::test::PlankSession;
using zovaz::test::waitFor;

namespace {

// Restarts the dock and waits, in the event loop, for the restart to finish.
bool restartAndWait(Dock& dock) {
    std::optional<bool> ok;
    dock.restart([&ok](bool r) { ok = r; });
    return waitFor([&] { return ok.has_value(); }, 15000) && *ok;
}

// Three applications and the trash, in this order on the dock.
class PlankDockTest : public ::testing::Test {
protected:
    static inline PlankSession* session = nullptr;
    static inline bool ready = false;

    static void SetUpTestSuite() {
        if (PlankSession::plankProgram().isEmpty() || !PlankSession::privateSession())
            return;
        session = new PlankSession;
        if (!session->prepare())
            return;
        session->addApp(QStringLiteral("zovaz-alpha"), QStringLiteral("Alpha"), QStringLiteral("/bin/true"));
        session->addApp(QStringLiteral("zovaz-beta"), QStringLiteral("Beta"), QStringLiteral("/bin/true"));
        // Gamma is a real X11 program: the quit test runs it.
        session->addApp(QStringLiteral("zovaz-gamma"), QStringLiteral("Gamma"), fakeX11App() + QStringLiteral(" zovaz-gamma ZovazGamma"),
                        QStringLiteral("ZovazGamma"));
        session->addLauncher(QStringLiteral("trash"), QStringLiteral("docklet://trash"));
        PlankSession::gsettings(
            {QStringLiteral("set"), PlankSession::schema(), QStringLiteral("dock-items"),
             QStringLiteral("['zovaz-alpha.dockitem', 'zovaz-beta.dockitem', 'zovaz-gamma.dockitem', 'trash.dockitem']")});
        ready = session->start(3);
    }
    static void TearDownTestSuite() {
        if (session)
            session->stop();
        delete session;
        session = nullptr;
    }

    void SetUp() override {
        ZOVAZ_SKIP_WITHOUT_PLANK_SESSION();
        ASSERT_TRUE(ready) << "Plank did not come up with its launchers";
        x11 = std::make_unique<X11RunningApps>(QStringLiteral("zovaz.desktop"));
        badges = std::make_unique<LauncherEntryBadges>();
        dock = std::make_unique<PlankDock>(badges.get(), [this] { return x11->dockWindowFrame(); });
        settle();
    }

    // Plank places its window after it starts or restarts: wait until it stands where Plank draws the items.
    void settle() {
        ASSERT_TRUE(PlankSession::waitForWindow([this] { return x11->dockWindowFrame(); })) << "Plank's window did not come";
    }

    static QPoint hover(const QString& uri) {
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("net.launchpad.plank"), QStringLiteral("/net/launchpad/plank/dock1"),
                                                        QStringLiteral("net.launchpad.plank.Items"), QStringLiteral("GetHoverPosition"));
        m << uri;
        const QDBusMessage r = QDBusConnection::sessionBus().call(m);
        return QPoint(r.arguments().value(0).toInt(), r.arguments().value(1).toInt());
    }
    QString appUri(const QString& id) const {
        return QStringLiteral("file://") + session->dataHome + QStringLiteral("/applications/") + id + QStringLiteral(".desktop");
    }

    std::unique_ptr<X11RunningApps> x11;
    std::unique_ptr<LauncherEntryBadges> badges;
    std::unique_ptr<PlankDock> dock;
};

TEST_F(PlankDockTest, ReadsTheItemsWherePlankDrawsThem) {
    ASSERT_TRUE(dock->isRunning());
    EXPECT_EQ(dock->orientation(), QStringLiteral("bottom"));
    const auto window = x11->dockWindowFrame();
    ASSERT_TRUE(window.has_value());

    const std::vector<DockItem> items = dock->readItems();
    ASSERT_EQ(items.size(), 4u);
    const QStringList titles{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("Trash")};
    const QStringList uris{appUri(QStringLiteral("zovaz-alpha")), appUri(QStringLiteral("zovaz-beta")),
                           appUri(QStringLiteral("zovaz-gamma")), QStringLiteral("docklet://trash")};
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(titles[int(i)].toStdString());
        const DockItem& it = items[i];
        EXPECT_EQ(it.title, titles[int(i)]);
        EXPECT_EQ(it.kind, i < 3 ? DockItemKind::application : DockItemKind::trash);
        EXPECT_EQ(it.url, i < 3 ? QUrl(uris[int(i)]) : QUrl());
        // Centred on Plank's own anchor, one icon wide and high, standing in its window.
        EXPECT_DOUBLE_EQ((it.minX + it.maxX) / 2, hover(uris[int(i)]).x());
        EXPECT_DOUBLE_EQ(it.maxX - it.minX, 48.0);
        EXPECT_DOUBLE_EQ(it.height, 48.0);
        EXPECT_GE(it.minX, window->left());
        EXPECT_LE(it.maxX, window->left() + window->width());
        // The window's bottom edge stays on the screen's edge while the dock
        // slides in; the icons stand the theme's bottom padding (12 of 48) above it.
        EXPECT_DOUBLE_EQ(it.minYTop + it.height, window->top() + window->height() - 12);
        EXPECT_TRUE(it.badge.isEmpty());
        if (i > 0) {
            EXPECT_GT(it.minX, items[i - 1].maxX);
        }
    }
}

TEST_F(PlankDockTest, ReadsPointsWhereTheApplicationDrawsOnTheScreenThatShowsTheDock) {
    // At QT_SCALE_FACTOR=2 the application's points are two of Plank's
    // pixels; with a density per monitor, the Dock's monitor keeps its corner
    // and counts two pixels a point from there.
    const std::vector<DockItem> pixels = dock->readItems();
    ASSERT_FALSE(pixels.empty());
    const struct Case {
        const char* what;
        QPoint origin;
        double ratio;
    } cases[] = {
        {"one screen at twice the pixels", QPoint(0, 0), 2.0},
        {"a monitor whose corner is beside the Dock's left end", QPoint(int(pixels.front().minX) - 40, 10), 2.0},
        {"a monitor at the density of one", QPoint(300, 0), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlankDock::Options options;
        QPoint asked(-1, -1);
        options.screenAt = [&](const QPoint& pixel) {
            asked = pixel;
            return PlankDock::Options::PixelScreen{c.origin, c.ratio};
        };
        PlankDock scaled(
            badges.get(), [this] { return x11->dockWindowFrame(); }, options);
        const std::vector<DockItem> points = scaled.readItems();
        ASSERT_EQ(points.size(), pixels.size());
        // Asked about the Dock's own window.
        EXPECT_TRUE(x11->dockWindowFrame().value_or(QRect()).contains(asked));
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_DOUBLE_EQ(points[i].minX, c.origin.x() + (pixels[i].minX - c.origin.x()) / c.ratio);
            EXPECT_DOUBLE_EQ(points[i].maxX, c.origin.x() + (pixels[i].maxX - c.origin.x()) / c.ratio);
            EXPECT_DOUBLE_EQ(points[i].minYTop, c.origin.y() + (pixels[i].minYTop - c.origin.y()) / c.ratio);
            EXPECT_DOUBLE_EQ(points[i].height, pixels[i].height / c.ratio);
        }
    }
}

TEST_F(PlankDockTest, ShowsTheCountThatAnApplicationSends) {
    // The application's own connection: its badge lasts while it is on the bus.
    auto app =
        std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("badge-sender")));
    auto send = [&](const QVariantMap& props) {
        QDBusMessage s = QDBusMessage::createSignal(QStringLiteral("/com/example/beta"),
                                                    QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
        s << QStringLiteral("application://zovaz-beta.desktop") << props;
        app->send(s);
    };
    auto badgeOf = [&](const QString& title) {
        for (const DockItem& it : dock->readItems())
            if (it.title == title)
                return it.badge;
        return QStringLiteral("<missing>");
    };
    send({{QStringLiteral("count"), qint64(3)}, {QStringLiteral("count-visible"), true}});
    EXPECT_TRUE(waitFor([&] { return badgeOf(QStringLiteral("Beta")) == QLatin1String("3"); }, 5000));
    EXPECT_EQ(badgeOf(QStringLiteral("Alpha")), QString());

    send({{QStringLiteral("count-visible"), false}});
    EXPECT_TRUE(waitFor([&] { return badgeOf(QStringLiteral("Beta")).isEmpty(); }, 5000));

    send({{QStringLiteral("count"), qint64(7)}, {QStringLiteral("count-visible"), true}});
    EXPECT_TRUE(waitFor([&] { return badgeOf(QStringLiteral("Beta")) == QLatin1String("7"); }, 5000));
    app.reset(); // the application quits
    QDBusConnection::disconnectFromBus(QStringLiteral("badge-sender"));
    EXPECT_TRUE(waitFor([&] { return badgeOf(QStringLiteral("Beta")).isEmpty(); }, 5000));
}

TEST_F(PlankDockTest, MovesToTheLeftAndBackByRestarting) {
    ASSERT_TRUE(dock->setOrientation(QStringLiteral("left")));
    EXPECT_EQ(dock->orientation(), QStringLiteral("left"));
    // The restart does not hold the app up: it returns before Plank has gone
    // and come back. (Whether Plank is still running at that moment is
    // Plank's own timing: it may quit while the question is on the bus.)
    std::optional<bool> restarted;
    dock->restart([&restarted](bool ok) { restarted = ok; });
    EXPECT_FALSE(restarted.has_value());
    ASSERT_TRUE(waitFor([&] { return restarted.has_value(); }, 15000));
    ASSERT_TRUE(*restarted);
    ASSERT_TRUE(waitFor([] { return PlankSession::persistent().size() == 3; }, 30000));
    settle();
    const auto left = dock->readItems();
    ASSERT_EQ(left.size(), 4u);
    EXPECT_LT(left.front().minX, 100.0); // along the left edge
    EXPECT_DOUBLE_EQ(left.front().minX, left.back().minX);

    ASSERT_TRUE(dock->setOrientation(QStringLiteral("bottom")));
    ASSERT_TRUE(restartAndWait(*dock));
    ASSERT_TRUE(waitFor([] { return PlankSession::persistent().size() == 3; }, 30000));
    settle();
    const auto bottom = dock->readItems();
    ASSERT_EQ(bottom.size(), 4u);
    EXPECT_GT(bottom.back().minX, bottom.front().maxX);
    EXPECT_FALSE(dock->setOrientation(QStringLiteral("diagonal")));
}

// Plank's settings of another dock (one this Plank does not show, so that it
// stays put), read and written in this process while another program
// (`gsettings`) writes them too.
TEST_F(PlankDockTest, ReadsAndWritesItsSettingsAlongsideOtherPrograms) {
    const QString path = QStringLiteral("net.launchpad.plank.dock.settings:/net/launchpad/plank/docks/zovaz-other/");
    PlankDock::Options options;
    options.dockName = QStringLiteral("zovaz-other");
    PlankDock other(nullptr, {}, options);
    auto get = [&](const QString& key) {
        QProcess p;
        p.start(QStringLiteral("gsettings"), {QStringLiteral("get"), path, key});
        return p.waitForFinished(10000) && p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed() : QString();
    };

    // Never set: the schema's defaults.
    auto s = other.readSettings();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->position, QStringLiteral("bottom"));
    EXPECT_EQ(s->iconSize, 48);
    EXPECT_TRUE(s->dockItems.isEmpty());
    EXPECT_EQ(s->theme, QStringLiteral("Default"));
    EXPECT_EQ(other.orientation(), QStringLiteral("bottom"));

    // Another program changes them: the next reading has them.
    ASSERT_TRUE(PlankSession::gsettings({QStringLiteral("set"), path, QStringLiteral("dock-items"),
                                         QStringLiteral("['a.dockitem', \"it's.dockitem\", 'b\\'c.dockitem']")}));
    ASSERT_TRUE(PlankSession::gsettings({QStringLiteral("set"), path, QStringLiteral("icon-size"), QStringLiteral("64")}));
    ASSERT_TRUE(PlankSession::gsettings({QStringLiteral("set"), path, QStringLiteral("theme"), QStringLiteral("Transparent")}));
    ASSERT_TRUE(PlankSession::gsettings({QStringLiteral("set"), path, QStringLiteral("position"), QStringLiteral("right")}));
    s = other.readSettings();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->dockItems, (QStringList{QStringLiteral("a.dockitem"), QStringLiteral("it's.dockitem"), QStringLiteral("b'c.dockitem")}));
    EXPECT_EQ(s->iconSize, 64);
    EXPECT_EQ(s->theme, QStringLiteral("Transparent"));
    EXPECT_EQ(s->position, QStringLiteral("right"));
    EXPECT_EQ(other.orientation(), QStringLiteral("right"));

    // Written here: stored by the time setOrientation returns, so that a Plank
    // started right after reads it.
    ASSERT_TRUE(other.setOrientation(QStringLiteral("top")));
    EXPECT_EQ(get(QStringLiteral("position")), QStringLiteral("'top'"));
    EXPECT_EQ(other.orientation(), QStringLiteral("top"));
    EXPECT_FALSE(other.setOrientation(QStringLiteral("diagonal")));
    EXPECT_FALSE(other.setOrientation(QString()));
    EXPECT_EQ(get(QStringLiteral("position")), QStringLiteral("'top'"));

    // The dock Plank shows was not touched.
    EXPECT_EQ(dock->orientation(), QStringLiteral("bottom"));
    EXPECT_EQ(dock->readSettings()->dockItems.size(), 4);
    PlankSession::gsettings({QStringLiteral("reset-recursively"), path});
}

// The cat on the real Plank: the shell's side, with the first screen as the
// cat's screen (no window manager here: no space is kept for the dock).
struct PlankWorld {
    CatFixture f;
    std::unique_ptr<CatBrain> cat = f.make();
    QtScheduler timers;
    QStringList told;      // what the cat was given to say
    QStringList withdrawn; // and what it was told to take back
    DockScanner scanner;

    explicit PlankWorld(Dock& dock)
        : scanner(
              dock, *cat, timers,
              DockHost{
                  .catScreen =
                      [] {
                          const QRect g = QGuiApplication::primaryScreen()->geometry();
                          return std::optional(ScreenInfo{QRectF(0, 0, g.width(), g.height()), QRectF(0, 0, g.width(), g.height()), {}});
                      },
                  .firstScreenHeight = [] { return std::optional<double>(QGuiApplication::primaryScreen()->geometry().height()); },
                  .pointer = {},
                  .catPanelExists = {},
                  .catPanelVisible = {},
                  .unmapPanels = {},
                  .mapPanelsRaised = {},
                  .userHidden = {},
                  .inform = [this](const QString& text) { told << text; },
                  .withdraw = [this](const QString& text) { withdrawn << text; },
                  .answer = {},
                  .withoutTray = {}}) {}
};

TEST_F(PlankDockTest, TheCatWalksOnPlankAndLooksAtItsBadges) {
    PlankWorld w(*dock);
    w.scanner.rescanDock();
    ASSERT_TRUE(w.cat->menuStats().dockTracked);
    const std::vector<DockItem> items = w.scanner.dockCache();
    ASSERT_EQ(items.size(), 4u);
    const double s = 48.0 / 58.0; // Plank's 48-point icons
    EXPECT_NEAR(w.cat->scale, s, 1e-9);
    EXPECT_DOUBLE_EQ(w.cat->dock.minX, items.front().minX / s + 50);
    EXPECT_DOUBLE_EQ(w.cat->dock.maxX, items.back().maxX / s - 50);
    ASSERT_TRUE(w.cat->dock.trashX);
    EXPECT_DOUBLE_EQ(*w.cat->dock.trashX, hover(QStringLiteral("docklet://trash")).x() / s);
    ASSERT_EQ(w.cat->dock.dockIcons.size(), 3u);
    EXPECT_EQ(w.cat->dock.dockIcons[1].title, QStringLiteral("Beta"));
    EXPECT_DOUBLE_EQ(w.cat->dock.dockIcons[1].x, hover(appUri(QStringLiteral("zovaz-beta"))).x() / s);

    // Beta gets a count: at the next reading the cat turns to it.
    auto app = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("beta")));
    QDBusMessage update =
        QDBusMessage::createSignal(QStringLiteral("/beta"), QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    update << QStringLiteral("application://zovaz-beta.desktop")
           << QVariantMap{{QStringLiteral("count"), qint64(2)}, {QStringLiteral("count-visible"), true}};
    app->send(update);
    ASSERT_TRUE(waitFor([&] { return badges->badgeFor(QStringLiteral("zovaz-beta.desktop")) == QLatin1String("2"); }, 5000));
    w.cat->x = 0;
    w.scanner.rescanDock();
    EXPECT_EQ(w.cat->state, CatState::lookingAtIcon);
    EXPECT_TRUE(w.cat->facingRight);
    app.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("beta"));
}

TEST_F(PlankDockTest, PlankOnTheLeftHidesTheIconsAndMovingItBackRestoresThem) {
    PlankWorld w(*dock);
    w.scanner.rescanDock();
    ASSERT_EQ(w.cat->dock.dockIcons.size(), 3u);

    ASSERT_TRUE(dock->setOrientation(QStringLiteral("left")));
    ASSERT_TRUE(restartAndWait(*dock));
    ASSERT_TRUE(waitFor([] { return PlankSession::persistent().size() == 3; }, 30000));
    w.scanner.rescanDock();
    EXPECT_TRUE(w.cat->dock.dockIcons.empty());
    EXPECT_FALSE(w.cat->menuStats().dockHorizontal);
    EXPECT_FALSE(w.cat->menuStats().dockTracked);

    std::optional<bool> moved;
    w.scanner.moveDockToBottom([&](bool ok) { moved = ok; });
    ASSERT_TRUE(waitFor([&] { return moved.has_value(); }, 10000));
    EXPECT_TRUE(*moved);
    EXPECT_TRUE(w.cat->menuStats().dockHorizontal);
    // Plank may still be starting at the two-second check; the 3 s rescans catch up.
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            w.scanner.rescanDock();
            return w.cat->dock.dockIcons.size() == 3;
        },
        30000));
    EXPECT_TRUE(w.cat->menuStats().dockTracked);
}

TEST_F(PlankDockTest, QuittingAnApplicationThrowsAFishFromItsIcon) {
    PlankWorld w(*dock);
    w.scanner.rescanDock();
    ASSERT_TRUE(w.cat->menuStats().dockTracked);
    AppTracker tracker(*x11, *w.cat, w.scanner, w.f.clock, &w.f.profile);
    tracker.snapshotRunningApps();
    tracker.observeApplications();

    QProcess gamma;
    gamma.start(fakeX11App(), {QStringLiteral("zovaz-gamma"), QStringLiteral("ZovazGamma"), QStringLiteral("60")});
    ASSERT_TRUE(gamma.waitForStarted(5000));
    const qint32 pid = qint32(gamma.processId());
    ASSERT_TRUE(waitFor([&] { return tracker.regularPIDs().contains(pid); }, 10000)); // the launch, as X11 tells it
    const auto& seen = tracker.runningSnapshot().at(pid);
    EXPECT_EQ(seen.name, QStringLiteral("Gamma"));
    EXPECT_EQ(seen.desktopId, QStringLiteral("zovaz-gamma.desktop"));

    gamma.terminate();
    ASSERT_TRUE(gamma.waitForFinished(5000));
    ASSERT_TRUE(waitFor([&] { return w.f.profile.counter(QStringLiteral("quits")) > 0; }, 10000));
    tracker.snapshotRunningApps(); // the scan finds it gone too
    EXPECT_EQ(w.f.profile.counter(QStringLiteral("quits")), 1);
    EXPECT_EQ(w.cat->menuStats().lastQuit, QStringLiteral("Gamma (bildirim)"));
    ASSERT_EQ(w.cat->fishes->size(), 1u);
    const double s = std::max<double>(w.cat->scale, 0.1);
    EXPECT_DOUBLE_EQ(w.cat->fishes->back().fromX, hover(appUri(QStringLiteral("zovaz-gamma"))).x() / s);
    EXPECT_DOUBLE_EQ(w.cat->fishes->back().portion, 20);
}

TEST_F(PlankDockTest, PlankQuittingAndComingBackMovesTheCatDownAndUpAgain) {
    PlankWorld w(*dock);
    w.scanner.rescanDock();
    ASSERT_TRUE(w.cat->menuStats().dockTracked);
    const double onDockMax = w.cat->dock.maxX;
    const double s = std::max<double>(w.cat->scale, 0.1);
    const double screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    // Plank's going and coming is no application the user quit.
    AppTracker tracker(*x11, *w.cat, w.scanner, w.f.clock, &w.f.profile);
    tracker.snapshotRunningApps();
    tracker.observeApplications();

    // Plank dies: its bus name leaves and the reading follows at once, without a rescan of ours.
    const qint64 pid = PlankSession::busPid();
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(waitFor([&] { return w.scanner.dockCache().empty(); }, 5000)) << "the Dock is gone";
    EXPECT_FALSE(w.cat->menuStats().dockTracked);
    EXPECT_TRUE(w.cat->dock.dockIcons.empty());
    EXPECT_FALSE(w.cat->dock.trashX.has_value());
    // The walking range is the whole bottom of the screen at once; the cat
    // says why, once, when the Dock stays away.
    EXPECT_DOUBLE_EQ(w.cat->dock.minX, 70);
    EXPECT_DOUBLE_EQ(w.cat->dock.maxX, screenWidth / s - 70);
    EXPECT_NE(w.cat->dock.maxX, onDockMax);
    EXPECT_TRUE(w.told.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !w.told.isEmpty(); }, 15000));
    w.scanner.rescanDock();
    w.scanner.rescanDock();
    EXPECT_EQ(w.told, QStringList{DockScanner::noDockText()});

    // Plank comes back: the cat climbs onto it again (its window may take a
    // moment), and what it said goes.
    session->plank->waitForFinished(5000);
    delete session->plank;
    session->plank = nullptr;
    ASSERT_TRUE(session->start(3));
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            w.scanner.rescanDock();
            return w.cat->menuStats().dockTracked;
        },
        30000));
    EXPECT_EQ(w.cat->dock.dockIcons.size(), 3u);
    EXPECT_DOUBLE_EQ(w.cat->dock.maxX, onDockMax);
    EXPECT_EQ(w.withdrawn, QStringList{DockScanner::noDockText()});

    // Asked to quit and started again, as a restart does.
    session->stop();
    ASSERT_TRUE(waitFor([&] { return w.scanner.dockCache().empty(); }, 5000));
    ASSERT_TRUE(session->start(3));
    settle();
    tracker.snapshotRunningApps();
    EXPECT_EQ(w.f.profile.counter(QStringLiteral("quits")), 0);
    EXPECT_TRUE(w.cat->fishes->empty());
}

} // namespace
