/*
 * Drives one simulated cat through its timed and triggered scenes, from the hourly chime and the
 * birthday to the bunny's visit, focus periods, weather and the DJ. A Scene ties a test fixture,
 * with its own clock, profile and queue of random draws, to a cat that has nothing due. A test
 * moves a due time or a setting, queues draws before the call that uses them, and then either
 * makes a single scheduler pass at a chosen time or steps the whole cat with runFor and runUntil,
 * so that walking, falling and timers go on too. Results are read back from the cat's state and
 * effects and from the fixture's profile.
 */
#include "app/activities/ActivityRules.h"

#include "../cat/CatRun.h"
#include "app/life/Achievements.h"
#include "app/localisation/L10n.h"
#include "app/profile/Extras.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace zovaz;
using namespace zovaz::test;

namespace {

// The date and time are taken in the machine's own time zone, so 8:00 here is also 8:00 to code
// that asks for the local hour, wherever the test runs.
double localAt(int y, int mo, int d, int h, int mi, int s = 0) {
    return double(QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toSecsSinceEpoch());
}

// A cat at a given local time, sitting, with nothing of its own due.
struct Scene {
    // Declared before the cat: members are destroyed in reverse order, so the cat goes before the
    // fixture that made it.
    CatFixture f;
    std::unique_ptr<CatBrain> cat;
    int meows = 0;

    // The clock is set before the cat is made, so whatever its making reads from the clock is
    // already the scene's time.
    explicit Scene(double at) {
        f.clock.set(at);
        cat = f.make();
        calm(*cat);
        f.extras.setCuckooOn(true);
        // The callback keeps this scene's address, so a Scene must stay where it was built.
        cat->art.meow = [this] { ++meows; };
        // With these at their defaults a hobby, a guest or a game of hiding could begin in the
        // middle of a long run and change the state under test.
        cat->schedule.nextHobbyAt = cat->schedule.nextGuestAt = cat->schedule.nextHideAt = Clock::distantFuture;
        cat->activity.lastBirthdayCheck = at; // no birthday check for a minute
        cat->setState(CatState::sitting, 1000);
    }
    void at(double t) { f.clock.set(t); }
    void tickScheduler() { cat->extrasTick(f.clock.now()); }
    // Looks only through the effects the cat holds at this moment and compares the whole string,
    // so a glyph with more text after it is not found this way.
    bool saw(const QString& emoji) const {
        for (const Effect& e : cat->effects())
            if (e.emoji == emoji)
                return true;
        return false;
    }
};

} // namespace

// ---- the chime --------------------------------------------------------------------------

TEST(Scheduler, TheCuckooChimesOnTheFullHourFromEightOnce) {
    // Seven is a full hour too, so this first pass tests the early limit and not the minute.
    Scene s(localAt(2027, 3, 10, 7, 0));
    s.tickScheduler();
    EXPECT_FALSE(s.cat->cuckoo->has_value()) << "no chime before eight";
    s.at(localAt(2027, 3, 10, 7, 59, 59));
    s.tickScheduler();
    EXPECT_FALSE(s.cat->cuckoo->has_value());

    s.at(localAt(2027, 3, 10, 8, 0, 0));
    s.tickScheduler();
    ASSERT_TRUE(s.cat->cuckoo->has_value());
    EXPECT_EQ(s.cat->cuckoo()->n, 8);
    EXPECT_EQ(s.cat->activity.lastChimeHour, 8);
    EXPECT_TRUE(s.cat->clockProp->has_value()) << "no clock app: the clock falls";

    // Put away, the same hour does not chime again; the next does.
    s.cat->cuckoo = std::nullopt;
    // Only scheduler passes are made here, with no steps in which the falling clock could finish
    // by itself, so what the chime left behind is cleared by hand. Otherwise the next pass would
    // meet a hidden cat and a scene still going on.
    s.cat->clockProp = std::nullopt;
    s.cat->motion.dropping = false;
    s.cat->catHidden = false;
    s.cat->setState(CatState::sitting, 1000);
    s.at(localAt(2027, 3, 10, 8, 0, 40));
    s.tickScheduler();
    EXPECT_FALSE(s.cat->cuckoo->has_value());
    // Ten seconds past still counts as the full hour. The hours from nine to twelve were jumped
    // over and are not made up for: 13 gives its own single pop.
    s.at(localAt(2027, 3, 10, 13, 0, 10));
    s.tickScheduler();
    ASSERT_TRUE(s.cat->cuckoo->has_value());
    EXPECT_EQ(s.cat->cuckoo()->n, 1);

    // Switched off: no chime.
    Scene off(localAt(2027, 3, 10, 9, 0));
    // Nine is an hour that chimes, and this cat is new with no chime behind it, so only the
    // setting can hold it back.
    off.f.extras.setCuckooOn(false);
    off.tickScheduler();
    EXPECT_FALSE(off.cat->cuckoo->has_value());
}

