#pragma once

#include "app/model/BoundedCache.h"
#include "app/room/DecorCatalogue.h"
#include "app/room/DecorCleaning.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace zovaz {

// The decorations' sprites, cut from the "cat_decor" atlas once each, cleaned
// of specks and measured. Main thread only.

// The cleaned sprite; a null image while the atlas or the crop cannot be had
// (nothing is remembered then, so the next call tries again).
QImage decorSprite(const Decor& decor);
// Its metrics; from the rectangle (DecorMetrics::fallback) without a sprite.
DecorMetrics decorMetrics(const Decor& decor);

// The process-wide caches, keyed by the decoration's id; filled together. The
// sprites are kept up to decorSpriteCacheBytes (the least recently drawn go
// first and are cut again when next drawn); the metrics, a few numbers for
// each decoration of the catalogue, stay.
inline constexpr qsizetype decorSpriteCacheBytes = 16 * 1024 * 1024;
BoundedCache<QString, QImage>& decorSpriteCache();
QHash<QString, DecorMetrics>& decorMetricsCache();
// Room backgrounds (512 x 512, a megabyte each) by index, the last four used;
// filled by roomBackground.
inline constexpr qsizetype roomBackgroundCacheBytes = 4 * 512 * 512 * 4;
BoundedCache<int, QImage>& roomBackgroundCache();
// The room background `index`, cut once from the "cat_rooms" sheet (five
// rooms to a row); a null image while the sheet or the cut cannot be had.
QImage roomBackground(int index);
// The room `index` reduced to `side` x `side` pixels, smoothly (the room's
// boards and stripes are finer than a card shows), made from roomBackground
// once for each room and size and kept: fifteen rooms at the few sizes their
// cards take. A null image while the room cannot be had.
QImage roomPreview(int index, int side);

// One decoration at `scale` points per atlas pixel, its rectangle's size
// times the scale; without its sprite a chair emoji in a 40-point square.
struct DecorImage {
    Decor decor;
    double scale = 1;

    QSizeF size() const;
    // Paints centred in `frame`, without interpolation.
    void paint(QPainter& p, const QRectF& frame) const;
};

// A room background as a `size` x `size` square; without it a rounded brown square.
// A preview (a card's picture) is the room reduced smoothly to the device
// pixels it takes; the room itself is drawn with hard pixel edges.
struct RoomImage {
    int index = 0;
    double size = 100;
    bool preview = false;

    void paint(QPainter& p, const QPointF& topLeft) const;
};

} // namespace zovaz
