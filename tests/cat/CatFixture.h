#pragma once

#include "app/profile/Extras.h"
#include "app/cat/CatBrain.h"
#include "app/profile/Profile.h"
#include "app/life/Companion.h"
#include "app/partner/PartnerService.h"
#include "app/room/HouseState.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"
#include "platform/core/MemoryLoginItem.h"
#include "platform/sim/RecordingWidgetHost.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace zovaz::test {

// A cat on virtual time, with its own in-memory defaults, switches, partner
// service, widget host and state-file folders under a temporary directory.
struct CatFixture {
    ManualClock clock{1'800'000'000.0};
    ManualScheduler scheduler{clock};
    ScriptedRandom random{42};
    Defaults defaults;
    MemoryLoginItem login;
    Profile profile{defaults, clock, login};
    Extras extras{defaults};
    PartnerService partner;
    HouseState house;
    RecordingWidgetHost widget;
    QTemporaryDir dir;
    std::vector<CatState> cues;

    StateFileLocations files() const {
        return {dir.filePath(QStringLiteral("state/zovaz/state.json")),
                dir.filePath(QStringLiteral("widget"))};
    }

    std::unique_ptr<CatBrain> make() {
        return std::make_unique<CatBrain>(CatServices{
            .clock = clock,
            .scheduler = scheduler,
            .random = random,
            .defaults = &defaults,
            .profile = &profile,
            .extras = &extras,
            .partner = &partner,
            .house = &house,
            .widgetHost = &widget,
            .stateFiles = files(),
            .soundCue = [this](CatState s) { cues.push_back(s); },
            .pasteboardChangeCount = {},
        });
    }
};

} // namespace zovaz::test
