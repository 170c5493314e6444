#include "app/model/DockZoom.h"
#include "app/model/DockZoomItem.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

bool DockZoom::hovered(const QPointF& pointer, double band, bool zooming) const {
    if (!zooms())
        return false;
    const auto [lo, hi] = std::minmax_element(centres.begin(), centres.end());
    // The Dock's span: the icons and half the padding between two of them
    // beyond the end ones (a quarter of an icon with Plank's own theme).
    const double reach = iconSize * 0.6;
    if (pointer.x() < *lo - reach || pointer.x() > *hi + reach)
        return false;
    if (pointer.y() < -std::max(band, iconSize))
        return false;
    return pointer.y() < 0 || (zooming && pointer.y() < riseOver(pointer.x(), pointer.x(), pointer.x()) + iconSize * 0.1);
}

DockZoomItem dockZoomItem(const DockZoom& zoom, double pointer, double centre) {
    const double factor = zoom.factor, iconSize = zoom.iconSize;
    if (!zoom.zooms())
        return {centre, iconSize};
    // Plank's magnification: an item d from the pointer, up to one magnified
    // icon size away, grows by 1 + (1 - (d / reach)^2) (factor - 1) and moves
    // away from the pointer by d (factor - 1) (1 - d / reach / 3); its bottom
    // stays on the Dock's line.
    const double reach = iconSize * factor;
    const double d = std::min(std::abs(pointer - centre), reach);
    double q = d / reach;
    if (q > 0.99)
        q = 1;
    const double grown = 1 + (1 - q * q) * (factor - 1);
    const double shift = d * (factor - 1) * (1 - q / 3);
    return {pointer > centre ? centre - shift : centre + shift, iconSize * grown};
}

double DockZoom::riseOver(double pointer, double from, double to) const {
    if (!zooms())
        return 0;
    double rise = 0;
    for (const double c : centres) {
        const DockZoomItem item = dockZoomItem(*this, pointer, c);
        if (item.middle + item.size / 2 < from || item.middle - item.size / 2 > to)
            continue;
        rise = std::max(rise, item.size - iconSize);
    }
    return rise;
}

} // namespace zovaz
