/*
 * Checks how desktop entry files are read and looked up, how badge counts follow launcher updates,
 * and how a dock described by a JSON file is read and moved. The tests that need files write them
 * into a QTemporaryDir, so what is installed on the machine does not matter; the badge test hands
 * its updates straight to apply(). Order counts inside a test: later steps build on the file, the
 * environment or the badge state that earlier steps left behind. The lookup test sets two
 * environment variables for the whole process and unsets them at its end.
 */
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/LauncherEntryBadges.h"
#include "platform/linux/PlankDock.h"
#include "platform/sim/SimulatedDock.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace zovaz;
using namespace zovaz::test;

namespace {

TEST(DesktopEntry, ReadsTheApplicationGroupInTheUsersLanguage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("files.desktop"));
    // The action group comes last and repeats Name and Icon, so a reader that ignored group
    // headers would end up with "Ignored" and "ignored" instead of the application's values.
    writeAll(path, "# comment\n[Desktop Entry]\nType=Application\nName=Files\nName[tr]=Dosyalar\nName[tr_TR]=Dosyalar TR\n"
                   "Icon=system-file-manager\nExec=nautilus --new-window %U\nStartupWMClass=org.gnome.Nautilus\n"
                   "[Desktop Action new]\nName=Ignored\nIcon=ignored\n");
    // The languages are tried in the order given: with tr_TR before tr, Name[tr_TR] wins over
    // Name[tr]. With tr alone the result is "Dosyalar", and with de, which has no line here, the
    // plain Name.
    const auto tr = DesktopEntry::read(path, {QStringLiteral("tr_TR"), QStringLiteral("tr")});
    ASSERT_TRUE(tr);
    EXPECT_EQ(tr->name, QStringLiteral("Dosyalar TR"));
    EXPECT_EQ(tr->icon, QStringLiteral("system-file-manager")); // the action's Icon does not leak in
    EXPECT_EQ(tr->wmClass, QStringLiteral("org.gnome.Nautilus"));
    EXPECT_EQ(tr->program(), QStringLiteral("nautilus"));
    EXPECT_EQ(DesktopEntry::read(path, {QStringLiteral("tr")})->name, QStringLiteral("Dosyalar"));
    EXPECT_EQ(DesktopEntry::read(path, {QStringLiteral("de")})->name, QStringLiteral("Files"));

    // No entry comes back for a type other than Application, for keys outside a [Desktop Entry]
    // group, or for a file that does not exist.
    writeAll(dir.filePath(QStringLiteral("link.desktop")), "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.org\n");
    EXPECT_FALSE(DesktopEntry::read(dir.filePath(QStringLiteral("link.desktop"))));
    writeAll(dir.filePath(QStringLiteral("none.desktop")), "Name=No group\n");
    EXPECT_FALSE(DesktopEntry::read(dir.filePath(QStringLiteral("none.desktop"))));
    EXPECT_FALSE(DesktopEntry::read(dir.filePath(QStringLiteral("missing.desktop"))));
}

TEST(DesktopEntry, ProgramOfTheExecLine) {
    // Pairs of an Exec line and the program expected from it. Field codes such as %F are dropped,
    // quotes keep a path with a space in one piece, and a leading env with its assignments is
    // skipped, so "env GDK_BACKEND=x11 firefox %u" gives firefox. An empty line gives an empty
    // program.
    const struct {
        const char* exec;
        const char* program;
    } cases[] = {
        {"/usr/bin/python3.11", "/usr/bin/python3.11"}, {"vim %F", "vim"}, {"\"/opt/My App/run\" --flag %u", "/opt/My App/run"},
        {"env GDK_BACKEND=x11 firefox %u", "firefox"},  {"", ""},
    };
    for (const auto& c : cases) {
        DesktopEntry e;
        e.exec = QString::fromUtf8(c.exec);
        EXPECT_EQ(e.program(), QString::fromUtf8(c.program)) << c.exec;
    }
}

