// The simulated Dock's file as anything may have left it: read, then the Dock
// moved, which rewrites only the orientation.
#include "FuzzSupport.h"

#include "platform/core/SafeFile.h"
#include "platform/sim/SimulatedDock.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace zovaz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::scratch(QStringLiteral("dock.json"));
    fuzz::plant(path, data, size);
    const QByteArray before(reinterpret_cast<const char*>(data), qsizetype(size));
    SimulatedDock dock(path);
    // The results of these reads are not checked; they only have to get through any input without
    // stopping the run.
    dock.isRunning();
    dock.mayRead(false);
    dock.readItems();
    dock.orientation();
    const bool moved = dock.setOrientation(QStringLiteral("left"));
    const QByteArray after = readRegularFile(path, 1 << 24).data;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(before, &error);
    // Covers valid JSON that is no object too: for "[1]" the move must report failure and leave
    // every byte in place.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        fuzz::require(!moved && after == before, "a file that could not be read is left as it is");
        return 0;
    }
    fuzz::require(moved, "a readable file takes the new orientation");
    QJsonObject expected = doc.object();
    expected.insert(QStringLiteral("orientation"), QStringLiteral("left"));
    // Compared as parsed objects, so spacing and key order may differ. From {"a":1} the file must
    // come to hold "a" as 1 and "orientation" as "left", and nothing else.
    fuzz::require(QJsonDocument::fromJson(after).object() == expected, "only the orientation changes");
    return 0;
}
