// The notification daemon's popups on a private X server: the daemons that
// Debian ships headless (dunst, notification-daemon) show a real popup, the
// cat climbs it and comes back down when it closes; with no daemon nothing
// shows and nothing breaks.
#include "app/shell/NotificationWatch.h"
#include "platform/linux/X11NotificationPopups.h"
#include "platform/linux/XcbConnection.h"
#include "support/QtPrinting.h"
#include "tests/support/SimCatWorld.h"

#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

using namespace zovaz;
using zovaz::test::waitFor;

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");

// The first screen as the shell sees it (y up), no Dock band.
ScreenInfo firstScreen() {
    const QRect g = QGuiApplication::primaryScreen()->geometry();
    const QRectF f(0, 0, g.width(), g.height());
    return {f, f, 1u};
}

// A notification daemon of the test's own, ended with the test.
struct Daemon {
    QProcess process;
    explicit Daemon(const QString& program) {
        process.setProgram(program);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
    }
    ~Daemon() {
        process.kill();
        process.waitForFinished(5000);
    }
    bool ready() {
        return waitFor([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value(); });
    }
};

// A call to the running daemon only: the bus must not start one of its own.
QDBusMessage callDaemon(const QString& method, const QVariantList& args) {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"), kService, method);
    m.setAutoStartService(false);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m);
}

// Shows a notification for `seconds`; its id, 0 when none took it.
uint notify(const QString& summary, const QString& body, int seconds = 4) {
    const QDBusReply<uint> id = callDaemon(QStringLiteral("Notify"), {QStringLiteral("zovaz-test"), uint(0), QString(), summary, body,
                                                                      QStringList(), QVariantMap(), seconds * 1000});
    return id.isValid() ? id.value() : 0;
}

TEST(NotificationPopupRule, TypedWindowsAndDaemonClassedPopupsCount) {
    EXPECT_TRUE(isNotificationPopup(true, false, QString()));
    EXPECT_TRUE(isNotificationPopup(false, true, QStringLiteral("xfce4-notifyd Xfce4-notifyd")));
    EXPECT_TRUE(isNotificationPopup(false, true, QStringLiteral("bildirim Bildirim")));
    EXPECT_FALSE(isNotificationPopup(false, false, QStringLiteral("notify-osd Notify-osd"))); // a managed window needs the type
    EXPECT_FALSE(isNotificationPopup(false, true, QStringLiteral("zovaz Zovaz")));
}

TEST(NotificationPopups, WithoutADaemonNothingShowsAndTheCatStaysDown) {
    ASSERT_TRUE(waitFor([] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value(); }));
    X11NotificationPopups popups;
    const auto frames = popups.popupFrames();
    ASSERT_TRUE(frames.has_value());
    EXPECT_TRUE(frames->empty());
    EXPECT_EQ(notify(QStringLiteral("Kimse"), QStringLiteral("yok")), 0u);

    SimCatWorld<> world(3);
    auto cat = world.make();
    const ScreenInfo screen = firstScreen();
    NotificationWatch watch(
        popups, *cat, world.scheduler, world.clock,
        {[&] { return std::optional<ScreenInfo>(screen); }, [&] { return std::optional<double>(screen.frame.height()); }});
    watch.start();
    world.scheduler.advance(5);
    EXPECT_FALSE(watch.panelOpen());
    EXPECT_EQ(cat->panel.panelStage, 0);
}

