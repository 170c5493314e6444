/*
 * Finds the front application by matching the front window's process against the running
 * applications, and asks the X server for the idle time over a connection of its own, closed in
 * the destructor.
 */
#include "platform/linux/X11DesktopActivity.h"

#include "platform/core/RunningApps.h"
#include "platform/linux/XcbConnection.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace zovaz {

X11DesktopActivity::X11DesktopActivity(RunningApps& apps, QString ownID) : apps_(apps), ownID_(ownID), front_(apps, ownID) {
    const XcbConnection x = XcbConnection::open();
    c_ = x.c;
    root_ = x.root;
}

X11DesktopActivity::~X11DesktopActivity() {
    if (c_)
        xcb_disconnect(c_);
}

std::optional<FrontApp> X11DesktopActivity::frontmost() {
    const auto front = front_.frontmost();
    if (!front || !front->pid)
        return std::nullopt;
    for (const RunningApp& app : apps_.runningApps())
        if (app.pid == front->pid)
            return FrontApp{app.desktopId.value_or(QString()), app.name};
    return std::nullopt;
}

double X11DesktopActivity::idleSeconds() {
    if (!c_ || !root_)
        return 0;
    // Waits for the server's answer. 1500 ms gives 1.5; no reply gives 0, as if input had just
    // happened.
    auto* r = xcb_screensaver_query_info_reply(c_, xcb_screensaver_query_info(c_, root_), nullptr);
    const double idle = r ? r->ms_since_user_input / 1000.0 : 0;
    std::free(r);
    return idle;
}

} // namespace zovaz
