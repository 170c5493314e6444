// What the user does with the cat: petting, bathing, putting to sleep and
// waking, picking it up and dragging it, furniture editing and moving, the
// carrier, focus mode, new furniture, the speech bubble, and keeping
// everything on screen.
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

// Minutes of a focus session by the profile's focus level.
constexpr int focusMinutes[] = {15, 25, 45, 60};

void heart(CatBrain& cat, double life) { cat.addEffect(QStringLiteral("💖"), cat.x, cat.art.smallSkin() ? -68.25 : -105, 45, life, 36); }

// Also drops the sleep's end time and bed flag, so that nothing of the old sleep carries over. The
// snapshot goes last so that it is taken with the cat already sitting.
void sitUp(CatBrain& cat) {
    cat.rest.sleepUntil = Clock::distantFuture;
    cat.rest.sleepingOnBed = false;
    cat.setState(CatState::sitting, 2);
    cat.pushWidgetSnapshot(true);
}

} // namespace

// Run first by most actions here. It ends a stay in the house or an idle sleep; a sleep without
// the idleSleeping flag goes on, and the caller decides about it.
void CatBrain::wakeUp() {
    rest.lastActivity = now();
    if (house().catInside()) {
        leaveHouse();
        return;
    }
    if (rest.idleSleeping) {
        rest.idleSleeping = false;
        // The flag may outlast the sleep itself, so a cat already doing something else is not made
        // to sit.
        if (state == CatState::sleeping)
            sitUp(*this);
    }
}

void CatBrain::leaveHouse() {
    house().setCatInside(false);
    rest.idleSleeping = false;
    heart(*this, 1.2);
    sitUp(*this);
}

// Happiness and the counter go up before the state is looked at, so petting an eating cat still
// counts although it shows no heart and does not interrupt the meal. In focus or edit mode only
// the wake-up happens.
void CatBrain::pet() {
    wakeUp();
    if (focusMode || editMode)
        return;
    happiness = std::min(100.0, happiness + 8);
    profile().addToCounter(counters::pets, 1);
    pushWidgetSnapshot(true);
    switch (state.get()) {
    case CatState::eating:
    case CatState::enteringTrash:
    case CatState::inTrash:
    case CatState::leavingTrash: return;
    case CatState::sleeping:
        // A cat this tired sleeps on, with the petting already counted.
        if (energy <= 5)
            return;
        sitUp(*this);
        break;
    default: break;
    }
    heart(*this, 1.4);
    setState(CatState::petted, 2.2);
}

void CatBrain::takeBath() {
    if (focusMode || isHeld || intro->has_value() || house().catInside())
        return;
    wakeUp();
    special = std::nullopt;
    setState(CatState::bathing, 6.5);
}

void CatBrain::toggleSleep() {
    wakeUp();
    if (focusMode)
        return;
    rest.sleepUntil = Clock::distantFuture;
    rest.sleepingOnBed = false;
    if (state == CatState::sleeping)
        setState(CatState::sitting, 2);
    else
        setState(CatState::sleeping, 0);
    pushWidgetSnapshot(true);
}

void CatBrain::beginHold() {
    if (focusMode || carrierMode || intro->has_value() || house().catInside())
        return;
    // Must come before the held state is set, since waking may set the cat to sitting.
    wakeUp();
    isHeld = true;
    // The cat can be caught in mid-fall, so the fall is ended here.
    motion.dropping = false;
    panel.panelStage = 0;
    panel.panelWatching = false;
    special = std::nullopt;
    setState(CatState::held, 0);
    if (hooks.layoutChanged)
        hooks.layoutChanged();
}

void CatBrain::dragHeld(double toX, double toY) {
    if (!isHeld)
        return;
    // Screen sizes are divided by the scale to get the cat's units; the floor of 0.1 rules out
    // division by zero. With a width of 1920 and a scale of 2, x may run from 40 to 920. The inner
    // max keeps the upper limit above the lower one on a tiny screen.
    const double s = std::max(0.1, scale());
    x = clampInto(toX, 40, std::max(80.0, dock.screenWidth / s - 40));
    heldY = clampInto(toY, 0, std::max(0.0, windowHeight / s - 140));
}

// The fall starts from rest. A second release does nothing, because isHeld is already false.
void CatBrain::releaseHold() {
    if (!isHeld)
        return;
    isHeld = false;
    motion.dropping = true;
    motion.dropV = 0;
    setState(CatState::dropping, 0);
}

