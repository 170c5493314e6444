#include "tests/support/SimCatWorld.h"

#include "app/art/IconShakeLayer.h"
#include "app/art/YarnLayer.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zovaz;

namespace {

// A Dock of three 64-point icons standing 8 points above the screen's bottom
// edge, in a panel 640 x 200 points with a Dock band of 80 points.
struct IconPanel : ::testing::Test {
    SimCatWorld<> world;
    std::unique_ptr<CatBrain> cat = world.make();
    const QSizeF panel{640, 200};
    bool dark = false;
    IconShakeLayer layer{*cat,
                         [](const QUrl& url, int side) -> std::optional<QImage> {
                             if (url.isEmpty())
                                 return std::nullopt;
                             QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
                             image.fill(Qt::red);
                             return image;
                         },
                         [this] { return dark; }};

    void SetUp() override {
        cat->dock.dockBand = 80;
        cat->dock.dockIcons = {icon(QStringLiteral("a"), 100), icon(QStringLiteral("b"), 180), icon(QStringLiteral("c"), 260)};
    }
    static DockIcon icon(const QString& name, double left) {
        return DockIcon::make(name, QUrl::fromLocalFile(QStringLiteral("/apps/") + name + QStringLiteral(".desktop")), left + 32,
                              QRectF(left, 8, 64, 64));
    }
    double now() const { return world.clock.now(); }
    void shake(int kind, double age, int which = 1, const QString& id = QStringLiteral("s1")) {
        cat->iconShakes = std::vector<IconShake>{{id, cat->dock.dockIcons[std::size_t(which)], kind, now() - age}};
    }
    QImage blank() const {
        QImage image(panel.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }
    QImage picture() const {
        QImage image = blank();
        QPainter p(&image);
        layer.paint(p, panel, QRegion(), now());
        return image;
    }
};

bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 40 && qBlue(c) < 40 && qAlpha(c) > 200; }

bool anyRed(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isRed(image.pixel(x, y)))
                return true;
    return false;
}

} // namespace

// The icon "b" lies at x 180..244, and from y = 200 - 72 = 128 to 192 in the panel.

TEST_F(IconPanel, AShakingIconIsDrawnOverTheRealOneAtItsPlace) {
    shake(3, 0); // a hop at its start: at rest, no backdrop
    const QImage image = picture();
    EXPECT_TRUE(isRed(image.pixel(212, 160)));
    EXPECT_TRUE(isRed(image.pixel(182, 130)));
    EXPECT_EQ(qAlpha(image.pixel(176, 160)), 0) << "nothing left of the icon";
    EXPECT_EQ(qAlpha(image.pixel(212, 120)), 0) << "nothing above it";
}

TEST_F(IconPanel, TheBackdropHidesTheRealIconWhileTheCopyIsAway) {
    // A tumble 0.8 s in: the copy has fallen out of sight, the backdrop stays.
    shake(1, 0.8);
    QImage image = picture();
    EXPECT_FALSE(anyRed(image));
    const QColor light = image.pixelColor(QPoint(212, 160));
    EXPECT_NEAR(light.redF(), 0.86, 0.01);
    EXPECT_NEAR(light.alphaF(), 0.94, 0.01);
    // Its corners are rounded (radius 0.22 x 64) and it leaves a point at each side.
    EXPECT_EQ(qAlpha(image.pixel(180, 160)), 0);
    EXPECT_EQ(qAlpha(image.pixel(182, 129)), 0);
    EXPECT_GT(qAlpha(image.pixel(182, 160)), 200);

    // The desktop's colours are read once a shake: turned dark, they show
    // from the next shake on.
    dark = true;
    EXPECT_NEAR(picture().pixelColor(QPoint(212, 160)).redF(), 0.86, 0.01);
    shake(1, 0.8, 1, QStringLiteral("s2"));
    image = picture();
    EXPECT_NEAR(image.pixelColor(QPoint(212, 160)).redF(), 0.16, 0.01);
}

