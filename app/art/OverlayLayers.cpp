/*
 * Measures and draws what stands or moves on the Dock around the cat: furniture, food pour, mouse,
 * fish, ball, wand and carrier. A view asks PropSheets for its art, gets the drawn size from
 * drawnSize, takes offsets, tilt and opacity for the given instant from the motion functions and
 * passes the resulting rectangle to PropView. Heights grow upward in the records but y grows
 * downward here, so heights are negated on the way. The rectangle methods and paint have to agree
 * on that geometry: a change to one usually needs the same change in the other.
 */
#include "app/art/OverlayLayers.h"

#include "app/art/OverlayDecorations.h"
#include "app/art/OverlayMotion.h"
#include "app/art/Skins.h"
#include "app/art/SpriteImages.h"
#include "app/localisation/L10n.h"
#include "app/model/StripLayout.h"
#include "app/pixelkit/PixelPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

// The size an image draws at `scale`, or 40 x 40 without one.
QSizeF drawnSize(const PropArt& art, int index, double scale) {
    const QImage img = propFrame(art, index);
    // The fallback ignores `scale`, so a view without a picture still has a rectangle with an area
    // to place and cover.
    if (img.isNull())
        return {40, 40};
    return {img.width() * scale, img.height() * scale};
}

const QColor crumbBrown = QColor::fromRgbF(0.55f, 0.33f, 0.18f);

} // namespace

// ---- furniture

PropArt furnitureArt(FurnitureKind kind) {
    switch (kind) {
    case FurnitureKind::bed: return PropSheets::bed();
    case FurnitureKind::post: return PropSheets::post();
    case FurnitureKind::tree: return PropSheets::tree();
    case FurnitureKind::bowl: return PropSheets::bowl();
    }
    return PropSheets::bed();
}

namespace {
PixelItem removeLabel() { return chromeLabel(QStringLiteral("🗑 Kaldır"), 2, PixelPalette::ink()); }

// A dashed frame of whole pixels of `d` points along the inside of `r`.
void dashedFrame(QPainter& p, const QRectF& r, qreal d, const QColor& color) {
    // Cutting to whole cells can leave a strip bare at the right and bottom: 83 points with `d` =
    // 2 give 41 cells, the last one starting at 80. Two cells are filled and two skipped, so
    // dashes and gaps are both 2 * d long.
    const int across = int(r.width() / d), down = int(r.height() / d);
    for (int i = 0; i < across; ++i)
        if (i % 4 < 2) {
            p.fillRect(QRectF(r.left() + i * d, r.top(), d, d), color);
            p.fillRect(QRectF(r.left() + i * d, r.top() + (down - 1) * d, d, d), color);
        }
    for (int j = 0; j < down; ++j)
        if (j % 4 < 2) {
            p.fillRect(QRectF(r.left(), r.top() + j * d, d, d), color);
            p.fillRect(QRectF(r.left() + (across - 1) * d, r.top() + j * d, d, d), color);
        }
}
} // namespace

std::optional<QSize> furniturePixelSize(FurnitureKind kind, int variant) {
    const QImage img = propFrame(furnitureArt(kind), variant);
    // Unlike pieceSize, which substitutes 40 x 40, this tells the caller that there is no picture.
    if (img.isNull())
        return std::nullopt;
    return img.size();
}

QSizeF FurnitureView::pieceSize() const { return drawnSize(furnitureArt(item.kind), item.variant, 2); }

QRectF FurnitureView::pieceRect() const {
    const QSizeF s = pieceSize();
    // The piece's bottom edge lies at yAdjust, so a positive value sinks it below the Dock line
    // and a negative one lifts it.
    const double yAdjust = furnitureArt(item.kind).yAdjust;
    return {item.x - s.width() / 2, yAdjust - s.height(), s.width(), s.height()};
}

QRectF FurnitureView::removeRect() const {
    const QSizeF t = removeLabel().size;
    const QSizeF s(t.width() + 20, t.height() + 12);
    const double H = pieceSize().height();
    // The button starts 30 points left of the piece's x and ends 6 points above its height. With H
    // = 80 and a button 24 high it spans y from -110 to -86. yAdjust plays no part here.
    return {item.x - 30, -(H + 6) - s.height(), s.width(), s.height()};
}

