#pragma once

#include "app/cat/CatArt.h"
#include "app/cat/CatRecords.h"
#include "app/cat/CatState.h"
#include "app/cat/CatStateGroups.h"
#include "app/cat/Published.h"
#include "app/cat/StateFile.h"
#include "app/life/Companion.h"
#include "app/life/WeatherInfo.h"
#include "app/model/ActivityRecords.h"
#include "app/model/LifeRecords.h"
#include "app/model/ShellRecords.h"
#include "app/partner/PartnerService.h"
#include "platform/core/Clock.h"
#include "platform/core/Scheduler.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zovaz {

class ClipboardWatch;
class Clock;
class FrameLoop;
class Defaults;
class FrontWindowSource;
class Extras;
class HouseState;
class Profile;
class Random;
class UsageStats;
class WidgetHost;

// What the cat model is given: time, chance, timers, storage and the services
// it reads. Clock, scheduler and random are required; any other member left
// empty takes the process-wide instance (or, for the last four, nothing).
struct CatServices {
    Clock& clock; // the cat's time: states, schedules, frames (the app's never steps back)
    // The date the user sees, for what outlives the run: the save's time and
    // the needs' catch-up from it at the next start. None: `clock`.
    const Clock* wallClock = nullptr;
    Scheduler& scheduler;
    Random& random;
    Defaults* defaults = nullptr;           // Defaults::shared()
    Profile* profile = nullptr;             // Profile::shared()
    Extras* extras = nullptr;               // Extras::shared()
    PartnerService* partner = nullptr;      // PartnerService::shared()
    HouseState* house = nullptr;            // HouseState::shared()
    WidgetHost* widgetHost = nullptr;       // none: the widget is never asked to reload
    StateFileLocations stateFiles = {};     // empty: no state file (the app passes standard())
    std::function<void(CatState)> soundCue; // plays a state's sound cue; none: silent
    ClipboardWatch* clipboard = nullptr;    // none: the clipboard never changes
};

// The cat's live model: its needs, place, state, and everything around it on
// the Dock. One instance for the whole run, on the main thread.
//
// The commands come first, then the state: the published fields
// (Published<...>), which emit changed() on every assignment and on which the
// views redraw, and the plain working state in value groups, which changes
// without notice. `state` is written only by setState().
class CatBrain : public QObject {
    Q_OBJECT
public:
    template <class T>
    using Pub = Published<CatBrain, T>;

    // Creates the cat, restores its saved needs and furniture and sets it
    // sitting for 2 s. Starts no timer.
    explicit CatBrain(CatServices services, QObject* parent = nullptr);
    ~CatBrain() override;
    CatBrain(const CatBrain&) = delete;
    CatBrain& operator=(const CatBrain&) = delete;

    // ---- lifecycle --------------------------------------------------------
    // The 1/30 s tick and the 10 s save. Calling it again restarts both.
    // The application ticks the cat from its frame loop instead and starts
    // only the save.
    void startTimers();
    void startSaveTimer();

    // ---- frames (CatFrames.cpp, app/activities/ActivityFrames.cpp) --------
    // The earliest time at which a tick would change anything (at or before
    // `now`: the next frame): the earlier of the two below.
    double nextFrameAt(double now);
    // What cannot wait. Remembered: the frames let pass until then count in
    // full for the needs at the next tick, one frame at a time.
    double firmFrameAt(double now);
    // The once-a-second looks at the front application and the clipboard,
    // which may come a moment late (on another frame that runs anyway).
    double lookFrameAt(double now) const;
    // The firm part's parts: the needs' next half point, the resting cat, the activities.
    double needsNextFrameAt(double now) const;
    double restingNextFrameAt(double now) const;
    double activitiesNextFrameAt(double now) const;

    // ---- tick, needs, state ----------------------------------------------
    void tick();
    void updateNeeds(double dt);
    // The needs over `count` frames of `dt` seconds each at the rates of
    // `rates` (its sleeping and onBed), told with the next write.
    using Needs = NeedsStep;
    void catchUpNeeds(double count, double dt, const Needs& rates);
    void stepNeeds(Needs& needs, double dt) const;
    // The needs of the frames the frame loop let pass up to `now` (in a
    // tick: up to the beat before it).
    void catchUpFrames(double now);
    // The menu's figures as the model stands.
    MenuStats menuStats() const;
    void expireTransients(double now);
    // The one writer of `state`: plays its sound cue, then sets it for
    // `duration` seconds (0 = until the behaviour ends it). Always notifies.
    void setState(CatState state, double duration);

