#pragma once

#include "platform/core/FrontWindow.h"

namespace zovaz {

// The front application for tests and tools: whatever the fields hold.
// `fullScreen` none means the focused window's state cannot be read, so the
// window list decides. Counts the readings of the front application.
class ScriptedFrontWindow final : public FrontWindowSource {
public:
    std::optional<FrontProcess> front;
    QString own = QStringLiteral("zovaz");
    std::optional<bool> fullScreen = false;
    std::optional<std::vector<ListedWindow>> list = std::vector<ListedWindow>{};
    std::vector<QRect> screenFrames{QRect(0, 0, 1440, 900)};
    int reads = 0;

    // Puts the application `id` (process `pid`) in front; an empty id with
    // pid 0 leaves nothing in front.
    void setFront(const QString& id, qint32 pid = 100, std::optional<bool> full = false) {
        front = id.isEmpty() && pid == 0 ? std::nullopt : std::optional<FrontProcess>(FrontProcess{id, pid});
        fullScreen = full;
    }

    std::optional<FrontProcess> frontmost() override {
        ++reads;
        return front;
    }
    QString ownID() const override { return own; }
    std::optional<bool> focusedWindowFullScreen(qint32 pid) override {
        if (!front || front->pid != pid)
            return std::nullopt;
        return fullScreen;
    }
    std::optional<std::vector<ListedWindow>> windows() override { return list; }
    std::vector<QRect> screens() override { return screenFrames; }
};

} // namespace zovaz
