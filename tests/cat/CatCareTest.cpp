#include "CatRun.h"

#include "app/life/Achievements.h"

#include <gtest/gtest.h>

using namespace zovaz;
using namespace zovaz::test;

TEST(CatCare, PettingByTheCatsSituation) {
    struct C {
        const char* name;
        std::function<void(CatBrain&)> setup;
        double happiness;
        qint64 pets;
        CatState state;
        bool heart;
    };
    const C cases[] = {
        {"plain", [](CatBrain&) {}, 78, 1, CatState::petted, true},
        {"at 95 it stops at 100", [](CatBrain& c) { c.happiness = 95; }, 100, 1, CatState::petted, true},
        {"in focus mode", [](CatBrain& c) { c.setFocusMode(true); }, 70, 0, CatState::inBox, false},
        {"editing", [](CatBrain& c) { c.setEditMode(true); }, 70, 0, CatState::sitting, false},
        {"eating", [](CatBrain& c) { c.setState(CatState::eating, 3); }, 78, 1, CatState::eating, false},
        {"in the trash", [](CatBrain& c) { c.setState(CatState::inTrash, 3); }, 78, 1, CatState::inTrash, false},
        {"asleep with energy 5",
         [](CatBrain& c) {
             c.energy = 5;
             c.setState(CatState::sleeping, 0);
         },
         78, 1, CatState::sleeping, false},
        {"asleep with energy 6",
         [](CatBrain& c) {
             c.energy = 6;
             c.setState(CatState::sleeping, 0);
         },
         78, 1, CatState::petted, true},
    };
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        calm(*cat);
        c.setup(*cat);
        cat->pet();
        EXPECT_EQ(cat->happiness, c.happiness) << c.name;
        EXPECT_EQ(f.profile.counter(counters::pets), c.pets) << c.name;
        EXPECT_EQ(cat->state, c.state) << c.name;
        EXPECT_EQ(!cat->effects->empty(), c.heart) << c.name;
        EXPECT_EQ(cat->rest.lastActivity, f.clock.now()) << c.name;
        if (c.heart) {
            EXPECT_EQ(cat->motion.stateDuration, 2.2) << c.name;
        }
    }
}

TEST(CatCare, BathsAreRefusedWithoutATraceWhenTheCatIsBusy) {
    struct C {
        const char* name;
        std::function<void(CatBrain&, CatFixture&)> setup;
    };
    const C refused[] = {
        {"focus", [](CatBrain& c, CatFixture&) { c.focusMode = true; }},
        {"held", [](CatBrain& c, CatFixture&) { c.isHeld = true; }},
        {"entry jump",
         [](CatBrain& c, CatFixture& f) {
             c.intro = Intro{1, 1, 1, f.clock.now()};
         }},
        {"in the house", [](CatBrain&, CatFixture& f) { f.house.setCatInside(true); }},
    };
    for (const auto& c : refused) {
        CatFixture f;
        auto cat = f.make();
        calm(*cat);
        const double before = cat->rest.lastActivity - 1;
        cat->rest.lastActivity = before;
        c.setup(*cat, f);
        cat->takeBath();
        EXPECT_NE(cat->state, CatState::bathing) << c.name;
        EXPECT_EQ(cat->rest.lastActivity, before) << c.name;
    }
    // A bath ends a special move and fills hygiene over 6.5 s.
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->hygiene = 0;
    cat->special = SpecialMove{};
    cat->takeBath();
    EXPECT_FALSE(cat->special->has_value());
    EXPECT_EQ(cat->state, CatState::bathing);
    runFor(f, *cat, 3.25);
    EXPECT_NEAR(cat->hygiene, 50, 0.5);
    runUntil(f, *cat, 4, [&] { return cat->state != CatState::bathing; });
    EXPECT_EQ(cat->hygiene, 100);
}

TEST(CatCare, TheSleepToggleAndWaking) {
    CatFixture f;
    f.profile.setShowHouse(false);
    auto cat = f.make();
    calm(*cat);
    cat->toggleSleep();
    EXPECT_EQ(cat->state, CatState::sleeping);
    EXPECT_EQ(cat->motion.stateDuration, 0);
    cat->toggleSleep();
    EXPECT_EQ(cat->state, CatState::sitting);

    // An idle sleeper is woken by the toggle's own activity, then put to sleep for good.
    cat->rest.idleSleeping = true;
    cat->setState(CatState::sleeping, 0);
    cat->toggleSleep();
    EXPECT_EQ(cat->state, CatState::sleeping);
    EXPECT_FALSE(cat->rest.idleSleeping);

    // Any user action brings the cat out of its house with a heart.
    f.house.setCatInside(true);
    cat->rest.idleSleeping = true;
    cat->feed(25);
    EXPECT_FALSE(f.house.catInside());
    EXPECT_FALSE(cat->rest.idleSleeping);
    EXPECT_EQ(cat->state, CatState::sitting);
    EXPECT_EQ(cat->effects->front().life, 1.2);
}

