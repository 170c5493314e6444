/*
 * Looks up the texts that decorations, achievements, accessories and cat skins show to the user as
 * keys of the phrase table. Each test takes the table once, walks one catalogue and tries the
 * texts exactly as written, so a title whose words could only be translated one by one still
 * fails. No language is set and nothing is translated, so the tests share no state and can run in
 * any order. A failed check prints the entry's id and does not stop the walk, so one run lists all
 * missing rows.
 */
#include "app/art/Skins.h"
#include "app/life/Achievements.h"
#include "app/localisation/L10n.h"
#include "app/market/AccessoryCatalogue.h"
#include "app/room/DecorCatalogue.h"

#include <gtest/gtest.h>

using namespace zovaz;

// The catalogues choose their own names; each must be a row of the phrase table,
// or it is shown in Turkish whatever the language.
TEST(CatalogueTexts, DecorationTitlesTranslate) {
    const auto& phrases = L10n::phraseTable();
    for (const Decor& d : decorCatalog())
        EXPECT_TRUE(phrases.contains(d.title)) << d.id.toStdString() << " " << d.title.toStdString();
}

TEST(CatalogueTexts, AchievementTextsTranslate) {
    const auto& phrases = L10n::phraseTable();
    for (const Achievement& a : achievementCatalog()) {
        EXPECT_TRUE(phrases.contains(a.title)) << a.id.toStdString() << " " << a.title.toStdString();
        EXPECT_TRUE(phrases.contains(a.desc)) << a.id.toStdString() << " " << a.desc.toStdString();
        // An achievement may come without this text; only one that has it needs a row.
        if (!a.unlockText.isEmpty()) {
            EXPECT_TRUE(phrases.contains(a.unlockText)) << a.id.toStdString() << " " << a.unlockText.toStdString();
        }
    }
}

TEST(CatalogueTexts, AccessoryTitlesTranslate) {
    const auto& phrases = L10n::phraseTable();
    // The hidden accessories are a list of their own, joined to a local copy so that their titles
    // are checked too.
    QList<AccessoryDef> all = accessoryCatalog();
    all += hiddenAccessories();
    for (const AccessoryDef& a : all)
        EXPECT_TRUE(phrases.contains(a.title)) << a.id.toStdString() << " " << a.title.toStdString();
}

TEST(CatalogueTexts, SkinTitlesAndSeasonsTranslate) {
    const auto& phrases = L10n::phraseTable();
    for (const CatSkin& skin : allSkins()) {
        if (skin.id == QStringLiteral("zovaz"))
            continue; // the default cat is called by its own name
        EXPECT_TRUE(phrases.contains(skin.title)) << skin.id.toStdString() << " " << skin.title.toStdString();
        // The label is a key apart from the title, and a skin without a season has none.
        if (skin.season) {
            EXPECT_TRUE(phrases.contains(skin.season->label)) << skin.id.toStdString();
        }
    }
}
