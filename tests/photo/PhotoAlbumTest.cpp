/*
 * Runs PhotoAlbum against real folders under a temporary home, because most of what it promises
 * concerns files: which ones are listed and in what order, and what is left on disk when a write
 * fails. An album is built on a folder, changed through keep() and remove(), and then compared
 * both with its own list and with a raw listing of the folder. load() is needed only after a test
 * has put files there itself. Some tests change state of the whole process, such as the file size
 * limit, a signal handler or environment variables, and put it back before they end.
 */
#include "app/photo/PhotoAlbum.h"

#include "platform/core/Clock.h"

#include "tests/support/WaitFor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace zovaz;

namespace {

constexpr double t0 = 4'000'000'000.0; // later than any file of the test

// The file is closed when `f` goes out of scope, so the bytes are on disk by the time this
// returns.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// When the album takes a file to be made: its birth, or its last change
// where the file system keeps no birth.
QDateTime madeAt(const QString& path) {
    const QFileInfo f(path);
    return f.birthTime().isValid() ? f.birthTime() : f.lastModified();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry of a folder, hidden ones too.
QStringList everything(const QString& dir) {
    // Hidden entries matter because a temporary file left by an interrupted write could carry a
    // leading dot. Tests compare this list exactly to show that no such file remains.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList names(const PhotoAlbum& album) {
    QStringList n;
    for (const auto& it : album.items())
        n << it.url.fileName();
    return n;
}

struct AlbumTest : ::testing::Test {
    QTemporaryDir home;
    ManualClock clock{t0};
    // This only names the folder. The album's constructor makes it, which lets a test put
    // something else in its place first.
    QString dir() const { return home.filePath(QStringLiteral("Album")); }
};

} // namespace

TEST(AlbumFileName, MarksTheKindAndCountsWholeMilliseconds) {
    // The fraction is cut, not rounded: .1234 s is 123.4 ms and gives 123, and .9999 s gives 999
    // instead of running over into the next second. A whole second still gets its three zeros.
    EXPECT_EQ(albumFileName(true, 1700000000.1234), "s-1700000000123.png");
    EXPECT_EQ(albumFileName(false, 1700000000.9999), "k-1700000000999.png");
    EXPECT_EQ(albumFileName(false, 1700000000), "k-1700000000000.png");
}

TEST_F(AlbumTest, ListsOnlyPngFilesNewestFirstAndMarksStickersByName) {
    PhotoAlbum album(dir(), clock);
    EXPECT_TRUE(QFileInfo(dir()).isDir()); // made when missing
    EXPECT_TRUE(album.items().isEmpty());
    // Made one after another, oldest first; the names sort the other way round.
    // The file system's clock moves in ticks: a file is made again until its
    // stamp is later than the one before.
    QDateTime last;
    for (const char* name : {"k-1.png", "S-1.png", "s-2.png"}) {
        const QString path = QDir(dir()).filePath(QString::fromLatin1(name));
        ASSERT_TRUE(zovaz::test::waitFor([&] {
            // The old file has to go first: writing over it would keep its birth time, and the
            // wait would never see a later one.
            QFile::remove(path);
            writeFile(path, "png");
            return !last.isValid() || madeAt(path).toMSecsSinceEpoch() > last.toMSecsSinceEpoch();
        }));
        last = madeAt(path);
    }
    // Each of these breaks one rule: the suffix is in capitals, the file is hidden, or it is no
    // PNG at all. The entry made after them has a fitting name but is a folder.
    for (const char* name : {"k-1.PNG", ".s-3.png", "notes.txt"})
        writeFile(QDir(dir()).filePath(QString::fromLatin1(name)), "x");
    QDir(dir()).mkdir(QStringLiteral("k-9.png"));
    int changed = 0;
    // Connected after construction, so the count covers the load() calls below and nothing that
    // happened earlier.
    QObject::connect(&album, &PhotoAlbum::changed, [&changed] { ++changed; });
    album.load();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(names(album), (QStringList{"s-2.png", "S-1.png", "k-1.png"}));
    const auto& items = album.items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[0].sticker);
    EXPECT_FALSE(items[1].sticker) << "the mark is case-sensitive";
    EXPECT_FALSE(items[2].sticker);
    EXPECT_GT(items[0].date, items[2].date);
    EXPECT_LT(items[0].date, t0) << "a file's own time, not the time of listing";
    album.load();
    EXPECT_EQ(changed, 1) << "nothing changed, nothing announced";
}

TEST_F(AlbumTest, KeepsAPhotoWholeAndDeletesIt) {
    PhotoAlbum album(dir(), clock);
    int changed = 0;
    QObject::connect(&album, &PhotoAlbum::changed, [&changed] { ++changed; });
    ASSERT_TRUE(album.keep(QStringLiteral("k-5.png"), "picture"));
    // The raw listing shows the finished file alone, with no temporary one beside it.
    EXPECT_EQ(everything(dir()), QStringList{"k-5.png"});
    EXPECT_EQ(readFile(QDir(dir()).filePath("k-5.png")), "picture");
    // keep() adds the photo to the list itself, without a call to load().
    EXPECT_EQ(names(album), QStringList{"k-5.png"});
    EXPECT_EQ(changed, 1);

    album.remove(album.items()[0].url);
    EXPECT_TRUE(album.items().isEmpty());
    EXPECT_TRUE(everything(dir()).isEmpty());
    EXPECT_EQ(changed, 2);
    album.remove(QUrl::fromLocalFile(QDir(dir()).filePath("gone.png"))); // ignored
    EXPECT_TRUE(album.items().isEmpty());
}

