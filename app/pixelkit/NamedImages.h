#pragma once

#include <QImage>
#include <QString>

namespace zovaz {

// Generated images by name. A loaded image is kept while the images used
// since take less than namedImageCacheBytes (the sheets are cut into frames
// that are cached apart, so a sheet is asked for again only for a strip not
// cut yet); a failure is not cached, so it is tried again on the next call.
// Main thread only.
inline constexpr qsizetype namedImageCacheBytes = 48 * 1024 * 1024;

// The named image (a null image when there is none).
QImage cgImageNamed(const QString& name);
// Puts an image of one's own in the shared name -> image cache (tests' sheets),
// where it stays under the same bound as the loaded ones.
void storeNamedImage(const QString& name, const QImage& image);
// Lets go of a loaded image (a window's sheet when the window closes); the
// next call loads it again.
void forgetNamedImage(const QString& name);

} // namespace zovaz
