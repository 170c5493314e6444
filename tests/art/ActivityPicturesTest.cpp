/*
 * Paints the activity scenes into images and counts opaque pixels in chosen rectangles, so a
 * picture is judged by where it has ink and not against a stored image. The fixture's tests put
 * state straight into the cat, with start times moved back from the stage's clock to reach a given
 * moment of an animation, and then take a picture of the overlay. Ground rectangles, with negative
 * y above the Dock, are converted to panel pixels before counting. The two icon chime tests paint
 * into images of their own instead. Saving pictures is a side effect that no check depends on.
 */
#include "OverlayStage.h"

#include "app/art/ActivityLayers.h"
#include "app/art/IconShakeLayer.h"
#include "app/localisation/L10n.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// The pictures are also written under the build folder for a look.
void keep(const QImage& img, const QString& name) {
    // Without the variable nothing is written and the tests run just the same.
    const QString dir = qEnvironmentVariable("ZOVAZ_BUILD_DIR");
    if (dir.isEmpty())
        return;
    // QImage::save does not create missing folders, so the folder has to exist first.
    QDir(dir).mkpath(QStringLiteral("renders"));
    img.save(QDir(dir).filePath(QStringLiteral("renders/") + name + QStringLiteral(".png")));
}

// Opaque pixels of `img` inside the panel rectangle r.
int inkIn(const QImage& img, const QRectF& r) {
    int n = 0;
    // Rounded outwards to whole pixels and cut to the image, since reading a pixel outside it is
    // invalid. QRect's bottom() and right() are inclusive, hence the <= below; an empty
    // intersection runs no loop and gives 0.
    const QRect box = r.toAlignedRect().intersected(img.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += qAlpha(img.pixel(x, y)) > 128;
    return n;
}

struct ActivityPictures : ::testing::Test {
    // Must stay above `cat`, whose reference is bound to the brain that the stage holds.
    OverlayStage stage;
    CatBrain& cat = *stage.cat;

    void SetUp() override {
        // The language is global state, so it is set for each test and does not depend on which
        // one ran before.
        L10n::setLanguage(L10n::Lang::tr);
        cat.x = 300;
        cat.setState(CatState::sitting, 0);
    }
    QRectF panelRect(const QRectF& ground) { return stage.overlay->panelRect(ground, QSizeF(stage.panelSize())); }
};

} // namespace

TEST_F(ActivityPictures, TheBunnyVisitDrawsHouseTreatAndBunny) {
    Bunny b;
    // The rectangles below are built around these places: 390 to 510 for the house at 450, 540 to
    // 600 for the treat at 570.
    b.cageX = 450;
    b.foodX = 570;
    b.x = 450;
    b.style = 2;
    b.phase = Bunny::Phase::peeking;
    b.phaseStart = stage.clock.now();
    cat.bunny = b;
    QImage img = stage.picture();
    EXPECT_EQ(inkIn(img, panelRect(QRectF(390, -120, 120, 120))), 0) << "hidden at the first frame of peeking";

    // The phase is aged by moving its start back, not the clock forward. `b` is a local value, so
    // each change has to be assigned to the cat again before the next picture.
    b.phaseStart -= 1.3;
    cat.bunny = b;
    keep(stage.picture(true), QStringLiteral("bunny-house"));
    img = stage.picture();
    EXPECT_GT(inkIn(img, panelRect(QRectF(390, -120, 120, 120))), 200) << "the house at rest";

    b.phase = Bunny::Phase::hopping;
    b.phaseStart = stage.clock.now() - 0.5;
    b.visible = true;
    b.x = 520;
    cat.bunny = b;
    keep(stage.picture(true), QStringLiteral("bunny-hopping"));
    img = stage.picture();
    EXPECT_GT(inkIn(img, panelRect(QRectF(485, -70, 70, 70))), 100) << "the bunny";
    EXPECT_GT(inkIn(img, panelRect(QRectF(540, -40, 60, 40))), 30) << "the treat on the Dock";

    b.phase = Bunny::Phase::leaving;
    b.visible = false;
    b.phaseStart = stage.clock.now() - 1.05;
    cat.bunny = b;
    img = stage.picture();
    // The box is 118 high instead of 120, which leaves the lowest two points above the Dock out of
    // the count.
    EXPECT_EQ(inkIn(img, panelRect(QRectF(390, -120, 120, 118))), 0) << "sunk away 1 s into leaving";
}

