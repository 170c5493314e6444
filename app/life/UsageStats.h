#pragma once

#include "app/model/ShellRecords.h"
#include "platform/core/LifeSeams.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zovaz {

class Clock;
class Defaults;
class Random;

// How long each application has been used, in seconds, keyed by its desktop
// id: today and since the first launch, with the applications' names. Kept in
// the defaults under "usage." keys by save(); a fresh instance loads them.
class UsageStats {
public:
    // No defaults: an in-memory table (tools and tests); no clock: the day
    // never changes.
    explicit UsageStats(Defaults* defaults = nullptr, Clock* clock = nullptr);
    // The process-wide statistics, on Defaults::shared() and the system clock.
    static UsageStats& shared();

    // One tick of `seconds`: the front application earns them while the user
    // is active (input within the last 120 s) and it is not this application.
    void usageTick(double seconds, DesktopActivity& desktop);
    void saveUsage();

    // Credits `seconds` to an application directly (name = id).
    void addSeconds(const QString& app, double seconds);
    double totalSeconds(const QString& app) const { return total_.value(app, 0); }
    const QHash<QString, double>& today() const { return today_; }
    const QString& day() const { return day_; }

    // One of the icons, picked with weight 1 + min(seconds of use, 36000) / 1800;
    // none for an empty list. An icon's application is counted under its
    // desktop id with or without ".desktop", both spellings together.
    std::optional<DockIcon> favouriteDockIcon(const std::vector<DockIcon>& icons, Random& random) const;
    // True when the icon's application is among the three most used of all time.
    bool isTopApp(const DockIcon& icon) const;
    // The key an icon's application is counted under: the desktop id of the
    // entry it points at, else its title.
    static QString dockIconBundleID(const DockIcon& icon);

    // Today's three most used applications, most used first, with whole minutes.
    struct TopApp {
        QString name;
        int minutes = 0;
        bool operator==(const TopApp&) const = default;
    };
    std::vector<TopApp> topApps() const;

    // Called after every counted tick (the home card redraws).
    std::function<void()> changed;

private:
    QString todayDate() const;

    Defaults* defaults_;
    Clock* clock_;
    QHash<QString, double> today_;
    QHash<QString, double> total_;
    QHash<QString, QString> names_;
    QString day_;
};

} // namespace zovaz
