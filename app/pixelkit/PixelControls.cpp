/*
 * Draws pixel-art controls with a caller's painter and works out the sizes they take up. Labels
 * are turned into PixelItem closures, which rows, columns and buttons then place by their size
 * alone, while pictures are cut from the UI sheet and go through PixelImage or, for stretchable
 * frames, SlicedBackground. A button joins these: PixelPressStyle runs its content either straight
 * into the painter or through a darkened layer. Measuring and painting must use the same font,
 * scale and spacing, or the pieces no longer line up. Painter settings changed along the way are
 * saved and restored, so controls can be drawn one after another.
 */
#include "app/pixelkit/PixelControls.h"

#include "app/localisation/L10n.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

// A mid brown at half opacity stands in for a frame whose atlas piece is missing.
const QColor& frameFallbackColor() {
    static const QColor c(162, 132, 94, 128);
    return c;
}

QFont fallbackFont(qreal scale) {
    // PixelImage::size() and paint() both take this font, so the box that is measured is the box
    // the text is centred in. The weight is put back to normal because pixelFallbackFont returns a
    // black one.
    QFont font = pixelFallbackFont(8 * scale, false);
    font.setWeight(QFont::Normal);
    return font;
}

// How many device pixels one point covers under the painter's transform.
qreal deviceScale(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    // The determinant is the factor by which areas grow, so its root is the factor for lengths,
    // turned or not: a painter at 2x has determinant 4 and gives 2. A collapsed transform gives 1,
    // as callers divide by the result.
    const qreal s = std::sqrt(std::abs(t.determinant()));
    return s > 0 ? s : 1;
}

} // namespace

// ---- PixelItem

PixelItem PixelItem::of(const PixelText& text) {
    // The closure holds its own copy of the text, so the item may outlive the one passed in.
    return {text.size(), [text](QPainter& p, QPointF at) { text.paint(p, at); }};
}

PixelItem PixelItem::row(const QVector<PixelItem>& items, qreal spacing) {
    qreal width = 0;
    qreal height = 0;
    for (int i = 0; i < items.size(); ++i) {
        // Spacing goes only between items: widths 10 and 20 with spacing 4 make 34, and an empty
        // list makes 0.
        width += items[i].size.width() + (i > 0 ? spacing : 0);
        height = std::max(height, items[i].size.height());
    }
    return {QSizeF(width, height), [items, spacing, height](QPainter& p, QPointF at) {
                qreal x = at.x();
                for (const PixelItem& item : items) {
                    // An item without a painter draws nothing but still takes its width, so it can
                    // serve as a gap.
                    if (item.paint)
                        item.paint(p, QPointF(x, at.y() + (height - item.size.height()) / 2));
                    x += item.size.width() + spacing;
                }
            }};
}

PixelItem PixelItem::column(const QVector<PixelItem>& items, qreal spacing) {
    qreal width = 0;
    qreal height = 0;
    for (int i = 0; i < items.size(); ++i) {
        height += items[i].size.height() + (i > 0 ? spacing : 0);
        width = std::max(width, items[i].size.width());
    }
    return {QSizeF(width, height), [items, spacing, width](QPainter& p, QPointF at) {
                qreal y = at.y();
                for (const PixelItem& item : items) {
                    // As in row(), an item with no painter is a blank that still moves the next
                    // one down.
                    if (item.paint)
                        item.paint(p, QPointF(at.x() + (width - item.size.width()) / 2, y));
                    y += item.size.height() + spacing;
                }
            }};
}

PixelItem PixelItem::fitting(const QString& text, qreal scale, const QColor& color, qreal width, qreal minScale) {
    return fitting(PixelText(text, scale, color), width, minScale);
}

