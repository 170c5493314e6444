#include "platform/core/Scheduler.h"

#include "platform/core/Clock.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zovaz {

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {}

QtScheduler::~QtScheduler() {
    for (auto& [id, timer] : timers_)
        delete timer;
}

Scheduler::TimerId QtScheduler::start(double interval, bool once, Task task) {
    const TimerId id = next_++;
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(once);
    timer->setInterval(std::max(0, int(std::lround(interval * 1000.0))));
    connect(timer, &QTimer::timeout, this, [this, id, once, task = std::move(task)] {
        if (once)
            cancel(id);
        task();
    });
    timers_[id] = timer;
    timer->start();
    return id;
}

Scheduler::TimerId QtScheduler::repeat(double interval, Task task) {
    return start(interval, false, std::move(task));
}

Scheduler::TimerId QtScheduler::after(double delay, Task task) {
    return start(delay, true, std::move(task));
}

void QtScheduler::post(Task task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void QtScheduler::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

Scheduler::TimerId ManualScheduler::add(double delay, double interval, Task task) {
    const TimerId id = next_++;
    timers_[id] = Timer{clock_.now() + std::max(0.0, delay), interval, order_++, std::move(task)};
    return id;
}

Scheduler::TimerId ManualScheduler::repeat(double interval, Task task) {
    // A zero interval would fire forever within one advance.
    return add(interval, std::max(interval, 1e-6), std::move(task));
}

Scheduler::TimerId ManualScheduler::after(double delay, Task task) {
    return add(delay, 0.0, std::move(task));
}

void ManualScheduler::post(Task task) { posted_.push_back(std::move(task)); }

void ManualScheduler::cancel(TimerId id) { timers_.erase(id); }

void ManualScheduler::runPosted() {
    while (!posted_.empty()) {
        auto batch = std::move(posted_);
        posted_.clear();
        for (auto& task : batch)
            task();
    }
}

void ManualScheduler::advance(double seconds) {
    const double end = clock_.now() + std::max(0.0, seconds);
    runPosted();
    for (;;) {
        auto best = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due > end)
                continue;
            if (best == timers_.end() || it->second.due < best->second.due
                || (it->second.due == best->second.due && it->second.order < best->second.order))
                best = it;
        }
        if (best == timers_.end())
            break;
        clock_.set(std::max(clock_.now(), best->second.due));
        Task task = best->second.task; // the task may cancel its own timer
        if (best->second.interval > 0) {
            best->second.due += best->second.interval;
            best->second.order = order_++;
        } else {
            timers_.erase(best);
        }
        task();
        runPosted();
    }
    clock_.set(std::max(clock_.now(), end));
}

} // namespace zovaz
