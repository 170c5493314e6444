#include "app/shell/DockAppIcon.h"

#include "platform/linux/DesktopEntry.h"

#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

namespace zovaz {

namespace {

constexpr int kIconSide = 128;

QImage themeIcon(const QString& nameOrPath) {
    if (nameOrPath.isEmpty())
        return {};
    if (QFileInfo(nameOrPath).isAbsolute()) {
        QImage image(nameOrPath);
        return image.isNull() ? QImage() : image;
    }
    const QIcon icon = QIcon::fromTheme(nameOrPath);
    return icon.isNull() ? QImage() : icon.pixmap(kIconSide).toImage();
}

QImage loadFromEntry(const QString& path) {
    if (path.endsWith(QLatin1String(".desktop"))) {
        const auto entry = DesktopEntry::read(path);
        QImage image = entry ? themeIcon(entry->icon) : QImage();
        if (image.isNull())
            image = themeIcon(QStringLiteral("application-x-executable"));
        return image;
    }
    // Any other file: the icon of its type.
    return themeIcon(QMimeDatabase().mimeTypeForFile(path).iconName());
}

std::function<QImage(const QString&)>& loader() {
    static std::function<QImage(const QString&)> l = loadFromEntry;
    return l;
}

QHash<QString, QImage>& cache() {
    static QHash<QString, QImage> c;
    return c;
}

} // namespace

void setDockAppIconLoader(std::function<QImage(const QString& path)> l) { loader() = l ? std::move(l) : loadFromEntry; }

std::optional<QImage> dockAppIcon(const QUrl& url) {
    if (url.isEmpty())
        return std::nullopt;
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    const auto hit = cache().constFind(path);
    if (hit != cache().constEnd())
        return hit->isNull() ? std::nullopt : std::optional<QImage>(*hit);
    const QImage image = loader()(path);
    cache().insert(path, image);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace zovaz
