#include "platform/core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <iterator>
#include <thread>
#include <vector>

using namespace zovaz;
using namespace zovaz::test;

// Every fsync of this test program is recorded with the path it synced, so a
// test can see that a folder was synced after a rename.
namespace {
std::vector<QString>& syncedPaths() {
    static std::vector<QString> paths;
    return paths;
}
} // namespace

extern "C" int fsync(int fd) {
    using Real = int (*)(int);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fsync"));
    syncedPaths().push_back(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)));
    return real(fd);
}

namespace {

bool isFifo(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

class SafeFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.filePath(name); }
    void makeFifo(const QString& name) const { ASSERT_EQ(::mkfifo(QFile::encodeName(at(name)).constData(), 0600), 0); }
};

} // namespace

TEST_F(SafeFile, AWriteReplacesTheFileAndSyncsItsFolderAfterTheRename) {
    writeAll(at(QStringLiteral("f.json")), "old");
    ::chmod(QFile::encodeName(at(QStringLiteral("f.json"))).constData(), 0640);
    syncedPaths().clear();
    QString error;
    ASSERT_TRUE(writeFileAtomically(at(QStringLiteral("f.json")), "new", &error)) << error.toStdString();
    EXPECT_EQ(readAll(at(QStringLiteral("f.json"))), "new");
    struct stat st {};
    ::stat(QFile::encodeName(at(QStringLiteral("f.json"))).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the file keeps its mode
    ASSERT_FALSE(syncedPaths().empty());
    EXPECT_EQ(syncedPaths().back(), QFileInfo(dir.path()).canonicalFilePath());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("f.json")}); // no temporary left behind

    // A new file in a folder that does not exist yet.
    ASSERT_TRUE(writeFileAtomically(at(QStringLiteral("a/b/g.json")), "made"));
    EXPECT_EQ(readAll(at(QStringLiteral("a/b/g.json"))), "made");
}

TEST_F(SafeFile, ALinkIsFollowedOnlyToARegularFile) {
    // A dotfile kept as a link into a repository: the file it names is
    // replaced in its own folder, and the link stays a link.
    QDir().mkpath(at(QStringLiteral("repo")));
    QDir().mkpath(at(QStringLiteral("config")));
    writeAll(at(QStringLiteral("repo/defaults.json")), "old");
    ASSERT_TRUE(QFile::link(QStringLiteral("../repo/defaults.json"), at(QStringLiteral("config/defaults.json"))));
    ASSERT_TRUE(writeFileAtomically(at(QStringLiteral("config/defaults.json")), "new"));
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("config/defaults.json"))).isSymLink());
    EXPECT_EQ(readAll(at(QStringLiteral("repo/defaults.json"))), "new");

    // Anything else is left as it is, and nothing is written.
    makeFifo(QStringLiteral("fifo"));
    QDir().mkpath(at(QStringLiteral("folder")));
    struct Case {
        const char* name;
        QString planted; // what the link points at; empty: `name` itself is the thing
    };
    const Case cases[] = {
        {"fifo", {}},
        {"folder", {}},
        {"toFifo", at(QStringLiteral("fifo"))},
        {"toFolder", at(QStringLiteral("folder"))},
        {"toDevice", QStringLiteral("/dev/null")},
        {"toNothing", at(QStringLiteral("nowhere/file"))},
        {"toLinkToFifo", at(QStringLiteral("toFifo"))},
    };
    for (const Case& c : cases) {
        const QString path = at(QString::fromLatin1(c.name));
        if (!c.planted.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.planted, path));
        }
        QString error;
        EXPECT_FALSE(writeFileAtomically(path, "{}", &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    EXPECT_TRUE(isFifo(at(QStringLiteral("fifo"))));
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("folder"))).isDir());
    EXPECT_TRUE(QDir(at(QStringLiteral("folder"))).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("nowhere"))));
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("toFifo"))).isSymLink());
}

