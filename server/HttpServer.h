#pragma once

#include "server/PairingRules.h"
#include "server/TrustedProxies.h"

#include <QHash>
#include <QSslConfiguration>
#include <QTcpServer>

#include <functional>
#include <optional>
#include <variant>

class QTcpSocket;
class QTimer;

namespace zovaz::pairing {

// The request line and headers of one request, as the server reads them.
struct RequestHead {
    QByteArray method;
    QByteArray path;
    qsizetype contentLength = 0;
    bool closeAfter = false; // HTTP/1.0, or "Connection: close"
    // The proxies' headers naming the client, each header's lines joined by
    // commas; empty when absent.
    QByteArray xForwardedFor;
    QByteArray forwarded;
};
// Reads a request head (its lines, without the blank line that ends it); a bad
// one gives the status to answer with before closing: 400 malformed, 411 a
// POST without a length, 413 a body over `maxBodyBytes`, 501 a chunked body.
std::variant<RequestHead, int> readRequestHead(const QByteArray& head, qsizetype maxBodyBytes);

// A small HTTP/1.1 server for the pairing protocol: POST /api/partner/<action>
// with a JSON body, answered with a JSON body. Keep-alive, no chunked bodies.
//
// Every limit is enforced while reading, before anything is buffered beyond it:
// the request head, the body's declared length, the number of connections (in
// all, from one address and from one network), and the time a request may take
// to arrive. Answers wait for the client: a connection whose unsent answers
// pass `maxPendingOutputBytes` is not read from until they drain, and one that
// takes in nothing of them for `requestTimeoutMs` is closed; the kernel keeps
// at most `kernelSendBufferBytes` (twice that, as Linux counts) of them. A kept-alive
// connection is closed after `maxRequestsPerConnection` requests or once it is
// `maxConnectionLifetimeMs` old. With a TLS configuration every connection is
// TLS; without one it serves plain HTTP (the program allows that on loopback
// only).
//
// Behind a reverse proxy every connection comes from the proxy: a connection
// from one of `trustedProxies` takes each request's client from the proxy's
// header (TrustedProxies::clientOf), and the per-address and per-network
// shares of connections do not apply to it (the proxy carries many clients;
// the total still does).
//
// Open files run out before the connection limit when the process may hold
// too few (the usual soft limit is 1024): a newcomer that would leave fewer
// than `spareDescriptors` free is answered 503 and closed at once, as the
// connection limits do (with TLS it is closed); and should accepting fail for
// want of descriptors all the same, accepting pauses for `acceptPauseMs` or
// until a connection closes, instead of being retried at once.
class HttpServer : public QTcpServer {
    Q_OBJECT
public:
    using Handler = std::function<Reply(const QString& action, const QByteArray& body, const QString& peer)>;

    struct Options {
        qsizetype maxHeadBytes = 8192;
        qsizetype maxBodyBytes = 2048;
        int maxConnections = 2000;
        int maxConnectionsPerAddress = 32;
        int maxConnectionsPerNetwork = 128; // an IPv4 /24, an IPv6 /64
        int requestTimeoutMs = 10000;       // from a request's first byte to its last
        int idleTimeoutMs = 60000;          // a kept-alive connection without a request
        int maxRequestsPerConnection = 1000;
        int maxConnectionLifetimeMs = 10 * 60 * 1000;
        qsizetype maxPendingOutputBytes = 16 * 1024; // answers written but not yet taken by the client
        qsizetype kernelSendBufferBytes = 32 * 1024; // the socket's send buffer in the kernel (which doubles it)
        int spareDescriptors = 32; // for the database, TLS and the rest of the process
        int acceptPauseMs = 100;
        std::optional<QSslConfiguration> tls;
        TrustedProxies trustedProxies;
    };

    HttpServer(Handler handler, Options options, QObject* parent = nullptr);
    ~HttpServer() override;

    int openConnections() const { return connections_; }
    bool isTls() const { return options_.tls.has_value(); }
    // Newcomers turned away because descriptors ran short.
    qint64 refusedForDescriptors() const { return refusedForDescriptors_; }
    // Bytes of answers held for clients that have not taken them yet.
    qint64 pendingOutputBytes() const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    class Connection;
    friend class Connection;
    // Answers a newcomer 503 on the bare descriptor and closes it, holding nothing.
    void refuseBare(qintptr descriptor);
    void acceptFailed(QAbstractSocket::SocketError error);
    void resumeAfterPause();
    Handler handler_;
    Options options_;
    QTimer* acceptPause_;
    qint64 descriptorLimit_; // the process's soft limit on open files
    qint64 refusedForDescriptors_ = 0;
    bool acceptPaused_ = false;
    int connections_ = 0;
    QHash<QString, int> perAddress_;
    QHash<QString, int> perNetwork_;
};

} // namespace zovaz::pairing
