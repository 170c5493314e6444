#include "tools/zovaz-render/OverlayStage.h"

#include "app/art/CompanionView.h"
#include "app/art/Skins.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace zovaz;

namespace {

struct CompanionOverlay : ::testing::Test {
    OverlayStage stage;
    CatBrain& cat = *stage.cat;

    void SetUp() override {
        installSkinCatalogue();
        cat.intro = std::nullopt;
        cat.x = 300;
        stage.profile->setCompanionID(QStringLiteral("kit_blue"));
    }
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
    EXPECT_LT(keys.indexOf("companion"), keys.indexOf("cat")) << keys.join(' ').toStdString();

    cat.focusMode = true;
    tick();
    EXPECT_FALSE(layer());
    cat.focusMode = false;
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
    EXPECT_EQ(left, right.mirrored(true, false));

    cat.companion->mode = Companion::Mode::dance;
    cat.companion->until = stage.clock.now() + 3;
    cat.companion->modeSince = stage.clock.now() - 0.4; // two frames into the dance
    EXPECT_EQ(layer()->look.section(' ', 2, 2), "2");
    cat.companion->mode = Companion::Mode::walk;
    cat.companion->target = cat.companion->x + 300;
    cat.companion->modeSince = stage.clock.now();
    EXPECT_EQ(layer()->look.section(' ', 2, 2), "0");
}
