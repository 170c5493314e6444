#include "app/shell/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zovaz {

bool SingleInstance::privateFolder(const QString& folder) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return false;
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

QString SingleInstance::standardSocketPath() {
    const QString socket = QStringLiteral("/zovaz.instance");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder is the session's: used as it is, never changed.
    struct stat st {};
    if (QDir::isAbsolutePath(runtime) && ::lstat(QFile::encodeName(runtime).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::geteuid() && (st.st_mode & 077) == 0)
        return runtime + socket;
    const QString uid = QString::number(::geteuid());
    const QString inTemp = QDir::tempPath() + QStringLiteral("/zovaz-") + uid;
    if (privateFolder(inTemp))
        return inTemp + socket;
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    QDir().mkpath(cache);
    const QString inCache = cache + QStringLiteral("/zovaz-") + uid;
    if (privateFolder(inCache))
        return inCache + socket;
    qWarning().noquote() << QStringLiteral("SingleInstance: no private folder for the socket (%1 and %2 are not this "
                                           "user's own); a second launch will not find this one")
                                .arg(inTemp, inCache);
    return {};
}

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

SingleInstance::~SingleInstance() {
    delete server_;
    server_ = nullptr;
    // The lock goes last: the socket is gone before another copy may take over.
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

QString SingleInstance::lockPath() const {
    return (QDir::isAbsolutePath(name_) ? name_ : QDir::tempPath() + u'/' + name_) + QStringLiteral(".lock");
}

bool SingleInstance::takeLock() {
    // The lock file stays where it is; the lock on it is the kernel's, let go
    // of when this process ends however it ends, so nothing is left to clear.
    if (lockFd_ < 0) {
        lockFd_ = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (lockFd_ < 0) {
            qWarning().noquote()
                << QStringLiteral("SingleInstance: cannot open %1: %2").arg(lockPath(), QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool SingleInstance::handOver() const {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(500))
        return false;
    socket.write("reopen\n");
    socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::claim() {
    if (name_.isEmpty())
        return true;
    // The lock decides which copy is the one, however many start at once; the
    // socket only carries a later copy's request to it. The holder may not be
    // listening yet (it took the lock a moment ago) or no longer (it is
    // quitting and lets go of the lock soon): either way the others try again.
    QDeadlineTimer deadline(handOverTime);
    for (;;) {
        if (takeLock())
            break;
        if (lockFd_ < 0) // no lock to take: the socket alone decides, as best it can
            break;
        if (handOver())
            return false;
        if (deadline.hasExpired()) {
            qWarning().noquote()
                << QStringLiteral("SingleInstance: another copy holds %1 but does not answer; this one ends").arg(lockPath());
            return false;
        }
        QThread::msleep(20);
    }
    // A copy of a version that listened without the lock may still run.
    if (handOver()) {
        if (lockFd_ >= 0) {
            ::close(lockFd_);
            lockFd_ = -1;
        }
        return false;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Whatever is in the socket's place was left by a run that ended without
    // closing it: the lock says none other runs.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_))
        qWarning().noquote() << QStringLiteral("SingleInstance: cannot listen on %1: %2; a second launch will not find this one")
                                    .arg(name_, server_->errorString());
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().startsWith("reopen"))
                    Q_EMIT reopenRequested();
                s->disconnectFromServer();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

} // namespace zovaz
