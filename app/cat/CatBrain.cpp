#include "app/cat/CatBrain.h"

#include "app/life/Companion.h"
#include "app/localisation/L10n.h"
#include "app/model/StripLayout.h"
#include "app/partner/PartnerService.h"
#include "app/profile/Extras.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/ClipboardWatch.h"
#include "platform/core/Defaults.h"
#include "platform/core/Random.h"
#include "platform/core/WidgetHost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

constexpr double tickInterval = 1.0 / 30.0;
constexpr double saveInterval = 10.0;
constexpr double largestStep = 0.25;
// The hop back onto a Dock whose range left the cat beyond its end: upward at
// this speed (points per second), a quarter second in the air.
constexpr double dockHopSpeed = 300;

// Needs, in points per hour.
constexpr double hungerLoss = 12;
constexpr double hygieneLoss = 8;
constexpr double energyLossAwake = 7;
constexpr double energyGainAsleep = 180;
constexpr double energyGainOnBed = 270;
constexpr double happinessLoss = 5;
constexpr double lowNeed = 20;
constexpr double relaxedFloor = 70;

// Time away from the app counts at this share of the live rates, up to a cap.
constexpr double offlineShare = 0.25;
constexpr double offlineCap = 6 * 3600;

constexpr double widgetReloadWindow = 300;

const QString keyAutoScale = QStringLiteral("autoScale");

int wholeNumber(double v) { return int(std::round(v)); } // halves away from zero

double within(double v, double lo, double hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }

} // namespace

// ---- furniture records ------------------------------------------------------

QString furnitureKindText(FurnitureKind kind) {
    switch (kind) {
    case FurnitureKind::bed: return QStringLiteral("bed");
    case FurnitureKind::post: return QStringLiteral("post");
    case FurnitureKind::tree: return QStringLiteral("tree");
    case FurnitureKind::bowl: return QStringLiteral("bowl");
    }
    return QStringLiteral("bed");
}

std::optional<FurnitureKind> furnitureKindFromText(const QString& text) {
    for (auto k : {FurnitureKind::bed, FurnitureKind::post, FurnitureKind::tree, FurnitureKind::bowl})
        if (text == furnitureKindText(k))
            return k;
    return std::nullopt;
}

double iconShakeLifetime(int kind) {
    switch (kind) {
    case 0: return 1.4;
    case 1: return 2.3;
    case 2: return 2.1;
    case 3: return 2.6;
    default: return 1.2;
    }
}

// ---- creation ----------------------------------------------------------------

CatBrain::CatBrain(CatServices s, QObject* parent)
    : QObject(parent), clock_(s.clock), wallClock_(s.wallClock ? *s.wallClock : s.clock), scheduler_(s.scheduler), random_(s.random),
      profile_(s.profile ? *s.profile : Profile::shared()), extras_(s.extras ? *s.extras : Extras::shared()),
      partner_(s.partner ? *s.partner : PartnerService::shared()), house_(s.house ? *s.house : HouseState::shared()),
      widgetHost_(s.widgetHost), stateFiles_(std::move(s.stateFiles)), soundCue_(std::move(s.soundCue)),
      created_(s.clock.now()), introPending{this, profile_.introEnabled()}, defaults(s.defaults ? *s.defaults : Defaults::shared()),
      companion(std::make_unique<Companion>(&s.random)), partnerCat(std::make_unique<PartnerCat>(&s.random)) {
    activity.lastPets = profile_.counter(QStringLiteral("pets"));
    activity.lastFeeds = profile_.counter(QStringLiteral("feeds"));
    hooks.clipboard = s.clipboard;
    apps.pasteCount = hooks.clipboard ? hooks.clipboard->changeCount() : 0;

    // The widget shows its texts in the app's language: a new choice reaches it
    // at once, not with the next save.
    connect(&profile_, &Profile::changed, this, [this] {
        if (!timers.widgetLanguage.isEmpty() && L10n::rawValue(L10n::currentLanguage()) != timers.widgetLanguage)
            pushWidgetSnapshot(true);
    });

    loadState();
    autoScale = defaults.type(keyAutoScale) == Defaults::Type::Bool ? defaults.boolValue(keyAutoScale) : true;
    setState(CatState::sitting, 2);
}

CatBrain::~CatBrain() = default;

