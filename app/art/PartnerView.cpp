/*
 * Draws the visiting cat with its name label and reports the area and the state of that picture.
 * partnerStrip chooses the strip for the mode, PartnerSpriteClock says when it started, and
 * PartnerView::of joins that start with a copy of the visitor. The start therefore has to be
 * fetched with startFor before the view is built. Label, bounds and painting all derive from box,
 * so they move together with the sprite.
 */
#include "app/art/PartnerView.h"

#include "app/art/OverlayDecorations.h"
#include "app/model/StripLayout.h"
#include "app/pixelkit/PixelPalette.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdio>

namespace zovaz {

namespace {

constexpr double labelPadX = 7;
constexpr double labelPadY = 2;
// The label's top edge lies this far above the frame's top; the rest of a taller label overlaps
// the frame.
constexpr double labelLift = 6;

} // namespace

SpriteAnim partnerStrip(PartnerCat::Mode mode) {
    switch (mode) {
    case PartnerCat::Mode::sit: return catStrip(QStringLiteral("sit"), 6);
    case PartnerCat::Mode::walk: return catStrip(QStringLiteral("walk"), 8);
    case PartnerCat::Mode::sleep: return catStrip(QStringLiteral("sleep"), 2);
    case PartnerCat::Mode::dance: return catStrip(QStringLiteral("dance"), 6);
    case PartnerCat::Mode::eat: return catStrip(QStringLiteral("eat"), 4);
    case PartnerCat::Mode::meow: return catStrip(QStringLiteral("meow"), 3);
    }
    return catStrip(QStringLiteral("sit"), 6);
}

QString partnerModeName(PartnerCat::Mode mode) {
    switch (mode) {
    case PartnerCat::Mode::sit: return QStringLiteral("sit");
    case PartnerCat::Mode::walk: return QStringLiteral("walk");
    case PartnerCat::Mode::sleep: return QStringLiteral("sleep");
    case PartnerCat::Mode::dance: return QStringLiteral("dance");
    case PartnerCat::Mode::eat: return QStringLiteral("eat");
    case PartnerCat::Mode::meow: return QStringLiteral("meow");
    }
    return QStringLiteral("sit");
}

double PartnerSpriteClock::startFor(const PartnerCat& p, double now) {
    const QString id = partnerModeName(p.mode) + QLatin1Char('-') + p.sheet;
    // The id always holds a hyphen, so it differs from the empty identity of a new clock and the
    // first call sets the start.
    if (id != identity) {
        identity = id;
        start = now;
    }
    return start;
}

PartnerView PartnerView::of(const PartnerCat& p, double catSize, double start) {
    return PartnerView{p.x, p.lift, p.facingRight, p.mode, p.name, p.sheet, p.accessories, catSize, start};
}

SpriteView PartnerView::sprite() const {
    const QStringList worn = mode == PartnerCat::Mode::sleep ? QStringList{} : accessories;
    return SpriteView{partnerStrip(mode), catSize, sheet, worn, start};
}

QRectF PartnerView::box() const {
    const QSizeF s = sprite().boxSize();
    return QRectF(x - s.width() / 2, -s.height() - lift, s.width(), s.height());
}

QFont PartnerView::labelFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(11);
    f.setWeight(QFont::ExtraBold);
    return f;
}

QRectF PartnerView::labelRect() const {
    // The empty rectangle is the signal by which bounds and paint leave the label out.
    if (name.isEmpty())
        return {};
    const QSizeF t = textSize(labelFont(), name);
    const QSizeF s(t.width() + 2 * labelPadX, t.height() + 2 * labelPadY);
    const QRectF b = box();
    return QRectF(b.center().x() - s.width() / 2, b.top() - labelLift, s.width(), s.height());
}

QRectF PartnerView::bounds(double now) const {
    const SpriteView v = sprite();
    const QRectF b = box();
    QRectF all = b;
    const QRectF acc = v.accessoryBounds(now);
    if (!acc.isEmpty()) {
        QRectF r = acc.translated(b.topLeft());
        // Mirroring turns the right edge into the left one: about a centre of 100, an accessory
        // from 110 to 130 moves to 70 to 90.
        if (!facingRight) // mirrored about the box's centre
            r.moveLeft(2 * b.center().x() - r.right());
        all = all.united(r);
    }
    const QRectF label = labelRect();
    if (!label.isEmpty())
        all = all.united(label);
    return all.adjusted(-1, -1, 1, 1);
}

QString PartnerView::look(double now) const {
    const SpriteView v = sprite();
    const SpriteAnim a = v.strip();
    char numbers[96];
    const int n =
        std::snprintf(numbers, sizeof numbers, " %d %d %d %.2f %.2f %d ", a.row, a.y, v.frameIndex(now), x, lift, int(facingRight));
    // snprintf returns the length it wanted to write, which can exceed the buffer, or a negative
    // value on error. The clamp keeps the view within the 95 characters that fit before the
    // terminator.
    return v.drawnSheet() + QLatin1String(numbers, std::clamp(n, 0, int(sizeof numbers) - 1)) + v.accessories.join(QLatin1Char(',')) +
           QLatin1Char(' ') + name;
}

void PartnerView::paint(QPainter& p, double now) const {
    const SpriteView v = sprite();
    const QRectF b = box();
    p.save();
    if (!facingRight) {
        const double cx = b.center().x();
        QTransform t;
        t.translate(cx, 0);
        t.scale(-1, 1);
        t.translate(-cx, 0);
        // Passing true combines the flip with the painter's present transform; replacing it would
        // lose the scene's scale and offset.
        p.setTransform(t, true);
    }
    v.paint(p, b, now);
    p.restore();

    // The label is drawn after the restore, so the flip does not reach its text.
    const QRectF label = labelRect();
    if (label.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath capsule;
    capsule.addRoundedRect(label, label.height() / 2, label.height() / 2);
    QColor fill(Qt::white);
    fill.setAlphaF(0.9);
    p.fillPath(capsule, fill);
    p.restore();
    // Taking the padding off again leaves the text exactly the size that labelRect measured.
    paintText(p, labelFont(), name, PixelPalette::ink(), label.adjusted(labelPadX, labelPadY, -labelPadX, -labelPadY));
}

} // namespace zovaz
