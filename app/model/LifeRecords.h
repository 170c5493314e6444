#pragma once

#include <QString>

#include <vector>

namespace zovaz {

// A running pastime of the cat's own (the yarn ball leaves none).
struct Hobby {
    int kind = 0;      // 0 book, 1 headphones, 3 box, 4 snowman
    int stage = 0;     // 0 walking to the spot, 1 doing it (the headphones stay at 0)
    double target = 0; // x to walk to (0 for the headphones)
    double until = 0;  // deadline of the current stage
    double nextFX = 0; // next floating glyph
    bool operator==(const Hobby&) const = default;
};

// The autumn scene: three leaves carried one by one to a pile, then a play in it.
struct Leafy {
    std::vector<double> leaves; // x of the leaves still lying, in fetching order
    double pileX = 0;
    int got = 0; // leaves already on the pile
    bool carrying = false;
    int stage = 0;         // 0 collecting, 2 playing in the pile
    double until = 0;      // deadline of the scene, then of the play
    double nextFX = 0;     // next flying leaf while playing
    double pauseUntil = 0; // nothing before this (after dropping a leaf)
    bool operator==(const Leafy&) const = default;
};

// A seasonal scene beside the cat: "snowman", "snowball", "icecream",
// "sunbathe" or "flower".
struct SAct {
    QString kind;
    double target = 0; // x the cat walks to
    double propX = 0;  // x of the scene's prop
    double dir = 1;    // the snowball's throwing direction, +1 or -1
    int stage = 0;     // 0 walking to the spot, 1 performing
    int step = 0;      // position in the kind's sequence
    int count = 0;     // snowballs thrown so far
    double t0 = 0;     // start of the timing
    double bx0 = 0;    // where the current snowball leaves the paw
    double bD = 0;     // flight distance of the current snowball
    bool operator==(const SAct&) const = default;
};

} // namespace zovaz
