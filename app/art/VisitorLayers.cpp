/*
 * Draws small visiting creatures and the tip of a hiding cat's tail as animated pixel sprites. For
 * both, one helper picks the sprite, and the painting and the look string each go through it and
 * through the same clock conversion, so the frame named in the look is the frame drawn. Positions
 * arrive with y up and are negated here, as the painter's y runs downward. Nothing is kept between
 * calls beyond a constant table.
 */
#include "app/art/VisitorLayers.h"

#include "app/art/AccessoryArt.h"
#include "app/pixelkit/PixelSprites.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

struct GuestLook {
    const char* sprite;
    double px;
    double fps;
};

// Out-of-range kinds take the nearest entry: -1 gives the butterfly, 7 the ladybug.
GuestLook guestLook(int kind) {
    static const GuestLook looks[] = {{"butterfly", 3, 8}, {"bird", 3, 5}, {"ladybug", 2, 5}};
    return looks[std::clamp(kind, 0, 2)];
}

constexpr double guestFrame = 40;

// Only the bird is mirrored, and only while moving left; at vx = 0 it is drawn unmirrored.
PXView guestSprite(const Guest& g) {
    const GuestLook l = guestLook(g.kind);
    const bool mirrored = std::clamp(g.kind, 0, 2) == 1 && g.vx < 0;
    return PXView{QString::fromLatin1(l.sprite), l.px, mirrored, l.fps};
}

// Degrees of sway, for the butterfly alone: a sine of its phase, between -10 and 10.
double guestTurn(const Guest& g) { return std::clamp(g.kind, 0, 2) == 0 ? std::sin(6 * g.phase) * 10 : 0; }

PXView tailSprite(double px) { return PXView{QStringLiteral("tail"), px, false, 2, catPalette()}; }

} // namespace

// ---- guests

QString GuestView::spriteName(int kind) { return QString::fromLatin1(guestLook(kind).sprite); }

QRectF GuestView::bounds() const {
    // The 40 x 40 frame, and the sprite wherever it turns about the frame's centre.
    const QRectF frame(g.x - guestFrame / 2, -g.y - guestFrame, guestFrame, guestFrame);
    const QSizeF sprite = guestSprite(g).size();
    const double reach = std::hypot(sprite.width(), sprite.height()) / 2 + 1;
    const QPointF c = frame.center();
    return frame.united(QRectF(c.x() - reach, c.y() - reach, 2 * reach, 2 * reach)).adjusted(-1, -1, 1, 1);
}

QString GuestView::look(double now) const {
    const PXView v = guestSprite(g);
    // Positions and turn are rounded to a tenth, so a smaller drift can leave the string
    // unchanged.
    return QStringLiteral("%1 %2 %3 %4 %5")
               .arg(v.name)
               .arg(v.frameIndex(spriteClockSeconds(now)))
               .arg(int(v.flip))
               .arg(QString::number(g.x, 'f', 1), QString::number(g.y, 'f', 1)) +
           QLatin1Char(' ') + QString::number(guestTurn(g), 'f', 1);
}

void GuestView::paint(QPainter& p, double now) const {
    const PXView v = guestSprite(g);
    const QSizeF size = v.size();
    const QRectF frame(g.x - guestFrame / 2, -g.y - guestFrame, guestFrame, guestFrame);
    // Bottom-aligned and centred across in its frame.
    const QPointF topLeft(frame.center().x() - size.width() / 2, frame.bottom() - size.height());
    p.save();
    const double turn = guestTurn(g);
    if (turn != 0) {
        const QPointF c = frame.center();
        // Moving the origin to the centre and back makes the sprite turn about its frame's centre
        // instead of the painter's origin.
        p.translate(c);
        p.rotate(turn);
        p.translate(-c);
    }
    v.paint(p, topLeft, spriteClockSeconds(now));
    p.restore();
}

// ---- the hiding cat's tail

double HideTail::pixel() const { return std::max(2 * s, 2.0) * (smallSkin ? 0.75 : 1.0); }

QRectF HideTail::bounds() const {
    const double px = pixel();
    const QRectF& r = icon.rect;
    const double maxY = r.top() + r.height(); // the icon's top edge, y up
    // A square of 6 pixels, centred on the icon, its bottom a pixel below the icon's top edge.
    return QRectF(r.center().x() - 3 * px, -(maxY - px) - 6 * px, 6 * px, 6 * px);
}

QString HideTail::look(double now) const {
    const QRectF b = bounds();
    // The width is six sprite pixels, so it also carries changes of scale or skin size.
    return QStringLiteral("%1 %2,%3 %4")
        .arg(tailSprite(pixel()).frameIndex(spriteClockSeconds(now)))
        .arg(b.x(), 0, 'f', 1)
        .arg(b.y(), 0, 'f', 1)
        .arg(b.width(), 0, 'f', 2);
}

void HideTail::paint(QPainter& p, double now) const {
    const PXView v = tailSprite(pixel());
    const QRectF frame = bounds();
    const QSizeF size = v.size();
    v.paint(p, QPointF(frame.center().x() - size.width() / 2, frame.bottom() - size.height()), spriteClockSeconds(now));
}

} // namespace zovaz
