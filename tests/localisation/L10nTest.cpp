#include "app/localisation/L10n.h"
#include "app/localisation/PreferredLanguages.h"
#include "platform/core/Defaults.h"
#include "tests/localisation/Utf8Text.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace zovaz;
using namespace zovaz::test;
using L10n::Lang;

namespace {

// An in-memory store and a fixed list of system languages for every test.
class Localisation : public ::testing::Test {
protected:
    Defaults store;
    FixedLanguages system;

    void SetUp() override {
        Defaults::setShared(&store);
        PreferredLanguages::setShared(&system);
    }
    void TearDown() override {
        L10n::setLanguage(Lang::tr);
        PreferredLanguages::setShared(nullptr);
        Defaults::setShared(nullptr);
    }
};

} // namespace

TEST_F(Localisation, RawValuesRoundTripAndNothingElseParses) {
    for (Lang lang : L10n::allCases)
        EXPECT_EQ(L10n::fromRawValue(L10n::rawValue(lang)), lang);
    EXPECT_EQ(L10n::rawValue(Lang::automatic), QStringLiteral("auto"));
    for (const char* foreign : {"", "xx", "EN", "Auto", "fr-FR", "zh_CN", " en", "automatic"})
        EXPECT_FALSE(L10n::fromRawValue(s(foreign)).has_value()) << foreign;
}

TEST_F(Localisation, TranslateFollowsTheLookupRules) {
    ASSERT_FALSE(L10n::phraseTable().contains(s("MOR KEDI")));
    ASSERT_FALSE(L10n::phraseTable().contains(s("AGAC")));
    ASSERT_TRUE(L10n::wordTable().contains(s("AGAC")));
    struct Case {
        Lang lang;
        const char* text;
        const char* expected;
    } cases[] = {
        {Lang::tr, "Mama ver", "Mama ver"},
        {Lang::tr, "MOR KEDI", "MOR KEDI"},
        {Lang::en, "Mama ver", "Feed"},
        {Lang::fr, "Uyut / Uyandır", "Endormir / Réveiller"},
        // other case: no phrase row and no word key
        {Lang::en, "mama ver", "mama ver"},
        // the word pass
        {Lang::en, "MOR KEDI", "PURPLE CAT"},
        {Lang::es, "MOR KEDI", "MORADO GATO"},
        {Lang::zh, "MOR KEDI", "紫色猫咪"},
        {Lang::hi, "MOR KEDI", "बैंगनी बिल्ली"},
        {Lang::en, "MOR  KEDI ", "PURPLE CAT"},
        {Lang::en, "  MOR KEDI", "PURPLE CAT"},
        {Lang::en, "MOR 3", "PURPLE 3"},
        {Lang::zh, "MOR 3", "紫色3"},
        // found pieces keep unknown neighbours as they are
        {Lang::en, "MOR ZZZ! KEDI", "PURPLE ZZZ! CAT"},
        // no piece found: the input with its spacing
        {Lang::en, "ZZZ  YYY ", "ZZZ  YYY "},
        // one word never goes through the word table
        {Lang::en, "AGAC", "AGAC"},
        {Lang::en, " AGAC ", " AGAC "},
        // only U+0020 splits
        {Lang::en, "MOR\tKEDI", "MOR\tKEDI"},
        {Lang::en, "MOR\u00a0KEDI", "MOR\u00a0KEDI"},
        {Lang::en, "", ""},
        {Lang::en, "Bu metin hiçbir tabloda yok", "Bu metin hiçbir tabloda yok"},
        {Lang::en, "LANGUAGE", "LANGUAGE"},
        {Lang::zh, "LANGUAGE", "LANGUAGE"},
        // canonically equal to a key: "Çıkış" with a combining cedilla
        {Lang::en, "C\u0327\u0131k\u0131s\u0327", "Quit"},
        {Lang::en, "%@ ODASI", "%@'S ROOM"},
        {Lang::es, "%@ ODASI", "CUARTO DE %@"},
    };
    for (const Case& c : cases) {
        L10n::setLanguage(c.lang);
        EXPECT_EQ(L10n::translate(s(c.text)), s(c.expected)) << L10n::rawValue(c.lang).toStdString() << " \"" << c.text << "\"";
    }
}

