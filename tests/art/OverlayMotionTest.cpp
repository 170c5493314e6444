/*
 * Calls the overlay's motion and layout functions with hand-picked times and sizes and compares
 * the numbers they return, with no window and no running clock. Times are passed in as seconds,
 * either as a time since the start or as a clock reading beside its start or end, so every case
 * can be repeated exactly. The cases sit on the edges of each curve: the first and last moment,
 * the middle, and values outside the range. Tests share no state and can run in any order.
 */
#include "app/art/OverlayMotion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zovaz;
using namespace zovaz::motion;

TEST(SpriteFrames, IndexFollowsTimeSinceStartAndWraps) {
    struct Case {
        double dt;
        int frame;
    };
    // 6 frames at 8 fps
    const Case cases[] = {{-3, 0}, {0, 0}, {0.124, 0}, {0.125, 1}, {0.625, 5}, {0.749, 5}, {0.75, 0}, {1.0, 2}};
    // The frame is floor(dt * 8) mod 6: 0.749 s gives 5.992, still frame 5, while 0.75 s gives 6
    // and wraps to 0. A start 3 s in the future also shows frame 0.
    for (const Case& c : cases)
        EXPECT_EQ(spriteFrameIndex(1000 + c.dt, 1000, 8, 6), c.frame) << c.dt;
    // A strip without frames yields 0, so callers need no check of their own before the modulo.
    EXPECT_EQ(spriteFrameIndex(10, 0, 8, 0), 0);
}

// There is no start argument: props with the same rate and frame count show the same frame at the
// same moment.
TEST(SpriteFrames, PropCycleSharesOneClockAndStopsAtFrameZero) {
    const double t = 978307200.0 + 10.3;         // 10.3 s after the reference date
    EXPECT_EQ(propCycleIndex(t, 8, 5, true), 2); // floor(82.4) = 82, 82 mod 5
    EXPECT_EQ(propCycleIndex(t, 8, 5, false), 0);
    EXPECT_EQ(propCycleIndex(t, 8, 1, true), 0);
}

