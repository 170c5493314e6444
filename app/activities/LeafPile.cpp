// The autumn scene: three leaves lie on the Dock, the cat carries them one by
// one in its mouth to a pile, then jumps in and plays in the flying leaves.
#include "app/cat/CatBrain.h"

#include "app/activities/DockSpots.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

// The leaves lie 50 and the pile 80 inside the ends of the walking range; a
// Dock shorter than this has no room for the scene.
constexpr double leafMargin = 50;
constexpr double pileMargin = 80;
// This makes 160. At exactly that length the pile has a single possible place, the middle, while
// the leaves still have 60 to lie in.
constexpr double shortestDock = 2 * pileMargin;

} // namespace

// The refusals come before endRole and endHobby, so a refused start leaves the running role or
// hobby untouched.
void CatBrain::startLeafPile(double t) {
    if (activity.leafy || activity.act || apps.clip)
        return;
    if (isHiding() || dock.maxX - dock.minX < shortestDock)
        return;
    endRole(t, true);
    endHobby();
    Leafy l;
    for (int i = 0; i < 3; ++i)
        l.leaves.push_back(randomDockX(random(), dock.minX, dock.maxX, leafMargin));
    l.pileX = randomDockX(random(), dock.minX, dock.maxX, pileMargin);
    // These 80 s limit the collecting; the play at the end gets a time of its own.
    l.until = t + 80;
    l.nextFX = t;
    // Already past, so the first update collects at once.
    l.pauseUntil = Clock::distantPast;
    activity.leafy = l;
    syncLeafProps();
    addEffect(QStringLiteral("🍂"), x, -art.skinScale(110), 30, 1.2, 24);
    motion.walkTarget = l.leaves.front();
    facingRight = l.leaves.front() > x;
    setState(CatState::walking, 8);
}

// Rebuilds the ground props from activity.leafy, which must therefore be stored before the call.
// During the scene the list holds nothing but leaves and the pile; without a scene just those
// kinds are removed and other props stay.
void CatBrain::syncLeafProps() {
    if (!activity.leafy) {
        groundProps.edit([](std::vector<HobbyProp>& list) {
            std::erase_if(list,
                          [](const HobbyProp& p) { return p.kind == QStringLiteral("leaf") || p.kind.startsWith(QStringLiteral("pile")); });
        });
        return;
    }
    const double ps = propScale();
    std::vector<HobbyProp> list;
    for (double at : activity.leafy->leaves)
        list.push_back(HobbyProp{random().uuid(), QStringLiteral("leaf"), at, 0, ps});
    // The pile's kind grows with the leaves brought: got 2 gives "pile2". Before the first leaf
    // there is no pile.
    if (activity.leafy->got >= 1)
        list.push_back(HobbyProp{random().uuid(), QStringLiteral("pile") + QString::number(std::min(activity.leafy->got, 3)),
                                 activity.leafy->pileX, 0, ps});
    groundProps = std::move(list);
}

// A quiet end clears the props and the leaf in the mouth but shows no puff and leaves the cat's
// state alone, which suits an interruption by something else.
void CatBrain::endLeafPile(double, bool quiet) {
    if (!activity.leafy)
        return;
    const bool wasPlaying = activity.leafy->stage == 2;
    activity.leafy.reset();
    // After the reset, so that the sync takes its removing branch.
    syncLeafProps();
    clipAccessories = QStringList{};
    if (quiet)
        return;
    addEffect(QStringLiteral("💨"), x, -20, 20, 0.8, 26);
    if (wasPlaying)
        setState(CatState::stretching, 2);
}

void CatBrain::updateLeafPile(double t) {
    if (!activity.leafy)
        return;
    if (sceneBusy() || t > activity.leafy->until) {
        endLeafPile(t, true);
        return;
    }
    Leafy l = *activity.leafy;
    if (l.stage == 2) {
        if (state != CatState::playing || t >= l.until) {
            // Four leaves fly up, at -32, -16, 0 and 16 from the pile.
            for (int k = -2; k <= 1; ++k)
                addEffect(QStringLiteral("🍂"), l.pileX + 16 * k, -40, 70, 1.6, 22);
            endLeafPile(t, false);
            return;
        }
        if (t >= l.nextFX) {
            l.nextFX = t + 0.45;
            addEffect(QStringLiteral("🍂"), l.pileX + random().uniform(-30, 30), -40, 60, 1.4, 22);
        }
        activity.leafy = l;
        return;
    }

    // Collecting.
    if (l.carrying && state == CatState::petted) {
        // Petted with a leaf in its mouth: it drops the leaf where it stands.
        l.carrying = false;
        // At the front of the list, so this leaf is the next target and the cat picks it up again
        // before going for the others.
        l.leaves.insert(l.leaves.begin(), double(x));
        // The cat stands on the dropped leaf, within the reach of 8; without the pause the next
        // update would pick it up during the petting.
        l.pauseUntil = t + 2.5;
        clipAccessories = QStringList{};
        activity.leafy = l;
        syncLeafProps();
        return;
    }
    if (t < l.pauseUntil)
        return;
    // Leaves on the Dock, the one in the mouth and those on the pile add up to three. Leaves are
    // fetched in list order, not by distance.
    const double target = l.carrying ? l.pileX : (l.leaves.empty() ? l.pileX : l.leaves.front());
    if (std::fabs(target - x) < 8) {
        if (l.carrying) {
            l.carrying = false;
            l.got += 1;
            clipAccessories = QStringList{};
            addEffect(QStringLiteral("🍂"), l.pileX, -50, 36, 1, 22);
            // Stored before the sync, which reads the member and not this copy. The stage change
            // below is stored by the last line of the method.
            activity.leafy = l;
            syncLeafProps();
            if (l.got >= 3) {
                l.stage = 2;
                l.until = t + 8;
                facingRight = random().chance(0.5);
                setState(CatState::playing, 6);
            }
        } else if (!l.leaves.empty()) {
            // Taken off the list as it enters the mouth, so the sync removes it from the ground
            // and it is not shown twice.
            l.leaves.erase(l.leaves.begin());
            l.carrying = true;
            clipAccessories = QStringList{QStringLiteral("leaf")};
            activity.leafy = l;
            syncLeafProps();
        }
    } else {
        motion.walkTarget = target;
        facingRight = target > x;
        if (state != CatState::walking)
            setState(CatState::walking, 8);
    }
    activity.leafy = l;
}

} // namespace zovaz
