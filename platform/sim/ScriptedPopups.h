#pragma once

#include "platform/core/NotificationPopups.h"

namespace zovaz {

// Popups for tests and tools: whatever `frames` holds is on screen; with
// `readable` false the desktop cannot be read. Counts the readings. With
// `tells` set they tell their changes: show() and the like call the watcher.
class ScriptedPopups final : public NotificationPopups {
public:
    std::optional<std::vector<QRectF>> popupFrames() override {
        ++reads;
        if (!readable)
            return std::nullopt;
        return frames;
    }
    bool watchChanges(std::function<void()> changed) override {
        if (!tells)
            return false;
        changed_ = std::move(changed);
        return true;
    }
    // Puts these popups on screen and tells the watcher.
    void show(std::vector<QRectF> shown) {
        frames = std::move(shown);
        if (changed_)
            changed_();
    }

    std::vector<QRectF> frames;
    bool readable = true;
    bool tells = false;
    int reads = 0;

private:
    std::function<void()> changed_;
};

} // namespace zovaz
