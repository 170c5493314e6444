/*
 * Places decorations along the Dock and draws them, with an outline and a remove button while
 * editing. The cat's walking range gives a span, fractions of that span give each decoration's
 * centre, and a view built from decoration and centre derives its rectangles from them. Vertical
 * positions are negative above the Dock line.
 */
#include "app/art/DockDecorLayer.h"

#include "app/art/DecorSprites.h"
#include "app/art/OverlayDecorations.h"
#include "app/pixelkit/PixelControls.h"
#include "app/pixelkit/PixelPalette.h"

#include <QPainter>

#include <algorithm>

namespace zovaz {

namespace {

PixelItem removeLabel() { return chromeLabel(QStringLiteral("📦 Depoya at"), 2, PixelPalette::ink()); }

// A dashed outline of 5 on and 4 off, 2 points wide, along the inside of `r`.
void dashedOutline(QPainter& p, const QRectF& r) {
    p.save();
    QPen pen(QColor::fromRgbF(1, 1, 1, 0.9f), 2);
    pen.setDashPattern({2.5, 2}); // in pen widths: 5 on, 4 off
    pen.setMiterLimit(10);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The 2-point pen is centred on its path, so insetting by 1 keeps the whole stroke inside `r`.
    p.drawRect(r.adjusted(1, 1, -1, -1));
    p.restore();
}

} // namespace

const std::array<double, 20>& defaultDockFractions() {
    static const std::array<double, 20> f{0.02, 0.98, 0.10, 0.90, 0.19, 0.81, 0.29, 0.71, 0.40, 0.60,
                                          0.05, 0.95, 0.15, 0.85, 0.24, 0.76, 0.34, 0.66, 0.46, 0.54};
    return f;
}

DockDecorSpan DockDecorSpan::of(double minX, double maxX) {
    const double left = minX - 40;
    // A range of 100 to 500 gives left 60 and span 480. A range too short for the minimum grows to
    // the right only, as left is already fixed.
    return {left, std::max(100.0, maxX + 40 - left)};
}

double DockDecorSpan::fractionAt(double x) const { return std::clamp((x - left) / span, 0.0, 1.0); }

QList<DockDecorPlacement> dockDecorItems(const DockDecorSpan& span, const QStringList& ids, const QMap<QString, double>& fractions) {
    QList<DockDecorPlacement> out;
    int n = 0;
    for (const QString& id : ids) {
        const Decor* d = findDecor(id);
        if (!d || !(d->dockScale > 0))
            continue;
        const auto stored = fractions.constFind(id);
        // `n` also counts decorations with a stored fraction, so moving one does not shift the
        // defaults of those after it. The 21st item wraps round to the first default.
        const double f = stored != fractions.constEnd() ? *stored : defaultDockFractions()[size_t(n % 20)];
        out.append({*d, span.left + f * span.span});
        ++n;
    }
    return out;
}

QSizeF DockDecorView::size() const { return {decor.rect.width() * decor.dockScale, decor.rect.height() * decor.dockScale}; }

QRectF DockDecorView::rect() const {
    const QSizeF s = size();
    // A sprite 48 high runs from -46 to 2.
    return {x - s.width() / 2, 2 - s.height(), s.width(), s.height()};
}

QRectF DockDecorView::removeRect() const {
    const QSizeF t = removeLabel().size;
    const QSizeF s(t.width() + 20, t.height() + 12);
    // The button's lower edge is 10 points above the sprite's top: for a height of 48, -56 against
    // -46.
    return {x - 38, -(size().height() + 8) - s.height(), s.width(), s.height()};
}

QRectF DockDecorView::bounds() const {
    QRectF r = rect().adjusted(-1, -1, 1, 1);
    if (editing)
        r = r.united(removeRect());
    return r;
}

void DockDecorView::paint(QPainter& p, bool removeDown) const {
    const QRectF r = rect();
    DecorImage{decor, decor.dockScale}.paint(p, r);
    if (!editing)
        return;
    dashedOutline(p, r);
    const QRectF b = removeRect();
    PixelButton{false, b.width(), b.height(), removeLabel()}.paint(p, b.topLeft(), removeDown);
}

} // namespace zovaz
