#pragma once

#include "app/cat/CatArt.h"
#include "app/cat/CatRecords.h"

#include <QString>

#include <optional>

namespace zovaz {

// Where the cat is during its entrance jump: x, height above the ground and
// rotation in degrees.
struct IntroPose {
    double x = 0;
    double y = 0;
    double rotation = 0;
};

// The pose t seconds into the jump; `hang` is how far the cat slides down while
// hanging and `off` the empty band above its head in the sprite.
IntroPose introJumpPose(const Intro& intro, double t, double hang = 70, double off = 38);
// The same, with the lengths of the skin the cat wears.
IntroPose introJumpPose(const Intro& intro, double t, const CatArt& art);

// The accessory the season puts on the cat in a month (1 to 12), if any.
std::optional<QString> seasonalAccessoryForMonth(int month);
// The seasonal accessory is worked out once per process, at its first use;
// this makes the next use work it out again (tests).
void forgetSeasonalAccessory();

} // namespace zovaz
