// Seasonal scenes beside the cat: a snowman, snowballs, an ice cream,
// sunbathing under a beach umbrella, or a flower that grows and brings a
// butterfly. A finished snowman or flower stays on the ground for a while.
#include "app/cat/CatBrain.h"

#include "app/activities/PropPlacement.h"
#include "platform/core/Random.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zovaz {

namespace {

// The prop kinds of the seasonal scenes, cleared from the ground props
// when a scene ends or a lingering prop's time is up.
const QSet<QString>& seasonPropKinds() {
    // A new prop kind of a seasonal scene belongs in this set too; otherwise it stays on the
    // ground when the scene ends.
    static const QSet<QString> kinds{QStringLiteral("snow1"),     QStringLiteral("snow2"),     QStringLiteral("snow3"),
                                     QStringLiteral("snowman"),   QStringLiteral("snowball"),  QStringLiteral("icecream1"),
                                     QStringLiteral("icecream2"), QStringLiteral("icecream3"), QStringLiteral("beachumb"),
                                     QStringLiteral("flower1"),   QStringLiteral("flower2"),   QStringLiteral("flower3")};
    return kinds;
}

// Goes by kind, so props of other scenes stay in the list.
void removeSeasonProps(Published<CatBrain, std::vector<HobbyProp>>& props) {
    props.edit(
        [](std::vector<HobbyProp>& list) { std::erase_if(list, [](const HobbyProp& p) { return seasonPropKinds().contains(p.kind); }); });
}

} // namespace

// Picks the place of the prop and sends the cat walking there; the prop itself appears on arrival,
// in updateSeasonalAct. A refused start changes nothing, as the checks come before the running
// role and hobby are ended.
void CatBrain::startSeasonalAct(const QString& kind, double t) {
    if (activity.act || activity.leafy || apps.clip || cuckoo->has_value())
        return;
    if (isHiding())
        return;
    endRole(t, true);
    endHobby();
    double d = 1;
    const double propX = placeBesideCat(random(), x, dockSpan(dock.minX, dock.maxX, 60), 140, 240, d);
    removeSeasonProps(groundProps);
    // Points from the prop back to the cat, so that the cat stops short of the prop. For a snowman
    // at 600 with the cat at 400, the side is -1 and the target 568, or 577.6 on a small skin. A
    // snowball has no offset: the cat throws from propX itself.
    const double side = propX > x ? -1 : 1;
    const double ps = propScale();
    double target = propX;
    if (kind == QStringLiteral("icecream"))
        target = propX + 14 * side * ps;
    else if (kind == QStringLiteral("flower"))
        target = propX + 24 * side * ps;
    else if (kind == QStringLiteral("snowman"))
        target = propX + 32 * side * ps;
    else if (kind == QStringLiteral("sunbathe"))
        target = propX + 30 * side * ps;
    SAct a;
    a.kind = kind;
    a.target = target;
    a.propX = propX;
    a.t0 = t;
    if (kind == QStringLiteral("snowball"))
        a.dir = (dock.minX + dock.maxX) / 2 > propX ? 1 : -1; // towards the middle of the Dock
    activity.act = a;
    // A snowman or flower left from an earlier scene was removed above, so its time is cleared as
    // well.
    activity.lingerUntil = Clock::distantPast;
    motion.walkTarget = target;
    facingRight = target > x;
    setState(CatState::walking, 8);
}

// Changes the kind of the first prop and keeps its id, place and lift, so a growing snowman stays
// the same prop. With an empty list it makes a new one at the act's place, or at the cat when no
// act runs.
void CatBrain::setActProp(const QString& kind) {
    if (!groundProps->empty()) {
        groundProps.edit([&](std::vector<HobbyProp>& list) { list.front().kind = kind; });
        return;
    }
    groundProps = std::vector<HobbyProp>{HobbyProp{random().uuid(), kind, activity.act ? activity.act->propX : double(x), 0, propScale()}};
}

