#pragma once

#include "app/model/ShellRecords.h"
#include "app/model/SpriteAnim.h"

#include <QString>

#include <optional>
#include <vector>

namespace zovaz {

class Defaults;

// A rising emoji or short text over the Dock.
struct Effect {
    QString id;
    QString emoji;
    double x = 0; // cat coordinates
    double born = 0;
    double startY = 0; // more negative is higher
    double rise = 0;
    double life = 0; // seconds; removed once its age reaches it
    double size = 0;
    bool operator==(const Effect&) const = default;
};

// The thrown ball or yarn ball.
struct Ball {
    double x = 0;
    double vx = 0;
    double y = 0;  // height above the Dock
    double vy = 0; // upwards positive
    int kicks = 0;
    std::optional<double> fadeStart; // none while in play
    bool yarn = false;
    bool operator==(const Ball&) const = default;
};

// Food falling into a bowl.
struct Pour {
    QString id;
    QString bowlID;
    double x = 0;
    double portion = 0;
    double born = 0;
    bool applied = false;
    bool operator==(const Pour&) const = default;
};

// A fish thrown into a bowl.
struct Fish {
    QString id;
    int variant = 0;
    double fromX = 0;
    double toX = 0;
    QString bowlID;
    double portion = 0;
    double born = 0;     // may lie in the future
    double duration = 0; // flight time, seconds
    bool applied = false;
    bool operator==(const Fish&) const = default;
};

// The entry jump.
struct Intro {
    double startX = 0;
    double landX = 0;
    double topH = 0;
    double born = 0;
    bool operator==(const Intro&) const = default;
};

// The running toy mouse.
struct Mouse {
    double x = 0;
    double dir = 1; // +1 right, -1 left
    double born = 0;
    double burstUntil = 0;
    double nextBurst = 0;
    double turnUntil = 0;
    bool operator==(const Mouse&) const = default;
};

// A Dock icon being shaken.
struct IconShake {
    QString id;
    DockIcon icon;
    int kind = 0;    // 0 to 3: the bat that caused it; 4: the cuckoo
    double born = 0; // may lie a little in the future
    bool operator==(const IconShake&) const = default;
};

// A skin's extra move.
struct SpecialMove {
    SpriteAnim anim;
    double duration = 0;
    bool flies = false;
    bool operator==(const SpecialMove&) const = default;
};

enum class FurnitureKind { bed, post, tree, bowl };
QString furnitureKindText(FurnitureKind kind);
// "bed", "post", "tree" or "bowl"; anything else gives no value.
std::optional<FurnitureKind> furnitureKindFromText(const QString& text);

// A piece standing on the Dock.
struct Furniture {
    QString id; // upper-case UUID
    FurnitureKind kind = FurnitureKind::bed;
    double x = 0;
    int variant = 0;
    double fill = 0; // food in a bowl
    bool operator==(const Furniture&) const = default;
};

// What the cat keeps in the user defaults between runs: its needs, when they
// were saved, and the furniture (bowls are never kept).
struct SavedCat {
    double hunger = 0;
    double hygiene = 0;
    double energy = 0;
    double happiness = 0;
    std::optional<double> savedAt;                   // none: no needs were saved
    std::optional<std::vector<Furniture>> furniture; // none: no furniture was saved
};
// Reads what the last run saved. The furniture is read piece by piece: a piece
// that cannot be read is left out and the others kept. Whatever could not be
// read as saved (a piece, a need stored as text, ...) is copied aside first
// ("profile.setAside.<key>"), since the next save writes over it. A missing
// need reads as 0; one stored as something that is no number takes its value
// in `fresh`, the new cat's.
SavedCat readSavedCat(Defaults& defaults, const SavedCat& fresh);
// Writes the needs and the time; the furniture too unless a piece cannot be
// written (a position or fill that is not a finite number), in which case the
// stored list is kept.
void writeSavedCat(Defaults& defaults, const SavedCat& cat);

// The tray menu's figures: the needs as whole numbers (halves away from
// zero) and the model's switches, derived from the model (CatBrain::menuStats).
struct MenuStats {
    int hunger = 0;
    int hygiene = 0;
    int energy = 0;
    int happiness = 0;
    bool dockTracked = false;
    bool dockHorizontal = true;
    bool focus = false;
    bool carrier = false;
    bool editing = false;
    bool dockEdit = false;
    QString lastQuit;
    bool autoScale = true;
    ToyMode toy = ToyMode::none;
    bool operator==(const MenuStats&) const = default;
};

// Lifetimes of the short-lived things around the cat.
inline constexpr double pourLifetime = 2.7;
inline constexpr double fishAfterLanding = 0.25;
inline constexpr double yarnTrailLinger = 6.5;
double iconShakeLifetime(int kind);
inline bool pourAlive(const Pour& p, double now) { return now - p.born < pourLifetime; }
inline bool fishAlive(const Fish& f, double now) { return now - f.born < f.duration + fishAfterLanding; }
inline bool iconShakeAlive(const IconShake& s, double now) { return now - s.born < iconShakeLifetime(s.kind); }
inline bool effectAlive(const Effect& e, double now) { return now - e.born < e.life; }

} // namespace zovaz