TEST(Scheduler, PopsFollowTheTwelveHourDial) {
    // Midnight and noon are the odd cases: a plain remainder by 12 gives 0 for both, which would
    // leave them without a pop.
    const std::pair<int, int> hours[] = {{0, 12}, {12, 12}, {13, 1}, {23, 11}, {8, 8}, {10, 10}};
    for (auto [hour, pops] : hours)
        EXPECT_EQ(cuckooPops(hour), pops) << hour;
    // n = 3: the first pop starts at 1 s, the third head is back in at 5.25 s.
    EXPECT_FALSE(cuckooPopsDone(3, 0.99));
    EXPECT_EQ(cuckooPopsDone(3, 1.0), 0);
    // The head comes out gradually: a tenth of a second into the first pop its height is 0.4, and
    // half a second in it counts as out.
    EXPECT_NEAR(cuckooPopPhase(3, 1.1).height, 0.4, 1e-9);
    EXPECT_TRUE(cuckooPopPhase(3, 1.5).out);
    EXPECT_GT(cuckooPopPhase(3, 5.24).height, 0);
    EXPECT_EQ(cuckooPopPhase(3, 5.26).height, 0);
    EXPECT_FALSE(cuckooPopsDone(3, 5.81));
}

TEST(Scheduler, TheIconChimePopsOncePerHourThenTheCatLeapsOut) {
    Scene s(localAt(2027, 3, 10, 11, 30));
    // The icon that must be passed over stands first, so a search that stopped at the first title
    // containing the word would choose 300 and not 600.
    s.cat->dock.dockIcons = {DockIcon::make(QStringLiteral("World Clock"), {}, 300, QRectF(276, 0, 48, 48)),
                             DockIcon::make(QStringLiteral("CLOCK"), {}, 600, QRectF(576, 0, 48, 48))};
    s.cat->startCuckoo(10, s.f.clock.now(), false);
    ASSERT_TRUE(s.cat->cuckoo->has_value());
    ASSERT_TRUE(s.cat->cuckoo()->icon);
    EXPECT_EQ(s.cat->cuckoo()->icon->title, QStringLiteral("CLOCK")) << "a title that only contains the word does not match";
    // While the chime lasts the cat is hidden at the icon's centre, which is where it leaps out
    // from afterwards.
    EXPECT_TRUE(s.cat->catHidden);
    EXPECT_EQ(s.cat->x, 600);

    s.cat->startCuckoo(11, s.f.clock.now(), true); // a second start changes nothing
    EXPECT_EQ(s.cat->cuckoo()->n, 10);

    // The condition below also works as an observer. One shake can be seen in many steps, so its
    // id goes into a set, and ten different ids mean ten separate pops.
    std::set<QString> shakes;
    ASSERT_TRUE(runUntil(s.f, *s.cat, 20, [&] {
        for (const IconShake& k : s.cat->iconShakes())
            if (k.kind == 4)
                shakes.insert(k.id);
        return !s.cat->cuckoo->has_value();
    }));
    EXPECT_EQ(s.meows, 10);
    EXPECT_EQ(shakes.size(), 10u);
    EXPECT_FALSE(s.cat->catHidden);
    EXPECT_EQ(s.cat->state, CatState::dropping);
    ASSERT_TRUE(runUntil(s.f, *s.cat, 3, [&] { return !s.cat->motion.dropping; }));
}

