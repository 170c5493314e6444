// Play: the pointer toys (wand and laser) that the cat chases, watches,
// pounces and leaps at; the thrown ball and yarn ball with their physics; and
// the mouse that comes out of the Trash and runs from the cat.
#include "app/cat/CatBrain.h"

#include "app/life/Achievements.h"
#include "app/model/Ranges.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

constexpr double wandLow = 25;
constexpr double wandHigh = 150;
constexpr double chaseBeyond = 45;
constexpr double fastChaseBeyond = 220;
constexpr double leapAbove = 60;

constexpr double throwSpeed = 320;
constexpr double groundFriction = 0.4; // speed kept per second on the ground
constexpr double ballGravity = 1800;
constexpr double bounceBelow = 90;
constexpr double wallOut = 20;
constexpr double fadeTime = 1.3;

constexpr double mouseStill = 0.55;
constexpr double mouseHomeAfter = 12;
constexpr double mouseEscapes = 20;

} // namespace

// ---- pointer toys ------------------------------------------------------------

void CatBrain::setToyMode(ToyMode mode) {
    if (focusMode)
        return;
    toy = mode;
    if (mode == ToyMode::none) {
        setState(CatState::sitting, 1);
        return;
    }
    // A pointer toy takes the ball away, and throwBall refuses while a toy is out, so the cat does
    // not have both to follow.
    ball = std::nullopt;
    motion.fastChase = false;
    setState(CatState::watchingToy, 0);
}

void CatBrain::updateToyPoint() {
    if (toy == ToyMode::none || !hooks.pointerProvider)
        return;
    // When the pointer is unknown the last toy point stays, and the cat goes on with that.
    const auto p = hooks.pointerProvider();
    if (!p)
        return;
    if (toy == ToyMode::wand)
        toyPoint = QPointF(p->x(), clampInto(p->y(), wandLow, wandHigh));
    else
        toyPoint = QPointF(p->x(), 0);
}

// One step of the toy game. A pounce or leap under way is finished first; otherwise the cat runs
// until it is within 45 of the toy, watches it for half a second, then leaps or pounces and
// watches again.
void CatBrain::updateToyChase(double t, double dt) {
    // The target is held inside the walking range, so a pointer beyond the Dock's end draws the
    // cat only as far as that end.
    const double tx = clampInto(toyPoint->x(), dock.minX, dock.maxX);
    const double dx = tx - x;
    const bool high = toy == ToyMode::wand && toyPoint->y() > leapAbove;

    if (state == CatState::pouncing) {
        if (t >= motion.stateUntil) {
            // The catch is judged when the pounce ends: a toy that has moved 60 or more away by
            // then earns no happiness.
            if (std::fabs(tx - x) < 60)
                happiness = std::min(100.0, happiness + 2);
            setState(CatState::watchingToy, 0);
        }
        return;
    }
    if (state == CatState::leaping) {
        walkStep(tx, 140, dt);
        if (t >= motion.stateUntil) {
            if (std::fabs(tx - x) < 70)
                happiness = std::min(100.0, happiness + 2);
            setState(CatState::watchingToy, 0);
        }
        return;
    }
    if (std::fabs(dx) > chaseBeyond) {
        motion.fastChase = std::fabs(dx) > fastChaseBeyond;
        // Entered only once per chase, because setState would restart the state's clock on every
        // tick.
        if (state != CatState::chasingToy)
            setState(CatState::chasingToy, 0);
        walkStep(tx, motion.fastChase ? 320 : 170, dt);
        return;
    }
    if (state == CatState::watchingToy) {
        if (t - motion.stateStart > 0.5) {
            facingRight = dx >= 0;
            if (high) {
                // A wand held at 100 gives a leap of 70.
                motion.leapHeight = clampInto(0.7 * toyPoint->y(), 40, 110);
                setState(CatState::leaping, 0.86);
            } else {
                setState(CatState::pouncing, 0.7);
            }
        }
        return;
    }
    facingRight = dx >= 0;
    setState(CatState::watchingToy, 0);
}

// ---- the ball ------------------------------------------------------------------

void CatBrain::throwBall(bool yarnBall) {
    wakeUp();
    if (ball->has_value() || toy != ToyMode::none || focusMode)
        return;
    profile().addToCounter(counters::balls, 1);
    Ball b;
    // The upper bound keeps the range at least 1 wide, even if the Dock's limits are equal or
    // reversed.
    b.x = random().uniform(dock.minX, std::max(dock.maxX, dock.minX + 1));
    b.vx = random().randomInRange(0, 1) < 0.5 ? throwSpeed : -throwSpeed;
    b.yarn = yarnBall;
    ball = b;
    yarn = yarnBall ? std::vector<double>{b.x} : std::vector<double>{};
    play.yarnEnd.reset();
    // A cat busy with something else carries on, and the ball rolls without it.
    if (isIdleOrWalking())
        setState(CatState::chasingBall, 0);
}

