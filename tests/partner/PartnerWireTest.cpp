// The pairing client over real sockets: against the pairing server on loopback,
// and against a scripted server that answers badly on purpose.

#include "app/partner/HttpPartnerTransport.h"
#include "app/partner/PartnerService.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Scheduler.h"
#include "platform/sim/MemorySecretStore.h"
#include "server/HttpServer.h"
#include "server/PairingRules.h"
#include "server/PairingStore.h"

#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace zovaz;
using Status = PartnerService::Status;

namespace {

// Runs the event loop (and the scheduler's posted work) until `done` or 5 s.
bool waitUntil(const std::function<bool()>& done, ManualScheduler* scheduler = nullptr, int ms = 5000) {
    return zovaz::test::waitFor(
        [&] {
            if (scheduler)
                scheduler->runPosted();
            return done();
        },
        ms);
}

// The pairing server on loopback, on a clock the test moves.
struct LoopbackServer {
    QTemporaryDir dir;
    double now = 1'800'000'000.0;
    pairing::PairingStore store{dir.filePath(QStringLiteral("p.sqlite")), QStringLiteral("wire-test")};
    pairing::Limits limits;
    std::unique_ptr<pairing::PairingRules> rules;
    std::unique_ptr<pairing::HttpServer> http;

    explicit LoopbackServer(pairing::Limits l = {}, pairing::HttpServer::Options options = {}) : limits(l) {
        store.open();
        rules = std::make_unique<pairing::PairingRules>(
            store, [this] { return now; }, limits);
        http = std::make_unique<pairing::HttpServer>(
            [this](const QString& a, const QByteArray& b, const QString& peer) { return rules->handle(a, b, peer); }, options);
        http->listen(QHostAddress::LocalHost, 0);
    }
    QString base() const { return QStringLiteral("%1://127.0.0.1:%2").arg(http->isTls() ? "https" : "http").arg(http->serverPort()); }
};

// One app: its own defaults, secret store and transport, on virtual time.
struct App {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    Defaults defaults;
    MemorySecretStore secrets;
    HttpPartnerTransport transport;
    PartnerService svc;
    QList<PartnerGift> gifts;

    App(const QString& base, const QString& name)
        : transport([base] { return base; }), svc(PartnerServices{clock, scheduler, defaults, secrets, transport, [name] { return name; },
                                                                  [] { return QStringLiteral("zovaz"); }, [] { return QString(); }}) {
        svc.onGift = [this](PartnerGift g) { gifts.append(g); };
    }
    bool wait(const std::function<bool()>& done) { return waitUntil(done, &scheduler); }
    // One poll, answered.
    void poll() {
        scheduler.advance(PartnerService::pollInterval);
        wait([this] { return !svc.syncing(); });
    }
};

} // namespace

TEST(PartnerWire, TwoAppsPairExchangeGiftsAndOneLeaves) {
    LoopbackServer server;
    App a(server.base(), QStringLiteral("Tekir"));
    App b(server.base(), QStringLiteral("Pamuk"));

    a.svc.create();
    ASSERT_TRUE(a.wait([&] { return a.svc.status() == Status::waiting; }));
    EXPECT_FALSE(a.svc.busy());
    const QString code = a.svc.code();
    ASSERT_EQ(code.size(), 8);
    a.poll();
    EXPECT_EQ(a.svc.status(), Status::waiting) << "nobody joined yet";

    b.svc.join(code.left(4).toLower() + QStringLiteral("-") + code.right(4));
    ASSERT_TRUE(b.wait([&] { return b.svc.status() == Status::linked; }));
    EXPECT_EQ(b.svc.partner()->name, "Tekir");
    EXPECT_EQ(b.svc.slot(), "B");

    a.poll();
    ASSERT_EQ(a.svc.status(), Status::linked);
    EXPECT_EQ(a.svc.partner()->name, "Pamuk");

    a.svc.sendGift(PartnerGift::fish);
    a.wait([&] { return !a.svc.syncing(); });
    b.poll();
    EXPECT_EQ(b.gifts, QList<PartnerGift>{PartnerGift::fish});
    b.poll();
    EXPECT_EQ(b.gifts.size(), 1) << "delivered once";

    b.svc.leave();
    EXPECT_EQ(b.svc.status(), Status::off);
    // The leave goes out without waiting for its answer; let it reach the server.
    ASSERT_TRUE(a.wait([&] {
        const auto sides = server.store.sides(code);
        return sides && sides->size() == 2 && sides->at(1).left;
    }));
    a.poll();
    EXPECT_EQ(a.svc.status(), Status::partnerLeft);
    a.svc.leave();
    EXPECT_EQ(a.svc.status(), Status::off);
}

