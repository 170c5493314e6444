// The server behind a reverse proxy: whose address a request is counted
// against, read from the proxy's header only when the connection comes from a
// proxy the operator trusts.
#include "server/HttpServer.h"
#include "server/PairingRules.h"
#include "server/PairingStore.h"
#include "server/TrustedProxies.h"

#include "tests/support/WaitFor.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace zovaz::pairing;

TEST(TrustedProxies, TakeTheRightMostHopThatIsNotAProxyOfOurs) {
    TrustedProxies proxies;
    ASSERT_TRUE(proxies.add("127.0.0.1"));
    ASSERT_TRUE(proxies.add("10.1.0.0/16"));
    ASSERT_TRUE(proxies.add("::1"));
    // An empty text, a host name, a prefix longer than the 32 bits of IPv4 and a slash without a
    // prefix must be refused, each by a list of its own.
    for (const char* wrong : {"", "proxy.example.org", "10.1.0.0/40", "10.1.0.0/"})
        EXPECT_FALSE(TrustedProxies().add(wrong)) << wrong;
    using H = TrustedProxies::Header;
    // Ten thousand characters: of a quote left open before the proxy's
    // element, of a quoted string of escaped quotes before a proxy of ours,
    // and of proxies of ours after the client's.
    QByteArray openQuote = "for=198.51.100.9;x=\"";
    // Copied before the loop below makes openQuote longer, because both texts begin with the same
    // element and the same opening quote.
    QByteArray escapes = openQuote;
    while (openQuote.size() < 10000)
        openQuote += "\\\", for=203.0.113.1;";
    // The quote is never closed, since those in the loop are all escaped. The element after this
    // last comma must still be read as the proxy's.
    openQuote += ", for=198.51.100.7";
    while (escapes.size() < 10000)
        escapes += "\\\"";
    escapes += "\", for=10.1.2.3";
    QByteArray proxiesOfOurs = "for=198.51.100.9";
    // Each round adds 19 characters to the first 16, which makes 526 trusted hops to pass over
    // before the client's address is reached.
    while (proxiesOfOurs.size() < 10000)
        proxiesOfOurs += ", for=\"10.1.2.3:80\"";
    struct Case {
        const char* name;
        // The address the connection itself comes from. If it is not one of the proxies added
        // above, it is the answer whatever the headers say.
        const char* peer;
        // The one header that is read; an address in the other must make no difference.
        H header;
        QByteArray xForwardedFor;
        QByteArray forwarded;
        const char* client;
    } cases[] = {
        {"an untrusted peer's header is its own word", "192.0.2.9", H::xForwardedFor, "198.51.100.7", "", "192.0.2.9"},
        {"no header", "127.0.0.1", H::xForwardedFor, "", "", "127.0.0.1"},
        {"one hop", "127.0.0.1", H::xForwardedFor, "198.51.100.7", "", "198.51.100.7"},
        {"what the client sent stands left", "127.0.0.1", H::xForwardedFor, "203.0.113.1, 198.51.100.7", "", "198.51.100.7"},
        {"through two proxies of ours", "127.0.0.1", H::xForwardedFor, "203.0.113.1,198.51.100.7, 10.1.2.3", "", "198.51.100.7"},
        {"nothing but proxies of ours", "127.0.0.1", H::xForwardedFor, "10.1.2.3, 10.1.4.5", "", "10.1.2.3"},
        {"empty elements", "127.0.0.1", H::xForwardedFor, " , 198.51.100.7,,", "", "198.51.100.7"},
        {"with a port", "127.0.0.1", H::xForwardedFor, "198.51.100.7:4711", "", "198.51.100.7"},
        {"IPv6", "::1", H::xForwardedFor, "2001:db8::7", "", "2001:db8::7"},
        {"IPv6 with a port", "::1", H::xForwardedFor, "[2001:db8::7]:4711", "", "2001:db8::7"},
        {"IPv4 mapped into IPv6", "::ffff:127.0.0.1", H::xForwardedFor, "::ffff:198.51.100.7", "", "198.51.100.7"},
        {"garbage where the client should be", "127.0.0.1", H::xForwardedFor, "198.51.100.7, garbage", "", "127.0.0.1"},
        {"a name where the client should be", "127.0.0.1", H::xForwardedFor, "cafe", "", "127.0.0.1"},
        {"a short form where the client should be", "127.0.0.1", H::xForwardedFor, "198.51.7", "", "127.0.0.1"},
        {"garbage the client sent", "127.0.0.1", H::xForwardedFor, "garbage, 198.51.100.7", "", "198.51.100.7"},
        {"garbage before a proxy of ours", "127.0.0.1", H::xForwardedFor, "198.51.100.7, garbage, 10.1.2.3", "", "10.1.2.3"},
        {"the other header is not read", "127.0.0.1", H::xForwardedFor, "", "for=198.51.100.7", "127.0.0.1"},
        {"Forwarded", "127.0.0.1", H::forwarded, "198.51.100.8", "for=198.51.100.7;proto=https;by=127.0.0.1", "198.51.100.7"},
        {"Forwarded, several", "127.0.0.1", H::forwarded, "", "for=203.0.113.1, For=\"198.51.100.7\", for=10.1.2.3", "198.51.100.7"},
        {"Forwarded, quoted IPv6 with a port", "127.0.0.1", H::forwarded, "", "for=\"[2001:db8::7]:4711\";host=\"a,b\"", "2001:db8::7"},
        {"Forwarded, unknown", "127.0.0.1", H::forwarded, "", "for=198.51.100.7, for=unknown", "127.0.0.1"},
        {"Forwarded, without for", "127.0.0.1", H::forwarded, "", "for=198.51.100.7, proto=https", "127.0.0.1"},
        // What a client sends stands left of what the proxy appends
        // ("$http_forwarded, for=$remote_addr"): nothing in it changes how
        // the proxy's element reads, and nothing left of what cannot be read
        // counts.
        {"Forwarded, nothing from the client", "::1", H::forwarded, "", ", for=2001:db8::7", "2001:db8::7"},
        {"Forwarded, an open quote", "127.0.0.1", H::forwarded, "", "for=198.51.100.9;x=\", for=198.51.100.7", "198.51.100.7"},
        {"Forwarded, an open quote before a proxy of ours", "127.0.0.1", H::forwarded, "", "for=198.51.100.9;x=\", for=10.1.2.3",
         "10.1.2.3"},
        {"Forwarded, an escaped quote", "127.0.0.1", H::forwarded, "", "for=198.51.100.9;x=\"\\\", for=198.51.100.7", "198.51.100.7"},
        {"Forwarded, an escaped backslash and an escaped quote", "127.0.0.1", H::forwarded, "",
         "for=203.0.113.1;x=\"\\\\\", for=\"198.51.100.\\7\";y=\"a\\\"b,\\\\\"", "198.51.100.7"},
        {"Forwarded, a quoted comma left open", "127.0.0.1", H::forwarded, "",
         "for=198.51.100.9;x=\"a,b\", for=10.1.9.9;y=\"c, for=198.51.100.7", "198.51.100.7"},
        {"Forwarded, a quoted comma in the proxy's element", "127.0.0.1", H::forwarded, "",
         "for=203.0.113.1, for=198.51.100.7;x=\"a, for=203.0.113.2\"", "198.51.100.7"},
        {"Forwarded, for twice", "127.0.0.1", H::forwarded, "", "for=198.51.100.9, for=198.51.100.8;FOR=198.51.100.7", "127.0.0.1"},
        {"Forwarded, for twice before a proxy of ours", "127.0.0.1", H::forwarded, "", "for=198.51.100.9;for=198.51.100.8, for=10.1.2.3",
         "10.1.2.3"},
        {"Forwarded, a bare word after the value", "127.0.0.1", H::forwarded, "", "for=198.51.100.9, for=198.51.100.7 x", "127.0.0.1"},
        {"Forwarded, an empty value", "127.0.0.1", H::forwarded, "", "for=198.51.100.9, for=", "127.0.0.1"},
        {"Forwarded, spaces and empty pairs", "127.0.0.1", H::forwarded, "", "for=203.0.113.1 ,\tfor = 198.51.100.7 ;; proto=https;, ,",
         "198.51.100.7"},
        {"Forwarded, ten thousand characters of an open quote", "127.0.0.1", H::forwarded, "", openQuote, "198.51.100.7"},
        {"Forwarded, ten thousand characters of escapes", "127.0.0.1", H::forwarded, "", escapes, "198.51.100.9"},
        {"Forwarded, ten thousand characters of proxies of ours", "127.0.0.1", H::forwarded, "", proxiesOfOurs, "198.51.100.9"},
        {"Forwarded, an obfuscated client", "127.0.0.1", H::forwarded, "", "for=198.51.100.9, for=_hidden", "127.0.0.1"},
        {"Forwarded, an obfuscated client before a proxy of ours", "127.0.0.1", H::forwarded, "",
         "for=198.51.100.9, for=\"_hidden\", for=10.1.2.3", "10.1.2.3"},
        {"Forwarded, unknown before a proxy of ours", "127.0.0.1", H::forwarded, "",
         "for=198.51.100.9, for=unknown;proto=https, for=10.1.2.3", "10.1.2.3"},
        {"Forwarded, an obfuscated port", "::1", H::forwarded, "", "for=\"[2001:db8::7]:_p1\"", "2001:db8::7"},
    };
    for (const Case& c : cases) {
        // Only the choice of header changes between cases, the trusted addresses stay as added
        // above.
        proxies.setHeader(c.header);
        EXPECT_EQ(proxies.clientOf(QString::fromLatin1(c.peer), c.xForwardedFor, c.forwarded), QString::fromLatin1(c.client)) << c.name;
    }

    // Every line of the header counts, in order.
    const auto head = readRequestHead("POST /api/partner/sync HTTP/1.1\r\nX-Forwarded-For: 203.0.113.1\r\nContent-Length: 2\r\n"
                                      "x-forwarded-for: 198.51.100.7\r\nForwarded: for=192.0.2.1;x=\"\r\nForwarded: for=192.0.2.2",
                                      2048);
    ASSERT_TRUE(std::holds_alternative<RequestHead>(head));
    // Header names match in either case, and the values are joined with a comma in the order of
    // their lines, so a second line reads like more elements of the first.
    EXPECT_EQ(std::get<RequestHead>(head).xForwardedFor, "203.0.113.1, 198.51.100.7");
    // The open quote of the first line ends up before the second line's element, the same shape as
    // the open quote cases in the table.
    EXPECT_EQ(std::get<RequestHead>(head).forwarded, "for=192.0.2.1;x=\", for=192.0.2.2");
}

