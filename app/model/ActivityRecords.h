#pragma once

#include "app/model/ShellRecords.h"

#include <QString>

#include <optional>

namespace zovaz {

// A prop standing on the Dock line beside the cat.
struct HobbyProp {
    QString id;   // fresh for every prop placed
    QString kind; // the pixel sprite that draws it: "book", "turntable", "cuckoo", ...
    double x = 0; // centre, cat coordinates
    double lift = 0;
    double scale = 1;
    bool operator==(const HobbyProp&) const = default;
};

// A visiting bunny.
struct Bunny {
    enum class Phase { peeking, throwing, hopping, eating, playing, returning, leaving };
    Phase phase = Phase::peeking;
    double phaseStart = 0;
    double cageX = 0;
    double foodX = 0;
    int foodKind = 0;
    int style = 0;
    double x = 0;
    bool facingRight = true;
    bool visible = false;
    bool catArrived = false;
    bool catPlaying = false;
    double lastHeart = 0;
    double playCenter = 0;
    bool operator==(const Bunny&) const = default;
};

// One running cuckoo chime.
struct CuckooState {
    double x = 0;
    double born = 0;
    int n = 1;                    // pops, 1 to 12
    std::optional<DockIcon> icon; // none for a chime of the clock prop
    bool landed = false;
    bool operator==(const CuckooState&) const = default;
};

// A visiting animal.
struct Guest {
    QString id;
    QString emoji;
    int kind = 0; // 0 butterfly, 1 bird, 2 ladybug
    double x = 0;
    double y = 0;
    double vx = 0;
    double phase = 0;
    double born = 0;
    bool noticed = false;
    bool leaving = false;
    bool operator==(const Guest&) const = default;
};

} // namespace zovaz
