#include "app/model/BoundedCache.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// Runs steps on a cache of `bound`: "+a3" keeps the value of key a at cost 3,
// "?a" looks a up. Returns the keys kept, in order.
QString run(qsizetype bound, const char* steps, qsizetype* total) {
    BoundedCache<QChar, int> cache(bound);
    for (const QString& step : QString::fromLatin1(steps).split(u' ', Qt::SkipEmptyParts)) {
        const QChar key = step.at(1);
        if (step.startsWith(u'+')) {
            cache.insert(key, key.unicode(), step.mid(2).toInt());
        } else if (const int* hit = cache.find(key)) {
            EXPECT_EQ(*hit, key.unicode()) << steps;
        }
    }
    *total = cache.totalCost();
    QString kept;
    for (char c = 'a'; c <= 'z'; ++c)
        if (cache.contains(QChar::fromLatin1(c)))
            kept += QChar::fromLatin1(c);
    return kept;
}

} // namespace

TEST(BoundedCache, KeepsWhatWasUsedLastWithinItsBound) {
    struct Case {
        const char* steps;
        const char* kept;
        qsizetype total;
    };
    const Case cases[] = {
        {"+a3 +b3 +c3", "abc", 9},        // up to the bound: all stay
        {"+a3 +b3 +c3 +d3", "bcd", 9},    // past it: the oldest goes
        {"+a3 +b3 +c3 ?a +d3", "acd", 9}, // a hit keeps an entry: the next oldest goes
        {"+a3 +b3 +c3 ?a ?b +d3", "abd", 9},
        {"+a3 +b3 +c3 +a3 +d3", "acd", 9},                           // kept again: as good as a hit
        {"+a3 +b3 +c3 +d7", "d", 7},                                 // a large entry makes room for itself
        {"+a3 +b3 +c10", "ab", 6},                                   // one larger than the bound is not kept
        {"+a3 +b3 +a6", "ab", 9},                                    // a new value of a key counts its new cost
        {"+a0 +b0 +c0 +d0 +e0 +f0 +g0 +h0 +i0 +j0", "bcdefghij", 9}, // no cost counts as 1
    };
    for (const Case& c : cases) {
        qsizetype total = 0;
        EXPECT_EQ(run(9, c.steps, &total), QString::fromLatin1(c.kept)) << c.steps;
        EXPECT_EQ(total, c.total) << c.steps;
    }
}

TEST(BoundedCache, ALowerBoundLetsTheOldestGoAtOnce) {
    BoundedCache<QString, QString> cache(10);
    for (const char* key : {"a", "b", "c", "d", "e"})
        cache.insert(QString::fromLatin1(key), QStringLiteral("v"), 2);
    ASSERT_TRUE(cache.find(QStringLiteral("a")));
    cache.setMaxCost(4);
    EXPECT_EQ(cache.count(), 2);
    EXPECT_TRUE(cache.contains(QStringLiteral("a"))); // looked up last
    EXPECT_TRUE(cache.contains(QStringLiteral("e")));
    EXPECT_EQ(cache.value(QStringLiteral("b")), std::nullopt);
}
