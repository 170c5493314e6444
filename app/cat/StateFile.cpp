/*
 * Encodes the cat's needs as compact JSON and writes the same bytes to up to two places. The paths
 * come from the XDG variables or their defaults under the home directory, and the time stamp is
 * cut to whole seconds on the way. Nothing here reports a failure: the next write simply tries
 * again.
 */
#include "app/cat/StateFile.h"

#include "platform/core/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace zovaz {

namespace {

QString xdgDir(const char* variable, const char* fallbackUnderHome) {
    QString base = qEnvironmentVariable(variable);
    // Unset, empty and relative values all take the default: XDG_STATE_HOME=state gives
    // ~/.local/state, not a folder under the working directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1Char('/') + QString::fromLatin1(fallbackUnderHome);
    return base;
}

} // namespace

QString isoDateTime(double secondsSince1970) {
    // floor() rounds down before 1970 too: -0.5 becomes -1, where a plain cast would give 0.
    const auto whole = qint64(std::floor(secondsSince1970));
    return QDateTime::fromSecsSinceEpoch(whole, Qt::UTC).toString(Qt::ISODate);
}

QByteArray encodeStatSnapshot(const StatSnapshot& s) {
    QJsonObject o;
    o.insert(QStringLiteral("hunger"), s.hunger);
    o.insert(QStringLiteral("hygiene"), s.hygiene);
    o.insert(QStringLiteral("energy"), s.energy);
    o.insert(QStringLiteral("happiness"), s.happiness);
    o.insert(QStringLiteral("sleeping"), s.sleeping);
    o.insert(QStringLiteral("savedAt"), isoDateTime(s.savedAt));
    if (!s.language.isEmpty())
        o.insert(QStringLiteral("lang"), s.language);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

StateFileLocations StateFileLocations::standard() {
    return {xdgDir("XDG_STATE_HOME", ".local/state") + QStringLiteral("/zovaz/state.json"),
            xdgDir("XDG_DATA_HOME", ".local/share") + QStringLiteral("/zovaz-widget")};
}

QString StateFileLocations::containerFile() const {
    return containerFolder.isEmpty() ? QString() : containerFolder + QStringLiteral("/state.json");
}

void writeStatSnapshot(const StatSnapshot& snapshot, const StateFileLocations& where) {
    // Written again every ten seconds and only read by the widget: not worth a
    // flush of the disk each time.
    const QByteArray data = encodeStatSnapshot(snapshot);
    if (!where.sharedFile.isEmpty()) {
        // mkpath() creates missing parents as well and succeeds when the folder is already there.
        QDir().mkpath(QFileInfo(where.sharedFile).absolutePath());
        writeFileAtomically(where.sharedFile, data, nullptr, AtomicWrite::unsynced);
    }
    // The folder is tested and not created, since its presence is the sign that the widget is in
    // use.
    if (!where.containerFolder.isEmpty() && QFileInfo::exists(where.containerFolder))
        writeFileAtomically(where.containerFile(), data, nullptr, AtomicWrite::unsynced);
}

} // namespace zovaz
