/*
 * Checks the fixed colours, the atlas rectangles with their cache keys, and the way crops are cut
 * and cached. Colours and rectangles are plain values and need no atlas. The tests that cut pieces
 * hold a UiSheetScope, because the loader and the crop cache are shared by the whole process and
 * would otherwise carry over from test to test.
 */
#include "app/pixelkit/PixelPalette.h"
#include "PixelKitFixture.h"

#include <gtest/gtest.h>

using namespace zovaz;
using zovaz::test::UiSheetScope;

TEST(PixelPalette, Colours) {
    EXPECT_EQ(PixelPalette::ink().name(), QStringLiteral("#403939"));
    EXPECT_EQ(PixelPalette::cream().name(), QStringLiteral("#fadcb7"));
    EXPECT_EQ(PixelPalette::brown().name(), QStringLiteral("#7e6c55"));
    EXPECT_EQ(PixelPalette::darkBrown().name(), QStringLiteral("#33241f"));
    EXPECT_EQ(PixelPalette::ink().alpha(), 255);
    EXPECT_EQ(windowBackground().name(), QStringLiteral("#544036"));
}

// Icons lie four to a row from (64, 448), 16 pixels apart, and the key counts columns from 4. Icon
// 5 is column 1, row 1: x = 64 + 16, y = 448 + 16, key "icon5,1".
TEST(PixelPalette, IconRectanglesAndKeys) {
    const struct {
        int n;
        QRectF rect;
        const char* key;
    } cases[] = {
        {0, {64, 448, 16, 16}, "icon4,0"}, {3, {112, 448, 16, 16}, "icon7,0"},  {5, {80, 464, 16, 16}, "icon5,1"},
        {9, {80, 480, 16, 16}, "icon5,2"}, {11, {112, 480, 16, 16}, "icon7,2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UiSheet::iconRect(c.n), c.rect) << c.n;
        EXPECT_EQ(UiSheet::iconKey(c.n), QString::fromLatin1(c.key)) << c.n;
    }
    // Frames are 16 pixels apart, so level 3 starts at 450 + 48 = 498; levels outside 0 to 3 are
    // clamped.
    EXPECT_EQ(UiSheet::sliderFrame(0), QRectF(449, 450, 30, 14));
    EXPECT_EQ(UiSheet::sliderFrame(3), QRectF(449, 498, 30, 14));
    EXPECT_EQ(UiSheet::sliderFrame(7), QRectF(449, 498, 30, 14));
    EXPECT_EQ(UiSheet::sliderFrame(-2), QRectF(449, 450, 30, 14));
}

TEST(PixelPalette, KeyAloneIdentifiesACrop) {
    UiSheetScope atlas;
    const QImage first = uiSheetImage(QStringLiteral("k"), QRectF(0, 0, 10, 10));
    const QImage again = uiSheetImage(QStringLiteral("k"), QRectF(100, 100, 30, 3));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(again.size(), QSize(10, 10));
    // Equal cache keys mean both images share one pixel buffer, not just equal pixels.
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    // Icon 5 and the direct call with its key share one entry.
    const QImage icon = uiIcon(5);
    EXPECT_EQ(icon.cacheKey(), uiSheetImage(QStringLiteral("icon5,1"), QRectF(80, 464, 16, 16)).cacheKey());
    EXPECT_EQ(icon.pixelColor(8, 8), QColor(100, 50, 200));
    EXPECT_TRUE(uiIcon(12).isNull());
    EXPECT_TRUE(uiIcon(-1).isNull());
}

TEST(PixelPalette, CropsAreClippedAndFailuresAreNotCached) {
    UiSheetScope atlas;
    // A rectangle reaching past the atlas keeps the part inside.
    EXPECT_EQ(uiSheetImage(QStringLiteral("edge"), QRectF(480, 660, 30, 30)).size(), QSize(10, 8));
    // Counted after "edge" is stored, so only the failed crop could change it.
    const int cached = uiSheetCacheSizeForTesting();
    EXPECT_TRUE(uiSheetImage(QStringLiteral("outside"), QRectF(600, 700, 10, 10)).isNull());
    EXPECT_EQ(uiSheetCacheSizeForTesting(), cached);
    // The same key with a rectangle inside now succeeds.
    EXPECT_FALSE(uiSheetImage(QStringLiteral("outside"), QRectF(0, 0, 4, 4)).isNull());
}

TEST(PixelPalette, WithoutTheAtlasNothingIsCutOrCached) {
    UiSheetScope noAtlas(false);
    EXPECT_TRUE(uiSheetImage(QStringLiteral("hud"), UiSheet::hud).isNull());
    EXPECT_TRUE(uiIcon(1).isNull());
    EXPECT_EQ(uiSheetCacheSizeForTesting(), 0);
}
