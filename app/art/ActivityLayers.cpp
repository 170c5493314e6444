/*
 * Draws the bunny with its house and treat, a prop beside the cat, the cuckoo clock and the head
 * that pops up over an icon. Heights run upwards from the Dock line at y = 0, so whatever stands
 * above it has a negative y. No motion is stored: each pose is worked out from `now` less a start
 * time, or from the sprite clock. A view's bounds have to enclose what its paint draws, so the two
 * repeat the same sizes or share helpers such as houseSize() and bunnyLift().
 */
#include "app/art/ActivityLayers.h"

#include "app/activities/ActivityRules.h"
#include "app/art/AccessoryArt.h"
#include "app/art/SpriteImages.h"
#include "app/art/SpriteViews.h"
#include "app/pixelkit/NamedImages.h"
#include "app/pixelkit/PixelSprites.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

const PropArt& bunnyHomeArt() {
    static const PropArt art{QStringLiteral("cat_bunnyhome"), 4, 2, 0.9, QStringLiteral("🏠"), 0, 0, 0};
    return art;
}

const SpriteAnim bunnyHop{QStringLiteral("cat_bunny"), 1, 8, 10, 32, 32, 32};
const SpriteAnim bunnyEat{QStringLiteral("cat_bunny"), 2, 9, 6, 32, 32, 64};

// Cubic ease-out held to 0..1: quick at first, then settling. Halfway through time, c is 0.5 and
// the result 1 - 0.125 = 0.875.
double ease(double u) {
    if (u <= 0)
        return 0;
    const double c = 1 - std::min(u, 1.0);
    return 1 - c * c * c;
}

QSizeF houseSize(const Bunny& b) {
    const QImage frame = propFrame(bunnyHomeArt(), b.style);
    // Without the art a 40-point square stands in, so the lift and the treat's arc still have a
    // height to work from.
    if (frame.isNull())
        return {40, 40};
    return {frame.width() * 0.9, frame.height() * 0.9};
}

// Where the treat is drawn, and its turn, or none.
struct TreatPlace {
    QRectF rect;
    // Degrees, as QPainter::rotate takes them.
    double turn = 0;
};

std::optional<TreatPlace> treatPlace(const Bunny& b, double t, double houseH) {
    const QImage img = bunnyFoodImage(b.foodKind);
    if (img.isNull())
        return std::nullopt;
    const double fw = img.width() * 2.2, fh = img.height() * 2.2;
    if (b.phase == Bunny::Phase::throwing) {
        const double u = std::clamp(t / 1.1, 0.0, 1.0);
        const double cx = b.cageX + (b.foodX - b.cageX) * u;
        // A parabola peaking at 80 points plus a start height that fades out. For a house 100 high
        // the treat's lower edge starts 72 up, is 80 + 36 = 116 up halfway and reaches 0 at the
        // end.
        const double up = 320 * u * (1 - u) + 0.72 * houseH * (1 - u);
        // One full turn over the flight, so it lands upright and matches the unturned treat of the
        // next phase.
        return TreatPlace{QRectF(cx - fw / 2, -up - fh, fw, fh), u * 360};
    }
    if (b.phase == Bunny::Phase::hopping || (b.phase == Bunny::Phase::eating && t < 1.4))
        return TreatPlace{QRectF(b.foodX - fw / 2, -fh, fw, fh), 0};
    return std::nullopt;
}

} // namespace

// How far the house's base lies below the Dock line: `h` hides it whole, `s` is its resting depth.
// Peeking goes from h to s in 1.2 seconds, leaving goes back in one.
double bunnyLift(const Bunny& bunny, double h, double s, double t) {
    switch (bunny.phase) {
    case Bunny::Phase::peeking: return h - ease(t / 1.2) * (h - s);
    case Bunny::Phase::leaving: return s + ease(t) * (h - s);
    default: return s;
    }
}

