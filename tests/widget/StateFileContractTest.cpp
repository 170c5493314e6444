// The app writes the state file, the widget reads it: they share no code, so
// this holds them to one format and one pair of places.
#include "app/cat/StateFile.h"
#include "app/localisation/L10n.h"
#include "platform/core/CommandLine.h"
#include "widget/StatSnapshot.h"
#include "widget/StatTimeline.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct XdgFolders {
    QTemporaryDir dir;
    XdgFolders() {
        qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    }
    ~XdgFolders() {
        qunsetenv("XDG_STATE_HOME");
        qunsetenv("XDG_DATA_HOME");
    }
};

} // namespace

TEST(StateFileContract, TheWidgetReadsWhatTheAppWritesWhereItWritesIt) {
    XdgFolders xdg;
    const zovaz::StateFileLocations where = zovaz::StateFileLocations::standard();
    const auto candidates = zovaz::widget::statCandidates();
    ASSERT_EQ(candidates.size(), 2);
    EXPECT_EQ(candidates[0].path, where.sharedFile);
    EXPECT_EQ(candidates[1].path, where.containerFile());
    EXPECT_EQ(QDir(zovaz::widget::widgetDataFolder()).absolutePath(), QDir(where.containerFolder).absolutePath());

    struct Case {
        zovaz::StatSnapshot written;
        double savedAtRead; // whole seconds
    };
    const Case cases[] = {
        {{80, 90, 90, 70, false, 1'800'000'000}, 1'800'000'000},
        {{12.345678901, 0, 100, 99.99, true, 1'800'000'000.75}, 1'800'000'000},
        {{0.001, 100, 0, 50.5, false, 0}, 0},
        {{130, 0, 0, 0, true, 4'102'444'800}, 4'102'444'800}, // 2100
    };
    for (const Case& c : cases) {
        zovaz::writeStatSnapshot(c.written, where);
        const auto read = zovaz::widget::loadStatSnapshot();
        ASSERT_TRUE(read) << zovaz::encodeStatSnapshot(c.written).toStdString();
        EXPECT_EQ(*read, (zovaz::widget::StatSnapshot{c.written.hunger, c.written.hygiene, c.written.energy, c.written.happiness,
                                                      c.written.sleeping, c.savedAtRead}));
        // The encodings agree byte for byte where nothing is dropped.
        zovaz::StatSnapshot whole = c.written;
        whole.savedAt = c.savedAtRead;
        EXPECT_EQ(zovaz::widget::decodeStatSnapshot(zovaz::encodeStatSnapshot(whole)), read);
    }
}

TEST(StateFileContract, TheWidgetLearnsTheAppsLanguage) {
    XdgFolders xdg;
    const zovaz::StateFileLocations where = zovaz::StateFileLocations::standard();
    zovaz::StatSnapshot s{50, 50, 50, 50, false, 1'800'000'000, QStringLiteral("fr")};
    zovaz::writeStatSnapshot(s, where);
    EXPECT_EQ(zovaz::widget::loadStatSnapshot()->language, QStringLiteral("fr"));
    // A file without one (an older app) leaves the widget to the environment.
    s.language.clear();
    zovaz::writeStatSnapshot(s, where);
    EXPECT_EQ(zovaz::widget::loadStatSnapshot()->language, QString());
    // A code the widget does not know is passed over, the file still read.
    const auto odd = zovaz::widget::decodeStatSnapshot(
        R"({"hunger":1,"hygiene":2,"energy":3,"happiness":4,"sleeping":false,"savedAt":"2027-01-15T08:00:00Z","lang":"de"})");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->language, QString());
}

TEST(StateFileContract, TheWidgetsFolderGetsTheSecondCopyAndTheNewerCopyWins) {
    XdgFolders xdg;
    const zovaz::StateFileLocations where = zovaz::StateFileLocations::standard();
    zovaz::writeStatSnapshot({10, 10, 10, 10, false, 1'800'000'000}, where);
    EXPECT_FALSE(QFile::exists(where.containerFile())); // the widget has not made its folder yet
    ASSERT_TRUE(QDir().mkpath(zovaz::widget::widgetDataFolder()));
    zovaz::writeStatSnapshot({20, 20, 20, 20, false, 1'800'000'010}, where);
    ASSERT_TRUE(QFile::exists(where.containerFile()));
    // The shared copy alone is written again with an earlier time: the later copy still wins.
    zovaz::writeStatSnapshot({30, 30, 30, 30, false, 1'800'000'005}, {where.sharedFile, QString()});
    const auto read = zovaz::widget::loadStatSnapshot();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->hunger, 20);
}

// Qt's lines of the command line are said in the app's and the widget's own
// tables (which share no code): every one in every language, the same words in
// both, and in English exactly as Qt writes them.
TEST(StateFileContract, BothProgramsTranslateQtsCommandLineLines) {
    using zovaz::L10n::Lang;
    const std::pair<Lang, const char*> languages[] = {
        {Lang::en, "en"}, {Lang::es, "es"}, {Lang::fr, "fr"}, {Lang::zh, "zh"}, {Lang::hi, "hi"}};
    for (const QString& base : zovaz::commandLineBaseTexts())
        for (const auto& [lang, code] : languages) {
            const QString app = zovaz::L10n::translate(base, lang);
            EXPECT_NE(app, base) << code << ": " << base.toStdString();
            EXPECT_EQ(zovaz::widget::widgetText(base, QString::fromLatin1(code)), app) << code << ": " << base.toStdString();
        }
    const QString lines[] = {QStringLiteral("Usage: %1"), QStringLiteral("Displays help on commandline options."),
                             QStringLiteral("Unknown option '%1'.")};
    for (const QString& qt : lines) {
        bool found = false;
        for (const QString& base : zovaz::commandLineBaseTexts())
            found |= zovaz::L10n::translate(base, Lang::en) == qt;
        EXPECT_TRUE(found) << qt.toStdString();
    }
}
