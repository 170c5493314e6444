#pragma once

#include "platform/core/SecretStore.h"

#include <QHash>

namespace zovaz {

class Scheduler;

// Secrets in memory, for tests and tools. Callbacks run on the scheduler's next
// turn (or at once without one); `failing` makes every operation fail, like a
// locked or absent secret service.
class MemorySecretStore final : public SecretStore {
public:
    explicit MemorySecretStore(Scheduler* scheduler = nullptr) : scheduler_(scheduler) {}

    void read(const QString& service, const QString& account, ReadDone done) override;
    void write(const QString& service, const QString& account, const QString& secret, WriteDone done) override;
    void remove(const QString& service, const QString& account, Done done) override;

    bool failing = false;
    bool unavailable = false;      // with `failing`: reads and writes say that no secret service runs
    bool noKeyring = false;        // with `failing`: reads and writes say that the service holds no keyring
    QHash<QString, QString> items; // "service/account" -> secret

    static QString key(const QString& service, const QString& account) { return service + u'/' + account; }

private:
    void finish(std::function<void()> f);
    Scheduler* scheduler_;
};

} // namespace zovaz
