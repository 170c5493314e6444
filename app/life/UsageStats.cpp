#include "app/life/UsageStats.h"

#include "platform/core/Random.h"

#include <algorithm>

namespace zovaz {

UsageStats& UsageStats::shared() {
    static UsageStats instance;
    return instance;
}

void UsageStats::addSeconds(const QString& app, double seconds) {
    if (seconds > 0)
        seconds_[app] += seconds;
}

std::optional<DockIcon> UsageStats::favouriteDockIcon(const std::vector<DockIcon>& icons, Random& random) const {
    if (icons.empty())
        return std::nullopt;
    auto weight = [this](const DockIcon& icon) {
        return 1.0 + std::min(totalSeconds(icon.title), 36000.0) / 1800.0;
    };
    double total = 0;
    for (const auto& icon : icons)
        total += weight(icon);
    double pick = random.randomInRange(0, total);
    for (const auto& icon : icons) {
        pick -= weight(icon);
        if (pick < 0)
            return icon;
    }
    return icons.back();
}

bool UsageStats::isTopApp(const DockIcon& icon) const {
    const double mine = totalSeconds(icon.title);
    if (mine <= 0)
        return false;
    // Among the three most used: fewer than three applications used longer.
    int longer = 0;
    for (auto it = seconds_.constBegin(); it != seconds_.constEnd(); ++it)
        if (it.value() > mine)
            ++longer;
    return longer < 3;
}

std::vector<UsageStats::TopApp> UsageStats::topApps() const {
    std::vector<std::pair<QString, double>> all(seconds_.constKeyValueBegin(), seconds_.constKeyValueEnd());
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::vector<TopApp> top;
    for (std::size_t i = 0; i < all.size() && i < 3; ++i)
        top.push_back({all[i].first, int(all[i].second / 60)});
    return top;
}

} // namespace zovaz
