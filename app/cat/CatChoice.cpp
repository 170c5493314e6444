// Ending a timed state, choosing the cat's next activity, the one-step mover,
// walks and special moves, the checks run on every tick, the weather reaction
// and the small queries they share.
#include "app/cat/CatBrain.h"

#include "app/life/Achievements.h"
#include "app/life/UsageStats.h"
#include "app/localisation/L10n.h"
#include "app/model/Ranges.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

// Upper case as the pixel font draws it: Turkish letters folded to plain ones,
// at most 24 characters.
QString pixelLabel(const QString& text) {
    // Upper-casing comes first so that the table needs the capitals alone: "Şişli" turns into
    // "ŞIŞLI" and then into "SISLI". QString::toUpper ignores the user's locale, so a plain i
    // becomes an undotted I.
    QString up = text.toUpper();
    static const QList<std::pair<QChar, QChar>> folds = {
        {QChar(0x0130), u'I'}, {QChar(0x015E), u'S'}, {QChar(0x011E), u'G'},
        {QChar(0x00DC), u'U'}, {QChar(0x00D6), u'O'}, {QChar(0x00C7), u'C'},
    };
    for (const auto& [from, to] : folds)
        up.replace(from, to);
    // The cut comes last because upper-casing can lengthen a text (ß becomes SS), while each fold
    // swaps one letter for one.
    return up.left(24);
}

// Both pointers refer to string literals, so a look can be copied and kept freely and nothing has
// to be released.
struct WeatherLook {
    const char* word; // Turkish base text
    const char* emoji;
};

// The switch has no default, which lets the compiler warn when a kind is added without a look. The
// return after it catches a value outside the enumeration.
WeatherLook weatherLook(WeatherInfo::Kind kind) {
    switch (kind) {
    case WeatherInfo::Kind::clear: return {"GUNESLI", "☀️"};
    case WeatherInfo::Kind::cloudy: return {"BULUTLU", "☁️"};
    case WeatherInfo::Kind::fog: return {"SISLI", "🌫️"};
    case WeatherInfo::Kind::rain: return {"YAGMURLU", "🌧️"};
    case WeatherInfo::Kind::snow: return {"KARLI", "❄️"};
    case WeatherInfo::Kind::storm: return {"FIRTINA", "⛈️"};
    }
    return {"GUNESLI", "☀️"};
}

} // namespace

// ---- the small queries --------------------------------------------------------

const Furniture* CatBrain::firstBowl() const {
    // The result points into the furniture list itself and must not be kept across a change to
    // that list; feed, for instance, looks the bowl up again after placeBowl. With several bowls
    // the first in the list counts, not the nearest.
    for (const auto& piece : furniture.get())
        if (piece.kind == FurnitureKind::bowl)
            return &piece;
    return nullptr;
}

bool CatBrain::wantsBowl() const {
    const Furniture* bowl = firstBowl();
    // Hunger counts fullness, so 100 is a fed cat. The fill limit matches the one in finishState,
    // which removes a bowl left with 1 or less. A bowl fresh from placeBowl holds 0 and draws no
    // cat until its food has landed.
    return hunger < 90 && bowl && bowl->fill > 1;
}

std::optional<Ball> CatBrain::liveBall() const {
    // A fading ball still has a value but is no longer chased. Code that asks whether a ball is
    // there at all, such as the mouse rule below, still counts it.
    if (ball->has_value() && !ball()->fadeStart)
        return ball.get();
    return std::nullopt;
}

// Sleeping is not among these. The frame planning also relies on this list: a state that is
// neither here nor sleeping gets a tick on every frame, so a new resting pose has to be added here
// to be allowed to skip frames.
bool CatBrain::isIdleState(CatState s) {
    switch (s) {
    case CatState::sitting:
    case CatState::standing:
    case CatState::stretching:
    case CatState::lookingUp:
    case CatState::lying:
    case CatState::dancing:
    case CatState::playing:
    case CatState::petted:
    case CatState::meowing: return true;
    default: return false;
    }
}

