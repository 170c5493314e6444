// A stored room (the placed decorations) as anything may have left it.
#include "FuzzSupport.h"

#include "app/room/PlacedDecor.h"

using namespace zovaz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray stored(reinterpret_cast<const char*>(data), qsizetype(size));
    int skipped = 0;
    const QList<PlacedDecor> room = decodePlacedList(stored, &skipped);
    // What was read is written and read back the same, nothing skipped.
    int skippedAgain = 0;
    const QList<PlacedDecor> again = decodePlacedList(encodePlacedList(room), &skippedAgain);
    fuzz::require(skippedAgain == 0, "a written room reads back whole");
    fuzz::require(again.size() == room.size(), "a written room keeps every element");
    return 0;
}