// completed decides whether a snowman or flower may linger. The other scenes pass false even when
// they ran to their end, because nothing of them should stay.
void CatBrain::endSeasonalAct(double t, bool completed) {
    if (!activity.act)
        return;
    // Copied before the reset, which destroys the act that holds it.
    const QString kind = activity.act->kind;
    activity.act.reset();
    if (completed && kind == QStringLiteral("snowman"))
        activity.lingerUntil = t + 25;
    else if (completed && kind == QStringLiteral("flower"))
        activity.lingerUntil = t + 30;
    else
        removeSeasonProps(groundProps);
    // These are poses the scene sets itself. Another state, such as petted, is left to run on.
    if (state == CatState::playing || state == CatState::sitting || state == CatState::lying)
        setState(CatState::stretching, 2);
}

// Must also be called when no act runs, since it clears the lingering snowman or flower. During an
// act it first walks the cat to the target (stage 0), then plays the scene by its clock (stage 1),
// working on a copy that is stored at the end.
void CatBrain::updateSeasonalAct(double t) {
    if (!activity.act) {
        // distantPast means that nothing lingers; without this test the time would count as
        // reached at every update.
        if (activity.lingerUntil != Clock::distantPast && t >= activity.lingerUntil) {
            const auto& list = groundProps();
            const auto first =
                std::find_if(list.begin(), list.end(), [](const HobbyProp& p) { return seasonPropKinds().contains(p.kind); });
            // The lingering prop may be gone already, for example when a leaf pile replaced the
            // whole list; then there is no puff.
            if (first != list.end())
                addEffect(QStringLiteral("💨"), first->x, -20, 20, 0.8, 26);
            removeSeasonProps(groundProps);
            activity.lingerUntil = Clock::distantPast;
        }
        return;
    }
    // Petting ends the scene only after arrival. During the walk the cat is sent walking again
    // instead.
    if (sceneBusy() || (activity.act->stage == 1 && state == CatState::petted)) {
        endSeasonalAct(t, false);
        return;
    }
    SAct a = *activity.act;
    const double ps = propScale();
    // Replaces the whole list, so the scene's prop is the front one that setActProp changes later.
    const auto single = [&](const char* kind, double lift = 0) {
        groundProps = std::vector<HobbyProp>{HobbyProp{random().uuid(), QString::fromLatin1(kind), a.propX, lift, ps}};
    };
    const auto s = [this](double v) { return art.skinScale(v); };

    if (a.stage == 0) {
        if (std::fabs(a.target - x) >= 8) {
            motion.walkTarget = a.target;
            facingRight = a.target > x;
            if (state != CatState::walking)
                setState(CatState::walking, 8);
            activity.act = a;
            return;
        }
        a.stage = 1;
        // The clock restarts on arrival, so a long walk takes no time from the scene.
        a.t0 = t;
        a.step = 0;
        // The thrower looks where the ball will fly; in the other scenes the cat looks at the
        // prop.
        facingRight = a.kind == QStringLiteral("snowball") ? a.dir > 0 : a.propX > x;
        if (a.kind == QStringLiteral("snowman")) {
            single("snow1");
            // The 12 s outlast the building, which ends at 7.2 s when the cat sits down.
            setState(CatState::playing, 12);
        } else if (a.kind == QStringLiteral("icecream")) {
            single("icecream1");
            setState(CatState::sitting, 12);
        } else if (a.kind == QStringLiteral("sunbathe")) {
            single("beachumb");
            addEffect(QStringLiteral("☀️"), a.propX, -s(120), 0, 3, 30);
            setState(CatState::lying, 12);
        } else if (a.kind == QStringLiteral("flower")) {
            // Nothing has sprouted yet: the first flower prop comes at 2.2 s.
            addEffect(QStringLiteral("✨"), a.propX, -12, 14, 0.8, 22);
            setState(CatState::playing, 12);
        } else {
            addEffect(QStringLiteral("❄️"), x, -s(60), 20, 1, 20);
            setState(CatState::playing, 2);
        }
        activity.act = a;
        return;
    }

    // Seconds since arrival, and the limits below count from there. The snowball differs, as it
    // restarts t0 at each step.
    const double e = t - a.t0;
    if (a.kind == QStringLiteral("snowman")) {
        // The step number lets each change happen once. After a long gap between updates the scene
        // catches up by one step per update and skips none.
        if (a.step == 0 && e >= 2.4) {
            a.step = 1;
            setActProp(QStringLiteral("snow2"));
            addEffect(QStringLiteral("❄️"), a.propX, -s(60), 25, 1, 22);
        } else if (a.step == 1 && e >= 4.8) {
            a.step = 2;
            setActProp(QStringLiteral("snow3"));
            addEffect(QStringLiteral("❄️"), a.propX, -s(80), 25, 1, 22);
        } else if (a.step == 2 && e >= 7.2) {
            a.step = 3;
            setActProp(QStringLiteral("snowman"));
            addEffect(QStringLiteral("💖"), x, -s(105), 40, 1.4, 26);
            addEffect(QStringLiteral("✨"), a.propX, -s(100), 20, 1.2, 24);
            setState(CatState::sitting, 4);
        } else if (a.step == 3 && e >= 10.5) {
            // Completed, so the snowman stays for another 25 s. Returning here keeps the copy from
            // being stored, which would bring the act back.
            endSeasonalAct(t, true);
            return;
        }
    } else if (a.kind == QStringLiteral("icecream")) {
        if (a.step == 0 && e >= 2.4) {
            a.step = 1;
            setActProp(QStringLiteral("icecream2"));
            addEffect(QStringLiteral("💖"), x, -s(105), 40, 1.2, 24);
        } else if (a.step == 1 && e >= 4.8) {
            a.step = 2;
            setActProp(QStringLiteral("icecream3"));
            addEffect(QStringLiteral("♪"), x, -s(105), 40, 1.4, 22);
        } else if (a.step == 2 && e >= 7.2) {
            a.step = 3;
            // Removed before the scene ends, so the cat meows for the last 2 s with the ice cream
            // already gone.
            removeSeasonProps(groundProps); // eaten
            addEffect(QStringLiteral("💖"), x, -s(105), 40, 1.4, 26);
            setState(CatState::meowing, 1.6);
        } else if (a.step == 3 && e >= 9.2) {
            endSeasonalAct(t, false);
            return;
        }
    } else if (a.kind == QStringLiteral("flower")) {
        if (a.step == 0 && e >= 2.2) {
            a.step = 1;
            // A new list and not setActProp, which would turn a prop left there by something else
            // into the flower, at the wrong place.
            single("flower1");
            setState(CatState::sitting, 12);
        } else if (a.step == 1 && e >= 4.6) {
            a.step = 2;
            setActProp(QStringLiteral("flower2"));
            addEffect(QStringLiteral("✨"), a.propX, -s(60), 25, 1.2, 22);
        } else if (a.step == 2 && e >= 7) {
            a.step = 3;
            setActProp(QStringLiteral("flower3"));
            addEffect(QStringLiteral("💖"), x, -s(105), 40, 1.4, 26);
            // A guest already present is not replaced. The butterfly is a guest and not a ground
            // prop, so the end of the scene does not remove it.
            if (!guest->has_value())
                guest = Guest{random().uuid(), QStringLiteral("🦋"), 0, a.propX + 40, 80, 30, 0, t, false, false};
        } else if (a.step == 3 && e >= 10.5) {
            a.step = 4;
            addEffect(QStringLiteral("😼"), x, -s(110), 30, 1.4, 28);
            setState(CatState::meowing, 1.4);
        } else if (a.step == 4 && e >= 12.5) {
            // The flower stays for another 30 s.
            endSeasonalAct(t, true);
            return;
        }
    } else if (a.kind == QStringLiteral("sunbathe")) {
        if (a.step == 0 && e >= 3) {
            a.step = 1;
            addEffect(QStringLiteral("✨"), x, -s(80), 25, 1.2, 22);
        } else if (a.step == 1 && e >= 6) {
            a.step = 2;
            addEffect(QStringLiteral("♪"), x, -s(80), 30, 1.4, 22);
        } else if (a.step == 2 && e >= 9.5) {
            // Not completed in the sense of endSeasonalAct: the umbrella goes at once and the
            // lying cat stretches.
            endSeasonalAct(t, false);
            return;
        }
    } else { // the snowball, thrown twice
        // Each limit here is the length of one step, as t0 restarts: 1.4 s of making, 0.35 s of
        // leaping, 1 s of flight and 0.7 s of rest. One throw takes about 3.45 s and the two about
        // 6.9 s.
        if (a.step == 0 && e >= 1.4) {
            a.t0 = t;
            a.step = 1;
            facingRight = a.dir > 0;
            setState(CatState::pouncing, 0.8);
        } else if (a.step == 1 && e >= 0.35) {
            a.t0 = t;
            a.step = 2;
            a.bx0 = clampToDock(x + 22 * a.dir, dock.minX, dock.maxX); // the cat may have wandered off the Dock's end
            // A small skin throws 105 to 182. The next statement shortens the throw to what the
            // Dock allows: from 900 to the right with 200 drawn, and a Dock that ends at 1000, 100
            // remain.
            a.bD = random().uniform(150, 260) * ps;
            // It lands on the Dock, also on a short one.
            a.bD = std::fabs(clampToDock(a.bx0 + a.dir * a.bD, dock.minX, dock.maxX) - a.bx0);
            // Starts at the lift that the flight formula gives for p = 0, so the ball does not
            // jump at the first flight update.
            groundProps = std::vector<HobbyProp>{HobbyProp{random().uuid(), QStringLiteral("snowball"), a.bx0, s(60), ps}};
        } else if (a.step == 2) {
            // The flight lasts 1 s, so the elapsed seconds serve directly as progress from 0 to 1.
            const double p = std::min(1.0, e);
            // front() needs an element, and the list may have been emptied during the flight.
            if (!groundProps->empty()) {
                groundProps.edit([&](std::vector<HobbyProp>& list) {
                    list.front().x = a.bx0 + a.dir * a.bD * p;
                    // A falling line plus an arc. With s(60) equal to 60 the lift is 60 at the
                    // start, 110 halfway and 0 on landing.
                    list.front().lift = (1 - p) * s(60) + 80 * std::sin(std::numbers::pi * p);
                });
            }
            if (p >= 1) {
                a.step = 3;
                a.t0 = t;
                groundProps.edit([](std::vector<HobbyProp>& list) {
                    std::erase_if(list, [](const HobbyProp& q) { return q.kind == QStringLiteral("snowball"); });
                });
                // Worked out from the throw and not read from the prop, which has just been
                // removed.
                const double landed = a.bx0 + a.dir * a.bD;
                for (int k = -1; k <= 1; ++k)
                    addEffect(QStringLiteral("❄️"), landed + 14 * k, -8, 26 + 8 * (k + 1), 0.9, 20);
            }
        } else if (a.step == 3 && e >= 0.7) {
            // Counts finished throws. After the first the steps start over, and the second ball
            // gets a distance of its own.
            a.count += 1;
            if (a.count >= 2) {
                addEffect(QStringLiteral("💖"), x, -s(105), 40, 1.4, 26);
                activity.act = a;
                endSeasonalAct(t, false);
                return;
            }
            a.step = 0;
            a.t0 = t;
            addEffect(QStringLiteral("❄️"), x, -s(60), 20, 1, 20);
            setState(CatState::playing, 2);
        }
    }
    activity.act = a;
}

} // namespace zovaz
