/*
 * Pins the accessory catalogue: the priced shop list, the free hidden list, and lookup by id
 * across both. The tests cover list sizes and order, unique ids, art that uses only palette
 * characters, the size of the art in cells, and a few shared colours. Adding or removing a piece
 * means updating the counts here.
 */
#include "app/market/AccessoryCatalogue.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace zovaz;
using Slot = AccessoryDef::Slot;

TEST(AccessoryCatalogue, ShopHoldsTwentyTwoPiecesInOrderAndHiddenOnesAreFree) {
    const auto& shop = accessoryCatalog();
    // Stops the test on a wrong size, so front(), back() and index 2 are only used on a full list.
    ASSERT_EQ(shop.size(), 22);
    EXPECT_EQ(shop.front().id, "party");
    EXPECT_EQ(shop[2].id, "crown");
    EXPECT_EQ(shop.back().id, "fishy");
    for (const AccessoryDef& d : shop)
        EXPECT_GT(d.price, 0) << d.id.toStdString();
    ASSERT_EQ(hiddenAccessories().size(), 6);
    for (const AccessoryDef& d : hiddenAccessories())
        EXPECT_EQ(d.price, 0) << d.id.toStdString();
}

TEST(AccessoryCatalogue, IdsAreUniqueAcrossShopAndHiddenAndEveryArtCharIsKnownOrDot) {
    QSet<QString> ids;
    // The id set is captured by reference and kept across both loops below, so a hidden piece that
    // reuses a shop id fails too.
    auto check = [&](const AccessoryDef& d) {
        EXPECT_FALSE(ids.contains(d.id)) << d.id.toStdString();
        ids.insert(d.id);
        EXPECT_FALSE(d.title.isEmpty());
        // A '.' is a clear cell and needs no palette entry; any other character without one fails.
        for (const QString& row : d.rows)
            for (QChar c : row)
                EXPECT_TRUE(c == '.' || d.pal.contains(c)) << d.id.toStdString() << " " << c.toLatin1();
    };
    for (const auto& d : accessoryCatalog())
        check(d);
    for (const auto& d : hiddenAccessories())
        check(d);
}

TEST(AccessoryCatalogue, LookupFindsShopAndHiddenPiecesAndNothingElse) {
    struct Case {
        const char* id;
        bool found;
        int price;
        Slot slot;
    };
    const Case cases[] = {
        {"crown", true, 60, Slot::head},  {"headphones", true, 0, Slot::ears}, {"beanie", true, 0, Slot::beanie},
        {"shades", true, 30, Slot::eyes}, {"glasses3d", true, 30, Slot::eyes}, {"envelope", true, 0, Slot::mouth},
        {"paper", true, 0, Slot::mouth},  {"photo", true, 0, Slot::mouth},     {"leaf", true, 0, Slot::mouth},
        {"bell", true, 25, Slot::neck},   {"", false, 0, Slot::head},          {"Crown", false, 0, Slot::head},
        {"hat", false, 0, Slot::head},
    };
    for (const Case& c : cases) {
        const auto d = accessoryDef(QString::fromLatin1(c.id));
        // Lookup is exact: "Crown" and the empty id find nothing. In rows with found set to false,
        // the price and slot are fillers that are never compared.
        ASSERT_EQ(d.has_value(), c.found) << c.id;
        if (!d)
            continue;
        EXPECT_EQ(d->price, c.price) << c.id;
        EXPECT_EQ(d->slot, c.slot) << c.id;
    }
}

TEST(AccessoryCatalogue, ArtSizeIsLongestRowByRowCountIncludingBlankRows) {
    struct Case {
        const char* id;
        int cols;
        int rows;
    };
    const Case cases[] = {{"cowboy", 13, 5}, {"halo", 8, 5}, {"crown", 7, 4}, {"headphones", 13, 6}};
    // Columns come from the longest row, and blank rows still count towards the height.
    for (const Case& c : cases) {
        const auto d = accessoryDef(QString::fromLatin1(c.id));
        ASSERT_TRUE(d) << c.id;
        EXPECT_EQ(d->cols(), c.cols) << c.id;
        EXPECT_EQ(d->rowCount(), c.rows) << c.id;
    }
    // With no rows at all the width is still 1, while the row count is 0.
    AccessoryDef empty;
    EXPECT_EQ(empty.cols(), 1);
    EXPECT_EQ(empty.rowCount(), 0);
}

TEST(AccessoryCatalogue, SharedColoursAreTheSameValueEverywhere) {
    // Compared for exact equality, so a gold only slightly different in one piece's palette fails.
    const Rgb gold{0.98, 0.8, 0.22};
    EXPECT_EQ(accessoryDef("crown")->pal.value('y'), gold);
    EXPECT_EQ(accessoryDef("photo")->pal.value('y'), gold);
    EXPECT_EQ(accessoryDef("leaf")->pal.value('o'), (Rgb{1, 0.59, 0.24}));
}
