/*
 * Checks, on plain numbers and without opening a window, where the panels stand, how tall and how
 * high in the stack the cat panel is, and which points give it the mouse. Most tests set a few
 * fields of a fresh CatPose and probe points just inside and just outside an edge. The answers of
 * hoversCat and hitsBowl are handed to panelTakesMouse, which adds the editing, drag and hold
 * rules, and mouseArea has to describe the same points as rectangles. Heights count upward from
 * the bottom, so a panel above the Dock has the larger y.
 */
#include "app/model/PanelRules.h"
#include "tests/shell/ScreenFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zovaz;
using namespace zovaz::test;

namespace {

TEST(PanelRules, CatScreenChoice) {
    const std::vector<ScreenInfo> screens = {screen(0, 0, 1440, 900, 0, 1), screen(1440, 0, 1920, 1080, 70, 2),
                                             screen(3360, 0, 1280, 800, 0, 3)};
    struct Case {
        // Matched against the last argument of screen(): 3 finds the screen at x 3360, while 99
        // matches none and falls back to the same choice as no stored value.
        std::optional<std::uint32_t> stored;
        // The three screens start at 0, 1440 and 3360, so the left edge alone tells which one was
        // chosen.
        double expectedX;
    } cases[] = {
        {std::nullopt, 1440}, // the screen whose bottom holds the dock
        {3, 3360},            // the remembered screen
        {99, 1440},           // remembered but not connected: the dock's screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseCatScreen(screens, c.stored)->frame.x(), c.expectedX);

    // No dock anywhere: the first screen; a band of one point does not count.
    const std::vector<ScreenInfo> flat = {screen(0, 0, 1440, 900, 1, 1), screen(1440, 0, 800, 600, 0, 2)};
    EXPECT_EQ(chooseCatScreen(flat, std::nullopt)->frame.x(), 0);
    // With no screens the result is null even when an id is remembered, so a caller has to check
    // it before reading the frame.
    EXPECT_EQ(chooseCatScreen({}, 1), nullptr);
}

TEST(PanelRules, PanelFrames) {
    const ScreenInfo s = screen(1440, -200, 1920, 1080, 64, 2);
    // The cat panel starts on top of the Dock, at -200 + 64 = -136, and takes the height it is
    // given.
    EXPECT_EQ(catPanelFrame(&s, 380), QRectF(1440, -136, 1920, 380));
    // The icon panel starts at the screen's bottom edge and reaches 120 above the Dock: 64 + 120 =
    // 184. The two panels therefore overlap in that strip of 120.
    EXPECT_EQ(iconPanelFrame(&s), QRectF(1440, -200, 1920, 184));
    const ScreenInfo noDock = screen(0, 0, 800, 600, -5, 1); // visible frame below the frame
    // A negative Dock height counts as 0, which leaves the bare 120 instead of 115.
    EXPECT_EQ(iconPanelFrame(&noDock), QRectF(0, 0, 800, 120));
    EXPECT_EQ(catPanelFrame(nullptr, 380), QRectF());
    EXPECT_EQ(iconPanelFrame(nullptr), QRectF());
}

TEST(PanelRules, ExpansionAndLevel) {
    // Height and layer are decided separately: a held cat grows the panel but leaves it on the
    // ordinary layer, a dropping one also raises it to the top, and banner stage 1 raises it
    // without growing it.
    struct Case {
        const char* name;
        void (*set)(CatPose&);
        double height;
        int layer;
    } cases[] = {
        {"on the dock", [](CatPose&) {}, 380, PanelLayer::above},
        {"carrier", [](CatPose& c) { c.carrierMode = true; }, 836, PanelLayer::above},
        {"entry jump", [](CatPose& c) { c.introRunning = true; }, 836, PanelLayer::above},
        {"held", [](CatPose& c) { c.isHeld = true; }, 836, PanelLayer::above},
        {"dropping", [](CatPose& c) { c.dropping = true; }, 836, PanelLayer::topmost},
        {"banner stage 1", [](CatPose& c) { c.panelStage = 1; }, 380, PanelLayer::topmost},
        {"banner stage 2", [](CatPose& c) { c.panelStage = 2; }, 836, PanelLayer::topmost},
        // A speech bubble taller than the panel grows it, 40 at a time, up to
        // the visible height.
        {"a bubble that fits",
         [](CatPose& c) {
             // 190 at scale 2 is exactly 380, which still fits. Rounding to a multiple of 40 must
             // not come first, or this would give 400.
             c.scale = 2;
             c.bubbleRoom = 190;
         },
         380, PanelLayer::above},
        {"a bubble of several lines",
         [](CatPose& c) {
             // 230 at scale 2 needs 460, and the next multiple of 40 is 480. The steps are not
             // counted from 380, which would give 500.
             c.scale = 2;
             c.bubbleRoom = 230;
         },
         480, PanelLayer::above},
        {"a bubble taller than the screen",
         [](CatPose& c) {
             // 600 at scale 2 would need 1200, so the visible height of 836 caps it.
             c.scale = 2;
             c.bubbleRoom = 600;
         },
         836, PanelLayer::above},
    };
    for (const auto& c : cases) {
        // A new pose for each row keeps one row's flags out of the next.
        CatPose pose;
        c.set(pose);
        EXPECT_EQ(wantedPanelHeight(pose, 836), c.height) << c.name;
        EXPECT_EQ(catPanelLayer(pose), c.layer) << c.name;
    }
    CatPose held;
    held.isHeld = true;
    EXPECT_EQ(wantedPanelHeight(held, 300), 380) << "never lower than 380";
}

TEST(PanelRules, FramesDifferByMoreThanHalfAPoint) {
    const QRectF a(10, 20, 300, 380);
    // All four values are off by exactly 0.5, which still counts as the same frame. Halves are
    // exact in binary, so rounding cannot tip this comparison.
    EXPECT_FALSE(framesDiffer(a, QRectF(10.5, 19.5, 300.5, 379.5)));
    EXPECT_TRUE(framesDiffer(a, QRectF(10.6, 20, 300, 380)));
    EXPECT_TRUE(framesDiffer(a, QRectF(10, 20, 300, 380.51)));
}

TEST(PanelRules, HoverBoundaries) {
    CatPose cat;
    cat.x = 500;
    cat.heldY = 40;
    struct Case {
        // The horizontal offset is taken from the cat's x, the height from the panel's bottom. The
        // cat's feet are at heldY 40, which is included, and its top at 40 + 100 = 140, which is
        // not.
        double dx, y;
        bool hovered;
    } cases[] = {
        {45, 90, true}, {-45, 90, true},  {46, 90, false},  {-46, 90, false},
        {0, 40, true},  {0, 39.9, false}, {0, 139.9, true}, {0, 140, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hoversCat(cat, {500 + c.dx, c.y}, true), c.hovered) << c.dx << "," << c.y;

    CatPose carrier = cat;
    carrier.carrierMode = true;
    carrier.carrierY = 10;
    EXPECT_TRUE(hoversCat(carrier, {500, 139}, true));
    EXPECT_FALSE(hoversCat(carrier, {500, 140}, true));
    EXPECT_FALSE(hoversCat(carrier, {500, 9}, true));

    struct Guard {
        const char* name;
        void (*set)(CatPose&);
    } guards[] = {
        {"in the trash", [](CatPose& c) { c.inTrash = true; }},
        {"edit mode", [](CatPose& c) { c.editMode = true; }},
        {"inside its house", [](CatPose& c) { c.catInside = true; }},
    };
    for (const auto& g : guards) {
        // The point (500, 90) lies between the hits at offsets -45 and 45 above, so a miss here
        // comes from the guard alone.
        CatPose c = cat;
        g.set(c);
        EXPECT_FALSE(hoversCat(c, {500, 90}, true)) << g.name;
    }
    EXPECT_FALSE(hoversCat(cat, {500, 90}, false)) << "hidden panel";
}

TEST(PanelRules, BowlHover) {
    CatPose cat;
    cat.x = 900;
    // Each entry gives whether it is a bowl, its x, and the width and height of its art, which may
    // be absent.
    cat.furniture = {{true, 200, 16.0, 12.0}, {true, 400, std::nullopt, std::nullopt}, {false, 600, 40.0, 40.0}};
    struct Case {
        double x, y;
        bool hit;
    } cases[] = {
        {227.9, 10, true},                                          // art 16 px wide: half-width raised to 28
        {228, 10, false},  {200, 31.9, true},                       // 2 x 12 + 8
        {200, 32, false},  {200, -0.1, false}, {419.9, 47.9, true}, // no art: 20 raised to 28, height 48
        {400, 48, false},  {600, 10, false},                        // not a bowl
    };
    for (const auto& c : cases)
        EXPECT_EQ(hitsBowl(cat, {c.x, c.y}, true), c.hit) << c.x << "," << c.y;

    // The plus sign turns each lambda into a plain function pointer. Every lambda has a type of
    // its own, so without it the braced list would have no common type to loop over.
    for (auto set : {+[](CatPose& c) { c.carrierMode = true; }, +[](CatPose& c) { c.focusMode = true; },
                     +[](CatPose& c) { c.dockEditMode = true; }, +[](CatPose& c) { c.toyNone = false; }}) {
        CatPose c = cat;
        set(c);
        EXPECT_FALSE(hitsBowl(c, {200, 10}, true));
    }
}

TEST(PanelRules, EditableHits) {
    CatPose cat;
    cat.x = 500;
    cat.carrierY = 20;
    cat.furniture = {{false, 800, 30.0, 20.0}, {true, 1000, std::nullopt, std::nullopt}};
    // The decoration at 1200 is 120 wide, so its reach ends before 1200 + 60 = 1260.
    cat.dockDecor = {{1200, 120, 50}};
    // Each mode opens its own targets: edit mode the furniture, Dock edit mode the decorations,
    // focus mode the box around the carrier. The fixed band answers in both edit modes. The
    // carrier's box stands on carrierY, so with 20 it takes y from 20 up to, but not including,
    // 150.
    struct Case {
        const char* name;
        void (*set)(CatPose&);
        QPointF p;
        bool hit;
    } cases[] = {
        {"nothing on", [](CatPose&) {}, {200, 160}, false},
        {"edit: fixed band", [](CatPose& c) { c.editMode = true; }, {200, 160}, true},
        {"edit: band edge", [](CatPose& c) { c.editMode = true; }, {380, 190}, true},
        {"edit: outside band", [](CatPose& c) { c.editMode = true; }, {381, 160}, false},
        {"edit: furniture art 30 wide", [](CatPose& c) { c.editMode = true; }, {844.9, 73.9}, true},
        {"edit: furniture too high", [](CatPose& c) { c.editMode = true; }, {800, 74}, false},
        {"edit: no art, 45 wide", [](CatPose& c) { c.editMode = true; }, {1044.9, 73.9}, true},
        {"edit: no art, too far", [](CatPose& c) { c.editMode = true; }, {1045, 10}, false},
        {"focus: around the carrier", [](CatPose& c) { c.focusMode = true; }, {563.9, 149.9}, true},
        {"focus: beside the carrier", [](CatPose& c) { c.focusMode = true; }, {564, 100}, false},
        {"focus: below the carrier", [](CatPose& c) { c.focusMode = true; }, {500, 19.9}, false},
        {"dock edit: band", [](CatPose& c) { c.dockEditMode = true; }, {20, 140}, true},
        {"dock edit: decoration", [](CatPose& c) { c.dockEditMode = true; }, {1259.9, 83.9}, true},
        {"dock edit: past decoration", [](CatPose& c) { c.dockEditMode = true; }, {1260, 10}, false},
        {"dock edit: furniture needs edit mode", [](CatPose& c) { c.dockEditMode = true; }, {800, 10}, false},
    };
    for (const auto& c : cases) {
        CatPose pose = cat;
        c.set(pose);
        EXPECT_EQ(hitsEditable(pose, c.p), c.hit) << c.name;
    }
}

TEST(PanelRules, EditControlsTakeTheMouseOverTheirWholeArea) {
    // A banner wider than the fixed band, its button at 480 to 660, and a
    // remove button reaching past a decoration's own reach.
    CatPose cat;
    cat.x = 900;
    cat.dockDecor = {{1200, 60, 40}};
    // The banner ends at 20 + 650 = 670 and the remove button at 1150 + 140 = 1290, with its top
    // at 80 + 24 = 104. Those far edges are outside, although QRectF::contains would count a point
    // on them as inside.
    cat.controls = {QRectF(20, 140, 650, 40), QRectF(480, 146, 180, 28), QRectF(1150, 80, 140, 24)};
    struct Case {
        const char* name;
        QPointF p;
        bool hit;
    } cases[] = {
        {"the banner's button", {600, 160}, true},
        {"the button's right end", {669.9, 179.9}, true},
        {"past the banner", {670, 160}, false},
        {"the remove button's far end", {1289.9, 90}, true},
        {"above the remove button", {1289.9, 104}, false},
    };
    for (bool dockEdit : {true, false}) {
        CatPose pose = cat;
        pose.dockEditMode = dockEdit;
        pose.editMode = !dockEdit;
        for (const auto& c : cases) {
            EXPECT_EQ(hitsEditable(pose, c.p), c.hit) << c.name << (dockEdit ? " (dock edit)" : " (edit)");
            // Hovering and bowl are both passed as false, so the controls alone must win the
            // mouse.
            EXPECT_EQ(panelTakesMouse(pose, false, false, c.p), c.hit) << c.name;
        }
    }
    EXPECT_FALSE(hitsEditable(cat, {600, 160})) << "no editing mode: the controls are not there";
}

// The area the panel takes presses in before the pointer check has looked is
// exactly where the check would give it the mouse.
TEST(PanelRules, TheMouseAreaIsWhereTheCheckTakesTheMouse) {
    CatPose base;
    base.x = 500;
    base.heldY = 12;
    base.carrierY = 30;
    base.furniture = {{true, 200, 16.0, 12.0}, {false, 800, 30.0, 20.0}, {true, 1000, std::nullopt, std::nullopt}};
    base.dockDecor = {{1200, 120, 50}};
    base.controls = {QRectF(20, 140, 650, 40), QRectF(1150, 80, 140, 24)};
    struct Pose {
        const char* name;
        void (*set)(CatPose&);
        bool visible;
    } poses[] = {
        {"on the dock", [](CatPose&) {}, true},
        {"hidden panel", [](CatPose&) {}, false},
        {"carrier", [](CatPose& c) { c.carrierMode = true; }, true},
        {"edit", [](CatPose& c) { c.editMode = true; }, true},
        {"dock edit", [](CatPose& c) { c.dockEditMode = true; }, true},
        {"focus", [](CatPose& c) { c.focusMode = true; }, true},
        {"a toy", [](CatPose& c) { c.toyNone = false; }, true},
        {"inside its house", [](CatPose& c) { c.catInside = true; }, true},
    };
    for (const auto& pose : poses) {
        CatPose cat = base;
        pose.set(cat);
        const auto area = mouseArea(cat, pose.visible);
        int taken = 0;
        // The odd starts and steps keep each sample off whole coordinates, where QRectF::contains
        // includes an edge that the rules leave out. The grid has 192 x 81 = 15552 points for each
        // pose.
        for (double x = 0.37; x < 1400; x += 7.3)
            for (double y = 0.41; y < 300; y += 3.7) {
                const QPointF p(x, y);
                const bool hovering = hoversCat(cat, p, pose.visible);
                // The cat comes before a bowl it stands in front of, so a point counts for one of
                // them at most.
                const bool bowl = hitsBowl(cat, p, pose.visible) && !hovering;
                const bool takes = panelTakesMouse(cat, hovering, bowl, p);
                const bool inArea = std::any_of(area.begin(), area.end(), [&](const QRectF& r) { return r.contains(p); });
                taken += takes;
                ASSERT_EQ(inArea, takes) << pose.name << " at " << x << "," << y;
            }
        // An empty area and a check that always refuses would agree at each point, so this makes
        // sure that the mouse was really taken. Only the hidden panel may end with none; with the
        // cat inside its house, the bowls still answer.
        EXPECT_EQ(taken > 0, pose.visible || cat.focusMode) << pose.name;
    }
}

TEST(PanelRules, MouseDecision) {
    CatPose cat;
    cat.x = 500;
    EXPECT_FALSE(panelTakesMouse(cat, false, false, {200, 160}));
    EXPECT_TRUE(panelTakesMouse(cat, true, false, {500, 10}));
    EXPECT_TRUE(panelTakesMouse(cat, false, true, {500, 10}));
    CatPose edit = cat;
    edit.editMode = true;
    EXPECT_TRUE(panelTakesMouse(edit, false, false, {200, 160})) << "the fixed band in edit mode";
    EXPECT_FALSE(panelTakesMouse(edit, false, false, {600, 300}));
    // The point (600, 300) was just refused in edit mode, so the drag is what makes the
    // difference. Outside the editing modes the same flag has no effect.
    edit.isDragging = true;
    EXPECT_TRUE(panelTakesMouse(edit, false, false, {600, 300})) << "a drag keeps the mouse";
    CatPose dragOnly = cat;
    dragOnly.isDragging = true;
    EXPECT_FALSE(panelTakesMouse(dragOnly, false, false, {600, 300})) << "a drag alone changes nothing";
    CatPose held = cat;
    held.isHeld = true;
    // A held cat keeps the mouse at a point far from its x and without any editing mode.
    EXPECT_TRUE(panelTakesMouse(held, false, false, {1200, 300}));
}

TEST(PanelRules, GlobalClickPetsInsideTheCatRectangle) {
    const QRectF panel(100, 60, 1440, 380);
    CatPose cat;
    cat.x = 300;
    cat.scale = 2;
    // If heldY counted, the rectangle would start at 60 + 50 * 2 = 160 and the click at y 60 would
    // miss. Its height is 110 * 2 = 220, with the far edges left out.
    cat.heldY = 50; // the rectangle stands on the panel's bottom edge anyway
    // x from 100 + 250 * 2 = 600 to 800, y from 60 to 280
    struct Case {
        QPointF mouse;
        bool pets;
    } cases[] = {{{600, 60}, true},     {{799.9, 279.9}, true}, {{800, 100}, false},
                 {{599.9, 100}, false}, {{700, 280}, false},    {{700, 59.9}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(globalClickPets(cat, true, true, panel, c.mouse), c.pets) << c.mouse.x() << "," << c.mouse.y();

    struct Guard {
        const char* name;
        void (*set)(CatPose&);
    } guards[] = {
        {"inside its house", [](CatPose& c) { c.catInside = true; }}, {"edit mode", [](CatPose& c) { c.editMode = true; }},
        {"focus mode", [](CatPose& c) { c.focusMode = true; }},       {"dock edit mode", [](CatPose& c) { c.dockEditMode = true; }},
        {"a toy chosen", [](CatPose& c) { c.toyNone = false; }},
    };
    for (const auto& g : guards) {
        CatPose c = cat;
        g.set(c);
        EXPECT_FALSE(globalClickPets(c, true, true, panel, {700, 100})) << g.name;
    }
    EXPECT_FALSE(globalClickPets(cat, false, false, panel, {700, 100})) << "no panel";
    EXPECT_FALSE(globalClickPets(cat, true, false, panel, {700, 100})) << "hidden panel";
}

TEST(PanelRules, DropPointIsClampedIntoTheWalkingRange) {
    const QRectF frame(1440, 0, 1920, 1080);
    // The pointer's distance from the screen's left edge is divided by the scale before clamping:
    // 600 / 2 = 300, inside 70 to 890.
    EXPECT_DOUBLE_EQ(dropX(1440 + 600, frame, 2, 70, 890), 300);
    EXPECT_DOUBLE_EQ(dropX(1440 + 10, frame, 1, 70, 1850), 70);
    EXPECT_DOUBLE_EQ(dropX(3000, frame, 1, 70, 1000), 1000);
    // The upper limit is raised from 40 to 80 first, so the limits are never reversed when 1560 is
    // clamped.
    EXPECT_DOUBLE_EQ(dropX(3000, frame, 1, 70, 40), 80) << "range narrower than 10: minX + 10";
    // A scale of 0 is raised to 0.1, which avoids a division by zero: 50 / 0.1 = 500.
    EXPECT_DOUBLE_EQ(dropX(1440 + 50, frame, 0, 0, 1e9), 500) << "scale at least 0.1";
}

} // namespace
