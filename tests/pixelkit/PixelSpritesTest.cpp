/*
 * Checks the sprite art as data first, then the choice of frame, then the painted pixels. The
 * sprite table, palette and emoji map are tested against each other: each letter needs a colour
 * and each emoji a sprite that exists. PXView draws on those tables, taking its frame from a fixed
 * index or from the clock value passed in, so the tests hand it times and never wait. No atlas is
 * involved, since the art is made of rows of letters.
 */
#include "app/pixelkit/PixelSprites.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// Width counts the letters in a row and height the rows in a frame; all frames of one sprite must
// share both.
struct SpriteShape {
    const char* name;
    int frames;
    int width;
    int height;
};

// Every sprite with its frame count and size in sprite pixels.
const SpriteShape shapes[] = {
    {"heart", 1, 9, 9},      {"excl", 1, 5, 10},      {"ques", 1, 7, 11},       {"puff", 1, 10, 6},
    {"eyes", 1, 5, 5},       {"paw", 1, 7, 7},        {"fish", 1, 14, 7},       {"camera", 1, 11, 9},
    {"bell", 1, 9, 10},      {"sparkle", 1, 9, 9},    {"bubble", 1, 7, 7},      {"star", 1, 11, 11},
    {"note", 1, 10, 11},     {"yarn", 1, 10, 9},      {"box", 1, 11, 8},        {"cake", 1, 11, 9},
    {"confetti", 1, 11, 7},  {"book", 3, 11, 9},      {"headphones", 1, 13, 8}, {"umbrella", 1, 13, 9},
    {"raincloud", 3, 13, 8}, {"snowman", 1, 9, 12},   {"snowflake", 1, 9, 9},   {"poop", 1, 9, 7},
    {"mouse", 1, 13, 7},     {"trophy", 1, 9, 10},    {"wifi", 1, 9, 7},        {"chat", 1, 11, 7},
    {"bolt", 1, 7, 8},       {"sun", 1, 11, 9},       {"cloud", 1, 13, 6},      {"fogcloud", 1, 13, 7},
    {"storm", 1, 13, 10},    {"dotbig", 1, 4, 4},     {"dotsmall", 1, 2, 2},    {"cat_happy", 1, 11, 9},
    {"cat_sad", 1, 11, 9},   {"cat_sick", 1, 11, 9},  {"cat_sneeze", 1, 12, 9}, {"cat_hot", 1, 11, 9},
    {"butterfly", 2, 11, 7}, {"bird", 2, 11, 8},      {"ladybug", 2, 9, 8},     {"tail", 2, 6, 6},
    {"envelope", 1, 9, 7},   {"laptop", 2, 13, 6},    {"turntable", 3, 15, 10}, {"turntable_swap", 1, 15, 10},
    {"cuckoo", 4, 13, 17},   {"cathead", 2, 11, 7},   {"leaf", 1, 7, 6},        {"pile1", 1, 11, 4},
    {"pile2", 1, 15, 6},     {"pile3", 1, 19, 8},     {"paper", 1, 7, 8},       {"photo", 1, 8, 7},
    {"snowball", 1, 5, 5},   {"snow1", 1, 9, 3},      {"snow2", 1, 9, 6},       {"snow3", 1, 9, 9},
    {"icecream1", 1, 7, 10}, {"icecream2", 1, 7, 10}, {"icecream3", 1, 7, 10},  {"beachumb", 1, 17, 18},
    {"flower1", 1, 5, 4},    {"flower2", 1, 5, 6},    {"flower3", 1, 9, 9},     {"hand", 1, 10, 10},
    {"trash", 1, 8, 10},
};

} // namespace

TEST(PixelSprites, TableHoldsEverySpriteAtItsSizeAndFrameCount) {
    // Equal sizes, together with finding each listed name below, mean the table has no sprite
    // missing from the list, provided the listed names are distinct.
    EXPECT_EQ(pxSprites().size(), int(std::size(shapes)));
    // The written number also catches a sprite removed from both the table and the list, which the
    // comparison above would accept.
    EXPECT_EQ(std::size(shapes), 69u);
    for (const SpriteShape& s : shapes) {
        SCOPED_TRACE(s.name);
        const auto it = pxSprites().constFind(QString::fromLatin1(s.name));
        // Must stop the test on a missing name, because the next line dereferences the iterator.
        ASSERT_NE(it, pxSprites().constEnd());
        ASSERT_EQ(it->size(), s.frames);
        for (int f = 0; f < it->size(); ++f) {
            const PxFrame& frame = it->at(f);
            ASSERT_EQ(frame.size(), s.height) << "frame " << f;
            for (const QString& row : frame)
                EXPECT_EQ(row.size(), s.width) << "frame " << f << " row " << row.toStdString();
        }
    }
}

