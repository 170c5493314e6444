#include "tests/support/SimCatWorld.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

using namespace zovaz;

namespace {

// A cat with `load` effects, furniture pieces and Dock icons around it, and a
// view-like observer on its change signal.
struct World : SimCatWorld<> {
    std::unique_ptr<CatBrain> cat;
    long notifications = 0;

    explicit World(int load, int shakes) : SimCatWorld<>(1) {
        QDir().mkpath(dir.filePath(QStringLiteral("widget")));
        recordsCues = false;
        cat = make();
        QObject::connect(cat.get(), &CatBrain::changed, [this] { ++notifications; });
        const double t = clock.now();
        std::vector<Effect> effects;
        std::vector<Furniture> furniture;
        std::vector<IconShake> iconShakes;
        for (int i = 0; i < load; ++i) {
            // Long-lived, so the load stays the same over the whole run.
            effects.push_back(Effect{random.uuid(), QStringLiteral("💖"), 100.0 + i, t, -70, 40, 1e9, 28});
            const auto kind = FurnitureKind(i % 3);
            furniture.push_back(Furniture{random.uuid(), kind, 80.0 + 4 * i, i % 4, 0});
            cat->dock.dockIcons.push_back(DockIcon::make(QStringLiteral("App %1").arg(i), {}, 90.0 + 4 * i, QRectF(70 + 4 * i, 0, 48, 48)));
        }
        for (int i = 0; i < shakes; ++i)
            iconShakes.push_back(IconShake{random.uuid(), cat->dock.dockIcons[std::size_t(i)], 4, t + 1e9});
        cat->effects = std::move(effects);
        cat->furniture = std::move(furniture);
        cat->iconShakes = std::move(iconShakes);
        cat->motion.lastTick = t;
    }
};

void tick(benchmark::State& state, int load, int shakes) {
    World w(load, shakes);
    for (auto _ : state) {
        w.clock.advance(1.0 / 30);
        w.cat->tick();
    }
    benchmark::DoNotOptimize(w.notifications);
    state.counters["notifications/tick"] = benchmark::Counter(double(w.notifications) / double(state.iterations()));
}

// A usual desktop: a few effects, beds and a tree, a dozen Dock icons.
void BM_TickTypical(benchmark::State& state) { tick(state, 12, 2); }
// Hundreds of effects, furniture pieces, Dock icons and shaking icons.
void BM_TickHeavy(benchmark::State& state) { tick(state, 400, 200); }

// One 10 s save: the defaults, the widget's two copies, the furniture list.
void BM_Save(benchmark::State& state) {
    World w(int(state.range(0)), 0);
    for (auto _ : state) {
        w.clock.advance(10);
        w.cat->saveState();
    }
}

// ---- behaviour -----------------------------------------------------------------

// The choice of the next activity for a cat with Dock icons and furniture: every
// rule is tried; the state it sets is undone so each round chooses afresh.
void BM_ChooseNextActivity(benchmark::State& state) {
    World w(12, 0);
    w.cat->hunger = 95;
    w.cat->hygiene = 95;
    w.cat->energy = 95;
    for (auto _ : state) {
        w.cat->chooseNextActivity();
        benchmark::DoNotOptimize(w.cat->state());
    }
}

// A lively tick: a ball rolling, a mouse running, food pouring and fish flying
// while the cat chases, over a Dock with a dozen icons and pieces.
void BM_TickBusy(benchmark::State& state) {
    World w(12, 2);
    w.cat->schedule.nextWeatherAt = Clock::distantFuture;
    auto refill = [&] {
        if (!w.cat->ball->has_value())
            w.cat->throwBall(true);
        if (!w.cat->mouse->has_value())
            w.cat->maybeSpawnMouse();
        if (w.cat->pours->empty())
            w.cat->feed(25);
        if (w.cat->fishes->empty())
            w.cat->dropQuitFish(600, 20);
    };
    for (auto _ : state) {
        refill();
        w.clock.advance(1.0 / 30);
        w.cat->tick();
    }
}

// The bunny visiting, the cuckoo chiming and the DJ playing at once, each
// started by the cat's own command, on a Dock wide enough for the three; the
// DJ first, since a visit or a chime keeps the cat from starting its set.
// The chime hides the cat, and a hidden cat stops its set: the three share the
// Dock for the first second, so every `sceneTicks` (1 s) the scene starts
// again on a new cat, outside the timing. The counters tell the share of ticks
// each one and all three were on.
constexpr int sceneTicks = 30;

std::unique_ptr<World> visitorsScene() {
    auto w = std::make_unique<World>(12, 0);
    CatBrain& cat = *w->cat;
    cat.schedule.nextWeatherAt = Clock::distantFuture;
    cat.dock.screenWidth = 1920;
    cat.dock.minX = 60;
    cat.dock.maxX = 1860;
    cat.x = 900;
    cat.desktop.musicPlaying = true; // the DJ plays to the desktop's music
    const bool dj = cat.startDJ(true);
    cat.startBunny();
    cat.startCuckoo(12, w->clock.now(), true);
    if (!dj || !cat.bunny->has_value() || !cat.cuckoo->has_value())
        qFatal("the visitors' scene did not start (DJ %d, bunny %d, cuckoo %d)", int(dj), int(cat.bunny->has_value()),
               int(cat.cuckoo->has_value()));
    return w;
}

void BM_TickBusyVisitors(benchmark::State& state) {
    auto w = visitorsScene();
    int ticks = 0;
    long together = 0, dj = 0, bunny = 0, cuckoo = 0;
    for (auto _ : state) {
        if (++ticks > sceneTicks) {
            state.PauseTiming();
            w = visitorsScene();
            ticks = 1;
            state.ResumeTiming();
        }
        w->clock.advance(1.0 / 30);
        w->cat->tick();
        together += w->cat->activity.djActive && w->cat->bunny->has_value() && w->cat->cuckoo->has_value();
        dj += w->cat->activity.djActive;
        bunny += w->cat->bunny->has_value();
        cuckoo += w->cat->cuckoo->has_value();
    }
    state.counters["dj"] = benchmark::Counter(double(dj) / double(state.iterations()));
    state.counters["bunny"] = benchmark::Counter(double(bunny) / double(state.iterations()));
    state.counters["cuckoo"] = benchmark::Counter(double(cuckoo) / double(state.iterations()));
    // The share of ticks with all three on the Dock: 1 when the scene holds.
    state.counters["together"] = benchmark::Counter(double(together) / double(state.iterations()));
}

// What the overlay asks of the cat on every frame: its strip, lift, tilt,
// opacity and accessories.
void BM_Presentation(benchmark::State& state) {
    World w(12, 0);
    w.extras.setAccessory(QStringLiteral("crown"));
    w.cat->roleAccessories = QStringList{QStringLiteral("beanie"), QStringLiteral("shades")};
    w.cat->icons.batKind = 3;
    w.cat->setState(CatState::battingIcon, 2.7);
    for (auto _ : state) {
        w.clock.advance(1.0 / 60);
        benchmark::DoNotOptimize(w.cat->animationName());
        benchmark::DoNotOptimize(w.cat->spriteLift());
        benchmark::DoNotOptimize(w.cat->spriteTilt());
        benchmark::DoNotOptimize(w.cat->isCatDrawn());
        benchmark::DoNotOptimize(w.cat->wornAccessories());
    }
}

} // namespace

BENCHMARK(BM_TickTypical);
BENCHMARK(BM_TickHeavy);
BENCHMARK(BM_Save)->Arg(3)->Arg(300);
BENCHMARK(BM_ChooseNextActivity);
BENCHMARK(BM_TickBusy);
BENCHMARK(BM_TickBusyVisitors);
BENCHMARK(BM_Presentation);
