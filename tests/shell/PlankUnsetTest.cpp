#include "platform/linux/PlankDock.h"

#include <QDBusConnection>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// No Plank settings schema installed (no Plank): nothing to read or write, and
// no abort on the way. The schema folders are set before anything in this
// process looks for schemas.
TEST(PlankWithoutSettings, ReadsNothingAndWritesNothing) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    qputenv("XDG_DATA_DIRS", empty.path().toUtf8());
    qputenv("XDG_DATA_HOME", empty.path().toUtf8());
    qputenv("GSETTINGS_SCHEMA_DIR", empty.path().toUtf8());
    qputenv("GSETTINGS_BACKEND", "memory");

    PlankDock dock(nullptr, {}, PlankDock::Options{}, QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_FALSE(dock.readSettings());
    EXPECT_EQ(dock.orientation(), std::nullopt);
    EXPECT_FALSE(dock.setOrientation(QStringLiteral("bottom")));
    EXPECT_FALSE(dock.isRunning());
    EXPECT_TRUE(dock.readItems().empty());
    // Asked again: the same answers.
    EXPECT_EQ(dock.orientation(), std::nullopt);
}

} // namespace
