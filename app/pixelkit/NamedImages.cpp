#include "app/pixelkit/NamedImages.h"

#include "platform/core/Assets.h"

#include "app/model/BoundedCache.h"

#include <QHash>
#include <QImageReader>
#include <QList>

namespace zovaz {

namespace {

BoundedCache<QString, QImage>& namedImageCache() {
    static BoundedCache<QString, QImage> cache(namedImageCacheBytes);
    return cache;
}

QImage keep(const QString& name, const QImage& image) {
    const QImage compact = compactImage(image);
    namedImageCache().insert(name, compact, compact.sizeInBytes());
    return compact;
}

} // namespace

QImage compactImage(const QImage& image) {
    if (image.isNull() || image.format() == QImage::Format_Indexed8)
        return image;
    // The colour table holds straight (not premultiplied) colours, so reading
    // the sheet back as premultiplied pixels gives exactly what converting the
    // full image would.
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, uchar> index;
    QList<QRgb> table;
    QImage indexed(straight.size(), QImage::Format_Indexed8);
    QRgb last = 0;
    int lastIndex = -1; // pixel art comes in runs of one colour
    for (int y = 0; y < straight.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < straight.width(); ++x) {
            if (lastIndex < 0 || in[x] != last) {
                auto it = index.constFind(in[x]);
                if (it == index.cend()) {
                    if (table.size() == 256)
                        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                    it = index.insert(in[x], uchar(table.size()));
                    table << in[x];
                }
                last = in[x];
                lastIndex = *it;
            }
            out[x] = uchar(lastIndex);
        }
    }
    indexed.setColorTable(table);
    return indexed;
}

QImage namedSheet(const QString& name) {
    if (const QImage* hit = namedImageCache().find(name))
        return *hit;
    const QString path = assetPath(name, QStringLiteral("png"));
    if (path.isEmpty())
        return {};
    // Read as the PNG it is: left to guess, Qt first asks every image format
    // plugin installed (GIF, ICO, JPEG, ...) whether it reads the file, and
    // so loads each of them, with the libraries under it, for the whole run.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return keep(name, image);
}

QImage cutSheet(const QImage& sheet, const QRect& rect) {
    const QRect r = rect.intersected(sheet.rect());
    if (r.isEmpty())
        return {};
    return sheet.copy(r).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage cgImageNamed(const QString& name) {
    const QImage sheet = namedSheet(name);
    return sheet.isNull() ? QImage() : sheet.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void storeNamedImage(const QString& name, const QImage& image) {
    if (!image.isNull())
        keep(name, image);
}

void forgetNamedImage(const QString& name) { namedImageCache().remove(name); }

} // namespace zovaz