PixelItem PixelItem::fitting(const PixelText& text, qreal width, qreal minScale) {
    const QString shown = text.displayedText();
    const qreal scale = text.scale();
    const QColor& color = text.color();
    // From here on the text is the translated one, so each measure and piece is verbatim;
    // otherwise the halves of a broken label would be looked up as texts of their own.
    const PixelText whole = PixelText::verbatim(shown, scale, color);
    const qreal w = whole.size().width();
    if (w <= width)
        return of(whole);
    // Two lines, broken at the space nearest the middle.
    const QStringList words = shown.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() > 1) {
        int best = 1;
        qreal bestWidth = 0;
        for (int i = 1; i < words.size(); ++i) {
            // A break is judged by the wider of its two lines, since that one decides whether the
            // pair fits. On a tie the earlier break stays.
            const qreal wider = std::max(PixelText::verbatim(words.mid(0, i).join(QLatin1Char(' ')), scale, color).size().width(),
                                         PixelText::verbatim(words.mid(i).join(QLatin1Char(' ')), scale, color).size().width());
            if (i == 1 || wider < bestWidth) {
                best = i;
                bestWidth = wider;
            }
        }
        // Both lines get one scale, set by the wider: at scale 2 with 80 points to fit into 60, it
        // is 1.5. The floor wins over the fit, so a very long label can still come out wider than
        // `width`.
        const qreal s = bestWidth <= width ? scale : std::max(minScale, scale * width / bestWidth);
        const PixelText first = PixelText::verbatim(words.mid(0, best).join(QLatin1Char(' ')), s, color);
        const PixelText second = PixelText::verbatim(words.mid(best).join(QLatin1Char(' ')), s, color);
        // A line apart, more where accents or marks reach between the lines.
        const qreal below = first.inkBounds().bottom() - first.size().height();
        const qreal above = -second.inkBounds().top();
        // For unaccented lines at s = 2 the gap is 4 points. With an acute on the second line,
        // whose mark starts 3 font pixels up, it is 0 + 6 + 2 = 8, which leaves one font pixel
        // clear.
        return column({of(first), of(second)}, std::max(2 * s, below + above + s));
    }
    // A single word has no place to break, so it can only shrink, and no further than `minScale`.
    return of(PixelText::verbatim(shown, std::max(minScale, scale * width / w), color));
}

void PixelItem::paintCentred(QPainter& p, const QRectF& frame) const {
    // Calling an empty std::function throws, so an item that was never given a painter stops here.
    if (!paint)
        return;
    paint(p, QPointF(frame.center().x() - size.width() / 2, frame.center().y() - size.height() / 2));
}

// ---- PixelImage

QSizeF PixelImage::size() const {
    if (!image.isNull())
        return QSizeF(image.width() * scale, image.height() * scale);
    const QFontMetricsF fm(fallbackFont(scale));
    return QSizeF(fm.horizontalAdvance(fallback), fm.height());
}

void PixelImage::paint(QPainter& p, const QRectF& frame) const {
    const QSizeF s = size();
    // The frame only gives the centre: the picture keeps its own size and runs over a frame that
    // is smaller.
    const QRectF target(frame.center().x() - s.width() / 2, frame.center().y() - s.height() / 2, s.width(), s.height());
    p.save();
    if (!image.isNull()) {
        // Without smoothing each image pixel stays a hard-edged block when enlarged.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(target, image);
    } else {
        p.setFont(fallbackFont(scale));
        p.setPen(PixelPalette::ink());
        p.drawText(target, Qt::AlignCenter | Qt::TextDontClip, fallback);
    }
    p.restore();
}

PixelItem PixelImage::item() const {
    return {size(), [img = *this](QPainter& p, QPointF at) { img.paint(p, at); }};
}

// ---- SlicedBackground

QString SlicedBackground::cacheKey() const {
    return QStringLiteral("sl%1,%2,%3").arg(int(rect.x())).arg(int(rect.y())).arg(int(rect.width()));
}

QImage SlicedBackground::image() const { return uiSheetImage(cacheKey(), rect); }

