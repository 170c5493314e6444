/*
 * Checks the widget's rings from their numbers up to their pixels. The first tests compare the
 * colour, text and arc length computed for a value, and the names and order of the four rings. The
 * others draw a single ring or the whole widget into an image and probe chosen points, so they
 * depend on the sizes and positions of the layout. Changing the layout means working those
 * coordinates out again.
 */
#include "widget/RingViews.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zovaz::widget;

namespace {

const QColor green = QColor::fromRgbF(0.40f, 0.82f, 0.43f);

// Allows a difference of up to 7 in each channel, for the rounding and blending that painting
// brings. Alpha is not compared.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
}

// The colour at the top of a ring of the given diameter and line drawn alone.
QImage ring(double value, double diameter = 40, double line = 5) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    RingView{{QStringLiteral("hunger"), QString(), QString(), value}, diameter, line}.paint(p, QPointF(32, 32), WidgetTheme::light());
    return image;
}

} // namespace

TEST(WidgetRings, ColourTextAndArcFollowTheThresholds) {
    const WidgetTheme theme = WidgetTheme::light();
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        QColor colour;
        const char* text;
        double fraction;
    };
    // Colour follows the exact value and text the rounded one, so 50.4 reads %50 but is already
    // green, while 50 itself is orange. The arc is held between 0 and 1 although the text is not:
    // 130 reads %130 on a full ring. A tiny need of 0.05 gets 0.001 rather than 0.0005, enough to
    // show as a dot. Values too large to write, and those that are no number, show a dash.
    const Case cases[] = {
        {0, theme.red, "%0", 0},
        {-3, theme.red, "%-3", 0},
        {0.05, theme.red, "%0", 0.001},
        {20, theme.red, "%20", 0.2},
        {20.5, theme.orange, "%21", 0.205},
        {50, theme.orange, "%50", 0.5},
        {50.4, green, "%50", 0.504},
        {99.5, green, "%100", 0.995},
        {100, green, "%100", 1},
        {130, green, "%130", 1},
        {1e300, green, "%–", 1},
        {inf, green, "%–", 1},
        {nan, theme.red, "%–", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueColour(c.value, theme), c.colour) << c.value;
        EXPECT_EQ(percentText(c.value, QStringLiteral("tr")), QString::fromUtf8(c.text)) << c.value;
        EXPECT_DOUBLE_EQ(ringFraction(c.value), c.fraction) << c.value;
    }
}

// Spanish and French put a no-break space before the sign, so number and sign cannot be split over
// two lines. The dash for a missing number takes the same place as the number would.
TEST(WidgetRings, ThePercentSignStandsWhereTheLanguagePutsIt) {
    const struct {
        const char* language;
        double value;
        const char* text;
    } cases[] = {
        {"tr", 95, "%95"},
        {"en", 95, "95%"},
        {"es", 95, "95\u00A0%"},
        {"fr", 95, "95\u00A0%"},
        {"zh", 95, "95%"},
        {"hi", 95, "95%"},
        {"en", -3, "-3%"},
        {"fr", std::numeric_limits<double>::quiet_NaN(), "–\u00A0%"},
        {"de", 7, "7%"}, // a language the widget has no texts for
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentText(c.value, QString::fromLatin1(c.language)), QString::fromUtf8(c.text)) << c.language << " " << c.value;
}

TEST(WidgetRings, AnEmptyNeedShowsTheTrackAloneAndANearlyEmptyOneADot) {
    // The top of the ring, in the middle of the line.
    const QPoint top(32, 32 - 20 + 2);
    EXPECT_FALSE(near(ring(0).pixelColor(top), WidgetTheme::light().red));
    EXPECT_TRUE(near(ring(0.05).pixelColor(top), WidgetTheme::light().red));
    // The dot is no arc: a quarter round the ring stays track.
    EXPECT_FALSE(near(ring(0.05).pixelColor(QPoint(32 + 18, 32)), WidgetTheme::light().red));
    EXPECT_TRUE(near(ring(100).pixelColor(QPoint(32 - 18, 32)), green));                      // closed
    // The arc starts at the top, so the right side lies at 25 percent and the left at 75. A value
    // of 30 going clockwise covers the first and not the second; drawn the other way round, both
    // checks would fail.
    EXPECT_TRUE(near(ring(30).pixelColor(QPoint(32 + 18, 32)), WidgetTheme::light().orange)); // clockwise
    EXPECT_FALSE(near(ring(30).pixelColor(QPoint(32 - 18, 32)), WidgetTheme::light().orange));
}

