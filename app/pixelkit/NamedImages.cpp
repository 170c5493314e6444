#include "app/pixelkit/NamedImages.h"

#include "platform/core/Assets.h"

#include <QHash>

namespace zovaz {

namespace {

QHash<QString, QImage>& namedImageCache() {
    static QHash<QString, QImage> cache;
    return cache;
}

} // namespace

QImage cgImageNamed(const QString& name) {
    auto& cache = namedImageCache();
    if (const auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    const QString path = assetPath(name, QStringLiteral("png"));
    if (path.isEmpty())
        return {};
    QImage image(path);
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cache.insert(name, image);
    return image;
}

void storeNamedImage(const QString& name, const QImage& image) {
    if (!image.isNull())
        namedImageCache().insert(name, image);
}

} // namespace zovaz
