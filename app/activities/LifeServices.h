#pragma once

#include "app/life/DesktopMonitors.h"
#include "platform/core/LifeSeams.h"
#include "platform/core/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zovaz {

class CatBrain;
class Clock;
class Profile;
class UsageStats;

// Wires the desktop's services to the cat for the whole run: the achievement
// toast, the daily streak, the calendar, the usage statistics, the network,
// the music and the battery. Any seam left empty is a service this machine
// does not have.
class LifeServices {
public:
    struct Seams {
        CatBrain& brain;
        Profile& profile;
        UsageStats& usage;
        Clock& clock;
        Scheduler& scheduler;
        NetworkWatch* network = nullptr;
        MusicPlayers* music = nullptr;
        BatterySource* battery = nullptr;
        CalendarSource* calendar = nullptr;
        DesktopActivity* desktop = nullptr;
        std::function<void()> meow; // the achievement's sound
    };
    explicit LifeServices(Seams seams);
    ~LifeServices();
    LifeServices(const LifeServices&) = delete;
    LifeServices& operator=(const LifeServices&) = delete;

    // Once per run.
    void startServices();
    // The settings' calendar switch. Turning it on where no calendar service
    // runs changes nothing and answers false.
    bool setCalendarEnabled(bool on);
    // Whether a calendar service runs here (the switch says so when not).
    bool calendarAvailable() const;
    bool calendarRunning() const { return calendar_ && calendar_->running(); }
    void checkBattery();

    MusicMonitor& music() { return music_; }

private:
    Seams s_;
    std::shared_ptr<LifeServices*> alive_;
    MusicMonitor music_;
    std::unique_ptr<CalendarWatcher> calendar_;
    std::vector<Scheduler::TimerId> timers_;
    bool started_ = false;

    std::function<void()> weakly(std::function<void(LifeServices&)> f);
};

} // namespace zovaz
