// The Linux sides of the desktop's services against real counterparts: a
// web server on loopback, an MPRIS player on the private session bus, UPower
// from python3-dbusmock, a power supply folder.
#include "app/life/WeatherService.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Scheduler.h"
#include "platform/linux/GeoClueLocation.h"
#include "platform/linux/MprisPlayers.h"
#include "platform/linux/QtWebGet.h"
#include "platform/linux/UPowerBattery.h"

#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace zovaz;
using zovaz::test::waitFor;

namespace {

// A loopback HTTP server: answers each path from its table; "/slow" never
// answers; "/drop" closes the connection at once; "/endless" sends a body
// that never ends as fast as it is taken; "/trickle" sends a byte of its body
// every 100 ms. Records request lines and counts the bytes of body it sent.
class FakeServer : public QObject {
public:
    // Keyed by path without the query string. A path with no entry here gets a 404 whose body is
    // the error JSON.
    QHash<QByteArray, QByteArray> bodies;
    // Whole request lines, query included, in order of arrival, so a test can check both what was
    // asked for and how often.
    QList<QByteArray> requestLines;
    QTcpServer server;
    // Counts bytes handed to the socket, not bytes the client took, so it runs ahead of the client
    // by whatever sits in the buffers.
    qint64 streamed = 0;

    FakeServer() {
        // Port 0 lets the system pick a free one; base() reads back which.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    // Peeking leaves the bytes in place: a head that arrives in pieces stays
                    // buffered until a later readyRead brings the blank line that ends it.
                    const QByteArray all = s->peek(65536);
                    if (!all.contains("\r\n\r\n"))
                        return;
                    const QByteArray line = all.left(all.indexOf("\r\n"));
                    requestLines.append(line);
                    const QByteArray path = line.split(' ').value(1);
                    // "/v1/forecast?latitude=39.92" is looked up as "/v1/forecast"; the recorded
                    // line above keeps the query.
                    const QByteArray bare = path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
                    // Takes the request out of the buffer; left there, it would be recorded again
                    // if more data came.
                    s->readAll();
                    if (bare == "/slow")
                        return;
                    if (bare == "/drop") {
                        // abort() drops the connection without an HTTP answer, unlike the
                        // disconnectFromHost() below, which first sends what is still to be
                        // written.
                        s->abort();
                        return;
                    }
                    if (bare == "/endless") {
                        // With no Content-Length, the body lasts until the connection closes, so
                        // the client cannot know its size in advance.
                        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
                        auto more = [this, s] {
                            // The limit on unsent bytes makes the loop return to the event loop:
                            // four chunks of 16384 bring an empty buffer to 65536 and it stops.
                            // Each bytesWritten then tops it up, so the server sends at the pace
                            // the client reads.
                            while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 65536) {
                                s->write(QByteArray(16384, ' '));
                                streamed += 16384;
                            }
                        };
                        connect(s, &QTcpSocket::bytesWritten, s, more);
                        more();
                        return;
                    }
                    if (bare == "/trickle") {
                        // At one byte every 100 ms the promised 1000 bytes would take 100 seconds.
                        // The client sees steady progress but no end, so a timeout that restarts
                        // on each byte would not cut it off.
                        s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n");
                        // The socket owns the timer, so the ticking ends when the socket is
                        // destroyed.
                        auto* tick = new QTimer(s);
                        connect(tick, &QTimer::timeout, s, [this, s] {
                            s->write(" ");
                            ++streamed;
                        });
                        tick->start(100);
                        return;
                    }
                    const bool known = bodies.contains(bare);
                    const QByteArray body = bodies.value(bare, "{\"error\":true}");
                    s->write((known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                             QByteArray("Content-Type: application/json\r\nConnection: close\r\nContent-Length: ") +
                             QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
            }
        });
    }
    // Has no trailing slash; callers append paths that begin with one.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
};

} // namespace

