/*
 * Keeps a map of running applications by process id, worked out from the windows of an X server
 * over a connection of its own, and finds and watches the window of one dock. takeEvents() drains
 * the event queue and mostly sets flags; a delayed refresh() then calls scan(), compares the
 * result with the last one and emits what came, went or changed. scan() hands back its cached map
 * until a flag or the desktop entries tell of a change. The dock part shares the connection and
 * the event loop, and because one window can be both followed and the dock, each change of a
 * window's event mask goes through eventMask().
 */
#include "platform/linux/X11RunningApps.h"

#include "platform/linux/XcbConnection.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTimer>

#include <xcb/res.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <utility>

#include <unistd.h>

namespace zovaz {

X11RunningApps::X11RunningApps(QString ownDesktopId, QObject* parent) : RunningApps(parent), ownDesktopId_(std::move(ownDesktopId)) {
    const XcbConnection x = XcbConnection::open();
    if (!x.c)
        return;
    xcb_connection_t* c = x.c;
    connection_ = c;
    root_ = x.root;
    // Client-list changes (with a window manager) and top-level windows coming
    // and going (without one).
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The event mask belongs to this client alone, so it leaves what the window manager selected
    // on the root untouched. Substructure events cover the root's direct children only.
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    // The atoms, all asked for at once.
    const std::pair<const char*, unsigned*> names[] = {
        {"_NET_CLIENT_LIST", &atoms_.clientList},
        {"_NET_WM_PID", &atoms_.pid},
        {"_NET_WM_WINDOW_TYPE", &atoms_.type},
        {"_NET_WM_STATE", &atoms_.state},
        {"_NET_WM_WINDOW_TYPE_NORMAL", &atoms_.normalType},
        {"_NET_WM_WINDOW_TYPE_DIALOG", &atoms_.dialogType},
        {"_NET_WM_WINDOW_TYPE_DOCK", &atoms_.dockType},
        {"_NET_WM_STATE_SKIP_TASKBAR", &atoms_.skipTaskbar},
    };
    std::vector<xcb_intern_atom_cookie_t> cookies;
    // The 0 (only_if_exists) has the server create an atom that does not exist yet, so the value
    // still holds when a window manager that uses the name starts later.
    for (const auto& [name, slot] : names)
        cookies.push_back(xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name));
    // The compositing manager's selection on the root's screen.
    int screenNumber = 0;
    // Counts the screens before the one whose root is ours: when root_ is the first screen's root
    // the loop ends at once, and the selection is _NET_WM_CM_S0.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem && it.data->root != root_; xcb_screen_next(&it))
        ++screenNumber;
    const QByteArray cm = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    cookies.push_back(xcb_intern_atom(c, 0, uint16_t(cm.size()), cm.constData()));
    // Cookie i belongs to names[i]; the one past the table, index 8, is the compositor's. A failed
    // reply stores 0, which readDockWindow() tests before it calls the desktop composited.
    for (size_t i = 0; i < cookies.size(); ++i) {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        *(i < std::size(names) ? names[i].second : &atoms_.compositor) = reply ? reply->atom : 0;
    }
    // The dock window's changes of shape (a dock that hides keeps a strip of input).
    if (const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id); shape && shape->present)
        shapeEvent_ = shape->first_event;
    // The notifier fires only when the socket has bytes to read. Waiting for a reply can move
    // events from the socket into xcb's own queue, where the notifier no longer sees them; that is
    // why scan() and dockWindow() call takeEvents() themselves.
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11RunningApps::onEvents);
    // The first scan is the baseline: applications already running are not announced as launched.
    // It needs notifier_ to exist, since scan() runs takeEvents(), which switches the notifier off
    // when the connection has failed.
    known_ = scan();
}

X11RunningApps::~X11RunningApps() {
    if (connection_)
        xcb_disconnect(connection_);
}

void X11RunningApps::onEvents() { takeEvents(); }

