#pragma once

namespace zovaz {

// How a Dock icon the cat batted moves: one pure function of the bat's kind and
// the time since the shake was born, so any instant can be drawn (the icon
// panel) or followed (the cat riding a hopping icon).

// The pose of a shaken icon's copy. Defaults: at rest, whole, no backdrop.
struct IconPose {
    double rotation = 0;  // degrees, clockwise for positive values
    double dx = 0;        // points to the right
    double elevation = 0; // points upward
    double scale = 1;
    double opacity = 1;    // 0 to 1
    double split = 0;      // 0 to 1: how far the icon's two halves came apart
    bool backdrop = false; // the real icon must be hidden behind the copy

    bool operator==(const IconPose&) const = default;
};

// The pose `t` seconds after the shake's birth (t may be negative: a bat
// creates its shake a little ahead). `fall` is the distance in points after
// which an icon dropping downward is out of sight.
//   kind 0: two fast turns with a small lift (1.4 s);
//   kind 1: shakes, tumbles out of the Dock, then grows back in;
//   kind 2: shakes, splits in two halves that fall, then grows back in;
//   kind 3: hops up with the cat on it, hovers, falls back and bounces;
//   any other kind: a wiggle that dies away in 1.2 s.
IconPose iconShakeMotion(int kind, double t, double fall);

// The riding cat's somersault, in degrees, `t` seconds into a kind-3 hop: one
// turn that starts as the icon falls back, while it is more than 45 points up.
double iconHopFlipAngle(double t);

} // namespace zovaz