void SlicedBackground::paint(QPainter& p, const QRectF& target) const {
    if (target.isEmpty())
        return;
    // Inside the border: what stands closer to the edge than the outline and a
    // pixel of air touches it.
    if (PaintObserver* o = PaintObserver::installed()) {
        const qreal border = scale + 1;
        o->frame(p.transform().mapRect(target), p.transform().mapRect(target.adjusted(border, border, -border, -border)));
    }
    const QImage img = image();
    p.save();
    if (img.isNull()) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(frameFallbackColor());
        p.drawRoundedRect(target, 8, 8);
        p.restore();
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Source columns and rows in image pixels; caps that do not fit the image are cut.
    const qreal sw = img.width();
    const qreal sh = img.height();
    // The first cap takes what it needs and the opposite one gets at most the rest, so the two
    // never overlap in the source: insets of 5 and 5 on an image 8 wide become 5 and 3. This also
    // keeps the upper bound of the second clamp from going below zero.
    const qreal sl = std::clamp<qreal>(inset.leading, 0, sw);
    const qreal sr = std::clamp<qreal>(inset.trailing, 0, sw - sl);
    const qreal st = std::clamp<qreal>(inset.top, 0, sh);
    const qreal sb = std::clamp<qreal>(inset.bottom, 0, sh - st);

    // Caps in points; when the target is smaller than both caps they shrink together.
    qreal l = sl * scale, r = sr * scale, t = st * scale, b = sb * scale;
    // Caps of 15 and 15 points in a target 20 wide are scaled by 2/3 to 10 each, which leaves the
    // middle column no width.
    if (l + r > target.width() && l + r > 0) {
        const qreal f = target.width() / (l + r);
        l *= f;
        r *= f;
    }
    if (t + b > target.height() && t + b > 0) {
        const qreal f = target.height() / (t + b);
        t *= f;
        b *= f;
    }

    qreal xs[4] = {target.left(), target.left() + l, target.right() - r, target.right()};
    qreal ys[4] = {target.top(), target.top() + t, target.bottom() - b, target.bottom()};
    // The slices meet on whole device pixels: every edge is put on the nearest
    // pixel boundary, and both neighbours take it from there. Left where they
    // fall, a row or column at a fractional scale can be claimed by neither.
    if (const QTransform d = p.deviceTransform(); d.type() <= QTransform::TxScale && d.m11() > 0 && d.m22() > 0) {
        // Each edge is taken to device pixels, rounded and taken back: at 1.5x with no offset, 5
        // points is 7.5 pixels, becomes 8 and returns as 5.33. A turned or mirrored painter skips
        // this, as its edges do not follow this simple mapping.
        for (qreal& x : xs)
            x = (std::round(x * d.m11() + d.dx()) - d.dx()) / d.m11();
        for (qreal& y : ys)
            y = (std::round(y * d.m22() + d.dy()) - d.dy()) / d.m22();
    }
    // These run in the same order as xs and ys, so one index picks both a source strip and the
    // place it is stretched to.
    const qreal us[4] = {0, sl, sw - sr, sw};
    const qreal vs[4] = {0, st, sh - sb, sh};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF dst(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1]));
            const QRectF src(QPointF(us[col], vs[row]), QPointF(us[col + 1], vs[row + 1]));
            // A zero inset or a middle squeezed away leaves an empty strip, which has nothing to
            // draw.
            if (dst.width() <= 0 || dst.height() <= 0 || src.width() <= 0 || src.height() <= 0)
                continue;
            p.drawImage(dst, img, src);
        }
    }
    p.restore();
}

namespace Frames {
// Insets are in image pixels, so at the default scales a card's corners are 15 points and a
// panel's, at scale 4, are 20.
SlicedBackground card(qreal scale) { return {UiSheet::card, {5, 5, 5, 5}, scale}; }
SlicedBackground highlightedCard(qreal scale) { return {UiSheet::highlightedCard, {5, 5, 5, 5}, scale}; }
SlicedBackground panel(qreal scale) { return {UiSheet::panel, {5, 5, 5, 5}, scale}; }
} // namespace Frames