namespace {

// A reverse proxy on loopback in a few lines, as nginx's proxy_pass: each
// client connection gets a connection of its own to the server, from
// 127.0.0.1, and every request head the client's address after whatever the
// client sent: an X-Forwarded-For line ($proxy_add_x_forwarded_for), or, with
// `Forwarded`, that header's lines joined and replaced by one, as
// `proxy_set_header Forwarded "$http_forwarded, for=$remote_addr"` does.
class LoopbackProxy {
public:
    // Must match the header the server is told to read, or the server does not see the address
    // this proxy adds.
    enum Header { xForwardedFor, forwarded };
    explicit LoopbackProxy(quint16 upstream, Header header = xForwardedFor) : upstream_(upstream), header_(header) {
        // Port 0 lets the system choose a free one, which port() then reports.
        listener_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&listener_, &QTcpServer::newConnection, &listener_, [this] {
            // One signal may stand for several waiting connections, so all of them are taken.
            while (QTcpSocket* client = listener_.nextPendingConnection())
                relay(client);
        });
    }
    quint16 port() const { return listener_.serverPort(); }

private:
    void relay(QTcpSocket* client) {
        // The upstream socket is a child of the client's, so deleting the client also deletes it.
        auto* server = new QTcpSocket(client);
        server->bind(QHostAddress::LocalHost);
        server->connectToHost(QHostAddress::LocalHost, upstream_);
        // Taken while the client is connected, since a socket that has disconnected no longer has
        // a peer address.
        const QByteArray from = client->peerAddress().toString().toLatin1();
        const Header header = header_;
        // Held by shared pointer because the lambda copies what it captures, while a half-received
        // request has to last from one readyRead to the next.
        auto buffer = std::make_shared<QByteArray>();
        // Bytes of the current request's body still to be passed on. Zero means that the buffer
        // begins with a new head.
        auto bodyLeft = std::make_shared<qsizetype>(0);
        QObject::connect(client, &QTcpSocket::readyRead, server, [=] {
            buffer->append(client->readAll());
            // One read may bring part of a request or several at once, so this goes on until the
            // buffer is empty or holds an incomplete head.
            while (!buffer->isEmpty()) {
                if (*bodyLeft > 0) {
                    // With a body of 40 bytes of which 25 have arrived, 25 are sent on and 15 stay
                    // due for the next read. Body bytes are never searched for a head.
                    const qsizetype n = std::min(*bodyLeft, buffer->size());
                    server->write(buffer->left(n));
                    buffer->remove(0, n);
                    *bodyLeft -= n;
                    continue;
                }
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                // The blank line has not arrived yet; what is there stays in the buffer until more
                // comes.
                if (end < 0)
                    return;
                // Uses the server's own parser, so both agree where a body ends. A head it cannot
                // read counts as having no body and is still passed on, leaving the answer to the
                // server.
                const auto head = readRequestHead(buffer->left(end), 1 << 20);
                *bodyLeft = std::holds_alternative<RequestHead>(head) ? std::get<RequestHead>(head).contentLength : 0;
                QByteArray out;
                if (header == xForwardedFor) {
                    // The two extra characters keep the line break of the last header line. The
                    // new line comes after all that the client sent, so once the lines are joined
                    // the proxy's address stands rightmost.
                    out = buffer->left(end + 2) + "X-Forwarded-For: " + from + "\r\n";
                } else {
                    // Splitting at the line feed leaves a carriage return on the lines, which
                    // trimmed() takes off before a clean line break is added.
                    for (const QByteArray& line : buffer->left(end).split('\n')) {
                        if (!line.trimmed().toLower().startsWith("forwarded:"))
                            out += line.trimmed() + "\r\n";
                    }
                    const QByteArray sent =
                        std::holds_alternative<RequestHead>(head) ? std::get<RequestHead>(head).forwarded : QByteArray();
                    out += "Forwarded: " + sent + ", for=" + from + "\r\n";
                }
                server->write(out + "\r\n");
                // Takes off the head and its four-character end, so that the body is now at the
                // front for the branch above.
                buffer->remove(0, end + 4);
            }
        });
        QObject::connect(server, &QTcpSocket::readyRead, client, [=] { client->write(server->readAll()); });
        // disconnectFromHost first sends what is still waiting to be written, so the client gets
        // the end of the answer before the close.
        QObject::connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }

