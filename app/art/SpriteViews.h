#pragma once

#include "app/model/SpriteAnim.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace zovaz {

// The painters of pixel art: a cat strip with its accessories, one frame of a
// prop sheet, a looping prop. Always nearest-neighbour. Times are seconds since
// 1970 (the model's clock).

// One cat strip, animated from `start`. `size` is points per 64-pixel cell.
struct SpriteView {
    SpriteAnim anim;
    double size = 128;
    QString sheet;           // replaces the strip's sheet when not empty
    QStringList accessories; // worn on the head, drawn in this order
    double start = 0;

    // The strip as it is cut (remapped for a small skin).
    SpriteAnim strip() const;
    // The sheet name actually drawn.
    QString drawnSheet() const;
    // The frame box: the strip's cell at `size` points per 64 pixels; size x size
    // when the sheet is missing.
    QSizeF boxSize() const;
    int frameIndex(double now) const;
    // Where the accessories lie at `now`, relative to the box's top-left corner
    // (they may stick out of the box); empty when none is drawn.
    QRectF accessoryBounds(double now) const;
    // Paints the frame of `now` filling `box`, the accessories over it.
    void paint(QPainter& p, const QRectF& box, double now) const;
};

// One frame of a prop sheet at the art's scale; the fallback emoji in a 40 x 40
// box when the image is missing.
struct PropView {
    PropArt art;
    int index = 0;
    double hue = 0; // degrees of hue rotation (the bed's colour)

    QImage image() const;
    QSizeF size() const;
    // Paints centred in `frame`.
    void paint(QPainter& p, const QRectF& frame) const;
    void paint(QPainter& p, QPointF topLeft) const { paint(p, QRectF(topLeft, size())); }
};

// A prop cycling through all its frames at `fps` on the shared clock, or
// showing frame 0 when not playing.
struct AnimatedPropView {
    PropArt art;
    double fps = 8;
    bool playing = true;

    int frameCount() const;
    PropView at(double now) const;
};

// The image with its hue turned by `degrees` (as a colour-matrix rotation that
// keeps luminance); cached per image and angle.
QImage hueRotated(const QImage& image, double degrees);

} // namespace zovaz