TEST_F(ActivityPictures, TheTurntableStandsOnTheDockAndSwapsItsRecord) {
    cat.djProp = HobbyProp{QStringLiteral("dj"), QStringLiteral("turntable"), 500, 0, 1};
    keep(stage.picture(true), QStringLiteral("dj-turntable"));
    const QImage img = stage.picture();
    const QRectF deck = panelRect(QRectF(470, -60, 60, 60));
    const int ink = inkIn(img, deck);
    EXPECT_GT(ink, 200);
    cat.djProp = HobbyProp{QStringLiteral("dj"), QStringLiteral("turntable_swap"), 500, 0, 1};
    keep(stage.picture(true), QStringLiteral("dj-swap"));
    const QImage swap = stage.picture();
    EXPECT_NE(swap, img);
    // This strip ends at 440, 30 points left of the deck, and contains the cat at 300, so a swap
    // that disturbed the cat's drawing would probably show in the count.
    EXPECT_EQ(inkIn(img, panelRect(QRectF(0, -200, 440, 200))), inkIn(swap, panelRect(QRectF(0, -200, 440, 200))))
        << "nothing outside the deck changes";
}

TEST_F(ActivityPictures, TheCuckooClockAndTheHeadInItsDoor) {
    cat.clockProp = HobbyProp{QStringLiteral("c"), QStringLiteral("cuckoo"), 560, 0, 2.2};
    cat.cuckoo = CuckooState{560, stage.clock.now() - 1.5, 3, std::nullopt, true}; // a head fully out
    keep(stage.picture(true), QStringLiteral("cuckoo-clock"));
    const QImage out = stage.picture();
    // The unit of the clock's drawing at this scale: the box checked below is 13 * 6.6 = 85.8
    // points wide and 17 * 6.6 = 112.2 high.
    const double u = 6.6;
    EXPECT_GT(inkIn(out, panelRect(QRectF(560 - 6.5 * u, -17 * u, 13 * u, 17 * u))), 1000);
    cat.cuckoo = CuckooState{560, stage.clock.now() - 0.5, 3, std::nullopt, true}; // before the first pop
    const QImage in = stage.picture();
    const QRectF door = panelRect(QRectF(560 - 3.5 * u, -9 * u, 7 * u, 4 * u));
    // Only the door is compared, so a difference elsewhere in the picture cannot pass for the
    // head.
    EXPECT_NE(out.copy(door.toAlignedRect()), in.copy(door.toAlignedRect()));
}

TEST(CuckooPopPicture, TheHeadRisesOutOfTheIconTop) {
    const DockIcon icon = DockIcon::make(QStringLiteral("Clock"), {}, 100, QRectF(76, 10, 48, 48));
    QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
    auto draw = [&](double t) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        // Moves the origin to the bottom left corner, so the pop paints upwards into negative y.
        // The chime starts at 0, which makes `t` the seconds since its start.
        p.translate(0, 200); // the panel's bottom edge
        const CuckooPop pop{CuckooState{100, 0, 3, icon, false}, 1, false};
        pop.paint(p, t);
    };
    draw(0.5);
    EXPECT_EQ(inkIn(img, img.rect()), 0) << "nothing before the first pop";
    draw(1.5);
    keep(img, QStringLiteral("cuckoo-pop"));
    const double P = 4; // max(4 s, 3)
    // The icon's top edge is 58 points above the bottom: the head stands on it.
    EXPECT_GT(inkIn(img, QRectF(100 - 5.5 * P, 200 - 58 - 7 * P, 11 * P, 7 * P)), 200);
    EXPECT_EQ(inkIn(img, QRectF(0, 200 - 58, 200, 58)), 0) << "nothing over the icon itself";
}

TEST_F(ActivityPictures, TheIconPanelShowsTheHeadDuringAnIconChime) {
    const DockIcon clock = DockIcon::make(QStringLiteral("Clock"), {}, 332, QRectF(300, 8, 64, 64));
    IconShakeLayer layer(cat, {}, {});
    const QSizeF panel(640, 200);
    auto draw = [&] {
        QImage img(panel.toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        layer.paint(p, panel, QRegion(), stage.clock.now());
        return img;
    };
    cat.cuckoo = CuckooState{332, stage.clock.now() - 1.5, 4, clock, false};
    // Asked before painting, as the layer keeps track of what it has reported: the calls at the
    // end of this test rely on that memory.
    EXPECT_FALSE(layer.changedRegion(panel, stage.clock.now()).isEmpty());
    const QImage img = draw();
    keep(img, QStringLiteral("cuckoo-icon-panel"));
    // The icon's top edge lies 72 points above the panel's bottom: 128 from its top.
    EXPECT_GT(inkIn(img, QRectF(332 - 22, 128 - 28, 44, 28)), 200);
    EXPECT_EQ(inkIn(img, QRectF(0, 128, 640, 72)), 0);
    cat.cuckoo = std::nullopt;
    // The first call after the chime still reports the area where the head was, so that it gets
    // repainted. The second finds nothing left to do, so swapping or repeating these calls changes
    // their results.
    EXPECT_FALSE(layer.changedRegion(panel, stage.clock.now()).isEmpty()) << "the head is wiped away";
    EXPECT_TRUE(layer.changedRegion(panel, stage.clock.now()).isEmpty());
}
