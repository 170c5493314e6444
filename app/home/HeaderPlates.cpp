/*
 * Paints the status plate and the paw backdrop of the home window, with plate geometry counted in
 * atlas pixels and scaled by k. HudCard draws from back to front: the plate, the clipped portrait,
 * the bars over their tracks, the bone and the count. The portrait is placed by measuring the
 * skin's strip, and the same strip is then drawn. PawPattern takes a column and row count from the
 * area and derives each paw's place and tilt from its index alone.
 */
#include "app/home/HeaderPlates.h"

#include "app/art/Skins.h"
#include "app/art/SpriteImages.h"
#include "app/art/SpriteViews.h"
#include "app/pixelkit/PixelControls.h"
#include "app/pixelkit/PixelFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

const QColor& trackColor() { return PixelPalette::cream(); }

struct BarColors {
    QColor top;
    QColor body;
};
const BarColors& hungerColors() {
    static const BarColors c{QColor(194, 87, 68), QColor(155, 67, 50)};
    return c;
}
const BarColors& energyColors() {
    static const BarColors c{QColor(120, 177, 186), QColor(110, 149, 156)};
    return c;
}

} // namespace

// Zero, negative and NaN values all fail the test and give an empty bar; values over 100 fill it.
// Half pixels round up: 50 gives 24.5, so 25 pixels.
int HudCard::barPixels(double value) {
    if (!(value > 0))
        return 0;
    return int(std::round(std::min(100.0, value) / 100 * 49));
}

SpriteAnim HudCard::portraitStrip() {
    SpriteAnim a;
    a.sheet = kCurrentSkinSheet;
    a.row = 0;
    a.frames = 6;
    a.fps = 6;
    a.w = 64;
    a.h = 64;
    a.y = -1;
    return a;
}

HudCard::Portrait HudCard::portrait() const {
    // The visible box of the strip's first frame is fitted into 17 x 16 plate pixels
    // and centred in the window. Every skin goes this way: the generated sheets do not
    // all stand their cat at the same place in the cell, so a fixed placement would
    // show some skins' tails instead of their faces.
    if (const auto box = spriteOpaqueBounds(portraitStrip()); box && box->width() > 0 && box->height() > 0) {
        // The tighter side sets the scale. A box 34 x 40 at (15, 20) gives s = min(0.4, 0.5) =
        // 0.4, so at k = 1 the offset is (-3.3, -6) and the size 25.6. Subtracting the scaled box
        // origin cancels the cell's empty margin.
        const double w = box->width(), h = box->height();
        const double s = std::min(16 / h, 17 / w);
        return {QPointF(k * ((17 - w * s) / 2 + 1 - box->x() * s), k * ((16 - h * s) / 2 + 2 - box->y() * s)), 64 * s * k};
    }
    // Fixed placement when the strip has no measurable box; an empty one would divide by zero
    // above.
    return {QPointF(3.4 * k, -2.5 * k), 41.6 * k};
}

void HudCard::paint(QPainter& p, QPointF topLeft, double now) const {
    p.save();
    // 1. The plate.
    PixelImage{uiSheetImage(QStringLiteral("hud"), UiSheet::hud), k}.paint(p, topLeft);

    // 2. The portrait in its window, hard-clipped.
    {
        p.save();
        // The offset counts from this window's corner. Its 19 x 20 pixels are the 17 x 16 fit area
        // plus 1 on each side and 2 above and below.
        const QRectF window(topLeft + QPointF(3 * k, 6 * k), QSizeF(19 * k, 20 * k));
        p.setClipRect(window);
        const Portrait at = portrait();
        SpriteView view;
        view.anim = portraitStrip();
        view.size = at.size;
        const QRectF box(window.topLeft() + at.offset, view.boxSize());
        view.paint(p, box, now);
        p.restore();
    }

    // 3. The bars and the bones box.
    p.setRenderHint(QPainter::Antialiasing, false);
    const auto bar = [&](qreal y, double value, const BarColors& c) {
        p.fillRect(QRectF(topLeft.x() + 25 * k, topLeft.y() + y * k, 49 * k, 3 * k), trackColor());
        // The fill is one light row over two darker ones, covering the track from the left.
        if (const int n = barPixels(value); n > 0) {
            p.fillRect(QRectF(topLeft.x() + 25 * k, topLeft.y() + y * k, n * k, k), c.top);
            p.fillRect(QRectF(topLeft.x() + 25 * k, topLeft.y() + (y + 1) * k, n * k, 2 * k), c.body);
        }
    };
    bar(7, hunger, hungerColors());
    bar(13, energy, energyColors());
    p.fillRect(QRectF(topLeft.x() + 25 * k, topLeft.y() + 19 * k, 34 * k, 8 * k), trackColor());

    // 4. The bone.
    PixelImage bone{uiSheetImage(QStringLiteral("bone"), UiSheet::bone), 0.5 * k, QStringLiteral("\U0001F41F")};
    bone.paint(p, topLeft + QPointF(26 * k, 21 * k));

    // 5. The count, right-aligned in 20 x k, shrinking to half size rather than wrapping.
    const QString count = QString::number(bones);
    QFont font = pixelFallbackFont(6.5 * k, true);
    QFontMetricsF fm(font);
    const qreal room = 20 * k;
    const qreal natural = fm.horizontalAdvance(count);
    if (natural > room) {
        // At k = 2 the room is 40 and the font 13; a count 50 wide gives 0.8, floored from 10.4 to
        // 10 pixels. Below half size the text is no longer shrunk, and TextDontClip keeps its
        // digits visible.
        const qreal factor = std::max(0.5, room / natural);
        font.setPixelSize(std::max(1, int(std::floor(6.5 * k * factor))));
        fm = QFontMetricsF(font);
    }
    p.setFont(font);
    p.setPen(PixelPalette::brown());
    const QRectF frame(topLeft + QPointF(38 * k, 19.5 * k), QSizeF(room, fm.height()));
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.drawText(frame, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, count);
    p.restore();
}

PawPattern::Grid PawPattern::grid(QSizeF area) {
    // A width of 300 gives 3 + 2 = 5 columns. The extra two also keep cols above zero for an empty
    // area, which centre() needs because it divides by it.
    return {int(std::max<qreal>(0, area.width()) / 96) + 2, int(std::max<qreal>(0, area.height()) / 96) + 2};
}

QPointF PawPattern::centre(int i, int cols) {
    const int r = i / cols;
    // With 5 columns, paw 7 is row 1, column 2, at (240, 96).
    const int c = i % cols;
    return {c * 96.0 + (r % 2 == 1 ? 48 : 0), r * 96.0};
}

void PawPattern::paint(QPainter& p, const QRectF& area) const {
    const Grid g = grid(area.size());
    const PixelImage paw{uiSheetImage(QStringLiteral("paw"), UiSheet::paw), 2};
    const QSizeF s = paw.size();
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int i = 0; i < g.cols * g.rows; ++i) {
        const QPointF c = area.topLeft() + centre(i, g.cols);
        // Each paw restores the painter, so shifts and tilts don't add up.
        p.save();
        p.translate(c);
        p.rotate((i / g.cols) % 2 == 1 ? 18 : -18);
        paw.paint(p, QRectF(QPointF(-s.width() / 2, -s.height() / 2), s));
        p.restore();
    }
    p.restore();
}

} // namespace zovaz
