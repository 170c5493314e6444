#include "app/art/HeadDetection.h"

#include "app/art/Skins.h"
#include "app/art/SpriteImages.h"
#include "app/model/BoundedCache.h"
#include "app/model/StripLayout.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zovaz {

FramePixels FramePixels::of(const QImage& frame) { return {frame.convertToFormat(QImage::Format_RGBA8888_Premultiplied)}; }

namespace {

// The whole number nearest to v, halves away from zero.
int whole(double v) { return int(std::round(v)); }

// Length of the run of opaque pixels in row y through column x.
int runThrough(const FramePixels& px, int x, int y) {
    int left = x, right = x;
    while (left - 1 >= 0 && px.opaque(left - 1, y))
        --left;
    while (right + 1 < px.width() && px.opaque(right + 1, y))
        ++right;
    return right - left + 1;
}

bool isDark(const uchar* p) { return p[3] > 200 && int(p[0]) + p[1] + p[2] <= 224; }
bool isBright(const uchar* p) { return p[3] > 200 && p[0] > 235 && p[1] > 235 && p[2] > 235; }

bool block(const FramePixels& px, int x, int y, bool (*test)(const uchar*)) {
    return test(px.bytes(x, y)) && test(px.bytes(x + 1, y)) && test(px.bytes(x, y + 1)) && test(px.bytes(x + 1, y + 1));
}

} // namespace

std::optional<QPointF> findEyeCentre(const FramePixels& px, int top, double cx, double hw) {
    const int width = px.width(), height = px.height();
    const int x0 = std::max(int(std::trunc(cx - 0.75 * hw)), 2);
    const int x1 = std::min(width - 5, int(std::trunc(cx + 0.75 * hw)));
    const int y0 = std::max(top + 2, 2);
    const int y1 = std::min(top + int(std::trunc(1.15 * hw)), height - 4);
    if (x0 >= x1 || y0 >= y1)
        return std::nullopt;

    std::vector<QPointF> found;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (!block(px, x, y, isDark))
                continue;
            if (block(px, x - 2, y, isBright) || block(px, x + 2, y, isBright))
                found.emplace_back(x + 1, y + 1);
        }
    if (found.size() < 2)
        return std::nullopt;

    std::optional<QPointF> best;
    double bestScore = 0;
    for (size_t i = 0; i < found.size(); ++i)
        for (size_t j = i + 1; j < found.size(); ++j) {
            const double dy = std::fabs(found[i].y() - found[j].y());
            const double dx = std::fabs(found[i].x() - found[j].x());
            if (dy > 1.6 || dx < 0.2 * hw || dx > 0.75 * hw)
                continue;
            const QPointF mid = (found[i] + found[j]) / 2;
            const double score = std::fabs(mid.x() - cx) + 0.15 * mid.y();
            if (!best || score < bestScore) {
                best = mid;
                bestScore = score;
            }
        }
    return best;
}

