// The cat's side of a new Dock badge (the shell finds the badge, see DockScanner).
#include "app/cat/CatBrain.h"
#include "app/profile/Profile.h"

namespace zovaz {

void CatBrain::reactToBadge(double iconX) {
    if (!profile().notifyOn() || !canAct())
        return;
    const double t = now();
    if (!(t - icons.lastNotifyAt > 20.0))
        return;
    icons.lastNotifyAt = t;
    facingRight = iconX > x;
    addEffect(QStringLiteral("💬"), x, -art.skinScale(110), 35, 1.6, 28);
    setState(CatState::lookingAtIcon, 3.0);
}

} // namespace zovaz
