#pragma once

#include <QImage>
#include <QString>

namespace assetgen {

// Pixels of one room, square.
inline constexpr int roomFrame = 512;

// The "cat_rooms" sheet: the cat's isometric room (two back walls over a
// 16 x 16 floor grid) in the fifteen colours of rooms.txt, five to a row.
// False (with a message) when the source is missing or malformed.
bool roomSheet(const QString& artDir, QImage& out, QString& error);

} // namespace assetgen
