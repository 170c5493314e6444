/*
 * Checks the animation browser page, which lists prop frames, cat rows and their captions as
 * positioned items. The tests build a page at a fixed width, filter its items by kind and compare
 * counts, texts and rectangles; the last one paints the page at two moments and compares pixels.
 * The cat rows depend on the current skin, which comes from a shared source function, so a test
 * sets that source before building its page and clears it at the end.
 */
#include "app/art/AnimBrowser.h"
#include "app/art/Skins.h"
#include "app/art/SpriteImages.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace zovaz;

namespace {

using Kind = AnimBrowser::Item::Kind;

// Keeps the page's own order, which lets the tests use an index in the result as a sheet row
// number.
std::vector<AnimBrowser::Item> itemsOf(const AnimBrowser& page, Kind kind) {
    std::vector<AnimBrowser::Item> out;
    for (const auto& item : page.items())
        if (item.kind == kind)
            out.push_back(item);
    return out;
}

} // namespace

TEST(AnimBrowser, CaptionsNameEverySheetAndRow) {
    EXPECT_EQ(AnimBrowser::rowCaption(4, 10), QStringLiteral("Satır 4 • 10 kare"));
    PropArt missing;
    missing.name = QStringLiteral("cat_nowhere");
    EXPECT_EQ(AnimBrowser::propCaption(missing), QStringLiteral("cat_nowhere • BULUNAMADI (Assets'te bu isimle yok)"));
    EXPECT_EQ(AnimBrowser::propFrameCount(missing), 1);

    const QImage bowl = cgImageNamed(QStringLiteral("cat_bowl"));
    ASSERT_FALSE(bowl.isNull()) << "the generated art is missing";
    // The expected size is read from the loaded image, so only the name, the wording and the count
    // of four pieces are fixed here.
    EXPECT_EQ(AnimBrowser::propCaption(PropSheets::bowl()),
              QStringLiteral("cat_bowl • %1×%2 px • 4 parça").arg(bowl.width()).arg(bowl.height()));
    // A sheet of square cells in one row: as many frames as it is heights wide.
    EXPECT_EQ(AnimBrowser::propFrameCount(PropSheets::ball()), 3);
    // The mouse's frames are 32 pixels wide at 42-pixel steps.
    EXPECT_EQ(AnimBrowser::propFrameCount(PropSheets::mouse()), 4);
    // A width of 42 would mean that the 10-pixel gap between frames had been cut in with the
    // frame.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(propFrame(PropSheets::mouse(), i).width(), 32) << i;
}

TEST(AnimBrowser, ShowsEveryPropFrameAndTheNineteenCatRows) {
    setCurrentSkinIdSource([] { return allSkins().front().id; });
    const AnimBrowser page(520);
    int frames = 0;
    for (const PropArt& art : PropSheets::all())
        frames += AnimBrowser::propFrameCount(art);
    EXPECT_EQ(itemsOf(page, Kind::prop).size(), std::size_t(frames));
    EXPECT_EQ(itemsOf(page, Kind::caption).size(), std::size_t(PropSheets::all().size()));

    // Frames in each cat row, indexed by row: counts[4] is 10, so the caption expected for that
    // row is "Satır 4 • 10 kare".
    const int counts[] = {6, 3, 1, 4, 10, 6, 12, 12, 9, 12, 4, 4, 8, 2, 4, 6, 5, 8, 7};
    const auto cats = itemsOf(page, Kind::cat);
    const auto captions = itemsOf(page, Kind::rowCaption);
    // Fatal checks, because the loop below indexes both lists up to 18.
    ASSERT_EQ(cats.size(), 19u);
    ASSERT_EQ(captions.size(), 19u);
    for (int r = 0; r < 19; ++r) {
        EXPECT_EQ(cats[std::size_t(r)].cat.anim.frames, counts[r]) << "row " << r;
        EXPECT_EQ(cats[std::size_t(r)].cat.anim.row, r);
        EXPECT_EQ(cats[std::size_t(r)].cat.anim.fps, 8);
        EXPECT_EQ(cats[std::size_t(r)].rect.size(), QSizeF(96, 96));
        EXPECT_EQ(captions[std::size_t(r)].text, AnimBrowser::rowCaption(r, counts[r]));
    }
    // Three columns at 520 points; the first row's cells side by side, then the next row.
    EXPECT_EQ(cats[0].rect.top(), cats[2].rect.top());
    EXPECT_LT(cats[0].rect.left(), cats[1].rect.left());
    EXPECT_GT(cats[3].rect.top(), cats[0].rect.bottom());

    // Nothing overlaps and everything stays inside the page's margins.
    const auto& items = page.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_GE(items[i].rect.left(), AnimBrowser::margin - 0.01) << i;
        EXPECT_LE(items[i].rect.right(), page.width() - AnimBrowser::margin + 0.01) << i;
        EXPECT_LE(items[i].rect.bottom(), page.height());
        // Starting at i + 1 tests each pair once. Rectangles that merely share an edge don't count
        // as intersecting.
        for (std::size_t j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(items[i].rect.intersects(items[j].rect)) << i << " and " << j;
    }
    setCurrentSkinIdSource({});
}

TEST(AnimBrowser, AKittenSkinShowsItsOwnRowsAtHalfTheSize) {
    // Must hold before front() is called on the list.
    ASSERT_FALSE(kittenSkins().isEmpty());
    const QString kitten = kittenSkins().front().id;
    ASSERT_TRUE(kittenSkins().front().isSmall());
    setCurrentSkinIdSource([kitten] { return kitten; });
    const AnimBrowser page(520);
    const auto cats = itemsOf(page, Kind::cat);
    ASSERT_EQ(cats.size(), 19u);
    EXPECT_EQ(cats[0].rect.size(), QSizeF(48, 48)) << "the kitten sheet's own sitting row";
    // Rows the kitten sheets have nothing for keep the adult geometry.
    for (int r : {7, 15, 16, 17})
        EXPECT_EQ(cats[std::size_t(r)].rect.size(), QSizeF(96, 96)) << "row " << r;
    setCurrentSkinIdSource({});
}

TEST(AnimBrowser, TheCatRowsPlay) {
    setCurrentSkinIdSource([] { return allSkins().front().id; });
    const AnimBrowser page(520);
    const QRect area = page.catArea().toAlignedRect();
    ASSERT_FALSE(area.isEmpty());
    auto picture = [&](double now) {
        QImage image(int(page.width()), int(page.height()) + 1, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels; without the fill, two pictures could differ
        // where nothing was painted.
        image.fill(Qt::white);
        QPainter p(&image);
        page.paint(p, now);
        return image;
    };
    // At 8 frames a second, an eighth of a second is one frame step. A row with a single frame
    // stays the same, but the comparison spans all the rows, so one that changes is enough.
    const QImage a = picture(1000.0), b = picture(1000.0 + 1.0 / 8);
    EXPECT_NE(a.copy(area), b.copy(area));
    // Above the cats nothing moves.
    const QRect props(0, 0, a.width(), area.top());
    // The aligned area was rounded outwards, so this strip stops short of any pixel the cat area
    // partly covers.
    EXPECT_EQ(a.copy(props), b.copy(props));
    setCurrentSkinIdSource({});
}
