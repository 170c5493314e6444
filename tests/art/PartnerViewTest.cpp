#include "OverlayStage.h"

#include "app/art/OverlayDecorations.h"
#include "app/art/PartnerView.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace zovaz;
using Mode = PartnerCat::Mode;

namespace {

// The view painted alone into a picture of the ground from x 300 to 700 and
// 200 points above the Dock line.
QImage picture(const PartnerView& v, double now) {
    QImage img(400, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(-300, 200);
    v.paint(p, now);
    return img;
}

PartnerView visitor(Mode mode = Mode::sit, const QString& name = {}) {
    PartnerView v;
    v.x = 500;
    v.mode = mode;
    v.name = name;
    v.sheet = QStringLiteral("zovaz");
    v.catSize = 96;
    v.start = OverlayStage::start;
    return v;
}

} // namespace

TEST(PartnerView, EachModePlaysItsStrip) {
    struct Case {
        Mode mode;
        int row, frames;
        double fps;
    };
    const Case cases[] = {{Mode::sit, 0, 6, 6},    {Mode::walk, 5, 6, 8}, {Mode::sleep, 3, 4, 2},
                          {Mode::dance, 11, 4, 6}, {Mode::eat, 10, 4, 4}, {Mode::meow, 13, 2, 3}};
    for (const Case& c : cases) {
        const SpriteAnim a = partnerStrip(c.mode);
        EXPECT_EQ(a.row, c.row) << partnerModeName(c.mode).toStdString();
        EXPECT_EQ(a.frames, c.frames) << partnerModeName(c.mode).toStdString();
        EXPECT_EQ(a.fps, c.fps) << partnerModeName(c.mode).toStdString();
        EXPECT_EQ(a.w, 64);
    }
}

// Centred on x and standing on the Dock line; the label over the top of the
// frame, 6 points up, as wide as the name and 14 more; none without a name.
TEST(PartnerView, WhereTheSpriteAndTheNameLie) {
    OverlayStage stage;
    PartnerView v = visitor();
    EXPECT_EQ(v.box(), QRectF(452, -96, 96, 96));
    EXPECT_TRUE(v.labelRect().isEmpty());
    v.name = QStringLiteral("Abcdefghijklmnopqrst"); // 20 characters
    const QRectF label = v.labelRect();
    EXPECT_DOUBLE_EQ(label.width(), textSize(PartnerView::labelFont(), v.name).width() + 14);
    EXPECT_DOUBLE_EQ(label.center().x(), 500);
    EXPECT_DOUBLE_EQ(label.top(), -102);
    EXPECT_TRUE(v.bounds(stage.clock.now()).contains(label));
}

// Asleep the visitor wears nothing; the strip restarts on a change of mode or
// sheet and keeps running through moves, turns and renames.
TEST(PartnerView, AccessoriesAndTheStripsClock) {
    OverlayStage stage;
    PartnerCat cat;
    cat.sheet = QStringLiteral("zovaz");
    cat.accessories = {QStringLiteral("crown")};
    cat.mode = Mode::sleep;
    PartnerSpriteClock clock;
    const double t0 = 100;
    EXPECT_EQ(clock.startFor(cat, t0), t0);
    EXPECT_TRUE(PartnerView::of(cat, 128, t0).sprite().accessories.isEmpty());
    cat.mode = Mode::sit;
    EXPECT_EQ(clock.startFor(cat, t0 + 5), t0 + 5);
    const PartnerView sitting = PartnerView::of(cat, 128, t0 + 5);
    EXPECT_EQ(sitting.sprite().accessories, QStringList{QStringLiteral("crown")});
    EXPECT_EQ(sitting.sprite().frameIndex(t0 + 5), 0);

    cat.mode = Mode::walk;
    EXPECT_EQ(clock.startFor(cat, t0 + 6), t0 + 6);
    cat.x = 300;
    cat.facingRight = true;
    cat.name = QStringLiteral("Pamuk");
    EXPECT_EQ(clock.startFor(cat, t0 + 7), t0 + 6);
    cat.sheet = QStringLiteral("kitten_cream");
    EXPECT_EQ(clock.startFor(cat, t0 + 8), t0 + 8);
}

// Facing left the sprite is the mirror image of facing right; the name label
// reads the same either way.
TEST(PartnerView, FacingLeftMirrorsTheSpriteNotTheLabel) {
    OverlayStage stage;
    const double now = stage.clock.now() + 0.2;
    PartnerView right = visitor();
    right.facingRight = true;
    right.catSize = 128; // whole pixels: the mirror samples the same ones
    PartnerView left = right;
    left.facingRight = false;
    const QImage r = picture(right, now);
    const QImage l = picture(left, now);
    ASSERT_NE(r, QImage());
    // The sprite's box spans x 436...564, columns 136...264 of the picture,
    // symmetric about its centre: mirroring the picture mirrors the box.
    const QImage m = r.mirrored(true, false);
    int differ = 0, drawn = 0;
    for (int y = 0; y < l.height(); ++y)
        for (int x = 0; x < l.width(); ++x) {
            drawn += qAlpha(l.pixel(x, y)) > 0;
            differ += l.pixel(x, y) != m.pixel(x, y);
        }
    EXPECT_GT(drawn, 500);
    EXPECT_LT(differ, 10);

    right.name = left.name = QStringLiteral("Pamuk");
    const QRect label = right.labelRect().translated(-300, 200).toAlignedRect();
    const QImage rl = picture(right, now).copy(label);
    const QImage ll = picture(left, now).copy(label);
    // Both labels are the same picture over the top of the box; the cat's ears
    // may show through the translucent capsule, so compare the text rows only.
    const QRect text = QRect(8, 3, label.width() - 16, label.height() - 6);
    EXPECT_EQ(rl.copy(text), ll.copy(text));
}

// The overlay draws the visitor while it is on the Dock, behind the cat and
// in front of nothing of the cat's own.
TEST(PartnerView, TheOverlayDrawsTheVisitorBehindTheCatWhileItVisits) {
    OverlayStage stage;
    CatBrain& cat = *stage.cat;
    cat.x = 200;
    auto keys = [&] {
        QStringList k;
        for (const auto& l : stage.overlay->layers(stage.clock.now()))
            k << l.key;
        return k;
    };
    EXPECT_FALSE(keys().contains(QStringLiteral("partner")));
    cat.partnerCat->active = true;
    cat.partnerCat->x = 420;
    cat.partnerCat->sheet = QStringLiteral("zovaz");
    const QStringList shown = keys();
    ASSERT_TRUE(shown.contains(QStringLiteral("partner")));
    EXPECT_LT(shown.indexOf(QStringLiteral("partner")), shown.indexOf(QStringLiteral("cat")));
    // A move of the visitor is a change of the picture.
    const QSizeF panel(stage.panelSize());
    stage.overlay->changedRegion(panel, stage.clock.now());
    cat.partnerCat->x = 460;
    const QRegion moved = stage.overlay->changedRegion(panel, stage.clock.now());
    EXPECT_TRUE(moved.contains(stage.overlay->groundToPanel(panel).map(QPointF(460, -30)).toPoint()));
    EXPECT_FALSE(moved.contains(stage.overlay->groundToPanel(panel).map(QPointF(200, -30)).toPoint()));
}
