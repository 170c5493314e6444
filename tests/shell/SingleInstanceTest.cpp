/*
 * Checks where the single-instance socket is placed and how launches compete for it. The fixture
 * redirects the environment into a temporary folder, so standardSocketPath() answers from what
 * each test has set up there. The first three tests follow its order of choice: a private runtime
 * folder, then a per-user folder under the temporary one, then the same name under the cache. The
 * last test races real processes on one socket and judges them by the words they print, so it
 * needs ZOVAZ_BUILD_DIR set and the helper program built.
 */
#include "app/shell/SingleInstance.h"

#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace zovaz;
using zovaz::test::waitFor;

namespace {

// lstat looks at a link itself, so a link to a folder fails S_ISDIR instead of passing as its
// target. The result includes the file type bits, hence the & 0777 where permissions are compared.
// A missing path gives 0, which fails both the folder check and a check for 0700.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// $XDG_RUNTIME_DIR, $TMPDIR and $XDG_CACHE_HOME pointed into a temporary folder.
class SocketPlace : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Read while the fixture is constructed, before SetUp() changes anything. The order must match
    // `names` in TearDown(), which pairs the two by index.
    QByteArray saved[3] = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("TMPDIR"), qgetenv("XDG_CACHE_HOME")};
    QString uid = QString::number(::geteuid());
    QString temp() const { return dir.filePath(QStringLiteral("tmp")); }
    QString cache() const { return dir.filePath(QStringLiteral("cache")); }
    void SetUp() override {
        qunsetenv("XDG_RUNTIME_DIR");
        // Only the temporary folder is made beforehand. The cache folder is just named, so a test
        // that ends up there also shows that its whole path gets created.
        QDir().mkpath(temp());
        qputenv("TMPDIR", QFile::encodeName(temp()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache()));
    }
    void TearDown() override {
        const char* names[] = {"XDG_RUNTIME_DIR", "TMPDIR", "XDG_CACHE_HOME"};
        // A null array means the variable was not set, and an empty one that it was set to
        // nothing. Testing isNull() rather than isEmpty() brings back either state exactly.
        for (int i = 0; i < 3; ++i)
            saved[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
    }
};

} // namespace

TEST_F(SocketPlace, APrivateRuntimeFolderIsUsedAsItIs) {
    const QString runtime = dir.filePath(QStringLiteral("run"));
    ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    EXPECT_EQ(SingleInstance::standardSocketPath(), runtime + QStringLiteral("/zovaz.instance"));
    // One that others may enter is not the session's: the fallback is used.
    ::chmod(QFile::encodeName(runtime).constData(), 0755);
    EXPECT_EQ(SingleInstance::standardSocketPath(), temp() + QStringLiteral("/zovaz-") + uid + QStringLiteral("/zovaz.instance"));
    // The refused runtime folder keeps its 0755: it is passed over, not tightened. The per-user
    // fallback folder in the next test is treated the other way and has its mode corrected.
    EXPECT_EQ(modeOf(runtime) & 0777, 0755u);
}

TEST_F(SocketPlace, WithoutARuntimeFolderAPrivateFolderOfTheUsersOwnIsMade) {
    const QString folder = temp() + QStringLiteral("/zovaz-") + uid;
    // Asking for the path also makes the folder, so the checks of its type and mode have to come
    // after this call.
    const QString path = SingleInstance::standardSocketPath();
    EXPECT_EQ(path, folder + QStringLiteral("/zovaz.instance"));
    EXPECT_TRUE(S_ISDIR(modeOf(folder)));
    EXPECT_EQ(modeOf(folder) & 0777, 0700u);

    // The user's own folder left open is closed to others.
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_EQ(SingleInstance::standardSocketPath(), path);
    EXPECT_EQ(modeOf(folder) & 0777, 0700u);

    // And the socket works there: a second launch finds the first.
    SingleInstance first(path);
    // The second claim means something only while the first is held, so this has to succeed, and
    // `first` has to stay alive until the end of the test.
    ASSERT_TRUE(first.claim());
    SingleInstance second(path);
    EXPECT_FALSE(second.claim());
}

