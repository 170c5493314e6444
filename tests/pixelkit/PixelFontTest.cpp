#include "app/pixelkit/PixelFont.h"
#include "PixelKitFixture.h"
#include "app/localisation/L10n.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace zovaz;
using zovaz::test::UiSheetScope;

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }
} // namespace

TEST(PixelFont, AlphabetAndStripColumns) {
    EXPECT_EQ(glyphAlphabet(), QStringLiteral("ABCDEFGHIJKLMNOPRSTUVYZXWQ"));
    const struct {
        char letter;
        int first;
        int width;
    } cases[] = {{'A', 9, 6},   {'H', 61, 7},  {'I', 71, 2},  {'M', 97, 7}, {'T', 147, 4},
                 {'Y', 167, 6}, {'X', 183, 7}, {'W', 192, 9}, {'Q', 204, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(glyphColumns(QLatin1Char(c.letter)).first, c.first) << c.letter;
        EXPECT_EQ(glyphColumns(QLatin1Char(c.letter)).width(), c.width) << c.letter;
    }
    EXPECT_FALSE(glyphColumns(u'a').valid());
}

TEST(PixelFont, MiniGlyphsAreThePatterns) {
    EXPECT_EQ(miniGlyphCharacters(), QString::fromUtf8("0123456789+!?.:-%/,'¡¿Œ"));
    for (const QChar c : miniGlyphCharacters()) {
        const MiniGlyphRows* rows = miniGlyph(c);
        ASSERT_NE(rows, nullptr);
        for (const char* row : *rows)
            EXPECT_EQ(strlen(row), c == u'\u0152' ? 7u : 5u) << int(c.unicode());
    }
    EXPECT_STREQ((*miniGlyph(u'0'))[2], "#..##");
    EXPECT_STREQ((*miniGlyph(u'%'))[6], "#..##");
    EXPECT_STREQ((*miniGlyph(u'\''))[2], ".#...");
    EXPECT_EQ(miniGlyph(u'A'), nullptr);
    EXPECT_EQ(miniGlyph(u'#'), nullptr);
}

TEST(PixelFont, FontText) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Quick", "QUICK"},
        {"ışık", "IŞIK"},
        {"çöğüş", "ÇÖĞÜŞ"}, // the font has every Turkish letter with its mark
        {"Eşyaları", "EŞYALARI"},
        {"¿qué? ¡sí! l’été", "¿QUÉ? ¡SÍ! L'ÉTÉ"},
        {"français œuvre", "FRANÇAIS ŒUVRE"},
        {"İstanbul", "İSTANBUL"},
        {"Iğdır", "IĞDIR"},
        {"Élan", "ÉLAN"},
        {"straße", "STRASSE"},
        {"Mañana Ångström", "MAÑANA ANGSTRÖM"},
        {"Øre Łódź", "ORE LÓDZ"},
        {"10 KEDI!", "10 KEDI!"},
        {"e\xCC\x81", "\xC3\x89"}, // e + combining acute: the font's own accented E
        {"中文", "中文"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pixelFontText(u8(c.in)), u8(c.out)) << c.in;
}

