#pragma once

#include "app/cat/CatBrain.h"
#include "app/life/Companion.h"
#include "app/life/UsageStats.h"
#include "app/partner/PartnerService.h"
#include "app/profile/Extras.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"
#include "platform/sim/RecordingWidgetHost.h"

#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

namespace zovaz {

// A cat's whole world on virtual time, for the tests, the benchmarks and
// zovaz-sim: clock and scheduler, the random source R (built from the
// constructor's arguments), in-memory defaults, its own profile, switches,
// partner service, house, widget host and usage statistics, and state-file
// folders under a temporary directory. The sound cues the cat plays are
// recorded in `cues`.
template <class R = Random>
struct SimCatWorld {
    // The clock starts on a full hour: the cuckoo clock is switched off until
    // a test or tool turns it on, so that the first tick does not chime.
    template <class... RandomArgs>
    explicit SimCatWorld(RandomArgs&&... randomArgs) : random(std::forward<RandomArgs>(randomArgs)...) {
        extras.setCuckooOn(false);
    }
    SimCatWorld(const SimCatWorld&) = delete;
    SimCatWorld& operator=(const SimCatWorld&) = delete;

    ManualClock clock{1'800'000'000.0};
    ManualScheduler scheduler{clock};
    R random;
    Defaults defaults; // in memory: nothing of the user's is read or written
    MemoryLoginItem login;
    Profile profile{defaults, clock, login};
    Extras extras{defaults};
    PartnerService partner;
    HouseState house;
    RecordingWidgetHost widget;
    UsageStats usage;
    QTemporaryDir dir;
    std::vector<CatState> cues;
    // Whether the cat writes its state files (under dir) and its sound cues
    // are recorded; both are read when the cat is made.
    bool writesStateFiles = true;
    bool recordsCues = true;

    StateFileLocations files() const {
        return {dir.filePath(QStringLiteral("state/zovaz/state.json")), dir.filePath(QStringLiteral("widget"))};
    }

    CatServices services() {
        return CatServices{
            .clock = clock,
            .scheduler = scheduler,
            .random = random,
            .defaults = &defaults,
            .profile = &profile,
            .extras = &extras,
            .partner = &partner,
            .house = &house,
            .widgetHost = &widget,
            .stateFiles = writesStateFiles ? files() : StateFileLocations{},
            .soundCue =
                recordsCues ? std::function<void(CatState)>([this](CatState s) { cues.push_back(s); }) : std::function<void(CatState)>(),
        };
    }

    std::unique_ptr<CatBrain> make() { return std::make_unique<CatBrain>(services()); }
};

} // namespace zovaz
