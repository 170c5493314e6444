#pragma once

#include <QImage>
#include <QString>

namespace assetgen {

// The interface atlas: plates, frames, icons and the letters of the pixel font,
// the text art read from `artDir`/ui.txt. A null image (with a message in
// `error`) when that file is malformed.
QImage uiSheet(const QString& artDir, QString& error);

} // namespace assetgen
