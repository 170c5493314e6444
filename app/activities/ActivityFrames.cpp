// The side activities' part of the cat's next frame (see app/cat/CatFrames.cpp):
// a running activity needs every frame; otherwise the ambient glyphs and the
// events a free, idle cat starts (CatBrainActivities.cpp) come at their times,
// and the once-a-second looks at the front application and the clipboard at
// theirs or a moment later (lookFrameAt).
#include "app/cat/CatBrain.h"
#include "app/model/LocalTime.h"

#include "app/profile/Extras.h"
#include "app/room/HouseState.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace zovaz {

double CatBrain::activitiesNextFrameAt(double t) const {
    if (catHidden || guest->has_value() || activity.hobby || activity.djActive || cuckoo->has_value() || apps.clip || activity.leafy ||
        activity.act || !apps.activeRole.isEmpty())
        return t;
    double next = Clock::distantFuture;
    const auto at = [&next](double when) { next = std::min(next, when); };

    if (activity.lingerUntil != Clock::distantPast)
        at(activity.lingerUntil);

    if (!extras().scenesOn() || intro->has_value() || focusMode || carrierMode)
        return next;
    if (state == CatState::sleeping && !house().catInside())
        at(schedule.nextDreamAt);
    if (activity.moody)
        at(activity.nextMoodFX);
    if (!canAct() || !isIdleState(state))
        return next;

    // The chime on the full hour: the next hour begins, or this one has begun.
    if (extras().cuckooOn()) {
        const QDateTime local = localTimeAt(t);
        const double hourStart = std::floor(t) - local.time().minute() * 60 - local.time().second();
        at(local.time().minute() == 0 && local.time().hour() >= 8 && local.time().hour() != activity.lastChimeHour ? t : hourStart + 3600);
    }
    at(activity.lastBirthdayCheck + 60);
    if (apps.activeRole.isEmpty() && !apps.clip && !activity.leafy && !activity.act)
        at(schedule.nextHobbyAt);
    if (!extras().relaxed())
        at(schedule.nextSickAt);
    if (desktop.weatherInfo)
        at(schedule.nextSceneAt);
    at(schedule.nextGuestAt);
    if (!dock.dockIcons.empty())
        at(schedule.nextHideAt);
    return next;
}

double CatBrain::lookFrameAt(double) const {
    // Each look is a glance at the desktop, taken on the first tick at or after
    // its time; what it finds shows from that tick on.
    double next = apps.nextPasteCheck;
    if (extras().rolesOn() && extras().scenesOn())
        next = std::min(next, apps.nextRoleCheck);
    return next;
}

} // namespace zovaz