void CatBrain::setEditMode(bool on) {
    wakeUp();
    // Only switching on is refused. setFocusMode() sets focusMode before it calls this with false,
    // so switching off has to pass.
    if (on && focusMode)
        return;
    editMode = on;
}

void CatBrain::moveCarrier(double toX, double toY) {
    const double s = std::max(0.1, scale());
    x = clampInto(toX, 20, std::max(60.0, dock.screenWidth / s - 20));
    carrierY = clampInto(toY, 0, std::max(0.0, windowHeight / s - 135));
}

void CatBrain::moveFurniture(const QString& id, double toX) {
    // The change is made on a copy and assigned back as a whole; an unknown id leaves the list
    // untouched. Nothing is saved during the move, as dropFurniture() does that at the end.
    auto pieces = furniture.get();
    auto it = std::find_if(pieces.begin(), pieces.end(), [&](const Furniture& f) { return f.id == id; });
    if (it == pieces.end())
        return;
    const double s = std::max(0.1, scale());
    it->x = clampInto(toX, 20, std::max(60.0, dock.screenWidth / s - 20));
    furniture = std::move(pieces);
}

// Switching off also ends carrier mode. Switching on puts away toy and ball, closes edit mode and
// boxes the cat; a timer runs only without the carrier.
void CatBrain::setFocusMode(bool on) {
    wakeUp();
    focusMode = on;
    focusEndsAt = std::nullopt;
    if (!on) {
        carrierMode = false;
        carrierY = 0;
        setState(CatState::sitting, 1.5);
        return;
    }
    toy = ToyMode::none;
    ball = std::nullopt;
    if (editMode)
        setEditMode(false);
    setState(CatState::inBox, 0);
    if (carrierMode)
        return;
    // The clamp keeps the index inside the table: level 1 gives 25 minutes, so an end 1500 seconds
    // from now, and a level of 7 is treated as 3.
    care.focusRunMinutes = focusMinutes[std::clamp(profile().focusLevel(), 0, 3)];
    focusEndsAt = now() + double(care.focusRunMinutes) * 60;
}

void CatBrain::addFurniture(FurnitureKind kind) {
    if (kind == FurnitureKind::bowl)
        return;
    if (!profile().owns(QStringLiteral("furn.") + furnitureKindText(kind))) {
        reply(QStringLiteral("KILITLI! BASARIM KAZAN"), 3);
        return;
    }
    const double lo = dock.minX;
    // Keeps the range at least 1 wide even if the dock limits coincide or are reversed.
    const double hi = std::max(dock.maxX, dock.minX + 1);
    auto farFromAll = [this](double at) {
        return std::all_of(furniture->begin(), furniture->end(), [at](const Furniture& f) { return std::fabs(f.x - at) > 240; });
    };
    std::optional<double> spot;
    // Up to 30 random places are tried for one more than 240 from every piece. With pieces at 300
    // and 800, 500 is refused and 545 is taken. If none fits, the piece goes to a random place and
    // may overlap others.
    for (int tries = 0; tries < 30 && !spot; ++tries) {
        const double at = random().uniform(lo, hi);
        if (farFromAll(at))
            spot = at;
    }
    const double at = spot ? *spot : random().uniform(lo, hi);
    const int variant = kind == FurnitureKind::post ? int(random().integer(0, 3)) : 0;
    Furniture piece{random().uuid(), kind, at, variant, 0};
    furniture.edit([&](auto& list) { list.push_back(std::move(piece)); });
    saveState();
}

// Polite speech: it waits while the current bubble is still within its reading time. It also waits
// behind a queue that is not empty, so that later words cannot overtake earlier ones.
void CatBrain::say(const QString& text, double seconds) {
    const double t = now();
    const bool unread = bubble->has_value() && t <= play.bubbleUntil && t < play.bubbleReadAt;
    if (unread || !play.waitingBubbles.empty()) {
        // A few wait; a cat that keeps talking lets its oldest waiting words go.
        if (play.waitingBubbles.size() >= maxWaitingBubbles)
            play.waitingBubbles.erase(play.waitingBubbles.begin());
        play.waitingBubbles.push_back({text, seconds});
        return;
    }
    reply(text, seconds);
}

