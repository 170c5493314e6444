#pragma once

#include "platform/core/NotificationPopups.h"

namespace zovaz {

// Popups for tests and tools: whatever `frames` holds is on screen; with
// `readable` false the desktop cannot be read. Counts the readings.
class ScriptedPopups final : public NotificationPopups {
public:
    std::optional<std::vector<QRectF>> popupFrames() override {
        ++reads;
        if (!readable)
            return std::nullopt;
        return frames;
    }

    std::vector<QRectF> frames;
    bool readable = true;
    int reads = 0;
};

} // namespace zovaz
