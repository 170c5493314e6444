/*
 * Checks the path from a catalogue row to pixels: the sprite is cut from the atlas, its footprint
 * is measured, both are remembered by id, and the views paint them. Inputs that have no picture
 * take fallbacks, which are checked for size and colour. The caches belong to the program and not
 * to a test, so what one test puts there is still present for the next.
 */
#include "app/art/DecorSprites.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace zovaz;

// The generated atlas, as the room reads it.
TEST(DecorSprites, EveryDecorationIsCutAndStandsWhereItsKindSays) {
    for (const Decor& d : decorCatalog()) {
        const QImage sprite = decorSprite(d);
        ASSERT_FALSE(sprite.isNull()) << d.id.toStdString();
        EXPECT_EQ(sprite.size(), d.rect.size().toSize()) << d.id.toStdString();
        const DecorMetrics m = decorMetrics(d);
        if (!d.wall) { // a wall thing's lowest pixel is at its far end only
            // `bottom` is one past the lowest solid row, so a sprite may have at most two empty
            // rows under its foot: with a height of 40, a value of 38 still passes.
            EXPECT_GE(m.bottom, d.rect.height() - 2) << d.id.toStdString();
        }
        EXPECT_TRUE(decorSpriteCache().contains(d.id));
        EXPECT_TRUE(decorMetricsCache().contains(d.id));
    }
    struct Case {
        const char* id;
        int a, b;
    };
    for (const Case c : {Case{"table0", 2, 2}, Case{"shelf3", 2, 4}, Case{"bed5", 3, 4}, Case{"tower1", 3, 3}, Case{"condo4", 2, 2},
                         Case{"stool2", 1, 1}, Case{"climb0", 4, 4}}) {
        const DecorMetrics m = decorMetrics(*findDecor(QString::fromLatin1(c.id)));
        EXPECT_EQ(m.a, c.a) << c.id;
        EXPECT_EQ(m.b, c.b) << c.id;
    }
    // Frames are wall things, which are not measured at the foot but centred on half their width.
    const Decor& frame = *findDecor(QStringLiteral("frame3"));
    EXPECT_EQ(decorMetrics(frame).fx, frame.rect.width() / 2);
}

TEST(DecorSprites, AnUncuttableSpriteFallsBackAndIsNotRemembered) {
    // The rectangle starts far outside the atlas, so there is nothing to cut. The metrics then
    // come from the rectangle alone: 40 / 2 = 20, the full height 30, one cell.
    const Decor lost{QStringLiteral("lost0"), QStringLiteral("KAYIP"), DecorCat::furniture, QRectF(5000, 5000, 40, 30), false, 5, 0};
    EXPECT_TRUE(decorSprite(lost).isNull());
    EXPECT_EQ(decorMetrics(lost), (DecorMetrics{20, 30, 1, 1}));
    EXPECT_FALSE(decorSpriteCache().contains(lost.id));
    EXPECT_FALSE(decorMetricsCache().contains(lost.id));
    // Without a sprite the size is 40 x 40, not the rectangle doubled to 80 x 60.
    EXPECT_EQ((DecorImage{lost, 2}.size()), QSizeF(40, 40));
}

TEST(DecorSprites, DecorImageDrawsAtItsScaleWithoutSmoothing) {
    const Decor& yarn = *findDecor(QStringLiteral("yarn2"));
    const DecorImage view{yarn, 2};
    EXPECT_EQ(view.size(), QSizeF(44, 40));
    QImage img(44, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    view.paint(p, QRectF(0, 0, 44, 40));
    p.end();
    // every sprite pixel became a 2 x 2 block of one colour
    const QImage sprite = decorSprite(yarn);
    // `k` walks the block: 0 and 1 are its upper pixels, 2 and 3 its lower ones. The 44 x 40 view
    // holds a 22 x 20 sprite.
    for (int y = 0; y < sprite.height(); ++y)
        for (int x = 0; x < sprite.width(); ++x)
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(img.pixel(2 * x + k % 2, 2 * y + k / 2), sprite.pixel(x, y)) << x << "," << y;
}

TEST(DecorSprites, RoomImageFallsBackToABrownSquare) {
    QImage img(60, 60, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The painter has to end with this scope before the pixels are read.
        QPainter p(&img);
        RoomImage{99, 50}.paint(p, QPointF(5, 5));
    }
    // 0.4 * 255 = 102. The square covers 5 to 55, so (30, 30) is inside it and (2, 2) is outside.
    EXPECT_EQ(qAlpha(img.pixel(30, 30)), 102); // 40 % of the brown
    EXPECT_EQ(qAlpha(img.pixel(2, 2)), 0);
    // The picture must be in the cache before the paint below, and it stays there after the test.
    roomBackgroundCache().insert(7, [] {
        QImage bg(512, 512, QImage::Format_ARGB32_Premultiplied);
        bg.fill(Qt::green);
        return bg;
    }());
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        RoomImage{7, 50}.paint(p, QPointF(5, 5));
    }
    EXPECT_EQ(img.pixel(30, 30), QColor(Qt::green).rgba());
}
