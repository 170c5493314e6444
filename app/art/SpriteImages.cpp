/*
 * Cuts animation strips and prop sheets into frames and measures the visible part of a strip,
 * keeping the results in process-wide caches. A request looks in its cache first and goes to the
 * sheet image only on a miss. Failed lookups are not stored, so they are tried again on the next
 * request. Measuring a strip first fits it to the current skin and then takes its frames from the
 * strip cache.
 */
#include "app/art/SpriteImages.h"

#include "app/art/Skins.h"

#include "app/model/BoundedCache.h"

#include <QHash>

#include <cmath>

namespace zovaz {

namespace {

// A strip of a sheet: the sheet's name and the strip's geometry.
struct StripKey {
    QString sheet;
    int row, frames, w, h, y;
    bool operator==(const StripKey&) const = default;
};
// Must hash no field that the comparison ignores, or equal keys could miss each other.
size_t qHash(const StripKey& k, size_t seed = 0) { return qHashMulti(seed, k.sheet, k.row, k.frames, k.w, k.h, k.y); }

BoundedCache<StripKey, QList<QImage>>& spriteFrameCache() {
    static BoundedCache<StripKey, QList<QImage>> cache(spriteFrameCacheBytes);
    return cache;
}
BoundedCache<QString, QImage>& propFrameCache() {
    static BoundedCache<QString, QImage> cache(propFrameCacheBytes);
    return cache;
}
// One box per strip of a sheet: counted, not weighed.
BoundedCache<QString, QRect>& opaqueBoundsCache() {
    static BoundedCache<QString, QRect> cache(4096);
    return cache;
}
// The frame grid of each prop sheet, asked every frame of an animated prop:
// kept apart so that drawing one never needs its sheet again. One entry per
// prop sheet, a fixed set.
QHash<QString, std::pair<int, int>>& propSheetSizes() {
    static QHash<QString, std::pair<int, int>> sizes;
    return sizes;
}

} // namespace

QList<QImage> spriteFrames(const SpriteAnim& anim, const QString& sheet) {
    QString name = sheet;
    // The skin's real sheet name goes into the key, so a change of skin cannot return the frames
    // of the previous one.
    if (name.isEmpty())
        name = anim.sheet == kCurrentSkinSheet ? currentSkin().sheet : anim.sheet;
    const StripKey key{name, anim.row, anim.frames, anim.w, anim.h, anim.y};
    auto& cache = spriteFrameCache();
    if (const QList<QImage>* hit = cache.find(key))
        return *hit;
    const QImage image = namedSheet(name);
    if (image.isNull())
        return {};
    QList<QImage> frames;
    const int top = anim.top();
    for (int i = 0; i < anim.frames; ++i) {
        QImage frame = cutSheet(image, QRect(i * anim.w, top, anim.w, anim.h));
        // Cells that cannot be cut are skipped, so the list may be shorter than anim.frames.
        if (!frame.isNull())
            frames << frame;
    }
    if (!frames.isEmpty()) {
        qsizetype bytes = 0;
        for (const QImage& f : frames)
            bytes += f.sizeInBytes();
        cache.insert(key, frames, bytes);
    }
    return frames;
}

std::optional<QRect> spriteOpaqueBounds(const SpriteAnim& anim) {
    const SpriteAnim a = remapAnimForSkin(anim);
    const QString key = QStringLiteral("%1#%2#%3").arg(currentSkin().sheet).arg(a.row).arg(a.y);
    auto& cache = opaqueBoundsCache();
    if (const QRect* hit = cache.find(key))
        return *hit;
    const QList<QImage> frames = spriteFrames(a);
    if (frames.isEmpty())
        return std::nullopt;
    // This format fixes the byte order, with alpha as the fourth byte of each pixel on every
    // platform. Only the first frame is measured, and it stands for the whole strip.
    const QImage pixels = frames.front().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    int minX = pixels.width(), minY = pixels.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* line = pixels.constScanLine(y);
        for (int x = 0; x < pixels.width(); ++x) {
            // Nearly transparent pixels, with alpha up to 8 of 255, do not widen the box.
            if (line[4 * x + 3] > 8) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0)
        return std::nullopt;
    // Both edges are inclusive, hence the + 1: columns 10 to 52 make a width of 43.
    const QRect box(minX, minY, maxX - minX + 1, maxY - minY + 1);
    cache.insert(key, box);
    return box;
}

std::optional<std::pair<int, int>> propGrid(const PropArt& art) {
    auto& sizes = propSheetSizes();
    auto it = sizes.constFind(art.name);
    if (it == sizes.constEnd()) {
        const QImage image = namedSheet(art.name);
        if (image.isNull())
            return std::nullopt;
        it = sizes.insert(art.name, {image.width(), image.height()});
    }
    if (art.cols > 0)
        return std::pair{art.cols, art.rows < 2 ? 1 : art.rows};
    // Without a given column count the frames are taken as square and in one row: a 256 x 64 sheet
    // has 4, and a sheet taller than wide still has 1.
    const long n = std::lround(double(it->first) / double(it->second));
    return std::pair{n < 2 ? 1 : int(n), 1};
}

QImage propFrame(const PropArt& art, int index) {
    // Holds just the name and the index as given, so a sheet name must keep one layout.
    const QString key = art.name + u'#' + QString::number(index);
    auto& cache = propFrameCache();
    if (const QImage* hit = cache.find(key))
        return *hit;
    const QImage image = namedSheet(art.name);
    const auto grid = propGrid(art);
    if (image.isNull() || !grid)
        return {};
    const auto [cols, rows] = *grid;
    const int cellH = image.height() / rows;
    const int n = cols * rows;
    // Wraps the index both ways: with 4 frames, 5 becomes 1 and -1 becomes 3.
    const int j = ((index % n) + n) % n;
    int x = 0;
    int frameW = 0;
    if (art.stride < 1) {
        const int cellW = image.width() / cols;
        x = cellW * (j % cols);
        frameW = cellW;
    } else {
        x = art.stride * (j % cols);
        // Frames may be wider than the stride, so the last ones are cut at the sheet's edge: at x
        // 120 of a 168-pixel sheet, a 64-pixel frame gets 48.
        frameW = std::min(image.width() - x, art.frameW);
    }
    // Cells run row by row: with 4 columns, frame 5 lies in the second row, second column.
    const int top = cellH * (j / cols);
    const QImage frame = cutSheet(image, QRect(x, top, frameW, cellH));
    if (frame.isNull())
        return {};
    cache.insert(key, frame);
    return frame;
}

} // namespace zovaz
