/*
 * Pins down the skin catalogue and the lookups built on it: order, ids and sheets, special moves,
 * seasonal windows, the choice of the current skin and the row changes for small sheets. Most
 * checks address skins by position, adults at 0 to 29 and kittens at 30 to 42, so inserting or
 * reordering a skin breaks them. The current skin id and the facts given to Profile are global
 * state; tests that set them clear them again, so that no choice leaks into the next test.
 */
#include "app/art/Skins.h"
#include "app/profile/Profile.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace zovaz;

namespace {

// Makes the given id the current skin for the life of the object. The installed lambda captures
// this and reads id_ on each call, so the object must stay where it was built and must not be
// copied.
struct WearSkin {
    explicit WearSkin(QString id) : id_(std::move(id)) {
        setCurrentSkinIdSource([this] { return id_; });
    }
    // Clears the source instead of restoring an earlier one: after nested objects no skin is
    // chosen, whichever was set first.
    ~WearSkin() { setCurrentSkinIdSource({}); }
    QString id_;
};

} // namespace

TEST(Skins, CatalogueIsAdultsThenKittens) {
    const auto& all = allSkins();
    // Stops the test when the size is wrong, since the fixed indexes below would run past the end.
    ASSERT_EQ(all.size(), 43);
    EXPECT_EQ(kittenSkins().size(), 13);
    EXPECT_EQ(all.mid(30), kittenSkins());
    QSet<QString> ids, sheets;
    for (const CatSkin& s : all) {
        ids.insert(s.id);
        sheets.insert(s.sheet);
        EXPECT_FALSE(s.title.isEmpty()) << s.id.toStdString();
        EXPECT_EQ(s.title, s.title.toUpper()) << s.id.toStdString();
    }
    // Sets drop duplicates, so a full count of 43 proves that no two skins share an id or, below,
    // a sheet.
    EXPECT_EQ(ids.size(), 43);
    EXPECT_EQ(sheets.size(), 43);
    // the places and names the rest of the system relies on
    const QList<std::pair<int, const char*>> fixed{{0, "zovaz"},     {1, "black"}, {2, "grey"},       {4, "orange"},   {5, "white"},
                                                   {6, "halloween"}, {7, "santa"}, {8, "pumpkin"},    {9, "winter"},   {12, "robot"},
                                                   {26, "ghost"},    {29, "math"}, {30, "kit_plain"}, {35, "kit_red"}, {40, "pix_noel"}};
    for (const auto& [index, id] : fixed)
        EXPECT_EQ(all[index].id, QLatin1String(id)) << index;
    EXPECT_EQ(all[0].sheet, QLatin1String("zovaz"));
    EXPECT_EQ(all[3].sheet, QLatin1String("cat_greywhite"));
    EXPECT_EQ(all[36].sheet, QLatin1String("kitten_yellow"));
    EXPECT_EQ(all[37].title, QLatin1String("YAVRU TURUNCU"));
    // The 13 kittens fall into two families by sheet prefix: nine kitten_ sheets, then four
    // pixcat_ sheets. Both are remapped, but with different rows.
    for (int i = 30; i < 39; ++i)
        EXPECT_TRUE(all[i].sheet.startsWith(QLatin1String("kitten_"))) << i;
    for (int i = 39; i < 43; ++i)
        EXPECT_TRUE(all[i].sheet.startsWith(QLatin1String("pixcat_"))) << i;
}