bool CatBrain::isIdleOrWalking() const { return isIdleState(state.get()) || state.get() == CatState::walking; }

double CatBrain::approachX(const Furniture& piece) const {
    double gap = 0;
    switch (piece.kind) {
    case FurnitureKind::bed: return piece.x;
    case FurnitureKind::post:
    case FurnitureKind::bowl: gap = 55; break;
    case FurnitureKind::tree: gap = 120; break;
    }
    // The cat stops on the side it comes from. For a bowl at 300, a cat at 100 heads for 245 and a
    // cat at 500 for 355.
    return piece.x > x ? piece.x - gap : piece.x + gap;
}

// ---- movement -----------------------------------------------------------------

bool CatBrain::walkStep(double target, double speed, double dt) {
    const double step = speed * dt;
    const double d = target - x;
    // A step that would reach or pass the target lands exactly on it, so the cat does not swing
    // back and forth around it. At 60 points a second and a thirtieth of a second the step is 2,
    // and a remaining 1.5 counts as arrival. Being there already also ends here, with the facing
    // left alone.
    if (step >= std::fabs(d)) {
        x = target;
        return true;
    }
    facingRight = d > 0;
    x = x + (d > 0 ? step : -step);
    return false;
}

void CatBrain::startWalk() {
    // Near an end of the Dock the clamp can eat most of the draw. On a Dock from 0 to 1000, a cat
    // at 20 that draws -300 gets the target 0, only 20 away, and the rule below sends it to 220
    // instead.
    double t = clampInto(x + random().uniform(-420, 420), dock.minX, dock.maxX);
    if (std::fabs(t - x) < 60) {
        // Too short a stroll: 200 toward the middle of the Dock instead.
        const double middle = (dock.minX + dock.maxX) / 2;
        t = middle > x ? std::min(dock.maxX, x + 200) : std::max(dock.minX, x - 200);
    }
    motion.walkTarget = t;
    setState(CatState::walking, 15);
}

// The move is stored before the state begins because the strip and the lift read it while the
// state is special; finishState clears it again. The flight heads for the farther end, past the
// middle. A move that stays on the ground keeps the cat's facing.
void CatBrain::startSpecialMove(const SpecialMove& move) {
    special = move;
    const double middle = (dock.minX + dock.maxX) / 2;
    motion.flyDir = middle > x ? 1 : -1;
    if (move.flies)
        facingRight = middle > x;
    setState(CatState::special, move.duration);
}

// ---- ending a state -------------------------------------------------------------

