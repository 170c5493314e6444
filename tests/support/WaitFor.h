#pragma once

// Waiting in the tests for what they expect to happen: the event loop runs
// until the condition holds and not a moment longer. The time limits are
// safety nets for a loaded machine, never measurements: a test that passes
// does not wait them out.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

namespace zovaz::test {

// Runs the event loop until `done` holds (true) or `ms` have passed (false).
// Between looks the thread naps a few milliseconds: some conditions change
// without an event of this process (another program's window, a file).
inline bool waitFor(const std::function<bool()>& done, int ms = 20000) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace zovaz::test