TEST(Skins, SpecialMovesFollowTheirSets) {
    const auto& all = allSkins();
    int withMoves = 0;
    for (const CatSkin& s : all.mid(0, 30)) {
        if (!s.specials.isEmpty())
            ++withMoves;
        // Moves name the default sheet even for skins that have a sheet of their own.
        for (const SpecialMove& m : s.specials)
            EXPECT_EQ(m.anim.sheet, QLatin1String("zovaz"));
    }
    EXPECT_EQ(withMoves, 24);
    const CatSkin& witch = all[6];
    ASSERT_EQ(witch.specials.size(), 3);
    // The values after the sheet are row, frames, fps, width, height and y. Rows 19 and 20 are
    // taller than 64 here, so y cannot be row * 64: row 20 starts at 1216 + 88 = 1304, and row 22
    // lies at 1468 instead of 1408.
    EXPECT_EQ(witch.specials[0], (SpecialMove{SpriteAnim{"zovaz", 19, 6, 10, 128, 88, 1216}, 4.5, true}));
    EXPECT_EQ(witch.specials[1], (SpecialMove{SpriteAnim{"zovaz", 20, 6, 6, 96, 70, 1304}, 5.0, false}));
    EXPECT_EQ(witch.specials[2], (SpecialMove{SpriteAnim{"zovaz", 22, 8, 8, 64, 64, 1468}, 3.6, false}));
    // Santa's list begins at row 20 because its row 19 is the eating strip held in specialAnims().
    EXPECT_EQ(all[7].specials, (QList<SpecialMove>{{SpriteAnim{"zovaz", 20, 8, 5, 64, 64, 1280}, 4.0, false}}));
    // set A: rows 19, 20, 22 with the skin's own timings
    const CatSkin& astro = all[13];
    ASSERT_EQ(astro.specials.size(), 3);
    EXPECT_EQ(astro.specials[0], (SpecialMove{SpriteAnim{"zovaz", 19, 8, 6, 64, 64, 1216}, 3.5, true}));
    EXPECT_EQ(astro.specials[1].anim.row, 20);
    EXPECT_EQ(astro.specials[2].anim, (SpriteAnim{"zovaz", 22, 8, 8, 64, 64, 1408}));
    EXPECT_TRUE(all[23].specials[0].flies);
    EXPECT_EQ(all[12].specials[1].anim.fps, 12);
    const CatSkin& math = all[29];
    ASSERT_EQ(math.specials.size(), 19);
    // The list order is not the row order: 22 follows 25, and row 21 is left out. Anything that
    // picks a move by index depends on this order.
    const int rows[19] = {19, 20, 23, 24, 25, 22, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38};
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(math.specials[i].anim.row, rows[i]);
        EXPECT_EQ(math.specials[i].anim.y, rows[i] * 64);
    }
    EXPECT_EQ(math.specials[10].anim.fps, 3);
}

TEST(Skins, SpecialStripsBelongToAdultSkins) {
    const auto& table = specialAnims();
    EXPECT_EQ(table.size(), 24);
    QSet<QString> adults;
    for (const CatSkin& s : allSkins().mid(0, 30))
        adults.insert(s.id);
    for (auto it = table.begin(); it != table.end(); ++it) {
        EXPECT_TRUE(adults.contains(it.key())) << it.key().toStdString();
        // Santa's strip differs in row, y and speed, so it is compared whole after the loop.
        if (it.key() == QLatin1String("santa"))
            continue;
        // Row 21 is normally at 21 * 64 = 1344. On the halloween sheet the taller rows above push
        // it down to 1404, which is 64 above its row 22 at 1468.
        EXPECT_EQ(it->y, it.key() == QLatin1String("halloween") ? 1404 : 1344);
        EXPECT_EQ(it->row, 21);
        EXPECT_EQ(it->frames, 8);
        EXPECT_EQ(it->fps, 8);
    }
    // santa eats its cookie on its first extra row, more slowly
    EXPECT_EQ(table.value(QStringLiteral("santa")), (SpriteAnim{"zovaz", 19, 8, 5, 64, 64, 1216}));
}

TEST(Skins, CurrentSkinFallsBackToTheDefaultCat) {
    const QList<std::pair<const char*, const char*>> cases{
        {"", "zovaz"}, {"nope", "zovaz"}, {"black", "black"}, {"kit_red", "kit_red"}, {"BLACK", "zovaz"}};
    for (const auto& [id, expected] : cases) {
        // Built inside the loop so that each id is cleared before the next one is set. Ids match
        // by exact case: "BLACK" is unknown and falls back to the default.
        WearSkin wear(QString::fromLatin1(id));
        EXPECT_EQ(currentSkin().id, QLatin1String(expected)) << id;
    }
    // With no source installed at all the result is the same default as for an unknown id.
    setCurrentSkinIdSource({});
    EXPECT_EQ(currentSkin().id, QLatin1String("zovaz"));
    ASSERT_EQ(starterSkins().size(), 2);
    EXPECT_EQ(starterSkins()[0].id, QLatin1String("zovaz"));
    EXPECT_EQ(starterSkins()[1].id, QLatin1String("black"));
}

