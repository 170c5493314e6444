/*
 * Checks when the chosen kitten appears in the overlay, which frame it shows and how wide its
 * pixels come out on a panel of known density. The fixture picks a kitten in the profile, a tick
 * lets the cat's model take it up, and the tests then read the overlay's layers or paint the
 * kitten into an image. Mode and facing are set straight on the companion without a further tick,
 * so the overlay is asked about exactly that state.
 */
#include "tests/support/PixelRuns.h"
#include "tools/zovaz-render/OverlayStage.h"

#include "app/art/CompanionView.h"
#include "app/art/Skins.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace zovaz;
using zovaz::test::runLengths;

namespace {

struct CompanionOverlay : ::testing::Test {
    OverlayStage stage;
    CatBrain& cat = *stage.cat;

    void SetUp() override {
        installSkinCatalogue();
        cat.intro = std::nullopt;
        cat.x = 300;
        // This only picks the kitten; each test ticks before it uses cat.companion.
        stage.profile->setCompanionID(QStringLiteral("kit_blue"));
    }
    // The clock moves first, so a layer asked for afterwards belongs to the same instant as the
    // tick.
    void tick() {
        stage.clock.advance(1.0 / 30);
        cat.tick();
    }
    std::optional<CatOverlayView::Layer> layer() {
        for (const auto& l : stage.overlay->layers(stage.clock.now()))
            if (l.key == "companion")
                return l;
        return std::nullopt;
    }
    // The kitten alone, painted into a picture of its box.
    QImage kitten() {
        const auto v = CompanionView::of(*cat.companion, *stage.profile);
        EXPECT_TRUE(v);
        const QRectF r = v->bounds();
        QImage img(r.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        // The bounds are in ground coordinates, where the kitten's top is negative; this brings
        // its corner to the image's 0,0.
        p.translate(-r.topLeft());
        v->paint(p, stage.clock.now());
        return img;
    }
};

} // namespace

TEST_F(CompanionOverlay, TheChosenKittenStandsOnTheDockBehindTheCatWhileItIsShown) {
    tick();
    ASSERT_TRUE(cat.companion->active);
    const auto l = layer();
    ASSERT_TRUE(l);
    // A 32-pixel kitten cell drawn 64 x 64 points, centred on its x, on the Dock line.
    EXPECT_EQ(l->rect, QRectF(cat.companion->x - 32, -64, 64, 64));
    EXPECT_TRUE(l->look.startsWith(skinForId(QStringLiteral("kit_blue")).sheet + ' '));
    // Whatever the cat's first tick began, it sits in view.
    cat.catHidden = false;
    cat.setState(CatState::sitting, 60);
    QStringList keys;
    for (const auto& k : stage.overlay->layers(stage.clock.now()))
        keys << k.key;
    // Layers are listed back to front. A hidden cat would have index -1 and fail here, hence the
    // forced sitting state above.
    EXPECT_LT(keys.indexOf("companion"), keys.indexOf("cat")) << keys.join(' ').toStdString();

    cat.focusMode = true;
    tick();
    EXPECT_FALSE(layer());
    cat.focusMode = false;
    // Focus mode is already off again before this tick, so the second absence comes from the empty
    // ID alone.
    stage.profile->setCompanionID(QString());
    tick();
    EXPECT_FALSE(layer());
}

TEST_F(CompanionOverlay, FacingLeftMirrorsTheKittenAboutItsCentreAndANewModeStartsItsStrip) {
    tick();
    cat.companion->facingRight = true;
    const QImage right = kitten();
    cat.companion->facingRight = false;
    const QImage left = kitten();
    EXPECT_FALSE(right.isNull());
    EXPECT_NE(right, left);
    // The clock stands still between the two pictures, so both show the same frame and can be
    // compared pixel by pixel.
    EXPECT_EQ(left, right.mirrored(true, false));

    cat.companion->mode = Companion::Mode::dance;
    cat.companion->until = stage.clock.now() + 3;
    cat.companion->modeSince = stage.clock.now() - 0.4; // two frames into the dance
    // The third word of the look is the frame in the strip: 0.4 s into the dance gives 2, and a
    // mode begun just now gives 0.
    EXPECT_EQ(layer()->look.section(' ', 2, 2), "2");
    cat.companion->mode = Companion::Mode::walk;
    cat.companion->target = cat.companion->x + 300;
    cat.companion->modeSince = stage.clock.now();
    EXPECT_EQ(layer()->look.section(' ', 2, 2), "0");
}

TEST_F(CompanionOverlay, TheKittensArtPixelsAreWholeDevicePixelsAsTheCatsAre) {
    struct Case {
        const char* what;
        double scale; // the model's
        double dpr;   // device pixels per point
        int pixel;    // device pixels per kitten pixel
    };
    // At scale 1 and density 1 a kitten pixel is 64 / 32 = 2 points, so the width is 2 x scale x
    // density, rounded: 2 x 1 x 4/3 = 2.67 gives 3. The small Dock's 0.4 would round to 0 and is
    // held at 1.
    const Case cases[] = {
        {"48-pixel icons: 1.66 pixels, rounded to 2", 48.0 / 58, 1, 2},
        {"twice the pixels: 3.3, rounded to 3", 48.0 / 58, 2, 3},
        {"a third more pixels: 2.67, rounded to 3", 1.0, 4.0 / 3, 3},
        {"a small Dock: never below one pixel", 0.2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cat.scale = c.scale;
        tick();
        ASSERT_TRUE(cat.companion->active);
        // Read after the tick, which may have moved the kitten.
        const double x = cat.companion->x;
        CatOverlayView& overlay = *stage.overlay;
        overlay.setDeviceScale(c.dpr);
        const QSize panel = stage.panelSize();
        QImage img(QSize(int(std::ceil(panel.width() * c.dpr)), int(std::ceil(panel.height() * c.dpr))),
                   QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(c.dpr);
        img.fill(Qt::transparent);
        std::optional<CatOverlayView::Layer> kitten;
        for (auto& l : overlay.layers(stage.clock.now()))
            if (l.key == "companion")
                kitten = l;
        ASSERT_TRUE(kitten);
        // its centre stays at its x, its feet on the Dock line
        EXPECT_DOUBLE_EQ(kitten->rect.center().x(), x);
        EXPECT_DOUBLE_EQ(kitten->rect.bottom(), 0);
        {
            QPainter p(&img);
            // This maps ground to points only; the painter adds the density itself from the
            // image's device pixel ratio.
            p.setTransform(overlay.groundToPanel(QSizeF(panel)));
            kitten->paint(p);
        }
        const QRectF onPanel = overlay.panelRect(kitten->rect, QSizeF(panel));
        const QRect area = QRectF(onPanel.topLeft() * c.dpr, onPanel.size() * c.dpr).toAlignedRect().intersected(img.rect());
        ASSERT_FALSE(area.isEmpty());
        const std::set<int> lengths = runLengths(img, area);
        ASSERT_FALSE(lengths.empty()) << "no kitten drawn";
        for (int n : lengths)
            EXPECT_EQ(n % c.pixel, 0) << "a run of " << n << " device pixels";
        // Multiples alone would also pass on a grid twice too coarse; the shortest run, first in
        // the ordered set, settles the width.
        EXPECT_EQ(*lengths.begin(), c.pixel);
    }
    // without a known density it is drawn at 128, 64 x 64 points
    stage.overlay->setDeviceScale(std::nullopt);
    // The model's scale is still 0.2 from the last case, yet the box keeps its full size.
    EXPECT_EQ(CompanionView::of(*cat.companion, *stage.profile)->bounds().size(), QSizeF(64, 64));
}
