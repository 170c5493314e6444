// How the cat looks at this moment: the animation strip of its state, the
// sprite's lift, tilt and opacity, the accessories on its head, and the
// entrance jump (its start, its pose and its per-tick step).
#include "app/cat/CatPresentation.h"

#include "app/cat/CatBrain.h"
#include "app/market/AccessoryCatalogue.h"
#include "app/model/IconMotion.h"
#include "app/model/StripLayout.h"
#include "app/profile/Extras.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Random.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zovaz {

namespace {

constexpr double pi = std::numbers::pi;
// The pose, the strip and updateIntro all divide the entrance by these two times: 1.8 seconds
// hanging and 1.3 falling, 3.1 in all. Changing one here keeps them in step.
constexpr double hangTime = 1.8;
constexpr double fallTime = 1.3;

// An everyday strip of the cat sheets, by the name the layout gives it.
SpriteAnim strip(const char* name, double fps) { return catStrip(QLatin1String(name), fps); }

double clamp01(double v) { return std::max(0.0, std::min(v, 1.0)); }

// The two levels tell two things apart: an empty outer value means the season has not been looked
// up yet, an empty inner one that it was and the month has no accessory.
std::optional<std::optional<QString>>& seasonCache() {
    static std::optional<std::optional<QString>> cache;
    return cache;
}

// The seasonal accessory of this process, fixed at its first use.
std::optional<QString> seasonalAccessory(const CatBrain& cat) {
    // The first cat to ask settles the answer for the whole process, by its own clock and the
    // local date. A process started in February therefore keeps the scarf into March.
    auto& cache = seasonCache();
    if (!cache)
        cache = seasonalAccessoryForMonth(QDateTime::fromSecsSinceEpoch(qint64(cat.now())).date().month());
    return *cache;
}

} // namespace

// Winter runs across the turn of the year, so its months are compared one by one. March to May and
// September to November give nothing.
std::optional<QString> seasonalAccessoryForMonth(int month) {
    if (month == 12 || month == 1 || month == 2)
        return QStringLiteral("scarf");
    if (month >= 6 && month <= 8)
        return QStringLiteral("shades");
    return std::nullopt;
}

// The next request works the season out again.
void forgetSeasonalAccessory() { seasonCache().reset(); }

// The time counts from the start of the entrance, y is the height above the Dock's line, and a
// rotation of 180 is upside down. The first part lowers the cat from the top and lets it dangle;
// the second drops it to its landing place.
IntroPose introJumpPose(const Intro& intro, double t, double hang, double off) {
    if (t < hangTime) {
        // The descent slows toward its end: after 0.4 of its 0.8 seconds the cat is already down
        // by 0.875 of the hang. For the rest of the hang only the sway of 3 points and 5 degrees
        // is left.
        const double p = clamp01(t / 0.8);
        const double u = 1 - p;
        return {intro.startX, intro.topH - hang * (1 - u * u * u) - 3 * std::sin(6 * t) - off, 180 + 5 * std::sin(5 * t)};
    }
    // The fall starts from the hang's resting height. Halfway through, the cat has covered 87.5
    // percent of the way sideways and keeps 75 percent of its height plus a 55 point arc. It is
    // upright after 55 percent of the fall, well before it lands. The cap at 1 holds the landing
    // pose when a tick comes late.
    const double u = std::min(1.0, (t - hangTime) / fallTime);
    const double v = 1 - u;
    return {intro.startX + (intro.landX - intro.startX) * (1 - v * v * v), 55 * std::sin(pi * u) + (intro.topH - hang - off) * (1 - u * u),
            180 * (1 - std::min(1.0, u / 0.55))};
}

IntroPose introJumpPose(const Intro& intro, double t, const CatArt& art) {
    double hang = 70, off = 38;
    // A small skin is measured on the sitting strip, the one shown while it hangs. Bounds with top
    // 10 and height 40 give an offset of 20 and a hang of 48. Without a measuring function or a
    // result the usual 70 and 38 stay.
    if (art.smallSkin() && art.opaqueBounds) {
        if (const auto bounds = art.opaqueBounds(strip("sit", 6))) {
            off = 2 * bounds->top();
            hang = 1.2 * bounds->height();
        }
    }
    return introJumpPose(intro, t, hang, off);
}

