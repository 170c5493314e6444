#pragma once

namespace zovaz {

class Random;

// Places on the Dock for the side activities, kept inside the cat's walking
// range [minX, maxX] however short the Dock is. A range `inset` points in from
// both ends ([minX + inset, maxX - inset]) that would turn inside out on a
// short Dock shrinks to the middle of the walking range instead.
struct DockSpan {
    double lo = 0;
    double hi = 0;
};
DockSpan dockSpan(double minX, double maxX, double inset = 0);
// x moved into the span.
double clampToDock(double x, double minX, double maxX, double inset = 0);
// A uniform draw from the span (one draw even when the span is a point).
double randomDockX(Random& random, double minX, double maxX, double inset = 0);

} // namespace zovaz
