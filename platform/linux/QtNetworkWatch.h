#pragma once

#include "platform/core/LifeSeams.h"

#include <QObject>

namespace zovaz {

// Online or not, from QNetworkInformation (NetworkManager's backend on a
// desktop): the state once at start, then every change it reports. Without a
// backend it never reports.
class QtNetworkWatch final : public QObject, public NetworkWatch {
public:
    using QObject::QObject;
    void start(std::function<void(bool)> onChange) override;
    bool hasBackend() const { return backend_; }

private:
    bool backend_ = false;
};

} // namespace zovaz
