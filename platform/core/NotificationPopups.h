#pragma once

#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

namespace zovaz {

// The notification daemon's popups as the desktop shows them now. Frames are
// in window-list space: points, x to the right and y downward from the
// top-left corner of the first screen.
class NotificationPopups {
public:
    virtual ~NotificationPopups() = default;
    // The frames of the popups on screen; empty when none shows, none when
    // the desktop cannot be read at all.
    virtual std::optional<std::vector<QRectF>> popupFrames() = 0;
    // From now on calls `changed` (from the event loop, never from inside
    // popupFrames()) whenever the popups may have changed; false when the
    // desktop cannot tell, and only reading again finds a change.
    virtual bool watchChanges(std::function<void()> changed) {
        (void)changed;
        return false;
    }
};

} // namespace zovaz
