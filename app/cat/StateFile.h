#pragma once

#include <QByteArray>
#include <QString>

namespace zovaz {

// What the desktop widget is shown: the needs at one moment. The widget
// extrapolates them from savedAt on its own.
struct StatSnapshot {
    double hunger = 0;
    double hygiene = 0;
    double energy = 0;
    double happiness = 0;
    bool sleeping = false;
    double savedAt = 0; // seconds since 1970
    QString language{}; // the language the app shows, so the widget shows the same; none: not written
    bool operator==(const StatSnapshot&) const = default;
};

// The state file: one compact JSON object with the six keys "hunger",
// "hygiene", "energy", "happiness" (numbers), "sleeping" (true or false) and
// "savedAt" (UTC date and time in whole seconds, e.g. "2027-01-15T08:00:00Z"),
// and "lang" (the language's code, "tr" to "hi") when there is one.
QByteArray encodeStatSnapshot(const StatSnapshot& snapshot);
// The "savedAt" form: RFC 3339 in UTC, whole seconds (the fraction is dropped).
QString isoDateTime(double secondsSince1970);

// Where the state file goes.
//
// The shared copy lives in the user's own state directory, never in a folder
// other users can write to (they could plant a file or a link there). The
// widget's own copy is written only when the widget has made its folder.
// An empty path is not written.
struct StateFileLocations {
    QString sharedFile;      // created with its folder
    QString containerFolder; // written only when it exists

    // $XDG_STATE_HOME/zovaz/state.json (default ~/.local/state/zovaz/state.json),
    // and the widget's data folder $XDG_DATA_HOME/zovaz-widget
    // (default ~/.local/share/zovaz-widget), whose file is state.json.
    static StateFileLocations standard();
    QString containerFile() const;
};

// Writes both copies atomically; every failure is ignored (the widget then
// shows the last file it could read).
void writeStatSnapshot(const StatSnapshot& snapshot, const StateFileLocations& where);

} // namespace zovaz
