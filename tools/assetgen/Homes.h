#pragma once

#include <QImage>
#include <QString>

namespace assetgen {

// Pixels of one house frame, square.
inline constexpr int houseFrame = 63;

// The "cat_homes" sheet: the cat's house in the four colours of homes.txt, in
// a 2 x 2 grid. False (with a message) when the source is missing or malformed.
bool houseSheet(const QString& artDir, QImage& out, QString& error);

} // namespace assetgen
