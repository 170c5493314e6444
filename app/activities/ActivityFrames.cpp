// The side activities' part of the cat's next frame (see app/cat/CatFrames.cpp):
// a running activity needs every frame; otherwise the once-a-second looks at
// the front application and the clipboard, the ambient glyphs and the events
// a free, idle cat starts (CatBrainActivities.cpp) come at their times.
#include "app/cat/CatBrain.h"

#include "app/profile/Extras.h"
#include "app/room/HouseState.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace zovaz {

double CatBrain::activitiesNextFrameAt(double t) const {
    if (catHidden || guest->has_value() || hobby || djActive || cuckoo->has_value() || clip || leafy || act || !activeRole.isEmpty())
        return t;
    double next = Clock::distantFuture;
    const auto at = [&next](double when) { next = std::min(next, when); };

    at(nextPasteCheck);
    if (lingerUntil != Clock::distantPast)
        at(lingerUntil);
    if (extras().rolesOn() && extras().scenesOn())
        at(nextRoleCheck);

    if (!extras().scenesOn() || intro->has_value() || focusMode || carrierMode)
        return next;
    if (state == CatState::sleeping && !house().catInside())
        at(nextDreamAt);
    if (moody)
        at(nextMoodFX);
    if (!canAct() || !isIdleState(state))
        return next;

    // The chime on the full hour: the next hour begins, or this one has begun.
    if (extras().cuckooOn()) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(qint64(std::floor(t))).toLocalTime();
        const double hourStart = std::floor(t) - local.time().minute() * 60 - local.time().second();
        at(local.time().minute() == 0 && local.time().hour() >= 8 && local.time().hour() != lastChimeHour ? t : hourStart + 3600);
    }
    at(lastBirthdayCheck + 60);
    if (activeRole.isEmpty() && !clip && !leafy && !act)
        at(nextHobbyAt);
    if (!extras().relaxed())
        at(nextSickAt);
    if (weatherInfo)
        at(nextSceneAt);
    at(nextGuestAt);
    if (!dockIcons.empty())
        at(nextHideAt);
    return next;
}

} // namespace zovaz
