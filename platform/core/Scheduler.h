#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTimer;

namespace zovaz {

class ManualClock;

// Timers and the main queue. All callbacks run on the main thread.
class Scheduler {
public:
    using TimerId = std::uint64_t;
    using Task = std::function<void()>;

    virtual ~Scheduler() = default;
    // Fires every `interval` seconds until cancelled.
    virtual TimerId repeat(double interval, Task task) = 0;
    // Fires once after `delay` seconds.
    virtual TimerId after(double delay, Task task) = 0;
    // Runs on the next turn of the main loop.
    virtual void post(Task task) = 0;
    virtual void cancel(TimerId id) = 0;
};

// The Qt event loop. Precise timers, so a 1/30 s tick stays a 1/30 s tick;
// they keep firing while a menu is open, since Qt menus run the same loop.
class QtScheduler final : public QObject, public Scheduler {
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;
    TimerId repeat(double interval, Task task) override;
    TimerId after(double delay, Task task) override;
    void post(Task task) override;
    void cancel(TimerId id) override;

private:
    TimerId start(double interval, bool once, Task task);
    std::map<TimerId, QTimer*> timers_;
    TimerId next_ = 1;
};

// Virtual time for tests: advance() moves the clock and fires every due timer
// in order of due time (ties in order of creation), moving the clock to each.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(ManualClock& clock) : clock_(clock) {}
    TimerId repeat(double interval, Task task) override;
    TimerId after(double delay, Task task) override;
    void post(Task task) override;
    void cancel(TimerId id) override;

    void advance(double seconds);
    // Runs posted tasks (and tasks they post) until the queue is empty.
    void runPosted();
    std::size_t pendingTimers() const { return timers_.size(); }

private:
    struct Timer {
        double due;
        double interval; // 0 for one-shots
        std::uint64_t order;
        Task task;
    };
    TimerId add(double delay, double interval, Task task);
    ManualClock& clock_;
    std::map<TimerId, Timer> timers_;
    std::vector<Task> posted_;
    TimerId next_ = 1;
    std::uint64_t order_ = 0;
};

} // namespace zovaz
