/*
 * Finds the notification popups on the desktop and gives their frames, keeping the last reading
 * until an event marks it stale. popupFrames() drains the events, reads again if stale_ is set and
 * scales the stored pixel frames; the socket notifier drains the same events but just tells the
 * watcher, leaving stale_ set for the next popupFrames(). read() also selects the events of the
 * listed windows and records popups_ and managedPopup_, by which takeEvents() judges later moves.
 */
#include "platform/linux/X11NotificationPopups.h"

#include "platform/linux/XcbConnection.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zovaz {

bool isNotificationPopup(bool typeNotification, bool overrideRedirect, const QString& wmClass) {
    if (typeNotification)
        return true;
    // The class name counts for override-redirect windows alone, so an ordinary managed window
    // with "notif" in its class is not taken for a popup. The second test minds case: "Bildirim"
    // and "bildirim" match, "BILDIRIM" does not.
    return overrideRedirect &&
           (wmClass.contains(QLatin1String("notif"), Qt::CaseInsensitive) || wmClass.contains(QLatin1String("ildirim")));
}

// Nothing is read from the desktop here: stale_ starts true, so the first popupFrames() does it.
// If the connection fails, c_ stays null, popupFrames() gives no answer and watchChanges() returns
// false.
X11NotificationPopups::X11NotificationPopups(std::function<double()> devicePixelRatio, const QByteArray& display)
    : ratio_(std::move(devicePixelRatio)) {
    const XcbConnection x = XcbConnection::open(display);
    c_ = x.c;
    root_ = x.root;
    if (!c_)
        return;
    typeAtom_ = xcbAtom(c_, "_NET_WM_WINDOW_TYPE");
    notificationAtom_ = xcbAtom(c_, "_NET_WM_WINDOW_TYPE_NOTIFICATION");
    clientListAtom_ = xcbAtom(c_, "_NET_CLIENT_LIST");
    // Top-level windows coming, going and moving, and the client list;
    // selected before the first reading, so that no later change is missed.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
    if (QCoreApplication::instance()) {
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
            if (takeEvents())
                tellChange();
        });
    }
}

X11NotificationPopups::~X11NotificationPopups() {
    // Destroying the notifier before the descriptor closes also drops a call still queued by
    // tellChange(), since the notifier is that call's context object.
    notifier_.reset();
    if (c_)
        xcb_disconnect(c_);
}

bool X11NotificationPopups::watchChanges(std::function<void()> changed) {
    // Without a notifier, changes would go unseen between calls of popupFrames(), so the watcher
    // is refused. A later call replaces the earlier function, and an empty one ends the telling.
    if (!c_ || !notifier_)
        return false;
    changed_ = std::move(changed);
    return true;
}

void X11NotificationPopups::tellChange() {
    if (!changed_ || changeQueued_ || !notifier_)
        return;
    // The call is queued, not made here, because popupFrames() may be running; the watcher can
    // then call popupFrames() itself without entering it twice.
    changeQueued_ = true;
    QMetaObject::invokeMethod(
        notifier_.get(),
        [this] {
            // Cleared before the watcher runs, so that a change found during its call queues
            // another one.
            changeQueued_ = false;
            if (changed_)
                changed_();
        },
        Qt::QueuedConnection);
}