    // ---- saving, restoring, the widget -----------------------------------
    void saveState();
    void loadState();
    void pushWidgetSnapshot(bool force);

    // ---- behaviour steps of the tick -------------------------------------
    // Defined beside what they move: the toy point, the mouse and the ball in
    // CatToys.cpp, the pours and the fishes in CatFood.cpp, the entry in
    // CatPresentation.cpp, the states in CatBehaviour.cpp, the screen's edges
    // in CatCare.cpp.
    void updateToyPoint();
    void updatePours(double now);
    void updateFishes(double now);
    void updateIntro(double now);
    void updateMouse(double now, double dt);
    void updateBall(double now, double dt);
    void updateBehaviour(double now, double dt);
    void clampToScreen();
    // The idle states (sitting, standing, stretching, lookingUp, lying,
    // dancing, playing, petted, meowing) and walking.
    // The calm states the cat rests in between activities.
    static bool isIdleState(CatState s);
    bool isIdleOrWalking() const;

    // ---- side activities ----------------------------------------------------
    // Defined in app/activities: the scheduler, focus and the weather visit
    // in CatBrainActivities.cpp, the bunny in BunnyVisit.cpp, the chime in
    // CuckooClock.cpp, the DJ in DjTurntable.cpp.
    // Free to start something: not in focus or the carrier, not held, no entry
    // jump, toy, mouse, ball or bunny, not in the house, not idle-sleeping, and
    // idle or walking.
    bool canAct() const;
    // The side activities' scheduler, first in the periodic checks: the
    // running activities' ticks, the ambient glyphs and at most one new event.
    void extrasTick(double now);
    void updateBunny(double now, double dt);
    void startBunny();
    void finishFocusSession();
    void scheduleWeatherVisit(bool force);
    void handleWeatherResult(std::optional<WeatherInfo> info);
    // The Dock icon a weather visit walks to: the weather app, else a browser,
    // else an assistant; none when the Dock has none of them.
    std::optional<DockIcon> weatherDockIcon() const;
    bool startDJ(bool force);
    void stopDJ();
    void updateDJ(double now);
    void startCuckoo(int hour, double now, bool force);
    void updateCuckoo(double now);
    // ---- guests and hide-and-seek (Guests.cpp, HideAndSeek.cpp) ----
    // A butterfly, bird or ladybug arrives at either end of the Dock.
    void spawnGuest(double now);
    void updateGuest(double now, double dt);
    // Hides the cat behind `icon`; false (nothing changes) while it already
    // hides or a chime runs.
    bool startHideAndSeek(const DockIcon& icon, double now);
    // The hide tick: a hidden cat whose state left sitting, or whose time ran
    // out, comes out (the cuckoo chime hides the cat the same way).
    void updateHideAndSeek(double now);
    void endHideAndSeek(bool found);
    // The cat hides (a game, or a chime's hide). Nothing of its own starts
    // meanwhile: every starter of a side activity, a scene or a reaction that
    // moves the cat asks this (canAct() does).
    bool isHiding() const { return catHidden; }
    // The app roles (AppRoles.cpp): the once-a-second reading of the front
    // application, and the role's start and end; a quiet end shows no
    // farewell and records no cool-down.
    void updateRole(double now);
    void startRole(const QString& role, double now);
    void endRole(double now, bool quiet);
    // The clipboard clips (ClipboardClips.cpp): the once-a-second look at the
    // clipboard, and the clip's start and end.
    void updateClipboard(double now);
    void startClip(double now, bool isImage);
    void endClip(double now, bool quiet);
    // An album photo of a rare moment, at most one every two minutes, taken
    // 0.7 s later (app/activities/Moments.cpp).
    void captureRareMoment(const QString& caption);
    // "<name> DOCKTA <what it does>", translated, the name between the
    // direction isolates U+2068 and U+2069 (app/activities/Moments.cpp).
    QString activityCaption() const;