TEST(Scheduler, TheClockStandsWhereTheHouseDoesNotHideIt) {
    struct Case {
        const char* what;
        bool house;
        // A negative houseX means that no position is set: the house keeps its default place and
        // houseY is not read.
        double houseX, houseY;
        // The centre of the clock. At its usual 1345 it covers 1302.1 to 1387.9 and would overlap
        // the default house, so it moves to 1308 - 8 - 42.9 = 1257.1, which leaves a gap of 8
        // between its right edge and the house.
        double clockX;
    };
    // The clock is 2 x 42.9 points wide; the house's default place is 1308 to 1412.
    const Case cases[] = {
        {"the house in its default place: left of it", true, -1, -1, 1308 - 8 - 42.9},
        {"no house", false, -1, -1, 1345},
        {"the house up on the desktop", true, 1300, 400, 1345},
        {"the house elsewhere on the Dock", true, 200, 56, 1345},
    };
    for (const Case& c : cases) {
        Scene s(localAt(2027, 3, 10, 11, 30));
        s.cat->dock.screenWidth = 1440;
        // The house at height 400 is far above this band: its x of 1300 would overlap the clock,
        // yet the clock stays. The one at 200 is low enough, but too far left to matter.
        s.cat->dock.dockBand = 60;
        s.f.profile.setShowHouse(c.house);
        if (c.houseX >= 0)
            s.f.profile.setHousePosition(c.houseX, c.houseY);
        s.cat->startCuckoo(14, s.f.clock.now(), false);
        ASSERT_TRUE(s.cat->clockProp->has_value()) << c.what;
        EXPECT_NEAR(s.cat->clockProp()->x, c.clockX, 1e-9) << c.what;
    }
}

TEST(Scheduler, TheClockPropFallsPopsAndVanishes) {
    Scene s(localAt(2027, 3, 10, 11, 30));
    s.cat->dock.screenWidth = 1440;
    // Without a house the clock takes its usual place, which makes the position below a fixed
    // number.
    s.f.profile.setShowHouse(false);
    s.cat->startCuckoo(14, s.f.clock.now(), false);
    ASSERT_TRUE(s.cat->clockProp->has_value());
    EXPECT_EQ(s.cat->clockProp()->x, 1345);
    EXPECT_EQ(s.cat->clockProp()->scale, 2.2);
    EXPECT_EQ(s.meows, 1);
    ASSERT_TRUE(runUntil(s.f, *s.cat, 10, [&] { return s.cat->cuckoo->has_value() && s.cat->cuckoo()->landed; }));
    // The landing and the cat's return need not come in the same step, so a little time is left
    // for the second.
    runFor(s.f, *s.cat, 0.1);
    EXPECT_FALSE(s.cat->catHidden) << "the cat shows itself right after the landing";
    EXPECT_TRUE(s.cat->clockProp->has_value());
    ASSERT_TRUE(runUntil(s.f, *s.cat, 10, [&] { return !s.cat->clockProp->has_value(); }));
    // One cry at the start and one for each pop, and 14 is 2 on the dial. The icon chime has no
    // opening cry: there ten pops give ten meows.
    EXPECT_EQ(s.meows, 1 + 2);
    EXPECT_FALSE(s.cat->cuckoo->has_value());
    EXPECT_EQ(s.cat->state, CatState::meowing);
}

// ---- the birthday, illness and weather scenes ---------------------------------------------

TEST(Scheduler, TheBirthdayIsCelebratedOnceAYear) {
    Scene s(localAt(2027, 3, 10, 12, 30));
    s.f.extras.setBirthMonth(3);
    s.f.extras.setBirthDay(10);
    // Undoes the delay that Scene sets, so the very next pass looks at the date.
    s.cat->activity.lastBirthdayCheck = Clock::distantPast;
    const qint64 bones = s.f.profile.bones();
    s.tickScheduler();
    EXPECT_EQ(s.f.profile.bones(), bones + 25);
    EXPECT_EQ(s.cat->state, CatState::dancing);
    EXPECT_EQ(s.cat->bubble(), QStringLiteral("DOGUM GUNUN KUTLU OLSUN!"));
    EXPECT_TRUE(s.saw(QStringLiteral("🎂")));
    EXPECT_EQ(s.f.defaults.integer(QStringLiteral("x.bdayYear")), 2027);

    // Six hours later the check is due again and the cat is free, so only the year stored above
    // can stop a second party.
    s.cat->setState(CatState::sitting, 1000);
    s.at(localAt(2027, 3, 10, 18, 30));
    s.tickScheduler();
    EXPECT_EQ(s.f.profile.bones(), bones + 25) << "once a year";

    // The stored year is 2027 and no longer matches, so the same day pays another 25.
    s.at(localAt(2028, 3, 10, 9, 30));
    s.tickScheduler();
    EXPECT_EQ(s.f.profile.bones(), bones + 50);
}

