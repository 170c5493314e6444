#include "OverlayStage.h"

#include "app/art/OverlayDecorations.h"
#include "app/art/OverlayLayers.h"
#include "app/art/OverlayMotion.h"
#include "app/art/SpriteImages.h"
#include "app/art/SpriteViews.h"
#include "app/localisation/L10n.h"
#include "app/model/PanelRules.h"
#include "app/pixelkit/PixelFont.h"
#include "app/pixelkit/PixelPalette.h"
#include "app/shell/CatBrainShellCat.h"
#include "app/shell/DockScanner.h"
#include "app/shell/MenuController.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

using namespace zovaz;

namespace {

// One of zovaz-render's scene fixtures.
QString renderFixture(const QString& name) {
    return qEnvironmentVariable("ZOVAZ_SOURCE_DIR") + QStringLiteral("/tools/zovaz-render/fixtures/") + name + QStringLiteral(".json");
}

struct OverlayTest : ::testing::Test {
    OverlayStage stage;
    CatBrain& cat = *stage.cat;
    CatOverlayView& overlay = *stage.overlay;

    void SetUp() override {
        L10n::setLanguage(L10n::Lang::tr);
        cat.x = 300;
        cat.setState(CatState::sitting, 0);
    }
    double now() const { return stage.clock.now(); }
    QSizeF panel() const { return QSizeF(stage.panelSize()); }
    // Paints the changed region over what a panel shows, as the panel does.
    void repaint(QImage& shown, const QRegion& dirty) {
        QPainter p(&shown);
        p.setClipRegion(dirty);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(shown.rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        overlay.paint(p, panel(), dirty, now());
    }
    // A ground point in panel coordinates.
    QPointF at(double gx, double gy) const { return overlay.groundToPanel(panel()).map(QPointF(gx, gy)); }
    QPointF catCentre() const { return at(cat.x, -50); }
    qint64 pets() const { return stage.profile->counter(QStringLiteral("pets")); }

    // press at `from`, move by (dx, dy) panel points in `steps`, release
    void drag(QPointF from, double dx, double dy, int steps = 3) {
        overlay.pointerPressed(from, panel(), now());
        for (int i = 1; i <= steps; ++i)
            overlay.pointerMoved(from + QPointF(dx, dy) * i / steps, panel(), now());
        overlay.pointerReleased(from + QPointF(dx, dy), panel(), now());
    }
};

} // namespace

// ---- gestures on the cat

TEST_F(OverlayTest, AClickOnTheCatPetsItOnceAtTheEnd) {
    const qint64 before = pets();
    overlay.pointerPressed(catCentre(), panel(), now());
    EXPECT_EQ(pets(), before);
    EXPECT_TRUE(overlay.pointerBusy());
    overlay.pointerReleased(catCentre(), panel(), now());
    EXPECT_EQ(pets(), before + 1);
    EXPECT_EQ(cat.state(), CatState::petted);
    EXPECT_FALSE(cat.motion.isDragging);
    EXPECT_FALSE(overlay.pointerBusy());
}

TEST_F(OverlayTest, PickUpNeedsMoreThanEightPoints) {
    struct Case {
        const char* what;
        double dx, dy;
        bool lifted;
        bool petted;
    };
    const Case cases[] = {
        {"a click", 0, 0, false, true},
        {"exactly 8", 8, 0, false, true},
        {"8.1", 8.1, 0, true, false},
        {"a long drag", 60, -80, true, false},
    };
    for (const Case& c : cases) {
        OverlayStage s;
        s.cat->x = 300;
        s.cat->setState(CatState::sitting, 0);
        const QSizeF panel(s.panelSize());
        const QPointF from = s.overlay->groundToPanel(panel).map(QPointF(300, -50));
        const qint64 before = s.profile->counter(QStringLiteral("pets"));
        bool wasHeld = false;
        s.overlay->pointerPressed(from, panel, s.clock.now());
        s.overlay->pointerMoved(from + QPointF(c.dx, c.dy), panel, s.clock.now());
        wasHeld = s.cat->isHeld;
        EXPECT_EQ(bool(s.cat->motion.isDragging), c.lifted) << c.what;
        s.overlay->pointerReleased(from + QPointF(c.dx, c.dy), panel, s.clock.now());
        EXPECT_EQ(wasHeld, c.lifted) << c.what;
        EXPECT_EQ(s.profile->counter(QStringLiteral("pets")) - before, c.petted ? 1 : 0) << c.what;
        EXPECT_FALSE(s.cat->motion.isDragging) << c.what;
        if (c.lifted) {
            EXPECT_EQ(s.cat->state(), CatState::dropping) << c.what;
            EXPECT_TRUE(s.cat->motion.dropping) << c.what;
            EXPECT_EQ(s.cat->motion.dropV, 0) << c.what;
            EXPECT_FALSE(s.cat->isHeld) << c.what;
        }
    }
}

TEST_F(OverlayTest, AHeldCatFollowsThePointerFromWhereItWasPickedUp) {
    overlay.pointerPressed(catCentre(), panel(), now());
    overlay.pointerMoved(catCentre() + QPointF(30, -50), panel(), now());
    ASSERT_TRUE(cat.isHeld);
    EXPECT_DOUBLE_EQ(cat.x, 330);
    EXPECT_DOUBLE_EQ(cat.heldY, 50);
    overlay.pointerReleased(catCentre() + QPointF(30, -50), panel(), now());
}

TEST_F(OverlayTest, APanelGrowingUnderTheDragDoesNotMoveTheCat) {
    // picking the cat up makes the panel taller; its bottom edge stays put
    const QSizeF small(640, 240), tall(640, 700);
    const QPointF from = overlay.groundToPanel(small).map(QPointF(300, -50));
    overlay.pointerPressed(from, small, now());
    const QPointF up = overlay.groundToPanel(tall).map(QPointF(330, -100));
    overlay.pointerMoved(up, tall, now());
    ASSERT_TRUE(cat.isHeld);
    EXPECT_DOUBLE_EQ(cat.x, 330);
    EXPECT_DOUBLE_EQ(cat.heldY, 50);
    overlay.pointerReleased(up, tall, now());
    EXPECT_EQ(cat.state(), CatState::dropping);
}

TEST_F(OverlayTest, DragsAreMeasuredInScenePoints) {
    cat.scale = 2;
    cat.dock.screenWidth = 1280;
    cat.windowHeight = 480;
    const QPointF from = catCentre();
    overlay.pointerPressed(from, panel(), now());
    overlay.pointerMoved(from + QPointF(60, -100), panel(), now());
    ASSERT_TRUE(cat.isHeld);
    EXPECT_DOUBLE_EQ(cat.x, 330);
    EXPECT_DOUBLE_EQ(cat.heldY, 50);
    overlay.pointerReleased(from + QPointF(60, -100), panel(), now());
}

TEST_F(OverlayTest, ARefusedHoldNeitherLiftsNorPets) {
    stage.house.setCatInside(true);
    cat.introPending = false;
    const qint64 before = pets();
    drag(catCentre(), 40, -40);
    EXPECT_FALSE(cat.isHeld);
    EXPECT_FALSE(cat.motion.isDragging);
    EXPECT_EQ(pets(), before);
}

TEST_F(OverlayTest, InFocusModeTheCatSlidesAlongTheDockAndIsNotPetted) {
    cat.dock.screenWidth = 1440;
    cat.focusMode = true;
    cat.setState(CatState::inBox, 0);
    const qint64 before = pets();
    struct Case {
        double dx;
        double x;
    };
    const Case cases[] = {{-1000, 20}, {50, 350}, {5000, 1420}, {0, 300}};
    for (const Case& c : cases) {
        cat.x = 300;
        const QPointF from = catCentre();
        overlay.pointerPressed(from, panel(), now());
        overlay.pointerMoved(from + QPointF(c.dx, -70), panel(), now());
        EXPECT_TRUE(cat.motion.isDragging) << c.dx;
        overlay.pointerReleased(from + QPointF(c.dx, -70), panel(), now());
        EXPECT_DOUBLE_EQ(cat.x, c.x) << c.dx;
        EXPECT_FALSE(cat.motion.isDragging);
        EXPECT_FALSE(cat.isHeld);
    }
    EXPECT_EQ(pets(), before);
}

TEST_F(OverlayTest, AHiddenCatTakesNoPointer) {
    EXPECT_TRUE(overlay.takesPointerAt(catCentre(), panel(), now()));
    cat.catHidden = true;
    EXPECT_FALSE(overlay.takesPointerAt(catCentre(), panel(), now()));
    for (const auto& layer : overlay.layers(now()))
        EXPECT_NE(layer.key, "cat");
    // nothing answers where nothing is drawn
    EXPECT_FALSE(overlay.takesPointerAt(at(40, -200), panel(), now()));
}

// ---- carrier, furniture, banners

TEST_F(OverlayTest, TheCarrierIsDraggedWithTheCatInside) {
    cat.carrierMode = true;
    cat.x = 300;
    cat.carrierY = 0;
    const QRectF r = CarrierView{300, 0, 0, 0}.carrierRect();
    const QPointF from = at(r.center().x(), r.center().y());
    overlay.pointerPressed(from, panel(), now());
    EXPECT_TRUE(cat.motion.isDragging);
    overlay.pointerMoved(from + QPointF(100, -50), panel(), now());
    overlay.pointerReleased(from + QPointF(100, -50), panel(), now());
    EXPECT_DOUBLE_EQ(cat.x, 400);
    EXPECT_DOUBLE_EQ(cat.carrierY, 50);
    EXPECT_FALSE(cat.motion.isDragging);
    // a click leaves it where it is
    drag(at(CarrierView{400, 50, 0, 0}.carrierRect().center().x(), -60), 0, 0, 0);
    EXPECT_DOUBLE_EQ(cat.x, 400);
    EXPECT_FALSE(cat.motion.isDragging);
}

TEST_F(OverlayTest, BowlsMoveAnyTimeOtherPiecesOnlyWhileEditing) {
    cat.x = 600;
    cat.furniture =
        std::vector<Furniture>{{QStringLiteral("B"), FurnitureKind::bowl, 100, 0, 0}, {QStringLiteral("T"), FurnitureKind::bed, 250, 0, 0}};
    const QPointF bowl = at(FurnitureView{cat.furniture()[0]}.pieceRect().center().x(), -8);
    const QPointF bed = at(FurnitureView{cat.furniture()[1]}.pieceRect().center().x(), -8);
    EXPECT_TRUE(overlay.takesPointerAt(bowl, panel(), now()));
    EXPECT_FALSE(overlay.takesPointerAt(bed, panel(), now()));
    drag(bowl, 40, 0);
    drag(bed, 40, 0);
    EXPECT_DOUBLE_EQ(cat.furniture()[0].x, 140);
    EXPECT_DOUBLE_EQ(cat.furniture()[1].x, 250);
    EXPECT_TRUE(stage.defaults.contains(QStringLiteral("furniture_v2"))); // the drag's end saved

    cat.editMode = true;
    drag(bed, 40, 0);
    EXPECT_DOUBLE_EQ(cat.furniture()[1].x, 290);
    EXPECT_FALSE(cat.motion.isDragging);
}

// The pointer check (which decides where the panel takes the mouse) covers
// every piece up to the top of its picture, measured as the app measures it.
TEST_F(OverlayTest, ThePointerCheckReachesTheTopOfEveryPiece) {
    cat.x = 1000;
    cat.editMode = true;
    cat.furniture = std::vector<Furniture>{{QStringLiteral("B"), FurnitureKind::bed, 150, 0, 0},
                                           {QStringLiteral("P"), FurnitureKind::post, 350, 0, 0},
                                           {QStringLiteral("T"), FurnitureKind::tree, 550, 0, 0},
                                           {QStringLiteral("W"), FurnitureKind::bowl, 750, 0, 0}};
    const CatPose pose = CatBrainShellCat(cat, furniturePixelSize).pose();
    for (const Furniture& piece : cat.furniture()) {
        const QRectF drawn = FurnitureView{piece, true}.pieceRect();
        const QPointF nearTop(piece.x, -drawn.top() - 2);
        EXPECT_TRUE(hitsEditable(pose, nearTop)) << furnitureKindText(piece.kind).toStdString() << " drawn " << drawn.height();
    }
}

TEST_F(OverlayTest, RemoveButtonTakesThePieceAwayOnlyWhenReleasedOnIt) {
    cat.x = 600;
    cat.editMode = true;
    cat.furniture = std::vector<Furniture>{{QStringLiteral("P"), FurnitureKind::post, 150, 0, 0}};
    const QRectF button = FurnitureView{cat.furniture()[0], true}.removeRect();
    const QPointF on = at(button.center().x(), button.center().y());
    drag(on, 0, 200); // slid off before letting go
    EXPECT_EQ(cat.furniture().size(), 1u);
    drag(on, 0, 0, 0);
    EXPECT_TRUE(cat.furniture().empty());
}

TEST_F(OverlayTest, DoneOnTheBannerEndsTheEditModes) {
    struct Case {
        bool edit, dock;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        cat.editMode = c.edit;
        cat.dockEditMode = c.dock;
        const QRectF button = EditBanner{editBannerText(c.edit, c.dock)}.buttonRect();
        drag(at(button.center().x(), button.center().y()), 0, 0, 0);
        EXPECT_FALSE(cat.editMode);
        EXPECT_FALSE(cat.dockEditMode);
        EXPECT_FALSE(cat.menuStats().editing);
        EXPECT_FALSE(cat.menuStats().dockEdit);
    }
}

// ---- which layers stand where

TEST_F(OverlayTest, LayersFollowTheModel) {
    auto keys = [&] {
        QStringList k;
        for (const auto& l : overlay.layers(now()))
            k << l.key;
        return k;
    };
    EXPECT_EQ(keys(), QStringList{"cat"});
    cat.isHovering = true;
    cat.bubble = QStringLiteral("MIYAV");
    cat.focusEndsAt = now() + 60; // without focus mode: no pill
    EXPECT_EQ(keys(), (QStringList{"cat", "nameplate", "bubble"}));
    cat.focusMode = true;
    cat.carrierMode = true; // the carrier hides the cat and the pill
    EXPECT_EQ(keys(), (QStringList{"carrier", "nameplate", "bubble"}));
    cat.carrierMode = false;
    cat.catHidden = true;
    cat.editMode = true;
    cat.dockEditMode = true;
    EXPECT_EQ(keys(), (QStringList{"focus", "bubble", "banner"}));
}

TEST_F(OverlayTest, PlateAndBubbleRiseWithTheCarrier) {
    cat.isHovering = true;
    cat.bubble = QStringLiteral("MIYAV");
    cat.carrierMode = true;
    cat.carrierY = 40;
    for (const auto& l : overlay.layers(now())) {
        if (l.key == "nameplate") {
            EXPECT_DOUBLE_EQ(l.rect.bottom(), -174);
        }
        if (l.key == "bubble") {
            EXPECT_DOUBLE_EQ(l.rect.bottom(), -190);
        }
    }
}

// The countdown stands 40 points left of the boxed cat, kept on the screen at
// both ends, however long the session (three digits of minutes).
TEST_F(OverlayTest, TheFocusCountdownStaysOnTheScreen) {
    const double W = overlay.sceneSize().width();
    cat.focusMode = true;
    cat.setState(CatState::inBox, 0);
    for (const double minutes : {25.0, 120.0})
        for (const double at : {20.0, 300.0, W - 20}) {
            SCOPED_TRACE(QStringLiteral("%1 minutes, the cat at %2").arg(minutes).arg(at).toStdString());
            cat.x = at;
            cat.focusEndsAt = now() + minutes * 60;
            bool shown = false;
            for (const auto& l : overlay.layers(now()))
                if (l.key == "focus") {
                    shown = true;
                    EXPECT_GE(l.rect.left(), 0);
                    EXPECT_LE(l.rect.right(), W + 1e-9);
                    if (at == 300) {
                        EXPECT_DOUBLE_EQ(l.rect.left(), at - 40);
                    }
                }
            EXPECT_TRUE(shown);
        }
}

TEST_F(OverlayTest, ALongBubbleNearTheRightEdgeStaysOnTheScreen) {
    const double W = overlay.sceneSize().width();
    cat.x = W - 60;
    for (const QString& text : {QStringLiteral("MIYAV"), QStringLiteral("Dock altta değil: menüden 'Dock'u alta al'ı seç.")}) {
        cat.bubble = text;
        bool shown = false;
        for (const auto& l : overlay.layers(now()))
            if (l.key == "bubble") {
                shown = true;
                EXPECT_LE(l.rect.right(), W - 10 + 1e-9) << qPrintable(text);
                EXPECT_GE(l.rect.left(), 10) << qPrintable(text);
            }
        EXPECT_TRUE(shown);
    }
}

// The longest bubbles there are, in every language, on small and common
// screens beside Docks of small to large icons, the cat at either end and in
// the middle, and lifted in its carrier as high as it goes: a bubble too wide
// for the screen goes on as many lines as it needs, each on the screen inside
// the bubble's margin, and the panel grows to hold them above the cat; a
// bubble that fits keeps its one line, its size and its place.
TEST(OverlayBubble, ATooWideBubbleWrapsOntoTheScreenAndOneThatFitsStaysAsItWas) {
    struct Seen final : PaintObserver {
        QStringList shown;
        std::vector<QRectF> rows, frames;
        void text(const QString& t, const QRectF&, const QRectF& row) override {
            shown << t;
            rows.push_back(row);
        }
        void frame(const QRectF& outer, const QRectF&) override { frames.push_back(outer); }
    };
    const struct {
        const char* name;
        QString text;
    } texts[] = {
        {"the hidden cat's notice", MenuController::hiddenCatText()},
        {"the side Dock's notice", DockScanner::sideDockTextWithoutTray()},
        // What the menu's Dock detection says beside Plank: the longest in Hindi.
        {"Plank's explanation", QStringLiteral("Kedi, Plank rıhtımındaki simgeleri okur; bunun için bir izin gerekmez. Plank açık "
                                               "olmalı ve ekranın altında durmalı.")},
        {"the missing Dock's notice", DockScanner::noDockText()},
        {"a word", QStringLiteral("MIYAV")},
    };
    enum Place { left, middle, right, carrierAtTheTop };
    const double visibleHeight = 700;
    OverlayStage stage;
    CatBrain& cat = *stage.cat;
    CatOverlayView& overlay = *stage.overlay;
    overlay.setDeviceScale(1.0);
    CatBrainShellCat shellCat(cat);
    shellCat.setBubbleRoom([&overlay] { return overlay.bubbleRoom(); });
    int wrapped = 0;
    for (const L10n::Lang lang : {L10n::Lang::tr, L10n::Lang::en, L10n::Lang::es, L10n::Lang::fr, L10n::Lang::zh, L10n::Lang::hi}) {
        L10n::setLanguage(lang);
        for (const auto& t : texts)
            for (const int icon : {32, 48, 76, 128})
                for (const double screen : {1024.0, 1280.0})
                    for (const Place place : {left, middle, right, carrierAtTheTop}) {
                        SCOPED_TRACE(testing::Message() << t.name << " in " << L10n::rawValue(lang).toStdString() << ", " << icon
                                                        << " px icons on a " << screen << " px screen, the cat at place " << place);
                        const double s = icon / 58.0;
                        cat.scale = s;
                        cat.setScreenWidth(screen);
                        cat.bubble = t.text;
                        cat.setFocusMode(false);
                        cat.carrierMode = place == carrierAtTheTop;
                        const double W = overlay.sceneSize().width();
                        cat.x = place == left ? 40 : place == middle ? W / 2 : W - 40;
                        // The panel as the shell lays it out for this pose.
                        cat.setWindowHeight(wantedPanelHeight(shellCat.pose(), visibleHeight));
                        if (cat.carrierMode)
                            cat.carrierY = cat.windowHeight / s - 135; // as high as the carrier goes
                        const QSizeF panel(screen, cat.windowHeight);

                        std::optional<CatOverlayView::Layer> bubble;
                        for (const auto& l : overlay.layers(stage.clock.now()))
                            if (l.key == "bubble")
                                bubble = l;
                        ASSERT_TRUE(bubble.has_value());
                        QImage img(panel.toSize(), QImage::Format_ARGB32_Premultiplied);
                        img.fill(Qt::transparent);
                        Seen seen;
                        PaintObserver::install(&seen);
                        {
                            QPainter p(&img);
                            p.setTransform(overlay.groundToPanel(panel));
                            bubble->paint(p);
                        }
                        PaintObserver::install(nullptr);

                        // The card and every line inside the screen, the margin kept.
                        const double margin = motion::bubbleMargin * s - 1;
                        ASSERT_EQ(seen.frames.size(), 1u);
                        const QRectF card = seen.frames.front();
                        EXPECT_GE(card.left(), margin);
                        EXPECT_LE(card.right(), screen - margin);
                        EXPECT_GE(card.top(), margin) << "below the panel's top";
                        ASSERT_FALSE(seen.rows.empty());
                        for (const QRectF& row : seen.rows) {
                            EXPECT_TRUE(card.adjusted(0, 0, 1, 1).contains(row)) << "a line on the card";
                            EXPECT_GE(row.left(), margin);
                            EXPECT_LE(row.right(), screen - margin);
                        }
                        // Nothing of the text lost on the way.
                        const auto letters = [](QString text) { return text.remove(QLatin1Char(' ')); };
                        EXPECT_EQ(letters(seen.shown.join(QString())), letters(PixelText(t.text, 2, Qt::black).displayedText()));
                        // Above the cat, where a bubble stands: the panel made room for it.
                        if (!cat.carrierMode) {
                            EXPECT_DOUBLE_EQ(bubble->rect.bottom(), -motion::bubbleBottom(false, 0));
                        }

                        // One that fits: as it always was, one line, with room for
                        // its accents and cedillas.
                        const PixelText whole = PixelText(t.text, 2, PixelPalette::ink()).onPixelGrid({s, 1});
                        const QSizeF one = whole.size() + QSizeF(28, 20 + whole.markRoom().height());
                        if (one.width() <= W - 2 * motion::bubbleMargin) {
                            EXPECT_EQ(seen.rows.size(), 1u);
                            EXPECT_EQ(bubble->rect.size(), one);
                            EXPECT_DOUBLE_EQ(bubble->rect.left(), motion::bubbleLeft(cat.x, W, one.width()));
                        } else {
                            EXPECT_GT(seen.rows.size(), 1u);
                            ++wrapped;
                        }
                    }
    }
    L10n::setLanguage(L10n::Lang::tr);
    EXPECT_GT(wrapped, 100) << "the table holds bubbles that must wrap";
}

TEST_F(OverlayTest, ThePlateRisesWithAHeldCatAndNotIntoTheTrash) {
    cat.isHovering = true;
    const auto plateBottom = [&] {
        for (const auto& l : overlay.layers(now()))
            if (l.key == "nameplate")
                return l.rect.bottom();
        return 0.0;
    };
    const double standing = plateBottom();
    cat.beginHold();
    cat.heldY = 150;
    EXPECT_DOUBLE_EQ(plateBottom(), standing - 150);
    cat.isHeld = false;
    cat.heldY = 0;
    cat.setState(CatState::enteringTrash, 1);
    stage.clock.advance(0.9); // sinking into the trash: a lift below the Dock
    ASSERT_GT(cat.spriteLift(), 0);
    EXPECT_DOUBLE_EQ(plateBottom(), standing);
}

TEST_F(OverlayTest, AStateChangeRestartsTheStripAndATurnDoesNot) {
    cat.setState(CatState::walking, 0);
    overlay.layers(now());
    stage.clock.advance(0.45);
    auto catLook = [&] {
        for (const auto& l : overlay.layers(now()))
            if (l.key == "cat")
                return l.look;
        return QString();
    };
    const QString walking = catLook();
    cat.facingRight = !cat.facingRight;
    const QString turned = catLook();
    EXPECT_EQ(walking.section(' ', 3, 3), turned.section(' ', 3, 3)); // same frame
    EXPECT_NE(walking, turned);
    cat.setState(CatState::sitting, 0);
    EXPECT_EQ(catLook().section(' ', 3, 3), "0");
}

// ---- painting only what changed

namespace {

QImage blankPanel(const QSizeF& panel) {
    QImage img(panel.toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

int differingPixels(const QImage& a, const QImage& b, int tolerance = 2) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance)
                ++n;
        }
    return n;
}

} // namespace