TEST(QtWebGetTest, BodiesSlowAndDroppedConnections) {
    FakeServer fake;
    ASSERT_TRUE(fake.server.isListening());
    fake.bodies["/ok"] = "hello";
    // A body of exactly the limit must still arrive whole, so the bound is inclusive; "/endless"
    // is the case that goes past it.
    fake.bodies["/big"] = QByteArray(QtWebGet::defaultMaxBytes, 'x');
    QtWebGet web(1.0);
    struct Case {
        const char* path;
        std::optional<QByteArray> want;
    } cases[] = {{"/ok", QByteArray("hello")},
                 {"/missing", QByteArray("{\"error\":true}")}, // an error status still has its body
                 {"/big", QByteArray(QtWebGet::defaultMaxBytes, 'x')},
                 {"/slow", std::nullopt},
                 {"/drop", std::nullopt},
                 {"/endless", std::nullopt},  // read up to the bound, not on
                 {"/trickle", std::nullopt}}; // a byte now and then, but past the deadline
    for (const Case& c : cases) {
        // The server outlives the cases, so the count starts afresh for each.
        fake.streamed = 0;
        bool called = false;
        std::optional<QByteArray> got;
        web.get(QUrl(fake.base() + QString::fromLatin1(c.path)), [&](std::optional<QByteArray> b) {
            called = true;
            got = b;
        });
        // Requests run one at a time: the callback writes to this round's locals, so the next
        // get() must wait until it has been called.
        ASSERT_TRUE(waitFor([&] { return called; })) << c.path;
        EXPECT_EQ(got, c.want) << c.path;
        // 16 MiB leaves room for what the socket buffers hold beyond the bytes the client
        // accepted. A client that read "/endless" on until its deadline could pass it.
        EXPECT_LT(fake.streamed, 16 << 20) << c.path;
    }
    // Nobody listening.
    QTcpServer closed;
    // Listening and closing again yields a port number that was free a moment ago, so the
    // connection is refused.
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    bool called = false;
    // Starts with a value, so the final check passes only if the callback really delivered an
    // empty one.
    std::optional<QByteArray> got = QByteArray("x");
    web.get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), [&](std::optional<QByteArray> b) {
        called = true;
        got = b;
    });
    ASSERT_TRUE(waitFor([&] { return called; }));
    EXPECT_FALSE(got);
}

TEST(QtWebGetTest, WeatherThroughTheIPServiceAndTheForecastServer) {
    FakeServer fake;
    fake.bodies["/"] = R"({"latitude":39.92,"longitude":32.85,"city":"Ankara"})";
    fake.bodies["/v1/forecast"] = R"({"current":{"temperature_2m":-1.5,"weather_code":71}})";
    Defaults defaults;
    // Both settings point at the one fake server: the place is asked for at "/", the forecast at
    // "/v1/forecast", and both requests land in one list in order.
    defaults.setText(QStringLiteral("weather.ipServer"), fake.base());
    defaults.setText(QStringLiteral("weather.forecastServer"), fake.base());
    QtScheduler scheduler;
    QtWebGet web(2.0);
    WeatherService service({defaults, SystemClock::shared(), scheduler, web, nullptr});
    bool called = false;
    std::optional<WeatherInfo> got;
    service.fetch([&](std::optional<WeatherInfo> w) {
        called = true;
        got = w;
    });
    ASSERT_TRUE(waitFor([&] { return called; }));
    ASSERT_TRUE(got);
    // -1.5 has to become -2; cutting off the fraction would give -1. Code 71 has to map to snow,
    // and the city comes from the first answer.
    EXPECT_EQ(*got, (WeatherInfo{-2, WeatherInfo::Kind::snow, QStringLiteral("Ankara")}));
    // One request for the place and one for the forecast: a repeat or an extra lookup would fail
    // here.
    ASSERT_EQ(fake.requestLines.size(), 2);
    EXPECT_EQ(fake.requestLines[0], "GET / HTTP/1.1");
    // The coordinates are those of the first answer, so the forecast request cannot be sent before
    // that answer is read.
    EXPECT_EQ(fake.requestLines[1],
              "GET /v1/forecast?latitude=39.92&longitude=32.85&current=temperature_2m,weather_code&timezone=auto HTTP/1.1");

    // The forecast server unreachable: nothing, and the cat does not visit.
    defaults.setText(QStringLiteral("weather.forecastServer"), fake.base() + QStringLiteral("/drop"));
    fake.bodies.remove("/v1/forecast");
    // `got` still holds the first forecast, so the check below shows that the callback replaced it
    // with nothing.
    called = false;
    service.fetch([&](std::optional<WeatherInfo> w) {
        called = true;
        got = w;
    });
    ASSERT_TRUE(waitFor([&] { return called; }));
    EXPECT_FALSE(got);
}