// Every letter a table writes in a language the pixel font draws (not the
// Chinese and Hindi texts, which go whole to the system font) is one of the
// font's own, accent and all: none falls back to the system font letter by
// letter, none is written as another letter.
TEST(PixelFont, DrawsEveryLetterOfTheTables) {
    QStringList missing;
    QSet<QString> met;
    for (const QHash<QString, L10n::Row>* table : {&L10n::phraseTable(), &L10n::wordTable()}) {
        for (auto it = table->constBegin(); it != table->constEnd(); ++it) {
            QStringList texts{it.key()};
            for (const QString& t : it.value())
                texts << t;
            for (QString text : std::as_const(texts)) {
                if (hasNonLatinScript(text))
                    continue;
                text.remove(QStringLiteral("%@"));
                for (const QString& g : graphemes(pixelFontText(text))) {
                    met.insert(g);
                    if (g.front().isLetter() && !hasPixelGlyph(g))
                        missing << g + QStringLiteral(" in ") + text;
                }
            }
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.mid(0, 10).join(QLatin1Char('\n')).toStdString();
    // The walk meets every Turkish capital as itself, not as the plain letter.
    for (const char* letter : {"İ", "Ğ", "Ş", "Ç", "Ö", "Ü"})
        EXPECT_TRUE(met.contains(u8(letter))) << letter << " is never written";

    // The words that lost a letter once keep it, and the check tells a letter the
    // font lacks.
    const struct {
        const char* text;
        const char* written;
        bool drawn;
    } cases[] = {
        {"boutique", "BOUTIQUE", true}, {"¡Aquí estoy!", "¡AQUÍ ESTOY!", true}, {"maïs", "MAÏS", true}, {"Ω", "Ω", false},
        {"\u05e9", "\u05e9", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pixelFontText(u8(c.text)), u8(c.written)) << c.text;
        bool all = true;
        for (const QString& g : graphemes(pixelFontText(u8(c.text))))
            all = all && (!g.front().isLetter() || hasPixelGlyph(g));
        EXPECT_EQ(all, c.drawn) << c.text;
    }
}

TEST(PixelFont, TextWidth) {
    const struct {
        const char* text;
        qreal scale;
        qreal width;
    } cases[] = {
        {"", 2, 0},
        {"AB", 2, 24},  // (6 + 5 + 1) x 2
        {"A B", 1, 16}, // 6 + 3 + 5 + 2 gaps
        {"10", 1, 11},
        {"q", 1, 5}, // written as O
        {"ışık", 1, 2 + 5 + 2 + 6 + 3},
        {"W!", 1.5, (9 + 5 + 1) * 1.5},
        {"e\xCC\x81", 1, 4}, // the accented E: as wide as the E
        {"🐟", 1, 5},
        {"ÑÍ", 1, 4 + 2 + 1}, // as wide as their letters
        {"İĞ", 1, 2 + 5 + 1},
        {"Œ¡", 1, 7 + 5 + 1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(pixelTextWidth(u8(c.text), c.scale), c.width) << c.text;
}

TEST(PixelFont, CatNameFilter) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Mırnav 123!", "MIRNAV "},
        {"abcdefghijkl", "ABCDEFGHIJ"},
        {"  zo  ", "  ZO  "},
        {"Çiçek", "ÇIÇEK"},
        {"Tab\tCat", "TABCAT"},
        {"猫咪", "猫咪"},
        {"🐟🐟", ""},
        {"e\xCC\x81t\xC3\xA9", "\xC3\x89T\xC3\x89"}, // a combining mark stays with its letter
    };
    for (const auto& c : cases)
        EXPECT_EQ(sanitizeCatName(u8(c.in)), u8(c.out)) << c.in;
    EXPECT_EQ(graphemes(sanitizeCatName(u8("ééééééééééééé"))).size(), 10);
}

TEST(PixelFont, ShortLabel) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"é", "É"},
        {"q", "Q"},
        {"İzmir", "IZMIR"},
        {"Şanlıurfa", "SANLIURFA"},
        {"Çanakkale Boğazı", "CANAKKALE BOGAZI"},
        {"abcdefghijklmnopqrstuvwxyz1234", "ABCDEFGHIJKLMNOPQRSTUVWX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortPixelLabel(u8(c.in)), u8(c.out)) << c.in;
}

namespace {
QImage paintText(const PixelText& t, QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    t.paint(p, QPointF(0, 0));
    return img;
}
int inkedColumns(const QImage& img) {
    int n = 0;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y).alpha() > 0) {
                ++n;
                break;
            }
    return n;
}
} // namespace

