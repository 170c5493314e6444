#pragma once

#include "platform/core/FrontWindow.h"

#include <QByteArray>

#include <functional>

struct xcb_connection_t;

namespace zovaz {

class RunningApps;

// The front application on X11: the window manager's _NET_ACTIVE_WINDOW, its
// process (_NET_WM_PID) and that process's desktop id among the running
// applications. Full screen is the active window's _NET_WM_STATE_FULLSCREEN;
// the window list is the managed clients (_NET_CLIENT_LIST, else the mapped
// children of the root) with their root-relative geometry. Asks the server on
// its own connection, synchronously.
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
    unsigned activeWindow();
    qint32 windowPid(unsigned window);
    // Whether the window manager says it keeps _NET_WM_STATE_FULLSCREEN.
    bool managerKnowsFullScreen();

    RunningApps& apps_;
    QString ownID_;
    std::function<std::vector<QRect>()> screens_;
    xcb_connection_t* c_ = nullptr;
    unsigned root_ = 0;
    struct Atoms {
        unsigned active = 0, pid = 0, state = 0, fullScreen = 0, supported = 0, clientList = 0;
        unsigned type = 0, normal = 0, dialog = 0;
    } atoms_;
};

} // namespace zovaz
