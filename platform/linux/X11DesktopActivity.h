#pragma once

#include "platform/core/LifeSeams.h"
#include "platform/linux/X11FrontWindow.h"

struct xcb_connection_t;

namespace zovaz {

class RunningApps;

// The application in front on X11 (the window manager's _NET_ACTIVE_WINDOW,
// its process, that process's desktop entry among the running applications;
// read as X11FrontWindow reads them, from the server's events) and the time
// since the last input (the MIT-SCREEN-SAVER extension).
class X11DesktopActivity final : public DesktopActivity {
public:
    X11DesktopActivity(RunningApps& apps, QString ownID);
    ~X11DesktopActivity() override;
    X11DesktopActivity(const X11DesktopActivity&) = delete;
    X11DesktopActivity& operator=(const X11DesktopActivity&) = delete;

    std::optional<FrontApp> frontmost() override;
    double idleSeconds() override;
    QString ownID() const override { return ownID_; }

private:
    RunningApps& apps_;
    QString ownID_;
    X11FrontWindow front_;
    xcb_connection_t* c_ = nullptr;
    unsigned root_ = 0;
};

} // namespace zovaz
