#pragma once

#include "app/model/DockZoom.h"

namespace zovaz {

// Where one item of a magnifying Dock is drawn with the pointer at `pointer`
// along the Dock, for the item whose middle rests at `centre` (the zoom's
// units): its middle and its side; its bottom stays on the Dock's line. At
// rest (the Dock does not zoom) its middle is `centre` and its side the
// zoom's icon size.
struct DockZoomItem {
    double middle = 0;
    double size = 0;
};
DockZoomItem dockZoomItem(const DockZoom& zoom, double pointer, double centre);

} // namespace zovaz
