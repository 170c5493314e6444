#include "app/cat/SaveNotice.h"

#include "app/localisation/L10n.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zovaz;

// A failed save is said once, whatever the saves after it; a file that could
// not be read at start is the home window's to tell, not the cat's (the cat's
// bubble would stand behind the welcome that opens then).
TEST(SaveNotice, AFailedSaveIsSaidOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zovaz/defaults.json"));
    QDir().mkpath(dir.filePath(QStringLiteral("zovaz")));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ torn");
    }
    Defaults defaults(path);
    ASSERT_EQ(defaults.problems(), QList<Defaults::Problem>{Defaults::Problem::setAside});
    QStringList said;
    SaveNotice notice(defaults, [&](const QString& text) { said << text; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(said.isEmpty());

    // The folder turns into a file: saves fail, and that is said once.
    QDir(dir.filePath(QStringLiteral("zovaz"))).removeRecursively();
    QFile(dir.filePath(QStringLiteral("zovaz"))).open(QIODevice::WriteOnly);
    for (int i = 0; i < 3; ++i) {
        defaults.setInteger(QStringLiteral("n"), i);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(said, QStringList{L10n::translate(SaveNotice::text())});
}
