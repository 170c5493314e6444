#pragma once

namespace zovaz {

// Time as seconds since 1970-01-01 UTC. Everything that reads the time takes a
// Clock, so any behaviour can be tested at any instant.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;

    // The far ends of time used as "never" and "not yet" (0001-01-01 and 4001-01-01).
    static constexpr double distantPast = -62135596800.0;
    static constexpr double distantFuture = 64092211200.0;
};

class SystemClock final : public Clock {
public:
    double now() const override;
    static SystemClock& shared();
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1'800'000'000.0) : t_(start) {}
    double now() const override { return t_; }
    void set(double t) { t_ = t; }
    void advance(double seconds) { t_ += seconds; }

private:
    double t_;
};

} // namespace zovaz