QImage bunnyFoodImage(int kind) {
    static QHash<int, QImage> cache;
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1 +
    // 4 = 3, a valid index into the crops.
    const int k = ((kind % 4) + 4) % 4;
    if (const auto it = cache.constFind(k); it != cache.cend())
        return *it;
    const QImage sheet = namedSheet(QStringLiteral("cat_bunnyfood"));
    // Returns before the cache is filled, so a later call tries the sheet again.
    if (sheet.isNull())
        return {};
    static const QRect crops[4] = {QRect(1, 0, 15, 16), QRect(35, 4, 12, 12), QRect(1, 32, 16, 16), QRect(32, 48, 16, 15)};
    const QImage cut = cutSheet(sheet, crops[k]);
    cache.insert(k, cut);
    return cut;
}

QRectF BunnyLayer::bounds(double now) const {
    const QSizeF house = houseSize(bunny);
    const double t = now - bunny.phaseStart;
    const double lift = bunnyLift(bunny, house.height(), 0.2 * house.height(), t);
    QRectF r(bunny.cageX - house.width() / 2, lift - house.height(), house.width(), house.height());
    // The treat's whole flight, and the bunny wherever it hops.
    const double lo = std::min({bunny.cageX, bunny.foodX, bunny.x}) - 160;
    const double hi = std::max({bunny.cageX, bunny.foodX, bunny.x}) + 160;
    // The arc stays within 80 + 0.72 of the house's height, and the other 160 leave room for the
    // treat itself. A strip one point high is enough, since the union with the house fills in
    // everything down to its base.
    r = r.united(QRectF(lo, -(160 + 0.72 * house.height() + 80), hi - lo, 1));
    return r.adjusted(-2, -2, 2, 2);
}

void BunnyLayer::paint(QPainter& p, double now) const {
    const double t = now - bunny.phaseStart;
    const QSizeF house = houseSize(bunny);
    const double lift = bunnyLift(bunny, house.height(), 0.2 * house.height(), t);

    // The house sinks below the Dock line: clip it there.
    p.save();
    // The rectangle ends at y = 0. Intersecting keeps a clip the caller has already set.
    p.setClipRect(QRectF(-1e5, -1e5, 2e5, 1e5), Qt::IntersectClip);
    PropView{bunnyHomeArt(), bunny.style}.paint(
        p, QRectF(bunny.cageX - house.width() / 2, lift - house.height(), house.width(), house.height()));
    p.restore();

    if (const auto treat = treatPlace(bunny, t, house.height())) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QPointF c = treat->rect.center();
        // Moves the origin to the treat's centre and back, so that it spins in place.
        p.translate(c);
        p.rotate(treat->turn);
        p.translate(-c);
        p.drawImage(treat->rect, bunnyFoodImage(bunny.foodKind));
        p.restore();
    }

    if (bunny.visible) {
        const SpriteView sprite{bunny.phase == Bunny::Phase::eating ? bunnyEat : bunnyHop, 140, QString(), {}, bunny.phaseStart};
        // The absolute value keeps the hops above the ground, from 0 to 14 points.
        const double bob = bunny.phase == Bunny::Phase::playing ? std::fabs(std::sin(8 * t)) * 14 : 0;
        const QRectF box(bunny.x - 35, -bob - 70, 70, 70);
        p.save();
        if (!bunny.facingRight) {
            // Mirrors about the box's own middle; scaling alone would throw the bunny to the other
            // side of x = 0.
            p.translate(box.center().x(), 0);
            p.scale(-1, 1);
            p.translate(-box.center().x(), 0);
        }
        sprite.paint(p, box, now);
        p.restore();
    }
}

// ---- props beside the cat

double HobbyPropView::fps() const {
    if (prop.kind == QStringLiteral("book"))
        return 1.2;
    if (prop.kind == QStringLiteral("laptop"))
        return 3;
    if (prop.kind == QStringLiteral("turntable"))
        return 6;
    return 4;
}

namespace {
double propBob(const HobbyProp& prop, double now) {
    return prop.kind == QStringLiteral("envelope") ? std::sin(9 * spriteClockSeconds(now)) * 2.5 : 0;
}
} // namespace

QRectF HobbyPropView::bounds(double now) const {
    const double side = 60 * prop.scale;
    return QRectF(prop.x - 30 * prop.scale, -(prop.lift + propBob(prop, now)) - side, side, side).adjusted(-1, -1, 1, 1);
}

