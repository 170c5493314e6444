/*
 * Plays a Dock described by a JSON file that may be edited while the program runs. isRunning(),
 * orientation(), mayRead() and readItems() first call reloadIfChanged(), which reads the file
 * again when its time or size differs, and then answer from the cached fields. setOrientation()
 * goes through save(), which merges the value into the file, while restart() changes memory only.
 * With an empty path no file is touched and the fields stand as they are.
 */
#include "platform/sim/SimulatedDock.h"

#include "platform/core/SafeFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace zovaz {

namespace {

constexpr qint64 largestFile = 4 << 20;

DockItem itemFromJson(const QJsonObject& o) {
    DockItem item;
    item.title = o.value(QStringLiteral("title")).toString();
    item.kind = o.value(QStringLiteral("kind")).toString();
    item.minX = o.value(QStringLiteral("minX")).toDouble();
    // Without a `maxX` the item has no width: a `minX` of 40 gives 40 to 40.
    item.maxX = o.value(QStringLiteral("maxX")).toDouble(item.minX);
    item.minYTop = o.value(QStringLiteral("minYTop")).toDouble();
    item.height = o.value(QStringLiteral("height")).toDouble();
    const QString url = o.value(QStringLiteral("url")).toString();
    if (!url.isEmpty())
        item.url = QUrl(url);
    item.badge = o.value(QStringLiteral("badge")).toString();
    return item;
}

} // namespace

SimulatedDock::SimulatedDock(const QString& path) : path_(path) { reloadIfChanged(); }

void SimulatedDock::reloadIfChanged() const {
    if (path_.isEmpty())
        return;
    const QFileInfo info(path_);
    const QDateTime stamp = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    // The same time and size mean there is nothing to do. When the file has no valid time, that
    // holds only while nothing is loaded.
    if (stamp == stamp_ && size == size_ && (stamp.isValid() || !loaded_))
        return;
    // Noted before the read, so a file that cannot be read or parsed is not tried again on every
    // query, only once its time or size changes. Until then the values set below stand: running,
    // trusted, no orientation, no items.
    stamp_ = stamp;
    size_ = size;
    running_ = trusted_ = true;
    orientation_.reset();
    items_.clear();
    loaded_ = false;
    const FileRead file = readRegularFile(path_, largestFile);
    if (!file.ok())
        return;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const QJsonObject root = doc.object();
    // A key that is absent or not a boolean counts as true, here and for `trusted`.
    running_ = root.value(QStringLiteral("running")).toBool(true);
    trusted_ = root.value(QStringLiteral("trusted")).toBool(true);
    const QJsonValue orientation = root.value(QStringLiteral("orientation"));
    if (orientation.isString())
        orientation_ = orientation.toString();
    for (const QJsonValue& v : root.value(QStringLiteral("items")).toArray())
        if (v.isObject())
            items_.push_back(itemFromJson(v.toObject()));
    loaded_ = true;
}

bool SimulatedDock::save() const {
    // Without a file the orientation lives in memory alone, and that counts as saved.
    if (path_.isEmpty())
        return true;
    // Only the orientation changes: everything else the file holds is kept,
    // and a file that cannot be read or parsed is never written over.
    QJsonObject root;
    const FileRead in = readRegularFile(path_, largestFile);
    if (in.ok()) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(in.data, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return false;
        root = doc.object();
    } else if (in.status != FileRead::Status::missing) {
        // Only a missing file gets past this point with an empty object; the new file then holds
        // just the orientation.
        return false;
    }
    if (orientation_)
        root.insert(QStringLiteral("orientation"), *orientation_);
    else
        root.remove(QStringLiteral("orientation"));
    if (!writeFileAtomically(path_, QJsonDocument(root).toJson()))
        return false;
    stamp_ = QDateTime(); // read it again next time
    return true;
}

bool SimulatedDock::isRunning() const {
    reloadIfChanged();
    return running_;
}

std::optional<QString> SimulatedDock::orientation() const {
    reloadIfChanged();
    return orientation_;
}

bool SimulatedDock::mayRead(bool prompt) {
    reloadIfChanged();
    // The prompt is only counted; the answer is `trusted_` either way.
    if (prompt)
        ++prompts_;
    return trusted_;
}

std::vector<DockItem> SimulatedDock::readItems() {
    reloadIfChanged();
    ++reads_;
    if (!running_)
        return {};
    // A copy is sorted by left edge, so `items_` keeps the order of the file. The stable sort
    // leaves items with equal `minX` in that order.
    std::vector<DockItem> items = items_;
    std::stable_sort(items.begin(), items.end(), [](const DockItem& a, const DockItem& b) { return a.minX < b.minX; });
    return items;
}

bool SimulatedDock::setOrientation(const QString& position) {
    reloadIfChanged();
    if (!writable_)
        return false;
    orientation_ = position;
    return save();
}

void SimulatedDock::restart(std::function<void(bool)> done) {
    ++restarts_;
    // When `installed_` is false, `running_` keeps its value and is reported as it is. Nothing is
    // written to the file, so the next reload takes the file's `running` again.
    if (installed_)
        running_ = true;
    if (done)
        done(running_);
}

void SimulatedDock::openSettings() { ++settingsOpened_; }

QString SimulatedDock::explanation() const {
    return QStringLiteral("Kedi, bir dosyadan okunan örnek bir Dock üzerinde yaşıyor; izin gerekmiyor.");
}

} // namespace zovaz
