#pragma once

#include "platform/core/NotificationPopups.h"

#include <QString>

#include <functional>

struct xcb_connection_t;

namespace zovaz {

// Whether a top-level window is a notification daemon's popup: a window of
// type _NET_WM_WINDOW_TYPE_NOTIFICATION, or an override-redirect window whose
// WM_CLASS names a notification daemon ("notif" in any case, or "ildirim").
bool isNotificationPopup(bool typeNotification, bool overrideRedirect, const QString& wmClass);

// The popups on X11: the viewable windows among the root's children and the
// window manager's clients (_NET_CLIENT_LIST) that isNotificationPopup()
// accepts, with their frames on the root window. One connection of its own;
// every reading is one batch of requests.
class X11NotificationPopups final : public NotificationPopups {
public:
    // `devicePixelRatio` turns the server's pixels into points (1 when empty).
    explicit X11NotificationPopups(std::function<double()> devicePixelRatio = {}, const QByteArray& display = {});
    ~X11NotificationPopups() override;
    X11NotificationPopups(const X11NotificationPopups&) = delete;
    X11NotificationPopups& operator=(const X11NotificationPopups&) = delete;

    std::optional<std::vector<QRectF>> popupFrames() override;

private:
    std::function<double()> ratio_;
    xcb_connection_t* c_ = nullptr;
    unsigned root_ = 0, typeAtom_ = 0, notificationAtom_ = 0, clientListAtom_ = 0;
};

} // namespace zovaz