// The popups read again as the server tells changes: windows of the test's
// own stand for a daemon's popups, an override-redirect one named like a
// daemon and a managed one of the notification type inside a frame (the test
// plays the window manager: it keeps the client list).
TEST(NotificationPopups, FollowThePopupsAsTheyComeMoveChangeAndGo) {
    const XcbConnection x = XcbConnection::open();
    ASSERT_TRUE(x.c);
    xcb_connection_t* c = x.c;
    X11NotificationPopups popups;
    ASSERT_EQ(popups.popupFrames(), std::vector<QRectF>{});

    const auto window = [&](xcb_window_t parent, QRect r, bool overrideRedirect) {
        const xcb_window_t w = xcb_generate_id(c);
        const uint32_t on = overrideRedirect ? 1 : 0;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, parent, int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &on);
        return w;
    };
    const auto sync = [&] { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); };
    const auto setClass = [&](xcb_window_t w, const std::string& cls) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(cls.size()), cls.data());
    };
    const auto move = [&](xcb_window_t w, QPoint at) {
        const uint32_t v[] = {uint32_t(at.x()), uint32_t(at.y())};
        xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, v);
    };
    const xcb_atom_t typeAtom = xcbAtom(c, "_NET_WM_WINDOW_TYPE"), notification = xcbAtom(c, "_NET_WM_WINDOW_TYPE_NOTIFICATION"),
                     clientList = xcbAtom(c, "_NET_CLIENT_LIST");

    const xcb_window_t bubble = window(x.root, QRect(1000, 40, 300, 80), true);
    setClass(bubble, std::string("notify-osd\0Notify-osd\0", 22));
    const xcb_window_t frame = window(x.root, QRect(900, 300, 320, 120), false);
    const xcb_window_t managed = window(frame, QRect(10, 20, 300, 100), false);
    xcb_map_window(c, managed);

    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<QRectF> expected;
    } steps[] = {
        {"the popup shows", [&] { xcb_map_window(c, bubble); }, {QRectF(1000, 40, 300, 80)}},
        {"it moves",
         [&] {
             move(bubble, {1000, 140});
         },
         {QRectF(1000, 140, 300, 80)}},
        {"its class no longer names a daemon", [&] { setClass(bubble, std::string("term\0Term\0", 10)); }, {}},
        {"and again does", [&] { setClass(bubble, std::string("notifyd\0Notifyd\0", 16)); }, {QRectF(1000, 140, 300, 80)}},
        {"a managed window shows", [&] { xcb_map_window(c, frame); }, {QRectF(1000, 140, 300, 80)}},
        {"the manager lists it",
         [&] { xcb_change_property(c, XCB_PROP_MODE_REPLACE, x.root, clientList, XCB_ATOM_WINDOW, 32, 1, &managed); },
         {QRectF(1000, 140, 300, 80)}},
        {"it takes the notification type",
         [&] { xcb_change_property(c, XCB_PROP_MODE_REPLACE, managed, typeAtom, XCB_ATOM_ATOM, 32, 1, &notification); },
         {QRectF(1000, 140, 300, 80), QRectF(910, 320, 300, 100)}},
        {"its frame moves",
         [&] {
             move(frame, {800, 500});
         },
         {QRectF(1000, 140, 300, 80), QRectF(810, 520, 300, 100)}},
        {"it moves in its frame",
         [&] {
             move(managed, {0, 0});
         },
         {QRectF(1000, 140, 300, 80), QRectF(800, 500, 300, 100)}},
        {"the first popup goes", [&] { xcb_unmap_window(c, bubble); }, {QRectF(800, 500, 300, 100)}},
        {"the frame is destroyed", [&] { xcb_destroy_window(c, frame); }, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        sync();
        std::vector<QRectF> seen;
        EXPECT_TRUE(waitFor(
            [&] {
                seen = popups.popupFrames().value_or(std::vector<QRectF>{QRectF()});
                return seen == step.expected;
            },
            5000))
            << testing::PrintToString(seen);
    }
    xcb_delete_property(c, x.root, clientList);
    xcb_destroy_window(c, bubble);
    sync();
    xcb_disconnect(c);
}

class Daemons : public ::testing::TestWithParam<const char*> {};

