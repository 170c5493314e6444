// A real music player on the private session bus: mpv with its MPRIS plugin
// (mpv-mpris), steered over its IPC socket as its keys would, playing two
// generated tones. What the players' reader, the music monitor and the cat
// make of it playing, moving to the next file, pausing, quitting and dying.
#include "app/activities/LifeServices.h"
#include "app/cat/CatBrain.h"
#include "app/life/DesktopMonitors.h"
#include "app/life/UsageStats.h"
#include "platform/core/Scheduler.h"
#include "platform/linux/MprisPlayers.h"

#include "../cat/CatFixture.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace zovaz;
using ::testing::HasSubstr;

namespace {

template <class F>
bool spinUntil(F done, int ms = 15000, const std::function<void()>& each = {}) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (each)
            each();
    }
    return done();
}

// A sine tone as an 8 kHz mono 16-bit WAV file.
bool writeTone(const QString& path, int hz, double seconds) {
    constexpr int rate = 8000;
    const auto frames = quint32(rate * seconds);
    QByteArray wav;
    const auto put = [&](auto v) {
        v = qToLittleEndian(v);
        wav.append(reinterpret_cast<const char*>(&v), sizeof v);
    };
    const auto u32 = [&](quint32 v) { put(v); };
    const auto u16 = [&](quint16 v) { put(v); };
    wav.append("RIFF");
    u32(36 + frames * 2);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(frames * 2);
    for (quint32 i = 0; i < frames; ++i)
        u16(quint16(qint16(3000 * std::sin(2 * M_PI * hz * i / rate))));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

// Where Debian's mpv-mpris puts the plugin; empty when it is not installed.
QString mprisPlugin() {
    for (const char* p : {"/usr/lib/mpv-mpris/mpris.so", "/etc/mpv/scripts/mpris.so"})
        if (QFileInfo::exists(QString::fromLatin1(p)))
            return QString::fromLatin1(p);
    return {};
}

// mpv playing two tones, each looping until told to move on, with the MPRIS
// plugin and no user configuration, steered over its IPC socket.
class Mpv {
public:
    QProcess process;

    static QString skipReason() {
        if (QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty())
            return QStringLiteral("mpv is not installed (tools/setup.sh)");
        if (mprisPlugin().isEmpty())
            return QStringLiteral("mpv-mpris is not installed (tools/setup.sh)");
        return {};
    }

    bool start() {
        if (!dir_.isValid() || !writeTone(dir_.filePath(QStringLiteral("a.wav")), 440, 1) ||
            !writeTone(dir_.filePath(QStringLiteral("b.wav")), 660, 1))
            return false;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QStandardPaths::findExecutable(QStringLiteral("mpv")),
                      {QStringLiteral("--no-config"), QStringLiteral("--script=") + mprisPlugin(), QStringLiteral("--no-terminal"),
                       QStringLiteral("--no-video"), QStringLiteral("--ao=null"), QStringLiteral("--loop-file=inf"),
                       QStringLiteral("--input-ipc-server=") + socketPath(), dir_.filePath(QStringLiteral("a.wav")),
                       dir_.filePath(QStringLiteral("b.wav"))});
        return process.waitForStarted() && spinUntil([this] { return QFileInfo::exists(socketPath()); });
    }

    // One command, e.g. {"command":["playlist-next"]}: mpv's answer to it
    // ({"error":"success", ...} when taken), else what went wrong.
    std::string command(const QByteArray& json) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (!socket.waitForConnected(5000))
            return "no connection: " + socket.errorString().toStdString();
        socket.write(json + '\n');
        // Events may come first, one JSON object a line; the answer has "error".
        QByteArray line;
        while (!line.contains("\"error\"")) {
            while (!socket.canReadLine())
                if (!socket.waitForReadyRead(5000))
                    return "no answer to " + json.toStdString();
            line = socket.readLine();
        }
        return line.trimmed().toStdString();
    }

    ~Mpv() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

private:
    QString socketPath() const { return dir_.filePath(QStringLiteral("mpv.sock")); }
    QTemporaryDir dir_;
};