TEST_F(SafeFile, AWriteThatCannotBeMadeSaysWhyAndChangesNothing) {
    writeAll(at(QStringLiteral("blocker")), "a file where a folder should be");
    QString error;
    EXPECT_FALSE(writeFileAtomically(at(QStringLiteral("blocker/defaults.json")), "{}", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(at(QStringLiteral("blocker"))), "a file where a folder should be");
}

TEST_F(SafeFile, OnlyARegularFileOfSaneSizeIsRead) {
    writeAll(at(QStringLiteral("ok")), "hello");
    writeAll(at(QStringLiteral("big")), QByteArray(100, 'x'));
    makeFifo(QStringLiteral("fifo")); // nobody writes: a blocking open would wait for ever
    QDir().mkpath(at(QStringLiteral("folder")));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("ok")), at(QStringLiteral("toOk"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at(QStringLiteral("toZero"))));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("fifo")), at(QStringLiteral("toFifo"))));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("gone")), at(QStringLiteral("toNothing"))));
    using S = FileRead::Status;
    const std::pair<const char*, S> cases[] = {
        {"ok", S::ok},
        {"toOk", S::ok},
        {"absent", S::missing},
        {"big", S::tooLarge},
        {"fifo", S::notRegular},
        {"toFifo", S::notRegular},
        {"toZero", S::notRegular},
        {"folder", S::notRegular},
        {"toNothing", S::unreadable},
    };
    for (const auto& [name, status] : cases) {
        const FileRead r = readRegularFile(at(QString::fromLatin1(name)), 50);
        EXPECT_EQ(r.status, status) << name;
        EXPECT_EQ(r.problem.isEmpty(), status == S::ok || status == S::missing) << name;
        if (status == S::ok)
            EXPECT_EQ(r.data, "hello") << name;
        else
            EXPECT_TRUE(r.data.isEmpty()) << name;
    }
}

TEST_F(SafeFile, TwoWritersOfOneFileAtOnceEachWriteAWholeFile) {
    // Two copies of the app (here two threads) saving the same file: neither
    // loses its temporary to the other, and a reader only ever finds one
    // writer's whole file.
    const QString path = at(QStringLiteral("defaults.json"));
    const QByteArray payloads[2] = {QByteArray(48 * 1024, 'a'), QByteArray(32 * 1024, 'b')};
    writeAll(path, payloads[0]);
    std::atomic<int> failed{0};
    std::atomic<int> writersLeft{2};
    auto writer = [&](const QByteArray& data) {
        for (int i = 0; i < 150; ++i) {
            QString error;
            if (!writeFileAtomically(path, data, &error, AtomicWrite::unsynced)) {
                ++failed;
                ADD_FAILURE() << error.toStdString();
            }
        }
        --writersLeft;
    };
    std::thread first(writer, payloads[0]);
    std::thread second(writer, payloads[1]);
    int torn = 0;
    do {
        const QByteArray seen = readAll(path);
        if (seen != payloads[0] && seen != payloads[1])
            ++torn;
    } while (writersLeft > 0);
    first.join();
    second.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("defaults.json")});
}

TEST_F(SafeFile, TemporariesOfWritesThatNeverFinishedAreCleared) {
    const qint64 gone = 2147480000; // above any process id the kernel gives
    const QString running = QString::number(::getppid());
    struct Case {
        QString leftover; // beside f.json
        bool old;         // touched more than a minute ago
        bool cleared;
    };
    const Case cases[] = {
        {QStringLiteral(".f.json.saving"), true, true}, // the one fixed name an older version used
        {QStringLiteral(".f.json.saving"), false, false},
        {QStringLiteral(".f.json.saving.%1.0").arg(gone), true, true},
        {QStringLiteral(".f.json.saving.%1.1").arg(gone), false, false}, // may still be renamed
        {QStringLiteral(".f.json.saving.%1.0").arg(running), true, false},
        {QStringLiteral(".f.json.savings"), true, false},
        {QStringLiteral(".g.json.saving.%1.0").arg(gone), true, false},
    };
    // Each in a folder of its own: a file's folder is looked through once a run.
    auto folder = [&](size_t i) { return at(QStringLiteral("case%1/").arg(i)); };
    for (size_t i = 0; i < std::size(cases); ++i) {
        writeAll(folder(i) + QStringLiteral("f.json"), "old");
        const QString leftover = folder(i) + cases[i].leftover;
        writeAll(leftover, "torn");
        if (cases[i].old) {
            const struct timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(leftover).constData(), times, 0), 0);
        }
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(writeFileAtomically(folder(i) + QStringLiteral("f.json"), "new"));
        EXPECT_EQ(readAll(folder(i) + QStringLiteral("f.json")), "new");
        EXPECT_EQ(QFileInfo::exists(folder(i) + cases[i].leftover), !cases[i].cleared)
            << cases[i].leftover.toStdString() << (cases[i].old ? " old" : " fresh");
    }
}
