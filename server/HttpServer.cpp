#include "server/HttpServer.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zovaz::pairing {

namespace {

QByteArray reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

const QByteArray kPrefix = QByteArrayLiteral("/api/partner/");

// Answer bytes written for the client and not yet taken by it.
qint64 pendingOutputOf(const QTcpSocket* socket) {
    const auto* ssl = qobject_cast<const QSslSocket*>(socket);
    return socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0);
}

} // namespace

std::variant<RequestHead, int> readRequestHead(const QByteArray& head, qsizetype maxBodyBytes) {
    RequestHead out;
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3 || !first[2].startsWith("HTTP/1."))
        return 400;
    out.method = first[0];
    out.path = first[1];
    out.closeAfter = first[2] == "HTTP/1.0";
    qsizetype contentLength = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return 400;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            const qlonglong n = value.toLongLong(&ok);
            if (!ok || n < 0 || (contentLength >= 0 && contentLength != n))
                return 400;
            contentLength = n;
        } else if (name == "x-forwarded-for") {
            out.xForwardedFor += (out.xForwardedFor.isEmpty() ? "" : ", ") + value;
        } else if (name == "forwarded") {
            out.forwarded += (out.forwarded.isEmpty() ? "" : ", ") + value;
        } else if (name == "transfer-encoding") {
            return 501;
        } else if (name == "connection") {
            const QByteArray v = value.toLower();
            if (v.contains("close"))
                out.closeAfter = true;
            else if (v.contains("keep-alive"))
                out.closeAfter = false;
        }
    }
    if (contentLength < 0) {
        if (out.method == "POST")
            return 411;
        contentLength = 0;
    }
    if (contentLength > maxBodyBytes)
        return 413;
    out.contentLength = contentLength;
    return out;
}

// One client connection: reads requests one after the other and answers each.
class HttpServer::Connection : public QObject {
public:
    Connection(HttpServer& server, QTcpSocket* socket, const QString& peer)
        : QObject(socket), server_(server), socket_(socket), peer_(peer), network_(clientNetwork(peer)),
          viaProxy_(server.options_.trustedProxies.contains(peer)) {
        age_.start();
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &Connection::timedOut);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::readMore);
        connect(socket, &QTcpSocket::bytesWritten, this, &Connection::wrote);
        if (auto* ssl = qobject_cast<QSslSocket*>(socket))
            connect(ssl, &QSslSocket::encryptedBytesWritten, this, &Connection::wrote);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        ++server_.connections_;
        if (!viaProxy_) {
            ++server_.perAddress_[peer_];
            ++server_.perNetwork_[network_];
        }
        timer_.start(server_.options_.requestTimeoutMs);
    }
    ~Connection() override {
        --server_.connections_;
        if (!viaProxy_) {
            release(server_.perAddress_, peer_);
            release(server_.perNetwork_, network_);
        }
        // A descriptor is free again: accepting may go on.
        server_.resumeAfterPause();
    }

    // Answers at once and closes: the server, or the client's share of it, is full.
    void refuse() { respond(503, {}, true); }

