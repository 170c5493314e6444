#include "platform/linux/KeychainSecretStore.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <qt6keychain/keychain.h>

#include <algorithm>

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

// Whether the running secret service holds no keyring at all: nothing but
// the collection it keeps in memory for the session (gnome-keyring started on
// demand where no login made a login keyring). QtKeychain reports that like a
// missing entry or a failure. Asked only after a read found nothing or a
// write failed, and only of a service that is already running.
bool secretServiceHasNoKeyring() {
    const QString name = QStringLiteral("org.freedesktop.secrets");
    const QString path = QStringLiteral("/org/freedesktop/secrets");
    const QString service = QStringLiteral("org.freedesktop.Secret.Service");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names || !names->isServiceRegistered(name).value())
        return false;
    constexpr int waitMs = 3000;
    QDBusMessage get = QDBusMessage::createMethodCall(name, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << service << QStringLiteral("Collections");
    const QDBusReply<QDBusVariant> collections = bus.call(get, QDBus::Block, waitMs);
    if (!collections.isValid())
        return false;
    QDBusMessage alias = QDBusMessage::createMethodCall(name, path, service, QStringLiteral("ReadAlias"));
    alias << QStringLiteral("session");
    const QDBusReply<QDBusObjectPath> session = bus.call(alias, QDBus::Block, waitMs);
    const QString sessionPath = session.isValid() ? session.value().path() : QString();
    const auto paths = qdbus_cast<QList<QDBusObjectPath>>(collections.value().variant());
    return std::all_of(paths.begin(), paths.end(), [&](const QDBusObjectPath& p) { return p.path() == sessionPath; });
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
        else if (job->error() != QKeychain::EntryNotFound && (job->error() == QKeychain::NoBackendAvailable || !secretServiceExists()))
            r.outcome = Read::Outcome::unavailable;
        else if (secretServiceHasNoKeyring())
            r.outcome = Read::Outcome::noKeyring;
        else
            r.outcome = job->error() == QKeychain::EntryNotFound ? Read::Outcome::missing : Read::Outcome::failed;
        if (done)
            later([done, r] { done(r); });
    });
    job->start();
}

void KeychainSecretStore::write(const QString& service, const QString& account, const QString& secret, WriteDone done) {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setTextData(secret);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)] {
        // A failure is told apart as a read's is: no service, a service
        // without any keyring, or one whose keyring refused (a locked one:
        // gnome-keyring refuses the item without asking to unlock it).
        Written w = Written::stored;
        if (job->error() == QKeychain::NoBackendAvailable || (job->error() != QKeychain::NoError && !secretServiceExists()))
            w = Written::unavailable;
        else if (job->error() != QKeychain::NoError)
            w = secretServiceHasNoKeyring() ? Written::noKeyring : Written::failed;
        if (done)
            later([done, w] { done(w); });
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
