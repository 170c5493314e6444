#include "app/activities/DockSpots.h"

#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

DockSpan dockSpan(double minX, double maxX, double inset) {
    if (!std::isfinite(minX))
        minX = 0;
    if (!std::isfinite(maxX) || maxX < minX)
        maxX = minX;
    inset = std::isfinite(inset) ? std::max(0.0, inset) : 0.0;
    const double lo = minX + inset, hi = maxX - inset;
    if (lo > hi) {
        const double middle = (minX + maxX) / 2;
        return {middle, middle};
    }
    return {lo, hi};
}

double clampToDock(double x, double minX, double maxX, double inset) {
    const DockSpan s = dockSpan(minX, maxX, inset);
    if (!std::isfinite(x))
        return s.lo;
    return std::clamp(x, s.lo, s.hi);
}

double randomDockX(Random& random, double minX, double maxX, double inset) {
    const DockSpan s = dockSpan(minX, maxX, inset);
    return std::clamp(random.uniform(s.lo, s.hi), s.lo, s.hi);
}

} // namespace zovaz