TEST(PartnerWire, WhatTheRealServerAnswersAndWhatTheUserSees) {
    pairing::Limits limits;
    limits.attemptBurst = 5; // every app here has the same address: create, join, then three more
    LoopbackServer server(limits);
    App a(server.base(), QStringLiteral("Tekir"));
    App b(server.base(), QStringLiteral("Pamuk"));
    App c(server.base(), QStringLiteral("Üçüncü"));
    a.svc.create();
    ASSERT_TRUE(a.wait([&] { return a.svc.status() == Status::waiting; }));
    b.svc.join(a.svc.code());
    ASSERT_TRUE(b.wait([&] { return b.svc.status() == Status::linked; }));

    struct Case {
        const char* name;
        QString typed;
        QString message;
    } cases[] = {
        {"no such code", QStringLiteral("ZZZZ-2222"), QStringLiteral("Kod bulunamadı")},
        {"taken", a.svc.code(), QStringLiteral("Bu kod başka biriyle eşleşmiş")},
        {"taken again", a.svc.code(), QStringLiteral("Bu kod başka biriyle eşleşmiş")},
        {"too many attempts", a.svc.code(), QStringLiteral("Çok fazla deneme yaptın, biraz sonra tekrar dene")},
    };
    for (const Case& k : cases) {
        c.svc.join(k.typed);
        ASSERT_TRUE(c.wait([&] { return !c.svc.busy() && c.svc.message(); })) << k.name;
        EXPECT_EQ(*c.svc.message(), k.message) << k.name;
        EXPECT_EQ(c.svc.status(), Status::off) << k.name;
    }

    // The server forgot an idle pairing: the next sync ends it on this side.
    server.now += server.limits.idleTtl + 1;
    server.rules->sweep();
    a.poll();
    EXPECT_EQ(a.svc.status(), Status::off);
    EXPECT_EQ(a.svc.message(), QStringLiteral("Eşleşme sona erdi, yeniden eşleşebilirsin"));
    EXPECT_FALSE(a.defaults.contains("partner.code"));
}

namespace {

// A server that answers each request with the next scripted behaviour.
struct ScriptedServer {
    struct Step {
        QByteArray response; // written as it is; empty: close without answering
        int delayMs = 0;
        bool endless = false; // then a body that never ends, as fast as it is taken
        int trickleMs = 0;    // then a byte of body this often, for ever
        qint64 bodyBytes = 0; // then so many bytes of body, as fast as they are taken
        QByteArray flood{};   // then this, over and over, from a thread of its own, so
                              // the body comes faster than the client can parse it
    };
    QTcpServer server;
    QList<Step> script;
    QList<QTcpSocket*> sockets;
    int requests = 0;   // requests read in full
    QList<QByteArray> lines; // their request lines ("POST /api/partner/sync HTTP/1.1")
    qint64 sent = 0;    // bytes the kernel took from the server
    int closed = 0;     // connections the client ended (or the server, after a step)
    std::atomic<qint64> flooded{0}; // bytes the flooding threads got out
    std::atomic<int> floodsEnded{0}; // floods whose connection the client ended
    std::atomic<bool> stop{false};
    std::vector<std::thread> floods;

