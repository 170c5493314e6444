#pragma once

#include <algorithm>

namespace zovaz {

// v kept within [lo, hi]. When the range is empty (lo > hi, a Dock or screen
// narrower than the margins around it) the lower bound wins, so the result is
// always the range's start rather than depending on v.
inline double clampInto(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

// A need or a score raised no higher than its full 100.
inline double atMost100(double v) { return std::min(v, 100.0); }

} // namespace zovaz
