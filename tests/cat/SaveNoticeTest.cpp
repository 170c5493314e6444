#include "app/cat/SaveNotice.h"

#include "app/localisation/L10n.h"
#include "platform/core/Clock.h"
#include "platform/core/Scheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zovaz;

TEST(SaveNotice, WhatCouldNotBeReadOrSavedIsSaidOnceEach) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zovaz/defaults.json"));
    QDir().mkpath(dir.filePath(QStringLiteral("zovaz")));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ torn");
    }
    ManualClock clock;
    ManualScheduler scheduler(clock);
    Defaults defaults(path);
    QStringList said;
    SaveNotice notice(defaults, scheduler, [&](const QString& text) { said << text; });
    EXPECT_TRUE(said.isEmpty()); // the cat is not there yet
    scheduler.advance(SaveNotice::startDelay);
    EXPECT_EQ(said, QStringList{L10n::translate(SaveNotice::text(Defaults::Problem::setAside))});

    // The folder turns into a file: saves fail, and that is said once.
    QDir(dir.filePath(QStringLiteral("zovaz"))).removeRecursively();
    QFile(dir.filePath(QStringLiteral("zovaz"))).open(QIODevice::WriteOnly);
    for (int i = 0; i < 3; ++i) {
        defaults.setInteger(QStringLiteral("n"), i);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(said.size(), 2);
    EXPECT_EQ(said.value(1), L10n::translate(SaveNotice::text(Defaults::Problem::notSaved)));
}
