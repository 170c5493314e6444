#pragma once

#include "app/model/SpriteAnim.h"
#include "app/pixelkit/NamedImages.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>
#include <utility>

namespace zovaz {

// Cutting generated images (app/pixelkit/NamedImages.h) into frames. The
// results are cached under bounds (the frames by their bytes, the least
// recently used going first); a failure is not cached, so it is tried again on
// the next call. Main thread only.
inline constexpr qsizetype spriteFrameCacheBytes = 32 * 1024 * 1024;
inline constexpr qsizetype propFrameCacheBytes = 8 * 1024 * 1024;

// The frames of a strip; `sheet` (when not empty) overrides the strip's sheet.
QList<QImage> spriteFrames(const SpriteAnim& anim, const QString& sheet = QString());
// The box of the visible pixels (alpha above 8) of the strip's first frame as
// the current skin draws it.
std::optional<QRect> spriteOpaqueBounds(const SpriteAnim& anim);

// (cols, rows) of a prop sheet's frame grid.
std::optional<std::pair<int, int>> propGrid(const PropArt& art);
// One frame of a prop sheet (a null image when there is none).
QImage propFrame(const PropArt& art, int index);

} // namespace zovaz
