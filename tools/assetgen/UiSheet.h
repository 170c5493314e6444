#pragma once

#include <QImage>

namespace assetgen {

// The interface atlas: plates, frames, icons and the letters of the pixel font.
QImage uiSheet();

} // namespace assetgen
