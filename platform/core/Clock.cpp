/*
 * Reads the C++ library's two clocks as seconds in a double, and builds from both a clock that
 * does not go back. Its state moves on with each reading, although now() is const.
 */
#include "platform/core/Clock.h"

#include <algorithm>
#include <chrono>

namespace zovaz {

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

SystemClock& SystemClock::shared() {
    static SystemClock clock;
    return clock;
}

namespace {
double systemSeconds() { return SystemClock::shared().now(); }
double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

SteadyClock::SteadyClock() : SteadyClock(systemSeconds, monotonicSeconds) {}

double SteadyClock::now() const {
    const double system = system_();
    const double monotonic = monotonic_();
    // With last_ at 1000, a system clock set back to 400 and 2 monotonic seconds passed, the
    // result is max(400, 1002) = 1002.
    if (!started_) {
        started_ = true;
        last_ = system;
    } else {
        // Never back; never slower than the monotonic clock; the system clock
        // whenever it is ahead.
        last_ = std::max(system, last_ + std::max(0.0, monotonic - lastMonotonic_));
    }
    lastMonotonic_ = monotonic;
    return last_;
}

SteadyClock& SteadyClock::shared() {
    static SteadyClock clock;
    return clock;
}

} // namespace zovaz
