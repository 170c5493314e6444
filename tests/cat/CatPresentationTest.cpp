/*
 * Checks what the cat looks like at a given moment: its sprite strip, lift, tilt, opacity, worn
 * accessories and place on magnified Dock icons. Much of it is table-driven: a row's setup puts a
 * fresh, calmed cat into a state and sets how long ago that state began, then the drawing getters
 * are read without ticking. The entry jump is the exception and runs in virtual time from its
 * start to its landing. Lift is negative upwards and tilt is in degrees. The seasonal accessory is
 * remembered outside the fixture, so its test has to clear it first.
 */
#include "CatRun.h"

#include "app/cat/CatPresentation.h"
#include "app/model/StripLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zovaz;
using namespace zovaz::test;

namespace {

// The last field is -1 for these plain strips. The rows below that spell it out hold the row times
// the 64-point frame height, such as 19 * 64 = 1216.
SpriteAnim strip(int row, int frames, double fps) { return SpriteAnim{QStringLiteral("zovaz"), row, frames, fps, 64, 64, -1}; }

} // namespace

// Pins which strip and speed animationName() picks. The state alone does not decide: hunger,
// battery, skin, toy, time in the state and a running entry jump can change the answer.
TEST(CatPresentation, StripsFollowTheStateAndTheCatsCondition) {
    struct C {
        const char* name;
        std::function<void(CatBrain&, CatFixture&)> setup;
        SpriteAnim anim;
    };
    // Enters the state first and then backdates its start, so the strip is chosen as if the state
    // had lasted `ago` seconds while the clock stands still.
    const auto at = [](CatState s, double ago = 0) {
        // Both values are captured by copy because the returned setup runs after this call has
        // ended. References to the parameters would dangle by then.
        return [s, ago](CatBrain& c, CatFixture& f) {
            c.setState(s, 10);
            c.motion.stateStart = f.clock.now() - ago;
        };
    };
    const C cases[] = {
        {"walking", at(CatState::walking), strip(5, 6, 8)},
        {"walking starved",
         [](CatBrain& c, CatFixture&) {
             // Hunger counts downwards: 95 is a full cat and 0 a starved one. The walk keeps its
             // strip and drops from 8 to 4 frames a second, the same slowing a low battery gives.
             c.hunger = 0;
             c.setState(CatState::walking, 1);
         },
         strip(5, 6, 4)},
        {"walking, battery low",
         [](CatBrain& c, CatFixture&) {
             c.desktop.lowBattery = true;
             c.setState(CatState::walking, 1);
         },
         strip(5, 6, 4)},
        {"chasing the bunny never tires",
         [](CatBrain& c, CatFixture&) {
             // The same empty stomach that halves the walking speed leaves this chase at 14 frames
             // a second.
             c.hunger = 0;
             c.setState(CatState::chasingBunny, 1);
         },
         strip(5, 6, 14)},
        {"eating", at(CatState::eating), strip(10, 4, 4)},
        {"eating as santa",
         [](CatBrain& c, CatFixture&) {
             // The skin comes in through two hooks: one names it, the other turns that name into a
             // strip. Both are needed for the meal to leave the plain eating strip.
             c.art.skinId = [] { return QStringLiteral("santa"); };
             c.art.specialAnim = [](const QString& id) { return skinMoveStrip(id, QStringLiteral("eat")); };
             c.setState(CatState::eating, 3);
         },
         SpriteAnim{QStringLiteral("zovaz"), 19, 8, 5, 64, 64, 1216}},
        {"eating with a skin's own strip",
         [](CatBrain& c, CatFixture&) {
             c.art.skinId = [] { return QStringLiteral("ninja"); };
             c.art.specialAnim = [](const QString& id) -> std::optional<SpriteAnim> {
                 // Answers for one exact id and returns nothing for others, so the expected strip
                 // can appear only if the lookup is made with the skin's own name.
                 if (id == QStringLiteral("ninja"))
                     return SpriteAnim{QStringLiteral("ninja_eat"), 0, 6, 7, 64, 64, 0};
                 return std::nullopt;
             };
             c.setState(CatState::eating, 3);
         },
         SpriteAnim{QStringLiteral("ninja_eat"), 0, 6, 7, 64, 64, 0}},
        {"fast toy chase",
         [](CatBrain& c, CatFixture&) {
             // The flag is set by hand because no tick runs here. In play it follows from the
             // distance to the toy.
             c.motion.fastChase = true;
             c.setState(CatState::chasingToy, 0);
         },
         strip(6, 5, 14)},
        {"watching the wand",
         [](CatBrain& c, CatFixture&) {
             c.toy = ToyMode::wand;
             c.setState(CatState::watchingToy, 0);
         },
         strip(12, 8, 6)},
        {"watching the laser",
         [](CatBrain& c, CatFixture&) {
             c.toy = ToyMode::laser;
             c.setState(CatState::watchingToy, 0);
         },
         strip(0, 6, 6)},
        {"in the box at 13 s", at(CatState::inBox, 13), strip(8, 9, 8)},
        {"in the box at 18 s", at(CatState::inBox, 18), strip(9, 12, 8)},
        {"riding the icon, early",
         [at](CatBrain& c, CatFixture& f) {
             // The times 1.6 and 1.8 lie on either side of the landing, which the lift test below
             // places 1.65 s into the state: 0.3 s before the ride starts plus 1.35 s of riding.
             c.icons.batKind = 3;
             at(CatState::battingIcon, 1.6)(c, f);
         },
         strip(4, 10, 8)},
        {"riding the icon, late",
         [at](CatBrain& c, CatFixture& f) {
             c.icons.batKind = 3;
             at(CatState::battingIcon, 1.8)(c, f);
         },
         strip(14, 4, 6)},
        {"batting",
         [at](CatBrain& c, CatFixture& f) {
             // The same 1.8 s as the late ride but another kind, so it is batKind and not the time
             // that leads to row 18.
             c.icons.batKind = 1;
             at(CatState::battingIcon, 1.8)(c, f);
         },
         strip(18, 7, 10)},
        {"a special without a move", at(CatState::special), strip(0, 6, 6)},
        {"bathing in tub 7",
         [](CatBrain& c, CatFixture& f) {
             // The tub style picks a row in a separate bath sheet, and the two numbers differ:
             // style 7 is drawn from row 5, at offset 5 * 64 = 320.
             f.profile.setTubStyle(7);
             c.setState(CatState::bathing, 6.5);
         },
         SpriteAnim{QStringLiteral("cat_bath"), 5, 7, 6, 64, 64, 320}},
        {"perched, phase 2",
         [](CatBrain& c, CatFixture&) {
             c.panel.perchPhase = 2;
             c.setState(CatState::panelPerch, 0);
         },
         strip(12, 8, 6)},
        {"perched, phase 9",
         [](CatBrain& c, CatFixture&) {
             c.panel.perchPhase = 9;
             c.setState(CatState::panelPerch, 0);
         },
         strip(5, 6, 8)},
        {"the entry jump hanging",
         [](CatBrain& c, CatFixture& f) {
             // The jump began 1.7 s ago, just short of the leap at 1.8 s. The cat is also set
             // walking, which alone would give row 5, so the expected row 0 shows that the jump
             // outranks the state.
             c.intro = Intro{700, 600, 400, f.clock.now() - 1.7};
             c.setState(CatState::walking, 1);
         },
         strip(0, 6, 6)},
        {"the entry jump leaping",
         [](CatBrain& c, CatFixture& f) {
             c.intro = Intro{700, 600, 400, f.clock.now() - 1.85};
         },
         strip(6, 12, 14)},
    };
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        calm(*cat);
        // Setup must follow calm(), which resets hunger to 95 and would undo the starved rows. A
        // new world for each row keeps skins, tubs and toys from leaking into the next.
        c.setup(*cat, f);
        EXPECT_EQ(cat->animationName(), c.anim) << c.name;
    }
}

