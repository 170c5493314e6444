#pragma once

#include <QImage>
#include <QString>

namespace assetgen {

// The "cat_decor" atlas: every decoration of the catalogue drawn at its
// rectangle by the recipe of decor.txt. False (with a message) when a recipe
// is missing or malformed, or a drawing breaks what the room reads from it:
// a speck the room would remove, a foot line above the rectangle's bottom, a
// foot off the middle of a centred thing, a footprint other than its kind's,
// a wall thing drawn for the wrong wall, or two decorations that look the same.
bool decorAtlas(const QString& artDir, QImage& atlas, QString& error);

} // namespace assetgen