// Reads without blocking until the queue is empty, and acts only after the loop, so a burst of
// events gives at most one signal of each kind and one queued refresh.
void X11RunningApps::takeEvents() {
    bool relevant = false;
    bool dockChanged = false;
    bool overDock = false;
    while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
        // The top bit marks an event sent by another client with SendEvent. Masking it lets both
        // kinds match: 150 & 0x7f is 22, a ConfigureNotify.
        const int type = e->response_type & 0x7f;
        // The shape event's number is known only at run time, so it cannot be a case label below.
        if (dockWindow_ && shapeEvent_ >= 0 && type == shapeEvent_ + XCB_SHAPE_NOTIFY &&
            reinterpret_cast<xcb_shape_notify_event_t*>(e)->affected_window == dockWindow_)
            dockChanged = true;
        switch (type) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            if (p->window == root_) {
                if (p->atom == atoms_.clientList)
                    listChanged_ = relevant = true;
            } else if (p->atom == atoms_.pid || p->atom == XCB_ATOM_WM_CLASS || p->atom == XCB_ATOM_WM_CLIENT_MACHINE ||
                       p->atom == atoms_.type || p->atom == atoms_.state) {
                const auto w = followed_.find(p->window);
                if (w != followed_.end()) {
                    // Clearing read makes the next readWindows() ask for all the properties of
                    // this window again, while other windows keep what was read.
                    w->second.read = false;
                    windowsChanged_ = relevant = true;
                }
            }
            break;
        }
        case XCB_MAP_NOTIFY:
            dockChanged = dockChanged || (dockWindow_ && reinterpret_cast<xcb_map_notify_event_t*>(e)->window == dockWindow_);
            listChanged_ = relevant = true;
            break;
        case XCB_UNMAP_NOTIFY:
            dockChanged = dockChanged || (dockWindow_ && reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window == dockWindow_);
            listChanged_ = relevant = true;
            break;
        case XCB_CONFIGURE_NOTIFY:
            dockChanged = dockChanged || (dockWindow_ && reinterpret_cast<xcb_configure_notify_event_t*>(e)->window == dockWindow_);
            // Moves and resizes matter for the dock alone; for other windows they change nothing
            // in the map and start no refresh.
            break;
        case XCB_DESTROY_NOTIFY: {
            const xcb_window_t gone = reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window;
            // Forgotten at once, because the server may give the same id to a new window, which
            // would otherwise pass for one already read.
            followed_.erase(gone);
            if (gone == dockWindow_) {
                dockWindow_ = 0;
                dockChanged = true;
            }
            listChanged_ = relevant = true;
            break;
        }
        // Marks the list for the next scan() but does not queue a refresh by itself.
        case XCB_REPARENT_NOTIFY: listChanged_ = true; break;
        case XCB_MOTION_NOTIFY:
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY:
            // Motion, enter and leave share their layout up to the event window.
            overDock = overDock || (dockWindow_ && reinterpret_cast<xcb_motion_notify_event_t*>(e)->event == dockWindow_);
            break;
        default: break;
        }
        // xcb hands over ownership of each event, which is allocated with malloc.
        std::free(e);
    }
    // The socket of a broken connection stays readable, so a notifier left on would fire without
    // end.
    if (xcb_connection_has_error(connection_)) {
        notifier_->setEnabled(false);
        return;
    }
    if (dockChanged)
        dockWindowEvent();
    if (overDock)
        Q_EMIT pointerOverDock();
    // The timer is not restarted by later events: changes at 0 and 30 ms share the one refresh at
    // 50 ms.
    if (relevant && !refreshQueued_) {
        refreshQueued_ = true;
        // A window's properties may follow its map; look once things settled.
        QTimer::singleShot(50, this, [this] {
            refreshQueued_ = false;
            refresh();
        });
    }
}

