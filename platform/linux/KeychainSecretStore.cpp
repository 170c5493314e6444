#include "platform/linux/KeychainSecretStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <qt6keychain/keychain.h>

namespace zovaz {

namespace {

// Hands a result over on the next turn of the event loop: a job started from a
// callback then starts after the finished one has let go of the secret service.
template <class F>
void later(F f) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

// Whether a secret service runs in this session, or would be started on the
// first call: QtKeychain reports its absence like any other failure.
bool secretServiceExists() {
    const QString name = QStringLiteral("org.freedesktop.secrets");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names)
        return false;
    return names->isServiceRegistered(name).value() || names->activatableServiceNames().value().contains(name) ||
           names->isServiceRegistered(QStringLiteral("org.kde.kwalletd6")).value() ||
           names->isServiceRegistered(QStringLiteral("org.kde.kwalletd5")).value();
}

} // namespace

void KeychainSecretStore::read(const QString& service, const QString& account, ReadDone done) {
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)] {
        Read r;
        if (job->error() == QKeychain::NoError)
            r = Read{Read::Outcome::found, job->textData()};
        else if (job->error() == QKeychain::EntryNotFound)
            r.outcome = Read::Outcome::missing;
        else if (job->error() == QKeychain::NoBackendAvailable || !secretServiceExists())
            r.outcome = Read::Outcome::unavailable;
        else
            r.outcome = Read::Outcome::failed;
        if (done)
            later([done, r] { done(r); });
    });
    job->start();
}

void KeychainSecretStore::write(const QString& service, const QString& account, const QString& secret, Done done) {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setTextData(secret);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)] {
        if (done)
            later([done, ok = job->error() == QKeychain::NoError] { done(ok); });
    });
    job->start();
}

void KeychainSecretStore::remove(const QString& service, const QString& account, Done done) {
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)] {
        const bool ok = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        if (done)
            later([done, ok] { done(ok); });
    });
    job->start();
}

} // namespace zovaz
