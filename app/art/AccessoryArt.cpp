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
    if (grain <= 1 || (naturalCell(def, a) >= 0.75 * grain && def.cols() <= std::lround(a.w / grain)))
        return def;
    static QHash<QString, AccessoryDef> halved;
    auto it = halved.find(def.id);
    if (it == halved.end())
        it = halved.insert(def.id, halvedArt(def));
    return *it;
}

namespace {

// Kept for the life of the process: a handful of shapes for each piece.
const AccessoryDef& keep(const AccessoryDef& made) {
    static QHash<QString, AccessoryDef> kept;
    auto it = kept.find(made.id);
    if (it == kept.end())
        it = kept.insert(made.id, made);
    return *it;
}

// A box of sprite pixels in the cat's art pixels (`g` sprite pixels each),
// taking in every art pixel it touches.
QRect inArtPixels(const QRect& r, int g) {
    const auto down = [g](int v) { return int(std::floor(double(v) / g)); };
    const auto up = [g](int v) { return int(std::ceil(double(v) / g)); };
    const int x0 = down(r.left()), y0 = down(r.top());
    return QRect(x0, y0, up(r.left() + r.width()) - x0, up(r.top() + r.height()) - y0);
}

// The headphones' band reaches across the head and their cups sit on its
// sides, clear of the eyes: the art widened by its middle column.
AccessoryDef widened(const AccessoryDef& def, int cols) {
    AccessoryDef out = def;
    const int extra = cols - def.cols(), mid = def.cols() / 2;
    out.id = QStringLiteral("%1<%2").arg(def.id).arg(cols);
    for (QString& row : out.rows) {
        const QString padded = row.leftJustified(def.cols(), u'.');
        row = padded.left(mid) + QString(extra, padded[mid]) + padded.mid(mid);
    }
    return out;
}

// Glasses drawn round the eyes: a rim a pixel outside each eye, the eyes
// themselves left clear, a bridge between the rims and short temples towards
// the sides of the head. Each kind keeps its look: the sunglasses' dark rims
// under a brow bar, the glasses' round rims with a glint, the heart-shaped
// ones' humps and tips, the 3D glasses' red and blue rims under a black bar.
struct Glasses {
    AccessoryDef art;
    QPoint at; // its top-left corner, in the cat's art pixels
};

Glasses glassesOnEyes(const AccessoryDef& def, const FaceInfo& face, const HeadInfo& head, int g) {
    const QRect l = inArtPixels(face.leftEye, g).adjusted(-1, -1, 1, 1);
    const QRect r = inArtPixels(face.rightEye, g).adjusted(-1, -1, 1, 1);
    const QString& id = def.id;
    const bool shades = id == QLatin1String("shades"), round = id == QLatin1String("glasses"), heart = id == QLatin1String("heartg"),
               anaglyph = id == QLatin1String("glasses3d");
    // the rims' and the frame's colours: the art's darkest for a kind not named
    QChar rim = def.pal.isEmpty() ? QChar(u'.') : def.pal.constBegin().key();
    for (auto it = def.pal.constBegin(); it != def.pal.constEnd(); ++it)
        if (it->r + it->g + it->b < def.pal.value(rim).r + def.pal.value(rim).g + def.pal.value(rim).b)
            rim = it.key();
    const QChar leftRim = anaglyph ? QChar(u'r') : rim, rightRim = anaglyph ? QChar(u'b') : rim;
    const QChar glint = def.pal.contains(u'w') ? QChar(u'w') : rim;
    const int above = shades || anaglyph || (heart && l.width() >= 6) ? 1 : 0;
    const int below = heart && l.width() >= 6 ? (l.width() - 3) / 2 : 0;
    // temples up to two pixels, not past the head's sides
    const int headLeft = int(std::floor((head.x - head.w / 2) / g)), headRight = int(std::ceil((head.x + head.w / 2) / g));
    const int tl = std::clamp(l.left() - headLeft, 0, 2), tr = std::clamp(headRight - (r.right() + 1), 0, 2);
    const QPoint at(l.left() - tl, std::min(l.top(), r.top()) - above);
    const int width = r.right() + 1 + tr - at.x(), height = std::max(l.bottom(), r.bottom()) + 1 + below - at.y();
    QList<QString> rows(height, QString(width, u'.'));
    const auto put = [&](int x, int y, QChar c) {
        x -= at.x();
        y -= at.y();
        if (x >= 0 && y >= 0 && x < width && y < height)
            rows[y][x] = c;
    };
    const auto ring = [&](const QRect& b, QChar c) {
        for (int x = b.left(); x <= b.right(); ++x)
            for (int y = b.top(); y <= b.bottom(); ++y) {
                const bool edge = x == b.left() || x == b.right() || y == b.top() || y == b.bottom();
                const bool corner = (x == b.left() || x == b.right()) && (y == b.top() || y == b.bottom());
                if (!edge || (round && corner && b.width() > 3))
                    continue;
                put(x, y, c);
            }
        if (heart && b.width() >= 6) {
            // two humps over a dip, and a tip under a narrowing bottom
            const int mid = b.left() + b.width() / 2, dip = b.width() % 2 ? mid : mid - 1;
            for (int x = dip; x <= mid; ++x)
                put(x, b.top(), u'.');
            for (int x = b.left() + 1; x < dip; ++x)
                put(x, b.top() - 1, x == b.left() + 1 ? glint : c);
            for (int x = mid + 1; x < b.right(); ++x)
                put(x, b.top() - 1, c);
            put(b.left(), b.bottom(), u'.');
            put(b.right(), b.bottom(), u'.');
            for (int k = 1; 2 * k + 3 <= b.width(); ++k)
                for (int x = b.left() + 1 + k; x <= b.right() - 1 - k; ++x)
                    put(x, b.bottom() + k, c);
        } else if (heart) {
            put(b.left(), b.bottom(), u'.');
            put(b.right(), b.bottom(), u'.');
        }
    };
    ring(l, leftRim);
    ring(r, rightRim);
    if (round && l.width() > 3)
        put(r.right() - 1, r.top(), glint);
    // the brow bar over both rims
    if (shades || anaglyph)
        for (int x = l.left(); x <= r.right(); ++x)
            put(x, at.y(), anaglyph ? QChar(u'K') : rim);
    // the bridge and the temples, a row into the rims
    const QChar frame = anaglyph ? QChar(u'K') : rim;
    const int y = std::min(l.top(), r.top()) + (l.height() > 3 ? 1 : 0);
    for (int x = l.right() + 1; x < r.left(); ++x)
        put(x, y, frame);
    for (int x = at.x(); x < l.left(); ++x)
        put(x, y, frame);
    for (int x = r.right() + 1; x < at.x() + width; ++x)
        put(x, y, frame);
    AccessoryDef art = def;
    art.rows = QStringList(rows.begin(), rows.end());
    art.id = QStringLiteral("%1@%2").arg(def.id, art.rows.join(u'/'));
    return {keep(art), at};
}

} // namespace