// The first change starts the 100 ms wait and those within it are absorbed. The flag is cleared
// before the signal, so a change that comes while the slots run queues another.
void X11RunningApps::dockWindowEvent() {
    if (dockChangeQueued_)
        return;
    dockChangeQueued_ = true;
    // A dock slides or reshapes in several steps: one word for them all.
    QTimer::singleShot(100, this, [this] {
        dockChangeQueued_ = false;
        Q_EMIT dockWindowChanged();
    });
}

// The server keeps one mask per client and window, and setting it replaces the old one, so both
// roles are combined here. Callers update followed_ and dockWindow_ first; a window in neither
// role gets 0, which ends its events.
std::uint32_t X11RunningApps::eventMask(unsigned window) const {
    std::uint32_t mask = followed_.contains(window) ? XCB_EVENT_MASK_PROPERTY_CHANGE : 0;
    // The pointer over the dock: a Dock that magnifies its icons under it
    // lifts the cat standing there.
    if (window == dockWindow_)
        mask |= XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    return mask;
}

void X11RunningApps::refresh() {
    // A copy, not a reference: a slot that calls runningApps() may replace scanned_ while these
    // loops still run.
    const std::map<qint32, RunningApp> now = scan();
    // known_ is replaced before any signal goes out. Terminations are told before launches, and a
    // process that stays but has a new name or role gives changed() alone.
    const std::map<qint32, RunningApp> before = std::exchange(known_, now);
    for (const auto& [pid, app] : before)
        if (!now.contains(pid))
            Q_EMIT terminated(app);
    for (const auto& [pid, app] : now)
        if (!before.contains(pid))
            Q_EMIT launched(app);
    if (now != before)
        Q_EMIT changed();
}

// Gives the applications in order of process id. It leaves known_ alone, so a launch seen here
// first is still announced by the next refresh().
std::vector<RunningApp> X11RunningApps::runningApps() {
    std::vector<RunningApp> out;
    for (const auto& [pid, app] : scan())
        out.push_back(app);
    return out;
}

void X11RunningApps::startedHere(qint64 pid) {
    if (pid <= 0)
        return;
    // The start time is kept with the id, as the system hands ids out again. A process that has
    // already ended has no start time and is not recorded.
    if (const auto started = ProcessEntries::startTimeOf(qint32(pid)))
        startedHere_[qint32(pid)] = *started;
    // Gone ones are forgotten: their ids may come back as other programs.
    std::erase_if(startedHere_, [](const auto& e) { return ProcessEntries::startTimeOf(e.first) != e.second; });
}

bool X11RunningApps::isStartedHere(qint32 pid) const {
    const auto it = startedHere_.find(pid);
    // An empty start time never equals the stored one, so a process that has ended gives false
    // even before its entry is removed.
    return it != startedHere_.end() && ProcessEntries::startTimeOf(pid) == it->second;
}

std::optional<DesktopEntry> X11RunningApps::entryFor(qint32 pid, const QByteArray& wmInstance, const QByteArray& wmClass) {
    return entries_.entryFor(pid, wmInstance, wmClass);
}

std::vector<unsigned> X11RunningApps::clientWindows() {
    // The window manager's list, else the mapped top-level windows.
    xcb_connection_t* c = connection_;
    std::vector<unsigned> windows;
    {
        XcbReply<xcb_get_property_reply_t> list(
            xcb_get_property_reply(c, xcb_get_property(c, 0, root_, atoms_.clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr));
        if (list && list->format == 32 && list->type == XCB_ATOM_WINDOW) {
            const auto* w = static_cast<xcb_window_t*>(xcb_get_property_value(list.get()));
            // The value's length is in bytes: 12 bytes are 3 windows.
            windows.assign(w, w + xcb_get_property_value_length(list.get()) / 4);
        }
    }
    // An empty list is treated like a missing one, and the windows are then looked for in the
    // tree.
    if (!windows.empty())
        return windows;
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root_), nullptr));
    if (!tree)
        return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    for (int i = 0; i < n; ++i)
        cookies.push_back(xcb_get_window_attributes(c, children[i]));
    for (int i = 0; i < n; ++i) {
        XcbReply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, cookies[size_t(i)], nullptr));
        // Override-redirect windows are menus, tooltips and the like, and input-only windows show
        // nothing, so neither stands for an application. A window destroyed since the tree was
        // read has no reply and is skipped.
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            windows.push_back(children[i]);
    }
    return windows;
}

