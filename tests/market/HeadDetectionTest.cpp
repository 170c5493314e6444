#include "app/art/HeadDetection.h"
#include "app/art/AccessoryArt.h"

#include "FrameDrawing.h"

#include <gtest/gtest.h>

using namespace zovaz;

TEST(DetectHead, FindsTheHeadOfASittingCat) {
    const auto head = detectHead(frames::sittingCat(), 64, false);
    ASSERT_TRUE(head);
    EXPECT_DOUBLE_EQ(head->x, 30); // columns 20..39
    EXPECT_DOUBLE_EQ(head->top, 10);
    EXPECT_DOUBLE_EQ(head->w, 20); // the run 12 rows below the top
    EXPECT_FALSE(head->eye);
}

TEST(DetectHead, ARaisedThinTailDoesNotCountAsTheHead) {
    QImage img = frames::sittingCat();
    frames::fill(img, QRect(56, 2, 1, 50), frames::fur); // higher than the head, one pixel wide
    const auto head = detectHead(img, 64, false);
    ASSERT_TRUE(head);
    EXPECT_DOUBLE_EQ(head->top, 10);
    EXPECT_DOUBLE_EQ(head->x, 30);
}

TEST(DetectHead, WithOnlyThinStrokesTheTopmostPixelIsUsed) {
    QImage img = frames::blank();
    frames::fill(img, QRect(30, 5, 1, 40), frames::fur);
    frames::fill(img, QRect(40, 9, 1, 40), frames::fur);
    const auto head = detectHead(img, 64, false);
    ASSERT_TRUE(head);
    EXPECT_DOUBLE_EQ(head->top, 5);
    EXPECT_DOUBLE_EQ(head->x, 30.5);
    // no run at all below the centre: the smallest width
    EXPECT_NEAR(head->w, 0.22 * 64, 1e-9);
}

TEST(DetectHead, HeadWidthIsClampedToTheCellHeight) {
    struct Case {
        int headWidth;
        int cell;
        double expected;
    };
    const Case cases[] = {
        {60, 64, 38.4}, // at most 0.6 x 64
        {8, 64, 14.08}, // at least 0.22 x 64
        {20, 64, 20},
    };
    for (const Case& c : cases) {
        QImage img = frames::blank();
        frames::fill(img, QRect(2, 20, c.headWidth, 30), frames::fur);
        const auto head = detectHead(img, c.cell, false);
        ASSERT_TRUE(head) << c.headWidth;
        EXPECT_NEAR(head->w, c.expected, 1e-9) << c.headWidth;
    }
}

TEST(DetectHead, NarrowSearchKeepsToTheLeftOfTheFigure) {
    // stretching: the head low at the left, the raised hind quarters at the right
    QImage img = frames::blank();
    frames::fill(img, QRect(2, 24, 20, 30), frames::fur);
    frames::fill(img, QRect(40, 10, 23, 40), frames::fur);
    const auto wide = detectHead(img, 64, false);
    const auto narrow = detectHead(img, 64, true);
    ASSERT_TRUE(wide);
    ASSERT_TRUE(narrow);
    EXPECT_DOUBLE_EQ(wide->x, 51.5);
    EXPECT_DOUBLE_EQ(narrow->x, 12);
    EXPECT_DOUBLE_EQ(narrow->top, 24);
}

TEST(DetectHead, EmptyOrMissingFramesHaveNoHead) {
    EXPECT_FALSE(detectHead(frames::blank(), 64, false));
    EXPECT_FALSE(detectHead(QImage(), 64, false));
    QImage faint = frames::blank();
    frames::fill(faint, QRect(10, 10, 20, 20), QColor(255, 255, 255, 8)); // alpha 8 is not opaque
    EXPECT_FALSE(detectHead(faint, 64, false));
}

