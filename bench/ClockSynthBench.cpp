// The clock synthesiser's word search runs on the main thread when a panel or the
// calculator asks; it walks every setting (over half a million) each time.
#include <benchmark/benchmark.h>

#include "benchware/ClockSynth/ICS307_Arithmetic.h"

static void BM_CalculateICS307ControlWord(benchmark::State& state) {
    uint32_t target = 27'000'000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(benchware::CalculateICS307ControlWord(target));
        target = target == 27'000'000 ? 133'000'000 : 27'000'000;
    }
}
BENCHMARK(BM_CalculateICS307ControlWord)->Unit(benchmark::kMillisecond);
