#pragma once

#include <QPointF>

#include <vector>

namespace zovaz {

// How the Dock magnifies its icons around the pointer, as Plank does with its
// zoom on: the icon under the pointer grows by `factor`, the others less the
// further they stand from the pointer (none from `factor` icon sizes away), and
// each grows upward from the Dock's line and moves away from the pointer to make
// room. Lengths in one unit of the caller's (the cat's coordinates), along the
// Dock from the screen's left edge and upward from the Dock's line.
struct DockZoom {
    double factor = 1;           // 1: the Dock does not zoom
    double iconSize = 0;         // an icon's side at rest
    std::vector<double> centres; // the items' middles at rest

    bool zooms() const { return factor > 1 && iconSize > 0 && !centres.empty(); }
    // Whether the Dock zooms with the pointer at `pointer` (y upward from the
    // Dock's line): over the Dock's band and its span, or, when it zooms
    // already (`zooming`), over the magnified icons that rise above the line.
    bool hovered(const QPointF& pointer, double band, bool zooming) const;
    // How far the icons' top edge stands above the Dock's line at its highest
    // over [from, to] with the pointer at `pointer` along the Dock; 0 where no
    // icon grows.
    double riseOver(double pointer, double from, double to) const;

    bool operator==(const DockZoom&) const = default;
};

} // namespace zovaz
