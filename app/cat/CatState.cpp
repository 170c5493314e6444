/*
 * Gives a state's name by using the enum's value as an index into a table, so the table must
 * follow the enum's order; a value past its end gives an empty string.
 */
#include "app/cat/CatState.h"

#include <array>

namespace zovaz {

QString catStateName(CatState state) {
    static const std::array<const char*, catStateCount> names = {
        "sitting",      "standing",      "stretching",    "lookingUp", "lying",        "walking",     "goingToFood",
        "eating",       "goingToTrash",  "enteringTrash", "inTrash",   "leavingTrash", "goingToProp", "scratching",
        "chasingToy",   "watchingToy",   "leaping",       "pouncing",  "chasingBall",  "kickingBall", "inBox",
        "goingToIcon",  "battingIcon",   "chasingMouse",  "sleeping",  "dancing",      "playing",     "petted",
        "meowing",      "lookingAtIcon", "special",       "held",      "dropping",     "bathing",     "goingToBunny",
        "chasingBunny", "panelWalk",     "panelClimb",    "panelHang", "panelHop",     "panelPerch",
    };
    const auto i = std::size_t(state);
    return i < names.size() ? QString::fromLatin1(names[i]) : QString();
}

// Appending a state after panelPerch means changing this line, the count and the table together;
// the check does not compare the names.
static_assert(std::size_t(CatState::panelPerch) + 1 == catStateCount);

} // namespace zovaz
