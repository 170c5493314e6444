/*
 * Paints the house into an image of the panel's size and compares pixels, since the picture is
 * what counts here. Most tests render two views that differ in one setting (style, cat, hover or
 * prepared "z") and check where the images differ or that they are equal. The pulse of the "z" is
 * checked through its box and opacity as functions of time, with fixed instants in place of a
 * running clock.
 */
#include "app/house/HouseView.h"

#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <gtest/gtest.h>

#include <cmath>

using namespace zovaz;

namespace {

constexpr double kNow = 1'800'000'000.0;

QImage render(const HouseView& v, double now = kNow) {
    QImage img(104, 104, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Clearing it first lets the tests take a non-zero alpha
    // as something drawn.
    img.fill(Qt::transparent);
    QPainter p(&img);
    v.paint(p, now);
    return img;
}

int differingPixels(const QImage& a, const QImage& b, const QRect& in) {
    int n = 0;
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

TEST(HouseView, StylesAreClampedToTheFourHouses) {
    struct Case {
        int style, frame;
    };
    for (const Case c : {Case{-2, 0}, Case{0, 0}, Case{2, 2}, Case{3, 3}, Case{7, 3}})
        EXPECT_EQ(HouseView::frameFor(c.style), c.frame) << c.style;
    EXPECT_EQ(render(HouseView{7}), render(HouseView{3}));
    EXPECT_NE(render(HouseView{0}), render(HouseView{1}));
}

TEST(HouseView, TheHouseIsDrawnStandingOnThePanelsBottom) {
    const QImage img = render(HouseView{0});
    int lowest = -1, opaque = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0) {
                // Rows run from top to bottom, so the last assignment leaves the lowest row with
                // something in it.
                lowest = y;
                ++opaque;
            }
    EXPECT_GT(opaque, 104 * 104 / 3) << "the house sheet is missing: only the fallback drawn";
    EXPECT_GE(lowest, 100);
}

TEST(HouseView, TheCatShowsOnlyInTheDoorwayWithItsZ) {
    const HouseView empty{1, false};
    const HouseView inside{1, true, false, kNow - 1};
    const QImage a = render(empty), b = render(inside);
    // The house itself stands at (1.6, 3.2); the doorway is x 30.4 to 72 of it.
    const QRect doorway(33, 30, 39, 74);
    EXPECT_GT(differingPixels(a, b, doorway), 200);
    // left and right of the doorway nothing changes but the "z"
    EXPECT_EQ(differingPixels(a, b, QRect(0, 0, 31, 104)), 0);
    // zBox() is relative to the house, so the house's own offset is added before the box is used
    // on panel pixels. toAlignedRect() rounds outward and keeps the partly covered edge pixels.
    const QRectF z = HouseView::zBox(kNow).translated(1.6, 3.2);
    EXPECT_GT(differingPixels(a, b, z.toAlignedRect()), 0);
    EXPECT_EQ(differingPixels(a, b, QRect(76, 50, 28, 54)), 0);
}

TEST(HouseView, TheZPulses) {
    // sin(2t) with t from 2001: its opacity runs from 0.1 to 1 and it bobs 4 points.
    double lo = 1, hi = 0;
    // 64 steps of 0.05 s cover 3.2 s, just over one period of sin(2t), which is pi seconds, so the
    // samples pass close to both extremes.
    for (int i = 0; i < 64; ++i) {
        const double t = kNow + i * 0.05;
        lo = std::min(lo, HouseView::zOpacity(t));
        hi = std::max(hi, HouseView::zOpacity(t));
        EXPECT_NEAR(HouseView::zBox(t).top(), 23.04 - 4 * std::sin(2 * (t - 978307200)), 1e-9);
    }
    EXPECT_NEAR(lo, 0.1, 0.01);
    EXPECT_NEAR(hi, 1.0, 0.01);
}

TEST(HouseView, TheZLaidOutOnceDrawsTheSamePixels) {
    const QStaticText z = HouseView::zText();
    for (bool hover : {false, true})
        for (int i = 0; i < 32; ++i) { // a whole pulse, about 3.1 s
            const double t = kNow + i * 0.1;
            HouseView view{0, true, hover, kNow};
            const QImage laidOut = render(view, t);
            // The view holds a pointer, so the text is declared outside the loops and outlives the
            // views that use it.
            view.preparedZ = &z;
            EXPECT_EQ(render(view, t), laidOut) << "hover " << hover << " at " << i * 0.1 << " s";
        }
}

TEST(HouseView, HoverGrowsTheHouseAboutItsBottomCentre) {
    const QImage flat = render(HouseView{2}), grown = render(HouseView{2, false, true});
    EXPECT_NE(flat, grown);
    const auto width = [](const QImage& img, int y) {
        int lo = img.width(), hi = -1;
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y))) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        // The distance between the outermost drawn pixels of a row; a blank row gives a negative
        // number.
        return hi - lo;
    };
    EXPECT_GT(width(grown, 60), width(flat, 60));
}
