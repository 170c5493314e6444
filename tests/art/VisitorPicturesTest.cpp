// Offscreen pictures of the guests on the overlay and of the hiding cat's tail
// on the icon panel.
#include "OverlayStage.h"

#include "app/art/IconShakeLayer.h"
#include "app/art/VisitorLayers.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

using namespace zovaz;

namespace {

void keep(const QImage& img, const QString& name) {
    const QString dir = qEnvironmentVariable("ZOVAZ_BUILD_DIR");
    if (dir.isEmpty())
        return;
    QDir(dir).mkpath(QStringLiteral("renders"));
    img.save(QDir(dir).filePath(QStringLiteral("renders/") + name + QStringLiteral(".png")));
}

int inkIn(const QImage& img, const QRectF& r) {
    int n = 0;
    const QRect box = r.toAlignedRect().intersected(img.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += qAlpha(img.pixel(x, y)) > 128;
    return n;
}

// The lowest row with ink, or -1.
int lowestInk(const QImage& img) {
    for (int y = img.height() - 1; y >= 0; --y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 128)
                return y;
    return -1;
}

Guest guest(int kind, double x, double y, double vx, double phase = 0) {
    Guest g;
    g.id = QStringLiteral("g");
    g.kind = kind;
    g.x = x;
    g.y = y;
    g.vx = vx;
    g.phase = phase;
    return g;
}

// One guest drawn alone into 200 x 200 with the Dock line at the bottom edge.
QImage drawGuest(const Guest& g, double now = 0) {
    QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(0, 200);
    GuestView{g}.paint(p, now);
    return img;
}

} // namespace

TEST(GuestPicture, EachKindStandsInItsFrameAboveTheDock) {
    const struct {
        int kind;
        const char* sprite;
        double y;
    } cases[] = {{0, "butterfly", 80}, {1, "bird", 10}, {2, "ladybug", 0}, {7, "ladybug", 0}, {-3, "butterfly", 80}};
    for (const auto& c : cases) {
        EXPECT_EQ(GuestView::spriteName(c.kind), QString::fromLatin1(c.sprite));
        const Guest g = guest(c.kind, 100, c.y, 20);
        const QImage img = drawGuest(g);
        keep(img, QStringLiteral("guest-%1").arg(c.kind));
        // Its bottom at height y, centred on x, inside the 40 x 40 frame.
        // (a sprite may keep an empty row of its own at the bottom)
        EXPECT_NEAR(lowestInk(img), 200 - c.y - 2.5, 2.0) << c.kind;
        const QRectF frame(80, 200 - c.y - 40, 40, 40);
        EXPECT_GT(inkIn(img, frame), 20) << c.kind;
        EXPECT_EQ(inkIn(img, QRectF(0, 0, 200, 200)), inkIn(img, frame)) << c.kind;
        EXPECT_TRUE(GuestView{g}.bounds().contains(QRectF(80, -c.y - 40, 40, 40))) << c.kind;
    }
}

TEST(GuestPicture, TheBirdFacesWhereItFliesAndTheButterflyRocks) {
    const QImage right = drawGuest(guest(1, 100, 0, 50));
    const QImage left = drawGuest(guest(1, 100, 0, -50));
    EXPECT_NE(left, right);
    // Mirrored about the guest's x = 100: the ink of the left half swaps sides.
    EXPECT_NEAR(inkIn(left, QRectF(0, 0, 100, 200)), inkIn(right, QRectF(100, 0, 100, 200)), 12);
    EXPECT_NE(inkIn(left, QRectF(0, 0, 100, 200)), inkIn(left, QRectF(100, 0, 100, 200)));
    // A ladybug is never mirrored.
    EXPECT_EQ(drawGuest(guest(2, 100, 0, 22)), drawGuest(guest(2, 100, 0, -22)));
    // The butterfly turns by sin(6 phase) x 10 degrees: level at 0, tilted at pi/12.
    const QImage level = drawGuest(guest(0, 100, 80, 60, 0));
    const QImage tilted = drawGuest(guest(0, 100, 80, 60, 3.14159265 / 12));
    EXPECT_NE(level, tilted);
    EXPECT_NE(GuestView{guest(0, 100, 80, 60, 0)}.look(0), GuestView{guest(0, 100, 80, 60, 0.26)}.look(0));
}

TEST(GuestPicture, TheOverlayDrawsTheGuestAsALayer) {
    OverlayStage stage;
    CatBrain& cat = *stage.cat;
    cat.x = 300;
    cat.setState(CatState::sitting, 0);
    const QImage without = stage.picture();
    cat.guest = guest(1, 600, 0, 50);
    keep(stage.picture(true), QStringLiteral("guest-overlay"));
    const QImage with = stage.picture();
    const QRectF at = stage.overlay->panelRect(QRectF(580, -40, 40, 40), QSizeF(stage.panelSize()));
    EXPECT_GT(inkIn(with, at), inkIn(without, at) + 20);
}

TEST(HideTailPicture, ItsPixelFollowsTheScaleAndTheSkin) {
    const struct {
        double s;
        bool small;
        double px;
    } cases[] = {{1, false, 2}, {0.5, false, 2}, {2, false, 4}, {1, true, 1.5}, {0.4, true, 1.5}, {2, true, 3}};
    for (const auto& c : cases) {
        const HideTail tail{DockIcon{}, c.s, c.small};
        EXPECT_DOUBLE_EQ(tail.pixel(), c.px) << c.s << " " << c.small;
    }
}

TEST(HideTailPicture, TheTailTipShowsAboveTheIconOnThePanel) {
    OverlayStage stage;
    CatBrain& cat = *stage.cat;
    const DockIcon mail = DockIcon::make(QStringLiteral("Mail"), {}, 332, QRectF(300, 8, 64, 64));
    IconShakeLayer layer(cat, {}, {});
    const QSizeF panel(640, 200);
    auto draw = [&] {
        QImage img(panel.toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        layer.paint(p, panel, QRegion(), stage.clock.now());
        return img;
    };
    EXPECT_TRUE(layer.idle());
    cat.scale = 2; // px = 4: a frame of 24 points
    cat.hideIcon = mail;
    EXPECT_FALSE(layer.idle());
    EXPECT_FALSE(layer.changedRegion(panel, stage.clock.now()).isEmpty());
    const QImage img = draw();
    keep(img, QStringLiteral("hide-tail"));
    // The icon's top edge is 72 points above the bottom (128 from the top);
    // the frame is centred on 332 and its bottom lies 4 points below that edge.
    const QRectF frame(332 - 12, 128 + 4 - 24, 24, 24);
    EXPECT_GT(inkIn(img, frame), 60);
    EXPECT_EQ(inkIn(img, QRectF(0, 0, 640, 200)), inkIn(img, frame)) << "nothing outside the frame";
    EXPECT_LE(lowestInk(img), 128 + 4 - 1);
    EXPECT_GT(lowestInk(img), 128) << "the tip dips behind the icon's top edge";
    // It flicks twice a second.
    stage.clock.advance(0.5);
    EXPECT_NE(draw(), img);
    // Gone with the game.
    cat.hideIcon = std::nullopt;
    EXPECT_FALSE(layer.changedRegion(panel, stage.clock.now()).isEmpty()) << "the tail is wiped away";
    EXPECT_TRUE(layer.changedRegion(panel, stage.clock.now()).isEmpty());
    EXPECT_EQ(inkIn(draw(), QRectF(0, 0, 640, 200)), 0);
}
