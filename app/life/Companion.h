#pragma once

#include "app/model/SpriteAnim.h"

#include <memory>

namespace zovaz {

class Random;

// The companion kitten: a second, smaller cat on the Dock that keeps the cat
// company. It comes into view next to the cat, wanders along the cat's walking
// range, sits, sleeps and dances, and now and then walks over to the cat and
// sits facing it; such a visit may produce a heart. It has no needs, is not
// saved, and nothing the user does touches it. Driven by the cat's tick;
// positions are in the cat's coordinates.
class Companion {
public:
    enum class Mode { sit, walk, sleep, dance };

    // Draws come from `random` (the cat's), or from a source of its own.
    explicit Companion(Random* random = nullptr);
    ~Companion();

    // Drawn by the companion's view.
    double x = 400;
    bool facingRight = true;
    Mode mode = Mode::sit;
    bool active = false;  // on the Dock and drawn
    double modeSince = 0; // when `mode` last changed: the view's strip starts there

    // Plain state.
    double target = 400;   // where a walk ends
    double until = 0;      // when the current sit, sleep or dance ends
    bool visiting = false; // the current walk ends in a visit to the cat
    double lastHeart = -1e300;

    // One step. `show`: a kitten is chosen and the cat is free to have company.
    // True when a visit has just produced a heart (at most one every 20 s).
    bool tick(double now, bool show, double dt, double ownX, double minX, double maxX);

    static constexpr double speed = 55.0;         // points per second
    static constexpr double heartInterval = 20.0; // seconds

private:
    void setMode(Mode m, double now);
    std::unique_ptr<Random> own_;
    Random* random_;
};

// The strip the kitten plays in each mode, on the current skin's sheet in the
// adult geometry; the sprite view maps it onto the kitten's own sheet.
SpriteAnim companionAnim(Companion::Mode mode);

} // namespace zovaz
