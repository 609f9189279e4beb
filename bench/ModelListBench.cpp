// A sorted model list filled in random order against a plain vector sorted once. Goal:
// within twice the vector's time at 10^6 items, and time per item growing no faster than
// log n (compare the per-item counters of 10^5 and 10^6). Both sides read objects spread
// over memory, so their times per item also grow with the cache misses; compares_per_item
// shows the work itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "atlasdesk/model/ModelLists.h"

namespace {

using atlasdesk::CompareObjectAddresses;
using atlasdesk::TAbstractObject;
using atlasdesk::TConnective;
using atlasdesk::TConnectiveList;

// Counts the compares of one run.
int64_t gCompares = 0;
int CountedCompare(TAbstractObject* A, TAbstractObject* B) {
    ++gCompares;
    return CompareObjectAddresses(A, B);
}

void CountCompares(benchmark::State& state) {
    state.counters["compares_per_item"] =
        static_cast<double>(gCompares) / static_cast<double>(state.range(0) * state.iterations());
    gCompares = 0;
}

struct TObjects {
    std::vector<std::unique_ptr<TConnective>> Owned;
    std::vector<TAbstractObject*> Shuffled;
    explicit TObjects(int64_t n) {
        for (int64_t i = 0; i < n; ++i)
            Owned.push_back(std::make_unique<TConnective>(nullptr));
        for (auto& o : Owned)
            Shuffled.push_back(o.get());
        std::shuffle(Shuffled.begin(), Shuffled.end(), std::mt19937(42));
    }
};

void SortedModelList(benchmark::State& state) {
    TObjects objects(state.range(0));
    gCompares = 0;
    for (auto _ : state) {
        TConnectiveList list(nullptr, CountedCompare, 1, 16, 16);
        for (TAbstractObject* o : objects.Shuffled)
            list.Add(o);
        benchmark::DoNotOptimize(list.GetCount());
    }
    CountCompares(state);
    state.counters["time_per_item"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void VectorThenStableSort(benchmark::State& state) {
    TObjects objects(state.range(0));
    gCompares = 0;
    for (auto _ : state) {
        std::vector<TAbstractObject*> v;
        for (TAbstractObject* o : objects.Shuffled)
            v.push_back(o);
        std::stable_sort(v.begin(), v.end(),
                         [](TAbstractObject* a, TAbstractObject* b) { return CountedCompare(a, b) < 0; });
        benchmark::DoNotOptimize(v.data());
    }
    CountCompares(state);
    state.counters["time_per_item"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(SortedModelList)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorThenStableSort)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
