#pragma once

#include "app/cat/CatArt.h"
#include "app/cat/CatRecords.h"
#include "app/cat/CatState.h"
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
    Clock& clock;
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
// Fields are public. The published ones (Published<...>) emit changed() on
// every assignment; views redraw on it. Plain fields change without notice.
// `state` is written only by setState().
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
    // `now`: the next frame). Remembered: the frames let pass until then count
    // in full for the needs at the next tick, one frame at a time.
    double nextFrameAt(double now);
    // Its parts: the needs' next half point, the resting cat, the activities.
    double needsNextFrameAt(double now) const;
    double restingNextFrameAt(double now) const;
    double activitiesNextFrameAt(double now) const;

    // ---- tick, needs, state ----------------------------------------------
    void tick();
    void updateNeeds(double dt);
    // The needs over `frames` frames of `dt` seconds each at the rates of
    // `rates` (its sleeping and onBed), told with the next write.
    struct Needs {
        double hunger = 0, hygiene = 0, energy = 0, happiness = 0;
        bool sleeping = false, onBed = false;
    };
    void catchUpNeeds(double frames, double dt, const Needs& rates);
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
    // Defined in CatBrainBehaviourStubs.cpp for now: simple stand-ins that the
    // cat's real behaviour (its own source files) replaces, along with the
    // care actions, food, toys, presentation and banner operations it adds.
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
    // "<name> DOCKTA <what it does>", translated (app/activities/Moments.cpp).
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
    void say(const QString& text, double seconds);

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
    // What follows the hop in progress.
    enum class AfterHop { perch, finalSit, finalHang };
    // The desktop's popups appeared (open, with the perches found and the left
    // edge of their column, cat coordinates) or all went away (open false).
    void panelChanged(bool open, const std::vector<PanelPerch>& perches, double edgeX);
    // A later reading of the popups while they stay.
    void updatePerches(const std::vector<PanelPerch>& list);
    // One tick of the stay; the behaviour runs it while panelStage is not 0.
    void updatePanel(double now, double dt);
    // Ends the stay: the cat sits on the Dock, or falls from where it is.
    void endPanelStay();
    // Same length assumed: each pair's topH and minX within 14 points.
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
    // (panel points divided by `scale`). Pub fields emit changed() on every
    // assignment; the others change without notice.

    // ---- Needs, 0 to 100 each: they fall with time (updateNeeds), care raises them.
    Pub<double> hunger{this, 80};
    Pub<double> hygiene{this, 90};
    Pub<double> energy{this, 90};
    Pub<double> happiness{this, 70};

    // ---- Body and motion: where the cat is and what it does. `state` changes only
    // through setState(), which also sets stateStart, stateDuration and stateUntil.
    Pub<double> x{this, 300};
    Pub<bool> facingRight{this, true};
    Pub<CatState> state{this, CatState::sitting};
    double stateStart = created_;
    double stateDuration = 0;
    double stateUntil = created_;
    double walkTarget = 300;
    Pub<std::optional<SpecialMove>> special{this, std::nullopt};
    double leapHeight = 60;
    bool fastChase = false;
    Pub<bool> isHeld{this, false};
    Pub<double> heldY{this, 0};
    bool dropping = false;
    double dropV = 0;
    double flyDir = 1;
    bool isDragging = false;
    double lastTick = created_;
    double framesQuietUntil = Clock::distantPast; // the last nextFrameAt()
    Needs framesQuietNeeds{};                     // the needs' rates it was given for
    bool ticking = false;                         // inside tick() or a catch-up
    const FrameLoop* frameLoop = nullptr;         // the loop that ticks the cat, if any
    Pub<std::optional<Intro>> intro{this, std::nullopt};
    Pub<bool> introPending;
    bool introMeowed = false;

    // ---- Sleep and rest.
    double sleepUntil = Clock::distantFuture;
    bool sleepingOnBed = false;
    std::optional<double> suspendStart; // when the machine went to sleep
    double lastActivity = created_;
    bool idleSleeping = false;
    double idleAfter = 1200; // seconds without the user before the idle sleep

    // ---- The screen, the Dock and the walking range (set by the desktop's commands).
    double screenWidth = 1440;
    double fullHeight = 800;
    double dockBand = 0;
    Pub<double> windowHeight{this, 380};
    Pub<double> scale{this, 1, &CatBrain::scaleChanged};
    double minX = 70;
    double maxX = 1400;
    std::optional<double> trashX;
    std::vector<DockIcon> dockIcons;
    Pub<bool> dockTracked{this, false};   // the last Dock reading was good
    Pub<bool> dockHorizontal{this, true}; // the Dock is at the bottom
    Pub<bool> autoScale{this, true};      // the cat's size follows the Dock's icons
    std::optional<QString> targetIconID;
    Pub<std::vector<IconShake>> iconShakes{this, {}};
    qint64 batKind = 0;
    bool batFired = false;
    bool iconLook = false;
    double lastNotifyAt = Clock::distantPast;
    Pub<bool> isHovering{this, false};
    bool bowlHover = false;
    std::function<void()> layoutChanged;
    std::function<std::optional<QPointF>()> pointerProvider;

    // ---- Climbing the windows' panels.
    qint64 panelStage = 0;
    std::vector<PanelPerch> perches;
    double panelRot = 0;
    qint64 perchPhase = 0;
    bool panelWatching = false;
    std::optional<std::vector<PanelPerch>> panelRestart;
    bool perchFinal = false;
    double panelStart = created_;
    bool hopFromWall = false;
    double panelEdgeX = 0;
    double stageClock = created_;
    QPointF hopFrom{0, 0};
    QPointF hopTo{0, 0};
    double hopStart = created_;
    double hopDur = 1;
    double hopArc = 80;
    AfterHop afterHop = AfterHop::perch;
    double perchStart = created_;
    double perchWalkX = 0;
    QSet<qint64> perchSaid;
    QString panelInfo; // the menu's line on the perches found (shown by no view)

    // ---- Furniture, bowls and food.
    Pub<std::vector<Furniture>> furniture{this, {}};
    Pub<std::vector<Pour>> pours{this, {}};
    Pub<std::vector<Fish>> fishes{this, {}};
    std::optional<QString> eatingBowlID;
    std::optional<QString> targetFurnitureID;
    std::optional<double> bowlExpireAt;
    double nextFishAt = Clock::distantPast;
    double lastBathHeart = Clock::distantPast;

    // ---- Toys.
    Pub<ToyMode> toy{this, ToyMode::none};
    Pub<QPointF> toyPoint{this, QPointF(0, 0)};
    Pub<std::optional<Ball>> ball{this, std::nullopt, &CatBrain::ballChanged};
    Pub<std::vector<double>> yarn{this, {}};
    std::optional<double> yarnEnd;
    Pub<std::optional<Mouse>> mouse{this, std::nullopt};
    double lastMouseAt = created_;
    Pub<std::optional<Bunny>> bunny{this, std::nullopt};

    // ---- Modes: editing, focus and the carrier.
    Pub<bool> editMode{this, false};
    Pub<bool> dockEditMode{this, false};
    Pub<bool> focusMode{this, false};
    Pub<std::optional<double>> focusEndsAt{this, std::nullopt};
    qint64 focusRunMinutes = 25;
    Pub<bool> carrierMode{this, false, &CatBrain::carrierModeChanged};
    Pub<qint64> carrierVariant{this, 0};
    Pub<double> carrierY{this, 0};

    // ---- What shows around the cat.
    Pub<std::vector<Effect>> effects{this, {}};
    Pub<std::optional<QString>> bubble{this, std::nullopt};
    double bubbleUntil = Clock::distantPast;
    Pub<bool> snowing{this, false};
    double snowUntil = Clock::distantPast;
    Pub<bool> catHidden{this, false};
    Pub<QString> lastQuit{this, QStringLiteral("henüz yok")}; // the menu's line on the last quit

    // ---- What the desktop tells.
    std::optional<WeatherInfo> weatherInfo;
    bool weatherVisit = false;
    bool lowBattery = false;
    bool musicPlaying = false;
    double lastTrack = Clock::distantPast;
    bool online = true;
    std::optional<bool> wasPlugged;
    const double lifeStart = created_;
    qint64 pasteCount = 0;

    // ---- Scheduled events. The first times are drawn at creation in this order.
    double nextBunnyAt = drawAhead(600, 1200);
    double nextMouseAt = drawAhead(600, 1200);
    double nextHobbyAt = drawAhead(200, 420);
    double nextSickAt = drawAhead(900, 1800);
    double nextGuestAt = drawAhead(300, 700);
    double nextHideAt = drawAhead(1200, 2400);
    double nextSceneAt = drawAhead(300, 600);
    double nextWeatherAt = now() + 60;
    double nextDreamAt = created_;

    // ---- The side activities' working state.
    double lastExtras = created_;
    bool moody = false;
    qint64 lastPets = 0;
    qint64 lastFeeds = 0;
    double lastRare = Clock::distantPast;
    Pub<std::optional<HobbyProp>> djProp{this, std::nullopt};
    bool djActive = false;
    double djUntil = Clock::distantPast;
    double djSwapUntil = Clock::distantPast;
    qint64 djStage = 0;
    double djCooldownUntil = Clock::distantPast;
    Pub<std::optional<CuckooState>> cuckoo{this, std::nullopt};
    Pub<std::optional<HobbyProp>> clockProp{this, std::nullopt};
    qint64 lastPop = -1;
    double nextMoodFX = created_;
    double lastFoot = Clock::distantPast;
    qint64 lastChimeHour = -1;
    double lastBirthdayCheck = Clock::distantPast;
    double djTarget = 0;
    double djNextFX = created_;
    double hideX = 0;
    double hideUntil = Clock::distantPast;
    std::optional<double> hoverSince;
    // guests and hide-and-seek
    Pub<std::optional<Guest>> guest{this, std::nullopt};
    double guestChaseUntil = Clock::distantPast;
    Pub<std::optional<DockIcon>> hideIcon{this, std::nullopt}; // the icon panel draws the tail above it
    // The weather fetch (the weather service's); none: no weather is fetched.
    std::function<void(std::function<void(std::optional<WeatherInfo>)>)> weatherFetch;
    Pub<QStringList> clipAccessories{this, {}};
    Pub<QStringList> roleAccessories{this, {}};
    Pub<bool> hobbyHeadphones{this, false};
    // Hobbies, the leaf pile and seasonal acts.
    std::optional<Hobby> hobby;
    Pub<std::optional<HobbyProp>> hobbyProp{this, std::nullopt};
    // Props lying on the Dock line (a dropped clipping, a snowman, ...).
    Pub<std::vector<HobbyProp>> groundProps{this, {}};
    std::optional<Leafy> leafy;
    std::optional<SAct> act;
    double lingerUntil = Clock::distantPast; // a finished snowman or flower stays until then

    // ---- App roles and clipboard clips.
    // The front application's desktop; none: no application is ever in front.
    FrontWindowSource* frontWindows = nullptr;
    QString activeRole; // "code", "term", "watch", "mail", "music"; empty: none
    double roleUntil = Clock::distantPast;
    QHash<QString, double> roleCooldown; // per role: the earliest next start
    double nextRoleCheck = created_;
    QString lastFrontRole;            // the front application's role at the last reading
    QString lastFrontID;              // its desktop id
    std::optional<double> roleLostAt; // since when the front's role differs from the running one
    double roleFX = created_;
    Pub<std::optional<HobbyProp>> roleProp{this, std::nullopt};
    QString roleInfo; // the menu's diagnostic line on the front application (shown by no view)
    // A clipping carried along the Dock.
    struct Clip {
        QString kind;              // "photo" or "paper"
        std::vector<double> stops; // still to visit, the next first
        qint64 stage = 0;          // 0 carrying, 1 dropped and played with
        double until = 0;          // end of the whole clip, then of stage 1
        double pauseUntil = Clock::distantPast;
        bool dropped = false; // dropped because the cat was petted
    };
    std::optional<Clip> clip;
    ClipboardWatch* clipboard = nullptr;
    double nextPasteCheck = created_;
    double lastClip = Clock::distantPast;

    // ---- Timers, the widget, and the services kept as fields.
    std::optional<Scheduler::TimerId> timer;
    std::optional<Scheduler::TimerId> saveTimer;
    double lastWidgetReload = Clock::distantPast;
    Defaults& defaults;
    const std::unique_ptr<Companion> companion;
    const std::unique_ptr<PartnerCat> partnerCat;
};

// Adds the cat's tick to `loop` (next frame: CatBrain::nextFrameAt) and wakes
// the loop on every change the tick reads: the cat's own, and those of its
// extras, profile, house and partner.
void addCatToFrames(FrameLoop& loop, CatBrain& cat);

} // namespace zovaz