// ---- PixelPressStyle

void PixelPressStyle::paint(QPainter& p, const QRectF& bounds, bool pressed, const std::function<void(QPainter&)>& content) {
    if (!pressed) {
        content(p);
        return;
    }
    // The content goes through a layer at the device's resolution, is darkened there
    // and put down 3 points lower.
    const qreal ds = deviceScale(p);
    // Two points are added on each side so that content reaching slightly past its bounds is not
    // cut by the layer.
    const QRectF area = bounds.adjusted(-2, -2, 2, 2);
    // Content of 100 x 40 points at 2x gets a layer of 208 x 88 pixels. The floor of 1 keeps the
    // image from being null, which a painter could not draw on.
    QImage layer(std::max(1, int(std::ceil(area.width() * ds))), std::max(1, int(std::ceil(area.height() * ds))),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before the content is blended onto
    // it.
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the pixels are changed directly below.
        QPainter lp(&layer);
        lp.scale(ds, ds);
        // Moves the area's corner to the layer's origin, so `content` can draw at the same
        // coordinates in both cases.
        lp.translate(-area.topLeft());
        lp.setRenderHints(p.renderHints());
        content(lp);
    }
    const int drop = int(std::lround(brightnessDrop * 255));
    for (int y = 0; y < layer.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb px = line[x];
            const int a = qAlpha(px);
            if (a == 0)
                continue;
            // Pixels are premultiplied, so the drop shrinks with alpha: 0.08 gives 20 of 255 when
            // opaque but 10 at alpha 128. Lowering the channels, never below 0, keeps them within
            // alpha as the format demands.
            const int d = drop * a / 255;
            line[x] = qRgba(std::max(0, qRed(px) - d), std::max(0, qGreen(px) - d), std::max(0, qBlue(px) - d), a);
        }
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The target is worked out from the layer's real size, not from `area`: rounding up may have
    // made it a fraction larger, and fitting it to `area` would resample the pixels.
    p.drawImage(QRectF(area.topLeft() + QPointF(0, pressOffset), QSizeF(layer.width() / ds, layer.height() / ds)), layer);
    p.restore();
}

// ---- PixelButton

SlicedBackground PixelButton::background() const { return {dark ? UiSheet::darkButton : UiSheet::lightButton, {3, 4, 4, 4}, 3}; }

void PixelButton::paint(QPainter& p, QPointF topLeft, bool pressed) const {
    const QRectF frame(topLeft, size());
    PixelPressStyle::paint(p, frame, pressed, [&](QPainter& q) {
        background().paint(q, frame);
        // A label longer than the button is drawn smaller rather than over its edges.
        const qreal room = frame.width() - 2 * labelMargin;
        // A button no wider than its two margins has no room to scale into, so its label is drawn
        // at full size.
        if (label.size.width() <= room || room <= 0) {
            label.paintCentred(q, frame);
            return;
        }
        // A button 100 wide has 84 points of room, so a label of 120 is drawn at 0.7.
        const qreal f = room / label.size.width();
        q.save();
        q.translate(frame.center());
        q.scale(f, f);
        // The origin is now the button's centre, and dividing the frame by f undoes the scaling,
        // so it covers the same area as before and the label stays centred.
        label.paintCentred(q, QRectF(-frame.width() / (2 * f), -frame.height() / (2 * f), frame.width() / f, frame.height() / f));
        q.restore();
    });
}

qreal sharedLabelScale(const QStringList& texts, qreal scale, qreal room) {
    qreal s = scale;
    for (const QString& text : texts) {
        // Every text is measured at the full scale and the smallest fitting scale wins: with room
        // 60 and scale 2, widths of 50 and 80 give 1.5 for all. There is no lower limit.
        const qreal w = PixelText(text, scale, Qt::black).size().width();
        if (w > room && w > 0)
            s = std::min(s, scale * room / w);
    }
    return s;
}

