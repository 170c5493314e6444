#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>

#include <optional>

namespace zovaz {

// The features of a cat's face in one frame, in pixels of the frame: what a
// worn piece must leave uncovered.
struct FaceInfo {
    QRect leftEye, rightEye; // each eye with its rim, in every shape it takes (wide open, looking up)
    int nose = 0;            // the nose's row (the row under the eyes on a cat drawn without one)
    int mouthEnd = 0;        // the first row below the mouth
    // The frame's own pixels of its eyes and nose, in the colours the seated
    // cat's face has and nothing else of it: what is worn never covers them.
    QList<QPoint> keep{};
    // found in the frame itself (its eyes, or its nose), not where another frame has it
    bool own = true;
    bool operator==(const FaceInfo&) const = default;
    QRect eyes() const { return leftEye.united(rightEye); }
    FaceInfo translated(int dx, int dy) const {
        return {leftEye.translated(dx, dy), rightEye.translated(dx, dy), nose + dy, mouthEnd + dy, {}, false};
    }
};

// Where the cat's head lies in one sprite frame, in pixels of the frame (origin
// at its top-left corner, y down).
struct HeadInfo {
    double x = 0;               // horizontal centre of the head
    double top = 0;             // topmost row of the head
    double w = 0;               // head width used to size accessories
    std::optional<QPointF> eye; // midway between the two eyes, when both were found
    double floor = 0;           // below the figure's lowest row (0: not measured)
    double tall = 0.78;         // ear tips to chin, in head widths (a kitten's ears are taller)
    // The face: found in the frame where the eyes are open, else where the
    // strip's nearest open-eyed frame (or the seated cat) has it on the head.
    std::optional<FaceInfo> face{};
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

// The face of a frame whose head is `head`, from its open eyes: a full-size
// cat's by the eye point; a kitten's (a bright pixel over three dark ones) and
// a pixel cat's (two blocks of one colour, a pixel of its art each) by their
// own eyes. None when the eyes are shut or not there. `sheet` tells the kinds.
std::optional<FaceInfo> findFace(const FramePixels& pixels, const HeadInfo& head, const QString& sheet, int h);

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
