#include "app/pixelkit/PixelControls.h"
#include "PixelKitFixture.h"
#include "tests/support/PixelRuns.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <set>

using namespace zovaz;
using zovaz::test::LanguageScope;
using zovaz::test::runsOf;
using zovaz::test::UiSheetScope;

namespace {

QImage picture(QSize size, const std::function<void(QPainter&)>& paint, qreal deviceScale = 1) {
    QImage img((QSizeF(size) * deviceScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(deviceScale);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paint(p);
    return img;
}

} // namespace

TEST(PixelSlider, LevelFromPointer) {
    const struct {
        qreal x;
        qreal scale;
        int level;
    } cases[] = {
        {-4, 1, 0}, {0, 1, 0},    {4.9, 1, 0},                   // t below 1/6
        {5, 1, 1},  {14.9, 1, 1},                                // t = 1/6 exactly
        {15, 1, 2}, {24.9, 1, 2},                                // t = 1/2 exactly
        {25, 1, 3}, {30, 1, 3},   {500, 1, 3},                   // beyond the right end
        {15, 3, 1}, {45, 3, 2},   {89, 3, 3},  {11.25, 2.25, 1}, // 1/6 at a fractional scale
    };
    for (const auto& c : cases)
        EXPECT_EQ(pixelSliderLevel(c.x, c.scale), c.level) << "x " << c.x << " scale " << c.scale;
}

TEST(PixelSlider, WritesOnlyChangesAndClampsAnOutOfRangeLevel) {
    UiSheetScope atlas;
    PixelSlider slider{7, 3};
    EXPECT_EQ(slider.size(), QSizeF(90, 42));
    // Level 7 shows the level-3 frame, cached under its own key.
    const QImage shown = slider.image().image;
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(190, 100, 100));
    EXPECT_EQ(uiSheetImage(QStringLiteral("slider7"), QRectF(0, 0, 1, 1)).cacheKey(), shown.cacheKey());
    EXPECT_EQ(slider.dragTo(89), 3);
    slider.level = 2;
    EXPECT_EQ(slider.dragTo(50), std::nullopt);
    EXPECT_EQ(slider.dragTo(0), 0);
}

TEST(PixelToggle, SharesTheSliderEndFrames) {
    UiSheetScope atlas;
    EXPECT_EQ((PixelToggle{true, 3}).image().image.cacheKey(), (PixelSlider{3, 3}).image().image.cacheKey());
    EXPECT_EQ((PixelToggle{false, 3}).image().image.cacheKey(), (PixelSlider{0, 1}).image().image.cacheKey());
    EXPECT_EQ((PixelToggle{true, 2}).size(), QSizeF(60, 28));
}

TEST(PixelToggle, RowPlacesTheSwitchTwelvePointsAfterTheTitle) {
    UiSheetScope atlas;
    const PixelToggleRow row{QStringLiteral("AB"), true};
    const qreal titleWidth = pixelTextWidth(QStringLiteral("AB"), 2);
    EXPECT_EQ(row.size(), QSizeF(titleWidth + 12 + 90, 42));
    EXPECT_EQ(row.toggleRect(), QRectF(titleWidth + 12, 0, 90, 42));
}

TEST(PixelControls, FallbacksWithoutTheAtlas) {
    UiSheetScope noAtlas(false);
    // An image falls back to its text in a system font of 8 x scale.
    const PixelImage dot{QImage(), 2};
    EXPECT_GT(dot.size().width(), 0);
    EXPECT_EQ(pixelFallbackFont(8 * 2, false).pixelSize(), 16);
    // A frame falls back to a half-transparent rounded rectangle that still fills.
    const QImage frame = picture(QSize(60, 40), [](QPainter& p) { Frames::card(3).paint(p, QRectF(0, 0, 60, 40)); });
    EXPECT_EQ(frame.pixelColor(30, 20).alpha(), 128);
    EXPECT_EQ(frame.pixelColor(0, 0).alpha(), 0); // rounded corner
    // Controls still answer the pointer.
    EXPECT_EQ((PixelSlider{0, 3}).dragTo(80), 3);
}

TEST(PixelImage, DrawsEachImagePixelAsAScaleSquare) {
    QImage two(2, 1, QImage::Format_ARGB32_Premultiplied);
    two.setPixelColor(0, 0, Qt::red);
    two.setPixelColor(1, 0, Qt::blue);
    const PixelImage img{two, 2.5};
    EXPECT_EQ(img.size(), QSizeF(5, 2.5));
    const QImage out = picture(
        QSize(10, 5), [&](QPainter& p) { img.paint(p, QPointF(0, 0)); }, 4);
    // No smoothing: pure colours right up to the boundary at 2.5 points.
    EXPECT_EQ(out.pixelColor(9, 4), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(10, 4), QColor(Qt::blue));
}

TEST(SlicedBackground, CacheKeyTruncatesAndLeavesOutTheHeight) {
    EXPECT_EQ((SlicedBackground{QRectF(1.9, 257.2, 14.7, 99), {}, 3}).cacheKey(), QStringLiteral("sl1,257,14"));
    EXPECT_EQ(Frames::card(4).cacheKey(), QStringLiteral("sl1,257,14"));
    EXPECT_EQ((PixelButton{true, 10, 10, {}}).background().cacheKey(), QStringLiteral("sl6,241,52"));
}

TEST(SlicedBackground, NineSliceKeepsCornersAndLeavesNoSeamsAtFractionalScales) {
    UiSheetScope atlas;
    const QColor border(120, 90, 70);
    const QColor centre(250, 220, 183);
    const struct {
        qreal scale;
        QRectF target;
        qreal deviceScale;
    } cases[] = {
        {3, QRectF(0, 0, 120, 90), 1},          {2.5, QRectF(3.3, 2.7, 100.5, 61.25), 1},
        {1.7, QRectF(0.4, 0.6, 77.7, 33.3), 1}, {3, QRectF(1.5, 1.5, 64.25, 40.75), 1.5},
        {4, QRectF(0, 0, 30, 20), 2}, // smaller than both caps: they shrink to fit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const SlicedBackground frame = Frames::card(c.scale);
        const QImage out = picture(
            QSize(130, 100), [&](QPainter& p) { frame.paint(p, c.target); }, c.deviceScale);
        const qreal d = c.deviceScale;
        // Every device pixel whose centre lies inside the target is covered.
        const QRect inner((c.target.topLeft() * d).toPoint() + QPoint(1, 1), (c.target.bottomRight() * d).toPoint() - QPoint(2, 2));
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                ASSERT_EQ(out.pixelColor(x, y).alpha(), 255) << x << "," << y;
        // Nothing outside it.
        EXPECT_EQ(out.pixelColor(int((c.target.right() + 1) * d) + 1, int(c.target.center().y() * d)).alpha(), 0);
        // Corner and centre keep their colours.
        const QPointF corner = c.target.topLeft() + QPointF(1, 1);
        EXPECT_EQ(out.pixelColor((corner * d).toPoint()), border);
        // When the caps fill the whole target there is no centre left.
        const bool capsFit = c.target.width() > 10 * c.scale && c.target.height() > 10 * c.scale;
        EXPECT_EQ(out.pixelColor((c.target.center() * d).toPoint()), capsFit ? centre : border);
    }
    // The border keeps 5 atlas pixels x scale: at scale 3 the centre starts at 15.
    const QImage out = picture(QSize(120, 90), [&](QPainter& p) { Frames::card(3).paint(p, QRectF(0, 0, 120, 90)); });
    EXPECT_EQ(out.pixelColor(14, 45), border);
    EXPECT_EQ(out.pixelColor(15, 45), centre);
    EXPECT_EQ(out.pixelColor(104, 45), centre);
    EXPECT_EQ(out.pixelColor(105, 45), border);
}

TEST(PixelButton, PressedContentIsThreePointsLowerAndDarker) {
    UiSheetScope atlas;
    const PixelItem mark{QSizeF(4, 4), [](QPainter& p, QPointF at) { p.fillRect(QRectF(at, QSizeF(4, 4)), Qt::white); }};
    const PixelButton button{true, 100, 45, mark};
    EXPECT_EQ(button.size(), QSizeF(100, 45));
    for (const qreal deviceScale : {1.0, 2.0}) {
        SCOPED_TRACE(deviceScale);
        const QImage up = picture(
            QSize(110, 60), [&](QPainter& p) { button.paint(p, QPointF(5, 5), false); }, deviceScale);
        const QImage down = picture(
            QSize(110, 60), [&](QPainter& p) { button.paint(p, QPointF(5, 5), true); }, deviceScale);
        const auto at = [&](const QImage& img, qreal x, qreal y) {
            return img.pixelColor(QPointF(x * deviceScale, y * deviceScale).toPoint());
        };
        // The frame's centre colour, and the white label in the middle.
        EXPECT_EQ(at(up, 20, 30), QColor(90, 70, 60));
        EXPECT_EQ(at(down, 20, 33), QColor(70, 50, 40));
        EXPECT_EQ(at(up, 55, 27.5), QColor(Qt::white));
        EXPECT_EQ(at(down, 55, 30.5), QColor(235, 235, 235));
        // The frame's top row is empty when pressed; its size is unchanged.
        EXPECT_EQ(at(down, 20, 6).alpha(), 0);
        EXPECT_EQ(at(down, 20, 54).alpha(), 0);
    }
}

TEST(PixelBar, FillWidth) {
    const struct {
        double value;
        qreal width;
        qreal k;
        qreal fill;
    } cases[] = {
        {-5, 100, 2, 0},     {0, 100, 2, 0},      {50, 100, 2, 48.6}, {100, 100, 2, 97.2},
        {250, 100, 2, 97.2}, {25, 200, 1, 49.65}, {50, 1, 2, 0}, // narrower than its frame: no fill
    };
    for (const auto& c : cases)
        EXPECT_NEAR(PixelBar::fillWidth(c.value, c.width, c.k), c.fill, 1e-9) << c.value;
}

TEST(PixelText, TranslatesBaseTextsWhenDrawn) {
    LanguageScope english(L10n::Lang::en);
    EXPECT_EQ(PixelText(QStringLiteral("KEDI"), 2, Qt::black).displayedText(), QStringLiteral("CAT"));
    EXPECT_EQ(buttonLabel(QStringLiteral("Mama ver")).displayedText(), QStringLiteral("Feed"));
    EXPECT_EQ(saveButtonLabel().text(), QStringLiteral("KAYDET"));
}

TEST(NameplateView, DrawsTheNameAsTheUserWroteItAtItsUntranslatedWidth) {
    UiSheetScope atlas;
    // "KEDI" is also a word of the table ("CAT" in English).
    const NameplateView plate{QStringLiteral("KEDI")};
    const NameBar tag{QStringLiteral("KEDI"), 3.2};
    const QSize size(120, 70);
    const QImage plateTr = picture(size, [&](QPainter& p) { plate.paint(p, QPointF(0, 0)); });
    const QImage tagTr = picture(size, [&](QPainter& p) { tag.paint(p, QPointF(0, 0)); });
    LanguageScope english(L10n::Lang::en);
    EXPECT_EQ(plate.text().displayedText(), QStringLiteral("KEDI"));
    EXPECT_EQ(plate.size(), QSizeF(pixelTextWidth(QStringLiteral("KEDI"), 2) + 14, 14 + 8));
    EXPECT_EQ(picture(size, [&](QPainter& p) { plate.paint(p, QPointF(0, 0)); }), plateTr);
    EXPECT_EQ(picture(size, [&](QPainter& p) { tag.paint(p, QPointF(0, 0)); }), tagTr);
    EXPECT_EQ(tag.size(), QSizeF(211.2, 60.8));
}

namespace {

// How much ink each pixel of a picture holds (0 to 255), cut to where there is some.
QImage inkMap(const QImage& img, const std::function<int(int x, int y)>& ink) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (ink(x, y) > 64)
                box |= QRect(x, y, 1, 1);
    QImage map(box.size().expandedTo(QSize(1, 1)), QImage::Format_Grayscale8);
    map.fill(0);
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            map.setPixel(x - box.left(), y - box.top(), qRgb(0, 0, 0) | (0x010101u * uint(std::clamp(ink(x, y), 0, 255))));
    return map;
}

// The ink two maps share over the ink of either, laid top-left on top-left: 1
// for the same picture.
double overlap(const QImage& a, const QImage& b) {
    double both = 0, either = 0;
    for (int y = 0; y < std::max(a.height(), b.height()); ++y)
        for (int x = 0; x < std::max(a.width(), b.width()); ++x) {
            const int inA = a.rect().contains(x, y) ? qGray(a.pixel(x, y)) : 0;
            const int inB = b.rect().contains(x, y) ? qGray(b.pixel(x, y)) : 0;
            both += std::min(inA, inB);
            either += std::max(inA, inB);
        }
    return either == 0 ? 0 : both / either;
}

} // namespace