TEST(DesktopEntry, FindsEntriesByIdInTheUsersFolderFirst) {
    QTemporaryDir home, system;
    // Both variables must be set before the first lookup, so that find() and all() search these
    // two folders and not the real ones.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_DATA_DIRS", system.path().toUtf8());
    QDir().mkpath(home.filePath(QStringLiteral("applications")));
    QDir().mkpath(system.filePath(QStringLiteral("applications/kde")));
    writeAll(home.filePath(QStringLiteral("applications/a.desktop")), "[Desktop Entry]\nType=Application\nName=Mine\n");
    writeAll(system.filePath(QStringLiteral("applications/a.desktop")), "[Desktop Entry]\nType=Application\nName=System\n");
    writeAll(system.filePath(QStringLiteral("applications/kde/b.desktop")), "[Desktop Entry]\nType=Application\nName=Nested\n");
    EXPECT_EQ(DesktopEntry::find(QStringLiteral("a.desktop"))->name, QStringLiteral("Mine"));
    // A file in a subfolder has the folder in its id, joined with a dash:
    // applications/kde/b.desktop is found as kde-b.desktop.
    const auto nested = DesktopEntry::find(QStringLiteral("kde-b.desktop"));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->id, QStringLiteral("kde-b.desktop"));
    // An id that tries to climb out of the applications folder finds nothing.
    EXPECT_FALSE(DesktopEntry::find(QStringLiteral("../a.desktop")));
    const auto all = DesktopEntry::all();
    // Three files were written but two entries come back: a.desktop exists in both folders, and
    // the user's copy hides the system's.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, QStringLiteral("Mine"));
    EXPECT_EQ(all[1].id, QStringLiteral("kde-b.desktop"));
    // The folders vanish with this test, so later tests in the same process must not be pointed at
    // them.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
}

TEST(LauncherEntryBadges, KeepsTheCountWhileItIsVisible) {
    // No bus connection was registered under this name, so the object listens to nothing and its
    // state changes through apply() alone.
    LauncherEntryBadges badges(QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_FALSE(badges.listening());
    const struct {
        QVariantMap update;
        const char* badge;
    } steps[] = {
        {{{QStringLiteral("count"), qint64(4)}}, ""}, // counted but not shown yet
        {{{QStringLiteral("count-visible"), true}}, "4"}, {{{QStringLiteral("count"), qint64(5)}, {QStringLiteral("progress"), 0.5}}, "5"},
        {{{QStringLiteral("urgent"), true}}, "5"},        {{{QStringLiteral("count-visible"), false}}, ""},
    };
    // The steps share one object and add up. An update carries just the keys that changed, so the
    // count 4 from the first step has to be remembered until count-visible arrives in the second;
    // progress and urgent leave the badge alone.
    for (const auto& step : steps) {
        badges.apply(QStringLiteral("application://mail.desktop"), step.update);
        EXPECT_EQ(badges.badgeFor(QStringLiteral("mail.desktop")), QString::fromUtf8(step.badge));
    }
    EXPECT_EQ(badges.badgeFor(QStringLiteral("other.desktop")), QString());

    const struct {
        const char* uri;
        const char* id;
    } uris[] = {{"application://firefox-esr.desktop", "firefox-esr.desktop"},
                {"file:///usr/share/applications/vim.desktop", "vim.desktop"},
                {"/usr/share/applications/gimp.desktop", "gimp.desktop"},
                {"code.desktop", "code.desktop"}};
    // The id is the last part of the address or path, and a bare id passes through unchanged.
    for (const auto& u : uris)
        EXPECT_EQ(LauncherEntryBadges::desktopIdFromUri(QString::fromUtf8(u.uri)), QString::fromUtf8(u.id)) << u.uri;
}

TEST(SimulatedDock, ReadsItsFileSortedAndFollowsChanges) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dock.json"));
    writeAll(path, R"({"orientation": "bottom", "items": [
        {"title": "Trash", "kind": "trash", "minX": 900, "maxX": 948, "minYTop": 840, "height": 48},
        {"title": "Files", "kind": "application", "minX": 300, "maxX": 348, "minYTop": 840, "height": 48,
         "url": "file:///usr/share/applications/files.desktop", "badge": "2"}]})");
    SimulatedDock dock(path);
    EXPECT_TRUE(dock.loaded());
    EXPECT_TRUE(dock.isRunning());
    EXPECT_TRUE(dock.mayRead(false));
    EXPECT_EQ(dock.orientation(), QStringLiteral("bottom"));
    auto items = dock.readItems();
    ASSERT_EQ(items.size(), 2u);
    // Trash stands first in the file, yet Files, at the smaller minX, is returned first.
    EXPECT_EQ(items[0].title, QStringLiteral("Files"));
    EXPECT_EQ(items[0].url, QUrl(QStringLiteral("file:///usr/share/applications/files.desktop")));
    EXPECT_EQ(items[0].badge, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(items[0].maxX, 348);
    EXPECT_TRUE(items[1].url.isEmpty());

    // Moving the dock writes the file and keeps its items.
    ASSERT_TRUE(dock.setOrientation(QStringLiteral("left")));
    SimulatedDock again(path);
    EXPECT_EQ(again.orientation(), QStringLiteral("left"));
    EXPECT_EQ(again.readItems().size(), 2u);

    // Someone else edits the file a second later (its stamp set, not waited for): read again.
    const QDateTime written = QFileInfo(path).lastModified();
    writeAll(path, R"({"running": false, "trusted": false})");
    {
        QFile edited(path);
        // QFile can set a file time just while the file is open, hence the open without any write.
        ASSERT_TRUE(edited.open(QIODevice::ReadWrite) && edited.setFileTime(written.addSecs(1), QFileDevice::FileModificationTime));
    }
    EXPECT_FALSE(dock.isRunning());
    EXPECT_FALSE(dock.mayRead(false));
    // The new content has no orientation and no items, and the old values must not survive the
    // reread.
    EXPECT_EQ(dock.orientation(), std::nullopt);
    EXPECT_TRUE(dock.readItems().empty());

    writeAll(path, "{not json");
    EXPECT_TRUE(dock.readItems().empty());
    EXPECT_FALSE(dock.loaded());
}

