// The behaviour update: the last step of every tick. It hands the tick to the
// layer that owns the cat (entry jump, bunny, hand, fall, banner, focus, toy),
// puts a tired or ignored cat to sleep, lets the mouse out when it is due, and
// runs the logic of the current state.
#include "app/cat/CatBrain.h"

#include "app/life/Achievements.h"
#include "app/model/Ranges.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

// Both rates are in points per second squared. From rest, a cat 275 points up takes about half a
// second to land at 2200, and one riding the clock down from 500 points takes about a second at
// 1000.
constexpr double fallGravity = 2200;
constexpr double clockFallGravity = 1000;
// The comparisons with this floor are strict: at exactly 25 the cat may still doze off and stays
// asleep, and just below it an idle sleep ends and the cat leaves its house.
constexpr double idleHungerFloor = 25;

// A target `gap` short of tx, on the cat's side of it.
double towardCat(const CatBrain& cat, double tx, double gap) { return tx > cat.x ? tx - gap : tx + gap; }

// Moving states crawl while the cat is starving or the battery is low.
double pace(const CatBrain& cat, double speed) { return (cat.hunger <= 0 || cat.desktop.lowBattery) ? speed * 0.4 : speed; }

// Returns a pointer into the live furniture list, good only until that list changes, so stateLogic
// copies the piece before it walks. Null covers both no id and an id whose piece is gone.
const Furniture* pieceWithId(const CatBrain& cat, const std::optional<QString>& id) {
    if (!id)
        return nullptr;
    for (const auto& f : cat.furniture.get())
        if (f.id == *id)
            return &f;
    return nullptr;
}

// Points into dock.dockIcons, so the result must not be kept across a tick. Null when no id is set
// or the icon has left the Dock.
const DockIcon* iconWithId(const CatBrain& cat, const std::optional<QString>& id) {
    if (!id)
        return nullptr;
    for (const auto& icon : cat.dock.dockIcons)
        if (icon.id == *id)
            return &icon;
    return nullptr;
}

// A sleep without an end time: only energy, hunger or the bowl can end it in wakeFromSleep. The
// snapshot goes out last so that it follows the new state and bed flag.
void sleepOpen(CatBrain& cat, bool onBed) {
    cat.rest.sleepUntil = Clock::distantFuture;
    cat.rest.sleepingOnBed = onBed;
    cat.setState(CatState::sleeping, 0);
    cat.pushWidgetSnapshot(true);
}

// Does not touch idleSleeping. A caller ending an idle sleep has to clear that flag itself, or the
// next sleep would be taken for an idle one.
void wakeToSitting(CatBrain& cat) {
    cat.rest.sleepUntil = Clock::distantFuture;
    cat.rest.sleepingOnBed = false;
    cat.setState(CatState::sitting, 2);
    cat.pushWidgetSnapshot(true);
}

