#pragma once

#include "app/model/PanelRules.h"

#include <QRectF>

#include <cstdint>
#include <optional>

namespace zovaz::test {

// A screen at (x, y) of w × h points whose visible frame leaves `dock` points
// at the bottom for the Dock, in the shell's y-up coordinates.
inline ScreenInfo screen(double x, double y, double w, double h, double dock, std::optional<std::uint32_t> id) {
    return {QRectF(x, y, w, h), QRectF(x, y + dock, w, h - dock), id};
}

} // namespace zovaz::test
