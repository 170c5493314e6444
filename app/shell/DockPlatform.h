#pragma once

#include "platform/core/Dock.h"
#include "platform/core/RunningApps.h"

#include <memory>

namespace zovaz {

class LauncherEntryBadges;
class X11RunningApps;

// The Dock and the running applications of this desktop, for the shell to
// hand to DockScanner and AppTracker: Plank (with its badges and its window
// found through X11) and the X11 client list. With $ZOVAZ_DOCK_FILE set, the
// Dock is the simulated one read from that JSON file instead.
struct DockPlatform {
    std::unique_ptr<X11RunningApps> x11;
    std::unique_ptr<LauncherEntryBadges> badges;
    std::unique_ptr<Dock> dock;

    RunningApps& runningApps() const;

    static DockPlatform create();
    DockPlatform();
    DockPlatform(DockPlatform&&) noexcept;
    DockPlatform& operator=(DockPlatform&&) noexcept;
    ~DockPlatform();
};

} // namespace zovaz
