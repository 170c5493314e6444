/*
 * Runs an HttpServer on a loopback port against client sockets and checks the status codes sent
 * back and whether the connection stays open. Fixture owns the server and notes the action of each
 * request that reaches the handler, so a test can also show that a request never got that far.
 * Most tests build a request with post() and pass it to exchange(), which runs the event loop
 * while it collects answers. The limits under test are set through HttpServer::Options before the
 * Fixture is made.
 */
#include "server/HttpServer.h"

#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zovaz::pairing;

namespace {

// A server on loopback whose handler records what reached it.
struct Fixture {
    // Declared before the server, so it is destroyed after it: the handler appends here through
    // `this`.
    QStringList actions;
    HttpServer server;

    explicit Fixture(HttpServer::Options o = {})
        : server(
              [this](const QString& action, const QByteArray& body, const QString&) {
                  actions.append(action);
                  return Reply{200, QJsonObject{{QStringLiteral("len"), body.size()}}};
              },
              o) {
        // Port 0 lets the system pick a free port, so tests ask serverPort() for it.
        server.listen(QHostAddress::LocalHost, 0);
    }
};

struct Answer {
    QList<int> statuses;
    bool closed = false;
};

// Writes `bytes` and collects the answers until `expected` came or the peer closed.
Answer exchange(QTcpSocket& socket, const QByteArray& bytes, int expected, int waitMs = 3000) {
    // Empty `bytes` means only listen, for a peer that should speak first or whose request was
    // already written.
    if (!bytes.isEmpty())
        socket.write(bytes);
    Answer a;
    QByteArray got;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < waitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        got += socket.readAll();
        // Rebuilt from all bytes received so far, so a status line that arrives in pieces is read
        // again on the next round.
        a.statuses.clear();
        // "HTTP/1.1 " is 9 characters long, so the code starts at `at + 9`: "HTTP/1.1 503" gives
        // 503. The search covers bodies too, so a handler's reply must not contain that text.
        for (qsizetype at = got.indexOf("HTTP/1.1 "); at >= 0; at = got.indexOf("HTTP/1.1 ", at + 1))
            a.statuses.append(got.mid(at + 9, 3).toInt());
        // Tested after readAll(), so an answer sent just before the close is still counted. A
        // connection attempt that failed ends in this state too and shows as closed with no
        // status.
        if (socket.state() == QAbstractSocket::UnconnectedState) {
            a.closed = true;
            break;
        }
        // With `expected` 0 no number of answers ends the wait: it lasts until the peer closes or
        // the time is up. With a positive count, `closed` only tells what had happened by the time
        // the last awaited answer came.
        if (expected > 0 && a.statuses.size() >= expected)
            break;
    }
    return a;
}

// `extra` goes in front of the blank line that ends the head, so each header in it must bring its
// own "\r\n".
QByteArray post(const QByteArray& path, const QByteArray& body, const QByteArray& extra = {}) {
    return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n" + extra + "\r\n" + body;
}

} // namespace