namespace {

// The head scan proper, on pixels already read.
std::optional<HeadInfo> scanHead(const FramePixels& px, int h, bool narrow) {
    const int width = px.width(), height = px.height();

    int minX = width, maxX = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (px.opaque(x, y)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    if (maxX < 0)
        return std::nullopt;
    if (narrow)
        maxX = minX + int(std::trunc(0.55 * (maxX - minX + 1)));
    maxX = std::min(maxX, width - 1);

    const int t = std::max(whole(0.18 * h), 2);
    const int u = std::max(whole(0.22 * h), 3);

    constexpr int unset = -1;
    std::vector<int> firstRow(size_t(width), unset), headRow(size_t(width), unset);
    for (int x = minX; x <= maxX; ++x) {
        int y0 = unset;
        for (int y = 0; y < height; ++y)
            if (px.opaque(x, y)) {
                y0 = y;
                break;
            }
        if (y0 == unset)
            continue;
        firstRow[size_t(x)] = y0;
        const int yy = std::min(y0 + t, height - 1);
        if (px.opaque(x, yy) && runThrough(px, x, yy) >= u)
            headRow[size_t(x)] = y0;
    }

    const bool anyHead = std::any_of(headRow.begin(), headRow.end(), [](int v) { return v != unset; });
    const std::vector<int>& rows = anyHead ? headRow : firstRow;
    int minTop = height, xTop = -1;
    for (int x = minX; x <= maxX; ++x) {
        const int v = rows[size_t(x)];
        if (v != unset && v < minTop) {
            minTop = v;
            xTop = x;
        }
    }
    if (xTop < 0)
        return std::nullopt;

    const int b = std::max(whole(h / 9.0), 2);
    const int thr = minTop + b;
    auto within = [&](int x) { return rows[size_t(x)] != unset && rows[size_t(x)] <= thr; };
    int left = xTop, right = xTop;
    while (left - 1 >= minX && within(left - 1))
        --left;
    while (right + 1 <= maxX && within(right + 1))
        ++right;
    const double cx = (left + right + 1) / 2.0;

    const int row = std::min(minTop + t, height - 1);
    const int c = std::clamp(int(std::trunc(cx)), 0, width - 1);
    const int span = px.opaque(c, row) ? runThrough(px, c, row) : 0;
    const double hw = std::min(0.6 * h, std::max(double(span), 0.22 * h));

    return HeadInfo{cx, double(minTop), hw, findEyeCentre(px, minTop, cx, hw)};
}

// The same frame with every row above `top` cleared.
FramePixels cutAbove(const FramePixels& px, int top) {
    FramePixels cut{px.image.copy()};
    for (int y = 0; y < std::min(top, cut.height()); ++y)
        std::fill_n(cut.image.scanLine(y), 4 * cut.width(), uchar(0));
    return cut;
}

// A bare head's top (its ear tips) is never further above the eye line than
// this; anything the scan finds higher is headwear (a costume's hat, horns, an
// antenna). Only the full-size cats are drawn to these proportions: the 32-pixel
// kittens and pixel cats have no such rule.
std::optional<int> deepestEyes(int h) {
    if (h < 64)
        return std::nullopt;
    return whole(0.2 * h);
}

// The head with `top` as its top row: the frame scanned again without the rows
// above, so that its centre and width are those of the head, not of the hat.
std::optional<HeadInfo> headFrom(const FramePixels& px, int top, int h, bool narrow) {
    if (top <= 0 || top >= px.height())
        return std::nullopt;
    return scanHead(cutAbove(px, top), h, narrow);
}

struct Detected {
    std::optional<HeadInfo> head;
    int lift = 0; // rows of headwear taken off the scanned top
};

Detected detect(const FramePixels& px, int h, bool narrow) {
    Detected d;
    d.head = scanHead(px, h, narrow);
    const std::optional<int> deepest = deepestEyes(h);
    if (!d.head || !d.head->eye || !deepest)
        return d;
    const int top = int(d.head->top);
    const int headTop = int(std::ceil(d.head->eye->y() - *deepest));
    if (headTop <= top)
        return d;
    if (auto bare = headFrom(px, headTop, h, narrow)) {
        d.lift = int(bare->top) - top;
        d.head = bare;
    }
    return d;
}

} // namespace

std::optional<HeadInfo> detectHead(const QImage& frame, int h, bool narrow) {
    if (frame.isNull())
        return std::nullopt;
    const FramePixels px = FramePixels::of(frame);
    if (px.image.isNull())
        return std::nullopt;
    return detect(px, h, narrow).head;
}

namespace {
// A strip of a sheet, as the heads are cached: asked several times a frame,
// so the key is built without text.
struct HeadKey {
    QString sheet;
    int row, y, w, h, frames;
    bool operator==(const HeadKey&) const = default;
};
size_t qHash(const HeadKey& k, size_t seed = 0) { return qHashMulti(seed, k.sheet, k.row, k.y, k.w, k.h, k.frames); }

// The heads of the strips drawn last, counted by frames (a few bytes each):
// every strip of a few skins.
BoundedCache<HeadKey, QList<std::optional<HeadInfo>>>& headCache() {
    static BoundedCache<HeadKey, QList<std::optional<HeadInfo>>> cache(16384);
    return cache;
}

// The headwear a sheet's cat wears, in rows, as its seated strip (the standard
// row 0, open-eyed) shows it: the lift most of its frames agree on, 0 when none
// shows one. Measured once per sheet.
int sheetLift(const QString& sheet) {
    static QHash<QString, int> lifts;
    if (const auto it = lifts.constFind(sheet); it != lifts.constEnd())
        return *it;
    QHash<int, int> votes;
    for (const QImage& frame : spriteFrames(catStrip(QStringLiteral("sit"), 6), sheet)) {
        const Detected d = detect(FramePixels::of(frame), 64, false);
        if (d.head && d.head->eye)
            ++votes[d.lift];
    }
    int lift = 0, most = 0;
    for (auto it = votes.constBegin(); it != votes.constEnd(); ++it)
        if (it.value() > most || (it.value() == most && it.key() < lift)) {
            lift = it.key();
            most = it.value();
        }
    lifts.insert(sheet, lift);
    return lift;
}
// The head of a sheet's seated cat (the standard row 0), as most of its
// open-eyed frames show it: its width and how far below its top the eyes lie.
// Measured once per sheet and cell size; none when no frame shows the eyes.
struct SeatedHead {
    double w = 0, eyeDrop = 0;
};
std::optional<SeatedHead> seatedHead(const QString& sheet, int h) {
    static QHash<QString, std::optional<SeatedHead>> heads;
    const QString key = sheet + QLatin1Char('#') + QString::number(h);
    if (const auto it = heads.constFind(key); it != heads.constEnd())
        return *it;
    QList<double> widths, drops;
    // a small sheet's own seated row
    for (const QImage& frame : spriteFrames(remapAnimForSkin(catStrip(QStringLiteral("sit"), 6), sheet), sheet)) {
        const Detected d = detect(FramePixels::of(frame), h, false);
        if (d.head)
            widths.append(d.head->w);
        if (d.head && d.head->eye)
            drops.append(d.head->eye->y() - d.head->top);
    }
    std::optional<SeatedHead> head;
    if (!widths.isEmpty()) {
        std::sort(widths.begin(), widths.end());
        std::sort(drops.begin(), drops.end());
        // the small cats' eyes are too small to be found: no drop, no laying on them
        head = SeatedHead{widths[widths.size() / 2], drops.isEmpty() ? -1.0 : drops[drops.size() / 2]};
    }
    heads.insert(key, head);
    return head;
}

// The figure without what floats apart from it: the pixels of the frame's
// largest 8-connected piece and of every piece at least a sixth its size. A
// move's sparkles, notes, confetti and glyphs, and a thing tossed above the
// head, are drawn apart from the cat and are not taken for its head.
FramePixels mainFigure(const FramePixels& px) {
    const int width = px.width(), height = px.height();
    std::vector<int> label(size_t(width) * size_t(height), -1);
    std::vector<int> sizes;
    std::vector<int> todo;
    for (int y0 = 0; y0 < height; ++y0)
        for (int x0 = 0; x0 < width; ++x0) {
            if (!px.opaque(x0, y0) || label[size_t(y0) * size_t(width) + size_t(x0)] >= 0)
                continue;
            const int id = int(sizes.size());
            int count = 0;
            todo.assign(1, y0 * width + x0);
            label[size_t(y0) * size_t(width) + size_t(x0)] = id;
            while (!todo.empty()) {
                const int at = todo.back();
                todo.pop_back();
                ++count;
                const int x = at % width, y = at / width;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (u < 0 || v < 0 || u >= width || v >= height || !px.opaque(u, v))
                            continue;
                        int& l = label[size_t(v) * size_t(width) + size_t(u)];
                        if (l < 0) {
                            l = id;
                            todo.push_back(v * width + u);
                        }
                    }
            }
            sizes.push_back(count);
        }
    if (sizes.size() < 2)
        return px;
    const int largest = *std::max_element(sizes.begin(), sizes.end());
    FramePixels kept{px.image.copy()};
    for (int y = 0; y < height; ++y) {
        uchar* line = kept.image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int l = label[size_t(y) * size_t(width) + size_t(x)];
            if (l >= 0 && 6 * sizes[size_t(l)] < largest)
                std::fill_n(line + 4 * x, 4, uchar(0));
        }
    }
    return kept;
}

} // namespace

