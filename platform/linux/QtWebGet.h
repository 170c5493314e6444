#pragma once

#include "platform/core/LifeSeams.h"

#include <QObject>

class QNetworkAccessManager;

namespace zovaz {

// Plain GETs with QNetworkAccessManager: no headers beyond Qt's own, the body
// whatever the status; nothing after `timeout` seconds without a byte, a
// dropped connection, a body larger than `maxBytes`, or a transfer not done
// after `deadline` seconds in all (by default twice `timeout`).
class QtWebGet final : public QObject, public WebGet {
public:
    // Far more than any answer of the weather and location services (a few hundred bytes).
    static constexpr qint64 defaultMaxBytes = 256 * 1024;

    explicit QtWebGet(double timeout = 15, QObject* parent = nullptr);
    ~QtWebGet() override;
    void get(const QUrl& url, std::function<void(std::optional<QByteArray>)> done) override;

    void setLimits(qint64 maxBytes, double deadline);

private:
    QNetworkAccessManager* manager_;
    int timeoutMs_;
    int deadlineMs_;
    qint64 maxBytes_ = defaultMaxBytes;
};

} // namespace zovaz