TEST(OverlayPictures, EveryFixtureDrawsItsCatOnlyWhereItsLayersSayAndTheSameEachTime) {
    struct Case {
        const char* fixture;
        const char* mustHave; // a layer the picture must hold
    };
    const Case cases[] = {
        {"sitting", "cat"},  {"walking", "cat"},   {"eating", "furniture:F0"}, {"sleeping", "effect:fx0"},
        {"ball", "ball"},    {"held", "cat"},      {"carrier", "carrier"},     {"bubble", "bubble"},
        {"effects", "snow"}, {"accessory", "cat"}, {"busy", "banner"},         {"partner", "partner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        QImage first;
        for (int run = 0; run < 2; ++run) {
            OverlayStage stage;
            QString error;
            const auto fixture = OverlayStage::readFixture(renderFixture(QLatin1String(c.fixture)), &error);
            ASSERT_TRUE(fixture) << error.toStdString();
            ASSERT_TRUE(stage.apply(*fixture, &error)) << error.toStdString();
            const QImage img = stage.picture();
            const QSizeF panel(stage.panelSize());
            QRegion covered;
            QStringList keys;
            for (const auto& l : stage.overlay->layers(stage.clock.now())) {
                covered += stage.overlay->panelRect(l.rect, panel).toAlignedRect().adjusted(-1, -1, 1, 1);
                keys << l.key;
            }
            EXPECT_TRUE(keys.contains(QLatin1String(c.mustHave))) << keys.join(' ').toStdString();
            int outside = 0, drawn = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qAlpha(img.pixel(x, y)) > 0) {
                        ++drawn;
                        if (!covered.contains(QPoint(x, y)))
                            ++outside;
                    }
            EXPECT_GT(drawn, 500);
            EXPECT_EQ(outside, 0);
            if (run == 0)
                first = img;
            else
                EXPECT_EQ(img, first); // the same fixture, the same picture
        }
    }
}

