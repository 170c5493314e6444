/*
 * Answers which application is in front, whether its window is full screen and which windows are
 * viewable, from properties read over a private X connection. Questions about the front go through
 * activeWindow(), which drains pending events first; an event empties the cached value it
 * concerns, and the next question reads it again. pid_ and state_ describe the window in
 * followed_, so follow() drops both when that window changes. A read the server did not answer
 * stays uncached and is tried again next time.
 */
#include "platform/linux/X11FrontWindow.h"

#include "platform/core/RunningApps.h"
#include "platform/linux/XcbConnection.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <algorithm>

namespace zovaz {

namespace {

// The 32-bit values of a window's property of `type` (at most `most`); none
// when the server did not answer, empty when the window has no such property.
std::optional<std::vector<std::uint32_t>> values(xcb_connection_t* c, unsigned window, unsigned property, unsigned type,
                                                 std::uint32_t most = 1) {
    // The length `most` counts 32-bit units, so 64 asks for up to 256 bytes and a longer list is
    // cut there. With no error pointer given, a failed request, as for a destroyed window, gives a
    // null reply.
    XcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, most), nullptr));
    if (!r)
        return std::nullopt;
    std::vector<std::uint32_t> out;
    // A missing property comes back as type None with format 0, and one of another type without
    // data; both leave the list empty, which callers tell apart from no answer.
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
        // A screen of 1280x720 at (1920, 0) with ratio 1.5 becomes 1920x1080, still at (1920, 0).
        out.emplace_back(g.topLeft(), QSize(qRound(g.width() * r), qRound(g.height() * r)));
    }
    return out;
}

} // namespace

// If the connection cannot be opened, c_ stays null and the object can still be asked: the window
// queries then return nothing, while screens() works as usual.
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
    // The root's property changes (the active window, what the manager
    // supports), selected before anything is read so that no change is missed.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
    // Without an application object there is no event loop to serve a notifier; events are then
    // read just by activeWindow().
    if (QCoreApplication::instance()) {
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { takeEvents(); });
    }
}

X11FrontWindow::~X11FrontWindow() {
    // The notifier goes first, because it watches the descriptor that xcb_disconnect() closes.
    notifier_.reset();
    if (c_)
        xcb_disconnect(c_);
}

void X11FrontWindow::takeEvents() {
    if (!c_)
        return;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        // The top bit marks an event sent by another client; it is masked off so that such an
        // event counts like the server's own. An error has type 0, matches no branch and is just
        // freed.
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            if (p->window == root_ && p->atom == atoms_.active) {
                active_.reset();
            } else if (p->window == root_ && p->atom == atoms_.supported) {
                fullScreenSupported_.reset();
            } else if (p->window == followed_ && p->atom == atoms_.pid) {
                pid_.reset();
            } else if (p->window == followed_ && p->atom == atoms_.state) {
                state_.reset();
            }
        } else if (type == XCB_DESTROY_NOTIFY && reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window == followed_) {
            // The window manager names another active window soon; until then
            // the gone window is asked about again, as it would be without events.
            active_.reset();
            // With 0 here, follow() does not clear the mask of a window that is gone, and selects
            // events anew if the same id is named again.
            followed_ = 0;
            pid_.reset();
            state_.reset();
        }
        std::free(e);
    }
    // A broken connection keeps its socket readable, so an enabled notifier would fire without
    // end. Emptying the caches keeps old values from being given as current.
    if (xcb_connection_has_error(c_)) {
        if (notifier_)
            notifier_->setEnabled(false);
        active_.reset();
        fullScreenSupported_.reset();
        pid_.reset();
        state_.reset();
    }
}

void X11FrontWindow::follow(unsigned window) {
    // The active window property may be written again with the same window; pid_ and state_ are
    // still good then and are kept.
    if (window == followed_)
        return;
    // Only this connection's interest changes: other clients keep theirs.
    const uint32_t none = 0;
    if (followed_)
        xcb_change_window_attributes(c_, followed_, XCB_CW_EVENT_MASK, &none);
    followed_ = window;
    pid_.reset();
    state_.reset();
    if (window) {
        // Selected before the window is read, so a later change is told. A
        // window already gone answers with an error, which the reads meet too.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // The structure events bring the DestroyNotify that takeEvents() looks for.
        xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &mask);
    }
}

