// Loading the text form of named items (the scripter's event bindings) at 10^3 to 10^5
// items: the time per item must stay flat as the list grows, 40,000 items well under a
// second.
#include <benchmark/benchmark.h>

#include "rtl/script/DCNamedItems.h"

namespace {

QByteArray NamedItemsText(int64_t count) {
    QByteArray text = "TDCNamedItems\n";
    for (int64_t i = 0; i < count; ++i)
        text += "OnEvent" + QByteArray::number(i) + "=Handler" + QByteArray::number(i) + "\n";
    return text;
}

void BM_NamedItemsLoadFromText(benchmark::State& state) {
    const QByteArray text = NamedItemsText(state.range(0));
    TDCNamedItems items;
    for (auto _ : state) {
        items.LoadFromText(text);
        benchmark::DoNotOptimize(items.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

BENCHMARK(BM_NamedItemsLoadFromText)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);
