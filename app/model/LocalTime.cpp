/*
 * Turns seconds since 1970 into local time, reusing the UTC offset found for the same minute and
 * TZ value; each thread keeps its own copy, so no lock is needed.
 */
#include "app/model/LocalTime.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace zovaz {

QDateTime localTimeAt(double t) {
    const qint64 secs = qint64(std::floor(t));
    // Rounds down before 1970 too, where plain division would round towards zero: second -1
    // belongs to minute -1, not 0.
    const qint64 minute = secs >= 0 ? secs / 60 : (secs - 59) / 60;
    struct Cache {
        qint64 minute = std::numeric_limits<qint64>::min();
        std::string zone;
        int offset = 0;
    };
    thread_local Cache cache;
    const char* tz = std::getenv("TZ");
    const std::string zone = tz ? tz : "";
    if (minute != cache.minute || zone != cache.zone) {
        cache.minute = minute;
        cache.zone = zone;
        cache.offset = QDateTime::fromSecsSinceEpoch(minute * 60).toLocalTime().offsetFromUtc();
    }
    return QDateTime::fromSecsSinceEpoch(secs, Qt::OffsetFromUTC, cache.offset);
}

} // namespace zovaz