TEST_F(Localisation, ComposedTextsTranslateTheirPiecesThenPutThemInTheLanguagesOrder) {
    // An achievement: the title is a row of its own; put after "BASARIM: " it
    // would be a text no row has, and half of it would stay Turkish.
    const QString achievement = L10n::compose(s("BASARIM: %@"), {s("ILK MAMA")});
    // The partner's cat by its name, which is the user's own even when it is a word of the tables.
    const QString gift = L10n::compose(s("%@ %@"), {L10n::verbatim(s("KEDI %@")), s("sana kalp gönderdi")});
    const QString room = L10n::compose(s("%@ ODASI"), {L10n::verbatim(s("MIRNAV"))});
    struct Case {
        Lang lang;
        QString text;
        const char* expected;
    } cases[] = {
        {Lang::tr, achievement, "BASARIM: ILK MAMA"},
        {Lang::en, achievement, "ACHIEVEMENT: FIRST MEAL"},
        {Lang::zh, achievement, "成就：第一顿饭"},
        {Lang::tr, gift, "KEDI %@ sana kalp gönderdi"},
        {Lang::en, gift, "KEDI %@ sent you a heart"},
        {Lang::es, room, "CUARTO DE MIRNAV"},
        {Lang::en, room, "MIRNAV'S ROOM"},
        // a template no row has is filled as written
        {Lang::fr, L10n::compose(s("%@ +%@"), {s("ODAK BITTI!"), L10n::verbatim(s("5"))}), "CONCENTRATION FINIE ! +5"},
    };
    for (const Case& c : cases) {
        L10n::setLanguage(c.lang);
        EXPECT_EQ(L10n::translate(c.text), s(c.expected)) << L10n::rawValue(c.lang).toStdString();
    }
    EXPECT_TRUE(L10n::isComposed(achievement));
    EXPECT_FALSE(L10n::isComposed(s("BASARIM: ILK MAMA")));
    // More values than holes are dropped; fewer leave the rest of the holes.
    EXPECT_EQ(L10n::fill(s("%@ / %@"), {s("a")}), s("a / %@"));
    EXPECT_EQ(L10n::fill(s("%@"), {s("a"), s("b")}), s("a"));
}

TEST_F(Localisation, EveryRowTranslatesInItsLanguageAndStaysTurkishInTurkish) {
    const Lang columns[] = {Lang::en, Lang::es, Lang::fr, Lang::zh, Lang::hi};
    for (int column = 0; column < 5; ++column) {
        L10n::setLanguage(columns[column]);
        const auto& phrases = L10n::phraseTable();
        for (auto it = phrases.cbegin(); it != phrases.cend(); ++it)
            EXPECT_EQ(L10n::translate(it.key()), it.value()[column]) << it.key().toStdString();
        // every word key inside a text of two words
        const auto& words = L10n::wordTable();
        const QString sep = columns[column] == Lang::zh ? QString() : QStringLiteral(" ");
        for (auto it = words.cbegin(); it != words.cend(); ++it) {
            const QString text = it.key() + QStringLiteral(" 7");
            if (!phrases.contains(text)) {
                EXPECT_EQ(L10n::translate(text), it.value()[column] + sep + QStringLiteral("7"));
            }
        }
    }
    L10n::setLanguage(Lang::tr);
    for (auto it = L10n::phraseTable().cbegin(); it != L10n::phraseTable().cend(); ++it)
        EXPECT_EQ(L10n::translate(it.key()), it.key());
}

TEST_F(Localisation, StoredChoiceIsWrittenAndReadAsItsRawValue) {
    const QString key = QString::fromLatin1(L10n::kLanguageKey);
    EXPECT_EQ(L10n::storedLanguage(), Lang::automatic);
    for (Lang lang : L10n::allCases) {
        L10n::setLanguage(lang);
        EXPECT_EQ(store.text(key), L10n::rawValue(lang));
        EXPECT_EQ(L10n::storedLanguage(), lang);
    }
    store.setText(key, s("xx"));
    EXPECT_EQ(L10n::storedLanguage(), Lang::automatic);
    store.setText(key, s("FR"));
    EXPECT_EQ(L10n::storedLanguage(), Lang::automatic);
    store.setInteger(key, 3);
    EXPECT_EQ(L10n::storedLanguage(), Lang::automatic);
}

