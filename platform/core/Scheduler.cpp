/*
 * Runs delayed, repeating and posted tasks, either on the Qt event loop or on a clock that moves
 * only when told to. On the Qt side a timer has a QTimer of its own or joins a beat, one QTimer
 * shared by repeats of the same short interval; ids come from one counter, so an id belongs to one
 * kind at most. The manual side keeps timers in a queue ordered by due time that advance() drains,
 * running posted tasks before the first timer and after each one. In both, a task may start or
 * cancel timers while it runs, its own included.
 */
#include "platform/core/Scheduler.h"

#include "platform/core/Clock.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zovaz {

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {}

namespace {
// Rounded to the nearest millisecond, negatives to 0: 1/30 s gives 33.
int milliseconds(double seconds) { return std::max(0, int(std::lround(seconds * 1000.0))); }
constexpr int longestSharedInterval = 100;
constexpr std::size_t idleTimersKept = 4;
} // namespace

QtScheduler::~QtScheduler() {
    for (auto& [id, timer] : timers_)
        delete timer;
    for (QTimer* timer : idle_)
        delete timer;
    for (auto& [ms, beat] : beats_)
        delete beat.timer;
}

Scheduler::TimerId QtScheduler::start(double interval, bool once, Task task) {
    const TimerId id = next_++;
    QTimer* timer = nullptr;
    if (!idle_.empty()) {
        timer = idle_.back();
        idle_.pop_back();
    } else {
        timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        // Connected once for the QTimer's whole life; fire() looks up whom it serves now, so a
        // reused one needs no new connection.
        connect(timer, &QTimer::timeout, this, [this, timer] { fire(timer); });
    }
    timer->setSingleShot(once);
    timer->setInterval(milliseconds(interval));
    uses_[timer] = Use{id, once, std::move(task)};
    timers_[id] = timer;
    timer->start();
    return id;
}

void QtScheduler::fire(QTimer* timer) {
    const auto use = uses_.find(timer);
    if (use == uses_.end())
        return;
    if (!use->second.once) {
        Task task = use->second.task; // the task may cancel itself
        task();
        return;
    }
    // The task is moved out first because release() destroys the Use that holds it. Releasing
    // before running lets the task start a timer on this same QTimer.
    Task task = std::move(use->second.task);
    release(use->second.id);
    task();
}

// Does nothing for an id already gone, such as a one-shot cancelled after it fired. A surplus
// QTimer goes through deleteLater() because this can run inside its own timeout signal.
void QtScheduler::release(TimerId id) {
    const auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    QTimer* timer = it->second;
    timers_.erase(it);
    timer->stop();
    uses_.erase(timer);
    if (idle_.size() < idleTimersKept)
        idle_.push_back(timer);
    else
        timer->deleteLater();
}

Scheduler::TimerId QtScheduler::repeat(double interval, Task task) {
    const int ms = milliseconds(interval);
    // 1/30 s (33 ms) shares a beat; 0.5 s (500 ms) gets a QTimer of its own.
    if (ms == 0 || ms > longestSharedInterval)
        return start(interval, false, std::move(task));
    const TimerId id = next_++;
    Beat& beat = beats_[ms];
    if (!beat.timer) {
        beat.timer = new QTimer(this);
        beat.timer->setTimerType(Qt::PreciseTimer);
        beat.timer->setInterval(ms);
        connect(beat.timer, &QTimer::timeout, this, [this, ms] { fireBeat(ms); });
        beat.timer->start();
    }
    beat.tasks.emplace_back(id, std::move(task));
    beatOf_[id] = ms;
    return id;
}

