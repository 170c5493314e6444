/*
 * Folds the cat's states into a few fixed words for the partner, judging by purpose: chases count
 * as walking, and heading for food already counts as eating.
 */
#include "app/shell/PartnerStateName.h"

namespace zovaz {

QString partnerStateName(CatState state) {
    switch (state) {
    case CatState::walking:
    case CatState::chasingToy:
    case CatState::chasingBall:
    case CatState::chasingMouse: return QStringLiteral("walk");
    case CatState::goingToFood:
    case CatState::eating: return QStringLiteral("eat");
    case CatState::sleeping: return QStringLiteral("sleep");
    case CatState::dancing: return QStringLiteral("dance");
    // A newly added CatState lands here until it is given a case.
    default: return QStringLiteral("sit");
    }
}

} // namespace zovaz
