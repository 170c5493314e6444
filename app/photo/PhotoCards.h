#pragma once

#include "app/model/SpriteAnim.h"
#include "app/pixelkit/PixelFont.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class QPainter;

namespace zovaz {

// The pictures of the photo album: a sticker (the cat alone with a thick white
// outline on a transparent 600 x 600 square) and a photo card (the cat, and its
// kitten when one is chosen, on a warm 1080 x 1350 portrait with a caption, the
// date and a watermark). One pixel per point.

// One frame of the strip, cut from `sheet`, picked by the time `now` (seconds
// since 1970): frame trunc(seconds since 1 January 2001 x fps) modulo the
// frame count. A null image when the sheet gives no frame.
QImage currentFrameImage(const SpriteAnim& anim, const QString& sheet, double now);

// The eight unit offsets of the sticker's outline, in drawing order.
inline constexpr int stickerOutlineOffsets[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

struct StickerView {
    QImage cg; // the cat's frame

    static constexpr int side = 600;
    static constexpr double catWidth = 512;
    static constexpr double outline = 20;

    void paint(QPainter& p) const;
};

struct PhotoCardView {
    QList<QImage> cats; // side by side, the cat first
    QString caption;    // a Turkish base text, translated when drawn
    QString dateText;   // drawn as it is

    static constexpr int width = 1080;
    static constexpr int height = 1350;
    // The caption keeps this far from the card's sides.
    static constexpr double captionMargin = 60;

    // The caption as it is drawn: in the language of the moment, at scale 6
    // on one line or two; smaller (down to 3) when two lines at 6 do not hold
    // it. Each line is at most the card's width less its margins.
    struct CaptionLines {
        QList<PixelText> lines;
        double lineStep = 0; // from one line's top to the next one's
        double height = 0;
    };
    CaptionLines captionLines() const;
    // Where each cat stands on the card.
    QList<QRectF> catRects() const;
    void paint(QPainter& p) const;
};

// A rendered photo: its PNG bytes and its pixels (for the clipboard).
struct PhotoRender {
    QByteArray png;
    QImage image;
};

std::optional<PhotoRender> renderSticker(const QImage& cat);
std::optional<PhotoRender> renderPhotoCard(const PhotoCardView& card);

// The card's date line in the interface language, in the local time zone:
// "18 Aralık 2026, 14:30", "18 December 2026, 14:30", "2026年12月18日 14:30".
QString photoDateText(double now);

// A thumbnail of the picture at `path` whose longer side is at most `maxPixels`,
// kept under the path and the size while the thumbnails shown since take less
// than albumThumbnailCacheBytes; a null image when the file cannot be decoded
// (not kept, so it is tried again).
inline constexpr qsizetype albumThumbnailCacheBytes = 16 * 1024 * 1024;
QImage albumThumbnail(const QString& path, int maxPixels);

} // namespace zovaz
