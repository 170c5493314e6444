#pragma once

#include "app/model/PanelRules.h"
#include "app/shell/ShellCat.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ShellSeams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace zovaz {

class Defaults;
class FrameLoop;

// Slots for the other subsystems the start-up wires in. An empty slot is skipped.
struct ShellHooks {
    std::function<bool()> backgroundOnly;      // the profile's background-only option
    std::function<bool()> onboarded;           // the user has seen the welcome
    std::function<void()> startHouse;          // the house panel (its open action opens the room)
    std::function<void()> placeHouse;          // places the house panel again after a screen change
    std::function<void()> restorePartner;      // partner providers, then the stored pairing
    std::function<void()> snapshotRunningApps; // running applications
    // The snapshot follows the running applications' changes by itself, so
    // no timer takes it every second.
    std::function<bool()> runningAppsFollowed;
    std::function<void()> observeApplications; // launch and quit observers
    std::function<void()> rescanDock;
    std::function<void()> startServices;
    std::function<void()> saveUsage;
};

// Owner of the cat's panels and of the shell's timers, observers and monitors for
// the whole run: the start-up sequence, the panel layout, the interactivity check,
// the global click, screen changes, sleep and wake, and termination.
//
// The panels are laid out again when something they follow changes, never on
// a timer: the screens and the Dock's band (screenChanged), the cat's layout
// hook, and the cat's pose as the interactivity check sees it on every frame
// (expanded or not, the layer).
class ShellController {
public:
    struct Seams {
        Desktop& desktop;
        ShellWindows& windows;
        Scheduler& scheduler;
        Defaults& defaults;
        SleepWatcher* sleep = nullptr;  // none: no sleep events
        ClickMonitor* clicks = nullptr; // none: no global click
        // The application's frame loop: it runs the cat's tick and the
        // interactivity check, and the controller starts no frame timer of
        // its own (the cat's save timer is the caller's then). None: the
        // controller starts the cat's timers and a 1/30 s interactivity check.
        FrameLoop* frames = nullptr;
    };

    ShellController(ShellCat& cat, Seams seams, ShellHooks hooks = {});
    ~ShellController();
    ShellController(const ShellController&) = delete;
    ShellController& operator=(const ShellController&) = delete;

    void start();
    void aboutToQuit();
    bool launchedAgain();
    void prepareForSleep();
    void resumeFromSleep();

    void openHomeWindow();
    void openRoomWindow();
    void toggleCatVisible();

    // Panels
    void setupPanels();
    void layoutPanels();
    void updateInteractivity();
    void handleGlobalClick();
    void screenChanged();
    void trackDragScreen();
    void moveCatToScreen(const ScreenInfo& screen);
    std::optional<ScreenInfo> catScreen() const;
    QRectF catPanelFrame() const;
    QRectF iconPanelFrame() const;
    std::optional<QPointF> pointerInCat() const;

    OverlayPanel* panel() const { return panel_.get(); }
    OverlayPanel* iconPanel() const { return iconPanel_.get(); }
    bool userHidden() const { return userHidden_; }
    bool hasClickMonitor() const { return clickMonitor_; }
    std::optional<std::uint32_t> catScreenID() const { return catScreenID_; }
    std::optional<std::uint32_t> dragScreenID() const { return dragScreenID_; }
    ShellHooks& hooks() { return hooks_; }

private:
    // Runs `f` only while this controller lives.
    std::function<void()> weakly(std::function<void(ShellController&)> f);

    ShellCat& cat_;
    Seams seams_;
    ShellHooks hooks_;
    std::shared_ptr<ShellController*> self_;

    std::unique_ptr<OverlayPanel> panel_;
    std::unique_ptr<OverlayPanel> iconPanel_;
    bool userHidden_ = false;
    bool clickMonitor_ = false;
    std::optional<std::uint32_t> catScreenID_;
    std::optional<std::uint32_t> dragScreenID_;
    std::vector<QRectF> inputArea_; // as last given to the cat panel
    // What of the cat's pose the panels' layout follows, as last laid out:
    // whether the panel is expanded, its layer and the height a speech bubble
    // asks of it.
    std::tuple<bool, int, double> laidOutFor_{false, PanelLayer::above, 0};
    std::optional<Scheduler::TimerId> interactivityTimer_, dockTimer_;
};

} // namespace zovaz
