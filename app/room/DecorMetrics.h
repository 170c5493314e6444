#pragma once

#include "app/room/DecorCatalogue.h"

#include <functional>

namespace zovaz {

// Where a decoration touches the floor and how many floor cells it covers,
// measured from its sprite (app/art's decorMetrics).
struct DecorMetrics {
    double fx = 0;     // the anchor (middle of the foot), sprite pixels from the left edge
    double bottom = 0; // the foot line: one below the lowest row with a pixel of alpha above 100
    int a = 1;         // footprint cells on the anchor's left side (first grid axis)
    int b = 1;         // footprint cells on the anchor's right side (second grid axis)

    bool operator==(const DecorMetrics&) const = default;

    // The metrics of a decoration whose sprite cannot be had: its rectangle's
    // bottom centre, one cell.
    static DecorMetrics fallback(const Decor& decor);
};

// Where the room's geometry gets a decoration's metrics from. The room window
// hands in the sprites' measured metrics; without one the fallback is used.
using DecorMetricsFn = std::function<DecorMetrics(const Decor&)>;

} // namespace zovaz