TEST(Scheduler, ABirthdayWaitsForTheCatToLandOnTheDock) {
    Scene s(localAt(2027, 3, 10, 12, 30));
    s.f.extras.setBirthMonth(3);
    s.f.extras.setBirthDay(10);
    s.cat->activity.lastBirthdayCheck = Clock::distantPast;
    s.cat->introPending = true; // a cat just made: its entry has not begun
    const qint64 bones = s.f.profile.bones();
    runFor(s.f, *s.cat, 1);
    EXPECT_EQ(s.f.profile.bones(), bones) << "celebrated before the cat came";
    EXPECT_FALSE(s.cat->bubble().has_value());
    // The year must stay unwritten while the birthday waits. If a put-off try stored it, the party
    // would be lost until the next year.
    EXPECT_EQ(s.f.defaults.integer(QStringLiteral("x.bdayYear")), 0);

    s.cat->startIntro();
    ASSERT_TRUE(s.cat->intro->has_value());
    bool inTheAir = false;
    // The date is looked at about once a minute, so a check made just before the landing can cost
    // another 60 seconds; 70 leaves some time for the jump as well.
    ASSERT_TRUE(runUntil(s.f, *s.cat, 70, [&] {
        const bool celebrated = s.f.profile.bones() != bones;
        // Compared in the same step in which the bones first change, because a moment later the
        // entry could be over and hide a party held too early.
        inTheAir = inTheAir || (celebrated && s.cat->intro->has_value());
        return celebrated;
    })) << "no birthday once the cat had landed";
    EXPECT_FALSE(inTheAir) << "celebrated during the entry jump";
    EXPECT_EQ(s.f.profile.bones(), bones + 25);
    EXPECT_EQ(s.cat->state, CatState::dancing);
    EXPECT_EQ(s.cat->bubble(), QStringLiteral("DOGUM GUNUN KUTLU OLSUN!"));
}

TEST(Scheduler, IllnessAndItsCure) {
    Scene s(localAt(2027, 3, 10, 12, 30));
    s.cat->schedule.nextSickAt = s.f.clock.now();
    s.f.random.then(1000).then(2); // the next illness, then the sulks
    s.tickScheduler();
    EXPECT_TRUE(s.cat->activity.moody);
    // The delay comes from the first draw. Were the two drawn in the other order, the next illness
    // would be only 2 seconds away.
    EXPECT_EQ(s.cat->schedule.nextSickAt, s.f.clock.now() + 1000);
    EXPECT_EQ(s.cat->bubble(), QStringLiteral("BUGUN KEYIFSIZIM..."));

    s.cat->pet();
    s.tickScheduler();
    EXPECT_FALSE(s.cat->activity.moody);
    EXPECT_EQ(s.cat->bubble(), QStringLiteral("DAHA IYIYIM!"));

    Scene relaxed(localAt(2027, 3, 10, 12, 30));
    relaxed.f.extras.setRelaxed(true);
    relaxed.cat->schedule.nextSickAt = relaxed.f.clock.now();
    relaxed.tickScheduler();
    // The time was due and is left untouched, neither used up nor put off, which shows that the
    // illness step was skipped as a whole.
    EXPECT_EQ(relaxed.cat->schedule.nextSickAt, relaxed.f.clock.now()) << "relaxed: never ill";
}

TEST(Scheduler, WeatherScenesByKind) {
    struct Case {
        const char* name;
        WeatherInfo info;
        CatState state; // sitting: nothing started
        // Null means that no effect at all may appear, not just that none is checked.
        const char* glyph;
    };
    const Case cases[] = {
        {"hot", {30, WeatherInfo::Kind::clear, {}}, CatState::lying, "🥵"},
        {"mild", {20, WeatherInfo::Kind::clear, {}}, CatState::sitting, nullptr},
        {"rain", {12, WeatherInfo::Kind::rain, {}}, CatState::sitting, "☂️"},
        {"storm", {12, WeatherInfo::Kind::storm, {}}, CatState::sitting, "☂️"},
        {"snow", {-2, WeatherInfo::Kind::snow, {}}, CatState::sitting, "❄️"},
        {"cloudy", {15, WeatherInfo::Kind::cloudy, {}}, CatState::sitting, nullptr},
        {"fog", {8, WeatherInfo::Kind::fog, {}}, CatState::sitting, nullptr},
    };
    for (const auto& c : cases) {
        Scene s(localAt(2027, 3, 10, 12, 30));
        s.cat->desktop.weatherInfo = c.info;
        s.cat->schedule.nextSceneAt = s.f.clock.now();
        s.f.random.then(500);
        s.tickScheduler();
        // The next scene is put off by the drawn 500 even when the weather starts nothing, so mild
        // or cloudy weather is not tried again on each pass.
        EXPECT_EQ(s.cat->schedule.nextSceneAt, s.f.clock.now() + 500) << c.name;
        EXPECT_EQ(s.cat->state, c.state) << c.name;
        if (c.glyph)
            EXPECT_TRUE(s.saw(QString::fromUtf8(c.glyph))) << c.name;
        else
            EXPECT_TRUE(s.cat->effects->empty()) << c.name;
    }
}

