#pragma once

#include "platform/core/FrontWindow.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace zovaz {

class RunningApps;

// The front application on X11: the window manager's _NET_ACTIVE_WINDOW, its
// process (_NET_WM_PID) and that process's desktop id among the running
// applications. Full screen is the active window's _NET_WM_STATE_FULLSCREEN;
// the window list is the managed clients (_NET_CLIENT_LIST, else the mapped
// children of the root) with their root-relative geometry. Follows the
// server's events on its own connection (read in the event loop, and before
// each answer): the active window, its process and state and the manager's
// _NET_SUPPORTED are read once and again only when a property change says
// they changed. The window list is read on each ask.
class X11FrontWindow final : public FrontWindowSource {
public:
    // `screens` gives the screens' frames in root coordinates; by default the
    // application's screens in device pixels.
    X11FrontWindow(RunningApps& apps, QString ownID, std::function<std::vector<QRect>()> screens = {}, const QByteArray& display = {});
    ~X11FrontWindow() override;
    X11FrontWindow(const X11FrontWindow&) = delete;
    X11FrontWindow& operator=(const X11FrontWindow&) = delete;

    bool connected() const { return c_ != nullptr; }
    std::optional<FrontProcess> frontmost() override;
    QString ownID() const override { return ownID_; }
    std::optional<bool> focusedWindowFullScreen(qint32 pid) override;
    std::optional<std::vector<ListedWindow>> windows() override;
    std::vector<QRect> screens() override;

private:
    // Reads the events the server has sent (never waits for one).
    void takeEvents();
    unsigned activeWindow();
    qint32 windowPid(unsigned window);
    // The active window's _NET_WM_STATE; none when it cannot be read.
    std::optional<std::vector<std::uint32_t>> activeState();
    // Whether the window manager says it keeps _NET_WM_STATE_FULLSCREEN.
    bool managerKnowsFullScreen();
    // Follows the property changes of `window` (0: of none) instead of the last one's.
    void follow(unsigned window);

    RunningApps& apps_;
    QString ownID_;
    std::function<std::vector<QRect>()> screens_;
    xcb_connection_t* c_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    unsigned root_ = 0;
    // What was read, each valid until an event says it changed.
    std::optional<unsigned> active_;
    std::optional<bool> fullScreenSupported_;
    unsigned followed_ = 0; // the window whose changes are followed (the active one)
    std::optional<qint32> pid_;
    std::optional<std::vector<std::uint32_t>> state_;
    struct Atoms {
        unsigned active = 0, pid = 0, state = 0, fullScreen = 0, supported = 0, clientList = 0;
        unsigned type = 0, normal = 0, dialog = 0;
    } atoms_;
};

} // namespace zovaz
