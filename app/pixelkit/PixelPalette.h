#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>

namespace zovaz {

// The interface colours shared by every window, the overlay and the photo cards.
namespace PixelPalette {
const QColor& ink();       // #403939: dark text, button labels, bar frames
const QColor& cream();     // #FADCB7: light text, bar tracks, selected options
const QColor& brown();     // #7E6C55: secondary text, the bones count, footers
const QColor& darkBrown(); // (0.20, 0.14, 0.12)
} // namespace PixelPalette

// The background of the home window and of styled windows.
const QColor& windowBackground();

// Named rectangles of the interface atlas "ui_sheet", in atlas pixels (origin top-left).
namespace UiSheet {
inline constexpr QRectF hud{2, 2, 76, 28};
inline constexpr QRectF nametag{230, 198, 66, 19};
inline constexpr QRectF paw{327, 153, 35, 30};
inline constexpr QRectF bone{470, 195, 20, 11};
inline constexpr QRectF lightButton{6, 177, 52, 15};
inline constexpr QRectF darkButton{6, 241, 52, 15};
inline constexpr QRectF card{1, 257, 14, 14};
inline constexpr QRectF highlightedCard{1, 273, 14, 14};
inline constexpr QRectF panel{129, 257, 14, 14};
// Slider frame of level 0 to 3 (the switch uses levels 0 and 3).
QRectF sliderFrame(int level);
// Icon n (0 to 11) of the 4 x 3 icon grid.
QRectF iconRect(int n);
QString iconKey(int n);
} // namespace UiSheet

// The crop of the atlas at `rect`, cached under `key` for the life of the process.
// The key alone identifies the crop: a later call with the same key gets the first
// crop whatever rectangle it asks for. A null image when the atlas is missing or the
// rectangle lies outside it; failures are not cached, so they are tried again.
QImage uiSheetImage(const QString& key, const QRectF& rect);
// Icon n (0 to 11) of the atlas icon grid; null outside that range.
QImage uiIcon(int n);

// For tests and tools: replace the atlas loader (an empty function restores the
// default, cgImageNamed("ui_sheet")) and look at or empty the crop cache.
void setUiSheetLoaderForTesting(std::function<QImage()> loader);
int uiSheetCacheSizeForTesting();
void clearUiSheetCacheForTesting();

} // namespace zovaz
