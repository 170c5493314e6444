#pragma once

#include "platform/core/LifeSeams.h"

#include <QObject>

class QNetworkAccessManager;

namespace zovaz {

// Plain GETs with QNetworkAccessManager: no headers beyond Qt's own, the body
// whatever the status, nothing after `timeout` seconds or a dropped connection.
class QtWebGet final : public QObject, public WebGet {
public:
    explicit QtWebGet(double timeout = 15, QObject* parent = nullptr);
    ~QtWebGet() override;
    void get(const QUrl& url, std::function<void(std::optional<QByteArray>)> done) override;

private:
    QNetworkAccessManager* manager_;
    int timeoutMs_;
};

} // namespace zovaz
