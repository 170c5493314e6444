/*
 * Turns elapsed seconds and scene sizes into frame numbers, tilts, opacities, heights and edges.
 * No state is kept between calls, so a view's bounds and paint agree as long as they pass the same
 * time. For a fish, fishProgress gives the share of the flight that fishRotation and fishHeight
 * take, while fishOpacity works on the seconds themselves. The three pour functions share one
 * timeline, so their time constants have to be changed together.
 */
#include "app/art/OverlayMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zovaz::motion {

int spriteFrameIndex(double t, double start, double fps, int frames) {
    if (frames <= 0)
        return 0;
    // The frame count stays a double until it is reduced, because converting a value too large for
    // int is undefined. One second at 12 fps is count 12, which is frame 4 of 8.
    const double f = std::floor(std::max(t - start, 0.0) * fps);
    if (!std::isfinite(f) || f < 0)
        return 0;
    return int(std::fmod(f, double(frames)));
}

int propCycleIndex(double t, double fps, int frames, bool playing) {
    if (!playing || frames <= 1)
        return 0;
    const double f = std::floor(referenceSeconds(t) * fps);
    if (!std::isfinite(f))
        return 0;
    // fmod keeps the sign of its first argument, so times before the reference date need the
    // shift: -3 of 8 frames becomes 5.
    const double m = std::fmod(f, double(frames));
    return int(m < 0 ? m + frames : m);
}

double pourBoxTilt(double t) {
    if (t < 0.3)
        return 0;
    if (t < 0.7)
        return (t - 0.3) * 70 / 0.4;
    if (t < 1.9)
        return 70;
    if (t < 2.2)
        return (1 - (t - 1.9) / 0.3) * 70;
    return 0;
}

double pourBoxOpacity(double t) {
    const double f = t <= 2.2 ? 1 : std::max(0.0, 1 - (t - 2.2) / 0.45);
    return std::max(0.0, f * std::min(1.0, t / 0.3));
}

std::optional<QPointF> pourCrumb(int i, double t, double H, double bh) {
    // Crumbs start 0.13 seconds apart and fall for half a second. Squaring c makes the fall speed
    // up: at half time three quarters of the height are still left.
    const double c = (t - (0.6 + 0.13 * i)) * 2;
    if (!(c > 0 && c < 1))
        return std::nullopt;
    const double high = H + 50 + bh / 2;
    const double low = 0.6 * H;
    return QPointF(-3.5 + ((i % 3) - 1) * 4, low + (high - low) * (1 - c * c));
}

double mouseLift(double t) {
    if (t >= 0.55)
        return 0;
    const double g = std::clamp(t / 0.55, 0.0, 1.0);
    // It starts 40 points low, is 4 points above rest at half time (20 - 24) and ends at 0.
    return (1 - g) * 40 - 24 * std::sin(std::numbers::pi * g);
}

int mouseFrame(double t, int frames) { return spriteFrameIndex(t, 0, 12, std::max(frames, 1)); }

double fishProgress(double s, double duration) {
    if (duration <= 0)
        return s >= 0 ? 1 : 0;
    return std::clamp(s / duration, 0.0, 1.0);
}

double fishRotation(double g, double fromX, double toX) { return (fromX <= toX ? 1 : -1) * 540 * g; }

double fishOpacity(double s, double duration) {
    if (s < 0)
        return 0;
    if (s <= duration)
        return 1;
    return std::max(0.0, 1 - (s - duration) * 4);
}

double fishHeight(double g) { return 600 * g * (1 - g); }

double ballOpacity(double now, std::optional<double> fadeStart) {
    if (!fadeStart)
        return 1;
    return std::max(0.0, 1 - (now - *fadeStart) / 1.3);
}

double laserPulse(double unixSeconds) { return 1 + 0.12 * std::sin(18 * referenceSeconds(unixSeconds)); }

QString focusPillText(double end, double now) {
    // Rounding up keeps 00:01 on show until the end is reached; an end already past shows 00:00.
    const double r = std::ceil(end - now);
    const long long s = r < 1 ? 0 : (long long)r;
    return QString::asprintf("%02lld:%02lld", s / 60, s % 60);
}

Flake snowFlake(int i, double T, double cw, double ch) {
    const double wrap = ch + 10;
    double r = std::sin(i * 12.9898) * 43758.5453;
    // The fraction acts as a random column that depends on i alone, so a flake keeps it from frame
    // to frame without being stored.
    r = std::fabs(r - std::trunc(r));
    const double speed = (i % 5) * 9 + 28;
    double y = std::fmod(speed * T + i * 37, wrap);
    if (y < 0)
        y += wrap;
    // Shifting y by 5 lets flakes, at most 3.1 in radius, wrap while outside the canvas.
    return {r * cw + 8 * std::sin(1.3 * T + i), y - 5, (i % 3) * 0.8 + 1.5};
}

double effectOpacity(double age, double life) {
    const double p = life > 0 ? age / life : 1;
    if (p < 0.65)
        return 1;
    const double q = std::min(p, 1.0);
    return std::max(0.0, 1 - (q - 0.65) / 0.35);
}

double effectClimb(double age) {
    const double a = 1 - std::clamp(age / 0.6, 0.0, 1.0);
    return 1 - a * a;
}

int effectStep(double size) { return int(std::round(size / 11)); }

QSizeF sceneSize(double screenWidth, double windowHeight, double scale) {
    return {std::max(100.0, screenWidth / scale), std::max(190.0, windowHeight / scale)};
}

double bubbleLeft(double x, double W, double width) {
    return std::min(std::max(10.0, x - 80), std::max(10.0, W - std::max(260.0, width + 10)));
}

double focusPillLeft(double x, double W, double width) { return std::clamp(x - 40, 0.0, std::max(0.0, W - width)); }

double bubbleBottom(bool carrierMode, double carrierY) { return carrierMode ? carrierY + 150 : 128; }

QRectF bubbleRect(double catX, const QSizeF& scene, const QSizeF& size, double bottom) {
    // The larger value is the lower one. For a scene 190 high, a bubble 80 high and a bottom of
    // 128, -180 wins over -208.
    const double top = std::max(-bottom - size.height(), -scene.height() + bubbleMargin);
    return {bubbleLeft(catX, scene.width(), size.width()), top, size.width(), size.height()};
}

double nameplateBottom(bool carrierMode, double carrierY, bool smallSkin) {
    if (carrierMode)
        return carrierY + 134;
    return smallSkin ? 70 : 108;
}

double focusSlideX(double startX, double tw, double screenWidth, double scale) {
    const double s = std::max(0.1, scale);
    return std::min(std::max(20.0, startX + tw), std::max(60.0, screenWidth / s - 20));
}

int bowlDots(double fill) {
    if (fill <= 0)
        return 0;
    // A fill of 5 gives 1 dot; 100 would give 6 and is held at 5.
    return std::clamp(int(std::trunc(fill / 20)) + 1, 1, 5);
}

} // namespace zovaz::motion