// The cat falls back to the Dock after being let go, leaving a banner or
// riding the cuckoo clock down.
void fall(CatBrain& cat, double now, double dt) {
    // The slow fall applies while a clock prop exists and no cuckoo with an icon is out.
    const bool clockFall = cat.clockProp->has_value() && (!cat.cuckoo->has_value() || !cat.cuckoo()->icon);
    const double g = clockFall ? clockFallGravity : fallGravity;
    // Beyond the walking range of a Dock (off a notification popup at the
    // screen's edge, past the Dock's end) there is nothing to land on: the cat
    // falls towards the range and lands in it as it reaches the Dock's line.
    if (const double h = cat.heldY(); cat.dock.dockBand > 0 && h > 0 && (cat.x < cat.dock.minX || cat.x > cat.dock.maxX)) {
        const double v = cat.motion.dropV;
        // Solves h = v·t + g·t²/2 for the time left. With h = 275, v = 0 and g = 2200 the root is
        // 1100, which gives 0.5 seconds.
        const double left = (-v + std::sqrt(v * v + 2 * g * h)) / g; // seconds to the line
        const double to = std::clamp(double(cat.x), cat.dock.minX, cat.dock.maxX);
        // Covers the share dt/left of the remaining way, worked out afresh each tick: with 0.5
        // seconds left and a tick of 0.05, a tenth of it. The cap at 1 keeps a long last tick from
        // carrying the cat past its landing point.
        cat.x = cat.x + (to - cat.x) * std::min(1.0, left > 0 ? dt / left : 1.0);
    }
    // dropV counts downwards, so a negative value lifts the cat until gravity has used it up.
    // Speed is updated before height, and both must use the same g as the time estimate above.
    cat.motion.dropV += g * dt;
    cat.heldY = cat.heldY - cat.motion.dropV * dt;
    if (clockFall) {
        // The clock's lift follows the cat's height but stops at 0, since the last step of a fall
        // can take heldY below the Dock's line.
        HobbyProp prop = *cat.clockProp();
        prop.lift = std::max(cat.heldY(), 0.0);
        cat.clockProp = prop;
    }
    if (cat.heldY > 0)
        return;

    cat.heldY = 0;
    cat.motion.dropV = 0;
    cat.motion.dropping = false;
    cat.addEffect(QStringLiteral("💨"), cat.x, -8, 14, 0.7, 24);

    // A cuckoo without an icon is marked as landed, keeping its x and n and taking the landing
    // time. The landed flag makes this happen once for that cuckoo.
    if (cat.cuckoo->has_value() && !cat.cuckoo()->icon && !cat.cuckoo()->landed) {
        const CuckooState old = *cat.cuckoo();
        cat.cuckoo = CuckooState{old.x, now, old.n, std::nullopt, true};
        if (cat.clockProp->has_value()) {
            HobbyProp prop = *cat.clockProp();
            prop.lift = 0;
            cat.clockProp = prop;
        }
        cat.activity.lastPop = -1;
    }

    // Left by a popup vanishing under the cat or by a stay that found no place. The list is copied
    // before reset discards it, and panelStart is renewed so the limit on a stay counts from this
    // landing. Stage 1 hands the next tick to updatePanel.
    if (cat.panel.panelRestart) {
        cat.panel.perches = *cat.panel.panelRestart;
        cat.panel.panelRestart.reset();
        cat.panel.perchFinal = false;
        cat.panel.hopFromWall = false;
        cat.panel.panelStart = now;
        cat.heldY = 0;
        cat.facingRight = true;
        cat.panel.panelStage = 1;
        cat.setState(CatState::panelWalk, 0);
    } else {
        cat.setState(CatState::meowing, 1.2);
    }
    if (cat.hooks.layoutChanged)
        cat.hooks.layoutChanged();
}

// Nobody has touched the cat for a long while: it goes to sleep.
bool startIdleSleep(CatBrain& cat, double now) {
    // Returns true when it has used the tick. A mouse, a ball, hunger below the floor or any state
    // other than idle or walking holds the sleep off, and the cat must have been left alone for
    // longer than idleAfter.
    if (cat.rest.idleSleeping || cat.hunger < idleHungerFloor || cat.mouse->has_value() || cat.ball->has_value() ||
        now - cat.rest.lastActivity <= cat.rest.idleAfter || !cat.isIdleOrWalking())
        return false;
    // Set before the place is chosen: it stops this function from starting over while the cat
    // walks to its bed, and arriveAtPiece reads it to make the sleep there open-ended.
    cat.rest.idleSleeping = true;
    if (cat.profile().showHouse()) {
        cat.house().setCatInside(true);
        sleepOpen(cat, true);
        return true;
    }
    const auto& pieces = cat.furniture.get();
    // The first bed in the list is taken, not the nearest. Sleep itself begins in arriveAtPiece
    // once the cat gets there; without a bed it begins on the spot.
    auto bed = std::find_if(pieces.begin(), pieces.end(), [](const Furniture& f) { return f.kind == FurnitureKind::bed; });
    if (bed != pieces.end()) {
        cat.care.targetFurnitureID = bed->id;
        cat.setState(CatState::goingToProp, 0);
        return true;
    }
    sleepOpen(cat, false);
    return true;
}

// The scheduled mouse; true when one came out.
bool mouseTimer(CatBrain& cat, double now) {
    // A mouse that falls due while something blocks it is not dropped: nextMouseAt stays in the
    // past, and the mouse is tried on the first tick that allows it.
    if (now < cat.schedule.nextMouseAt || cat.mouse->has_value() || cat.ball->has_value() || cat.toy != ToyMode::none ||
        cat.bunny->has_value() || !cat.isIdleOrWalking())
        return false;
    // Moved on before the attempt, so one that brings no mouse also waits 15 to 25 minutes instead
    // of being repeated on every tick.
    cat.schedule.nextMouseAt = now + cat.random().randomInRange(900, 1500);
    cat.maybeSpawnMouse();
    return cat.mouse->has_value();
}

