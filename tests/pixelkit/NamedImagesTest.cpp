/*
 * Checks that stored sheets are kept small without changing a pixel: sheets of 200 and 256 colours
 * are held at 8 bits per pixel, one of 600 at 32, and the whole image and a cut from each must
 * equal the premultiplied original. A second test reads a generated sheet by name and searches the
 * process's own memory map to see that this brought in no image format plugin.
 */
#include "app/pixelkit/NamedImages.h"

#include <QColor>
#include <QFile>

#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// A sheet of `colours` distinct colours in runs, half of them see-through to
// some degree, in the given format.
QImage sheet(int colours, QImage::Format format) {
    QImage img(48, 40, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Runs are three pixels long, so 48 x 40 pixels give 640 of them, enough for all 600
            // colours of the largest case.
            const int c = ((y * img.width() + x) / 3) % colours;
            const int alpha = c % 2 ? 255 : (c * 37) % 256;
            img.setPixel(x, y, qRgba(c % 256, 40 + 60 * (c / 256), (c * 97) % 256, alpha));
        }
    return img.convertToFormat(format);
}

TEST(NamedImages, SheetsAreKeptInOneBytePerPixelAndCutExactlyAsTheFullImage) {
    struct Case {
        const char* name;
        int colours;
        QImage::Format format;
        bool compact;
    } cases[] = {
        {"straight alpha", 200, QImage::Format_ARGB32, true},
        {"premultiplied", 256, QImage::Format_ARGB32_Premultiplied, true},
        {"too many colours", 600, QImage::Format_ARGB32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage full = sheet(c.colours, c.format);
        const QString name = QStringLiteral("test_compact_%1").arg(c.colours);
        storeNamedImage(name, full);
        const QImage kept = namedSheet(name);
        EXPECT_EQ(kept.size(), full.size());
        EXPECT_EQ(kept.depth(), c.compact ? 8 : 32);
        const QImage expected = full.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(cgImageNamed(name), expected);
        // A cut reaching past the edge is clipped to the sheet.
        const QImage cut = cutSheet(kept, QRect(30, 25, 40, 40));
        EXPECT_EQ(cut.format(), QImage::Format_ARGB32_Premultiplied);
        // From x = 30 and y = 25, a sheet of 48 x 40 has only 18 columns and 15 rows left.
        EXPECT_EQ(cut, expected.copy(30, 25, 18, 15));
        EXPECT_TRUE(cutSheet(kept, QRect(60, 0, 5, 5)).isNull());
        forgetNamedImage(name);
    }
}

// Whether an image format plugin (Qt's GIF, ICO, JPEG readers, ...) is loaded
// into this process.
bool imageFormatPluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

TEST(NamedImages, AGeneratedSheetIsReadWithoutLoadingImageFormatPlugins) {
    // A plugin loaded earlier would still be in the map, and the check at the end could not tell
    // who loaded it.
    if (imageFormatPluginLoaded())
        GTEST_SKIP() << "an image format plugin was loaded before this test";
    const QString name = QStringLiteral("cat_bunnyfood");
    forgetNamedImage(name);
    ASSERT_FALSE(namedSheet(name).isNull());
    EXPECT_FALSE(imageFormatPluginLoaded());
    forgetNamedImage(name);
}

} // namespace