    ~ScriptedServer() {
        stop = true;
        for (std::thread& t : floods)
            t.join();
    }
    // Sends spaces on a copy of the socket until the client ends the
    // connection, or for a minute at most.
    void flood(QTcpSocket* s, const QByteArray& block) {
        s->waitForBytesWritten(1000);
        const int fd = ::dup(int(s->socketDescriptor()));
        floods.emplace_back([this, fd, block] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!stop && std::chrono::steady_clock::now() < until) {
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, 100) <= 0)
                    continue;
                const ssize_t n = ::send(fd, block.constData(), size_t(block.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
                if (n > 0)
                    flooded += n;
                else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                    ++floodsEnded;
                    break;
                }
            }
            ::close(fd);
        });
        // This thread, the app's own, is busy for a while (as when it draws):
        // the connection must not read on meanwhile past the reply's bound.
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }

    ScriptedServer() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                sockets.append(s);
                // What the kernel holds for the client stays small, so what
                // was sent is what the client read, give or take its buffer.
                s->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 65536);
                QObject::connect(s, &QTcpSocket::bytesWritten, s, [this](qint64 n) { sent += n; });
                QObject::connect(s, &QTcpSocket::disconnected, s, [this] { ++closed; });
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0 || script.isEmpty())
                        return;
                    const qsizetype at = buffer->toLower().indexOf("content-length:");
                    const int length = buffer->mid(at + 15, buffer->indexOf("\r\n", at) - at - 15).trimmed().toInt();
                    if (buffer->size() < end + 4 + length)
                        return;
                    lines.append(buffer->left(buffer->indexOf("\r\n")));
                    buffer->clear();
                    ++requests;
                    const Step step = script.takeFirst();
                    QTimer::singleShot(step.delayMs, s, [this, s, step] {
                        if (step.response.isEmpty()) {
                            s->abort();
                            return;
                        }
                        s->write(step.response);
                        if (!step.flood.isEmpty()) {
                            flood(s, step.flood);
                        } else if (step.endless) {
                            auto more = [s] {
                                while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 65536)
                                    s->write(QByteArray(16384, ' '));
                            };
                            QObject::connect(s, &QTcpSocket::bytesWritten, s, more);
                            more();
                        } else if (step.bodyBytes > 0) {
                            auto left = std::make_shared<qint64>(step.bodyBytes);
                            auto more = [s, left] {
                                while (*left > 0 && s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 65536) {
                                    const qint64 n = std::min<qint64>(*left, 16384);
                                    s->write(QByteArray(n, ' '));
                                    *left -= n;
                                }
                            };
                            QObject::connect(s, &QTcpSocket::bytesWritten, s, more);
                            more();
                        } else if (step.trickleMs > 0) {
                            auto* tick = new QTimer(s);
                            QObject::connect(tick, &QTimer::timeout, s, [s] { s->write(" "); });
                            tick->start(step.trickleMs);
                        } else {
                            s->disconnectFromHost();
                        }
                    });
                });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
};

// A loopback port that nothing listens on for as long as it is held: bound
// here and never listened on, so a connection to it is refused. (A fixed port
// may be any program's on the machine the test runs on.)
struct ClosedPort {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    quint16 port = 0;
    ClosedPort() {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0)
            port = ntohs(at.sin_port);
    }
    ~ClosedPort() { ::close(fd); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
};

QByteArray http(int status, const QByteArray& body, const QByteArray& extra = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

} // namespace

