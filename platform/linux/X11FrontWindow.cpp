#include "platform/linux/X11FrontWindow.h"

#include "platform/core/RunningApps.h"
#include "platform/linux/XcbConnection.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace zovaz {

namespace {

// The 32-bit values of a window's property of `type` (at most `most`); none
// when the server did not answer, empty when the window has no such property.
std::optional<std::vector<std::uint32_t>> values(xcb_connection_t* c, unsigned window, unsigned property, unsigned type,
                                                 std::uint32_t most = 1) {
    XcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, most), nullptr));
    if (!r)
        return std::nullopt;
    std::vector<std::uint32_t> out;
    if (r->type == type && r->format == 32) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
        out.assign(v, v + xcb_get_property_value_length(r.get()) / 4);
    }
    return out;
}

std::vector<QRect> applicationScreens() {
    std::vector<QRect> out;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return out;
    // Qt keeps a screen's native top-left and scales its size.
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        const double r = s->devicePixelRatio();
        out.emplace_back(g.topLeft(), QSize(qRound(g.width() * r), qRound(g.height() * r)));
    }
    return out;
}

} // namespace

X11FrontWindow::X11FrontWindow(RunningApps& apps, QString ownID, std::function<std::vector<QRect>()> screens, const QByteArray& display)
    : apps_(apps), ownID_(std::move(ownID)), screens_(std::move(screens)) {
    const XcbConnection x = XcbConnection::open(display);
    c_ = x.c;
    root_ = x.root;
    if (!c_)
        return;
    atoms_.active = xcbAtom(c_, "_NET_ACTIVE_WINDOW");
    atoms_.pid = xcbAtom(c_, "_NET_WM_PID");
    atoms_.state = xcbAtom(c_, "_NET_WM_STATE");
    atoms_.fullScreen = xcbAtom(c_, "_NET_WM_STATE_FULLSCREEN");
    atoms_.supported = xcbAtom(c_, "_NET_SUPPORTED");
    atoms_.clientList = xcbAtom(c_, "_NET_CLIENT_LIST");
    atoms_.type = xcbAtom(c_, "_NET_WM_WINDOW_TYPE");
    atoms_.normal = xcbAtom(c_, "_NET_WM_WINDOW_TYPE_NORMAL");
    atoms_.dialog = xcbAtom(c_, "_NET_WM_WINDOW_TYPE_DIALOG");
}

X11FrontWindow::~X11FrontWindow() {
    if (c_)
        xcb_disconnect(c_);
}

unsigned X11FrontWindow::activeWindow() {
    if (!c_ || !root_)
        return 0;
    const auto v = values(c_, root_, atoms_.active, XCB_ATOM_WINDOW);
    return v && !v->empty() ? (*v)[0] : 0;
}

qint32 X11FrontWindow::windowPid(unsigned window) {
    const auto v = values(c_, window, atoms_.pid, XCB_ATOM_CARDINAL);
    return v && !v->empty() ? qint32((*v)[0]) : 0;
}

bool X11FrontWindow::managerKnowsFullScreen() {
    const auto v = values(c_, root_, atoms_.supported, XCB_ATOM_ATOM, 1024);
    return v && std::find(v->begin(), v->end(), atoms_.fullScreen) != v->end();
}

std::optional<FrontProcess> X11FrontWindow::frontmost() {
    const unsigned window = activeWindow();
    if (!window)
        return std::nullopt;
    FrontProcess front{QString(), windowPid(window)};
    if (front.pid)
        for (const RunningApp& app : apps_.runningApps())
            if (app.pid == front.pid) {
                front.id = app.desktopId.value_or(QString());
                break;
            }
    return front;
}

std::optional<bool> X11FrontWindow::focusedWindowFullScreen(qint32 pid) {
    const unsigned window = activeWindow();
    if (!window || pid <= 0 || windowPid(window) != pid)
        return std::nullopt;
    const auto state = values(c_, window, atoms_.state, XCB_ATOM_ATOM, 64);
    if (!state)
        return std::nullopt;
    if (std::find(state->begin(), state->end(), atoms_.fullScreen) != state->end())
        return true;
    // Without the flag the window is not full screen, if the window manager
    // would have set it; otherwise its size has to tell.
    if (managerKnowsFullScreen())
        return false;
    return std::nullopt;
}

std::optional<std::vector<ListedWindow>> X11FrontWindow::windows() {
    if (!c_ || !root_)
        return std::nullopt;
    std::vector<std::uint32_t> list;
    if (const auto clients = values(c_, root_, atoms_.clientList, XCB_ATOM_WINDOW, 4096); clients && !clients->empty()) {
        list = *clients;
    } else {
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr));
        if (!tree)
            return std::nullopt;
        list.assign(xcb_query_tree_children(tree.get()), xcb_query_tree_children(tree.get()) + xcb_query_tree_children_length(tree.get()));
    }
    std::vector<ListedWindow> out;
    for (const std::uint32_t w : list) {
        XcbReply<xcb_get_window_attributes_reply_t> attrs(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
        if (!attrs || attrs->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
        XcbReply<xcb_translate_coordinates_reply_t> o(
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr));
        if (!g || !o)
            continue;
        ListedWindow lw;
        lw.pid = windowPid(w);
        const auto type = values(c_, w, atoms_.type, XCB_ATOM_ATOM);
        lw.normal = !attrs->override_redirect && (!type || type->empty() || (*type)[0] == atoms_.normal || (*type)[0] == atoms_.dialog);
        lw.bounds = QRect(o->dst_x, o->dst_y, g->width, g->height);
        out.push_back(lw);
    }
    return out;
}

std::vector<QRect> X11FrontWindow::screens() { return screens_ ? screens_() : applicationScreens(); }

} // namespace zovaz