TEST(Scheduler, AmbientGlyphsNeedSmallScenes) {
    Scene s(localAt(2027, 3, 10, 12, 30));
    // Set directly and not through handleWeatherResult, which would also send the cat off to an
    // icon or have it react on the spot.
    s.cat->desktop.weatherInfo = WeatherInfo{0, WeatherInfo::Kind::snow, {}};
    s.cat->setState(CatState::walking, 100);
    s.tickScheduler();
    EXPECT_TRUE(s.saw(QStringLiteral("🐾")));
    const std::size_t prints = s.cat->effects->size();
    // 0.4 is less than the half second between prints, so this pass must add nothing.
    s.at(s.f.clock.now() + 0.4);
    s.tickScheduler();
    EXPECT_EQ(s.cat->effects->size(), prints) << "one paw print every half second";

    s.cat->effects = {};
    s.cat->setState(CatState::sleeping, 0);
    s.cat->schedule.nextDreamAt = s.f.clock.now();
    s.f.extras.setScenesOn(false);
    s.tickScheduler();
    EXPECT_TRUE(s.cat->effects->empty());
    // The clock has not moved since the pass with scenes off. That the dream appears now shows
    // that the earlier pass did not use up its due time.
    s.f.extras.setScenesOn(true);
    s.tickScheduler();
    ASSERT_EQ(s.cat->effects->size(), 1u);
    // The dream's own content follows the bar, so only the beginning is compared.
    EXPECT_TRUE(s.cat->effects()[0].emoji.startsWith(QStringLiteral("💭|")));
}

TEST(Scheduler, SeasonalActKindsByMonth) {
    // One month from each season, autumn being the one without an act. The lists are compared in
    // order as well as by content.
    EXPECT_EQ(seasonalActKinds(1), (QStringList{QStringLiteral("snowman"), QStringLiteral("snowball")}));
    EXPECT_EQ(seasonalActKinds(4), QStringList{QStringLiteral("flower")});
    EXPECT_EQ(seasonalActKinds(7), (QStringList{QStringLiteral("icecream"), QStringLiteral("sunbathe")}));
    EXPECT_TRUE(seasonalActKinds(10).isEmpty());
}

// ---- the bunny -----------------------------------------------------------------------------

TEST(Bunny, AVisitFromArrivalToLeaving) {
    Scene s(localAt(2027, 3, 10, 12, 30));
    s.cat->dock.minX = 70;
    s.cat->dock.maxX = 570; // a span of 500: never
    s.cat->startBunny();
    EXPECT_FALSE(s.cat->bunny->has_value());
    // The span is now 1400 - 70 = 1330, wide enough for the cage and a treat at least 170 away
    // from it.
    s.cat->dock.maxX = 1400;
    s.cat->x = 700;
    s.cat->happiness = 90;
    const int reloads = s.f.widget.reloads;
    s.cat->startBunny();
    ASSERT_TRUE(s.cat->bunny->has_value());
    const Bunny start = *s.cat->bunny();
    EXPECT_GE(std::fabs(start.foodX - start.cageX), 170);
    EXPECT_FALSE(start.visible);

    std::vector<Bunny::Phase> phases{start.phase};
    std::vector<CatState> states;
    bool arrived = false;
    ASSERT_TRUE(runUntil(s.f, *s.cat, 60, [&] {
        // Ends the run before the reads below, which need a bunny to be there.
        if (!s.cat->bunny->has_value())
            return true;
        // A phase is noted only when it differs from the last one, so the list holds the order of
        // phases and not one entry for each step.
        if (phases.back() != s.cat->bunny()->phase)
            phases.push_back(s.cat->bunny()->phase);
        if (states.empty() || states.back() != s.cat->state)
            states.push_back(s.cat->state);
        arrived = arrived || s.cat->bunny()->catArrived;
        return false;
    }));
    using P = Bunny::Phase;
    EXPECT_EQ(phases, (std::vector<P>{P::peeking, P::throwing, P::hopping, P::eating, P::playing, P::returning, P::leaving}));
    EXPECT_TRUE(arrived);
    // The bunny's phases must match exactly, but for the cat it is enough that each of these
    // states came up, since others may lie between them.
    for (CatState want : {CatState::goingToBunny, CatState::lookingUp, CatState::chasingBunny, CatState::pouncing})
        EXPECT_NE(std::find(states.begin(), states.end(), want), states.end()) << catStateName(want).toStdString();
    EXPECT_NEAR(s.cat->happiness, 100, 0.01) << "15 more, at most 100 (the needs fall meanwhile)";
    EXPECT_EQ(s.f.profile.counter(counters::bunny), 1);
    EXPECT_GT(s.f.widget.reloads, reloads);
}

