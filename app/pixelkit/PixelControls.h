#pragma once

#include "app/pixelkit/PixelFont.h"
#include "app/pixelkit/PixelPalette.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class QPainter;

namespace zovaz {

// The painters of the pixel controls. Each paints into any QPainter (a widget, the
// overlay, an offscreen image); the thin widgets in PixelWidgets.h wrap them for
// windows. None keeps state: what a control shows belongs to its caller.

struct EdgeInsets {
    qreal top = 0;
    qreal leading = 0;
    qreal bottom = 0;
    qreal trailing = 0;
};

// Something with a size that paints itself with its top-left corner at a point:
// the labels of buttons and the pieces of rows.
struct PixelItem {
    QSizeF size;
    std::function<void(QPainter&, QPointF topLeft)> paint;

    static PixelItem of(const PixelText& text);
    // Items side by side, vertically centred, `spacing` points apart.
    static PixelItem row(const QVector<PixelItem>& items, qreal spacing);
    // Items one under the other, horizontally centred, `spacing` points apart.
    static PixelItem column(const QVector<PixelItem>& items, qreal spacing);
    // A label that keeps within `width` points: on one line when its translation
    // fits, else broken at a space into two lines, else drawn smaller, down to
    // `minScale`.
    static PixelItem fitting(const QString& text, qreal scale, const QColor& color, qreal width, qreal minScale = 1);
    // The same for a label as it stands (translated or the user's own).
    static PixelItem fitting(const PixelText& text, qreal width, qreal minScale = 1);
    // Paints the item centred in `frame`.
    void paintCentred(QPainter& p, const QRectF& frame) const;
};

// An image drawn with hard pixel edges, `scale` points per image pixel; the fallback
// text stands in for a missing image.
struct PixelImage {
    QImage image;
    qreal scale = 1;
    QString fallback = QStringLiteral("\u2022");

    QSizeF size() const;
    // Centred in `frame`.
    void paint(QPainter& p, const QRectF& frame) const;
    void paint(QPainter& p, QPointF topLeft) const { paint(p, QRectF(topLeft, size())); }
    PixelItem item() const;
};

// A nine-slice frame cut from the atlas: the corners keep their size (inset x scale
// points), the edges and the centre stretch to fill the target.
struct SlicedBackground {
    QRectF rect;
    EdgeInsets inset;
    qreal scale = 1;

    QString cacheKey() const;
    QImage image() const;
    void paint(QPainter& p, const QRectF& target) const;
};

// The frames of the atlas that the windows use.
namespace Frames {
SlicedBackground card(qreal scale = 3);
SlicedBackground highlightedCard(qreal scale = 3);
SlicedBackground panel(qreal scale = 4);
} // namespace Frames

// The pressed look of pixel buttons: the content 3 points lower and 0.08 darker.
struct PixelPressStyle {
    static constexpr qreal pressOffset = 3;
    static constexpr qreal brightnessDrop = 0.08;
    // Paints `content` (drawn in `bounds`) pressed or not.
    static void paint(QPainter& p, const QRectF& bounds, bool pressed, const std::function<void(QPainter&)>& content);
};

// A push button: the label centred in width x height on the light or dark frame.
struct PixelButton {
    bool dark = false;
    qreal width = 0;
    qreal height = 0;
    PixelItem label;

    // Room kept free between the label and either side: the frame's outline
    // and some air.
    static constexpr qreal labelMargin = 8;

    QSizeF size() const { return {width, height}; }
    SlicedBackground background() const;
    void paint(QPainter& p, QPointF topLeft, bool pressed = false) const;
};

// One size for a row of labels (tabs, buttons side by side): `scale`, or the
// largest smaller one at which every text, translated, keeps within `room`
// points, so none is drawn smaller than its neighbours.
qreal sharedLabelScale(const QStringList& texts, qreal scale, qreal room);

// The label of light pixel buttons.
PixelText buttonLabel(const QString& text);
// buttonLabel("KAYDET").
PixelText saveButtonLabel();
// The label of dark pixel buttons: the same in cream.
PixelText lightButtonLabel(const QString& text);

// The level (0 to 3) for a pointer at `x` points from the left edge of a slider.
int pixelSliderLevel(qreal x, qreal scale);

// A four-level slider, 30 x 14 atlas pixels.
struct PixelSlider {
    int level = 0;
    qreal scale = 1;

    QSizeF size() const { return {30 * scale, 14 * scale}; }
    PixelImage image() const;
    void paint(QPainter& p, QPointF topLeft) const;
    // The new level for a pointer at `x`, or nothing when the level stays.
    std::optional<int> dragTo(qreal x) const;
};

// An on/off switch: the slider frames of level 3 (on) and 0 (off).
struct PixelToggle {
    bool isOn = false;
    qreal scale = 1;

    QSizeF size() const { return {30 * scale, 14 * scale}; }
    PixelImage image() const;
    void paint(QPainter& p, QPointF topLeft) const;
};

// A title and a switch, 12 points apart, vertically centred.
struct PixelToggleRow {
    QString title;
    bool isOn = false;

    PixelText titleText() const;
    PixelToggle toggle() const { return {isOn, 3}; }
    QSizeF size() const;
    // Where the switch lies, relative to the row's top-left corner.
    QRectF toggleRect() const;
    void paint(QPainter& p, QPointF topLeft) const;
};

// A need bar, 5 x k points high, as wide as it is given.
struct PixelBar {
    double value = 0;
    QColor color;
    qreal k = 1;

    static qreal fillWidth(double value, qreal width, qreal k);
    void paint(QPainter& p, const QRectF& rect) const;
};

// The dark plate with the cat's name shown in the overlay. The name is the user's
// own text and is drawn as it is.
struct NameplateView {
    QString name;

    PixelText text() const;
    QSizeF size() const;
    void paint(QPainter& p, QPointF topLeft) const;
};

// The name tag plate of the home window, 66 x 19 atlas pixels at k points each.
// The name stands between the paw and the ring at the plate's end, drawn at
// 0.5 x k or, when it is too long for that, as much smaller as keeps it there.
// Painted, its font pixels are whole device pixels: the nearest to 0.5 x k, or
// the largest that keeps the name in its place.
struct NameBar {
    QString name;
    qreal k = 1;

    // Where the name may stand, in atlas pixels from the plate's left: past the
    // paw's divider, and a pixel short of the ring.
    static constexpr qreal nameLeft = 22;
    static constexpr qreal nameRight = 57;

    QSizeF size() const { return {66 * k, 19 * k}; }
    // The name as drawn on a surface of `devicePixelsPerPoint` device pixels per
    // point (0: unknown, at the plate's own scale).
    PixelText text(qreal devicePixelsPerPoint = 0) const;
    void paint(QPainter& p, QPointF topLeft) const;
};

} // namespace zovaz