const AccessoryDef& wornArt(const AccessoryDef& full, const HeadInfo& a, int grain) {
    using Slot = AccessoryDef::Slot;
    grain = std::max(grain, 1);
    const AccessoryDef& def = accessoryArtFor(full, a, grain);
    if (def.slot == Slot::eyes && a.face)
        return keep(glassesOnEyes(def, *a.face, a, grain).art);
    if (def.slot == Slot::ears) {
        // over the head from side to side, the cups beyond the eyes
        int cols = std::max(def.cols(), int(std::lround(a.w / grain)) + 2);
        if (a.face) {
            // the cups: the widest run of the art from its left edge
            int cup = 0;
            for (const QString& row : def.rows) {
                int run = 0;
                while (run < row.size() && def.pal.contains(row[run]))
                    ++run;
                cup = std::max(cup, run);
            }
            cols = std::max(cols, inArtPixels(a.face->eyes(), grain).width() + 2 * (cup + 1));
        }
        if (cols > def.cols())
            return keep(widened(def, cols));
    }
    return def;
}

AccessoryPlacement placeAccessory(const AccessoryDef& full, const HeadInfo& a, double k, int grain) {
    using Slot = AccessoryDef::Slot;
    grain = std::max(grain, 1);
    const double g = grain;
    const AccessoryDef& def = wornArt(full, a, grain);
    // every cell one of the cat's own pixels, on the cat's pixel grid
    const double artW = def.cols() * g, artH = def.rowCount() * g;
    const double hh = a.tall * a.w;
    const auto snap = [g](double v) { return std::round(v / g) * g; };
    double x = snap(a.x - artW / 2);
    double y = 0;
    switch (def.slot) {
    case Slot::head: y = a.top + 0.32 * hh - artH; break;
    case Slot::beanie: y = a.top + 0.5 * hh - artH; break;
    case Slot::ears: y = a.top + 0.45 * hh - 0.75 * artH; break;
    case Slot::eyes:
        if (a.face) {
            const QPoint at = glassesOnEyes(accessoryArtFor(full, a, grain), *a.face, a, grain).at;
            x = at.x() * g;
            y = at.y() * g;
        } else if (a.eye) {
            y = a.eye->y() - artH / 2;
            x = snap(a.eye->x() - artW / 2);
        } else {
            y = a.top + 0.55 * hh - artH / 2;
        }
        break;
    case Slot::neck:
        y = a.top + hh;
        if (a.floor > 0)
            y = std::max(std::min(y, a.floor - artH), a.top);
        break;
    case Slot::mouth:
        y = a.top + 0.85 * hh - artH / 2;
        x = snap(x + 0.18 * a.w);
        break;
    }
    y = snap(y);
    if (a.face && a.face->own) {
        // the face stays clear: what is worn on the head ends above the eyes
        // (its outline too), a neck piece begins below the mouth (its outline
        // against the chin), what is
        // held in the mouth below the nose (where the frame shows its face:
        // one that does not, curled up asleep, has its face guessed)
        const FaceInfo& f = *a.face;
        switch (def.slot) {
        case Slot::head:
        case Slot::beanie: y = std::min(y, std::floor((f.eyes().top() - g - artH) / g) * g); break;
        case Slot::neck: {
            // (a cat lying with its chin on the ground keeps it on its front)
            double below = std::ceil(f.mouthEnd / g) * g;
            if (a.floor > 0)
                below = std::min(below, std::floor((a.floor - 2 * g) / g) * g);
            y = std::max(y, below);
            break;
        }
        case Slot::mouth: y = std::max(y, std::ceil((f.nose + 1 + g) / g) * g); break;
        default: break;
        }
    }
    return {QRectF(x * k, y * k, artW * k, artH * k), g * k};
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

QImage accessoryPixels(const AccessoryDef& def, int n, QRgb outline, bool ring) {
    static QHash<QString, QImage> made;
    n = std::max(n, 1);
    const QString key = QStringLiteral("%1 %2 %3 %4").arg(def.id).arg(n).arg(outline).arg(int(ring));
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
    const int edge = ring ? 1 : 0;
    QImage img(w + 2 * edge, h + 2 * edge, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (qAlpha(cells[y][x]))
                img.setPixel(x + edge, y + edge, qPremultiply(cells[y][x]));
    if (!ring) {
        made.insert(key, img);
        return img;
    }
    // the outline: every clear pixel beside a coloured one, as the cat's runs
    QList<QPoint> around;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(img.pixel(x, y)))
                continue;
            const auto solid = [&](int u, int v) { return img.valid(u, v) && qAlpha(img.pixel(u, v)) > 0; };
            if (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1))
                around.append(QPoint(x, y));
        }
    for (const QPoint& q : around)
        img.setPixel(q, qPremultiply(outline | 0xff000000u));
    made.insert(key, img);
    return img;
}

