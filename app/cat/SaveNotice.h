#pragma once

#include "platform/core/Defaults.h"

#include <QObject>

#include <functional>

namespace zovaz {

class Scheduler;

// Tells the user, once each, what the user defaults met: a file that could
// not be parsed and was set aside (the cat starts afresh), a file that could
// not be read (nothing is saved this run), a save that failed. The words go
// to `say` (the cat's speech bubble), translated; the store logs the details.
// What load met is said a few seconds after start, once the cat is there.
class SaveNotice : public QObject {
public:
    SaveNotice(Defaults& defaults, Scheduler& scheduler, std::function<void(const QString&)> say, QObject* parent = nullptr);

    // The base text said for a problem.
    static QString text(Defaults::Problem problem);
    // Seconds after start before load's problems are said.
    static constexpr double startDelay = 4;

private:
    std::function<void(const QString&)> say_;
};

} // namespace zovaz
