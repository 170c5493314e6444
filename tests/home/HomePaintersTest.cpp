/*
 * Checks the home window's cards and its market grid by number, comparing pixel counts, sizes,
 * rectangles, texts and positions with values worked out beforehand. The long bones count is
 * painted into an image whose pixels are then scanned; the other cards are simply asked for their
 * geometry or text. The grid runs as a real layout on a host widget that is never shown, so the
 * test sets its geometry by hand before reading where the children went.
 */
#include "app/home/HeaderPlates.h"
#include "app/home/HomeCards.h"
#include "app/home/MakerLogo.h"
#include "app/home/MarketGridLayout.h"
#include "app/home/UsageCard.h"
#include "tests/pixelkit/PixelKitFixture.h"

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zovaz;

TEST(HudCard, BarsFillWholePlatePixels) {
    // A full bar is 49 pixels and a value rounds to the nearest whole pixel: 1 gives 0.49, so 0; 2
    // gives 0.98, so 1; 50 gives 24.5, so 25. Values beyond 0 to 100 are clamped, hence 49 for 150
    // and 0 for -5.
    const std::pair<double, int> cases[] = {{100, 49}, {1, 0}, {2, 1}, {150, 49}, {-5, 0}, {50, 25}};
    for (const auto& [value, pixels] : cases)
        EXPECT_EQ(HudCard::barPixels(value), pixels) << value;
    // Both sizes are whole plate pixels times the scale: 76 x 28 and 66 x 19 at 3.2.
    EXPECT_EQ((HudCard{0, 0, 0, 3.2}.size()), QSizeF(243.2, 89.6));
    EXPECT_EQ((NameBar{QStringLiteral("ZOVAZ"), 3.2}.size()), QSizeF(211.2, 60.8));
}

TEST(HudCard, ALongBonesCountShrinksInsteadOfSpillingOver) {
    test::UiSheetScope atlas;
    const qreal k = 3.2;
    QImage img(QSize(300, 100), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&img);
        HudCard{50, 50, 1234567, k}.paint(p, QPointF(0, 0), 0);
    }
    // Nothing dark right of the count's frame, on the count's line.
    int darkInFrame = 0;
    // At 3.2 this scans rows 60 to 88 from x = 83 on. A pixel is dark when its channels sum to
    // less than 450 of 765, and it must lie left of ceil(185.6) + 1 = 187.
    for (int y = int(19 * k); y < int(28 * k); ++y)
        for (int x = int(26 * k); x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < 450) {
                EXPECT_LT(x, int(std::ceil(58 * k)) + 1) << "at " << x << "," << y;
                ++darkInFrame;
            }
        }
    // Without this, a count that was not drawn at all would pass.
    EXPECT_GT(darkInFrame, 0);
}

TEST(PawPattern, OverflowsByTwoCellsAndShiftsOddRows) {
    // Cells are 96 wide and the grid has two more than fit whole: 100 / 96 gives 1 + 2 = 3, and an
    // empty area still gets 2.
    EXPECT_EQ(PawPattern::grid({100, 100}).cols, 3);
    EXPECT_EQ(PawPattern::grid({100, 100}).rows, 3);
    EXPECT_EQ(PawPattern::grid({0, 0}).cols, 2);
    EXPECT_EQ(PawPattern::grid({0, 0}).rows, 2);
    EXPECT_EQ(PawPattern::centre(0, 3), QPointF(0, 0));
    // With 3 columns, index 4 is row 1, column 1. Row 1 is odd, so its x gains half a cell, 48.
    EXPECT_EQ(PawPattern::centre(4, 3), QPointF(96 + 48, 96));
}

TEST(MakerLogo, StrokesAndShape) {
    // The stroke is 0.06 of the width but at least 1.2: width 10 would give 0.6 and is raised, 40
    // gives 2.4.
    EXPECT_DOUBLE_EQ(VeltoLogo::strokeWidth(20), 1.2);
    EXPECT_DOUBLE_EQ(VeltoLogo::strokeWidth(10), 1.2);
    EXPECT_DOUBLE_EQ(VeltoLogo::strokeWidth(40), 2.4);
    const QPainterPath tri = VeltoLogo::tri(QRectF(0, 0, 20, 16.4));
    EXPECT_EQ(tri.boundingRect(), QRectF(0, 0, 20, 16.4));
    EXPECT_TRUE(tri.contains(QPointF(10, 2)));
    EXPECT_FALSE(tri.contains(QPointF(2, 14))); // it points down
    EXPECT_EQ(VeltoLogo::accessibleName(), QStringLiteral("VELTO CODE"));
}

