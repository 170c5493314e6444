/*
 * Checks how counters in the profile lead to achievements, how their rewards are booked, and how
 * the daily streak is counted. The Life fixture keeps the stored defaults and the clock while
 * reload() replaces the Profile, which stands for a restart of the app. A test changes a counter
 * or the clock, then reads the profile, the defaults, and the ids and saves recorded by the hook
 * and the changed signal. Grants come when a counter is added to or raised, on a streak visit, or
 * when checkAchievements() is called; loading alone grants nothing.
 */
#include "app/life/Achievements.h"

#include "app/profile/Profile.h"
#include "app/profile/ProfileKeys.h"
#include "app/room/DecorCatalogue.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"

#include <QDateTime>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "support/QtPrinting.h"

#include <ctime>
#include <memory>

using namespace zovaz;
namespace keys = zovaz::profilekeys;

namespace {

struct Life : ::testing::Test {
    Defaults defaults;
    ManualClock clock;
    MemoryLoginItem login;
    std::unique_ptr<Profile> p;
    QStringList earned; // ids, in the order the hook heard them
    int saves = 0;

    void SetUp() override { reload(); }
    // Hook and connection belong to one Profile, so they are set again for the new one. `earned`
    // and `saves` are not reset here: a reward paid a second time after a restart would show up in
    // `earned`.
    void reload() {
        p = std::make_unique<Profile>(defaults, clock, login);
        p->setAchievementHook([this](const Achievement& a) {
            // booked and saved before the hook runs
            EXPECT_TRUE(defaults.textList(keys::claimed).contains(a.id)) << a.id.toStdString();
            EXPECT_EQ(defaults.integer(keys::bones), p->bones());
            earned << a.id;
        });
        QObject::connect(p.get(), &Profile::changed, [this] { ++saves; });
    }
};

const Achievement& entry(const char* id) {
    for (const Achievement& a : achievementCatalog())
        if (a.id == QLatin1StringView(id))
            return a;
    ADD_FAILURE() << "no achievement " << id;
    // Static, so that the reference returned after a failed lookup stays valid; ADD_FAILURE()
    // marks the test as failed but lets it go on.
    static Achievement none;
    return none;
}

} // namespace

TEST(AchievementCatalog, RowsAreUniqueAndUnlockWhatExists) {
    const auto& all = achievementCatalog();
    // Stops the test if the count is wrong, because rows up to index 16 are read by position
    // below.
    ASSERT_EQ(all.size(), 18);
    QSet<QString> ids;
    for (const Achievement& a : all) {
        EXPECT_FALSE(ids.contains(a.id)) << a.id.toStdString();
        ids.insert(a.id);
        EXPECT_FALSE(a.title.isEmpty());
        EXPECT_EQ(a.title, a.title.toUpper()) << a.title.toStdString();
        for (QChar c : a.title)
            EXPECT_LT(c.unicode(), 128) << a.title.toStdString();
        EXPECT_FALSE(a.desc.isEmpty()) << a.id.toStdString();
        EXPECT_GT(a.goal, 0);
        EXPECT_EQ(a.unlocks.isEmpty(), a.unlockText.isEmpty()) << a.id.toStdString();
        // every room decoration an achievement unlocks is in the catalogue
        for (const QString& u : a.unlocks) {
            // Cutting the 6 characters of "decor." leaves the id the catalogue is searched by.
            // Other unlocks, such as "furn.bed", are not looked up here.
            if (u.startsWith("decor.")) {
                EXPECT_NE(findDecor(u.mid(6)), nullptr) << u.toStdString();
            }
        }
    }
    EXPECT_EQ(all[12].counter, "streak");
    EXPECT_EQ(all[12].goal, 3);
    EXPECT_EQ(all[16].counter, "streak");
    EXPECT_EQ(all[16].goal, 7);
    EXPECT_EQ(all[13].counter, "placed");
}