// ---- MPRIS

namespace {

// A small MPRIS player on its own bus connection.
class TestPlayer : public QDBusVirtualObject {
public:
    // Assigning to this or to `track` directly is silent and shows up in the next GetAll; set()
    // also tells the listeners.
    QString status = QStringLiteral("Stopped");
    QString track;
    // A connection apart from the test's own, with its own unique bus name, so closing it looks to
    // the bus like an application quitting. Qt keeps a second reference under the connection name,
    // so disconnectFromBus() and the end of this object are both needed to close it.
    QDBusConnection bus;

    explicit TestPlayer(const QString& connectionName) : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)) {}

    bool publish(const QString& name) {
        // The object goes up before the name: a reader that reacts to the name appearing can then
        // ask for the properties at once and get an answer.
        return bus.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), this) &&
               bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.") + name);
    }
    QVariantMap props() const {
        QVariantMap meta;
        // Without a track the metadata is an empty map with no track id, which the tests expect to
        // be reported as an empty track.
        if (!track.isEmpty())
            meta.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(track)));
        return {{QStringLiteral("PlaybackStatus"), status}, {QStringLiteral("Metadata"), meta}};
    }
    void set(const QString& s, const QString& t) {
        // The fields change before the signal is built, so the signal and any later GetAll agree.
        status = s;
        track = t;
        QDBusMessage sig =
            QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("PropertiesChanged"));
        // The arguments of PropertiesChanged are the interface, the changed values and the names
        // of invalidated properties. Status and metadata both go along every time and the last
        // list is empty, so a listener has no need to ask back.
        sig << QStringLiteral("org.mpris.MediaPlayer2.Player") << props() << QStringList();
        bus.send(sig);
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // GetAll is answered whatever interface it names. Returning false for other calls leaves
        // them to Qt, which answers with an error.
        if (message.member() == QStringLiteral("GetAll")) {
            connection.send(message.createReply(QVariant(props())));
            return true;
        }
        return false;
    }
};

} // namespace

TEST(MprisPlayersTest, StatesTracksAndAPlayerLeaving) {
    auto bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    // Held by pointer so that the test can destroy the player, and with it the connection, at a
    // moment of its choosing.
    auto early = std::make_unique<TestPlayer>(QStringLiteral("early"));
    // Set before publishing and without a signal, so the first log entry can come only from the
    // reader asking for the properties.
    early->status = QStringLiteral("Playing");
    early->track = QStringLiteral("/org/zovaz/track/0");
    ASSERT_TRUE(early->publish(QStringLiteral("early")));

    MprisPlayers players(bus);
    QStringList log;
    // Both callbacks write to one list, which keeps the order between changes and departures. An
    // entry is the status, a space and the track; an empty track leaves the space at the end.
    players.start([&](const QString& s, const QString& t) { log << s + QLatin1Char(' ') + t; }, [&] { log << QStringLiteral("left"); });
    // A player already playing at start is read.
    ASSERT_TRUE(waitFor([&] { return !log.isEmpty(); }));
    EXPECT_EQ(log.takeFirst(), QStringLiteral("Playing /org/zovaz/track/0"));

    early->set(QStringLiteral("Paused"), QStringLiteral("/org/zovaz/track/0"));
    ASSERT_TRUE(waitFor([&] { return !log.isEmpty(); }));
    EXPECT_EQ(log.takeFirst(), QStringLiteral("Paused /org/zovaz/track/0"));

    {
        TestPlayer late(QStringLiteral("late"));
        ASSERT_TRUE(late.publish(QStringLiteral("late")));
        ASSERT_TRUE(waitFor([&] { return !log.isEmpty(); })); // read as it appears
        EXPECT_EQ(log.takeFirst(), QStringLiteral("Stopped "));
        late.set(QStringLiteral("Playing"), QStringLiteral("/org/zovaz/track/7"));
        ASSERT_TRUE(waitFor([&] { return !log.isEmpty(); }));
        EXPECT_EQ(log.takeFirst(), QStringLiteral("Playing /org/zovaz/track/7"));
        // Gives up Qt's named reference; `late` holds the other until the block ends, and that is
        // when the connection closes.
        QDBusConnection::disconnectFromBus(QStringLiteral("late"));
    }
    ASSERT_TRUE(waitFor([&] { return !log.isEmpty(); }));
    // This player was playing when it went, which is what makes its departure worth reporting.
    EXPECT_EQ(log.takeFirst(), QStringLiteral("left"));
    // The paused one leaving is nothing to report. The bus's notice that its
    // connection closed reaches the players and a watcher of the test's own
    // in one message: once the watcher has it, so have the players.
    QDBusServiceWatcher gone(early->bus.baseService(), bus, QDBusServiceWatcher::WatchForUnregistration);
    bool left = false;
    QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, [&] { left = true; });
    // The bus handles the messages of one connection in order, so an answer to this call means the
    // match rule sent before it has been taken in. Without this round trip the player could be
    // gone before anyone watched for it.
    ASSERT_TRUE(bus.interface()->isServiceRegistered(early->bus.baseService()).value()); // the watch is in place at the bus
    QDBusConnection::disconnectFromBus(QStringLiteral("early"));
    early.reset(); // its last hold on the connection: now it closes
    ASSERT_TRUE(waitFor([&] { return left; }));
    // Lets handlers that are still queued run before the log is checked for being empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.isEmpty()) << log.join(u',').toStdString();
}

