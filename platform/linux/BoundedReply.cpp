#include "platform/linux/BoundedReply.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace zovaz {

namespace {
constexpr const char* kTooLarge = "zovaz.tooLarge";
} // namespace

void boundReply(QNetworkReply* reply, qint64 maxBytes, int deadlineMs) {
    // Never more than the bound (and what one read brings) in memory. The size
    // reaches the connection only once the request has started (a size set
    // before that is dropped, and the connection then reads as fast as the
    // server sends, too busy to see the abort): set it again right after the
    // start, which is queued before this.
    reply->setReadBufferSize(maxBytes + 1);
    QMetaObject::invokeMethod(
        reply, [reply, maxBytes] { reply->setReadBufferSize(maxBytes + 1); }, Qt::QueuedConnection);
    auto tooLarge = [reply] {
        if (reply->isRunning()) {
            reply->setProperty(kTooLarge, true);
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, tooLarge] {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > maxBytes)
            tooLarge();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [maxBytes, tooLarge](qint64 received, qint64) {
        if (received > maxBytes)
            tooLarge();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, maxBytes, tooLarge] {
        if (reply->bytesAvailable() > maxBytes)
            tooLarge();
    });
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply] {
        if (reply->isRunning())
            reply->abort();
    });
    deadline->start(deadlineMs);
}

void prepareBoundedRequest(QNetworkRequest& request, int transferTimeoutMs) {
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
}

bool replyWasTooLarge(const QNetworkReply* reply) { return reply->property(kTooLarge).toBool(); }

} // namespace zovaz
