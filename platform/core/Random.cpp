/*
 * Turns raw 64-bit draws into reals, integers and identifiers. The scripted variant takes its
 * numbers from one queue shared by its three methods, so call order decides who gets which value;
 * once empty, it draws randomly.
 */
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {
constexpr double kTwoPow53 = 9007199254740992.0;

double unit53(std::uint64_t bits) { return double(bits & ((1ULL << 53) - 1)) / kTwoPow53; }
} // namespace

double Random::uniform(double lo, double hi) {
    // Written negated so that NaN bounds also return lo.
    if (!(lo < hi) || !std::isfinite(hi - lo))
        return lo;
    // 2^53 + 1 equally likely points, so both ends can come up.
    const std::uint64_t k = next64() % ((1ULL << 53) + 1);
    // Rounding could carry the sum just past hi.
    return std::min(hi, lo + (hi - lo) * (double(k) / kTwoPow53));
}

double Random::randomInRange(double lo, double hi) {
    if (!(lo < hi) || !std::isfinite(hi - lo))
        return lo;
    for (;;) {
        const double v = lo + (hi - lo) * unit53(next64());
        // The fraction stays below 1, yet rounding can still land on hi; drawing again keeps hi
        // excluded.
        if (v != hi)
            return v;
    }
}

std::int64_t Random::integer(std::int64_t lo, std::int64_t hi) {
    if (hi <= lo)
        return lo;
    std::uniform_int_distribution<std::int64_t> dist(lo, hi);
    return dist(engine_);
}

QString Random::uuid() {
    std::uint64_t a = next64(), b = next64();
    a = (a & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL; // version 4
    // The top two bits become 10, so the 17th hex digit is 8, 9, A or B.
    b = (b & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL; // RFC 4122 variant
    const QString hex = QStringLiteral("%1%2").arg(a, 16, 16, QLatin1Char('0')).arg(b, 16, 16, QLatin1Char('0')).toUpper();
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20, 12);
}

double ScriptedRandom::uniform(double lo, double hi) {
    if (script_.empty())
        return Random::uniform(lo, hi);
    const double v = script_.front();
    script_.pop_front();
    // Scripted numbers are results, not fractions: 7 asked within 0 to 5 gives 5. Ordering the
    // bounds keeps clamp valid when lo exceeds hi.
    return std::clamp(v, std::min(lo, hi), std::max(lo, hi));
}

double ScriptedRandom::randomInRange(double lo, double hi) {
    if (script_.empty())
        return Random::randomInRange(lo, hi);
    const double v = script_.front();
    script_.pop_front();
    return std::clamp(v, std::min(lo, hi), std::max(lo, hi));
}

std::int64_t ScriptedRandom::integer(std::int64_t lo, std::int64_t hi) {
    if (script_.empty())
        return Random::integer(lo, hi);
    const double v = script_.front();
    script_.pop_front();
    // Halves round away from zero: 2.5 gives 3.
    return std::clamp<std::int64_t>(std::llround(v), std::min(lo, hi), std::max(lo, hi));
}

} // namespace zovaz
