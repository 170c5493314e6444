/*
 * What happens when a state ends is checked by putting the cat into that state with setState,
 * calling finishState and comparing needs, effects and the state that follows. Some endings lead
 * to a fixed next state, others to a fresh choice, and for those the draws 0.45 and 4 are queued
 * so that the cat sits down. The last two tests call reactToWeather and periodicChecks directly,
 * with due times set around the fixture's clock. Several tests keep one cat through a number of
 * endings, so their later numbers build on the earlier ones.
 */
#include "CatRun.h"

#include "app/life/Achievements.h"
#include "app/localisation/L10n.h"

#include <gtest/gtest.h>

using namespace zovaz;
using namespace zovaz::test;

namespace {

// Looks the piece up by ID. The -1 for a missing piece differs from a fill of 0, so a removed bowl
// cannot be mistaken for an empty one.
double fillOf(const CatBrain& cat, const QString& id) {
    for (const auto& p : cat.furniture.get())
        if (p.id == id)
            return p.fill;
    return -1;
}

} // namespace

// Three meals on one cat: a full portion, the rest of the bowl, and a bowl that is no longer
// there. The bowl goes from 30 to 5 to removed, so the order of the blocks matters.
TEST(CatEndings, MealsTakeUpToTwentyFiveAndRemoveAnEmptiedBowl) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    const Furniture bowl = piece(FurnitureKind::bowl, 500, 30);
    addPiece(*cat, bowl);
    // Set so that the second meal can show the expiry time being cleared together with the bowl.
    cat->care.bowlExpireAt = f.clock.now() + 600;
    cat->hunger = 50;
    // Hygiene 2 and happiness 99 sit next to their limits, so this one meal tests both the floor
    // at 0 and the ceiling at 100.
    cat->hygiene = 2;
    cat->happiness = 99;

    cat->care.eatingBowlID = bowl.id;
    cat->setState(CatState::eating, 3.2);
    f.random.then(0.45).then(4); // the next choice: sitting
    cat->finishState();
    // The bowl holds 30 but a meal takes at most 25: hunger goes from 50 to 75 and 5 stay in the
    // bowl.
    EXPECT_EQ(cat->hunger, 75);
    EXPECT_EQ(fillOf(*cat, bowl.id), 5);
    EXPECT_EQ(cat->hygiene, 0); // the meal costs 4, never below 0
    EXPECT_EQ(cat->happiness, 100);
    EXPECT_FALSE(cat->care.eatingBowlID);

    cat->hunger = 98;
    // Finishing a meal clears the bowl ID, so it has to be set again before the next one.
    cat->care.eatingBowlID = bowl.id;
    cat->setState(CatState::eating, 3.2);
    f.random.then(0.45).then(4);
    cat->finishState();
    // The 5 left are eaten in full although 2 would do: 98 + 5 is cut to 100 and the bowl ends at
    // 0.
    EXPECT_EQ(cat->hunger, 100);          // never above 100
    EXPECT_EQ(fillOf(*cat, bowl.id), -1); // 0 left: the bowl is gone
    EXPECT_FALSE(cat->care.bowlExpireAt);

    // A bowl that vanished gives nothing but the meal still ends.
    cat->hunger = 40;
    cat->hygiene = 50;
    // A fresh ID matches no piece in the furniture, which stands for a bowl removed during the
    // meal.
    cat->care.eatingBowlID = newId();
    cat->setState(CatState::eating, 3.2);
    f.random.then(0.45).then(4);
    cat->finishState();
    EXPECT_EQ(cat->hunger, 40);
    // The cost of 4 is charged even when nothing was eaten: 50 becomes 46.
    EXPECT_EQ(cat->hygiene, 46);
}

TEST(CatEndings, OnlySantaMayFollowAMealWithItsLastMove) {
    const SpecialMove first{SpriteAnim{QStringLiteral("zovaz"), 20, 6, 8, 64, 64, -1}, 2, false};
    const SpecialMove last{SpriteAnim{QStringLiteral("zovaz"), 21, 6, 8, 64, 64, -1}, 3, true};
    struct C {
        const char* skin;
        double draw;
        bool moves;
    };
    // 0.39 and 0.4 lie on either side of the limit. The ninja's 0.0 would pass any such limit, but
    // it is never queued, because that skin takes no draw here.
    const C cases[] = {{"santa", 0.39, true}, {"santa", 0.4, false}, {"ninja", 0.0, false}};
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        calm(*cat);
        // The lambdas capture by reference, which holds because the cat is destroyed at the end of
        // the same loop pass.
        cat->art.skinId = [&] { return QString::fromLatin1(c.skin); };
        cat->art.specials = [&] { return std::vector<SpecialMove>{first, last}; };
        cat->setState(CatState::eating, 3.2);
        // Queued first because the skin's own draw comes before those of the ordinary choice.
        // Queuing it for the ninja too would shift the later draws by one.
        if (QString::fromLatin1(c.skin) == QStringLiteral("santa"))
            f.random.then(c.draw);
        // The choice that follows otherwise: no special move (pick 0, draw 0.9), sitting.
        f.random.then(0).then(0.9).then(0.45).then(4);
        cat->finishState();
        EXPECT_EQ(cat->state == CatState::special, c.moves) << c.skin << " " << c.draw;
        if (c.moves) {
            // The state alone would not tell the two moves apart, so the stored move is compared
            // as well.
            EXPECT_EQ(cat->special(), last);
            EXPECT_EQ(cat->motion.stateDuration, 3);
        }
    }
}

