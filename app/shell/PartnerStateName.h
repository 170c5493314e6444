#pragma once

#include "app/cat/CatState.h"

#include <QString>

namespace zovaz {

// The activity word this side reports to the partner for its cat's state:
// "walk", "eat", "sleep", "dance", or "sit" for every other state.
QString partnerStateName(CatState state);

} // namespace zovaz