    // Accepted sockets are children of the listener, so they and their upstream connections go
    // when the proxy does.
    QTcpServer listener_;
    quint16 upstream_;
    Header header_;
};

// A kept-alive client connection from a loopback address of its own.
class ProxiedClient {
public:
    ProxiedClient(const char* from, quint16 port) {
        // Has to come before the connect. The tests give each client another 127.0.x.1, so that
        // each is in a /24 of its own and shares no allowance.
        socket_.bind(QHostAddress(QString::fromLatin1(from)));
        socket_.connectToHost(QHostAddress::LocalHost, port);
    }
    // Sends one request and waits for its answer: the status, 0 for none.
    int ask(const char* action, const QJsonObject& body, const QByteArray& extraHeaders = {}, QJsonObject* answer = nullptr) {
        const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
        socket_.write(QByteArray("POST /api/partner/") + action + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" +
                      extraHeaders + "Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json);
        QByteArray got;
        qsizetype end = -1;
        qsizetype length = -1;
        const bool done = zovaz::test::waitFor(
            [&] {
                // The condition is checked again and again while the answer arrives in pieces, so
                // the text is gathered across the calls.
                got += socket_.readAll();
                end = got.indexOf("\r\n\r\n");
                const qsizetype at = got.indexOf("Content-Length: ");
                // The header counts only once the whole head is there, and only if it stands
                // before the blank line, so the same words in a body are not taken for it. The
                // number begins 16 characters on, after "Content-Length: ".
                if (end >= 0 && at >= 0 && at < end)
                    length = got.mid(at + 16, got.indexOf("\r\n", at) - at - 16).toLongLong();
                // Waits for the whole body, or its rest would be read as the start of the next
                // answer on this connection. A closed connection ends the wait too, as nothing
                // more will come.
                return (length >= 0 && got.size() >= end + 4 + length) || socket_.state() == QAbstractSocket::UnconnectedState;
            },
            10000);
        // In this case `answer` is left as the caller had it.
        if (!done || length < 0)
            return 0;
        if (answer)
            *answer = QJsonDocument::fromJson(got.mid(end + 4, length)).object();
        // The status follows the nine characters of "HTTP/1.1 ".
        return got.mid(9, 3).toInt();
    }

private:
    QTcpSocket socket_;
};

} // namespace

