#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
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
//
// Repeating timers of the same short interval (a frame rate: at most 0.1 s)
// share one Qt timer and fire in the order they were started, so the cat's
// tick, the picture and the pointer check wake the process once a frame, not
// once each. A shared timer's first firing comes up to one interval early.
class QtScheduler final : public QObject, public Scheduler {
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;
    TimerId repeat(double interval, Task task) override;
    TimerId after(double delay, Task task) override;
    void post(Task task) override;
    void cancel(TimerId id) override;

    // Qt timers running (shared ones count once).
    std::size_t qtTimers() const { return timers_.size() + beats_.size(); }

private:
    struct Beat {
        QTimer* timer = nullptr;
        std::vector<std::pair<TimerId, Task>> tasks; // in starting order
    };
    // What a timer of its own serves now.
    struct Use {
        TimerId id = 0;
        bool once = false;
        Task task;
    };
    TimerId start(double interval, bool once, Task task);
    void fireBeat(int ms);
    void fire(QTimer* timer);
    // A timer of its own that served its task waits for the next one (a
    // sleeping frame loop starts one for each of its naps).
    void release(TimerId id);
    std::map<TimerId, QTimer*> timers_;
    std::map<QTimer*, Use> uses_;
    std::vector<QTimer*> idle_;
    std::map<int, Beat> beats_; // by interval in milliseconds
    std::map<TimerId, int> beatOf_;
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
    // How many timers were started, repeating ones once.
    std::size_t timersStarted() const { return std::size_t(next_ - 1); }

private:
    struct Timer {
        double due;
        double interval; // 0 for one-shots
        std::uint64_t order;
        // Shared, so that running a repeating task copies no closure.
        std::shared_ptr<const Task> task;
    };
    TimerId add(double delay, double interval, Task task);
    ManualClock& clock_;
    std::map<TimerId, Timer> timers_;
    // The timers in the order they fire: due time, then creation or last firing.
    std::set<std::tuple<double, std::uint64_t, TimerId>> queue_;
    std::vector<Task> posted_;
    TimerId next_ = 1;
    std::uint64_t order_ = 0;
};

} // namespace zovaz
