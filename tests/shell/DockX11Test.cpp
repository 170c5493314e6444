#include "platform/linux/X11RunningApps.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace zovaz;

namespace {

bool waitFor(const std::function<bool()>& ready, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

// Stand-in programs with their own desktop entries, on the private X server.
class X11RunningAppsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X server";
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("applications")));
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        qputenv("XDG_DATA_DIRS", dir.filePath(QStringLiteral("none")).toUtf8());
        entry(QStringLiteral("org.example.Announced"), QStringLiteral("Announced"), QStringLiteral("StartupWMClass=SaysSo\n"));
        entry(QStringLiteral("org.example.Lettuce"), QStringLiteral("Lettuce"), {});
        apps = std::make_unique<X11RunningApps>(QStringLiteral("zovaz.desktop"));
        ASSERT_TRUE(apps->connected());
        QObject::connect(apps.get(), &RunningApps::launched, [this](const RunningApp& a) { launched.push_back(a); });
        QObject::connect(apps.get(), &RunningApps::terminated, [this](const RunningApp& a) { ended.push_back(a); });
    }
    void TearDown() override {
        for (QProcess* p : running) {
            p->terminate();
            p->waitForFinished(3000);
            delete p;
        }
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_DATA_DIRS");
    }
    void entry(const QString& id, const QString& name, const QString& extra) {
        QFile f(dir.filePath(QStringLiteral("applications/") + id + QStringLiteral(".desktop")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=/nonexistent/%1\n%2").arg(name, extra).toUtf8());
    }
    QProcess* start(const QString& instance, const QString& klass) {
        auto* p = new QProcess;
        p->start(QStringLiteral(ZOVAZ_FAKE_APP), {instance, klass, QStringLiteral("60")});
        EXPECT_TRUE(p->waitForStarted(5000));
        running.push_back(p);
        return p;
    }
    std::optional<RunningApp> find(qint32 pid) {
        for (const RunningApp& a : apps->runningApps())
            if (a.pid == pid)
                return a;
        return std::nullopt;
    }

    QTemporaryDir dir;
    std::unique_ptr<X11RunningApps> apps;
    std::vector<QProcess*> running;
    std::vector<RunningApp> launched, ended;
};

TEST_F(X11RunningAppsTest, MatchesWindowsToTheirDesktopEntries) {
    const struct {
        const char* instance;
        const char* klass;
        const char* name;
        const char* id; // empty: no entry
    } cases[] = {
        {"whatever", "SaysSo", "Announced", "org.example.Announced.desktop"}, // StartupWMClass
        {"lettuce", "Lettuce", "Lettuce", "org.example.Lettuce.desktop"},     // last part of the id
        {"stranger", "Stranger", "Stranger", ""},                              // nothing: the window class
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.klass);
        QProcess* p = start(QString::fromUtf8(c.instance), QString::fromUtf8(c.klass));
        const qint32 pid = qint32(p->processId());
        ASSERT_TRUE(waitFor([&] { return find(pid).has_value(); }));
        const RunningApp app = *find(pid);
        EXPECT_TRUE(app.regular);
        EXPECT_EQ(app.name, QString::fromUtf8(c.name));
        if (*c.id) {
            EXPECT_EQ(app.bundleID, QString::fromUtf8(c.id));
            EXPECT_EQ(app.path, dir.filePath(QStringLiteral("applications/")) + QString::fromUtf8(c.id));
        } else {
            EXPECT_EQ(app.bundleID, std::nullopt);
            EXPECT_TRUE(app.path.isEmpty());
        }
    }
}

TEST_F(X11RunningAppsTest, TellsLaunchesAndQuits) {
    QProcess* p = start(QStringLiteral("lettuce"), QStringLiteral("Lettuce"));
    const qint32 pid = qint32(p->processId());
    ASSERT_TRUE(waitFor([&] { return !launched.empty(); }));
    EXPECT_EQ(launched.front().pid, pid);
    EXPECT_EQ(launched.front().bundleID, QStringLiteral("org.example.Lettuce.desktop"));
    EXPECT_TRUE(ended.empty());

    p->terminate();
    p->waitForFinished(5000);
    ASSERT_TRUE(waitFor([&] { return !ended.empty(); }));
    EXPECT_EQ(ended.front().pid, pid);
    EXPECT_EQ(ended.front().name, QStringLiteral("Lettuce"));
    EXPECT_FALSE(find(pid).has_value());
    EXPECT_EQ(launched.size(), 1u);
}

} // namespace