// Where the end of the request is known, as for 404 and 405 here, the connection is kept. Without
// a usable length the server could not tell the rest of the body from the next request, so 411 and
// 501 close it. The 413 and 431 cases use default options and need limits below 3000 bytes of body
// and 9000 of head.
TEST(HttpServer, AnswersEachRequestAndLimitsWhatItReads) {
    struct Case {
        const char* name;
        QByteArray request;
        int status;
        bool closes;
    } cases[] = {
        {"a request", post("/api/partner/sync", "{}"), 200, false},
        {"unknown path", post("/other", "{}"), 404, false},
        {"not POST", "GET /api/partner/sync HTTP/1.1\r\nHost: x\r\n\r\n", 405, false},
        {"no length", "POST /api/partner/sync HTTP/1.1\r\nHost: x\r\n\r\n{}", 411, true},
        {"chunked", "POST /api/partner/sync HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 501, true},
        {"body too large", post("/api/partner/sync", QByteArray(3000, ' ')), 413, true},
        {"head too large", post("/api/partner/sync", "{}", "X-Pad: " + QByteArray(9000, 'a') + "\r\n"), 431, true},
        {"garbage", "hello\r\n\r\n", 400, true},
        {"asks to close", post("/api/partner/sync", "{}", "Connection: close\r\n"), 200, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, f.server.serverPort());
        // For a closing case, waiting for the close also shows that bytes left over, such as the
        // chunked body, do not draw a second answer.
        const Answer a = exchange(socket, c.request, c.closes ? 0 : 1);
        ASSERT_EQ(a.statuses.size(), 1) << c.name;
        EXPECT_EQ(a.statuses[0], c.status) << c.name;
        EXPECT_EQ(a.closed, c.closes) << c.name;
    }
}

TEST(HttpServer, KeepsTheConnectionForPipelinedRequests) {
    Fixture f;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, f.server.serverPort());
    // The second body has 7 bytes. Without the last three, the first piece holds all of "create",
    // the head of "join" and `{"a"`, so "join" must wait for the rest.
    const QByteArray two = post("/api/partner/create", "{}") + post("/api/partner/join", "{\"a\":1}");
    // Sent in two pieces cut in the middle of the second request.
    socket.write(two.left(two.size() - 3));
    const Answer first = exchange(socket, {}, 1);
    const Answer second = exchange(socket, two.right(3), 1);
    // Each exchange() starts with an empty buffer, so the two lists do not overlap and can be
    // joined.
    EXPECT_EQ(first.statuses + second.statuses, (QList<int>{200, 200}));
    EXPECT_FALSE(second.closed);
    EXPECT_EQ(f.actions, (QStringList{"create", "join"}));
}

TEST(HttpServer, ClosesSlowRequestsAndRefusesBeyondItsConnections) {
    HttpServer::Options o;
    o.requestTimeoutMs = 200;
    o.maxConnections = 1;
    Fixture f(o);
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, f.server.serverPort());
    // No blank line follows, so the head never ends and the request timeout has to act.
    slow.write("POST /api/partner/sync HTTP/1.1\r\n");
    // The slow client must hold the single place before the other connects, or the wrong one could
    // be refused.
    ASSERT_TRUE(zovaz::test::waitFor([&] { return f.server.openConnections() == 1; }));
    QTcpSocket extra;
    extra.connectToHost(QHostAddress::LocalHost, f.server.serverPort());
    // Nothing is sent here: the 503 comes without waiting for a request.
    const Answer refused = exchange(extra, {}, 0);
    EXPECT_EQ(refused.statuses, QList<int>{503});
    EXPECT_TRUE(refused.closed);
    // The 408 may have arrived during the exchange above; it then waits in the socket's buffer and
    // is read here.
    const Answer timedOut = exchange(slow, {}, 0);
    EXPECT_EQ(timedOut.statuses, QList<int>{408});
    EXPECT_TRUE(timedOut.closed);
    EXPECT_TRUE(f.actions.isEmpty());
}

TEST(HttpServer, ServesTlsWithTheGivenCertificate) {
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty() || !QSslSocket::supportsSsl())
        GTEST_SKIP() << "no openssl to make a certificate, or no TLS backend";
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    // "-nodes" leaves the key unencrypted, so QSslKey needs no passphrase. The alternative name
    // must match the host the client connects to below, as the client checks it.
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", cert,
                   "-days", "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"});
    ASSERT_TRUE(openssl.waitForFinished(20000) && openssl.exitCode() == 0);
    QFile c(cert), k(key);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly));
    const QList<QSslCertificate> chain = QSslCertificate::fromData(c.readAll(), QSsl::Pem);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem));
    // The server asks for no client certificate.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    HttpServer::Options o;
    o.tls = tls;
    Fixture f(o);

    // A client that trusts the certificate gets its answer over TLS.
    QSslSocket socket;
    // The certificate is self-signed, so it serves as its own authority in the client's list.
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.setCaCertificates(chain);
    socket.setSslConfiguration(trusting);
    socket.connectToHostEncrypted(QStringLiteral("localhost"), f.server.serverPort());
    // QSslSocket holds back data written before the handshake is done and sends it encrypted
    // afterwards.
    const Answer a = exchange(socket, post("/api/partner/sync", "{}"), 1);
    EXPECT_EQ(a.statuses, QList<int>{200});
    EXPECT_TRUE(socket.isEncrypted());

    // Plain HTTP on the TLS port gets nothing: the failed handshake ends the
    // connection (the limit is a safety net, not a window to watch).
    QTcpSocket plain;
    plain.connectToHost(QHostAddress::LocalHost, f.server.serverPort());
    const Answer none = exchange(plain, post("/api/partner/sync", "{}"), 1, 10000);
    EXPECT_TRUE(none.statuses.isEmpty());
    EXPECT_TRUE(none.closed);
    // One entry, from the TLS client: the plain request never reached the handler.
    EXPECT_EQ(f.actions, QStringList{"sync"});
}