TEST(DetectHead, SmallCellsUseTheirOwnThresholds) {
    // 32-pixel kitten: t = 6, u = 7; a head 8 wide counts, a 6-wide ear tuft does not
    QImage img = frames::blank(32, 32);
    frames::fill(img, QRect(4, 18, 24, 14), frames::fur);
    frames::fill(img, QRect(6, 8, 8, 12), frames::fur);
    frames::fill(img, QRect(22, 4, 6, 6), frames::fur); // a small lump higher up, too narrow below its top
    const auto head = detectHead(img, 32, false);
    ASSERT_TRUE(head);
    EXPECT_DOUBLE_EQ(head->top, 8);
    EXPECT_DOUBLE_EQ(head->x, 10);
}

TEST(DetectHead, AHatAboveTheEyesIsNotTheHead) {
    // eyes at row 17, the hat's crown at row 0: further above the eyes than
    // ear tips ever are (13 rows for a 64-pixel cell)
    QImage img = frames::sittingCat();
    frames::eyes(img, 24, 16, 34, 16);
    frames::hat(img);
    const auto head = detectHead(img, 64, false);
    ASSERT_TRUE(head);
    ASSERT_TRUE(head->eye);
    EXPECT_EQ(*head->eye, QPointF(30, 17));
    EXPECT_DOUBLE_EQ(head->top, 4); // 13 rows above the eyes, rounded down to a row
    EXPECT_DOUBLE_EQ(head->x, 30);  // the head's middle, not the crown's
    EXPECT_DOUBLE_EQ(head->w, 20);  // measured across the head
    // neck pieces hang below the eyes, as on a bare head
    for (const char* id : {"scarf", "bell", "bowtie", "tie", "bandana"}) {
        const QRectF box = placeAccessory(*findAccessory(QString::fromLatin1(id)), *head, 1).rect;
        EXPECT_GT(box.top(), head->eye->y()) << id;
        EXPECT_NEAR(box.center().x(), 30, 0.5) << id;
    }

    // a hat low enough to pass for ear tips is left alone
    QImage low = frames::sittingCat();
    frames::eyes(low, 24, 20, 34, 20); // eye line at row 21
    frames::fill(low, QRect(22, 8, 16, 2), frames::pupil);
    const auto bare = detectHead(low, 64, false);
    ASSERT_TRUE(bare);
    EXPECT_DOUBLE_EQ(bare->top, 8);

    // the 32-pixel cats are drawn to other proportions: their eyes set no limit
    QImage small = frames::blank(32, 32);
    frames::fill(small, QRect(4, 4, 24, 28), frames::fur);
    frames::eyes(small, 10, 16, 20, 16);
    const auto kitten = detectHead(small, 32, false);
    ASSERT_TRUE(kitten);
    ASSERT_TRUE(kitten->eye);
    EXPECT_DOUBLE_EQ(kitten->top, 4);
}

TEST(HeadCache, FramesWithClosedEyesTakeOffTheHatOfTheirNeighbours) {
    QImage open = frames::sittingCat();
    frames::eyes(open, 24, 16, 34, 16);
    frames::hat(open);
    QImage closed = frames::sittingCat();
    frames::hat(closed);
    QImage bareClosed = frames::sittingCat();
    QImage bareOpen = bareClosed;
    frames::eyes(bareOpen, 24, 16, 34, 16);

    const auto& hatted = stripHeads("test_sheet_hat", 0, -1, 64, 64, {closed, open, closed, closed});
    ASSERT_EQ(hatted.size(), 4);
    for (const auto& head : hatted) {
        ASSERT_TRUE(head);
        EXPECT_DOUBLE_EQ(head->top, 4);
        EXPECT_DOUBLE_EQ(head->x, 30);
    }
    EXPECT_FALSE(hatted[0]->eye);
    // with no open eyes anywhere in the strip nothing tells the hat apart
    const auto& blind = stripHeads("test_sheet_hat_closed", 0, -1, 64, 64, {closed, closed});
    EXPECT_DOUBLE_EQ(blind[0]->top, 0);
    // bare heads keep their own tops
    const auto& bare = stripHeads("test_sheet_bare", 0, -1, 64, 64, {bareClosed, bareOpen});
    EXPECT_DOUBLE_EQ(bare[0]->top, 10);
    EXPECT_DOUBLE_EQ(bare[1]->top, 10);
}