TEST(CatEndings, KicksSendTheCatAfterTheBallUntilTheFourth) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    Ball b;
    b.x = 420;
    b.yarn = true;
    cat->ball = b;
    // The trail starts with one point and gains one per kick, hence kick + 1 points in the loop.
    cat->yarn = {420};
    // The way the cat faces gives the kick its sign: the drawn 300 becomes a vx of -300.
    cat->facingRight = false;
    for (int kick = 1; kick <= 4; ++kick) {
        // The first three kicks leave the cat chasing the ball, so the kicking state is set again
        // each time instead of playing out the chase.
        cat->setState(CatState::kickingBall, 0.7);
        f.random.then(300);
        cat->finishState();
        ASSERT_TRUE(cat->ball->has_value());
        EXPECT_EQ(cat->ball()->kicks, kick);
        EXPECT_EQ(cat->ball()->vx, -300);
        EXPECT_EQ(cat->ball()->vy, 340);
        EXPECT_EQ(cat->yarn->size(), std::size_t(kick + 1));
        if (kick < 4) {
            EXPECT_EQ(cat->state, CatState::chasingBall);
            EXPECT_FALSE(cat->ball()->fadeStart);
        }
    }
    // The clock has not moved during the loop, so the fade must have begun at exactly this time.
    EXPECT_EQ(cat->ball()->fadeStart, f.clock.now());
    EXPECT_EQ(cat->state, CatState::dancing);
    EXPECT_EQ(cat->motion.stateDuration, 2.5);
    EXPECT_EQ(cat->happiness, 80);

    // The fading ball is gone 1.3 s later, and the trail starts to go then.
    const double fadeAt = f.clock.now();
    runFor(f, *cat, 1.3);
    EXPECT_TRUE(cat->ball->has_value());
    // Time advances in ticks, so the removal is allowed two more of them after the 1.3 seconds
    // instead of being pinned to an exact moment.
    runFor(f, *cat, 2 * tickStep);
    EXPECT_FALSE(cat->ball->has_value());
    ASSERT_TRUE(cat->play.yarnEnd);
    EXPECT_GT(*cat->play.yarnEnd, fadeAt + 1.3);
    EXPECT_LE(*cat->play.yarnEnd, fadeAt + 1.3 + 2 * tickStep);
}

// Three calls of finishState walk the cat through entering, being inside and leaving until it
// sits. Each step has a fixed successor, so no draws are queued.
TEST(CatEndings, TheTrashVisitCleansTheCat) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->hygiene = 10;
    cat->happiness = 50;
    cat->setState(CatState::enteringTrash, 0.6);
    cat->finishState();
    EXPECT_EQ(cat->state, CatState::inTrash);
    EXPECT_EQ(cat->motion.stateDuration, 3);
    cat->finishState();
    EXPECT_EQ(cat->state, CatState::leavingTrash);
    ASSERT_EQ(cat->effects->size(), 1u);
    EXPECT_EQ(cat->effects->back().emoji, QStringLiteral("💩"));
    // With the right end of the walking range at 1400, this is 1400 - 40.
    EXPECT_EQ(cat->effects->back().x, 1360); // no Trash known: maxX - 40
    cat->finishState();
    EXPECT_EQ(cat->hygiene, 100);
    // The visit adds 2 to happiness, compared here after the last of the three steps.
    EXPECT_EQ(cat->happiness, 52);
    EXPECT_FALSE(cat->facingRight);
    EXPECT_EQ(cat->state, CatState::sitting);
    EXPECT_EQ(cat->motion.stateDuration, 1.5);
}

// Happiness carries over between the first two endings: the bath takes it from 90 to 93 and the
// scratching from 93 to 99.
TEST(CatEndings, BathScratchAndSpecialEndings) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->hygiene = 40;
    cat->happiness = 90;
    cat->setState(CatState::bathing, 6.5);
    cat->finishState();
    EXPECT_EQ(cat->hygiene, 100);
    EXPECT_EQ(cat->happiness, 93);
    EXPECT_EQ(f.profile.counter(counters::baths), 1);
    EXPECT_EQ(cat->effects->back().startY, -100);
    EXPECT_EQ(cat->state, CatState::sitting);

    cat->setState(CatState::scratching, 4);
    // Scratching ends in a new choice and needs draws, while the bath above leads straight to
    // sitting.
    f.random.then(0.45).then(4);
    cat->finishState();
    EXPECT_EQ(cat->happiness, 99);

    // Even a default move counts as present, so the check below shows that the ending clears it.
    cat->special = SpecialMove{};
    cat->setState(CatState::special, 2);
    cat->finishState();
    EXPECT_FALSE(cat->special->has_value());
    EXPECT_EQ(cat->motion.stateDuration, 1.5);

    // A small skin's sparkle starts lower.
    cat->art.skinSheet = [] { return QStringLiteral("kitten_grey"); };
    cat->setState(CatState::bathing, 6.5);
    cat->finishState();
    // The effects list has grown since the first bath; back() is the sparkle just added.
    EXPECT_EQ(cat->effects->back().startY, -65);
}

