// The cat's pastimes: it reads a book, dances with headphones on, chases a
// yarn ball, sits in a cardboard box or builds a snowman beside itself.
#include "app/cat/CatBrain.h"

#include "app/activities/PropPlacement.h"
#include "platform/core/Random.h"

#include <cmath>

namespace zovaz {

// Both the size of a prop and the gaps measured from it use this factor, so 46 beside a book
// becomes 32.2 on a small skin.
double CatBrain::propScale() const { return art.smallSkin() ? 0.7 : 1.0; }

// The hobby, leaf and seasonal updates ask this first and break off their scene when it is true.
bool CatBrain::sceneBusy() const {
    return focusMode || isHeld || intro->has_value() || toy != ToyMode::none || panel.panelStage != 0 || catHidden || motion.dropping;
}

void CatBrain::endHobby() {
    hobbyProp = std::nullopt;
    hobbyHeadphones = false;
    activity.hobby.reset();
}

// A random pick stays within 0 to 3, so the snowman of the default case comes only when the caller
// asks for it by number.
void CatBrain::startHobby(double t, int kind, bool randomKind) {
    if (isHiding())
        return;
    if (randomKind)
        kind = int(random().integer(0, 3));
    double dir = 1;
    const double propX = placeBesideCat(random(), x, dockSpan(dock.minX, dock.maxX, 50), 120, 220, dir);
    // Taken from propX and not from dir, because the second draw in placeBesideCat can put the
    // prop on the side opposite to dir.
    const double side = propX > x ? -1 : 1; // the side of the prop that faces the cat
    const double ps = propScale();
    const auto placeProp = [&](const char* name) { hobbyProp = HobbyProp{random().uuid(), QString::fromLatin1(name), propX, 0, ps}; };
    switch (kind) {
    case 0:
        placeProp("book");
        // The 14 s are the deadline for the walk; arrival sets a new one. With the book at 500,
        // right of the cat, and full scale, the cat walks to 454.
        activity.hobby = Hobby{0, 0, propX + side * 46 * ps, t + 14, t};
        break;
    case 1:
        hobbyHeadphones = true;
        setState(CatState::dancing, 9);
        activity.hobby = Hobby{1, 0, 0, t + 9, t};
        break;
    case 2: {
        // The yarn chase sets no activity.hobby, so updateHobby leaves it alone. A ball or toy
        // already out is kept and no second one starts.
        if (ball->has_value() || toy != ToyMode::none)
            return;
        Ball b;
        b.x = clampToDock(x + 90 * dir, dock.minX, dock.maxX);
        b.vx = 300 * dir;
        b.yarn = true;
        ball = b;
        yarn = std::vector<double>{b.x};
        play.yarnEnd.reset();
        setState(CatState::chasingBall, 0);
        break;
    }
    case 3:
        placeProp("box");
        activity.hobby = Hobby{3, 0, propX, t + 14, t};
        break;
    default:
        placeProp("snowman");
        activity.hobby = Hobby{4, 0, propX + side * 56 * ps, t + 14, t};
        break;
    }
}

// Works on a copy that is written back at the end. Paths through endHobby return before that,
// since writing the copy back would revive the ended hobby.
void CatBrain::updateHobby(double t) {
    if (!activity.hobby)
        return;
    if (sceneBusy()) {
        endHobby();
        return;
    }
    Hobby h = *activity.hobby;
    if (h.kind == 1) {
        if (t >= h.until || state != CatState::dancing) {
            const bool stillDancing = state == CatState::dancing;
            endHobby();
            // A state set from elsewhere during the dance stays as it is.
            if (stillDancing)
                setState(CatState::sitting, 1.5);
            return;
        }
        if (t >= h.nextFX) {
            h.nextFX = t + 0.85;
            addEffect(QStringLiteral("♪"), x + random().uniform(-34, 34), -art.skinScale(105), 45, 2.2, 22);
        }
        activity.hobby = h;
        return;
    }
    if (h.stage == 0) {
        // The cat did not arrive in time, so the prop goes without a puff or a stretch.
        if (t > h.until) {
            endHobby();
            return;
        }
        if (std::fabs(h.target - x) < 8) {
            const double propAt = hobbyProp->has_value() ? hobbyProp()->x : double(x);
            facingRight = propAt > x;
            h.stage = 1;
            if (h.kind == 3) {
                hobbyProp = std::nullopt;
                addEffect(QStringLiteral("💨"), x, -20, 20, 0.8, 26);
                setState(CatState::inBox, 9);
                // From here until is the end of the pastime and no longer the limit of the walk.
                h.until = t + 9;
            } else if (h.kind == 0) {
                setState(CatState::lying, 9);
                h.until = t + 9;
            } else {
                setState(CatState::playing, 7);
                h.until = t + 7;
            }
        } else {
            motion.walkTarget = h.target;
            facingRight = h.target > x;
            // Set only on a change, so the walk is not restarted at each update. Another state
            // during the walk turns back to walking here.
            if (state != CatState::walking)
                setState(CatState::walking, 8);
        }
        activity.hobby = h;
        return;
    }
    // Must match the states set on arrival; a different one means something interrupted the
    // pastime, which then ends without the stretch.
    const CatState expected = h.kind == 0 ? CatState::lying : h.kind == 3 ? CatState::inBox : CatState::playing;
    if (state != expected) {
        endHobby();
        return;
    }
    if (h.kind == 0 && t >= h.nextFX) {
        h.nextFX = t + 3.2;
        addEffect(QStringLiteral("❗"), x, -art.skinScale(100), 20, 0.9, 18);
    }
    if (t >= h.until) {
        if (h.kind == 3)
            addEffect(QStringLiteral("💨"), x, -20, 20, 0.8, 26);
        endHobby();
        setState(CatState::stretching, 2);
        return;
    }
    activity.hobby = h;
}

} // namespace zovaz