namespace {
// Closes `player`'s connection and waits until the bus has told so: the
// players' reader hears it in the same message.
void closeAndWait(std::unique_ptr<TestPlayer>& player, const QString& connectionName) {
    auto bus = QDBusConnection::sessionBus();
    // The unique name is watched rather than the MPRIS name because it lasts exactly as long as
    // the connection. The watcher sits on the shared session connection, the one the tests hand to
    // the players' reader.
    QDBusServiceWatcher gone(player->bus.baseService(), bus, QDBusServiceWatcher::WatchForUnregistration);
    bool left = false;
    QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, [&] { left = true; });
    ASSERT_TRUE(bus.interface()->isServiceRegistered(player->bus.baseService()).value()); // the watch is in place at the bus
    QDBusConnection::disconnectFromBus(connectionName);
    // The name and the watch must be in place by now, since `player` is null from here on.
    player.reset();
    // A failed ASSERT leaves this function and not the test that called it, which goes on to its
    // own checks.
    ASSERT_TRUE(waitFor([&] { return left; }));
    QCoreApplication::processEvents();
}
} // namespace

TEST(MprisPlayersTest, TheMusicPlaysOnWhileAnyPlayerPlays) {
    auto bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    MprisPlayers players(bus);
    QStringList log;
    players.start([&](const QString& s, const QString& t) { log << s + QLatin1Char(' ') + t; }, [&] { log << QStringLiteral("left"); });
    auto one = std::make_unique<TestPlayer>(QStringLiteral("one"));
    auto two = std::make_unique<TestPlayer>(QStringLiteral("two"));
    ASSERT_TRUE(one->publish(QStringLiteral("one")));
    ASSERT_TRUE(two->publish(QStringLiteral("two")));
    // The two may be read in either order, so the entries are counted and cleared rather than
    // compared.
    ASSERT_TRUE(waitFor([&] { return log.size() == 2; })); // both read as they appear
    log.clear();
    // Waits for the next entry and removes it. On a timeout it returns an empty string, since
    // takeFirst() needs a non-empty list; EXPECT is used because ASSERT does not work in a lambda
    // that returns a value.
    const auto next = [&] {
        EXPECT_TRUE(waitFor([&] { return !log.isEmpty(); }));
        return log.isEmpty() ? QString() : log.takeFirst();
    };

    one->set(QStringLiteral("Playing"), QStringLiteral("/t/1"));
    EXPECT_EQ(next(), QStringLiteral("Playing /t/1"));
    two->set(QStringLiteral("Playing"), QStringLiteral("/t/2"));
    EXPECT_EQ(next(), QStringLiteral("Playing /t/2"));
    // One pauses while the other plays on: still playing, and no track of its own.
    one->set(QStringLiteral("Paused"), QStringLiteral("/t/1"));
    // `two` still plays /t/2, yet the report names neither that track nor /t/1.
    EXPECT_EQ(next(), QStringLiteral("Playing "));
    one->set(QStringLiteral("Playing"), QStringLiteral("/t/1"));
    EXPECT_EQ(next(), QStringLiteral("Playing /t/1"));
    // A playing player quits while the other plays: nothing stops.
    closeAndWait(two, QStringLiteral("two"));
    // closeAndWait() has already waited for the bus's notice, so an empty list means nothing was
    // reported, not that it is still to come.
    EXPECT_TRUE(log.isEmpty()) << log.join(u',').toStdString();
    // The last one playing quits: the music stops.
    closeAndWait(one, QStringLiteral("one"));
    // Comparing the whole list also rules out a second report.
    EXPECT_EQ(log, QStringList{QStringLiteral("left")});
}