TEST(SimulatedDock, MovingTheDockChangesOnlyTheOrientationAndNeverAFileItCouldNotRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dock.json"));
    writeAll(path, R"({"items": [], "comment": "mine", "orientation": "left"})");
    SimulatedDock dock(path);
    ASSERT_TRUE(dock.setOrientation(QStringLiteral("bottom")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The JSON is parsed here directly and not through SimulatedDock, to see that a key the dock
    // has no use for is still in the file after the move.
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    EXPECT_EQ(root.value(QStringLiteral("comment")).toString(), QStringLiteral("mine"));
    EXPECT_EQ(root.value(QStringLiteral("orientation")).toString(), QStringLiteral("bottom"));

    // Malformed, or not a file at all: left as it is.
    writeAll(path, "{\"items\": [ half a file");
    EXPECT_FALSE(dock.setOrientation(QStringLiteral("left")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("{\"items\": [ half a file"));
    f.close();
    const QString fifo = dir.filePath(QStringLiteral("fifo.json"));
    // Opening a FIFO for reading normally blocks until some process opens it for writing, and none
    // does here. A plain blocking open in the constructor would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    SimulatedDock onFifo(fifo); // does not wait for a writer
    EXPECT_FALSE(onFifo.loaded());
    EXPECT_FALSE(onFifo.setOrientation(QStringLiteral("left")));
    // The refused move must not have put a regular file in the place of the FIFO.
    EXPECT_FALSE(QFileInfo(fifo).isFile());

    // No file yet: one is made.
    SimulatedDock fresh(dir.filePath(QStringLiteral("new.json")));
    EXPECT_TRUE(fresh.setOrientation(QStringLiteral("right")));
    EXPECT_EQ(SimulatedDock(dir.filePath(QStringLiteral("new.json"))).orientation(), QStringLiteral("right"));
}

} // namespace
