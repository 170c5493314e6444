#include "platform/core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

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
