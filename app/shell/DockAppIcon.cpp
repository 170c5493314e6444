#include "app/shell/DockAppIcon.h"

#include "app/model/BoundedCache.h"
#include "platform/linux/DesktopEntry.h"

#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

#include <algorithm>

namespace zovaz {

namespace {

QImage themeIcon(const QString& nameOrPath, int side) {
    if (nameOrPath.isEmpty())
        return {};
    // A file is read through QIcon too, so that a scalable one is drawn at the size.
    const QIcon icon = QFileInfo(nameOrPath).isAbsolute() ? QIcon(nameOrPath) : QIcon::fromTheme(nameOrPath);
    return icon.isNull() ? QImage() : icon.pixmap(side).toImage();
}

QImage loadFromEntry(const QString& path, int side) {
    if (path.endsWith(QLatin1String(".desktop"))) {
        const auto entry = DesktopEntry::read(path);
        QImage image = entry ? themeIcon(entry->icon, side) : QImage();
        if (image.isNull())
            image = themeIcon(QStringLiteral("application-x-executable"), side);
        return image;
    }
    // Any other file: the icon of its type.
    return themeIcon(QMimeDatabase().mimeTypeForFile(path).iconName(), side);
}

std::function<QImage(const QString&, int)>& loader() {
    static std::function<QImage(const QString&, int)> l = loadFromEntry;
    return l;
}

// Application icons by path and size, the ones drawn last up to
// dockIconCacheBytes; a failed look-up is kept too (as a null image), so it is
// not tried again every frame.
BoundedCache<QString, QImage>& dockIconImageCache() {
    static BoundedCache<QString, QImage> c(dockIconCacheBytes);
    return c;
}

} // namespace

void setDockAppIconLoader(std::function<QImage(const QString& path, int side)> l) { loader() = l ? std::move(l) : loadFromEntry; }

std::optional<QImage> dockAppIcon(const QUrl& url, int side) {
    if (url.isEmpty())
        return std::nullopt;
    side = std::clamp(side, 1, 1024);
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    const QString key = path + QLatin1Char('@') + QString::number(side);
    auto& cache = dockIconImageCache();
    if (const QImage* hit = cache.find(key))
        return hit->isNull() ? std::nullopt : std::optional<QImage>(*hit);
    const QImage image = loader()(path, side);
    cache.insert(key, image, image.sizeInBytes());
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace zovaz