TEST(PixelSprites, ArtUsesOnlyPaletteLettersAndTheCatSpritesTheCatsFur) {
    for (auto it = pxSprites().constBegin(); it != pxSprites().constEnd(); ++it) {
        const bool catColoured = it.key() == u"cathead" || it.key() == u"tail";
        for (const PxFrame& frame : *it) {
            // Counted afresh for each frame, so one well-coloured frame can't make up for another
            // without fur.
            int fur = 0;
            for (const QString& row : frame)
                for (const QChar c : row) {
                    // A dot is a transparent pixel and has no palette entry.
                    if (c == u'.')
                        continue;
                    // The cat's own pieces take its fur ('m', 'd': the skin's colours
                    // when drawn) with the outline and the face of the palette.
                    if (catColoured && (c == u'm' || c == u'd'))
                        ++fur;
                    else
                        EXPECT_TRUE(pxPalette().contains(c)) << it.key().toStdString() << " uses " << c.toLatin1();
                }
            if (catColoured) {
                EXPECT_GE(fur, 5) << it.key().toStdString() << " is hardly in the cat's colours";
            }
        }
    }
}

TEST(PixelSprites, HeartIsTheGivenArt) {
    const PxFrame expected{".KK...KK.", "KrrKKKrrK", "KrwrrrrrK", "KrrrrrrrK", "KRrrrrrRK",
                           ".KRrrrRK.", "..KRrRK..", "...KRK...", "....K...."};
    // Asserted before first() is called, which is not allowed on an empty list.
    ASSERT_EQ(pxSprites().value(QStringLiteral("heart")).size(), 1);
    EXPECT_EQ(pxSprites().value(QStringLiteral("heart")).first(), expected);
}

TEST(PixelSprites, PaletteHasTwentyOpaqueColours) {
    EXPECT_EQ(pxPalette().size(), 20);
    // QColor keeps 16 bits per channel, so the table must hold these very fractions. The nearest
    // 8-bit value for 0.176 is 45, and 45/255 = 0.1765 would compare unequal.
    EXPECT_EQ(pxPalette().value(u'K'), QColor::fromRgbF(0.176f, 0.118f, 0.133f));
    EXPECT_EQ(pxPalette().value(u'o').name(), QStringLiteral("#ff963c"));
    EXPECT_FALSE(pxPalette().contains(u'.'));
}

