#pragma once

#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace zovaz {

// The application in front, as the app roles read it.
struct FrontProcess {
    QString id;     // its desktop id; empty when it has none
    qint32 pid = 0; // 0 when unknown
};

// A top-level window in window-list space (y down from the top of the first
// screen, in device pixels).
struct ListedWindow {
    qint32 pid = 0;     // its process; 0 when unknown
    bool normal = true; // an ordinary application window (not a dock, panel, desktop or popup)
    QRect bounds;
};

// What the app roles ask of the desktop once a second: the front application,
// whether its focused window is full screen, and, when that cannot be told,
// the windows and screens to judge by their sizes. On X11 `X11FrontWindow`
// (platform/linux), in tests and tools `ScriptedFrontWindow` (platform/sim).
class FrontWindowSource {
public:
    virtual ~FrontWindowSource() = default;
    // The application whose window is active; none when no window is.
    virtual std::optional<FrontProcess> frontmost() = 0;
    // This application's own desktop id (empty when it has none).
    virtual QString ownID() const = 0;
    // Whether the focused window of process `pid` is full screen; none when
    // that cannot be read (no such window, no window manager that says so).
    virtual std::optional<bool> focusedWindowFullScreen(qint32 pid) = 0;
    // The mapped top-level windows; none when the list cannot be read.
    virtual std::optional<std::vector<ListedWindow>> windows() = 0;
    // The screens' frames, in the windows' space.
    virtual std::vector<QRect> screens() = 0;
};

} // namespace zovaz
