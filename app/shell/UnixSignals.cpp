/*
 * Signal handlers may call only async-signal-safe functions, so the handler just writes a byte to
 * a socket pair, and a notifier on the other end emits quitRequested() from the event loop.
 */
#include "app/shell/UnixSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zovaz {

namespace {
int gPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(gPipe[0], &c, 1);
}
} // namespace

UnixSignals::UnixSignals(QObject* parent) : QObject(parent) {
    // Without the pair no handler is installed, and the signals keep their previous action.
    if (gPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, gPipe) != 0)
        return;
    notifier_ = new QSocketNotifier(gPipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char c;
        [[maybe_unused]] auto n = ::read(gPipe[1], &c, 1);
        Q_EMIT quitRequested();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

} // namespace zovaz
