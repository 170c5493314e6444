// Hobbies, the leaf pile and seasonal acts on the manual clock, with scripted
// draws.
#include "../cat/CatRun.h"
#include "app/activities/ActivityRules.h"
#include "app/profile/Extras.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace zovaz;
using namespace zovaz::test;

namespace {

// The arguments are local time, because QDateTime takes a date and time without a zone as local.
// Code that asks the clock for the month or hour thus gets the given values on any machine,
// whatever its time zone.
double localAt(int y, int mo, int d, int h, int mi, int s = 0) {
    return double(QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toSecsSinceEpoch());
}

// A calm cat sitting at x on a Dock from 70 to 1400, nothing of its own due.
struct Stage {
    // The cat is made from this fixture, and members are destroyed in reverse order of
    // declaration, so the cat goes first while the clock and random source it was made with still
    // exist. Keep the two in this order.
    CatFixture f;
    std::unique_ptr<CatBrain> cat;

    // The clock is set before the cat is made, so nothing starts from another time. The tests then
    // script draws with f.random.then(...) in exactly the order the code under test takes them, so
    // one extra draw by the cat would shift all later ones.
    explicit Stage(double x = 700, double at = localAt(2027, 3, 10, 12, 30)) {
        f.clock.set(at);
        cat = f.make();
        calm(*cat);
        // Hobbies, guests and hiding are put out of reach, so a long run is not disturbed by one
        // of them and none of them uses up a scripted draw. A test that wants the scheduler to act
        // sets its own due time back to now.
        cat->schedule.nextHobbyAt = cat->schedule.nextGuestAt = cat->schedule.nextHideAt = Clock::distantFuture;
        cat->activity.lastBirthdayCheck = at;
        cat->dock.minX = 70;
        cat->dock.maxX = 1400;
        // Position and walk target are set together. With only x changed, the cat would still have
        // an old target elsewhere.
        cat->x = x;
        cat->motion.walkTarget = x;
        cat->setState(CatState::sitting, 1000);
        recordGlyphs();
    }
    double now() const { return f.clock.now(); }
    // Every glyph shown so far (by id), also those that have risen and gone.
    std::map<QString, QString> glyphs;
    // Effects disappear again while a test runs, so they are collected at each change signal. The
    // map is keyed by effect id and emplace keeps an existing entry, so an effect present through
    // many changes counts once. The lambda holds this, so a Stage must stay where it was built.
    void recordGlyphs() {
        QObject::connect(cat.get(), &CatBrain::changed, cat.get(), [this] {
            for (const Effect& e : cat->effects())
                glyphs.emplace(e.id, e.emoji);
        });
    }
    bool saw(const QString& emoji) const { return count(emoji) > 0; }
    // Counts distinct effects with this glyph, not the ones visible now. Tests take the count
    // before and after a step and compare the difference.
    int count(const QString& emoji) const {
        return int(std::count_if(glyphs.begin(), glyphs.end(), [&](const auto& g) { return g.second == emoji; }));
    }
    QStringList groundKinds() const {
        QStringList out;
        for (const HobbyProp& p : cat->groundProps())
            out << p.kind;
        return out;
    }
    // Ticks until done, recording every ground-prop picture seen on the way.
    template <class Done>
    bool runRecording(double limit, std::vector<QStringList>& seen, Done done) {
        // A picture is stored only when it differs from the last one stored, so a picture held for
        // many ticks appears once, but one that comes back later appears again. The caller owns
        // the list and can pass it to a second run to continue the same sequence.
        return runUntil(f, *cat, limit, [&] {
            const QStringList k = groundKinds();
            if (seen.empty() || seen.back() != k)
                seen.push_back(k);
            // Asked after the recording, so the picture of the final tick is in the list too.
            return done();
        });
    }
};

} // namespace

// ---- placing a prop beside the cat ---------------------------------------------------