// The text is translated when laid out, so callers pass the untranslated one.
PixelText buttonLabel(const QString& text) { return PixelText(text, 2, PixelPalette::ink()); }
PixelText saveButtonLabel() { return buttonLabel(QStringLiteral("KAYDET")); }
PixelText lightButtonLabel(const QString& text) { return PixelText(text, 2, PixelPalette::cream()); }

// ---- PixelSlider

int pixelSliderLevel(qreal x, qreal scale) {
    const qreal t = x / (30 * scale);
    // The negated test also sends NaN to level 0. Levels change at a sixth, a half and five sixths
    // of the width, at 15, 45 and 75 points for scale 3, and positions past either end stay at 0
    // or 3.
    const qreal v = !(t > 0) ? 0 : std::min<qreal>(1, t) * 3;
    return int(std::round(v));
}

PixelImage PixelSlider::image() const { return {uiSheetImage(QStringLiteral("slider%1").arg(level), UiSheet::sliderFrame(level)), scale}; }

void PixelSlider::paint(QPainter& p, QPointF topLeft) const { image().paint(p, QRectF(topLeft, size())); }

// Leaves `level` as it is: the caller stores the result, and gets nothing while the pointer stays
// within one level.
std::optional<int> PixelSlider::dragTo(qreal x) const {
    const int next = pixelSliderLevel(x, scale);
    if (next == level)
        return std::nullopt;
    return next;
}

// ---- PixelToggle

PixelImage PixelToggle::image() const {
    // The key and the cut are those PixelSlider uses for the same level, so the two must be
    // changed together.
    const int level = isOn ? 3 : 0;
    return {uiSheetImage(QStringLiteral("slider%1").arg(level), UiSheet::sliderFrame(level)), scale};
}

void PixelToggle::paint(QPainter& p, QPointF topLeft) const { image().paint(p, QRectF(topLeft, size())); }

// ---- PixelToggleRow

namespace {
constexpr qreal toggleRowSpacing = 12;
}

PixelText PixelToggleRow::titleText() const { return PixelText(title, 2, PixelPalette::ink()); }

QSizeF PixelToggleRow::size() const {
    const QSizeF t = titleText().size();
    const QSizeF s = toggle().size();
    return {t.width() + toggleRowSpacing + s.width(), std::max(t.height(), s.height())};
}

QRectF PixelToggleRow::toggleRect() const {
    const QSizeF t = titleText().size();
    const QSizeF s = toggle().size();
    const qreal h = std::max(t.height(), s.height());
    // paint() places the switch by this rectangle, so a click tested against it matches what is
    // seen.
    return QRectF(QPointF(t.width() + toggleRowSpacing, (h - s.height()) / 2), s);
}

void PixelToggleRow::paint(QPainter& p, QPointF topLeft) const {
    const PixelText t = titleText();
    const qreal h = size().height();
    // The title is 14 points high and the switch 42, so the title starts 14 points down.
    t.paint(p, topLeft + QPointF(0, (h - t.size().height()) / 2));
    toggle().paint(p, topLeft + toggleRect().topLeft());
}

// ---- PixelBar

qreal PixelBar::fillWidth(double value, qreal width, qreal k) {
    // Values run from 0 to 100 and are held there, with NaN counted as 0. The 1.4 x k taken off
    // below is the rim on both sides: at k = 1, a value of 50 in a width of 101.4 fills 50 points.
    const double f = !(value > 0) ? 0 : std::min(100.0, value) / 100;
    return std::max<qreal>(0, f * (width - 1.4 * k));
}

