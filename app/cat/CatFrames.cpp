// When the cat next needs a tick: the earliest time at which its tick would
// change anything, so that the frame loop can let the frames in between pass.
// Whatever moves (a walk, a toy, a fall, the entry jump, a visitor) needs every
// frame; a resting cat needs a frame when its state ends, when a scheduled
// event comes due, when something shown around it expires, and when one of its
// needs reaches the next half point (the menu shows them rounded, and every
// need the behaviour compares is compared with a whole number). The side
// activities' part is in app/activities/ActivityFrames.cpp.
#include "app/cat/CatBrain.h"

#include "app/partner/PartnerService.h"
#include "app/profile/Extras.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/FrameLoop.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

constexpr double never = Clock::distantFuture;
constexpr double frameStep = 1.0 / 30.0; // the tick's interval
// Deadlines computed from a rate come this much early: a frame too early costs
// one frame, one too late would change what the cat does.
constexpr double early = 1e-3;

// When `value`, moving at `rate` points a second, reaches the next half point.
double nextHalfPoint(double value, double rate, double now) {
    if (rate == 0 || !std::isfinite(value))
        return never;
    const double step = 0.5;
    double target = rate > 0 ? std::floor(value / step) * step + step : std::ceil(value / step) * step - step;
    if (rate < 0 && target < 0)
        return never; // held at 0
    if (rate > 0 && target > 100)
        return never; // held at 100
    return now + std::max(0.0, (target - value) / rate - early);
}

} // namespace

double CatBrain::needsNextFrameAt(double t) const {
    if (extras_.relaxed())
        return std::max({hunger(), hygiene(), energy(), happiness()}) < 70 ? t : never; // the floor is applied on the next tick
    const int low = int(hunger < 20) + int(hygiene < 20) + int(energy < 20);
    const double perHour = 1.0 / 3600;
    double next = never;
    if (hunger > 0)
        next = std::min(next, nextHalfPoint(hunger, -12 * perHour, t));
    if (hygiene > 0)
        next = std::min(next, nextHalfPoint(hygiene, -8 * perHour, t));
    if (state == CatState::sleeping)
        next = std::min(next, energy < 100 ? nextHalfPoint(energy, (rest.sleepingOnBed ? 270 : 180) * perHour, t) : never);
    else if (energy > 0)
        next = std::min(next, nextHalfPoint(energy, -7 * perHour, t));
    if (happiness > 0)
        next = std::min(next, nextHalfPoint(happiness, -5 * (1 + low) * perHour, t));
    return next;
}

double CatBrain::nextFrameAt(double t) { return std::min(firmFrameAt(t), lookFrameAt(t)); }

double CatBrain::firmFrameAt(double t) {
    const double next = std::min(restingNextFrameAt(t), activitiesNextFrameAt(t));
    // A look that comes first changes no need: the needs' rates hold until then.
    frames.framesQuietUntil = next;
    frames.framesQuietNeeds.sleeping = state == CatState::sleeping;
    frames.framesQuietNeeds.onBed = rest.sleepingOnBed;
    return next;
}

// The frames the loop let pass (it runs the first frame at or after the time
// the cat gave; a longer gap is a stall, which the tick takes as one short
// step) count for the needs a frame at a time, at the rates they had, as if
// each had been ticked.
void CatBrain::catchUpFrames(double t) {
    if (frames.ticking || !frames.frameLoop || frames.framesQuietUntil <= motion.lastTick)
        return;
    // Up to the last beat before now (in a tick: before this one), on the
    // loop's own instants, so that the tick's step is the beat's.
    const double upTo = std::min(frames.frameLoop->beatBefore(t), frames.framesQuietUntil + frameStep);
    const double passed = std::round((upTo - motion.lastTick) / frameStep);
    if (passed < 1)
        return;
    frames.ticking = true;
    // Steps that add up to the time that passed exactly (the beats are not
    // exactly a thirtieth of a second apart).
    catchUpNeeds(passed, (upTo - motion.lastTick) / passed, frames.framesQuietNeeds);
    frames.ticking = false;
    motion.lastTick = upTo;
}