void arriveAtPiece(CatBrain& cat, const Furniture& piece, double now) {
    cat.facingRight = piece.x > cat.x;
    switch (piece.kind) {
    case FurnitureKind::tree:
    case FurnitureKind::bowl: cat.setState(CatState::sitting, 6); break;
    case FurnitureKind::post: cat.setState(CatState::scratching, 4); break;
    case FurnitureKind::bed:
        // A cat at energy 59, or one in an idle sleep, sleeps with no end time; at 60 or more it
        // naps for at most 25 seconds. wakeFromSleep may still end either one earlier.
        cat.rest.sleepUntil = (cat.energy < 60 || cat.rest.idleSleeping) ? Clock::distantFuture : now + 25;
        cat.rest.sleepingOnBed = true;
        cat.setState(CatState::sleeping, 0);
        cat.pushWidgetSnapshot(true);
        cat.profile().addToCounter(counters::bedSleeps, 1);
        break;
    }
}

void arriveAtIcon(CatBrain& cat, const DockIcon& icon) {
    cat.facingRight = icon.x > cat.x;
    // The weather visit is tested before the plain look, and each flag is cleared as it is used,
    // so that the next icon reached does not repeat it.
    if (cat.desktop.weatherVisit) {
        cat.desktop.weatherVisit = false;
        cat.reactToWeather();
        return;
    }
    if (cat.icons.iconLook) {
        cat.icons.iconLook = false;
        cat.addEffect(QStringLiteral("👀"), cat.x, -cat.art.skinScale(110), 35, 1.8, 30);
        cat.happiness = atMost100(cat.happiness + 1);
        cat.setState(CatState::lookingAtIcon, 3.5);
        return;
    }
    cat.icons.batFired = false;
    cat.icons.batKind = cat.random().integer(0, 4);
    // Seconds for each batKind, so kind 3 lasts 2.7. Each length must stay above the 0.3 seconds
    // after which battingIcon sends the shake, or the state would end without one. The clamp below
    // keeps the index inside the table.
    static constexpr double batLengths[] = {1.5, 1.4, 1.4, 2.7, 1.1};
    cat.setState(CatState::battingIcon, batLengths[std::clamp<qint64>(cat.icons.batKind, 0, 4)]);
}

// The caller passes its own copy of the mouse. A reference into cat.mouse would not do, because
// that value is cleared first and m is read afterwards.
void catchMouse(CatBrain& cat, const Mouse& m) {
    cat.mouse = std::nullopt;
    cat.facingRight = m.x > cat.x;
    cat.addEffect(QStringLiteral("💥"), m.x, -30, 45, 1.3, 36);
    // One catch in four starts from 2 instead of 1. catchReward then settles the amount, and the
    // same n is both added and shown.
    const qint64 base = cat.random().randomInRange(0, 1) < 0.25 ? 2 : 1;
    const qint64 n = cat.profile().catchReward(base);
    cat.profile().addBones(n);
    cat.profile().addToCounter(counters::mice, 1);
    cat.addEffect(QStringLiteral("+") + QString::number(n) + QStringLiteral(" 🐟"), m.x, -75, 40, 1.8, 24);
    cat.happiness = atMost100(cat.happiness + 8);
    cat.setState(CatState::pouncing, 0.8);
}

void wakeFromSleep(CatBrain& cat, double now) {
    // An idle sleep ends here through hunger alone; energy and sleepUntil are not looked at.
    // Renewing lastActivity makes the full idle wait start again, so the cat does not doze off as
    // soon as it has eaten.
    if (cat.rest.idleSleeping) {
        if (cat.hunger < idleHungerFloor) {
            cat.rest.idleSleeping = false;
            cat.rest.lastActivity = now;
            wakeToSitting(cat);
        }
        return;
    }
    // A hungry cat wakes for its bowl only with some strength: at energy 40 and hunger 45 it gets
    // up if wantsBowl agrees, at energy 30 it sleeps on.
    if (cat.energy >= 98 || now >= cat.rest.sleepUntil || (cat.energy > 30 && cat.hunger < 50 && cat.wantsBowl()))
        wakeToSitting(cat);
}