// A write that fails halfway (here: past the largest file size the process may
// write, as on a full disk) must leave no truncated PNG in the album.
TEST_F(AlbumTest, AWriteThatFailsHalfwayLeavesNothingBehind) {
    PhotoAlbum album(dir(), clock);
    // 64 KiB is sixteen times the limit of 4096 bytes set below, so the write starts normally and
    // fails on the way.
    const QByteArray png(64 * 1024, 'p');
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call returns an error that keep() can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, because an ordinary process could not
    // raise it again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString why;
    const bool kept = album.keep(QStringLiteral("k-6.png"), png, &why);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    // Checked after the limit and the handler are back, so that a failure message written to a
    // file is not cut short by the limit.
    EXPECT_FALSE(kept);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(everything(dir()).isEmpty()) << everything(dir()).join(' ').toStdString();
    EXPECT_TRUE(album.items().isEmpty());
}

TEST_F(AlbumTest, AFolderThatCannotBeWrittenKeepsNothing) {
    // Where the album folder should be, a file: nothing can be written inside.
    writeFile(dir(), "not a folder");
    PhotoAlbum album(dir(), clock);
    EXPECT_FALSE(album.keep(QStringLiteral("k-7.png"), "picture"));
    EXPECT_TRUE(album.items().isEmpty());
    EXPECT_EQ(readFile(dir()), "not a folder");
    if (::geteuid() == 0)
        return; // the owner of everything writes into read-only folders too
    QFile::remove(dir());
    QDir().mkpath(dir());
    // Reading and entering stay allowed, so the folder can be listed, but no entry can be created
    // in it.
    QFile::setPermissions(dir(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(album.keep(QStringLiteral("k-8.png"), "picture"));
    EXPECT_TRUE(everything(dir()).isEmpty());
    QFile::setPermissions(dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(AlbumTest, SavingACopyOntoThePhotoItselfKeepsThePhoto) {
    PhotoAlbum album(dir(), clock);
    ASSERT_TRUE(album.keep(QStringLiteral("k-1.png"), "the photo"));
    const QString photo = QDir(dir()).filePath("k-1.png");
    const QString symlink = home.filePath("link.png");
    const QString hardlink = home.filePath("hard.png");
    ASSERT_TRUE(QFile::link(photo, symlink));
    // A hard link has a path of its own and no target to follow, so comparing resolved paths would
    // not show that it is the same file.
    ASSERT_EQ(::link(QFile::encodeName(photo).constData(), QFile::encodeName(hardlink).constData()), 0);
    for (const QString& destination : {photo, dir() + "/../Album/k-1.png", symlink, hardlink}) {
        // Saving a photo onto itself counts as success, not as an error.
        EXPECT_TRUE(PhotoAlbum::saveCopy(photo, destination)) << destination.toStdString();
        EXPECT_EQ(readFile(photo), "the photo") << destination.toStdString();
    }
    EXPECT_EQ(everything(dir()), QStringList{"k-1.png"});
}

TEST_F(AlbumTest, SavingACopyReplacesWhatWasThereOrMakesANewFile) {
    PhotoAlbum album(dir(), clock);
    ASSERT_TRUE(album.keep(QStringLiteral("s-1.png"), "sticker"));
    const QString photo = QDir(dir()).filePath("s-1.png");
    const QString elsewhere = home.filePath("out");
    QDir().mkpath(elsewhere);
    writeFile(elsewhere + "/old.png", "an older picture");
    EXPECT_TRUE(PhotoAlbum::saveCopy(photo, elsewhere + "/old.png"));
    EXPECT_TRUE(PhotoAlbum::saveCopy(photo, elsewhere + "/new.png"));
    EXPECT_EQ(readFile(elsewhere + "/old.png"), "sticker");
    EXPECT_EQ(readFile(elsewhere + "/new.png"), "sticker");
    EXPECT_EQ(everything(elsewhere), (QStringList{"new.png", "old.png"}));
    // A source that is gone: nothing is touched at the destination.
    EXPECT_FALSE(PhotoAlbum::saveCopy(QDir(dir()).filePath("gone.png"), elsewhere + "/old.png"));
    EXPECT_EQ(readFile(elsewhere + "/old.png"), "sticker");
}

TEST_F(AlbumTest, TheAlbumLivesInThePicturesFolder) {
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // Points the lookup at a folder that does not exist yet, so the settings of whoever runs the
    // test cannot change the result.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    EXPECT_EQ(PhotoAlbum::standardDir(), home.filePath("Pictures/Zovozer/Album"));
    QDir().mkpath(home.filePath("config"));
    // The file names the pictures folder relative to $HOME, which has to be expanded. The second
    // call must also notice the new file, so the first result may not be remembered.
    writeFile(home.filePath("config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/Resimler\"\n");
    EXPECT_EQ(PhotoAlbum::standardDir(), home.filePath("Resimler/Zovozer/Album"));
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}
