#include "app/room/DecorCleaning.h"

#include <QImage>
#include <gtest/gtest.h>

#include <initializer_list>

using namespace zovaz;

namespace {

Decor decorOf(DecorCat cat, double w, double h, QString id = QStringLiteral("test0"), bool wall = false) {
    return Decor{std::move(id), QStringLiteral("TEST"), cat, QRectF(0, 0, w, h), wall, 10, 0};
}

QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void fill(QImage& img, const QRect& r, int alpha = 255) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            img.setPixel(x, y, qRgba(alpha, 0, 0, alpha));
}

int solid(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) != 0;
    return n;
}

} // namespace

TEST(DecorCleaning, SpecksGoOnlyBesideABody) {
    const Decor d = decorOf(DecorCat::furniture, 60, 60);
    { // no part above 40 pixels: a 30-pixel and a 5-pixel blob both stay
        QImage img = blank(60, 60);
        fill(img, QRect(2, 2, 6, 5));
        fill(img, QRect(30, 30, 5, 1));
        EXPECT_EQ(solid(cleanDecorSprite(img, d).image), 35);
    }
    { // a 200-pixel body: three single specks go, a 13-pixel fragment stays
        QImage img = blank(60, 60);
        fill(img, QRect(10, 10, 20, 10));
        for (QPoint p : {QPoint(50, 2), QPoint(2, 50), QPoint(55, 55)})
            fill(img, QRect(p, QSize(1, 1)));
        fill(img, QRect(40, 40, 13, 1));
        const QImage out = cleanDecorSprite(img, d).image;
        EXPECT_EQ(solid(out), 213);
        EXPECT_EQ(qAlpha(out.pixel(50, 2)), 0);
        EXPECT_NE(qAlpha(out.pixel(45, 40)), 0);
    }
    { // a 12-pixel part touching the body only at a corner belongs to it
        QImage img = blank(60, 60);
        fill(img, QRect(10, 10, 20, 10));
        fill(img, QRect(30, 20, 12, 1));
        EXPECT_EQ(solid(cleanDecorSprite(img, d).image), 212);
    }
}

TEST(DecorCleaning, FootLineAndFootCentre) {
    // the foot row spans 10 to 29, the row above 8 to 31: the centre is 20
    QImage img = blank(61, 40);
    fill(img, QRect(8, 20, 24, 18));
    fill(img, QRect(10, 38, 20, 1));
    fill(img, QRect(0, 39, 61, 1), 90); // too faint to stand on
    const DecorMetrics m = cleanDecorSprite(img, decorOf(DecorCat::furniture, 61, 40)).metrics;
    EXPECT_EQ(m.bottom, 39);
    EXPECT_EQ(m.fx, 20);
    EXPECT_EQ(m.a, 1); // 20 / 14.5 + 0.5 = 1.88
    EXPECT_EQ(m.b, 3); // 41 / 14.5 + 0.5 = 3.33
}

TEST(DecorCleaning, FootprintsByKind) {
    // one foot pixel pair centred at cx, the whole rectangle `w` x `h`
    const auto measure = [](const Decor& d, int lo, int hi) {
        QImage img = blank(int(d.rect.width()), int(d.rect.height()));
        fill(img, QRect(lo, int(d.rect.height()) - 30, hi - lo + 1, 29));
        return cleanDecorSprite(img, d).metrics;
    };
    struct Case {
        Decor decor;
        int lo, hi;
        DecorMetrics want;
    };
    const Case cases[] = {
        {decorOf(DecorCat::furniture, 61, 61), 5, 55, {30.5, 60, 2, 2}}, // a table
        {decorOf(DecorCat::climb, 61, 61), 0, 13, {7, 60, 1, 4}},        // 7 / 14.5 + 0.5 = 0.98: one cell
        {decorOf(DecorCat::toy, 50, 43), 0, 9, {25, 42, 1, 1}},          // a small toy: centred, one cell
        {decorOf(DecorCat::toy, 50, 46), 0, 9, {5, 45, 1, 3}},           // a tall one is measured
        {decorOf(DecorCat::bowl, 50, 45), 0, 9, {25, 44, 1, 1}},
        {decorOf(DecorCat::plant, 50, 80), 0, 9, {25, 79, 1, 1}},
        {decorOf(DecorCat::climb, 50, 80, QStringLiteral("plantS9")), 0, 9, {25, 79, 1, 1}},
        {decorOf(DecorCat::wall, 50, 80, QStringLiteral("pic9"), true), 0, 9, {25, 79, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(measure(c.decor, c.lo, c.hi), c.want) << c.decor.rect.width() << "x" << c.decor.rect.height();
}

TEST(DecorCleaning, NothingToStandOn) {
    QImage img = blank(30, 20);
    fill(img, QRect(0, 0, 30, 20), 100);
    const CleanedDecor c = cleanDecorSprite(img, decorOf(DecorCat::furniture, 30, 20));
    EXPECT_EQ(c.metrics, (DecorMetrics{15, 20, 1, 1}));
    EXPECT_EQ(solid(c.image), 600);
    EXPECT_EQ(DecorMetrics::fallback(decorOf(DecorCat::bed, 110, 82)), (DecorMetrics{55, 82, 1, 1}));
}
