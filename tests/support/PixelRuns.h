#pragma once

// Runs of pixels in a picture: how wide the art's and the text's pixels came
// out where they were drawn. A run counts only where it has another colour on
// both sides, so one cut by the area's edge tells nothing.

#include <QImage>
#include <QRect>

#include <set>

namespace zovaz::test {

// The lengths of the runs of any one visible colour along the rows of `area`.
inline std::set<int> runLengths(const QImage& img, const QRect& area) {
    std::set<int> lengths;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int start = area.left();
        for (int x = area.left() + 1; x <= area.right() + 1; ++x) {
            if (x <= area.right() && row[x] == row[start])
                continue;
            if (start > area.left() && x <= area.right() && qAlpha(row[start]) > 0)
                lengths.insert(x - start);
            start = x;
        }
    }
    return lengths;
}

// The lengths of the runs of `colour` along the rows and the columns of `area`.
inline std::set<int> runsOf(const QImage& img, const QRect& area, QRgb colour) {
    std::set<int> lengths;
    const QRect r = area.intersected(img.rect());
    for (const bool columns : {false, true}) {
        const int lines = columns ? r.width() : r.height(), length = columns ? r.height() : r.width();
        for (int i = 0; i < lines; ++i) {
            int run = 0;
            bool opened = false;
            for (int j = 0; j < length; ++j) {
                const QRgb c = columns ? img.pixel(r.left() + i, r.top() + j) : img.pixel(r.left() + j, r.top() + i);
                if (c == colour) {
                    run = opened ? run + 1 : 0;
                    continue;
                }
                if (opened && run > 0)
                    lengths.insert(run);
                opened = true;
                run = 0;
            }
        }
    }
    return lengths;
}

} // namespace zovaz::test