TEST(PartnerWire, BadAnswersFromAScriptedServer) {
    struct Case {
        const char* name;
        ScriptedServer::Step step;
        std::optional<int> status; // nullopt: no reply
        QJsonObject body;
        bool whole = false; // the body came whole and is a JSON object
    } cases[] = {
        {"ok", {http(200, R"({"partner":{"age":3}})")}, 200, {{"partner", QJsonObject{{"age", 3}}}}, true},
        {"an empty object", {http(200, "{}")}, 200, {}, true},
        {"not JSON", {http(200, "<html>hello</html>")}, 200, {}},
        {"a JSON array", {http(200, "[1,2]")}, 200, {}},
        {"empty body", {http(200, "")}, 200, {}},
        {"cut-off JSON", {http(200, R"({"partner":{"age")")}, 200, {}},
        {"an object and more", {http(200, R"({"partner":null} {})")}, 200, {}},
        {"429", {http(429, "Too many")}, 429, {}},
        {"503", {http(503, "")}, 503, {}},
        {"redirect: not followed", {http(302, "", "Location: http://127.0.0.1:1/elsewhere\r\n")}, 302, {}},
        {"slow but in time", {http(200, "{}"), 100}, 200, {}, true},
        {"too slow", {http(200, "{}"), 1500}, std::nullopt, {}},
        {"endless body: not read", {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{", 0, true}, 200, {}},
        {"declared too large", {"HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n{", 0, false, 50}, 200, {}},
        {"trickling past the deadline", {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{", 0, false, 100}, kPartnerNoAnswerInTime, {}},
        {"dropped", {QByteArray()}, std::nullopt, {}},
        {"not HTTP", {"SSH-2.0-nope\r\n\r\n"}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        ScriptedServer server;
        server.script = {c.step};
        HttpPartnerTransport transport([&] { return server.base(); });
        transport.setTimeoutMs(500);
        bool done = false;
        std::optional<PartnerReply> got;
        transport.post(PartnerAction::sync, {{"code", "ABCD2345"}}, [&](std::optional<PartnerReply> r) {
            done = true;
            got = std::move(r);
        });
        ASSERT_TRUE(waitUntil([&] { return done; })) << c.name;
        EXPECT_EQ(got.has_value(), c.status.has_value()) << c.name;
        if (got && c.status) {
            EXPECT_EQ(got->status, *c.status) << c.name;
            EXPECT_EQ(got->body, c.body) << c.name;
            if (*c.status == 200) {
                EXPECT_EQ(got->whole, c.whole) << c.name;
            }
        }
    }

    // No server at all, and an address that is not allowed.
    const ClosedPort nobody;
    ASSERT_NE(nobody.port, 0);
    for (const QString& base : {QStringLiteral("http://127.0.0.1:%1").arg(nobody.port), QStringLiteral("http://example.org")}) {
        HttpPartnerTransport transport([&] { return base; });
        bool done = false;
        std::optional<PartnerReply> got = PartnerReply{};
        transport.post(PartnerAction::create, {}, [&](std::optional<PartnerReply> r) {
            done = true;
            got = r;
        });
        EXPECT_FALSE(done) << "never inside the call";
        ASSERT_TRUE(waitUntil([&] { return done; })) << base.toStdString();
        EXPECT_FALSE(got.has_value()) << base.toStdString();
    }
}

TEST(PartnerWire, TheServiceOverAScriptedServerKeepsThePairingThroughErrors) {
    ScriptedServer server;
    App a(server.base(), QStringLiteral("Tekir"));
    a.transport.setTimeoutMs(500);
    server.script = {{http(200, R"({"code":"ABCD2345","secret":"s"})")}};
    a.svc.create();
    ASSERT_TRUE(a.wait([&] { return a.svc.status() == Status::waiting; }));
    // A 200 whose body is not a whole JSON object is the server failing: the
    // partner is kept, and so is the pairing; only a whole answer without a
    // partner says the partner left.
    const QString failing = QStringLiteral("Bir hata oluştu, tekrar dene");
    struct Case {
        const char* name;
        ScriptedServer::Step step;
        Status status;
        QString message;
    } cases[] = {
        {"partner", {http(200, R"({"partner":{"age":1,"name":"Pamuk"}})")}, Status::linked, {}},
        {"not JSON", {http(200, "<html>Bad gateway</html>")}, Status::linked, failing},
        {"a JSON array", {http(200, "[]")}, Status::linked, failing},
        {"truncated JSON", {http(200, R"({"partner":{"age":1,"na)")}, Status::linked, failing},
        {"empty body", {http(200, "")}, Status::linked, failing},
        {"cut by the server", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{}"}, Status::linked, failing},
        {"429", {http(429, "")}, Status::linked, QStringLiteral("Çok fazla deneme yaptın, biraz sonra tekrar dene")},
        {"dropped", {QByteArray()}, Status::linked, QStringLiteral("İnternet bağlantısı yok")},
        {"nothing in time", {http(200, "{}"), 1500}, Status::linked, QStringLiteral("İnternet bağlantısı yok")},
        {"trickling past the deadline",
         {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{", 0, false, 100},
         Status::linked,
         QStringLiteral("Eşleşme sunucusu yanıt vermedi, biraz sonra tekrar dene")},
        {"whole, without a partner", {http(200, R"({"partner":null})")}, Status::partnerLeft, {}},
        {"401", {http(401, "")}, Status::off, QStringLiteral("Eşleşme sona erdi, yeniden eşleşebilirsin")},
    };
    for (const Case& c : cases) {
        a.svc.setMessage(std::nullopt);
        server.script = {c.step};
        a.poll();
        EXPECT_EQ(a.svc.status(), c.status) << c.name;
        EXPECT_EQ(a.svc.message().value_or(QString()), c.message) << c.name;
        if (c.status == Status::linked) {
            ASSERT_TRUE(a.svc.partner().has_value()) << c.name;
            EXPECT_EQ(a.svc.partner()->name, "Pamuk") << c.name;
            EXPECT_TRUE(a.defaults.contains("partner.code")) << c.name;
        }
    }
    for (const QByteArray& line : server.lines)
        EXPECT_FALSE(line.contains("/leave")) << line.toStdString();
}

TEST(PartnerWire, AnAnswerOverItsBoundEndsItsConnectionAndTheNextSyncComes) {
    constexpr qint64 fiftyMB = 50 * 1024 * 1024;
    struct Case {
        const char* name;
        ScriptedServer::Step step;
    } cases[] = {
        {"endless body", {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{", 0, true}},
        {"endless body, kept alive", {"HTTP/1.1 200 OK\r\n\r\n{", 0, true}},
        {"50 MB declared and sent", {"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(fiftyMB) + "\r\n\r\n{", 0, false, 0, fiftyMB}},
        {"50 MB undeclared", {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{", 0, false, 0, fiftyMB}},
        {"endless body, faster than it can be read", {"HTTP/1.1 200 OK\r\n\r\n{", 0, false, 0, 0, QByteArray(256 * 1024, ' ')}},
        {"endless chunks of 16 KB, faster than they can be read",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", 0, false, 0, 0, "4000\r\n" + QByteArray(16384, ' ') + "\r\n"}},
    };
    for (const Case& c : cases) {
        ScriptedServer server;
        App a(server.base(), QStringLiteral("Tekir"));
        server.script = {{http(200, R"({"code":"ABCD2345","secret":"s"})")}};
        a.svc.create();
        ASSERT_TRUE(a.wait([&] { return a.svc.status() == Status::waiting; })) << c.name;
        server.script = {{http(200, R"({"partner":{"age":1,"name":"Pamuk"}})")}};
        a.poll();
        ASSERT_EQ(a.svc.status(), Status::linked) << c.name;
        const int before = server.closed;

        server.script = {c.step};
        a.poll();
        EXPECT_FALSE(a.svc.syncing()) << c.name << ": the answer is given up at its bound";
        // A cut answer says nothing of the partner: the server failed.
        EXPECT_EQ(a.svc.status(), Status::linked) << c.name;
        EXPECT_EQ(a.svc.message(), QStringLiteral("Bir hata oluştu, tekrar dene")) << c.name;
        // The client ends the connection: the server stops sending soon after
        // the bound, not at the end of the body (or never).
        EXPECT_TRUE(waitUntil([&] { return server.closed > before && (c.step.flood.isEmpty() || server.floodsEnded > 0); }, nullptr, 20000)) << c.name;
        EXPECT_LT(server.sent + server.flooded.load(), 16 * 1024 * 1024) << c.name;

        // The next sync goes out when it is due, and its answer is read.
        server.script = {{http(200, R"({"partner":{"age":1,"name":"Pamuk"}})")}};
        const int requests = server.requests;
        a.poll();
        EXPECT_EQ(server.requests, requests + 1) << c.name;
        EXPECT_EQ(a.svc.status(), Status::linked) << c.name;
    }
}

namespace {

QStringList warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg)
        warnings.append(text);
}

} // namespace

// A self-hosted server with a certificate of its own: until this system trusts
// that certificate, the user is told so (not that the internet is gone) and
// the log names the server; once the system's certificate store holds it, the
// pairing works.
TEST(PartnerWire, AServerCertificateIsTrustedOnlyThroughTheSystemStore) {
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty() || !QSslSocket::supportsSsl())
        GTEST_SKIP() << "no openssl to make a certificate, or no TLS backend";
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
                                              "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(openssl.waitForFinished(20000) && openssl.exitCode() == 0);
    QFile c(cert), k(key);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly));
    const QList<QSslCertificate> chain = QSslCertificate::fromData(c.readAll(), QSsl::Pem);
    pairing::HttpServer::Options options;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    options.tls = tls;
    LoopbackServer server({}, options);
    ASSERT_TRUE(server.base().startsWith("https://"));

    const QSslConfiguration system = QSslConfiguration::defaultConfiguration();
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    App a(server.base(), QStringLiteral("Tekir"));
    a.svc.create();
    const bool answered = a.wait([&] { return !a.svc.busy() && a.svc.message(); });
    qInstallMessageHandler(previous);
    ASSERT_TRUE(answered);
    EXPECT_EQ(a.svc.status(), Status::off);
    EXPECT_EQ(*a.svc.message(), QStringLiteral("Eşleşme sunucusunun sertifikası güvenilir değil"));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server.http->serverPort());
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const QString& w) { return w.contains(address); }))
        << warnings.join('\n').toStdString();

    // The system's store is where Qt takes the certificates it trusts from
    // (what update-ca-certificates fills); the app adds none of its own.
    QSslConfiguration trusting = system;
    trusting.addCaCertificates(chain);
    QSslConfiguration::setDefaultConfiguration(trusting);
    App b(server.base(), QStringLiteral("Tekir"));
    b.svc.create();
    const bool created = b.wait([&] { return b.svc.status() == Status::waiting; });
    QSslConfiguration::setDefaultConfiguration(system);
    EXPECT_TRUE(created) << b.svc.message().value_or(QString()).toStdString();
}
