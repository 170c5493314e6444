/*
 * Cuts decorations and room backgrounds out of their sheets on first use, keeps the results in
 * function-local static caches and paints them. A painter asks for its image by id or index; a
 * cache hit returns at once, a miss cuts, stores and returns. Failures give a null image and are
 * not stored, and the painters then draw a substitute shape.
 */
#include "app/art/DecorSprites.h"

#include "app/art/OverlayDecorations.h"
#include "app/pixelkit/NamedImages.h"
#include "app/pixelkit/PixelPalette.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <utility>

namespace zovaz {

BoundedCache<QString, QImage>& decorSpriteCache() {
    static BoundedCache<QString, QImage> cache(decorSpriteCacheBytes);
    return cache;
}

QHash<QString, DecorMetrics>& decorMetricsCache() {
    static QHash<QString, DecorMetrics> cache;
    return cache;
}

BoundedCache<int, QImage>& roomBackgroundCache() {
    static BoundedCache<int, QImage> cache(roomBackgroundCacheBytes);
    return cache;
}

QImage roomBackground(int index) {
    auto& cache = roomBackgroundCache();
    if (const QImage* hit = cache.find(index))
        return *hit;
    // Five rooms to a row of the sheet, 512 x 512 each.
    const QImage sheet = namedSheet(QStringLiteral("cat_rooms"));
    // Index 7 gives column 2, row 1, so the cut starts at (1024, 512). An index past the sheet's
    // last row fails the containment test below.
    const QRect r((index % 5) * 512, (index / 5) * 512, 512, 512);
    if (sheet.isNull() || index < 0 || !sheet.rect().contains(r))
        return {};
    const QImage room = cutSheet(sheet, r);
    cache.insert(index, room, room.sizeInBytes());
    return room;
}

QImage roomPreview(int index, int side) {
    static QHash<std::pair<int, int>, QImage> previews;
    // The device-pixel side is part of the key, so one room shown at 150 and at 200 pixels is held
    // as two images. Nothing here drops an entry.
    const std::pair key(index, side);
    if (const auto it = previews.constFind(key); it != previews.constEnd())
        return *it;
    if (side <= 0)
        return {};
    const QImage room = roomBackground(index);
    if (room.isNull())
        return {};
    const QImage small =
        room.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    previews.insert(key, small);
    return small;
}

QImage decorSprite(const Decor& decor) {
    auto& sprites = decorSpriteCache();
    if (const QImage* hit = sprites.find(decor.id))
        return *hit;
    const QImage atlas = namedSheet(QStringLiteral("cat_decor"));
    if (atlas.isNull())
        return {};
    const QRect r = decor.rect.toRect();
    if (r.isEmpty() || !atlas.rect().contains(r))
        return {};
    const CleanedDecor cleaned = cleanDecorSprite(cutSheet(atlas, r), decor);
    sprites.insert(decor.id, cleaned.image, cleaned.image.sizeInBytes());
    // Stored in the same step as the sprite, because decorMetrics relies on a cut having left them
    // here.
    decorMetricsCache().insert(decor.id, cleaned.metrics);
    return cleaned.image;
}

DecorMetrics decorMetrics(const Decor& decor) {
    auto& metrics = decorMetricsCache();
    if (const auto it = metrics.constFind(decor.id); it != metrics.constEnd())
        return *it;
    // Called for its side effect of filling the metrics cache. If the cut fails, the fallback is
    // returned without being stored, so real metrics can still replace it later.
    decorSprite(decor);
    return metrics.value(decor.id, DecorMetrics::fallback(decor));
}

QSizeF DecorImage::size() const {
    // The same 40-point square that paint fills with the emoji, so layout and picture agree when
    // there is no sprite.
    if (decorSprite(decor).isNull())
        return {40, 40};
    return {decor.rect.width() * scale, decor.rect.height() * scale};
}

void DecorImage::paint(QPainter& p, const QRectF& frame) const {
    const QImage img = decorSprite(decor);
    if (img.isNull()) {
        paintEmoji(p, QStringLiteral("\U0001FA91"), 28, QRectF(frame.center() - QPointF(20, 20), QSizeF(40, 40)));
        return;
    }
    // The size comes from the catalogue rectangle, not from the image: 48 x 32 at scale 1.5 is
    // drawn 72 x 48.
    const QSizeF s(decor.rect.width() * scale, decor.rect.height() * scale);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRectF(frame.center() - QPointF(s.width() / 2, s.height() / 2), s), img);
    p.restore();
}

void RoomImage::paint(QPainter& p, const QPointF& topLeft) const {
    const QRectF r(topLeft, QSizeF(size, size));
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Rounded up to whole device pixels: size 75 at a ratio of 1.5 is 112.5, so a 113-pixel
    // preview is made.
    const QImage img = preview ? roomPreview(index, int(std::ceil(size * dpr))) : roomBackground(index);
    p.save();
    if (!img.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, preview);
        p.drawImage(r, img);
    } else {
        p.setRenderHint(QPainter::Antialiasing, true);
        QColor brown = PixelPalette::brown();
        brown.setAlphaF(0.4);
        QPainterPath path;
        path.addRoundedRect(r, 6, 6);
        p.fillPath(path, brown);
    }
    p.restore();
}

} // namespace zovaz