double CatBrain::now() const { return clock_.now(); }

double CatBrain::drawAhead(double lo, double hi) {
    const double t = now();
    return t + random_.uniform(lo, hi);
}

void CatBrain::startTimers() {
    if (timers.timer)
        scheduler_.cancel(*timers.timer);
    motion.lastTick = now();
    // The timers hold the cat weakly: once it is gone they do nothing.
    QPointer<CatBrain> self(this);
    timers.timer = scheduler_.repeat(tickInterval, [self] {
        if (self)
            self->tick();
    });
    startSaveTimer();
}

void CatBrain::startSaveTimer() {
    if (timers.saveTimer)
        scheduler_.cancel(*timers.saveTimer);
    motion.lastTick = now();
    QPointer<CatBrain> self(this);
    timers.saveTimer = scheduler_.repeat(saveInterval, [self] {
        if (self)
            self->saveState();
    });
}

// ---- observers ---------------------------------------------------------------

void CatBrain::ballChanged(const std::optional<Ball>& old) {
    // The ball went away while a trail is left: the trail fades later.
    if (old && !ball() && !yarn->empty() && !play.yarnEnd)
        play.yarnEnd = now();
}

void CatBrain::carrierModeChanged(const bool& old) {
    if (old != carrierMode && hooks.layoutChanged)
        hooks.layoutChanged();
}

void CatBrain::scaleChanged(const double& old) {
    if (old == scale)
        return;
    QPointer<CatBrain> self(this);
    scheduler_.post([self] {
        if (self)
            self->clampToScreen();
    });
}

// ---- the tick ----------------------------------------------------------------

void CatBrain::tick() {
    const double t = now();
    // Never a step back in time: a clock set back would run the needs backwards,
    // past their bounds. A long stall counts as one short step.
    // The frames the frame loop let pass count for the needs first; this tick
    // is the last of them.
    catchUpFrames(t);
    double dt = t - motion.lastTick;
    dt = dt > 0 ? std::min(dt, largestStep) : 0.0;
    motion.lastTick = t;
    frames.ticking = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{frames.ticking};

    updateNeeds(dt);
    updateToyPoint();
    updatePours(t);
    updateFishes(t);
    updateIntro(t);
    updateMouse(t, dt);
    updateBall(t, dt);
    expireTransients(t);
    updateBehaviour(t, dt);

    auto heart = [this, t](double at) {
        effects.edit([&](auto& list) { list.push_back(Effect{random_.uuid(), QStringLiteral("💖"), at, t, -70, 40, 1.4, 28}); });
        happiness = std::min(happiness + 1.0, 100.0);
    };

    const bool free = !intro->has_value() && !focusMode && !carrierMode;
    const bool showCompanion = profile_.companionSkin().has_value() && free;
    if (companion->tick(t, showCompanion, dt, x, dock.minX, dock.maxX))
        heart(companion->x);

    const bool partnerActive = partner_.status() == PartnerService::Status::linked && free;
    if (partnerCat->tick(t, partner_.partner(), partnerActive, dt, x, dock.minX, dock.maxX))
        heart(partnerCat->x);
}

void CatBrain::updateNeeds(double dt) {
    if (extras_.relaxed()) {
        hunger = std::max(hunger(), relaxedFloor);
        hygiene = std::max(hygiene(), relaxedFloor);
        energy = std::max(energy(), relaxedFloor);
        happiness = std::max(happiness(), relaxedFloor);
        return;
    }
    Needs n{hunger, hygiene, energy, happiness, state == CatState::sleeping, rest.sleepingOnBed};
    stepNeeds(n, dt);
    hunger = n.hunger;
    hygiene = n.hygiene;
    energy = n.energy;
    happiness = n.happiness;
}

void CatBrain::stepNeeds(Needs& n, double dt) const {
    const double h = dt / 3600.0;
    n.hunger = std::max(0.0, n.hunger - hungerLoss * h);
    n.hygiene = std::max(0.0, n.hygiene - hygieneLoss * h);
    if (n.sleeping)
        n.energy = std::min(100.0, n.energy + (n.onBed ? energyGainOnBed : energyGainAsleep) * h);
    else
        n.energy = std::max(0.0, n.energy - energyLossAwake * h);
    const int low = int(n.hunger < lowNeed) + int(n.hygiene < lowNeed) + int(n.energy < lowNeed);
    n.happiness = std::max(0.0, n.happiness - happinessLoss * h * (1 + low));
}

