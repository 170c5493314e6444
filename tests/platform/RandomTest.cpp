/*
 * Checks the ranges, seeding and UUID form of a random source, and that its scripted variant hands
 * out given values before drawing its own. Seeds are fixed, so a failure repeats.
 */
#include "platform/core/Random.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace zovaz;

TEST(Random, RangesKeepTheirEnds) {
    Random r(7);
    bool sawLow = false;
    for (int i = 0; i < 20000; ++i) {
        const double h = r.randomInRange(0.0, 1.0);
        ASSERT_GE(h, 0.0);
        ASSERT_LT(h, 1.0);
        const double c = r.uniform(2.0, 3.0);
        ASSERT_GE(c, 2.0);
        ASSERT_LE(c, 3.0);
        const auto k = r.integer(1, 3);
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 3);
        // The bounds alone would also pass if 1 never came up, so its appearance is noted.
        sawLow |= k == 1;
    }
    EXPECT_TRUE(sawLow);
    // Degenerate ranges give the low end.
    EXPECT_EQ(r.randomInRange(5.0, 5.0), 5.0);
    EXPECT_EQ(r.randomInRange(5.0, 1.0), 5.0);
    // An endless range has no usable width, so it too gives its low end.
    EXPECT_EQ(r.uniform(1.0, INFINITY), 1.0);
}

TEST(Random, SameSeedSameDraws) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.randomInRange(0, 1), b.randomInRange(0, 1));
}

TEST(Random, UuidIsUpperCaseVersion4) {
    Random r(1);
    const QString id = r.uuid();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$")).match(id).hasMatch())
        << id.toStdString();
    EXPECT_NE(id, r.uuid());
}

TEST(ScriptedRandom, ReturnsTheScriptThenFallsBack) {
    ScriptedRandom r(3);
    r.then(0.25).then(7.0).then(2.6);
    EXPECT_EQ(r.randomInRange(0, 1), 0.25);
    EXPECT_EQ(r.uniform(0, 5), 5.0); // clamped into the asked range
    // The scripted 2.6 is rounded to 3, not cut to 2.
    EXPECT_EQ(r.integer(0, 10), 3);
    EXPECT_EQ(r.remaining(), 0u);
    const double next = r.randomInRange(0, 1);
    EXPECT_GE(next, 0.0);
    EXPECT_LT(next, 1.0);
}
