#include "app/art/AccessoryArt.h"

#include "app/art/Skins.h"
#include "app/art/SpriteImages.h"
#include "app/model/StripLayout.h"
#include "app/pixelkit/PixelSprites.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zovaz {

QSizeF PixelGrid::size() const {
    if (!def)
        return {};
    return {def->cols() * px, def->rowCount() * px};
}

void PixelGrid::paint(QPainter& p, QPointF topLeft) const {
    if (!def)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int j = 0; j < def->rows.size(); ++j) {
        const QString& row = def->rows[j];
        for (int i = 0; i < row.size(); ++i) {
            auto it = def->pal.find(row[i]);
            if (it == def->pal.end())
                continue;
            p.fillRect(QRectF(topLeft.x() + i * px, topLeft.y() + j * px, px + 0.4, px + 0.4), toColor(*it));
        }
    }
    p.restore();
}

AccessoryPlacement placeAccessory(const AccessoryDef& def, const HeadInfo& a, double k) {
    using Slot = AccessoryDef::Slot;
    const int cols = def.cols();
    const int rows = def.rowCount();
    const double px = std::max(std::round(def.widthFrac * a.w / cols), 1.0) * k;
    const double artW = cols * px, artH = rows * px;
    const double hh = 0.78 * a.w;
    double x = a.x * k - artW / 2;
    double y = 0;
    switch (def.slot) {
    case Slot::head: y = (a.top + 0.32 * hh) * k - artH; break;
    case Slot::beanie: y = (a.top + 0.5 * hh) * k - artH; break;
    case Slot::ears: y = (a.top + 0.45 * hh) * k - 0.75 * artH; break;
    case Slot::eyes:
        if (a.eye) {
            y = a.eye->y() * k - artH / 2;
            x = a.eye->x() * k - artW / 2;
        } else {
            y = (a.top + 0.55 * hh) * k - artH / 2;
        }
        break;
    case Slot::neck: y = (a.top + hh) * k; break;
    case Slot::mouth:
        y = (a.top + 0.85 * hh) * k - artH / 2;
        x += 0.18 * a.w * k;
        break;
    }
    return {QRectF(x, y, artW, artH), px};
}

std::optional<QRectF> AccessoryArt::bounds() const {
    const AccessoryDef* def = findAccessory(id);
    if (!def || !anchor)
        return std::nullopt;
    return placeAccessory(*def, *anchor, k).rect;
}

void AccessoryArt::paint(QPainter& p, QPointF frameTopLeft) const {
    const AccessoryDef* def = findAccessory(id);
    if (!def || !anchor)
        return;
    const AccessoryPlacement place = placeAccessory(*def, *anchor, k);
    PixelGrid{def, place.px}.paint(p, frameTopLeft + place.rect.topLeft());
}

Rgb paletteMainColour(const QImage& frame) {
    const Rgb fallback{214 / 255.0, 140 / 255.0, 70 / 255.0};
    if (frame.isNull())
        return fallback;
    const FramePixels px = FramePixels::of(frame);
    QHash<int, int> counts;
    for (int y = 0; y < px.height(); ++y)
        for (int x = 0; x < px.width(); ++x) {
            const uchar* c = px.bytes(x, y);
            if (c[3] > 200 && int(c[0]) + c[1] + c[2] >= 150)
                ++counts[(c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4)];
        }
    if (counts.isEmpty())
        return fallback;
    int bestKey = -1, bestCount = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > bestCount || (it.value() == bestCount && it.key() < bestKey)) {
            bestKey = it.key();
            bestCount = it.value();
        }
    auto channel = [](int n) { return (16 * n + 8) / 255.0; };
    return {channel((bestKey >> 8) & 15), channel((bestKey >> 4) & 15), channel(bestKey & 15)};
}

QHash<QChar, QColor> catPalette() {
    static QHash<QString, QHash<QChar, QColor>> cache;
    const CatSkin& skin = currentSkin();
    if (auto it = cache.constFind(skin.id); it != cache.constEnd())
        return *it;
    // the first seated frame, cut as a 64-pixel cell whatever the sheet
    const QList<QImage> frames = spriteFrames(catStrip(QStringLiteral("sit"), 6));
    const Rgb main = paletteMainColour(frames.isEmpty() ? QImage() : frames.first());
    QHash<QChar, QColor> palette = pxPalette();
    palette.insert(QLatin1Char('m'), toColor(main));
    palette.insert(QLatin1Char('d'), toColor(Rgb{main.r * 0.42, main.g * 0.42, main.b * 0.42}));
    cache.insert(skin.id, palette);
    return palette;
}

} // namespace zovaz
