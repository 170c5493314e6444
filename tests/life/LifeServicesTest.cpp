/*
 * Runs the weather, usage, music, calendar and cat-side services against scripted sources and a
 * manual clock, so hours pass at once and nothing leaves the process. The pattern is the same
 * throughout: set what a source will say, trigger the service, then run the scheduler, because
 * answers are often posted rather than handled on the spot. The weather and usage tests also read
 * the stored settings that carry state from one run to the next. The last group starts
 * LifeServices around a real CatBrain and checks what reaches the cat as bubbles, effects and
 * flags.
 */
#include "app/activities/LifeServices.h"
#include "app/life/Achievements.h"
#include "app/life/DesktopMonitors.h"
#include "app/life/UsageStats.h"
#include "app/life/WeatherService.h"
#include "app/localisation/L10n.h"
#include "platform/sim/ScriptedLifeServices.h"

#include "../cat/CatFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

using namespace zovaz;
using K = WeatherInfo::Kind;

namespace {

// Both arguments go into the JSON as they are, so a case can pass a fraction or a quoted text.
// Without a code the field is left out altogether.
QByteArray forecast(const char* temp, const char* code = nullptr) {
    QByteArray b = QByteArray("{\"current\":{\"temperature_2m\":") + temp;
    if (code)
        b += QByteArray(",\"weather_code\":") + code;
    return b + "}}";
}

// The service comes after everything it refers to, so it is built last of these and destroyed
// before them.
struct WeatherFixture : ::testing::Test {
    ManualClock clock{1'800'000'000.0};
    ManualScheduler scheduler{clock};
    Defaults defaults;
    ScriptedWeb web;
    ScriptedLocation location;
    WeatherService service{{defaults, clock, scheduler, web, &location}};
    // Each callback adds an entry, so the size also shows whether a fetch answered twice.
    std::vector<std::optional<WeatherInfo>> results;

    // Runs what the fetch posted, but passes no time: a location that stays silent leaves the
    // fetch open until the test answers it or advances the clock.
    void fetch() {
        service.fetch([this](std::optional<WeatherInfo> w) { results.push_back(w); });
        scheduler.runPosted();
    }
};

} // namespace

// Halves round away from zero: -0.5 becomes -1 and 2.5 becomes 3, while 2.4 becomes 2. Codes
// between the known groups (50, 79, 94), negative or fractional ones and an absent code all count
// as cloudy.
TEST(WeatherParse, TemperaturesAndCodes) {
    struct Case {
        const char* temp;
        const char* code;
        int wantTemp;
        K wantKind;
    } cases[] = {
        {"-0.5", "0", -1, K::clear},  {"2.5", "1", 3, K::clear},      {"2.4", "3", 2, K::cloudy},  {"10", "45", 10, K::fog},
        {"10", "50", 10, K::cloudy},  {"10", "66", 10, K::rain},      {"10", "79", 10, K::cloudy}, {"10", "86", 10, K::snow},
        {"10", "94", 10, K::cloudy},  {"10", "99", 10, K::storm},     {"10", "-4", 10, K::cloudy}, {"10", "81", 10, K::rain},
        {"10", "2.5", 10, K::cloudy}, {"10", nullptr, 10, K::cloudy},
    };
    for (const Case& c : cases) {
        const auto w = WeatherService::parseForecast(forecast(c.temp, c.code), QStringLiteral("Izmir"));
        ASSERT_TRUE(w) << c.temp;
        EXPECT_EQ(w->temp, c.wantTemp) << c.temp;
        EXPECT_EQ(w->kind, c.wantKind) << (c.code ? c.code : "none");
        EXPECT_EQ(w->city, QStringLiteral("Izmir"));
    }
    // Without a numeric temperature there is no forecast at all; even "5" as a text is refused,
    // unlike an unusable code, which only falls back to cloudy.
    for (const char* bad : {"", "[]", "{\"current\":3}", "{\"current\":{}}", "{\"current\":{\"temperature_2m\":\"5\"}}"})
        EXPECT_FALSE(WeatherService::parseForecast(bad, {})) << bad;
}

TEST_F(WeatherFixture, FreshFixIsUsedWithoutLocating) {
    defaults.setText(QStringLiteral("weather.forecastServer"), QStringLiteral("http://127.0.0.1:9"));
    defaults.setReal(QStringLiteral("weather.glat"), 38.5);
    defaults.setReal(QStringLiteral("weather.glon"), 27.125);
    defaults.setText(QStringLiteral("weather.gcity"), QStringLiteral("Izmir"));
    // One minute short of 6 h old, so just fresh enough.
    defaults.setReal(QStringLiteral("weather.gpsTime"), clock.now() - (6 * 3600 - 60));
    web.bodies[QStringLiteral("/v1/forecast")] = forecast("21.6", "61");
    fetch();
    EXPECT_EQ(location.requests, 0);
    ASSERT_EQ(web.requests.size(), 1u);
    // The coordinates are written in their short form, without trailing zeros, and the server
    // comes from the stored setting.
    EXPECT_EQ(web.requests[0].toString(), QStringLiteral("http://127.0.0.1:9/v1/forecast?latitude=38.5&longitude=27.125"
                                                         "&current=temperature_2m,weather_code&timezone=auto"));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (WeatherInfo{22, K::rain, QStringLiteral("Izmir")}));

