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

#include <algorithm>
#include <cstdio>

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

// Shows a notification for `seconds` (-1: as long as the daemon shows one by
// default); its id, 0 when none took it.
uint notify(const QString& summary, const QString& body, int seconds = 4) {
    const QDBusReply<uint> id = callDaemon(QStringLiteral("Notify"), {QStringLiteral("zovaz-test"), uint(0), QString(), summary, body,
                                                                      QStringList(), QVariantMap(), seconds < 0 ? -1 : seconds * 1000});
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

// A cat on the manual clock, for popups that are real: nothing else of its
// own comes up meanwhile.
std::unique_ptr<CatBrain> quietCat(SimCatWorld<>& world, const ScreenInfo& screen) {
    auto cat = world.make();
    cat->introPending = false;
    // The virtual clock starts on the hour.
    for (double* at : {&cat->schedule.nextWeatherAt, &cat->schedule.nextBunnyAt, &cat->schedule.nextMouseAt, &cat->schedule.nextHobbyAt,
                       &cat->schedule.nextSickAt, &cat->schedule.nextGuestAt, &cat->schedule.nextHideAt, &cat->schedule.nextSceneAt,
                       &cat->schedule.nextDreamAt})
        *at = Clock::distantFuture;
    world.extras.setCuckooOn(false);
    cat->dock.screenWidth = screen.frame.width();
    cat->dock.fullHeight = screen.visibleFrame.height();
    cat->x = 200;
    cat->setState(CatState::sitting, 600);
    return cat;
}

// A popup at the daemon's own place, for the daemon's own time, that shows
// while the cat is busy: once free, the cat reaches it while it still shows,
// stands on its top edge (or, with no room above it, hangs from its bottom
// edge) and stays on the screen; when it goes, the cat comes down. The cat's
// clock follows the real one here, as the popup's does.
TEST_P(Daemons, TheCatReachesAPopupWithinItsLifeAndStandsClearOfItsText) {
    const QString program = QString::fromLatin1(GetParam());
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << qPrintable(program) << " is not installed (tools/setup.sh installs it)";
    Daemon daemon(program);
    ASSERT_TRUE(daemon.ready());

    X11NotificationPopups popups;
    const ScreenInfo screen = firstScreen();
    SimCatWorld<> world(3);
    auto cat = quietCat(world, screen);
    cat->setFocusMode(true); // busy when the popup comes
    NotificationWatch watch(
        popups, *cat, world.scheduler, world.clock,
        {[&] { return std::optional<ScreenInfo>(screen); }, [&] { return std::optional<double>(screen.frame.height()); }});
    watch.start();
    cat->startTimers();

    ASSERT_NE(notify(QStringLiteral("Merhaba"), QStringLiteral("Bir mesaj geldi"), -1), 0u); // the daemon's own timeout
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    std::optional<qint64> shown, arrived, gone;
    std::optional<QRectF> popup;
    double highest = 0, rightmost = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            const qint64 now = clock.elapsed();
            world.scheduler.advance((now - last) / 1000.0);
            last = now;
            const std::vector<QRectF> frames = popups.popupFrames().value_or(std::vector<QRectF>{});
            if (!shown && !frames.empty())
                shown = now;
            if (shown && !gone && frames.empty())
                gone = now;
            if (shown && cat->focusMode && now - *shown > 500)
                cat->setFocusMode(false); // free while it shows
            if (!frames.empty())
                popup = frames.front();
            const qint64 stage = cat->panel.panelStage;
            if (!arrived && popup && (stage == 4 || stage == 5)) {
                arrived = now;
                const PanelPerch p = NotificationWatch::toPerch(*popup, screen, screen.frame.height(), 1);
                if (stage == 4)
                    EXPECT_DOUBLE_EQ(cat->heldY, p.topH) << "standing on the popup's top edge";
                else
                    EXPECT_DOUBLE_EQ(cat->heldY + 38 + 90, *p.bottomH + 2) << "hanging with its paws on the popup's bottom edge";
                EXPECT_GE(cat->x, p.minX);
                EXPECT_LE(cat->x, p.maxX);
            }
            highest = std::max(highest, double(cat->heldY));
            rightmost = std::max(rightmost, double(cat->x));
            return gone.has_value();
        },
        40000))
        << "the popup did not go";
    ASSERT_TRUE(arrived) << "the cat did not reach the popup";
    std::printf("%s: popup %g,%g %gx%g shown for %lld ms, the cat there after %lld ms\n", GetParam(), popup->x(), popup->y(),
                popup->width(), popup->height(), (long long)(*gone - *shown), (long long)(*arrived - *shown));
    EXPECT_LT(*arrived, *gone);
    EXPECT_LE(highest + 38 + 90, screen.visibleFrame.height()) << "above the screen's top edge";
    EXPECT_LE(rightmost + 64, screen.frame.width()) << "its frame beyond the screen's right edge";

    // None comes in its place: the watch closes the panel a second after it
    // reads the popup gone, the cat's clock following the real one while the
    // reading is answered.
    EXPECT_TRUE(waitFor(
        [&] {
            const qint64 now = clock.elapsed();
            world.scheduler.advance((now - last) / 1000.0);
            last = now;
            return !watch.panelOpen();
        },
        20000));
    EXPECT_EQ(cat->panel.panelStage, 0);
    for (int i = 0; i < 100 && (cat->motion.dropping || cat->heldY > 0); ++i)
        world.scheduler.advance(0.1);
    EXPECT_EQ(cat->heldY, 0);
}

