/*
 * Checks how the saved cat state is read back from disk and aged to a later moment, one stage at a
 * time: the date text, then the JSON record, then the choice between two copies on disk, then the
 * projection. Each reading stage rests on the one before, since a record whose date is refused
 * does not decode, and a copy that does not decode cannot win. The projection tests skip the files
 * and start from snapshots built in place. Tests that need files or environment variables set them
 * up themselves.
 */
#include "widget/StatSnapshot.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zovaz::widget;

namespace {

// Expected times come from Qt's own ISO parser and not from parseInternetDateTime, so the function
// under test does not vouch for itself. Callers end the text in Z, because Qt reads text without a
// zone as local time and the result would then depend on the machine.
double at(const char* iso) { return double(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch()); }

// Hunger fills the first marker, then both texts go in with one call, so a percent sign inside one
// of them can't be taken for a marker. savedAt is not checked, which lets callers build records
// that are sound except for their date.
QByteArray record(const char* savedAt, double hunger = 80, const char* extra = "") {
    return QStringLiteral(R"({"hunger":%1,"hygiene":90,"energy":90,"happiness":70,"sleeping":false,"savedAt":"%2"%3})")
        .arg(hunger)
        .arg(QString::fromLatin1(savedAt), QString::fromLatin1(extra))
        .toUtf8();
}

} // namespace