// Brings followed_ in line with windows_ and reads the properties of each window whose read flag
// is off. Needs windows_ to be current, so scan() calls clientWindows() first.
void X11RunningApps::readWindows() {
    xcb_connection_t* c = connection_;
    // Windows no longer listed are no longer followed.
    const std::set<unsigned> listed(windows_.begin(), windows_.end());
    for (auto it = followed_.begin(); it != followed_.end();) {
        if (listed.contains(it->first)) {
            ++it;
            continue;
        }
        const xcb_window_t w = it->first;
        it = followed_.erase(it);
        // Worked out after the erase, so property events stop, while a window that is also the
        // dock keeps its dock events.
        const uint32_t mask = eventMask(w);
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
    }
    // New windows are followed before they are read, so that any later change
    // of what was read is told.
    struct Cookies {
        xcb_window_t window;
        xcb_get_property_cookie_t pid, wmClass, type, state, machine;
    };
    std::vector<Cookies> cookies;
    for (xcb_window_t w : windows_) {
        // An entry already there is left as it is, with its read flag, so an unchanged window
        // costs no request.
        const auto [it, added] = followed_.try_emplace(w);
        if (added) {
            const uint32_t mask = eventMask(w);
            xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
        }
        if (it->second.read)
            continue;
        // All requests go out before the first reply is awaited, so twenty new windows cost about
        // one round trip instead of a hundred.
        cookies.push_back({w, xcb_get_property(c, 0, w, atoms_.pid, XCB_ATOM_CARDINAL, 0, 1),
                           xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
                           xcb_get_property(c, 0, w, atoms_.type, XCB_ATOM_ATOM, 0, 32),
                           xcb_get_property(c, 0, w, atoms_.state, XCB_ATOM_ATOM, 0, 32),
                           xcb_get_property(c, 0, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 0, 64)});
    }
    for (const Cookies& k : cookies) {
        XcbReply<xcb_get_property_reply_t> pid(xcb_get_property_reply(c, k.pid, nullptr));
        XcbReply<xcb_get_property_reply_t> cls(xcb_get_property_reply(c, k.wmClass, nullptr));
        XcbReply<xcb_get_property_reply_t> type(xcb_get_property_reply(c, k.type, nullptr));
        XcbReply<xcb_get_property_reply_t> state(xcb_get_property_reply(c, k.state, nullptr));
        XcbReply<xcb_get_property_reply_t> machine(xcb_get_property_reply(c, k.machine, nullptr));
        // Starts from the defaults, so a property the client has removed does not leave its old
        // value behind. A window that vanished keeps the defaults too, until its destroy event
        // erases it.
        Window win;
        win.read = true;
        if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4)
            win.pid = std::max<qint32>(0, qint32(*static_cast<uint32_t*>(xcb_get_property_value(pid.get()))));
        if (type && type->format == 32 && xcb_get_property_value_length(type.get()) >= 4) {
            const auto* t = static_cast<xcb_atom_t*>(xcb_get_property_value(type.get()));
            // Clients list their types in order of preference, so the first decides whether the
            // window is ordinary, while a dock type counts anywhere in the list. Without the
            // property both keep their defaults.
            win.ordinary = t[0] == atoms_.normalType || t[0] == atoms_.dialogType;
            for (int i = 0; i < xcb_get_property_value_length(type.get()) / 4; ++i)
                win.dock = win.dock || t[i] == atoms_.dockType;
        }
        if (state && state->format == 32) {
            const auto* s = static_cast<xcb_atom_t*>(xcb_get_property_value(state.get()));
            for (int i = 0; i < xcb_get_property_value_length(state.get()) / 4; ++i)
                if (s[i] == atoms_.skipTaskbar)
                    win.ordinary = false;
        }
        if (cls) {
            const QByteArray raw(static_cast<const char*>(xcb_get_property_value(cls.get())), xcb_get_property_value_length(cls.get()));
            // WM_CLASS holds two strings, each ended by a NUL: "xcalc\0XCalc\0" gives the instance
            // xcalc and the class XCalc. value() returns an empty string where a part is missing.
            const QList<QByteArray> parts = raw.split('\0');
            win.hasClass = true;
            win.instance = parts.value(0);
            win.klass = parts.value(1);
        }
        // Older clients (xlogo, xcalc) leave out _NET_WM_PID: a client of this
        // machine is then known by its connection, which the server can name
        // the process of; its WM_CLASS finds the desktop entry as for any other.
        if (win.pid <= 0 && win.hasClass) {
            const QByteArray host = machine && xcb_get_property_value_length(machine.get()) > 0
                                        ? QByteArray(static_cast<const char*>(xcb_get_property_value(machine.get())),
                                                     xcb_get_property_value_length(machine.get()))
                                        : QByteArray();
            // A window that names no host counts as local. One that names another host stays
            // without a process id, and scan() leaves it out.
            if (host.isEmpty() || host == QSysInfo::machineHostName().toLocal8Bit())
                win.pid = clientPid(k.window);
        }
        // A change made after these replies is told by an event read next.
        followed_[k.window] = std::move(win);
    }
}

