#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The stats widget is a program of its own: it shares no code with the app,
// only the state file the app writes. This is the widget's own reading of it.
namespace zovaz::widget {

// The needs at one moment, as the app wrote them. Times are seconds since 1970.
struct StatSnapshot {
    double hunger = 0;
    double hygiene = 0;
    double energy = 0;
    double happiness = 0;
    bool sleeping = false; // the cat was asleep when the record was written
    double savedAt = 0;
    QString language{}; // the app's language ("tr", "en", "es", "fr", "zh", "hi"); empty when the file names none
    bool operator==(const StatSnapshot&) const = default;

    // The needs aged to `date`: the first 300 s count in full, later time at a
    // quarter, at most 6 h of it; a date before savedAt (the clock set back)
    // or not a number ages nothing.
    StatSnapshot projected(double date) const;
};

// An RFC 3339 date and time with whole seconds and a zone ("Z" or "+03:00"),
// e.g. 2025-01-31T08:15:00Z. Anything else (a fraction, no zone, a bare
// number, an impossible date) gives none.
std::optional<double> parseInternetDateTime(const QString& text);
QString formatInternetDateTime(double secondsSince1970);

// Strict: a JSON object with the six keys "hunger", "hygiene", "energy",
// "happiness" (finite numbers), "sleeping" (true or false) and "savedAt" (a
// date as above), and optionally "lang", the language the app shows (one of
// the six codes; any other value is passed over); further keys are ignored.
// Anything else gives none.
std::optional<StatSnapshot> decodeStatSnapshot(const QByteArray& json);
// The same keys, compact.
QByteArray encodeStatSnapshot(const StatSnapshot& snapshot);

// One place the state file may be.
struct StatCandidate {
    QString label; // "ortak": the app's own copy; "kutu": the copy in the widget's folder
    QString path;
};

// The widget's folder: $XDG_DATA_HOME/zovaz-widget (by default
// ~/.local/share/zovaz-widget). The app writes its second copy here only when
// the folder exists, so the widget makes it when it starts.
QString widgetDataFolder();

// Built anew from the environment on each call, in this order:
// "ortak" $XDG_STATE_HOME/zovaz/state.json (by default ~/.local/state/zovaz/state.json)
// and "kutu" <widgetDataFolder()>/state.json.
QList<StatCandidate> statCandidates();

// Reads every candidate (no cache) and gives the snapshot saved last; on a
// tie the earlier candidate wins; a file that cannot be read or decoded is
// passed over. None when no candidate gives a snapshot. Never fails.
std::optional<StatSnapshot> loadStatSnapshot(const QList<StatCandidate>& candidates);
std::optional<StatSnapshot> loadStatSnapshot();

} // namespace zovaz::widget