void PixelBar::paint(QPainter& p, const QRectF& rect) const {
    // Only the corner and width of `rect` are used; the height follows from k.
    const QRectF area(rect.topLeft(), QSizeF(rect.width(), 5 * k));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(PixelPalette::ink());
    p.drawRoundedRect(area, 2, 2);
    const qreal in = 0.7 * k;
    p.setBrush(PixelPalette::cream());
    p.drawRoundedRect(area.adjusted(in, in, -in, -in), 1, 1);
    const qreal w = fillWidth(value, area.width(), k);
    if (w > 0) {
        p.setBrush(color);
        // Starts inside the rim, so at 100 it covers the cream trough exactly.
        p.drawRoundedRect(QRectF(area.left() + in, area.top() + in, w, area.height() - 2 * in), 1, 1);
    }
    p.restore();
}

// ---- NameplateView

namespace {
constexpr qreal plateHPad = 7;
constexpr qreal plateVPad = 4;
} // namespace

PixelText NameplateView::text() const { return PixelText::verbatim(name, 2, Qt::white); }

QSizeF NameplateView::size() const {
    const QSizeF t = text().size();
    return {t.width() + 2 * plateHPad, t.height() + 2 * plateVPad};
}

void NameplateView::paint(QPainter& p, QPointF topLeft) const {
    const PixelText t = text();
    p.fillRect(QRectF(topLeft, size()), QColor(0, 0, 0, 71));
    const QPointF at = topLeft + QPointF(plateHPad, plateVPad);
    // The shadow goes down first, so the white name covers it. Its offset of 2 points is one font
    // pixel at this scale.
    t.withColor(QColor(0, 0, 0, 191)).paint(p, at + QPointF(2, 2));
    t.paint(p, at);
}

// ---- NameBar

PixelText NameBar::text(qreal devicePixelsPerPoint) const {
    const PixelText full = PixelText::verbatim(name, 0.5 * k, PixelPalette::ink());
    const qreal width = full.size().width();
    const qreal room = (nameRight - nameLeft) * k;
    const qreal d = devicePixelsPerPoint;
    if (d > 0 && width > 0) {
        // Whole device pixels a font pixel: the full size on the pixel grid, or
        // the largest that keeps a long name between the paw and the ring, a
        // device pixel short of it for the step to the first whole pixel.
        const PixelText grid = full.onPixelGrid({1, d});
        // Goes down one device pixel at a time until the name fits. With k = 4 and 2 device pixels
        // a point, the room is 140 points and the limit 139.5: a name 160 wide at 4 pixels is
        // taken at 3, where it is 120.
        for (int n = int(std::lround(grid.scale() * d)); n >= 1; --n) {
            const PixelText t = full.onDevicePixels(n, d);
            if (t.size().width() <= room - 1 / d + 1e-9)
                return t;
        }
    }
    // Reached when the surface is unknown or when even one device pixel a font pixel is too wide;
    // the name then gives up the pixel grid to stay in its place.
    if (width <= room)
        return full;
    return PixelText::verbatim(name, 0.5 * k * room / width, PixelPalette::ink());
}

void NameBar::paint(QPainter& p, QPointF topLeft) const {
    PixelImage{uiSheetImage(QStringLiteral("nametag"), UiSheet::nametag), k}.paint(p, topLeft);
    // A smaller name keeps the middle of the full-size row.
    const PixelText t = text(deviceScale(p));
    // The full-size row is 3.5 x k high. At k = 4 it is 14 points from 32.8 down, and a name at
    // scale 1.5, 10.5 high, starts at 34.55.
    const qreal top = 8.2 * k + (7 * 0.5 * k - t.size().height()) / 2;
    QPointF at = topLeft + QPointF(nameLeft * k, top);
    // The label starts on the nearest whole device pixel: here, the first one
    // past the paw's divider, so the name never reaches back over it.
    const QTransform device = p.deviceTransform();
    if (device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0) {
        const QPointF d = device.map(at);
        // Rounding up can move the name right by almost a device pixel, which is the pixel text()
        // holds back. The small slack keeps a position a hair past a whole pixel from jumping to
        // the next.
        at = device.inverted().map(QPointF(std::ceil(d.x() - 1e-6), std::round(d.y())));
    }
    t.paint(p, at);
}

} // namespace zovaz
