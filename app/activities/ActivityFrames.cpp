// The side activities' part of the cat's next frame (see app/cat/CatFrames.cpp):
// a running activity needs every frame; otherwise the once-a-second looks at
// the front application and the clipboard, the ambient glyphs and the events
// a free, idle cat starts (CatBrainActivities.cpp) come at their times.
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

    at(apps.nextPasteCheck);
    if (activity.lingerUntil != Clock::distantPast)
        at(activity.lingerUntil);
    if (extras().rolesOn() && extras().scenesOn())
        at(apps.nextRoleCheck);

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

} // namespace zovaz
