/*
 * Supplies fixed colours and cuts small pictures out of one atlas image. An icon number becomes a
 * key and a rectangle, and uiSheetImage answers from the crop cache or, on a miss, loads the
 * atlas, clips the rectangle, cuts it and stores the result. The cache looks at the key alone, so
 * one key must stand for one rectangle. The loader override and the cache are separate shared
 * state: crops made with an earlier loader are still returned until the cache is cleared.
 */
#include "app/pixelkit/PixelPalette.h"

#include "app/model/BoundedCache.h"
#include "app/pixelkit/NamedImages.h"

#include <QHash>

namespace zovaz {

namespace PixelPalette {
const QColor& ink() {
    static const QColor c = QColor::fromRgbF(64 / 255.f, 57 / 255.f, 57 / 255.f);
    return c;
}
const QColor& cream() {
    static const QColor c = QColor::fromRgbF(250 / 255.f, 220 / 255.f, 183 / 255.f);
    return c;
}
const QColor& brown() {
    static const QColor c = QColor::fromRgbF(126 / 255.f, 108 / 255.f, 85 / 255.f);
    return c;
}
const QColor& darkBrown() {
    static const QColor c = QColor::fromRgbF(0.20f, 0.14f, 0.12f);
    return c;
}
} // namespace PixelPalette

const QColor& windowBackground() {
    static const QColor c = QColor::fromRgbF(0.33f, 0.25f, 0.21f);
    return c;
}

namespace UiSheet {
QRectF sliderFrame(int level) {
    // Out-of-range levels take the nearest frame; level 2 gives y 482, and the 16 step leaves two
    // rows between frames.
    const int l = std::clamp(level, 0, 3);
    return QRectF(449, 450 + 16 * l, 30, 14);
}

namespace {
constexpr int iconColumns[12] = {4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7};
constexpr int iconRows[12] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2};
} // namespace

QRectF iconRect(int n) {
    if (n < 0 || n > 11)
        return {};
    // For n = 6 the tables give column 6 and row 1, so the rectangle starts at (96, 464).
    return QRectF(16 * iconColumns[n], 16 * (28 + iconRows[n]), 16, 16);
}

QString iconKey(int n) {
    if (n < 0 || n > 11)
        return {};
    return QStringLiteral("icon%1,%2").arg(iconColumns[n]).arg(iconRows[n]);
}
} // namespace UiSheet

namespace {

std::function<QImage()>& loaderOverride() {
    static std::function<QImage()> loader;
    return loader;
}

// The crops of the interface sheet drawn last, up to four megabytes.
BoundedCache<QString, QImage>& cropCache() {
    static BoundedCache<QString, QImage> cache(4 * 1024 * 1024);
    return cache;
}

// The atlas itself, through the named-image loader, which keeps it once found and
// looks for a missing one again next time.
QImage loadAtlas() {
    // An empty function counts as no override, so setting one brings back the named sheet.
    if (loaderOverride())
        return loaderOverride()();
    return namedSheet(QStringLiteral("ui_sheet"));
}

} // namespace

QImage uiSheetImage(const QString& key, const QRectF& rect) {
    auto& cache = cropCache();
    if (const QImage* hit = cache.find(key))
        return *hit;
    const QImage atlas = loadAtlas();
    // Failures are not cached, so a later call tries again.
    if (atlas.isNull())
        return {};
    // Whole pixels, clipped to the atlas; nothing left means no image.
    const QRect wanted = rect.toAlignedRect().intersected(atlas.rect());
    if (wanted.isEmpty())
        return {};
    const QImage crop = cutSheet(atlas, wanted);
    if (crop.isNull())
        return {};
    cache.insert(key, crop, crop.sizeInBytes());
    return crop;
}

QImage uiIcon(int n) {
    if (n < 0 || n > 11)
        return {};
    return uiSheetImage(UiSheet::iconKey(n), UiSheet::iconRect(n));
}

void setUiSheetLoaderForTesting(std::function<QImage()> loader) { loaderOverride() = std::move(loader); }
int uiSheetCacheSizeForTesting() { return int(cropCache().count()); }
void clearUiSheetCacheForTesting() { cropCache().clear(); }

} // namespace zovaz
