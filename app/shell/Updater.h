#pragma once

#include <QJsonObject>
#include <QObject>

#include <functional>
#include <memory>

namespace zovaz {

// The update framework's controller: it runs its own scheduled checks once
// started and answers a check the user asks for.
class UpdateController {
public:
    virtual ~UpdateController() = default;
    virtual void checkForUpdates() = 0;
};

// Makes and starts the framework's controller; returns null where no update
// framework is available (the case on this platform).
using UpdateControllerFactory = std::function<std::unique_ptr<UpdateController>()>;

// Holds the updater when the application's information carries an update key.
// Ready is decided once, at creation, and never changes.
class Updater : public QObject {
    Q_OBJECT
public:
    Updater(const QJsonObject& info, const UpdateControllerFactory& factory, QObject* parent = nullptr);
    ~Updater() override;

    // Created on first use from the compiled-in information, with no framework.
    static Updater& shared();
    // For tests and tools: replaces what shared() returns (null restores the default).
    static void setShared(Updater* updater);

    // The key is present, is text, is not empty and is not the placeholder.
    static bool keyIsReal(const QJsonObject& info);

    bool isReady() const { return controller_ != nullptr; }
    UpdateController* controller() const { return controller_.get(); }

    // The menu's check action: brings the application forward, then asks for a check.
    static void checkForUpdatesAction(const std::function<void()>& activate);

Q_SIGNALS:
    void changed();

private:
    std::unique_ptr<UpdateController> controller_;
};

} // namespace zovaz