TEST(CatCare, HoldingAndDraggingStayOnScreen) {
    struct D {
        double screenWidth, scale, windowHeight, toX, toY, x, heldY;
    };
    const D drags[] = {
        {1440, 1, 380, 5000, 500, 1400, 240},
        {1440, 1, 380, -50, -5, 40, 0},
        {100, 1, 100, 500, 50, 80, 0}, // a narrow screen: 40 to 80
        {1440, 2, 380, 1000, 20, 680, 20},
    };
    for (const auto& d : drags) {
        CatFixture f;
        auto cat = f.make();
        calm(*cat);
        cat->dock.screenWidth = d.screenWidth;
        cat->scale = d.scale;
        cat->windowHeight = d.windowHeight;
        cat->dragHeld(d.toX, d.toY); // not held: nothing
        EXPECT_EQ(cat->x, 300);
        cat->beginHold();
        EXPECT_EQ(cat->state, CatState::held);
        cat->dragHeld(d.toX, d.toY);
        EXPECT_EQ(cat->x, d.x) << d.toX;
        EXPECT_EQ(cat->heldY, d.heldY) << d.toY;
    }
    // No pick-up in focus mode, the carrier, the jump or the house.
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->carrierMode = true;
    cat->beginHold();
    EXPECT_FALSE(cat->isHeld);
}

TEST(CatCare, EditFocusAndTheCarrier) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    const int minutes[][2] = {{0, 15}, {1, 25}, {2, 45}, {3, 60}, {7, 60}, {-1, 15}};
    for (const auto& m : minutes) {
        f.profile.setFocusLevel(m[0]);
        cat->setFocusMode(true);
        EXPECT_EQ(cat->care.focusRunMinutes, m[1]) << m[0];
        EXPECT_EQ(cat->focusEndsAt(), f.clock.now() + m[1] * 60.0) << m[0];
        cat->setFocusMode(false);
    }
    cat->setFocusMode(true);
    cat->setEditMode(true);
    EXPECT_FALSE(cat->editMode);
    EXPECT_FALSE(cat->menuStats().editing);
    cat->setFocusMode(false);
    cat->setEditMode(true);
    EXPECT_TRUE(cat->menuStats().editing);

    // Focus ends editing, takes the toy and the ball away.
    cat->setToyMode(ToyMode::wand);
    cat->setFocusMode(true);
    EXPECT_FALSE(cat->editMode);
    EXPECT_EQ(cat->toy, ToyMode::none);
    EXPECT_EQ(cat->state, CatState::inBox);

    // The carrier: focus without an end; leaving focus always ends the carrier.
    int layouts = 0;
    cat->hooks.layoutChanged = [&] { ++layouts; };
    cat->setFocusMode(false);
    cat->setCarrier(true);
    EXPECT_FALSE(cat->focusEndsAt->has_value());
    cat->moveCarrier(5000, 5000);
    EXPECT_EQ(cat->x, 1420);
    EXPECT_EQ(cat->carrierY, 245);
    cat->setFocusMode(false);
    EXPECT_FALSE(cat->carrierMode);
    EXPECT_FALSE(cat->menuStats().carrier);
    EXPECT_EQ(cat->carrierY, 0);
    EXPECT_EQ(layouts, 2);
}

