// The user defaults file as anything may have left it, read by the store, the
// profile and the cat, saved, and read again.
#include "FuzzSupport.h"

#include "app/cat/CatBrain.h"
#include "app/life/Companion.h"
#include "app/partner/PartnerService.h"
#include "app/profile/Extras.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"

using namespace zovaz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The state file goes to the scratch folder, never the user's own.
    static const bool stateAside = qputenv("XDG_STATE_HOME", QFile::encodeName(fuzz::scratch(QStringLiteral("state"))));
    fuzz::require(stateAside, "the state folder is set aside");
    const QString path = fuzz::scratch(QStringLiteral("defaults.json"));
    fuzz::plant(path, data, size);
    ManualClock clock;
    {
        Defaults defaults(path);
        MemoryLoginItem login;
        Profile profile(defaults, clock, login);
        Extras extras(defaults);
        ManualScheduler scheduler(clock);
        ScriptedRandom random(7);
        PartnerService partner;
        HouseState house;
        {
            CatBrain cat(CatServices{
                .clock = clock,
                .scheduler = scheduler,
                .random = random,
                .defaults = &defaults,
                .profile = &profile,
                .extras = &extras,
                .partner = &partner,
                .house = &house,
                .widgetHost = nullptr,
                .stateFiles = {},
                .soundCue = {},
            });
            cat.saveState();
        }
        profile.addBones(1);
        defaults.flush();
        if (!defaults.setAsidePath().isEmpty() && defaults.setAsidePath() != path)
            QFile::remove(defaults.setAsidePath());
    }
    // Whatever was written reads back whole.
    Defaults again(path);
    fuzz::require(!again.problems().contains(Defaults::Problem::setAside), "the saved file reads back");
    return 0;
}
