#include "app/model/LocalTime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace zovaz;

namespace {

// TZ set for the test's length, and the one before put back.
struct Zone {
    explicit Zone(const char* tz) {
        if (const char* was = std::getenv("TZ"))
            before = was;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~Zone() {
        if (before.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", before.c_str(), 1);
        ::tzset();
    }
    std::string before;
};

} // namespace

TEST(LocalTime, AgreesWithTheZoneAcrossItsChangesAndFollowsANewZone) {
    struct Case {
        const char* zone;
        qint64 from; // a second before the zone's change, in UTC
    } cases[] = {
        {"Europe/Berlin", 1774745999},       // 2026-03-29 00:59:59 UTC: 02:00 becomes 03:00
        {"Europe/Berlin", 1792889999},       // 2026-10-25 00:59:59 UTC: 03:00 becomes 02:00
        {"Australia/Lord_Howe", 1775314799}, // half an hour back on 2026-04-05
        {"Asia/Kolkata", 1774745999},        // no change, half an hour off the hour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        Zone zone(c.zone);
        for (qint64 s = c.from - 3600; s <= c.from + 3600; s += 17) {
            const QDateTime want = QDateTime::fromSecsSinceEpoch(s).toLocalTime();
            const QDateTime got = localTimeAt(double(s) + 0.5);
            ASSERT_EQ(got.date(), want.date()) << s;
            ASSERT_EQ(got.time(), want.time()) << s;
        }
    }
}