// What the cat says of itself waits until the bubble up has been shown for two
// seconds, in the order said, each then for its own time, and no more than
// three wait; an answer to the user shows at once, and a bubble read long
// enough is replaced at once. A notice the user needs shows at once and stays
// up for its whole time; what is taken back goes, waiting or shown, the others
// keeping their order.
TEST(CatCare, ABubbleIsReadBeforeTheCatsNextReplacesIt) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    const double t0 = f.clock.now();
    enum Kind { say, reply, notify, withdraw };
    struct Line {
        double at;
        const char* text;
        double seconds;
        Kind kind;
    };
    const Line lines[] = {
        {0, "A", 7, say},         {0.6, "B", 4, say},        {0.7, "C", 3, say},                     // B and C wait their turn
        {8, "D", 5, say},         {8.5, "E", 3, reply},                                              // nothing up, then an answer
        {9, "F", 2, say},                                                                            // waits for E to be read
        {13, "G", 3, say},        {15.5, "H", 3, say},                                               // G read: H replaces it
        {16, "I", 3, say},        {16, "J", 3, say},         {16, "K", 3, say},   {16, "L", 3, say}, // I makes room for L
        {25, "M", 5, say},        {25.5, "LOW", 4, say},     {25.6, "N", 3, say},                    // LOW and N wait, but
        {26, "LOW", 0, withdraw},                                                                    // LOW no longer holds
        {28, "O", 3, say},        {29.5, "NOTE", 6, notify},                                         // a notice replaces O at once
        {30, "P", 2, say},        {30.1, "Q", 3, say},                                               // and stays up its 6 s
        {36, "P", 0, withdraw},                                                                      // P taken down while shown
    };
    struct Shown {
        QString text;
        double at, until;
    };
    QList<Shown> shown;
    std::optional<QString> last;
    const auto record = [&] {
        if (cat->bubble() != last && cat->bubble())
            shown << Shown{*cat->bubble(), f.clock.now() - t0, cat->play.bubbleUntil - t0};
        last = cat->bubble();
    };
    for (const Line& l : lines) {
        runUntil(f, *cat, 20, [&] {
            record();
            return f.clock.now() - t0 >= l.at - 1e-9;
        });
        const QString text = QString::fromLatin1(l.text);
        switch (l.kind) {
        case say: cat->say(text, l.seconds); break;
        case reply: cat->reply(text, l.seconds); break;
        case notify: cat->notify(text, l.seconds); break;
        case withdraw: cat->withdraw(text); break;
        }
        record();
    }
    runUntil(f, *cat, 10, [&] {
        record();
        return !cat->bubble().has_value() && cat->play.waitingBubbles.empty();
    });
    struct Want {
        const char* text;
        double at, until;
    };
    const Want want[] = {{"A", 0, 7},   {"B", 2, 6},       {"C", 4, 7},          {"D", 8, 13},      {"E", 8.5, 11.5},  {"F", 10.5, 12.5},
                         {"G", 13, 16}, {"H", 15.5, 18.5}, {"J", 17.5, 20.5},    {"K", 19.5, 22.5}, {"L", 21.5, 24.5}, {"M", 25, 30},
                         {"N", 27, 30}, {"O", 29, 32},     {"NOTE", 29.5, 35.5}, {"P", 35.5, 37.5}, {"Q", 36, 39}};
    // A waiting bubble shows on the first tick due, and the one after it
    // waits from then: a tick late at most for each bubble waited for.
    ASSERT_EQ(shown.size(), qsizetype(std::size(want)));
    for (qsizetype i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].text, QString::fromLatin1(want[i].text)) << i;
        EXPECT_NEAR(shown[i].at, want[i].at, 5 * tickStep) << want[i].text;
        EXPECT_NEAR(shown[i].until - shown[i].at, want[i].until - want[i].at, 1e-6) << want[i].text;
    }
}

