#pragma once

#include "app/life/WeatherInfo.h"
#include "app/model/DockZoom.h"
#include "app/model/LifeRecords.h"
#include "app/model/ShellRecords.h"
#include "platform/core/Clock.h"
#include "platform/core/Scheduler.h"

#include <QHash>
#include <QPointF>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zovaz {

class ClipboardWatch;
class FrameLoop;
class FrontWindowSource;

// The cat's plain state, in groups: each is a copyable value, one member of
// CatBrain (`brain.panel.panelStage`, `brain.schedule.nextBunnyAt`). The
// fields keep the names they had as CatBrain's own, so one name still finds
// every use. Nothing here notifies: the views learn of a change through the
// published fields (CatBrain's Pub<...>), which stay CatBrain's own members,
// because each holds its owner and tells it about every assignment.
//
// Times are seconds since 1970 (Clock); positions are cat coordinates (panel
// points divided by the cat's scale). A default marked "creation" is the
// time the cat was made; CatBrain sets it where it declares the member.
// Every member has an initialiser, so that CatBrain names only those it sets.

// Where the current state runs and how the body moves in it. setState() sets
// the first three.
struct CatMotion {
    double stateStart = 0; // creation
    double stateDuration = 0;
    double stateUntil = 0; // creation
    double walkTarget = 300;
    double leapHeight = 60;
    bool fastChase = false;
    bool dropping = false; // falling back to the Dock
    double dropV = 0;      // the fall's speed, points per second downward
    double flyDir = 1;
    bool isDragging = false; // a drag of the cat, its carrier or a piece is under way
    double lastTick = 0;     // creation
    bool introMeowed = false;
};

// Sleep and rest.
struct CatRest {
    double sleepUntil = Clock::distantFuture;
    bool sleepingOnBed = false;
    std::optional<double> suspendStart{}; // when the machine went to sleep
    double lastActivity = 0;              // creation
    bool idleSleeping = false;
    double idleAfter = 1200; // seconds without the user before the idle sleep
};

// The screen, the Dock and the walking range, as the desktop reports them.
struct DockGeometry {
    double screenWidth = 1440;
    double fullHeight = 800; // the screen's height above the Dock
    double dockBand = 0;     // the Dock's height at the bottom
    double minX = 70;        // the walking range
    double maxX = 1400;
    // The bunny visits only a Dock whose walking range is longer than this.
    static constexpr double bunnyRange = 500;
    bool roomForBunny() const { return maxX - minX > bunnyRange; }
    std::optional<double> trashX{};
    std::vector<DockIcon> dockIcons{};
    DockZoom zoom{};
    // Where the pointer stands along the Dock while the Dock zooms under it.
    std::optional<double> zoomPointer{};
};

// Visits to the Dock's icons: the icon walked to, the paw's strike, and the
// reaction to a new badge.
struct IconPlay {
    std::optional<QString> targetIconID{};
    qint64 batKind = 0;
    bool batFired = false;
    bool iconLook = false;
    double lastNotifyAt = Clock::distantPast;
};

// What follows a hop on the notification popups (`climb`: the leap from the
// Dock's end onto the screen's edge, which the cat then climbs).
enum class AfterHop { perch, finalSit, finalHang, climb };

// The stay on the notification popups (CatBanners.cpp).
struct PanelStay {
    // 0: no stay; 1 to the screen's edge (along the Dock, then a leap from its
    // end), 2 up it, 3 a hop, 4 on a popup, 5 hanging
    // (under a popup, or at the top), 10 settled and the popups changed.
    qint64 panelStage = 0;
    std::vector<PanelPerch> perches{};
    double panelRot = 0;
    qint64 perchPhase = 0;
    bool panelWatching = false;
    std::optional<std::vector<PanelPerch>> panelRestart{};
    bool perchFinal = false;
    double panelStart = 0; // creation
    bool hopFromWall = false;
    double panelEdgeX = 0;
    double stageClock = 0; // creation
    QPointF hopFrom{0, 0};
    QPointF hopTo{0, 0};
    double hopStart = 0; // creation
    double hopDur = 1;
    double hopArc = 80;
    AfterHop afterHop = AfterHop::perch;
    double perchStart = 0; // creation
    double perchWalkX = 0;
    QSet<qint64> perchSaid{};
    QString panelInfo{}; // the menu's line on the perches found (shown by no view)
};

// Care's working state: the bowl being eaten from, the piece walked to, the
// food's timing, the bath's hearts and the focus run.
struct CareWork {
    std::optional<QString> eatingBowlID{};
    std::optional<QString> targetFurnitureID{};
    std::optional<double> bowlExpireAt{};
    double nextFishAt = Clock::distantPast;
    double lastBathHeart = Clock::distantPast;
    qint64 focusRunMinutes = 25;
};

// The toys' working state and how long the shows around the cat last.
struct PlayWork {
    std::optional<double> yarnEnd{}; // when the ball went, leaving its trail
    double lastMouseAt = 0;          // creation
    double bubbleUntil = Clock::distantPast;
    // From when the bubble up counts as read: the next waiting one may replace it.
    double bubbleReadAt = Clock::distantPast;
    // Bubbles waiting for the one shown to have been read, in order.
    struct WaitingBubble {
        QString text;
        double seconds = 0;
    };
    std::vector<WaitingBubble> waitingBubbles{};
    double announcedUntil = Clock::distantPast; // the last achievement's bubble, shown or waiting
    double snowUntil = Clock::distantPast;
};

