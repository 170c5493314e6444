#pragma once

#include <algorithm>

namespace zovaz {

// v kept within [lo, hi]. When the range is empty (lo > hi, a Dock or screen
// narrower than the margins around it) the lower bound wins, so the result is
// always the range's start rather than depending on v.
inline double clampInto(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

} // namespace zovaz
