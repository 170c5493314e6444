// The pairing server as a program under a low limit on open files: more
// clients than it may hold descriptors for, each under every connection cap.
// Those it cannot hold are answered 503 and closed, none is left waiting, and
// the server does not spin while it is full.
#include "tests/server/LoopbackSocket.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// One client on a bare non-blocking socket from its own loopback address:
// connects, sends one request once it can, and keeps what comes back.
struct Client {
    int fd = -1;
    bool sent = false;
    bool closed = false;
    QByteArray got;

    Client(quint32 from, quint16 port) : fd(zovaz::test::connectFromLoopback(from, port)) {}
    ~Client() { ::close(fd); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void pump() {
        if (closed)
            return;
        if (!sent) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT)) {
                static const QByteArray request = "POST /api/partner/sync HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                                  "Content-Length: 2\r\n\r\n{}";
                sent = ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size();
            }
        }
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                got.append(buffer, n);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN && errno != EINPROGRESS))
                closed = true;
            return;
        }
    }
    // The status of the first answer, once it has come.
    std::optional<int> status() const {
        if (!got.startsWith("HTTP/1.1 ") || got.size() < 12)
            return std::nullopt;
        return got.mid(9, 3).toInt();
    }
    bool answeredOrClosed() const { return status().has_value() || closed; }
};

quint32 loopbackAddress(int net, int host) { return (127u << 24) | (quint32(net) << 8) | quint32(host); }

// Every client pumped until `done` holds or `ms` pass (a safety net, not a measure).
template <class Done>
bool pumpUntil(std::vector<std::unique_ptr<Client>>& clients, Done done, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        for (auto& c : clients)
            c->pump();
        if (done())
            return true;
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(10);
    }
}

// CPU seconds the process has used (user and system).
double cpuSeconds(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // Fields after the command's closing parenthesis: state is the 3rd field,
    // utime and stime the 14th and 15th.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

TEST(PairingServerProgram, UnderALowOpenFileLimitNewcomersAreAnswered503AndNothingSpins) {
    const QString program = qEnvironmentVariable("ZOVAZ_BUILD_DIR") + QStringLiteral("/server/zovaz-pairing-server");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "no " << program.toStdString();
    constexpr rlim_t kOpenFiles = 64;
    QTemporaryDir dir;
    QProcess server;
    server.setChildProcessModifier([] {
        const rlimit limit{kOpenFiles, kOpenFiles};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    server.start(program, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), dir.filePath(QStringLiteral("p.sqlite"))});
    ASSERT_TRUE(server.waitForStarted(20000));
    QByteArray banner;
    while (!banner.contains('\n') && server.waitForReadyRead(20000))
        banner += server.readAllStandardOutput();
    const quint16 port = quint16(banner.mid(banner.lastIndexOf(':') + 1).trimmed().toUInt());
    ASSERT_NE(port, 0) << banner.constData();

    // Twice as many clients as the process may hold files, 25 from each of
    // four networks, each from an address of its own: no cap applies.
    std::vector<std::unique_ptr<Client>> clients;
    for (int k = 0; k < 2 * int(kOpenFiles); ++k)
        clients.push_back(std::make_unique<Client>(loopbackAddress(k / 25 + 1, k % 25 + 1), port));
    ASSERT_TRUE(pumpUntil(clients, [&] {
        return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->answeredOrClosed(); });
    })) << "some newcomers were left waiting";
    EXPECT_TRUE(pumpUntil(clients, [&] {
        return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->status() != 503 || c->closed; });
    })) << "a refused client is closed";
    std::vector<std::unique_ptr<Client>> kept;
    int refused = 0;
    for (auto& c : clients) {
        if (c->status() == 503) {
            ++refused;
        } else {
            EXPECT_EQ(c->status(), 400) << "a held client is served";
            EXPECT_FALSE(c->closed);
            kept.push_back(std::move(c));
        }
    }
    clients.clear();
    EXPECT_GE(refused, int(kOpenFiles));
    EXPECT_GT(kept.size(), 0u);

    // While it is full, newcomers keep coming: each is answered 503 and the
    // server's CPU stays low (a share of CPU time, not a time to wait).
    const double cpuBefore = cpuSeconds(server.processId());
    QElapsedTimer wall;
    wall.start();
    std::vector<std::unique_ptr<Client>> newcomers;
    for (int k = 0; k < 40; ++k) {
        newcomers.push_back(std::make_unique<Client>(loopbackAddress(10 + k / 20, k % 20 + 1), port));
        pumpUntil(newcomers, [] { return false; }, 50);
    }
    ASSERT_TRUE(pumpUntil(newcomers, [&] {
        return std::all_of(newcomers.begin(), newcomers.end(), [](const auto& c) { return c->answeredOrClosed(); });
    })) << "some newcomers were left waiting";
    const double cpu = cpuSeconds(server.processId()) - cpuBefore;
    const double seconds = double(wall.elapsed()) / 1000.0;
    for (const auto& c : newcomers)
        EXPECT_EQ(c->status(), 503);
    EXPECT_LT(cpu, 0.3 * seconds) << cpu << " s of CPU in " << seconds << " s";

    // Once clients leave, newcomers are served again (as soon as the server
    // has seen them go).
    kept.clear();
    std::optional<int> served;
    for (int k = 0; k < 100 && served != 400; ++k) {
        std::vector<std::unique_ptr<Client>> one;
        one.push_back(std::make_unique<Client>(loopbackAddress(20 + k / 20, k % 20 + 1), port));
        ASSERT_TRUE(pumpUntil(one, [&] { return one[0]->status().has_value(); }));
        served = one[0]->status();
    }
    EXPECT_EQ(served, 400);

    server.terminate();
    server.waitForFinished(20000);
}
