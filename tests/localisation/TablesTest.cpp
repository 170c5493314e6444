/*
 * Checks the translation tables twice: as raw tab-separated text, row by row, and as the
 * dictionaries built from them. The raw pass catches what a dictionary can't show, such as
 * repeated keys, and applies the writing rules for each language column. The dictionary tests then
 * pin row counts, sample translations and which keys belong to which table. In the raw rows field
 * 0 is the key and fields 1 to 5 are English, Spanish, French, Chinese and Hindi.
 */
#include "app/localisation/L10n.h"
#include "tests/localisation/Utf8Text.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace zovaz;
using namespace zovaz::test;

namespace {

struct Line {
    int number;
    QStringList fields;
};

// The table file as written, so that a repeated key or a short row shows up
// (the built dictionary would hide both).
std::vector<Line> readTable(const char* name) {
    QFile file(QStringLiteral(":/localisation/") + QString::fromLatin1(name));
    // An ASSERT can't be used in a function that returns a value. If the file doesn't open, the
    // list comes back empty and the row checks have nothing to test, so this line is what reports
    // the failure.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    std::vector<Line> lines;
    const QStringList all = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < all.size(); ++i) {
        // Also drops the empty piece that split leaves after a final newline.
        if (all[i].isEmpty() || all[i].startsWith(QLatin1Char('#')))
            continue;
        // Counted from the raw line index, so skipped comments and blanks still count and the
        // number matches the line in an editor.
        lines.push_back({i + 1, all[i].split(QLatin1Char('\t'))});
    }
    return lines;
}

// Goes by UTF-16 unit, so "RATÓN" passes, while an emoji outside the basic plane fails on its
// surrogates. Empty text passes.
bool inPixelFont(const QString& text) {
    static const QString accented = QString::fromUtf8("ÁÉÍÓÚÑÜÀÂÇÈÊËÎÏÔÙÛŒ¡¿");
    for (QChar c : text)
        if (c.unicode() > 0x7F && !accented.contains(c))
            return false;
    return true;
}

// One Devanagari character is enough, so digits, spaces and placeholders may be mixed in, as in
// the row with "5 बार".
bool hasDevanagari(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x900 && c.unicode() <= 0x97F)
            return true;
    return false;
}

// Emoji and pictographic symbols: they stand in every translation of a row.
QList<char32_t> symbolsOf(const QString& text) {
    QList<char32_t> out;
    // UCS-4 joins surrogate pairs into one code point; on single QChars the 0x1F000 test could
    // never match.
    for (char32_t c : text.toUcs4())
        if (c >= 0x1F000 || (c >= 0x2190 && c <= 0x2BFF))
            out.append(c);
    return out;
}

// Returns void so that ASSERT can be used inside. wordTable adds the rule that a key is one plain
// word; the other rules hold for both files.
void checkConventions(const char* name, bool wordTable) {
    const auto lines = readTable(name);
    QSet<QString> keys;
    static const QRegularExpression word(QStringLiteral("^[A-Z0-9]+$"));
    for (const Line& line : lines) {
        const QString where = QStringLiteral("%1:%2 ").arg(QString::fromLatin1(name)).arg(line.number);
        // The fields are indexed up to 5 below, so a row of another length has to stop here. The
        // ASSERT leaves only this function: later rows go unchecked, but the calling test still
        // compares the table size.
        ASSERT_EQ(line.fields.size(), 6) << where.toStdString() << line.fields.join('|').toStdString();
        const QString& key = line.fields[0];
        const QString at = where + key;
        EXPECT_FALSE(keys.contains(key)) << "repeated key " << at.toStdString();
        // A letter typed as base plus combining mark looks the same as the precomposed one but
        // compares unequal, so a lookup with the usual spelling would miss the row.
        EXPECT_EQ(key, key.normalized(QString::NormalizationForm_C)) << "not precomposed: " << at.toStdString();
        keys.insert(key);
        for (const QString& f : line.fields) {
            EXPECT_FALSE(f.isEmpty()) << at.toStdString();
            // With CRLF line ends, splitting at the newline leaves the carriage return on the last
            // field.
            EXPECT_FALSE(f.contains(QLatin1Char('\r'))) << at.toStdString();
        }
        if (wordTable) {
            EXPECT_TRUE(word.match(key).hasMatch()) << "not one upper-case word: " << at.toStdString();
        }

        // The placeholder stands in every column of a row that has it, as often.
        const auto holes = key.count(QStringLiteral("%@"));
        for (int c = 1; c <= 5; ++c)
            EXPECT_EQ(line.fields[c].count(QStringLiteral("%@")), holes) << at.toStdString() << " column " << c;

        // Upper-case rows are drawn with the pixel font: in en/es/fr, ASCII and
        // the accented capitals and marks of the two languages the font has.
        const QString& en = line.fields[1];
        // The letter test keeps out text with no capitals at all, such as digits or a bare "%@",
        // which also equals its own upper-case form. "FIRST MOUSE" counts as upper; "Up to %@
        // letters." doesn't.
        const bool upper = en == en.toUpper() && en.contains(QRegularExpression(QStringLiteral("[A-Z]")));
        for (int c = 1; upper && c <= 3; ++c)
            EXPECT_TRUE(inPixelFont(line.fields[c])) << at.toStdString() << " column " << c;

        // Chinese with full-width punctuation; Hindi in Devanagari.
        const QString& zh = line.fields[4];
        static const QRegularExpression halfWidth(QStringLiteral("[,.!?;:()]"));
        // A Chinese column identical to the English one counts as left untranslated, as in the
        // LANGUAGE row, and may keep ASCII punctuation.
        if (zh != en) {
            EXPECT_FALSE(zh.contains(halfWidth)) << "half-width punctuation: " << at.toStdString() << " " << zh.toStdString();
        }
        const QString& hi = line.fields[5];
        EXPECT_TRUE(hi == en || hasDevanagari(hi)) << at.toStdString() << " " << hi.toStdString();

        // Only presence is checked, not how often or where the symbol stands, and a symbol found
        // only in a translation is not reported.
        for (char32_t sym : symbolsOf(key))
            for (int c = 1; c <= 5; ++c)
                EXPECT_TRUE(line.fields[c].toUcs4().contains(sym)) << "symbol lost: " << at.toStdString() << " column " << c;
    }
}

} // namespace

