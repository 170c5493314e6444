#pragma once

#include "app/cat/CatBrain.h"
#include "app/home/HomeView.h"
#include "app/life/UsageStats.h"
#include "app/partner/PartnerService.h"
#include "app/photo/CatPhoto.h"
#include "app/photo/PhotoAlbum.h"
#include "app/profile/Extras.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"

#include <QImage>
#include <QList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace zovaz {

// A home window on its own: a cat, a profile and switches on in-memory defaults and
// virtual time, and the HomeView over them (the user onboarded, unless the test
// says otherwise). The render tool and the window's tests
// share it. Texts are shown in the language given to setLanguage().
class HomeStage {
public:
    explicit HomeStage(std::optional<int> visibleHeight = 900);
    ~HomeStage();

    void setLanguage(const QString& raw);
    // Runs the events waiting (a rebuild after a language change, layouts).
    void settle();
    // The Dock's move for the card: answers `dockMoves` (true: the Dock got to the bottom).
    std::function<void(std::function<void(bool)>)> moveDock();

    // Another view over the same world, showing `state` (none: a state of its
    // own), given the store `settings` (none: `defaults`).
    std::unique_ptr<HomeView> makeView(HomeState* state = nullptr, Defaults* settings = nullptr);

    // The view as it is drawn now (laid out and polished first).
    QImage picture();

    ManualClock clock{1'800'000'000.0};
    ManualScheduler scheduler{clock};
    ScriptedRandom random{7};
    Defaults defaults;
    MemoryLoginItem login;
    Profile profile{defaults, clock, login};
    Extras extras{defaults};
    PartnerService partner;
    HouseState house;
    UsageStats usage;
    // The album in a folder of its own; the photos' clipboard copies are kept here.
    QTemporaryDir photoHome;
    std::unique_ptr<PhotoAlbum> album;
    QList<QImage> clipboard;
    std::unique_ptr<PhotoDesk> desk;
    std::unique_ptr<CatBrain> brain;
    std::unique_ptr<HomeView> view;

    // What the welcome's Dock check answers, and how often it was asked to start Plank
    // (a start makes the Dock ready).
    DockReadiness dockReadiness = DockReadiness::ready;
    int dockStarts = 0;
    std::function<DockReadiness()> readDock();
    std::function<void()> startDock();

    // Results the simulated Dock move gives, first to last (then success).
    std::vector<bool> dockMoves;
    int dockMoveCalls = 0;

private:
    std::optional<int> visibleHeight_;
};

} // namespace zovaz
