// Guests: a butterfly, a bird or a ladybug visits the Dock for 18 s. The cat
// may notice it, look up, chase it and pounce; a catch pays two bones.
#include "app/cat/CatBrain.h"

#include "app/profile/Profile.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zovaz {

namespace {

constexpr double visitSeconds = 18;
constexpr double chaseSeconds = 9;
constexpr double pounceReach = 45;

} // namespace

void CatBrain::spawnGuest(double t) {
    static const char* const emojis[] = {"🦋", "🐦", "🐞"};
    static const double speeds[] = {60, 50, 22};
    const int kind = int(std::clamp<std::int64_t>(random().integer(0, 2), 0, 2));
    Guest g;
    g.id = random().uuid();
    g.kind = kind;
    g.emoji = QString::fromUtf8(emojis[kind]);
    g.y = kind == 0 ? 80 : 0;
    if (random().chance(0.5)) {
        g.x = dock.minX + 10;
        g.vx = speeds[kind];
    } else {
        g.x = dock.maxX - 10;
        g.vx = -speeds[kind];
    }
    g.born = t;
    guest = g;
}

void CatBrain::updateGuest(double t, double dt) {
    if (!guest->has_value())
        return;
    Guest g = *guest();
    const double cx = x;

    g.phase += dt;
    if (t - g.born > visitSeconds)
        g.leaving = true;

    if (g.leaving) {
        g.y += 120 * dt;
        g.x += 1.5 * g.vx * dt;
        if (g.y > 240 || g.x < dock.minX - 60 || g.x > dock.maxX + 60) {
            guest = std::nullopt;
            return;
        }
    } else {
        g.x += g.vx * dt;
        switch (g.kind) {
        case 0: g.y = 75 + 25 * std::sin(3 * g.phase); break;
        case 1: g.y = 14 * std::fabs(std::sin(4 * g.phase)); break;
        default: g.y = 0; break;
        }
        // Past either end it heads back in (also when the Dock shrank under it).
        if (g.x < dock.minX - 10)
            g.vx = std::fabs(g.vx);
        else if (g.x > dock.maxX + 10)
            g.vx = -std::fabs(g.vx);

        if (!g.noticed && canAct() && isIdleState(state)) {
            g.noticed = true;
            facingRight = g.x > cx;
            addEffect(QStringLiteral("❗"), cx, -art.skinScale(110), 25, 1.2, 30);
            setState(CatState::lookingUp, 2.2);
            if (random().chance(0.5))
                activity.guestChaseUntil = t + chaseSeconds;
        }
    }

    const bool free = canAct() || state == CatState::walking || state == CatState::lookingUp;
    if (t < activity.guestChaseUntil && !g.leaving && free && !isHeld) {
        if (std::fabs(g.x - cx) < pounceReach) {
            activity.guestChaseUntil = Clock::distantPast;
            g.leaving = true;
            if (random().integer(0, 2) == 0) {
                addEffect(QStringLiteral("✨"), cx, -art.skinScale(110), 30, 1.6, 30);
                say(QStringLiteral("YAKALADIM!"), 3);
                profile().addBones(2); // saves
                setState(CatState::pouncing, 1);
                captureRareMoment(QStringLiteral("YAKALADI"));
            } else {
                addEffect(QStringLiteral("💨"), cx, -20, 20, 0.8, 26);
                setState(CatState::pouncing, 1);
            }
        } else if (state != CatState::pouncing && state != CatState::lookingUp) {
            motion.walkTarget = g.x;
            facingRight = g.x > cx;
            if (state != CatState::walking)
                setState(CatState::walking, 1.2);
        }
    }
    guest = g;
}

} // namespace zovaz
