#include "app/profile/Extras.h"

#include "platform/core/Defaults.h"

#include <gtest/gtest.h>

using namespace zovaz;

// A birthday no setter writes (a month outside 1-12, a day its month lacks)
// reads as not set, so nothing indexes the month tables with it.
TEST(Extras, AStoredBirthdayOutsideTheCalendarReadsAsNotSet) {
    struct Case {
        qint64 month, day;
        int wantMonth, wantDay;
    };
    const Case cases[] = {
        {0, 0, 0, 0},     {1, 31, 1, 31}, {12, 1, 12, 1}, {13, 5, 0, 0},  {-1, 5, 0, 0},
        {99999, 1, 0, 0}, {2, 30, 2, 0},  {4, 31, 4, 0},  {2, 29, 2, 29}, {6, -3, 6, 0},
    };
    for (const auto& c : cases) {
        Defaults d;
        d.setInteger(QStringLiteral("x.bm"), c.month);
        d.setInteger(QStringLiteral("x.bd"), c.day);
        Extras e(d);
        EXPECT_EQ(e.birthMonth(), c.wantMonth) << c.month << "/" << c.day;
        EXPECT_EQ(e.birthDay(), c.wantDay) << c.month << "/" << c.day;
    }
}

TEST(Extras, ChoosingAMonthKeepsAValidDayAndIgnoresOtherMonths) {
    Defaults d;
    Extras e(d);
    e.setBirthMonth(5); // no day yet: the first
    EXPECT_EQ(e.birthDay(), 1);
    e.setBirthDay(31);
    e.setBirthMonth(2);
    EXPECT_EQ(e.birthDay(), 29);
    e.setBirthMonth(4);
    EXPECT_EQ(e.birthDay(), 29);
    e.setBirthMonth(13);
    e.setBirthMonth(-2);
    EXPECT_EQ(e.birthMonth(), 4);
    EXPECT_EQ(d.integer(QStringLiteral("x.bm")), 4);
    EXPECT_EQ(d.integer(QStringLiteral("x.bd")), 29);
    e.setBirthMonth(0); // clearing leaves the day to the clear button
    EXPECT_EQ(d.integer(QStringLiteral("x.bm")), 0);
}
