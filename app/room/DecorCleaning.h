#pragma once

#include "app/room/DecorCatalogue.h"

#include <QImage>

namespace zovaz {

// Where a decoration touches the floor and how many floor cells it covers,
// measured from its sprite.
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

// A cut sprite with its specks removed, and its metrics.
struct CleanedDecor {
    QImage image;
    DecorMetrics metrics;
};

// Cleans a sprite cut from the atlas: when its largest 8-connected part of
// solid pixels (alpha not 0) has more than 40 pixels, every part of 1 to 12
// pixels is cleared. Then measures the foot line, the foot's centre (over the
// foot row and the row above) and the footprint: one cell, centred, for small
// toys and bowls, plants and wall things; else from the foot's centre in
// steps of 14.5 pixels (the floor grid's horizontal step).
CleanedDecor cleanDecorSprite(const QImage& image, const Decor& decor);

} // namespace zovaz
