#pragma once

#include <QWidget>

#include <functional>

namespace zovaz {

class CatBrain;
class Clock;
class Extras;
class HomeState;
class Profile;

// The widgets of the market and achievements tabs. They hold nothing of their own:
// each is built from the profile, the switches and the window's state, and the
// window builds it again (`rebuild`) when any of these changed.
struct MarketContext {
    HomeState& state;
    Profile& profile;
    Extras& extras;
    CatBrain& brain;
    const Clock& clock;
    std::function<void()> rebuild; // asks the window to build the tab again, later
    int width = 536;
};

QWidget* buildMarketTab(const MarketContext& ctx);
QWidget* buildAchievementsTab(const MarketContext& ctx);
// The skin preview sheet over the whole window while the state holds a skin to
// preview; nullptr otherwise.
QWidget* buildSkinPreview(const MarketContext& ctx, QWidget* window);

} // namespace zovaz
