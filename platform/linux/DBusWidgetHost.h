#pragma once

#include "platform/core/WidgetHost.h"

#include <QString>

namespace zovaz {

// Asks the desktop widget to reload by a signal on the session bus:
// path /org/zovaz/Widget, interface org.zovaz.Widget, member Reload, no
// arguments. The widget listens for it and reads the state file again.
class DBusWidgetHost final : public WidgetHost {
public:
    static constexpr const char* path = "/org/zovaz/Widget";
    static constexpr const char* interface = "org.zovaz.Widget";
    static constexpr const char* member = "Reload";

    void reloadAllTimelines() override;
};

} // namespace zovaz
