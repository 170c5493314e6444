/*
 * Moves the kitten as a small state machine, one step for each call of tick. A walk ends on
 * reaching `target`; a sit, sleep or dance ends at `until`, and a random draw then picks what
 * comes next. A visit is an ordinary walk with `visiting` set, which decides what happens on
 * arrival. The strip for the current mode comes from companionAnim, timed from `modeSince`.
 */
#include "app/life/Companion.h"

#include "app/model/StripLayout.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

// A given source is only borrowed and must outlive the kitten. `own_` is declared before
// `random_`, so it is already filled when `random_` takes its pointer.
Companion::Companion(Random* random) : own_(random ? nullptr : std::make_unique<Random>()), random_(random ? random : own_.get()) {}

Companion::~Companion() = default;

void Companion::setMode(Mode m, double now) {
    // Sitting on after a sit keeps `modeSince`, so the strip runs on without a jump.
    if (mode == m)
        return;
    mode = m;
    modeSince = now;
}

bool Companion::tick(double now, bool show, double dt, double ownX, double minX, double maxX) {
    if (active == show && !show)
        return false;
    const double lo = minX;
    // Keeps the range at least one point wide, even when the limits are equal or reversed.
    const double hi = std::max(maxX, minX + 1);
    const auto clamp = [lo, hi](double v) { return std::min(hi, std::max(v, lo)); };

    if (active != show) {
        active = show;
        if (!show)
            return false; // it vanishes where it stands
        // It comes into view beside the cat and sits a moment.
        x = clamp(ownX + 150);
        setMode(Mode::sit, now);
        // Set by hand, since setMode changes nothing if the kitten was already sitting when it was
        // hidden.
        modeSince = now;
        until = now + 2;
    }

    if (mode == Mode::walk) {
        const double d = target - x;
        // The stopping zone is 8 points wide, so at 55 points a second a step shorter than about
        // 0.145 s cannot jump across it.
        if (std::abs(d) < 4) {
            setMode(Mode::sit, now);
            if (visiting) {
                visiting = false;
                facingRight = ownX > x;
                until = now + 7;
                if (now - lastHeart > heartInterval) {
                    lastHeart = now;
                    return true;
                }
            } else {
                until = now + random_->uniform(4, 8);
            }
            return false;
        }
        // Not clamped to the distance left: a long step overshoots and the
        // kitten turns back on the next tick.
        facingRight = d > 0;
        x += (d > 0 ? 1 : -1) * speed * dt;
        return false;
    }

    if (now < until)
        return false;
    // One draw shares out the choices: 35% wander, 20% sit, 15% sleep, 15% visit, 15% dance. A
    // draw of 0.6 falls to sleep.
    const double r = random_->randomInRange(0, 1);
    if (r < 0.35) {
        target = random_->uniform(lo, hi);
        setMode(Mode::walk, now);
    } else if (r < 0.55) {
        setMode(Mode::sit, now);
        until = now + random_->uniform(4, 8);
    } else if (r < 0.70) {
        setMode(Mode::sleep, now);
        until = now + random_->uniform(12, 25);
    } else if (r < 0.85) {
        // Beside the cat rather than on it. Near an edge the clamp shortens the gap: a cat at 30
        // with the limit at 0 gives 0, not -30.
        target = clamp(random_->randomInRange(0, 1) < 0.5 ? ownX + 60 : ownX - 60);
        visiting = true;
        setMode(Mode::walk, now);
    } else {
        setMode(Mode::dance, now);
        until = now + 3;
    }
    return false;
}

SpriteAnim companionAnim(Companion::Mode mode) {
    switch (mode) {
    case Companion::Mode::walk: return catStrip(QStringLiteral("walk"), 8);
    case Companion::Mode::sleep: return catStrip(QStringLiteral("sleep"), 2);
    case Companion::Mode::dance: return catStrip(QStringLiteral("dance"), 6);
    case Companion::Mode::sit: break;
    }
    return catStrip(QStringLiteral("sit"), 6);
}

} // namespace zovaz