TEST(Hobby, ThePropStandsBesideTheCatInsideTheDock) {
    // The place is the cat's x plus or minus the first distance. If that is not at least 50 inside
    // the Dock, the other side is tried with the second distance, and if that fails too, the
    // second place is clamped. With x 200 on 70 to 400: 200 + 220 = 420 is out, 200 - 220 = -20 is
    // out, and -20 clamps to 70 + 50 = 120. On 70 to 130 the limits cross (120 and 80), which
    // gives the middle, 100.
    struct Case {
        const char* name;
        double x, minX, maxX;
        double side, r1, r2; // scripted: side draw (<0.5 right), first and second distance
        double expected;
    };
    const Case cases[] = {
        {"right", 700, 70, 1400, 0.1, 150, 0, 850},
        {"left", 700, 70, 1400, 0.9, 150, 0, 550},
        {"near the left end: the other side", 100, 70, 1400, 0.9, 150, 200, 300},
        {"both sides out: clamped", 200, 70, 400, 0.1, 220, 220, 120},
        {"a Dock shorter than both margins: its middle", 90, 70, 130, 0.1, 150, 150, 100},
        {"a Dock shorter than one margin: still on it", 75, 70, 95, 0.9, 120, 120, 82.5},
    };
    for (const Case& c : cases) {
        Stage s(c.x);
        s.cat->dock.minX = c.minX;
        s.cat->dock.maxX = c.maxX;
        s.f.random.then(0).then(c.side).then(c.r1).then(c.r2); // kind 0 (the book), then the place
        // With true as the last argument the kind comes from a draw, so one draw is scripted ahead
        // of those for the place. Tests that pass false name the kind themselves and script the
        // place alone.
        s.cat->startHobby(s.now(), 0, true);
        ASSERT_TRUE(s.cat->hobbyProp->has_value()) << c.name;
        const double at = s.cat->hobbyProp()->x;
        EXPECT_DOUBLE_EQ(at, c.expected) << c.name;
        EXPECT_GE(at, c.minX) << c.name;
        EXPECT_LE(at, c.maxX) << c.name;
        // The book's target lies 46 from the prop, on the cat's side.
        EXPECT_DOUBLE_EQ(s.cat->activity.hobby->target, at + (at > c.x ? -46 : 46)) << c.name;
    }
}

// ---- the hobbies, start to end -----------------------------------------------------------

TEST(Hobby, EachKindFromStartToItsEnd) {
    // Kind 2, the yarn ball, has no row, because it leaves no hobby running that could be followed
    // to an end. It has its own test below.
    struct Case {
        int kind;
        const char* prop;  // at the start; nullptr: none
        CatState doing;    // while doing it
        double doingFor;   // seconds
        const char* glyph; // seen while doing it
        CatState after;
    };
    const Case cases[] = {
        {0, "book", CatState::lying, 9, "❗", CatState::stretching},
        {1, nullptr, CatState::dancing, 9, "♪", CatState::sitting},
        {3, "box", CatState::inBox, 9, "💨", CatState::stretching},
        {4, "snowman", CatState::playing, 7, nullptr, CatState::stretching},
    };
    for (const Case& c : cases) {
        Stage s;
        s.f.random.then(0.1).then(150); // the prop 150 to the right
        s.cat->startHobby(s.now(), c.kind, false);
        ASSERT_TRUE(s.cat->activity.hobby) << c.kind;
        EXPECT_EQ(s.cat->hobbyProp->has_value(), c.prop != nullptr) << c.kind;
        if (c.prop) {
            EXPECT_EQ(s.cat->hobbyProp()->kind, QString::fromLatin1(c.prop)) << c.kind;
        }
        // A walk to the prop is given up after 14 s, so a cat that has not begun by then never
        // will.
        ASSERT_TRUE(runUntil(s.f, *s.cat, 14, [&] { return s.cat->state == c.doing; })) << c.kind;
        // Taken at the first tick in the new state, so the walk does not count towards doingFor.
        const double began = s.now();
        if (c.kind != 1) {
            // Dancing is left out because it has no prop to walk to. For the others the cat counts
            // as arrived within 8 of the target, not exactly on it.
            EXPECT_LT(std::fabs(s.cat->activity.hobby->target - s.cat->x), 8) << c.kind;
            EXPECT_TRUE(s.cat->facingRight) << "faces the prop " << c.kind;
        }
        if (c.kind == 3) {
            // The prop goes as soon as the cat is in the inBox state. If it stayed, there would be
            // two boxes.
            EXPECT_FALSE(s.cat->hobbyProp->has_value()) << "the cat is in the box";
        }
        if (c.kind == 1) {
            EXPECT_TRUE(s.cat->wornAccessories().contains(QStringLiteral("headphones")));
        }
        ASSERT_TRUE(runUntil(s.f, *s.cat, 12, [&] { return !s.cat->activity.hobby; })) << c.kind;
        EXPECT_NEAR(s.now() - began, c.doingFor, 0.1) << c.kind;
        EXPECT_EQ(s.cat->state, c.after) << c.kind;
        EXPECT_FALSE(s.cat->hobbyProp->has_value()) << c.kind;
        EXPECT_FALSE(s.cat->hobbyHeadphones) << c.kind;
        if (c.glyph) {
            EXPECT_TRUE(s.saw(QString::fromUtf8(c.glyph))) << c.kind;
        }
    }
}

