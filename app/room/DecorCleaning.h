#pragma once

#include "app/room/DecorCatalogue.h"
#include "app/room/DecorMetrics.h"

#include <QImage>

namespace zovaz {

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
