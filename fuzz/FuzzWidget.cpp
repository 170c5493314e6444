// The state file as the stats widget reads it: whatever decodes must hold
// sane needs, age to sane needs at any date, and survive a round trip.
#include "FuzzSupport.h"

#include "widget/StatSnapshot.h"

#include <cmath>
#include <cstring>

using namespace zovaz::widget;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using zovaz::fuzz::require;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<StatSnapshot> snap = decodeStatSnapshot(bytes);
    // The text read as a date on its own, too.
    if (const auto date = parseInternetDateTime(QString::fromUtf8(bytes)))
        require(std::isfinite(*date), "a date read is a finite time");
    if (!snap)
        return 0;
    for (double v : {snap->hunger, snap->hygiene, snap->energy, snap->happiness, snap->savedAt})
        require(std::isfinite(v), "decoded needs and dates are finite");
    require(decodeStatSnapshot(encodeStatSnapshot(*snap)) == snap, "what is written reads back the same");
    // Aged to a date taken from the input: before, at and long after the save.
    double offset = 0;
    if (size >= sizeof offset)
        std::memcpy(&offset, data + size - sizeof offset, sizeof offset);
    for (double date : {snap->savedAt - 1, snap->savedAt, snap->savedAt + 86400 * 30.0, snap->savedAt + offset}) {
        const StatSnapshot aged = snap->projected(date);
        for (double v : {aged.hunger, aged.hygiene, aged.energy, aged.happiness})
            require(!std::isnan(v), "aged needs are numbers");
    }
    return 0;
}
