#include "app/model/IconMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

using namespace zovaz;

namespace {

// One row of the motion table: the fields it names must match, the others
// must keep their resting values unless the row leaves them open.
struct Row {
    int kind;
    double t;
    double fall;
    std::optional<double> rotation, dx, elevation, scale, opacity, split;
    std::optional<bool> backdrop;
    const char* why;
};

} // namespace

TEST(IconShakeMotion, MatchesTheMotionTable) {
    const Row rows[] = {
        // kind 0, spin: two turns less 90 degrees halfway (ease 0.875), at the top of the lift
        {0, 0.7, 100, 630, 0, 24, 1.12, 1, 0, false, "spin halfway"},
        {0, 1.4, 100, 720, 0, 0, 1, 1, 0, false, "spin done"},
        {0, 3.0, 100, 720, 0, 0, 1, 1, 0, false, "spin long done"},
        // before the shake is born the spin has not turned but sinks and shrinks a little
        {0, -0.3, 100, 0, 0, 24 * std::sin(-0.3 / 1.4 * std::numbers::pi), 1 + 0.12 * std::sin(-0.3 / 1.4 * std::numbers::pi), 1, 0, false,
         "spin before its birth"},
        // kind 1: shakes, then tumbles out of sight, then pops in
        {1, 0.1, 100, 10 * std::sin(5.5), 2 * std::sin(7.0), 0, 1, 1, 0, false, "shake"},
        {1, -0.3, 100, 10 * std::sin(-16.5), 2 * std::sin(-21.0), 0, 1, 1, 0, false, "shakes before its birth"},
        {1, 0.8, 250, 90, 7, -300, 1, 0, 0, true, "fallen further than the fall: invisible"},
        {1, 0.8, 400, 90, 7, -300, 1, 1, 0, true, "still within the fall: visible"},
        {1, 1.5, 100, 0, 0, 0, 0.001, 1, 0, false, "pop-in starts from almost nothing, not zero"},
        {1, 1.725, 100, 0, 0, 0, 1.05, 1, 0, false, "pop-in halfway overshoots"},
        {1, 2.0, 100, 0, 0, 0, 1, 1, 0, false, "pop-in done"},
        // kind 2: shakes, splits and falls, fades, pops in
        {2, 0.1, 100, 6 * std::sin(6.0), 0, 0, 1, 1, 0, false, "shake"},
        {2, 0.8, 100, 0, 0, -151.875, 1, 1, 1, true, "split apart"},
        {2, 1.15, 100, 0, 0, -750 * 0.8 * 0.8, 1, 0.5, 1, true, "half faded"},
        {2, 1.35, 100, 0, 0, -750, 1, 0, 1, true, "faded out, backdrop still drawn"},
        {2, 1.6, 100, 0, 0, 0, 0.001, 1, 0, false, "pop-in"},
        // kind 3: hop, hover, fall back, bounce
        {3, -0.3, 0, 0, 0, 0, 1, 1, 0, false, "rests before its birth"},
        {3, 0.55, 0, std::nullopt, 0, 95, 1, 1, 0, true, "top of the hop"},
        {3, 1.15, 0, std::nullopt, 0, 95, 1, 1, 0, true, "falls from the top"},
        {3, 1.421, 0, 0, 0, std::nullopt, 1, 1, 0, std::nullopt, "has just landed"},
        {3, 2.6, 0, 0, 0, std::nullopt, 1, 1, 0, false, "bounces died away"},
        // other kinds wiggle; m = 0.5 at 0.6 s
        {7, 0.6, 0, 16 * std::sin(25.2) * 0.5, 0, 10 * std::abs(std::sin(8.4)) * 0.5, 1, 1, 0, false, "wiggle"},
        {4, -0.3, 0, 16 * std::sin(-12.6) * 1.25, 0, 10 * std::abs(std::sin(-4.2)) * 1.25, 1, 1, 0, false,
         "wiggles harder before its birth"},
        {4, 1.2, 0, 0, 0, 0, 1, 1, 0, false, "wiggle over"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << r.kind << " t " << r.t << ": " << r.why);
        const IconPose p = iconShakeMotion(r.kind, r.t, r.fall);
        if (r.rotation) {
            EXPECT_NEAR(p.rotation, *r.rotation, 1e-9);
        }
        if (r.dx) {
            EXPECT_NEAR(p.dx, *r.dx, 1e-9);
        }
        if (r.elevation) {
            EXPECT_NEAR(p.elevation, *r.elevation, 1e-9);
        }
        if (r.scale) {
            EXPECT_NEAR(p.scale, *r.scale, 1e-9);
        }
        if (r.opacity) {
            EXPECT_NEAR(p.opacity, *r.opacity, 1e-9);
        }
        if (r.split) {
            EXPECT_NEAR(p.split, *r.split, 1e-9);
        }
        if (r.backdrop) {
            EXPECT_EQ(p.backdrop, *r.backdrop);
        }
    }
}

TEST(IconShakeMotion, AHopLandsOnceAndBouncesLowerAndLower) {
    // Falling from 95 points it reaches the Dock 0.2703 s after the hover.
    EXPECT_GT(iconShakeMotion(3, 1.15 + 0.27, 0).elevation, 0.0);
    EXPECT_LT(iconShakeMotion(3, 1.15 + 0.271, 0).elevation, 1.0);
    double previousPeak = 95;
    double peak = 0;
    bool rising = false;
    double last = 0;
    for (double t = 1.43; t < 2.6; t += 0.001) {
        const IconPose p = iconShakeMotion(3, t, 0);
        EXPECT_LE(p.elevation, 12.0);
        EXPECT_EQ(p.backdrop, p.elevation > 3);
        if (p.elevation > last)
            rising = true;
        else if (rising) {
            EXPECT_LT(last, previousPeak);
            previousPeak = last;
            rising = false;
        }
        peak = std::max(peak, p.elevation);
        last = p.elevation;
    }
    EXPECT_GT(peak, 3.0) << "the first bounce shows the backdrop";
}

TEST(IconHopFlipAngle, TurnsOnceWhileTheIconIsHigh) {
    const struct {
        double t, angle;
    } rows[] = {
        {0.5, 0}, {1.149, 0}, {1.15, 0}, {1.2, 90}, {1.25, 180}, {1.3, 270}, {1.36, 0}, {2.0, 0},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(iconHopFlipAngle(r.t), r.angle, 1e-9) << "t " << r.t;
    // It stops where the icon sinks below 45 points, just short of a full turn.
    const double stop = 1.15 + std::sqrt(50.0 / 1300);
    EXPECT_NEAR(iconHopFlipAngle(stop - 1e-9), 353.0, 0.1);
    EXPECT_EQ(iconHopFlipAngle(stop + 1e-6), 0);
}