// ---- the strip ------------------------------------------------------------------

SpriteAnim CatBrain::animationName() const {
    const double t = now();
    // The entrance decides the strip before the state does, and changes it at the same moment the
    // pose begins to fall.
    if (intro->has_value())
        return t - intro()->born < hangTime ? strip("sit", 6) : strip("leap", 14);

    // A starving cat or a low battery slows the strips that go through this helper to 4 frames a
    // second. Chases after a toy or the bunny and the panel moves ask for their strip directly and
    // keep their speed.
    const bool tired = hunger <= 0 || desktop.lowBattery;
    auto moving = [tired](const char* name, double fps) { return strip(name, tired ? 4 : fps); };

    switch (state.get()) {
    case CatState::sitting: return strip("sit", 6);
    case CatState::standing: return strip("stand", 4);
    case CatState::stretching: return strip("stretch", 8);
    case CatState::lookingUp: return strip("lookup", 6);
    case CatState::lying: return strip("lie", 1);
    case CatState::walking: return moving("walk", 8);
    case CatState::goingToFood: return moving("walk", 14);
    case CatState::eating: {
        const QString skin = art.currentSkinId();
        // A skin may bring an eating strip of its own; if the function is unset or has none for
        // it, the common strip serves.
        if (art.specialAnim)
            if (auto own = art.specialAnim(skin))
                return *own;
        return strip("eat", 4);
    }
    case CatState::goingToTrash: return moving("walk", 14);
    case CatState::enteringTrash: return strip("pounce", 10);
    case CatState::inTrash: return strip("sit", 6);
    case CatState::leavingTrash: return strip("pounce", 10);
    case CatState::goingToProp: return moving("walk", 8);
    case CatState::scratching: return strip("stretch", 8);
    case CatState::chasingToy: return motion.fastChase ? strip("takeoff", 14) : strip("walk", 14);
    case CatState::watchingToy: return toy == ToyMode::wand ? strip("lookup", 6) : strip("sit", 6);
    case CatState::leaping: return strip("leap", 14);
    case CatState::pouncing: return strip("pounce", 10);
    case CatState::chasingBall: return moving("walk", 14);
    case CatState::kickingBall: return strip("pounce", 10);
    case CatState::inBox: {
        // Time in the box is cut into spans of 6 seconds, and the cat peeks out in every third. At
        // 14 seconds k is 2, so it peeks; at 18 it is hidden again.
        const auto k = qint64(std::floor((t - motion.stateStart) / 6));
        return k % 3 == 2 ? strip("boxpeek", 8) : strip("inbox", 8);
    }
    case CatState::goingToIcon: return moving("walk", 8);
    case CatState::battingIcon:
        if (icons.batKind == 3) {
            // The icon's hop begins 0.3 seconds into the state, and the lift and tilt below
            // subtract the same delay. The cat stretches until 1.7 seconds into the state and
            // rolls from then on.
            const double a = t - motion.stateStart - 0.3;
            return a <= 1.4 ? strip("stretch", 8) : strip("roll", 6);
        }
        return strip("pounce", 10);
    case CatState::chasingMouse: return moving("walk", 14);
    case CatState::sleeping: return strip("sleep", 2);
    case CatState::dancing: return strip("dance", 6);
    case CatState::playing: return strip("pounce", 10);
    case CatState::petted: return strip("roll", 6);
    case CatState::meowing: return strip("meow", 3);
    case CatState::lookingAtIcon: return strip("lookup", 6);
    case CatState::special: return special->has_value() ? special()->anim : strip("sit", 6);
    case CatState::held: return strip("stand", 4);
    case CatState::dropping: return strip("leap", 14);
    case CatState::bathing: {
        // A stored style outside 0 to 5 shows the nearest row rather than reading beyond them. The
        // last value is 64 for each row, so style 3 gives 192.
        const int row = std::clamp(profile().tubStyle(), 0, 5);
        return SpriteAnim{QStringLiteral("cat_bath"), row, 7, 6, 64, 64, row * 64};
    }
    case CatState::goingToBunny: return moving("walk", 14);
    case CatState::chasingBunny: return strip("walk", 14);
    case CatState::panelWalk: return strip("walk", 14);
    case CatState::panelClimb: return strip("walk", 8);
    case CatState::panelHang: return strip("sit", 6);
    case CatState::panelHop: return strip("takeoff", 14);
    case CatState::panelPerch:
        switch (panel.perchPhase) {
        case 1: return strip("sit", 6);
        case 2: return strip("lookup", 6);
        case 3: return strip("pounce", 10);
        default: return strip("walk", 8);
        }
    }
    return strip("sit", 6);
}

