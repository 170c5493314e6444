#include "app/partner/HttpPartnerTransport.h"

#include "platform/linux/BoundedReply.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>

namespace zovaz {

namespace {
Q_LOGGING_CATEGORY(partnerLog, "zovaz.partner")
} // namespace

HttpPartnerTransport::HttpPartnerTransport(std::function<QString()> baseUrl, QObject* parent)
    : QObject(parent), baseUrl_(std::move(baseUrl)) {
    nam_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

std::optional<QUrl> HttpPartnerTransport::endpoint(const QString& base, PartnerAction action) {
    QUrl url(base.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    const QHostAddress host(url.host());
    const bool loopback = url.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback());
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && loopback))
        return std::nullopt;
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QStringLiteral("/api/partner/") + partnerActionWord(action));
    return url;
}

void HttpPartnerTransport::post(PartnerAction action, const QJsonObject& body, Done done) {
    const std::optional<QUrl> url = endpoint(baseUrl_ ? baseUrl_() : QString(), action);
    if (!url) {
        // Like any failed request: the answer comes later, never inside the call.
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(*url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    prepareBoundedRequest(request, timeoutMs_);
    QNetworkReply* reply = nam_.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    boundReply(reply, kPartnerReplyLimit, 2 * timeoutMs_);
    auto refused = std::make_shared<QStringList>(); // what was wrong with the server's certificate
    connect(reply, &QNetworkReply::sslErrors, this, [refused](const QList<QSslError>& errors) {
        for (const QSslError& e : errors)
            refused->append(e.errorString());
    });
    connect(reply, &QNetworkReply::finished, this, [reply, refused, done = std::move(done)] {
        reply->deleteLater();
        if (reply->error() == QNetworkReply::SslHandshakeFailedError && !refused->isEmpty()) {
            // Only the address: the request carries the credential.
            const QUrl url = reply->url();
            qCWarning(partnerLog).noquote() << QStringLiteral("the pairing server %1:%2 offered a certificate that is not trusted: %3")
                                                   .arg(url.host())
                                                   .arg(url.port(443))
                                                   .arg(refused->join(QStringLiteral("; ")));
            done(PartnerReply{kPartnerCertificateNotTrusted, {}});
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Anything huge is not an answer: it is not even read, and its status
        // is all there is of it.
        if (status.isValid() && replyWasTooLarge(reply)) {
            done(PartnerReply{status.toInt(), {}, false});
            return;
        }
        // Bytes kept coming, the end did not: the server is there but failing.
        if (replyMissedDeadline(reply)) {
            done(PartnerReply{kPartnerNoAnswerInTime, {}});
            return;
        }
        if (!status.isValid() || reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
            done(std::nullopt);
            return;
        }
        // A body the connection or the protocol broke off is cut short, whether
        // or not what came reads as JSON. (Errors 201 to 299 and 401 to 499 are
        // only the HTTP status said again.)
        const int error = reply->error();
        const bool broken = (error > 0 && error < 200) || (error >= 300 && error < 400);
        if (broken || reply->bytesAvailable() > kPartnerReplyLimit) {
            done(PartnerReply{status.toInt(), {}, false});
            return;
        }
        done(partnerReply(status.toInt(), reply->readAll()));
    });
}

} // namespace zovaz