void CatBrain::catchUpNeeds(double count, double dt, const Needs& rates) {
    if (count < 1 || extras_.relaxed()) // relaxed, the needs stand still
        return;
    Needs n = rates;
    n.hunger = hunger;
    n.hygiene = hygiene;
    n.energy = energy;
    n.happiness = happiness;
    for (double i = 0; i < count; ++i)
        stepNeeds(n, dt);
    hunger.catchUp(n.hunger);
    hygiene.catchUp(n.hygiene);
    energy.catchUp(n.energy);
    happiness.catchUp(n.happiness);
}

MenuStats CatBrain::menuStats() const {
    MenuStats m;
    m.hunger = wholeNumber(hunger);
    m.hygiene = wholeNumber(hygiene);
    m.energy = wholeNumber(energy);
    m.happiness = wholeNumber(happiness);
    m.dockTracked = dockTracked;
    m.dockHorizontal = dockHorizontal;
    m.focus = focusMode;
    m.carrier = carrierMode;
    m.editing = editMode;
    m.dockEdit = dockEditMode;
    m.lastQuit = lastQuit;
    m.autoScale = autoScale;
    m.toy = toy;
    return m;
}

void CatBrain::expireTransients(double t) {
    // The next waiting bubble once the one shown has been read or has gone.
    if (!play.waitingBubbles.empty() && (!bubble->has_value() || t > play.bubbleUntil || t >= play.bubbleReadAt)) {
        const PlayWork::WaitingBubble next = play.waitingBubbles.front();
        play.waitingBubbles.erase(play.waitingBubbles.begin());
        reply(next.text, next.seconds);
    }
    if (bubble->has_value() && t > play.bubbleUntil)
        bubble = std::nullopt;
    if (snowing && t > play.snowUntil)
        snowing = false;
    if (play.yarnEnd && t - *play.yarnEnd > yarnTrailLinger) {
        yarn = {};
        play.yarnEnd.reset();
    }
    if (!iconShakes->empty() &&
        std::any_of(iconShakes->begin(), iconShakes->end(), [t](const IconShake& s) { return !iconShakeAlive(s, t); })) {
        iconShakes.edit([t](auto& list) { std::erase_if(list, [t](const IconShake& s) { return !iconShakeAlive(s, t); }); });
    }
    if (!effects->empty() && std::any_of(effects->begin(), effects->end(), [t](const Effect& e) { return !effectAlive(e, t); })) {
        effects.edit([t](auto& list) { std::erase_if(list, [t](const Effect& e) { return !effectAlive(e, t); }); });
    }
}

void CatBrain::setState(CatState next, double duration) {
    if (soundCue_)
        soundCue_(next);
    // The times first, so that observers notified by the state see them.
    motion.stateStart = now();
    motion.stateDuration = duration;
    motion.stateUntil = motion.stateStart + duration;
    state = next;
}

// ---- saving and restoring ----------------------------------------------------

void CatBrain::saveState() {
    writeSavedCat(defaults, SavedCat{hunger, hygiene, energy, happiness, wallClock_.now(), furniture.get()});
    pushWidgetSnapshot(false);
}

void CatBrain::loadState() {
    SavedCat saved = readSavedCat(defaults, SavedCat{hunger, hygiene, energy, happiness, {}, {}});
    if (saved.furniture)
        furniture = std::move(*saved.furniture);
    if (!saved.savedAt)
        return;
    // Stored needs are kept within their scale, whatever wrote them.
    double hu = within(saved.hunger, 0, 100);
    double hy = within(saved.hygiene, 0, 100);
    double en = within(saved.energy, 0, 100);
    double ha = within(saved.happiness, 0, 100);

    double elapsed = wallClock_.now() - *saved.savedAt;
    if (elapsed > offlineCap)
        elapsed = offlineCap;
    if (elapsed > 0) {
        const double h = elapsed / 3600.0 * offlineShare;
        hu = std::max(0.0, hu - hungerLoss * h);
        hy = std::max(0.0, hy - hygieneLoss * h);
        ha = std::max(0.0, ha - happinessLoss * h);
        en = std::min(100.0, en + energyGainAsleep * h);
    }
    hunger = hu;
    hygiene = hy;
    energy = en;
    happiness = ha;
}