    // ---- hobbies, the leaf pile and seasonal acts (app/activities/Hobbies.cpp,
    // LeafPile.cpp, SeasonalActs.cpp)
    // A pastime: 0 book, 1 headphones, 2 yarn ball, 3 box, 4 (and any other)
    // snowman; `randomKind` draws the kind from 0 to 3 instead.
    void startHobby(double now, int kind, bool randomKind);
    void updateHobby(double now);
    // Stops the hobby at once, without a state change.
    void endHobby();
    // A running scene must stop: focus, held, entry jump, pointer toy,
    // notification panel, hidden, dropping.
    bool sceneBusy() const;
    // 0.7 for the small skins, else 1: props and distances measured from them.
    double propScale() const;
    void startLeafPile(double now);
    void updateLeafPile(double now);
    void endLeafPile(double now, bool quiet);
    void syncLeafProps();
    void startSeasonalAct(const QString& kind, double now);
    void updateSeasonalAct(double now);
    void endSeasonalAct(double now, bool completed);
    void setActProp(const QString& kind);

    // ---- behaviour (CatBehaviour.cpp, CatChoice.cpp) ------------------------
    void finishState();
    void chooseNextActivity();
    // Moves x toward target by speed * dt; true on arrival (x is then on it).
    bool walkStep(double target, double speed, double dt);
    void startWalk();
    void startSpecialMove(const SpecialMove& move);
    void periodicChecks(double now);
    void reactToWeather();
    // The first bowl on the Dock, or null.
    const Furniture* firstBowl() const;
    bool wantsBowl() const;
    std::optional<Ball> liveBall() const;
    // Where the cat stands to use a piece.
    double approachX(const Furniture& piece) const;

    // ---- food, bowls and fish (CatFood.cpp) --------------------------------
    void feed(double portion);
    void placeBowl();
    // Moves the bowls standing beyond the walking range back onto it.
    void keepBowlsOnDock();
    void dropQuitFish(std::optional<double> iconX, double portion);

    // ---- a new Dock badge (app/shell/CatBadgeReaction.cpp) ------------------
    // Turns to the icon at iconX with a speech balloon, at most every 20 s.
    void reactToBadge(double iconX);

    // ---- toys, ball and mouse (CatToys.cpp) ---------------------------------
    void setToyMode(ToyMode mode);
    void updateToyChase(double now, double dt);
    void throwBall(bool yarnBall);
    void maybeSpawnMouse();

    // ---- presentation for the overlay (CatPresentation.cpp) ----------------
    SpriteAnim animationName() const;
    double spriteLift() const; // points, positive downward
    double spriteTilt() const; // degrees
    double isCatDrawn() const; // opacity, 1 or 0
    QStringList wornAccessories() const;
    // The entrance jump, one second after launch.
    void startIntro();

    // ---- care actions and handling (CatCare.cpp) ----------------------------
    void pet();
    void takeBath();
    void toggleSleep();
    void wakeUp();
    void leaveHouse();
    void beginHold();
    void dragHeld(double x, double y);
    // What the overlay does when the user lets go of the held cat.
    void releaseHold();
    void setEditMode(bool on);
    // The menu's editing switch: furniture and Dock editing together.
    void setEditing(bool on);
    // The market's Dock decorations: Dock editing alone.
    void startDockEditing();
    // The edit banner's button: leaves both kinds of editing.
    void finishEditing();
    // The carrier: on puts the cat in its carrier (a focus session without
    // an end); off ends it.
    void setCarrier(bool on);
    void moveCarrier(double x, double y);
    void moveFurniture(const QString& id, double x);
    // The end of a furniture drag: stores the new places.
    void dropFurniture();
    void removeFurniture(const QString& id);
    // A drag of the cat, its carrier or a piece is under way.
    void setDragging(bool on);
    // Focus mode's slide of the boxed cat to x.
    void slideTo(double x);
    void setFocusMode(bool on);
    void addFurniture(FurnitureKind kind);
    // The speech bubble, shown for `seconds`. What the cat says of itself lets
    // the bubble up now be read: it waits until that one has been shown for
    // `bubbleHold` seconds (after whatever already waits), then shows for its
    // own `seconds`; at most `maxWaitingBubbles` wait. `reply` answers what
    // the user has just done: at once. `notify` too, and it stays up for its
    // whole time, what waits showing after it: the notices the user needs to
    // find their way (how to bring a hidden cat back, where the Dock's button
    // is). `withdraw` takes back what a bubble told once it no longer holds
    // (the Dock is back, the charger in, the network back): it goes from the
    // screen and from the bubbles waiting.
    static constexpr double bubbleHold = 2;
    static constexpr std::size_t maxWaitingBubbles = 3;
    void say(const QString& text, double seconds);
    void reply(const QString& text, double seconds);
    void notify(const QString& text, double seconds);
    void withdraw(const QString& text);