TEST_F(OverlayTest, RepaintingTheChangedRegionGivesTheWholePicture) {
    QString error;
    const auto fixture = OverlayStage::readFixture(renderFixture(QStringLiteral("busy")), &error);
    ASSERT_TRUE(fixture) << error.toStdString();
    ASSERT_TRUE(stage.apply(*fixture, &error));
    stage.cat->startTimers();
    QImage shown = stage.picture();
    overlay.changedRegion(panel(), now());
    for (int step = 0; step < 12; ++step) {
        stage.scheduler.advance(0.1);
        if (step == 4)
            cat.bubble = std::nullopt; // a layer goes away
        if (step == 6)
            cat.x = cat.x + 120; // the cat moves far
        const QRegion dirty = overlay.changedRegion(panel(), now());
        repaint(shown, dirty);
        const QImage whole = stage.picture();
        EXPECT_EQ(differingPixels(shown, whole), 0) << "step " << step;
        EXPECT_LT(dirty.boundingRect().width() * dirty.boundingRect().height(), whole.width() * whole.height() + 1);
    }
}

// A step of a walk, however small and whichever way the cat faces, repaints
// every pixel that changed, through the strip's frames, and the repainted
// part is the picture painted whole: the cat's layer takes its whole cell, so
// the clip never cuts through the scaled frame (Qt then samples a cropped
// frame from another phase, a pixel off).
TEST_F(OverlayTest, EveryStepOfAWalkRepaintsAllThatChanged) {
    struct Case {
        const char* what;
        bool right;
        double step; // points a frame
    };
    const Case cases[] = {{"right, a third of a point", true, 0.3},
                          {"left, a third of a point", false, 0.3},
                          {"right, two points", true, 2},
                          {"left, five points", false, 5}};
    for (const Case& c : cases) {
        cat.setState(CatState::walking, 10);
        cat.facingRight = c.right;
        cat.x = 300;
        overlay.invalidate();
        overlay.changedRegion(panel(), now());
        QImage shown = stage.picture();
        for (int i = 0; i < 24; ++i) {
            stage.clock.advance(1.0 / 30);
            cat.x = cat.x + (c.right ? c.step : -c.step);
            const QRegion dirty = overlay.changedRegion(panel(), now());
            repaint(shown, dirty);
            ASSERT_EQ(differingPixels(shown, stage.picture()), 0) << c.what << ", step " << i;
        }
    }
}

