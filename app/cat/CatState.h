#pragma once

#include <QString>

#include <cstddef>

namespace zovaz {

// Every state the cat can be in. The order is fixed: other code indexes tables
// by it.
enum class CatState {
    sitting,
    standing,
    stretching,
    lookingUp,
    lying,
    walking,
    goingToFood,
    eating,
    goingToTrash,
    enteringTrash,
    inTrash,
    leavingTrash,
    goingToProp,
    scratching,
    chasingToy,
    watchingToy,
    leaping,
    pouncing,
    chasingBall,
    kickingBall,
    inBox,
    goingToIcon,
    battingIcon,
    chasingMouse,
    sleeping,
    dancing,
    playing,
    petted,
    meowing,
    lookingAtIcon,
    special,
    held,
    dropping,
    bathing,
    goingToBunny,
    chasingBunny,
    panelWalk,
    panelClimb,
    panelHang,
    panelHop,
    panelPerch,
};

inline constexpr std::size_t catStateCount = 41;

// The case's own name, e.g. "lookingUp".
QString catStateName(CatState state);

} // namespace zovaz
