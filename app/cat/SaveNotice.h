#pragma once

#include "platform/core/Defaults.h"

#include <QObject>

#include <functional>

namespace zovaz {

// Tells the user, once, that a save of the user defaults failed: the words go
// to `say` (the cat's speech bubble), translated; the store logs the details.
// What the store met reading its file at start is told by the home window,
// which opens then (the welcome starts again on settings that could not be read).
class SaveNotice : public QObject {
public:
    SaveNotice(Defaults& defaults, std::function<void(const QString&)> say, QObject* parent = nullptr);

    // The base text said when a save fails.
    static QString text();

private:
    std::function<void(const QString&)> say_;
};

} // namespace zovaz
