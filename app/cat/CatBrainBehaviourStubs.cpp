// Stand-ins for the cat's behaviour steps, so that the tick runs end to end.
// They keep the cat alive in the simplest way (pours and fish expire, the cat
// sits, looks around, walks and sleeps when tired); the real behaviour replaces
// this file as a whole.
#include "app/cat/CatBrain.h"

#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

void CatBrain::updateToyPoint() {}

// The read-only scan comes first, so a tick in which no pour has expired never opens an edit on
// the list. updateFishes() works the same way.
void CatBrain::updatePours(double now) {
    if (std::any_of(pours->begin(), pours->end(), [now](const Pour& p) { return !pourAlive(p, now); }))
        pours.edit([now](auto& list) { std::erase_if(list, [now](const Pour& p) { return !pourAlive(p, now); }); });
}

void CatBrain::updateFishes(double now) {
    if (std::any_of(fishes->begin(), fishes->end(), [now](const Fish& f) { return !fishAlive(f, now); }))
        fishes.edit([now](auto& list) { std::erase_if(list, [now](const Fish& f) { return !fishAlive(f, now); }); });
}

void CatBrain::updateIntro(double) {}
void CatBrain::updateMouse(double, double) {}
void CatBrain::updateBall(double, double) {}

// Each state has its own way out: sleeping ends by energy, walking by arrival, and the rest once
// stateUntil has passed. Only then is something new chosen.
void CatBrain::updateBehaviour(double now, double dt) {
    constexpr double walkSpeed = 60;
    if (state == CatState::sleeping) {
        // Sleep starts below 20 and ends at 100, so a cat near one threshold does not flip in and
        // out of sleep.
        if (energy >= 100)
            setState(CatState::stretching, 1.5);
        return;
    }
    if (state == CatState::walking) {
        const double step = walkSpeed * dt;
        const double gap = walkTarget - x;
        // With dt 0.1 the step is 6: a gap of 4 lands exactly on the target, where a full step
        // would overshoot and turn the cat back and forth.
        if (std::fabs(gap) <= step) {
            x = walkTarget;
            setState(CatState::sitting, random().uniform(2, 6));
        } else {
            facingRight = gap > 0;
            x = x + std::copysign(step, gap);
        }
        return;
    }
    if (now < stateUntil)
        return;
    if (energy < 20) {
        sleepingOnBed = false;
        setState(CatState::sleeping, 0);
        return;
    }
    // The thresholds are cumulative: 0.4 for a walk, then 0.2 each for looking up, lying and
    // sitting. A pick of 0.65 means lying.
    const double pick = random().randomInRange(0, 1);
    if (pick < 0.4) {
        walkTarget = random().uniform(minX, maxX);
        setState(CatState::walking, 0);
    } else if (pick < 0.6) {
        setState(CatState::lookingUp, random().uniform(1.5, 3));
    } else if (pick < 0.8) {
        setState(CatState::lying, random().uniform(4, 10));
    } else {
        setState(CatState::sitting, random().uniform(2, 6));
    }
}

void CatBrain::clampToScreen() {}

bool CatBrain::isIdleOrWalking() const {
    switch (state()) {
    case CatState::sitting:
    case CatState::standing:
    case CatState::stretching:
    case CatState::lookingUp:
    case CatState::lying:
    case CatState::dancing:
    case CatState::playing:
    case CatState::petted:
    case CatState::meowing:
    case CatState::walking:
        return true;
    // A state not listed above, such as sleeping or held, counts as busy, and so will a new one
    // until it is added.
    default:
        return false;
    }
}

} // namespace zovaz
