#include "platform/linux/BoundedReply.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace zovaz {

namespace {
constexpr const char* kTooLarge = "zovaz.tooLarge";
constexpr const char* kLate = "zovaz.late";
} // namespace

void boundReply(QNetworkReply* reply, qint64 maxBytes, int deadlineMs) {
    // Never more than the bound and one read of the connection (64 KB at most)
    // in memory. The buffer holds that read beyond the bound, because it is
    // filled a read at a time and may stop short of its size for good (the
    // connection waits for it to be read from): filled that far, it is over
    // the bound, so the reply ends. The size reaches the connection only once
    // the request has started (a size set before is dropped, and the
    // connection then reads as fast as the server sends, too busy to see the
    // abort): it is set again right after the start, which is queued before.
    const qint64 buffer = maxBytes + 1 + 64 * 1024;
    reply->setReadBufferSize(buffer);
    QMetaObject::invokeMethod(
        reply, [reply, buffer] { reply->setReadBufferSize(buffer); }, Qt::QueuedConnection);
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
        if (reply->isRunning()) {
            reply->setProperty(kLate, true);
            reply->abort();
        }
    });
    deadline->start(deadlineMs);
}

void prepareBoundedRequest(QNetworkRequest& request, int transferTimeoutMs) {
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
}

bool replyWasTooLarge(const QNetworkReply* reply) { return reply->property(kTooLarge).toBool(); }

bool replyMissedDeadline(const QNetworkReply* reply) { return reply->property(kLate).toBool(); }

} // namespace zovaz
