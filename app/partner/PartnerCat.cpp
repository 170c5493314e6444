/*
 * Moves the visiting cat step by step. Each tick() first judges from the snapshot's age whether
 * the visitor arrives, stays or leaves, then advances a hop, a walk towards target, or a timed
 * pose that lasts until `until`. When a pose runs out, nextMode() picks the next one. hopOnto()
 * and receiveGift() only change the same fields between ticks, so the following tick carries their
 * effect out.
 */
#include "app/partner/PartnerCat.h"

#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

PartnerCat::Lookups& lookups() {
    static PartnerCat::Lookups l;
    return l;
}

} // namespace

void PartnerCat::installLookups(Lookups l) { lookups() = std::move(l); }

// own_ is declared before random_, so it is already built when random_ takes its pointer. A source
// passed in is not owned and must outlive the cat.
PartnerCat::PartnerCat(Random* random) : own_(random ? nullptr : std::make_unique<Random>()), random_(random ? random : own_.get()) {}

// Defined here, where Random is a complete type: unique_ptr could not delete the forward-declared
// one.
PartnerCat::~PartnerCat() = default;

double PartnerCat::draw(double lo, double hi) { return random_->randomInRange(lo, hi); }

bool PartnerCat::tick(double now, const std::optional<PartnerSnapshot>& snapshot, bool enabled, double dt, double ownX, double minX,
                      double maxX) {
    now_ = now;
    const double lo = minX;
    // Keeps the range at least one point wide, since std::clamp needs lo <= hi: 100 and 100 become
    // 100 to 101.
    const double hi = std::max(maxX, minX + 1);
    const bool fresh = enabled && snapshot && now - snapshot->ts < freshFor;
    if (fresh) {
        if (name != snapshot->name)
            name = snapshot->name;
        const QString s = lookups().sheetForSkin ? lookups().sheetForSkin(snapshot->skin) : snapshot->skin;
        if (sheet != s)
            sheet = s;
        const bool known = lookups().accessoryExists && lookups().accessoryExists(snapshot->acc);
        const QStringList acc = known ? QStringList{snapshot->acc} : QStringList{};
        if (accessories != acc)
            accessories = acc;
        remoteState = snapshot->state;
        // A visitor already on its way out turns round from where it is; only an absent one is
        // placed beyond the right end.
        if (!active || leaving) {
            if (!active) {
                active = true;
                entering = true;
                x = hi + 60; // just past the right end
                lift = 0;
                hopping = false;
            }
            leaving = false;
            target = std::clamp(ownX + 170, lo, hi);
            mode = Mode::walk;
            visiting = false;
        }
    } else if (active && !leaving) {
        leaving = true;
        entering = false;
        target = hi + 80;
        mode = Mode::walk;
    }
    if (!active)
        return false;

    if (hopping) {
        // Towards the range as it comes down, landing in it on the Dock's line.
        const double g = hopGravity;
        const double v = liftSpeed;
        // The positive root of lift + v*t - g*t*t/2 = 0. At take-off, with lift 0.5 and speed 300,
        // that is (300 + 303.6) / 2200, about 0.27 s.
        const double left = (v + std::sqrt(v * v + 2 * g * std::max(lift, 0.0))) / g; // seconds to the line
        const double to = std::clamp(x, lo, hi);
        // Covers the share dt/left of the remaining gap, so that x reaches the range just as the
        // fall reaches the line.
        x += (to - x) * std::min(1.0, left > 0 ? dt / left : 1.0);
        liftSpeed -= g * dt;
        lift += liftSpeed * dt;
        if (lift > 0)
            return false;
        lift = 0;
        liftSpeed = 0;
        hopping = false;
        x = std::clamp(x, lo, hi);
        target = x;
        mode = Mode::sit;
        until = now + draw(4, 8);
        return false;
    }

    if (mode == Mode::walk) {
        const double d = target - x;
        // The window is 8 points wide, so at 60 points a second a tick shorter than about 0.13 s
        // cannot step over it.
        if (std::abs(d) < 4) {
            entering = false;
            if (leaving) {
                active = false;
                leaving = false;
                return false;
            }
            mode = Mode::sit;
            if (visiting) {
                visiting = false;
                facingRight = ownX > x;
                until = now + 7;
                // Meetings within 20 s of the last heart pass without one; the first ever counts,
                // because lastHeart starts at -1e300.
                if (now - lastHeart > 20) {
                    lastHeart = now;
                    return true;
                }
            } else {
                until = now + draw(4, 8);
            }
            return false;
        }
        facingRight = d > 0;
        x += (d > 0 ? 1 : -1) * speed * dt;
        return false;
    }
    if (now >= until && !leaving)
        nextMode(now, ownX, lo, hi);
    return false;
}

void PartnerCat::nextMode(double now, double ownX, double lo, double hi) {
    if (remoteState == QLatin1String("sleep")) {
        mode = Mode::sleep;
        until = now + 10;
        return;
    }
    // A draw of 0.6 or more falls through to the free choice below, so the visitor copies eating
    // or dancing only part of the time, unlike sleep.
    if (remoteState == QLatin1String("eat") && draw(0, 1) < 0.6) {
        mode = Mode::eat;
        until = now + 6;
        return;
    }
    if (remoteState == QLatin1String("dance") && draw(0, 1) < 0.6) {
        mode = Mode::dance;
        until = now + 3;
        return;
    }
    const double v = draw(0, 1);
    if (v < 0.3) {
        target = draw(lo, hi);
        mode = Mode::walk;
    } else if (v < 0.5) {
        mode = Mode::sit;
        until = now + draw(4, 8);
    } else if (v < 0.85) {
        // Stops 70 points to either side of the local cat, or nearer when the range ends before
        // that.
        target = std::clamp(draw(0, 1) < 0.5 ? ownX + 70 : ownX - 70, lo, hi);
        visiting = true;
        mode = Mode::walk;
    } else {
        mode = Mode::dance;
        until = now + 3;
    }
}

void PartnerCat::hopOnto(double minX, double maxX) {
    const double hi = std::max(maxX, minX + 1);
    if (!active || leaving || entering || hopping || (x >= minX - 1 && x <= hi + 1))
        return;
    hopping = true;
    lift = 0.5;
    liftSpeed = hopSpeed;
    facingRight = x < minX;
    visiting = false;
    mode = Mode::walk;
}

void PartnerCat::receiveGift(PartnerGift gift, double ownX) {
    if (!active || leaving)
        return;
    switch (gift) {
    case PartnerGift::fish:
        mode = Mode::eat;
        until = now_ + 6;
        break;
    case PartnerGift::hello:
        mode = Mode::meow;
        until = now_ + 3;
        break;
    case PartnerGift::heart:
        target = ownX + 60;
        visiting = true;
        mode = Mode::walk;
        break;
    }
}

} // namespace zovaz