TEST_F(Localisation, ResolutionPrefersTheStoredLanguageThenTheSystemsThenEnglish) {
    const QString key = QString::fromLatin1(L10n::kLanguageKey);
    struct Case {
        const char* stored; // nullptr: absent
        QStringList system;
        Lang expected;
    } cases[] = {
        {nullptr, {s("de-DE"), s("fr-FR")}, Lang::fr},
        {nullptr, {s("pt-BR")}, Lang::en},
        {nullptr, {}, Lang::en},
        {nullptr, {s("zh-Hans-CN")}, Lang::zh},
        {nullptr, {s("HI-IN")}, Lang::hi},
        {nullptr, {s("tr-TR"), s("en-US")}, Lang::tr},
        {nullptr, {s("en-GB"), s("tr-TR")}, Lang::en},
        {nullptr, {s("es_ES"), s("fr")}, Lang::es},
        {"auto", {s("fr-CA")}, Lang::fr},
        {"xx", {s("de"), s("hi")}, Lang::hi},
        {"EN", {s("fr")}, Lang::fr},
        {"tr", {s("fr")}, Lang::tr},
        {"zh", {s("en")}, Lang::zh},
        {"en", {s("tr")}, Lang::en},
    };
    for (const Case& c : cases) {
        if (c.stored)
            store.setText(key, s(c.stored));
        else
            store.remove(key);
        system.set(c.system);
        EXPECT_EQ(L10n::resolveLanguage(), c.expected) << (c.stored ? c.stored : "(absent)") << " " << c.system.join(',').toStdString();
    }
}

TEST_F(Localisation, TheCurrentLanguageIsNeverAutomaticAndChangesOnlyThroughSetLanguage) {
    system.set({s("de"), s("fr")});
    L10n::setLanguage(Lang::automatic);
    EXPECT_EQ(L10n::currentLanguage(), Lang::fr);
    EXPECT_EQ(L10n::translate(s("Mama ver")), s("Nourrir"));

    // The system's languages change: not noticed until the language is set again.
    system.set({s("es")});
    EXPECT_EQ(L10n::currentLanguage(), Lang::fr);
    L10n::setLanguage(Lang::automatic);
    EXPECT_EQ(L10n::currentLanguage(), Lang::es);

    // Nor is a write to the store behind its back.
    store.setText(QString::fromLatin1(L10n::kLanguageKey), s("hi"));
    EXPECT_EQ(L10n::currentLanguage(), Lang::es);

    system.set({s("pt")});
    L10n::setLanguage(Lang::automatic);
    EXPECT_EQ(L10n::currentLanguage(), Lang::en);
}

TEST(NonLatinScript, TellsTextsThePixelFontCannotDraw) {
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"", false},
        {"KEDI", false},
        {"Réveiller", false},
        {"ÇÖĞÜŞİ çöğüşı", false},
        {"Focus mode 📦", false}, // emoji lie above the CJK blocks
        {"Dock › Alt", false},
        {"猫咪", true},
        {"CAT 猫", true},
        {"बिल्ली", true},
        {"\u0900", true},
        {"\u097f", true},
        {"\u0980", false}, // Bengali, just past Devanagari
        {"\u2e7f", false},
        {"\u2e80", true},
        {"\uffef", true},
        {"\ufff0", false},
        {"。", true},
        {"！", true}, // full-width exclamation mark
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasNonLatinScript(s(c.text)), c.expected) << c.text;
}

TEST(Languages, KeyHashedContainers) {
    QSet<Lang> seen(L10n::allCases.begin(), L10n::allCases.end());
    seen.insert(Lang::fr);
    EXPECT_EQ(seen.size(), qsizetype(L10n::allCases.size()));
}
