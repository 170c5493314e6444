#include "app/pixelkit/NamedImages.h"

#include "platform/core/Assets.h"

#include "app/model/BoundedCache.h"

namespace zovaz {

namespace {

BoundedCache<QString, QImage>& namedImageCache() {
    static BoundedCache<QString, QImage> cache(namedImageCacheBytes);
    return cache;
}

} // namespace

QImage cgImageNamed(const QString& name) {
    auto& cache = namedImageCache();
    if (const QImage* hit = cache.find(name))
        return *hit;
    const QString path = assetPath(name, QStringLiteral("png"));
    if (path.isEmpty())
        return {};
    QImage image(path);
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cache.insert(name, image, image.sizeInBytes());
    return image;
}

void storeNamedImage(const QString& name, const QImage& image) {
    if (!image.isNull())
        namedImageCache().insert(name, image, image.sizeInBytes());
}

void forgetNamedImage(const QString& name) { namedImageCache().remove(name); }

} // namespace zovaz