// Returns 0 both when no window is active and when the server does not answer, but caches just the
// first case. frontmost() and focusedWindowFullScreen() call this before they use the caches of
// the followed window.
unsigned X11FrontWindow::activeWindow() {
    if (!c_ || !root_)
        return 0;
    takeEvents();
    if (!active_) {
        const auto v = values(c_, root_, atoms_.active, XCB_ATOM_WINDOW);
        if (!v)
            return 0; // no answer: asked again next time
        active_ = v->empty() ? 0 : (*v)[0];
        follow(*active_);
    }
    return *active_;
}

qint32 X11FrontWindow::windowPid(unsigned window) {
    // Just the followed window's process id may be cached, since for other windows no event here
    // would tell of a change. A result of 0 means unknown.
    if (window && window == followed_) {
        if (!pid_) {
            const auto v = values(c_, window, atoms_.pid, XCB_ATOM_CARDINAL);
            if (!v)
                return 0;
            pid_ = v->empty() ? 0 : qint32((*v)[0]);
        }
        return *pid_;
    }
    const auto v = values(c_, window, atoms_.pid, XCB_ATOM_CARDINAL);
    return v && !v->empty() ? qint32((*v)[0]) : 0;
}

std::optional<std::vector<std::uint32_t>> X11FrontWindow::activeState() {
    if (!followed_)
        return std::nullopt;
    // An unanswered read leaves state_ empty, so the next call asks again; a window without states
    // gives an empty list, which is kept.
    if (!state_)
        state_ = values(c_, followed_, atoms_.state, XCB_ATOM_ATOM, 64);
    return state_;
}

bool X11FrontWindow::managerKnowsFullScreen() {
    if (!fullScreenSupported_) {
        const auto v = values(c_, root_, atoms_.supported, XCB_ATOM_ATOM, 1024);
        // Without an answer the support is unknown. False makes focusedWindowFullScreen() return
        // no verdict instead of a firm "no".
        if (!v)
            return false;
        fullScreenSupported_ = std::find(v->begin(), v->end(), atoms_.fullScreen) != v->end();
    }
    return *fullScreenSupported_;
}

std::optional<FrontProcess> X11FrontWindow::frontmost() {
    const unsigned window = activeWindow();
    if (!window)
        return std::nullopt;
    FrontProcess front{QString(), windowPid(window)};
    // An unknown process must not be looked up by 0. The front process is returned even when no
    // running application matches, then with an empty id.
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
    // The front may have changed since the caller learned `pid`, so it must match the window
    // active now. Values of 0 or less are refused because windowPid() gives 0 for unknown, and two
    // unknowns would look equal.
    if (!window || pid <= 0 || windowPid(window) != pid)
        return std::nullopt;
    const auto state = activeState();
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
    // An unanswered read falls back to the root's children just as an empty list does; only when
    // that fails as well is there no answer.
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
        // A window can vanish between the listing and these requests, so a missing reply skips
        // that window and not the whole list.
        XcbReply<xcb_get_window_attributes_reply_t> attrs(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
        if (!attrs || attrs->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
        // The geometry's own x and y are relative to the parent, which may be a frame. A client at
        // (1, 30) in a frame at (100, 200) must be listed at (101, 230), so its corner is
        // translated to the root.
        XcbReply<xcb_translate_coordinates_reply_t> o(
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr));
        if (!g || !o)
            continue;
        ListedWindow lw;
        lw.pid = windowPid(w);
        const auto type = values(c_, w, atoms_.type, XCB_ATOM_ATOM);
        // Just the first type is read, and a window without one counts as normal unless it is
        // override-redirect.
        lw.normal = !attrs->override_redirect && (!type || type->empty() || (*type)[0] == atoms_.normal || (*type)[0] == atoms_.dialog);
        lw.bounds = QRect(o->dst_x, o->dst_y, g->width, g->height);
        out.push_back(lw);
    }
    return out;
}

std::vector<QRect> X11FrontWindow::screens() { return screens_ ? screens_() : applicationScreens(); }

} // namespace zovaz
