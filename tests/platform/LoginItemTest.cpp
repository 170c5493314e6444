#include "platform/linux/XdgAutostartLoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zovaz;
using namespace zovaz::test;

TEST(XdgAutostart, RegisteringWritesTheEntryAndRemovingDeletesIt) {
    QTemporaryDir config;
    XdgAutostartLoginItem item("zovaz", "/usr/bin/zovaz", config.path());
    EXPECT_EQ(item.entryPath(), config.path() + "/autostart/zovaz.desktop");
    EXPECT_FALSE(item.isEnabled());
    QString error;
    ASSERT_TRUE(item.setEnabled(true, &error)) << error.toStdString();
    EXPECT_TRUE(item.isEnabled());
    const QByteArray text = readAll(item.entryPath());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nExec=/usr/bin/zovaz\n"));
    ASSERT_TRUE(item.setEnabled(false, &error));
    EXPECT_FALSE(QFile::exists(item.entryPath()));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_TRUE(item.setEnabled(false, &error)); // removing what is gone is fine
}

TEST(XdgAutostart, AnEntrySwitchedOffByTheDesktopCountsAsOff) {
    QTemporaryDir config;
    XdgAutostartLoginItem item("zovaz", "/usr/bin/zovaz", config.path());
    const std::pair<const char*, bool> cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=zovaz\n", true},
        {"[Desktop Entry]\nExec=zovaz\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=zovaz\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=zovaz\nX-GNOME-Autostart-enabled=true\nHidden=false\n", true},
        {"[Desktop Entry]\nExec=zovaz\n[Desktop Action x]\nHidden=true\n", true}, // another group
    };
    for (auto [text, enabled] : cases) {
        writeAll(item.entryPath(), text);
        EXPECT_EQ(item.isEnabled(), enabled) << text;
    }
}

TEST(XdgAutostart, ThePathIsQuotedForTheExecLineAndNamedForTryExec) {
    // TryExec lets the desktop skip the entry once the program is uninstalled:
    // the plain path, a string value with only its backslashes escaped.
    struct Case {
        const char* path;
        const char* exec;
        const char* tryExec;
    };
    const Case cases[] = {
        {"/opt/zovaz/bin/zovaz", "Exec=/opt/zovaz/bin/zovaz\n", "TryExec=/opt/zovaz/bin/zovaz\n"},
        {"/home/a b/zovaz", "Exec=\"/home/a b/zovaz\"\n", "TryExec=/home/a b/zovaz\n"},
        {"/home/$x/zo\"v`az", "Exec=\"/home/\\\\$x/zo\\\\\"v\\\\`az\"\n", "TryExec=/home/$x/zo\"v`az\n"},
        {"/home/100%/zovaz", "Exec=/home/100%%/zovaz\n", "TryExec=/home/100%/zovaz\n"},
        {"/home/a\\b/zovaz", "Exec=\"/home/a\\\\\\\\b/zovaz\"\n", "TryExec=/home/a\\\\b/zovaz\n"},
    };
    for (const Case& c : cases) {
        const QByteArray text = XdgAutostartLoginItem::entryText(c.path);
        EXPECT_TRUE(text.contains(QByteArray("\n") + c.exec)) << c.path << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QByteArray("\n") + c.tryExec)) << c.path << "\n" << text.toStdString();
    }
    // A line break in the path cannot be written into the entry.
    EXPECT_TRUE(XdgAutostartLoginItem::entryText("/tmp/a\nExec=evil").isEmpty());
}

TEST(XdgAutostart, AFailureIsReportedWithAReason) {
    QTemporaryDir config;
    // "autostart" is a file, so no entry can be written below it.
    writeAll(config.path() + "/autostart", "not a folder");
    XdgAutostartLoginItem item("zovaz", "/usr/bin/zovaz", config.path());
    QString error;
    EXPECT_FALSE(item.setEnabled(true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(item.isEnabled());
}

TEST(XdgAutostart, APlantedLinkIsFollowedOnlyToARegularFile) {
    QTemporaryDir config;
    const QString entry = config.path() + "/autostart/zovaz.desktop";
    QDir().mkpath(config.path() + "/autostart");
    // A FIFO behind a link: not read (which would wait), not replaced.
    const QString fifo = config.path() + "/fifo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, entry));
    XdgAutostartLoginItem item("zovaz", "/usr/bin/zovaz", config.path());
    EXPECT_FALSE(item.isEnabled());
    QString error;
    EXPECT_FALSE(item.setEnabled(true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    EXPECT_TRUE(QFileInfo(entry).isSymLink());

    // A link to a regular file (a dotfiles repository): that file is written.
    QFile::remove(entry);
    writeAll(config.path() + "/repo/zovaz.desktop", "[Desktop Entry]\nHidden=true\n");
    ASSERT_TRUE(QFile::link(config.path() + "/repo/zovaz.desktop", entry));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_TRUE(item.setEnabled(true));
    EXPECT_TRUE(QFileInfo(entry).isSymLink());
    EXPECT_TRUE(readAll(config.path() + "/repo/zovaz.desktop").contains("Exec=/usr/bin/zovaz"));
    EXPECT_TRUE(item.isEnabled());
}

TEST(XdgAutostart, TheEntryNamesAProgramThatOutlivesTheBuildTree) {
    // An installed copy (its assets beside it), one in a build tree (none
    // beside it), a link to the installed one, and a name on PATH that leads
    // into the build tree.
    QTemporaryDir dir;
    const QString installed = dir.filePath("usr/bin/zovaz");
    const QString built = dir.filePath("src/build/bin/zovaz");
    const QString link = dir.filePath("usr/local/bin/zovaz");
    const QString builtOnPath = dir.filePath("home/bin/zovaz");
    for (const QString& program : {installed, built}) {
        writeAll(program, "#!/bin/sh\n");
        ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    ASSERT_TRUE(QDir().mkpath(dir.filePath("usr/share/zovaz/assets")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("usr/local/bin")) && QFile::link(installed, link));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("home/bin")) && QFile::link(built, builtOnPath));
    const QString real = QFileInfo(installed).canonicalFilePath();
    const QString realBuilt = QFileInfo(built).canonicalFilePath();

    struct Case {
        QString running, onPath, named;
    };
    const Case cases[] = {
        {installed, QString(), real},    // installed: itself
        {installed, built, real},        // even with a build tree's copy first on PATH
        {link, QString(), real},         // through a link: the program it leads to
        {built, installed, real},        // from a build tree: the installed one
        {built, link, real},             // ... found through a link
        {built, QString(), realBuilt},   // nothing installed: itself
        {built, builtOnPath, realBuilt}, // PATH leads back into a build tree
    };
    for (const Case& c : cases)
        EXPECT_EQ(XdgAutostartLoginItem::entryProgram(c.running, c.onPath), c.named)
            << c.running.toStdString() << " with " << c.onPath.toStdString() << " on PATH";
}
