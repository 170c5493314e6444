#pragma once

#include "platform/core/WidgetHost.h"

namespace zovaz {

// Counts the reload requests instead of sending them.
class RecordingWidgetHost final : public WidgetHost {
public:
    void reloadAllTimelines() override { ++reloads; }
    int reloads = 0;
};

} // namespace zovaz
