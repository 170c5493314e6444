/*
 * Checks that the widget's place and size survive a save and load, and that missing or damaged
 * settings fall back to the defaults piece by piece.
 */
#include "widget/WidgetSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zovaz::widget;

TEST(WidgetSettings, KeepsThePlaceAndTheSizeAndShrugsOffABrokenFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zovaz-widget/settings.json"));
    EXPECT_EQ(WidgetSettings::load(path), WidgetSettings{});

    // A negative coordinate is a legal place, as on a screen left of the primary one.
    const WidgetSettings s{QPoint(-40, 1200), WidgetFamily::systemMedium};
    ASSERT_TRUE(s.save(path)); // makes its folder
    EXPECT_EQ(WidgetSettings::load(path), s);

    struct Case {
        const char* what;
        QByteArray json;
        WidgetSettings expected;
    };
    // Place and size are judged apart: an unknown size keeps the point (5, 6), while x without y
    // drops the place. 1e300 fits no int.
    const Case cases[] = {
        {"not JSON", "{x", {}},
        {"only a size", R"({"family":"medium"})", {std::nullopt, WidgetFamily::systemMedium}},
        {"an unknown size", R"({"x":5,"y":6,"family":"large"})", {QPoint(5, 6), WidgetFamily::systemSmall}},
        {"half a place", R"({"x":5})", {}},
        {"a place far off", R"({"x":1e300,"y":6})", {}},
        {"a place as text", R"({"x":"5","y":"6"})", {}},
    };
    for (const Case& c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.json);
        f.close();
        EXPECT_EQ(WidgetSettings::load(path), c.expected) << c.what;
    }
}

TEST(WidgetSettings, LivesInTheUsersConfigFolder) {
    qputenv("XDG_CONFIG_HOME", "/tmp/c");
    EXPECT_EQ(WidgetSettings::standardPath(), QStringLiteral("/tmp/c/zovaz-widget/settings.json"));
    qunsetenv("XDG_CONFIG_HOME");
}
