/*
 * Turns logind's PrepareForSleep signal into two callbacks and holds a delay inhibitor while the
 * machine is awake. start() subscribes and asks for the inhibitor; the sleep signal runs the first
 * callback and lets the inhibitor go, and the wake signal runs the second and asks for a new one.
 * The inhibitor is held as long as lock_ has a valid descriptor.
 */
#include "platform/linux/LogindSleepWatcher.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace zovaz {

namespace {
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
} // namespace

LogindSleepWatcher::LogindSleepWatcher(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {}

void LogindSleepWatcher::start(std::function<void()> willSleep, std::function<void()> didWake) {
    willSleep_ = std::move(willSleep);
    didWake_ = std::move(didWake);
    if (!bus_.isConnected())
        return;
    listening_ = bus_.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    // Without the signal nothing would let the inhibitor go, and it would delay each suspend until
    // logind's limit.
    if (listening_)
        takeInhibitor();
}

void LogindSleepWatcher::takeInhibitor() {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Zovaz Dock") << QStringLiteral("The cat is saved before the machine sleeps")
         << QStringLiteral("delay");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        // An answer that arrives after the machine went down is not kept: it
        // would hold the next suspend for nothing.
        if (reply.isError() || asleep_)
            return;
        lock_ = reply.value();
        Q_EMIT inhibitorChanged(lock_.isValid());
    });
}

void LogindSleepWatcher::prepareForSleep(bool start) {
    if (start) {
        asleep_ = true;
        // The handler must finish its work before it returns, as the inhibitor is released right
        // after it.
        if (willSleep_)
            willSleep_();
        // Letting go of the descriptor tells logind the save is done.
        if (lock_.isValid()) {
            lock_ = QDBusUnixFileDescriptor();
            Q_EMIT inhibitorChanged(false);
        }
    } else {
        asleep_ = false;
        if (didWake_)
            didWake_();
        // An inhibitor still held, as after a wake signal with no sleep before it, is kept rather
        // than taken twice.
        if (!lock_.isValid())
            takeInhibitor();
    }
}

} // namespace zovaz
