/*
 * Makes an update controller only when the key passes keyIsReal() and a factory is set; otherwise
 * a check only runs the caller's activate function.
 */
#include "app/shell/Updater.h"

#include "app/shell/AppInfo.h"

namespace zovaz {

namespace {
Updater* gShared = nullptr;
}

Updater::Updater(const QJsonObject& info, const UpdateControllerFactory& factory, QObject* parent) : QObject(parent) {
    if (keyIsReal(info) && factory)
        controller_ = factory();
}

Updater::~Updater() = default;

bool Updater::keyIsReal(const QJsonObject& info) {
    const QString key = AppInfo::text(info, AppInfo::updateKey);
    return !key.isEmpty() && !key.startsWith(QLatin1String("BURAYA"));
}

Updater& Updater::shared() {
    if (gShared)
        return *gShared;
    // No update framework on this platform: the updater never becomes ready.
    static Updater standard(AppInfo::main(), UpdateControllerFactory());
    return standard;
}

// The pointer is not owned: the updater must outlive its use through shared().
void Updater::setShared(Updater* updater) { gShared = updater; }

void Updater::checkForUpdatesAction(const std::function<void()>& activate) {
    // Chosen before activate() runs, so a setShared() inside it does not redirect this check.
    Updater& u = shared();
    if (activate)
        activate();
    if (u.controller_)
        u.controller_->checkForUpdates();
}

} // namespace zovaz
