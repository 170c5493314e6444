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
        // Anything huge is not an answer: it is not even read.
        if (status.isValid() && replyWasTooLarge(reply)) {
            done(PartnerReply{status.toInt(), {}});
            return;
        }
        if (!status.isValid() || reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
            done(std::nullopt);
            return;
        }
        const QByteArray bytes = reply->bytesAvailable() <= kPartnerReplyLimit ? reply->readAll() : QByteArray();
        done(PartnerReply{status.toInt(), partnerReplyBody(bytes)});
    });
}

} // namespace zovaz
