#pragma once

#include "platform/core/LifeSeams.h"

#include <vector>

namespace zovaz {

// Reads the events of every enabled calendar of evolution-data-server. It
// lives in a module of its own (libzovaz-eds-calendar.so): libecal and the
// libraries under it are loaded only once the calendar is used, not by every
// start of the app. Made and used on one thread.
class EdsCalendarReader {
public:
    virtual ~EdsCalendarReader() = default;
    // The events starting between the two times; empty when nothing could be read.
    virtual std::vector<CalendarEvent> read(double from, double to) = 0;
    // Stops a read under way and every later one; may be called from any thread.
    virtual void cancel() = 0;
};

// The module's one entry point, by this name: a new reader, owned by the caller.
using EdsCalendarReaderMaker = EdsCalendarReader* (*)();
inline constexpr char edsCalendarReaderEntry[] = "zovaz_make_eds_calendar_reader";

} // namespace zovaz