TEST(Pour, BoxTiltsHoldsAndFades) {
    EXPECT_DOUBLE_EQ(pourBoxTilt(0.5), 35);
    EXPECT_DOUBLE_EQ(pourBoxOpacity(0.5), 1);
    EXPECT_DOUBLE_EQ(pourBoxTilt(1.0), 70);
    EXPECT_NEAR(pourBoxTilt(2.05), 35, 1e-9);
    // The box is upright again while still half visible, so it finishes turning back before it has
    // faded out.
    EXPECT_DOUBLE_EQ(pourBoxTilt(2.425), 0);
    EXPECT_NEAR(pourBoxOpacity(2.425), 0.5, 1e-9);
    EXPECT_NEAR(pourBoxOpacity(2.65), 0, 1e-9);
    EXPECT_NEAR(pourBoxOpacity(0.15), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(pourBoxOpacity(0), 0);
}

TEST(Pour, CrumbsFallOneAfterAnother) {
    const double H = 40, bh = 40;
    const double high = H + 50 + bh / 2, low = 0.6 * H;
    // Crumb i exists between 0.6 + 0.13 * i and 0.5 s later, both ends excluded. Crumb 7 therefore
    // starts at 1.51 and is gone by 2.02.
    EXPECT_FALSE(pourCrumb(0, 0.6, H, bh));
    EXPECT_TRUE(pourCrumb(0, 0.61, H, bh));
    EXPECT_TRUE(pourCrumb(0, 1.09, H, bh));
    EXPECT_FALSE(pourCrumb(0, 1.1, H, bh));
    EXPECT_FALSE(pourCrumb(7, 1.51, H, bh));
    EXPECT_TRUE(pourCrumb(7, 1.52, H, bh));
    EXPECT_FALSE(pourCrumb(7, 2.02, H, bh));
    // half way through its time a crumb has fallen a quarter of the way
    const auto mid = pourCrumb(1, 0.73 + 0.25, H, bh);
    // Must stop here on an empty result, because the next check dereferences it.
    ASSERT_TRUE(mid);
    EXPECT_NEAR(mid->y(), low + (high - low) * 0.75, 1e-9);
    // three columns, 4 points apart
    EXPECT_DOUBLE_EQ(pourCrumb(0, 0.8, H, bh)->x(), -7.5);
    EXPECT_DOUBLE_EQ(pourCrumb(1, 0.8, H, bh)->x(), -3.5);
    // Read at 0.9 because crumb 2 only appears at 0.86; at 0.8 there would be nothing to
    // dereference.
    EXPECT_DOUBLE_EQ(pourCrumb(2, 0.9, H, bh)->x(), 0.5);
}

TEST(ToyMouse, ComesUpOnAnArcAndRunsAtTwelveFrames) {
    EXPECT_DOUBLE_EQ(mouseLift(0), 40);
    // Half way the straight path from 40 to 0 is at 20, and the arc takes off another 24, so the
    // value passes below its resting 0 before coming back.
    EXPECT_NEAR(mouseLift(0.275), 20 - 24, 1e-9);
    EXPECT_DOUBLE_EQ(mouseLift(0.55), 0);
    EXPECT_DOUBLE_EQ(mouseLift(3), 0);
    EXPECT_EQ(mouseFrame(0.25, 4), 3);
    // 0.34 * 12 = 4.08, so frame 4 of 4 wraps to 0.
    EXPECT_EQ(mouseFrame(0.34, 4), 0);
    EXPECT_EQ(mouseFrame(0.5, 0), 0);
}

TEST(Fish, FliesAParabolaTurningOneAndAHalfTimes) {
    EXPECT_DOUBLE_EQ(fishHeight(0.5), 150);
    // One and a half turns are 540 degrees, half of them 270; the sign follows the direction of
    // flight from the first x to the second.
    EXPECT_DOUBLE_EQ(fishRotation(0.5, 100, 300), 270);
    EXPECT_DOUBLE_EQ(fishRotation(0.5, 300, 100), -270);
    EXPECT_DOUBLE_EQ(fishProgress(-1, 2), 0);
    EXPECT_DOUBLE_EQ(fishProgress(5, 2), 1);
    EXPECT_DOUBLE_EQ(fishOpacity(-0.1, 1), 0);
    EXPECT_DOUBLE_EQ(fishOpacity(1, 1), 1);
    // The fish stays opaque up to its landing and fades only afterwards.
    EXPECT_NEAR(fishOpacity(1.125, 1), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(fishOpacity(1.3, 1), 0);
}

TEST(Ball, FadesOverOnePointThreeSeconds) {
    // Without a fade start the ball stays fully visible whatever the time.
    EXPECT_DOUBLE_EQ(ballOpacity(50, std::nullopt), 1);
    EXPECT_NEAR(ballOpacity(50.65, 50.0), 0.5, 1e-9);
    EXPECT_NEAR(ballOpacity(51.3, 50.0), 0, 1e-9);
    EXPECT_DOUBLE_EQ(ballOpacity(60, 50.0), 0);
}

TEST(Laser, PulseStaysWithinTwelvePercent) {
    for (double t = 0; t < 2; t += 0.013) {
        // The large base checks the bounds at clock readings far from zero, where a double has
        // fewer digits left for fractions.
        const double p = laserPulse(1.8e9 + t);
        EXPECT_GE(p, 0.88);
        EXPECT_LE(p, 1.12);
    }
}

TEST(FocusPill, CountsDownInMinutesAndSeconds) {
    struct Case {
        double left;
        const char* text;
    };
    // Seconds are rounded up, so 90.2 reads 01:31 and 00:00 appears only once the time is over.
    // Minutes are not folded into hours: 7200 s is 120:00.
    const Case cases[] = {{90.2, "01:31"}, {0.5, "00:01"}, {0, "00:00"}, {-5, "00:00"}, {7200, "120:00"}, {59, "00:59"}};
    for (const Case& c : cases)
        EXPECT_EQ(focusPillText(1000 + c.left, 1000), c.text) << c.left;
}

TEST(Snow, FlakesFallAtFiveSpeedsInThreeSizesAndWrap) {
    const Flake f0 = snowFlake(0, 0, 800, 190);
    EXPECT_NEAR(f0.x, 0, 1e-9);
    EXPECT_DOUBLE_EQ(f0.radius, 1.5);
    EXPECT_DOUBLE_EQ(snowFlake(7, 0, 800, 190).radius, 0.8 * 1 + 1.5);
    EXPECT_NEAR(snowFlake(8, 0, 800, 190).radius, 3.1, 1e-9);
    // flake 7 falls 46 points a second, flake 8 55
    EXPECT_NEAR(snowFlake(7, 1, 800, 190).y - snowFlake(7, 0, 800, 190).y, 46, 1e-9);
    // Both differences hold only while the flake does not wrap between the two readings.
    EXPECT_NEAR(snowFlake(8, 1, 800, 190).y - snowFlake(8, 0, 800, 190).y, 55, 1e-9);
    // flake 0 sways about x = 0
    EXPECT_NEAR(snowFlake(0, 2, 800, 190).x, 8 * std::sin(2.6), 1e-9);
    for (int i = 0; i < flakeCount; ++i)
        for (double T = 0; T < 30; T += 0.37) {
            const Flake f = snowFlake(i, T, 800, 190);
            // The wrap range is the height of 190 plus 5 points at each end, so a flake leaves and
            // enters outside the visible area.
            EXPECT_GE(f.y, -5);
            EXPECT_LT(f.y, 195);
        }
}

TEST(Effects, FullyVisibleThenFadingAndClimbingWithEaseOut) {
    EXPECT_DOUBLE_EQ(effectOpacity(0.5, 1), 1);
    // The fade takes the last 35 % of the duration: (1 - 0.825) / 0.35 = 0.5.
    EXPECT_NEAR(effectOpacity(0.825, 1), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(effectOpacity(1, 1), 0);
    EXPECT_DOUBLE_EQ(effectOpacity(3, 1), 0);
    // Half of the 0.6 s climb gives 1 - 0.5 * 0.5 = 0.75, hence 30 of 40 points.
    EXPECT_NEAR(effectClimb(0.3) * 40, 30, 1e-9);
    EXPECT_DOUBLE_EQ(effectClimb(0.6), 1);
    EXPECT_DOUBLE_EQ(effectClimb(9), 1);
    EXPECT_DOUBLE_EQ(effectClimb(0), 0);
    // One step per 11 points, rounded: 16 / 11 = 1.45 gives 1.
    EXPECT_EQ(effectStep(22), 2);
    EXPECT_EQ(effectStep(33), 3);
    EXPECT_EQ(effectStep(16), 1);
    EXPECT_EQ(effectStep(5.5), 1); // halves away from zero
}

TEST(Scene, CoversTheScreenAtEveryScale) {
    EXPECT_EQ(sceneSize(1440, 380, 0.5), QSizeF(2880, 760));
    // 1440 / 20 would be 72, so the minimum width of 100 applies; below, 380 / 2.5 = 152 is raised
    // to 190.
    EXPECT_EQ(sceneSize(1440, 380, 20).width(), 100);
    EXPECT_EQ(sceneSize(1440, 380, 2.5).height(), 190);
}

TEST(Scene, BubbleAndPlateStayOnTheScreenAndRiseWithTheCarrier) {
    EXPECT_DOUBLE_EQ(bubbleLeft(30, 1100), 10);
    EXPECT_DOUBLE_EQ(bubbleLeft(1000, 1100), 840);
    EXPECT_DOUBLE_EQ(bubbleLeft(500, 1100), 420);
    // When the screen is too narrow for both margins, the left one wins.
    EXPECT_DOUBLE_EQ(bubbleLeft(500, 200), 10);
    // A long text: the bubble ends 10 points before the right edge.
    EXPECT_DOUBLE_EQ(bubbleLeft(1000, 1100, 400), 690);
    EXPECT_DOUBLE_EQ(bubbleLeft(1000, 1100, 200), 840);
    EXPECT_DOUBLE_EQ(bubbleLeft(500, 1100, 700), 390);
    EXPECT_DOUBLE_EQ(bubbleLeft(1000, 300, 400), 10);
    EXPECT_DOUBLE_EQ(bubbleBottom(true, 40), 190);
    EXPECT_DOUBLE_EQ(bubbleBottom(false, 40), 128);
    EXPECT_DOUBLE_EQ(nameplateBottom(true, 40, false), 174);
    EXPECT_DOUBLE_EQ(nameplateBottom(false, 40, true), 70);
    EXPECT_DOUBLE_EQ(nameplateBottom(false, 40, false), 108);
}

TEST(Scene, FocusSlideIsHeldOnTheScreen) {
    EXPECT_DOUBLE_EQ(focusSlideX(300, -1000, 1440, 1), 20);
    EXPECT_DOUBLE_EQ(focusSlideX(300, 5000, 1440, 1), 1420);
    // 1440 / 30 - 20 leaves only 28, yet the result is 60: the right limit does not shrink with
    // the scale below that.
    EXPECT_DOUBLE_EQ(focusSlideX(30, 5000, 1440, 30), 60);
    EXPECT_DOUBLE_EQ(focusSlideX(300, 50, 1440, 1), 350);
    EXPECT_DOUBLE_EQ(focusSlideX(300, 20000, 1440, 0), 14380); // scale taken as at least 0.1
}

TEST(Furniture, BowlShowsOneDotPerTwentyUpToFive) {
    struct Case {
        double fill;
        int dots;
    };
    // Above zero the count is floor(fill / 20) + 1, capped at 5, so the smallest remainder still
    // shows a dot and 20 already shows two.
    const Case cases[] = {{0, 0}, {-3, 0}, {1, 1}, {19.9, 1}, {20, 2}, {40, 3}, {80, 5}, {300, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(bowlDots(c.fill), c.dots) << c.fill;
}
