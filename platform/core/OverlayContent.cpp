#include "platform/core/OverlayContent.h"

#include <QImage>
#include <QPointF>

#include <algorithm>
#include <cstring>
#include <vector>

namespace zovaz {

QPointF OverlayContent::toPanel(double catX, double catY, double scale, double panelHeight) {
    const double s = std::max(scale, 0.1);
    return {catX * s, panelHeight - catY * s};
}

QRegion drawnRegion(const QImage& source, int threshold) {
    if (source.isNull())
        return {};
    const QImage image = source.format() == QImage::Format_ARGB32_Premultiplied || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Runs of drawn pixels per row; rows with the same runs are joined into one
    // band, which keeps the rectangle list short and banded (y, then x).
    // Kept between calls (a panel cuts its shape every frame): no allocation
    // once they have grown to the pictures' size.
    thread_local std::vector<QRect> rects;
    thread_local std::vector<std::pair<int, int>> prev, cur;
    rects.clear();
    prev.clear();
    cur.clear();
    int bandTop = 0;
    auto flush = [&](int bottom) {
        for (const auto& [x0, x1] : prev)
            rects.emplace_back(QPoint(x0, bandTop), QPoint(x1 - 1, bottom - 1));
    };
    const int w = image.width();
    const size_t rowBytes = size_t(w) * 4;
    for (int y = 0; y < image.height(); ++y) {
        // Pixel art drawn larger repeats each of its rows: a row the same as
        // the one above has the same runs.
        if (y > 0 && std::memcmp(image.constScanLine(y), image.constScanLine(y - 1), rowBytes) == 0)
            continue;
        cur.clear();
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < w) {
            while (x < w && qAlpha(line[x]) <= threshold)
                ++x;
            if (x == w)
                break;
            const int start = x;
            while (x < w && qAlpha(line[x]) > threshold)
                ++x;
            cur.emplace_back(start, x);
        }
        if (cur != prev) {
            flush(y);
            prev.swap(cur);
            bandTop = y;
        }
    }
    flush(image.height());
    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

} // namespace zovaz
