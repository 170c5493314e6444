// The cat on a panel of a given density: with the panel's device scale known,
// every art pixel is the same whole number of device pixels wide, while the
// cat keeps its place, its feet and the model's scale.
#include "OverlayStage.h"
#include "tests/support/PixelRuns.h"

#include "app/art/Skins.h"
#include "app/partner/PartnerCat.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace zovaz;
using zovaz::test::runLengths;

namespace {

struct Drawn {
    QImage image;
    QRect cat;      // the cat's box on the image (device pixels)
    QRectF outline; // the cat's box on the ground
};

Drawn draw(OverlayStage& stage, std::optional<double> deviceScale, double dpr) {
    CatOverlayView& overlay = *stage.overlay;
    overlay.setDeviceScale(deviceScale);
    const QSize panel = stage.panelSize();
    Drawn d;
    d.image = QImage(QSize(int(std::ceil(panel.width() * dpr)), int(std::ceil(panel.height() * dpr))), QImage::Format_ARGB32_Premultiplied);
    d.image.setDevicePixelRatio(dpr);
    d.image.fill(Qt::transparent);
    QPainter p(&d.image);
    overlay.paint(p, QSizeF(panel), QRegion(), stage.clock.now());
    p.end();
    d.outline = overlay.catOutline(stage.clock.now()).value_or(QPolygonF()).boundingRect();
    const QRectF onPanel = overlay.panelRect(d.outline, QSizeF(panel));
    d.cat = QRectF(onPanel.topLeft() * dpr, onPanel.size() * dpr).toAlignedRect().intersected(d.image.rect());
    return d;
}

std::set<int> runLengths(const Drawn& d) { return zovaz::test::runLengths(d.image, d.cat); }

// The rows of `area` that hold ink: first and last, or -1, -2 when none does.
std::pair<int, int> inkedRows(const QImage& image, const QRect& area) {
    int first = -1, last = -2;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST(CatPixelRuns, ArtPixelsAreWholeDevicePixelsAtAnyDensityAndScale) {
    struct Case {
        const char* what;
        double scale; // the model's, from the Dock's icons
        double dpr;   // device pixels per point
        std::optional<double> deviceScale;
        int pixel; // device pixels per art pixel; 0: not all equal
        // Drawn as large beside the icons (in points) as at a density of 1.
        bool sizeAsAtOne = false;
    };
    const Case cases[] = {
        {"48-pixel icons, drawn at the model's scale: 1.66 pixels", 48.0 / 58, 1, std::nullopt, 0},
        {"48-pixel icons on a known density of 1", 48.0 / 58, 1, 1.0, 2},
        {"48-point icons at twice the pixels: twice the density-1 cat", 48.0 / 58, 2, 2.0, 4, true},
        {"three times the pixels", 48.0 / 58, 3, 3.0, 6, true},
        {"a quarter more pixels: two and a half, rounded up", 1.0, 1.25, 1.25, 3},
        {"a small Dock: never below one pixel", 0.3, 1, 1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverlayStage stage;
        CatBrain& cat = *stage.cat;
        cat.x = 300;
        cat.scale = c.scale;
        cat.setState(CatState::sitting, 0);
        // Worn things keep a pixel grid of their own: the cat alone.
        stage.extras->setSeasonOn(false);
        stage.extras->setAccessory(QString());
        const Drawn d = draw(stage, c.deviceScale, c.dpr);
        ASSERT_FALSE(d.cat.isEmpty());
        const std::set<int> lengths = runLengths(d);
        ASSERT_FALSE(lengths.empty()) << "no cat drawn";
        if (c.pixel == 0) {
            EXPECT_TRUE(std::any_of(lengths.begin(), lengths.end(), [&](int n) { return n % 2 != 0; }))
                << "some art pixels one device pixel wide, others two";
            continue;
        }
        for (int n : lengths)
            EXPECT_EQ(n % c.pixel, 0) << "a run of " << n << " device pixels";
        EXPECT_EQ(*lengths.begin(), c.pixel);
        if (c.sizeAsAtOne) {
            OverlayStage one;
            one.cat->x = 300;
            one.cat->scale = c.scale;
            one.cat->setState(CatState::sitting, 0);
            one.extras->setSeasonOn(false);
            one.extras->setAccessory(QString());
            const Drawn atOne = draw(one, 1.0, 1);
            EXPECT_NEAR(d.cat.width() / c.dpr, atOne.cat.width(), 1.0);
            EXPECT_NEAR(d.cat.height() / c.dpr, atOne.cat.height(), 1.0);
        }

        // The model and the cat's place are as they were; the feet stay on the ground line.
        EXPECT_DOUBLE_EQ(cat.scale, c.scale);
        const Drawn plain = draw(stage, std::nullopt, c.dpr);
        EXPECT_NEAR(d.outline.center().x(), plain.outline.center().x(), 1e-9);
        EXPECT_NEAR(d.outline.bottom(), plain.outline.bottom(), 1e-9);
    }
}

// The partner's cat visiting is drawn as the local cat is: as large beside the
// icons, each art pixel the same whole number of device pixels.
TEST(CatPixelRuns, ThePartnersCatIsAsLargeAsOursAndOnTheSamePixelGrid) {
    struct Case {
        int icon;   // the Dock's icons, in pixels
        double dpr; // device pixels per point
    };
    for (const Case& c : {Case{32, 1}, Case{48, 1}, Case{76, 1}, Case{48, 2}}) {
        SCOPED_TRACE(testing::Message() << c.icon << "-pixel icons at a density of " << c.dpr);
        OverlayStage stage;
        CatBrain& cat = *stage.cat;
        cat.x = 120;
        cat.scale = c.icon / 58.0;
        cat.setState(CatState::sitting, 0);
        stage.extras->setSeasonOn(false);
        stage.extras->setAccessory(QString());
        PartnerCat& partner = *cat.partnerCat;
        partner.active = true;
        partner.x = 340; // beside ours on the 640-point panel at every size
        partner.facingRight = true;
        partner.mode = PartnerCat::Mode::sit;
        partner.sheet = currentSkin().sheet;
        partner.accessories.clear();

        const Drawn d = draw(stage, c.dpr, c.dpr);
        QRectF partnerGround;
        for (const CatOverlayView::Layer& l : stage.overlay->layers(stage.clock.now()))
            if (l.key == QStringLiteral("partner"))
                partnerGround = l.rect;
        ASSERT_FALSE(partnerGround.isEmpty()) << "no partner drawn";
        const QRectF onPanel = stage.overlay->panelRect(partnerGround, QSizeF(stage.panelSize()));
        const QRect visitor = QRectF(onPanel.topLeft() * c.dpr, onPanel.size() * c.dpr).toAlignedRect().intersected(d.image.rect());
        ASSERT_FALSE(visitor.intersects(d.cat));

        const std::set<int> ours = runLengths(d);
        const std::set<int> theirs = runLengths(d.image, visitor);
        ASSERT_FALSE(ours.empty());
        ASSERT_FALSE(theirs.empty()) << "no partner drawn";
        const int pixel = *ours.begin();
        EXPECT_EQ(*theirs.begin(), pixel);
        for (int n : theirs)
            EXPECT_EQ(n % pixel, 0) << "a run of " << n << " device pixels";
        const auto [ourTop, ourBottom] = inkedRows(d.image, d.cat);
        const auto [theirTop, theirBottom] = inkedRows(d.image, visitor);
        EXPECT_EQ(theirBottom - theirTop, ourBottom - ourTop) << "the visitor's height against ours";
        EXPECT_EQ(theirBottom, ourBottom) << "both stand on the Dock line";
    }
}

} // namespace
