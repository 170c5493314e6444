#pragma once

#include "platform/core/LifeSeams.h"
#include "platform/core/Scheduler.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zovaz {

class Clock;

// Whether music plays, and when a new track begins while it does, from the
// players' reports. The first track seen after launch is never announced.
class MusicMonitor {
public:
    explicit MusicMonitor(Scheduler& scheduler);
    ~MusicMonitor();

    std::function<void(bool playing)> onChange;
    std::function<void()> onTrack;

    // A player's state ("Playing" plays) and track id (empty when unknown).
    void handleReport(const QString& state, const QString& track);
    // The player that reported playing went away without a last word.
    void playerLeft();

    bool playing() const { return playing_; }
    const QString& lastTrack() const { return lastTrack_; }

private:
    void setPlaying(bool value);
    Scheduler& scheduler_;
    std::shared_ptr<MusicMonitor*> alive_;
    QString lastTrack_;
    bool playing_ = false;
};

// Reports each calendar event once, when a poll finds it starting within the
// next 90 s; all-day events are skipped. Polls every 30 s while started; an
// answer that comes after stop() is dropped, and no poll is sent while the
// last one is unanswered.
class CalendarWatcher {
public:
    CalendarWatcher(CalendarSource& source, Clock& clock, Scheduler& scheduler);
    ~CalendarWatcher();

    std::function<void()> onEvent;

    void start();
    void stop();
    void check();
    bool running() const { return timer_.has_value(); }
    bool available() const { return source_.available(); }

private:
    void take(const std::vector<CalendarEvent>& events);

    CalendarSource& source_;
    Clock& clock_;
    Scheduler& scheduler_;
    std::optional<Scheduler::TimerId> timer_;
    QSet<QString> seen_;
    std::shared_ptr<CalendarWatcher*> alive_;
    quint64 run_ = 0;     // counts the starts and stops; an answer of an earlier run is dropped
    bool asking_ = false; // a poll is unanswered
};

} // namespace zovaz