private:
    qint64 pendingOutput() const { return pendingOutputOf(socket_); }

    static void release(QHash<QString, int>& counts, const QString& key) {
        auto it = counts.find(key);
        if (it != counts.end() && --*it <= 0)
            counts.erase(it);
    }

    void timedOut() {
        // A client that takes none of its answers, or none of the last one
        // before the close, is gone.
        if (stalled_ || closing_) {
            socket_->abort();
            return;
        }
        // A request still arriving is told so; an idle connection just closes.
        if (!buffer_.isEmpty() || inBody_)
            respond(408, {}, true);
        else
            socket_->abort();
    }

    // The client took some of its answers.
    void wrote() {
        const Options& o = server_.options_;
        if (closing_) {
            timer_.start(o.requestTimeoutMs);
            return;
        }
        if (!stalled_)
            return;
        if (pendingOutput() > o.maxPendingOutputBytes / 2) {
            timer_.start(o.requestTimeoutMs); // it is reading: give it time
            return;
        }
        stalled_ = false;
        timer_.start(buffer_.isEmpty() && !inBody_ ? idleWait() : o.requestTimeoutMs);
        readMore(); // what arrived meanwhile waits in the socket
    }

    // How long a kept-alive connection may wait for its next request.
    int idleWait() const {
        const Options& o = server_.options_;
        return int(std::clamp<qint64>(o.maxConnectionLifetimeMs - age_.elapsed(), 0, o.idleTimeoutMs));
    }

    void readMore() {
        const Options& o = server_.options_;
        while (!closing_ && !stalled_) {
            // A client that does not read its answers is not read from.
            if (pendingOutput() > o.maxPendingOutputBytes) {
                stalled_ = true;
                timer_.start(o.requestTimeoutMs);
                return;
            }
            // Never hold more than one request's worth.
            const qsizetype room = o.maxHeadBytes + o.maxBodyBytes + 4 - buffer_.size();
            const bool wasEmpty = buffer_.isEmpty() && !inBody_;
            if (room > 0 && socket_->bytesAvailable() > 0)
                buffer_.append(socket_->read(room));
            if (buffer_.isEmpty() && !inBody_)
                return;
            if (wasEmpty)
                timer_.start(o.requestTimeoutMs); // a request begins
            if (!parseOne() && (closing_ || socket_->bytesAvailable() == 0 || room <= 0))
                return;
        }
    }

    // Handles one complete request from the buffer; false when more bytes are needed.
    bool parseOne() {
        const Options& o = server_.options_;
        if (!inBody_) {
            const qsizetype end = buffer_.indexOf("\r\n\r\n");
            if (end < 0) {
                if (buffer_.size() > o.maxHeadBytes)
                    respond(431, {}, true);
                return false;
            }
            if (end > o.maxHeadBytes) {
                respond(431, {}, true);
                return false;
            }
            if (!readHead(buffer_.left(end)))
                return false;
            buffer_.remove(0, end + 4);
            inBody_ = true;
        }
        if (buffer_.size() < contentLength_)
            return false;
        const QByteArray body = buffer_.left(contentLength_);
        buffer_.remove(0, contentLength_);
        inBody_ = false;
        if (method_ != "POST") {
            respond(405, {}, closeAfter_);
        } else if (!path_.startsWith(kPrefix)) {
            respond(404, {}, closeAfter_);
        } else {
            const QString action = QString::fromLatin1(path_.mid(kPrefix.size()));
            const QString client = viaProxy_ ? server_.options_.trustedProxies.clientOf(peer_, xForwardedFor_, forwarded_) : peer_;
            const Reply r = server_.handler_(action, body, client);
            respond(r.status, r.body, closeAfter_);
        }
        if (!closing_)
            timer_.start(buffer_.isEmpty() ? idleWait() : o.requestTimeoutMs);
        return true;
    }

    // Reads the request line and headers; answers and closes on a bad one.
    bool readHead(const QByteArray& head) {
        const std::variant<RequestHead, int> read = readRequestHead(head, server_.options_.maxBodyBytes);
        if (const int* status = std::get_if<int>(&read)) {
            respond(*status, {}, true);
            return false;
        }
        const RequestHead& h = std::get<RequestHead>(read);
        method_ = h.method;
        path_ = h.path;
        closeAfter_ = h.closeAfter;
        contentLength_ = h.contentLength;
        xForwardedFor_ = h.xForwardedFor;
        forwarded_ = h.forwarded;
        return true;
    }

    void respond(int status, const QJsonObject& body, bool close) {
        const Options& o = server_.options_;
        // A kept-alive connection ends after so many requests or so long.
        ++served_;
        close = close || served_ >= o.maxRequestsPerConnection || age_.elapsed() >= o.maxConnectionLifetimeMs;
        const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
        QByteArray out;
        out.reserve(160 + json.size());
        out += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
        out += "Content-Type: application/json\r\nCache-Control: no-store\r\n";
        out += "Content-Length: " + QByteArray::number(json.size()) + "\r\n";
        out += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
        out += json;
        socket_->write(out);
        if (close) {
            closing_ = true;
            // The close waits for the answer to go out, but not forever.
            timer_.start(o.requestTimeoutMs);
            socket_->disconnectFromHost();
        }
    }

    HttpServer& server_;
    QTcpSocket* socket_;
    const QString peer_;
    const QString network_;
    const bool viaProxy_; // the peer is a trusted proxy: each request names its client
    QTimer timer_;
    QElapsedTimer age_;
    QByteArray buffer_;
    QByteArray method_;
    QByteArray path_;
    QByteArray xForwardedFor_;
    QByteArray forwarded_;
    qsizetype contentLength_ = 0;
    int served_ = 0;
    bool inBody_ = false;
    bool closeAfter_ = false;
    bool closing_ = false;
    bool stalled_ = false; // its answers wait for the client
};