    // ---- the desktop (CatCare.cpp, CatBrain.cpp) ----------------------------
    // The machine suspends: the cat goes to sleep unless in focus, and is saved.
    void willSuspend();
    // The machine resumed: the night's rest counts, and the cat sits up.
    void didResume();
    // A Dock reading: the cat's size, its walking range, the Trash and the
    // icons, in cat coordinates. Keeps everything on screen.
    struct DockReading {
        double scale = 1;
        double minX = 0;
        double maxX = 0;
        std::optional<double> trashX;
        std::vector<DockIcon> icons;
        DockZoom zoom; // how the Dock magnifies its icons under the pointer
    };
    void applyDockReading(DockReading reading);
    // Whether the Dock is at the bottom; off also forgets its icons.
    void setDockHorizontal(bool horizontal);
    // Whether the last Dock reading was good.
    void setDockTracked(bool tracked);
    // The cat's size follows the Dock's icons (stored in the defaults).
    void setAutoScale(bool on);
    // The menu's line about the last application that quit.
    void setLastQuit(const QString& line);
    void setWalkingRange(double lo, double hi);
    // The screen as the desktop lays out the cat's windows, in points: its
    // width, its height above the Dock and the Dock's band at the bottom.
    void setScreenWidth(double width);
    void setFullHeight(double height);
    void setDockBand(double height);
    // The cat's window's height (it grows for a stay on the popups).
    void setWindowHeight(double height);
    // The pointer is over the cat.
    void setHovering(bool on);
    // Where the pointer is, in cat coordinates with y upward from the Dock's
    // line; none when it is not known. Over a Dock that zooms, the icons grow
    // under it and the cat standing on them rises with them.
    void setDockPointer(std::optional<QPointF> pointer);
    // How far the Dock's magnified icons lift the cat now (points, upward): 0
    // unless it is on the Dock's line.
    double dockZoomLift() const;
    // Puts the cat at x at once (carried to another screen).
    void placeAt(double x);
    // Seconds without the user before the cat falls asleep by itself.
    void setIdleAfter(double seconds);
    // The desktop's hooks: the pointer in cat coordinates, the call that lays
    // out the cat's windows again, the front application's desktop and the
    // weather fetch. Empty: no pointer, no layout, no front application, no
    // weather.
    void setPointerProvider(std::function<std::optional<QPointF>()> provider);
    void setLayoutChanged(std::function<void()> hook);
    void setFrontWindows(FrontWindowSource* source);
    void setWeatherFetch(std::function<void(std::function<void(std::optional<WeatherInfo>)>)> fetch);
    // Music is playing on the desktop (the cat may dance).
    void setMusicPlaying(bool on);
    // A weather report arrived: the cat reacts to it at once.
    void setWeather(const WeatherInfo& report);

    // ---- the desktop's services (app/activities/CatServiceReactions.cpp) -----------
    // A calendar event is about to start.
    void reactToCalendarEvent();
    // The network state reported (repeats and the first 3 s only store it).
    void reactToNetwork(bool isOnline);
    // Music started or stopped playing.
    void reactToMusic(bool playing);
    // A new track began while music plays.
    void reactToNewTrack();
    // A battery reading: percent 0...100 and whether on mains power.
    void handlePower(int percent, bool onAC);
    // An achievement was earned: its toast and trophy on the cat.
    void announceAchievement(const QString& title);

    // ---- a gift from the partner (PartnerGiftReaction.cpp) ------------------
    // The visiting cat reacts to it, then this cat: effects above both, a
    // bubble naming the partner, and happiness for a heart or a fish.
    void receiveGift(PartnerGift gift);

    // ---- the banner stay on notification popups (CatBanners.cpp) -------------
    // The desktop's popups appeared (open, with the perches found and the left
    // edge of their column, cat coordinates) or all went away (open false).
    void panelChanged(bool open, const std::vector<PanelPerch>& perches, double edgeX);
    // A later reading of the popups while they stay.
    void updatePerches(const std::vector<PanelPerch>& list);
    // One tick of the stay; the behaviour runs it while panelStage is not 0.
    void updatePanel(double now, double dt);
    // Ends the stay: the cat sits on the Dock, or falls from where it is.
    void endPanelStay();
    // Same length assumed: each pair's topH and minX within 14 points, and
    // their bottomH too where both know it.
    static bool perchListsMatch(const std::vector<PanelPerch>& a, const std::vector<PanelPerch>& b);