bool X11NotificationPopups::takeEvents() {
    if (!c_)
        return false;
    const bool wasStale = stale_;
    // Cleared so that afterwards it shows what this batch alone did. If it was set before and the
    // batch holds nothing of interest, the result is false, yet stale_ is set again below and the
    // pending reading is not lost.
    stale_ = false;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        switch (e->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_DESTROY_NOTIFY: stale_ = true; break;
        case XCB_CONFIGURE_NOTIFY:
        case XCB_GRAVITY_NOTIFY:
        case XCB_CIRCULATE_NOTIFY: {
            // Other windows' places and sizes do not matter: only a popup's,
            // and a frame's, which may hold a managed popup. (The three events
            // keep the window at the same offset.)
            const auto* cfg = reinterpret_cast<xcb_configure_notify_event_t*>(e);
            // popups_ comes from the last reading; a window newer than that has already counted
            // through its create or map event. With a managed popup any move counts, since the id
            // of its frame is not recorded.
            if (managedPopup_ || popups_.contains(cfg->window))
                stale_ = true;
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            // On the root just the client list matters; on a followed window, the two properties
            // that isNotificationPopup() is judged by.
            if (p->window == root_ ? p->atom == clientListAtom_ : (p->atom == typeAtom_ || p->atom == XCB_ATOM_WM_CLASS))
                stale_ = true;
            break;
        }
        default: break; // errors about windows gone meanwhile, among others
        }
        std::free(e);
    }
    // The socket of a broken connection stays readable and would wake the event loop again and
    // again.
    if (xcb_connection_has_error(c_) && notifier_)
        notifier_->setEnabled(false);
    const bool told = stale_;
    stale_ = stale_ || wasStale;
    return told;
}

std::optional<std::vector<QRectF>> X11NotificationPopups::popupFrames() {
    // No value means the popups are unknown, while an empty list means there are none.
    if (!c_ || !root_ || xcb_connection_has_error(c_))
        return std::nullopt;
    // The result is not needed: a change has set stale_, and the reading below tells the watcher
    // if the frames differ.
    takeEvents();
    if (stale_) {
        // Marked fresh before the reading: a change while it is under way is
        // told by an event read afterwards.
        stale_ = false;
        auto now = read();
        if (!now) {
            // The old frames stay stored but are not given out, and the next call tries again.
            stale_ = true;
            return std::nullopt;
        }
        // Frames are compared in order, so the same popups stacked differently count as a change.
        // The sizes are compared first because std::equal takes the second list to be as long as
        // the first.
        const bool other =
            now->size() != frames_.size() || !std::equal(now->begin(), now->end(), frames_.begin(), [](const Frame& a, const Frame& b) {
                return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
            });
        frames_ = std::move(*now);
        // Whoever read first, the watcher hears of it; and of the events
        // that came in with the replies, which no socket activity announces.
        if (takeEvents() || other)
            tellChange();
    }
    // The ratio is asked for on each call, so a new scale takes effect without another reading.
    // Zero, negative and non-finite values count as 1. At ratio 2 a frame of 640x200 at (3000, 40)
    // becomes 320x100 at (1500, 20).
    const double r = ratio_ ? ratio_() : 1.0;
    const double ratio = std::isfinite(r) && r > 0 ? r : 1.0;
    std::vector<QRectF> out;
    out.reserve(frames_.size());
    for (const Frame& f : frames_)
        out.emplace_back(f.x / ratio, f.y / ratio, f.width / ratio, f.height / ratio);
    return out;
}