TEST_P(Daemons, ThePopupTakesTheCatUpAndItsClosingBringsItDown) {
    const QString program = QString::fromLatin1(GetParam());
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << qPrintable(program) << " is not installed (tools/setup.sh installs it)";
    Daemon daemon(program);
    ASSERT_TRUE(daemon.ready());

    X11NotificationPopups popups;
    const uint id = notify(QStringLiteral("Merhaba"), QStringLiteral("Bir mesaj geldi"));
    ASSERT_NE(id, 0u);
    // No event tells that the daemon has placed its popup: dunst maps it and
    // moves it a moment later. The frame is taken once it has stayed the same
    // for a quarter of a second, a watch as short as that move allows.
    const ScreenInfo screen = firstScreen();
    std::vector<QRectF> frames;
    QElapsedTimer still;
    still.start();
    ASSERT_TRUE(waitFor([&] {
        std::vector<QRectF> now = popups.popupFrames().value_or(std::vector<QRectF>{});
        if (now != frames) {
            frames = std::move(now);
            still.restart();
        }
        return still.elapsed() >= 250 && !NotificationWatch::findNotificationPanelRects(frames, screen, screen.frame.height()).empty();
    }));
    ASSERT_EQ(frames.size(), 1u);
    const QRectF popup = frames.front();
    EXPECT_GE(popup.width(), 150);
    EXPECT_GE(popup.height(), 50);

    // The cat on virtual time, the popups real.
    SimCatWorld<> world(3);
    auto cat = world.make();
    cat->introPending = false;
    // Nothing else of the cat's own comes up meanwhile (the virtual clock starts on the hour).
    for (double* at : {&cat->schedule.nextWeatherAt, &cat->schedule.nextBunnyAt, &cat->schedule.nextMouseAt, &cat->schedule.nextHobbyAt,
                       &cat->schedule.nextSickAt, &cat->schedule.nextGuestAt, &cat->schedule.nextHideAt, &cat->schedule.nextSceneAt,
                       &cat->schedule.nextDreamAt})
        *at = Clock::distantFuture;
    world.extras.setCuckooOn(false);
    cat->dock.screenWidth = screen.frame.width();
    cat->dock.fullHeight = screen.visibleFrame.height();
    cat->x = 200;
    cat->setState(CatState::sitting, 600);
    NotificationWatch watch(
        popups, *cat, world.scheduler, world.clock,
        {[&] { return std::optional<ScreenInfo>(screen); }, [&] { return std::optional<double>(screen.frame.height()); }});
    watch.start();
    cat->startTimers();
    world.scheduler.advance(1.2);
    ASSERT_EQ(cat->panel.panelStage, 1);
    const PanelPerch perch = NotificationWatch::toPerch(popup, screen, screen.frame.height(), 1);
    EXPECT_EQ(cat->panel.perches, std::vector<PanelPerch>{perch});

    for (int i = 0; i < 600 && cat->panel.panelStage != 4; ++i)
        world.scheduler.advance(0.1);
    ASSERT_EQ(cat->panel.panelStage, 4);
    world.scheduler.advance(1);
    EXPECT_DOUBLE_EQ(cat->heldY, perch.topH);
    EXPECT_GE(cat->x, perch.minX);
    EXPECT_LE(cat->x, perch.maxX);

    // It goes when its time is up.
    ASSERT_TRUE(waitFor([&] { return popups.popupFrames().value_or(std::vector<QRectF>{1}).empty(); }));
    world.scheduler.advance(0.6);
    EXPECT_FALSE(watch.panelOpen());
    EXPECT_EQ(cat->panel.panelStage, 0);
    for (int i = 0; i < 100 && (cat->motion.dropping || cat->heldY > 0); ++i)
        world.scheduler.advance(0.1);
    EXPECT_EQ(cat->heldY, 0);
    EXPECT_LT(cat->x, screen.frame.width());
}

INSTANTIATE_TEST_SUITE_P(Debian, Daemons, ::testing::Values("/usr/bin/dunst", "/usr/lib/notification-daemon/notification-daemon"),
                         [](const auto& info) { return info.index == 0 ? std::string("dunst") : std::string("gnome"); });

} // namespace
