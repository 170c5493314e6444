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

int sheetArtPixel(const QString& sheet) { return sheet.startsWith(QLatin1String("pixcat_")) ? 2 : 1; }

namespace {

// An art cell's side in sprite pixels, were the art drawn at its width on the head.
double naturalCell(const AccessoryDef& def, const HeadInfo& a) { return def.widthFrac * a.w / std::max(def.cols(), 1); }

// Half the cells a side: each cell the colour most of its window of the art
// has (a tie to the darker), clear where most of the window is. The windows are
// laid from both ends alike, so that a symmetric piece stays symmetric: 7
// cells become 4 from the windows [0, 2), [1, 4), [3, 6) and [5, 7).
AccessoryDef halvedArt(const AccessoryDef& def) {
    AccessoryDef out = def;
    out.id = def.id + QStringLiteral("/2");
    out.rows.clear();
    const int cols = def.cols(), rows = def.rowCount();
    const int w = (cols + 1) / 2, h = (rows + 1) / 2;
    const auto at = [&](int x, int y) {
        if (x >= def.rows[y].size() || !def.pal.contains(def.rows[y][x]))
            return QChar(u'.');
        return def.rows[y][x];
    };
    const auto luma = [&](QChar c) {
        const Rgb v = def.pal.value(c);
        return 0.3 * v.r + 0.59 * v.g + 0.11 * v.b;
    };
    for (int j = 0; j < h; ++j) {
        const int y0 = j * rows / h, y1 = ((j + 1) * rows + h - 1) / h;
        QString row;
        for (int i = 0; i < w; ++i) {
            const int x0 = i * cols / w, x1 = ((i + 1) * cols + w - 1) / w;
            QHash<QChar, int> counts;
            int coloured = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (const QChar c = at(x, y); c != u'.') {
                        ++counts[c];
                        ++coloured;
                    }
            QChar best = u'.';
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (best == u'.' || it.value() > counts.value(best) || (it.value() == counts.value(best) && luma(it.key()) < luma(best)))
                    best = it.key();
            row += 2 * coloured >= (x1 - x0) * (y1 - y0) ? best : QChar(u'.');
        }
        out.rows.append(row);
    }
    return out;
}

} // namespace

const AccessoryDef& accessoryArtFor(const AccessoryDef& def, const HeadInfo& a, int grain) {
    if (grain <= 1 || naturalCell(def, a) >= 0.75 * grain)
        return def;
    static QHash<QString, AccessoryDef> halved;
    auto it = halved.find(def.id);
    if (it == halved.end())
        it = halved.insert(def.id, halvedArt(def));
    return *it;
}

AccessoryPlacement placeAccessory(const AccessoryDef& full, const HeadInfo& a, double k, int grain) {
    using Slot = AccessoryDef::Slot;
    grain = std::max(grain, 1);
    const AccessoryDef& def = accessoryArtFor(full, a, grain);
    const int cols = def.cols();
    const int rows = def.rowCount();
    // a whole number of the cat's pixels a cell
    const double px = grain * std::max(std::round(naturalCell(def, a) / grain), 1.0) * k;
    const double artW = cols * px, artH = rows * px;
    const double hh = a.tall * a.w;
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
    case Slot::neck:
        y = (a.top + hh) * k;
        if (a.floor > 0)
            y = std::max(std::min(y, a.floor * k - artH), a.top * k);
        break;
    case Slot::mouth:
        y = (a.top + 0.85 * hh) * k - artH / 2;
        x += 0.18 * a.w * k;
        break;
    }
    return {QRectF(x, y, artW, artH), px};
}

