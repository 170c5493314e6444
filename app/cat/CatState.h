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

// The states in which the cat is off the Dock's line: held, dropping, or on
// the notification popups.
constexpr bool isOffDockLine(CatState state) {
    switch (state) {
    case CatState::held:
    case CatState::dropping:
    case CatState::panelWalk:
    case CatState::panelClimb:
    case CatState::panelHang:
    case CatState::panelHop:
    case CatState::panelPerch: return true;
    default: return false;
    }
}

} // namespace zovaz
