#pragma once

#include <QString>

#include <cstdint>
#include <deque>
#include <random>

namespace zovaz {

// The one source of randomness. Seeded, so a run can be repeated; every draw
// goes through next64() or a virtual draw, so tests can script the outcomes.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed'cafe'f00dULL) : engine_(seed) {}
    virtual ~Random() = default;

    // A uniform real on the closed range [lo, hi].
    virtual double uniform(double lo, double hi);
    // A uniform real on the half-open range [lo, hi): 53 random bits, drawn
    // again in the rare case rounding lands on hi. Empty or bad ranges give lo.
    virtual double randomInRange(double lo, double hi);
    // A uniform integer on the closed range [lo, hi].
    virtual std::int64_t integer(std::int64_t lo, std::int64_t hi);
    // True with probability p.
    bool chance(double p) { return randomInRange(0.0, 1.0) < p; }
    // An upper-case UUID of version 4, as "8-4-4-4-12" hex digits.
    QString uuid();

    void seed(std::uint64_t s) { engine_.seed(s); }
    std::uint64_t next64() { return engine_(); }

private:
    std::mt19937_64 engine_;
};

// For tests: each draw returns the next scripted value as it stands (clamped
// into the asked range); when the script runs out, draws fall back to the seeded
// generator. Integer draws round the scripted value.
class ScriptedRandom final : public Random {
public:
    using Random::Random;
    ScriptedRandom& then(double value) {
        script_.push_back(value);
        return *this;
    }
    std::size_t remaining() const { return script_.size(); }

    double uniform(double lo, double hi) override;
    double randomInRange(double lo, double hi) override;
    std::int64_t integer(std::int64_t lo, std::int64_t hi) override;

private:
    std::deque<double> script_;
};

} // namespace zovaz
