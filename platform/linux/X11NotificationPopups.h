#pragma once

#include "platform/core/NotificationPopups.h"

#include <QString>

#include <functional>
#include <memory>
#include <set>

class QSocketNotifier;
struct xcb_connection_t;

namespace zovaz {

// Whether a top-level window is a notification daemon's popup: a window of
// type _NET_WM_WINDOW_TYPE_NOTIFICATION, or an override-redirect window whose
// WM_CLASS names a notification daemon ("notif" in any case, or "ildirim").
bool isNotificationPopup(bool typeNotification, bool overrideRedirect, const QString& wmClass);

// The popups on X11: the viewable windows among the root's children and the
// window manager's clients (_NET_CLIENT_LIST) that isNotificationPopup()
// accepts, with their frames on the root window. One connection of its own,
// whose events (read in the event loop, and before each answer) tell when the
// popups may have changed: top-level windows created, mapped, unmapped,
// reparented or destroyed, a popup (or the frame of a managed one) moved or
// resized, the client list or a window's type or class changed. Only then is
// the desktop read again, in one batch of requests; otherwise the last
// reading is the answer. The same events, and a reading that found other
// popups than the last, are told to the watcher (watchChanges).
class X11NotificationPopups final : public NotificationPopups {
public:
    // `devicePixelRatio` turns the server's pixels into points (1 when empty).
    explicit X11NotificationPopups(std::function<double()> devicePixelRatio = {}, const QByteArray& display = {});
    ~X11NotificationPopups() override;
    X11NotificationPopups(const X11NotificationPopups&) = delete;
    X11NotificationPopups& operator=(const X11NotificationPopups&) = delete;

    std::optional<std::vector<QRectF>> popupFrames() override;
    bool watchChanges(std::function<void()> changed) override;

private:
    struct Frame {
        int x = 0, y = 0, width = 0, height = 0; // in the server's pixels
    };
    // Reads the events the server has sent (never waits for one); true when
    // one of them may change the popups.
    bool takeEvents();
    // Tells the watcher on the next turn of the event loop (once for a burst).
    void tellChange();
    // Reads the popups' frames from the server; none when it does not answer.
    std::optional<std::vector<Frame>> read();

    std::function<double()> ratio_;
    xcb_connection_t* c_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    unsigned root_ = 0, typeAtom_ = 0, notificationAtom_ = 0, clientListAtom_ = 0;
    bool stale_ = true;           // the last reading may no longer be the desktop
    std::vector<Frame> frames_;   // the last reading
    std::set<unsigned> popups_;   // the popups of the last reading
    bool managedPopup_ = false;   // one of them is not a child of the root (a frame holds it)
    std::set<unsigned> followed_; // windows whose property changes are followed
    std::function<void()> changed_;
    bool changeQueued_ = false;
};

} // namespace zovaz