// A text of what decides the drawing, to two decimals: equal texts mean the same picture. Its view
// must be built like the one in paint(), or the frame index would not match.
QString HobbyPropView::look(double now) const {
    const PXView view{prop.kind, 3 * prop.scale, false, fps()};
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(prop.kind)
        .arg(prop.x, 0, 'f', 2)
        .arg(prop.lift, 0, 'f', 2)
        .arg(prop.scale, 0, 'f', 2)
        .arg(view.frameIndex(spriteClockSeconds(now)))
        .arg(propBob(prop, now), 0, 'f', 2);
}

void HobbyPropView::paint(QPainter& p, double now) const {
    const PXView view{prop.kind, 3 * prop.scale, false, fps()};
    const QSizeF s = view.size();
    const double side = 60 * prop.scale;
    const double bottom = -(prop.lift + propBob(prop, now));
    // Centred across the frame, standing on its bottom edge.
    const QPointF topLeft(prop.x - 30 * prop.scale + (side - s.width()) / 2, bottom - s.height());
    view.paint(p, topLeft, spriteClockSeconds(now));
}

// ---- the cuckoo clock

QRectF CuckooClockView::bounds() const {
    const double u = 3 * prop.scale;
    return QRectF(prop.x - 6.5 * u, -prop.lift - 17 * u, 13 * u, 17 * u).adjusted(-1, -1, 1, 1);
}

void CuckooClockView::paint(QPainter& p, double now) const {
    const double u = 3 * prop.scale;
    const PXView clock{QStringLiteral("cuckoo"), u, false, 5, std::nullopt, 1};
    const QSizeF cs = clock.size();
    clock.paint(p, QPointF(prop.x - cs.width() / 2, -prop.lift - cs.height()), spriteClockSeconds(now));

    if (!bird || !bird->landed)
        return;
    const CuckooPhase ph = cuckooPopPhase(bird->n, now - bird->born);
    // Eleven cells of the head span the door's 7u.
    const double q = 7 * u / 11;
    const PXView head{QStringLiteral("cathead"), q, false, 5, catPalette(), ph.out ? 1 : 0};
    // The door: 7u x 4u, its lower edge 5u above the clock's base; the head
    // rises into it from below.
    const QRectF door(prop.x - 3.5 * u, -(5 * u + prop.lift) - 4 * u, 7 * u, 4 * u);
    const QSizeF hs = head.size();
    // At height 0 the head is a full door height lower and the clip hides it; at 1 it rests 0.3u
    // below the door's middle.
    const QPointF headTopLeft(door.center().x() - hs.width() / 2, door.center().y() - hs.height() / 2 + 0.3 * u + (1 - ph.height) * 4 * u);
    p.save();
    p.setClipRect(door, Qt::IntersectClip);
    head.paint(p, headTopLeft, spriteClockSeconds(now));
    p.restore();
}

// ---- the head over the clock's icon

double CuckooPop::pixel() const { return std::max(4 * s, 3.0) * (smallSkin ? 0.75 : 1.0); }

QRectF CuckooPop::bounds() const {
    if (!chime.icon)
        return {};
    const double P = pixel();
    const QRectF& r = chime.icon->rect;
    // The full height of the head, whatever part of it shows at the moment.
    return QRectF(r.center().x() - 5.5 * P, -(r.top() + r.height()) - 7 * P, 11 * P, 7 * P);
}

void CuckooPop::paint(QPainter& p, double now) const {
    if (!chime.icon)
        return;
    const CuckooPhase ph = cuckooPopPhase(chime.n, now - chime.born);
    if (ph.height <= 0)
        return;
    const double P = pixel();
    const QRectF& r = chime.icon->rect;
    const double bottom = -(r.top() + r.height()); // the icon's top edge
    const double shown = ph.height * 7 * P;
    // The slice grows up from the icon's edge and the head hangs from its top, so the head seems
    // to rise from behind the icon. With P = 4 and a height of 0.5, the upper 14 of 28 points
    // show.
    const QRectF slice(r.center().x() - 5.5 * P, bottom - shown, 11 * P, shown);
    const PXView head{QStringLiteral("cathead"), P, false, 5, catPalette(), ph.out ? 1 : 0};
    p.save();
    p.setClipRect(slice, Qt::IntersectClip);
    head.paint(p, slice.topLeft(), spriteClockSeconds(now));
    p.restore();
}

} // namespace zovaz