// Speaks at once, replacing whatever is shown and leaving the queue as it is. For the next
// bubbleHold seconds say() will queue instead of replacing it.
void CatBrain::reply(const QString& text, double seconds) {
    const double t = now();
    play.bubbleReadAt = t + bubbleHold;
    play.bubbleUntil = t + seconds;
    bubble = text;
}

void CatBrain::notify(const QString& text, double seconds) {
    reply(text, seconds);
    // Set after reply(), which has just written both times. The reading time now lasts as long as
    // the bubble, so say() cannot replace a 10-second notice before its end.
    play.bubbleReadAt = play.bubbleUntil;
}

// Matches by text, so every waiting copy goes, along with the visible bubble if it says the same.
void CatBrain::withdraw(const QString& text) {
    std::erase_if(play.waitingBubbles, [&text](const PlayWork::WaitingBubble& w) { return w.text == text; });
    if (bubble() == text)
        bubble = std::nullopt;
}

void CatBrain::clampToScreen() {
    const double s = std::max(0.1, scale());
    const double hi = std::max(100.0, dock.screenWidth / s - 40);
    // A stay on the popups takes the cat beyond the right edge on purpose.
    // Only what moves is written: an unchanged place publishes nothing.
    if (const double cx = clampInto(x, 40, hi); panel.panelStage == 0 && cx != x)
        x = cx;
    // The target gets the same limits as the cat, or it could lie where the cat is never allowed
    // to arrive. At width 1200 and scale 1, a target of 1500 becomes 1160.
    motion.walkTarget = clampInto(motion.walkTarget, 40, hi);
    if (std::any_of(furniture->begin(), furniture->end(), [hi](const Furniture& f) { return clampInto(f.x, 40, hi) != f.x; }))
        furniture.edit([&](auto& list) {
            for (auto& piece : list)
                piece.x = clampInto(piece.x, 40, hi);
        });
    if (ball->has_value() && clampInto(ball()->x, 40, hi) != ball()->x) {
        Ball b = *ball();
        b.x = clampInto(b.x, 40, hi);
        ball = b;
    }
}

void CatBrain::setEditing(bool on) {
    setEditMode(on);
    dockEditMode = on;
    if (on)
        wakeUp();
}

void CatBrain::startDockEditing() {
    dockEditMode = true;
    wakeUp();
}

void CatBrain::finishEditing() {
    // setEditMode() wakes the cat even when switching off, so it is called only if edit mode is
    // on.
    if (editMode)
        setEditMode(false);
    dockEditMode = false;
}

void CatBrain::setCarrier(bool on) {
    if (on) {
        // Set before setFocusMode(), which reads it to leave out the timer. Switching off needs
        // nothing here, since setFocusMode(false) clears it.
        carrierMode = true;
        carrierVariant = profile().carrierStyle();
        carrierY = 0;
    }
    setFocusMode(on);
}

void CatBrain::dropFurniture() {
    motion.isDragging = false;
    saveState();
}

void CatBrain::removeFurniture(const QString& id) {
    furniture.edit([&](std::vector<Furniture>& list) { std::erase_if(list, [&](const Furniture& f) { return f.id == id; }); });
    saveState();
}

void CatBrain::setDragging(bool on) { motion.isDragging = on; }

void CatBrain::slideTo(double toX) {
    motion.isDragging = true;
    x = toX;
}

void CatBrain::willSuspend() {
    rest.suspendStart = now();
    // In focus mode the cat keeps its state through the suspend, and didResume() likewise leaves
    // it alone.
    if (!focusMode) {
        rest.sleepUntil = Clock::distantFuture;
        rest.sleepingOnBed = false;
        setState(CatState::sleeping, 0);
        pushWidgetSnapshot(true);
    }
    saveState();
}

void CatBrain::didResume() {
    const double t = now();
    if (rest.suspendStart) {
        // Sleep time restores 180 energy an hour, up to 100: 20 minutes take a cat from 30 to 90.
        const double hours = (t - *rest.suspendStart) / 3600.0;
        energy = std::min(energy + hours * 180.0, 100.0);
    }
    // Cleared so that a resume without a new suspend adds no energy twice.
    rest.suspendStart.reset();
    motion.lastTick = t; // the first tick after waking does not see the night as its step
    if (focusMode)
        return;
    sitUp(*this);
}

} // namespace zovaz