// ---- lift, tilt, opacity ------------------------------------------------------------

namespace {

// The lift of what the cat does on the Dock's line, at time t.
double liftOnDockLine(const CatBrain& cat, double t) {
    // Progress through the state, from 0 to 1. A state without a duration counts as complete,
    // which also avoids dividing by zero.
    const double q = cat.motion.stateDuration <= 0 ? 1.0 : clamp01((t - cat.motion.stateStart) / cat.motion.stateDuration);
    // Negative lifts go up and positive ones down. The hop rises first, to about -17 at a quarter
    // of the way, is back near the line at half and ends at 150 below it, the depth at which
    // inTrash holds the cat.
    auto trashHop = [](double p) { return 150 * p * p - 38 * std::sin(pi * p); };

    switch (cat.state.get()) {
    case CatState::battingIcon: {
        if (cat.icons.batKind != 3)
            return 0;
        // The cat sits on the hopping icon, 45 points below its top.
        const double a = t - cat.motion.stateStart - 0.3;
        if (a <= 0)
            return 0;
        // Below 45 points of elevation the cat stays on the line; an icon at 80 lifts it by 35.
        return -std::max(0.0, iconShakeMotion(3, a, 0).elevation - 45);
    }
    case CatState::special:
        // A flying move hovers 25 points up at its start and end and 60 in the middle.
        if (cat.special->has_value() && cat.special()->flies)
            return -(25 + 35 * std::sin(pi * q));
        return 0;
    case CatState::leaping: return -cat.motion.leapHeight * std::sin(pi * q);
    case CatState::enteringTrash: return trashHop(q);
    // Leaving plays the same hop backwards. Without a duration the cat must be back on the line,
    // so the progress is set to 0 here instead of the complete 1 above.
    case CatState::leavingTrash: return trashHop(cat.motion.stateDuration <= 0 ? 0.0 : 1 - q);
    case CatState::inTrash: return 150;
    default: return 0;
    }
}

} // namespace

double CatBrain::spriteLift() const {
    const double t = now();
    if (intro->has_value())
        return -introJumpPose(*intro(), t - intro()->born, art).y;
    // Away from the Dock's line the height comes from heldY alone, and the magnified icons do not
    // count since the cat is not standing on them.
    if (isOffDockLine(state.get()))
        return -heldY;
    // Whatever the cat does on the Dock, it does on the icons as the Dock
    // shows them: magnified under the pointer, they lift it.
    return liftOnDockLine(*this, t) - dockZoomLift();
}

double CatBrain::spriteTilt() const {
    const double t = now();
    // Here the state is asked before the entrance. That works because the entrance sets sitting
    // and leaping, and neither has a case in this switch.
    switch (state.get()) {
    case CatState::panelClimb: return -90;
    case CatState::panelHop: return panel.panelRot;
    case CatState::panelHang: {
        // The cat starts at -90, the tilt it climbed with, and turns to -180 within 0.6 seconds,
        // slowing toward the end: -157.5 at half time. The sway of 6 degrees starts from zero at
        // that moment, so there is no jerk.
        const double s = t - motion.stateStart;
        const double p = std::min(1.0, s / 0.6);
        const double sway = s > 0.6 ? 6 * std::sin(2.2 * (s - 0.6)) : 0;
        return -90 * (1 - (1 - p) * (1 - p)) - 90 + sway;
    }
    case CatState::battingIcon:
        if (icons.batKind == 3)
            return iconHopFlipAngle(t - motion.stateStart - 0.3);
        break;
    default: break;
    }
    if (intro->has_value())
        return introJumpPose(*intro(), t - intro()->born, art).rotation;
    return 0;
}