void CatBrain::finishState() {
    // Each branch either sets the following state itself or leaves that to chooseNextActivity, so
    // a new branch has to do one of the two or the cat stays in the finished state.
    switch (state.get()) {
    case CatState::eating: {
        // The meal: up to 25 from the bowl into hunger.
        if (care.eatingBowlID) {
            // The bowl is looked up by id, since it may have been taken away during the meal. In
            // that case hunger gains nothing, but the happiness and hygiene changes below still
            // apply.
            const QString id = *care.eatingBowlID;
            auto pieces = furniture.get();
            auto it = std::find_if(pieces.begin(), pieces.end(), [&](const Furniture& f) { return f.id == id; });
            if (it != pieces.end()) {
                // With 40 in the bowl and hunger at 80, the portion is 25: the bowl keeps 15 and
                // hunger stops at 100.
                const double portion = std::min(25.0, it->fill);
                it->fill -= portion;
                hunger = atMost100(hunger + portion);
                // At 1 or less wantsBowl would ignore the bowl for good, so it goes now. The
                // iterator is dead after the erase. The expiry time goes with the bowl, as it was
                // set when food last arrived.
                if (it->fill <= 1) {
                    pieces.erase(it);
                    care.bowlExpireAt.reset();
                }
                furniture = std::move(pieces);
            }
        }
        care.eatingBowlID.reset();
        happiness = atMost100(happiness + 3);
        hygiene = std::max(0.0, hygiene - 4);
        pushWidgetSnapshot(true);
        const auto moves = art.currentSpecials();
        // The draw stands last in the condition, so other skins use up no random number here.
        if (!moves.empty() && art.currentSkinId() == QStringLiteral("santa") && random().randomInRange(0, 1) < 0.4) {
            startSpecialMove(moves.back());
            return;
        }
        chooseNextActivity();
        return;
    }
    case CatState::kickingBall: {
        // The ball may have vanished during the kick.
        if (!ball->has_value()) {
            chooseNextActivity();
            return;
        }
        Ball b = *ball();
        const double v = random().uniform(260, 400);
        b.vx = facingRight ? v : -v;
        b.vy = 340;
        b.kicks += 1;
        if (b.yarn)
            yarn.edit([&](auto& trail) { trail.push_back(b.x); });
        // Kicks one to three send the cat after the ball again. The fourth starts the fade, from
        // which moment liveBall reports none and the chase is over, though the ball stays in place
        // while it fades.
        if (b.kicks < 4) {
            ball = b;
            setState(CatState::chasingBall, 0);
        } else {
            b.fadeStart = now();
            ball = b;
            happiness = atMost100(happiness + 10);
            setState(CatState::dancing, 2.5);
        }
        return;
    }
    // The trash visit is a chain: entering, 3 seconds inside, 0.6 seconds leaving, then sitting.
    // Hygiene is restored only at the end of leaving, so a visit broken off earlier leaves the cat
    // dirty and rule 2 of the choice can send it back.
    case CatState::enteringTrash: setState(CatState::inTrash, 3); return;
    case CatState::inTrash:
        addEffect(QStringLiteral("💩"), dock.trashX.value_or(dock.maxX - 40), 26, 80, 2.8, 36);
        setState(CatState::leavingTrash, 0.6);
        return;
    case CatState::leavingTrash:
        hygiene = 100;
        happiness = atMost100(happiness + 2);
        pushWidgetSnapshot(true);
        facingRight = false;
        setState(CatState::sitting, 1.5);
        return;
    case CatState::special:
        special = std::nullopt;
        setState(CatState::sitting, 1.5);
        return;
    case CatState::bathing:
        profile().addToCounter(counters::baths, 1);
        hygiene = 100;
        happiness = atMost100(happiness + 3);
        // A small skin starts its sparkle at 0.65 of the usual height, 65 instead of 100; the
        // weather effect uses the same ratio, 71.5 for 110.
        addEffect(QStringLiteral("✨"), x, art.smallSkin() ? -65 : -100, 35, 1.4, 36);
        pushWidgetSnapshot(true);
        setState(CatState::sitting, 2);
        return;
    case CatState::scratching:
        happiness = atMost100(happiness + 6);
        chooseNextActivity();
        return;
    default: chooseNextActivity(); return;
    }
}

// ---- choosing the next activity ---------------------------------------------------