namespace {

// The pairing server on loopback, its rules on a fixed clock, trusting
// 127.0.0.1 as its proxy.
struct ProxiedServer {
    // The rules get a store that is not open yet, so start() must come before the first request.
    // The fixed clock gives no attempts back, so the refusals counted do not depend on how long a
    // test runs. The handler captures `this`, so the object has to stay in place.
    explicit ProxiedServer(HttpServer::Options o)
        : store(dir.filePath(QStringLiteral("p.sqlite")), QStringLiteral("proxy-test")), rules(store, [] { return 1'800'000'000.0; }),
          server([this](const QString& action, const QByteArray& body, const QString& peer) { return rules.handle(action, body, peer); },
                 trusting(std::move(o))) {}

    // Works on its own copy of the options and only adds the address, so a header chosen by the
    // test is kept.
    static HttpServer::Options trusting(HttpServer::Options o) {
        o.trustedProxies.add(QStringLiteral("127.0.0.1"));
        return o;
    }
    // The store is opened first and the server listens only if that worked, so no request can meet
    // a closed store.
    bool start() { return store.open() && server.listen(QHostAddress::LocalHost, 0); }

    // Destruction runs the other way round: the server stops before the rules and the store it
    // calls into, and the directory goes last.
    QTemporaryDir dir;
    PairingStore store;
    PairingRules rules;
    HttpServer server;
};

} // namespace

TEST(HttpServer, BehindATrustedProxyEachClientIsCountedOnItsOwn) {
    HttpServer::Options o;
    // One connection an address: the proxy's many are not held to it.
    o.maxConnectionsPerAddress = 1;
    ProxiedServer served(o);
    ASSERT_TRUE(served.start());
    HttpServer& server = served.server;
    LoopbackProxy proxy(server.serverPort());

    // A guesser behind the proxy, naming itself someone else every time: the
    // proxy passes that on, left of its own word.
    ProxiedClient guesser("127.0.5.1", proxy.port());
    const QJsonObject wrong{{"code", "ZZZZ2222"}};
    int refused = 0;
    for (int i = 0; i < 12; ++i) {
        const int status = guesser.ask("join", wrong, "X-Forwarded-For: 10.0.0." + QByteArray::number(i) + "\r\n");
        EXPECT_TRUE(status == 404 || status == 429) << status;
        refused += status == 429;
    }
    EXPECT_EQ(refused, 2);

    // Two people pair and sync meanwhile, each over a connection of their own.
    ProxiedClient a("127.0.6.1", proxy.port());
    ProxiedClient b("127.0.7.1", proxy.port());
    QJsonObject created, joined, synced;
    ASSERT_EQ(a.ask("create", {{"name", "Tekir"}}, {}, &created), 200);
    // Shows that the guesser is still held back at the moment when A, behind the same proxy, is
    // served.
    EXPECT_EQ(guesser.ask("join", wrong), 429);
    const QString code = created.value("code").toString();
    ASSERT_EQ(b.ask("join", {{"name", "Pamuk"}, {"code", code}}, {}, &joined), 200);
    // 429 and not 401: failed joins and guessed secrets draw on the same attempts, and the guesser
    // has none left.
    EXPECT_EQ(guesser.ask("sync", {{"code", code}, {"slot", "A"}, {"secret", "guess"}}), 429);
    EXPECT_EQ(a.ask("sync", {{"name", "Tekir"}, {"code", code}, {"slot", "A"}, {"secret", created.value("secret")}}, {}, &synced), 200);
    EXPECT_EQ(synced.value("partner").toObject().value("name").toString(), "Pamuk");
    EXPECT_EQ(b.ask("sync", {{"name", "Pamuk"}, {"code", code}, {"slot", "B"}, {"secret", joined.value("secret")}}, {}, &synced), 200);
    EXPECT_EQ(synced.value("partner").toObject().value("name").toString(), "Tekir");

    // Straight to the server the header is the client's own word: ignored.
    ProxiedClient direct("127.0.8.1", server.serverPort());
    refused = 0;
    for (int i = 0; i < 12; ++i)
        refused += direct.ask("join", wrong, "X-Forwarded-For: 10.0.1." + QByteArray::number(i) + "\r\n") == 429;
    EXPECT_EQ(refused, 2);
    // Uses the same address while `direct` is still open, which is one more than
    // maxConnectionsPerAddress allows. The three clients behind the proxy were open together
    // without meeting this limit.
    ProxiedClient again("127.0.8.1", server.serverPort());
    EXPECT_EQ(again.ask("join", wrong), 503) << "its second connection";
}

TEST(HttpServer, BehindAProxyThatAppendsToForwardedWhatTheClientSentNamesNobody) {
    HttpServer::Options o;
    // Set before the server is built, since the options are handed over there.
    o.trustedProxies.setHeader(TrustedProxies::Header::forwarded);
    ProxiedServer served(o);
    ASSERT_TRUE(served.start());
    LoopbackProxy proxy(served.server.serverPort(), LoopbackProxy::forwarded);
    const QJsonObject wrong{{"code", "ZZZZ2222"}};

    // Two guessers naming themselves someone else every time, each from a
    // network of its own: one plainly, one leaving a quote open so that it
    // would swallow the proxy's element. Both are refused after as many.
    const auto refusedOf = [&](ProxiedClient& guesser, const char* forged) {
        int refused = 0;
        for (int i = 0; i < 12; ++i) {
            const int status = guesser.ask("join", wrong, "Forwarded: for=10.0.0." + QByteArray::number(i) + forged + "\r\n");
            EXPECT_TRUE(status == 404 || status == 429) << status;
            refused += status == 429;
        }
        return refused;
    };
    ProxiedClient plain("127.0.5.1", proxy.port());
    EXPECT_EQ(refusedOf(plain, ""), 2);
    // A /24 other than the plain guesser's, so it starts with all ten attempts and the two counts
    // can be compared.
    ProxiedClient openQuote("127.0.9.1", proxy.port());
    EXPECT_EQ(refusedOf(openQuote, ";x=\""), 2);

    // Guesses naming someone's address cost that someone nothing.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(openQuote.ask("join", wrong, "Forwarded: for=127.0.6.1;x=\"\r\n"), 429);
    ProxiedClient victim("127.0.6.1", proxy.port());
    EXPECT_EQ(victim.ask("create", {{"name", "Tekir"}}), 200);
}
