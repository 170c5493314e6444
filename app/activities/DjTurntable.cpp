// The DJ: while music plays the cat sets up a turntable on the Dock, walks
// over and dances with headphones on; a new track swaps the record.
#include "app/activities/DockSpots.h"
#include "app/cat/CatBrain.h"

#include "app/profile/Extras.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

double propScaleOf(const CatBrain& cat) { return cat.art.smallSkin() ? 0.7 : 1.0; }

} // namespace

bool CatBrain::startDJ(bool force) {
    const double t = now();
    if (!force && !extras().scenesOn())
        return false;
    if (activity.djActive || t < activity.djCooldownUntil || !canAct() || activity.hobby || cuckoo->has_value())
        return false;
    // A running app role makes room.
    endRole(t, true);
    const double side = random().chance(0.5) ? 1 : -1;
    double at = x + side * random().uniform(130, 230);
    if (at < dock.minX + 60 || at > dock.maxX - 60)
        at = x - side * random().uniform(130, 230);
    at = clampToDock(at, dock.minX, dock.maxX, 60);
    const double ps = propScaleOf(*this);
    djProp = HobbyProp{random().uuid(), QStringLiteral("turntable"), at, 0, ps};
    activity.djTarget = at + ps * (at > x ? -54 : 54);
    activity.djActive = true;
    activity.djStage = 0;
    activity.djUntil = t + 20;
    return true;
}

void CatBrain::stopDJ() {
    if (!activity.djActive)
        return;
    activity.djActive = false;
    activity.djStage = 0;
    djProp = std::nullopt;
    activity.djCooldownUntil = now() + 120;
    if (state == CatState::dancing)
        setState(CatState::stretching, 2);
}

void CatBrain::updateDJ(double t) {
    if (!activity.djActive)
        return;
    if (!desktop.musicPlaying || focusMode || isHeld || toy != ToyMode::none || panel.panelStage != 0 || catHidden || motion.dropping ||
        intro->has_value()) {
        stopDJ();
        return;
    }
    const double deckX = djProp->has_value() ? djProp()->x : double(x);
    if (activity.djStage == 0) {
        if (t > activity.djUntil) {
            stopDJ();
        } else if (std::fabs(activity.djTarget - x) < 8) {
            facingRight = deckX > x;
            activity.djStage = 1;
            activity.djUntil = t + 150;
            activity.djNextFX = t;
            setState(CatState::dancing, 5);
        } else {
            motion.walkTarget = activity.djTarget;
            facingRight = activity.djTarget > x;
            if (state != CatState::walking)
                setState(CatState::walking, 8);
        }
        return;
    }
    if (t >= activity.djUntil) {
        stopDJ();
        return;
    }
    switch (state) {
    case CatState::sitting:
    case CatState::standing:
    case CatState::stretching:
    case CatState::lookingUp:
    case CatState::meowing: setState(CatState::dancing, 5); break;
    case CatState::dancing: break;
    default: stopDJ(); return;
    }
    if (t >= activity.djNextFX) {
        activity.djNextFX = t + 0.9;
        addEffect(QStringLiteral("♪"), deckX + random().uniform(-20, 20), -60, 50, 2, 22);
    }
    if (djProp->has_value()) {
        const QString wanted = t < activity.djSwapUntil ? QStringLiteral("turntable_swap") : QStringLiteral("turntable");
        if (djProp()->kind != wanted) {
            HobbyProp p = *djProp();
            p.kind = wanted;
            djProp = p;
        }
    }
}

} // namespace zovaz
