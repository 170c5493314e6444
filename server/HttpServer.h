#pragma once

#include "server/PairingRules.h"

#include <QSslConfiguration>
#include <QTcpServer>

#include <functional>
#include <optional>

class QTcpSocket;
class QTimer;

namespace zovaz::pairing {

// A small HTTP/1.1 server for the pairing protocol: POST /api/partner/<action>
// with a JSON body, answered with a JSON body. Keep-alive, no chunked bodies.
//
// Every limit is enforced while reading, before anything is buffered beyond it:
// the request head, the body's declared length, the number of connections, and
// the time a request may take to arrive. With a TLS configuration every
// connection is TLS; without one it serves plain HTTP (the program allows that
// on loopback only).
class HttpServer : public QTcpServer {
    Q_OBJECT
public:
    using Handler = std::function<Reply(const QString& action, const QByteArray& body, const QString& peer)>;

    struct Options {
        qsizetype maxHeadBytes = 8192;
        qsizetype maxBodyBytes = 2048;
        int maxConnections = 2000;
        int requestTimeoutMs = 10000; // from a request's first byte to its last
        int idleTimeoutMs = 60000;    // a kept-alive connection without a request
        std::optional<QSslConfiguration> tls;
    };

    HttpServer(Handler handler, Options options, QObject* parent = nullptr);
    ~HttpServer() override;

    int openConnections() const { return connections_; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    class Connection;
    friend class Connection;
    Handler handler_;
    Options options_;
    int connections_ = 0;
};

} // namespace zovaz::pairing