// A Dock that magnifies twice under the pointer: the shaken icon and its
// backdrop are where the Dock draws the icon, never at its place at rest
// (over a neighbour) as a second copy.
TEST_F(IconPanel, OnAZoomingDockTheShakenIconAndItsBackdropAreDrawnMagnified) {
    cat->dock.zoom = DockZoom{2, 64, {132, 212, 292}};
    const struct Case {
        const char* what;
        std::optional<double> pointer;
        int kind;
        double age;
        bool backdrop; // else the red copy
        std::vector<QPoint> shown, clear;
    } cases[] = {
        // Over "b": 128 points high, 148..276 along, up to y = 64 in the panel.
        {"the copy, the pointer on it", 212, 3, 0, false, {{212, 80}, {152, 160}, {272, 160}}, {{212, 60}, {144, 160}}},
        {"the backdrop, the pointer on it", 212, 1, 0.8, true, {{212, 80}, {156, 160}}, {{212, 60}}},
        // Over "a": "b" grows to about 103 points, its middle moved to about 275.
        {"the backdrop, the pointer on the neighbour", 132, 1, 0.8, true, {{300, 160}, {276, 110}}, {{190, 160}}},
        {"at rest without the pointer", std::nullopt, 1, 0.8, true, {{212, 160}}, {{212, 120}, {260, 160}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cat->dock.zoomPointer = c.pointer;
        shake(c.kind, c.age);
        const QImage image = picture();
        for (const QPoint& at : c.shown) {
            if (c.backdrop)
                EXPECT_NEAR(image.pixelColor(at).redF(), 0.86, 0.02) << at.x() << "," << at.y();
            else
                EXPECT_TRUE(isRed(image.pixel(at))) << at.x() << "," << at.y();
        }
        for (const QPoint& at : c.clear)
            EXPECT_EQ(qAlpha(image.pixel(at)), 0) << at.x() << "," << at.y();
    }
}

TEST_F(IconPanel, ASplitIconShowsTwoHalvesApartOverTheBackdrop) {
    shake(2, 0.8); // split = 1, 152 points down: below the panel
    shake(2, 0.5); // split about 0.56, 17 points down
    const QImage image = picture();
    const IconPose pose = iconShakeMotion(2, 0.5, 112);
    ASSERT_GT(pose.split, 0.5);
    // The centre line is open between the halves: the backdrop shows there.
    const QColor middle = image.pixelColor(QPoint(212, 140));
    EXPECT_NEAR(middle.redF(), 0.86, 0.02);
    // Each half has moved out beyond the icon's own sides.
    EXPECT_TRUE(isRed(image.pixel(176, 165)));
    EXPECT_TRUE(isRed(image.pixel(248, 165)));
}

TEST_F(IconPanel, TheBackdropColourFollowsTheDesktop) {
    EXPECT_TRUE(darkDesktop(true, Qt::white));
    EXPECT_FALSE(darkDesktop(false, Qt::black));
    EXPECT_TRUE(darkDesktop(std::nullopt, QColor(40, 40, 40)));
    EXPECT_FALSE(darkDesktop(std::nullopt, QColor(239, 239, 239)));
}

TEST_F(IconPanel, RepaintsOnlyWhatMovesAndNothingAtRest) {
    EXPECT_TRUE(layer.idle());
    EXPECT_TRUE(layer.changedRegion(panel, now()).isEmpty());

    shake(0, 0.2); // a spin under way
    EXPECT_FALSE(layer.idle());
    const QRegion first = layer.changedRegion(panel, now());
    EXPECT_TRUE(first.boundingRect().contains(QRect(180, 128, 64, 64)));
    EXPECT_LT(first.boundingRect().width(), 140) << "the panel is never repainted whole for one icon";
    EXPECT_TRUE(layer.changedRegion(panel, now()).isEmpty()) << "the same instant again: nothing moved";

    // Frame by frame, repainting only the changed region gives the whole picture.
    QImage shown = picture();
    for (int i = 0; i < 40; ++i) {
        world.clock.advance(1.0 / 30);
        const QRegion dirty = layer.changedRegion(panel, now());
        QPainter p(&shown);
        p.setClipRegion(dirty);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRectF(QPointF(0, 0), panel), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        layer.paintMeasured(p, panel, dirty, now());
        p.end();
        ASSERT_EQ(shown, picture()) << "frame " << i;
    }
    // The spin is over (1.4 s): the copy rests and nothing is repainted.
    EXPECT_TRUE(layer.changedRegion(panel, now()).isEmpty());

    // The shake is dropped: its place is cleared once, then the panel idles.
    cat->iconShakes = std::vector<IconShake>{};
    EXPECT_TRUE(layer.changedRegion(panel, now()).boundingRect().contains(QRect(180, 128, 64, 64)));
    EXPECT_TRUE(layer.idle());
    EXPECT_TRUE(layer.changedRegion(panel, now()).isEmpty());
}

TEST_F(IconPanel, EachIconShowsItsOwnPictureAndANewOneShowsAtTheNextShake) {
    QHash<QString, QColor> colours{{QStringLiteral("a"), Qt::red}, {QStringLiteral("c"), Qt::blue}};
    QList<std::pair<QString, int>> asked;
    IconShakeLayer own{*cat, [&](const QUrl& url, int side) -> std::optional<QImage> {
                           const QString name = url.fileName().section(QLatin1Char('.'), 0, 0);
                           asked.append({name, side});
                           QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
                           image.fill(colours.value(name));
                           return image;
                       }};
    const auto draw = [&](double ratio) {
        QImage image((panel * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        own.changedRegion(panel, now());
        own.paint(p, panel, QRegion(), now());
        return image;
    };
    // "a" at x 100..164 and "c" at 260..324, both at rest in their places.
    const auto shakeBoth = [&] {
        cat->iconShakes = std::vector<IconShake>{{QStringLiteral("s1"), cat->dock.dockIcons[0], 3, now()},
                                                 {QStringLiteral("s2"), cat->dock.dockIcons[2], 3, now()}};
    };
    shakeBoth();
    QImage image = draw(1);
    EXPECT_EQ(image.pixelColor(132, 160), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(292, 160), QColor(Qt::blue));
    draw(1);
    EXPECT_EQ(asked, (QList<std::pair<QString, int>>{{"a", 64}, {"c", 64}})) << "looked up once while they shake";
    // Twice the pixels: the pictures at that side.
    image = draw(2);
    EXPECT_EQ(image.pixelColor(2 * 132, 2 * 160), QColor(Qt::red));
    EXPECT_EQ(asked.mid(2), (QList<std::pair<QString, int>>{{"a", 128}, {"c", 128}}));

    // The icon changes (a new theme) while nothing shakes: the next shake shows it.
    cat->iconShakes = std::vector<IconShake>{};
    draw(1);
    colours[QStringLiteral("a")] = Qt::green;
    shakeBoth();
    image = draw(1);
    EXPECT_EQ(image.pixelColor(132, 160), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(292, 160), QColor(Qt::blue));
}

TEST_F(IconPanel, AnIconWithoutAPictureShowsThePhone) {
    cat->dock.dockIcons[1].url = QUrl();
    shake(3, 0);
    const QImage image = picture();
    EXPECT_FALSE(anyRed(image));
    // Something is drawn inside the icon's frame and nothing outside it.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                ++drawn;
                EXPECT_TRUE(QRect(170, 118, 84, 84).contains(x, y)) << x << "," << y;
            }
    EXPECT_GT(drawn, 0);
}

TEST_F(IconPanel, TheCatsHeadPopsOutOfTheClocksIconDuringAChime) {
    cat->cuckoo = CuckooState{212, now() - 1.5, 3, cat->dock.dockIcons[1], false};
    EXPECT_FALSE(layer.idle());
    const QRegion first = layer.changedRegion(panel, now());
    const QImage image = picture();
    // The head stands on the icon's top edge (y = 128), 7 of its pixels high, 4 points each.
    int above = 0, over = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                ++(y < 128 ? above : over);
    EXPECT_GT(above, 200);
    EXPECT_EQ(over, 0);
    EXPECT_TRUE(first.boundingRect().contains(QRect(190, 100, 44, 28)));

    cat->cuckoo = std::nullopt; // the chime is over: its place is cleared once, then the panel idles
    EXPECT_FALSE(layer.changedRegion(panel, now()).isEmpty());
    EXPECT_TRUE(layer.idle());
}

// ---- the yarn

TEST(YarnPath, WavesFromTheThrowToTheBall) {
    const double H = 200;
    // F = 100, L = 400, band 70, no ball: from the band's top edge to the band's top edge.
    QPainterPath path = yarnPath({100, 250, 400}, H, 70, 35, 0, 50);
    ASSERT_GT(path.elementCount(), 4);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(100, 130));
    EXPECT_EQ(QPointF(path.elementAt(path.elementCount() - 1)), QPointF(400, 130));
    // The first curve ends at (114, y0); the wave's points follow, 3 apart, to x = 387.
    std::vector<QPointF> wave;
    for (int i = 0; i < path.elementCount(); ++i)
        if (path.elementAt(i).isLineTo())
            wave.emplace_back(path.elementAt(i));
    ASSERT_FALSE(wave.empty());
    EXPECT_DOUBLE_EQ(wave.front().x(), 117);
    EXPECT_DOUBLE_EQ(wave.back().x(), 387);
    EXPECT_EQ(wave.size(), std::size_t((387 - 117) / 3 + 1));
    for (const QPointF& p : wave)
        EXPECT_NEAR(p.y(), 165 + 15 * std::sin(p.x() * std::numbers::pi / 57.5), 1e-9);

    // Thrown to the left the wave runs leftward and stops at the first x not above 114.
    path = yarnPath({400, 100}, H, 70, 35, 0, 50);
    wave.clear();
    for (int i = 0; i < path.elementCount(); ++i)
        if (path.elementAt(i).isLineTo())
            wave.emplace_back(path.elementAt(i));
    ASSERT_FALSE(wave.empty());
    EXPECT_DOUBLE_EQ(wave.front().x(), 383);
    EXPECT_DOUBLE_EQ(wave.back().x(), 113);

    // F = L: no wave; the first curve ends 14 points to the left.
    path = yarnPath({200, 200}, H, 70, 35, 20, 50);
    for (int i = 0; i < path.elementCount(); ++i)
        EXPECT_FALSE(path.elementAt(i).isLineTo());
    EXPECT_EQ(path.elementAt(path.elementCount() - 1).y, H - 90);
    bool reachesLeft = false;
    for (int i = 0; i < path.elementCount(); ++i)
        reachesLeft |= QPointF(path.elementAt(i)) == QPointF(186, 165);
    EXPECT_TRUE(reachesLeft);

    // One position draws nothing.
    EXPECT_TRUE(yarnPath({100}, H, 70, 35, 0, 50).isEmpty());
}

TEST(YarnPath, TakesTheMedianIconWidthAndMiddle) {
    std::vector<DockIcon> icons = {DockIcon::make(QStringLiteral("a"), {}, 0, QRectF(0, 10, 64, 64)),
                                   DockIcon::make(QStringLiteral("b"), {}, 0, QRectF(70, 4, 48, 48)),
                                   DockIcon::make(QStringLiteral("c"), {}, 0, QRectF(130, 6, 50, 50))};
    EXPECT_EQ(yarnIconWidth(icons, 70), 50);
    EXPECT_EQ(yarnIconsMiddle(icons, 70), 31); // middles 42, 28, 31
    EXPECT_DOUBLE_EQ(yarnIconWidth({}, 70), 56);
    EXPECT_DOUBLE_EQ(yarnIconsMiddle({}, 70), 31.5);
}

TEST_F(IconPanel, TheTrailFollowsTheBallAndFadesAfterIt) {
    cat->scale = 2;
    cat->yarn = std::vector<double>{50, 80, 120};
    Ball ball;
    ball.x = 150;
    ball.y = 20;
    ball.yarn = true;
    cat->ball = ball;
    YarnTrailPoints t = yarnTrail(*cat, now(), 2);
    EXPECT_EQ(t.points, (std::vector<double>{100, 160, 240, 300}));
    EXPECT_DOUBLE_EQ(t.ballHeight, 56);
    EXPECT_EQ(t.fade, 1);

    cat->ball = std::nullopt; // the ball went away: the model marks the moment
    ASSERT_TRUE(cat->play.yarnEnd);
    const double end = *cat->play.yarnEnd;
    t = yarnTrail(*cat, end + 1.9, 2);
    EXPECT_EQ(t.points.size(), 3u);
    EXPECT_EQ(t.ballHeight, 0);
    const struct { double after, fade; } fades[] = {{1.9, 1}, {4, 0.5}, {6, 0}, {9, 0}};
    for (const auto& f : fades)
        EXPECT_DOUBLE_EQ(yarnTrail(*cat, end + f.after, 2).fade, f.fade) << f.after;
}

TEST_F(IconPanel, ARollingBallRepaintsOnlyTheThreadsEnd) {
    cat->yarn = std::vector<double>{40};
    Ball ball;
    ball.yarn = true;
    ball.x = 120;
    ball.y = 10;
    cat->ball = ball;
    QImage shown = picture();
    layer.changedRegion(panel, now());
    for (int i = 0; i < 60; ++i) {
        ball.x += 7; // rolls to the right across the icons, bouncing a little
        ball.y = 10 * std::abs(std::sin(i * 0.3));
        cat->ball = ball;
        world.clock.advance(1.0 / 30);
        const QRegion dirty = layer.changedRegion(panel, now());
        if (i > 10) {
            EXPECT_LT(dirty.boundingRect().width(), 200) << "frame " << i << ": the thread's end, not the whole thread";
        }
        QPainter p(&shown);
        p.setClipRegion(dirty);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRectF(QPointF(0, 0), panel), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        layer.paintMeasured(p, panel, dirty, now());
        p.end();
        ASSERT_EQ(shown, picture()) << "frame " << i;
    }
    // The ball rolls back past where it was thrown: still the same picture as a whole repaint.
    for (int i = 0; i < 30; ++i) {
        ball.x -= 19;
        cat->ball = ball;
        world.clock.advance(1.0 / 30);
        const QRegion dirty = layer.changedRegion(panel, now());
        QPainter p(&shown);
        p.setClipRegion(dirty);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRectF(QPointF(0, 0), panel), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        layer.paintMeasured(p, panel, dirty, now());
        p.end();
        ASSERT_EQ(shown, picture()) << "back, frame " << i;
    }
}

TEST_F(IconPanel, TheThreadPassesBehindEverySecondIcon) {
    cat->yarn = std::vector<double>{40, 600};
    const QImage image = picture();
    // The thread at x, on the wave through the icons' middle (y up 40, so 160 down).
    const double iw = 64;
    auto onThread = [&](double x) {
        return QPoint(int(x), int(std::lround(160 + 0.3 * iw * std::sin(x * std::numbers::pi / (1.15 * iw)))));
    };
    auto yarnColoured = [&](QPoint at) {
        const QColor c = image.pixelColor(at);
        return c.alpha() > 200 && c.red() > 180 && c.blue() > 180 && c.green() < 200;
    };
    for (double x : {120.0, 130.0, 280.0, 300.0, 400.0})
        EXPECT_TRUE(yarnColoured(onThread(x))) << "in front of icons 0 and 2, and between icons: x " << x;
    for (double x : {190.0, 212.0, 235.0})
        EXPECT_EQ(qAlpha(image.pixel(onThread(x))), 0) << "behind icon 1: x " << x;
    // Over the Dock's top edge where it was thrown, rising to the edge where it ends.
    EXPECT_GT(qAlpha(image.pixel(40, 121)), 0);
    EXPECT_GT(qAlpha(image.pixel(600, 121)), 0);

    // Faded out: nothing left to draw, and the place it covered is repainted once.
    layer.changedRegion(panel, now());
    cat->play.yarnEnd = now() - 6;
    EXPECT_FALSE(layer.changedRegion(panel, now()).isEmpty());
    EXPECT_EQ(picture(), blank());
}