// Asks the X-Resource extension for the process behind the connection that made the window.
// Returns 0 when the extension is missing, the request fails or the server knows no local process.
qint32 X11RunningApps::clientPid(std::uint32_t window) {
    xcb_connection_t* c = connection_;
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(c, &xcb_res_id);
    if (!res || !res->present)
        return 0;
    // Any resource id names the client that owns it, so the window's own id will do.
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    XcbReply<xcb_res_query_client_ids_reply_t> r(xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &spec), nullptr));
    if (!r)
        return 0;
    for (auto it = xcb_res_query_client_ids_ids_iterator(r.get()); it.rem; xcb_res_client_id_value_next(&it)) {
        if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) || it.data->length < 4)
            continue;
        const uint32_t pid = *xcb_res_client_id_value_value(it.data);
        return pid > 0 && pid < uint32_t(INT32_MAX) ? qint32(pid) : 0;
    }
    return 0;
}

// The returned reference is to scanned_, which a later call may replace, so callers that go on
// working with the map need a copy.
const std::map<qint32, RunningApp>& X11RunningApps::scan() {
    if (!connection_ || xcb_connection_has_error(connection_)) {
        // A lost connection gives an empty map instead of the last one known.
        scanned_.clear();
        return scanned_;
    }
    // The events the server has sent so far (read without waiting): the
    // last scan stands unless they tell a change.
    takeEvents();
    // Kept in a variable so that it is asked at every scan, whatever the other flags say.
    const bool otherEntries = entries_.entriesChanged();
    if (scannedOnce_ && !listChanged_ && !windowsChanged_ && !otherEntries)
        return scanned_;

    if (listChanged_) {
        // Cleared before the list is asked for: a change that arrives meanwhile sets it again and
        // the next scan() reads the list anew. windowsChanged_ is cleared before readWindows() for
        // the same reason.
        listChanged_ = false;
        windows_ = clientWindows();
    }
    windowsChanged_ = false;
    readWindows();
    // Takes the events that came in with the replies. It may erase windows from followed_, which
    // is why the loop below looks each one up again.
    takeEvents();

    // What all the windows of one process say together.
    struct Seen {
        QByteArray instance, klass;
        bool regular = false;
        bool dock = false;
    };
    std::map<qint32, Seen> byPid;
    for (xcb_window_t w : windows_) {
        const auto it = followed_.find(w);
        if (it == followed_.end() || it->second.pid <= 0)
            continue; // no process to follow
        const Window& win = it->second;
        Seen& seen = byPid[win.pid];
        // One window is enough to set either flag, so a process with a dock window and a dialog is
        // both. The instance and class come from the first window, in list order, that names an
        // instance.
        seen.regular = seen.regular || win.ordinary;
        seen.dock = seen.dock || win.dock;
        if (win.hasClass && seen.instance.isEmpty()) {
            seen.instance = win.instance;
            seen.klass = win.klass;
        }
    }

    std::map<qint32, RunningApp> apps;
    const qint32 self = qint32(::getpid());
    for (const auto& [p, seen] : byPid) {
        RunningApp app;
        app.pid = p;
        app.regular = seen.regular;
        app.desktopPart = seen.dock || p == self || isStartedHere(p);
        if (auto e = entries_.entryFor(p, seen.instance, seen.klass)) {
            app.name = e->name;
            app.path = e->path;
            app.desktopId = e->id;
        } else {
            // Without a desktop entry the window's class serves as the name, or its instance when
            // the class is empty.
            app.name = QString::fromUtf8(seen.klass.isEmpty() ? seen.instance : seen.klass);
        }
        // For this process the given id replaces whatever the lookup found.
        if (p == self)
            app.desktopId = ownDesktopId_;
        apps[p] = app;
    }
    entries_.forgetUnasked();
    scanned_ = std::move(apps);
    scannedOnce_ = true;
    return scanned_;
}