TEST_F(Life, OnePetPastTwoGoalsGrantsBothInOrder) {
    // The counter is put at 9 without a check of the goals. The next pet makes it 10 and pays both
    // rewards in one go, 7 bones together.
    p->setCounter("pets", 9);
    const qint64 bones = p->bones();
    p->addToCounter("pets", 1);
    EXPECT_EQ(earned, (QStringList{"a.pet1", "a.pet10"}));
    EXPECT_EQ(p->bones(), bones + 7);
    EXPECT_TRUE(p->owns("furn.bed"));
    EXPECT_EQ(p->counter("pets"), 10);
    EXPECT_EQ(p->claimed(), (QSet<QString>{"a.pet1", "a.pet10"}));

    // granted once: further pets and a restart pay nothing more
    p->addToCounter("pets", 1);
    // The new Profile knows of the two grants only from the defaults, so the check after it proves
    // that the claimed ids were stored and read back.
    reload();
    p->checkAchievements();
    EXPECT_EQ(earned, (QStringList{"a.pet1", "a.pet10"}));
    EXPECT_EQ(p->bones(), bones + 7);
}

TEST_F(Life, RaisingACounterOnlyUpwardsDoesAnything) {
    struct Case {
        const char* what;
        std::optional<qint64> stored;
        qint64 value;
        bool writes;
    };
    const Case cases[] = {
        {"absent, raised to 0", std::nullopt, 0, false},
        {"absent, raised to 1", std::nullopt, 1, true},
        {"equal", 5, 5, false},
        {"lower", 5, 3, false},
        {"higher", 5, 6, true},
    };
    for (const Case& c : cases) {
        reload();
        p->setCounter("placed", 0);
        // Emptying the stored map behind the profile's back and loading again gives a counter that
        // is absent, which differs from one stored as 0. Cases with a stored value then set it on
        // top of that.
        defaults.setMap(keys::counters, {});
        reload();
        if (c.stored)
            p->setCounter("placed", *c.stored);
        // Reset after the preparation, which may itself save, so that only raiseCounter() is
        // measured.
        saves = 0;
        earned.clear();
        p->raiseCounter("placed", c.value);
        EXPECT_EQ(saves > 0, c.writes) << c.what;
        EXPECT_EQ(p->counter("placed"), c.writes ? c.value : c.stored.value_or(0)) << c.what;
        EXPECT_TRUE(earned.isEmpty()) << c.what;
    }
    // The last case left the counter at 6, so raising it to 8 is a real rise and reaches the goal.
    p->raiseCounter("placed", 8);
    EXPECT_EQ(earned, QStringList{"a.placed8"});
}

TEST_F(Life, ACounterNoAchievementUsesIsSavedButGrantsNothing) {
    p->addToCounter("hide", 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(defaults.map(keys::counters).value("hide").toLongLong(), 1);
    EXPECT_TRUE(earned.isEmpty());
    EXPECT_TRUE(p->claimed().isEmpty());
}

TEST_F(Life, GoalsReachedBeforeTheirRowsExistedAreGrantedAtStart) {
    // Written straight to the defaults, as if the counts came from an earlier run; the Profile in
    // use does not see them until reload().
    defaults.setMap(keys::counters, {{"feeds", 6}, {"mice", 12}});
    reload();
    EXPECT_TRUE(earned.isEmpty()); // loading grants nothing by itself
    const qint64 bones = p->bones();
    p->checkAchievements();
    // Feeds and mice alternate, so the grants follow the order of the achievements and not one
    // counter after the other. Both goals of a counter are paid: 6 feeds cover a.feed1 and
    // a.feed5.
    EXPECT_EQ(earned, (QStringList{"a.feed1", "a.mouse1", "a.feed5", "a.mouse10"}));
    EXPECT_EQ(p->bones(), bones + 2 + 3 + 5 + 20);
    for (const char* id : {"decor.bowlf0", "decor.bowlw0", "decor.win0"}) {
        EXPECT_TRUE(p->owns(id)) << id;
        EXPECT_TRUE(defaults.textList(keys::owned).contains(id)) << id;
    }
}

TEST_F(Life, GrantingWithoutAHookStillBooksTheReward) {
    p->setAchievementHook({});
    p->grantAchievement(entry("a.sleep1"));
    // The repeat must pay nothing: the bones below are 3, the reward of a single grant.
    p->grantAchievement(entry("a.sleep1"));
    EXPECT_EQ(p->bones(), 3);
    EXPECT_TRUE(p->owns("decor.bed0"));
    EXPECT_TRUE(p->claimed().contains("a.sleep1"));
    EXPECT_TRUE(earned.isEmpty());

    // a new hook replaces the old one
    QStringList second;
    p->setAchievementHook([&](const Achievement& a) { second << a.id; });
    p->addToCounter("baths", 1);
    EXPECT_EQ(second, QStringList{"a.bath1"});
    EXPECT_TRUE(earned.isEmpty());
}

namespace {

const QTimeZone kBerlin(QByteArrayLiteral("Europe/Berlin"));

double at(const char* localTime) {
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(localTime), QStringLiteral("yyyy-MM-dd HH:mm"));
    // The parsed value carries the machine's own time zone, so its date and time are taken out and
    // read again as Berlin time. The tests then give the same instants wherever they run.
    return double(QDateTime(t.date(), t.time(), kBerlin).toSecsSinceEpoch());
}

struct Visit {
    const char* when; // local time in Berlin
    qint64 run;       // "streakNow" after the visit
    qint64 best;      // "streak" after the visit
    QStringList earnedSoFar;
};

} // namespace