void stateLogic(CatBrain& cat, double now, double dt) {
    switch (cat.state.get()) {
    case CatState::walking:
        if (cat.wantsBowl() || cat.liveBall()) {
            cat.chooseNextActivity();
            return;
        }
        // stateUntil bounds the stroll, so a cat that has not reached its target by then picks
        // something else.
        if (cat.walkStep(cat.motion.walkTarget, pace(cat, 60), dt) || now >= cat.motion.stateUntil)
            cat.chooseNextActivity();
        return;

    case CatState::goingToFood: {
        const Furniture* bowl = cat.firstBowl();
        if (!cat.wantsBowl() || !bowl) {
            cat.chooseNextActivity();
            return;
        }
        const Furniture b = *bowl;
        // The cat stops 55 points short on its own side: for a bowl at 400 it walks to 345 from
        // the left or 455 from the right. Starving or on a low battery it goes at 56 points a
        // second instead of 140.
        if (cat.walkStep(towardCat(cat, b.x, 55), pace(cat, 140), dt)) {
            cat.facingRight = b.x > cat.x;
            cat.care.eatingBowlID = b.id;
            cat.setState(CatState::eating, 3.2);
        }
        return;
    }

    case CatState::goingToTrash:
        // When the trash position is unknown, the goal is 40 points inside the right end of the
        // walking range.
        if (cat.walkStep(cat.dock.trashX.value_or(cat.dock.maxX - 40), pace(cat, 140), dt))
            cat.setState(CatState::enteringTrash, 0.6);
        return;

    case CatState::goingToProp: {
        const Furniture* found = pieceWithId(cat, cat.care.targetFurnitureID);
        if (!found) {
            cat.chooseNextActivity();
            return;
        }
        const Furniture piece = *found;
        if (cat.walkStep(cat.approachX(piece), pace(cat, 60), dt))
            arriveAtPiece(cat, piece, now);
        return;
    }

    case CatState::chasingBall: {
        const auto b = cat.liveBall();
        if (!b) {
            cat.chooseNextActivity();
            return;
        }
        // The ball must be near, slow and low all at once. The walk below aims 50 points short of
        // it, inside the 60 allowed here, so the cat can kick from where it stops.
        if (std::fabs(b->x - cat.x) < 60 && std::fabs(b->vx) < 80 && b->y < 15) {
            cat.facingRight = b->x > cat.x;
            cat.setState(CatState::kickingBall, 0.7);
            return;
        }
        cat.walkStep(towardCat(cat, b->x, 50), pace(cat, 140), dt);
        return;
    }

    case CatState::goingToIcon: {
        if (cat.wantsBowl() || cat.liveBall()) {
            cat.chooseNextActivity();
            return;
        }
        const DockIcon* found = iconWithId(cat, cat.icons.targetIconID);
        if (!found) {
            // The trip is off because its icon is gone; a flag left set would turn the next icon
            // visit into a weather visit.
            cat.desktop.weatherVisit = false;
            cat.chooseNextActivity();
            return;
        }
        const DockIcon icon = *found;
        if (cat.walkStep(towardCat(cat, icon.x, 45), pace(cat, 108), dt))
            arriveAtIcon(cat, icon);
        return;
    }

    case CatState::battingIcon:
        // Fires once per bat, on the first tick past 0.3 seconds. The shake is stamped with
        // stateStart + 0.3 rather than the current time, so its start does not depend on the tick
        // rate.
        if (!cat.icons.batFired && now - cat.motion.stateStart > 0.3) {
            if (const DockIcon* icon = iconWithId(cat, cat.icons.targetIconID)) {
                cat.icons.batFired = true;
                IconShake shake{cat.random().uuid(), *icon, int(cat.icons.batKind), cat.motion.stateStart + 0.3};
                cat.iconShakes.edit([&](auto& list) { list.push_back(std::move(shake)); });
                cat.happiness = atMost100(cat.happiness + 1);
            }
        }
        if (now >= cat.motion.stateUntil)
            cat.chooseNextActivity();
        return;

    case CatState::chasingMouse: {
        if (!cat.mouse->has_value()) {
            cat.setState(CatState::sitting, 1.5);
            return;
        }
        const Mouse m = *cat.mouse();
        const double distance = std::fabs(m.x - cat.x);
        // A mouse younger than 0.6 seconds cannot be caught, even if it appears right beside the
        // cat.
        if (distance < 36 && now - m.born > 0.6) {
            catchMouse(cat, m);
            return;
        }
        cat.motion.fastChase = distance > 180;
        // Does not go through pace, so hunger and a low battery do not slow this chase. Beyond 180
        // points the cat runs at 230, nearer at 165.
        cat.walkStep(m.x, cat.motion.fastChase ? 230 : 165, dt);
        return;
    }

    case CatState::sleeping: wakeFromSleep(cat, now); return;

    case CatState::special:
        if (cat.special->has_value() && cat.special()->flies) {
            cat.x = cat.x + cat.motion.flyDir * 240 * dt;
            // At either end of the walking range the cat is put back on the limit before it turns,
            // so an overshoot cannot carry it outside.
            if (cat.x > cat.dock.maxX) {
                cat.x = cat.dock.maxX;
                cat.motion.flyDir = -1;
                cat.facingRight = false;
            } else if (cat.x < cat.dock.minX) {
                cat.x = cat.dock.minX;
                cat.motion.flyDir = 1;
                cat.facingRight = true;
            }
        }
        if (now >= cat.motion.stateUntil)
            cat.finishState();
        return;

    case CatState::bathing:
        // Fills from 0 to 100 in 6.5 seconds, about 15.4 a second, and stops at 100.
        cat.hygiene = std::min(cat.hygiene + dt * 100 / 6.5, 100.0);
        if (now - cat.care.lastBathHeart > 0.7) {
            cat.care.lastBathHeart = now;
            cat.addEffect(QStringLiteral("💗"), cat.x + cat.random().randomInRange(-30, 30), -70, 50, 1.4, 22);
        }
        if (now >= cat.motion.stateUntil)
            cat.finishState();
        return;

    case CatState::goingToBunny: {
        if (!cat.bunny->has_value() || !cat.bunny()->visible) {
            cat.chooseNextActivity();
            return;
        }
        const Bunny b = *cat.bunny();
        if (b.catArrived) {
            cat.setState(CatState::sitting, 1);
            return;
        }
        if (cat.walkStep(towardCat(cat, b.x, 60), pace(cat, 140), dt)) {
            cat.facingRight = b.x > cat.x;
            Bunny arrived = b;
            arrived.catArrived = true;
            cat.bunny = arrived;
            cat.addEffect(QStringLiteral("❗"), cat.x, -cat.art.skinScale(110), 25, 1.2, 30);
            cat.setState(CatState::lookingUp, 1.4);
        }
        return;
    }

    case CatState::chasingBunny: {
        if (!cat.bunny->has_value()) {
            cat.setState(CatState::sitting, 1.2);
            return;
        }
        const Bunny b = *cat.bunny();
        // Once play is over, a bunny still in sight lets the cat choose its next activity; with
        // the bunny gone it sits briefly.
        if (b.phase != Bunny::Phase::playing) {
            if (b.visible)
                cat.chooseNextActivity();
            else
                cat.setState(CatState::sitting, 1.2);
            return;
        }
        // The goal is 62 points behind the bunny: at 300 and facing right, it is 238. The 6 points
        // of slack below keep the cat from stepping to and fro around it.
        const double target = b.facingRight ? b.x - 62 : b.x + 62;
        cat.facingRight = b.x > cat.x;
        if (std::fabs(target - cat.x) > 6)
            cat.walkStep(target, pace(cat, 175), dt);
        return;
    }

    default:
        if (CatBrain::isIdleState(cat.state) && (cat.wantsBowl() || cat.liveBall())) {
            cat.chooseNextActivity();
            return;
        }
        if (now >= cat.motion.stateUntil)
            cat.finishState();
        return;
    }
}

} // namespace

