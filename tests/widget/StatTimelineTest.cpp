/*
 * Exercises the Provider that turns a snapshot into dated entries, and the language and texts that
 * go with them. The Provider gets its clock and its snapshot source as functions, so the tests can
 * fix the time and count the reads without touching files. A timeline ages the snapshot to each of
 * its dates, and entryAt then picks the entry for a given moment. The language tests set the
 * locale variables or pass a list of preferred languages, and texts are looked up by their Turkish
 * wording.
 */
#include "widget/StatTimeline.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zovaz::widget;

namespace {

constexpr double now = 1'800'000'000;

// The snapshot is captured by value, but reads is kept as a raw pointer, so the counter must
// outlive the Provider. Null means no counting.
Provider provider(std::optional<StatSnapshot> snapshot, int* reads = nullptr) {
    return Provider([] { return now; },
                    [snapshot, reads] {
                        if (reads)
                            ++*reads;
                        return snapshot;
                    });
}

} // namespace

// The dates run from now to now + 3300, yet a reload is due at now + 900, long before the entries
// run out. Without a snapshot the needs are zero and hasData is false, unlike the placeholder.
TEST(WidgetTimeline, WithoutAFileTwelveEmptyEntriesFiveMinutesApart) {
    int reads = 0;
    const StatTimeline t = provider(std::nullopt, &reads).timeline();
    ASSERT_EQ(t.entries.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(t.entries[i], (StatEntry{now + 300 * i, 0, 0, 0, 0, false})) << i;
    EXPECT_EQ(t.reloadAfter, now + 900);
    EXPECT_EQ(reads, 12); // the files are read again for every entry
}

// The snapshot is already 300 s old, so entry 1 lies 600 s after it (375 s counted, hunger 78.75)
// and entry 11 lies 3600 s after it (300 + 825 = 1125 s counted, hunger 76.25).
TEST(WidgetTimeline, EachEntryIsTheSnapshotAgedToItsDate) {
    const StatTimeline t = provider(StatSnapshot{80, 90, 90, 70, false, now - 300}).timeline();
    ASSERT_EQ(t.entries.size(), 12);
    EXPECT_TRUE(t.entries[0].hasData);
    EXPECT_DOUBLE_EQ(t.entries[0].hunger, 79);                     // 300 s in full
    EXPECT_DOUBLE_EQ(t.entries[1].hunger, 80 - 12 * 375.0 / 3600); // then a quarter
    EXPECT_DOUBLE_EQ(t.entries[11].hunger, 80 - 12 * (300 + 0.25 * 3300) / 3600);
}

// The limit is applied before the ageing: a stored 250 counts as 100, and an hour on hunger is 100
// - 12 * 1125 / 3600 = 96.25. Ageing first would leave 246.25, shown as 100.
TEST(WidgetTimeline, NeedsOutsideZeroToAHundredAreHeldToIt) {
    struct Case {
        double stored;
        bool sleeping;
        double shown; // at once, and its hunger an hour on (awake: 300 s in full, then a quarter)
    } cases[] = {
        {1e308, false, 100}, {250, false, 100}, {-50, false, 0}, {-1e308, true, 0}, {100, true, 100}, {42, false, 42},
    };
    for (const Case& c : cases) {
        const double v = c.stored;
        const Provider p = provider(StatSnapshot{v, v, v, v, c.sleeping, now});
        EXPECT_EQ(p.entry(now), (StatEntry{now, c.shown, c.shown, c.shown, c.shown, true})) << c.stored;
        const StatEntry later = p.entry(now + 3600);
        for (double need : {later.hunger, later.hygiene, later.energy, later.happiness})
            EXPECT_TRUE(need >= 0 && need <= 100) << c.stored;
        EXPECT_DOUBLE_EQ(later.hunger, std::max(0.0, c.shown - 12 * (300 + 0.25 * 3300) / 3600)) << c.stored;
    }
}

// The placeholder must come without a read, hence the zero count. snapshot() does use the source,
// and gives the stored needs unaged because savedAt equals now.
TEST(WidgetTimeline, ThePlaceholderIsADefaultCatWithData) {
    int reads = 0;
    EXPECT_EQ(provider(std::nullopt, &reads).placeholder(), (StatEntry{now, 80, 90, 90, 70, true}));
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(provider(StatSnapshot{50, 50, 50, 50, false, now}).snapshot(), (StatEntry{now, 50, 50, 50, 50, true}));
}

// An entry holds from its own date until the next one's: 299 s on still shows the first, 300 s on
// the second. Past the end the last entry stays.
TEST(WidgetTimeline, ShowsTheLastEntryWhoseDateHasCome) {
    const StatTimeline t = provider(std::nullopt).timeline();
    EXPECT_EQ(t.entryAt(now - 50).date, now); // before the first: the first
    EXPECT_EQ(t.entryAt(now).date, now);
    EXPECT_EQ(t.entryAt(now + 299).date, now);
    EXPECT_EQ(t.entryAt(now + 300).date, now + 300);
    EXPECT_EQ(t.entryAt(now + 86400).date, now + 3300);
    EXPECT_FALSE(StatTimeline{}.entryAt(now).hasData);
}

// LANGUAGE comes first, then LC_ALL, LC_MESSAGES and LANG, and an empty one is passed over. Of the
// colon-separated list fr_CA:en_US the first item decides. With nothing usable, as with C.UTF-8,
// the result is tr.
TEST(WidgetTexts, TheLanguageIsTheFirstPreferredOnesFirstTwoLetters) {
    struct Case {
        const char *language, *all, *messages, *lang;
        const char* expected;
    };
    const Case cases[] = {
        {"fr_CA:en_US", "", "", "tr_TR.UTF-8", "fr"},
        {"", "", "", "en_GB.UTF-8", "en"},
        {"", "de_DE.UTF-8", "", "en_GB.UTF-8", "de"},
        {"", "", "es_ES.UTF-8@euro", "en_US.UTF-8", "es"},
        {"zh_Hans_CN", "", "", "", "zh"},
        {"", "", "", "C.UTF-8", "tr"},
        {"", "", "", "", "tr"},
    };
    // All four are set on each round, so the machine's own locale can't reach a case.
    for (const Case& c : cases) {
        qputenv("LANGUAGE", c.language);
        qputenv("LC_ALL", c.all);
        qputenv("LC_MESSAGES", c.messages);
        qputenv("LANG", c.lang);
        EXPECT_EQ(widgetLanguage(), QString::fromLatin1(c.expected)) << c.language << c.all << c.lang;
    }
    EXPECT_EQ(widgetLanguage({QStringLiteral("en-GB")}), QStringLiteral("en"));
    EXPECT_EQ(widgetLanguage({}), QStringLiteral("tr"));

    // The app's choice, from its state file, comes before the environment's.
    qputenv("LANGUAGE", "en_US");
    StatEntry entry;
    EXPECT_EQ(entryLanguage(entry), QStringLiteral("en"));
    entry.language = QStringLiteral("fr");
    EXPECT_EQ(entryLanguage(entry), QStringLiteral("fr"));
    const Provider provider([] { return 1'800'000'000.0; },
                            [] { return StatSnapshot{50, 50, 50, 50, false, 1'800'000'000, QStringLiteral("hi")}; });
    EXPECT_EQ(provider.snapshot().language, QStringLiteral("hi"));
    qunsetenv("LANGUAGE");
}

// Unlike widgetLanguage, which gives tr for an empty list, this falls back to en, both for an
// empty list and for de, which the table does not cover.
TEST(WidgetTexts, TheCommandLineSpeaksThePreferredLanguageOrEnglish) {
    const struct {
        QStringList preferred;
        const char* language;
        const char* description;
    } cases[] = {
        {{QStringLiteral("en-US")}, "en", "The cat's hunger, hygiene, energy and happiness."},
        {{QStringLiteral("fr-CA"), QStringLiteral("en-US")}, "fr", "La faim, l'hygiène, l'énergie et le bonheur du chat."},
        {{QStringLiteral("tr-TR")}, "tr", "Kedinin açlık, hijyen, enerji ve mutluluk durumu."},
        {{QStringLiteral("zh-CN")}, "zh", "猫咪的饥饿、清洁、精力和快乐。"},
        {{QStringLiteral("de-DE")}, "en", "The cat's hunger, hygiene, energy and happiness."},
        {{}, "en", "The cat's hunger, hygiene, energy and happiness."},
    };
    for (const auto& c : cases) {
        const QString language = commandLineLanguage(c.preferred);
        EXPECT_EQ(language, QString::fromLatin1(c.language)) << c.preferred.join(',').toStdString();
        EXPECT_EQ(widgetText(QStringLiteral("Kedinin açlık, hijyen, enerji ve mutluluk durumu."), language), QString::fromUtf8(c.description))
            << c.language;
    }
}

// The Turkish text is the key, so tr gives it back unchanged. The same happens for a language or
// key the table lacks, such as Enerji in de or Kedi in en.
TEST(WidgetTexts, TheTableHasFiveLanguagesAndGivesBackWhatItLacks) {
    struct Case {
        const char *key, *language, *expected;
    };
    const Case cases[] = {
        {"Açlık", "fr", "Faim"},       {"Hijyen", "fr", "Hygiène"},     {"Enerji", "fr", "Énergie"}, {"Mutluluk", "fr", "Bonheur"},
        {"veri yok", "en", "no data"}, {"veri yok", "es", "sin datos"}, {"Açlık", "zh", "饥饿"},     {"Mutluluk", "hi", "खुशी"},
        {"Enerji", "tr", "Enerji"},    {"Enerji", "de", "Enerji"},      {"Kedi", "en", "Kedi"},      {"Kedi", "tr", "Kedi"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(widgetText(QString::fromUtf8(c.key), QString::fromLatin1(c.language)), QString::fromUtf8(c.expected))
            << c.key << " " << c.language;
}