TEST_F(OverlayTest, AStillSceneAsksForNoRepaint) {
    cat.furniture = std::vector<Furniture>{{QStringLiteral("B"), FurnitureKind::bed, 100, 0, 0}};
    const QRegion first = overlay.changedRegion(panel(), now());
    EXPECT_FALSE(first.isEmpty());
    stage.clock.advance(0.01); // within one frame of the strip
    EXPECT_TRUE(overlay.changedRegion(panel(), now()).isEmpty());
    // the cat moves: its old and new places, not the bed's
    cat.x = cat.x + 200;
    const QRegion moved = overlay.changedRegion(panel(), now());
    EXPECT_TRUE(moved.contains(at(300, -30).toPoint()));
    EXPECT_TRUE(moved.contains(at(500, -30).toPoint()));
    EXPECT_FALSE(moved.contains(at(100, -10).toPoint()));
}

// ---- pictures from the generated art

TEST_F(OverlayTest, TheWalkingCatTurnedIsItsMirrorImage) {
    cat.setState(CatState::walking, 0);
    cat.x = 320;
    cat.facingRight = true;
    const QImage right = stage.picture();
    cat.facingRight = false;
    const QImage left = stage.picture();
    ASSERT_GT(differingPixels(right, blankPanel(panel())), 200);
    // mirrored about the cat's centre, x = 320 on a 640-point panel: the whole panel mirrored
    EXPECT_LT(differingPixels(left, right.mirrored(true, false)), 10);
}