TEST(PixelText, LaysOutAtlasGlyphsMiniGlyphsAndSpaces) {
    UiSheetScope atlas;
    const PixelText t(QStringLiteral("A1 B"), 2, Qt::red);
    // A 6, gap, 1 5, gap, space 3, gap, B 5: 6+5+3+5 + 3 gaps = 22 units.
    EXPECT_EQ(t.size(), QSizeF(44, 14));
    EXPECT_DOUBLE_EQ(t.size().width(), pixelTextWidth(t.text(), 2));
    const QImage img = paintText(t, QSize(44, 14));
    // The letter A is the atlas block tinted red; the gap after it is empty.
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(12, 1).alpha(), 0);
    // The digit 1: row 0 "..#.." lights column 2 of the pattern.
    EXPECT_EQ(img.pixelColor(14 + 2 * 2 + 1, 1), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(14 + 1, 1).alpha(), 0);
    // The space is empty: from x 26 to 32.
    for (int x = 26; x < 32; ++x)
        EXPECT_EQ(img.pixelColor(x, 7).alpha(), 0) << x;
}

TEST(PixelText, EmptyTextIsAnEmptyRowOfFullHeight) { EXPECT_EQ(PixelText(QString(), 3, Qt::black).size(), QSizeF(0, 21)); }

TEST(PixelText, LettersFallBackToTheSystemFontWithoutTheAtlas) {
    UiSheetScope noAtlas(false);
    const PixelText t(QStringLiteral("AB"), 2, Qt::black);
    // Not the bitmap width: each letter is measured in the monospaced fallback font.
    EXPECT_GT(t.size().width(), 0);
    EXPECT_EQ(t.size().height(), 14);
    EXPECT_GT(inkedColumns(paintText(t, t.size().toSize() + QSize(4, 4))), 0);
}

TEST(PixelText, NonLatinScriptIsOneSystemFontRun) {
    UiSheetScope atlas;
    const PixelText zh(u8("中文"), 2, Qt::black);
    const PixelText hi(u8("हिन्दी"), 2, Qt::black);
    EXPECT_EQ(zh.size().height(), 14);
    EXPECT_GT(zh.size().width(), 0);
    EXPECT_GT(hi.size().width(), 0);
    // Not laid out as characters 5 wide with gaps.
    EXPECT_NE(zh.size().width(), pixelTextWidth(zh.text(), 2));
}

