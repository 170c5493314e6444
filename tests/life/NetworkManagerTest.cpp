// The network through QNetworkInformation against NetworkManager from
// python3-dbusmock on a private bus standing in for the system bus: going
// offline and coming back reaches the cat.
#include "app/activities/LifeServices.h"
#include "app/cat/CatBrain.h"
#include "app/life/UsageStats.h"
#include "platform/linux/QtNetworkWatch.h"

#include "../cat/CatFixture.h"

#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QNetworkInformation>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zovaz;
using zovaz::test::waitFor;

namespace {

// NetworkManager's global states.
constexpr uint disconnected = 20;
constexpr uint connectedGlobal = 70;

} // namespace

TEST(NetworkManagerTest, OfflineAndBackReachTheCat) {
    // Before anything opens the system bus: the private bus is the system bus here.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    const QString python = QStringLiteral("/usr/bin/python3");
    QProcess check;
    check.start(python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
    if (!check.waitForFinished(10000) || check.exitCode() != 0)
        GTEST_SKIP() << "python3-dbusmock is not installed (tools/setup.sh)";
    QProcess mock;
    mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mock.start(python, {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"), QStringLiteral("--template"),
                        QStringLiteral("networkmanager")});
    ASSERT_TRUE(mock.waitForStarted());
    auto bus = QDBusConnection::systemBus();
    ASSERT_TRUE(bus.isConnected());
    const QString nm = QStringLiteral("org.freedesktop.NetworkManager");
    ASSERT_TRUE(waitFor([&] { return bus.interface()->isServiceRegistered(nm).value(); }));
    const auto setState = [&](uint state) {
        QDBusMessage m =
            QDBusMessage::createMethodCall(nm, QStringLiteral("/org/freedesktop/NetworkManager"),
                                           QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("SetGlobalConnectionState"));
        m << state;
        const QDBusMessage reply = bus.call(m);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    };

    test::CatFixture f;
    std::unique_ptr<CatBrain> cat = f.make();
    UsageStats usage{&f.defaults, &f.clock};
    QtNetworkWatch watch;
    LifeServices life({.brain = *cat,
                       .profile = f.profile,
                       .usage = usage,
                       .clock = f.clock,
                       .scheduler = f.scheduler,
                       .network = &watch,
                       .music = nullptr,
                       .battery = nullptr,
                       .calendar = nullptr,
                       .desktop = nullptr,
                       .meow = {}});
    life.startServices();
    // The watch reports the state at start on the next turn of the event loop;
    // this turn of the test's own comes after it.
    bool turned = false;
    QTimer::singleShot(0, [&turned] { turned = true; });
    ASSERT_TRUE(watch.hasBackend());
    // The state at start is only stored.
    ASSERT_TRUE(
        waitFor([&] { return turned && QNetworkInformation::instance()->reachability() == QNetworkInformation::Reachability::Online; }));
    EXPECT_TRUE(cat->desktop.online);
    EXPECT_FALSE(cat->bubble().has_value());
    f.scheduler.advance(5);

    setState(disconnected);
    ASSERT_TRUE(waitFor([&] { return !cat->desktop.online; }));
    EXPECT_EQ(cat->bubble().value_or(QString()), QStringLiteral("INTERNET YOK?"));
    EXPECT_EQ(cat->effects().back().emoji, QStringLiteral("❓"));

    setState(connectedGlobal);
    ASSERT_TRUE(waitFor([&] { return cat->desktop.online; }));
    EXPECT_EQ(cat->effects().back().emoji, QStringLiteral("📶"));
    // The news waits until the last has been read.
    f.scheduler.advance(CatBrain::bubbleHold);
    cat->tick();
    EXPECT_EQ(cat->bubble().value_or(QString()), QStringLiteral("INTERNET GELDI"));

    mock.terminate();
    mock.waitForFinished(5000);
}