// What the cat says of the desktop holds while the desktop stays so: a
// bubble telling of a missing Dock, a low battery or a lost network that is
// still waiting its turn, or is up, when the Dock comes back, the charger goes
// in or the network comes back goes at once; what else waits keeps its turn,
// and the cat's word on the return comes after it.
TEST(CatCare, ABubbleWhoseCauseEndedGoesBeforeItIsRead) {
    const QString noDock = QStringLiteral("Dock bulunamadı: Plank'ı başlatırsan üstüne çıkarım.");
    const struct Case {
        const char* name;
        QString told;
        std::function<void(CatBrain&)> begin, end;
        const char* after; // what the cat says when it ends
    } cases[] = {
        {"the Dock back", noDock, [&](CatBrain& c) { c.say(noDock, 6); }, [&](CatBrain& c) { c.withdraw(noDock); }, nullptr},
        {"the charger in", QStringLiteral("PIL AZ... HALSIZIM"), [](CatBrain& c) { c.handlePower(8, false); },
         [](CatBrain& c) { c.handlePower(9, true); }, "SARJ! YASASIN"},
        {"the battery charged", QStringLiteral("PIL AZ... HALSIZIM"), [](CatBrain& c) { c.handlePower(8, false); },
         [](CatBrain& c) { c.handlePower(30, false); }, nullptr},
        {"the charger out", QStringLiteral("SARJ! YASASIN"), [](CatBrain& c) { c.handlePower(50, true); },
         [](CatBrain& c) { c.handlePower(50, false); }, nullptr},
        {"the network back", QStringLiteral("INTERNET YOK?"), [](CatBrain& c) { c.reactToNetwork(false); },
         [](CatBrain& c) { c.reactToNetwork(true); }, "INTERNET GELDI"},
        {"the network gone again", QStringLiteral("INTERNET GELDI"),
         [](CatBrain& c) {
             c.reactToNetwork(false);
             c.reactToNetwork(true);
         },
         [](CatBrain& c) { c.reactToNetwork(false); }, "INTERNET YOK?"},
    };
    for (const Case& c : cases)
        for (const bool up : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (up ? ", its bubble up" : ", its bubble waiting"));
            CatFixture f;
            auto cat = f.make();
            calm(*cat);
            f.clock.advance(5); // past the first readings, which are only stored
            cat->handlePower(50, false);
            QStringList shown;
            const auto record = [&] {
                if (cat->bubble() && (shown.isEmpty() || shown.back() != *cat->bubble()))
                    shown << *cat->bubble();
            };
            if (!up)
                cat->say(QStringLiteral("A"), 7);
            c.begin(*cat);
            cat->say(QStringLiteral("B"), 3);
            record();
            EXPECT_EQ(cat->bubble(), up ? c.told : QStringLiteral("A"));
            runFor(f, *cat, 1);
            c.end(*cat);
            record();
            EXPECT_NE(cat->bubble(), c.told) << "taken down at once";
            runUntil(f, *cat, 20, [&] {
                record();
                return !cat->bubble().has_value() && cat->play.waitingBubbles.empty();
            });
            QStringList want = up ? QStringList{c.told, QStringLiteral("B")} : QStringList{QStringLiteral("A"), QStringLiteral("B")};
            if (c.after)
                want << QString::fromUtf8(c.after);
            EXPECT_EQ(shown.join(QStringLiteral(" | ")).toStdString(), want.join(QStringLiteral(" | ")).toStdString());
        }
}

TEST(CatCare, FurnitureIsOwnedPlacedAndMoved) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->addFurniture(FurnitureKind::post);
    EXPECT_TRUE(cat->furniture->empty());
    EXPECT_EQ(cat->bubble(), QStringLiteral("KILITLI! BASARIM KAZAN"));
    EXPECT_EQ(cat->play.bubbleUntil, f.clock.now() + 3);
    cat->addFurniture(FurnitureKind::bowl);
    EXPECT_TRUE(cat->furniture->empty());

    // Pieces every 200 points: no draw is free, the 31st decides.
    f.profile.addOwned(QStringLiteral("furn.bed"));
    for (double at = 70; at <= 1400; at += 200)
        addPiece(*cat, piece(FurnitureKind::tree, at));
    const auto before = cat->furniture->size();
    for (int i = 0; i < 30; ++i)
        f.random.then(70 + i);
    f.random.then(1234);
    cat->addFurniture(FurnitureKind::bed);
    ASSERT_EQ(cat->furniture->size(), before + 1);
    EXPECT_EQ(cat->furniture->back().x, 1234);
    EXPECT_EQ(cat->furniture->back().variant, 0);
    EXPECT_TRUE(f.defaults.contains(QStringLiteral("furniture_v2")));

    // Moving: an unknown id changes nothing; a known one stays on screen.
    const auto pieces = cat->furniture.get();
    cat->moveFurniture(newId(), 500);
    EXPECT_EQ(cat->furniture.get(), pieces);
    cat->moveFurniture(pieces.front().id, -100);
    EXPECT_EQ(cat->furniture->front().x, 20);
}

TEST(CatCare, ClampToScreenOnANarrowScreen) {
    CatFixture f;
    auto cat = f.make();
    cat->dock.screenWidth = 120;
    cat->x = 500;
    cat->motion.walkTarget = 10;
    addPiece(*cat, piece(FurnitureKind::bed, 900));
    cat->ball = Ball{700, 0, 0, 0, 0, {}, false};
    cat->clampToScreen();
    EXPECT_EQ(cat->x, 100);
    EXPECT_EQ(cat->motion.walkTarget, 40);
    EXPECT_EQ(cat->furniture->front().x, 100);
    EXPECT_EQ(cat->ball()->x, 100);
}