TEST(PixelText, AccentsStandAboveTheRowAndTheCedillaUnder) {
    UiSheetScope atlas;
    const PixelText plain(QStringLiteral("EN"), 2, Qt::red);
    const PixelText accented(QString::fromUtf8("ÉÑ"), 2, Qt::red);
    const PixelText cedilla(QString::fromUtf8("Ç"), 2, Qt::red);
    // The row is the same; the ink reaches three rows above it, or two under it.
    EXPECT_EQ(accented.size(), plain.size());
    EXPECT_EQ(plain.inkBounds(), QRectF(QPointF(0, 0), plain.size()));
    EXPECT_EQ(accented.inkBounds(), QRectF(0, -6, accented.size().width(), 14 + 6));
    EXPECT_EQ(cedilla.inkBounds(), QRectF(0, 0, cedilla.size().width(), 14 + 4));
    // The Turkish S keeps its cedilla too: ink under the row, where the plain S has none.
    for (const char* letter : {"Ş", "S"}) {
        const PixelText t(QString::fromUtf8(letter), 2, Qt::red);
        const QImage under = paintText(t, t.size().toSize() + QSize(0, 4)).copy(0, 14, int(t.size().width()), 4);
        EXPECT_EQ(inkedColumns(under) > 0, QString::fromUtf8(letter) != QStringLiteral("S")) << letter;
    }

    QImage img(accented.size().toSize() + QSize(0, 12), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    accented.paint(p, QPointF(0, 6));
    p.end();
    // E is 4 wide: the acute ".#" / "#." starts a column in, on rows -3 and -2;
    // row -1 stays empty between the accent and the letter.
    EXPECT_EQ(img.pixelColor(2 + 2 + 1, 0 + 1), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(2 + 1, 2 + 1), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(2 + 1, 0 + 1).alpha(), 0);
    for (int x = 0; x < img.width(); ++x)
        EXPECT_EQ(img.pixelColor(x, 4 + 1).alpha(), 0) << x;
    // The letters themselves are the atlas's E and N.
    EXPECT_EQ(img.pixelColor(1, 6 + 1), QColor(Qt::red));

    // The breve of the G: a cup as wide as the letter, its ends on row -3 and
    // its bottom on row -2, over a clear row.
    const PixelText breve(QString::fromUtf8("Ğ"), 1, Qt::red);
    EXPECT_EQ(breve.inkBounds(), QRectF(0, -3, 5, 10));
    QImage g(5, 10, QImage::Format_ARGB32_Premultiplied);
    g.fill(Qt::transparent);
    QPainter gp(&g);
    breve.paint(gp, QPointF(0, 3));
    gp.end();
    const char* rows[] = {"#...#", ".###.", "....."};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(g.pixelColor(x, y).alpha() > 0, rows[y][x] == '#') << x << "," << y - 3;
}

// A mark stands over the letter's ink, not over its cell: the I is a stem in the
// first of its two columns, and its diaeresis and circumflex straddle that stem.
TEST(PixelText, MarksStandOverTheLettersInk) {
    clearUiSheetCacheForTesting();
    setUiSheetLoaderForTesting([] {
        QImage atlas = zovaz::test::fakeUiSheet();
        QPainter p(&atlas);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(72, 661, 1, 7), Qt::transparent); // the I's second column
        return atlas;
    });
    const struct {
        const char* letter;
        // Lit columns, from the stem, of the mark's rows above the letter.
        std::vector<int> rowMinus3, rowMinus2;
    } cases[] = {
        {"Ï", {}, {-1, 1}},
        {"Î", {0}, {-1, 1}},
        {"Í", {1}, {0}},
        {"İ", {}, {0}}, // the dot over the stem, a row clear of it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        QImage img(12, 14, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        PixelText(u8(c.letter), 1, Qt::red).paint(p, QPointF(4, 5));
        p.end();
        for (int dx = -3; dx <= 3; ++dx) {
            EXPECT_EQ(img.pixelColor(4 + dx, 2).alpha() > 0, std::count(c.rowMinus3.begin(), c.rowMinus3.end(), dx) > 0) << dx;
            EXPECT_EQ(img.pixelColor(4 + dx, 3).alpha() > 0, std::count(c.rowMinus2.begin(), c.rowMinus2.end(), dx) > 0) << dx;
        }
    }
    clearUiSheetCacheForTesting();
    setUiSheetLoaderForTesting({});
}

TEST(PixelText, SystemFontRunsReportTheMarksAboveAndBelowTheRow) {
    // The vowel signs of Devanagari rise over the letters' head line: the ink
    // reaches beyond the 7-unit row, and the label says so.
    const PixelText hi(QString::fromUtf8("बिल्ली दिख रही है"), 2, Qt::black);
    const QRectF ink = hi.inkBounds();
    EXPECT_LT(ink.top(), 0);
    EXPECT_EQ(ink.width(), hi.size().width());
    QImage img(hi.size().toSize() + QSize(0, 40), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    hi.paint(p, QPointF(0, 20));
    p.end();
    // Nothing is drawn outside what inkBounds() claims (a pixel of antialiasing aside).
    const QRect claimed = ink.translated(0, 20).toAlignedRect().adjusted(-1, -1, 1, 1);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).alpha() > 0) {
                ASSERT_TRUE(claimed.contains(x, y)) << x << "," << y;
            }
}

TEST(PixelText, VerbatimTextIsTheUsersOwn) {
    const PixelText name = PixelText::verbatim(QStringLiteral("MAMA VER"), 2, Qt::white);
    EXPECT_EQ(name.displayedText(), QStringLiteral("MAMA VER"));
}
