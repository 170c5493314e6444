#include "app/art/SpriteImages.h"
#include "app/art/Skins.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace zovaz;

namespace {

// A sheet of `cols` x `rows` opaque cells of `w` x `h`, each cell's colour
// telling its index.
QImage fixture(int cols, int rows, int w, int h) {
    QImage img(cols * w, rows * h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    img.setPixel(c * w + x, r * h + y, qRgba(10 * c, 10 * r, 200, 255));
    return img;
}

struct WearSkin {
    explicit WearSkin(QString id) : id_(std::move(id)) {
        setCurrentSkinIdSource([this] { return id_; });
    }
    ~WearSkin() { setCurrentSkinIdSource({}); }
    QString id_;
};

} // namespace

TEST(SpriteImages, MissingSheetIsTriedAgainLater) {
    const SpriteAnim anim{"test_late_sheet", 0, 3, 8, 64, 64, -1};
    EXPECT_TRUE(cgImageNamed("test_late_sheet").isNull());
    EXPECT_TRUE(spriteFrames(anim).isEmpty());
    storeNamedImage("test_late_sheet", fixture(3, 1, 64, 64));
    const QList<QImage> frames = spriteFrames(anim);
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames[2].pixel(0, 0), qRgba(20, 0, 200, 255));
}

TEST(SpriteImages, StripCutting) {
    storeNamedImage("test_strip", fixture(3, 2, 64, 64));
    struct Case {
        SpriteAnim anim;
        int count;
        QSize size;
        QRgb first;
    };
    const QList<Case> cases{
        {{"test_strip", 0, 0, 8, 64, 64, -1}, 0, {}, 0},
        {{"test_strip", 0, 5, 8, 64, 64, -1}, 3, {64, 64}, qRgba(0, 0, 200, 255)},     // 4th and 5th lie outside
        {{"test_strip", 1, 2, 8, 64, 64, -1}, 2, {64, 64}, qRgba(0, 10, 200, 255)},    // row * 64
        {{"test_strip", 7, 2, 8, 64, 64, 64}, 2, {64, 64}, qRgba(0, 10, 200, 255)},    // an explicit y wins
        {{"test_strip", 0, 2, 8, 128, 88, 100}, 2, {128, 28}, qRgba(0, 10, 200, 255)}, // cut to the overlap
        {{"test_strip", 3, 2, 8, 64, 64, -1}, 0, {}, 0},                               // below the sheet
    };
    for (const Case& c : cases) {
        const QList<QImage> frames = spriteFrames(c.anim);
        ASSERT_EQ(frames.size(), c.count) << c.anim.row << "/" << c.anim.frames;
        if (c.count) {
            EXPECT_EQ(frames[0].size(), c.size);
            EXPECT_EQ(frames[0].pixel(0, 0), c.first);
        }
    }
    // the sheet argument replaces the strip's sheet
    EXPECT_EQ(spriteFrames(SpriteAnim{"zovaz", 0, 2, 8, 64, 64, -1}, "test_strip").size(), 2);
}

TEST(SpriteImages, OpaqueBoundsOfTheFirstFrame) {
    WearSkin wear("zovaz");
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // a faint pixel does not count; a fully transparent frame gives none
    img.setPixel(5, 5, qRgba(0, 0, 0, 8));
    storeNamedImage("test_bounds_empty", img);
    EXPECT_FALSE(spriteOpaqueBounds(SpriteAnim{"test_bounds_empty", 40, 1, 8, 64, 64, 0}).has_value());
    EXPECT_FALSE(spriteOpaqueBounds(SpriteAnim{"test_bounds_empty", 40, 1, 8, 64, 64, 0}).has_value());
    img.setPixel(10, 20, qRgba(9, 9, 9, 9));
    img.setPixel(30, 40, qRgba(255, 255, 255, 255));
    storeNamedImage("test_bounds", img);
    const auto box = spriteOpaqueBounds(SpriteAnim{"test_bounds", 41, 1, 8, 64, 64, 0});
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(*box, QRect(10, 20, 21, 21));
    // cached under the skin's sheet, row and y: another sheet with the same row and y gets the same box
    EXPECT_EQ(spriteOpaqueBounds(SpriteAnim{"test_bounds_empty", 41, 1, 8, 64, 64, 0}), box);
    // the generated default cat sits inside its cell, touching the ground
    const auto cat = spriteOpaqueBounds(SpriteAnim{"zovaz", 1, 3, 4, 64, 64, -1});
    ASSERT_TRUE(cat.has_value());
    EXPECT_EQ(cat->bottom(), 63);
}

TEST(SpriteImages, PropGridAndFrames) {
    storeNamedImage("test_ball3", fixture(3, 1, 32, 32));
    storeNamedImage("test_ball1", fixture(1, 1, 40, 32));
    storeNamedImage("test_mouse", fixture(4, 1, 42, 32).copy(0, 0, 158, 32));
    const auto grid = [](const char* name, int cols, int rows) { return propGrid(PropArt{name, cols, rows, 2, "x"}); };
    EXPECT_EQ(grid("test_ball3", 0, 1), (std::pair{3, 1}));
    EXPECT_EQ(grid("test_ball1", 0, 1), (std::pair{1, 1}));
    EXPECT_EQ(grid("test_ball3", 2, 0), (std::pair{2, 1}));
    EXPECT_EQ(grid("test_ball3", 2, 3), (std::pair{2, 3}));
    EXPECT_FALSE(grid("test_nothing", 1, 1).has_value());

    // frames at a stride: frame 5 of 4 is frame 1
    const PropArt mouse{"test_mouse", 4, 1, 2, "m", 6, 32, 42};
    const QImage f5 = propFrame(mouse, 5);
    ASSERT_FALSE(f5.isNull());
    EXPECT_EQ(f5.size(), QSize(32, 32));
    EXPECT_EQ(f5.pixel(0, 0), qRgba(10, 0, 200, 255));
    EXPECT_EQ(propFrame(mouse, 3).width(), 158 - 126); // the last frame is cut at the right edge
    // one image name is always cut the same way: the first cut of an index wins
    const PropArt other{"test_mouse", 1, 1, 2, "m"};
    EXPECT_EQ(propFrame(other, 5).size(), QSize(32, 32));
    EXPECT_EQ(propFrame(other, 0).size(), QSize(158, 32));
    EXPECT_TRUE(propFrame(PropArt{"test_nothing", 1, 1, 2, "x"}, 0).isNull());
}

TEST(SpriteImages, EveryPropSheetCutsToItsGrid) {
    for (const PropArt& art : PropSheets::all()) {
        const auto grid = propGrid(art);
        ASSERT_TRUE(grid.has_value()) << art.name.toStdString();
        for (int i = 0; i < grid->first * grid->second; ++i)
            EXPECT_FALSE(propFrame(art, i).isNull()) << art.name.toStdString() << " " << i;
    }
    EXPECT_EQ(propGrid(PropSheets::carrier()), (std::pair{4, 2}));
}
