/*
 * Sends each GET through one manager, hands the reply to boundReply() with the size and time
 * limits, and calls back with the body or nothing when it finishes.
 */
#include "platform/linux/QtWebGet.h"

#include "platform/linux/BoundedReply.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace zovaz {

// The deadline is computed from timeoutMs_, so that member must stay declared first: 15 s gives
// 15000 and 30000 ms.
QtWebGet::QtWebGet(double timeout, QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)), timeoutMs_(int(timeout * 1000)), deadlineMs_(2 * timeoutMs_) {}

QtWebGet::~QtWebGet() = default;

void QtWebGet::setLimits(qint64 maxBytes, double deadline) {
    maxBytes_ = maxBytes;
    deadlineMs_ = int(deadline * 1000);
}

void QtWebGet::get(const QUrl& url, std::function<void(std::optional<QByteArray>)> done) {
    QNetworkRequest request(url);
    prepareBoundedRequest(request, timeoutMs_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager_->get(request);
    boundReply(reply, maxBytes_, deadlineMs_);
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        // A status without a body still has a body to read; only a failed
        // transfer gives nothing.
        const auto error = reply->error();
        const bool transferFailed = error != QNetworkReply::NoError && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull();
        // A 404 is an error with a status, so its body is delivered. Cancelled and timed-out
        // replies may already have a status, so they are tested separately to keep a partial body
        // out.
        if (transferFailed || error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
            done(std::nullopt);
        else
            done(reply->readAll());
    });
}

} // namespace zovaz