void CatBrain::updateBall(double t, double dt) {
    if (!ball->has_value())
        return;
    // The step works on a copy and assigns it once at the end, since every assignment to a
    // published field is reported to its owner.
    Ball b = *ball();
    const bool onGround = b.y <= 0;
    b.x += b.vx * dt;
    // Raising the friction to the power dt makes the slowing independent of the tick rate: from
    // 320 the ball is down to 128 after one second, in one step or in many.
    if (onGround)
        b.vx *= std::pow(groundFriction, dt);
    b.vy -= ballGravity * dt;
    b.y += b.vy * dt;
    if (b.y <= 0) {
        b.y = 0;
        // Each bounce returns half the speed: a fall at 400 rebounds at 200, then 100, then 50,
        // and the next landing stops it. Gravity also pulls on a resting ball, but at 60 ticks a
        // second that adds only 30, below the limit, so it lies still.
        b.vy = std::fabs(b.vy) > bounceBelow ? -0.5 * b.vy : 0;
    }
    if (b.x < dock.minX - wallOut) {
        b.x = dock.minX - wallOut;
        // Taking the absolute value first sends the ball inwards whatever its sign was, so it
        // cannot be caught flipping at the wall.
        b.vx = std::fabs(b.vx) * 0.7;
    }
    if (b.x > dock.maxX + wallOut) {
        b.x = dock.maxX + wallOut;
        b.vx = -std::fabs(b.vx) * 0.7;
    }
    if (b.fadeStart && t - *b.fadeStart > fadeTime) {
        ball = std::nullopt;
        return;
    }
    ball = b;
}

// ---- the mouse -----------------------------------------------------------------

void CatBrain::maybeSpawnMouse() {
    switch (state.get()) {
    case CatState::sleeping:
    case CatState::eating:
    case CatState::goingToTrash:
    case CatState::enteringTrash:
    case CatState::inTrash:
    case CatState::leavingTrash: return;
    default: break;
    }
    if (house().catInside() || mouse->has_value() || focusMode || editMode || toy != ToyMode::none)
        return;
    const double t = now();
    play.lastMouseAt = t;
    rest.lastActivity = t;
    // The two past times mean that no sprint and no forced turn is running; the first sprint is
    // due 1.2 seconds from now.
    mouse = Mouse{dock.trashX.value_or(dock.maxX - 40), 1, t, Clock::distantPast, t + 1.2, Clock::distantPast};
    if (isIdleOrWalking())
        setState(CatState::chasingMouse, 0);
}

// The mouse sits still at first, then flees from the cat, and after 12 seconds runs home and
// vanishes once within 20 of it.
void CatBrain::updateMouse(double t, double dt) {
    if (!mouse->has_value())
        return;
    Mouse m = *mouse();
    const double age = t - m.born;
    if (age <= mouseStill)
        return;
    const double home = dock.trashX.value_or(dock.maxX - 40);
    auto sprintClock = [&] {
        if (t >= m.nextBurst) {
            // A sprint lasts half a second and the next is counted from its start, which leaves
            // 1.3 to 2.7 seconds of slower running between them.
            m.burstUntil = t + 0.5;
            m.nextBurst = t + random().uniform(1.8, 3.2);
        }
    };
    if (age > mouseHomeAfter) {
        if (std::fabs(home - m.x) < mouseEscapes) {
            mouse = std::nullopt;
            return;
        }
        m.dir = home >= m.x ? 1 : -1;
        sprintClock();
        m.x += m.dir * 150 * dt;
        mouse = m;
        return;
    }
    // Away from the cat, unless a turn at the edge still holds. Without that hold the next tick
    // would send the mouse straight back into the edge the cat has driven it to.
    if (t >= m.turnUntil)
        m.dir = m.x >= x ? 1 : -1;
    sprintClock();
    m.x += m.dir * (t < m.burstUntil ? 205 : 118) * dt;
    if (m.x < dock.minX || m.x > dock.maxX) {
        m.x = clampInto(m.x, dock.minX, dock.maxX);
        m.dir = -m.dir;
        // For one second it keeps the reversed direction, which lets it slip past the cat.
        m.turnUntil = t + 1;
    }
    mouse = m;
}

} // namespace zovaz