    // Appends a rising effect born now.
    void addEffect(const QString& emoji, double x, double startY, double rise, double life, double size);
    // The usage statistics: the process-wide ones unless a test or tool
    // installed its own below.
    UsageStats& usage() const;
    UsageStats* usageStats = nullptr;
    // What the cat asks of the art and sound (skins, sprite bounds, the meow).
    CatArt art;

    // ---- seams ------------------------------------------------------------
    double now() const;
    Clock& clock() const { return clock_; }
    Scheduler& scheduler() const { return scheduler_; }
    Random& random() const { return random_; }
    Profile& profile() const { return profile_; }
    Extras& extras() const { return extras_; }
    PartnerService& partnerService() const { return partner_; }
    HouseState& house() const { return house_; }
    void setSoundCue(std::function<void(CatState)> cue) { soundCue_ = std::move(cue); }
    void setWidgetHost(WidgetHost* host) { widgetHost_ = host; }
    const StateFileLocations& stateFiles() const { return stateFiles_; }
    void setStateFiles(StateFileLocations where) { stateFiles_ = std::move(where); }

    // Emits changed(); called by every published field.
    void publishChange() { Q_EMIT changed(); }
    // Called by every published field before it is written: a change made
    // outside the tick while the frame loop lets frames pass first brings the
    // needs up to the frames that passed (CatFrames.cpp).
    void beforeChange();

Q_SIGNALS:
    // Something published changed: the needs, the state, a toy, a list...
    void changed();

private:
    // Observers of published fields.
    void ballChanged(const std::optional<Ball>& old);
    void carrierModeChanged(const bool& old);
    void scaleChanged(const double& old);

    Clock& clock_;
    const Clock& wallClock_;
    Scheduler& scheduler_;
    Random& random_;
    Profile& profile_;
    Extras& extras_;
    PartnerService& partner_;
    HouseState& house_;
    WidgetHost* widgetHost_;
    StateFileLocations stateFiles_;
    std::function<void(CatState)> soundCue_;
    const double created_; // the time the initial values are taken from

    // now + a uniform draw from [lo, hi] seconds, for the first times of the
    // scheduled events.
    double drawAhead(double lo, double hi);

public:
    // ==== The state ==========================================================
    // Times are seconds since 1970 (Clock); positions are cat coordinates
    // (panel points divided by `scale`).
    //
    // First the published fields: each tells the cat about every assignment
    // and the cat emits changed(), on which the views redraw. A published
    // field holds its owner, so it cannot live in a copyable value; they stay
    // CatBrain's own members, by topic. Then the plain working state, which
    // changes without notice, as value groups (app/cat/CatStateGroups.h), one
    // member each: `brain.panel.panelStage`, `brain.schedule.nextBunnyAt`.

    // ---- Needs, 0 to 100 each: they fall with time (updateNeeds), care raises them.
    Pub<double> hunger{this, 80};
    Pub<double> hygiene{this, 90};
    Pub<double> energy{this, 90};
    Pub<double> happiness{this, 70};

    // ---- Body: where the cat is and what it does. `state` changes only
    // through setState(), which also sets motion's stateStart, stateDuration
    // and stateUntil.
    Pub<double> x{this, 300};
    Pub<bool> facingRight{this, true};
    Pub<CatState> state{this, CatState::sitting};
    Pub<std::optional<SpecialMove>> special{this, std::nullopt};
    Pub<bool> isHeld{this, false};
    Pub<double> heldY{this, 0};
    Pub<std::optional<Intro>> intro{this, std::nullopt};
    Pub<bool> introPending;

    // ---- The cat's window, its size and the Dock (set by the desktop's commands).
    Pub<double> windowHeight{this, 380};
    Pub<double> scale{this, 1, &CatBrain::scaleChanged};
    Pub<bool> dockTracked{this, false};   // the last Dock reading was good
    Pub<bool> dockHorizontal{this, true}; // the Dock is at the bottom
    Pub<bool> autoScale{this, true};      // the cat's size follows the Dock's icons
    Pub<std::vector<IconShake>> iconShakes{this, {}};
    Pub<bool> isHovering{this, false};

