#pragma once

#include "app/art/CatOverlayView.h"
#include "app/cat/CatBrain.h"
#include "tests/support/SimCatWorld.h"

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
    // Makes the panel as tall as the app's shell makes it for the speech
    // bubble up (one of several lines may need more than the usual height).
    void fitPanelToBubble();

    // The overlay at the current virtual time, `backdrop` adding a grey Dock
    // band below the panel for looking at.
    QImage picture(bool backdrop = false);
    QSize panelSize() const;

    // The cat's simulated world, the same as the cat tests' and zovaz-sim's,
    // with its clock set to `start`, the cuckoo clock on, and no state file,
    // widget or sound. Its parts under their short names:
    SimCatWorld<> world;
    ManualClock& clock = world.clock;
    ManualScheduler& scheduler = world.scheduler;
    Random& random = world.random;
    Defaults& defaults = world.defaults;
    Profile* const profile = &world.profile;
    Extras* const extras = &world.extras;
    PartnerService& partner = world.partner;
    HouseState& house = world.house;
    std::unique_ptr<CatBrain> cat;
    std::unique_ptr<CatOverlayView> overlay;
};

} // namespace zovaz
