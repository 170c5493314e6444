#pragma once

#include <QString>

namespace zovaz {

// One animation strip of a sprite sheet.
struct SpriteAnim {
    QString sheet;  // "zovaz" stands for the current skin's own sheet
    int row = 0;
    int frames = 1;
    double fps = 8;
    int w = 64;
    int h = 64;
    int y = -1;     // top edge of the strip in pixels; -1 means row * 64

    bool operator==(const SpriteAnim&) const = default;
};

} // namespace zovaz