TEST(WidgetRings, FourRingsInOrderWithNamesInTheWidgetsLanguage) {
    // Four different values in a row, so two needs swapped on the way to their rings would show up
    // as a wrong i + 1.
    const StatEntry e{0, 1, 2, 3, 4, true};
    const QList<RingStat> fr = ringStats(e, QStringLiteral("fr"));
    ASSERT_EQ(fr.size(), 4);
    const char* ids[] = {"hunger", "hygiene", "energy", "happiness"};
    const char* names[] = {"Faim", "Hygiène", "Énergie", "Bonheur"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fr[i].id, QString::fromLatin1(ids[i]));
        EXPECT_EQ(fr[i].name, QString::fromUtf8(names[i]));
        EXPECT_EQ(fr[i].value, i + 1);
    }
    // For a language without texts the names come out in Turkish, although percentText() puts the
    // sign after the number for that same language.
    EXPECT_EQ(ringStats(e, QStringLiteral("de"))[0].name, QStringLiteral("Açlık"));
}

TEST(WidgetView, TheNoDataLabelShowsOnlyWithoutData) {
    // The top trailing corner holds the label's ink, or only the container.
    for (WidgetFamily family : ZovozerStatsWidget::supportedFamilies)
        for (bool hasData : {false, true}) {
            StatsWidgetView view{family, {0, 80, 90, 90, 70, hasData}, QStringLiteral("en"), WidgetTheme::light()};
            const QImage image = view.render();
            const QSize s = view.size();
            int ink = 0;
            // The comparison with the background is exact: with data, a single differing pixel in
            // this strip fails the test.
            for (int y = 6; y < 22; ++y)
                for (int x = s.width() - 70; x < s.width() - 10; ++x)
                    ink += image.pixelColor(x, y) != WidgetTheme::light().background;
            EXPECT_EQ(ink > 0, !hasData) << familyName(family).toStdString() << hasData;
        }
}

TEST(WidgetView, TheSmallSizeIsAGridAndTheMediumOneARow) {
    // Default needs are all green: the tops of the four rings say where they stand.
    auto greenAt = [](const QImage& image, int x, int y) { return near(image.pixelColor(x, y), green); };
    // All four needs are above 50, so every arc is drawn in the green that the scans look for.
    const StatEntry entry{0, 80, 90, 90, 70, true};
    const QImage small = StatsWidgetView{WidgetFamily::systemSmall, entry}.render();
    EXPECT_EQ(small.size(), QSize(170, 170));
    // Counts each step from another colour into green, so the thickness of the line does not
    // matter: a ring crossed at its top and its bottom adds two.
    int smallTops = 0;
    for (int y = 0; y < 170; ++y)
        smallTops += greenAt(small, 48, y) && !greenAt(small, 48, y - 1) ? 1 : 0;
    EXPECT_EQ(smallTops, 4); // two rings in the column, each met twice going down
    const QImage medium = StatsWidgetView{WidgetFamily::systemMedium, entry}.render();
    EXPECT_EQ(medium.size(), QSize(364, 170));
    int rowTops = 0;
    for (int x = 0; x < 364; ++x)
        rowTops += greenAt(medium, x, 85) && !greenAt(medium, x - 1, 85) ? 1 : 0;
    EXPECT_EQ(rowTops, 8); // four rings across the middle, each met twice
    // A crisp render at twice the pixels.
    EXPECT_EQ((StatsWidgetView{WidgetFamily::systemMedium, entry}.render(2).size()), QSize(728, 340));
}