namespace {

// The eyes of a full-size cat, each drawn as a rimmed box six pixels wide with
// its pupil at the right: the eye point lies a pixel right of the middle of
// the two, on the pupils' lower row. Its nose is three rows below that,
// between the eyes, and its mouth reaches three rows further.
FaceInfo largeFace(const QPointF& eye) {
    const int x = int(std::lround(eye.x())), y = int(std::lround(eye.y()));
    return {QRect(x - 9, y - 3, 6, 6), QRect(x + 1, y - 3, 6, 6), y + 3, y + 7};
}

// A full-size cat's face where both its eyes show a highlight beside a pupil,
// looked for up to three pixels round where `face` has them: the eye point of
// a pale cat may be found on the rims over its eyes, and a face taken from
// another frame is a pixel or two off. `face` when none shows.
FaceInfo settledLargeFace(const FramePixels& px, const FaceInfo& face) {
    const int x = face.leftEye.left() + 9, y = face.leftEye.top() + 3;
    const auto at = [&](int u, int v, bool (*test)(const uchar*)) { return u >= 0 && v >= 0 && u < px.width() && v < px.height() && test(px.bytes(u, v)); };
    // (a highlight behind a helmet's glass is not quite white)
    const auto light = [](const uchar* p) { return p[3] > 200 && int(p[0]) + p[1] + p[2] > 600; };
    // each eye: a highlight with the iris left of it, the pupil right of it,
    // and the pupil's lower row under both
    const auto eyeAt = [&](int u, int v) {
        return at(u, v, light) && u > 0 && std::memcmp(px.bytes(u - 1, v), px.bytes(u, v), 4) != 0 && at(u + 2, v, isDark) &&
               at(u + 3, v, isDark) && at(u, v + 1, isDark);
    };
    const auto eyesAt = [&](int u, int v) { return eyeAt(u - 8, v) && eyeAt(u + 2, v); };
    for (int r = 0; r <= 3; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (std::max(std::abs(dx), std::abs(dy)) == r && eyesAt(x + dx, y + dy))
                    return largeFace(QPointF(x + dx, y + dy));
    return face;
}

// Where the head lies, the box an eye may be looked for in: below the ears.
QRect faceSearchBox(const FramePixels& px, const HeadInfo& head) {
    const QRect box(int(std::floor(head.x - 0.75 * head.w)), int(std::floor(head.top + 0.25 * head.w)), int(std::ceil(1.5 * head.w)) + 1,
                    int(std::ceil(1.05 * head.w)) + 1);
    return box.intersected(QRect(0, 0, px.width(), px.height()));
}

// A kitten's eye: a bright pixel with the pupil's three dark ones right of and
// below it, above a row of iris; the two eyes six pixels apart on one row.
std::optional<FaceInfo> kittenFace(const FramePixels& px, const HeadInfo& head) {
    const QRect box = faceSearchBox(px, head);
    std::vector<QPoint> found;
    for (int y = box.top(); y <= box.bottom() && y + 1 < px.height(); ++y)
        for (int x = box.left(); x <= box.right() && x + 1 < px.width(); ++x)
            if (isBright(px.bytes(x, y)) && isDark(px.bytes(x + 1, y)) && isDark(px.bytes(x, y + 1)) && isDark(px.bytes(x + 1, y + 1)))
                found.emplace_back(x, y);
    std::optional<QPoint> best;
    for (const QPoint& a : found)
        for (const QPoint& b : found)
            if (b.y() == a.y() && b.x() == a.x() + 6 && (!best || std::abs(a.x() + 4 - head.x) < std::abs(best->x() + 4 - head.x)))
                best = a;
    if (!best)
        return std::nullopt;
    const int x = best->x(), y = best->y();
    return FaceInfo{QRect(x, y, 2, 3), QRect(x + 6, y, 2, 3), y + 3, y + 5};
}

// A pixel cat's eye: one pixel of its art (two by two of the sheet's, on the
// even grid) in a colour none of its four sides has; the two eyes three of
// its pixels apart on one row, nothing of their colour between them.
std::optional<FaceInfo> pixelCatFace(const FramePixels& px, const HeadInfo& head) {
    const QRect box = faceSearchBox(px, head);
    const auto colour = [&](int x, int y) -> quint32 {
        if (x < 0 || y < 0 || x >= px.width() || y >= px.height())
            return 0;
        quint32 v;
        std::memcpy(&v, px.bytes(x, y), 4);
        return v;
    };
    const auto eyeAt = [&](int x, int y) {
        const quint32 c = colour(x, y);
        if (!px.opaque(x, y) || colour(x + 1, y) != c || colour(x, y + 1) != c || colour(x + 1, y + 1) != c)
            return quint32(0);
        for (const QPoint side : {QPoint(x - 1, y), QPoint(x + 2, y), QPoint(x, y - 1), QPoint(x, y + 2)})
            if (colour(side.x(), side.y()) == c)
                return quint32(0);
        return c;
    };
    std::optional<QPoint> best;
    for (int y = box.top() & ~1; y <= box.bottom(); y += 2)
        for (int x = box.left() & ~1; x <= box.right(); x += 2) {
            const quint32 c = eyeAt(x, y);
            if (!c || eyeAt(x + 6, y) != c)
                continue;
            bool between = false;
            for (int u = x + 2; u < x + 6 && !between; ++u)
                between = colour(u, y) == c || colour(u, y + 1) == c;
            if (!between && (!best || std::abs(x + 4 - head.x) < std::abs(best->x() + 4 - head.x)))
                best = QPoint(x, y);
        }
    if (!best)
        return std::nullopt;
    const int x = best->x(), y = best->y();
    return FaceInfo{QRect(x, y, 2, 2), QRect(x + 6, y, 2, 2), y + 2, y + 4};
}

} // namespace

std::optional<FaceInfo> findFace(const FramePixels& px, const HeadInfo& head, const QString& sheet, int h) {
    if (sheet.startsWith(QLatin1String("pixcat_")))
        return pixelCatFace(px, head);
    if (h < 64)
        return kittenFace(px, head);
    if (!head.eye)
        return std::nullopt;
    return settledLargeFace(px, largeFace(*head.eye));
}

namespace {

// The seated cat's face on its head (the standard row 0 of the sheet), for
// the strips whose eyes are never open: found once per sheet and cell size.
struct SeatedFace {
    FaceInfo face;       // with the head's centre and top at (0, 0)
    quint32 noseColour;  // its nose's colour (premultiplied RGBA bytes); 0 for a cat without one
    QPoint nose;         // its nose's left pixel, from the same origin
    QSet<quint32> colours; // the colours of its eyes and nose that nothing else of the seated cat has
};

quint32 pixelBytes(const FramePixels& px, int x, int y) {
    quint32 v = 0;
    if (x >= 0 && y >= 0 && x < px.width() && y < px.height())
        std::memcpy(&v, px.bytes(x, y), 4);
    return v;
}

// Where a frame's nose is, by the seated cat's nose colour: the topmost pixel
// of that colour on the head (a tongue below it is drawn in it too), nearest
// the head's middle.
std::optional<QPoint> findNose(const FramePixels& px, const HeadInfo& head, quint32 colour) {
    if (!colour)
        return std::nullopt;
    const QRect box = faceSearchBox(px, head);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        std::optional<int> best;
        for (int x = box.left(); x <= box.right(); ++x)
            if (pixelBytes(px, x, y) == colour && (!best || std::abs(x - head.x) < std::abs(*best - head.x)))
                best = x;
        if (best) {
            // the left one of a pair
            const int x = pixelBytes(px, *best - 1, y) == colour ? *best - 1 : *best;
            return QPoint(x, y);
        }
    }
    return std::nullopt;
}
std::optional<SeatedFace> seatedFace(const QString& sheet, int h);

} // namespace

