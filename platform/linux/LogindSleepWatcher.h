#pragma once

#include "platform/core/ShellSeams.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <functional>

namespace zovaz {

// Sleep and wake from systemd-logind: PrepareForSleep(true) before suspending,
// PrepareForSleep(false) after resuming. A delay inhibitor holds the suspend back
// until the sleep handler has run (logind waits at most its InhibitDelayMaxSec).
// Without the system bus there are no sleep events and nothing else changes.
class LogindSleepWatcher final : public QObject, public SleepWatcher {
    Q_OBJECT
public:
    explicit LogindSleepWatcher(const QDBusConnection& bus = QDBusConnection::systemBus(), QObject* parent = nullptr);
    void start(std::function<void()> willSleep, std::function<void()> didWake) override;

    bool listening() const { return listening_; }
    bool holdsInhibitor() const { return lock_.isValid(); }

Q_SIGNALS:
    // The inhibitor was taken (true) or let go (false); for tests and logs.
    void inhibitorChanged(bool held);

private Q_SLOTS:
    void prepareForSleep(bool start);

private:
    void takeInhibitor();

    QDBusConnection bus_;
    std::function<void()> willSleep_, didWake_;
    QDBusUnixFileDescriptor lock_;
    bool listening_ = false;
    bool asleep_ = false;
};

} // namespace zovaz
