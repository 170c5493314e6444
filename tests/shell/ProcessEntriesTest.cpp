#include "platform/linux/ProcessEntries.h"
#include "platform/linux/DesktopEntry.h"

#include "tests/support/WaitFor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zovaz;
using namespace zovaz::test;

namespace {

QByteArray entryText(const char* name) {
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=/nonexistent/" + name + "\n";
}

QStringList names(DesktopEntryCatalog& catalog) {
    QStringList out;
    for (const DesktopEntry& e : catalog.entries())
        out << e.id + QLatin1Char('=') + e.name;
    return out;
}

// Gives every folder below `roots` a modification time long past, a different
// one on each call, as if nothing had changed there for an hour.
void ageFolders(const QStringList& roots) {
    // Each call an hour back and a second further than the last, whatever the
    // time between the calls: two calls never leave the same time.
    static const time_t base = ::time(nullptr) - 3600;
    static int step = 0;
    ++step;
    const timespec times[2] = {{base - step, 0}, {base - step, 0}};
    for (const QString& root : roots) {
        QStringList dirs{root};
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            dirs << it.next();
        for (const QString& d : dirs)
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(d).constData(), times, 0), 0);
    }
}

// Starts `sleep` with the launcher's hint `hint` in its environment, and waits
// until it runs with that environment.
qint32 startHinted(QProcess& sleeper, const QString& hint) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BAMF_DESKTOP_FILE_HINT"), hint);
    sleeper.setProcessEnvironment(env);
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    if (!sleeper.waitForStarted(5000))
        return 0;
    const qint32 pid = qint32(sleeper.processId());
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    const bool hinted = zovaz::test::waitFor([&] {
        const bool has = environ.open(QIODevice::ReadOnly) && environ.readAll().contains("BAMF_DESKTOP_FILE_HINT=");
        environ.close();
        return has;
    });
    return hinted ? pid : 0;
}

class DesktopFolders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid() && system.isValid());
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        qputenv("XDG_DATA_DIRS", system.path().toUtf8());
        QDir().mkpath(system.filePath(QStringLiteral("applications/kde")));
    }
    void TearDown() override {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_DATA_DIRS");
    }
    QString userApps(const QString& file = {}) const { return home.filePath(QStringLiteral("applications/") + file); }
    QString systemApps(const QString& file = {}) const { return system.filePath(QStringLiteral("applications/") + file); }

    QTemporaryDir home, system;
};