// A hobby that runs to its end sets a closing state such as stretching. An interrupted one must
// clear its prop and itself but leave the state to whatever interrupted it, or a petted or held
// cat would jump to another pose.
TEST(Hobby, InterruptionsEndItQuietly) {
    struct Case {
        const char* name;
        int kind;
        std::function<void(CatBrain&)> interrupt;
        CatState left; // the state the hobby leaves alone
    };
    const Case cases[] = {
        {"petting the reader", 0, [](CatBrain& c) { c.setState(CatState::petted, 2); }, CatState::petted},
        {"focus", 0, [](CatBrain& c) { c.focusMode = true; }, CatState::lying},
        {"picked up while dancing", 1, [](CatBrain& c) { c.setState(CatState::held, 0); }, CatState::held},
        {"hiding", 3, [](CatBrain& c) { c.catHidden = true; }, CatState::inBox},
    };
    for (const Case& c : cases) {
        Stage s;
        s.f.random.then(0.1).then(150);
        s.cat->startHobby(s.now(), c.kind, false);
        // Covers just the kinds in the table: 0, 1, and 3 as the remaining case. A row with
        // another kind needs its own state here, or the wait below runs out.
        const CatState doing = c.kind == 0 ? CatState::lying : c.kind == 1 ? CatState::dancing : CatState::inBox;
        ASSERT_TRUE(runUntil(s.f, *s.cat, 14, [&] { return s.cat->state == doing; })) << c.name;
        c.interrupt(*s.cat);
        // Called directly instead of through a tick, so no other part of the cat can change the
        // state between the interruption and the checks.
        s.cat->updateHobby(s.now());
        EXPECT_FALSE(s.cat->activity.hobby) << c.name;
        EXPECT_FALSE(s.cat->hobbyProp->has_value()) << c.name;
        EXPECT_EQ(s.cat->state, c.left) << c.name;
    }

    // A walk that takes longer than 14 s ends silently.
    Stage s;
    s.f.random.then(0.1).then(150);
    s.cat->startHobby(s.now(), 0, false);
    // The clock jumps without ticks, so the cat has not moved and is still on its way when the
    // time limit passes.
    s.f.clock.advance(14.1);
    s.cat->updateHobby(s.now());
    EXPECT_FALSE(s.cat->activity.hobby);
    EXPECT_FALSE(s.cat->hobbyProp->has_value());
}

TEST(Hobby, ASnowmanTakesOverFromTheHeadphonesWhichStayOnUntilItEnds) {
    Stage s;
    s.cat->startHobby(s.now(), 1, false);
    runFor(s.f, *s.cat, 2);
    s.f.random.then(0.1).then(150);
    // Started while the dance is still running: the new hobby replaces the old one without ending
    // it first, so the headphones are not taken off at this point. The end of the snowman clears
    // them.
    s.cat->startHobby(s.now(), 4, false);
    EXPECT_EQ(s.cat->activity.hobby->kind, 4);
    EXPECT_TRUE(s.cat->hobbyHeadphones);
    ASSERT_TRUE(runUntil(s.f, *s.cat, 30, [&] { return !s.cat->activity.hobby; }));
    EXPECT_FALSE(s.cat->hobbyHeadphones);
}

TEST(Hobby, TheYarnBallIsThrownBesideTheCatOnlyWhenNoBallIsOut) {
    Stage s(100);
    s.f.random.then(0.9).then(150).then(150); // left: out, so the prop side turns right
    s.cat->startHobby(s.now(), 2, false);
    ASSERT_TRUE(s.cat->ball->has_value());
    // 100 - 90 = 10 lies off the Dock, so the ball starts at the left end, 70. It still flies
    // left, although the place for a prop has turned to the right.
    EXPECT_EQ(s.cat->ball()->x, 70) << "90 to the left, kept on the Dock";
    EXPECT_EQ(s.cat->ball()->vx, -300);
    EXPECT_TRUE(s.cat->ball()->yarn);
    EXPECT_EQ(s.cat->yarn(), std::vector<double>{70});
    EXPECT_EQ(s.cat->state, CatState::chasingBall);
    // The throw hands over to the ordinary ball chase, so no hobby is left to update or to end.
    EXPECT_FALSE(s.cat->activity.hobby);

    const Ball before = *s.cat->ball();
    s.cat->startHobby(s.now(), 2, false);
    EXPECT_EQ(*s.cat->ball(), before) << "a second throw while the ball is out does nothing";
}