TEST(Bunny, TheTreatLandsInsideTheDock) {
    Scene s(localAt(2027, 3, 10, 12, 30));
    s.cat->dock.minX = 70;
    s.cat->dock.maxX = 1400;
    // The draws are used in this order. The 0.9 picks the right side, where the treat would land
    // at 1340 + 280 = 1620, past the end at 1400, so it goes to the left instead, to 1060.
    s.f.random.then(1340).then(280).then(0.9); // house at the right end, treat thrown 280 to the right
    s.cat->startBunny();
    ASSERT_TRUE(s.cat->bunny->has_value());
    EXPECT_EQ(s.cat->bunny()->cageX, 1340);
    EXPECT_EQ(s.cat->bunny()->foodX, 1340 - 280);
}

// ---- focus and the weather visit -------------------------------------------------------------

TEST(Focus, APeriodPaysByItsLength) {
    const std::pair<int, int> pays[] = {{15, 2}, {25, 3}, {45, 5}, {60, 7}};
    for (auto [minutes, bones] : pays) {
        Scene s(localAt(2027, 3, 10, 12, 30));
        // The bubble is translated before it is compared below, and the result depends on this
        // language.
        L10n::setLanguage(L10n::Lang::tr);
        // Close enough to the top that the reward brings it to exactly 100, the most it can be.
        s.cat->happiness = 95;
        s.cat->setFocusMode(true);
        // Written after setFocusMode, so the period just begun becomes one of the wanted length
        // that ends in a second, with no need to step through up to an hour.
        s.cat->care.focusRunMinutes = minutes;
        s.cat->focusEndsAt = s.f.clock.now() + 1;
        const qint64 before = s.f.profile.bones();
        s.cat->carrierMode = true; // in the carrier it does not end
        runFor(s.f, *s.cat, 2);
        EXPECT_TRUE(s.cat->focusMode);
        s.cat->carrierMode = false;
        // The end passed a second ago while the cat was in the carrier, so a single step outside
        // it is enough to close the period.
        runFor(s.f, *s.cat, tickStep);
        EXPECT_FALSE(s.cat->focusMode);
        // The first focus period may also earn an achievement's bones.
        EXPECT_GE(s.f.profile.bones(), before + bones) << minutes;
        EXPECT_TRUE(s.saw(QStringLiteral("+%1 🐟").arg(bones))) << minutes;
        EXPECT_EQ(s.f.profile.counter(counters::focus), 1);
        EXPECT_EQ(s.cat->happiness, 100);
        EXPECT_EQ(L10n::translate(s.cat->bubble().value_or(QString())), QStringLiteral("ODAK BITTI! +") + QString::number(bones));
        EXPECT_EQ(s.cat->state, CatState::dancing);
        EXPECT_EQ(s.cat->motion.stateDuration, 3);
    }
}

namespace {

// Writes a small desktop entry so that the icon has a real file behind it, named after the id. The
// icon is 48 wide and centred on x: 200 gives 176 to 224. The directory must outlive the icons
// that point into it.
DockIcon appIcon(const QTemporaryDir& dir, const QString& id, double x) {
    const QString path = QDir(dir.path()).filePath(id + QStringLiteral(".desktop"));
    QFile f(path);
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function that
    // returns an icon cannot do.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nType=Application\n");
    return DockIcon::make(id, QUrl::fromLocalFile(path), x, QRectF(x - 24, 0, 48, 48));
}

} // namespace

