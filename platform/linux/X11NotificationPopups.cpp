#include "platform/linux/X11NotificationPopups.h"

#include "platform/linux/XcbConnection.h"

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
    return overrideRedirect &&
           (wmClass.contains(QLatin1String("notif"), Qt::CaseInsensitive) || wmClass.contains(QLatin1String("ildirim")));
}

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
}

X11NotificationPopups::~X11NotificationPopups() {
    if (c_)
        xcb_disconnect(c_);
}

std::optional<std::vector<QRectF>> X11NotificationPopups::popupFrames() {
    if (!c_ || !root_ || xcb_connection_has_error(c_))
        return std::nullopt;
    // The root's children (override-redirect popups, frames) and the managed clients.
    const auto treeCookie = xcb_query_tree(c_, root_);
    const auto clientsCookie = xcb_get_property(c_, 0, root_, clientListAtom_, XCB_ATOM_WINDOW, 0, 4096);
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, treeCookie, nullptr));
    XcbReply<xcb_get_property_reply_t> clients(xcb_get_property_reply(c_, clientsCookie, nullptr));
    if (!tree)
        return std::nullopt;
    std::vector<xcb_window_t> windows(xcb_query_tree_children(tree.get()),
                                      xcb_query_tree_children(tree.get()) + xcb_query_tree_children_length(tree.get()));
    if (clients && clients->format == 32) {
        const auto* list = static_cast<const xcb_window_t*>(xcb_get_property_value(clients.get()));
        const int n = xcb_get_property_value_length(clients.get()) / 4;
        for (int i = 0; i < n; ++i)
            if (std::find(windows.begin(), windows.end(), list[i]) == windows.end())
                windows.push_back(list[i]);
    }

    struct Ask {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t type, wmClass;
    };
    std::vector<Ask> asks;
    asks.reserve(windows.size());
    for (xcb_window_t w : windows)
        asks.push_back({xcb_get_window_attributes(c_, w), xcb_get_property(c_, 0, w, typeAtom_, XCB_ATOM_ATOM, 0, 32),
                        xcb_get_property(c_, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64)});
    std::vector<xcb_window_t> popups;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        XcbReply<xcb_get_window_attributes_reply_t> attrs(xcb_get_window_attributes_reply(c_, asks[i].attributes, nullptr));
        XcbReply<xcb_get_property_reply_t> type(xcb_get_property_reply(c_, asks[i].type, nullptr));
        XcbReply<xcb_get_property_reply_t> cls(xcb_get_property_reply(c_, asks[i].wmClass, nullptr));
        if (!attrs || attrs->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        bool notification = false;
        if (type && type->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(type.get()));
            const int n = xcb_get_property_value_length(type.get()) / 4;
            notification = notificationAtom_ && std::find(atoms, atoms + n, notificationAtom_) != atoms + n;
        }
        QString wmClass;
        if (cls && cls->format == 8) {
            QByteArray bytes(static_cast<const char*>(xcb_get_property_value(cls.get())), xcb_get_property_value_length(cls.get()));
            wmClass = QString::fromLatin1(bytes.replace('\0', ' '));
        }
        if (isNotificationPopup(notification, attrs->override_redirect, wmClass))
            popups.push_back(windows[i]);
    }

    struct Where {
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
    };
    std::vector<Where> wheres;
    for (xcb_window_t w : popups)
        wheres.push_back({xcb_get_geometry(c_, w), xcb_translate_coordinates(c_, w, root_, 0, 0)});
    const double r = ratio_ ? ratio_() : 1.0;
    const double ratio = std::isfinite(r) && r > 0 ? r : 1.0;
    std::vector<QRectF> frames;
    for (const Where& at : wheres) {
        XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, at.geometry, nullptr));
        XcbReply<xcb_translate_coordinates_reply_t> o(xcb_translate_coordinates_reply(c_, at.origin, nullptr));
        if (!g || !o || g->width == 0 || g->height == 0)
            continue;
        frames.emplace_back(o->dst_x / ratio, o->dst_y / ratio, g->width / ratio, g->height / ratio);
    }
    return frames;
}

} // namespace zovaz