    // A fix from the future (the clock was set back) is fresh too; at 6 h a new one is sought.
    defaults.setReal(QStringLiteral("weather.gpsTime"), clock.now() + 3600);
    fetch();
    EXPECT_EQ(location.requests, 0);
    // Exactly 6 h is already too old. The location gives no answer here, so only the request for a
    // new fix is checked.
    defaults.setReal(QStringLiteral("weather.gpsTime"), clock.now() - 6 * 3600);
    fetch();
    EXPECT_EQ(location.requests, 1);
}

TEST_F(WeatherFixture, NewFixIsStoredEvenWithoutCity) {
    web.bodies[QStringLiteral("/v1/forecast")] = forecast("5");
    fetch();
    // The answer is only applied when the scheduler runs, hence the second runPosted().
    location.answer(GeoFix{41, 29, {}});
    scheduler.runPosted();
    EXPECT_EQ(defaults.real(QStringLiteral("weather.glat")), 41);
    // The fallback "x" would come back if the key were absent, so this shows that the empty city
    // was really written and no older city can stay beside the new position.
    EXPECT_EQ(defaults.text(QStringLiteral("weather.gcity"), QStringLiteral("x")), QString());
    EXPECT_EQ(defaults.real(QStringLiteral("weather.gpsTime")), clock.now());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (WeatherInfo{5, K::cloudy, {}}));
    // The time limit passing later reports nothing more.
    scheduler.advance(30);
    EXPECT_EQ(results.size(), 1u);
}

// Just before the limit (14.9 s) nothing is reported; at 15.1 s the location request is cancelled,
// and both the IP lookup and the forecast finish within the same advance.
TEST_F(WeatherFixture, SilentLocationFallsBackToIPAfter15s) {
    web.bodies[QStringLiteral("/")] = R"({"latitude":52.5,"longitude":13.4})";
    web.bodies[QStringLiteral("/v1/forecast")] = forecast("-3", "73");
    fetch();
    scheduler.advance(14.9);
    EXPECT_TRUE(results.empty());
    scheduler.advance(0.2);
    EXPECT_EQ(location.cancels, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (WeatherInfo{-3, K::snow, {}}));
    EXPECT_EQ(web.requests[0].path(), QStringLiteral("/"));
    // The IP position has its own keys, apart from the glat and glon of a real fix, so a rough
    // position does not overwrite an exact one.
    EXPECT_EQ(defaults.real(QStringLiteral("weather.lat")), 52.5);
    EXPECT_TRUE(defaults.contains(QStringLiteral("weather.city")));
    EXPECT_EQ(defaults.text(QStringLiteral("weather.city"), QStringLiteral("x")), QString());
    // The late fix is ignored.
    location.answer(GeoFix{1, 2, QStringLiteral("Late")});
    scheduler.runPosted();
    EXPECT_EQ(results.size(), 1u);
    EXPECT_FALSE(defaults.contains(QStringLiteral("weather.glat")));
}