TEST(MprisPlayersTest, TrackIdPreference) {
    using M = QVariantMap;
    // The order of preference is track id, then URL, then title; each check below leaves out the
    // one preferred before it.
    EXPECT_EQ(MprisPlayers::trackOf(M{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/a"))}, {"xesam:title", "T"}}),
              QStringLiteral("/a"));
    EXPECT_EQ(MprisPlayers::trackOf(M{{"xesam:url", "file:///x.ogg"}, {"xesam:title", "T"}}), QStringLiteral("file:///x.ogg"));
    EXPECT_EQ(MprisPlayers::trackOf(M{{"xesam:title", "T"}}), QStringLiteral("T"));
    // A title that is not a string counts as no title and is not turned into "3".
    EXPECT_EQ(MprisPlayers::trackOf(M{{"xesam:title", 3}}), QString());
    // Nothing loaded: no track, whatever else is there.
    for (const char* none : {"/org/mpris/MediaPlayer2/TrackList/NoTrack", "/noplaylist"})
        EXPECT_EQ(MprisPlayers::trackOf(M{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath(none))}, {"xesam:title", "T"}}), QString())
            << none;
}

// ---- the battery

TEST(UPowerBatteryTest, PowerSupplyFolderReadsTheInternalBatteryOnly) {
    QTemporaryDir dir;
    // Creates the device folder if needed and overwrites just the files named; the others keep
    // their earlier values, so each step below builds on the last. The newline imitates the
    // kernel's own files.
    auto write = [&](const QString& dev, std::initializer_list<std::pair<const char*, const char*>> files) {
        QDir().mkpath(dir.filePath(dev));
        for (const auto& [name, value] : files) {
            QFile f(dir.filePath(dev + QLatin1Char('/') + QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(value) + "\n");
        }
    };
    // No connection was ever made under this name, so D-Bus cannot answer and the readings have to
    // come from the folder.
    UPowerBattery battery(QDBusConnection(QStringLiteral("none")), dir.path());
    EXPECT_FALSE(battery.read()); // a desktop: nothing
    write(QStringLiteral("AC"), {{"type", "Mains"}, {"online", "0"}});
    // The scope "Device" rules it out, although its type is Battery and it has a capacity.
    write(QStringLiteral("hidpp_battery_0"), {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "5"}});
    EXPECT_FALSE(battery.read()); // a mouse's battery is not the machine's
    write(QStringLiteral("BAT0"), {{"type", "Battery"}, {"energy_now", "4"}, {"energy_full", "7"}, {"status", "Discharging"}});
    // There is no capacity file, so the charge is worked out: 4 of 7 is 57.14 percent, read as 57.
    // The adapter is offline, hence false.
    EXPECT_EQ(battery.read(), (BatteryReading{57, false}));
    write(QStringLiteral("BAT0"), {{"energy_now", "1"}, {"energy_full", "8"}});
    write(QStringLiteral("AC"), {{"online", "1"}});
    // 1 of 8 is 12.5 percent, rounded up to 13. BAT0's status file still says Discharging, so the
    // true comes from the adapter now being online.
    EXPECT_EQ(battery.read(), (BatteryReading{13, true}));
    write(QStringLiteral("BAT0"), {{"energy_full", "0"}, {"capacity", "42"}});
    // A full charge of 0 cannot be divided by, so the capacity file supplies the 42 instead.
    EXPECT_EQ(battery.read(), (BatteryReading{42, true}));
}

