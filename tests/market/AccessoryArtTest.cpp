#include "app/art/AccessoryArt.h"

#include "FrameDrawing.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace zovaz;

namespace {
const AccessoryDef& def(const char* id) { return *findAccessory(QString::fromLatin1(id)); }
void expectRect(const QRectF& got, const QRectF& want, const char* what) {
    EXPECT_NEAR(got.x(), want.x(), 1e-9) << what;
    EXPECT_NEAR(got.y(), want.y(), 1e-9) << what;
    EXPECT_NEAR(got.width(), want.width(), 1e-9) << what;
    EXPECT_NEAR(got.height(), want.height(), 1e-9) << what;
}
} // namespace

TEST(AccessoryPlacement, EachCellIsOneOfTheCatsPixelsWhateverTheHead) {
    // a head 20 pixels wide drawn at 96 points: the crown's 7 cells are 7 of the cat's pixels
    const HeadInfo head{30, 10, 20, std::nullopt};
    const auto place = placeAccessory(def("crown"), head, 1.5);
    EXPECT_DOUBLE_EQ(place.px, 1.5);
    EXPECT_DOUBLE_EQ(place.rect.width(), 7 * 1.5);
    // a head twice as wide wears the same crown
    EXPECT_DOUBLE_EQ(placeAccessory(def("crown"), HeadInfo{30, 10, 40, std::nullopt}, 1.5).rect.width(), 7 * 1.5);
    // a tiny head still gets one pixel a cell
    const auto tiny = placeAccessory(def("cowboy"), HeadInfo{10, 4, 5, std::nullopt}, 2);
    EXPECT_DOUBLE_EQ(tiny.px, 2);
    EXPECT_DOUBLE_EQ(tiny.rect.width(), 26);
}

TEST(AccessoryPlacement, EachSlotSitsOnItsPartOfTheHead) {
    // head centre 30, top 10, width 20 (assumed head height 15.6), 2 points a
    // pixel; every corner on the cat's pixel grid (whole sprite pixels)
    const HeadInfo head{30, 10, 20, std::nullopt};
    HeadInfo withEyes = head;
    withEyes.eye = QPointF(31, 17);
    // a face found: eyes in rows 14 to 19, the nose in row 21, the mouth down to row 26
    HeadInfo withFace = withEyes;
    withFace.face = FaceInfo{QRect(22, 14, 6, 6), QRect(32, 14, 6, 6), 21, 27};
    struct Case {
        const char* id;
        HeadInfo anchor;
        QRectF rect;
    };
    const Case cases[] = {
        // crown: 7 x 4 cells, bottom on top + 0.32 hh (rounded to the pixel)
        {"crown", head, {27 * 2, 11 * 2, 14, 8}},
        // beanie: 12 x 6 cells, bottom on top + 0.5 hh
        {"beanie", head, {24 * 2, 12 * 2, 24, 12}},
        // headphones: widened to the head and a pixel past each side (22
        // cells), a quarter of it above the line
        {"headphones", head, {19 * 2, 13 * 2, 44, 12}},
        // ... and far enough to leave the eyes between the cups
        {"headphones", withFace, {17 * 2, 13 * 2, 52, 12}},
        // glasses without eyes: centred 55 % down the head
        {"glasses", head, {24 * 2, 17 * 2, 24, 8}},
        // glasses with an eye point only: centred on it
        {"glasses", withEyes, {25 * 2, 15 * 2, 24, 8}},
        // glasses on a face: a rim round each eye, temples to the head's sides
        {"glasses", withFace, {20 * 2, 13 * 2, 20 * 2, 8 * 2}},
        // the scarf hangs from the bottom of the head...
        {"scarf", head, {25 * 2, 26 * 2, 20, 16}},
        // ... and below the mouth, its outline against the chin
        {"scarf", withFace, {25 * 2, 27 * 2, 20, 16}},
        // the rose: 11 x 3 cells, moved right by 0.18 of the head
        {"rose", head, {29 * 2, 22 * 2, 22, 6}},
        // ... below the nose, its outline too
        {"rose", withFace, {29 * 2, 23 * 2, 22, 6}},
        // a hat ends above the eyes, its outline too
        {"top", withFace, {26 * 2, 8 * 2, 18, 10}},
    };
    for (const Case& c : cases)
        expectRect(placeAccessory(def(c.id), c.anchor, 2).rect, c.rect, c.id);
}

