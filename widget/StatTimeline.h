#pragma once

#include "widget/StatSnapshot.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zovaz::widget {

// What the widget shows from `date` on.
struct StatEntry {
    double date = 0; // seconds since 1970
    double hunger = 0;
    double hygiene = 0;
    double energy = 0;
    double happiness = 0;
    bool hasData = false; // false: no state file could be used, the needs are 0 and shown as none
    QString language{};   // the app's language, as its state file names it; empty: none
    bool operator==(const StatEntry&) const = default;
};

struct StatTimeline {
    QList<StatEntry> entries; // in date order
    double reloadAfter = 0;   // ask for a new timeline once this moment has passed

    // The entry to show at `now`: the last one whose date has come, else the first.
    const StatEntry& entryAt(double now) const;
};

// Turns the state file into timeline entries. It keeps nothing between calls;
// the clock and the reader are handed in so any moment and any files can be
// tried.
class Provider {
public:
    using Clock = std::function<double()>;
    using Reader = std::function<std::optional<StatSnapshot>()>;

    static constexpr int entryCount = 12;
    static constexpr double entrySpacing = 300;
    static constexpr double reloadDelay = 900;
    // A new cat's needs: shown in the placeholder.
    static constexpr double defaultHunger = 80;
    static constexpr double defaultHygiene = 90;
    static constexpr double defaultEnergy = 90;
    static constexpr double defaultHappiness = 70;

    explicit Provider(
        Clock clock, Reader reader = [] { return loadStatSnapshot(); });

    // The default needs at the current time, marked as data; reads no file.
    StatEntry placeholder() const;
    // The entry for now.
    StatEntry snapshot() const;
    // Twelve entries 300 s apart from now, to be reloaded after 900 s.
    StatTimeline timeline() const;
    // The file's needs held to 0 to 100 and aged to `date`; all 0 and no data
    // without a file.
    StatEntry entry(double date) const;

private:
    Clock clock_;
    Reader reader_;
};

// The user's preferred languages, most preferred first, as language tags
// ("en-GB"): $LANGUAGE's list, then $LC_ALL, $LC_MESSAGES, $LANG; the C and
// POSIX locales name no language.
QStringList preferredLanguages();
// The first two letters of the first preferred language, "tr" when there is none.
QString widgetLanguage(const QStringList& preferred);
QString widgetLanguage();
// The language --help answers in: the first preferred language when the widget
// has its texts, else English (a terminal's "C" locale included).
QString commandLineLanguage(const QStringList& preferred);
// The language an entry is shown in: the app's own when its state file names
// it, so the widget follows the app's choice; else the environment's.
QString entryLanguage(const StatEntry& entry);

// The widget's own table of texts, keyed by the Turkish text. A key or a
// language the table lacks gives the key itself.
QString widgetText(const QString& key, const QString& language);
QString widgetText(const QString& key);

} // namespace zovaz::widget