TEST_F(OverlayTest, AnAccessoryChangesOnlyTheHead) {
    const QImage plain = stage.picture();
    stage.extras->setAccessory(QStringLiteral("crown"));
    const QImage crowned = stage.picture();
    QRectF crownArea;
    for (const auto& l : overlay.layers(now()))
        if (l.key == "cat")
            crownArea = overlay.panelRect(l.rect, panel());
    const int changed = differingPixels(plain, crowned);
    EXPECT_GT(changed, 30);
    // the crown sits in the upper half of the cat's box
    int below = 0;
    for (int y = int(crownArea.center().y()); y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != crowned.pixel(x, y))
                ++below;
    EXPECT_LT(below, changed / 5);
}

TEST_F(OverlayTest, HeadsOfALongerCutOfTheSameRowAreFound) {
    // row 6 is cut with 5 frames and with 12: the later frames of the long cut still wear the hat
    SpriteView shortCut{SpriteAnim{QStringLiteral("zovaz"), 6, 5, 8, 64, 64, -1}, 128, QString(), {QStringLiteral("crown")}, 0};
    SpriteView longCut{SpriteAnim{QStringLiteral("zovaz"), 6, 12, 8, 64, 64, -1}, 128, QString(), {QStringLiteral("crown")}, 0};
    if (spriteFrames(longCut.strip()).size() < 12)
        GTEST_SKIP() << "the generated sheet has fewer than 12 frames in row 6";
    EXPECT_FALSE(shortCut.accessoryBounds(0.1).isEmpty());
    int withHat = 0;
    for (int i = 5; i < 12; ++i)
        if (!longCut.accessoryBounds(i / 8.0 + 0.01).isEmpty())
            ++withHat;
    EXPECT_GT(withHat, 0);
}

