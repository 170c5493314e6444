/*
 * Keeps a list of the PNG files in one folder, and writes, deletes and copies such files. The
 * folder is the only record: load() rebuilds items_ from it and emits changed() when the result
 * differs. keep() and remove() touch the disk first and then call load(), so they never edit the
 * list themselves. saveCopy() needs no album and leaves the list as it is.
 */
#include "app/photo/PhotoAlbum.h"

#include "platform/core/Clock.h"
#include "platform/core/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

// A photo is never larger than this; a bigger file in the album is not ours.
constexpr qint64 largestPhoto = 64LL * 1024 * 1024;

// Whether two paths name the same file (through links, hard or symbolic).
bool sameFile(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    // stat follows symbolic links, so a link and its target give the same device and inode. A path
    // that cannot be examined counts as different, which lets saveCopy() go on to a destination
    // that does not exist yet.
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

QString albumFileName(bool sticker, double seconds) {
    const qint64 ms = qint64(std::trunc(seconds * 1000));
    return (sticker ? QStringLiteral("s-") : QStringLiteral("k-")) + QString::number(ms) + QStringLiteral(".png");
}

PhotoAlbum::PhotoAlbum(QString dir, const Clock& clock, QObject* parent) : QObject(parent), dir_(std::move(dir)), clock_(clock) {
    QDir().mkpath(dir_);
    load();
}

QString PhotoAlbum::standardDir() {
    // Qt reads the pictures folder from user-dirs.dirs, as xdg-user-dir does.
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath() + QStringLiteral("/Pictures");
    return pictures + QStringLiteral("/Zovozer/Album");
}

PhotoAlbum& PhotoAlbum::shared() {
    static PhotoAlbum* album = new PhotoAlbum(standardDir(), SystemClock::shared());
    return *album;
}

void PhotoAlbum::load() {
    const QDir folder(dir_);
    const QFileInfoList entries = folder.entryInfoList(QDir::Files, QDir::Name);
    const double now = clock_.now();
    QList<Item> list;
    for (const QFileInfo& f : entries) {
        if (f.suffix() != QLatin1String("png"))
            continue;
        QDateTime made = f.birthTime();
        if (!made.isValid())
            made = f.lastModified();
        const double date = made.isValid() ? made.toMSecsSinceEpoch() / 1000.0 : now;
        list.append(Item{QUrl::fromLocalFile(f.absoluteFilePath()), date, f.fileName().startsWith(QLatin1String("s-"))});
    }
    std::stable_sort(list.begin(), list.end(), [](const Item& a, const Item& b) { return a.date > b.date; });
    // An unchanged folder stops here, so listeners are not told to refresh after a reload that
    // found the same files, dates and order.
    if (list == items_)
        return;
    items_ = std::move(list);
    Q_EMIT changed();
}

bool PhotoAlbum::keep(const QString& name, const QByteArray& png, QString* error) {
    const bool ok = writeFileAtomically(QDir(dir_).filePath(name), png, error);
    // Listed again even after a failed write; `ok` is held over the call so that the caller still
    // gets the result of the write.
    load();
    return ok;
}

void PhotoAlbum::remove(const QUrl& url) {
    QFile::remove(url.toLocalFile());
    load();
}

bool PhotoAlbum::saveCopy(const QString& source, const QString& destination, QString* error) {
    if (sameFile(source, destination))
        return true; // the photo is already there
    const FileRead read = readRegularFile(source, largestPhoto);
    if (!read.ok()) {
        if (error)
            *error = read.problem;
        return false;
    }
    return writeFileAtomically(destination, read.data, error);
}

} // namespace zovaz
