#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace zovaz {

// Where the cat's head lies in one sprite frame, in pixels of the frame (origin
// at its top-left corner, y down).
struct HeadInfo {
    double x = 0;               // horizontal centre of the head
    double top = 0;             // topmost row of the head
    double w = 0;               // head width used to size accessories
    std::optional<QPointF> eye; // midway between the two eyes, when both were found
    double floor = 0;           // below the figure's lowest row (0: not measured)
    double tall = 0.78;         // ear tips to chin, in head widths (a kitten's ears are taller)
    bool operator==(const HeadInfo&) const = default;
};

// A frame's pixels as premultiplied RGBA bytes, top row first (4 bytes a pixel).
struct FramePixels {
    QImage image; // Format_RGBA8888_Premultiplied
    int width() const { return image.width(); }
    int height() const { return image.height(); }
    const uchar* bytes(int x, int y) const { return image.constScanLine(y) + 4 * x; }
    bool opaque(int x, int y) const { return bytes(x, y)[3] > 8; }
    static FramePixels of(const QImage& frame);
};

// Finds the head among the opaque pixels (alpha above 8) of a frame. `h` is the
// strip's frame height (64 or 32); with `narrow` only the leftmost 55 % of the
// figure is searched (the stretching strip, whose head is at the left). None when
// the frame has no opaque pixel.
// A hat is not the head: in a 64-pixel (or larger) cell, when the eyes lie
// further below the figure's top than a bare head's ear tips ever are (a fifth
// of `h`), the rows above that are headwear, and the head is measured below them.
std::optional<HeadInfo> detectHead(const QImage& frame, int h, bool narrow);

// The point between two eyes (2 x 2 dark pupils beside a 2 x 2 bright highlight)
// in the box below `top` around `cx`; none unless a plausible pair is found.
std::optional<QPointF> findEyeCentre(const FramePixels& pixels, int top, double cx, double hw);

// The head of every frame of a strip, detected once per strip and kept for the
// life of the process. The key holds the sheet actually drawn, the strip's row,
// y, frame size and frame count: two cuts of one row with different frame
// counts are different strips. A frame whose eyes are closed takes off as much
// headwear as the nearest frame of its strip whose eyes are open, or, when none
// are, as the seated cat of that sheet (its standard row 0) shows.
QString headCacheKey(const QString& sheet, int row, int y, int w, int h, int frames);
QList<std::optional<HeadInfo>> stripHeads(const QString& sheet, int row, int y, int w, int h, const QList<QImage>& frames);
int headCacheSizeForTesting();

} // namespace zovaz
