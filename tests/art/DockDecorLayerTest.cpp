/*
 * Checks where decorations stand along the Dock and how they are dragged, removed and outlined
 * while the Dock is being edited. Places are kept in the profile as fractions of a span derived
 * from the cat's walking range, and dockDecorItems turns them into ground coordinates. The overlay
 * tests send presses, moves and releases in panel points, then compare the stored place with the
 * picture in the overlay's layers. The two can differ during a drag, because the picture moves at
 * once and the profile is written less often.
 */
#include "OverlayStage.h"

#include "app/art/DockDecorLayer.h"
#include "app/localisation/L10n.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace zovaz;

namespace {

QStringList ids(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* s : list)
        out << QString::fromLatin1(s);
    return out;
}

} // namespace

TEST(DockDecorLayer, TheSpanRunsFortyPointsPastTheWalkingRange) {
    struct Case {
        double minX, maxX, left, span;
    };
    // The left end is minX - 40 and the span maxX - minX + 80, but at least 100: the range 500 to
    // 510 would give 90 and gets 100, with its left end still at 460. The range 0 to 20 gives
    // exactly 100 and starts below zero.
    for (const Case c : {Case{300, 1100, 260, 880}, Case{500, 510, 460, 100}, Case{0, 20, -40, 100}}) {
        const DockDecorSpan s = DockDecorSpan::of(c.minX, c.maxX);
        EXPECT_EQ(s.left, c.left);
        EXPECT_EQ(s.span, c.span);
    }
}

TEST(DockDecorLayer, DefaultPlacesFollowTheDecorationsShown) {
    const DockDecorSpan s = DockDecorSpan::of(300, 1100);
    // an unknown id and a bed (no Dock scale) use up no default place
    const auto items = dockDecorItems(s, ids({"nosuch9", "tower0", "bed0", "plantS1"}), {});
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].decor.id, QStringLiteral("tower0"));
    // The first default place is 2% along the span, 260 + 0.02 x 880 = 277.6; the second is 98%,
    // 260 + 0.98 x 880 = 1122.4. tower0 gets the first although it is second in the list.
    EXPECT_NEAR(items[0].x, 277.6, 1e-9);
    EXPECT_EQ(items[1].decor.id, QStringLiteral("plantS1"));
    EXPECT_NEAR(items[1].x, 1122.4, 1e-9);
    // a stored place is used as stored, even past the span
    const auto stored = dockDecorItems(s, ids({"tower0", "plantS1"}), {{QStringLiteral("plantS1"), 1.5}});
    EXPECT_NEAR(stored[0].x, 277.6, 1e-9);
    EXPECT_NEAR(stored[1].x, 260 + 1.5 * 880, 1e-9);
    // the twenty-first takes the first one's place
    QStringList all;
    for (const Decor& d : dockDecorCatalog())
        all << d.id;
    const auto many = dockDecorItems(s, all, {});
    ASSERT_EQ(many.size(), 38);
    // The default places repeat after twenty, so index 20 shares with 0 and 21 with 1.
    EXPECT_EQ(many[20].x, many[0].x);
    EXPECT_EQ(many[21].x, many[1].x);
}

namespace {

struct DockDecorOverlay : ::testing::Test {
    OverlayStage stage;
    CatBrain& cat = *stage.cat;
    CatOverlayView& overlay = *stage.overlay;
    Profile& profile = *stage.profile;