HttpServer::HttpServer(Handler handler, Options options, QObject* parent)
    : QTcpServer(parent), handler_(std::move(handler)), options_(std::move(options)), acceptPause_(new QTimer(this)) {
    rlimit limit{};
    descriptorLimit_ = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? qint64(limit.rlim_cur) : -1;
    acceptPause_->setSingleShot(true);
    connect(acceptPause_, &QTimer::timeout, this, &HttpServer::resumeAfterPause);
    connect(this, &QTcpServer::acceptError, this, &HttpServer::acceptFailed);
}

void HttpServer::acceptFailed(QAbstractSocket::SocketError) {
    // QTcpServer has paused accepting (no descriptors, or no memory for the
    // socket); it stays paused until resumed: a little later, or as soon as
    // a connection closes.
    acceptPaused_ = true;
    acceptPause_->start(options_.acceptPauseMs);
}

void HttpServer::resumeAfterPause() {
    if (!acceptPaused_)
        return;
    acceptPaused_ = false;
    acceptPause_->stop();
    if (isListening())
        resumeAccepting();
}

void HttpServer::refuseBare(qintptr descriptor) {
    ++refusedForDescriptors_;
    const int fd = int(descriptor);
    if (!options_.tls) {
        static const QByteArray answer = QByteArrayLiteral("HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\n"
                                                           "Cache-Control: no-store\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
        // A new connection's send buffer is empty: the answer fits whole or not at all.
        (void)::send(fd, answer.constData(), size_t(answer.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        // What the client sent already is read away, so the close ends the
        // connection after the answer rather than resetting it.
        char sink[4096];
        for (int i = 0; i < 4 && ::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0; ++i) {
        }
    }
    ::close(fd);
}

HttpServer::~HttpServer() {
    // Each connection counts itself off the server as it goes: it must go
    // while the server is still whole, not in QObject's clean-up after it.
    qDeleteAll(findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly));
}

void HttpServer::incomingConnection(qintptr descriptor) {
    // The kernel hands out the lowest free descriptor: one this high means
    // that fewer than the spare ones are left.
    if (descriptorLimit_ > 0 && descriptor >= descriptorLimit_ - options_.spareDescriptors) {
        refuseBare(descriptor);
        return;
    }
    QTcpSocket* socket = nullptr;
    if (options_.tls) {
        auto* ssl = new QSslSocket(this);
        if (!ssl->setSocketDescriptor(descriptor)) {
            delete ssl;
            return;
        }
        ssl->setSslConfiguration(*options_.tls);
        // A failed handshake ends the connection; its timer covers a stalled one.
        connect(ssl, &QSslSocket::sslErrors, ssl, [ssl] { ssl->abort(); });
        ssl->startServerEncryption();
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
    }
    socket->setReadBufferSize(options_.maxHeadBytes + options_.maxBodyBytes + 4);
    // The kernel's share of unsent answers is bounded too (it would grow to
    // megabytes for a client that does not read); answers are small.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, int(options_.kernelSendBufferBytes));
    const QString peer = clientAddress(socket->peerAddress());
    const bool full = connections_ >= options_.maxConnections ||
                      (!options_.trustedProxies.contains(peer) && (perAddress_.value(peer) >= options_.maxConnectionsPerAddress ||
                                                                   perNetwork_.value(clientNetwork(peer)) >= options_.maxConnectionsPerNetwork));
    auto* connection = new Connection(*this, socket, peer);
    if (full)
        connection->refuse();
}

qint64 HttpServer::pendingOutputBytes() const {
    qint64 total = 0;
    for (const QTcpSocket* socket : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
        total += pendingOutputOf(socket);
    return total;
}

} // namespace zovaz::pairing
