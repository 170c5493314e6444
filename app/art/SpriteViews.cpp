#include "app/art/SpriteViews.h"

#include "app/art/AccessoryArt.h"
#include "app/art/HeadDetection.h"
#include "app/art/OverlayDecorations.h"
#include "app/art/OverlayMotion.h"
#include "app/art/Skins.h"
#include "app/art/SpriteImages.h"
#include "app/model/BoundedCache.h"

#include <QHash>
#include <QPainter>

#include <cmath>

namespace zovaz {

// ---- SpriteView

SpriteAnim SpriteView::strip() const { return remapAnimForSkin(anim, sheet); }

QString SpriteView::drawnSheet() const {
    if (!sheet.isEmpty())
        return sheet;
    return anim.sheet == kCurrentSkinSheet ? currentSkin().sheet : anim.sheet;
}

QSizeF SpriteView::boxSize() const {
    const SpriteAnim a = strip();
    if (spriteFrames(a, sheet).isEmpty())
        return {size, size};
    return {a.w * size / 64, a.h * size / 64};
}

int SpriteView::frameIndex(double now) const {
    const SpriteAnim a = strip();
    return motion::spriteFrameIndex(now, start, a.fps, int(spriteFrames(a, sheet).size()));
}

namespace {

// The accessories of frame i of a strip, as they are laid on its box.
QList<AccessoryArt> accessoryArts(const SpriteView& v, const SpriteAnim& a, const QList<QImage>& frames, int i) {
    QList<AccessoryArt> arts;
    if (v.accessories.isEmpty() || frames.isEmpty())
        return arts;
    const auto& heads = stripHeads(v.drawnSheet(), a.row, a.y, a.w, a.h, frames);
    const std::optional<HeadInfo> head = i < heads.size() ? heads[i] : std::nullopt;
    const int grain = sheetArtPixel(v.drawnSheet());
    for (const QString& id : v.accessories)
        arts.append(AccessoryArt{id, head, v.size / 64, double(a.h), std::nullopt, grain});
    return arts;
}

} // namespace

QRectF SpriteView::accessoryBounds(double now) const {
    if (accessories.isEmpty())
        return {}; // asked for every frame: no strip to look up for nothing
    const SpriteAnim a = strip();
    const QList<QImage> frames = spriteFrames(a, sheet);
    QRectF all;
    const int i = motion::spriteFrameIndex(now, start, a.fps, int(frames.size()));
    for (const AccessoryArt& art : accessoryArts(*this, a, frames, i))
        if (const auto r = art.bounds())
            all = all.united(*r);
    return all;
}

void SpriteView::paint(QPainter& p, const QRectF& box, double now) const {
    const SpriteAnim a = strip();
    const QList<QImage> frames = spriteFrames(a, sheet);
    if (frames.isEmpty()) {
        paintEmoji(p, QStringLiteral("🐱"), size * 0.5, QRectF(box.center() - QPointF(size / 2, size / 2), QSizeF(size, size)));
        return;
    }
    const int i = motion::spriteFrameIndex(now, start, a.fps, int(frames.size()));
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QSizeF drawn(a.w * size / 64, a.h * size / 64);
    const QRectF target(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    p.drawImage(target, frames[i]);
    for (const AccessoryArt& art : accessoryArts(*this, a, frames, i))
        art.paint(p, target.topLeft());
    p.restore();
}

// ---- PropView

QImage PropView::image() const {
    const QImage img = propFrame(art, index);
    if (img.isNull() || std::fmod(hue, 360.0) == 0)
        return img;
    return hueRotated(img, hue);
}

QSizeF PropView::size() const {
    const QImage img = propFrame(art, index);
    if (img.isNull())
        return {40, 40};
    return {img.width() * art.scale, img.height() * art.scale};
}

void PropView::paint(QPainter& p, const QRectF& frame) const {
    const QImage img = image();
    if (img.isNull()) {
        const QRectF box(frame.center() - QPointF(20, 20), QSizeF(40, 40));
        paintEmoji(p, art.fallback, 34, box);
        return;
    }
    const QSizeF s(img.width() * art.scale, img.height() * art.scale);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRectF(frame.center() - QPointF(s.width() / 2, s.height() / 2), s), img);
    p.restore();
}

// ---- AnimatedPropView

int AnimatedPropView::frameCount() const {
    const auto grid = propGrid(art);
    return grid ? std::max(1, grid->first * grid->second) : 1;
}

PropView AnimatedPropView::at(double now) const { return {art, motion::propCycleIndex(now, fps, frameCount(), playing)}; }

// ---- hue rotation

QImage hueRotated(const QImage& image, double degrees) {
    // Keyed by the picture's cache key, which a picture loaded again does not
    // share: the bound lets the turns of pictures gone leave.
    static BoundedCache<QString, QImage> cache(8 * 1024 * 1024);
    const QString key = QStringLiteral("%1@%2").arg(image.cacheKey()).arg(degrees);
    if (const QImage* hit = cache.find(key))
        return *hit;
    const double r = degrees * M_PI / 180, c = std::cos(r), s = std::sin(r);
    const double m[3][3] = {
        {0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715, 0.072 - c * 0.072 + s * 0.928},
        {0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.140, 0.072 - c * 0.072 - s * 0.283},
        {0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715, 0.072 + c * 0.928 + s * 0.072},
    };
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb px = line[x];
            const int a = qAlpha(px);
            if (a == 0)
                continue;
            const double in[3] = {double(qRed(px)), double(qGreen(px)), double(qBlue(px))};
            int o[3];
            for (int k = 0; k < 3; ++k)
                o[k] = std::clamp(int(std::lround(m[k][0] * in[0] + m[k][1] * in[1] + m[k][2] * in[2])), 0, a);
            line[x] = qRgba(o[0], o[1], o[2], a);
        }
    }
    cache.insert(key, out, out.sizeInBytes());
    return out;
}

} // namespace zovaz
