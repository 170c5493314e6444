/*
 * Draws a sticker or a photo card into an off-screen image and hands back both its PNG bytes and
 * its pixels; it also picks animation frames, writes the date line and loads thumbnails.
 * renderSticker() and renderPhotoCard() pass a view's paint() to render(), which owns the image
 * and the encoding. The card is laid out upwards from its bottom edge. Its paint() and catRects()
 * each add up the same spacings and the height from captionLines(), so a change to one sum must
 * reach the other or the cats leave the floor.
 */
#include "app/photo/PhotoCards.h"

#include "app/art/Skins.h"
#include "app/art/SpriteImages.h"
#include "app/localisation/L10n.h"
#include "app/model/BoundedCache.h"
#include "app/pixelkit/PixelFont.h"
#include "app/pixelkit/PixelPalette.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontDatabase>
#include <QHash>
#include <QImageReader>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

// Seconds from 1970 to 1 January 2001, the epoch of the frame pick.
constexpr double epoch2001 = 978307200.0;

// The image drawn white wherever it is not transparent, keeping its opacity.
QImage silhouette(const QImage& image) {
    QImage white = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&white);
    // SourceIn scales the white fill by the alpha already there: a pixel of alpha 128 becomes
    // white at alpha 128, and a clear one stays clear.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(white.rect(), Qt::white);
    return white;
}

std::optional<PhotoRender> render(int w, int h, const std::function<void(QPainter&)>& paint) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read for encoding.
        QPainter p(&image);
        paint(p);
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty())
        return std::nullopt;
    return PhotoRender{png, image.convertToFormat(QImage::Format_ARGB32)};
}

} // namespace

QImage currentFrameImage(const SpriteAnim& anim, const QString& sheet, double now) {
    const SpriteAnim a = remapAnimForSkin(anim, sheet);
    const QList<QImage> frames = spriteFrames(a, sheet);
    if (frames.isEmpty())
        return {};
    const double i = std::trunc((now - epoch2001) * a.fps);
    // A time or rate that is not finite cannot be turned into an index, so the first frame is
    // used.
    if (!std::isfinite(i))
        return frames.first();
    const qint64 n = frames.size();
    // C++ gives a remainder the sign of the dividend, so a time before 2001 would index below
    // zero: with 4 frames and i = -1, the first modulo gives -1, and adding 4 before the second
    // gives frame 3.
    return frames[qsizetype(((qint64(i) % n) + n) % n)];
}

// ---- the sticker

void StickerView::paint(QPainter& p) const {
    if (cg.isNull() || cg.width() <= 0)
        return;
    // The width sets the scale and the height follows: a 64 x 48 frame is scaled by 8 to 512 x 384
    // and placed at (44, 108), which leaves 24 points at each side once the outline of 20 is
    // added.
    const double s = catWidth / cg.width();
    const QSizeF drawn(cg.width() * s, cg.height() * s);
    const QRectF at(QPointF((side - drawn.width()) / 2, (side - drawn.height()) / 2), drawn);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QImage white = silhouette(cg);
    // Eight white copies are shifted outwards and the picture goes on last, covering their middle,
    // so that only the shifted rims show as an outline.
    for (const auto& o : stickerOutlineOffsets)
        p.drawImage(at.translated(o[0] * outline, o[1] * outline), white);
    p.drawImage(at, cg);
    p.restore();
}

// ---- the card

namespace {

constexpr double topGap = 110, bottomGap = 110, captionGap = 80, dateGap = 26;
constexpr double catRowWidth = 560, catSpacing = 30;
constexpr double floorW = 900, floorH = 70, floorOverlap = 14, floorRadius = 28;
constexpr double textScale = 6;

QFont dateFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(34);
    f.setWeight(QFont::DemiBold);
    return f;
}