// ---- the leaf pile ---------------------------------------------------------------------

TEST(LeafPile, ThreeLeavesToThePileThenAPlayInIt) {
    Stage s(700);
    // A prop from elsewhere is put out first, to show that the scene starts from an empty ground
    // instead of adding to what is there.
    s.cat->groundProps = std::vector<HobbyProp>{HobbyProp{QStringLiteral("old"), QStringLiteral("laptop"), 300, 0, 1}};
    s.f.random.then(600).then(800).then(500).then(650); // three leaves, the pile
    s.cat->startLeafPile(s.now());
    ASSERT_TRUE(s.cat->activity.leafy);
    EXPECT_EQ(s.groundKinds(), (QStringList{"leaf", "leaf", "leaf"})) << "the scene's props replace all others";
    EXPECT_TRUE(s.saw(QStringLiteral("🍂")));
    // The cat heads for the leaf that was drawn first.
    EXPECT_EQ(s.cat->motion.walkTarget, 600);

    std::vector<QStringList> seen;
    bool carried = false;
    // The run may take as long as the scene itself, which gives up after 80 s. Stage 2 is the play
    // in the finished pile.
    ASSERT_TRUE(s.runRecording(80, seen, [&] {
        carried = carried || s.cat->clipAccessories().contains(QStringLiteral("leaf"));
        return s.cat->activity.leafy && s.cat->activity.leafy->stage == 2;
    }));
    EXPECT_TRUE(carried) << "the leaf is carried in the mouth";
    // Each leaf gives two changes: it leaves the ground when picked up, and the pile grows by one
    // when it is laid down. The pile appears with the first delivery and comes after the remaining
    // leaves in the list. For the second leaf that is leaf, leaf, pile1, then leaf, pile1, then
    // leaf, pile2.
    const std::vector<QStringList> expected{
        {"leaf", "leaf", "leaf"}, {"leaf", "leaf"}, {"leaf", "leaf", "pile1"}, {"leaf", "pile1"}, {"leaf", "pile2"}, {"pile2"}, {"pile3"}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(s.cat->state, CatState::playing);
    EXPECT_TRUE(s.cat->clipAccessories->isEmpty());

    // The start of the scene has already shown leaf glyphs, so only those added from here on
    // belong to the play.
    const int before = s.count(QStringLiteral("🍂"));
    ASSERT_TRUE(runUntil(s.f, *s.cat, 9, [&] { return !s.cat->activity.leafy; }));
    EXPECT_GE(s.count(QStringLiteral("🍂")) - before, 4 + 13) << "flying leaves every 0.45 s, then the burst";
    EXPECT_TRUE(s.saw(QStringLiteral("💨")));
    EXPECT_EQ(s.cat->state, CatState::stretching);
    EXPECT_TRUE(s.cat->groundProps->empty());
}

TEST(LeafPile, APettedCatDropsItsLeafWhereItStandsAndFetchesItNext) {
    Stage s(700);
    s.f.random.then(600).then(800).then(500).then(650);
    s.cat->startLeafPile(s.now());
    ASSERT_TRUE(runUntil(s.f, *s.cat, 20, [&] { return s.cat->activity.leafy->carrying; }));
    // Lets the cat walk away from the place where it picked the leaf up. Otherwise a leaf put back
    // at its old place would pass as well.
    runFor(s.f, *s.cat, 0.5);
    const double at = s.cat->x;
    s.cat->setState(CatState::petted, 2);
    // Without a tick in between, x is still the value stored above, so the exact comparisons hold.
    // The dropped leaf goes to the front of the list, which makes it the next one fetched, and the
    // ground props are rebuilt to match.
    s.cat->updateLeafPile(s.now());
    EXPECT_FALSE(s.cat->activity.leafy->carrying);
    ASSERT_FALSE(s.cat->activity.leafy->leaves.empty());
    EXPECT_EQ(s.cat->activity.leafy->leaves.front(), at);
    EXPECT_EQ(s.cat->groundProps()[0].x, at);
    EXPECT_TRUE(s.cat->clipAccessories->isEmpty());
    // The scene is only paused by petting, not ended. It goes on 2.5 s after the interruption.
    EXPECT_EQ(s.cat->activity.leafy->pauseUntil, s.now() + 2.5);
}

TEST(LeafPile, EndsQuietlyAfterEightySecondsOrWhenBusyAndNeedsRoom) {
    Stage s(700);
    s.f.random.then(600).then(800).then(500).then(650);
    s.cat->startLeafPile(s.now());
    // Removes the leaf glyphs from the start, so an empty list afterwards proves that ending added
    // none.
    s.cat->effects = {};
    s.f.clock.advance(80.5);
    s.cat->updateLeafPile(s.now());
    EXPECT_FALSE(s.cat->activity.leafy);
    EXPECT_TRUE(s.cat->effects->empty()) << "no puff";
    EXPECT_TRUE(s.cat->groundProps->empty());

    Stage busy(700);
    busy.cat->startLeafPile(busy.now());
    busy.cat->setToyMode(ToyMode::laser);
    busy.cat->updateLeafPile(busy.now());
    EXPECT_FALSE(busy.cat->activity.leafy);

    // Ending removes only the scene's props.
    Stage keep(700);
    keep.cat->startLeafPile(keep.now());
    // Added after the start, since starting would have cleared it. Ending must pick out the
    // scene's own props and leave this one.
    keep.cat->groundProps.edit([](auto& list) { list.push_back(HobbyProp{"x", "snowman", 900, 0, 1}); });
    keep.cat->endLeafPile(keep.now(), true);
    EXPECT_EQ(keep.groundKinds(), QStringList{"snowman"});

    Stage narrow(100);
    narrow.cat->dock.maxX = 220; // 150 wide: no room for a pile 80 inside both ends
    narrow.cat->startLeafPile(narrow.now());
    EXPECT_FALSE(narrow.cat->activity.leafy);
    // At 160 wide the limits for the pile meet: 70 + 80 = 150 and 230 - 80 = 150, so this is the
    // narrowest Dock that works and the pile has one possible place. Leaves need just 50 to each
    // end, which gives 120 to 180.
    narrow.cat->dock.maxX = 230;
    narrow.cat->startLeafPile(narrow.now());
    ASSERT_TRUE(narrow.cat->activity.leafy);
    EXPECT_EQ(narrow.cat->activity.leafy->pileX, 150);
    for (double leaf : narrow.cat->activity.leafy->leaves) {
        EXPECT_GE(leaf, 120);
        EXPECT_LE(leaf, 180);
    }
}

// ---- seasonal acts ----------------------------------------------------------------------

TEST(SeasonalAct, EachKindPlaysItsSequence) {
    struct Case {
        const char* kind;
        // Negative because the prop stands to the right and the cat stops short of it. For the
        // snowman the prop is at 900 and the cat stops at 868.
        double targetOffset; // from the prop, the cat on the left
        // The first, empty picture is the walk, as nothing is put down before arrival. A last
        // empty picture means the act cleared its prop at the end; without one, the finished prop
        // stays behind.
        std::vector<QStringList> pictures;
        double after; // seconds from arrival to the end
        bool lingers;
    };
    const Case cases[] = {
        {"snowman", -32, {{}, {"snow1"}, {"snow2"}, {"snow3"}, {"snowman"}}, 10.5, true},
        {"icecream", -14, {{}, {"icecream1"}, {"icecream2"}, {"icecream3"}, {}}, 9.2, false},
        {"sunbathe", -30, {{}, {"beachumb"}, {}}, 9.5, false},
        {"flower", -24, {{}, {"flower1"}, {"flower2"}, {"flower3"}}, 12.5, true},
    };
    for (const Case& c : cases) {
        Stage s(700);
        s.f.random.then(0.1).then(200); // the prop 200 to the right
        s.cat->startSeasonalAct(QString::fromLatin1(c.kind), s.now());
        ASSERT_TRUE(s.cat->activity.act) << c.kind;
        EXPECT_EQ(s.cat->activity.act->propX, 900) << c.kind;
        EXPECT_EQ(s.cat->activity.act->target, 900 + c.targetOffset) << c.kind;
        EXPECT_TRUE(s.cat->groundProps->empty()) << "no prop before arriving";
        std::vector<QStringList> seen;
        ASSERT_TRUE(s.runRecording(20, seen, [&] { return s.cat->activity.act->stage == 1; })) << c.kind;
        const double arrived = s.now();
        // Continues the list from the walk, so the pictures before and after arrival form one
        // sequence.
        ASSERT_TRUE(s.runRecording(20, seen, [&] { return !s.cat->activity.act; })) << c.kind;
        EXPECT_NEAR(s.now() - arrived, c.after, 0.05) << c.kind;
        if (c.lingers) {
            EXPECT_FALSE(s.cat->groundProps->empty()) << c.kind;
        } else {
            EXPECT_TRUE(s.cat->groundProps->empty()) << c.kind;
        }
        // Adds what is on the ground once the act is over. This usually repeats the last recorded
        // picture, and std::unique removes it again. It drops only equal neighbours, so the empty
        // pictures at the start and end of the ice cream both remain.
        seen.push_back(s.groundKinds());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        EXPECT_EQ(seen, c.pictures) << c.kind;
    }
}

TEST(SeasonalAct, TheSnowballIsThrownTwiceTowardsTheMiddle) {
    Stage s(1300);
    s.f.random.then(0.1).then(200).then(200).then(200).then(200); // right is out: the prop goes left
    s.cat->startSeasonalAct(QStringLiteral("snowball"), s.now());
    ASSERT_TRUE(s.cat->activity.act);
    EXPECT_EQ(s.cat->activity.act->propX, 1100);
    // The middle is (70 + 1400) / 2 = 735, left of the cat.
    EXPECT_EQ(s.cat->activity.act->dir, -1) << "the middle of the Dock lies to the left";
    ASSERT_TRUE(runUntil(s.f, *s.cat, 20, [&] { return s.cat->activity.act->stage == 1; }));
    const double arrived = s.now();
    double peak = 0;
    int throws = 0;
    bool flying = false;
    ASSERT_TRUE(runUntil(s.f, *s.cat, 20, [&] {
        if (!s.cat->activity.act)
            return true;
        // The ball is the scene's only prop and is on the ground list just while it flies, so a
        // non-empty list means a throw is under way.
        const bool inAir = !s.cat->groundProps->empty();
        if (inAir) {
            const HobbyProp& b = s.cat->groundProps()[0];
            EXPECT_EQ(b.kind, QStringLiteral("snowball"));
            EXPECT_GE(b.x, s.cat->dock.minX);
            EXPECT_LE(b.x, s.cat->activity.act->bx0 + 1e-9) << "flies left";
            // The ball starts 60 up and comes down to 0 within 1 s. Taking away that straight line
            // leaves the arc alone: half a second in, the line is at 30, so a lift of 110 counts
            // as 80. The check allows 1 because a tick may miss the very top.
            peak = std::max(peak, b.lift - (1 - std::min(1.0, s.now() - s.cat->activity.act->t0)) * 60);
        }
        // Adds one only on the tick where the ball appears, so a flight of many ticks is one
        // throw.
        throws += inAir && !flying;
        flying = inAir;
        return false;
    }));
    EXPECT_EQ(throws, 2);
    EXPECT_NEAR(peak, 80, 1);
    // Two rounds of four steps, 6.9 s together. A step can end only on a tick, so each of the
    // eight may run late by up to one tick.
    EXPECT_NEAR(s.now() - arrived, 2 * (1.4 + 0.35 + 1 + 0.7), 8 * tickStep) << "each step waits for its tick";
    EXPECT_EQ(s.count(QStringLiteral("❄️")), 1 + 3 + 1 + 3) << "arrival, two splashes, one between throws";
}

TEST(SeasonalAct, InterruptionsLingeringAndTheButterfly) {
    // Petting during the ice cream: over at once, the ice cream gone, no stretch.
    Stage pet(700);
    pet.f.random.then(0.1).then(200);
    pet.cat->startSeasonalAct(QStringLiteral("icecream"), pet.now());
    ASSERT_TRUE(runUntil(pet.f, *pet.cat, 20, [&] { return pet.cat->activity.act->stage == 1; }));
    runFor(pet.f, *pet.cat, 3);
    pet.cat->setState(CatState::petted, 2);
    // Run directly, so the petted state seen below is the one set here and not one a tick chose.
    pet.cat->updateSeasonalAct(pet.now());
    EXPECT_FALSE(pet.cat->activity.act);
    EXPECT_TRUE(pet.cat->groundProps->empty());
    EXPECT_EQ(pet.cat->state, CatState::petted);

    // A finished snowman stays 25 s, then vanishes with a puff...
    Stage snow(700);
    snow.f.random.then(0.1).then(200);
    snow.cat->startSeasonalAct(QStringLiteral("snowman"), snow.now());
    ASSERT_TRUE(runUntil(snow.f, *snow.cat, 40, [&] { return !snow.cat->activity.act; }));
    const double ended = snow.now();
    EXPECT_EQ(snow.groundKinds(), QStringList{"snowman"});
    // The count includes any puffs seen up to the end of the act, so just the one from vanishing
    // is added below.
    const int puffs = snow.count(QStringLiteral("💨"));
    ASSERT_TRUE(runUntil(snow.f, *snow.cat, 30, [&] { return snow.cat->groundProps->empty(); }));
    EXPECT_NEAR(snow.now() - ended, 25, 0.05);
    EXPECT_EQ(snow.count(QStringLiteral("💨")), puffs + 1);
    // ...unless a second scene starts first: it clears the snowman at once.
    snow.f.random.then(0.1).then(200);
    snow.cat->startSeasonalAct(QStringLiteral("snowman"), snow.now());
    ASSERT_TRUE(runUntil(snow.f, *snow.cat, 40, [&] { return !snow.cat->activity.act; }));
    snow.cat->setState(CatState::sitting, 100);
    snow.f.random.then(0.1).then(200);
    snow.cat->startSeasonalAct(QStringLiteral("icecream"), snow.now());
    // Checked without a tick. The ice cream shows nothing until the cat arrives, so an empty
    // ground means the old snowman went at the start and not when its 25 s ran out.
    EXPECT_TRUE(snow.cat->groundProps->empty());

    // The grown flower brings a butterfly, but not when a guest is already there.
    for (bool guestThere : {false, true}) {
        Stage s(700);
        if (guestThere)
            s.cat->guest = Guest{QStringLiteral("g"), QStringLiteral("🐦"), 1, 100, 60, 20, 0, s.now(), false, false};
        s.f.random.then(0.1).then(200);
        s.cat->startSeasonalAct(QStringLiteral("flower"), s.now());
        ASSERT_TRUE(runUntil(s.f, *s.cat, 30, [&] { return s.cat->activity.act && s.cat->activity.act->step == 3; }));
        // There is a guest in both rounds, so its kind has to tell them apart: 1 is the bird put
        // there above, 0 the butterfly. The butterfly starts 40 to the right of the flower at 900.
        ASSERT_TRUE(s.cat->guest->has_value());
        EXPECT_EQ(s.cat->guest()->kind, guestThere ? 1 : 0);
        if (!guestThere) {
            EXPECT_EQ(s.cat->guest()->x, 940);
            EXPECT_EQ(s.cat->guest()->y, 80);
            EXPECT_EQ(s.cat->guest()->vx, 30);
        }
    }
}

// Works like the placing of a hobby prop, but with 60 kept free at each end. From 1350 with the
// limit at 1340, 1550 is out, so the second distance gives 1350 - 140 = 1210. On 70 to 160 the
// limits cross (130 and 100), and the middle, 115, is used.
TEST(SeasonalAct, ThePropStaysSixtyInsideTheDockAlsoOnAShortOne) {
    struct Case {
        double x, minX, maxX, side, r1, r2, expected;
    };
    const Case cases[] = {
        {700, 70, 1400, 0.9, 240, 0, 460},     {100, 70, 1400, 0.9, 140, 140, 240}, // left is out: the other side
        {1350, 70, 1400, 0.1, 200, 140, 1210}, {300, 70, 500, 0.1, 240, 240, 130},  // both out: clamped 60 inside
        {100, 70, 160, 0.1, 200, 200, 115},                                         // shorter than both margins: the middle
    };
    for (const Case& c : cases) {
        Stage s(c.x);
        s.cat->dock.minX = c.minX;
        s.cat->dock.maxX = c.maxX;
        s.f.random.then(c.side).then(c.r1).then(c.r2);
        s.cat->startSeasonalAct(QStringLiteral("sunbathe"), s.now());
        ASSERT_TRUE(s.cat->activity.act);
        EXPECT_DOUBLE_EQ(s.cat->activity.act->propX, c.expected) << c.x << " on " << c.minX << ".." << c.maxX;
    }
}

// ---- the scheduler's slot ------------------------------------------------------------------

TEST(LifeScheduler, TheSlotPicksByMonthAndNeverWhileTheCatHides) {
    struct Case {
        const char* name;
        int month;
        bool seasonOn;
        // The number of draws depends on the path. October first draws for the leaf pile, and a
        // low value wins; if it loses, a second draw decides on a seasonal act. July has no leaf
        // draw, so its first value is already the one for the act and the next picks which. With
        // seasons off there is no coin at all. The last 0 on the hobby rows picks the kind.
        std::vector<double> draws; // after the next-time draw
        const char* started;       // "leaf", "act", "hobby"
    };
    const Case cases[] = {
        {"october, first coin", 10, true, {0.1}, "leaf"}, {"october, both coins lost", 10, true, {0.9, 0.9, 0}, "hobby"},
        {"july, second coin", 7, true, {0.1, 0}, "act"},  {"october, no seasonal acts", 10, true, {0.9, 0.1, 0}, "hobby"},
        {"july, seasons off", 7, false, {0}, "hobby"},
    };
    for (const Case& c : cases) {
        Stage s(700, localAt(2027, c.month, 10, 12, 30));
        s.f.extras.setSeasonOn(c.seasonOn);
        s.cat->schedule.nextHobbyAt = s.now();
        // The time of the next slot is drawn before anything is chosen, so it comes first in the
        // script and moves on by 400 whatever gets started.
        s.f.random.then(400);
        for (double d : c.draws)
            s.f.random.then(d);
        s.cat->extrasTick(s.now());
        EXPECT_EQ(s.cat->schedule.nextHobbyAt, s.now() + 400) << c.name;
        const QString started = s.cat->activity.leafy ? "leaf" : s.cat->activity.act ? "act" : s.cat->activity.hobby ? "hobby" : "none";
        EXPECT_EQ(started, QString::fromLatin1(c.started)) << c.name;
        if (s.cat->activity.act) {
            EXPECT_EQ(s.cat->activity.act->kind, QStringLiteral("icecream")) << c.name;
        }
    }

    // Hiding: the slot stays due and nothing of the cat's own starts.
    Stage hid(700, localAt(2027, 10, 10, 12, 30));
    hid.cat->catHidden = true;
    // Without a far end to the hiding, the tick could bring the cat out and then fill the slot.
    hid.cat->activity.hideUntil = Clock::distantFuture;
    hid.cat->schedule.nextHobbyAt = hid.now();
    hid.cat->extrasTick(hid.now());
    // The due time is left as it was, so the slot is not lost and can be used once the cat is out
    // again.
    EXPECT_EQ(hid.cat->schedule.nextHobbyAt, hid.now());
    EXPECT_FALSE(hid.cat->activity.leafy || hid.cat->activity.act || hid.cat->activity.hobby);
    // The start functions refuse a hidden cat themselves, so callers other than the scheduler need
    // no check of their own.
    hid.cat->startHobby(hid.now(), 0, false);
    hid.cat->startLeafPile(hid.now());
    hid.cat->startSeasonalAct(QStringLiteral("snowman"), hid.now());
    EXPECT_FALSE(hid.cat->activity.leafy || hid.cat->activity.act || hid.cat->activity.hobby);
    EXPECT_TRUE(hid.cat->groundProps->empty());
}

TEST(LifeScheduler, SnowyWeatherBuildsASnowman) {
    Stage s(700);
    s.cat->desktop.weatherInfo = WeatherInfo{-2, WeatherInfo::Kind::snow, {}};
    // Scenes have a due time of their own. The hobby slot is still in the far future, so what
    // starts here comes from the weather. It is hobby kind 4 and not the seasonal act of the same
    // name, and it is updated and ended as a hobby.
    s.cat->schedule.nextSceneAt = s.now();
    s.f.random.then(500);
    s.cat->extrasTick(s.now());
    ASSERT_TRUE(s.cat->activity.hobby);
    EXPECT_EQ(s.cat->activity.hobby->kind, 4);
    EXPECT_EQ(s.cat->hobbyProp()->kind, QStringLiteral("snowman"));
}
