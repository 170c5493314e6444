#pragma once

#include "app/house/HouseController.h"
#include "app/house/HouseHint.h"
#include "app/house/HousePanelContent.h"

#include <functional>
#include <memory>

namespace zovaz {

class CatBrain;
class Clock;
class HouseState;
class Profile;
class Scheduler;
class X11Desktop;

// The house on the X11 desktop: the controller, what its panel shows, and its
// hint. A click opens the room and calls the cat out of the house.
class HouseShell {
public:
    HouseShell(X11Desktop& desktop, Profile& profile, HouseState& state, CatBrain& brain, const Clock& clock, Scheduler& scheduler,
               std::function<void()> openRoom);
    ~HouseShell();

    HouseController& controller() { return *controller_; }
    HousePanelContent& content() { return *content_; }

private:
    std::unique_ptr<HouseController> controller_;
    std::unique_ptr<HousePanelContent> content_;
    std::unique_ptr<HouseHint> hint_;
};

} // namespace zovaz
