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

// What is worn on one frame of a strip, laid on its box: each piece's picture
// and the rectangle it fills from the box's top-left corner, in the order
// drawn, and what they cover together.
struct WornOnFrame {
    QRectF bounds;
    QList<AccessoryArt::Picture> pieces;
};

// What picks a frame's worn pieces: the sheet drawn, the strip's cut and
// frame count (its heads), the frame, the size, the pieces and the outline.
struct WornFrameKey {
    QString sheet;
    int row = 0, y = 0, w = 0, h = 0, frames = 0, index = 0;
    double size = 0;
    QStringList accessories;
    QRgb outline = 0;
    bool operator==(const WornFrameKey&) const = default;
};

size_t qHash(const WornFrameKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.sheet, k.row, k.y, k.w, k.h, k.frames, k.index, k.size, k.accessories, k.outline);
}

// Laid out once for each frame, size and set of pieces: a walking cat with a
// hat on asks for the same few frames thirty times a second. The
// pictures are shared with accessoryPixels(); an entry is a few rectangles.
BoundedCache<WornFrameKey, WornOnFrame>& wornFrameCache() {
    static BoundedCache<WornFrameKey, WornOnFrame> cache(1024);
    return cache;
}

// The accessories worn on frame i of the strip `a` cut into `frames`.
WornOnFrame wornOnFrame(const SpriteView& v, const SpriteAnim& a, const QList<QImage>& frames, int i) {
    if (v.accessories.isEmpty() || frames.isEmpty())
        return {};
    const QString sheet = v.drawnSheet();
    const QRgb outline = catOutline();
    WornFrameKey key{sheet, a.row, a.y, a.w, a.h, int(frames.size()), i, v.size, v.accessories, outline};
    auto& cache = wornFrameCache();
    if (const WornOnFrame* hit = cache.find(key))
        return *hit;
    const auto heads = stripHeads(sheet, a.row, a.y, a.w, a.h, frames);
    std::optional<HeadInfo> head;
    if (i >= 0 && i < heads.size())
        head = heads.at(i);
    const int grain = sheetArtPixel(sheet);
    WornOnFrame worn;
    // What the mouth holds is drawn last: a scarf, a bell or a tie hangs from
    // the chin and would cover the paper, the envelope or the rose held there.
    QList<AccessoryArt::Picture> held;
    for (const QString& id : v.accessories) {
        const AccessoryArt art{id, head, v.size / 64, double(a.h), outline, grain};
        if (const auto r = art.bounds())
            worn.bounds = worn.bounds.united(*r);
        if (auto picture = art.picture()) {
            const AccessoryDef* def = findAccessory(id);
            (def && def->slot == AccessoryDef::Slot::mouth ? held : worn.pieces).append(std::move(*picture));
        }
    }
    worn.pieces += held;
    cache.insert(key, worn);
    return worn;
}

} // namespace

QRectF SpriteView::accessoryBounds(double now) const {
    if (accessories.isEmpty())
        return {}; // asked for every frame: no strip to look up for nothing
    const SpriteAnim a = strip();
    const QList<QImage> frames = spriteFrames(a, sheet);
    const int i = motion::spriteFrameIndex(now, start, a.fps, int(frames.size()));
    return wornOnFrame(*this, a, frames, i).bounds;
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
    const WornOnFrame worn = wornOnFrame(*this, a, frames, i);
    for (const AccessoryArt::Picture& piece : worn.pieces)
        p.drawImage(piece.rect.translated(target.topLeft()), piece.image);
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