TEST(FindEyeCentre, PairsOfPupilsWithHighlights) {
    struct Case {
        const char* what;
        int xl, yl, xr, yr;
        bool found;
        QPointF mid;
    };
    const Case cases[] = {
        {"level, 10 apart", 24, 16, 34, 16, true, {30, 17}},
        {"one row apart", 24, 16, 34, 17, true, {30, 17.5}},
        {"two rows apart", 24, 16, 34, 18, false, {}},
        {"too far apart", 21, 16, 37, 16, false, {}},
    };
    for (const Case& c : cases) {
        QImage img = frames::sittingCat();
        frames::eyes(img, c.xl, c.yl, c.xr, c.yr);
        const auto head = detectHead(img, 64, false);
        ASSERT_TRUE(head) << c.what;
        EXPECT_EQ(head->eye.has_value(), c.found) << c.what;
        if (head->eye && c.found) {
            EXPECT_EQ(*head->eye, c.mid) << c.what;
        }
    }
}

TEST(FindEyeCentre, APupilWithoutHighlightIsNoEye) {
    QImage img = frames::sittingCat();
    frames::fill(img, QRect(24, 16, 2, 2), frames::pupil);
    frames::fill(img, QRect(34, 16, 2, 2), frames::pupil);
    EXPECT_FALSE(detectHead(img, 64, false)->eye);
}

TEST(FindEyeCentre, BoxOutsideTheFrameGivesNothing) {
    const FramePixels px = FramePixels::of(frames::blank(8, 8));
    EXPECT_FALSE(findEyeCentre(px, 0, 4, 20));
}

TEST(HeadCache, EachStripIsDetectedOnceAndLongerCutsOfTheSameRowGetTheirOwnList) {
    const QImage cat = frames::sittingCat();
    const QList<QImage> five(5, cat);
    QList<QImage> twelve(12, cat);
    const int before = headCacheSizeForTesting();
    const auto& a = stripHeads("test_sheet_a", 6, -1, 64, 64, five);
    EXPECT_EQ(a.size(), 5);
    EXPECT_EQ(headCacheSizeForTesting(), before + 1);
    // the same strip again: the cached list, nothing new
    const auto& again = stripHeads("test_sheet_a", 6, -1, 64, 64, five);
    EXPECT_EQ(again.constData(), a.constData()); // the cached list's own data, shared
    EXPECT_EQ(headCacheSizeForTesting(), before + 1);
    // the same row cut with 12 frames: every frame has its head
    const auto& b = stripHeads("test_sheet_a", 6, -1, 64, 64, twelve);
    ASSERT_EQ(b.size(), 12);
    for (const auto& h : b)
        EXPECT_TRUE(h);
    EXPECT_EQ(headCacheSizeForTesting(), before + 2);
}

TEST(HeadCache, FramesWithoutHeadsAreKeptAsNone) {
    const QList<QImage> strip{frames::sittingCat(), frames::blank(), frames::sittingCat()};
    const auto& heads = stripHeads("test_sheet_b", 0, -1, 64, 64, strip);
    ASSERT_EQ(heads.size(), 3);
    EXPECT_TRUE(heads[0]);
    EXPECT_FALSE(heads[1]);
    EXPECT_TRUE(heads[2]);
    const auto& none = stripHeads("test_sheet_c", 0, -1, 64, 64, {});
    EXPECT_TRUE(none.isEmpty());
}

TEST(HeadCache, KeyNamesSheetRowYSizeAndFrameCount) { EXPECT_EQ(headCacheKey("cat_black", 6, -1, 64, 64, 12), "cat_black#6#-1#64#64#12"); }