// Pins the vertical offset and rotation at chosen instants of timed moves, mostly their start,
// middle or end, where the curves have values that are easy to work out. Positive lift is
// downwards, as with the 150 that sinks the cat into the trash.
TEST(CatPresentation, LiftAndTiltOfTheMovingStates) {
    struct C {
        const char* name;
        std::function<void(CatBrain&, CatFixture&)> setup;
        double lift, tilt;
    };
    const auto timed = [](CatState s, double duration, double ago) {
        return [=](CatBrain& c, CatFixture& f) {
            c.setState(s, duration);
            c.motion.stateStart = f.clock.now() - ago;
        };
    };
    // Here `a` counts from 0.3 s into the state, when the ride itself begins. At 1.2 the hop is
    // nearly over: the lift is -(50 - 1300 * 0.0025) = -46.75 and a quarter of a full turn gives
    // 90 degrees.
    const auto riding = [](double a) {
        return [a](CatBrain& c, CatFixture& f) {
            c.icons.batKind = 3;
            c.setState(CatState::battingIcon, 2.7);
            c.motion.stateStart = f.clock.now() - 0.3 - a;
        };
    };
    const C cases[] = {
        {"held",
         [](CatBrain& c, CatFixture&) {
             c.heldY = 120;
             c.setState(CatState::held, 0);
         },
         -120, 0},
        {"riding before the hop", riding(0), 0, 0},
        {"riding at 1.2", riding(1.2), -(50 - 1300 * 0.05 * 0.05), 360 * 0.25},
        {"riding at 1.35: landed", riding(1.35), 0, 0},
        {"riding mid-hop", riding(0.55), -(95.0 - 45), 0},
        {"leaping at half time",
         [timed](CatBrain& c, CatFixture& f) {
             // Half of the 0.86 s has passed, the top of the arc, so the lift equals the whole
             // leap height of 70.
             c.motion.leapHeight = 70;
             timed(CatState::leaping, 0.86, 0.43)(c, f);
         },
         -70, 0},
        {"into the trash, done", timed(CatState::enteringTrash, 0.6, 0.6), 150, 0},
        {"in the trash", timed(CatState::inTrash, 3, 1), 150, 0},
        {"out of the trash, start", timed(CatState::leavingTrash, 0.6, 0), 150, 0},
        {"out of the trash, end", timed(CatState::leavingTrash, 0.6, 0.6), 0, 0},
        {"a flying move at its middle",
         [timed](CatBrain& c, CatFixture& f) {
             c.special = SpecialMove{{}, 2, true};
             timed(CatState::special, 2, 1)(c, f);
         },
         -60, 0},
        {"climbing", timed(CatState::panelClimb, 0, 0), 0, -90},
        {"hanging at the top, settled", timed(CatState::panelHang, 0, 0.6), 0, -180},
    };
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        calm(*cat);
        c.setup(*cat, f);
        // The tolerance absorbs the rounding left when a short age is subtracted from a clock
        // reading and later recovered from it.
        EXPECT_NEAR(cat->spriteLift(), c.lift, 1e-4) << c.name;
        EXPECT_NEAR(cat->spriteTilt(), c.tilt, 1e-4) << c.name;
    }
}

