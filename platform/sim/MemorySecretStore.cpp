/*
 * Answers reads, writes and removals from a hash in memory. Each operation settles its outcome and
 * touches the hash during the call itself, then passes its callback to finish(), so changing the
 * flags afterwards does not alter an answer already on its way.
 */
#include "platform/sim/MemorySecretStore.h"

#include "platform/core/Scheduler.h"

namespace zovaz {

void MemorySecretStore::finish(std::function<void()> f) {
    if (scheduler_)
        scheduler_->post(std::move(f));
    else
        f();
}

void MemorySecretStore::read(const QString& service, const QString& account, ReadDone done) {
    Read r;
    // `unavailable` wins when `noKeyring` is set too, and neither counts without `failing`. A key
    // that is not stored leaves `r` as constructed.
    if (failing)
        r.outcome = unavailable ? Read::Outcome::unavailable : noKeyring ? Read::Outcome::noKeyring : Read::Outcome::failed;
    else if (auto it = items.constFind(key(service, account)); it != items.constEnd())
        r = Read{Read::Outcome::found, *it};
    finish([r, done = std::move(done)] {
        if (done)
            done(r);
    });
}

void MemorySecretStore::write(const QString& service, const QString& account, const QString& secret, WriteDone done) {
    const Written w = !failing ? Written::stored : unavailable ? Written::unavailable : noKeyring ? Written::noKeyring : Written::failed;
    if (w == Written::stored)
        items.insert(key(service, account), secret);
    finish([w, done = std::move(done)] {
        if (done)
            done(w);
    });
}

void MemorySecretStore::remove(const QString& service, const QString& account, Done done) {
    const bool ok = !failing;
    // Removing a key that is not stored also reports true.
    if (ok)
        items.remove(key(service, account));
    finish([ok, done = std::move(done)] {
        if (done)
            done(ok);
    });
}

} // namespace zovaz
