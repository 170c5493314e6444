#pragma once

#include "app/art/CatOverlayView.h"
#include "app/cat/CatBrain.h"
#include "app/partner/PartnerService.h"
#include "app/profile/Extras.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"

#include <QImage>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace zovaz {

// A cat and its overlay on virtual time, with nothing of the user's read or
// written: the stage of the headless renderer and of the overlay's picture
// tests. Build one, set it up from a fixture or run it, then take pictures.
class OverlayStage {
public:
    // 08:10 in UTC on a winter morning: off the full hour, so no cuckoo chime
    // takes the cat away from a fixture's first frames.
    static constexpr double start = 1'800'000'600.0;

    explicit OverlayStage(quint64 seed = 1);
    ~OverlayStage();

    // Sets the model from a fixture (see tools/zovaz-render/README.md). Returns
    // false with a message in `error` when the fixture cannot be read.
    bool apply(const QJsonObject& fixture, QString* error);
    static std::optional<QJsonObject> readFixture(const QString& path, QString* error);

    // Runs the cat's own timers for `seconds` of virtual time.
    void run(double seconds);

    // The overlay at the current virtual time, `backdrop` adding a grey Dock
    // band below the panel for looking at.
    QImage picture(bool backdrop = false);
    QSize panelSize() const;

    ManualClock clock{start};
    ManualScheduler scheduler{clock};
    Random random;
    Defaults defaults;
    MemoryLoginItem login;
    std::unique_ptr<Profile> profile;
    std::unique_ptr<Extras> extras;
    PartnerService partner;
    HouseState house;
    std::unique_ptr<CatBrain> cat;
    std::unique_ptr<CatOverlayView> overlay;
};

} // namespace zovaz
