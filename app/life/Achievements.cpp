// Counters, the daily streak and the achievements they earn, on the profile.
#include "app/life/Achievements.h"

#include "app/profile/Profile.h"
#include "platform/core/Clock.h"

#include <QDate>

namespace zovaz {

namespace {

// Ids, titles, goals and rewards sit in one table, and its order counts: checkAchievements walks
// it from the top, so when one change passes several goals, the earlier entries are paid and
// announced first. Several entries may share a counter: raising `pets` from 0 to 10 at once grants
// a.pet1 and then a.pet10.
QList<Achievement> buildCatalog() {
    // The texts hold Turkish letters outside ASCII, hence fromUtf8 for them.
    auto a = [](const char* id, const char* title, const char* desc, const QString& counter, qint64 goal, qint64 bones,
                QStringList unlocks = {}, const char* unlockText = "") {
        return Achievement{QString::fromUtf8(id), QString::fromUtf8(title),     QString::fromUtf8(desc), counter, goal, bones,
                           std::move(unlocks),    QString::fromUtf8(unlockText)};
    };
    using namespace counters;
    // Ids are stored among the claimed ids: never rename one.
    return {
        a("a.pet1", "ILK SEVGI", "Kediyi bir kere sev.", pets, 1, 2, {QStringLiteral("furn.bed")}, "Yatak"),
        a("a.feed1", "ILK MAMA", "Kediye bir kere mama ver.", feeds, 1, 2, {QStringLiteral("decor.bowlf0"), QStringLiteral("decor.bowlw0")},
          "Mama ve su kabı (oda)"),
        a("a.ball1", "ILK OYUN", "Kediye bir top at.", balls, 1, 2, {QStringLiteral("furn.post")}, "Tırmalama direği"),
        a("a.bath1", "ILK BANYO", "Kediyi bir kere yıkat.", baths, 1, 2, {QStringLiteral("furn.tree")}, "Kedi ağacı"),
        a("a.mouse1", "ILK FARE", "Kedi ilk faresini yakalasın.", mice, 1, 3, {QStringLiteral("decor.win0")}, "Oda penceresi"),
        a("a.sleep1", "TATLI UYKU", "Kedi yatağında uyusun.", bedSleeps, 1, 3, {QStringLiteral("decor.bed0")}, "Oda yatağı"),
        a("a.pet10", "SEVGI USTASI", "Kediyi 10 kere sev.", pets, 10, 5),
        a("a.feed5", "DOYMAZ", "Kediye 5 kere mama ver.", feeds, 5, 5),
        a("a.bath5", "TEMIZ KEDI", "Kediyi 5 kere yıkat.", baths, 5, 8),
        a("a.weather1", "HAVA RAPORU", "Kedi hava durumuna baksın.", weather, 1, 5),
        a("a.quit10", "BALIKCI", "Kapattığın 10 uygulamadan balık fırlasın.", quits, 10, 10),
        a("a.focus1", "ODAKLANDI", "Bir odak süresini bitir.", focus, 1, 10),
        a("a.streak3", "3 GUN", "3 gün üst üste uygulamayı aç.", streak, 3, 10),
        a("a.placed8", "DEKORATOR", "Odaya 8 eşya yerleştir.", placed, 8, 15),
        a("a.mouse10", "FARE AVCISI", "10 fare yakala.", mice, 10, 20),
        a("a.bunny3", "TAVSAN DOSTU", "Tavşanla 3 kere oyna.", bunny, 3, 25),
        a("a.streak7", "7 GUN", "7 gün üst üste uygulamayı aç.", streak, 7, 30),
        a("a.mouse50", "FARE EFSANESI", "50 fare yakala.", mice, 50, 60),
    };
}

} // namespace

const QList<Achievement>& achievementCatalog() {
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // and pointers to its entries.
    static const QList<Achievement> catalog = buildCatalog();
    return catalog;
}

// The new count is saved before any goal is looked at, so it is kept even when it earns nothing. A
// grant then saves once more.
void Profile::addToCounter(const QString& name, qint64 n) {
    putCounter(name, counter(name) + n);
    save();
    checkAchievements();
}

void Profile::raiseCounter(const QString& name, qint64 value) {
    // The counter keeps its highest value: an equal or lower one changes nothing, saves nothing
    // and checks no goal.
    if (value <= counter(name))
        return;
    putCounter(name, value);
    save();
    checkAchievements();
}

// Counts a day once, however often it is called: `lastDay_` holds the last day counted, and a
// second call on that day ends here.
void Profile::touchStreak() {
    const QString today = dayOf(clock_.now());
    if (today == lastDay_)
        return;
    // The day before today on the calendar: a day across a daylight-saving
    // change is 23 or 25 hours long, so "24 hours ago" can miss it.
    const QString yesterday = QDate::fromString(today, QStringLiteral("yyyy-MM-dd")).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    // With a run of 4 and `lastDay_` yesterday, today makes 5. After a missed day, or with no
    // earlier day, the run starts again at 1.
    const qint64 run = yesterday == lastDay_ ? counter(counters::streakNow) + 1 : 1;
    putCounter(counters::streakNow, run);
    lastDay_ = today;
    // Needed although raiseCounter saves too: that call returns without saving when the run is no
    // new record, and the day and the current run would be lost.
    save();
    // The goals measure the longest run, so a broken run takes no progress away.
    raiseCounter(counters::streak, run);
}

void Profile::checkAchievements() {
    // `claimed_` is read afresh for each entry, so one granted by a hook during this loop is not
    // paid again.
    for (const Achievement& a : achievementCatalog())
        if (!claimed_.contains(a.id) && counter(a.counter) >= a.goal)
            grantAchievement(a);
}

void Profile::grantAchievement(const Achievement& achievement) {
    if (claimed_.contains(achievement.id))
        return;
    // Claimed before the hook runs: a hook that changes a counter comes back into
    // checkAchievements and must find this one taken.
    claimed_.insert(achievement.id);
    bones_ = addToBalance(bones_, achievement.bones);
    for (const QString& id : achievement.unlocks)
        owned_.insert(id);
    save(); // booked and saved before anyone hears of it
    if (achievementHook_)
        achievementHook_(achievement);
}

} // namespace zovaz
