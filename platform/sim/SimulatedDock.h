#pragma once

#include "platform/core/Dock.h"

#include <QDateTime>
#include <QString>

namespace zovaz {

// A dock described by a JSON file, for tests and for machines without Plank:
//
//   { "running": true, "trusted": true, "orientation": "bottom",
//     "items": [ { "title": "Files", "kind": "application",
//                  "minX": 300, "maxX": 348, "minYTop": 840, "height": 48,
//                  "url": "file:///usr/share/applications/files.desktop",
//                  "badge": "2" } ] }
//
// Every field may be left out ("running" and "trusted" default to true, a
// missing "orientation" means never set). The file is read again whenever it
// changes, and moving the dock writes the new orientation back into it.
// Without a file the dock lives in memory and tests script it directly.
class SimulatedDock final : public Dock {
public:
    SimulatedDock() = default;
    explicit SimulatedDock(const QString& path);

    bool isRunning() const override;
    bool isInstalled() const override { return installed_; }
    std::optional<QString> orientation() const override;
    bool mayRead(bool prompt) override;
    std::vector<DockItem> readItems() override;
    bool setOrientation(const QString& position) override;
    void restart(std::function<void(bool ok)> done = {}) override;
    void openSettings() override;
    QString explanation() const override;
    bool answersWhole() const override { return answersWhole_; }
    bool hidden() const override { return hidden_; }

    // Scripting.
    void setRunning(bool running) { running_ = running; }
    // A dock program that is not installed cannot be started; an installed
    // one that is not running starts when restarted.
    void setInstalled(bool installed) { installed_ = installed; }
    void setTrusted(bool trusted) { trusted_ = trusted; }
    void setOrientationValue(std::optional<QString> value) { orientation_ = std::move(value); }
    void setItems(std::vector<DockItem> items) { items_ = std::move(items); }
    void setWritable(bool writable) { writable_ = writable; }
    // A dock whose readings are all or nothing (as Plank's are); false by default.
    void setAnswersWhole(bool whole) { answersWhole_ = whole; }
    // A dock hidden away (auto-hide) until told otherwise.
    void setHidden(bool hidden) { hidden_ = hidden; }
    // What the shell asked of it.
    int reads() const { return reads_; }
    int restarts() const { return restarts_; }
    int prompts() const { return prompts_; }
    int settingsOpened() const { return settingsOpened_; }
    // False when the file could not be read or parsed (the dock then reads empty).
    bool loaded() const { return loaded_; }

private:
    void reloadIfChanged() const;
    bool save() const;

    QString path_;
    mutable QDateTime stamp_;
    mutable qint64 size_ = -1;
    mutable bool loaded_ = true;
    mutable bool running_ = true;
    mutable bool trusted_ = true;
    mutable std::optional<QString> orientation_;
    mutable std::vector<DockItem> items_;
    bool installed_ = true;
    bool writable_ = true;
    bool answersWhole_ = false;
    bool hidden_ = false;
    int reads_ = 0;
    int restarts_ = 0;
    int prompts_ = 0;
    int settingsOpened_ = 0;
};

} // namespace zovaz
