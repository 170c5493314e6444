// The cuckoo chime on the full hour: the cat's head pops out of the clock
// application's Dock icon once per hour of the dial, or, without that icon,
// out of a cuckoo clock that falls onto the Dock.
#include "app/activities/ActivityRules.h"
#include "app/cat/CatBrain.h"

#include "app/life/UsageStats.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

constexpr double leadIn = 1.0;
constexpr double period = 1.6;
// A hide no pointer can find.
constexpr double nowhere = -9999;

double closesAt(int n) { return period * n + 1.4; }

// The falling clock's size: 13 x 17 sprite pixels of 3 x this points.
constexpr double clockScale = 2.2;
constexpr double clockHalfWidth = 6.5 * 3 * clockScale;
constexpr double clockHeight = 17 * 3 * clockScale;

// Where the falling clock stands, in the cat's points: 95 screen points from
// the right edge, unless the house stands on the Dock there (its default
// place): then just left of the house, or right of it where the left has no
// room, since the house panel stands in front of the cat's.
double clockPlace(const CatBrain& cat, const Profile& profile) {
    const double s = std::max(0.1, double(cat.scale));
    const double W = cat.dock.screenWidth;
    const double half = clockHalfWidth * s, gap = 8;
    double centre = W - 95;
    if (profile.showHouse()) {
        const double left = profile.houseX() >= 0 ? profile.houseX() : W - houseRightMargin;
        const double right = left + housePanelSide;
        const double dockTop = cat.dock.dockBand;
        const double bottom = profile.houseY() >= 0 ? profile.houseY() : dockTop - houseBottomDrop;
        const bool onTheDock = bottom < dockTop + clockHeight * s && bottom + housePanelSide > dockTop;
        if (onTheDock && centre + half > left && centre - half < right) {
            if (left - gap - 2 * half >= 0)
                centre = left - gap - half;
            else if (right + gap + 2 * half <= W)
                centre = right + gap + half;
        }
    }
    return centre / s;
}

} // namespace

CuckooPhase cuckooPopPhase(int n, double t) {
    if (t < leadIn)
        return {};
    const double u = t - leadIn;
    const int k = int(u / period);
    if (k >= n)
        return {};
    const double p = u - period * k;
    if (p < 0.25)
        return {4 * p, false};
    if (p < 0.8)
        return {1, true};
    if (p < 1.05)
        return {1 - 4 * (p - 0.8), false};
    return {};
}

std::optional<int> cuckooPopsDone(int n, double t) {
    if (t < leadIn)
        return std::nullopt;
    const int k = int((t - leadIn) / period);
    if (k < n)
        return k;
    return std::nullopt;
}

int cuckooPops(int hour) {
    const int r = hour % 12;
    if (r == 0)
        return 12;
    return r < 0 ? 1 : r;
}

void CatBrain::startCuckoo(int hour, double t, bool force) {
    // Not over a hide: the chime would take over the hiding place and leave
    // the game's tail on its icon.
    if (cuckoo->has_value() || isHiding())
        return;
    if (!force && !canAct())
        return;
    endRole(t, true); // a running app role makes room
    const int n = cuckooPops(hour);
    activity.lastPop = -1;

    std::optional<DockIcon> clockIcon;
    for (const DockIcon& icon : dock.dockIcons) {
        const QString key = UsageStats::dockIconBundleID(icon);
        const QString title = icon.title.toLower();
        if (clockAppIds().contains(key) || title == QStringLiteral("saat") || title == QStringLiteral("clock")) {
            clockIcon = icon;
            break;
        }
    }

    if (clockIcon) {
        cuckoo = CuckooState{clockIcon->x, t, n, clockIcon, false};
        addEffect(QStringLiteral("💨"), x, -20, 20, 0.8, 26);
        activity.hideX = nowhere;
        activity.hideUntil = t + period * n + 4.4;
        activity.hoverSince.reset();
        x = std::clamp(clockIcon->x, dock.minX, dock.maxX);
        setState(CatState::sitting, period * n + 4.4);
        catHidden = true;
        return;
    }

    const double s = std::max(0.1, double(scale));
    const double clockX = clockPlace(*this, profile());
    cuckoo = CuckooState{x, t, n, std::nullopt, false};
    x = std::clamp(clockX, dock.minX, dock.maxX);
    heldY = std::max(120.0, dock.fullHeight / s - 150);
    motion.dropV = 0;
    motion.dropping = true;
    catHidden = true;
    activity.hideX = nowhere;
    activity.hideUntil = t + period * n + 9.4;
    activity.hoverSince.reset();
    setState(CatState::dropping, 0);
    clockProp = HobbyProp{random().uuid(), QStringLiteral("cuckoo"), clockX, heldY, clockScale};
    if (art.meow)
        art.meow();
    if (hooks.layoutChanged)
        hooks.layoutChanged();
}

void CatBrain::updateCuckoo(double t) {
    const bool propChime = !cuckoo->has_value() || !cuckoo()->icon;
    if (motion.dropping && propChime && clockProp->has_value()) {
        HobbyProp p = *clockProp();
        p.lift = std::max(0.0, double(heldY));
        if (!(p == *clockProp()))
            clockProp = p;
    }
    if (!cuckoo->has_value())
        return;
    const CuckooState c = *cuckoo();
    const double age = t - c.born;

    if (c.icon) {
        const CuckooPhase ph = cuckooPopPhase(c.n, age);
        const auto k = cuckooPopsDone(c.n, age);
        if (ph.height > 0.05 && k && *k != activity.lastPop) {
            activity.lastPop = *k;
            if (art.meow)
                art.meow();
            iconShakes.edit([&](auto& list) { list.push_back(IconShake{random().uuid(), *c.icon, 4, t}); });
            addEffect(QStringLiteral("♪"), c.icon->x + random().uniform(-12, 12), -64, 40, 1.4, 22);
        }
        if (age >= closesAt(c.n)) {
            cuckoo = std::nullopt;
            catHidden = false;
            x = std::clamp(c.icon->x, dock.minX, dock.maxX);
            heldY = 0;
            motion.dropV = -720;
            motion.dropping = true;
            addEffect(QStringLiteral("💨"), x, -20, 20, 0.8, 26);
            setState(CatState::dropping, 0);
            if (hooks.layoutChanged)
                hooks.layoutChanged();
        }
        return;
    }

    if (c.landed && clockProp->has_value()) {
        const HobbyProp clock = *clockProp();
        const auto k = cuckooPopsDone(c.n, age);
        if (k && *k != activity.lastPop && cuckooPopPhase(c.n, age).height > 0.05) {
            activity.lastPop = *k;
            if (art.meow)
                art.meow();
            addEffect(QStringLiteral("♪"), clock.x + random().uniform(-14, 14), -(clock.lift + 150), 40, 1.4, 22);
        }
        if (age >= closesAt(c.n)) {
            addEffect(QStringLiteral("💨"), clock.x, -(clock.lift + 20), 20, 0.8, 30);
            x = std::clamp(clock.x, dock.minX, dock.maxX);
            clockProp = std::nullopt;
            cuckoo = std::nullopt;
            catHidden = false;
            setState(CatState::meowing, 1.5);
        }
        return;
    }

    if (age > 40) {
        cuckoo = std::nullopt;
        clockProp = std::nullopt;
        catHidden = false;
    }
}

} // namespace zovaz