// A name in a script written from right to left reads the same in the home
// window's name bar and on the plate over the cat: in its order, its letters
// joined, as the text layout of the system font puts them.
TEST(NameBar, ShowsARightToLeftNameAsTheNamePlateAndTheTextLayoutDo) {
    UiSheetScope atlas;
    for (const char* name : {"مرحبا قطتي", "שלום חתול"}) {
        SCOPED_TRACE(name);
        const QString n = QString::fromUtf8(name);
        // At k = 4 the bar's name is drawn at 2, the plate's size, on a whole row.
        const auto bar = [](const QString& text) {
            return picture(QSize(270, 80), [&](QPainter& p) { NameBar{text, 4}.paint(p, QPointF(0, 0.2)); });
        };
        const QImage withName = bar(n), without = bar(QString());
        const int contrast = std::abs(PixelPalette::ink().red() - without.pixelColor(130, 40).red());
        const QImage fromBar = inkMap(withName, [&](int x, int y) {
            return 255 * std::abs(withName.pixelColor(x, y).red() - without.pixelColor(x, y).red()) / contrast;
        });
        const NameplateView plate{n};
        const QImage plated = picture(plate.size().toSize() + QSize(4, 4), [&](QPainter& p) { plate.paint(p, QPointF(0, 0)); });
        const QImage fromPlate = inkMap(plated, [&](int x, int y) { return plated.pixelColor(x, y).red(); });
        // The two draw it alike (in other inks, their edges blended otherwise).
        EXPECT_GT(overlap(fromBar, fromPlate), 0.85);

        QTextLayout layout(n, pixelFallbackFont(16, false));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QImage laid = picture(QSize(200, 60), [&](QPainter& p) {
            p.setPen(Qt::black);
            layout.draw(&p, QPointF(10, 10));
        });
        const QImage reference = inkMap(laid, [&](int x, int y) { return qAlpha(laid.pixel(x, y)); });
        EXPECT_NEAR(fromBar.width(), reference.width(), 2);
        EXPECT_GT(overlap(fromBar, reference), 0.95);
    }
}

