// The hobby prop and the ground props of the leaf pile and the seasonal acts
// on the overlay.
#include "OverlayStage.h"

#include "app/art/ActivityLayers.h"
#include "app/localisation/L10n.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// Writes a picture to renders/ under the directory named by ZOVAZ_BUILD_DIR, for looking at by
// eye. With the variable unset or empty it returns at once, and no expectation depends on the
// file.
void keep(const QImage& img, const QString& name) {
    const QString dir = qEnvironmentVariable("ZOVAZ_BUILD_DIR");
    if (dir.isEmpty())
        return;
    QDir(dir).mkpath(QStringLiteral("renders"));
    img.save(QDir(dir).filePath(QStringLiteral("renders/") + name + QStringLiteral(".png")));
}

// Counts the pixels more than half opaque (alpha above 128). toAlignedRect rounds outwards to
// whole pixels, and the clip to the image makes a rectangle lying wholly off the picture count 0.
int inkIn(const QImage& img, const QRectF& r) {
    int n = 0;
    const QRect box = r.toAlignedRect().intersected(img.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += qAlpha(img.pixel(x, y)) > 128;
    return n;
}

// GoogleTest builds a new fixture for each test, so props set in one don't reach the next. `cat`
// refers into `stage` and must stay declared after it.
struct LifePictures : ::testing::Test {
    OverlayStage stage;
    CatBrain& cat = *stage.cat;

    void SetUp() override {
        L10n::setLanguage(L10n::Lang::tr);
        cat.x = 200;
        cat.setState(CatState::sitting, 0);
    }
    // Takes a rectangle in ground coordinates, where y is 0 at the Dock line and negative above
    // it, to its place in the picture.
    QRectF panelRect(const QRectF& ground) { return stage.overlay->panelRect(ground, QSizeF(stage.panelSize())); }
    static HobbyProp prop(const char* kind, double x, double lift = 0, double scale = 1) {
        return HobbyProp{QString::fromLatin1(kind), QString::fromLatin1(kind), x, lift, scale};
    }
};

} // namespace

TEST_F(LifePictures, EveryPropOfTheHobbiesAndScenesStandsOnTheDockAtItsPlace) {
    const char* kinds[] = {"book",  "box",      "snowman",   "leaf",      "pile1",     "pile2",    "pile3",   "snow1",   "snow2",
                           "snow3", "snowball", "icecream1", "icecream2", "icecream3", "beachumb", "flower1", "flower2", "flower3"};
    // The baseline, taken before any prop is set: the strip beside a prop is compared with it
    // instead of with zero.
    const QImage empty = stage.picture();
    for (const char* kind : kinds) {
        for (double scale : {1.0, 0.7}) {
            cat.groundProps = std::vector<HobbyProp>{prop(kind, 600, 0, scale)};
            const QImage img = stage.picture();
            // The frame shrinks around x and keeps its foot on the line: at 0.7 the side is 42, so
            // it spans 579 to 621 and -42 to 0, and the strip beside it ends at 578.
            const double side = 60 * scale;
            EXPECT_GT(inkIn(img, panelRect(QRectF(600 - side / 2, -side, side, side))), 20) << kind << " " << scale;
            // Nothing beside the frame, nothing below the Dock line.
            EXPECT_EQ(inkIn(img, panelRect(QRectF(340, -200, 600 - side / 2 - 340 - 1, 200))),
                      inkIn(empty, panelRect(QRectF(340, -200, 600 - side / 2 - 340 - 1, 200))))
                << kind;
            EXPECT_EQ(inkIn(img, panelRect(QRectF(600 - side / 2, 1, side, 20))), 0) << kind;
        }
    }
    cat.groundProps = std::vector<HobbyProp>{prop("leaf", 360), prop("leaf", 430), prop("pile2", 540)};
    keep(stage.picture(true), QStringLiteral("leaf-pile"));
    cat.groundProps = std::vector<HobbyProp>{prop("beachumb", 600)};
    keep(stage.picture(true), QStringLiteral("sunbathe"));
}

TEST_F(LifePictures, TheHobbyPropAndALiftedSnowball) {
    cat.hobbyProp = prop("book", 500);
    keep(stage.picture(true), QStringLiteral("hobby-book"));
    QImage img = stage.picture();
    EXPECT_GT(inkIn(img, panelRect(QRectF(470, -60, 60, 60))), 100);
    // Clearing the optional must empty the same box again.
    cat.hobbyProp = std::nullopt;
    EXPECT_EQ(inkIn(stage.picture(), panelRect(QRectF(470, -60, 60, 60))), 0);

    // A snowball in flight is drawn at its lift, above the Dock line.
    cat.groundProps = std::vector<HobbyProp>{prop("snowball", 450, 90)};
    img = stage.picture();
    EXPECT_GT(inkIn(img, panelRect(QRectF(420, -150, 60, 60))), 20);
    // At a lift of 90 the 60-high frame spans -150 to -90, so this box from -85 down to the line
    // stays empty.
    EXPECT_EQ(inkIn(img, panelRect(QRectF(420, -85, 60, 85))), 0);
}

TEST_F(LifePictures, APropRepaintsOnlyWhenItsPictureChanges) {
    const HobbyPropView still{prop("snowman", 300)};
    // One time for both views, so that in the second check only x differs.
    const double t = stage.clock.now();
    EXPECT_EQ(still.look(t), still.look(t + 0.01)) << "one frame: the same look";
    const HobbyPropView moved{prop("snowman", 301)};
    EXPECT_NE(still.look(t), moved.look(t));
    const HobbyPropView envelope{prop("envelope", 300)};
    EXPECT_NE(envelope.look(t), envelope.look(t + 0.1)) << "the envelope bobs";
}