void CatBrain::beforeChange() { catchUpFrames(now()); }

double CatBrain::restingNextFrameAt(double t) const {
    // Moving, held, falling or anything with a motion of its own: every frame.
    if (intro->has_value() || isHeld || motion.dropping || panel.panelStage != 0 || toy != ToyMode::none || mouse->has_value() ||
        ball->has_value() || bunny->has_value() || !pours->empty() || !fishes->empty())
        return t;
    const bool sleeping = state == CatState::sleeping;
    if (!sleeping && !isIdleState(state))
        return t; // walking, going somewhere, eating, bathing, a special move...
    const bool free = !intro->has_value() && !focusMode && !carrierMode;
    if (companion->active || (profile_.companionSkin().has_value() && free))
        return t;
    if (partnerCat->active || (partner_.status() == PartnerService::Status::linked && free && partner_.partner().has_value()))
        return t;

    double next = needsNextFrameAt(t);
    const auto at = [&next](double when) { next = std::min(next, when); };
    at(schedule.nextBunnyAt);

    // What is shown around the cat, until it expires.
    if (bubble->has_value())
        at(play.bubbleUntil);
    if (!play.waitingBubbles.empty())
        at(play.bubbleReadAt);
    if (snowing)
        at(play.snowUntil);
    if (play.yarnEnd)
        at(*play.yarnEnd + yarnTrailLinger);
    for (const IconShake& s : iconShakes.get())
        at(s.born + iconShakeLifetime(s.kind));
    for (const Effect& e : effects.get())
        at(e.born + e.life);
    if (care.bowlExpireAt)
        at(*care.bowlExpireAt);

    // The behaviour's steps (CatBehaviour.cpp) for a resting cat.
    if (focusMode) {
        if (state != CatState::inBox)
            return t;
        if (!carrierMode && focusEndsAt->has_value())
            at(*focusEndsAt());
    }
    if (profile_.weatherOn() && !focusMode)
        at(schedule.nextWeatherAt);
    if (focusMode)
        return next;
    if (energy <= 0 && !sleeping)
        return t;
    if (house_.catInside())
        return next; // it leaves when hungry (a need's half point) or when the house goes
    if (!rest.idleSleeping && hunger >= 25 && isIdleOrWalking())
        at(rest.lastActivity + rest.idleAfter);
    if (!ball->has_value() && !bunny->has_value() && isIdleOrWalking())
        at(schedule.nextMouseAt);
    if (sleeping) {
        if (!rest.idleSleeping) {
            // Rested enough, or hungry for a bowl: it wakes on the next tick
            // (as it does when it lies down so).
            if (energy >= 98 || (energy > 30 && hunger < 50 && wantsBowl()))
                return t;
            at(rest.sleepUntil);
        }
        return next;
    }
    if (wantsBowl() || liveBall())
        return t;
    at(motion.stateUntil);
    return next;
}

void addCatToFrames(FrameLoop& loop, CatBrain& cat) {
    cat.frames.frameLoop = &loop;
    QPointer<CatBrain> self(&cat);
    loop.add({[self] {
                  if (self)
                      self->tick();
              },
              [self](double now) { return self ? self->firmFrameAt(now) : Clock::distantFuture; }, 0,
              [self](double now) { return self ? self->lookFrameAt(now) : Clock::distantFuture; }});
    // Whatever the cat's tick reads that changes outside a frame wakes the loop.
    const auto wake = [&loop] { loop.wake(); };
    QObject::connect(&cat, &CatBrain::changed, &cat, wake);
    QObject::connect(&cat.extras(), &Extras::changed, &cat, wake);
    QObject::connect(&cat.profile(), &Profile::changed, &cat, wake);
    QObject::connect(&cat.house(), &HouseState::changed, &cat, wake);
    QObject::connect(&cat.partnerService(), &PartnerService::changed, &cat, wake);
}

} // namespace zovaz