// Tests the jump twice: first as a bare function of time, then as played by the model, where
// state, meow, position and layout notices must agree with the same timeline.
TEST(CatPresentation, TheEntryJumpFromTheTopToItsLanding) {
    const Intro jump{700, 500, 400, 0};
    // The jump's start time is 0, so the second argument is also the time since the start. The cat
    // begins upside down, 38 below the top height of 400, and ends upright on the line after 3.1
    // s.
    const IntroPose start = introJumpPose(jump, 0);
    EXPECT_EQ(start.x, 700);
    EXPECT_NEAR(start.y, 400 - 38, 1e-9);
    EXPECT_NEAR(start.rotation, 180, 1e-9);
    const IntroPose end = introJumpPose(jump, 3.1);
    EXPECT_NEAR(end.x, 500, 1e-9);
    EXPECT_NEAR(end.y, 0, 1e-9);
    EXPECT_NEAR(end.rotation, 0, 1e-9);

    // The model's jump: invisible before it starts, a meow at 1.8 s, landed at 3.1 s.
    CatFixture f;
    f.extras.setCuckooOn(false); // the fixture's clock starts on a full hour
    auto cat = f.make();
    // The weather is put off by hand because calm() would also clear introPending, and this part
    // needs a cat that is still waiting for its entry.
    cat->schedule.nextWeatherAt = Clock::distantFuture;
    int meows = 0, layouts = 0;
    cat->art.meow = [&] { ++meows; };
    cat->hooks.layoutChanged = [&] { ++layouts; };
    EXPECT_EQ(cat->isCatDrawn(), 0.0);
    // The scripted draw is the distance from start to landing: 720 - 380 = 340. Being negative, it
    // also makes the cat face left.
    f.random.then(-380);
    cat->startIntro();
    EXPECT_EQ(cat->isCatDrawn(), 1.0);
    EXPECT_EQ(cat->intro()->startX, 720);
    EXPECT_EQ(cat->intro()->landX, 340);
    EXPECT_EQ(cat->intro()->topH, 800);
    EXPECT_FALSE(cat->facingRight);
    EXPECT_EQ(layouts, 1);
    // Stops at 1.7 s, before the leap. The next 0.2 s cross the 1.8 s mark, where the meow sounds
    // and a leap of 1.3 s begins, ending at 1.8 + 1.3 = 3.1 s.
    runFor(f, *cat, 1.7);
    EXPECT_EQ(meows, 0);
    EXPECT_EQ(cat->x, 720);
    runFor(f, *cat, 0.2);
    EXPECT_EQ(meows, 1);
    EXPECT_EQ(cat->state, CatState::leaping);
    EXPECT_EQ(cat->motion.stateDuration, 1.3);
    ASSERT_TRUE(runUntil(f, *cat, 2, [&] { return !cat->intro->has_value(); }));
    EXPECT_EQ(cat->x, 340);
    EXPECT_EQ(cat->state, CatState::meowing);
    EXPECT_EQ(cat->motion.stateDuration, 2);
    // Landing enters the meowing state but must not sound a second meow. The layout hook does fire
    // again, once for the start and once for the landing.
    EXPECT_EQ(meows, 1);
    EXPECT_EQ(layouts, 2);

    // Switched off, or in focus mode: nothing but the cat showing.
    CatFixture g;
    g.profile.setIntroEnabled(false);
    auto other = g.make();
    // Set by hand so that the check below proves startIntro() clears the flag even when no jump
    // follows. A flag left standing would keep the entry pending.
    other->introPending = true;
    other->startIntro();
    EXPECT_FALSE(other->introPending);
    EXPECT_FALSE(other->intro->has_value());
}

