// The notification daemon's popups on a private X server: the daemons that
// Debian ships headless (dunst, notification-daemon) show a real popup, the
// cat climbs it and comes back down when it closes; with no daemon nothing
// shows and nothing breaks.
#include "app/shell/NotificationWatch.h"
#include "platform/linux/X11NotificationPopups.h"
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