QRectF FurnitureView::bounds() const {
    // The edit frame is drawn 1 point outside the piece, so a margin of 2 covers it with a point
    // to spare.
    QRectF r = pieceRect().adjusted(-2, -2, 2, 2);
    if (editing)
        r = r.united(removeRect());
    if (item.kind == FurnitureKind::bowl && item.fill > 0) {
        const int n = motion::bowlDots(item.fill);
        const double H = pieceSize().height();
        // Each dot takes 7 points with its gap, so the row is centred on x and this rectangle must
        // follow the one drawn in paint.
        r = r.united(QRectF(item.x - 3.5 * n, -0.45 * H - 6, 7.0 * n, 6));
    }
    return r;
}

void FurnitureView::paint(QPainter& p, bool removeDown) const {
    const PropArt art = furnitureArt(item.kind);
    const QRectF piece = pieceRect();
    // The hue belongs to beds alone; other kinds get 0 and keep the colours of their sheet.
    PropView{art, item.variant, item.kind == FurnitureKind::bed ? bedHue : 0}.paint(p, piece);
    if (editing) {
        dashedFrame(p, piece.adjusted(-1, -1, 1, 1), 2, QColor::fromRgbF(1, 1, 1, 0.9f));
        // the remove button
        const QRectF b = removeRect();
        PixelButton{false, b.width(), b.height(), removeLabel()}.paint(p, b.topLeft(), removeDown);
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (item.kind == FurnitureKind::bowl && item.fill > 0) {
        // A fill of 45 gives 3 dots, starting at x - 10.5, x - 3.5 and x + 3.5.
        const int n = motion::bowlDots(item.fill);
        const double H = pieceSize().height();
        p.setPen(Qt::NoPen);
        p.setBrush(crumbBrown);
        // a row of n dots of 6 points, 1 point apart, bottom at -0.45 H
        const double left = item.x - 3.5 * n;
        for (int i = 0; i < n; ++i)
            p.drawEllipse(QRectF(left + i * 7.0, -0.45 * H - 6, 6, 6));
    }
    p.restore();
}

// ---- food pour

namespace {
struct PourGeometry {
    QSizeF box;
    double bowlH;
};
PourGeometry pourGeometry() {
    // Both sizes come from frame 0 at double scale, whichever bowl is being filled, and the bowl
    // falls back to the same 40 points as drawnSize. bounds and paint share them, so box and
    // crumbs line up.
    return {drawnSize(PropSheets::foodBox(), 0, 2),
            propFrame(PropSheets::bowl(), 0).isNull() ? 40.0 : propFrame(PropSheets::bowl(), 0).height() * 2.0};
}
} // namespace

// The time is ignored: the rectangle covers the box at any tilt and the crumbs' whole fall, so it
// stays the same for the entire pour.
QRectF PourView::bounds(double) const {
    const PourGeometry g = pourGeometry();
    const double bw = g.box.width(), bh = g.box.height();
    const QRectF box(pour.x - 0.85 * bw, -(g.bowlH + 55) - bh, bw, bh);
    // the tilted box sweeps a circle about its centre
    const double r = std::hypot(bw, bh) / 2;
    const QRectF swept(box.center() - QPointF(r, r), QSizeF(2 * r, 2 * r));
    // Crumbs are drawn between x - 7.5 and x + 7.5, so 12 points to either side hold them. The top
    // is the height at which a crumb starts plus its own 7 points.
    const QRectF crumbs(pour.x - 12, -(g.bowlH + 50 + bh / 2) - 7, 24, g.bowlH + 50 + bh / 2);
    return swept.united(crumbs);
}

void PourView::paint(QPainter& p, double now) const {
    const PourGeometry g = pourGeometry();
    const double t = now - pour.born;
    const double bw = g.box.width(), bh = g.box.height();
    const QRectF box(pour.x - 0.85 * bw, -(g.bowlH + 55) - bh, bw, bh);
    const double opacity = motion::pourBoxOpacity(t);
    p.save();
    if (opacity > 0) {
        p.save();
        // Multiplying keeps an opacity already set on the painter, where setting the value alone
        // would discard it.
        p.setOpacity(p.opacity() * opacity);
        // With the origin at the box's centre the rotation turns the box in place, which is why it
        // is then drawn from minus half its size.
        p.translate(box.center());
        p.rotate(motion::pourBoxTilt(t));
        PropView{PropSheets::foodBox(), 0}.paint(p, QRectF(-bw / 2, -bh / 2, bw, bh));
        p.restore();
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(crumbBrown);
    // The crumbs stand outside the box's save and restore, so neither its tilt nor its fade
    // touches them. The last one, i = 7, is gone at 2.01 seconds, before the box starts to fade at
    // 2.2.
    for (int i = 0; i < 8; ++i)
        if (const auto c = motion::pourCrumb(i, t, g.bowlH, bh))
            p.drawEllipse(QRectF(pour.x + c->x(), -c->y() - 7, 7, 7));
    p.restore();
}

// ---- toy mouse

QRectF MouseView::bounds(double now) const {
    const QSizeF s = drawnSize(PropSheets::mouse(), 0, 2);
    const double lift = motion::mouseLift(now - mouse.born);
    // At rest the lift is 0 and the image's bottom edge lies 6 points below the Dock line.
    return {mouse.x - s.width() / 2, 6 + lift - s.height(), s.width(), s.height()};
}

void MouseView::paint(QPainter& p, double now) const {
    const double t = now - mouse.born;
    const auto grid = propGrid(PropSheets::mouse());
    // The grid's two counts multiplied give the number of frames; without a grid the mouse stays
    // on frame 0.
    const int frames = grid ? grid->first * grid->second : 1;
    const PropView view{PropSheets::mouse(), motion::mouseFrame(t, frames)};
    const QRectF r = bounds(now);
    p.save();
    // Any direction that is not positive mirrors the mouse. The flip is about the rectangle's own
    // centre, so bounds holds for both directions.
    if (!(mouse.dir > 0)) {
        p.translate(r.center().x(), 0);
        p.scale(-1, 1);
        p.translate(-r.center().x(), 0);
    }
    view.paint(p, r);
    p.restore();
}

// ---- fish

QRectF FishView::bounds(double now) const {
    const QSizeF s = drawnSize(PropSheets::fish(), fish.variant, 2.5);
    const double g = motion::fishProgress(now - fish.born, fish.duration);
    const QRectF r(fish.fromX + (fish.toX - fish.fromX) * g - s.width() / 2, -motion::fishHeight(g) - s.height(), s.width(), s.height());
    // Half the diagonal is the farthest a corner gets from the centre while turning. A 30 x 40
    // fish gives d = 25 and so a 50 x 50 square at every angle.
    const double d = std::hypot(s.width(), s.height()) / 2; // it turns about its centre
    return QRectF(r.center() - QPointF(d, d), QSizeF(2 * d, 2 * d));
}

void FishView::paint(QPainter& p, double now) const {
    const double s = now - fish.born;
    const double opacity = motion::fishOpacity(s, fish.duration);
    // Nothing is drawn before the fish is born or once it has faded, a quarter of a second after
    // the flight ends.
    if (opacity <= 0)
        return;
    const QSizeF size = drawnSize(PropSheets::fish(), fish.variant, 2.5);
    const double g = motion::fishProgress(s, fish.duration);
    // This must stay the centre that bounds computes, or the fish would leave the area it reports.
    const QPointF c(fish.fromX + (fish.toX - fish.fromX) * g, -motion::fishHeight(g) - size.height() / 2);
    p.save();
    p.setOpacity(p.opacity() * opacity);
    p.translate(c);
    p.rotate(motion::fishRotation(g, fish.fromX, fish.toX));
    PropView{PropSheets::fish(), fish.variant}.paint(p, QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()));
    p.restore();
}

// ---- ball

namespace {
const PropArt& ballArt(const Ball& b) { return b.yarn ? PropSheets::yarn() : PropSheets::ball(); }
} // namespace

QRectF BallView::bounds() const {
    const PropArt& art = ballArt(ball);
    const QSizeF s = drawnSize(art, 0, art.scale);
    // ball.y counts upward from the Dock line to the ball's bottom edge. The yarn picture is
    // shifted 12 points to the right, and the scale comes from the art, not from a fixed factor.
    return {ball.x - s.width() / 2 + (ball.yarn ? 12 : 0), -ball.y - s.height(), s.width(), s.height()};
}

void BallView::paint(QPainter& p, double now) const {
    const double opacity = motion::ballOpacity(now, ball.fadeStart);
    if (opacity <= 0)
        return;
    p.save();
    p.setOpacity(p.opacity() * opacity);
    PropView{ballArt(ball), 0}.paint(p, bounds());
    p.restore();
}

// ---- wand

QRectF WandView::bounds() const {
    const QSizeF s = drawnSize(PropSheets::wand(), 0, 2);
    return {x - s.width() / 2, -(h + s.height() / 2), s.width(), s.height()};
}

void WandView::paint(QPainter& p, double now) const { AnimatedPropView{PropSheets::wand(), 8, true}.at(now).paint(p, bounds()); }

// ---- carrier

namespace {
constexpr double windowW = 36, windowH = 54;
} // namespace

QRectF CarrierView::carrierRect() const {
    const QSizeF s = drawnSize(PropSheets::carrier(), variant, 2);
    const QImage img = propFrame(PropSheets::carrier(), variant);
    // At double scale half the drawn width equals the width in pixels; 20 is likewise half of
    // drawnSize's fallback of 40.
    const double half = img.isNull() ? 20 : img.width();
    return {x - half, -carrierY - s.height(), s.width(), s.height()};
}

QRectF CarrierView::windowRect() const {
    const double left = carrierRect().left();
    // The window is tied to the carrier's left and bottom edges. With carrierY = 0 it spans y from
    // -90 to -36.
    return {left + 18, -(carrierY + 36) - windowH, windowW, windowH};
}

SpriteView CarrierView::sprite() const {
    const bool small = currentSkin().isSmall();
    return SpriteView{catStrip(QStringLiteral("sit"), 6), small ? 91.0 : 70.0, QString(), {}, spriteStart};
}

QRectF CarrierView::spriteBox() const {
    const bool small = currentSkin().isSmall();
    const SpriteView s = sprite();
    const QSizeF box = s.boxSize();
    const QRectF win = windowRect();
    // fill, sprite and grille stand in one stack aligned at its top-left corner,
    // centred in the window; the offset moves the sprite alone
    const QSizeF stack(std::max(windowW, box.width()), std::max(windowH, box.height()));
    const QPointF corner = win.center() - QPointF(stack.width() / 2, stack.height() / 2);
    const QPointF offset = small ? QPointF(12, -2) : QPointF(2, -12);
    return {corner + offset, box};
}

void CarrierView::paint(QPainter& p, double now) const {
    PropView{PropSheets::carrier(), variant}.paint(p, carrierRect());
    const QRectF win = windowRect();
    const SpriteView s = sprite();
    const QSizeF box = s.boxSize();
    // This repeats the stack of spriteBox. Change both together, or the cat shifts against the
    // fill and the grille.
    const QSizeF stack(std::max(windowW, box.width()), std::max(windowH, box.height()));
    const QPointF corner = win.center() - QPointF(stack.width() / 2, stack.height() / 2);
    p.save();
    // Intersecting keeps a clip already set on the painter and cuts the cat off at the window's
    // edge.
    p.setClipRect(win, Qt::IntersectClip);
    p.fillRect(QRectF(corner, QSizeF(windowW, windowH)), QColor::fromRgbF(0.13f, 0.10f, 0.08f));
    s.paint(p, spriteBox(), now);
    const QColor bars = QColor::fromRgbF(0.10f, 0.07f, 0.05f, 0.9f);
    // The bars come last so that they lie over the cat. Steps of 8 give five upright bars, at 0 to
    // 32, and the loop below seven level ones, at 0 to 48.
    for (double gx = 0; gx <= windowW; gx += 8)
        p.fillRect(QRectF(corner.x() + gx, corner.y(), 2, windowH), bars);
    for (double gy = 0; gy <= windowH; gy += 8)
        p.fillRect(QRectF(corner.x(), corner.y() + gy, windowW, 2), bars);
    p.restore();
}

} // namespace zovaz
