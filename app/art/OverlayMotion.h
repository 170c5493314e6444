#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace zovaz {

// The arithmetic of the overlay's moving pictures: pure functions of the
// records' times and the current time, so that every moment can be computed
// (and tested) without drawing. Positions are scene points, y downward from
// the Dock line unless said otherwise.
namespace motion {

// Seconds since 2001-01-01 UTC for seconds since 1970: the shared clock of the
// frame cycles, so copies of one animation change frames together.
inline double referenceSeconds(double unixSeconds) { return unixSeconds - 978307200.0; }

// ---- sprites and props ----
// The frame of a strip shown `t - start` seconds after it started.
int spriteFrameIndex(double t, double start, double fps, int frames);
// The frame of a looping prop at time t (seconds since 1970); 0 when not playing.
int propCycleIndex(double t, double fps, int frames, bool playing);

// ---- food pour ----
double pourBoxTilt(double t); // degrees, clockwise
double pourBoxOpacity(double t);
// Crumb i's offset from the pour's x (left edge of the 7-point crumb) and its
// height above the Dock line, while it falls; none before and after.
std::optional<QPointF> pourCrumb(int i, double t, double bowlHeight, double boxHeight);

// ---- toy mouse, fish, ball, laser ----
double mouseLift(double t); // points below the resting height (negative is higher)
int mouseFrame(double t, int frames);
double fishProgress(double s, double duration);          // 0 to 1 over the flight
double fishRotation(double g, double fromX, double toX); // degrees, clockwise
double fishOpacity(double s, double duration);
double fishHeight(double g); // points above the Dock line
double ballOpacity(double now, std::optional<double> fadeStart);
double laserPulse(double unixSeconds);

// ---- focus pill, snow ----
QString focusPillText(double end, double now);
struct Flake {
    double x = 0;
    double y = 0; // from the canvas top
    double radius = 0;
};
inline constexpr int flakeCount = 60;
inline constexpr double snowHeight = 190;
Flake snowFlake(int i, double referenceTime, double width, double height);

// ---- effects ----
double effectOpacity(double age, double life);
double effectClimb(double age); // 0 to 1
// The pixel step of an effect of nominal size `size`: size / 11, rounded.
int effectStep(double size);

// ---- the scene ----
// The scene in unscaled points: wide enough to cover the screen at any scale.
QSizeF sceneSize(double screenWidth, double windowHeight, double scale);
// The speech bubble's left edge: 80 points left of the cat, at least 10 from
// the scene's left edge and, for a bubble `bubbleWidth` wide, ending at least
// 10 before its right edge (the room kept there is never less than 260).
double bubbleLeft(double catX, double sceneWidth, double bubbleWidth = 0);
// The focus countdown's left edge: 40 points left of the cat, kept on a scene
// `W` points wide.
double focusPillLeft(double x, double W, double width);
double bubbleBottom(bool carrierMode, double carrierY);
// The room the speech bubble keeps from the scene's edges.
inline constexpr double bubbleMargin = 10;
// Where a speech bubble of `size` stands (ground coordinates) for a cat at
// `catX`, its bottom `bottom` points above the Dock line where the scene's top
// leaves room for it, else held down below that top, bubbleMargin from it.
QRectF bubbleRect(double catX, const QSizeF& scene, const QSizeF& size, double bottom);
double nameplateBottom(bool carrierMode, double carrierY, bool smallSkin);
// The cat's x while it is slid along the Dock in focus mode.
double focusSlideX(double startX, double tw, double screenWidth, double scale);
// Food dots on a bowl: 0 for an empty bowl, else 1 to 5.
int bowlDots(double fill);

} // namespace motion
} // namespace zovaz
