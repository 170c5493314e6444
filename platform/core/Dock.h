#pragma once

#include "app/model/ShellRecords.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace zovaz {

// The desktop's dock, as the shell reads and steers it: the real one on Linux
// is Plank (platform/linux/PlankDock), the simulated one a JSON file
// (platform/sim/SimulatedDock).
//
// Item frames are in window-list space: points, x to the right and y downward
// from the top-left corner of the first screen.
class Dock {
public:
    virtual ~Dock() = default;

    // A dock program is running.
    virtual bool isRunning() const = 0;
    // The dock program is installed, so it can be started.
    virtual bool isInstalled() const { return true; }
    // The dock's position setting ("bottom", "left", "right", "top"); none when
    // it was never set, which puts the dock at the bottom.
    virtual std::optional<QString> orientation() const = 0;
    // Whether this process may read the dock. With `prompt`, the user is asked
    // when it may not.
    virtual bool mayRead(bool prompt) = 0;
    // Every item the dock shows, sorted by minX; empty when the dock cannot be read.
    virtual std::vector<DockItem> readItems() = 0;
    // Whether the last readItems() found the dock hidden away (a dock that
    // hides itself while windows cover it, until the pointer calls it back):
    // its items are then where they will be when it shows again.
    virtual bool hidden() const { return false; }
    // How much the last readItems() found the dock magnifying the items under
    // the pointer (1.5: half as large again); 1 when it does not.
    virtual double zoom() const { return 1.0; }
    // Writes the position setting; false when it could not be written.
    virtual bool setOrientation(const QString& position) = 0;
    // Restarts the dock so that it follows its settings, without blocking:
    // `done` (when given) runs once the dock was started again (true) or
    // could not be (false), possibly before restart() returns.
    virtual void restart(std::function<void(bool ok)> done = {}) = 0;
    // Opens the dock's own settings, where the user can move it by hand.
    virtual void openSettings() = 0;
    // Where the cat's dock comes from, told to the user (a Turkish base text).
    virtual QString explanation() const = 0;
    // True when a reading is either the whole dock or nothing: such a reading
    // needs no minimum width to be trusted. A dock that may answer with part
    // of its items (some of them still unknown) says false.
    virtual bool answersWhole() const { return false; }
    // Calls `changed` whenever the dock program starts or quits, and when it
    // can tell, whenever the dock shows, hides or moves; a dock that cannot
    // tell is only seen on the next periodic reading.
    virtual void watchPresence(std::function<void()> changed) { (void)changed; }
};

} // namespace zovaz