TEST(PixelSprites, EmojiMapDropsTheVariationSelectorAndNamesOnlyRealSprites) {
    EXPECT_EQ(emojiSprites().size(), 50);
    for (auto it = emojiSprites().constBegin(); it != emojiSprites().constEnd(); ++it) {
        // Keys are stored without U+FE0F, so the lookup has to drop it from its input; the cases
        // below ask for the heart both with and without it.
        EXPECT_FALSE(it.key().contains(QChar(0xFE0F)));
        // A name missing from the table would give a view of size zero, and the emoji would show
        // nothing.
        EXPECT_TRUE(pxSprites().contains(it.value())) << it.value().toStdString();
    }
    const struct {
        const char* emoji;
        const char* sprite;
    } cases[] = {
        {"❤", "heart"},           {"❤️", "heart"}, {"⚡", "bolt"},         {"⚡️", "bolt"},  {"🌧", "raincloud"},
        {"🌧️", "raincloud"}, {"😼", "cat_happy"},  {"🦋", "butterfly"}, {"🎧", "headphones"}, {"🍕", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spriteForEmoji(QString::fromUtf8(c.emoji)), QString::fromUtf8(c.sprite)) << c.emoji;
}

TEST(PixelSprites, FrameChoice) {
    const struct {
        const char* name;
        double fps;
        // When set, it wins over the clock: at 100 seconds and 5 fps the cuckoo would be at 500
        // mod 4 = 0, yet a fixed 1 must give 1.
        std::optional<int> fixed;
        // Seconds on the sprite clock, which starts in 2001, so earlier times are negative.
        double seconds;
        // Stays within the sprite's frames; -1 stands for an unknown name, even with a fixed
        // frame.
        int expected;
    } cases[] = {
        {"cuckoo", 5, -3, 100, 0}, // a fixed frame below 0 shows the first
        {"cuckoo", 5, 9, 100, 3},  // and one past the end the last
        {"cuckoo", 5, 1, 100, 1},
        {"heart", 5, 4, 100, 0}, // one frame only
        {"heart", 5, std::nullopt, 12.3, 0},
        {"bird", 0, std::nullopt, 12345.6, 0}, // no rate, no animation
        {"bird", 2, std::nullopt, 10.2, 0},    // Int(20.4) = 20, even
        {"bird", 2, std::nullopt, 10.6, 1},    // Int(21.2) = 21, odd
        {"cuckoo", 5, std::nullopt, 0.65, 3},  // Int(3.25) = 3
        {"book", 2, std::nullopt, 3.1, 0},     // Int(6.2) = 6, 6 mod 3
        {"book", 2, std::nullopt, -0.6, 2},    // before 2001: Int(-1.2) = -1, wrapped into range
        {"nosuchsprite", 5, 2, 1, -1},
        {"nosuchsprite", 5, std::nullopt, 1, -1},
    };
    for (const auto& c : cases) {
        // After the name come the points per sprite pixel, mirroring, frames per second, a
        // replacement palette and the fixed frame.
        PXView v{QString::fromLatin1(c.name), 2, false, c.fps, std::nullopt, c.fixed};
        EXPECT_EQ(v.frameIndex(c.seconds), c.expected) << c.name << " at " << c.seconds;
    }
}

TEST(PixelSprites, ViewsWithTheSameRateChangeFramesTogether) {
    const PXView a{QStringLiteral("bird"), 2, false, 4, std::nullopt, std::nullopt};
    // Size and mirroring differ on purpose; only name and rate may matter. At 4 fps a frame lasts
    // 0.25 seconds, so the three seconds sampled below cover about twelve changes.
    const PXView b{QStringLiteral("bird"), 5, true, 4, std::nullopt, std::nullopt};
    // Whenever they were created, the clock alone picks the frame.
    for (double t = 800'000'000.0; t < 800'000'003.0; t += 0.1)
        EXPECT_EQ(a.frameIndex(t), b.frameIndex(t));
    // 978307200 is the start of 2001 in UTC as Unix time, the zero point of the sprite clock.
    EXPECT_DOUBLE_EQ(spriteClockSeconds(978307200.0), 0.0);
}

TEST(PixelSprites, SizeIsPixelsTimesPointsAndZeroForUnknownNames) {
    // The extra parentheses are needed: the preprocessor would split the macro's arguments at the
    // commas inside the braces.
    EXPECT_EQ((PXView{QStringLiteral("dotsmall"), 3}).size(), QSizeF(6, 6));
    EXPECT_EQ((PXView{QStringLiteral("heart"), 2}).size(), QSizeF(18, 18));
    EXPECT_EQ((PXView{QStringLiteral("heart"), 2, true}).size(), QSizeF(18, 18));
    // Fractional scales are not rounded: 13 × 1.5 = 19.5 and 17 × 1.5 = 25.5.
    EXPECT_EQ((PXView{QStringLiteral("cuckoo"), 1.5}).size(), QSizeF(19.5, 25.5));
    EXPECT_EQ((PXView{QStringLiteral("missing"), 4}).size(), QSizeF(0, 0));
}

namespace {
// Paints the view at the top left corner at clock time 0. The image does not adapt to the view, so
// callers pass the sprite's size times its scale.
QImage render(const PXView& v, int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the checks for transparency depend on this fill.
    img.fill(Qt::transparent);
    QPainter p(&img);
    v.paint(p, QPointF(0, 0), 0);
    return img;
}
} // namespace

TEST(PixelSprites, PaintsSquaresOfThePaletteAndMirrors) {
    // The heart is 9 by 9, so 4 points per pixel fill exactly 36 by 36.
    const QImage plain = render(PXView{QStringLiteral("heart"), 4}, 36, 36);
    const QImage flipped = render(PXView{QStringLiteral("heart"), 4, true}, 36, 36);
    // Column 1, row 0 is outline; column 0, row 0 is transparent.
    const auto colour = [](QChar c) { return pxPalette().value(c).rgb(); };
    // Adding 2 samples the middle of a 4-point square, away from its edges.
    EXPECT_EQ(plain.pixel(4 + 2, 2), colour(u'K'));
    EXPECT_EQ(qAlpha(plain.pixel(2, 2)), 0);
    // The highlight "w" at column 2, row 2 moves to column 6 when mirrored.
    EXPECT_EQ(plain.pixel(2 * 4 + 2, 2 * 4 + 2), colour(u'w'));
    EXPECT_EQ(flipped.pixel(6 * 4 + 2, 2 * 4 + 2), colour(u'w'));
    // Mirrored column 2 shows source column 9 - 1 - 2 = 6, which is "r" in the row "KrwrrrrrK".
    EXPECT_EQ(flipped.pixel(2 * 4 + 2, 2 * 4 + 2), colour(u'r'));
}

TEST(PixelSprites, CallersPaletteReplacesTheDefaultOne) {
    PxPalette cat{{u'm', QColor(200, 100, 50)}, {u'd', QColor(20, 10, 5)}};
    // The fixed frame 0 keeps the rate of 2 from mattering; the tail's 6 by 6 pixels at 2 points
    // fill the 12 by 12 image.
    const QImage tail = render(PXView{QStringLiteral("tail"), 2, false, 2, cat, 0}, 12, 12);
    int main = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (tail.pixel(x, y) == qRgb(200, 100, 50))
                ++main;
    EXPECT_GT(main, 0);
    // With a palette that has only "m", the heart's letters all stay transparent.
    const QImage heart = render(PXView{QStringLiteral("heart"), 2, false, 0, cat}, 18, 18);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            ASSERT_EQ(heart.pixelColor(x, y).alpha(), 0);
}
