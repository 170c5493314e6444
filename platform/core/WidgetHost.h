#pragma once

namespace zovaz {

// The host of the desktop widget that shows the cat's needs. The widget reads
// the state file by itself; the app only asks it to read it again.
class WidgetHost {
public:
    virtual ~WidgetHost() = default;
    virtual void reloadAllTimelines() = 0;
};

} // namespace zovaz
