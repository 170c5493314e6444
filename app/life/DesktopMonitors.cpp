/*
 * Turns player reports and calendar polls into callbacks for the owner. Work that finishes later
 * holds only a weak pointer to `alive_`, so it does nothing once its monitor is gone. MusicMonitor
 * applies each report through the scheduler, while CalendarWatcher also numbers its runs to tell a
 * late answer from a current one.
 */
#include "app/life/DesktopMonitors.h"

#include "platform/core/Clock.h"

#include <QLocale>

namespace zovaz {

MusicMonitor::MusicMonitor(Scheduler& scheduler) : scheduler_(scheduler), alive_(std::make_shared<MusicMonitor*>(this)) {}

MusicMonitor::~MusicMonitor() = default;

void MusicMonitor::handleReport(const QString& state, const QString& track) {
    // An empty id neither counts as a change nor clears `lastTrack_`, so a report without one
    // between two of the same track announces nothing.
    const bool newTrack = !track.isEmpty() && track != lastTrack_ && !lastTrack_.isEmpty();
    if (!track.isEmpty())
        lastTrack_ = track;
    const bool isPlaying = state == QStringLiteral("Playing");
    // The callbacks run after this report has been taken in.
    std::weak_ptr<MusicMonitor*> weak = alive_;
    scheduler_.post([weak, isPlaying] {
        if (auto self = weak.lock())
            (*self)->setPlaying(isPlaying);
    });
    // Posted after the state change, so onChange(true) comes before onTrack when both are due.
    if (newTrack && isPlaying)
        scheduler_.post([weak] {
            if (auto self = weak.lock(); self && (*self)->onTrack)
                (*self)->onTrack();
        });
}

void MusicMonitor::playerLeft() {
    // A report of playing may still wait to be applied: the player's leaving
    // goes after it, whatever `playing_` says now.
    std::weak_ptr<MusicMonitor*> weak = alive_;
    scheduler_.post([weak] {
        if (auto self = weak.lock())
            (*self)->setPlaying(false);
    });
}

void MusicMonitor::setPlaying(bool value) {
    if (value == playing_)
        return;
    playing_ = value;
    if (onChange)
        onChange(value);
}

CalendarWatcher::CalendarWatcher(CalendarSource& source, Clock& clock, Scheduler& scheduler)
    : source_(source), clock_(clock), scheduler_(scheduler), alive_(std::make_shared<CalendarWatcher*>(this)) {}

CalendarWatcher::~CalendarWatcher() {
    // Dropped first, so no late answer reaches a watcher being destroyed. The timer's callback
    // holds a plain `this`, and stop() must cancel it.
    alive_.reset();
    stop();
}

void CalendarWatcher::start() {
    // A second start would otherwise leave the first timer running beside the new one.
    stop();
    timer_ = scheduler_.repeat(30, [this] { check(); });
    check();
}

void CalendarWatcher::stop() {
    if (timer_)
        scheduler_.cancel(*timer_);
    timer_.reset();
    // An answer still on its way now carries an old number and is ignored. Clearing `asking_` as
    // well lets the next start poll at once.
    ++run_;
    asking_ = false;
}

void CalendarWatcher::check() {
    if (asking_)
        return;
    // Set before the request: an answer given within the call would otherwise be followed by a
    // flag that stays true and blocks later polls.
    asking_ = true;
    const double now = clock_.now();
    std::weak_ptr<CalendarWatcher*> weak = alive_;
    source_.events(now, now + 90, [weak, run = run_](std::vector<CalendarEvent> events) {
        const auto self = weak.lock();
        if (!self || (*self)->run_ != run)
            return;
        (*self)->asking_ = false;
        (*self)->take(events);
    });
}

void CalendarWatcher::take(const std::vector<CalendarEvent>& events) {
    for (const CalendarEvent& e : events) {
        if (e.allDay)
            continue;
        // The start is part of the key, so an event moved to another time, or a repeat under the
        // same id, is reported again. The shortest exact form keeps two different starts apart.
        const QString key =
            (e.id.isEmpty() ? e.title : e.id) + QLatin1Char('#') + QString::number(e.start, 'g', QLocale::FloatingPointShortest);
        if (seen_.contains(key))
            continue;
        // Noted before the callback, and kept through stop(), so neither a nested poll nor a
        // restart reports it twice.
        seen_.insert(key);
        if (onEvent)
            onEvent();
    }
}

} // namespace zovaz
