#include "platform/core/Defaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zovaz;

// The cat saves a handful of values every 10 s: what does one save cost on disk?
static void BM_DefaultsFlush(benchmark::State& state) {
    QTemporaryDir dir;
    Defaults d(dir.filePath(QStringLiteral("defaults.json")));
    for (int i = 0; i < 200; ++i)
        d.setText(QStringLiteral("profile.key%1").arg(i), QStringLiteral("value %1").arg(i));
    double x = 0;
    for (auto _ : state) {
        d.setReal(QStringLiteral("hunger"), x += 0.1);
        benchmark::DoNotOptimize(d.flush());
    }
}
BENCHMARK(BM_DefaultsFlush);
