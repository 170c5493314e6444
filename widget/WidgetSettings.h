#pragma once

#include "widget/RingViews.h"

#include <QPoint>
#include <QString>

#include <optional>

namespace zovaz::widget {

// What the widget remembers: where it stands and its size. One small JSON file
// of its own, {"x": 1200, "y": 40, "family": "small"}; a file that cannot be
// read gives the defaults (no position: the window picks one).
struct WidgetSettings {
    std::optional<QPoint> position;
    WidgetFamily family = WidgetFamily::systemSmall;
    bool operator==(const WidgetSettings&) const = default;

    // $XDG_CONFIG_HOME/zovaz-widget/settings.json (by default ~/.config/zovaz-widget/settings.json).
    static QString standardPath();
    static WidgetSettings load(const QString& path);
    // Atomic; creates the folder. False when it could not be written.
    bool save(const QString& path) const;
};

} // namespace zovaz::widget
