#pragma once

#include <QString>

#include <functional>

namespace zovaz {

// Credentials kept by the desktop's secret service, one text per service and
// account. Every operation is asynchronous: its callback runs later, on the main
// thread, once. Operations on one store complete in the order they were asked.
class SecretStore {
public:
    struct Read {
        // `unavailable`: no secret service runs in this session at all (as
        // against one that is locked or refused). `noKeyring`: one runs but
        // holds no keyring to keep anything in (none was ever made), so there
        // is nothing to unlock either.
        enum class Outcome { found, missing, failed, unavailable, noKeyring } outcome = Outcome::missing;
        QString secret;
    };
    using ReadDone = std::function<void(const Read&)>;
    // How a write ended. `failed`: a service that holds a keyring refused it
    // (a locked keyring, a dismissed prompt); `unavailable` and `noKeyring`
    // as for a read.
    enum class Written { stored, failed, unavailable, noKeyring };
    using WriteDone = std::function<void(Written)>;
    using Done = std::function<void(bool ok)>;

    virtual ~SecretStore() = default;
    virtual void read(const QString& service, const QString& account, ReadDone done) = 0;
    virtual void write(const QString& service, const QString& account, const QString& secret, WriteDone done) = 0;
    // Removing what is not there succeeds.
    virtual void remove(const QString& service, const QString& account, Done done) = 0;
};

} // namespace zovaz