// The result is an opacity, 0 or 1. A pending entrance hides the cat so that it does not show on
// the Dock before it drops in.
double CatBrain::isCatDrawn() const {
    if (state == CatState::inTrash || introPending || house().catInside() || catHidden)
        return 0.0;
    return 1.0;
}

QStringList CatBrain::wornAccessories() const {
    switch (state.get()) {
    case CatState::enteringTrash:
    case CatState::inTrash:
    case CatState::leavingTrash:
    case CatState::inBox:
    case CatState::sleeping:
    case CatState::bathing: return {};
    default: break;
    }
    // The order matters: the user's choice comes first and the seasonal piece last, so that the
    // latter can give way to whatever is already worn.
    QStringList list;
    if (const QString chosen = extras().accessory(); !chosen.isEmpty())
        list << chosen;
    if (hobbyHeadphones || (activity.djActive && activity.djStage == 1))
        list << QStringLiteral("headphones");
    for (const auto& id : roleAccessories.get())
        if (!list.contains(id))
            list << id;
    for (const auto& id : clipAccessories.get())
        if (!list.contains(id))
            list << id;
    if (extras().seasonOn()) {
        if (const auto seasonal = seasonalAccessory(*this)) {
            if (const AccessoryDef* def = findAccessory(*seasonal)) {
                // The season adds its piece only if no worn accessory uses the same slot. A worn
                // id that the catalogue does not know takes up no slot.
                const bool taken = std::any_of(list.begin(), list.end(), [&](const QString& id) {
                    const AccessoryDef* worn = findAccessory(id);
                    return worn && worn->slot == def->slot;
                });
                if (!taken)
                    list << *seasonal;
            }
        }
    }
    return list;
}

// ---- the entrance jump ------------------------------------------------------------------

void CatBrain::startIntro() {
    // This comes before the early return: with the entrance switched off, a flag still set would
    // keep the cat at opacity 0.
    introPending = false;
    if (!profile().introEnabled() || intro->has_value() || focusMode)
        return;
    // Screen sizes are divided by the scale to get the cat's own units: a screen 1440 wide at
    // scale 2 starts the cat at 360. The floor of 0.1 keeps the division sound.
    const double s = std::max(0.1, scale());
    const double startX = dock.screenWidth / s * 0.5;
    const double topH = std::max(260.0, dock.fullHeight / s);
    const double target = startX + random().uniform(-380, 380);
    // The landing place is drawn up to 380 to either side and then held within the Dock. A Dock
    // without width is treated as one point wide.
    const double landX = std::min(std::max(dock.maxX, dock.minX + 1), std::max(dock.minX, target));
    x = startX;
    facingRight = landX >= startX;
    intro = Intro{startX, landX, topH, now()};
    motion.introMeowed = false;
    setState(CatState::sitting, 0);
    // The hook runs once the entrance is in place, and again in updateIntro once it has been
    // removed, so a layout that reads it sees the new situation.
    if (hooks.layoutChanged)
        hooks.layoutChanged();
}

void CatBrain::updateIntro(double t) {
    if (!intro->has_value())
        return;
    const Intro jump = *intro();
    const double age = t - jump.born;
    x = introJumpPose(jump, age, art).x;
    // The flag lets the meow and the leap happen once, on the first tick after the hang. If that
    // tick comes later than 3.1 seconds, this block and the landing below both run in it, in that
    // order.
    if (age >= hangTime && !motion.introMeowed) {
        motion.introMeowed = true;
        if (art.meow)
            art.meow();
        setState(CatState::leaping, fallTime);
    }
    // The entrance is removed before the closing meow, since while it exists it overrides the
    // strip and the lift of the state.
    if (age >= hangTime + fallTime) {
        x = jump.landX;
        intro = std::nullopt;
        setState(CatState::meowing, 2);
        if (hooks.layoutChanged)
            hooks.layoutChanged();
    }
}

} // namespace zovaz