bool playerOnBus(const QDBusConnection& bus) {
    const QStringList names = bus.interface()->registeredServiceNames().value();
    return std::any_of(names.begin(), names.end(),
                       [](const QString& n) { return n.startsWith(QStringLiteral("org.mpris.MediaPlayer2.")); });
}

} // namespace

TEST(MpvPlayerTest, PlayingANewTrackPausedQuittingAndDying) {
    if (const QString why = Mpv::skipReason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    auto bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    QtScheduler scheduler;
    MusicMonitor monitor(scheduler);
    QStringList changes;
    int tracks = 0;
    int left = 0;
    QString lastState;
    monitor.onChange = [&](bool playing) { changes << (playing ? QStringLiteral("playing") : QStringLiteral("quiet")); };
    monitor.onTrack = [&] { ++tracks; };
    MprisPlayers players(bus);
    players.start(
        [&](const QString& state, const QString& track) {
            lastState = state;
            monitor.handleReport(state, track);
        },
        [&] {
            ++left;
            monitor.playerLeft();
        });

    {
        // mpv starts after the app: it is read as it appears. While it
        // starts it may name mpv's "no track", which is no first track.
        Mpv mpv;
        ASSERT_TRUE(mpv.start());
        ASSERT_TRUE(spinUntil([&] { return monitor.playing() && !monitor.lastTrack().isEmpty(); }));
        const QString first = monitor.lastTrack();
        EXPECT_EQ(tracks, 0); // the first track heard is not announced

        ASSERT_THAT(mpv.command(R"({"command":["playlist-next"]})"), HasSubstr(R"("error":"success")"));
        ASSERT_TRUE(spinUntil([&] { return tracks == 1; }));
        EXPECT_NE(monitor.lastTrack(), first);
        EXPECT_TRUE(monitor.playing());

        ASSERT_THAT(mpv.command(R"({"command":["set_property","pause",true]})"), HasSubstr(R"("error":"success")"));
        ASSERT_TRUE(spinUntil([&] { return !monitor.playing(); }));
        EXPECT_EQ(lastState, QStringLiteral("Paused"));

        ASSERT_THAT(mpv.command(R"({"command":["set_property","pause",false]})"), HasSubstr(R"("error":"success")"));
        ASSERT_TRUE(spinUntil([&] { return monitor.playing(); }));

        // Quitting, it says it stopped and leaves the bus.
        mpv.command(R"({"command":["quit"]})"); // it may be gone before it answers
        ASSERT_TRUE(mpv.process.waitForFinished(10000));
        ASSERT_TRUE(spinUntil([&] { return !monitor.playing() && !playerOnBus(bus); }));
        EXPECT_EQ(lastState, QStringLiteral("Stopped"));
        EXPECT_EQ(tracks, 1); // pausing and playing on is no new track
    }
    {
        // Dying while it plays, it has no last word: its leaving the bus ends the music.
        Mpv mpv;
        ASSERT_TRUE(mpv.start());
        ASSERT_TRUE(spinUntil([&] { return monitor.playing(); }));
        mpv.process.kill();
        ASSERT_TRUE(mpv.process.waitForFinished(10000));
        ASSERT_TRUE(spinUntil([&] { return !monitor.playing(); }));
        EXPECT_EQ(lastState, QStringLiteral("Playing"));
        EXPECT_EQ(left, 1);
    }
    EXPECT_EQ(changes, (QStringList{"playing", "quiet", "playing", "quiet", "playing", "quiet"}));
}

TEST(MpvPlayerTest, TheCatDancesToItAndStopsWhenItPauses) {
    if (const QString why = Mpv::skipReason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // mpv already plays when the app starts.
    Mpv mpv;
    ASSERT_TRUE(mpv.start());
    auto bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(spinUntil([&] { return playerOnBus(bus); }));

    test::CatFixture f;
    std::unique_ptr<CatBrain> cat = f.make();
    UsageStats usage{&f.defaults, &f.clock};
    MprisPlayers players(bus);
    LifeServices life({.brain = *cat,
                       .profile = f.profile,
                       .usage = usage,
                       .clock = f.clock,
                       .scheduler = f.scheduler,
                       .network = nullptr,
                       .music = &players,
                       .battery = nullptr,
                       .calendar = nullptr,
                       .desktop = nullptr,
                       .meow = {}});
    life.startServices();
    const auto runPosted = [&] { f.scheduler.runPosted(); };
    const auto hasEffect = [&](const QString& emoji) {
        const auto& e = cat->effects();
        return std::any_of(e.begin(), e.end(), [&](const auto& x) { return x.emoji == emoji; });
    };

    ASSERT_TRUE(spinUntil([&] { return cat->desktop.musicPlaying; }, 15000, runPosted));
    EXPECT_TRUE(hasEffect(QStringLiteral("🎵")));
    EXPECT_TRUE(hasEffect(QStringLiteral("🎶")));
    EXPECT_TRUE(cat->activity.djActive); // the turntable comes out

    ASSERT_THAT(mpv.command(R"({"command":["set_property","pause",true]})"), HasSubstr(R"("error":"success")"));
    ASSERT_TRUE(spinUntil([&] { return !cat->desktop.musicPlaying; }, 15000, runPosted));
    EXPECT_FALSE(cat->activity.djActive);
}

// Two mpv playing at once: one of them pausing leaves the music on, the other
// dying while the first is paused ends it.
TEST(MpvPlayerTest, TheMusicGoesOnWhileEitherOfTwoPlays) {
    if (const QString why = Mpv::skipReason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    auto bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    QtScheduler scheduler;
    MusicMonitor monitor(scheduler);
    MprisPlayers players(bus);
    QStringList reports; // what the reader told, for a failure's message
    players.start(
        [&](const QString& state, const QString& track) {
            reports << state + QLatin1Char(' ') + track;
            monitor.handleReport(state, track);
        },
        [&] {
            reports << QStringLiteral("left");
            monitor.playerLeft();
        });
    Mpv one, two;
    ASSERT_TRUE(one.start());
    ASSERT_TRUE(two.start());
    const auto mprisNames = [&] {
        QStringList out;
        for (const QString& n : bus.interface()->registeredServiceNames().value())
            if (n.startsWith(QStringLiteral("org.mpris.MediaPlayer2.")))
                out << n;
        return out;
    };
    ASSERT_TRUE(spinUntil([&] { return mprisNames().size() == 2; }));
    // The player that pauses: whichever name mpv `one` took.
    QString oneName, twoName;
    for (const QString& n : mprisNames())
        (bus.interface()->servicePid(n).value() == uint(one.process.processId()) ? oneName : twoName) = n;
    ASSERT_FALSE(oneName.isEmpty());
    ASSERT_FALSE(twoName.isEmpty());
    const auto statusOf = [&](const QString& name) {
        QDBusMessage get = QDBusMessage::createMethodCall(name, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
        const QDBusMessage r = bus.call(get, QDBus::Block, 5000);
        return r.arguments().isEmpty() ? QString() : r.arguments().first().value<QDBusVariant>().variant().toString();
    };
    // The reader has heard of both playing before one pauses (the second may
    // still be loading its file, or its first answer be on the way).
    ASSERT_TRUE(spinUntil([&] { return players.playersPlaying() == 2 && monitor.playing(); }));

    ASSERT_THAT(one.command(R"({"command":["set_property","pause",true]})"), HasSubstr(R"("error":"success")"));
    // Its change is told on the bus before it answers that it is paused.
    ASSERT_TRUE(spinUntil([&] { return statusOf(oneName) == QStringLiteral("Paused"); }));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(monitor.playing()) << "the other one still plays; the reader told: " << reports.join(QStringLiteral(", ")).toStdString()
                                   << "; the other's status: " << statusOf(twoName).toStdString();

    two.process.kill();
    ASSERT_TRUE(two.process.waitForFinished(10000));
    EXPECT_TRUE(spinUntil([&] { return !monitor.playing(); }))
        << "the one playing died and the other is paused; the reader told: " << reports.join(QStringLiteral(", ")).toStdString();
}