// The order of the checks is the order of priority, and each layer that takes the tick returns, so
// stateLogic runs only when none of them did.
void CatBrain::updateBehaviour(double t, double dt) {
    if (intro->has_value())
        return;
    updateBunny(t, dt);
    if (isHeld)
        return;
    // Comes before the popup stay because a fall can end one or restart it; updatePanel would
    // otherwise set heldY during the drop.
    if (motion.dropping) {
        fall(*this, t, dt);
        return;
    }
    periodicChecks(t);
    // A cuckoo chime may have thrown the cat up or let its clock fall: the
    // drop takes over from the next tick.
    if (motion.dropping)
        return;
    if (panel.panelStage != 0) {
        updatePanel(t, dt);
        return;
    }
    if (focusMode) {
        // The state is set only on a change, so it is not entered anew on every tick. The
        // exhaustion check further down guards against sleeping in the same way.
        if (state != CatState::inBox)
            setState(CatState::inBox, 0);
        return;
    }
    if (toy != ToyMode::none) {
        updateToyChase(t, dt);
        return;
    }
    if (energy <= 0 && state != CatState::sleeping) {
        sleepOpen(*this, false);
        return;
    }
    // While the cat is indoors, nothing below runs. It comes out when hunger drops under 25 or the
    // house is no longer shown.
    if (house().catInside()) {
        if (hunger < idleHungerFloor || !profile().showHouse())
            leaveHouse();
        return;
    }
    if (startIdleSleep(*this, t))
        return;
    if (mouseTimer(*this, t))
        return;
    stateLogic(*this, t, dt);
}

} // namespace zovaz
