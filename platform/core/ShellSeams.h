#pragma once

#include "app/model/PanelRules.h"

#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zovaz {

// A borderless, transparent, never-focused window floating over the bottom of
// the cat's screen. Frames are in screen space (y up); stacking layers as in PanelLayer.
class OverlayPanel {
public:
    virtual ~OverlayPanel() = default;
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame) = 0; // moves, resizes and redraws
    virtual int layer() const = 0;
    virtual void setLayer(int layer) = 0;
    virtual bool ignoresMouseEvents() const = 0;
    virtual void setIgnoresMouseEvents(bool ignores) = 0;
    // Where the panel takes presses even while it ignores the mouse
    // (panel-local points, y down): the places the pointer check would give it
    // the mouse for, so that a press there reaches it before the check has seen
    // the pointer arrive. None by default.
    virtual void setInputArea(const std::vector<QRectF>& area) { (void)area; }
    virtual bool isVisible() const = 0;
    virtual void mapRaised() = 0;
    virtual void unmap() = 0;
};

enum class PanelRole { cat, icon, house };

// The desktop as the shell sees it: screens, the pointer, the overlay panels
// and the application's presence.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual std::vector<ScreenInfo> screens() const = 0;
    virtual QPointF mouseLocation() const = 0;
    // Where the pointer was last seen: what the interactivity check reads. A
    // desktop that reports the pointer's moves and its crossings of the
    // app's windows may answer from the last look until one is reported; a
    // jump elsewhere is then seen at the next move. By default mouseLocation().
    virtual QPointF seenMouseLocation() const { return mouseLocation(); }
    virtual std::unique_ptr<OverlayPanel> createPanel(PanelRole role, const QRectF& frame) = 0;
    // Without a taskbar entry and window menu when true.
    virtual void setBackgroundOnly(bool backgroundOnly) = 0;
    // Brings the application to the front.
    virtual void activate() = 0;
    virtual void observeScreenChanges(std::function<void()> changed) = 0;
};

// The machine going to sleep and waking up. willSleep runs before the machine
// is allowed to suspend.
class SleepWatcher {
public:
    virtual ~SleepWatcher() = default;
    virtual void start(std::function<void()> willSleep, std::function<void()> didWake) = 0;
};

// Left mouse-button presses anywhere on the desktop, including those that go
// through the overlay panels to other applications.
class ClickMonitor {
public:
    virtual ~ClickMonitor() = default;
    // False when the window system refuses the monitor.
    virtual bool start(std::function<void()> leftMouseDown) = 0;
};

// The application's own windows.
class ShellWindows {
public:
    virtual ~ShellWindows() = default;
    // Brings the home window to the front; false when it does not exist yet.
    virtual bool showHomeWindow() = 0;
    // Creates and shows the home window.
    virtual void createHomeWindow() = 0;
    // Shows the room window, creating it on first use.
    virtual void openRoomWindow() = 0;
};

} // namespace zovaz
