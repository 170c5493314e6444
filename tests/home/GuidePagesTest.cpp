/*
 * Checks the guide's fixed list of pages against a table of expected animation strips and titles,
 * and the rule that turns a position into the page shown. Both tests count on nine pages, so
 * adding or removing one means changing the table and the limits together.
 */
#include "app/home/GuidePages.h"
#include "app/localisation/L10n.h"

#include <gtest/gtest.h>

using namespace zovaz;

// The nine pages play these rows of the cat sheets, with these frames and rates,
// and every title and body has its row in the phrase table.
TEST(GuidePages, StripsAndTexts) {
    struct Row {
        int row, frames;
        double fps;
        const char* title;
    };
    const Row rows[] = {{0, 6, 6, "ZOVAZ KIM"},
                        {12, 8, 6, "MENU"},
                        {10, 4, 4, "BAKIM"},
                        {11, 4, 6, "KILCIK"},
                        {18, 7, 10, "MARKET"},
                        {4, 10, 8, "DUZENLEME"},
                        {3, 4, 2, "ODAK VE KAFES"},
                        {13, 2, 3, "ZOVAZ SENI IZLER"},
                        {14, 4, 6, "BASARIM VE IPUCLARI"}};
    // The loop indexes both lists with the same i, so a differing count has to stop the test here.
    ASSERT_EQ(guidePages().size(), std::size(rows));
    for (int i = 0; i < guidePages().size(); ++i) {
        const GuidePage& p = guidePages()[i];
        SCOPED_TRACE(p.title.toStdString());
        EXPECT_EQ(p.title, QString::fromLatin1(rows[i].title));
        EXPECT_EQ(p.anim.sheet, kCurrentSkinSheet);
        EXPECT_EQ(p.anim.row, rows[i].row);
        EXPECT_EQ(p.anim.frames, rows[i].frames);
        EXPECT_DOUBLE_EQ(p.anim.fps, rows[i].fps);
        EXPECT_EQ(p.anim.w, 64);
        EXPECT_EQ(p.anim.h, 64);
        EXPECT_EQ(p.anim.y, -1);
        EXPECT_TRUE(L10n::phraseTable().contains(p.title));
        EXPECT_TRUE(L10n::phraseTable().contains(p.body));
    }
}

// With nine pages the last index is 8: position 12 shows page 8 and counts as last, while 7 does
// not.
TEST(GuidePages, APositionPastTheEndShowsTheLastPage) {
    EXPECT_EQ(guideShownPage(0), 0);
    EXPECT_FALSE(guideIsLastPage(7));
    EXPECT_EQ(guideShownPage(8), 8);
    EXPECT_TRUE(guideIsLastPage(8));
    EXPECT_EQ(guideShownPage(12), 8);
    EXPECT_TRUE(guideIsLastPage(12));
}
