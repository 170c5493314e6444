#pragma once

namespace zovaz {

// The companion kitten that follows the cat along the Dock.
//
// For now it only keeps its visibility in step with what the cat asks; the
// kitten's walk and visits come with the life services.
class Companion {
public:
    double x = 0;        // cat coordinates
    bool active = false; // the kitten is shown

    // Called on every tick of the cat. Returns true when the kitten reached the
    // cat at the end of a visit and a heart is due.
    bool tick(double now, bool show, double dt, double catX, double minX, double maxX);
};

} // namespace zovaz