void CatBrain::chooseNextActivity() {
    Random& rnd = random();
    // The rules run from top to bottom and the first that fits wins, so each chance applies only
    // to choices that got that far. Most draws stand behind their cheaper conditions; moving one
    // changes which random numbers the later rules receive.
    auto draw = [&rnd] { return rnd.randomInRange(0, 1); };

    // 1. Food in the bowl and room for it.
    if (wantsBowl()) {
        // An id left over from an interrupted meal must not be credited when the next meal ends.
        care.eatingBowlID.reset();
        setState(CatState::goingToFood, 0);
        return;
    }
    // 2. Dirty: to the trash.
    if (hygiene < 20) {
        setState(CatState::goingToTrash, 0);
        return;
    }
    // 3. The bunny.
    if (bunny->has_value() && bunny()->visible) {
        setState(bunny()->phase == Bunny::Phase::playing ? CatState::chasingBunny : CatState::goingToBunny, 0);
        return;
    }
    // 4. A bath, now and then, when not clean.
    if (hygiene < 35 && draw() < 0.5) {
        // Hygiene lies between 20 and 35 here, because rule 2 has taken everything lower.
        takeBath();
        return;
    }
    // 5. A mouse runs.
    if (mouse->has_value()) {
        setState(CatState::chasingMouse, 0);
        return;
    }
    // 6. A rare mouse of the cat's own.
    if (!ball->has_value() && now() - play.lastMouseAt > 1500 && draw() < 0.05) {
        // The spawn may decline, hence the second look at the mouse. When one appears, the choice
        // ends without setting a state here. The wait before it is 1500 seconds, or 25 minutes,
        // since the last mouse.
        maybeSpawnMouse();
        if (mouse->has_value())
            return;
    }
    // 7. Exhausted: sleep on the spot.
    if (energy < 12) {
        // This sleep has no end time; the cat wakes when rested or when hungry with food in a
        // bowl. Off the bed energy returns at 180 points an hour, so going from 12 to 98 takes
        // about 29 minutes.
        rest.sleepUntil = Clock::distantFuture;
        rest.sleepingOnBed = false;
        setState(CatState::sleeping, 0);
        pushWidgetSnapshot(true);
        return;
    }
    // 8. Music.
    if (desktop.musicPlaying && draw() < 0.5) {
        setState(CatState::dancing, 4);
        return;
    }
    // 9. Tired, with a bed on the Dock.
    if (energy < 35) {
        const auto& pieces = furniture.get();
        auto bed = std::find_if(pieces.begin(), pieces.end(), [](const Furniture& f) { return f.kind == FurnitureKind::bed; });
        if (bed != pieces.end()) {
            // The id is kept rather than a pointer, because the furniture can change while the cat
            // walks there.
            care.targetFurnitureID = bed->id;
            setState(CatState::goingToProp, 0);
            return;
        }
    }
    // 10. The ball.
    if (liveBall()) {
        setState(CatState::chasingBall, 0);
        return;
    }
    // 11. A special move of the skin.
    if (const auto moves = art.currentSpecials(); !moves.empty()) {
        // The move is picked before the 7 percent draw, so the pick uses a random number even when
        // no move follows. The clamp keeps the index inside the list whatever the generator
        // returns.
        const auto pick = std::clamp<std::int64_t>(rnd.integer(0, std::int64_t(moves.size()) - 1), 0, std::int64_t(moves.size()) - 1);
        if (draw() < 0.07) {
            startSpecialMove(moves[std::size_t(pick)]);
            return;
        }
    }
    // 12. Hungry or sad: a meow, one time in three.
    if ((hunger < 20 || happiness < 20) && rnd.integer(0, 2) == 0) {
        setState(CatState::meowing, 3.5);
        return;
    }
    // 13. A visit to a favourite Dock icon.
    if (!dock.dockIcons.empty() && draw() < 0.1) {
        // Without a favourite the choice simply goes on to the next rule.
        if (const auto icon = usage().favouriteDockIcon(dock.dockIcons, rnd)) {
            icons.targetIconID = icon->id;
            icons.iconLook = usage().isTopApp(*icon) && draw() < 0.55;
            setState(CatState::goingToIcon, 0);
            return;
        }
    }
    // 14. A piece of furniture.
    {
        // These pointers are good only while the furniture list is unchanged, so the id is copied
        // out before the state is set. Bowls are left out because rule 1 alone decides about food.
        std::vector<const Furniture*> pieces;
        for (const auto& f : furniture.get())
            if (f.kind != FurnitureKind::bowl)
                pieces.push_back(&f);
        if (!pieces.empty() && draw() < 0.25) {
            const auto i = std::clamp<std::int64_t>(rnd.integer(0, std::int64_t(pieces.size()) - 1), 0, std::int64_t(pieces.size()) - 1);
            care.targetFurnitureID = pieces[std::size_t(i)]->id;
            setState(CatState::goingToProp, 0);
            return;
        }
    }
    // 15. The plain activities.
    const double r = draw();
    // Each limit is cumulative: 40 percent walk, 15 sit, 10 stand, 10 stretch, 8 look up and 7 lie
    // down. A draw of 0.72 is a stretch. The last 10 percent is dancing or playing for a cat above
    // 65 happiness and another walk for the rest, which makes their share of walks one half.
    if (r < 0.40)
        startWalk();
    else if (r < 0.55)
        setState(CatState::sitting, rnd.uniform(3, 7));
    else if (r < 0.65)
        setState(CatState::standing, rnd.uniform(2, 4));
    else if (r < 0.75)
        setState(CatState::stretching, rnd.uniform(2.5, 4));
    else if (r < 0.83)
        setState(CatState::lookingUp, rnd.uniform(3, 5));
    else if (r < 0.90)
        setState(CatState::lying, rnd.uniform(4, 8));
    else if (happiness > 65)
        setState(draw() < 0.5 ? CatState::dancing : CatState::playing, 3);
    else
        startWalk();
}