TEST(Weather, TheVisitGoesToTheWeatherAppThenABrowserInTableOrder) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, double>> dock;
        const char* target; // none: the reaction on the spot
    };
    // In the first two cases the wrong icon comes first on the Dock, so taking the first one that
    // would do fails. Safari wins over Chrome by its rank in the cat's own table, not by its
    // place.
    const Case cases[] = {
        {"weather app anywhere", {{"com.apple.Safari", 200}, {"org.gnome.Weather", 900}}, "org.gnome.Weather"},
        {"table order", {{"com.google.Chrome", 200}, {"com.apple.Safari", 900}}, "com.apple.Safari"},
        {"linux browser", {{"org.gnome.Nautilus", 200}, {"firefox", 900}}, "firefox"},
        {"none", {{"org.gnome.Nautilus", 200}}, nullptr},
    };
    for (const auto& c : cases) {
        Scene s(localAt(2027, 3, 10, 12, 30));
        for (const auto& [id, x] : c.dock)
            s.cat->dock.dockIcons.push_back(appIcon(dir, QString::fromLatin1(id), x));
        s.cat->handleWeatherResult(WeatherInfo{18, WeatherInfo::Kind::cloudy, QStringLiteral("Izmir")});
        ASSERT_TRUE(s.cat->desktop.weatherInfo) << c.name;
        if (c.target) {
            EXPECT_EQ(s.cat->icons.targetIconID, QString::fromLatin1(c.target)) << c.name;
            EXPECT_TRUE(s.cat->desktop.weatherVisit) << c.name;
            EXPECT_EQ(s.cat->state, CatState::goingToIcon) << c.name;
            ASSERT_TRUE(runUntil(s.f, *s.cat, 20, [&] { return !s.cat->desktop.weatherVisit; })) << c.name;
        }
        // Both ways meet here: after the walk, or at once when there is no target, the cat ends up
        // looking and the visit is counted once.
        EXPECT_EQ(s.cat->state, CatState::lookingAtIcon) << c.name;
        EXPECT_EQ(s.f.profile.counter(counters::weather), 1) << c.name;
    }
    // A title is enough for the weather app.
    Scene s(localAt(2027, 3, 10, 12, 30));
    // There is no file behind this icon and its rectangle is empty, so only the title can make it
    // match.
    s.cat->dock.dockIcons = {DockIcon::make(QStringLiteral("Hava Durumu"), {}, 400, {})};
    EXPECT_EQ(s.cat->weatherDockIcon()->title, QStringLiteral("Hava Durumu"));
}

TEST(Weather, TheFetchIsDueEveryFewHoursAndItsAnswerArrivesOnTheCatsThread) {
    Scene s(localAt(2027, 3, 10, 12, 30));
    int fetches = 0;
    std::function<void(std::optional<WeatherInfo>)> pending;
    // The hook keeps the callback and does not answer, so the test decides when the result comes
    // in.
    s.cat->hooks.weatherFetch = [&](auto done) {
        ++fetches;
        pending = std::move(done);
    };
    s.cat->schedule.nextWeatherAt = s.f.clock.now();
    s.f.random.then(6000);
    runFor(s.f, *s.cat, tickStep);
    EXPECT_EQ(fetches, 1);
    // The run moves the clock on by a step, and the due time may have been set on either side of
    // that, hence the tolerance.
    EXPECT_NEAR(s.cat->schedule.nextWeatherAt, s.f.clock.now() + 6000, tickStep);
    pending(WeatherInfo{3, WeatherInfo::Kind::snow, {}});
    EXPECT_FALSE(s.cat->desktop.weatherInfo) << "not before the event loop turns";
    // Stepping the cat does not turn Qt's event loop, so the queued answer is delivered by hand.
    QCoreApplication::processEvents();
    ASSERT_TRUE(s.cat->desktop.weatherInfo);
    EXPECT_TRUE(s.cat->snowing);

    // A failed fetch changes nothing; switched off, none starts.
    s.cat->handleWeatherResult(std::nullopt);
    EXPECT_EQ(s.cat->desktop.weatherInfo->kind, WeatherInfo::Kind::snow);
    s.f.profile.setWeatherOn(false);
    // Due again at once, so only the switch can keep the count at one.
    s.cat->schedule.nextWeatherAt = s.f.clock.now();
    runFor(s.f, *s.cat, 1);
    EXPECT_EQ(fetches, 1);
}