// The offset is taken off to reach UTC: 11:15 at +03:00 and 03:15 at -05:00 are both 08:15Z. The
// bare 1738311300 is that same instant in epoch seconds and is still refused, as only the text
// form counts.
TEST(WidgetDates, OnlyInternetDateTimesWithWholeSecondsAndAZoneAreRead) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"2025-01-31T08:15:00Z", at("2025-01-31T08:15:00Z")},
        {"2025-01-31T11:15:00+03:00", at("2025-01-31T08:15:00Z")},
        {"2025-01-31T03:15:00-05:00", at("2025-01-31T08:15:00Z")},
        {"2024-02-29T00:00:00Z", at("2024-02-29T00:00:00Z")},
        {"2025-01-31T08:15:00.250Z", std::nullopt}, // a fraction
        {"2025-01-31T08:15:00", std::nullopt},      // no zone
        {"2025-01-31 08:15:00Z", std::nullopt},
        {"2025-01-31t08:15:00z", std::nullopt},
        {"2025-01-31T08:15Z", std::nullopt},
        {"2025-02-30T08:15:00Z", std::nullopt}, // no such day
        {"2025-01-31T24:00:00Z", std::nullopt},
        {"2025-01-31T08:15:00+24:00", std::nullopt},
        {"1738311300", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseInternetDateTime(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(WidgetDecoder, IsStrictAboutTheSixKeysAndTheirTypes) {
    struct Case {
        const char* what;
        QByteArray json;
        bool decodes;
    };
    // The rows with a wrong type keep everything else valid, so the one bad value alone causes the
    // refusal. 1e400 is well-formed JSON but exceeds the largest double, about 1.8e308.
    const Case cases[] = {
        {"the app's form", record("2025-01-31T08:15:00Z"), true},
        {"whole numbers and more keys",
         R"({"hunger":80,"hygiene":90,"energy":90,"happiness":70,"sleeping":true,"savedAt":"2025-01-31T08:15:00Z","mood":"x"})", true},
        {"no sleeping", R"({"hunger":80,"hygiene":90,"energy":90,"happiness":70,"savedAt":"2025-01-31T08:15:00Z"})", false},
        {"savedAt a number", R"({"hunger":80,"hygiene":90,"energy":90,"happiness":70,"sleeping":false,"savedAt":1738311300})", false},
        {"a need as text", R"({"hunger":"80","hygiene":90,"energy":90,"happiness":70,"sleeping":false,"savedAt":"2025-01-31T08:15:00Z"})",
         false},
        {"a need null", R"({"hunger":null,"hygiene":90,"energy":90,"happiness":70,"sleeping":false,"savedAt":"2025-01-31T08:15:00Z"})",
         false},
        {"sleeping as 1", R"({"hunger":80,"hygiene":90,"energy":90,"happiness":70,"sleeping":1,"savedAt":"2025-01-31T08:15:00Z"})", false},
        {"a need too large for a number",
         R"({"hunger":1e400,"hygiene":90,"energy":90,"happiness":70,"sleeping":false,"savedAt":"2025-01-31T08:15:00Z"})", false},
        {"NaN", R"({"hunger":NaN,"hygiene":90,"energy":90,"happiness":70,"sleeping":false,"savedAt":"2025-01-31T08:15:00Z"})", false},
        {"an array", R"([80,90,90,70,false,"2025-01-31T08:15:00Z"])", false},
        {"cut short", record("2025-01-31T08:15:00Z").left(40), false},
        {"empty", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeStatSnapshot(c.json).has_value(), c.decodes) << c.what;

    // The keys are shuffled here, so values have to be matched by name and not by position.
    const auto s = decodeStatSnapshot(
        R"({"savedAt":"2025-01-31T08:15:00Z","sleeping":true,"happiness":70.25,"energy":12.5,"hygiene":90,"hunger":80.75})");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (StatSnapshot{80.75, 90, 12.5, 70.25, true, at("2025-01-31T08:15:00Z")}));
    EXPECT_EQ(decodeStatSnapshot(encodeStatSnapshot(*s)), s);
}

TEST(WidgetReader, TheNewestReadableCopyWinsAndTheSharedOneWinsATie) {
    struct Case {
        const char* what;
        // An absent value leaves the file out altogether, while an empty QByteArray makes a file
        // of zero bytes.
        std::optional<QByteArray> shared, own; // none: no file
        std::optional<double> hunger;          // of the snapshot read; none: no snapshot
    };
    // hunger doubles as a tag: 11, 22, 33 or 44 tells which copy was read.
    const QByteArray early = record("2025-01-31T10:00:00Z", 11), late = record("2025-01-31T10:00:10Z", 22);
    const QByteArray tie = record("2025-01-31T10:00:00Z", 33);
    // 13:00:10 at +03:00 is 10:00:10Z, ten seconds after early.
    const QByteArray lateInOtherZone = record("2025-01-31T13:00:10+03:00", 44);
    const Case cases[] = {
        {"neither file", std::nullopt, std::nullopt, std::nullopt},
        {"only the shared", early, std::nullopt, 11},
        {"only the own", std::nullopt, late, 22},
        {"the shared broken", QByteArray("{not json"), early, 11},
        {"the own broken", late, QByteArray(""), 22},
        {"both broken", QByteArray("[]"), record("2025-01-31T10:00:00"), std::nullopt},
        {"the own later", early, late, 22},
        {"the shared later", late, early, 22},
        {"a tie", early, tie, 11},
        {"the own later, told in another zone", early, lateInOtherZone, 44},
        {"a broken later file does not win", early, record("2025-01-31T10:00:10.5Z"), 11},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so a file from one row can't stand in for a missing one in
        // the next.
        QTemporaryDir dir;
        // The shared candidate is listed first, as statCandidates does too, and the tie row
        // expects its 11 and not 33.
        const QList<StatCandidate> candidates{{QStringLiteral("ortak"), dir.filePath(QStringLiteral("a/state.json"))},
                                              {QStringLiteral("kutu"), dir.filePath(QStringLiteral("b/state.json"))}};
        for (int i = 0; i < 2; ++i)
            if (const auto& data = i == 0 ? c.shared : c.own) {
                // Opening a QFile for writing does not create missing folders.
                QDir().mkpath(QFileInfo(candidates[i].path).absolutePath());
                // f goes out of scope before the load, which closes it and flushes the data.
                QFile f(candidates[i].path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(*data);
            }
        const auto s = loadStatSnapshot(candidates);
        EXPECT_EQ(s ? std::optional<double>(s->hunger) : std::nullopt, c.hunger) << c.what;
    }
}

TEST(WidgetReader, PassesOverWhatIsNotAPlainFile) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("a/state.json")); // a folder in the file's place
    QFile f(dir.filePath(QStringLiteral("b.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Spaces after the closing brace are still valid JSON, so it is the size that rules this file
    // out, not its content.
    f.write(record("2025-01-31T10:00:00Z", 5) + QByteArray(70 * 1024, ' ')); // far larger than ours
    // f lives on past the load, so it is closed by hand to get every byte into the file first.
    f.close();
    EXPECT_FALSE(loadStatSnapshot({{QStringLiteral("ortak"), dir.filePath(QStringLiteral("a/state.json"))},
                                   {QStringLiteral("kutu"), dir.filePath(QStringLiteral("b.json"))}}));
}

// The changed value must show in the second statCandidates call, so the folders can't be
// remembered from the first. The variables are unset at the end to keep later tests in the process
// away from these paths.
TEST(WidgetReader, FindsTheFilesInTheUsersStateAndDataFolders) {
    qputenv("XDG_STATE_HOME", "/tmp/s");
    qputenv("XDG_DATA_HOME", "/tmp/d");
    auto c = statCandidates();
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[0].label, QStringLiteral("ortak"));
    EXPECT_EQ(c[0].path, QStringLiteral("/tmp/s/zovaz/state.json"));
    EXPECT_EQ(c[1].label, QStringLiteral("kutu"));
    EXPECT_EQ(c[1].path, QStringLiteral("/tmp/d/zovaz-widget/state.json"));
    // A relative folder is not taken: the default under home is.
    qputenv("XDG_STATE_HOME", "relative");
    EXPECT_EQ(statCandidates()[0].path, QDir::homePath() + QStringLiteral("/.local/state/zovaz/state.json"));
    qunsetenv("XDG_STATE_HOME");
    qunsetenv("XDG_DATA_HOME");
}

// Per counted hour hunger loses 12, hygiene 8, energy 7 and happiness 5; asleep, energy rises
// instead. The first 300 s count in full and later ones a quarter, so 600 s count as 300 + 300 / 4
// = 375. The count stops at 5700 s, so ten hours and a day give the same hunger: 80 - 12 * 5700 /
// 3600 = 61. A date before savedAt, or NaN, leaves the needs as they were.
TEST(WidgetProjection, AgesTheNeedsAtAFullThenAQuarterRate) {
    const double t0 = at("2025-01-31T10:00:00Z");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const StatSnapshot awake{80, 90, 90, 70, false, t0};
    const StatSnapshot asleep{80, 90, 90, 70, true, t0};
    struct Case {
        const char* what;
        StatSnapshot from;
        double date;
        double hunger, hygiene, energy, happiness;
    };
    const Case cases[] = {
        {"no time", awake, t0, 80, 90, 90, 70},
        {"the clock set back", awake, t0 - 3600, 80, 90, 90, 70},
        {"a date that is not a number", awake, nan, 80, 90, 90, 70},
        {"300 s in full", awake, t0 + 300, 79, 90 - 8.0 / 12, 90 - 7.0 / 12, 70 - 5.0 / 12},
        {"600 s: 375 s counted", awake, t0 + 600, 80 - 12 * 375.0 / 3600, 90 - 8 * 375.0 / 3600, 90 - 7 * 375.0 / 3600,
         70 - 5 * 375.0 / 3600},
        {"10 h awake: 5700 s counted", awake, t0 + 36000, 61, 77.3333333, 78.9166667, 62.0833333},
        {"a day awake counts no more", awake, t0 + 86400, 61, 77.3333333, 78.9166667, 62.0833333},
        {"10 h asleep: rested", asleep, t0 + 36000, 61, 77.3333333, 100, 62.0833333},
        {"asleep above 100 comes down to 100", StatSnapshot{80, 90, 130, 70, true, t0}, t0 + 1, 80 - 12.0 / 3600, 90 - 8.0 / 3600, 100,
         70 - 5.0 / 3600},
        {"awake energy stops at 0", StatSnapshot{0.5, 0.1, 2, 0, false, t0}, t0 + 300 + 4 * 3300, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const StatSnapshot p = c.from.projected(c.date);
        // A tolerance is needed because some expected values are written to seven decimals only.
        EXPECT_NEAR(p.hunger, c.hunger, 1e-6) << c.what;
        EXPECT_NEAR(p.hygiene, c.hygiene, 1e-6) << c.what;
        EXPECT_NEAR(p.energy, c.energy, 1e-6) << c.what;
        EXPECT_NEAR(p.happiness, c.happiness, 1e-6) << c.what;
        EXPECT_EQ(p.sleeping, c.from.sleeping) << c.what;
        // savedAt becomes the date asked for, even one before the original. NaN is unequal to
        // itself, so EXPECT_EQ would fail on a correct result.
        if (std::isnan(c.date))
            EXPECT_TRUE(std::isnan(p.savedAt));
        else
            EXPECT_EQ(p.savedAt, c.date) << c.what;
    }
}
