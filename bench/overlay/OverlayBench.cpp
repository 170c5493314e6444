// One frame of the cat's overlay with a busy scene (furniture, food, fish, a
// mouse, the wand, effects, snow, the pill, a bubble and the edit banner) on a
// screen-wide panel: what the 30 Hz tick costs the panel.
#include "OverlayStage.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace zovaz;

namespace {

QGuiApplication& app() {
    static int argc = 1;
    static char name[] = "bench_overlay";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication a(argc, argv);
    return a;
}

std::unique_ptr<OverlayStage> busyStage(double width) {
    app();
    auto stage = std::make_unique<OverlayStage>();
    QString error;
    const auto fixture = OverlayStage::readFixture(QStringLiteral(ZOVAZ_RENDER_FIXTURES "/busy.json"), &error);
    if (!fixture || !stage->apply(*fixture, &error))
        qFatal("busy fixture: %s", qPrintable(error));
    stage->cat->setScreenWidth(width);
    stage->cat->startTimers();
    return stage;
}

// The tick's frame: the model moves 1/30 s, the overlay finds what changed and
// repaints that region of the panel's picture.
void changedRegionFrame(OverlayStage& stage, QImage& target) {
    const QSizeF panel(stage.panelSize());
    stage.scheduler.advance(1.0 / 30);
    const QRegion dirty = stage.overlay->changedRegion(panel, stage.clock.now());
    QPainter p(&target);
    p.setClipRegion(dirty);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(target.rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    stage.overlay->paint(p, panel, dirty, stage.clock.now());
    p.end();
    benchmark::DoNotOptimize(target.constBits());
}

// The tick's frame: the model moves 1/30 s, the overlay finds what changed and
// repaints that region of a screen-wide panel.
void BM_OverlayFrameChangedRegion(benchmark::State& state) {
    auto stage = busyStage(1920);
    QImage target(stage->panelSize(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    for (auto _ : state)
        changedRegionFrame(*stage, target);
}
BENCHMARK(BM_OverlayFrameChangedRegion)->Unit(benchmark::kMicrosecond);

// The same frame painted whole, for comparison.
void BM_OverlayFrameWhole(benchmark::State& state) {
    auto stage = busyStage(1920);
    const QSizeF panel(stage->panelSize());
    QImage target(stage->panelSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        stage->scheduler.advance(1.0 / 30);
        target.fill(Qt::transparent);
        QPainter p(&target);
        stage->overlay->paint(p, panel, QRegion(), stage->clock.now());
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_OverlayFrameWhole)->Unit(benchmark::kMicrosecond);

// The bunny visiting, the cuckoo chiming and the DJ playing at once on a
// screen-wide panel, each started by the cat's own command (the DJ first: a
// visit or a chime keeps the cat from starting its set).
std::unique_ptr<OverlayStage> visitorsStage() {
    app();
    auto stage = std::make_unique<OverlayStage>();
    CatBrain& cat = *stage->cat;
    cat.dock.screenWidth = 1920;
    cat.dock.minX = 60;
    cat.dock.maxX = 1860;
    cat.x = 900;
    cat.schedule.nextWeatherAt = Clock::distantFuture;
    cat.desktop.musicPlaying = true; // the DJ plays to the desktop's music
    const bool dj = cat.startDJ(true);
    cat.startBunny();
    cat.startCuckoo(12, stage->clock.now(), true);
    if (!dj || !cat.bunny->has_value() || !cat.cuckoo->has_value())
        qFatal("the visitors' scene did not start (DJ %d, bunny %d, cuckoo %d)", int(dj), int(cat.bunny->has_value()),
               int(cat.cuckoo->has_value()));
    cat.startTimers();
    return stage;
}

// The tick's frame of the visitors' scene, the changed region repainted. The
// chime hides the cat, and a hidden cat stops its set: the three share the Dock
// for the first second, so every 30 frames the scene starts again on a new
// stage, outside the timing.
void BM_OverlayFrameVisitors(benchmark::State& state) {
    auto stage = visitorsStage();
    QImage target(stage->panelSize(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    int frames = 0;
    long together = 0;
    for (auto _ : state) {
        if (++frames > 30) {
            state.PauseTiming();
            stage = visitorsStage();
            target.fill(Qt::transparent);
            frames = 1;
            state.ResumeTiming();
        }
        changedRegionFrame(*stage, target);
        const CatBrain& cat = *stage->cat;
        together += cat.activity.djActive && cat.bunny->has_value() && cat.cuckoo->has_value();
    }
    state.counters["together"] = benchmark::Counter(double(together) / double(state.iterations()));
}
BENCHMARK(BM_OverlayFrameVisitors)->Unit(benchmark::kMicrosecond);

// Building the layer list alone (the model read, no pixels).
void BM_OverlayLayers(benchmark::State& state) {
    auto stage = busyStage(1920);
    for (auto _ : state) {
        stage->clock.advance(1.0 / 30);
        benchmark::DoNotOptimize(stage->overlay->layers(stage->clock.now()));
    }
}
BENCHMARK(BM_OverlayLayers)->Unit(benchmark::kMicrosecond);

} // namespace
