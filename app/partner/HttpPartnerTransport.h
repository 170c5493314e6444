#pragma once

#include "app/partner/PartnerProtocol.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

namespace zovaz {

// The pairing protocol over HTTPS with QNetworkAccessManager: POST
// <base>/api/partner/<action>, a JSON body, 15 s without a byte at most and
// twice that in all, no redirects followed (a redirect is an answer like any
// other status). A body past kPartnerReplyLimit is not read: the answer keeps
// its status with an empty body.
class HttpPartnerTransport final : public QObject, public PartnerTransport {
    Q_OBJECT
public:
    // `baseUrl` is asked before every request, so a changed setting takes effect at once.
    explicit HttpPartnerTransport(std::function<QString()> baseUrl, QObject* parent = nullptr);

    void post(PartnerAction action, const QJsonObject& body, Done done) override;

    // The time without a byte; the whole request may take twice as long.
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }

    // The request URL, or nullopt when none can be formed from `base`: it must be
    // an https origin (plain http only to this machine: the credential travels
    // in every request).
    static std::optional<QUrl> endpoint(const QString& base, PartnerAction action);

private:
    std::function<QString()> baseUrl_;
    QNetworkAccessManager nam_;
    int timeoutMs_ = 15000;
};

} // namespace zovaz