TEST(AccessoryArt, DrawsNothingWithoutAHeadOrForAnUnknownId) {
    const HeadInfo head{30, 10, 20, std::nullopt};
    EXPECT_FALSE((AccessoryArt{"crown", std::nullopt, 2, 64}.bounds()));
    EXPECT_FALSE((AccessoryArt{"no-such-hat", head, 2, 64}.bounds()));
    EXPECT_TRUE((AccessoryArt{"crown", head, 2, 64}.bounds()));

    QImage img = frames::blank(128, 128);
    QPainter p(&img);
    AccessoryArt{"no-such-hat", head, 2, 64}.paint(p, QPointF(0, 0));
    AccessoryArt{"crown", std::nullopt, 2, 64}.paint(p, QPointF(0, 0));
    p.end();
    EXPECT_EQ(img, frames::blank(128, 128));
}

TEST(AccessoryPlacement, OnAPixelCatTheArtIsInTheCatsOwnPixels) {
    // a pixel cat's head: 16 sprite pixels wide, its art drawn two sprite
    // pixels a pixel; the tie's 6 x 6 cells would be one sprite pixel each
    const HeadInfo head{16, 6, 16, std::nullopt};
    const AccessoryDef& tie = def("tie"); // "..KK..", "..bb..", ".bbbb.", ".bbbb.", "..bb..", "...b.."
    const AccessoryDef& halved = accessoryArtFor(tie, head, 2);
    ASSERT_NE(&halved, &tie);
    // each cell the colour most of its 2 x 2 block has (the knot's black
    // against the blue: the darker), clear where most of the block is
    EXPECT_EQ(halved.rows, (QStringList{".K.", "bbb", ".b."}));
    // a symmetric piece stays symmetric at an odd width
    EXPECT_EQ(accessoryArtFor(def("bowtie"), head, 2).rows, (QStringList{"rrrr", "rrrr"}));
    const auto place = placeAccessory(tie, head, 1.5, 2);
    EXPECT_DOUBLE_EQ(place.px, 2 * 1.5);
    EXPECT_DOUBLE_EQ(place.rect.width(), 3 * 2 * 1.5);
    // its outline is one of the cat's pixels too
    const AccessoryArt art{QStringLiteral("tie"), head, 1.5, 32, qRgb(0, 0, 0), 2};
    EXPECT_EQ(*art.bounds(), place.rect.adjusted(-3, -3, 3, 3));
    // the art is its own where its cells come out a cat's pixel or more, and on every other cat
    EXPECT_EQ(&accessoryArtFor(tie, HeadInfo{16, 6, 40, std::nullopt}, 2), &tie);
    EXPECT_EQ(&accessoryArtFor(tie, head, 1), &tie);
}

TEST(PixelGrid, PaintsPaletteCellsAndLeavesTheRestClear) {
    const AccessoryDef& crown = def("crown"); // "y.y.y.y" on top
    QImage img = frames::blank(7 * 4 + 2, 4 * 4 + 2);
    QPainter p(&img);
    PixelGrid{&crown, 4}.paint(p, QPointF(0, 0));
    p.end();
    const QColor gold = toColor(crown.pal.value('y'));
    const QColor red = toColor(crown.pal.value('r'));
    EXPECT_EQ(img.pixelColor(1, 1).rgb(), gold.rgb()); // cell (0, 0)
    EXPECT_EQ(img.pixelColor(5, 1).alpha(), 0);        // cell (1, 0) is '.'
    EXPECT_EQ(img.pixelColor(9, 1).rgb(), gold.rgb()); // cell (2, 0)
    EXPECT_EQ(img.pixelColor(5, 9).rgb(), red.rgb());  // cell (1, 2) is 'r'
    EXPECT_EQ(img.pixelColor(29, 17).alpha(), 0);      // beyond the art
    EXPECT_EQ((PixelGrid{&crown, 4}.size()), QSizeF(28, 16));
}

TEST(CatPaletteColour, MostFrequentBrightColourReducedToFourBits) {
    QImage img = frames::blank();
    frames::fill(img, QRect(0, 0, 10, 10), QColor(200, 100, 40)); // 100 pixels
    frames::fill(img, QRect(20, 0, 5, 5), QColor(250, 250, 250)); // 25 pixels
    frames::fill(img, QRect(30, 0, 20, 20), QColor(10, 10, 10));  // dark: not counted
    const Rgb main = paletteMainColour(img);
    EXPECT_DOUBLE_EQ(main.r, (16 * 12 + 8) / 255.0);
    EXPECT_DOUBLE_EQ(main.g, (16 * 6 + 8) / 255.0);
    EXPECT_DOUBLE_EQ(main.b, (16 * 2 + 8) / 255.0);
}

