#pragma once

#include "tests/support/SimCatWorld.h"

#include <QDir>

namespace zovaz::test {

// A cat on virtual time in its own simulated world, with scripted chance
// (seed 42 until a test scripts the draws).
struct CatFixture : SimCatWorld<ScriptedRandom> {
    CatFixture() : SimCatWorld<ScriptedRandom>(42) {}
};

} // namespace zovaz::test
