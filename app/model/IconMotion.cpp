#include "app/model/IconMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zovaz {

namespace {

constexpr double pi = std::numbers::pi;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Fast at first, slow at the end.
double easeOut(double c) {
    const double u = 1 - c;
    return 1 - u * u * u;
}

// The icon grows back from nothing with a small overshoot in 0.45 s.
void popIn(IconPose& p, double T) {
    const double c = clamp01(T / 0.45);
    p.scale = std::max(0.001, (1 + 0.2 * std::sin(pi * c)) * easeOut(c));
}

// Height of a kind-3 hop at the end of the hover, and when it lands again.
constexpr double hopTop = 95;
constexpr double hopFallStart = 1.15;
constexpr double hopGravity = 1300;
const double hopLanding = std::sqrt(hopTop / hopGravity); // 0.27032... s into the fall

} // namespace

IconPose iconShakeMotion(int kind, double t, double fall) {
    IconPose p;
    switch (kind) {
    case 0: { // spin
        const double u = std::min(t / 1.4, 1.0);
        const double c = clamp01(t / 1.4);
        const double s = std::sin(pi * u);
        p.rotation = 720 * easeOut(c);
        p.elevation = 24 * s;
        p.scale = 1 + 0.12 * s;
        return p;
    }
    case 1: // shake, tumble out, pop back in
        if (t < 0.3) {
            p.rotation = 10 * std::sin(55 * t);
            p.dx = 2 * std::sin(70 * t);
        } else if (t < 1.5) {
            const double T = t - 0.3;
            const double drop = 1200 * T * T;
            p.rotation = 160 * T + 10;
            p.dx = 14 * T;
            p.elevation = -drop;
            p.backdrop = true;
            p.opacity = drop > fall ? 0 : 1;
        } else {
            popIn(p, t - 1.5);
        }
        return p;
    case 2: // shake, split and fall, pop back in
        if (t < 0.35) {
            p.rotation = 6 * std::sin(60 * t);
        } else if (t < 1.6) {
            const double T = t - 0.35;
            p.split = easeOut(clamp01(T / 0.45));
            p.elevation = -750 * T * T;
            p.backdrop = true;
            p.opacity = t <= 0.95 ? 1 : std::max(0.0, 1 - (t - 0.95) / 0.4);
        } else {
            popIn(p, t - 1.6);
        }
        return p;
    case 3: // hop with the cat on it
        if (t < 0) {
            return p;
        } else if (t < 0.55) {
            p.elevation = hopTop * easeOut(clamp01(t / 0.55));
            p.rotation = 6 * std::sin(14 * t);
            p.backdrop = p.elevation > 3;
        } else if (t < hopFallStart) {
            p.elevation = hopTop + 4 * std::sin((t - 0.55) * 10);
            p.rotation = 9 * std::sin(7 * t);
            p.backdrop = true;
        } else {
            const double T = t - hopFallStart;
            const double y = hopTop - hopGravity * T * T;
            if (y > 0) {
                p.elevation = y;
                p.rotation = 9 * std::sin(7 * t) * std::exp(-6 * T);
                p.backdrop = true;
            } else {
                const double landed = T - hopLanding;
                p.elevation = 12 * std::abs(std::sin(14 * landed)) * std::exp(-6 * landed);
                p.backdrop = p.elevation > 3;
            }
        }
        return p;
    default: { // wiggle
        const double m = 1 - std::min(1.0, t / 1.2);
        p.rotation = 16 * std::sin(42 * t) * m;
        p.elevation = 10 * std::abs(std::sin(14 * t)) * m;
        return p;
    }
    }
}

double iconHopFlipAngle(double t) {
    if (t < hopFallStart)
        return 0;
    const double T = t - hopFallStart;
    // While the icon is above 45 points (its height less 45 is 50 - 1300 T²).
    if (hopTop - 45 - hopGravity * T * T > 0)
        return 360 * std::min(1.0, T / 0.2);
    return 0;
}

} // namespace zovaz
