// The bunny's visit: its house rises out of the Dock, it throws a treat, hops
// after it and eats, plays with the cat, hops home and the house sinks away.
#include "app/cat/CatBrain.h"

#include "app/life/Achievements.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

// Runs the visit as a chain of phases kept in one Bunny value. startBunny checks that the cat and
// the Dock are free and picks the places of house and treat; updateBunny starts a visit when
// nextBunnyAt comes, then moves it on by the time spent in the current phase or by the distance
// left. It works on a copy that it stores back at the end of the tick. The cat is steered through
// setState, and catArrived is read here but not set.
void CatBrain::startBunny() {
    if (bunny->has_value() || !profile().bunnyOn())
        return;
    if (focusMode || carrierMode || isHeld || intro->has_value() || house_.catInside() || rest.idleSleeping)
        return;
    if (mouse->has_value() || ball->has_value() || toy != ToyMode::none || !isIdleOrWalking())
        return;
    if (!dock.roomForBunny())
        return;
    const double t = now();
    const double lo = dock.minX + 60;
    // Keeps the range at least 1 wide on a short Dock, as uniform and clamp need ordered limits.
    const double hi = std::max(dock.minX + 61, dock.maxX - 60);
    const double cageX = random().uniform(lo, hi);
    double d = random().uniform(170, 280);
    if (random().chance(0.5))
        d = -d;
    double foodX = cageX + d;
    // On a Dock from 0 to 1000, a house at 200 with d = -250 gives -50, so the treat goes to 450.
    // On a Dock too short for either side, the clamp below brings it closer.
    if (foodX < lo || foodX > hi)
        foodX = cageX - d;
    foodX = std::clamp(foodX, lo, hi);
    rest.lastActivity = t;
    Bunny b;
    b.phase = Bunny::Phase::peeking;
    b.phaseStart = t;
    b.cageX = cageX;
    b.foodX = foodX;
    b.foodKind = int(random().integer(0, 3));
    b.style = profile().bunnyStyle();
    b.x = cageX;
    b.facingRight = true;
    b.visible = false;
    b.catArrived = false;
    b.catPlaying = false;
    b.lastHeart = Clock::distantPast;
    b.playCenter = 0;
    bunny = b;
}

void CatBrain::updateBunny(double t, double dt) {
    if (!bunny->has_value()) {
        if (t >= schedule.nextBunnyAt) {
            // Set before the attempt, so a refused start waits for another 15 to 30 minutes and is
            // not repeated on every tick.
            schedule.nextBunnyAt = t + random().uniform(900, 1800);
            startBunny();
        }
        return;
    }
    Bunny b = *bunny();
    const double age = t - b.phaseStart;
    auto enter = [&](Bunny::Phase p) {
        b.phase = p;
        b.phaseStart = t;
    };
    switch (b.phase) {
    case Bunny::Phase::peeking:
        if (age >= 1.4)
            enter(Bunny::Phase::throwing);
        break;
    case Bunny::Phase::throwing:
        if (age >= 1.1) {
            enter(Bunny::Phase::hopping);
            b.visible = true;
            b.x = b.cageX;
            b.facingRight = b.cageX <= b.foodX;
            // A busy cat is not called; the eating phase then runs to its time limit.
            if (isIdleOrWalking() && !isHeld)
                setState(CatState::goingToBunny, 0);
        }
        break;
    case Bunny::Phase::hopping:
        b.facingRight = b.foodX >= b.x;
        b.x += (b.facingRight ? 120 : -120) * dt;
        // Close enough counts as there, since a step rarely lands exactly; at 60 ticks a second it
        // is 2 pixels.
        if (std::fabs(b.foodX - b.x) < 8) {
            b.x = b.foodX;
            enter(Bunny::Phase::eating);
        }
        break;
    case Bunny::Phase::eating:
        // Eating takes at least 2.4 s and then waits for the cat, but not beyond 7 s.
        if (age >= 2.4 && (b.catArrived || age > 7)) {
            enter(Bunny::Phase::playing);
            b.facingRight = b.x <= x;
        }
        break;
    case Bunny::Phase::playing: {
        // Done once, on the first tick of play: the centre must stay fixed while b.x swings around
        // it.
        if (!b.catPlaying) {
            b.catPlaying = true;
            b.playCenter = b.x;
            if (isIdleState(state) || state == CatState::goingToBunny || state == CatState::walking)
                setState(CatState::chasingBunny, 0);
        }
        // The sine starts at 0, so the bunny leaves from its meal without a jump and swings 120
        // pixels to each side, once in about 3.7 s.
        const double nx = b.playCenter + 120 * std::sin(1.7 * age);
        b.facingRight = b.x <= nx;
        b.x = nx;
        if (t - b.lastHeart > 0.8) {
            b.lastHeart = t;
            static const char* const hearts[] = {"💖", "✨", "💕"};
            addEffect(QString::fromUtf8(hearts[random().integer(0, 2)]), (x + b.x) / 2 + random().uniform(-15, 15), -art.skinScale(95), 55,
                      1.3, 30);
        }
        if (age >= 5.2) {
            enter(Bunny::Phase::returning);
            b.facingRight = b.cageX >= b.x;
            if (state == CatState::chasingBunny) {
                facingRight = b.x > x;
                setState(CatState::pouncing, 0.8);
            }
        }
        break;
    }
    case Bunny::Phase::returning:
        b.facingRight = b.x <= b.cageX;
        b.x += (b.facingRight ? 144 : -144) * dt;
        if (std::fabs(b.cageX - b.x) < 10) {
            b.visible = false;
            // Changing the phase here makes the reward below come once per visit.
            enter(Bunny::Phase::leaving);
            happiness = std::min(100.0, happiness + 15);
            profile().addToCounter(counters::bunny, 1);
            pushWidgetSnapshot(true);
            if (isIdleOrWalking())
                setState(CatState::sitting, 2);
        }
        break;
    case Bunny::Phase::leaving:
        if (age >= 1.1) {
            bunny = std::nullopt;
            // Returns before the copy is stored, which would bring the bunny back.
            return;
        }
        break;
    }
    bunny = b;
}

} // namespace zovaz