// The cat's frame (128 points square over its middle, as without sprite
// bounds) against the popups' frames less the margin along their bottom
// edges, where a hanging cat's paws hold them: what it covers of them.
std::optional<QRectF> coveredPopup(const CatBrain& cat, const std::vector<QRectF>& frames, const ScreenInfo& screen) {
    const QRectF frame(cat.x - 64, cat.heldY, 128, 128); // y up from the bottom of the screen
    for (const QRectF& f : frames) {
        const PanelPerch p = NotificationWatch::toPerch(f, screen, screen.frame.height(), 1);
        const QRectF both = frame.intersected(QRectF(p.minX, *p.bottomH + 8, p.maxX - p.minX, p.topH - *p.bottomH - 8));
        if (both.width() > 0 && both.height() > 0)
            return f;
    }
    return std::nullopt;
}

// dunst shows its popups in one window: ten of them make a stack taller than
// any one popup, which is still one perch, and the cat perched on it covers
// none of its text.
TEST(DunstStack, TenPopupsAreOnePerchTheCatKeepsClearOf) {
    const QString program = QStringLiteral("/usr/bin/dunst");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "dunst is not installed (tools/setup.sh installs it)";
    Daemon daemon(program);
    ASSERT_TRUE(daemon.ready());
    X11NotificationPopups popups;
    const ScreenInfo screen = firstScreen();
    for (int i = 0; i < 10; ++i)
        ASSERT_NE(notify(QStringLiteral("Mesaj %1").arg(i), QStringLiteral("Bir mesaj daha"), 60), 0u);
    std::vector<QRectF> frames;
    ASSERT_TRUE(waitFor([&] {
        frames = popups.popupFrames().value_or(std::vector<QRectF>{});
        return frames.size() == 1 && frames.front().height() > 420;
    })) << testing::PrintToString(frames);
    EXPECT_EQ(NotificationWatch::findNotificationPanelRects(frames, screen, screen.frame.height()), frames);

    SimCatWorld<> world(3);
    auto cat = quietCat(world, screen);
    NotificationWatch watch(
        popups, *cat, world.scheduler, world.clock,
        {[&] { return std::optional<ScreenInfo>(screen); }, [&] { return std::optional<double>(screen.frame.height()); }});
    watch.start();
    cat->startTimers();
    const auto settled = [&] { return cat->panel.panelStage == 5 || (cat->panel.panelStage == 4 && cat->panel.perchFinal); };
    for (int i = 0; i < 200 && !settled(); ++i)
        world.scheduler.advance(0.1);
    ASSERT_TRUE(settled());
    ASSERT_EQ(cat->panel.perches.size(), 1u);
    world.scheduler.advance(2);
    EXPECT_EQ(coveredPopup(*cat, popups.popupFrames().value_or(frames), screen), std::nullopt)
        << "the cat at " << double(cat->x) << ", " << double(cat->heldY) << " over " << testing::PrintToString(frames);
    EXPECT_LE(cat->heldY + 38 + 90, screen.visibleFrame.height());
}

INSTANTIATE_TEST_SUITE_P(Debian, Daemons, ::testing::Values("/usr/bin/dunst", "/usr/lib/notification-daemon/notification-daemon"),
                         [](const auto& info) { return info.index == 0 ? std::string("dunst") : std::string("gnome"); });

} // namespace
