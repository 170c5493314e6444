// The region a window without a compositor shows: exactly the pixels drawn
// above the threshold, whatever the rows repeat or differ in.
#include "platform/core/OverlayContent.h"

#include <QImage>
#include <QRegion>
#include <gtest/gtest.h>

#include <functional>

using namespace zovaz;

namespace {

// Pixel by pixel, the slow and plain way.
QRegion drawnPixels(const QImage& image, int threshold) {
    QRegion region;
    // The comparison is strict: a pixel whose alpha equals the threshold is left out, and at
    // threshold 0 any pixel that is not fully transparent counts.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > threshold)
                region += QRect(x, y, 1, 1);
    return region;
}

TEST(DrawnRegion, IsExactlyThePixelsDrawnAboveTheThreshold) {
    struct Case {
        const char* what;
        int threshold;
        std::function<void(QImage&)> draw;
    };
    const auto art = [](QImage& img) { // a small sprite drawn three times larger
        const char* rows[] = {"..##..", ".####.", "##..##", "#....#"};
        // Each '#' becomes a 3 x 3 block, k % 3 giving the column and k / 3 the row, so every
        // image row comes three times. The offsets put the art in columns 2 to 19 and rows 1 to
        // 12.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 6; ++c)
                if (rows[r][c] == '#')
                    for (int k = 0; k < 9; ++k)
                        img.setPixel(c * 3 + k % 3 + 2, r * 3 + k / 3 + 1, qRgba(40, 90, 20, 255));
    };
    const Case cases[] = {
        {"nothing drawn", 0, [](QImage&) {}},
        {"art drawn larger: rows repeat", 0, art},
        {"the same alpha in another colour on the next row", 0,
         [&](QImage& img) {
             art(img);
             // Rows 20 and 21 differ in their bytes but have the same run, columns 0 to 9.
             for (int x = 0; x < 10; ++x)
                 img.setPixel(x, 20, qRgba(200, 0, 0, 255)), img.setPixel(x, 21, qRgba(0, 0, 200, 255));
         }},
        {"a repeated row after a change of runs", 0,
         [](QImage& img) {
             // Rows 3 to 6 run from column 4 to 13, rows 7 to 11 from column 9 to 13.
             for (int y = 3; y < 12; ++y)
                 for (int x = (y < 7 ? 4 : 9); x < 14; ++x)
                     img.setPixel(x, y, qRgba(0, 0, 0, 255));
         }},
        {"faint pixels under the threshold", 40,
         [&](QImage& img) {
             art(img);
             // Against threshold 40, even columns (41) count and odd ones (30) do not, which
             // leaves twelve one-pixel runs a row.
             for (int y = 14; y < 18; ++y)
                 for (int x = 0; x < 24; ++x)
                     img.setPixel(x, y, qRgba(0, 0, 0, x % 2 ? 30 : 41));
         }},
        {"drawn to the edges", 0, [](QImage& img) { img.fill(qRgba(9, 9, 9, 255)); }},
        {"rows that differ in their last pixel only", 0,
         [](QImage& img) {
             img.fill(qRgba(9, 9, 9, 255));
             // Odd rows from 5 end at column 22, their neighbours at 23.
             for (int y = 5; y < 24; y += 2)
                 img.setPixel(23, y, qRgba(0, 0, 0, 0));
         }},
    };
    for (const Case& c : cases) {
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it is cleared before drawing.
        image.fill(Qt::transparent);
        c.draw(image);
        const QRegion drawn = drawnRegion(image, c.threshold);
        // The exclusive or keeps pixels found in just one region, so both missing and extra ones
        // fail.
        EXPECT_TRUE((drawn ^ drawnPixels(image, c.threshold)).isEmpty()) << c.what;
    }
}

} // namespace