// ---- hosted in a panel

#include "app/art/CatOverlayContent.h"

TEST_F(OverlayTest, ThePanelContentAsksForWhatChangedAndPassesThePointerOn) {
    CatOverlayContent content(cat, *stage.profile, stage.clock);
    QList<QRegion> asked;
    QObject::connect(&content, &OverlayContent::needsDisplay, [&](const QRegion& r) { asked << r; });
    content.setPanelSize(stage.panelSize());
    ASSERT_EQ(asked.size(), 1); // a new size: everything
    content.refresh();          // the first look at the layers
    asked.clear();
    content.refresh();
    EXPECT_TRUE(asked.isEmpty()); // nothing moved
    cat.x = cat.x + 100;
    content.refresh();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(at(300, -30).toPoint()));
    EXPECT_TRUE(asked[0].contains(at(400, -30).toPoint()));

    // The model moves on before the panel paints: the paint shows the picture
    // whose changes were measured, not a cat outside the region asked for.
    cat.x = cat.x + 100;
    QImage picture(stage.panelSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        content.paint(p, QRegion());
    }
    const auto drawnNear = [&](double gx) {
        const QRect r = QRectF(at(gx - 20, -60), at(gx + 20, -20)).normalized().toRect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qAlpha(picture.pixel(x, y)) > 0)
                    return true;
        return false;
    };
    EXPECT_TRUE(drawnNear(400));
    EXPECT_FALSE(drawnNear(500));
    content.refresh();

    const qint64 before = pets();
    EXPECT_TRUE(content.takesPointerAt(catCentre()));
    EXPECT_FALSE(content.takesPointerAt(at(20, -180)));
    content.mousePressed(catCentre());
    content.mouseReleased(catCentre());
    EXPECT_EQ(pets(), before + 1);
}

