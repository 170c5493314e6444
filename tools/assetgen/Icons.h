#pragma once

// The application's icon, from art/icon.txt, at the sizes of the hicolor theme.

#include <QImage>
#include <QList>
#include <QString>

#include <utility>

namespace assetgen {

// The sizes the desktop's icon theme holds the icon at, in pixels.
const QList<int>& iconSizes();

// The icon at every size of iconSizes(), from `artDir`/icon.txt; empty (with a
// message in `error`) when the drawing is malformed.
QList<std::pair<int, QImage>> appIcons(const QString& artDir, QString& error);

} // namespace assetgen
