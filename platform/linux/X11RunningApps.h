#pragma once

#include "app/shell/RunningApps.h"
#include "platform/linux/DesktopEntry.h"

#include <QElapsedTimer>
#include <QRect>

#include <map>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace zovaz {

// The running applications of an X11 desktop: the processes (_NET_WM_PID) of
// the managed client windows (_NET_CLIENT_LIST; without a window manager, the
// mapped top-level windows), each matched to its desktop entry. A process with
// an ordinary window that the task list shows is a regular application.
// Launches and quits are noticed from the root window's changes.
class X11RunningApps final : public RunningApps {
    Q_OBJECT
public:
    // `ownBundleID` is given to this process's own windows.
    explicit X11RunningApps(QString ownBundleID, QObject* parent = nullptr);
    ~X11RunningApps() override;

    bool connected() const { return connection_ != nullptr; }
    std::vector<RunningApp> runningApps() override;

    // The frame of the dock window of the program whose WM_CLASS instance is
    // `instance`, in root coordinates; none when it has no mapped dock window.
    std::optional<QRect> dockWindowFrame(const QByteArray& instance = "plank");

    // The desktop entry of a process, from its launch environment, its window
    // class or its program; none when nothing matches.
    std::optional<DesktopEntry> entryFor(qint32 pid, const QByteArray& wmInstance, const QByteArray& wmClass);

private:
    void onEvents();
    void refresh();
    std::map<qint32, RunningApp> scan();
    unsigned atom(const char* name);
    const std::vector<DesktopEntry>& entries();

    QString ownBundleID_;
    xcb_connection_t* connection_ = nullptr;
    unsigned root_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    std::map<std::string, unsigned> atoms_;
    std::map<qint32, RunningApp> known_;
    bool refreshQueued_ = false;
    std::vector<DesktopEntry> entries_;
    QElapsedTimer entriesAge_;
};

} // namespace zovaz
