#pragma once

#include "CatFixture.h"

#include "app/profile/Extras.h"

#include <QUuid>

namespace zovaz::test {

inline constexpr double tickStep = 1.0 / 30.0;

// Ticks the cat every 1/30 s of virtual time for `seconds`.
inline void runFor(CatFixture& f, CatBrain& cat, double seconds) {
    const int ticks = int(std::lround(seconds / tickStep));
    for (int i = 0; i < ticks; ++i) {
        f.clock.advance(tickStep);
        cat.tick();
    }
}

// Ticks until `done` holds or `limit` seconds have passed; true when it held.
template <class Done>
bool runUntil(CatFixture& f, CatBrain& cat, double limit, Done done) {
    const int ticks = int(std::lround(limit / tickStep));
    for (int i = 0; i < ticks; ++i) {
        if (done())
            return true;
        f.clock.advance(tickStep);
        cat.tick();
    }
    return done();
}

inline QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

inline Furniture piece(FurnitureKind kind, double x, double fill = 0) { return Furniture{newId(), kind, x, 0, fill}; }

inline void addPiece(CatBrain& cat, const Furniture& f) {
    cat.furniture.edit([&](auto& list) { list.push_back(f); });
}

// A calm cat: full, clean, rested and content, in the middle of a wide Dock,
// with no weather visit, mouse or side activity due for a long while.
inline void calm(CatBrain& cat) {
    cat.schedule.nextSickAt = Clock::distantFuture;
    cat.schedule.nextSceneAt = Clock::distantFuture;
    cat.schedule.nextHobbyAt = Clock::distantFuture;
    cat.schedule.nextBunnyAt = Clock::distantFuture;
    cat.extras().setCuckooOn(false);
    cat.hunger = 95;
    cat.hygiene = 95;
    cat.energy = 95;
    cat.happiness = 70;
    cat.schedule.nextWeatherAt = Clock::distantFuture;
    cat.schedule.nextMouseAt = Clock::distantFuture;
    cat.introPending = false;
}

} // namespace zovaz::test