TEST_F(SocketPlace, AFolderPlantedByAnyoneElseIsNotUsed) {
    // A link to somewhere else in the folder's place.
    const QString folder = temp() + QStringLiteral("/zovaz-") + uid;
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    // The link leads to a real folder owned by the same user, so a check that followed it would
    // find nothing wrong. Only looking at the link itself gives it away, and `elsewhere` must stay
    // empty to show that nothing was created through it.
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    const QString inCache = cache() + QStringLiteral("/zovaz-") + uid;
    EXPECT_EQ(SingleInstance::standardSocketPath(), inCache + QStringLiteral("/zovaz.instance"));
    EXPECT_EQ(modeOf(inCache) & 0777, 0700u);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_FALSE(SingleInstance::privateFolder(folder));

    // A plain file in the folder's place.
    QFile(dir.filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly);
    EXPECT_FALSE(SingleInstance::privateFolder(dir.filePath(QStringLiteral("file"))));

    // A folder of another user (only root can make one here).
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder needs root to make";
    const QString theirs = dir.filePath(QStringLiteral("theirs"));
    // Mode 0700 is already what a private folder needs, so once the owner is changed, the owner is
    // the only reason left to refuse it.
    ASSERT_EQ(::mkdir(QFile::encodeName(theirs).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    EXPECT_FALSE(SingleInstance::privateFolder(theirs));
}

TEST_F(SocketPlace, CopiesStartedAtOnceLeaveOneRunningThatTheOthersHandTheirRequestTo) {
    // Ten copies told to claim at the same instant, twenty times over on the
    // same socket: each time exactly one runs and hears the nine others.
    constexpr int copies = 10;
    constexpr int rounds = 20;
    const QString path = SingleInstance::standardSocketPath();
    ASSERT_FALSE(path.isEmpty());
    // (tests/shell/InstanceCopy.cpp)
    const QString copy = qEnvironmentVariable("ZOVAZ_BUILD_DIR") + QStringLiteral("/tests/shell/zovaz_instance_copy");
    ASSERT_TRUE(QFileInfo(copy).isExecutable()) << copy.toStdString();
    // A failed round ends the loop, since each further one could wait out the full minute again.
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::unique_ptr<QProcess>> started;
        std::vector<QString> out(copies);
        for (int i = 0; i < copies; ++i) {
            started.push_back(std::make_unique<QProcess>());
            started.back()->start(copy, {path});
        }
        // All copies must be up before any is told to go. Otherwise the early ones would claim
        // while others were still loading, and there would be no race.
        for (auto& p : started)
            ASSERT_TRUE(p->waitForStarted(30000));
        for (auto& p : started) {
            p->write("go\n");
            p->waitForBytesWritten(5000);
        }
        auto read = [&] {
            for (int i = 0; i < copies; ++i)
                out[i] += QString::fromLocal8Bit(started[i]->readAllStandardOutput());
        };
        // Counts words over the output of all copies together, not copies that printed them: one
        // copy printing a word twice adds two.
        auto count = [&](const QString& word) {
            int n = 0;
            for (const QString& o : out)
                n += int(o.count(word));
            return n;
        };
        // The round ends as soon as the nine have handed over and ended, and
        // the one has heard them all.
        const bool settled = waitFor(
            [&] {
                read();
                int ended = 0;
                for (auto& p : started)
                    ended += p->state() == QProcess::NotRunning ? 1 : 0;
                return count(QStringLiteral("@handed")) == copies - 1 && ended == copies - 1 &&
                       count(QStringLiteral("@reopen")) == copies - 1;
            },
            60000);
        // Not an ASSERT: after a timeout the counts below still show which part fell short, and
        // the loop after them still ends the processes.
        EXPECT_TRUE(settled);
        EXPECT_EQ(count(QStringLiteral("@first")), 1);
        EXPECT_EQ(count(QStringLiteral("@handed")), copies - 1);
        EXPECT_EQ(count(QStringLiteral("@reopen")), copies - 1);
        for (int i = 0; i < copies; ++i) {
            QProcess& p = *started[i];
            // The copy that won is still running at this point. Closing its input is its cue to
            // end; if it does not within 30 seconds it is killed, and the exit status check then
            // fails.
            if (out[i].contains(QStringLiteral("@first")))
                p.closeWriteChannel();
            if (!p.waitForFinished(30000))
                p.kill();
            p.waitForFinished(5000);
            read();
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << i;
            EXPECT_EQ(p.exitCode(), 0) << i << out[i].toStdString();
            const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
            EXPECT_FALSE(errors.contains(QStringLiteral("SingleInstance"))) << errors.toStdString();
        }
    }
}
