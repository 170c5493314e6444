#pragma once

#include <QImage>
#include <QUrl>

#include <functional>
#include <optional>

namespace zovaz {

// The icon of the application at a Dock item's URL (its desktop file): the
// entry's Icon= through the icon theme, or the image file it names, `side`
// pixels square (the Dock's icon size; a smaller image when the theme has no
// larger one). Kept in dockIconImageCache by path and size while the icons
// drawn since take less than dockIconCacheBytes (a Dock of fifty 128-pixel
// icons fits three times); none without a URL or an icon.
inline constexpr qsizetype dockIconCacheBytes = 8 * 1024 * 1024;
std::optional<QImage> dockAppIcon(const QUrl& url, int side = 128);

// Replaces how an icon is looked up for a path and size (tests); the default is
// the desktop entry's Icon= through the theme. Does not empty the cache.
void setDockAppIconLoader(std::function<QImage(const QString& path, int side)> loader);

} // namespace zovaz
