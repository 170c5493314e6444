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

// The system clock for pacing: it never steps back. While the system clock runs
// it is the system clock; when the system clock is set back, this one goes on
// from where it was at the pace of the monotonic clock until the system clock
// has caught up again (a clock set forward, or time spent suspended, it
// follows at once). Frames, timers' dates and everything the cat compares
// with "now" run on it, so a clock set back a day freezes nothing; what must
// say the date the user sees (a save's time) reads SystemClock.
class SteadyClock final : public Clock {
public:
    double now() const override;
    static SteadyClock& shared();

    // For tests: the system and monotonic readings it is made of.
    SteadyClock(double (*system)(), double (*monotonic)()) : system_(system), monotonic_(monotonic) {}
    SteadyClock();

private:
    double (*system_)();
    double (*monotonic_)();
    mutable double last_ = 0;
    mutable double lastMonotonic_ = 0;
    mutable bool started_ = false;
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