// ---- the DJ ------------------------------------------------------------------------------------

TEST(DJ, StartsWithTheMusicAndStopsWithIt) {
    Scene s(localAt(2027, 3, 10, 12, 30));
    s.cat->x = 700;
    s.cat->reactToMusic(true);
    ASSERT_TRUE(s.cat->activity.djActive);
    ASSERT_TRUE(s.cat->djProp->has_value());
    const double deck = s.cat->djProp()->x;
    EXPECT_GE(std::fabs(deck - 700), 130);
    EXPECT_LE(std::fabs(deck - 700), 230);
    // The cat's place is 54 from the deck on the side it comes from: for a deck at 900 and a cat
    // at 700 that is 846.
    EXPECT_EQ(std::fabs(s.cat->activity.djTarget - deck), 54);
    EXPECT_LT(std::fabs(s.cat->activity.djTarget - 700), std::fabs(deck - 700)) << "on the cat's side";

    ASSERT_TRUE(runUntil(s.f, *s.cat, 20, [&] { return s.cat->activity.djStage == 1; }));
    EXPECT_EQ(s.cat->state, CatState::dancing);
    EXPECT_TRUE(s.cat->wornAccessories().contains(QStringLiteral("headphones")));
    runFor(s.f, *s.cat, 6); // past the first dancing turn
    EXPECT_TRUE(s.cat->activity.djActive);
    EXPECT_TRUE(s.saw(QStringLiteral("♪")));

    // The swap is a passing look: the deck shows it within one step of the new track and is back
    // to normal 1.1 seconds later.
    s.cat->reactToNewTrack();
    runFor(s.f, *s.cat, tickStep);
    EXPECT_EQ(s.cat->djProp()->kind, QStringLiteral("turntable_swap"));
    runFor(s.f, *s.cat, 1.1);
    EXPECT_EQ(s.cat->djProp()->kind, QStringLiteral("turntable"));

    s.cat->reactToMusic(false);
    EXPECT_FALSE(s.cat->activity.djActive);
    EXPECT_FALSE(s.cat->djProp->has_value());
    EXPECT_EQ(s.cat->state, CatState::stretching);

    // Within the cool-down the music alone does not bring it back; a new track does.
    runFor(s.f, *s.cat, 30);
    s.cat->setState(CatState::sitting, 100);
    s.cat->reactToMusic(true);
    EXPECT_FALSE(s.cat->activity.djActive);
    // The music is still answered with a plain dance, only without the deck.
    EXPECT_EQ(s.cat->state, CatState::dancing);
    s.cat->setState(CatState::sitting, 100);
    s.cat->reactToNewTrack();
    EXPECT_TRUE(s.cat->activity.djActive);

    // Another behaviour taking over while dancing stops it.
    ASSERT_TRUE(runUntil(s.f, *s.cat, 20, [&] { return s.cat->activity.djStage == 1; }));
    // The new state is set from outside the DJ scene, and one step is given for the cat's update
    // to notice it.
    s.cat->setState(CatState::lying, 5);
    runFor(s.f, *s.cat, tickStep);
    EXPECT_FALSE(s.cat->activity.djActive);
}

TEST(DJ, NeverStartsWithScenesOffOrABusyCat) {
    Scene s(localAt(2027, 3, 10, 12, 30));
    s.f.extras.setScenesOn(false);
    // Set by hand, because startDJ is called directly here and not by way of reactToMusic.
    s.cat->desktop.musicPlaying = true;
    EXPECT_FALSE(s.cat->startDJ(false));
    s.f.extras.setScenesOn(true);
    s.cat->setState(CatState::eating, 5);
    EXPECT_FALSE(s.cat->startDJ(false));
    s.cat->setState(CatState::sitting, 5);
    s.cat->x = 75; // at the left end: the deck goes right and stays 60 inside
    // The same call at the same clock time now succeeds, so neither refusal above started the
    // cool-down.
    EXPECT_TRUE(s.cat->startDJ(false));
    EXPECT_GE(s.cat->djProp()->x, s.cat->dock.minX + 60);
}