// The same stored bubble is read in both languages after a single reaction, so it must be kept in
// a form that is translated when read.
TEST(CatEndings, WeatherReactionsShowTheirBubbleEffectAndNeeds) {
    struct W {
        WeatherInfo info;
        QString bubble;
        QString english; // the place as written, the sky translated
        double happiness;
        bool snow;
    };
    // From a happiness of 50, clear sky adds 3, snow adds 4, storm takes 3 and rain changes
    // nothing. Place names appear in plain capitals, İzmir as IZMIR, and an empty place leaves no
    // gap before the sky.
    const W cases[] = {
        {{21, WeatherInfo::Kind::clear, QStringLiteral("İzmir")},
         QStringLiteral("IZMIR GUNESLI 21°C"),
         QStringLiteral("IZMIR SUNNY 21°C"),
         53,
         false},
        {{-4, WeatherInfo::Kind::snow, QString()}, QStringLiteral("KARLI -4°C"), QStringLiteral("SNOWY -4°C"), 54, true},
        {{12, WeatherInfo::Kind::storm, QStringLiteral("Köln")},
         QStringLiteral("KOLN FIRTINA 12°C"),
         QStringLiteral("KOLN STORM 12°C"),
         47,
         false},
        {{9, WeatherInfo::Kind::rain, QString()}, QStringLiteral("YAGMURLU 9°C"), QStringLiteral("RAINY 9°C"), 50, false},
    };
    for (const auto& c : cases) {
        CatFixture f;
        f.profile.setLanguage(QStringLiteral("tr"));
        auto cat = f.make();
        calm(*cat);
        cat->happiness = 50;
        cat->reactToWeather(); // nothing without a report
        EXPECT_EQ(cat->state, CatState::sitting);
        cat->desktop.weatherInfo = c.info;
        cat->reactToWeather();
        EXPECT_EQ(cat->state, CatState::lookingAtIcon);
        EXPECT_EQ(cat->motion.stateDuration, 4);
        EXPECT_EQ(L10n::translate(cat->bubble().value_or(QString())), c.bubble);
        f.profile.setLanguage(QStringLiteral("en"));
        EXPECT_EQ(L10n::translate(cat->bubble().value_or(QString())), c.english);
        f.profile.setLanguage(QStringLiteral("tr"));
        // The bubble outlasts the state by one second, 5 against 4.
        EXPECT_EQ(cat->play.bubbleUntil, f.clock.now() + 5);
        EXPECT_EQ(cat->happiness, c.happiness);
        EXPECT_EQ(cat->snowing, c.snow);
        // Exactly one effect, and one count below, also show that the first call without a report
        // left nothing behind.
        EXPECT_EQ(cat->effects->size(), 1u);
        EXPECT_EQ(f.profile.counter(counters::weather), 1);
    }
}

// Both due times are first placed in the past while the carrier and focus hold them off, then each
// is released in turn.
TEST(CatEndings, PeriodicChecksEndFocusOutsideTheCarrierAndPutOffTheWeather) {
    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    const double now = f.clock.now();

    // In the carrier the session has no end; in focus no weather is scheduled.
    cat->carrierMode = true;
    cat->setFocusMode(true);
    // Written after setFocusMode, so that this past end is the one in force when the check runs.
    cat->focusEndsAt = now - 1;
    cat->schedule.nextWeatherAt = now - 1;
    cat->periodicChecks(now);
    EXPECT_TRUE(cat->focusMode);
    EXPECT_EQ(cat->schedule.nextWeatherAt, now - 1);

    cat->carrierMode = false;
    // The far date keeps the weather out of this check, which leaves the overdue focus end as the
    // thing to act on.
    cat->schedule.nextWeatherAt = Clock::distantFuture;
    cat->periodicChecks(now);
    EXPECT_FALSE(cat->focusMode);
    EXPECT_FALSE(cat->menuStats().focus);
    EXPECT_FALSE(cat->focusEndsAt->has_value());

    // A busy cat tries again half a minute later; a free one schedules a visit.
    cat->setState(CatState::eating, 3);
    // A time equal to now already counts as due. The eating cat gets a fixed delay of 30, so no
    // draw is queued.
    cat->schedule.nextWeatherAt = now;
    cat->periodicChecks(now);
    EXPECT_EQ(cat->schedule.nextWeatherAt, now + 30);
    cat->setState(CatState::sitting, 3);
    cat->schedule.nextWeatherAt = now;
    // The draw is the delay itself, added to now for the next visit.
    f.random.then(6000);
    cat->periodicChecks(now);
    EXPECT_EQ(cat->schedule.nextWeatherAt, now + 6000);
}