QString headCacheKey(const QString& sheet, int row, int y, int w, int h, int frames) {
    return QStringLiteral("%1#%2#%3#%4#%5#%6").arg(sheet).arg(row).arg(y).arg(w).arg(h).arg(frames);
}

QList<std::optional<HeadInfo>> stripHeads(const QString& sheet, int row, int y, int w, int h, const QList<QImage>& frames) {
    auto& cache = headCache();
    const HeadKey key{sheet, row, y, w, h, int(frames.size())};
    if (const auto* hit = cache.find(key))
        return *hit;
    // the stretching cat's head is at the left, its paws reaching up at the right
    const bool narrow =
        (h == 64 && y < 0 && everydayStripName(row) == QLatin1String("stretch")) ||
        (sheet.startsWith(QLatin1String("kitten_")) && y == smallSheetStrip(QStringLiteral("kitten"), QStringLiteral("stretch"), 8)->y);
    QList<FramePixels> pixels;
    QList<Detected> found;
    pixels.reserve(frames.size());
    found.reserve(frames.size());
    for (const QImage& frame : frames) {
        pixels.append(frame.isNull() ? FramePixels{} : mainFigure(FramePixels::of(frame)));
        found.append(pixels.last().image.isNull() ? Detected{} : detect(pixels.last(), h, narrow));
    }
    // A frame with closed eyes cannot tell a hat from the head: it takes off as
    // much headwear as the nearest frame of the strip whose eyes showed it, or,
    // in a strip with no open eyes, as much as the sheet's seated cat shows.
    const auto eyed = [&](qsizetype j) { return j >= 0 && j < found.size() && found[j].head && found[j].head->eye; };
    QList<std::optional<HeadInfo>> heads;
    heads.reserve(frames.size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        std::optional<HeadInfo> head = found[i].head;
        if (head && !head->eye) {
            std::optional<int> lift;
            for (qsizetype step = 1; step < found.size() && !lift; ++step) {
                if (eyed(i - step))
                    lift = found[i - step].lift;
                else if (eyed(i + step))
                    lift = found[i + step].lift;
            }
            const int rows = lift ? *lift : sheetLift(sheet);
            if (rows > 0) {
                if (auto bare = headFrom(pixels[i], int(head->top) + rows, h, narrow))
                    head = bare;
            }
        }
        // a kitten's big ears stand a quarter of its head's height above it
        if (head && sheet.startsWith(QLatin1String("kitten_")))
            head->tall = 0.95;
        if (head) {
            // where the figure ends: a neck piece of a cat lying with its
            // head on the ground stays on the cat
            const FramePixels& fp = pixels[i];
            for (int y = fp.height() - 1; y >= 0 && head->floor == 0; --y)
                for (int x = 0; x < fp.width(); ++x)
                    if (fp.opaque(x, y)) {
                        head->floor = y + 1;
                        break;
                    }
        }
        // What is worn keeps one size in every pose: the head takes the seated
        // cat's width. A paw raised beside the head (dancing, stretching,
        // scratching, waving) joins it, so that what is found is wider than a
        // head or beside it, with the eyes, when they are looked for around
        // it, out of the box: they are looked for again across the width of
        // a head and a half. Where the eyes show, the head is laid on them as
        // the seated cat's is, so that what is worn keeps its place on the
        // face when the ears are laid back or a paw reaches above the head.
        if (head) {
            if (const auto seated = seatedHead(sheet, h)) {
                // (the small cats' faces are a few pixels: what looks like an
                // eye beside their fur is found only where the scan found it)
                const bool large = h >= 64;
                if (large && !head->eye && seated->eyeDrop >= 0)
                    head->eye = findEyeCentre(pixels[i], int(head->top), head->x, 1.5 * seated->w);
                if (head->eye && seated->eyeDrop >= 0) {
                    const bool widened = head->w > 1.2 * seated->w;
                    if (widened || (large && std::abs(head->x - head->eye->x()) > seated->w / 4))
                        head->x = head->eye->x();
                    if (large)
                        head->top = head->eye->y() - seated->eyeDrop;
                    else if (widened)
                        head->top = std::max(head->top, head->eye->y() - seated->eyeDrop);
                }
                head->w = seated->w;
            }
        }
        if (head && !pixels[i].image.isNull())
            head->face = findFace(pixels[i], *head, sheet, h);
        heads.append(head);
    }
    // A frame with shut eyes wears its pieces where the nearest open-eyed frame
    // of the strip has its face, moved with the head; or where the seated cat has it.
    const auto faced = [&](qsizetype j) { return j >= 0 && j < heads.size() && heads[j] && heads[j]->face; };
    const auto moved = [](const FaceInfo& f, const HeadInfo& from, const HeadInfo& to) {
        return f.translated(int(std::lround(to.x - from.x)), int(std::lround(to.top - from.top)));
    };
    QList<std::optional<FaceInfo>> faces(heads.size());
    const std::optional<SeatedFace> seated = seatedFace(sheet, h);
    for (qsizetype i = 0; i < heads.size(); ++i) {
        if (!heads[i] || heads[i]->face)
            continue;
        // by its nose, where the eyes are shut
        if (seated && seated->noseColour)
            if (const auto nose = findNose(pixels[i], *heads[i], seated->noseColour)) {
                faces[i] = seated->face.translated(nose->x() - seated->nose.x(), nose->y() - seated->nose.y());
                faces[i]->own = true;
            }
        for (qsizetype step = 1; step < heads.size() && !faces[i]; ++step) {
            if (faced(i - step))
                faces[i] = moved(*heads[i - step]->face, *heads[i - step], *heads[i]);
            else if (faced(i + step))
                faces[i] = moved(*heads[i + step]->face, *heads[i + step], *heads[i]);
        }
        if (!faces[i] && seated)
            faces[i] = seated->face.translated(int(std::lround(heads[i]->x)), int(std::lround(heads[i]->top)));
    }
    for (qsizetype i = 0; i < heads.size(); ++i)
        if (faces[i])
            heads[i]->face = h >= 64 && !sheet.startsWith(QLatin1String("pixcat_")) ? settledLargeFace(pixels[i], *faces[i]) : *faces[i];
    if (seated && !seated->colours.isEmpty())
        for (qsizetype i = 0; i < heads.size(); ++i) {
            if (!heads[i] || !heads[i]->face)
                continue;
            const FramePixels& fp = pixels[i];
            const HeadInfo& head = *heads[i];
            const QRect box = QRect(int(std::floor(head.x - 0.75 * head.w)), int(std::floor(head.top)), int(std::ceil(1.5 * head.w)) + 1,
                                    int(std::ceil(1.3 * head.w)) + 1)
                                  .intersected(QRect(0, 0, fp.width(), fp.height()));
            QList<QPoint> keep;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (fp.opaque(x, y) && seated->colours.contains(pixelBytes(fp, x, y)))
                        keep.append(QPoint(x, y));
            heads[i]->face->keep = keep;
        }
    cache.insert(key, heads, heads.size());
    return heads;
}