TEST(DockOrientationCard, TheNoteTakesRoomBelowTheButton) {
    const DockOrientationCardView plain{QString(), 536};
    const DockOrientationCardView noted{DockOrientationCardView::failureNote(), 536};
    EXPECT_GT(noted.height(), plain.height() + 8);
    // The button must not move when the note appears, so the extra height has to come from below
    // it.
    EXPECT_EQ(plain.buttonRect(), noted.buttonRect());
    EXPECT_DOUBLE_EQ(plain.buttonRect().center().x(), 268);
    EXPECT_LE(plain.buttonRect().bottom(), plain.height() - 14);
}

TEST(PurchaseCard, ButtonsSitSideBySideInsideTheCard) {
    test::UiSheetScope atlas;
    const PurchaseCardView card{QStringLiteral("YATAK MAVI"), 40};
    const QRectF whole(QPointF(0, 0), card.size());
    EXPECT_TRUE(whole.contains(card.yesRect()));
    EXPECT_TRUE(whole.contains(card.noRect()));
    EXPECT_FALSE(card.yesRect().intersects(card.noRect()));
    EXPECT_DOUBLE_EQ(card.noRect().left() - card.yesRect().right(), 12);
}

TEST(UsageCard, RowsAndTimes) {
    // The expected texts are Turkish, so the language is pinned for the test.
    test::LanguageScope turkish(L10n::Lang::tr);
    EXPECT_EQ(UsageCard::timeText(75), QStringLiteral("1 sa 15 dk"));
    EXPECT_EQ(UsageCard::timeText(59), QStringLiteral("59 dk"));
    EXPECT_EQ(UsageCard::timeText(60), QStringLiteral("1 sa 0 dk"));
    UsageStats stats;
    stats.addSeconds(QStringLiteral("Brief"), 50);
    EXPECT_TRUE(UsageCard::of(stats, 536).rows.empty()); // under a minute: not listed
    const qreal empty = UsageCard::of(stats, 536).height();
    for (const auto& [app, min] : {std::pair{"A", 10}, std::pair{"B", 30}, std::pair{"C", 20}, std::pair{"D", 5}})
        stats.addSeconds(QString::fromLatin1(app), min * 60);
    // Rows are the three longest times in descending order, so B 30, C 20, A 10; D with 5 minutes
    // drops out.
    const UsageCard card = UsageCard::of(stats, 536);
    ASSERT_EQ(card.rows.size(), 3u);
    EXPECT_EQ(card.rows[0], (UsageStats::TopApp{QStringLiteral("B"), 30}));
    EXPECT_EQ(card.rows[2], (UsageStats::TopApp{QStringLiteral("A"), 10}));
    EXPECT_GT(card.height(), empty);
}

TEST(MarketGridLayout, RowsAsTallAsTheirTallestCard) {
    QWidget host;
    auto* grid = new MarketGridLayout(100, 10, &host);
    const int heights[] = {40, 60, 50, 30, 30, 30, 20};
    QList<QWidget*> cards;
    for (int h : heights) {
        auto* w = new QWidget;
        w->setFixedSize(90, h);
        grid->addWidget(w);
        cards << w;
    }
    // 320 holds exactly three columns, 3 * 100 + 2 * 10. The seven cards make rows of 3, 3 and 1
    // with heights 60, 30 and 20, and the two gaps lie between rows, with none after the last.
    EXPECT_EQ(grid->heightForWidth(320), 60 + 30 + 20 + 2 * 10);
    EXPECT_EQ(grid->sizeHint().width(), 320); // three columns when no width is given
    grid->setGeometry(QRect(0, 0, 320, 200));
    EXPECT_EQ(cards[1]->geometry(), QRect(110, 0, 90, 60));
    EXPECT_EQ(cards[3]->geometry().topLeft(), QPoint(0, 70));
    EXPECT_EQ(cards[6]->geometry().topLeft(), QPoint(0, 110));
    grid->setGeometry(QRect(0, 0, 319, 200)); // two columns of 154.5
    // One pixel less drops a column: (319 - 10) / 2 = 154.5, so the second column starts at 164.5,
    // rounded to 165.
    EXPECT_EQ(cards[1]->geometry().topLeft(), QPoint(165, 0));
    EXPECT_EQ(cards[2]->geometry().topLeft(), QPoint(0, 70));

    QWidget none;
    auto* empty = new MarketGridLayout(100, 10, &none);
    EXPECT_EQ(empty->heightForWidth(320), 0);
}