// ---- every tick -----------------------------------------------------------------------

void CatBrain::periodicChecks(double t) {
    extrasTick(t);
    // restingNextFrameAt asks for a frame at the focus end under the same conditions, so the two
    // have to change together or the end is noticed late.
    if (focusMode && !carrierMode && focusEndsAt->has_value() && t >= *focusEndsAt())
        finishFocusSession();
    // A cat that is busy when the visit falls due is asked again 30 seconds later. If the due time
    // stayed in the past, the frame planning would request a tick on every frame.
    if (!focusMode && profile().weatherOn() && t >= schedule.nextWeatherAt) {
        if (canAct())
            scheduleWeatherVisit(false);
        else
            schedule.nextWeatherAt = t + 30;
    }
}

// ---- the weather --------------------------------------------------------------------------

void CatBrain::reactToWeather() {
    if (!desktop.weatherInfo)
        return;
    // The report is copied so that the calls below all work from the same values. Without a report
    // the method leaves before waking the cat.
    const WeatherInfo report = *desktop.weatherInfo;
    wakeUp();
    // The look has to follow the waking, or the sleeping state would still be in charge.
    setState(CatState::lookingAtIcon, 4);

    const WeatherLook look = weatherLook(report.kind);
    // The place is shown as written, the sky in the language of the moment.
    const QString sky = QString::fromUtf8(look.word);
    const QString degrees = L10n::verbatim(QString::number(report.temp) + QStringLiteral("°C"));
    // An empty city gets the shorter pattern, which avoids a leading blank. Only the city goes
    // through pixelLabel, as it comes from outside and may hold letters the font draws
    // differently.
    say(report.city.isEmpty() ? L10n::compose(QStringLiteral("%@ %@"), {sky, degrees})
                              : L10n::compose(QStringLiteral("%@ %@ %@"), {L10n::verbatim(pixelLabel(report.city)), sky, degrees}),
        5);

    addEffect(QString::fromUtf8(look.emoji), x, art.smallSkin() ? -71.5 : -110, 40, 2.4, 36);

    // Cloud, fog and rain leave the mood alone. Snow also stores its end time, 25 seconds ahead,
    // and the frame planning asks for a tick then.
    switch (report.kind) {
    case WeatherInfo::Kind::clear: happiness = atMost100(happiness + 3); break;
    case WeatherInfo::Kind::snow:
        snowing = true;
        play.snowUntil = now() + 25;
        happiness = atMost100(happiness + 4);
        break;
    case WeatherInfo::Kind::storm: happiness = std::max(0.0, happiness - 3); break;
    default: break;
    }
    profile().addToCounter(counters::weather, 1);
}

// ---- shared helpers ---------------------------------------------------------------------

void CatBrain::addEffect(const QString& emoji, double at, double startY, double rise, double life, double size) {
    // The birth time is taken here, and the effect is over at birth plus life, which is also when
    // a resting cat is given a frame for it.
    Effect e{random().uuid(), emoji, at, now(), startY, rise, life, size};
    effects.edit([&](auto& list) { list.push_back(std::move(e)); });
}

// Statistics set on this cat win over the shared ones.
UsageStats& CatBrain::usage() const { return usageStats ? *usageStats : UsageStats::shared(); }

} // namespace zovaz
