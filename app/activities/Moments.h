#pragma once

#include "app/cat/CatState.h"

#include <QString>

#include <functional>

namespace zovaz {

class CatBrain;

// The Turkish base word for what the cat is doing in `state` ("UYUYOR", ...),
// the second half of the cat's caption.
QString activityWord(CatState state);

// The cat's name as a caption holds it: between the direction isolates U+2068
// and U+2069, so that a name written from right to left (or ending in a digit)
// keeps its place in a sentence written from left to right.
QString isolatedName(const QString& name);

// Takes the album photo of a rare moment: given the cat and the caption. The
// album installs it; until then rare moments are counted but not photographed.
using RarePhotoTaker = std::function<void(CatBrain& brain, const QString& caption)>;
void setRarePhotoTaker(RarePhotoTaker taker);

// The cat tells that a photo is in the album: a rare moment's (the cat's own,
// waiting for the bubble up now to be read) or one the user took (at once).
void sayPhotoKept(CatBrain& brain, bool rare);
// The cat tells that a photo could not be taken.
void sayPhotoFailed(CatBrain& brain, bool rare);

} // namespace zovaz
