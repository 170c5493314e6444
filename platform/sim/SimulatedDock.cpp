#include "platform/sim/SimulatedDock.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace zovaz {

namespace {

DockItem itemFromJson(const QJsonObject& o) {
    DockItem item;
    item.title = o.value(QStringLiteral("title")).toString();
    item.kind = o.value(QStringLiteral("kind")).toString();
    item.minX = o.value(QStringLiteral("minX")).toDouble();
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
    if (stamp == stamp_ && size == size_ && (stamp.isValid() || !loaded_))
        return;
    stamp_ = stamp;
    size_ = size;
    running_ = trusted_ = true;
    orientation_.reset();
    items_.clear();
    QFile file(path_);
    loaded_ = false;
    if (!file.open(QIODevice::ReadOnly))
        return;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const QJsonObject root = doc.object();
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
    if (path_.isEmpty())
        return true;
    QJsonObject root;
    QFile in(path_);
    if (in.open(QIODevice::ReadOnly)) {
        const QJsonDocument doc = QJsonDocument::fromJson(in.readAll());
        if (doc.isObject())
            root = doc.object(); // keep what we do not know about
    }
    if (orientation_)
        root.insert(QStringLiteral("orientation"), *orientation_);
    else
        root.remove(QStringLiteral("orientation"));
    QSaveFile out(path_);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(root).toJson());
    if (!out.commit())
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
    if (prompt)
        ++prompts_;
    return trusted_;
}

std::vector<DockItem> SimulatedDock::readItems() {
    reloadIfChanged();
    ++reads_;
    if (!running_)
        return {};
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

bool SimulatedDock::restart() {
    ++restarts_;
    return running_;
}

void SimulatedDock::openSettings() { ++settingsOpened_; }

QString SimulatedDock::explanation() const {
    return QStringLiteral("Kedi, bir dosyadan okunan örnek bir Dock üzerinde yaşıyor; izin gerekmiyor.");
}

} // namespace zovaz