    void SetUp() override {
        L10n::setLanguage(L10n::Lang::tr);
        cat.dock.screenWidth = 1400;
        // Gives the span of the tests above, 260 to 1140. With the toggles in this order condo0
        // starts at 277.6 and plantL2 at 1122.4.
        cat.setWalkingRange(300, 1100);
        cat.x = 700;
        cat.setState(CatState::sitting, 0);
        profile.toggleDockDecor(QStringLiteral("condo0"));
        profile.toggleDockDecor(QStringLiteral("plantL2"));
    }
    QSizeF panel() const { return QSizeF(stage.panelSize()); }
    // Takes ground coordinates, so gy is negative above the Dock line.
    QPointF at(double gx, double gy) const { return overlay.groundToPanel(panel()).map(QPointF(gx, gy)); }
    // Built afresh from the profile on each call, so it shows the stored place; during a drag the
    // layers may already be further on.
    DockDecorView view(const char* id) {
        for (const auto& i : dockDecorItems(DockDecorSpan::of(cat.dock.minX, cat.dock.maxX), profile.dockDecor(), profile.dockDecorX()))
            if (i.decor.id == QLatin1String(id))
                return {i.decor, i.x, bool(cat.dockEditMode)};
        return {};
    }
    // a drag of the condo by `dx` ground points in `steps`, `dt` seconds apart
    void dragCondo(double dx, int steps = 4, double dt = 0.1) {
        // held near its right edge, clear of the plant at the Dock's right end
        const QRectF r = view("condo0").rect();
        const QPointF from(r.right() - 4, r.center().y());
        overlay.pointerPressed(at(from.x(), from.y()), panel(), stage.clock.now());
        for (int i = 1; i <= steps; ++i) {
            stage.clock.advance(dt);
            overlay.pointerMoved(at(from.x() + dx * i / steps, from.y()), panel(), stage.clock.now());
        }
        // Released where the last move ended and at the same time, so the release adds no
        // distance.
        overlay.pointerReleased(at(from.x() + dx, from.y()), panel(), stage.clock.now());
    }
};

} // namespace

TEST_F(DockDecorOverlay, OutsideTheEditModeTheyIgnoreThePointer) {
    const QRectF r = view("condo0").rect();
    EXPECT_FALSE(overlay.takesPointerAt(at(r.center().x(), r.center().y()), panel(), stage.clock.now()));
    EXPECT_FALSE(overlay.takesPointerAt(at(view("condo0").removeRect().center().x(), view("condo0").removeRect().center().y()), panel(),
                                        stage.clock.now()));
    // The same point answers once editing is on, so the refusal above is due to the mode and not
    // to a point beside the condo.
    cat.dockEditMode = true;
    EXPECT_TRUE(overlay.takesPointerAt(at(r.center().x(), r.center().y()), panel(), stage.clock.now()));
}

TEST_F(DockDecorOverlay, ADragFollowsThePointerAndStoresTheFinalPlace) {
    cat.dockEditMode = true;
    const double x0 = view("condo0").x;
    EXPECT_NEAR(x0, 277.6, 1e-9);
    dragCondo(10000);
    // A drag is held within the span, fractions 0 to 1, however far the pointer goes.
    // dockDecorItems itself sets no such limit: a stored 1.5 is used as it is.
    EXPECT_EQ(profile.dockDecorX().value(QStringLiteral("condo0")), 1.0);
    EXPECT_NEAR(view("condo0").x, 260 + 880, 1e-9);
    EXPECT_FALSE(cat.motion.isDragging);
    dragCondo(-10000);
    EXPECT_EQ(profile.dockDecorX().value(QStringLiteral("condo0")), 0.0);
    // the other decoration did not move
    EXPECT_NEAR(view("plantL2").x, 1122.4, 1e-9);
}

TEST_F(DockDecorOverlay, TheStoredWritesOfADragAreCoalesced) {
    cat.dockEditMode = true;
    int saves = 0;
    QObject::connect(&profile, &Profile::changed, [&saves] { ++saves; });
    // thirty moves in 0.3 s: no write before the end, then one
    const QRectF r = view("condo0").rect();
    // Reads the drawn position, which view() cannot give before the profile is written.
    const auto layerLeft = [this] {
        for (const auto& l : overlay.layers(stage.clock.now()))
            if (l.key == QLatin1String("dockdecor:condo0"))
                return l.rect.left();
        return -1.0;
    };
    const double left0 = layerLeft();
    overlay.pointerPressed(at(r.center().x(), r.center().y()), panel(), stage.clock.now());
    for (int i = 1; i <= 30; ++i) {
        stage.clock.advance(0.01);
        overlay.pointerMoved(at(r.center().x() + i * 3, r.center().y()), panel(), stage.clock.now());
        // The first move, 3 points, is already enough to count as a drag.
        ASSERT_TRUE(cat.motion.isDragging);
    }
    EXPECT_EQ(saves, 0);
    // the picture follows the pointer all the same
    EXPECT_NEAR(layerLeft(), left0 + 90, 1e-6);
    overlay.pointerReleased(at(r.center().x() + 90, r.center().y()), panel(), stage.clock.now());
    // The drag lasts 0.3 s, less than the half second between writes, so only the release stores
    // the place.
    EXPECT_EQ(saves, 1);
    EXPECT_NEAR(view("condo0").x, 277.6 + 90, 1e-6);
    // a long slow drag writes along the way, twice a second
    saves = 0;
    // Twenty moves 0.1 s apart take 2 s, about four writes at two a second. The range leaves room
    // for the release's own write and for a half second that falls just beside a move.
    dragCondo(40, 20, 0.1);
    EXPECT_GE(saves, 4);
    EXPECT_LE(saves, 5);
}

