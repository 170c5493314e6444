/*
 * Times L10n::translate on one fixed string per case; each capture at the end pairs a language
 * with a text, and the language is set once, before the loop.
 */
#include "app/localisation/L10n.h"
#include "platform/core/Defaults.h"

#include <benchmark/benchmark.h>

using namespace zovaz;

namespace {

// Every visible text goes through translate at every paint.
void translateIn(benchmark::State& state, L10n::Lang lang, const char* utf8) {
    Defaults store;
    Defaults::setShared(&store);
    L10n::setLanguage(lang);
    const QString text = QString::fromUtf8(utf8);
    for (auto _ : state)
        benchmark::DoNotOptimize(L10n::translate(text));
    // The shared pointer refers to the local store, so it must be cleared before that store is
    // destroyed.
    Defaults::setShared(nullptr);
}

} // namespace

BENCHMARK_CAPTURE(translateIn, phraseRow, L10n::Lang::fr, "Kedinin açlık, hijyen, enerji ve mutluluk durumu.");
BENCHMARK_CAPTURE(translateIn, wordPass, L10n::Lang::zh, "KAFES MOR 3");
BENCHMARK_CAPTURE(translateIn, notInTheTables, L10n::Lang::en, "Bu metin hiçbir tabloda yok");
BENCHMARK_CAPTURE(translateIn, turkish, L10n::Lang::tr, "Mama ver");
