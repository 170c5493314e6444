/*
 * Tests two PairingStore helpers: one works out the default database path, the other makes the
 * folder for it. The path test hands in its own environment lookup and home folder instead of the
 * process's. The folder test works with real files below a temporary folder, which QTemporaryDir
 * removes at the end.
 */
#include "server/PairingStore.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zovaz::pairing;

// Without --db the database goes in a state folder, whatever the current folder.
TEST(PairingDatabase, DefaultsToTheStateFolder) {
    struct Case {
        const char* what;
        QHash<QString, QString> env;
        QString path;
    };
    const Case cases[] = {
        {"by hand", {}, "/home/u/.local/state/zovaz-pairing/pairings.sqlite"},
        {"XDG_STATE_HOME", {{"XDG_STATE_HOME", "/var/tmp/st/"}}, "/var/tmp/st/zovaz-pairing/pairings.sqlite"},
        {"a relative XDG_STATE_HOME is ignored", {{"XDG_STATE_HOME", "st"}}, "/home/u/.local/state/zovaz-pairing/pairings.sqlite"},
        {"a service", {{"STATE_DIRECTORY", "/var/lib/zovaz-pairing"}, {"XDG_STATE_HOME", "/var/tmp/st"}},
         "/var/lib/zovaz-pairing/pairings.sqlite"},
        {"a service with two state folders", {{"STATE_DIRECTORY", "/var/lib/a:/var/lib/b"}}, "/var/lib/a/pairings.sqlite"},
        {"an empty STATE_DIRECTORY", {{"STATE_DIRECTORY", ""}}, "/home/u/.local/state/zovaz-pairing/pairings.sqlite"},
    };
    for (const Case& c : cases) {
        // A name absent from the case's table yields a null QString, which is how a case leaves a
        // variable unset.
        const auto env = [&c](const char* name) { return c.env.value(QString::fromLatin1(name)); };
        EXPECT_EQ(PairingStore::defaultPath(env, QStringLiteral("/home/u")), c.path) << c.what;
    }
}

// The folder is made when missing, for its owner only; an existing one is left as it is.
TEST(PairingDatabase, ItsFolderIsMadeForItsOwnerOnly) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("state/zovaz-pairing/pairings.sqlite"));
    QString error;
    ASSERT_TRUE(PairingStore::makeFolderFor(file, &error)) << error.toStdString();
    const QFileInfo folder(QFileInfo(file).path());
    EXPECT_TRUE(folder.isDir());
    // On Unix, Qt also reports the current user's access in the User bits, so they are masked out.
    // What is left must equal 0700 exactly: one group or other bit fails the test.
    EXPECT_EQ(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    PairingStore store(file, QStringLiteral("path-test"));
    EXPECT_TRUE(store.open()) << store.lastError().toStdString();
    // The folder exists by now, and that must count as success.
    EXPECT_TRUE(PairingStore::makeFolderFor(file, &error));

    // A file where the folder would go.
    QFile blocker(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A regular file cannot have a folder below it, so creation has to fail and say why.
    EXPECT_FALSE(PairingStore::makeFolderFor(dir.filePath(QStringLiteral("plain/zovaz-pairing/pairings.sqlite")), &error));
    EXPECT_FALSE(error.isEmpty());
}