void CatBrain::pushWidgetSnapshot(bool force) {
    const double t = now();
    const QString language = L10n::rawValue(L10n::currentLanguage());
    timers.widgetLanguage = language;
    writeStatSnapshot(StatSnapshot{hunger, hygiene, energy, happiness, state == CatState::sleeping, wallClock_.now(), language},
                      stateFiles_);
    if (!force && t - timers.lastWidgetReload <= widgetReloadWindow)
        return;
    timers.lastWidgetReload = t;
    if (widgetHost_)
        widgetHost_->reloadAllTimelines();
}

// ---- the desktop ---------------------------------------------------------------

namespace {

// A cat on the Dock's line beyond the walking range (the Dock showed again
// shorter than the screen the cat walked meanwhile, or it grew shorter) would
// stand in the air: it hops back onto the Dock.
void hopOntoDock(CatBrain& cat) {
    // The partner's visitor, standing on the same line, hops back as well.
    if (cat.dock.dockBand > 0)
        cat.partnerCat->hopOnto(cat.dock.minX, cat.dock.maxX);
    // Only over a Dock's band (without one the cat stands on the screen's
    // edge, wherever it is), and only a cat that stands on the line by
    // itself: held, falling, on the popups, jumping in, in its carrier or box,
    // in the Trash or inside its house it is elsewhere or on its way; before
    // its entry jump it is not shown, and the jump lands it on the range.
    if (!(cat.dock.dockBand > 0) || cat.isHeld || cat.motion.dropping || cat.panel.panelStage != 0 || cat.introPending ||
        cat.intro->has_value() || cat.carrierMode || cat.focusMode || isOffDockLine(cat.state.get()) || cat.house().catInside())
        return;
    switch (cat.state.get()) {
    case CatState::enteringTrash:
    case CatState::inTrash:
    case CatState::leavingTrash: return;
    default: break;
    }
    const double hi = std::max(cat.dock.maxX, cat.dock.minX);
    // A walk under way ends within the range.
    if (cat.motion.walkTarget < cat.dock.minX || cat.motion.walkTarget > hi)
        cat.motion.walkTarget = std::clamp(cat.motion.walkTarget, cat.dock.minX, hi);
    if (cat.x >= cat.dock.minX - 1 && cat.x <= hi + 1)
        return;
    // Up a little and down again: the fall off the popups takes it onto the
    // range as it comes down to the Dock's line.
    cat.heldY = 0.5;
    cat.motion.dropV = -dockHopSpeed;
    cat.motion.dropping = true;
    cat.facingRight = cat.x < cat.dock.minX;
    cat.setState(CatState::dropping, 0);
    if (cat.hooks.layoutChanged)
        cat.hooks.layoutChanged();
}

// The cat in its focus box sits where the user slid it, on the Dock's line.
// A Dock that changed under it (its icons grown or shrunk, which sizes the
// cat anew, or items come and gone) takes the box in with its end rather than
// leave it in the air beyond it, as the walking cat hops back; the cat stays
// in its box. So does the carrier set down on the line; one carried above it
// stays where it is, below the top of the panel it is drawn in.
void keepBoxOnDock(CatBrain& cat) {
    if (!cat.focusMode)
        return;
    if (cat.carrierMode) {
        const double top = std::max(0.0, cat.windowHeight / std::max(0.1, cat.scale()) - 135);
        if (cat.carrierY > top)
            cat.carrierY = top;
        if (cat.carrierY > 0)
            return;
    }
    const double hi = std::max(cat.dock.maxX, cat.dock.minX);
    if (cat.x < cat.dock.minX || cat.x > hi)
        cat.x = std::clamp(cat.x(), cat.dock.minX, hi);
}

} // namespace