TEST_F(DesktopFolders, CatalogReadsAgainOnlyWhenAFolderChanged) {
    writeAll(systemApps(QStringLiteral("a.desktop")), entryText("System"));
    DesktopEntryCatalog catalog;
    EXPECT_EQ(names(catalog), QStringList{QStringLiteral("a.desktop=System")});
    const quint64 first = catalog.generation();

    // A file added right after a read, within the same tick of the file clock.
    writeAll(systemApps(QStringLiteral("b.desktop")), entryText("Bee"));
    EXPECT_EQ(names(catalog), QStringList({QStringLiteral("a.desktop=System"), QStringLiteral("b.desktop=Bee")}));
    EXPECT_GT(catalog.generation(), first);

    // Folders left alone are not read again: a file rewritten in place goes
    // unnoticed until its folder changes.
    ageFolders({home.path(), system.path()});
    names(catalog);
    const quint64 settled = catalog.generation();
    writeAll(systemApps(QStringLiteral("b.desktop")), entryText("Wasp"));
    EXPECT_EQ(names(catalog), QStringList({QStringLiteral("a.desktop=System"), QStringLiteral("b.desktop=Bee")}));
    EXPECT_EQ(catalog.generation(), settled);
    ageFolders({system.path()});
    EXPECT_EQ(names(catalog), QStringList({QStringLiteral("a.desktop=System"), QStringLiteral("b.desktop=Wasp")}));

    const struct {
        const char* what;
        std::function<void()> change;
        QStringList expected;
    } changes[] = {
        {"a file in a subfolder",
         [&] { writeAll(systemApps(QStringLiteral("kde/c.desktop")), entryText("Nested")); },
         {"a.desktop=System", "b.desktop=Wasp", "kde-c.desktop=Nested"}},
        {"a file removed", [&] { QFile::remove(systemApps(QStringLiteral("b.desktop"))); }, {"a.desktop=System", "kde-c.desktop=Nested"}},
        {"the user's folder created",
         [&] {
             QDir().mkpath(userApps());
             writeAll(userApps(QStringLiteral("a.desktop")), entryText("Mine"));
         },
         {"a.desktop=Mine", "kde-c.desktop=Nested"}},
        {"a file renamed",
         [&] { QFile::rename(userApps(QStringLiteral("a.desktop")), userApps(QStringLiteral("d.desktop"))); },
         {"d.desktop=Mine", "a.desktop=System", "kde-c.desktop=Nested"}},
        {"a subfolder removed",
         [&] { QDir(systemApps(QStringLiteral("kde"))).removeRecursively(); },
         {"d.desktop=Mine", "a.desktop=System"}},
        {"other folders", [&] { qputenv("XDG_DATA_DIRS", home.filePath(QStringLiteral("nowhere")).toUtf8()); }, {"d.desktop=Mine"}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        ageFolders({home.path(), system.path()});
        names(catalog);
        const quint64 before = catalog.generation();
        c.change();
        EXPECT_EQ(names(catalog), c.expected);
        EXPECT_GT(catalog.generation(), before);
    }
}

TEST(ProcessEntries, ReadsTheStartTimeOfAProcess) {
    const QByteArray tail = " S 1 1234 1234 0 -1 4194304 100 0 0 0 0 0 0 0 20 0 1 0 98765 1000 200";
    const struct {
        QByteArray stat;
        std::optional<quint64> started;
    } cases[] = {
        {"1234 (cat)" + tail, 98765},
        {"1234 (a) b (c))" + tail, 98765}, // a command name with spaces and parentheses
        {"1234 (cat) S 1 1234 1234 0 -1", std::nullopt},
        {"1234 cat" + tail, std::nullopt},
        {"1234 (cat) S 1 1234 1234 0 -1 4194304 100 0 0 0 0 0 0 0 20 0 1 0 later", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcessEntries::parseStartTime(c.stat), c.started) << c.stat.constData();

    const auto own = ProcessEntries::startTimeOf(qint32(::getpid()));
    ASSERT_TRUE(own);
    EXPECT_EQ(ProcessEntries::startTimeOf(qint32(::getpid())), own);
    EXPECT_FALSE(ProcessEntries::startTimeOf(0));
}

TEST_F(DesktopFolders, ProcessEntriesRememberAProcessWhileItIsTheSame) {
    QDir().mkpath(userApps());
    writeAll(userApps(QStringLiteral("org.example.Lettuce.desktop")), entryText("Lettuce"));
    QTemporaryDir elsewhere;
    const QString hint = elsewhere.filePath(QStringLiteral("hinted.desktop"));
    writeAll(hint, entryText("Hinted"));
    // A process its launcher told which entry it started.
    QProcess sleeper;
    const qint32 pid = startHinted(sleeper, hint);
    ASSERT_NE(pid, 0);

    quint64 started = 1;
    ProcessEntries entries([&](qint32) { return std::optional<quint64>(started); });
    ASSERT_TRUE(entries.entryFor(pid, "sleep", "Sleep"));
    EXPECT_EQ(entries.entryFor(pid, "sleep", "Sleep")->name, QStringLiteral("Hinted"));
    // Worked out once: the launcher's file may go away meanwhile.
    QFile::remove(hint);
    EXPECT_EQ(entries.entryFor(pid, "sleep", "Sleep")->name, QStringLiteral("Hinted"));
    EXPECT_EQ(entries.size(), 1u);
    // Another window class of the same process is matched by itself.
    EXPECT_EQ(entries.entryFor(pid, "lettuce", "Lettuce")->name, QStringLiteral("Lettuce"));
    // The same id started again is another process.
    started = 2;
    EXPECT_FALSE(entries.entryFor(pid, "sleep", "Sleep"));

    // Forgotten when no longer asked about.
    entries.forgetUnasked();
    EXPECT_EQ(entries.size(), 3u);
    entries.entryFor(pid, "lettuce", "Lettuce");
    entries.forgetUnasked();
    EXPECT_EQ(entries.size(), 1u);
    entries.forgetUnasked();
    EXPECT_EQ(entries.size(), 0u);

    // Changed applications folders: every process is worked out again.
    EXPECT_FALSE(entries.entryFor(pid, "fresh", "Fresh"));
    EXPECT_FALSE(entries.entriesChanged());
    writeAll(userApps(QStringLiteral("Fresh.desktop")), entryText("Fresh"));
    EXPECT_TRUE(entries.entriesChanged());
    EXPECT_EQ(entries.size(), 0u);
    ASSERT_TRUE(entries.entryFor(pid, "fresh", "Fresh"));
    EXPECT_EQ(entries.entryFor(pid, "fresh", "Fresh")->id, QStringLiteral("Fresh.desktop"));

    sleeper.kill();
    sleeper.waitForFinished(5000);
}

TEST_F(DesktopFolders, ProcessEntriesTellAProcessThatIsGone) {
    QTemporaryDir elsewhere;
    const QString hint = elsewhere.filePath(QStringLiteral("hinted.desktop"));
    writeAll(hint, entryText("Hinted"));
    QProcess sleeper;
    const qint32 pid = startHinted(sleeper, hint);
    ASSERT_NE(pid, 0);

    ProcessEntries entries;
    ASSERT_TRUE(entries.entryFor(pid, "sleep", "Sleep"));
    EXPECT_EQ(entries.entryFor(pid, "sleep", "Sleep")->name, QStringLiteral("Hinted"));
    sleeper.kill();
    ASSERT_TRUE(sleeper.waitForFinished(5000));
    // Its id no longer names the process that was matched.
    EXPECT_FALSE(entries.entryFor(pid, "sleep", "Sleep"));
}

} // namespace
