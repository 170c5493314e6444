// The server under clients that send and never read: 200 of them, each from a
// network of its own (any address of 127.0.0.0/8 is this machine), pipeline
// requests until the server stops taking them. The answers the server holds
// for them stay bounded, and a further client is still served.
#include "server/HttpServer.h"

#include "tests/server/LoopbackSocket.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

using namespace zovaz::pairing;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitized = true;
#else
constexpr bool addressSanitized = false;
#endif
#else
constexpr bool addressSanitized = false;
#endif

namespace {

qint64 residentKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// A client that writes and never reads: a plain socket, so what it has not
// sent stays in the kernel, not in this process.
struct Flooder {
    int fd = -1;
    qint64 sent = 0;

    // A small window: the answers back up on the server's side at once.
    Flooder(quint32 from, quint16 port) : fd(zovaz::test::connectFromLoopback(from, port, 4096)) {}
    ~Flooder() { ::close(fd); }
    Flooder(const Flooder&) = delete;
    Flooder& operator=(const Flooder&) = delete;

    // Sends what the kernel takes of `budget` bytes of `pattern`, repeated.
    void push(const QByteArray& pattern, qint64 budget) {
        while (sent < budget) {
            const qint64 at = sent % pattern.size();
            const qint64 n = ::send(fd, pattern.constData() + at, size_t(std::min(pattern.size() - at, budget - sent)), MSG_NOSIGNAL);
            if (n <= 0)
                return; // full, or not connected yet
            sent += n;
        }
    }
};

} // namespace

TEST(HttpServerLoad, ClientsThatNeverReadHoldBoundedMemoryAndOthersAreServed) {
    constexpr int clients = 200;
    constexpr qint64 budget = 256 * 1024; // per client: about 4700 requests
    qint64 answered = 0;
    HttpServer::Options o;
    o.maxRequestsPerConnection = 1 << 30; // the bound on answers alone keeps memory down
    o.requestTimeoutMs = 4000;
    HttpServer server(
        [&answered](const QString&, const QByteArray&, const QString&) {
            ++answered;
            return Reply{200, QJsonObject{{QStringLiteral("partner"), QJsonObject{}}}};
        },
        o);
    server.setListenBacklogSize(clients + 16);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QByteArray request = "POST /api/partner/sync HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}";

    const qint64 before = residentKiB();
    std::vector<std::unique_ptr<Flooder>> flood;
    for (int i = 0; i < clients; ++i) // 127.1.<i>.1: a /24 each
        flood.push_back(std::make_unique<Flooder>(0x7F010001u | (quint32(i) << 8), server.serverPort()));
    ASSERT_TRUE(zovaz::test::waitFor([&] { return server.openConnections() == clients; }, 10000));

    // Until neither side moves any more.
    qint64 sent = 0;
    for (int still = 0, last = -1; still < 10;) {
        sent = 0;
        for (auto& f : flood) {
            f->push(request, budget);
            sent += f->sent;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        still = sent + answered == last ? still + 1 : 0;
        last = int(sent + answered);
    }
    const qint64 grown = residentKiB() - before;
    const qint64 held = server.pendingOutputBytes();

    // Another client is answered meanwhile.
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, server.serverPort());
    other.write(request);
    QByteArray got;
    ASSERT_TRUE(zovaz::test::waitFor([&] {
        got += other.readAll();
        return got.contains("\r\n\r\n{\"partner\":{}}");
    }));
    EXPECT_TRUE(got.startsWith("HTTP/1.1 200 "));

    // Each flooding client holds at most the bound and one answer, and the
    // server stopped reading them: most of what they sent waits in the kernel.
    EXPECT_LE(held, clients * (o.maxPendingOutputBytes + 512));
    // AddressSanitizer keeps freed memory aside and pads every block: the
    // process's size says nothing of the server's there.
    if (!addressSanitized) {
        EXPECT_LT(grown, 48 * 1024) << "KiB";
    }
    EXPECT_LT(answered, sent / request.size() / 4);

    // Clients that never take their answers are let go.
    other.close();
    EXPECT_TRUE(zovaz::test::waitFor([&] { return server.openConnections() == 0; }, 20000));
}
