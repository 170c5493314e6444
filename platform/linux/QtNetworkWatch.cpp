#include "platform/linux/QtNetworkWatch.h"

#include <QNetworkInformation>
#include <QTimer>

namespace zovaz {

namespace {
bool isOnline(QNetworkInformation::Reachability r) { return r == QNetworkInformation::Reachability::Online; }
} // namespace

void QtNetworkWatch::start(std::function<void(bool)> onChange) {
    backend_ = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!backend_ || !info)
        return;
    connect(info, &QNetworkInformation::reachabilityChanged, this,
            [onChange](QNetworkInformation::Reachability r) { onChange(isOnline(r)); });
    // The state as it is now, on the next turn like every other report.
    QTimer::singleShot(0, this, [info, onChange] { onChange(isOnline(info->reachability())); });
}

} // namespace zovaz