// A location that answers with nothing leads to the IP lookup at once, without the 15 s wait. No
// body is scripted for that lookup, so it fails, and with no stored position there is nothing to
// ask a forecast for.
TEST_F(WeatherFixture, UnreachableIPServiceUsesAnyStoredPositionElseNothing) {
    web.bodies[QStringLiteral("/v1/forecast")] = forecast("12", "95");
    fetch();
    location.answer(std::nullopt);
    scheduler.runPosted();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
    EXPECT_EQ(web.requests.size(), 1u); // the IP service only

    defaults.setReal(QStringLiteral("weather.lat"), 40);
    defaults.setReal(QStringLiteral("weather.lon"), 30);
    defaults.setText(QStringLiteral("weather.city"), QStringLiteral("Ankara"));
    // A week old, and still used: as the last resort, the age of a stored position does not
    // matter.
    defaults.setReal(QStringLiteral("weather.locTime"), clock.now() - 7 * 86400);
    fetch();
    location.answer(std::nullopt);
    scheduler.runPosted();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], (WeatherInfo{12, K::storm, QStringLiteral("Ankara")}));
    EXPECT_EQ(web.requests.back().query(), QStringLiteral("latitude=40&longitude=30&current=temperature_2m,weather_code&timezone=auto"));
}

// The answer to the IP lookup arrives after the service is destroyed. It must not touch the
// service any more, and the caller's callback is not run.
TEST_F(WeatherFixture, ServiceGoneMidRequestCompletesNothingForIPAndNothingForForecast) {
    auto svc = std::make_unique<WeatherService>(WeatherService::Seams{defaults, clock, scheduler, web, nullptr});
    web.hold = true;
    int calls = 0;
    svc->fetch([&](std::optional<WeatherInfo>) { ++calls; });
    scheduler.runPosted(); // no location service: straight to the IP lookup
    ASSERT_EQ(web.held.size(), 1u);
    svc.reset();
    web.release();
    EXPECT_EQ(calls, 0);
}

// ---- usage statistics

namespace {
struct UsageFixture : ::testing::Test {
    // Ten seconds before local midnight, so a small advance takes a test into the next day.
    ManualClock clock{double(QDateTime(QDate(2027, 3, 1), QTime(23, 59, 50)).toSecsSinceEpoch())};
    Defaults defaults;
    ScriptedDesktopActivity desk;
    UsageStats stats{&defaults, &clock};
    void front(const QString& id, const QString& name = {}) { desk.front = FrontApp{id, name}; }
};
} // namespace

