#pragma once

#include "app/cat/CatArt.h"

namespace zovaz {

// What the cat model asks of the art, answered from the skin catalogue and the
// sprite sheets: the current skin, its special moves and eating strip, and the
// opaque bounds of strips. The sound (the meow) is left to the caller.
CatArt catArtFromSkins();

} // namespace zovaz