TEST(Skins, SeasonWindows) {
    // Start month and day, then end month and day, both days included. This window starts later in
    // the year than it ends, so a date is inside when it is on or after 1 December or on or before
    // 28 February; the year plays no part.
    const CatSkin::Season winter{12, 1, 2, 28, "W"};
    const CatSkin::Season autumn{10, 10, 11, 5, "A"};
    const QList<std::tuple<CatSkin::Season, QDate, bool>> cases{
        {winter, QDate(2026, 1, 15), true},  {winter, QDate(2026, 12, 1), true},   {winter, QDate(2026, 2, 28), true},
        {winter, QDate(2026, 3, 1), false},  {winter, QDate(2026, 11, 30), false}, {autumn, QDate(2026, 11, 5), true},
        {autumn, QDate(2026, 10, 9), false}, {autumn, QDate(2026, 10, 10), true},  {autumn, QDate(2026, 11, 6), false},
    };
    for (const auto& [season, date, inside] : cases)
        EXPECT_EQ(season.contains(date), inside) << date.toString().toStdString();
    EXPECT_EQ((CatSkin::Season{11, 25, 1, 6, ""}.displayLabel("en")), QStringLiteral("25 NOV - 6 JAN"));
    // the seasonal skins carry their windows; 6 and 8 share a label, and 7, 10 and 11 another
    const auto& all = allSkins();
    EXPECT_EQ(all[6].season->label, all[8].season->label);
    EXPECT_EQ(all[7].season->label, all[10].season->label);
    EXPECT_EQ(all[7].season->label, all[11].season->label);
    // The label is taken from the skin itself, so this comparison tests only the four dates.
    EXPECT_EQ(*all[9].season, (CatSkin::Season{12, 1, 2, 28, all[9].season->label}));
    EXPECT_FALSE(all[12].season.has_value());
}

TEST(Skins, RemapForSmallSheets) {
    const SpriteAnim row4{"zovaz", 4, 10, 8, 64, 64, -1};
    const SpriteAnim row7{"zovaz", 7, 12, 8, 64, 64, -1};
    const SpriteAnim special{"zovaz", 21, 8, 8, 64, 64, 1344};
    const SpriteAnim other{"cat_bath", 2, 7, 6, 64, 64, -1};
    // For a small sheet, row, frame count, cell size and y change while the fps stays: row 4
    // becomes row 5 at 5 * 32 = 160 on kitten_ sheets and row 1 at 32 on pixcat_ sheets. A strip
    // comes back unchanged if the sheet is a full-size one, its row has no small counterpart (row
    // 7), it is a special with its own y, or it names a sheet other than the default.
    const QList<std::tuple<SpriteAnim, const char*, SpriteAnim>> cases{
        {row4, "kitten_blue", SpriteAnim{"zovaz", 5, 12, 8, 32, 32, 160}},
        {row4, "pixcat_noel", SpriteAnim{"zovaz", 1, 15, 8, 32, 32, 32}},
        {row4, "cat_black", row4},
        {row7, "kitten_blue", row7},
        {row7, "pixcat_noel", row7},
        {special, "kitten_blue", special},
        {other, "kitten_blue", other},
        {SpriteAnim{"zovaz", 2, 1, 1, 64, 64, -1}, "kitten_red", SpriteAnim{"zovaz", 6, 1, 1, 32, 32, 192}},
        {SpriteAnim{"zovaz", 14, 4, 6, 64, 64, -1}, "pixcat_devil", SpriteAnim{"zovaz", 0, 9, 6, 32, 32, 0}},
    };
    for (const auto& [in, sheet, out] : cases)
        EXPECT_EQ(remapAnimForSkin(in, QString::fromLatin1(sheet)), out) << sheet << " row " << in.row;
    // without a sheet the current skin's decides
    WearSkin wear("kit_plain");
    EXPECT_EQ(remapAnimForSkin(row4).row, 5);
    EXPECT_DOUBLE_EQ(skinScale(100), 65);
    // Replaces the kitten as current skin while wear is still alive, so the same calls now return
    // the strip and the size unchanged.
    WearSkin adult("gold");
    EXPECT_EQ(remapAnimForSkin(row4), row4);
    EXPECT_DOUBLE_EQ(skinScale(100), 100);
}

TEST(Skins, ProfileLearnsTheCatalogue) {
    // Has to run before the lookups, as it hands the catalogue to Profile.
    installSkinCatalogue();
    const auto& facts = Profile::skinFacts();
    // Both kitten families count as kittens. An unknown id resolves to the default cat and is
    // neither kitten nor special.
    const QList<std::tuple<const char*, const char*, bool, bool>> cases{
        // id, worn, kitten, special
        {"kit_red", "kit_red", true, false}, {"pix_noel", "pix_noel", true, false}, {"santa", "santa", false, true},
        {"robot", "robot", false, true},     {"black", "black", false, false},      {"nope", "zovaz", false, false},
    };
    for (const auto& [id, worn, kitten, special] : cases) {
        EXPECT_EQ(facts.resolve(id), QLatin1String(worn)) << id;
        EXPECT_EQ(facts.isKitten(id), kitten) << id;
        EXPECT_EQ(facts.isSpecial(id), special) << id;
    }
    // The facts are global, so they are emptied to keep the catalogue out of later tests.
    Profile::setSkinFacts({});
}
