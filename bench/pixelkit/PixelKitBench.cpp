// What one redraw of pixel labels and sprites costs: the overlay repaints its name
// plate, effects and scene sprites on every frame.
#include "app/pixelkit/PixelControls.h"
#include "app/pixelkit/PixelFont.h"
#include "app/pixelkit/PixelSprites.h"
#include "tests/pixelkit/PixelKitFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace zovaz;

namespace {

// Fonts and painting need an application object; one for the whole run.
void ensureApp() {
    // QGuiApplication keeps a reference to argc and uses argv for its whole life, so these are
    // static rather than locals of the first call.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        // The platform plugin is picked while the application is constructed, so the variable has
        // to be set first; a value already in the environment wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

void BM_PixelTextPaint(benchmark::State& state) {
    ensureApp();
    test::UiSheetScope atlas;
    QImage img(400, 40, QImage::Format_ARGB32_Premultiplied);
    // Declared after the image so that it is destroyed first: a painter must end before its paint
    // device goes away.
    QPainter p(&img);
    // Built once outside the loop, so the timing covers painting and not construction of the
    // label.
    const PixelText text(QStringLiteral("ADI NE OLSUN? 10%"), 2, PixelPalette::ink());
    for (auto _ : state)
        text.paint(p, QPointF(4, 4));
}
BENCHMARK(BM_PixelTextPaint);

void BM_NameplatePaint(benchmark::State& state) {
    ensureApp();
    test::UiSheetScope atlas;
    QImage img(300, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    const NameplateView plate{QStringLiteral("ZOVAZ")};
    for (auto _ : state)
        plate.paint(p, QPointF(2, 2));
}
BENCHMARK(BM_NameplatePaint);

void BM_PixelFontText(benchmark::State& state) {
    const QString text = QStringLiteral("Çalışkan kedi bugün çok mutlu, Élan straße");
    for (auto _ : state)
        benchmark::DoNotOptimize(pixelFontText(text));
}
BENCHMARK(BM_PixelFontText);

void BM_PXViewPaintCuckoo(benchmark::State& state) {
    ensureApp();
    QImage img(80, 80, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    const PXView view{QStringLiteral("cuckoo"), 3, false, 5};
    // Each iteration paints at a time 1/60 later than the last, so 60 iterations move t from 0 to
    // about 1 instead of repeating one instant.
    double t = 0;
    for (auto _ : state) {
        view.paint(p, QPointF(0, 0), t);
        t += 1.0 / 60;
    }
}
BENCHMARK(BM_PXViewPaintCuckoo);

} // namespace
