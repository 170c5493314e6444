#pragma once

#include <QDateTime>

namespace zovaz {

// The local date and time at `t` (seconds since 1970). The zone's offset from
// UTC is looked up once a minute (and again when TZ changes): each look-up
// reads the zone's file from the disk again, and a zone changes its offset
// only at the start of a minute. The cat asks on every frame.
QDateTime localTimeAt(double t);

} // namespace zovaz
