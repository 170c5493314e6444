#include "platform/core/Clock.h"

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

} // namespace zovaz