TEST(CatPaletteColour, MissingOrDarkFramesGiveTheStandardOrange) {
    const Rgb orange{214 / 255.0, 140 / 255.0, 70 / 255.0};
    EXPECT_EQ(paletteMainColour(QImage()), orange);
    QImage dark = frames::blank();
    frames::fill(dark, QRect(0, 0, 30, 30), QColor(40, 40, 40));
    EXPECT_EQ(paletteMainColour(dark), orange);
}

#include "app/art/Skins.h"
#include "app/pixelkit/PixelSprites.h"

TEST(CatPalette, DefaultSpritePaletteWithTheSkinsMainAndDarkColours) {
    setCurrentSkinIdSource([] { return QStringLiteral("no-such-skin-so-the-default-cat"); });
    const auto palette = catPalette();
    setCurrentSkinIdSource({});
    for (auto it = pxPalette().begin(); it != pxPalette().end(); ++it)
        if (it.key() != 'm' && it.key() != 'd') {
            EXPECT_EQ(palette.value(it.key()), it.value());
        }
    const QColor m = palette.value('m'), d = palette.value('d');
    ASSERT_TRUE(m.isValid());
    EXPECT_NEAR(d.redF(), m.redF() * 0.42, 0.01);
    EXPECT_NEAR(d.greenF(), m.greenF() * 0.42, 0.01);
    EXPECT_NEAR(d.blueF(), m.blueF() * 0.42, 0.01);
}

TEST(AccessoryPixels, TheArtAtTheCatsPixelSizeRoundedAndOutlined) {
    const QRgb ring = qRgb(20, 10, 30);
    const AccessoryDef& crown = def("crown"); // 7 x 4 cells
    for (int n : {1, 2, 3, 4}) {
        const QImage img = accessoryPixels(crown, n, ring);
        ASSERT_EQ(img.size(), QSize(7 * n + 2, 4 * n + 2)) << n;
        int outline = 0, coloured = 0, clearBesideColour = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb v = img.pixel(x, y);
                if (qAlpha(v) == 0) {
                    // nothing clear touches the art: the outline is all round
                    for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                        if (img.valid(x + d.x(), y + d.y()) && qAlpha(img.pixel(x + d.x(), y + d.y())) &&
                            img.pixel(x + d.x(), y + d.y()) != (ring | 0xff000000u))
                            ++clearBesideColour;
                    continue;
                }
                (v == (ring | 0xff000000u) ? outline : coloured)++;
            }
        EXPECT_EQ(clearBesideColour, 0) << n;
        EXPECT_GE(outline, 2 * (7 * n + 4 * n)) << n;
        EXPECT_GT(coloured, 0) << n;
    }
    // doubled, the party hat's slopes are rounded a pixel at a time: some
    // 2 x 2 block of the art is not one colour
    const QImage two = accessoryPixels(def("party"), 2, ring);
    int mixed = 0;
    for (int y = 1; y + 1 < two.height() - 1; y += 2)
        for (int x = 1; x + 1 < two.width() - 1; x += 2) {
            const QRgb a = two.pixel(x, y);
            mixed += two.pixel(x + 1, y) != a || two.pixel(x, y + 1) != a || two.pixel(x + 1, y + 1) != a;
        }
    EXPECT_GT(mixed, 0);
}

TEST(AccessoryArt, PaintsItsPictureAtOneSpritePixelAPieceWithTheOutlineGiven) {
    const HeadInfo head{30, 10, 20, std::nullopt};
    const QRgb ring = qRgb(200, 0, 200);
    const AccessoryArt art{"crown", head, 2, 64, ring};
    QImage img = frames::blank(128, 128);
    {
        QPainter p(&img);
        art.paint(p, QPointF(0, 0));
    }
    const QRectF b = *art.bounds();
    // the outline's colour stands at the picture's edge, nothing outside the bounds
    int ringPixels = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(img.pixel(x, y)) == 0)
                continue;
            EXPECT_TRUE(b.contains(QPointF(x + 0.5, y + 0.5))) << x << "," << y;
            ringPixels += img.pixel(x, y) == (ring | 0xff000000u);
        }
    EXPECT_GT(ringPixels, 0);
}
