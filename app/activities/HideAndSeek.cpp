// Hide-and-seek: the cat hides behind a Dock icon with only its tail tip
// showing. Resting the pointer on that icon for a moment finds it (6 bones);
// after 100 s it comes out by itself. The cuckoo chime hides the cat the same
// way, at a place no pointer reaches and behind no icon.
#include "app/activities/DockSpots.h"
#include "app/cat/CatBrain.h"

#include "app/profile/Profile.h"

#include <cmath>

namespace zovaz {

bool CatBrain::startHideAndSeek(const DockIcon& icon, double t) {
    // One hide at a time: a chime's hide and a game never overlap, so neither
    // can leave the other's tail behind.
    if (isHiding() || cuckoo->has_value())
        return false;
    addEffect(QStringLiteral("💨"), x, -20, 20, 0.8, 26);
    activity.hideX = clampToDock(icon.x, dock.minX, dock.maxX);
    x = activity.hideX;
    activity.hideUntil = t + 100;
    activity.hoverSince.reset();
    setState(CatState::sitting, 105);
    hideIcon = icon;
    catHidden = true;
    if (hooks.layoutChanged)
        hooks.layoutChanged();
    return true;
}

void CatBrain::updateHideAndSeek(double t) {
    if (!catHidden)
        return;
    if (state != CatState::sitting || t > activity.hideUntil) {
        endHideAndSeek(false);
        return;
    }
    const std::optional<QPointF> p = hooks.pointerProvider ? hooks.pointerProvider() : std::nullopt;
    if (!p) {
        activity.hoverSince.reset();
        return;
    }
    if (std::fabs(p->x() - activity.hideX) < 55 && p->y() < 140) {
        if (!activity.hoverSince)
            activity.hoverSince = t;
        if (t - *activity.hoverSince > 0.7)
            endHideAndSeek(true);
        return;
    }
    activity.hoverSince.reset();
}

void CatBrain::endHideAndSeek(bool found) {
    catHidden = false;
    hideIcon = std::nullopt;
    activity.hoverSince.reset();
    if (!found) {
        say(QStringLiteral("BEN BURADAYIM!"), 3);
        setState(CatState::meowing, 1.5);
        return;
    }
    addEffect(QStringLiteral("❗"), x, -art.skinScale(110), 25, 1.2, 30);
    addEffect(QStringLiteral("🎉"), x + 24, -art.skinScale(90), 40, 1.6, 28);
    // The pointer found it: the answer shows at once.
    reply(QStringLiteral("BULDUN! +6"), 4);
    profile().addBones(6); // saves
    profile().addToCounter(QStringLiteral("hide"), 1);
    setState(CatState::meowing, 2);
    captureRareMoment(QStringLiteral("SAKLAMBACTA YAKALANDI"));
}

} // namespace zovaz