// The panel as the window system keeps it: only the regions the content asks
// for are painted again, on a picture that starts empty at each new size.
TEST_F(OverlayTest, APanelResizedAsTheCatMovesKeepsNothingOfItsOldPlace) {
    CatOverlayContent content(cat, *stage.profile, stage.clock);
    QImage shown;
    QRegion pending;
    QObject::connect(&content, &OverlayContent::needsDisplay, [&](const QRegion& r) { pending += r; });
    const auto resize = [&](QSize size) {
        shown = QImage(size, QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        content.setPanelSize(size);
    };
    const auto flush = [&] {
        QPainter p(&shown);
        p.setClipRegion(pending);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(shown.rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        content.paint(p, pending);
        pending = QRegion();
    };
    const QSize low = stage.panelSize();
    cat.bubble = QStringLiteral("PIL AZ... HALSIZIM");
    resize(low);
    content.refresh();
    flush();
    // As the cat jumps in at launch: the cat and its bubble move on and the
    // panel grows before the next frame is measured.
    cat.x = cat.x + 400;
    resize(QSize(low.width(), low.height() + 300));
    flush();
    content.refresh();
    flush();
    QImage whole(shown.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
        QPainter p(&whole);
        content.paint(p, QRegion(whole.rect()));
    }
    EXPECT_EQ(differingPixels(shown, whole), 0);
}

// ---- the sprite and prop painters

#include "app/art/AccessoryArt.h"
#include "app/art/HeadDetection.h"
#include "app/model/StripLayout.h"

#include <QSet>

TEST_F(OverlayTest, SpriteWithoutAccessoriesLeavesTheHeadCacheAlone) {
    const int before = headCacheSizeForTesting();
    const SpriteView plain{SpriteAnim{QStringLiteral("zovaz"), 3, 4, 6, 64, 64, -1}, 96, QString(), {}, 0};
    QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    plain.paint(p, QRectF(QPointF(10, 10), plain.boxSize()), 0.3);
    p.end();
    EXPECT_EQ(headCacheSizeForTesting(), before);
    EXPECT_EQ(plain.boxSize(), QSizeF(96, 96));
}

// What a frame wears is laid out once and kept: each frame, size and set of
// pieces still gets its own, as laid afresh from the strip's heads.
TEST_F(OverlayTest, EachFrameSizeAndSetOfAccessoriesIsLaidOutAsItsOwn) {
    const SpriteAnim walk = catStrip(QStringLiteral("walk"), 8);
    const auto drawn = [](const SpriteView& v, double t, bool afresh) {
        QImage img(400, 400, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        const QRectF box(QPointF(100, 150), v.boxSize());
        if (!afresh) {
            v.paint(p, box, t);
            return img;
        }
        const SpriteAnim a = v.strip();
        const QList<QImage> frames = spriteFrames(a, v.sheet);
        const int i = v.frameIndex(t);
        const auto heads = stripHeads(v.drawnSheet(), a.row, a.y, a.w, a.h, frames);
        p.drawImage(box, frames[i]);
        for (const QString& id : v.accessories)
            AccessoryArt{id, heads[i], v.size / 64, double(a.h), std::nullopt, sheetArtPixel(v.drawnSheet())}.paint(p, box.topLeft());
        return img;
    };
    const QList<QStringList> sets{
        {QStringLiteral("santa")}, {QStringLiteral("shades")}, {QStringLiteral("santa"), QStringLiteral("shades")}};
    QSet<QString> boundsSeen;
    for (int round = 0; round < 2; ++round) // the second time from what was kept
        for (const double size : {96.0, 128.0})
            for (const QStringList& worn : sets)
                for (const double t : {0.01, 0.26, 0.51}) {
                    const SpriteView v{walk, size, QString(), worn, 0};
                    const QString what = QStringLiteral("%1 %2 %3").arg(size).arg(worn.join(QLatin1Char('+'))).arg(t);
                    const SpriteAnim a = v.strip();
                    const auto heads = stripHeads(v.drawnSheet(), a.row, a.y, a.w, a.h, spriteFrames(a));
                    QRectF expected;
                    for (const QString& id : worn)
                        if (const auto r = AccessoryArt{id, heads[v.frameIndex(t)], size / 64, double(a.h)}.bounds())
                            expected = expected.united(*r);
                    ASSERT_FALSE(expected.isEmpty()) << what.toStdString();
                    EXPECT_EQ(v.accessoryBounds(t), expected) << what.toStdString();
                    EXPECT_EQ(drawn(v, t, false), drawn(v, t, true)) << what.toStdString();
                    boundsSeen.insert(
                        QStringLiteral("%1 %2 %3 %4").arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height()));
                }
    EXPECT_GT(boundsSeen.size(), 6) << "the cases differ";
}

// What the cat holds in its mouth stays in sight whatever hangs from its neck:
// every pixel the prop puts on the cat is drawn as it is without the neck piece.
TEST_F(OverlayTest, WhatTheMouthHoldsIsDrawnOverTheNeckPieces) {
    const SpriteAnim sit = catStrip(QStringLiteral("sit"), 6);
    const auto drawn = [&sit](const QStringList& worn) {
        QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        const SpriteView v{sit, 128, QString(), worn, 0};
        v.paint(p, QRectF(QPointF(36, 36), v.boxSize()), 0);
        return img;
    };
    const QImage bare = drawn({});
    // the scarf is also the winter's own, worn from December to February
    for (const char* neck : {"scarf", "bell", "tie", "bowtie", "bandana"}) {
        ASSERT_EQ(findAccessory(QString::fromLatin1(neck))->slot, AccessoryDef::Slot::neck) << neck;
        for (const char* held : {"paper", "photo", "envelope", "rose"}) {
            SCOPED_TRACE(std::string(neck) + " with " + held);
            const QImage alone = drawn({QString::fromLatin1(held)});
            // as the cat model lists them: the chosen piece first, what is held after
            for (const QStringList& worn : {QStringList{QString::fromLatin1(neck), QString::fromLatin1(held)},
                                            QStringList{QString::fromLatin1(held), QString::fromLatin1(neck)}}) {
                const QImage both = drawn(worn);
                int prop = 0, hidden = 0;
                for (int y = 0; y < bare.height(); ++y)
                    for (int x = 0; x < bare.width(); ++x)
                        if (alone.pixel(x, y) != bare.pixel(x, y)) {
                            ++prop;
                            hidden += both.pixel(x, y) != alone.pixel(x, y);
                        }
                ASSERT_GT(prop, 20) << "the prop is drawn";
                EXPECT_EQ(hidden, 0) << "of " << prop << " pixels of the prop, worn " << worn.join(QLatin1Char('+')).toStdString();
            }
        }
    }
}

TEST_F(OverlayTest, MissingArtFallsBackToEmoji) {
    // a sheet that does not exist: the cat face in a size x size box, no accessories
    const SpriteView missing{SpriteAnim{QStringLiteral("no_such_sheet"), 0, 6, 6, 64, 64, -1}, 80, QString(), {QStringLiteral("crown")}, 0};
    EXPECT_EQ(missing.boxSize(), QSizeF(80, 80));
    EXPECT_TRUE(missing.accessoryBounds(0).isEmpty());
    QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    missing.paint(p, QRectF(10, 10, 80, 80), 0);
    p.end();
    int drawn = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (qAlpha(img.pixel(x, y)) > 0) {
                ++drawn;
                EXPECT_TRUE(QRect(10, 10, 80, 80).contains(x, y));
            }
    EXPECT_GT(drawn, 100);

    PropArt fish = PropSheets::fish();
    fish.name = QStringLiteral("no_such_prop");
    EXPECT_EQ((PropView{fish, 0}.size()), QSizeF(40, 40));
    EXPECT_EQ((AnimatedPropView{PropSheets::mouse(), 12, false}.at(1.8e9 + 0.37).index), 0);
    EXPECT_EQ((AnimatedPropView{PropSheets::mouse(), 12, true}.at(978307200.0 + 0.37).index), 0); // 4.44 frames: 4 mod 4
}

TEST_F(OverlayTest, TheBedTakesTheChosenColourAndOtherPiecesDoNot) {
    const QImage bed = propFrame(PropSheets::bed(), 0);
    ASSERT_FALSE(bed.isNull());
    EXPECT_EQ(hueRotated(bed, 0).convertToFormat(QImage::Format_ARGB32_Premultiplied),
              bed.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_NE(hueRotated(bed, 160), bed.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ((PropView{PropSheets::post(), 0, 0}.image()), propFrame(PropSheets::post(), 0));
}

// ---- the stay on notification popups, as drawn

// The cat perched on the popups, drawn with the generated art at the size the
// overlay gives it (rounded to whole device pixels, so at some scales larger
// than its nominal 128 points): it covers no popup's text, whether it stands on
// a top edge or hangs from a bottom edge. Standing, none of its pixels lie on
// a popup below the line its feet stand on; hanging, its paws hold the
// popup's bottom edge, through its whole sway, and reach no further into the
// popup than the popups' margin around their text.
TEST(PopupPerchPictures, ThePerchedCatCoversNoPopupsText) {
    // Cat coordinates on a screen 1280 x 760 points above the Dock.
    // Standing on `below`, the cat drawn at 128 points would clear `roomAbove`;
    // drawn larger, it would not.
    const PanelPerch atTheTop{880, 1270, 754, 668}, roomAbove{900, 1220, 420, 345}, below{900, 1220, 200, 100};
    // Ten popups in a column from the screen's top: under the lowest there is
    // no room to hang, on top of the highest none to stand.
    std::vector<PanelPerch> column;
    for (int i = 0; i < 10; ++i)
        column.push_back({880, 1270, 754.0 - 74 * i, 754.0 - 74 * i - 68});
    constexpr double textMargin = 8; // the popups' margin around their text, at the least
    const struct Case {
        const char* name;
        double scale; // of the cat on the screen (a device pixel a point)
        std::vector<PanelPerch> popups;
        CatState settled;
    } cases[] = {
        {"hanging, drawn at its size", 1.0, {atTheTop}, CatState::panelHang},
        {"hanging, drawn larger", 0.83, {atTheTop}, CatState::panelHang},
        {"standing, drawn larger", 0.83, {roomAbove}, CatState::panelPerch},
        {"standing between two, drawn larger", 0.83, {roomAbove, below}, CatState::panelPerch},
        {"ten popups down to the Dock", 1.0, column, CatState::panelPerch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayStage stage;
        CatBrain& cat = *stage.cat;
        for (double* at : {&cat.schedule.nextWeatherAt, &cat.schedule.nextBunnyAt, &cat.schedule.nextMouseAt, &cat.schedule.nextHobbyAt,
                           &cat.schedule.nextSickAt, &cat.schedule.nextGuestAt, &cat.schedule.nextHideAt, &cat.schedule.nextSceneAt,
                           &cat.schedule.nextDreamAt})
            *at = Clock::distantFuture;
        stage.extras->setCuckooOn(false);
        stage.overlay->setDeviceScale(1.0);
        cat.scale = c.scale;
        cat.setScreenWidth(1280 * c.scale);
        cat.setWindowHeight(760 * c.scale);
        cat.dock.fullHeight = 760 * c.scale;
        cat.setWalkingRange(60, 1220);
        cat.x = 300;
        cat.setState(CatState::sitting, 600);
        cat.panelChanged(true, c.popups, 900);
        ASSERT_EQ(cat.panel.panelStage, 1);
        stage.run(12);
        ASSERT_EQ(cat.state, c.settled);
        const bool hangs = c.settled == CatState::panelHang;
        // Hanging, the cat sways: pictures through a whole swing (2.9 s).
        for (int moment = 0; moment < (hangs ? 8 : 1); ++moment) {
            stage.run(0.36);
            cat.effects = std::vector<Effect>{}; // the looks and landings rise over the popups for a moment
            const QImage shown = stage.picture();
            const QSizeF panel(stage.panelSize());
            const auto opaqueIn = [&](const QRect& r) {
                int n = 0;
                const QRect in = r.intersected(shown.rect());
                for (int y = in.top(); y <= in.bottom(); ++y)
                    for (int x = in.left(); x <= in.right(); ++x)
                        n += qAlpha(shown.pixel(x, y)) > 8;
                return n;
            };
            ASSERT_GT(opaqueIn(shown.rect()), 500) << "the cat is drawn";
            for (const PanelPerch& p : c.popups) {
                const QRect popup = stage.overlay->groundToPanel(panel)
                                        .mapRect(QRectF(QPointF(p.minX, -p.topH), QPointF(p.maxX, -*p.bottomH)))
                                        .toAlignedRect();
                // Standing: all of the popup but the line the cat's feet stand
                // on (two pixels: its art pixels fall on whole device pixels).
                // Hanging: all but the margin along its bottom edge.
                const QRect text = hangs ? popup.adjusted(0, 0, 0, -int(textMargin)) : popup.adjusted(0, 2, 0, 0);
                EXPECT_EQ(opaqueIn(text), 0) << "popup " << p.minX << ".." << p.maxX << " x " << *p.bottomH << ".." << p.topH << " at "
                                             << moment;
                if (hangs) {
                    // The paws on the edge: in the two pixels on either side of it.
                    EXPECT_GT(opaqueIn(QRect(popup.left(), popup.bottom() - 1, popup.width(), 4)), 0) << "no paw on the edge at " << moment;
                }
            }
        }
    }
}