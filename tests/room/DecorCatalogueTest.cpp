/*
 * Pins the decoration catalogue to its data: row order and section sizes, the limits a row must
 * keep, the id prefixes, and lookup by id or by category name. The tests read one constant table,
 * directly or through its lookups, and share no other state. Row numbers and totals are written
 * out here, so adding, removing or moving a row means changing the section counts, the indexes and
 * the totals together.
 */
#include "app/room/DecorCatalogue.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include "support/QtPrinting.h"

using namespace zovaz;

TEST(DecorCatalogue, CategoriesHoldTheirEntriesInTableOrder) {
    const auto& all = decorCatalog();
    // Rows up to 115 are indexed below, so a wrong size has to stop the test here. The section
    // counts add up to the same number: 6 + 19 + 10 + 10 + 18 + 24 + 29 = 116.
    ASSERT_EQ(all.size(), 116);
    const std::pair<DecorCat, int> sections[] = {{DecorCat::bed, 6},    {DecorCat::climb, 19}, {DecorCat::furniture, 10},
                                                 {DecorCat::plant, 10}, {DecorCat::bowl, 18},  {DecorCat::toy, 24},
                                                 {DecorCat::wall, 29}};
    // The table is already grouped: walking it meets each section once, in case order.
    int i = 0;
    // `i` runs on across the sections: beds are rows 0 to 5, climbing things 6 to 24, and so on to
    // the wall things at 87 to 115.
    for (auto [cat, count] : sections) {
        for (int k = 0; k < count; ++k, ++i)
            EXPECT_EQ(all[i].cat, cat) << "row " << i;
    }
    EXPECT_EQ(allDecorCats().size(), 7);
    EXPECT_EQ(all.first().id, "bed0");
    // Bowls start at row 45 (6 + 19 + 10 + 10), so row 50 is the sixth of them.
    EXPECT_EQ(all[50].id, "bowlf5");
    EXPECT_EQ(all.last().id, "plantpic");
}

TEST(DecorCatalogue, InvariantsOfTheData) {
    QSet<QString> ids;
    QMap<DecorCat, int> onDock;
    for (const Decor& d : decorCatalog()) {
        const std::string id = d.id.toStdString();
        // Tested before the insert, so the second row with the same id fails.
        EXPECT_FALSE(ids.contains(d.id)) << id;
        ids.insert(d.id);
        EXPECT_EQ(d.wall, d.cat == DecorCat::wall) << id;
        EXPECT_GE(d.price, 5) << id;
        EXPECT_LE(d.price, 70) << id;
        EXPECT_GT(d.rect.width(), 0) << id;
        EXPECT_GT(d.rect.height(), 0) << id;
        // titles: upper-case ASCII, at most 15 bytes
        EXPECT_LE(d.title.toUtf8().size(), 15) << id;
        EXPECT_FALSE(d.title.isEmpty()) << id;
        for (QChar c : d.title)
            EXPECT_TRUE(c == u' ' || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) << id;
        // ids: a short ASCII word, letters and digits only
        for (QChar c : d.id)
            EXPECT_TRUE(c.unicode() < 128 && c.isLetterOrNumber()) << id;
        // A dock scale of 0 leaves a row out of the count. The rest give 19 + 10 + 9 = 38, the
        // size of dockDecorCatalog() below.
        if (d.dockScale > 0)
            ++onDock[d.cat];
    }
    EXPECT_EQ(onDock.value(DecorCat::climb), 19);
    EXPECT_EQ(onDock.value(DecorCat::plant), 10);
    EXPECT_EQ(onDock.value(DecorCat::toy), 9);
    EXPECT_EQ(onDock.size(), 3);
    EXPECT_EQ(dockDecorCatalog().size(), 38);
}

TEST(DecorCatalogue, WallGroupsAreFoundByTheirPrefixes) {
    // The room recognises cornices by "curt" and picture frames by "frame".
    QStringList curt, frame;
    for (const Decor& d : decorCatalog()) {
        if (d.id.startsWith("curt"))
            curt << d.title;
        if (d.id.startsWith("frame"))
            frame << d.id;
    }
    EXPECT_EQ(curt, (QStringList{"KORNIJ 1", "KORNIJ 2", "KORNIJ 3"}));
    EXPECT_EQ(frame.size(), 9);
    // Nine frames in all and nine rows here: no frame stands outside rows 104 to 112.
    for (int i = 104; i <= 112; ++i)
        EXPECT_TRUE(decorCatalog()[i].id.startsWith("frame")) << i;
    for (int i = 95; i <= 97; ++i)
        EXPECT_TRUE(decorCatalog()[i].id.startsWith("curt")) << i;
}

TEST(DecorCatalogue, LookupByID) {
    // ids that other parts of the program store or unlock
    for (const char* id : {"bed0", "bed5", "bowlf0", "bowlf4", "bowlf5", "bowlw0", "win0", "condo1", "plantS4", "sleepcat"})
        EXPECT_NE(findDecor(id), nullptr) << id;
    // The match is exact: the empty id, another letter case and a number one past the last give
    // null.
    for (const char* id : {"", "bed6", "Bed0", "bowlf6"})
        EXPECT_EQ(findDecor(id), nullptr) << id;
    EXPECT_EQ(decorByID().size(), 116);
    const Decor* condo = findDecor("condo1");
    ASSERT_NE(condo, nullptr);
    EXPECT_EQ(condo->title, "KONAK SEFTALI");
    EXPECT_EQ(condo->rect, QRectF(741, 484, 55, 92));
    EXPECT_EQ(condo->price, 45);
    EXPECT_DOUBLE_EQ(condo->dockScale, 0.9);
    EXPECT_TRUE(starterDecorIDs().isEmpty());
}

TEST(DecorCatalogue, CategoryFromRawValue) {
    EXPECT_EQ(decorCatFromRawValue("wall"), DecorCat::wall);
    EXPECT_EQ(decorCatFromRawValue("furniture"), DecorCat::furniture);
    for (const char* raw : {"Wall", "", "walls", " bed"})
        EXPECT_EQ(decorCatFromRawValue(raw), std::nullopt) << raw;
    for (DecorCat c : allDecorCats())
        EXPECT_EQ(decorCatFromRawValue(decorCatRawValue(c)), c);
}