    // ---- Furniture, bowls and food.
    Pub<std::vector<Furniture>> furniture{this, {}};
    Pub<std::vector<Pour>> pours{this, {}};
    Pub<std::vector<Fish>> fishes{this, {}};

    // ---- Toys.
    Pub<ToyMode> toy{this, ToyMode::none};
    Pub<QPointF> toyPoint{this, QPointF(0, 0)};
    Pub<std::optional<Ball>> ball{this, std::nullopt, &CatBrain::ballChanged};
    Pub<std::vector<double>> yarn{this, {}};
    Pub<std::optional<Mouse>> mouse{this, std::nullopt};
    Pub<std::optional<Bunny>> bunny{this, std::nullopt};

    // ---- Modes: editing, focus and the carrier.
    Pub<bool> editMode{this, false};
    Pub<bool> dockEditMode{this, false};
    Pub<bool> focusMode{this, false};
    Pub<std::optional<double>> focusEndsAt{this, std::nullopt};
    Pub<bool> carrierMode{this, false, &CatBrain::carrierModeChanged};
    Pub<qint64> carrierVariant{this, 0};
    Pub<double> carrierY{this, 0};

    // ---- What shows around the cat.
    Pub<std::vector<Effect>> effects{this, {}};
    Pub<std::optional<QString>> bubble{this, std::nullopt};
    Pub<bool> snowing{this, false};
    Pub<bool> catHidden{this, false};
    Pub<QString> lastQuit{this, QStringLiteral("henüz yok")}; // the menu's line on the last quit

    // ---- The side activities' props and looks.
    Pub<std::optional<HobbyProp>> djProp{this, std::nullopt};
    Pub<std::optional<CuckooState>> cuckoo{this, std::nullopt};
    Pub<std::optional<HobbyProp>> clockProp{this, std::nullopt};
    Pub<std::optional<Guest>> guest{this, std::nullopt};
    Pub<std::optional<DockIcon>> hideIcon{this, std::nullopt}; // the icon panel draws the tail above it
    Pub<QStringList> clipAccessories{this, {}};
    Pub<QStringList> roleAccessories{this, {}};
    Pub<bool> hobbyHeadphones{this, false};
    Pub<std::optional<HobbyProp>> hobbyProp{this, std::nullopt};
    // Props lying on the Dock line (a dropped clipping, a snowman, ...).
    Pub<std::vector<HobbyProp>> groundProps{this, {}};
    Pub<std::optional<HobbyProp>> roleProp{this, std::nullopt};

    // ---- The plain working state, in groups.
    CatMotion motion{.stateStart = created_, .stateUntil = created_, .lastTick = created_};
    CatRest rest{.lastActivity = created_};
    DockGeometry dock; // the screen, the Dock and the walking range
    IconPlay icons;
    PanelStay panel{.panelStart = created_, .stageClock = created_, .hopStart = created_, .perchStart = created_};
    CareWork care;
    PlayWork play{.lastMouseAt = created_};
    DesktopNews desktop{.lifeStart = created_};
    // The first times are drawn at creation in this order, which fixes what
    // every seed of the random source does.
    EventSchedule schedule{
        .nextBunnyAt = drawAhead(600, 1200),
        .nextMouseAt = drawAhead(600, 1200),
        .nextHobbyAt = drawAhead(200, 420),
        .nextSickAt = drawAhead(900, 1800),
        .nextGuestAt = drawAhead(300, 700),
        .nextHideAt = drawAhead(1200, 2400),
        .nextSceneAt = drawAhead(300, 600),
        .nextWeatherAt = now() + 60,
        .nextDreamAt = created_,
    };
    SideWork activity{.lastExtras = created_, .nextMoodFX = created_, .djNextFX = created_};
    AppsWork apps{.nextRoleCheck = created_, .roleFX = created_, .nextPasteCheck = created_};
    DesktopHooks hooks; // set through the desktop's commands
    CatTimers timers;
    FrameWork frames; // the frame loop's bookkeeping

    // ---- The services kept as fields.
    Defaults& defaults;
    const std::unique_ptr<Companion> companion;
    const std::unique_ptr<PartnerCat> partnerCat;
};

// Adds the cat's tick to `loop` (next frame: CatBrain::firmFrameAt, and
// lookFrameAt as what may wait) and wakes
// the loop on every change the tick reads: the cat's own, and those of its
// extras, profile, house and partner.
void addCatToFrames(FrameLoop& loop, CatBrain& cat);

} // namespace zovaz
