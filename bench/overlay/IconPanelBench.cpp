// One frame of the icon panel over a screen-wide Dock band: while nothing moves
// (what every frame of an idle cat costs it), with two icons shaking and with
// the yarn's thread across the Dock.
#include "app/art/IconShakeLayer.h"
#include "tests/support/SimCatWorld.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace zovaz;

namespace {

QGuiApplication& app() {
    static int argc = 1;
    static char name[] = "bench_icon_panel";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication a(argc, argv);
    return a;
}

struct Stage {
    SimCatWorld<> world;
    std::unique_ptr<CatBrain> cat = world.make();
    QImage icon;
    IconShakeLayer layer{*cat, [this](const QUrl&, int) { return std::optional<QImage>(icon); }, [] { return false; }};
    const QSizeF panel{1920, 200};
    QImage target{panel.toSize(), QImage::Format_ARGB32_Premultiplied};

    Stage() {
        app();
        icon = QImage(64, 64, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::red);
        target.fill(Qt::transparent);
        cat->dock.dockBand = 80;
        std::vector<DockIcon> icons;
        for (int i = 0; i < 20; ++i)
            icons.push_back(
                DockIcon::make(QString::number(i), QUrl::fromLocalFile(QStringLiteral("/a.desktop")), 0, QRectF(400 + 70 * i, 8, 64, 64)));
        cat->dock.dockIcons = icons;
    }
    // The tick's frame: the clock moves 1/30 s, the layer finds what changed
    // and repaints that region.
    void frame() {
        world.clock.advance(1.0 / 30);
        const QRegion dirty = layer.changedRegion(panel, world.clock.now());
        if (dirty.isEmpty())
            return;
        QPainter p(&target);
        p.setClipRegion(dirty);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(target.rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        layer.paintMeasured(p, panel, dirty, world.clock.now());
    }
};

void BM_IconPanelIdleFrame(benchmark::State& state) {
    Stage s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.layer.idle());
        s.frame();
    }
}
BENCHMARK(BM_IconPanelIdleFrame);

void BM_IconPanelTwoShakesFrame(benchmark::State& state) {
    Stage s;
    for (auto _ : state) {
        state.PauseTiming();
        // Two shakes always under way: a spin and a split, restarted as they end.
        const double now = s.world.clock.now();
        s.cat->iconShakes = std::vector<IconShake>{{QStringLiteral("a"), s.cat->dock.dockIcons[3], 0, now - std::fmod(now, 1.4)},
                                                   {QStringLiteral("b"), s.cat->dock.dockIcons[8], 2, now - std::fmod(now, 1.6)}};
        state.ResumeTiming();
        s.frame();
    }
}
BENCHMARK(BM_IconPanelTwoShakesFrame);

void BM_IconPanelYarnFrame(benchmark::State& state) {
    Stage s;
    s.cat->yarn = std::vector<double>{300};
    Ball ball;
    ball.yarn = true;
    ball.x = 300;
    double x = 300;
    for (auto _ : state) {
        state.PauseTiming();
        x = x > 1800 ? 300 : x + 4; // the ball rolls on
        ball.x = x;
        s.cat->ball = ball;
        state.ResumeTiming();
        s.frame();
    }
}
BENCHMARK(BM_IconPanelYarnFrame);

} // namespace