TEST(UPowerBatteryTest, UPowerFromDbusmock) {
    const QString python = QStringLiteral("/usr/bin/python3");
    QProcess check;
    check.start(python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
    // waitForFinished() also returns false when python3 itself cannot be started, so that case is
    // skipped too.
    if (!check.waitForFinished(10000) || check.exitCode() != 0)
        GTEST_SKIP() << "python3-dbusmock is not installed (tools/setup.sh)";
    QProcess mock;
    // --session puts the mock on the session bus instead of the system bus where the real UPower
    // lives. OnBattery is what makes the readings below carry false.
    mock.start(python, {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"), QStringLiteral("--template"),
                        QStringLiteral("upower"), QStringLiteral("-p"), QStringLiteral("{\"OnBattery\": true}")});
    ASSERT_TRUE(mock.waitForStarted());
    auto bus = QDBusConnection::sessionBus();
    // A started process does not own its bus name yet, and calls sent before it does would fail.
    ASSERT_TRUE(waitFor([&] { return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.UPower")).value(); }));
    QTemporaryDir empty;
    // With an empty folder as the other source, any reading below must have come over D-Bus.
    UPowerBattery battery(bus, empty.path());
    EXPECT_FALSE(battery.read()); // no battery yet
    QDBusMessage add = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.UPower"), QStringLiteral("/org/freedesktop/UPower"),
                                                      QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddDischargingBattery"));
    // 8.0 is the charge in percent. The types matter because the mock's method has a fixed
    // signature: the last number goes out as a 64-bit integer.
    add << QStringLiteral("mock_BAT") << QStringLiteral("Mock battery") << 8.0 << qint64(1200);
    const QDBusMessage reply = bus.call(add);
    ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    ASSERT_EQ(reply.arguments().size(), 1);
    // The new device's path may come back as an object path or as a plain string; both are turned
    // into a path for the calls below.
    const QVariant added = reply.arguments().first();
    const QDBusObjectPath device =
        added.metaType() == QMetaType::fromType<QDBusObjectPath>() ? added.value<QDBusObjectPath>() : QDBusObjectPath(added.toString());
    // Once UPower has answered, its signals keep the reading current: each
    // change is read in the background, and a reading asks nothing.
    std::optional<BatteryReading> seen;
    // The change arrives by signal while waitFor() runs the event loop, so read() is polled.
    // Keeping the last reading in `seen` lets a failure show what was there instead.
    EXPECT_TRUE(waitFor([&] { return (seen = battery.read()) == BatteryReading{8, false}; }, 5000)) << testing::PrintToString(seen);
    QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.UPower"), QStringLiteral("/org/freedesktop/UPower"),
                                                      QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("SetDeviceProperties"));
    // 61.4 is read as 61.
    set << QVariant::fromValue(device) << QVariantMap{{QStringLiteral("Percentage"), QVariant(61.4)}};
    ASSERT_NE(bus.call(set).type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(waitFor([&] { return (seen = battery.read()) == BatteryReading{61, false}; }, 5000)) << testing::PrintToString(seen);
    QDBusMessage remove =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.UPower"), QStringLiteral("/org/freedesktop/UPower"),
                                       QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("RemoveDevice"));
    remove << QVariant::fromValue(device);
    ASSERT_NE(bus.call(remove).type(), QDBusMessage::ErrorMessage);
    // With its one battery gone, the machine counts as having none, and the last reading must not
    // linger.
    EXPECT_TRUE(waitFor([&] { return !(seen = battery.read()); }, 5000)) << testing::PrintToString(seen);
    mock.terminate();
    mock.waitForFinished(5000);
}

// ---- the location: GeoClue2

namespace {

// python3-dbusmock hosting a template; none when dbusmock is missing.
std::unique_ptr<QProcess> startMock(const QStringList& args, const QString& busName, QDBusConnection bus) {
    // The import is tried in a process of its own, so null can tell the caller to skip where
    // dbusmock is not installed. Null also comes back if the mock fails to start.
    const QString python = QStringLiteral("/usr/bin/python3");
    QProcess check;
    check.start(python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
    if (!check.waitForFinished(10000) || check.exitCode() != 0)
        return nullptr;
    auto mock = std::make_unique<QProcess>();
    // The mock's error output goes to the test's own, where a template that fails to load can be
    // seen.
    mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mock->start(python, QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + args);
    if (!mock->waitForStarted())
        return nullptr;
    waitFor([&] { return bus.interface()->isServiceRegistered(busName).value(); });
    return mock;
}

void stopMock(QProcess& mock) {
    // The process is asked to end and given up to five seconds; destroying a QProcess that still
    // runs would kill it.
    mock.terminate();
    mock.waitForFinished(5000);
}

std::optional<GeoFix> locateOnce(GeoClueLocation& location, bool* answered) {
    // Turns the callback into a return value. An empty result can mean "no fix" or "no answer in
    // time", and `answered` tells them apart. The callback refers to this local, so it must run
    // before the function returns.
    std::optional<GeoFix> got;
    *answered = false;
    location.locate([&](std::optional<GeoFix> fix) {
        *answered = true;
        got = std::move(fix);
    });
    waitFor([&] { return *answered; });
    return got;
}

} // namespace

TEST(GeoClueLocationTest, AFixFromGeoClueAndNothingWithoutItOrItsPermission) {
    auto bus = QDBusConnection::sessionBus();
    const QString name = QStringLiteral("org.freedesktop.GeoClue2");
    // The test runner has to set ZOVAZ_SOURCE_DIR; without it the path would start at the root
    // folder.
    const QString tmpl = qEnvironmentVariable("ZOVAZ_SOURCE_DIR") + QStringLiteral("/tests/life/geoclue_mock.py");
    // One object serves all three stages, so it has to cope with the service appearing, going away
    // and coming back.
    GeoClueLocation location(QStringLiteral("zovaz-test"), bus);
    bool answered = false;
    // No GeoClue on the bus.
    EXPECT_FALSE(locateOnce(location, &answered));
    // Having no service must still lead to a call of the callback, so that a caller is not left
    // waiting.
    EXPECT_TRUE(answered);

    auto mock = startMock({QStringLiteral("--session"), QStringLiteral("--template"), tmpl, QStringLiteral("-p"),
                           QStringLiteral("{\"latitude\": 39.92, \"longitude\": 32.85}")},
                          name, bus);
    if (!mock)
        GTEST_SKIP() << "python3-dbusmock is not installed (tools/setup.sh)";
    const auto fix = locateOnce(location, &answered);
    ASSERT_TRUE(answered);
    ASSERT_TRUE(fix);
    EXPECT_DOUBLE_EQ(fix->latitude, 39.92);
    EXPECT_DOUBLE_EQ(fix->longitude, 32.85);
    EXPECT_EQ(fix->city, QString());
    // The client was told who asks, and at what accuracy.
    QDBusMessage get = QDBusMessage::createMethodCall(name, QStringLiteral("/org/freedesktop/GeoClue2/Client/1"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    get << QStringLiteral("org.freedesktop.GeoClue2.Client");
    // An error reply has no properties to give, so the map comes out empty and the checks below
    // fail rather than crash.
    const QVariantMap props = qdbus_cast<QVariantMap>(bus.call(get).arguments().value(0));
    EXPECT_EQ(props.value(QStringLiteral("DesktopId")).toString(), QStringLiteral("zovaz-test"));
    EXPECT_EQ(props.value(QStringLiteral("RequestedAccuracyLevel")).toUInt(), GeoClueLocation::cityAccuracy);
    stopMock(*mock);
    // The old name must be off the bus first; otherwise startMock() could take it for the new
    // mock's and return too early.
    waitFor([&] { return !bus.interface()->isServiceRegistered(name).value(); });

    // GeoClue refuses this application.
    mock = startMock(
        {QStringLiteral("--session"), QStringLiteral("--template"), tmpl, QStringLiteral("-p"), QStringLiteral("{\"deny\": true}")}, name,
        bus);
    // dbusmock was found to be installed above, so null here is a failure and no reason to skip.
    ASSERT_TRUE(mock);
    EXPECT_FALSE(locateOnce(location, &answered));
    EXPECT_TRUE(answered);
    stopMock(*mock);
}