TEST_F(Life, DailyStreakCountsCalendarDaysAcrossMidnightAndClockChanges) {
    ASSERT_TRUE(kBerlin.isValid());
    p->setTimeZone(kBerlin);
    const QStringList none;
    const QStringList three{"a.streak3"};
    const QStringList seven{"a.streak3", "a.streak7"};
    // A missed day sets the run back to 1 while the best stays, as on 28 March with run 1 and best
    // 3. Yesterday must be found by calendar date: 24 hours before 30 March 00:30 is 28 March
    // 23:30, which would skip the 29th. The long gap before October restarts the run but leaves
    // the best at 7 and grants nothing twice.
    const Visit visits[] = {
        {"2026-03-24 10:00", 1, 1, none},  {"2026-03-24 23:59", 1, 1, none},  // same day: nothing
        {"2026-03-25 00:01", 2, 2, none},                                     // two minutes later, a new day
        {"2026-03-26 23:58", 3, 3, three}, {"2026-03-28 08:00", 1, 3, three}, // a day missed: the run starts again
        {"2026-03-29 21:00", 2, 3, three},                                    // the clocks went forward: a 23-hour day
        {"2026-03-30 00:30", 3, 3, three},                                    // 24 hours ago was still the 28th
        {"2026-03-31 12:00", 4, 4, three}, {"2026-04-01 12:00", 5, 5, three},
        {"2026-04-02 12:00", 6, 6, three}, {"2026-04-03 00:00", 7, 7, seven},
        {"2026-10-24 12:00", 1, 7, seven}, {"2026-10-25 23:30", 2, 7, seven}, // the clocks went back: a 25-hour day
    };
    for (const Visit& v : visits) {
        clock.set(at(v.when));
        saves = 0;
        const QString before = p->lastDay();
        p->touchStreak();
        const QString today = QString::fromLatin1(v.when).left(10);
        EXPECT_EQ(p->lastDay(), today) << v.when;
        EXPECT_EQ(p->counter("streakNow"), v.run) << v.when;
        EXPECT_EQ(p->counter("streak"), v.best) << v.when;
        EXPECT_EQ(earned, v.earnedSoFar) << v.when;
        // On the first visit `before` is empty and so differs from the date, which makes that
        // visit save too.
        EXPECT_EQ(saves == 0, before == today) << v.when; // a repeat visit does not save
        EXPECT_EQ(defaults.text(keys::lastDay), today) << v.when;
    }
}

TEST_F(Life, DailyStreakFollowsTheSystemTimeZone) {
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library takes over a changed TZ when tzset() is called. This Profile gets no
    // setTimeZone(), so it depends on the system's zone.
    tzset();
    clock.set(at("2026-10-24 12:00"));
    p->touchStreak();
    // 24 hours before this instant is 00:30 on the same 25 October, as the clocks went back in
    // between, so subtracting a day's seconds would not reach the 24th.
    clock.set(at("2026-10-25 23:30"));
    p->touchStreak();
    EXPECT_EQ(p->lastDay(), "2026-10-25");
    EXPECT_EQ(p->counter("streakNow"), 2);
    // A null result means TZ was not set at all, which is different from set but empty. The
    // environment is shared by the whole process, so the old state is put back for the tests that
    // run later.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}
