// The side activities as the cat's behaviour sees them. canAct is complete;
// the others do the least that keeps the cat consistent until the activities
// themselves (scheduler, bunny, DJ, weather, focus rewards, photos) replace
// this file.
#include "app/cat/CatBrain.h"

#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Random.h"

#include <algorithm>

namespace zovaz {

bool CatBrain::canAct() const {
    if (focusMode || carrierMode || isHeld)
        return false;
    if (intro->has_value() || toy != ToyMode::none)
        return false;
    if (mouse->has_value() || ball->has_value() || bunny->has_value())
        return false;
    if (house_.catInside() || idleSleeping)
        return false;
    return isIdleOrWalking();
}

void CatBrain::extrasTick(double now) {
    lastExtras = now;
    const qint64 pets = profile().counter(QStringLiteral("pets"));
    const qint64 feeds = profile().counter(QStringLiteral("feeds"));
    if (pets != lastPets || feeds != lastFeeds) {
        lastPets = pets;
        lastFeeds = feeds;
        moody = false;
    }
}

void CatBrain::updateBunny(double, double) {}

void CatBrain::finishFocusSession() {
    focusEndsAt = std::nullopt;
    setFocusMode(false);
}

void CatBrain::scheduleWeatherVisit(bool) {
    if (focusMode || carrierMode || isHeld || intro->has_value())
        return;
    nextWeatherAt = now() + random().uniform(1.5 * 3600, 2.5 * 3600);
}

bool CatBrain::startDJ(bool) { return false; }

void CatBrain::stopDJ() {
    djActive = false;
    djStage = 0;
    djProp = std::nullopt;
    djCooldownUntil = now() + 120;
    if (state == CatState::dancing)
        setState(CatState::sitting, 2);
}

} // namespace zovaz
