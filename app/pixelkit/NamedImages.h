#pragma once

#include <QImage>
#include <QRect>
#include <QString>

namespace zovaz {

// Generated images by name. The images are sheets that the art cuts into
// frames, icons and sprites, each cut cached apart; so a loaded sheet is kept
// in its compact form (one byte a pixel and a colour table when it has no more
// than 256 colours, as pixel art has; the premultiplied 32-bit pixels
// otherwise) while the sheets used since take less than namedImageCacheBytes,
// and its cuts come out as premultiplied 32-bit pixels, the same as cutting
// the full image. A failure is not cached, so it is tried again on the next
// call. Main thread only.
inline constexpr qsizetype namedImageCacheBytes = 48 * 1024 * 1024;

// The named sheet as it is kept (a null image when there is none): to read its
// size and to cut it with cutSheet. Shares the cached pixels.
QImage namedSheet(const QString& name);
// The part of a sheet within `rect` (clipped to it; a null image when nothing
// overlaps), as premultiplied 32-bit pixels.
QImage cutSheet(const QImage& sheet, const QRect& rect);
// The whole named image as premultiplied 32-bit pixels (a null image when
// there is none): a new copy of a compact sheet on each call.
QImage cgImageNamed(const QString& name);
// Puts an image of one's own in the shared name -> image cache (tests' sheets),
// kept in the compact form under the same bound as the loaded ones.
void storeNamedImage(const QString& name, const QImage& image);
// Lets go of a loaded image (a window's sheet when the window closes); the
// next call loads it again.
void forgetNamedImage(const QString& name);

// An image in the compact form described above (a copy when it cannot be).
QImage compactImage(const QImage& image);

} // namespace zovaz