namespace {

// Glasses laid round the eyes are their own outline: a ring round them would
// fill the eyes they leave clear.
bool ringed(const AccessoryDef& def, const HeadInfo& anchor) { return def.slot != AccessoryDef::Slot::eyes || !anchor.face; }

} // namespace

std::optional<QRectF> AccessoryArt::bounds() const {
    const AccessoryDef* def = findAccessory(id);
    if (!def || !anchor)
        return std::nullopt;
    const double ring = ringed(*def, *anchor) ? k * std::max(grain, 1) : 0; // the outline, one of the cat's pixels
    return placeAccessory(*def, *anchor, k, grain).rect.adjusted(-ring, -ring, ring, ring);
}

std::optional<AccessoryArt::Picture> AccessoryArt::picture() const {
    const AccessoryDef* def = findAccessory(id);
    if (!def || !anchor)
        return std::nullopt;
    const AccessoryPlacement place = placeAccessory(*def, *anchor, k, grain);
    // one pixel of the picture for each of the cat's art pixels, `grain` sprite pixels each
    const double unit = k * std::max(grain, 1);
    const bool ring = ringed(*def, *anchor);
    QImage img = accessoryPixels(wornArt(*def, *anchor, grain), 1, outline ? *outline : catOutline(), ring);
    const double edge = ring ? unit : 0;
    const QRectF rect(place.rect.topLeft() - QPointF(edge, edge), QSizeF(img.width() * unit, img.height() * unit));
    // where a pose brings a piece over the eyes or the nose after all, they show through it
    if (anchor->face)
        for (const QPoint& q : anchor->face->keep) {
            const int u = int(std::floor((q.x() * k - rect.x()) / unit)), v = int(std::floor((q.y() * k - rect.y()) / unit));
            if (img.valid(u, v) && qAlpha(img.pixel(u, v)))
                img.setPixel(u, v, 0);
        }
    return Picture{img, rect};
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