void CatBrain::applyDockReading(DockReading r) {
    const bool rescaled = r.scale != scale;
    if (rescaled) {
        // The box and the carrier stay where they stand on the screen while
        // the cat is sized anew (its points are the screen's over the scale).
        if (focusMode) {
            const double k = std::max(0.1, scale()) / std::max(0.1, r.scale);
            x = x * k;
            if (carrierMode)
                carrierY = carrierY * k;
        }
        scale = r.scale;
    }
    // The same reading again (the Dock is looked at every few seconds) tells
    // nobody anything; a new one is published, the icons included.
    const bool same =
        dock.minX == r.minX && dock.maxX == r.maxX && dock.trashX == r.trashX && dock.dockIcons == r.icons && dock.zoom == r.zoom;
    const bool moved = rescaled || dock.minX != r.minX || dock.maxX != r.maxX;
    dock.minX = r.minX;
    dock.maxX = r.maxX;
    clampToScreen();
    keepBowlsOnDock();
    dock.trashX = r.trashX;
    dock.dockIcons = std::move(r.icons);
    dock.zoom = std::move(r.zoom);
    if (!dock.zoom.zooms())
        dock.zoomPointer.reset();
    hopOntoDock(*this);
    // Only when the Dock moved: the user may slide the box beyond its ends.
    if (moved)
        keepBoxOnDock(*this);
    if (!same)
        publishChange();
}

void CatBrain::setDockHorizontal(bool horizontal) {
    if (horizontal != dockHorizontal)
        dockHorizontal = horizontal;
    if (!horizontal && !dock.dockIcons.empty()) {
        dock.dockIcons = std::vector<DockIcon>{};
        publishChange();
    }
}

void CatBrain::setDockTracked(bool tracked) {
    if (tracked != dockTracked)
        dockTracked = tracked;
}

void CatBrain::setAutoScale(bool on) {
    autoScale = on;
    defaults.setBool(keyAutoScale, on);
}

void CatBrain::setLastQuit(const QString& line) { lastQuit = line; }

void CatBrain::setMusicPlaying(bool on) { desktop.musicPlaying = on; }

void CatBrain::setWeather(const WeatherInfo& report) {
    desktop.weatherInfo = report;
    reactToWeather();
}

void CatBrain::setWalkingRange(double lo, double hi) {
    dock.minX = lo;
    dock.maxX = hi;
}

void CatBrain::setScreenWidth(double width) { dock.screenWidth = width; }

void CatBrain::setFullHeight(double height) { dock.fullHeight = height; }

void CatBrain::setDockBand(double height) {
    if (height == dock.dockBand)
        return;
    dock.dockBand = height;
    hopOntoDock(*this);
}

void CatBrain::setWindowHeight(double height) { windowHeight = height; }

void CatBrain::setHovering(bool on) { isHovering = on; }

void CatBrain::setDockPointer(std::optional<QPointF> pointer) {
    const double s = std::max(0.1, scale());
    const bool over = pointer && dock.zoom.hovered(*pointer, dock.dockBand / s, dock.zoomPointer.has_value());
    const std::optional<double> along = over ? std::optional<double>(pointer->x()) : std::nullopt;
    if (along == dock.zoomPointer)
        return;
    const double before = dockZoomLift();
    dock.zoomPointer = along;
    // Only a change the cat shows is told: the pointer sweeping the Dock far
    // from the cat wakes nothing.
    if (std::abs(dockZoomLift() - before) > 0.01)
        publishChange();
}

double CatBrain::dockZoomLift() const {
    if (!dock.zoomPointer || intro->has_value() || isOffDockLine(state.get()))
        return 0;
    // The cat stands on the highest icon under its body.
    double half = 30;
    if (const auto bounds = art.opaqueBounds ? art.opaqueBounds(catStrip(QStringLiteral("sit"), 6)) : std::nullopt)
        half = bounds->width();
    return dock.zoom.riseOver(*dock.zoomPointer, x - half, x + half);
}

void CatBrain::placeAt(double at) { x = at; }

void CatBrain::setIdleAfter(double seconds) { rest.idleAfter = seconds; }

void CatBrain::setPointerProvider(std::function<std::optional<QPointF>()> provider) { hooks.pointerProvider = std::move(provider); }

void CatBrain::setLayoutChanged(std::function<void()> hook) { hooks.layoutChanged = std::move(hook); }

void CatBrain::setFrontWindows(FrontWindowSource* source) { hooks.frontWindows = source; }

void CatBrain::setWeatherFetch(std::function<void(std::function<void(std::optional<WeatherInfo>)>)> fetch) {
    hooks.weatherFetch = std::move(fetch);
}

} // namespace zovaz