// Of six ticks of 5 s only the first two count, at 0 s and 119 s idle, which makes 10 s. From 120
// s the user counts as away; the program's own id, no front application and an application without
// an id are skipped.
TEST_F(UsageFixture, CountsTheFrontApplicationWhileTheUserIsActive) {
    front(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"));
    stats.usageTick(5, desk);
    desk.idle = 119;
    stats.usageTick(5, desk);
    desk.idle = 120;
    stats.usageTick(5, desk);
    desk.idle = 0;
    front(QStringLiteral("zovaz"));
    stats.usageTick(5, desk);
    desk.front = std::nullopt;
    stats.usageTick(5, desk);
    front(QString(), QStringLiteral("No id"));
    stats.usageTick(5, desk);
    EXPECT_EQ(stats.totalSeconds(QStringLiteral("org.gnome.Terminal")), 10);
    EXPECT_EQ(stats.totalSeconds(QStringLiteral("zovaz")), 0);
    EXPECT_EQ(stats.today().size(), 1);

    // Midnight: today starts empty even on an idle tick; the total stays.
    desk.idle = 500;
    clock.advance(20);
    // The change of day is handled before the idle check, otherwise yesterday's table would stay
    // until the user came back.
    stats.usageTick(5, desk);
    EXPECT_TRUE(stats.today().isEmpty());
    EXPECT_EQ(stats.day(), QStringLiteral("2027-03-02"));
    EXPECT_EQ(stats.totalSeconds(QStringLiteral("org.gnome.Terminal")), 10);
}

TEST_F(UsageFixture, SavedTablesComeBackAndAnOldDayIsDropped) {
    front(QStringLiteral("firefox"), QStringLiteral("Firefox"));
    for (int i = 0; i < 3; ++i)
        stats.usageTick(5, desk);
    // Ticks only change the tables in memory; a new UsageStats sees them once they are saved.
    stats.saveUsage();
    {
        UsageStats again(&defaults, &clock);
        EXPECT_EQ(again.totalSeconds(QStringLiteral("firefox")), 15);
        EXPECT_EQ(again.today().value(QStringLiteral("firefox")), 15);
        EXPECT_EQ(again.topApps()[0].name, QStringLiteral("Firefox"));
    }
    clock.advance(3600); // the next day
    UsageStats later(&defaults, &clock);
    // Loading compares the stored day with the clock and drops the old table, but day() keeps the
    // stored date until a tick moves it on.
    EXPECT_TRUE(later.today().isEmpty());
    EXPECT_EQ(later.day(), QStringLiteral("2027-03-01")); // until the next tick
    EXPECT_EQ(later.totalSeconds(QStringLiteral("firefox")), 15);
    // A table of the wrong kind loads empty.
    defaults.setMap(QStringLiteral("usage.total"), {{QStringLiteral("a"), QStringLiteral("x")}});
    // One text among the seconds is enough to make the whole table load empty, rather than with
    // that entry left out.
    EXPECT_EQ(UsageStats(&defaults, &clock).totalSeconds(QStringLiteral("firefox")), 0);
}

// The case covers both a wrong container (a text where a map belongs) and a right container with
// wrong values. The last two cases have the expected kind and must leave no copy behind.
TEST_F(UsageFixture, EntriesOfAnotherKindAreSetAsideBeforeTheSaveWritesOverThem) {
    using Store = std::function<void(Defaults&, const QString&)>;
    struct Case {
        const char* key;
        Store store;
        const char* aside; // empty: nothing set aside
    } cases[] = {
        {"usage.total",
         [](Defaults& d, const QString& k) {
             d.setMap(k, {{"a", "x"}});
         },
         "profile.setAside.total"},
        {"usage.total", [](Defaults& d, const QString& k) { d.setText(k, "12"); }, "profile.setAside.total"},
        {"usage.names",
         [](Defaults& d, const QString& k) {
             d.setMap(k, {{"a", 3}});
         },
         "profile.setAside.names"},
        {"usage.today", [](Defaults& d, const QString& k) { d.setInteger(k, 40); }, "profile.setAside.today"},
        {"usage.day", [](Defaults& d, const QString& k) { d.setInteger(k, 20270301); }, "profile.setAside.day"},
        {"usage.total",
         [](Defaults& d, const QString& k) {
             d.setMap(k, {{"a", 7.5}});
         },
         ""},
        {"usage.day", [](Defaults& d, const QString& k) { d.setText(k, "2027-03-01"); }, ""},
    };
    for (const Case& c : cases) {
        Defaults d;
        c.store(d, QString::fromLatin1(c.key));
        // Hides the fixture's stats on purpose of the case: this one loads from the entry just
        // stored, and the save then writes over it.
        UsageStats stats(&d, &clock);
        stats.saveUsage();
        const QString aside = QString::fromLatin1(c.aside);
        if (aside.isEmpty()) {
            for (const QString& key : d.keys())
                EXPECT_FALSE(key.startsWith("profile.setAside.")) << c.key << " " << key.toStdString();
            continue;
        }
        Defaults want;
        // Storing the same value under the set-aside key gives the expected copy. Type, map, text
        // and integer can then be compared for every case, as a getter that does not fit gives the
        // same on both sides.
        c.store(want, aside);
        ASSERT_EQ(d.type(aside), want.type(aside)) << c.key;
        EXPECT_EQ(d.map(aside), want.map(aside)) << c.key;
        EXPECT_EQ(d.text(aside), want.text(aside)) << c.key;
        EXPECT_EQ(d.integer(aside), want.integer(aside)) << c.key;
    }
}

TEST_F(UsageFixture, TopAppsFavouriteAndTopIcons) {
    stats.addSeconds(QStringLiteral("a"), 75 * 60);
    stats.addSeconds(QStringLiteral("b"), 59 * 60 + 59);
    // Sorted by time, in whole minutes rounded down: 59 min 59 s shows as 59.
    EXPECT_EQ(stats.topApps(), (std::vector<UsageStats::TopApp>{{QStringLiteral("a"), 75}, {QStringLiteral("b"), 59}}));

    // These icons have no desktop entry, so the title serves as the id.
    auto icon = [](const char* t) { return DockIcon::make(QString::fromLatin1(t), {}, 0, {}); };
    // Fewer than three counted: each of them is a top application.
    EXPECT_TRUE(stats.isTopApp(icon("b")));
    EXPECT_FALSE(stats.isTopApp(icon("c")));
    stats.addSeconds(QStringLiteral("c"), 10);
    stats.addSeconds(QStringLiteral("d"), 20);
    // With four counted the order is a, b, d (20 s), c (10 s), and only the first three are top
    // applications.
    EXPECT_FALSE(stats.isTopApp(icon("c")));
    EXPECT_TRUE(stats.isTopApp(icon("d")));

    // 10 h and more weighs 21 against 1 for an unused application.
    stats.addSeconds(QStringLiteral("heavy"), 50000);
    ScriptedRandom random(1);
    // The weights add up to 22. The heavy icon comes first and covers the draws below 21, so 20.9
    // picks it and 21.1 falls to the unused one.
    random.then(20.9).then(21.1);
    const std::vector<DockIcon> icons{icon("heavy"), icon("never")};
    EXPECT_EQ(stats.favouriteDockIcon(icons, random)->title, QStringLiteral("heavy"));
    EXPECT_EQ(stats.favouriteDockIcon(icons, random)->title, QStringLiteral("never"));
    // With no icons there is nothing to choose, and no draw is scripted for it.
    EXPECT_FALSE(stats.favouriteDockIcon({}, random));
}

// The id is the entry's file name without its suffix, but only if that file exists; for one that
// is gone, the icon's title is used.
TEST(UsageStatsIcons, DesktopEntryGivesTheId) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("org.gnome.Nautilus.desktop"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(UsageStats::dockIconBundleID(DockIcon::make(QStringLiteral("Files"), QUrl::fromLocalFile(path), 0, {})),
              QStringLiteral("org.gnome.Nautilus"));
    EXPECT_EQ(UsageStats::dockIconBundleID(
                  DockIcon::make(QStringLiteral("Files"), QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.desktop"))), 0, {})),
              QStringLiteral("Files"));
}

// The desktop counts an application under its desktop id ("debian-xterm.desktop"),
// a Dock icon names its entry without the suffix: both are one application,
// also for what an earlier run stored.
TEST_F(UsageFixture, DockIconsMeetTheirDesktopIds) {
    QTemporaryDir dir;
    // Writes a real, empty entry, because the id is taken from the file name only when the file
    // exists. The title repeats the id so that the chosen icon can be recognised.
    const auto iconFor = [&](const QString& id) {
        const QString path = dir.filePath(id + QStringLiteral(".desktop"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return DockIcon::make(id, QUrl::fromLocalFile(path), 0, {});
    };
    // Merged, the order is debian-xterm, b (700 s), c (650 s), a (600 s), which leaves a out.
    // Counted apart, b would have 500 s at most and a would take its place.
    stats.addSeconds(QStringLiteral("debian-xterm.desktop"), 40000);
    stats.addSeconds(QStringLiteral("a.desktop"), 600);
    stats.addSeconds(QStringLiteral("b"), 500);
    stats.addSeconds(QStringLiteral("b.desktop"), 200); // one application: 700 s, above a
    stats.addSeconds(QStringLiteral("c.desktop"), 650);
    stats.saveUsage();
    UsageStats again(&defaults, &clock);
    // The second pass reads what was saved, so the two spellings must also meet after loading.
    for (const UsageStats* s : {&stats, &again}) {
        EXPECT_TRUE(s->isTopApp(iconFor(QStringLiteral("debian-xterm"))));
        EXPECT_TRUE(s->isTopApp(iconFor(QStringLiteral("b"))));
        EXPECT_TRUE(s->isTopApp(iconFor(QStringLiteral("c"))));
        EXPECT_FALSE(s->isTopApp(iconFor(QStringLiteral("a"))));
        // 10 h and more weigh 21 against 1 for an unused application.
        ScriptedRandom random(1);
        random.then(20.9).then(21.1);
        const std::vector<DockIcon> icons{iconFor(QStringLiteral("debian-xterm")), iconFor(QStringLiteral("never"))};
        EXPECT_EQ(s->favouriteDockIcon(icons, random)->title, QStringLiteral("debian-xterm"));
        EXPECT_EQ(s->favouriteDockIcon(icons, random)->title, QStringLiteral("never"));
    }
}

// ---- monitors

TEST(MusicMonitorTest, AnnouncesOnlyNewTracksWhilePlaying) {
    ManualClock clock;
    ManualScheduler scheduler(clock);
    MusicMonitor m(scheduler);
    std::vector<QString> log;
    m.onChange = [&](bool p) { log.push_back(p ? QStringLiteral("play") : QStringLiteral("stop")); };
    m.onTrack = [&] { log.push_back(QStringLiteral("track")); };
    auto say = [&](const char* state, const char* track) {
        m.handleReport(QString::fromLatin1(state), QString::fromLatin1(track));
        scheduler.runPosted();
    };
    say("Playing", "t1"); // launch while a song plays: no announcement
    say("Playing", "t1"); // the same track: nothing
    say("Playing", "t2"); // a new one
    say("Paused", "t3");  // stops; the track is taken, not announced
    // Resuming gives "play" but no "track": t3 was already taken over while paused.
    say("Playing", "t3");
    say("Playing", ""); // no id: nothing
    m.playerLeft();
    scheduler.runPosted();
    m.playerLeft(); // not playing any more: nothing
    scheduler.runPosted();
    // A player reports playing and leaves before the report was applied.
    m.handleReport(QStringLiteral("Playing"), QString());
    m.playerLeft();
    scheduler.runPosted();
    EXPECT_FALSE(m.playing());
    // The final play and stop come from the two changes posted together: they are applied in
    // order, so the monitor ends up stopped and not stuck on playing.
    EXPECT_EQ(log, (std::vector<QString>{"play", "track", "stop", "play", "stop", "play", "stop"}));
    // The reports without an id did not replace the last known track.
    EXPECT_EQ(m.lastTrack(), QStringLiteral("t3"));
}

// At the start e1 is 100 s away, too far to be reported, and the all-day event 60 s away is passed
// over. The untitled one is reported at 120 s, when it is 80 s ahead.
TEST(CalendarWatcherTest, EachTimedEventOnceAndAMovedOneAgain) {
    ManualClock clock;
    ManualScheduler scheduler(clock);
    ScriptedCalendar cal;
    const double t0 = clock.now();
    cal.all = {{QStringLiteral("e1"), QStringLiteral("Meeting"), t0 + 100, false},
               {QStringLiteral("e2"), QStringLiteral("Holiday"), t0 + 60, true},
               {QString(), QStringLiteral("Untitled id"), t0 + 200, false}};
    CalendarWatcher w(cal, clock, scheduler);
    int events = 0;
    w.onEvent = [&] { ++events; };
    w.start();
    EXPECT_EQ(events, 0);
    scheduler.advance(30); // e1 starts in 70 s
    EXPECT_EQ(events, 1);
    scheduler.advance(90); // the untitled one, once
    EXPECT_EQ(events, 2);
    // A new start time makes it a new event to the watcher. The untitled one is still ahead at the
    // next look and stays silent, so an event without an id is remembered too.
    cal.all[0].start = clock.now() + 50; // moved
    scheduler.advance(30);
    EXPECT_EQ(events, 3);
    w.stop();
    // Moved once more, which would be reported if the stopped watcher still looked.
    cal.all[0].start = clock.now() + 40;
    scheduler.advance(60);
    EXPECT_EQ(events, 3);
}

// ---- the services on the cat

namespace {
// The services are created in start() rather than with the fixture, so a test can first set what
// the sources say at launch. `life` is declared last and destroyed first, while the cat and the
// sources it uses still exist.
struct CatServicesFixture : ::testing::Test {
    test::CatFixture f;
    std::unique_ptr<CatBrain> cat = f.make();
    UsageStats usage{&f.defaults, &f.clock};
    ScriptedNetwork net;
    ScriptedMusic music;
    ScriptedBattery battery;
    ScriptedCalendar calendar;
    ScriptedDesktopActivity desk;
    int meows = 0;
    std::unique_ptr<LifeServices> life;

    void start() {
        life = std::make_unique<LifeServices>(LifeServices::Seams{*cat, f.profile, usage, f.clock, f.scheduler, &net, &music, &battery,
                                                                  &calendar, &desk, [this] { ++meows; }});
        life->startServices();
    }
    // Gives the stored text, before translation; an empty result stands for no bubble.
    QString bubble() const { return cat->bubble().value_or(QString()); }
};
} // namespace

TEST_F(CatServicesFixture, NetworkReactsToChangesAfterTheFirstSeconds) {
    start();
    net.report(false); // the first report, at launch: stored only
    EXPECT_FALSE(cat->desktop.online);
    EXPECT_EQ(bubble(), QString());
    f.scheduler.advance(5);
    net.report(true);
    EXPECT_EQ(bubble(), QStringLiteral("INTERNET GELDI"));
    // Cleared by hand, so that a bubble for the repeated report would be noticed.
    cat->bubble = std::nullopt;
    net.report(true);
    EXPECT_EQ(bubble(), QString());
    net.report(false);
    EXPECT_EQ(bubble(), QStringLiteral("INTERNET YOK?"));
    EXPECT_EQ(cat->effects().back().emoji, QStringLiteral("❓"));
}

// The warning comes once when the charge reaches 10 % without power and is armed again by plugging
// in: 11 is silent, 10 warns, 9 is silent, 8 on power cheers and clears the flag, and the next 10
// warns again.
TEST_F(CatServicesFixture, BatteryLowOnceAndPluggingInCheers) {
    battery.reading = BatteryReading{50, true};
    start();
    EXPECT_EQ(battery.reads, 1);
    EXPECT_EQ(cat->desktop.wasPlugged, std::optional<bool>(true));
    EXPECT_EQ(bubble(), QString()); // the first reading on power: no cheer
    struct Step {
        int percent;
        bool onAC;
        const char* bubble;
        bool low;
    } steps[] = {
        {11, false, "", false},
        {10, false, "PIL AZ... HALSIZIM", true},
        {9, false, "", true},
        {8, true, "SARJ! YASASIN", false},
        {10, false, "PIL AZ... HALSIZIM", true},
        {10, true, "SARJ! YASASIN", false},
    };
    for (const Step& s : steps) {
        cat->bubble = std::nullopt;
        battery.reading = BatteryReading{s.percent, s.onAC};
        // Long enough for the next reading; without it the cat would still go by the previous one.
        f.scheduler.advance(20);
        EXPECT_EQ(bubble(), QString::fromUtf8(s.bubble)) << s.percent << s.onAC;
        EXPECT_EQ(cat->desktop.lowBattery, s.low) << s.percent << s.onAC;
    }
    // No battery: the flags stay.
    battery.reading = std::nullopt;
    f.scheduler.advance(20);
    EXPECT_EQ(cat->desktop.wasPlugged, std::optional<bool>(true));
}

TEST_F(CatServicesFixture, MusicCalendarAndUsageReachTheCat) {
    f.profile.setCalendarOn(true);
    calendar.all = {{QStringLiteral("e"), QStringLiteral("Standup"), f.clock.now() + 60, false}};
    // The calendar is looked at during the start, so the event 60 s ahead shows without any time
    // passing.
    start();
    EXPECT_EQ(bubble(), QStringLiteral("HATIRLATMA!"));
    EXPECT_TRUE(life->calendarRunning());
    // Stops the watcher and also stores the choice in the profile, so it holds for the next start.
    life->setCalendarEnabled(false);
    EXPECT_FALSE(life->calendarRunning());
    EXPECT_FALSE(f.profile.calendarOn());

    music.report(QStringLiteral("Playing"), QStringLiteral("/track/1"));
    f.scheduler.runPosted();
    EXPECT_TRUE(cat->desktop.musicPlaying);
    music.playerLeft();
    f.scheduler.runPosted();
    EXPECT_FALSE(cat->desktop.musicPlaying);

    desk.front = FrontApp{QStringLiteral("gimp"), QStringLiteral("GIMP")};
    f.scheduler.advance(60);
    EXPECT_EQ(usage.totalSeconds(QStringLiteral("gimp")), 60);
    // The save may run before the last 5 s tick of the same minute, so 55 is enough here while the
    // live total is exactly 60.
    EXPECT_GE(f.defaults.map(QStringLiteral("usage.total")).value(QStringLiteral("gimp")).toDouble(), 55); // saved each minute
}

TEST_F(CatServicesFixture, CalendarEventIgnoredWhileHeld) {
    f.profile.setCalendarOn(true);
    // Set before start(), because the event is already found by the first look at the calendar.
    cat->isHeld = true;
    calendar.all = {{QStringLiteral("e"), {}, f.clock.now() + 60, false}};
    start();
    EXPECT_EQ(bubble(), QString());
    EXPECT_TRUE(cat->effects().empty());
}

// Toasts queue behind the bubble that is showing, 5 s each. Ten mice earn two achievements at
// once: the first appears 5.1 s later, the second after another 5 s.
TEST_F(CatServicesFixture, AnAchievementWaitsUntilWhatEarnedItHasBeenRead) {
    start();
    f.profile.setLanguage(QStringLiteral("en"));
    cat->desktop.weatherInfo = WeatherInfo{-40, WeatherInfo::Kind::snow, QStringLiteral("Oymyakon")};
    cat->reactToWeather(); // the first look at the weather earns an achievement
    EXPECT_EQ(L10n::translate(bubble()), QStringLiteral("OYMYAKON SNOWY -40°C"));
    f.scheduler.advance(4.9);
    EXPECT_EQ(L10n::translate(bubble()), QStringLiteral("OYMYAKON SNOWY -40°C"));
    f.scheduler.advance(0.2);
    EXPECT_EQ(L10n::translate(bubble()), QStringLiteral("ACHIEVEMENT: WEATHER REPORT"));
    // Two earned together take turns.
    f.profile.addToCounter(counters::mice, 10);
    EXPECT_EQ(L10n::translate(bubble()), QStringLiteral("ACHIEVEMENT: WEATHER REPORT"));
    f.scheduler.advance(5.1);
    EXPECT_EQ(L10n::translate(bubble()), QStringLiteral("ACHIEVEMENT: FIRST MOUSE"));
    f.scheduler.advance(5);
    EXPECT_EQ(L10n::translate(bubble()), QStringLiteral("ACHIEVEMENT: MOUSE HUNTER"));
    // L10n::translate() takes no profile, so its language outlives this fixture; other tests
    // expect the Turkish texts.
    f.profile.setLanguage(QStringLiteral("tr"));
}

TEST_F(CatServicesFixture, AchievementsShowTheirToastAndStreakCountsDays) {
    start();
    // Starting the services already counts today as the first day of the streak.
    EXPECT_EQ(f.profile.counter(counters::streakNow), 1);
    const qint64 bones = f.profile.bones();
    // No bubble is showing here, so the toast appears at once, together with the trophy, a meow
    // and the bones it pays.
    f.profile.addToCounter(counters::pets, 1000);
    EXPECT_TRUE(L10n::translate(bubble()).startsWith(QStringLiteral("BASARIM: ")));
    EXPECT_EQ(cat->effects().back().emoji, QStringLiteral("🏆"));
    EXPECT_GT(meows, 0);
    EXPECT_GT(f.profile.bones(), bones);
    // The 10-minute timer carries the streak into the next day.
    f.scheduler.advance(86400);
    EXPECT_EQ(f.profile.counter(counters::streakNow), 2);
}