// What the desktop told.
struct DesktopNews {
    std::optional<WeatherInfo> weatherInfo{};
    bool weatherVisit = false;
    bool lowBattery = false;
    bool musicPlaying = false;
    bool online = true;
    std::optional<bool> wasPlugged{};
    double lifeStart = 0; // creation; the first seconds only store the reports
};

// The scheduled events' next times. CatBrain draws the first ones at creation,
// in this order.
struct EventSchedule {
    double nextBunnyAt = 0;
    double nextMouseAt = 0;
    double nextHobbyAt = 0;
    double nextSickAt = 0;
    double nextGuestAt = 0;
    double nextHideAt = 0;
    double nextSceneAt = 0;
    double nextWeatherAt = 0;
    double nextDreamAt = 0;
};

// The side activities' working state: the scheduler's own, the DJ, the chime,
// guests and hide-and-seek, hobbies, the leaf pile and seasonal acts.
struct SideWork {
    double lastExtras = 0; // creation
    bool moody = false;
    qint64 lastPets = 0;
    qint64 lastFeeds = 0;
    quint64 countersSeen = 0; // the profile's counters revision they were read at
    double lastRare = Clock::distantPast;
    bool djActive = false;
    double djUntil = Clock::distantPast;
    double djSwapUntil = Clock::distantPast;
    qint64 djStage = 0;
    double djCooldownUntil = Clock::distantPast;
    qint64 lastPop = -1;
    double nextMoodFX = 0; // creation
    double lastFoot = Clock::distantPast;
    qint64 lastChimeHour = -1;
    double lastBirthdayCheck = Clock::distantPast;
    double djTarget = 0;
    double djNextFX = 0; // creation
    double hideX = 0;
    double hideUntil = Clock::distantPast;
    std::optional<double> hoverSince{};
    double guestChaseUntil = Clock::distantPast;
    std::optional<Hobby> hobby{};
    std::optional<Leafy> leafy{};
    std::optional<SAct> act{};
    double lingerUntil = Clock::distantPast; // a finished snowman or flower stays until then
};

// A clipping carried along the Dock.
struct Clip {
    QString kind{};              // "photo" or "paper"
    std::vector<double> stops{}; // still to visit, the next first
    qint64 stage = 0;            // 0 carrying, 1 dropped and played with
    double until = 0;            // end of the whole clip, then of stage 1
    double pauseUntil = Clock::distantPast;
    bool dropped = false; // dropped because the cat was petted
};

// App roles and clipboard clips (AppRoles.cpp, ClipboardClips.cpp).
struct AppsWork {
    QString activeRole{}; // "code", "term", "watch", "mail", "music"; empty: none
    double roleUntil = Clock::distantPast;
    QHash<QString, double> roleCooldown{}; // per role: the earliest next start
    double nextRoleCheck = 0;              // creation
    QString lastFrontRole{};               // the front application's role at the last reading
    QString lastFrontID{};                 // its desktop id
    std::optional<double> roleLostAt{};    // since when the front's role differs from the running one
    double roleFX = 0;                     // creation
    QString roleInfo{};                    // the menu's diagnostic line on the front application (shown by no view)
    std::optional<Clip> clip{};
    qint64 pasteCount = 0;     // the clipboard's change count at the last look
    double nextPasteCheck = 0; // creation
    double lastClip = Clock::distantPast;
};

// What the desktop plugs into the cat. Empty: the hook does nothing, the
// source never reports.
struct DesktopHooks {
    std::function<void()> layoutChanged{};                     // the cat's windows must be laid out again
    std::function<std::optional<QPointF>()> pointerProvider{}; // the pointer, cat coordinates
    // The weather fetch (the weather service's); none: no weather is fetched.
    std::function<void(std::function<void(std::optional<WeatherInfo>)>)> weatherFetch{};
    FrontWindowSource* frontWindows = nullptr; // the front application's desktop
    ClipboardWatch* clipboard = nullptr;
};

// The needs and the rates they move at (asleep, on the bed), as a tick or
// the frame loop's catch-up steps them.
struct NeedsStep {
    double hunger = 0, hygiene = 0, energy = 0, happiness = 0;
    bool sleeping = false, onBed = false;
};

// The frame loop's bookkeeping: the time until which the cat promised that
// nothing would change, and the rates the needs had then.
struct FrameWork {
    double framesQuietUntil = Clock::distantPast; // the last firmFrameAt()
    NeedsStep framesQuietNeeds{};                 // the needs' rates it was given for
    bool ticking = false;                         // inside tick() or a catch-up
    const FrameLoop* frameLoop = nullptr;         // the loop that ticks the cat, if any
};

// The tick's and the save's timers, and the widget's last reload.
struct CatTimers {
    std::optional<Scheduler::TimerId> timer{};
    std::optional<Scheduler::TimerId> saveTimer{};
    double lastWidgetReload = Clock::distantPast;
    QString widgetLanguage{}; // the language the state file last named
};

} // namespace zovaz