TEST_F(DockDecorOverlay, RemovedAndPutBackItReturnsWhereItWasDragged) {
    cat.dockEditMode = true;
    dragCondo(200);
    // About 277.6 + 200 = 477.6, which is neither default place, so finding it again below shows
    // that removal kept the stored fraction.
    const double placed = view("condo0").x;
    const QRectF b = view("condo0").removeRect();
    overlay.pointerPressed(at(b.center().x(), b.center().y()), panel(), stage.clock.now());
    overlay.pointerReleased(at(b.center().x(), b.center().y()), panel(), stage.clock.now());
    EXPECT_FALSE(profile.dockDecor().contains(QStringLiteral("condo0")));
    profile.toggleDockDecor(QStringLiteral("condo0"));
    EXPECT_EQ(view("condo0").x, placed);
}

TEST_F(DockDecorOverlay, EditingDrawsAnOutlineAndTheRemoveButton) {
    // The clock is not advanced between the two pictures, so the edit mode is all that changes
    // between them.
    const auto picture = [this] {
        QImage img(stage.panelSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        overlay.paint(p, panel(), QRegion(), stage.clock.now());
        return img;
    };
    const QImage plain = picture();
    cat.dockEditMode = true;
    const QImage editing = picture();
    const QRect button = overlay.panelRect(view("condo0").removeRect(), panel()).toAlignedRect();
    int changed = 0;
    for (int y = button.top(); y <= button.bottom(); ++y)
        for (int x = button.left(); x <= button.right(); ++x)
            changed += plain.pixel(x, y) != editing.pixel(x, y);
    // toAlignedRect rounds the box outwards, so pixels at its edge may lie outside the button and
    // stay the same; more than half is asked for, not all.
    EXPECT_GT(changed, button.width() * button.height() / 2);
    // the decoration itself is drawn in both
    const QRectF r = overlay.panelRect(view("condo0").rect(), panel());
    EXPECT_NE(qAlpha(plain.pixel(r.center().toPoint())), 0);
}

// While editing, everything the overlay answers a press on lies inside the
// controls it tells the shell about (editControls, the cat's coordinates: y up
// from the Dock line), so the panel takes the press there.
TEST_F(DockDecorOverlay, EditControlsCoverWhatAnswersThePointer) {
    for (bool furnitureToo : {false, true}) {
        cat.dockEditMode = true;
        cat.editMode = furnitureToo;
        const std::vector<QRectF> controls = overlay.editControls();
        ASSERT_FALSE(controls.empty());
        int answered = 0;
        // Probes the ground every 6 points across and 4 up, to about 260 points above the Dock
        // line. Only one direction is checked: a control may cover spots that answer nothing, but
        // no answering spot may lie outside the controls.
        for (double gx = 1.5; gx < 1400; gx += 6)
            for (double gy = -259.5; gy < 0; gy += 4) {
                // The cat stands at 700, so probes between 620 and 780 are left out.
                if (std::abs(gx - cat.x) < 80)
                    continue; // the cat itself
                if (!overlay.takesPointerAt(at(gx, gy), panel(), stage.clock.now()))
                    continue;
                ++answered;
                // Ground y is negative above the Dock line and the controls' y is positive there:
                // gy = -99.5 is looked up at 99.5.
                const QPointF p(gx, -gy);
                EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [&](const QRectF& r) { return r.contains(p); }))
                    << "at " << gx << "," << gy << (furnitureToo ? " (editing furniture too)" : "");
            }
        // Without this, a sweep in which nothing answered would pass unnoticed.
        EXPECT_GT(answered, 0);
    }
    cat.dockEditMode = false;
    cat.editMode = false;
    EXPECT_TRUE(overlay.editControls().empty());
}