// However wide the name, it stands between the paw's divider and the ring at
// the plate's end, its font pixels whole pixels of the screen: the nearest to
// the plate's own size when the name fits at that, else the largest that fits.
TEST(NameBar, KeepsTheNameBeforeTheRingOnWholePixels) {
    UiSheetScope atlas;
    struct Texts final : PaintObserver {
        std::vector<QRectF> ink, rows;
        void text(const QString&, const QRectF& i, const QRectF& r) override {
            ink.push_back(i);
            rows.push_back(r);
        }
        void frame(const QRectF&, const QRectF&) override {}
    };
    const qreal k = 3.2;
    const struct {
        const char* name;
        bool fullSize;
    } cases[] = {
        {"MIRNAV", true}, {"WWWWWWMMMM", false}, {"WWWWWWWWWW", false}, {"مرحبا قطتي", true}, {"猫猫猫猫猫猫猫猫猫猫", false},
    };
    for (const qreal dpr : {1.0, 2.0})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at a density of " << dpr);
            Texts seen;
            PaintObserver::install(&seen);
            const QImage img = picture(
                QSize(220, 70),
                [&](QPainter& p) {
                    NameBar{QString::fromUtf8(c.name), k}.paint(p, QPointF(0, 0.3));
                },
                dpr);
            PaintObserver::install(nullptr);
            ASSERT_EQ(seen.ink.size(), 1u);
            EXPECT_GE(seen.ink[0].left(), NameBar::nameLeft * k - 0.01);
            EXPECT_LE(seen.ink[0].right(), NameBar::nameRight * k + 0.01);
            // 0.5 x k points, 1.6 at k = 3.2, is drawn at 2 points: 2 pixels, or 4 at twice the density
            const qreal fullRow = 7 * std::round(std::round(0.5 * k) * dpr) / dpr;
            EXPECT_EQ(std::abs(seen.rows[0].height() - fullRow) < 1e-9, c.fullSize) << seen.rows[0].height();
            // A smaller name keeps the middle of the full-size row, to the pixel.
            EXPECT_NEAR(seen.rows[0].center().y(), 0.3 + (8.2 + 1.75) * k, 0.5 / dpr + 1e-9);
            if (QString::fromUtf8(c.name).at(0).script() != QChar::Script_Latin)
                continue;
            const int pixel = int(std::lround(seen.rows[0].height() / 7 * dpr));
            const QRectF ink = seen.ink[0];
            const std::set<int> runs = runsOf(img, QRectF(ink.topLeft() * dpr, ink.size() * dpr).toAlignedRect().adjusted(-1, -1, 1, 1),
                                              PixelPalette::ink().rgba());
            ASSERT_FALSE(runs.empty());
            EXPECT_EQ(std::accumulate(runs.begin(), runs.end(), 0, [](int a, int b) { return std::gcd(a, b); }), pixel)
                << "every stroke a whole number of font pixels, " << pixel << " screen pixels each";
        }
}

TEST(PixelItem, RowCentresItemsVertically) {
    QVector<QPointF> placed;
    const auto item = [&](QSizeF s) { return PixelItem{s, [&placed](QPainter&, QPointF at) { placed << at; }}; };
    const PixelItem row = PixelItem::row({item({10, 4}), item({6, 12}), item({3, 8})}, 8);
    EXPECT_EQ(row.size, QSizeF(10 + 8 + 6 + 8 + 3, 12));
    QImage img(1, 1, QImage::Format_ARGB32);
    QPainter p(&img);
    row.paintCentred(p, QRectF(0, 0, 55, 20));
    ASSERT_EQ(placed.size(), 3);
    EXPECT_EQ(placed[0], QPointF(10, 8));
    EXPECT_EQ(placed[1], QPointF(28, 4));
    EXPECT_EQ(placed[2], QPointF(42, 6));
}
