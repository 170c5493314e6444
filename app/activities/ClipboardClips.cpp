// The clipboard clips: when the user copies something in another
// application, the cat grabs a clipping (a photo for an image, else a sheet
// of paper), carries it to two or three places along the Dock, then drops it
// and plays with it for a moment.
#include "app/activities/DockSpots.h"
#include "app/cat/CatBrain.h"

#include "app/profile/Extras.h"
#include "platform/core/ClipboardWatch.h"
#include "platform/core/FrontWindow.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

bool isClipping(const HobbyProp& p) { return p.kind == QStringLiteral("paper") || p.kind == QStringLiteral("photo"); }

// An image on offer: any image MIME type.
bool offersImage(const QStringList& types) {
    return std::any_of(types.begin(), types.end(), [](const QString& t) { return t.startsWith(QStringLiteral("image/")); });
}

} // namespace

void CatBrain::updateClipboard(double t) {
    // 1: a look at the clipboard once a second; a change that starts nothing
    // is still taken, and never picked up later
    if (t >= apps.nextPasteCheck) {
        apps.nextPasteCheck = t + 1;
        const qint64 count = hooks.clipboard ? hooks.clipboard->changeCount() : apps.pasteCount;
        if (count != apps.pasteCount) {
            apps.pasteCount = count;
            const QString front = hooks.frontWindows ? hooks.frontWindows->frontmost().value_or(FrontProcess{}).id : QString();
            const QString own = hooks.frontWindows ? hooks.frontWindows->ownID() : QString();
            if (extras().scenesOn() && front != own && !apps.clip && !activity.leafy && !activity.act && !activity.hobby &&
                !activity.djActive && apps.activeRole.isEmpty() && !cuckoo->has_value() && t - apps.lastClip > 45 && canAct() &&
                isIdleOrWalking() && !sceneBusy())
                startClip(t, hooks.clipboard && offersImage(hooks.clipboard->types()));
        }
    }

    // 2: the running clip
    if (!apps.clip)
        return;
    if (sceneBusy() || t > apps.clip->until) {
        endClip(t, true);
        return;
    }
    Clip c = *apps.clip;
    const double ps = propScale();
    if (c.stage == 1) {
        if (t >= c.until || (!c.dropped && state != CatState::playing))
            endClip(t, false);
        return;
    }
    if (state == CatState::petted) {
        c.stage = 1;
        c.dropped = true;
        c.until = t + 3;
        clipAccessories = QStringList{};
        groundProps = std::vector<HobbyProp>{{random().uuid(), c.kind, x + (facingRight ? 30 : -30) * ps, 0, ps}};
    } else if (t < c.pauseUntil) {
        return;
    } else if (c.stops.empty()) {
        c.stage = 1;
        c.until = t + 4.5;
        clipAccessories = QStringList{};
        groundProps = std::vector<HobbyProp>{{random().uuid(), c.kind, x + (facingRight ? 34 : -34) * ps, 0, ps}};
        setState(CatState::playing, 5);
    } else {
        const double to = c.stops.front();
        if (std::fabs(to - x) < 8) {
            c.stops.erase(c.stops.begin());
            if (!c.stops.empty() && random().chance(0.5)) {
                c.pauseUntil = t + 1.3;
                setState(CatState::sitting, 1.3);
            }
        } else {
            motion.walkTarget = to;
            facingRight = to > x;
            if (state != CatState::walking)
                setState(CatState::walking, 8);
        }
    }
    apps.clip = c;
}

void CatBrain::startClip(double t, bool isImage) {
    if (apps.clip || activity.leafy || activity.act)
        return;
    endRole(t, true);
    if (activity.hobby)
        endHobby();

    // Two or three stops inside the walking range, each some way from the
    // one before when the draws allow. On a Dock too short for the margins
    // they all lie at its middle.
    const auto stopCount = random().integer(2, 3);
    std::vector<double> stops;
    double from = x;
    for (qint64 i = 0; i < stopCount; ++i) {
        double u = randomDockX(random(), dock.minX, dock.maxX, 40);
        for (int again = 0; again < 8 && std::fabs(u - from) < 110; ++again)
            u = randomDockX(random(), dock.minX, dock.maxX, 40);
        stops.push_back(u);
        from = u;
    }

    const QString kind = isImage ? QStringLiteral("photo") : QStringLiteral("paper");
    apps.clip = Clip{kind, stops, 0, t + 40, Clock::distantPast, false};
    clipAccessories = QStringList{kind};
    apps.lastClip = t;
    addEffect(QStringLiteral("❗"), x, -art.skinScale(110), 20, 0.9, 22);
    addEffect(QStringLiteral("💨"), x, -20, 20, 0.7, 22);
    motion.walkTarget = stops.front();
    facingRight = stops.front() > x;
    setState(CatState::walking, 8);
}

void CatBrain::endClip(double, bool quiet) {
    if (!apps.clip)
        return;
    if (std::any_of(groundProps->begin(), groundProps->end(), isClipping))
        groundProps.edit([](std::vector<HobbyProp>& list) { std::erase_if(list, isClipping); });
    clipAccessories = QStringList{};
    apps.clip.reset();
    publishChange();
    if (quiet)
        return;
    addEffect(QStringLiteral("💨"), x, -20, 20, 0.7, 22);
    if (state == CatState::playing)
        setState(CatState::stretching, 2);
}

} // namespace zovaz