namespace {

using Cells = QList<QList<QRgb>>;

// The art's cells as colours, transparent where it has none.
Cells artCells(const AccessoryDef& def) {
    const int cols = def.cols();
    QList<QList<QRgb>> cells(def.rowCount(), QList<QRgb>(cols, 0));
    for (int j = 0; j < def.rows.size(); ++j)
        for (int i = 0; i < def.rows[j].size(); ++i)
            if (auto it = def.pal.find(def.rows[j][i]); it != def.pal.end())
                cells[j][i] = toColor(*it).rgba();
    return cells;
}

QRgb cellAt(const Cells& c, int x, int y) {
    const int h = int(c.size()), w = h ? int(c.front().size()) : 0;
    return c[std::clamp(y, 0, h - 1)][std::clamp(x, 0, w - 1)];
}

// Scale2x: each cell becomes 2 x 2, a corner taking its two neighbours' colour
// where they agree and the other two do not.
Cells scale2x(const Cells& c) {
    const int h = int(c.size()), w = h ? int(c.front().size()) : 0;
    Cells out(2 * h, QList<QRgb>(2 * w, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb B = cellAt(c, x, y - 1), D = cellAt(c, x - 1, y), E = c[y][x], F = cellAt(c, x + 1, y), H = cellAt(c, x, y + 1);
            const bool round = B != H && D != F;
            out[2 * y][2 * x] = round && D == B ? D : E;
            out[2 * y][2 * x + 1] = round && B == F ? F : E;
            out[2 * y + 1][2 * x] = round && D == H ? D : E;
            out[2 * y + 1][2 * x + 1] = round && H == F ? F : E;
        }
    return out;
}

// Scale3x, the same for 3 x 3.
Cells scale3x(const Cells& c) {
    const int h = int(c.size()), w = h ? int(c.front().size()) : 0;
    Cells out(3 * h, QList<QRgb>(3 * w, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb A = cellAt(c, x - 1, y - 1), B = cellAt(c, x, y - 1), C = cellAt(c, x + 1, y - 1);
            const QRgb D = cellAt(c, x - 1, y), E = c[y][x], F = cellAt(c, x + 1, y);
            const QRgb G = cellAt(c, x - 1, y + 1), H = cellAt(c, x, y + 1), I = cellAt(c, x + 1, y + 1);
            QRgb e[9] = {E, E, E, E, E, E, E, E, E};
            if (B != H && D != F) {
                e[0] = D == B ? D : E;
                e[1] = (D == B && E != C) || (B == F && E != A) ? B : E;
                e[2] = B == F ? F : E;
                e[3] = (D == B && E != G) || (D == H && E != A) ? D : E;
                e[5] = (B == F && E != I) || (H == F && E != C) ? F : E;
                e[6] = D == H ? D : E;
                e[7] = (D == H && E != I) || (H == F && E != G) ? H : E;
                e[8] = H == F ? F : E;
            }
            for (int k = 0; k < 9; ++k)
                out[3 * y + k / 3][3 * x + k % 3] = e[k];
        }
    return out;
}

Cells nearest(const Cells& c, int n) {
    const int h = int(c.size()), w = h ? int(c.front().size()) : 0;
    Cells out(n * h, QList<QRgb>(n * w, 0));
    for (int y = 0; y < n * h; ++y)
        for (int x = 0; x < n * w; ++x)
            out[y][x] = c[y / n][x / n];
    return out;
}

} // namespace

QImage accessoryPixels(const AccessoryDef& def, int n, QRgb outline) {
    static QHash<QString, QImage> made;
    n = std::max(n, 1);
    const QString key = QStringLiteral("%1 %2 %3").arg(def.id).arg(n).arg(outline);
    if (const auto it = made.constFind(key); it != made.constEnd())
        return *it;
    Cells cells = artCells(def);
    // rounded once at two or three times, then in blocks for the rest
    if (n % 3 == 0)
        cells = nearest(scale3x(cells), n / 3);
    else if (n % 2 == 0)
        cells = nearest(scale2x(cells), n / 2);
    else if (n > 1)
        cells = nearest(cells, n);
    const int h = int(cells.size()), w = h ? int(cells.front().size()) : 0;
    QImage img(w + 2, h + 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (qAlpha(cells[y][x]))
                img.setPixel(x + 1, y + 1, qPremultiply(cells[y][x]));
    // the outline: every clear pixel beside a coloured one, as the cat's runs
    QList<QPoint> ring;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(img.pixel(x, y)))
                continue;
            const auto solid = [&](int u, int v) { return img.valid(u, v) && qAlpha(img.pixel(u, v)) > 0; };
            if (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1))
                ring.append(QPoint(x, y));
        }
    for (const QPoint& q : ring)
        img.setPixel(q, qPremultiply(outline | 0xff000000u));
    made.insert(key, img);
    return img;
}

std::optional<QRectF> AccessoryArt::bounds() const {
    const AccessoryDef* def = findAccessory(id);
    if (!def || !anchor)
        return std::nullopt;
    const double ring = k * std::max(grain, 1); // the outline, one of the cat's pixels
    return placeAccessory(*def, *anchor, k, grain).rect.adjusted(-ring, -ring, ring, ring);
}

std::optional<AccessoryArt::Picture> AccessoryArt::picture() const {
    const AccessoryDef* def = findAccessory(id);
    if (!def || !anchor)
        return std::nullopt;
    const AccessoryPlacement place = placeAccessory(*def, *anchor, k, grain);
    // drawn in the cat's art pixels, each `grain` sprite pixels
    const double unit = k * std::max(grain, 1);
    const int n = std::max(1, int(std::lround(place.px / unit)));
    const QImage img = accessoryPixels(accessoryArtFor(*def, *anchor, grain), n, outline ? *outline : catOutline());
    return Picture{img, QRectF(place.rect.topLeft() - QPointF(unit, unit), QSizeF(img.width() * unit, img.height() * unit))};
}

void AccessoryArt::paint(QPainter& p, QPointF frameTopLeft) const {
    const std::optional<Picture> picture = this->picture();
    if (!picture)
        return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(picture->rect.translated(frameTopLeft), picture->image);
    p.restore();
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

QRgb catOutline() {
    // Asked for every frame a worn piece is drawn: kept by the skin's place in
    // the catalogue, which lasts as long as the process.
    static QHash<const CatSkin*, QRgb> cache;
    const CatSkin& skin = currentSkin();
    if (auto it = cache.constFind(&skin); it != cache.constEnd())
        return *it;
    const QList<QImage> frames = spriteFrames(catStrip(QStringLiteral("sit"), 6));
    QRgb found = qRgb(38, 24, 32);
    if (!frames.isEmpty()) {
        const QImage f = frames.first().convertToFormat(QImage::Format_ARGB32);
        bool done = false;
        for (int y = 0; y < f.height() && !done; ++y)
            for (int x = 0; x < f.width() && !done; ++x)
                if (qAlpha(f.pixel(x, y)) > 200) {
                    found = f.pixel(x, y) & 0xffffffu;
                    done = true;
                }
    }
    cache.insert(&skin, found);
    return found;
}

} // namespace zovaz
