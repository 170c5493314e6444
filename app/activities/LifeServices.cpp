/*
 * Turns reports from the machine's services into calls on the cat, the profile and the usage
 * statistics. Construction only prepares the calendar watcher; startServices installs the
 * callbacks and the repeating timers, and the destructor cancels those timers. Callbacks given to
 * outside objects hold a weak pointer to alive_, so one that arrives after destruction finds
 * nothing to call. Music reports take a detour through music_, whose own callbacks then tell the
 * cat.
 */
#include "app/activities/LifeServices.h"

#include "app/cat/CatBrain.h"
#include "app/life/Achievements.h"
#include "app/life/UsageStats.h"
#include "app/profile/Profile.h"

namespace zovaz {

// alive_ is a token that holds the address of this object. s_ must stay declared before music_,
// which is built from its scheduler.
LifeServices::LifeServices(Seams seams) : s_(std::move(seams)), alive_(std::make_shared<LifeServices*>(this)), music_(s_.scheduler) {
    if (s_.calendar)
        calendar_ = std::make_unique<CalendarWatcher>(*s_.calendar, s_.clock, s_.scheduler);
}

LifeServices::~LifeServices() {
    // First, so that later callbacks find the token gone. The network and music callbacks are not
    // withdrawn here and rely on this.
    alive_.reset();
    for (auto id : timers_)
        s_.scheduler.cancel(id);
    // Without a start this object installed no hook, so it leaves the profile's hook alone.
    if (started_)
        s_.profile.setAchievementHook(nullptr);
}

// Wraps f so that it runs only while the token exists. The token tells whether the object is still
// there; it does not keep it alive.
std::function<void()> LifeServices::weakly(std::function<void(LifeServices&)> f) {
    std::weak_ptr<LifeServices*> weak = alive_;
    return [weak, f = std::move(f)] {
        if (auto self = weak.lock())
            f(**self);
    };
}

void LifeServices::startServices() {
    if (started_)
        return;
    // A second call would double the timers.
    started_ = true;
    std::weak_ptr<LifeServices*> weak = alive_;
    // 1. the achievement toast  2. today's visit to the streak
    s_.profile.setAchievementHook([weak, meow = s_.meow](const Achievement& a) {
        if (auto self = weak.lock())
            (*self)->s_.brain.announceAchievement(a.title);
        if (meow)
            meow();
    });
    // Both calls come after the hook is set, so an achievement they unlock is announced.
    s_.profile.touchStreak();
    s_.profile.checkAchievements();
    // 3., 4. the calendar, when switched on
    if (calendar_) {
        calendar_->onEvent = weakly([](LifeServices& l) { l.s_.brain.reactToCalendarEvent(); });
        if (s_.profile.calendarOn() && calendar_->available())
            calendar_->start();
    }
    // 5., 6. the usage statistics
    if (s_.desktop)
        timers_.push_back(s_.scheduler.repeat(5, weakly([](LifeServices& l) { l.s_.usage.usageTick(5, *l.s_.desktop); })));
    timers_.push_back(s_.scheduler.repeat(60, weakly([](LifeServices& l) { l.s_.usage.saveUsage(); })));
    // 8. the streak alone, every 10 minutes
    timers_.push_back(s_.scheduler.repeat(600, weakly([](LifeServices& l) { l.s_.profile.touchStreak(); })));
    // 9. the network
    if (s_.network)
        s_.network->start([weak](bool online) {
            if (auto self = weak.lock())
                (*self)->s_.brain.reactToNetwork(online);
        });
    // 10. the music
    music_.onChange = [this](bool playing) { s_.brain.reactToMusic(playing); };
    // A plain this will do, as the callback is stored in a member. Both are set before the players
    // start, so the first report finds them.
    music_.onTrack = [this] { s_.brain.reactToNewTrack(); };
    if (s_.music)
        s_.music->start(
            [weak](const QString& state, const QString& track) {
                if (auto self = weak.lock())
                    (*self)->music_.handleReport(state, track);
            },
            [weak] {
                if (auto self = weak.lock())
                    (*self)->music_.playerLeft();
            });
    // 11. the battery, now and every 20 s
    checkBattery();
    timers_.push_back(s_.scheduler.repeat(20, weakly([](LifeServices& l) { l.checkBattery(); })));
}

// Switching on without a service returns before the profile is touched. Switching off is stored
// even without one, and startServices reads the stored choice on the next run.
bool LifeServices::setCalendarEnabled(bool on) {
    if (on && !calendarAvailable())
        return false;
    s_.profile.setCalendarOn(on);
    s_.profile.save();
    // Reached only when switching off, as switching on needs a calendar.
    if (!calendar_)
        return true;
    if (on)
        calendar_->start();
    else
        calendar_->stop();
    return true;
}

bool LifeServices::calendarAvailable() const { return calendar_ && calendar_->available(); }

void LifeServices::checkBattery() {
    if (!s_.battery)
        return;
    // An empty reading is skipped and the cat hears nothing.
    if (const auto reading = s_.battery->read())
        s_.brain.handlePower(reading->percent, reading->onAC);
}

} // namespace zovaz
