/*
 * Prepares a decoration's sprite for the room by clearing stray specks and then measuring where
 * the thing touches the floor. A flood fill labels the connected parts, small ones are erased from
 * a working copy, and only then is the foot searched, so that a cleared speck below the object
 * cannot pull the foot line down.
 */
#include "app/room/DecorCleaning.h"

#include <algorithm>
#include <vector>

namespace zovaz {

namespace {

constexpr int footAlpha = 100;    // a pixel above this alpha stands on the floor
constexpr int speckMax = 12;      // parts this small are specks...
constexpr int bodyMin = 41;       // ...once some part has at least this many pixels
constexpr double gridStep = 14.5; // the floor grid's horizontal step

} // namespace

CleanedDecor cleanDecorSprite(const QImage& source, const Decor& decor) {
    const int w = source.width(), h = source.height();
    // This format stores the bytes as R, G, B, A on every platform, so alpha is byte 3 of each
    // pixel.
    QImage img = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (img.isNull() || w <= 0 || h <= 0)
        return {source, {w / 2.0, double(h), 1, 1}};

    // Reads img itself, so the foot search further down sees the pixels already cleared.
    const auto alpha = [&](int x, int y) { return int(img.constScanLine(y)[x * 4 + 3]); };

    // 8-connected parts of the solid pixels, found in row order.
    std::vector<int> part(size_t(w) * h, -1);
    std::vector<int> sizes;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (alpha(x, y) == 0 || part[size_t(y) * w + x] >= 0)
                continue;
            const int id = int(sizes.size());
            int count = 1;
            // Labelled before it is pushed, as the neighbours are below, so a pixel enters the
            // stack once and the count is exact.
            part[size_t(y) * w + x] = id;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                for (int ny = py - 1; ny <= py + 1; ++ny)
                    for (int nx = px - 1; nx <= px + 1; ++nx) {
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                            continue;
                        int& p = part[size_t(ny) * w + nx];
                        if (p >= 0 || alpha(nx, ny) == 0)
                            continue;
                        p = id;
                        ++count;
                        stack.push_back({nx, ny});
                    }
            }
            sizes.push_back(count);
        }
    const int largest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
    // Parts of 13 to 40 pixels are kept either way.
    if (largest >= bodyMin)
        for (int y = 0; y < h; ++y) {
            uchar* row = img.scanLine(y);
            for (int x = 0; x < w; ++x) {
                const int p = part[size_t(y) * w + x];
                if (p >= 0 && sizes[size_t(p)] <= speckMax)
                    std::fill(row + x * 4, row + x * 4 + 4, uchar(0));
            }
        }

    // The foot row: the lowest row with a pixel above the foot alpha.
    int foot = -1;
    for (int y = h - 1; y >= 0 && foot < 0; --y)
        for (int x = 0; x < w; ++x)
            if (alpha(x, y) > footAlpha) {
                foot = y;
                break;
            }
    // These values stand when no pixel passes the foot alpha, as in a very faint sprite.
    DecorMetrics m{w / 2.0, double(h), 1, 1};
    if (foot >= 0) {
        m.bottom = foot + 1;
        int lo = w, hi = -1;
        for (int y = std::max(0, foot - 1); y <= foot; ++y)
            for (int x = 0; x < w; ++x)
                if (alpha(x, y) > footAlpha) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        // The 1 turns the last column into a right edge: columns 10 to 29 give 20.
        const double cx = (lo + hi + 1) / 2.0;
        const bool smallThing = (decor.cat == DecorCat::toy || decor.cat == DecorCat::bowl) && decor.rect.height() <= 45;
        // Centred things keep half the width and one cell, but still take the measured bottom.
        const bool centred = smallThing || decor.id.startsWith(QLatin1String("plantS")) || decor.cat == DecorCat::plant || decor.wall;
        if (!centred) {
            m.fx = cx;
            // Adding 0.5 before the cut rounds to nearest: with w 64 and cx 32, 32 / 14.5 + 0.5 is
            // about 2.7, so a and b are both 2.
            m.a = std::max(1, int(cx / gridStep + 0.5));
            m.b = std::max(1, int((w - cx) / gridStep + 0.5));
        }
    }
    return {img.convertToFormat(QImage::Format_ARGB32_Premultiplied), m};
}

} // namespace zovaz
