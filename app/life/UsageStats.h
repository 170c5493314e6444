#pragma once

#include "app/model/ShellRecords.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace zovaz {

class Random;

// How long each application has been used, in seconds, keyed by the
// application's Dock title. For now it only answers the cat's questions about
// favourite icons; counting the frontmost application's use comes with the
// life services.
class UsageStats {
public:
    static UsageStats& shared();

    void addSeconds(const QString& app, double seconds);
    double totalSeconds(const QString& app) const { return seconds_.value(app, 0); }

    // One of the icons, picked with weight 1 + min(seconds of use, 36000) / 1800;
    // none for an empty list.
    std::optional<DockIcon> favouriteDockIcon(const std::vector<DockIcon>& icons, Random& random) const;
    // True when the icon's application is among the three most used.
    bool isTopApp(const DockIcon& icon) const;

    // The three most used applications, most used first, with whole minutes.
    struct TopApp {
        QString name;
        int minutes = 0;
        bool operator==(const TopApp&) const = default;
    };
    std::vector<TopApp> topApps() const;

private:
    QHash<QString, double> seconds_;
};

} // namespace zovaz
