/*
 * Locates the cat's head in a sprite frame from its pixels alone and remembers the answers per
 * strip. Opaque pixels give the head's top, centre and width, which then bound the search for a
 * pair of eyes; a head without eyes is still reported. A strip is measured on its first request
 * and served from a process-wide table afterwards. That table has no lock, so calls that reach it
 * must not overlap.
 */
#include "app/market/HeadDetection.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zovaz {

// This format fixes the byte order as red, green, blue, alpha on every platform, which the colour
// tests below index directly.
FramePixels FramePixels::of(const QImage& frame) {
    return {frame.convertToFormat(QImage::Format_RGBA8888_Premultiplied)};
}

namespace {

// The whole number nearest to v, halves away from zero.
int whole(double v) { return int(std::round(v)); }

// Length of the run of opaque pixels in row y through column x.
int runThrough(const FramePixels& px, int x, int y) {
    // Column x is counted without a test, so the result is at least 1; callers first check that it
    // is opaque.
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
    // The limits keep the block tests inside the image, as they read from x - 2 to x + 3 and down
    // to y + 1. With cx 32, hw 24 and top 10 in a 64 by 64 frame, x runs from 14 to 50 and y from
    // 12 to 37.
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
            // An eye is a dark 2 by 2 block with a bright one directly to its left or right. The
            // point kept is the corner where the dark block's four pixels meet.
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
            // The points have whole coordinates, so two eyes may differ by one row at most. With
            // hw 24 they must be 5 to 18 columns apart.
            if (dy > 1.6 || dx < 0.2 * hw || dx > 0.75 * hw)
                continue;
            const QPointF mid = (found[i] + found[j]) / 2;
            // Lower is better: a pair 1 off centre at y 20 scores 4 and beats a centred one at y
            // 30 with 4.5.
            const double score = std::fabs(mid.x() - cx) + 0.15 * mid.y();
            if (!best || score < bestScore) {
                best = mid;
                bestScore = score;
            }
        }
    return best;
}

std::optional<HeadInfo> detectHead(const QImage& frame, int h, bool narrow) {
    if (frame.isNull())
        return std::nullopt;
    const FramePixels px = FramePixels::of(frame);
    if (px.image.isNull())
        return std::nullopt;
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
    // Keeps roughly the left 55% of the shape: columns 10 to 59 shrink to 10 to 37.
    if (narrow)
        maxX = minX + int(std::trunc(0.55 * (maxX - minX + 1)));
    maxX = std::min(maxX, width - 1);

    // A column counts as head if an opaque run at least u wide crosses it t rows below its top,
    // which passes over thin upright parts. For h 64, t is 12 and u is 14.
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

    // If no column passes that width test, the plain tops serve instead.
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

    // From the highest column the head spreads sideways while the tops stay within b rows of it, 7
    // for h 64; a gap or a deeper drop ends it.
    const int b = std::max(whole(h / 9.0), 2);
    const int thr = minTop + b;
    auto within = [&](int x) { return rows[size_t(x)] != unset && rows[size_t(x)] <= thr; };
    int left = xTop, right = xTop;
    while (left - 1 >= minX && within(left - 1))
        --left;
    while (right + 1 <= maxX && within(right + 1))
        ++right;
    // Both ends are inclusive, hence the 1: columns 20 to 43 have their middle at 32.
    const double cx = (left + right + 1) / 2.0;

    const int row = std::min(minTop + t, height - 1);
    const int c = std::clamp(int(std::trunc(cx)), 0, width - 1);
    const int span = px.opaque(c, row) ? runThrough(px, c, row) : 0;
    // A hole at the centre gives span 0 and so the lower bound. For h 64 the width stays between
    // 14.08 and 38.4.
    const double hw = std::min(0.6 * h, std::max(double(span), 0.22 * h));

    return HeadInfo{cx, double(minTop), hw, findEyeCentre(px, minTop, cx, hw)};
}

namespace {
QHash<QString, QList<std::optional<HeadInfo>>>& headCache() {
    static QHash<QString, QList<std::optional<HeadInfo>>> cache;
    return cache;
}
} // namespace

// The pixels are not part of the key, so equal arguments must stand for equal frames.
QString headCacheKey(const QString& sheet, int row, int y, int w, int h, int frames) {
    return QStringLiteral("%1#%2#%3#%4#%5#%6").arg(sheet).arg(row).arg(y).arg(w).arg(h).arg(frames);
}

// Gives one entry per frame, in order, empty where no head was found. The reference points into
// the hash, so use it before another strip is inserted, which may move the values.
const QList<std::optional<HeadInfo>>& stripHeads(const QString& sheet, int row, int y, int w, int h,
                                                 const QList<QImage>& frames) {
    auto& cache = headCache();
    const QString key = headCacheKey(sheet, row, y, w, h, int(frames.size()));
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    const bool narrow = h == 64 && row == 4 && y < 0;
    QList<std::optional<HeadInfo>> heads;
    heads.reserve(frames.size());
    for (const QImage& frame : frames)
        heads.append(detectHead(frame, h, narrow));
    return *cache.insert(key, heads);
}

int headCacheSizeForTesting() { return int(headCache().size()); }

} // namespace zovaz