void QtScheduler::fireBeat(int ms) {
    auto it = beats_.find(ms);
    if (it == beats_.end())
        return;
    // A task may start or cancel timers, this beat's included: only the tasks
    // started before this firing run, and only while they are still there.
    std::vector<TimerId> due;
    due.reserve(it->second.tasks.size());
    for (const auto& [id, task] : it->second.tasks)
        due.push_back(id);
    for (TimerId id : due) {
        // Looked up afresh for each id: the task before may have erased the beat or made its
        // vector reallocate.
        auto beat = beats_.find(ms);
        if (beat == beats_.end())
            return;
        auto& tasks = beat->second.tasks;
        auto t = std::find_if(tasks.begin(), tasks.end(), [id](const auto& e) { return e.first == id; });
        if (t == tasks.end())
            continue;
        Task task = t->second; // the task may cancel itself
        task();
    }
}

Scheduler::TimerId QtScheduler::after(double delay, Task task) { return start(delay, true, std::move(task)); }

void QtScheduler::post(Task task) { QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection); }

void QtScheduler::cancel(TimerId id) {
    if (auto b = beatOf_.find(id); b != beatOf_.end()) {
        const int ms = b->second;
        beatOf_.erase(b);
        auto beat = beats_.find(ms);
        auto& tasks = beat->second.tasks;
        // Relies on beatOf_ and the beat's tasks changing together: the id must be found, as
        // erasing end() is undefined.
        tasks.erase(std::find_if(tasks.begin(), tasks.end(), [id](const auto& e) { return e.first == id; }));
        if (tasks.empty()) {
            beat->second.timer->stop();
            beat->second.timer->deleteLater();
            beats_.erase(beat);
        }
        return;
    }
    release(id);
}

Scheduler::TimerId ManualScheduler::add(double delay, double interval, Task task) {
    const TimerId id = next_++;
    const Timer timer{clock_.now() + std::max(0.0, delay), interval, order_++, std::make_shared<const Task>(std::move(task))};
    timers_[id] = timer;
    queue_.emplace(timer.due, timer.order, id);
    return id;
}

Scheduler::TimerId ManualScheduler::repeat(double interval, Task task) {
    // A zero interval would fire forever within one advance.
    return add(interval, std::max(interval, 1e-6), std::move(task));
}

Scheduler::TimerId ManualScheduler::after(double delay, Task task) { return add(delay, 0.0, std::move(task)); }

void ManualScheduler::post(Task task) { posted_.push_back(std::move(task)); }

void ManualScheduler::cancel(TimerId id) {
    const auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    // The key must equal the queued one exactly, so due and order change only together with the
    // queue entry.
    queue_.erase({it->second.due, it->second.order, id});
    timers_.erase(it);
}

void ManualScheduler::runPosted() {
    while (!posted_.empty()) {
        // Taken out whole, so tasks posted meanwhile form the next batch instead of growing the
        // vector being walked.
        auto batch = std::move(posted_);
        posted_.clear();
        for (auto& task : batch)
            task();
    }
}

void ManualScheduler::advance(double seconds) {
    const double end = clock_.now() + std::max(0.0, seconds);
    runPosted();
    // Timers due exactly at the end fire too, as do those that tasks start within the span.
    while (!queue_.empty() && std::get<0>(*queue_.begin()) <= end) {
        // A repeating timer goes back into the queue in the same node: most
        // firings are of repeating timers, and they allocate nothing.
        auto node = queue_.extract(queue_.begin());
        const TimerId id = std::get<2>(node.value());
        Timer& timer = timers_.at(id);
        clock_.set(std::max(clock_.now(), timer.due));
        const std::shared_ptr<const Task> task = timer.task; // the task may cancel its own timer
        if (timer.interval > 0) {
            // Counted from the last due time, so firings don't drift. The new order puts it behind
            // equal due times: with repeat(0.5) then after(1.0) started at 0, the one-shot fires
            // first at 1.0.
            timer.due += timer.interval;
            timer.order = order_++;
            node.value() = {timer.due, timer.order, id};
            queue_.insert(std::move(node));
        } else {
            timers_.erase(id);
        }
        (*task)();
        runPosted();
    }
    clock_.set(std::max(clock_.now(), end));
}

} // namespace zovaz
