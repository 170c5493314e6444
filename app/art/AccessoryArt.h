#pragma once

#include "app/art/HeadDetection.h"
#include "app/market/AccessoryCatalogue.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace zovaz {

inline QColor toColor(const Rgb& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b)); }

// Draws an accessory's pixel art, each cell `px` points square.
struct PixelGrid {
    const AccessoryDef* def = nullptr;
    double px = 1;

    QSizeF size() const;
    // Each coloured cell is a square of px + 0.4 points, so neighbours overlap
    // and no seam shows at fractional scales.
    void paint(QPainter& p, QPointF topLeft) const;
};

// An accessory's picture: each cell of its art `n` x `n` pixels, its steps
// rounded off one pixel at a time the way a pixel artist doubles art (Scale2x,
// Scale3x), and, with `ring`, ringed by a one-pixel `outline` like the cat's
// (one pixel wider than the art on every side). On the cat `n` is 1: a cell is
// one of the cat's own pixels. Made once for each accessory, size and outline
// colour and kept.
QImage accessoryPixels(const AccessoryDef& def, int n, QRgb outline, bool ring = true);

// Sprite pixels to one pixel of a cat sheet's art: 2 for the pixel cats, drawn
// at 16 pixels and doubled into their 32-pixel cells; 1 for every other sheet.
int sheetArtPixel(const QString& sheet);

// Where an accessory's art lies on a frame: its rectangle in points from the
// frame box's top-left corner, and the side of one art cell.
struct AccessoryPlacement {
    QRectF rect;
    double px = 0;
};

// The place of `def` on the head `anchor`, with `k` points per sprite pixel, on
// a cat whose art pixels are `grain` sprite pixels (sheetArtPixel): the art of
// wornArt(), each cell one of the cat's pixels, on the cat's pixel grid, by
// its slot. Where the face is known it stays clear: a hat (and its outline)
// ends above the eyes, a neck piece begins below the mouth, what is held in
// the mouth below the nose, glasses lie round the eyes.
AccessoryPlacement placeAccessory(const AccessoryDef& def, const HeadInfo& anchor, double k, int grain = 1);

// The art drawn on the head `anchor`: accessoryArtFor(); the headphones
// widened by their middle column to reach across the head, their cups beyond
// the eyes; glasses, where the face is known, drawn anew round its eyes in
// their own colours and shape. Each shape is made once and kept.
const AccessoryDef& wornArt(const AccessoryDef& def, const HeadInfo& anchor, int grain);

// The art drawn on the head `anchor` of a cat of `grain`-pixel art (see
// placeAccessory): `def` itself, or, where its cells would be smaller than the
// cat's pixels or it would be wider than the head (a pixel cat's head is eight
// or nine of them wide), `def` at half its
// cells a side, each 2 x 2 block the colour most of it has and clear where
// most of it is. The halved art is made once for each accessory and kept.
const AccessoryDef& accessoryArtFor(const AccessoryDef& def, const HeadInfo& anchor, int grain);

// One worn accessory on one frame. Draws nothing for an unknown id or a frame
// without a head.
struct AccessoryArt {
    QString id;
    std::optional<HeadInfo> anchor;
    double k = 1;     // points per sprite pixel (the sprite view's size / 64)
    double cell = 64; // the strip's frame height in pixels; carried along

    // The outline's colour: the cat's (catOutline()) unless given.
    std::optional<QRgb> outline{};
    // sprite pixels to one of the cat's art pixels (sheetArtPixel)
    int grain = 1;

    // The rectangle it covers from the frame box's top-left corner, its
    // outline included; none when it draws nothing.
    std::optional<QRectF> bounds() const;
    // Its picture, one pixel for each of the cat's art pixels, and the
    // rectangle it fills from the frame box's top-left corner (drawn there
    // nearest-neighbour); none when it draws nothing.
    struct Picture {
        QImage image;
        QRectF rect;
    };
    std::optional<Picture> picture() const;
    void paint(QPainter& p, QPointF frameTopLeft) const;
};

// The main colour of a seated frame: the most frequent bright colour, reduced to
// 4 bits a channel; the standard orange when the frame is missing or has none.
Rgb paletteMainColour(const QImage& seatedFrame);

// The palette of the pixel sprites in the current skin's colours: the default
// sprite palette with 'm' the skin's main colour and 'd' that colour darkened.
// Made once per skin and kept.
QHash<QChar, QColor> catPalette();

// The current skin's outline colour: the topmost pixel of its seated cat (the
// outline's, at the ear's tip); a dark plum when there is none. Kept per skin.
QRgb catOutline();

} // namespace zovaz