// A rounded rectangle with continuous-curvature corners: each corner is a
// cubic that leaves the edges more gently than a circle's quarter.
QPainterPath smoothRect(const QRectF& r, double radius) {
    // For a radius of 28, k is 35.84 and c about 22.94: each curve starts 35.84 from the corner
    // and its control points lie about 12.9 from it.
    const double k = radius * 1.28; // where the curve starts along each edge
    const double c = k * 0.64;      // its handles
    QPainterPath path;
    path.moveTo(r.left() + k, r.top());
    path.lineTo(r.right() - k, r.top());
    path.cubicTo(r.right() - k + c, r.top(), r.right(), r.top() + k - c, r.right(), r.top() + k);
    path.lineTo(r.right(), r.bottom() - k);
    path.cubicTo(r.right(), r.bottom() - k + c, r.right() - k + c, r.bottom(), r.right() - k, r.bottom());
    path.lineTo(r.left() + k, r.bottom());
    path.cubicTo(r.left() + k - c, r.bottom(), r.left(), r.bottom() - k + c, r.left(), r.bottom() - k);
    path.lineTo(r.left(), r.top() + k);
    path.cubicTo(r.left(), r.top() + k - c, r.left() + k - c, r.top(), r.left() + k, r.top());
    path.closeSubpath();
    return path;
}

} // namespace

PhotoCardView::CaptionLines PhotoCardView::captionLines() const {
    // The text is translated once, here, and its pieces are made verbatim below, so that a wrapped
    // fragment is not translated as a text of its own.
    const QString shown = PixelText(caption, textScale, PixelPalette::ink()).displayedText();
    const double room = width - 2 * captionMargin;
    CaptionLines out;
    // Tries the scales 6, 5, 4 and 3 in turn. A caption that wraps to three lines at 6 and 5 but
    // to two at 4 gets a line step of 40 and a height of 40 + 28 = 68.
    for (double scale = textScale; scale >= 3; --scale) {
        const QStringList lines = wrapPixelText(shown, scale, room);
        // The smallest size takes as many lines as it needs.
        if (lines.size() > 2 && scale > 3)
            continue;
        out.lineStep = 10 * scale; // a row of 7 and a gap of 3
        for (const QString& line : lines)
            out.lines << PixelText::verbatim(line, scale, PixelPalette::ink());
        // A caption without lines still reserves one line at full size, 42 points, so the floor
        // and the cats stay where a one-line caption puts them.
        out.height = out.lines.isEmpty() ? 7 * textScale : out.lineStep * double(out.lines.size() - 1) + 7 * scale;
        break;
    }
    return out;
}

QList<QRectF> PhotoCardView::catRects() const {
    QList<QSizeF> sizes;
    // Two cats are 448 wide each, and with the gap of 30 their row is 926 wide and starts at x =
    // 77; a single cat is 560 wide and starts at x = 260.
    const double shrink = cats.size() >= 2 ? 0.8 : 1.0;
    double rowWidth = 0, rowHeight = 0;
    for (const QImage& cat : cats) {
        const double k = cat.width() > 0 ? catRowWidth / cat.width() * shrink : 0;
        const QSizeF s(cat.width() * k, cat.height() * k);
        sizes.append(s);
        rowWidth += s.width();
        rowHeight = std::max(rowHeight, s.height());
    }
    rowWidth += catSpacing * std::max<qsizetype>(0, sizes.size() - 1);
    // From the bottom up: the gap, the date, the caption, the gap, the floor.
    const double dateLine = std::ceil(QFontMetricsF(dateFont()).height());
    const double floorSlot = floorH - floorOverlap;
    const double captionH = captionLines().height;
    // This must equal floorSlotTop in paint(). With a date line of 40 and a caption of 42 both are
    // 996, while the floor is drawn from 982, so the cats' feet reach 14 points into it. The floor
    // is painted after the cats, and its translucent white lies over their feet.
    const double rowBottom = height - bottomGap - dateLine - dateGap - captionH - captionGap - floorSlot;
    QList<QRectF> rects;
    double x = (width - rowWidth) / 2;
    for (const QSizeF& s : sizes) {
        rects.append(QRectF(QPointF(x, rowBottom - s.height()), s));
        x += s.width() + catSpacing;
    }
    return rects;
}

