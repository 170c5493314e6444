/*
 * Checks how a cat takes its needs and furniture from the stored settings when it is made, writes
 * them back with saveState(), and hands a snapshot to the widget as JSON. CatFixture holds the
 * settings, clock, scheduler and a widget that counts reload requests, so a test puts its stored
 * values in f.defaults before it calls f.make(). Restoring moves the needs on by the time since
 * "savedAt" and holds them between 0 and 100; what cannot be read is kept under a
 * "profile.setAside." key. Tests of two runs make two cats over one store.
 */
#include "CatFixture.h"
#include "app/localisation/L10n.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include <sys/stat.h>

using namespace zovaz;
using namespace zovaz::test;

namespace {

// The instant the fixture's clock starts at: 2027-01-15T08:00:00Z, as the state file table below
// spells it. Being a whole second, it loses nothing when written as an ISO date.
const double t0 = 1'800'000'000.0;

// A file that cannot be opened reads as empty, the same as an empty file. Parsed as JSON it gives
// an object without keys, so the checks below for a certain hunger such as 12, 5 or 7 fail instead
// of crashing.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Stores the four needs as reals and leaves "savedAt" alone. A test of the catch-up must set that
// key itself or have it from an earlier save; without it the stored needs are ignored.
void storeNeeds(Defaults& d, double hu, double hy, double en, double ha) {
    d.setReal(QStringLiteral("hunger"), hu);
    d.setReal(QStringLiteral("hygiene"), hy);
    d.setReal(QStringLiteral("energy"), en);
    d.setReal(QStringLiteral("happiness"), ha);
}

// Builds a stored list in the given order. Piece i gets i as the last digit of its id's first
// group, x = 100 + 50 * i and variant i, so {"tree", "bed"} gives a tree at 100 with variant 0 and
// a bed at 150 with variant 1. The ids stay valid UUIDs only for up to ten pieces, as a two-digit
// i would make the first group nine digits long.
QByteArray furnitureJson(std::initializer_list<const char*> kinds) {
    QJsonArray list;
    int i = 0;
    for (const char* kind : kinds) {
        QJsonObject o;
        o.insert(QStringLiteral("id"), QStringLiteral("0000000%1-AAAA-4BBB-8CCC-DDDDDDDDDDDD").arg(i));
        o.insert(QStringLiteral("kind"), QString::fromLatin1(kind));
        o.insert(QStringLiteral("x"), 100.0 + 50 * i);
        o.insert(QStringLiteral("variant"), i);
        o.insert(QStringLiteral("fill"), 0.0);
        list.append(o);
        ++i;
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

} // namespace

// ---- restoring -------------------------------------------------------------------

TEST(CatRestore, CatchesUpAtAQuarterOfTheRatesForAtMostSixHours) {
    // Full rates per hour are 12 hunger, 8 hygiene and 5 happiness down and 180 energy up; the
    // catch-up uses a quarter. Two hours from 50 give hunger 50 - 12 * 2 / 4 = 44, while energy
    // would reach 140 and stops at 100. Ten days and six hours end alike, at hunger 50 - 12 * 6 /
    // 4 = 32. A date in the future counts as no time passed, so needs never run backwards.
    const struct {
        const char* name;
        std::optional<double> savedAgo; // none: no "savedAt" stored
        double hunger, hygiene, energy, happiness;
    } cases[] = {
        {"two hours", 2 * 3600, 44, 46, 100, 47.5},
        {"ten days, counted as six hours", 10 * 86400, 32, 38, 100, 42.5},
        {"exactly six hours", 6 * 3600, 32, 38, 100, 42.5},
        {"one minute", 60, 50 - 12 * 60 / 3600.0 / 4, 50 - 8 * 60 / 3600.0 / 4, 50 + 180 * 60 / 3600.0 / 4, 50 - 5 * 60 / 3600.0 / 4},
        {"saved one second in the future", -1, 50, 50, 50, 50},
        {"saved a day in the future", -86400, 50, 50, 50, 50},
        {"no savedAt: stored needs ignored", std::nullopt, 80, 90, 90, 70},
    };
    for (const auto& c : cases) {
        CatFixture f;
        storeNeeds(f.defaults, 50, 50, 50, 50);
        // Without "savedAt" the four stored fifties are not used at all: the last case expects a
        // new cat's 80, 90, 90 and 70.
        if (c.savedAgo)
            f.defaults.setReal(QStringLiteral("savedAt"), t0 - *c.savedAgo);
        auto cat = f.make();
        EXPECT_NEAR(cat->hunger, c.hunger, 1e-9) << c.name;
        EXPECT_NEAR(cat->hygiene, c.hygiene, 1e-9) << c.name;
        EXPECT_NEAR(cat->energy, c.energy, 1e-9) << c.name;
        EXPECT_NEAR(cat->happiness, c.happiness, 1e-9) << c.name;
    }
}

// The day since the save counts as six hours, so hunger would fall to 5 - 18 = -13 and is held at
// 0. Once "savedAt" is there, a need that is missing starts from 0 and not from the new cat's
// value; energy then climbs by 270 and is held at 100.
TEST(CatRestore, CatchUpNeverGoesBelowZeroAndMissingNeedsReadAsZero) {
    CatFixture f;
    f.defaults.setReal(QStringLiteral("hunger"), 5);
    f.defaults.setReal(QStringLiteral("savedAt"), t0 - 86400);
    auto cat = f.make();
    EXPECT_EQ(cat->hunger, 0);
    EXPECT_EQ(cat->hygiene, 0);
    EXPECT_EQ(cat->happiness, 0);
    EXPECT_EQ(cat->energy, 100);
}

TEST(CatRestore, StoredNeedsOutsideTheirScaleAreBroughtBackIntoIt) {
    CatFixture f;
    storeNeeds(f.defaults, 140, -20, 250, -1);
    // A save date five seconds ahead leaves no time to catch up, so the values below come from the
    // limits alone.
    f.defaults.setReal(QStringLiteral("savedAt"), t0 + 5);
    auto cat = f.make();
    EXPECT_EQ(cat->hunger, 100);
    EXPECT_EQ(cat->hygiene, 0);
    EXPECT_EQ(cat->energy, 100);
    EXPECT_EQ(cat->happiness, 0);
}

// One bad piece costs only itself: the good ones are still read, and the whole stored value is
// copied aside as it was. A bowl is different, since it is left out of the cat's furniture without
// counting as unreadable.
TEST(CatRestore, FurnitureIsReadPieceByPieceAndWhatCannotBeReadIsSetAside) {
    const QByteArray goodBed = R"({"id":"00000000-AAAA-4BBB-8CCC-DDDDDDDDDDDD","kind":"bed","x":1,"variant":0,"fill":0})";
    // Puts a readable bed in front of the piece under test, so a case also shows that the bed
    // survives its bad neighbour.
    auto withBed = [&](const char* piece) { return "[" + goodBed + "," + QByteArray(piece) + "]"; };
    const struct {
        const char* name;
        QByteArray stored;
        QStringList kinds;
        bool setAside;
    } cases[] = {
        {"bed, bowl, tree", furnitureJson({"bed", "bowl", "tree"}), {"bed", "tree"}, false},
        {"post", furnitureJson({"post"}), {"post"}, false},
        {"empty list", QByteArray("[]"), {}, false},
        {"unknown kind", furnitureJson({"bed", "sofa"}), {"bed"}, true},
        {"kind in another case", furnitureJson({"Bed"}), {}, true},
        {"not JSON", QByteArray("[{"), {}, true},
        {"not a list", QByteArray(R"({"id":"x"})"), {}, true},
        {"missing key", withBed(R"({"id":"10000000-AAAA-4BBB-8CCC-DDDDDDDDDDDD","kind":"tree","x":1,"variant":0})"), {"bed"}, true},
        {"id not a UUID", withBed(R"({"id":"bed-1","kind":"tree","x":1,"variant":0,"fill":0})"), {"bed"}, true},
        {"x as text",
         withBed(R"({"id":"10000000-AAAA-4BBB-8CCC-DDDDDDDDDDDD","kind":"tree","x":"1","variant":0,"fill":0})"),
         {"bed"},
         true},
        {"fractional variant",
         withBed(R"({"id":"10000000-AAAA-4BBB-8CCC-DDDDDDDDDDDD","kind":"tree","x":1,"variant":0.5,"fill":0})"),
         {"bed"},
         true},
        {"not an object", withBed("7"), {"bed"}, true},
    };
    for (const auto& c : cases) {
        CatFixture f;
        f.defaults.setBytes(QStringLiteral("furniture_v2"), c.stored);
        auto cat = f.make();
        QStringList kinds;
        for (const auto& piece : cat->furniture())
            kinds << furnitureKindText(piece.kind);
        EXPECT_EQ(kinds, c.kinds) << c.name;
        const QString aside = QStringLiteral("profile.setAside.furniture_v2");
        EXPECT_EQ(f.defaults.contains(aside), c.setAside) << c.name;
        // Saving replaces the stored list with the pieces that were read. The copy set aside must
        // still hold the old bytes afterwards, or the unreadable pieces would be lost here.
        cat->saveState();
        if (c.setAside) {
            EXPECT_EQ(f.defaults.bytes(aside), c.stored) << c.name;
        }
        // The next save writes what was read, nothing less.
        QStringList saved;
        // The list is read straight from the store, not through another cat, so a piece dropped
        // while loading cannot hide a wrong save.
        for (const auto& v : QJsonDocument::fromJson(f.defaults.bytes(QStringLiteral("furniture_v2"))).array())
            saved << v.toObject().value(QStringLiteral("kind")).toString();
        EXPECT_EQ(saved, c.kinds) << c.name;
    }
}

// The stored type matters apart from the value: the text "55" is used as 55 and is still set aside
// as text, because the next save writes a real over it. "clean" gives no number, so hygiene falls
// back to 90.
TEST(CatRestore, NeedsAndFurnitureOfAnotherKindAreSetAsideAndReadAsTheirNumber) {
    CatFixture f;
    f.defaults.setText(QStringLiteral("hunger"), QStringLiteral("55"));
    f.defaults.setText(QStringLiteral("hygiene"), QStringLiteral("clean"));
    f.defaults.setReal(QStringLiteral("energy"), 40);
    f.defaults.setReal(QStringLiteral("happiness"), 60);
    // Saved at the very instant the cat is made, so no catch-up blurs the exact comparisons below.
    f.defaults.setReal(QStringLiteral("savedAt"), t0);
    f.defaults.setText(QStringLiteral("furniture_v2"), QStringLiteral("a bed"));
    auto cat = f.make();
    EXPECT_EQ(cat->hunger, 55);
    EXPECT_EQ(cat->hygiene, 90); // no number: the new cat's
    EXPECT_EQ(cat->energy, 40);
    EXPECT_TRUE(cat->furniture->empty());
    EXPECT_EQ(f.defaults.text(QStringLiteral("profile.setAside.hunger")), QStringLiteral("55"));
    EXPECT_EQ(f.defaults.text(QStringLiteral("profile.setAside.hygiene")), QStringLiteral("clean"));
    EXPECT_EQ(f.defaults.text(QStringLiteral("profile.setAside.furniture_v2")), QStringLiteral("a bed"));
    // A need already stored as a real is read in place and leaves no copy behind.
    EXPECT_FALSE(f.defaults.contains(QStringLiteral("profile.setAside.energy")));
}

TEST(CatRestore, NeedsStoredAsNoNumberStartFromTheNewCatsValues) {
    // A file edited by hand: each need of a kind that holds no number. The
    // cat starts as a new one would (80, 90, 90, 70), not with empty bars;
    // what was stored is set aside.
    const struct {
        const char* name;
        // Stores something under the given key that cannot serve as a need. The infinite case has
        // the right type, real, and is refused for its value.
        std::function<void(Defaults&, const QString&)> store;
    } cases[] = {
        {"flag", [](Defaults& d, const QString& key) { d.setBool(key, true); }},
        {"word", [](Defaults& d, const QString& key) { d.setText(key, QStringLiteral("full")); }},
        {"list", [](Defaults& d, const QString& key) { d.setTextList(key, {QStringLiteral("50")}); }},
        {"infinite", [](Defaults& d, const QString& key) { d.setReal(key, INFINITY); }},
    };
    for (const auto& c : cases) {
        CatFixture f;
        for (const char* need : {"hunger", "hygiene", "energy", "happiness"})
            c.store(f.defaults, QString::fromLatin1(need));
        // With "savedAt" present the stored needs are really looked at. Left out, the cat would
        // start with 80, 90, 90 and 70 anyway and the test would prove nothing about the bad
        // values.
        f.defaults.setReal(QStringLiteral("savedAt"), t0);
        auto cat = f.make();
        EXPECT_EQ(cat->hunger, 80) << c.name;
        EXPECT_EQ(cat->hygiene, 90) << c.name;
        EXPECT_EQ(cat->energy, 90) << c.name;
        EXPECT_EQ(cat->happiness, 70) << c.name;
        EXPECT_TRUE(f.defaults.contains(QStringLiteral("profile.setAside.happiness"))) << c.name;
    }
}

// The tree is stored before the bed and must stay first; its id ending in 0 and x of 100, and the
// bed's variant of 1, show that the fields stay with their own piece.
TEST(CatRestore, KeepsStoredOrderAndFields) {
    CatFixture f;
    f.defaults.setBytes(QStringLiteral("furniture_v2"), furnitureJson({"tree", "bed"}));
    auto cat = f.make();
    ASSERT_EQ(cat->furniture->size(), 2u);
    const auto& tree = cat->furniture->at(0);
    EXPECT_EQ(tree.id, QStringLiteral("00000000-AAAA-4BBB-8CCC-DDDDDDDDDDDD"));
    EXPECT_EQ(tree.kind, FurnitureKind::tree);
    EXPECT_EQ(tree.x, 100);
    EXPECT_EQ(cat->furniture->at(1).variant, 1);
}

// ---- saving ----------------------------------------------------------------------

TEST(CatSave, WritesTheSixKeysAndFurnitureWithoutBowls) {
    CatFixture f;
    auto cat = f.make();
    cat->hunger = 12.5;
    cat->happiness = 99.25;
    // The bowl stands between two pieces that are kept, so the checks on index 0 and 1 also show
    // that the list closes up without a gap.
    cat->furniture = {Furniture{QStringLiteral("11111111-2222-4333-8444-555555555555"), FurnitureKind::bed, 200, 2, 0},
                      Furniture{QStringLiteral("21111111-2222-4333-8444-555555555555"), FurnitureKind::bowl, 300, 0, 25},
                      Furniture{QStringLiteral("31111111-2222-4333-8444-555555555555"), FurnitureKind::post, 400.5, 1, 0}};
    // Moves the clock by a fraction of a second; "savedAt" must hold t0 + 7.75 in full, while the
    // date in the widget's file has whole seconds only.
    f.clock.advance(7.75);
    cat->saveState();

    EXPECT_EQ(f.defaults.type(QStringLiteral("hunger")), Defaults::Type::Real);
    EXPECT_EQ(f.defaults.real(QStringLiteral("hunger")), 12.5);
    EXPECT_EQ(f.defaults.real(QStringLiteral("hygiene")), 90);
    EXPECT_EQ(f.defaults.real(QStringLiteral("energy")), 90);
    EXPECT_EQ(f.defaults.real(QStringLiteral("happiness")), 99.25);
    EXPECT_EQ(f.defaults.type(QStringLiteral("savedAt")), Defaults::Type::Real);
    EXPECT_EQ(f.defaults.real(QStringLiteral("savedAt")), t0 + 7.75);
    ASSERT_EQ(f.defaults.type(QStringLiteral("furniture_v2")), Defaults::Type::Bytes);

    const auto list = QJsonDocument::fromJson(f.defaults.bytes(QStringLiteral("furniture_v2"))).array();
    ASSERT_EQ(list.size(), 2);
    const auto bed = list.at(0).toObject();
    // QJsonObject gives its keys in sorted order, so this list is alphabetical whatever order they
    // were inserted in.
    EXPECT_EQ(bed.keys(), (QStringList{"fill", "id", "kind", "variant", "x"}));
    EXPECT_EQ(bed.value(QStringLiteral("id")).toString(), QStringLiteral("11111111-2222-4333-8444-555555555555"));
    EXPECT_EQ(bed.value(QStringLiteral("kind")).toString(), QStringLiteral("bed"));
    EXPECT_EQ(bed.value(QStringLiteral("x")).toDouble(), 200);
    EXPECT_EQ(bed.value(QStringLiteral("variant")).toInt(), 2);
    EXPECT_EQ(list.at(1).toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("post"));
    EXPECT_EQ(list.at(1).toObject().value(QStringLiteral("x")).toDouble(), 400.5);
}

// The inner block ends the first cat before the second is made, so only the store carries anything
// over. The bowl is not written and so does not come back.
TEST(CatSave, WhatIsSavedComesBackInTheNextRun) {
    CatFixture f;
    {
        auto cat = f.make();
        cat->hunger = 33;
        cat->furniture = {Furniture{QStringLiteral("11111111-2222-4333-8444-555555555555"), FurnitureKind::tree, 250, 1, 0},
                          Furniture{QStringLiteral("21111111-2222-4333-8444-555555555555"), FurnitureKind::bowl, 300, 0, 25}};
        cat->saveState();
    }
    auto again = f.make(); // same instant: no catch-up
    EXPECT_EQ(again->hunger, 33);
    ASSERT_EQ(again->furniture->size(), 1u);
    EXPECT_EQ(again->furniture->front(),
              (Furniture{QStringLiteral("11111111-2222-4333-8444-555555555555"), FurnitureKind::tree, 250, 1, 0}));
}

// The cat's own time never steps back (the app's clock goes on when the system
// clock is set back); what outlives the run says the date the user sees.
TEST(CatSave, TheSaveAndTheCatchUpReadTheWallClock) {
    CatFixture f;
    // The fixture's own clock stays at t0. Only this one stands a day earlier, so a date taken
    // from the wrong clock is a whole day off.
    ManualClock wall(t0 - 86400); // the system clock, set back a day
    CatServices services = f.services();
    services.wallClock = &wall;
    {
        CatBrain cat(services);
        cat.saveState();
    }
    EXPECT_EQ(f.defaults.real(QStringLiteral("savedAt")), t0 - 86400);
    const auto o = QJsonDocument::fromJson(readFile(f.files().sharedFile)).object();
    EXPECT_EQ(o.value(QStringLiteral("savedAt")).toString(), isoDateTime(t0 - 86400));

    // The next start, two hours later by the wall clock: two hours of catch-up.
    storeNeeds(f.defaults, 50, 50, 50, 50);
    // The wall clock now reads two hours after the save, which costs 6 hunger: 50 to 44. Measured
    // with the fixture's clock, a whole day would have passed, counted as six hours, and hunger
    // would be 32.
    wall.advance(2 * 3600);
    CatBrain again(services);
    EXPECT_NEAR(again.hunger, 44, 1e-9);
}

// ---- the widget's state file ---------------------------------------------------------

TEST(StateFile, IsCompactJsonWithTheSixKeysAndAnIsoDate) {
    // Compared byte for byte, so key order, spacing and number format all count. Fractions of a
    // second are cut, not rounded: 59.999 s is written as 59. These snapshots name no language and
    // the text has no "lang" key, unlike the file a running cat writes.
    const struct {
        StatSnapshot snapshot;
        const char* json;
    } cases[] = {
        {{44, 46, 100, 47.5, false, 1'800'000'000.0},
         R"({"energy":100,"happiness":47.5,"hunger":44,"hygiene":46,"savedAt":"2027-01-15T08:00:00Z","sleeping":false})"},
        {{0.125, 0, 99.99, 3, true, 1'800'000'059.999},
         R"({"energy":99.99,"happiness":3,"hunger":0.125,"hygiene":0,"savedAt":"2027-01-15T08:00:59Z","sleeping":true})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodeStatSnapshot(c.snapshot), QByteArray(c.json));
    EXPECT_EQ(isoDateTime(0), QStringLiteral("1970-01-01T00:00:00Z"));
    // A leap day in a year divisible by 100, with half a second that is dropped.
    EXPECT_EQ(isoDateTime(951782400.5), QStringLiteral("2000-02-29T00:00:00Z"));
}

TEST(StateFile, SleepingOnlyInTheSleepingState) {
    const struct {
        CatState state;
        bool sleeping;
    } cases[] = {{CatState::sleeping, true}, {CatState::lying, false}, {CatState::inBox, false}, {CatState::sitting, false}};
    for (const auto& c : cases) {
        CatFixture f;
        auto cat = f.make();
        cat->setState(c.state, 0);
        cat->pushWidgetSnapshot(false);
        const auto o = QJsonDocument::fromJson(readFile(f.files().sharedFile)).object();
        // The fallback is the opposite of what is expected, so a file without the key, or no file
        // at all, fails the check in both directions.
        EXPECT_EQ(o.value(QStringLiteral("sleeping")).toBool(!c.sleeping), c.sleeping) << catStateName(c.state).toStdString();
    }
}

TEST(StateFile, TheWidgetCopyIsWrittenOnlyOnceItsFolderExists) {
    CatFixture f;
    auto cat = f.make();
    const auto where = f.files();
    cat->pushWidgetSnapshot(false);
    EXPECT_FALSE(readFile(where.sharedFile).isEmpty());
    EXPECT_FALSE(QFile::exists(where.containerFolder)) << "the app never makes the widget's folder";

    QDir().mkpath(where.containerFolder);
    // Ten seconds after the first push is too early for another reload request, yet both files
    // must be written: the five-minute rule limits the requests, not the writing.
    f.clock.advance(10);
    cat->hunger = 12;
    cat->pushWidgetSnapshot(false);
    const QByteArray shared = readFile(where.sharedFile);
    EXPECT_EQ(readFile(where.containerFile()), shared);
    EXPECT_EQ(QJsonDocument::fromJson(shared).object().value(QStringLiteral("hunger")).toDouble(), 12);
}

TEST(StateFile, AFailedSharedWriteStopsNeitherTheWidgetCopyNorTheReload) {
    CatFixture f;
    auto cat = f.make();
    const auto where = f.files();
    QDir().mkpath(where.containerFolder);
    // A folder where the shared file should be: no write can replace it
    // (whatever rights the tests run with).
    QDir().mkpath(where.sharedFile);
    cat->hunger = 5;
    cat->pushWidgetSnapshot(false);
    EXPECT_TRUE(QFileInfo(where.sharedFile).isDir());
    EXPECT_EQ(QJsonDocument::fromJson(readFile(where.containerFile())).object().value(QStringLiteral("hunger")).toDouble(), 5);
    // This is the first push of the run, which asks for a reload even though the shared file could
    // not be written.
    EXPECT_EQ(f.widget.reloads, 1);
}

TEST(StateFile, APlantedLinkIsFollowedOnlyToARegularFile) {
    CatFixture f;
    auto cat = f.make();
    const auto where = f.files();
    // No push has run yet, so the folders must be made here for the links to have a place to
    // stand.
    QDir().mkpath(QFileInfo(where.sharedFile).absolutePath());
    QDir().mkpath(where.containerFolder);
    // The shared file is a link to a FIFO (a blocking write would wait for a
    // reader; a rename would replace it); the widget's copy links into
    // another folder, as dotfiles kept in a repository do.
    const QString fifo = f.dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, where.sharedFile));
    QDir().mkpath(f.dir.filePath(QStringLiteral("repo")));
    const QString kept = f.dir.filePath(QStringLiteral("repo/state.json"));
    // Opening for writing creates the empty file, so the link below leads to a regular file that
    // exists when the push comes.
    QFile(kept).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(kept, where.containerFile()));
    cat->hunger = 7;
    cat->pushWidgetSnapshot(false);
    // The pipe must still be a pipe and both links still links; the new state is found only behind
    // the link to the regular file. That the test gets this far shows the push did not wait on the
    // pipe.
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    EXPECT_TRUE(QFileInfo(where.sharedFile).isSymLink());
    EXPECT_TRUE(QFileInfo(where.containerFile()).isSymLink());
    EXPECT_EQ(QJsonDocument::fromJson(readFile(kept)).object().value(QStringLiteral("hunger")).toDouble(), 7);
}

// The pushes share one cat, so each row depends on the ones before it. At 605 s, 304 s have passed
// since the request at 301 s but only 299 s since the forced one at 306 s, so nothing is asked; at
// 607 s it is 301 s and the fourth request goes out.
TEST(StateFile, ReloadIsAskedAtMostEveryFiveMinutesUnlessForced) {
    CatFixture f;
    auto cat = f.make();
    const struct {
        double at; // seconds after creation
        bool force;
        int reloadsSoFar;
    } pushes[] = {
        {0, false, 1},                                     // the first push of a run always asks
        {10, false, 1},  {299, false, 1}, {300, false, 1}, // exactly 300 s is not more than 300
        {301, false, 2}, {306, true, 3},                   // forced: asks 5 s after the last request
        {320, false, 3}, {605, false, 3},                  // the window restarted at the forced request
        {607, false, 4},
    };
    for (const auto& p : pushes) {
        f.clock.set(t0 + p.at);
        cat->pushWidgetSnapshot(p.force);
        EXPECT_EQ(f.widget.reloads, p.reloadsSoFar) << "at " << p.at;
    }
    // The time kept is that of the last request made, not of the last push.
    EXPECT_EQ(cat->timers.lastWidgetReload, t0 + 607);
}

TEST(StateFile, TheSaveWritesTheFileAndFollowsTheReloadRule) {
    CatFixture f;
    auto cat = f.make();
    cat->startTimers();
    // The save at 310 s comes exactly 300 s after the first request, which is not more than 300,
    // so the second waits for the save at 320 s.
    f.scheduler.advance(600);
    // Saves at 10 s, 20 s, ... 600 s: reload requests at 10 s and 320 s.
    EXPECT_EQ(f.widget.reloads, 2);
    const auto o = QJsonDocument::fromJson(readFile(f.files().sharedFile)).object();
    EXPECT_EQ(o.keys(), (QStringList{"energy", "happiness", "hunger", "hygiene", "lang", "savedAt", "sleeping"}));
    EXPECT_EQ(o.value(QStringLiteral("lang")).toString(), L10n::rawValue(L10n::currentLanguage()));
    // A new language reaches the widget at once, with a reload of its own.
    const QString other = L10n::currentLanguage() == L10n::Lang::fr ? QStringLiteral("en") : QStringLiteral("fr");
    f.profile.setLanguage(other);
    // Only 280 s have passed since the request at 320 s, so the five-minute rule alone would have
    // held this one back.
    EXPECT_EQ(f.widget.reloads, 3);
    EXPECT_EQ(QJsonDocument::fromJson(readFile(f.files().sharedFile)).object().value(QStringLiteral("lang")).toString(), other);
    f.profile.setLanguage(QStringLiteral("tr"));
    // The object was parsed before the language changed, so this is the date of the save at 600 s.
    EXPECT_EQ(o.value(QStringLiteral("savedAt")).toString(), isoDateTime(t0 + 600));
}

TEST(CatSave, FurnitureThatCannotBeWrittenKeepsTheStoredList) {
    CatFixture f;
    const QByteArray before = furnitureJson({"bed"});
    f.defaults.setBytes(QStringLiteral("furniture_v2"), before);
    auto cat = f.make();
    // JSON has no number for NaN, so this list cannot be written in a form that reads back. The
    // list already stored must stay, rather than be replaced by one that lost its bed.
    cat->furniture.edit([](auto& list) { list.front().x = std::numeric_limits<double>::quiet_NaN(); });
    cat->hunger = 20;
    cat->saveState();
    EXPECT_EQ(f.defaults.bytes(QStringLiteral("furniture_v2")), before);
    EXPECT_EQ(f.defaults.real(QStringLiteral("hunger")), 20) << "the needs are written all the same";
}