// Sends its requests in groups before waiting for their replies: the two lists, then the facts
// about each window, then the popups' places. That makes three rounds of waiting however many
// windows there are.
std::optional<std::vector<X11NotificationPopups::Frame>> X11NotificationPopups::read() {
    // The root's children (override-redirect popups, frames) and the managed clients.
    const auto treeCookie = xcb_query_tree(c_, root_);
    const auto clientsCookie = xcb_get_property(c_, 0, root_, clientListAtom_, XCB_ATOM_WINDOW, 0, 4096);
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, treeCookie, nullptr));
    XcbReply<xcb_get_property_reply_t> clients(xcb_get_property_reply(c_, clientsCookie, nullptr));
    if (!tree)
        return std::nullopt;
    std::vector<xcb_window_t> windows(xcb_query_tree_children(tree.get()),
                                      xcb_query_tree_children(tree.get()) + xcb_query_tree_children_length(tree.get()));
    // Taken before the clients are added, so that it tells the root's own children from windows
    // held in a frame.
    const std::set<xcb_window_t> topLevel(windows.begin(), windows.end());
    if (clients && clients->format == 32) {
        const auto* list = static_cast<const xcb_window_t*>(xcb_get_property_value(clients.get()));
        const int n = xcb_get_property_value_length(clients.get()) / 4;
        // A client that was not put in a frame is also a child of the root; listing it twice would
        // report its popup twice.
        for (int i = 0; i < n; ++i)
            if (std::find(windows.begin(), windows.end(), list[i]) == windows.end())
                windows.push_back(list[i]);
    }

    // Each window's type and class changes are followed from before they are
    // read (a managed client's place and size too: its frame holds it, out of
    // the root's sight); windows no longer listed are let go.
    const std::set<xcb_window_t> listed(windows.begin(), windows.end());
    for (auto it = followed_.begin(); it != followed_.end();) {
        if (listed.contains(*it)) {
            ++it;
            continue;
        }
        const uint32_t none = 0;
        // If the window is already destroyed this request fails, and takeEvents() discards the
        // error.
        xcb_change_window_attributes(c_, *it, XCB_CW_EVENT_MASK, &none);
        it = followed_.erase(it);
    }
    for (xcb_window_t w : windows) {
        if (!followed_.insert(w).second)
            continue;
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | (topLevel.contains(w) ? 0 : XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &mask);
    }

    struct Ask {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t type, wmClass;
    };
    std::vector<Ask> asks;
    asks.reserve(windows.size());
    // Lengths are in 32-bit units whatever the format, so the type is read up to 32 atoms and the
    // class up to 256 bytes.
    for (xcb_window_t w : windows)
        asks.push_back({xcb_get_window_attributes(c_, w), xcb_get_property(c_, 0, w, typeAtom_, XCB_ATOM_ATOM, 0, 32),
                        xcb_get_property(c_, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64)});
    std::vector<xcb_window_t> popups;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        // The three replies are fetched before any is judged, so that none asked for is left
        // unclaimed when the window is skipped.
        XcbReply<xcb_get_window_attributes_reply_t> attrs(xcb_get_window_attributes_reply(c_, asks[i].attributes, nullptr));
        XcbReply<xcb_get_property_reply_t> type(xcb_get_property_reply(c_, asks[i].type, nullptr));
        XcbReply<xcb_get_property_reply_t> cls(xcb_get_property_reply(c_, asks[i].wmClass, nullptr));
        if (!attrs || attrs->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        bool notification = false;
        if (type && type->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(type.get()));
            const int n = xcb_get_property_value_length(type.get()) / 4;
            // The notification type counts at any place in the list. An atom of 0 must not match.
            notification = notificationAtom_ && std::find(atoms, atoms + n, notificationAtom_) != atoms + n;
        }
        QString wmClass;
        if (cls && cls->format == 8) {
            // WM_CLASS holds the instance and class names, each ended by a zero byte. With spaces
            // in their place both are searched as one text.
            QByteArray bytes(static_cast<const char*>(xcb_get_property_value(cls.get())), xcb_get_property_value_length(cls.get()));
            wmClass = QString::fromLatin1(bytes.replace('\0', ' '));
        }
        if (isNotificationPopup(notification, attrs->override_redirect, wmClass))
            popups.push_back(windows[i]);
    }

    // Recorded before the places are read, so that a popup whose geometry is missing below still
    // has its moves followed.
    popups_ = std::set<unsigned>(popups.begin(), popups.end());
    managedPopup_ = std::any_of(popups.begin(), popups.end(), [&](xcb_window_t w) { return !topLevel.contains(w); });

    struct Where {
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
    };
    std::vector<Where> wheres;
    for (xcb_window_t w : popups)
        wheres.push_back({xcb_get_geometry(c_, w), xcb_translate_coordinates(c_, w, root_, 0, 0)});
    std::vector<Frame> frames;
    for (const Where& at : wheres) {
        XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, at.geometry, nullptr));
        XcbReply<xcb_translate_coordinates_reply_t> o(xcb_translate_coordinates_reply(c_, at.origin, nullptr));
        // A popup gone since the last round has no replies; it is left out and the others are
        // still reported.
        if (!g || !o || g->width == 0 || g->height == 0)
            continue;
        frames.push_back({o->dst_x, o->dst_y, g->width, g->height});
    }
    return frames;
}

} // namespace zovaz