void PhotoCardView::paint(QPainter& p) const {
    p.save();
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor::fromRgbF(1.0f, 0.92f, 0.80f));
    sky.setColorAt(1, QColor::fromRgbF(0.98f, 0.74f, 0.68f));
    p.fillRect(QRectF(0, 0, width, height), sky);

    // The watermark at the top: the app's name, the same in every language.
    const PixelText mark = PixelText::verbatim(QStringLiteral("ZOVAZ DOCK"), textScale, PixelPalette::brown());
    mark.paint(p, QPointF((width - mark.size().width()) / 2, topGap));

    // The bottom part, from the bottom up.
    const QFont font = dateFont();
    const double dateLine = std::ceil(QFontMetricsF(font).height());
    const double dateTop = height - bottomGap - dateLine;
    const CaptionLines captionText = captionLines();
    const double captionTop = dateTop - dateGap - captionText.height;
    const double floorSlotTop = captionTop - captionGap - (floorH - floorOverlap);

    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QList<QRectF> rects = catRects();
    for (qsizetype i = 0; i < cats.size(); ++i)
        p.drawImage(rects[i], cats[i]);

    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, int(std::lround(0.55 * 255))));
    p.drawPath(smoothRect(QRectF((width - floorW) / 2, floorSlotTop - floorOverlap, floorW, floorH), floorRadius));

    for (qsizetype i = 0; i < captionText.lines.size(); ++i) {
        const PixelText& line = captionText.lines[i];
        line.paint(p, QPointF((width - line.size().width()) / 2, captionTop + captionText.lineStep * double(i)));
    }
    p.setFont(font);
    // Qt draws no text while the pen is NoPen, as the floor left it, so the pen must be set before
    // the date is drawn.
    p.setPen(PixelPalette::brown());
    p.drawText(QRectF(0, dateTop, width, dateLine), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, dateText);
    p.restore();
}

std::optional<PhotoRender> renderSticker(const QImage& cat) {
    // A null image would otherwise still give a valid PNG, wholly transparent, because
    // StickerView::paint() just returns.
    if (cat.isNull())
        return std::nullopt;
    const StickerView v{cat};
    return render(StickerView::side, StickerView::side, [&v](QPainter& p) { v.paint(p); });
}

std::optional<PhotoRender> renderPhotoCard(const PhotoCardView& card) {
    return render(PhotoCardView::width, PhotoCardView::height, [&card](QPainter& p) { card.paint(p); });
}

QString photoDateText(double now) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(now * 1000)));
    // The day, the month's name, the year and the 24-hour time, in the order
    // and with the words each language writes a date with.
    struct Form {
        const char* locale;
        const char* pattern;
    };
    const auto form = [](L10n::Lang lang) -> Form {
        switch (lang) {
        case L10n::Lang::en: return {"en_GB", "d MMMM yyyy, HH:mm"};
        case L10n::Lang::es: return {"es_ES", "d 'de' MMMM 'de' yyyy, HH:mm"};
        case L10n::Lang::fr: return {"fr_FR", "d MMMM yyyy, HH:mm"};
        case L10n::Lang::zh: return {"zh_CN", "yyyy'年'M'月'd'日' HH:mm"};
        case L10n::Lang::hi: return {"hi_IN", "d MMMM yyyy, HH:mm"};
        case L10n::Lang::automatic:
        case L10n::Lang::tr: break;
        }
        return {"tr_TR", "d MMMM yyyy, HH:mm"};
    }(L10n::currentLanguage());
    return QLocale(QString::fromLatin1(form.locale)).toString(at, QString::fromUtf8(form.pattern));
}

QImage albumThumbnail(const QString& path, int maxPixels) {
    // The thumbnails shown last, up to albumThumbnailCacheBytes; one no longer
    // kept is read from its file again.
    static BoundedCache<QString, QImage> cache(albumThumbnailCacheBytes);
    const QString key = path + QLatin1Char('#') + QString::number(maxPixels);
    if (const QImage* hit = cache.find(key))
        return *hit;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // The reader scales while it loads: a 1080 x 1350 card with a limit of 200 comes out at 160 x
    // 200. A picture within the limit is not enlarged, and a limit of zero or less means full
    // size.
    if (full.isValid() && maxPixels > 0 && std::max(full.width(), full.height()) > maxPixels)
        reader.setScaledSize(full.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Covers a picture whose size the reader could not tell beforehand, so that what is cached and
    // returned still keeps to the limit.
    if (maxPixels > 0 && std::max(image.width(), image.height()) > maxPixels)
        image = image.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    cache.insert(key, image, image.sizeInBytes());
    return image;
}

} // namespace zovaz
