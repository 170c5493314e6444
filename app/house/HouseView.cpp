#include "app/house/HouseView.h"

#include "app/art/SpriteImages.h"
#include "app/art/SpriteViews.h"

#include <QFont>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

constexpr double houseSide = 100.8; // 63 sheet pixels at 1.6 points each
constexpr double hoverGrowth = 1.07;
constexpr double referenceDate = 978307200; // 2001-01-01 00:00:00 UTC in seconds since 1970
// Where the cat's 96-point frame lies: the sitting cat's head (x 32 to 48 of
// its 64-pixel cell) in the middle of the doorway, just under the arch.
constexpr QPointF catShift(-7.3, 21.8);

double pulse(double now) { return std::sin(2 * (now - referenceDate)); }

QFont zFont() {
    QFont f;
    f.setPixelSize(14);
    f.setWeight(QFont::Black);
    return f;
}

} // namespace

int HouseView::frameFor(int houseStyle) { return std::clamp(houseStyle, 0, 3); }

double HouseView::zPulse(double now) { return pulse(now); }

double HouseView::zOpacityAt(double pulse) { return 0.55 + 0.45 * pulse; }

QRectF HouseView::zBoxAt(double pulse) { return {65.76, 23.04 - 4 * pulse, 12, 18}; }

double HouseView::zOpacity(double now) { return zOpacityAt(pulse(now)); }

QRectF HouseView::zBox(double now) { return zBoxAt(pulse(now)); }

int HouseView::zStep(double now) { return int(std::lround(pulse(now) * zSteps)); }

QStaticText HouseView::zText() {
    QStaticText text(QStringLiteral("z"));
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), zFont());
    return text;
}

namespace {

// The cat's first strip, 96 points a frame.
SpriteView houseCat(double start) { return SpriteView{SpriteAnim{kCurrentSkinSheet, 0, 6, 6, 64, 64, -1}, 96, {}, {}, start}; }

// The house's 100.8-point square stands on the bottom of the 104-point frame,
// centred; the hover grows it about its bottom centre.
void placeHouse(QPainter& p, bool hover) {
    const QSizeF size = HouseView::size();
    const QPointF origin((size.width() - houseSide) / 2, size.height() - houseSide);
    const QPointF bottomCentre(size.width() / 2, size.height());
    if (hover) {
        p.translate(bottomCentre);
        p.scale(hoverGrowth, hoverGrowth);
        p.translate(-bottomCentre);
    }
    p.translate(origin);
}

} // namespace

HouseView::Look HouseView::look(double now) const {
    Look l{frameFor(houseStyle), catInside, hover};
    if (catInside) {
        l.catFrame = catFrame(now);
        l.zStep = zStep(now);
    }
    return l;
}

int HouseView::catFrame(double now) const { return houseCat(catStart).frameIndex(now); }

double HouseView::catFrameInstant(int frame) const {
    const SpriteView cat = houseCat(catStart);
    const double fps = cat.strip().fps;
    return fps > 0 ? catStart + (frame + 0.5) / fps : catStart;
}

qint64 HouseView::catFrameArtKey(int frame) const {
    const SpriteView cat = houseCat(catStart);
    const QList<QImage> frames = spriteFrames(cat.strip(), cat.sheet);
    return frame >= 0 && frame < frames.size() ? frames[frame].cacheKey() : 0;
}

void HouseView::paint(QPainter& p, double now) const {
    paintHouse(p, now);
    if (catInside)
        paintZ(p, pulse(now));
}

void HouseView::paintHouse(QPainter& p, double now) const {
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    placeHouse(p, hover);
    const PropView houseSprite{PropArt{QStringLiteral("cat_homes"), 2, 2, 1.6, QStringLiteral("\U0001F3E0")}, frameFor(houseStyle)};
    houseSprite.paint(p, QRectF(0, 0, houseSide, houseSide));
    if (catInside) {
        // The cat's first strip, seen only through the doorway.
        const SpriteView cat = houseCat(catStart);
        p.save();
        p.setClipRect(doorwayMask(), Qt::IntersectClip);
        const QSizeF box = cat.boxSize();
        cat.paint(p, QRectF(catShift, box), now);
        p.restore();
    }
    p.restore();
}

void HouseView::paintZ(QPainter& p, double pulse) const {
    // The sleeping "z", pulsing.
    p.save();
    placeHouse(p, hover);
    const QRectF z = zBoxAt(pulse);
    p.setOpacity(std::clamp(zOpacityAt(pulse), 0.0, 1.0));
    p.setFont(zFont());
    const auto drawZ = [&](const QRectF& at) {
        if (preparedZ && !hover)
            p.drawStaticText(at.topLeft(), *preparedZ);
        else
            p.drawText(at, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("z"));
    };
    p.setPen(QColor(0, 0, 0, 153));
    drawZ(z.translated(1, 1));
    p.setPen(Qt::white);
    drawZ(z);
    p.restore();
}

} // namespace zovaz