namespace {

// A client socket bound to `from` (any address of 127.0.0.0/8 is this machine).
std::unique_ptr<QTcpSocket> clientFrom(const char* from, quint16 port) {
    auto socket = std::make_unique<QTcpSocket>();
    // Binding has to come before connecting, as it sets the source address the server sees.
    socket->bind(QHostAddress(QString::fromLatin1(from)));
    socket->connectToHost(QHostAddress::LocalHost, port);
    return socket;
}

} // namespace

TEST(HttpServer, SharesItsConnectionsOutAmongAddressesAndNetworks) {
    HttpServer::Options o;
    o.maxConnectionsPerAddress = 2;
    o.maxConnectionsPerNetwork = 3;
    Fixture f(o);
    const quint16 port = f.server.serverPort();
    struct Case {
        const char* from;
        int status;
        bool closes;
    } cases[] = {
        {"127.0.0.1", 200, false}, {"127.0.0.1", 200, false}, {"127.0.0.1", 503, true}, // the address's share
        {"127.0.0.2", 200, false}, {"127.0.0.3", 503, true},                            // the network's share
        {"127.0.1.1", 200, false},                                                      // another network
    };
    // Keeps the client sockets alive: destroying one would close it and give its share back too
    // early.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    int open = 0;
    for (const Case& c : cases) {
        held.push_back(clientFrom(c.from, port));
        const Answer a = exchange(*held.back(), post("/api/partner/sync", "{}"), c.closes ? 0 : 1);
        ASSERT_EQ(a.statuses.size(), 1) << c.from;
        EXPECT_EQ(a.statuses[0], c.status) << c.from;
        EXPECT_EQ(a.closed, c.closes) << c.from;
        open += c.closes ? 0 : 1;
        // A refused connection's share comes back once the server let it go.
        ASSERT_TRUE(zovaz::test::waitFor([&] { return f.server.openConnections() == open; })) << c.from;
    }
    // A share given back is there for the next connection.
    held.front()->abort();
    ASSERT_TRUE(zovaz::test::waitFor([&] { return f.server.openConnections() == 3; }));
    auto again = clientFrom("127.0.0.1", port);
    EXPECT_EQ(exchange(*again, post("/api/partner/sync", "{}"), 1).statuses, QList<int>{200});
}

TEST(HttpServer, EndsAKeptAliveConnectionAfterSoManyRequestsOrSoLong) {
    // In each case the other limit is out of reach: 60000 ms outlasts the 5000 ms wait, and one
    // request is far from 1000.
    struct Case {
        const char* name;
        int maxRequests;
        int lifetimeMs;
        int requests;       // sent one after the other
        QList<int> answers; // answered before the close
    } cases[] = {
        {"the third request is the last", 3, 60000, 5, {200, 200, 200}},
        {"an old connection closes without a further request", 1000, 300, 1, {200}},
    };
    for (const Case& c : cases) {
        HttpServer::Options o;
        o.maxRequestsPerConnection = c.maxRequests;
        o.maxConnectionLifetimeMs = c.lifetimeMs;
        Fixture f(o);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, f.server.serverPort());
        QByteArray requests;
        for (int i = 0; i < c.requests; ++i)
            requests += post("/api/partner/sync", "{}");
        // All requests go out in one write. In the first case the fourth and fifth arrive behind
        // the last one allowed and must stay unanswered.
        const Answer a = exchange(socket, requests, 0, 5000);
        EXPECT_EQ(a.statuses, c.answers) << c.name;
        EXPECT_TRUE(a.closed) << c.name;
    }
}
