#pragma once

#include "app/activities/DockSpots.h"
#include "platform/core/Random.h"

#include <algorithm>

namespace zovaz {

// Where a prop goes beside the cat at x: a random side, r uniform in
// [rLo, rHi] away; when that falls outside `inside`, a new r on the other
// side; then clamped into `inside`. The side is handed back in `dir`.
inline double placeBesideCat(Random& random, double x, const DockSpan& inside, double rLo, double rHi, double& dir) {
    dir = random.chance(0.5) ? 1 : -1;
    double at = x + dir * random.uniform(rLo, rHi);
    if (at < inside.lo || at > inside.hi)
        at = x - dir * random.uniform(rLo, rHi);
    return std::clamp(at, inside.lo, inside.hi);
}

} // namespace zovaz
