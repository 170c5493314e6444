#pragma once

#include "platform/core/RunningApps.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/DockWindow.h"
#include "platform/linux/ProcessEntries.h"

#include <QRect>

#include <cstdint>
#include <map>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace zovaz {

// The running applications of an X11 desktop: the processes (_NET_WM_PID) of
// the managed client windows (_NET_CLIENT_LIST; without a window manager, the
// mapped top-level windows), each matched to its desktop entry. A process with
// an ordinary window that the task list shows is a regular application.
// Launches and quits are noticed from the root window's changes. A scan asks
// the X server again only about what its events say changed, and works out a
// process's desktop entry once.
class X11RunningApps final : public RunningApps {
    Q_OBJECT
public:
    // `ownDesktopId` is given to this process's own windows.
    explicit X11RunningApps(QString ownDesktopId, QObject* parent = nullptr);
    ~X11RunningApps() override;

    bool connected() const { return connection_ != nullptr; }
    std::vector<RunningApp> runningApps() override;
    // The client list's and the client windows' changes are told; a desktop
    // entry installed or removed meanwhile is seen with the next of them.
    bool reportsChanges() const override { return connection_ != nullptr; }

    // The dock window of the program whose WM_CLASS instance is `instance`,
    // however deep a window manager nested it; none when it has no mapped dock
    // window. The window found is watched: dockWindowChanged() tells when it
    // moves, is resized, reshaped, shown or hidden.
    std::optional<DockWindow> dockWindow(const QByteArray& instance = "plank");
    // Its frame in root coordinates.
    std::optional<QRect> dockWindowFrame(const QByteArray& instance = "plank");

    // A program this application started (the Dock it restarts): told as a
    // part of the desktop, not as an application of the user's.
    void startedHere(qint64 pid);

    // The desktop entry of a process, from its launch environment, its window
    // class or its program; none when nothing matches.
    std::optional<DesktopEntry> entryFor(qint32 pid, const QByteArray& wmInstance, const QByteArray& wmClass);

Q_SIGNALS:
    // The dock window last found moved, changed its size or shape, or was
    // shown, hidden or destroyed (told once for a burst of such changes).
    void dockWindowChanged();
    // The pointer entered, left or moved over the dock window (told once for
    // the events read together). A jump of the pointer (a warp) makes no
    // motion report of the input extension, but the window under it hears of
    // it: so the pointer over the dock is seen however it came there.
    void pointerOverDock();

private:
    // What is read of a client window.
    struct Window {
        bool read = false;     // false: to be read (again)
        qint32 pid = 0;        // 0: none
        bool hasClass = false; // WM_CLASS could be read
        QByteArray instance, klass;
        bool ordinary = true; // of an ordinary type, shown in the task list
        bool dock = false;    // of the dock type (a dock or panel)
    };
    struct Atoms {
        unsigned clientList = 0, pid = 0, type = 0, state = 0;
        unsigned normalType = 0, dialogType = 0, dockType = 0, skipTaskbar = 0;
        unsigned compositor = 0; // the compositing manager's selection
    };

    void onEvents();
    // The process of the local client that made `window`, from the server; 0 when unknown.
    qint32 clientPid(std::uint32_t window);
    void takeEvents();
    void refresh();
    const std::map<qint32, RunningApp>& scan();
    std::vector<unsigned> clientWindows();
    void readWindows();
    // The event mask this connection keeps on `window`.
    std::uint32_t eventMask(unsigned window) const;
    // The dock window `w` when it is a mapped dock window of `instance`.
    std::optional<DockWindow> readDockWindow(unsigned w, const QByteArray& instance);
    void watchDockWindow(unsigned w);
    bool isStartedHere(qint32 pid) const;
    void dockWindowEvent();

    QString ownDesktopId_;
    xcb_connection_t* connection_ = nullptr;
    unsigned root_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    Atoms atoms_;
    std::map<qint32, RunningApp> known_; // as last told by launched() and terminated()
    bool refreshQueued_ = false;

    // The last scan, and what changed since: the scan is done again only then.
    std::map<qint32, RunningApp> scanned_;
    bool scannedOnce_ = false;
    bool listChanged_ = true;             // the client list, or the mapped top-level windows
    bool windowsChanged_ = true;          // a property of a followed window
    std::vector<unsigned> windows_;       // the client windows, as last listed
    std::map<unsigned, Window> followed_; // those windows, whose property changes are watched
    ProcessEntries entries_;
    // The programs this application started, each with its start time (so
    // that an id the system hands out again is not taken for one of them).
    std::map<qint32, quint64> startedHere_;

    unsigned dockWindow_ = 0; // the dock window last found (and watched); 0: none
    int shapeEvent_ = -1;     // the shape extension's first event; -1: no extension
    bool dockChangeQueued_ = false;
};

} // namespace zovaz