namespace {

std::optional<SeatedFace> seatedFace(const QString& sheet, int h) {
    static QHash<QString, std::optional<SeatedFace>> faces;
    const QString key = sheet + QLatin1Char('#') + QString::number(h);
    if (const auto it = faces.constFind(key); it != faces.constEnd())
        return *it;
    faces.insert(key, std::nullopt); // while it is looked for: a seated strip with no face asks again
    const SpriteAnim sit = remapAnimForSkin(catStrip(QStringLiteral("sit"), 6), sheet);
    const QList<QImage> frames = spriteFrames(sit, sheet);
    std::optional<SeatedFace> found;
    if (frames.isEmpty()) {
        faces.insert(key, found);
        return found;
    }
    const auto heads = stripHeads(sheet, sit.row, sit.y, sit.w, sit.h, frames);
    for (qsizetype i = 0; i < heads.size() && !found; ++i) {
        const auto& head = heads[i];
        if (!head || !head->face)
            continue;
        const QPoint origin(int(std::lround(head->x)), int(std::lround(head->top)));
        // the nose: a full-size cat's two pixels, a kitten's one, on the nose row
        // a pixel right of the left eye's middle span; a pixel cat has none
        const FaceInfo& f = *head->face;
        const bool small = h < 64;
        const QPoint nose = sheet.startsWith(QLatin1String("pixcat_")) ? QPoint()
                            : small                                    ? QPoint(f.leftEye.left() + 4, f.nose)
                                                                       : QPoint(f.leftEye.left() + 7, f.nose);
        const FramePixels px = FramePixels::of(frames[i]);
        quint32 colour = nose.isNull() ? 0 : pixelBytes(px, nose.x(), nose.y());
        // a nose stands out of the face round it
        if (colour == pixelBytes(px, nose.x(), nose.y() - 1) || colour == pixelBytes(px, nose.x() - 1, nose.y()))
            colour = 0;
        // the face's own colours: those in the eyes and the nose that the
        // rest of the seated cat (its eyes' rims, its fur) does not show
        QSet<quint32> inFace, elsewhere;
        const QRect eyes = f.eyes();
        for (int y = 0; y < px.height(); ++y)
            for (int x = 0; x < px.width(); ++x) {
                if (!px.opaque(x, y))
                    continue;
                const bool face = eyes.contains(x, y) || (colour && y == f.nose && pixelBytes(px, x, y) == colour);
                (face ? inFace : elsewhere).insert(pixelBytes(px, x, y));
            }
        inFace.subtract(elsewhere);
        found = SeatedFace{f.translated(-origin.x(), -origin.y()), colour, nose - origin, inFace};
    }
    faces.insert(key, found);
    return found;
}

} // namespace

int headCacheSizeForTesting() { return int(headCache().count()); }

} // namespace zovaz