// Has the side effect of dockWindow(): the window found becomes the one that is watched.
std::optional<QRect> X11RunningApps::dockWindowFrame(const QByteArray& instance) {
    const std::optional<DockWindow> w = dockWindow(instance);
    return w ? std::optional<QRect>(w->frame) : std::nullopt;
}

// Describes a window if it has the given instance name, has the dock type and is viewable;
// otherwise returns nothing. All requests are sent first and all replies taken before the first
// return, so it costs one round trip and leaves no reply unclaimed in xcb.
std::optional<DockWindow> X11RunningApps::readDockWindow(unsigned w, const QByteArray& instance) {
    xcb_connection_t* c = connection_;
    const auto cls = xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
    const auto type = xcb_get_property(c, 0, w, atoms_.type, XCB_ATOM_ATOM, 0, 32);
    const auto hints = xcb_get_property(c, 0, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18);
    const auto attrs = xcb_get_window_attributes(c, w);
    const auto geo = xcb_get_geometry(c, w);
    // The geometry's own position is relative to the parent, which may be a window manager's
    // frame, so the corner is translated to root coordinates.
    const auto at = xcb_translate_coordinates(c, w, root_, 0, 0);
    const auto screen = xcb_get_geometry(c, root_);
    std::optional<xcb_shape_get_rectangles_cookie_t> shape;
    if (shapeEvent_ >= 0)
        shape = xcb_shape_get_rectangles(c, w, XCB_SHAPE_SK_INPUT);
    const auto compositor = xcb_get_selection_owner(c, atoms_.compositor);

    XcbReply<xcb_get_property_reply_t> clsReply(xcb_get_property_reply(c, cls, nullptr));
    XcbReply<xcb_get_property_reply_t> typeReply(xcb_get_property_reply(c, type, nullptr));
    XcbReply<xcb_get_property_reply_t> hintsReply(xcb_get_property_reply(c, hints, nullptr));
    XcbReply<xcb_get_window_attributes_reply_t> attrsReply(xcb_get_window_attributes_reply(c, attrs, nullptr));
    XcbReply<xcb_get_geometry_reply_t> geoReply(xcb_get_geometry_reply(c, geo, nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> atReply(xcb_translate_coordinates_reply(c, at, nullptr));
    XcbReply<xcb_get_geometry_reply_t> screenReply(xcb_get_geometry_reply(c, screen, nullptr));
    XcbReply<xcb_shape_get_rectangles_reply_t> shapeReply(shape ? xcb_shape_get_rectangles_reply(c, *shape, nullptr) : nullptr);
    XcbReply<xcb_get_selection_owner_reply_t> compositorReply(xcb_get_selection_owner_reply(c, compositor, nullptr));

    if (!clsReply)
        return std::nullopt;
    const QByteArray raw(static_cast<const char*>(xcb_get_property_value(clsReply.get())), xcb_get_property_value_length(clsReply.get()));
    // Checked for a remembered window as well, since its id may belong to another window by now.
    if (raw.split('\0').value(0) != instance)
        return std::nullopt;
    bool dock = false;
    if (typeReply && typeReply->format == 32) {
        const auto* t = static_cast<xcb_atom_t*>(xcb_get_property_value(typeReply.get()));
        for (int i = 0; i < xcb_get_property_value_length(typeReply.get()) / 4; ++i)
            dock = dock || t[i] == atoms_.dockType;
    }
    if (!dock || !attrsReply || attrsReply->map_state != XCB_MAP_STATE_VIEWABLE || !geoReply || !atReply)
        return std::nullopt;

    DockWindow out(QRect(atReply->dst_x, atReply->dst_y, geoReply->width, geoReply->height));
    // By convention a running compositing manager owns this selection, so an owner means that one
    // is present.
    out.composited = atoms_.compositor && compositorReply && compositorReply->owner != XCB_NONE;
    // WM_NORMAL_HINTS: flags, x, y, width, height, min and max size, resize steps, ...
    if (hintsReply && hintsReply->format == 32 && xcb_get_property_value_length(hintsReply.get()) >= 4 * 11) {
        const auto* h = static_cast<const uint32_t*>(xcb_get_property_value(hintsReply.get()));
        constexpr uint32_t minSize = 16, maxSize = 32, resizeSteps = 64;
        // Equal minimum and maximum sizes mean a fixed size. With flags 112 (16 + 32 + 64), both
        // sizes 800 by 96 and both steps 2, wanted becomes 800 by 96 and scale 2.
        const bool fixed = (h[0] & minSize) && (h[0] & maxSize) && h[5] == h[7] && h[6] == h[8] && h[5] > 0 && h[6] > 0;
        if (fixed) {
            out.wanted = QSize(int(std::min<uint32_t>(h[7], 65535)), int(std::min<uint32_t>(h[8], 65535)));
            // A fixed-size window has no use for resize steps but to say its scale (GTK's way).
            if ((h[0] & resizeSteps) && h[9] == h[10] && h[9] >= 2 && h[9] <= 8)
                out.scale = int(h[9]);
        }
    }
    // Without shape information the whole frame counts as taking input.
    QRect input = out.frame;
    if (shapeReply) {
        const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(shapeReply.get());
        QRect shaped;
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(shapeReply.get()); ++i)
            shaped = shaped.united(QRect(r[i].x, r[i].y, r[i].width, r[i].height));
        // The rectangles are relative to the window, and only the box around them is kept. A frame
        // at (100, 1000) of 800 by 80 with a strip (0, 78, 800, 2) gives input at (100, 1078) of
        // 800 by 2; no rectangles give an empty input.
        input = shaped.translated(out.frame.topLeft()).intersected(out.frame);
    }
    // Cut to the root's size, so the part of a dock that has slid off the screen does not count.
    out.input = screenReply ? input.intersected(QRect(0, 0, screenReply->width, screenReply->height)) : input;
    return out;
}

// Moves the watch from the old dock window to w; 0 only ends it.
void X11RunningApps::watchDockWindow(unsigned w) {
    if (w == dockWindow_)
        return;
    xcb_connection_t* c = connection_;
    // dockWindow_ has to change before the masks are worked out: eventMask() then drops the dock
    // events of the old window, keeping its property events if it is still followed, and adds them
    // for the new one.
    const unsigned before = std::exchange(dockWindow_, w);
    if (before) {
        const uint32_t mask = eventMask(before);
        xcb_change_window_attributes(c, before, XCB_CW_EVENT_MASK, &mask);
        if (shapeEvent_ >= 0)
            xcb_shape_select_input(c, before, 0);
    }
    if (w) {
        const uint32_t mask = eventMask(w);
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
        if (shapeEvent_ >= 0)
            xcb_shape_select_input(c, w, 1);
    }
    // No reply is awaited here, so without a flush the requests could sit in xcb's buffer and the
    // events would start late.
    xcb_flush(c);
}

std::optional<DockWindow> X11RunningApps::dockWindow(const QByteArray& instance) {
    if (!connection_ || xcb_connection_has_error(connection_))
        return std::nullopt;
    xcb_connection_t* c = connection_;
    // The window found last time, while it still is the one.
    if (dockWindow_) {
        // The usual case costs one round trip. A dock that was unmapped or replaced fails here,
        // and the tree is searched.
        if (auto w = readDockWindow(dockWindow_, instance)) {
            takeEvents();
            return w;
        }
    }
    // Else the whole tree, one level at a time (each level's questions asked
    // at once): window managers nest a dock's window one level down (in a
    // frame) or more (IceWM puts it two below the root).
    std::vector<xcb_window_t> named;
    std::vector<xcb_window_t> level{root_};
    // The first pass reads the root's children, so windows up to eight levels down are found. Each
    // level waits twice, once for the children and once for their classes.
    for (int depth = 0; depth < 8 && !level.empty(); ++depth) {
        std::vector<xcb_query_tree_cookie_t> trees;
        for (xcb_window_t w : level)
            trees.push_back(xcb_query_tree(c, w));
        std::vector<xcb_window_t> next;
        for (xcb_query_tree_cookie_t& cookie : trees) {
            XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, cookie, nullptr));
            if (!tree)
                continue;
            const xcb_window_t* kids = xcb_query_tree_children(tree.get());
            next.insert(next.end(), kids, kids + xcb_query_tree_children_length(tree.get()));
        }
        std::vector<xcb_get_property_cookie_t> classes;
        for (xcb_window_t w : next)
            classes.push_back(xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256));
        for (size_t i = 0; i < next.size(); ++i) {
            XcbReply<xcb_get_property_reply_t> cls(xcb_get_property_reply(c, classes[i], nullptr));
            if (!cls)
                continue;
            const QByteArray raw(static_cast<const char*>(xcb_get_property_value(cls.get())), xcb_get_property_value_length(cls.get()));
            // Only the name is compared here; readDockWindow() checks the type and the mapping
            // afterwards, for these few windows.
            if (raw.split('\0').value(0) == instance)
                named.push_back(next[i]);
        }
        level = std::move(next);
    }
    // Its mapped dock windows, the largest first.
    std::optional<DockWindow> best;
    xcb_window_t bestWindow = 0;
    for (xcb_window_t w : named) {
        std::optional<DockWindow> d = readDockWindow(w, instance);
        // Only a larger area replaces the best so far, so among equals the first found wins, which
        // is the one nearest the root.
        if (d && (!best || d->frame.width() * d->frame.height() > best->frame.width() * best->frame.height())) {
            best = d;
            bestWindow = w;
        }
    }
    // When nothing was found this passes 0 and the watch ends; dock events start again only after
    // a later call finds a window.
    watchDockWindow(bestWindow);
    // Replies read above may have brought events along.
    takeEvents();
    return best;
}

} // namespace zovaz
