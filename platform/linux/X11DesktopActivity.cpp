#include "platform/linux/X11DesktopActivity.h"

#include "platform/core/RunningApps.h"
#include "platform/linux/XcbConnection.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace zovaz {

namespace {
// The first 32-bit value of a window's property; 0 when none.
unsigned cardinal(xcb_connection_t* c, unsigned window, unsigned property, unsigned type) {
    auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1), nullptr);
    unsigned v = 0;
    if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
        std::memcpy(&v, xcb_get_property_value(r), 4);
    std::free(r);
    return v;
}
} // namespace

X11DesktopActivity::X11DesktopActivity(RunningApps& apps, QString ownID) : apps_(apps), ownID_(std::move(ownID)) {
    const XcbConnection x = XcbConnection::open();
    c_ = x.c;
    root_ = x.root;
    if (!c_)
        return;
    activeAtom_ = xcbAtom(c_, "_NET_ACTIVE_WINDOW");
    pidAtom_ = xcbAtom(c_, "_NET_WM_PID");
}

X11DesktopActivity::~X11DesktopActivity() {
    if (c_)
        xcb_disconnect(c_);
}

std::optional<FrontApp> X11DesktopActivity::frontmost() {
    if (!c_ || !root_)
        return std::nullopt;
    const unsigned window = cardinal(c_, root_, activeAtom_, XCB_ATOM_WINDOW);
    if (!window)
        return std::nullopt;
    const auto pid = qint32(cardinal(c_, window, pidAtom_, XCB_ATOM_CARDINAL));
    if (!pid)
        return std::nullopt;
    for (const RunningApp& app : apps_.runningApps())
        if (app.pid == pid)
            return FrontApp{app.desktopId.value_or(QString()), app.name};
    return std::nullopt;
}

double X11DesktopActivity::idleSeconds() {
    if (!c_ || !root_)
        return 0;
    auto* r = xcb_screensaver_query_info_reply(c_, xcb_screensaver_query_info(c_, root_), nullptr);
    const double idle = r ? r->ms_since_user_input / 1000.0 : 0;
    std::free(r);
    return idle;
}

} // namespace zovaz
