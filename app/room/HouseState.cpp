/*
 * Keeps the shared flag for the cat being in its house.
 */
#include "app/room/HouseState.h"

namespace zovaz {

HouseState& HouseState::shared() {
    static HouseState* instance = new HouseState;
    return *instance;
}

void HouseState::setCatInside(bool inside) {
    if (catInside_ == inside)
        return;
    // Set before the signal, so slots read the new value.
    catInside_ = inside;
    Q_EMIT changed();
}

} // namespace zovaz
