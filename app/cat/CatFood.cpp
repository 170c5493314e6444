// Food reaches the cat through bowls on the Dock: the user's feed pours a
// portion into one, a quitting application throws a fish into one. Both add
// their food only when they land. Bowls are made on demand and taken away ten
// minutes after food last arrived.
#include "app/cat/CatBrain.h"

#include "app/life/Achievements.h"
#include "app/profile/Profile.h"
#include "platform/core/Random.h"

#include <algorithm>

namespace zovaz {

namespace {

constexpr double pourLands = 1.7;
constexpr double bowlCapacity = 100;
constexpr double bowlKeep = 600;
constexpr int pourLimit = 3;
constexpr int fishLimit = 3;
constexpr double fishFlight = 1.15;
constexpr double fishStagger = 0.9;

// Adds food to the bowl with this id; false when the bowl is gone.
bool fillBowl(CatBrain& cat, const QString& bowlID, double portion, double now, double* bowlX = nullptr) {
    auto pieces = cat.furniture.get();
    auto it = std::find_if(pieces.begin(), pieces.end(), [&](const Furniture& f) { return f.id == bowlID; });
    if (it == pieces.end())
        return false;
    it->fill = std::min(bowlCapacity, it->fill + portion);
    if (bowlX)
        *bowlX = it->x;
    cat.furniture = std::move(pieces);
    cat.care.bowlExpireAt = now + bowlKeep;
    return true;
}

} // namespace

void CatBrain::feed(double portion) {
    wakeUp();
    if (!firstBowl())
        placeBowl();
    const Furniture* bowl = firstBowl();
    if (!bowl)
        return;
    if (int(pours->size()) >= pourLimit)
        return;
    const QString bowlID = bowl->id;
    const double bowlX = bowl->x;
    profile().addToCounter(counters::feeds, 1);
    Pour pour{random().uuid(), bowlID, bowlX, portion, now(), false};
    pours.edit([&](auto& list) { list.push_back(std::move(pour)); });
}

void CatBrain::placeBowl() {
    const double lo = dock.minX;
    const double hi = std::max(dock.maxX, dock.minX + 1);
    const double side = random().randomInRange(0, 1) < 0.5 ? 1 : -1;
    double candidate = x + side * random().uniform(160, 300);
    if (candidate < lo || candidate > hi)
        candidate = x - side * random().uniform(160, 300);
    candidate = std::max(lo, std::min(candidate, hi));
    const int variant = int(random().integer(0, 3));
    Furniture bowl{random().uuid(), FurnitureKind::bowl, candidate, variant, 0};
    furniture.edit([&](auto& list) { list.push_back(std::move(bowl)); });
}

void CatBrain::keepBowlsOnDock() {
    // The cat set its bowls on the Dock: when the Dock grows shorter they move
    // in with its end instead of standing in the air beyond it.
    const double lo = dock.minX;
    const double hi = std::max(dock.maxX, dock.minX);
    const auto outside = [&](const Furniture& f) { return f.kind == FurnitureKind::bowl && (f.x < lo || f.x > hi); };
    if (std::none_of(furniture->begin(), furniture->end(), outside))
        return;
    furniture.edit([&](auto& list) {
        for (auto& piece : list)
            if (outside(piece))
                piece.x = std::clamp(piece.x, lo, hi);
    });
}

void CatBrain::updatePours(double t) {
    if (pours->empty()) {
        if (care.bowlExpireAt && t > *care.bowlExpireAt) {
            furniture.edit([](auto& list) { std::erase_if(list, [](const Furniture& f) { return f.kind == FurnitureKind::bowl; }); });
            care.bowlExpireAt.reset();
        }
        return;
    }
    // Land the pours that are due; the list is written back only when one
    // landed or one expired.
    auto list = pours.get();
    bool changed = false;
    for (auto& pour : list) {
        if (t - pour.born >= pourLands && !pour.applied) {
            pour.applied = true;
            changed = true;
            fillBowl(*this, pour.bowlID, pour.portion, t);
        }
    }
    const auto before = list.size();
    std::erase_if(list, [t](const Pour& p) { return !pourAlive(p, t); });
    if (changed || list.size() != before)
        pours = std::move(list);
}

void CatBrain::updateFishes(double t) {
    if (fishes->empty())
        return;
    auto list = fishes.get();
    bool changed = false;
    for (auto& fish : list) {
        if (fish.applied || t - fish.born < fish.duration)
            continue;
        fish.applied = true;
        changed = true;
        double bowlX = 0;
        if (fillBowl(*this, fish.bowlID, fish.portion, t, &bowlX))
            addEffect(QStringLiteral("✨"), bowlX, -45, 30, 0.9, 36);
    }
    const auto before = list.size();
    std::erase_if(list, [t](const Fish& f) { return !fishAlive(f, t); });
    if (changed || list.size() != before)
        fishes = std::move(list);
}

void CatBrain::dropQuitFish(std::optional<double> iconX, double portion) {
    if (!firstBowl())
        placeBowl();
    const Furniture* bowl = firstBowl();
    if (!bowl)
        return;
    const QString bowlID = bowl->id;
    const double bowlX = bowl->x;

    double from = 0;
    if (iconX)
        from = *iconX;
    else if (!dock.dockIcons.empty())
        from = dock.dockIcons[std::size_t(std::clamp<std::int64_t>(random().integer(0, std::int64_t(dock.dockIcons.size()) - 1), 0,
                                                                   std::int64_t(dock.dockIcons.size()) - 1))]
                   .x;
    else
        from = random().uniform(dock.minX, std::max(dock.maxX, dock.minX + 1));

    const double t = now();
    if (int(fishes->size()) >= fishLimit) {
        // Enough fish in the air: the food goes straight into the bowl.
        fillBowl(*this, bowlID, portion, t);
        return;
    }
    const double start = std::max(care.nextFishAt, t);
    care.nextFishAt = start + fishStagger;
    Fish fish{random().uuid(), int(random().integer(0, 3)), from, bowlX, bowlID, portion, start, fishFlight, false};
    fishes.edit([&](auto& list) { list.push_back(std::move(fish)); });
}

} // namespace zovaz