// Checks the order in which accessories are merged, how duplicates are dropped, and when the cat
// is drawn. The chosen piece comes first, then headphones, the role's pieces, the clip's and last
// the season's.
TEST(CatPresentation, OpacityAndWornAccessories) {
    // The season's pick outlives a single fixture, so one fixed by an earlier test would decide
    // the result here. It has to be cleared before the first look at the accessories.
    forgetSeasonalAccessory();
    CatFixture f;
    f.clock.set(1'765'000'000); // early December
    f.extras.setAccessory(QStringLiteral("scarf"));
    auto cat = f.make();
    calm(*cat);
    cat->roleAccessories = QStringList{QStringLiteral("scarf"), QStringLiteral("beanie")};
    cat->clipAccessories = QStringList{QStringLiteral("paper")};
    cat->hobbyHeadphones = true;
    // The season's scarf takes the neck already taken by the chosen one.
    EXPECT_EQ(cat->wornAccessories(), (QStringList{"scarf", "headphones", "beanie", "paper"}));
    f.extras.setAccessory(QStringLiteral("crown"));
    EXPECT_EQ(cat->wornAccessories(), (QStringList{"crown", "headphones", "scarf", "beanie", "paper"}));
    // The list stays the same without the season, because the scarf in it is the role's. The next
    // step empties the role's list, and only then does the scarf go.
    f.extras.setSeasonOn(false);
    EXPECT_EQ(cat->wornAccessories(), (QStringList{"crown", "headphones", "scarf", "beanie", "paper"}));
    cat->roleAccessories = QStringList{};
    EXPECT_EQ(cat->wornAccessories(), (QStringList{"crown", "headphones", "paper"}));

    // The season is fixed at first use: a later month changes nothing.
    f.extras.setSeasonOn(true);
    f.clock.set(1'781'000'000); // June
    // The scarf comes back although the clock says June, since the December pick is still
    // remembered. Its place at the end is that of a seasonal piece.
    EXPECT_EQ(cat->wornAccessories(), (QStringList{"crown", "headphones", "paper", "scarf"}));
    forgetSeasonalAccessory();

    // Hidden, inside, in the trash: not drawn; accessories go only in the trash.
    cat->catHidden = true;
    EXPECT_EQ(cat->isCatDrawn(), 0.0);
    EXPECT_FALSE(cat->wornAccessories().isEmpty());
    cat->catHidden = false;
    f.house.setCatInside(true);
    EXPECT_EQ(cat->isCatDrawn(), 0.0);
    f.house.setCatInside(false);
    cat->setState(CatState::inTrash, 3);
    EXPECT_EQ(cat->isCatDrawn(), 0.0);
    EXPECT_TRUE(cat->wornAccessories().isEmpty());
    cat->setState(CatState::sitting, 3);
    EXPECT_EQ(cat->isCatDrawn(), 1.0);
}

// Checks that the cat rises with the icons under it and that a redraw is asked for only when the
// zoom moves it. At full zoom a 48-point icon grows by 48 * 0.5 = 24. With the pointer two icons
// away, the icon between is 60 from it, which gives 24 * (1 - (60 / 72)²), about 7.33.
TEST(CatPresentation, TheDocksMagnifiedIconsLiftTheCatStandingOnThem) {
    // Five icons of 48 points a slot of 60 apart, zoomed by half again; the cat sits on the middle one.
    const auto zoomingDock = [](CatBrain& cat) {
        CatBrain::DockReading r;
        r.minX = 150;
        r.maxX = 290;
        r.zoom = DockZoom{1.5, 48, {100, 160, 220, 280, 340}};
        cat.placeAt(220); // on the range: no hop onto it
        cat.applyDockReading(r);
        cat.setDockBand(60);
    };
    const struct {
        const char* name;
        std::function<void(CatBrain&)> setup;
        std::optional<QPointF> pointer;
        double lift;
        bool told; // the views were told to draw again
    } cases[] = {
        {"the pointer over the cat's icon", zoomingDock, QPointF(220, -20), -24, true},
        // The icon between grows less and moves towards the cat, under its side.
        {"the pointer two icons away", zoomingDock, QPointF(340, -20), -48 * 0.5 * (1 - (60.0 / 72) * (60.0 / 72)), true},
        {"the pointer at the Dock's other end", zoomingDock, QPointF(75, -20), 0, false},
        {"the pointer above the Dock", zoomingDock, QPointF(220, 100), 0, false},
        {"the pointer not known", zoomingDock, std::nullopt, 0, false},
        {"the cat held up",
         [&](CatBrain& cat) {
             zoomingDock(cat);
             // A held cat hangs from the pointer, so its lift is the held height alone and the
             // growing icons cause no redraw.
             cat.heldY = 120;
             cat.setState(CatState::held, 0);
         },
         QPointF(220, -20), -120, false},
        {"a leap over the magnified icons",
         [&](CatBrain& cat) {
             zoomingDock(cat);
             cat.motion.leapHeight = 70;
             cat.setState(CatState::leaping, 0.8);
             // Half of the 0.8 s leap puts the cat at its peak of 70, and the icon's 24 is added
             // on top.
             cat.motion.stateStart = cat.now() - 0.4;
         },
         QPointF(220, -20), -70 - 24, true},
        {"a Dock that does not zoom",
         [&](CatBrain& cat) {
             zoomingDock(cat);
             // A second reading without a zoom replaces the first, so the same pointer position no
             // longer lifts the cat.
             cat.applyDockReading({1, 150, 290, std::nullopt, {}, {}});
         },
         QPointF(220, -20), 0, false},
    };
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        calm(*cat);
        c.setup(*cat);
        int told = 0;
        // Connected after the setup, so changes raised by placing the cat and reading the Dock are
        // not counted as answers to the pointer.
        QObject::connect(cat.get(), &CatBrain::changed, [&] { ++told; });
        cat->setDockPointer(c.pointer);
        EXPECT_NEAR(cat->spriteLift(), c.lift, 1e-6) << c.name;
        EXPECT_EQ(told > 0, c.told) << c.name;
        // The pointer leaving the Dock puts the cat back on the line.
        cat->setDockPointer(QPointF(220, 300));
        // Reads the zoom's own share instead of the whole lift, because the held and leaping cats
        // are still off the line for other reasons.
        EXPECT_NEAR(cat->dockZoomLift(), 0, 1e-9) << c.name;
    }
}
