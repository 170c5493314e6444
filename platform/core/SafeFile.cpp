#include "platform/core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QMutex>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zovaz {

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString describe(const QString& path, const QString& what) { return path + QStringLiteral(": ") + what; }

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("not a regular file");
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Where a write to `path` must go: the regular file a chain of links ends at,
// or `path` itself when nothing is there yet. Empty (and `error` set) when the
// chain ends at something other than a regular file or at nothing.
QString writeTarget(const QString& path, bool* exists, mode_t* mode, QString* error) {
    QString target = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        const QByteArray native = QFile::encodeName(target);
        if (::lstat(native.constData(), &st) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) {
                *error = describe(target, systemError(errno));
                return {};
            }
            if (hops > 0) {
                *error = describe(path, QStringLiteral("a link to nothing (%1)").arg(target));
                return {};
            }
            *exists = false;
            return target;
        }
        if (S_ISREG(st.st_mode)) {
            *exists = true;
            *mode = st.st_mode & 07777;
            return target;
        }
        if (!S_ISLNK(st.st_mode)) {
            *error = describe(target, kindOf(st.st_mode) + QStringLiteral(", left as it is"));
            return {};
        }
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(native.constData(), link.data(), link.size());
        if (n < 0 || n >= link.size()) {
            *error = describe(target, QStringLiteral("an unreadable link"));
            return {};
        }
        link.truncate(n);
        const QString next = QFile::decodeName(link);
        target = QDir::cleanPath(QDir::isAbsolutePath(next) ? next : QFileInfo(target).absolutePath() + u'/' + next);
    }
    *error = describe(path, QStringLiteral("too many links"));
    return {};
}

bool writeAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// A temporary's name: the file's, hidden, then the writer's process and a
// count of its writes, so no two writers (two copies of the app, two threads)
// ever share one and delete or rename each other's.
QString temporaryName(const QString& fileName) {
    static std::atomic<quint64> writes{0};
    return QStringLiteral(".%1.saving.%2.%3").arg(fileName).arg(::getpid()).arg(writes.fetch_add(1, std::memory_order_relaxed));
}

// A temporary left by a write that never finished (its process killed, or an
// older version's one fixed name) is removed the first time this process
// writes the file. One still being written is kept: its process runs, or it
// was touched within the last minute.
void clearLeftoverTemporaries(const QString& folder, const QString& fileName) {
    static QMutex mutex;
    static QSet<QString> cleared;
    {
        QMutexLocker lock(&mutex);
        if (cleared.contains(folder + u'/' + fileName))
            return;
        cleared.insert(folder + u'/' + fileName);
    }
    const QByteArray prefix = QFile::encodeName(QStringLiteral(".") + fileName + QStringLiteral(".saving"));
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix))
            continue;
        const QByteArray rest = name.mid(prefix.size());
        pid_t writer = 0;
        if (!rest.isEmpty()) {
            // ".<pid>.<count>"; anything else under the prefix is not ours.
            const QList<QByteArray> parts = rest.mid(1).split('.');
            bool ok = rest.startsWith('.') && parts.size() == 2;
            if (ok)
                writer = pid_t(parts[0].toInt(&ok));
            if (!ok || writer <= 0)
                continue;
            parts[1].toULongLong(&ok);
            if (!ok || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH)
                continue;
        }
        struct stat st {};
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (now - st.st_mtime < 60)
            continue;
        ::unlinkat(dirFd, name.constData(), 0);
    }
    ::closedir(dir);
}

void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

FileRead readRegularFile(const QString& path, qint64 maxBytes) {
    FileRead out;
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            out.status = FileRead::Status::missing;
        } else {
            out.status = FileRead::Status::unreadable;
            out.problem = describe(path, systemError(errno));
        }
        return out;
    }
    auto refuse = [&](FileRead::Status status, const QString& why) {
        out.status = status;
        out.problem = describe(path, why);
        out.data.clear();
        return out;
    };
    if (::stat(native.constData(), &st) != 0)
        return refuse(FileRead::Status::unreadable, errno == ENOENT ? QStringLiteral("a link to nothing") : systemError(errno));
    if (!S_ISREG(st.st_mode))
        return refuse(FileRead::Status::notRegular, kindOf(st.st_mode));
    if (st.st_size > maxBytes)
        return refuse(FileRead::Status::tooLarge, QStringLiteral("%1 bytes, more than %2").arg(st.st_size).arg(maxBytes));

    // Opened without blocking: what was checked above may have been swapped
    // for a FIFO since, and is checked again on what was opened.
    Fd fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return refuse(FileRead::Status::unreadable, systemError(errno));
    if (::fstat(fd.get(), &st) != 0)
        return refuse(FileRead::Status::unreadable, systemError(errno));
    if (!S_ISREG(st.st_mode))
        return refuse(FileRead::Status::notRegular, kindOf(st.st_mode));
    if (st.st_size > maxBytes)
        return refuse(FileRead::Status::tooLarge, QStringLiteral("%1 bytes, more than %2").arg(st.st_size).arg(maxBytes));

    out.data.resize(qsizetype(st.st_size) + 1);
    qint64 got = 0;
    for (;;) {
        if (got == out.data.size()) {
            if (got > maxBytes) // it grew while being read
                return refuse(FileRead::Status::tooLarge, QStringLiteral("more than %1 bytes").arg(maxBytes));
            out.data.resize(qsizetype(std::min<qint64>(maxBytes + 1, got * 2 + 4096)));
        }
        const ssize_t n = ::read(fd.get(), out.data.data() + got, size_t(out.data.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return refuse(FileRead::Status::unreadable, systemError(errno));
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes)
        return refuse(FileRead::Status::tooLarge, QStringLiteral("more than %1 bytes").arg(maxBytes));
    out.data.truncate(qsizetype(got));
    out.status = FileRead::Status::ok;
    return out;
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error, AtomicWrite how) {
    QString why;
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString folderOfPath = QFileInfo(path).absolutePath();
    if (!QFileInfo(folderOfPath).isDir() && !QDir().mkpath(folderOfPath))
        return fail(describe(folderOfPath, QStringLiteral("cannot make the folder")));
    bool exists = false;
    mode_t mode = 0;
    const QString target = writeTarget(path, &exists, &mode, &why);
    if (target.isEmpty())
        return fail(why);

    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    // A temporary of this write's own, made anew (O_EXCL, no links followed),
    // so nothing planted under its name is written through. Two writers of one
    // file each rename a whole file of their own over it; the last one stays.
    clearLeftoverTemporaries(folder, info.fileName());
    const QString temporary = folder + u'/' + temporaryName(info.fileName());
    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    // Whatever has this name already was left by a process that had this one's
    // id before it: no one else writes under it.
    ::unlink(nativeTemporary.constData());
    Fd fd(::open(nativeTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, exists ? (mode & 0777) : 0666));
    if (fd.get() < 0)
        return fail(describe(temporary, systemError(errno)));
    if (exists)
        ::fchmod(fd.get(), mode);
    bool ok = writeAll(fd.get(), data);
    int savedErrno = errno;
    if (ok && how == AtomicWrite::synced && ::fsync(fd.get()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (::close(fd.release()) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(nativeTemporary.constData(), QFile::encodeName(target).constData()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(nativeTemporary.constData());
        return fail(describe(target, systemError(savedErrno)));
    }
    if (how == AtomicWrite::synced)
        syncFolder(folder);
    return true;
}

} // namespace zovaz