TEST(Tables, PhraseRowsFollowTheConventions) {
    checkConventions("phrases.tsv", false);
    // The exact size has to be changed along with the file whenever a row is added or removed.
    EXPECT_EQ(L10n::phraseTable().size(), 639);
}

TEST(Tables, WordRowsFollowTheConventions) {
    checkConventions("words.tsv", true);
    EXPECT_EQ(L10n::wordTable().size(), 174);
}

TEST(Tables, TellingRows) {
    struct Case {
        bool word;
        const char* key;
        const char* columns[5];
    } cases[] = {
        {false, "Mama ver", {"Feed", "Dar de comer", "Nourrir", "喂食", "खाना दें"}},
        {false, "Uyut / Uyandır", {"Sleep / Wake", "Dormir / Despertar", "Endormir / Réveiller", "睡觉 / 唤醒", "सुलाएँ / जगाएँ"}},
        {false, "Ocak", {"January", "Enero", "Janvier", "一月", "जनवरी"}},
        {false,
         "Kediye 5 kere mama ver.",
         {"Feed the cat 5 times.", "Da de comer al gato 5 veces.", "Donne à manger au chat 5 fois.", "给猫咪喂食5次。",
          "बिल्ली को 5 बार खाना दें।"}},
        {false, "ILK FARE", {"FIRST MOUSE", "PRIMER RATÓN", "PREMIÈRE SOURIS", "第一只老鼠", "पहला चूहा"}},
        {false, "%@ ODASI", {"%@'S ROOM", "CUARTO DE %@", "CHAMBRE DE %@", "%@的房间", "%@ का कमरा"}},
        {false,
         "En fazla %@ harf.",
         {"Up to %@ letters.", "Máximo %@ letras.", "%@ lettres maximum.", "最多%@个字母。", "अधिकतम %@ अक्षर।"}},
        {false, "LANGUAGE", {"LANGUAGE", "LANGUAGE", "LANGUAGE", "LANGUAGE", "LANGUAGE"}},
        {true, "KEDI", {"CAT", "GATO", "CHAT", "猫咪", "बिल्ली"}},
        {true, "MOR", {"PURPLE", "MORADO", "VIOLET", "紫色", "बैंगनी"}},
        {true, "SU", {"WATER BOWL", "BEBEDERO", "ÉCUELLE D'EAU", "水碗", "पानी का कटोरा"}},
        {true, "UYUYOR", {"IS SLEEPING", "ESTÁ DURMIENDO", "DORT", "正在睡觉", "सो रही है"}},
        {true, "LANGUAGE", {"LANGUAGE", "LANGUAGE", "LANGUAGE", "LANGUAGE", "LANGUAGE"}},
        {true, "X", {"X", "X", "X", "X", "X"}},
    };
    for (const Case& c : cases) {
        const auto& table = c.word ? L10n::wordTable() : L10n::phraseTable();
        const auto row = table.constFind(s(c.key));
        ASSERT_NE(row, table.cend()) << c.key;
        // The built row holds no key, so its index 0 is English, which is field 1 in the raw file.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(row->at(i), s(c.columns[i])) << c.key << " column " << i;
    }
}

// Both spellings of a pair must be present, so keys can't be folded to one case: "DK" and "dk" are
// two rows.
TEST(Tables, KeysThatDifferOnlyInFormAreSeparateRows) {
    const auto& phrases = L10n::phraseTable();
    const char* pairs[][2] = {
        {"Selam", "SELAM"}, {"Sev", "SEV"}, {"Balık", "BALIK 1"}, {"Dock'u alta al", "DOCK'U ALTA AL"}, {"DK", "dk"},
    };
    for (const auto& p : pairs) {
        ASSERT_TRUE(phrases.contains(s(p[0]))) << p[0];
        ASSERT_TRUE(phrases.contains(s(p[1]))) << p[1];
    }
    // Words that are keys of both tables: the phrase row serves the word alone.
    for (const char* both : {"KEDI", "MOR", "LANGUAGE"}) {
        EXPECT_TRUE(phrases.contains(s(both))) << both;
        EXPECT_TRUE(L10n::wordTable().contains(s(both))) << both;
    }
    // Words only in the word table.
    for (const char* onlyWord : {"AGAC", "SU", "KULE"}) {
        EXPECT_FALSE(phrases.contains(s(onlyWord))) << onlyWord;
        EXPECT_TRUE(L10n::wordTable().contains(s(onlyWord))) << onlyWord;
    }
}
