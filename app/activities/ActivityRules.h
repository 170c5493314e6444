#pragma once

#include <QStringList>

#include <optional>

namespace zovaz {

// Which seasonal acts fit a month (1-12), or the month of a time in the
// user's calendar: winter a snowman or snowballs, spring flowers, summer ice
// cream or sunbathing, autumn none (it has the leaf pile).
QStringList seasonalActKinds(int month);
QStringList seasonalActKinds(double now);

// Desktop ids (other desktops' bundle identifiers among them) that the
// activities look for in the Dock, in priority order.
const QStringList& weatherAppIds();
const QStringList& clockAppIds();
const QStringList& browserAppIds();
const QStringList& assistantAppIds();

// The cuckoo's pop timeline: each pop takes 1.6 s after a lead-in of 1 s.
struct CuckooPhase {
    double height = 0; // how far the head is out, 0 to 1
    bool out = false;  // fully out
};
CuckooPhase cuckooPopPhase(int n, double t);
// The pop under way t seconds after the start; none before the first and after the last.
std::optional<int> cuckooPopsDone(int n, double t);
// The number of pops for an hour 0-23 on a 12-hour dial.
int cuckooPops(int hour);

} // namespace zovaz
