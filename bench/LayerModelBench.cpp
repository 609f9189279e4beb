// The PCB layer model at scale: layer-hash look-ups over 10^5 layers against
// std::unordered_map holding the same entries ("ratio" = hash time / map time, goal within
// 2), and union, intersection and membership of layer sets that list 10^3 to 10^5 layers,
// with the growth fitted (goal: no worse than n log n).
#include <benchmark/benchmark.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "BenchPeer.h"
#include "rtl/pcb/RT_PCBLayerHash.h"
#include "rtl/pcb/RT_PCBLayerUtils.h"

namespace {

// Extended signal layers first, then extended mechanical layers: as many as asked.
std::vector<uint32_t> ManyLayers(int64_t Count, uint64_t First = 0) {
    std::vector<uint32_t> layers;
    layers.reserve(static_cast<size_t>(Count));
    for (uint64_t k = 32 + First; k <= 65534 && int64_t(layers.size()) < Count; ++k)
        layers.push_back(TV7_Layer::SignalLayer(k).ID);
    for (uint64_t k = 17; k <= 65535 && int64_t(layers.size()) < Count; ++k)
        layers.push_back(TV7_Layer::MechanicalLayer(k).ID);
    return layers;
}

constexpr size_t cBatch = 4096;

void BM_LayerHash_Lookup(benchmark::State& state) {
    const std::vector<uint32_t> layers = ManyLayers(state.range(0));
    TLayerHash hash(false, 0, 8);
    std::unordered_map<uint32_t, int32_t> map;
    for (size_t i = 0; i < layers.size(); ++i) {
        hash.SetValue(TV7_Layer(layers[i]), int32_t(i + 1));
        map.emplace(layers[i], int32_t(i + 1));
    }
    std::vector<uint32_t> keys(1 << 16);
    std::mt19937 rng(7);
    std::uniform_int_distribution<size_t> pick(0, layers.size() - 1);
    for (uint32_t& key : keys)
        key = layers[pick(rng)];
    size_t next = 0;
    MeasureAgainstPeer(
        state, cBatch,
        [&] {
            for (size_t i = next; i < next + cBatch; ++i)
                benchmark::DoNotOptimize(hash.GetValue(TV7_Layer(keys[i])));
        },
        [&] {
            for (size_t i = next; i < next + cBatch; ++i)
                benchmark::DoNotOptimize(map.find(keys[i])->second);
            next = (next + cBatch) % keys.size();
        });
}

// A look-up that walks up the class chain to a value stored for all mechanical layers.
void BM_LayerHash_InheritedLookup(benchmark::State& state) {
    const std::vector<uint32_t> layers = ManyLayers(state.range(0));
    TLayerHash hash(true, 0, 8);
    hash.SetValue(LayerClass_Mechanical, 7);
    for (size_t i = 0; i < layers.size(); i += 2)
        hash.SetValue(TV7_Layer(layers[i]), 1);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hash.GetValue(TV7_Layer(layers[next])));
        next = (next + 7919) % layers.size();
    }
}

InterfacePtr<IPCB_LayerSet> SetListing(const std::vector<uint32_t>& Layers) {
    return LayerSetUtils()->FactoryA(const_cast<uint32_t*>(Layers.data()), int32_t(Layers.size()));
}

void BM_LayerSet_Union(benchmark::State& state) {
    const InterfacePtr<IPCB_LayerSet> a = SetListing(ManyLayers(state.range(0)));
    const InterfacePtr<IPCB_LayerSet> b =
        SetListing(ManyLayers(state.range(0), uint64_t(state.range(0) / 2)));
    for (auto _ : state)
        benchmark::DoNotOptimize(a->Union(b).Get());
    state.SetComplexityN(state.range(0));
}

void BM_LayerSet_Intersection(benchmark::State& state) {
    const InterfacePtr<IPCB_LayerSet> a = SetListing(ManyLayers(state.range(0)));
    const InterfacePtr<IPCB_LayerSet> b =
        SetListing(ManyLayers(state.range(0), uint64_t(state.range(0) / 2)));
    for (auto _ : state)
        benchmark::DoNotOptimize(a->Intersection(b).Get());
    state.SetComplexityN(state.range(0));
}

// Every listed layer asked once, and as many that are not listed.
void BM_LayerSet_Contains(benchmark::State& state) {
    const std::vector<uint32_t> layers = ManyLayers(state.range(0));
    const InterfacePtr<IPCB_LayerSet> set = SetListing(layers);
    const std::vector<uint32_t> others = ManyLayers(state.range(0), 20000);
    for (auto _ : state) {
        int64_t held = 0;
        for (uint32_t l : layers)
            held += set->Contains(l);
        for (uint32_t l : others)
            held += set->Contains(l);
        benchmark::DoNotOptimize(held);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_LayerHash_Lookup)->Arg(100000)->UseManualTime();
BENCHMARK(BM_LayerHash_InheritedLookup)->Arg(100000);
BENCHMARK(BM_LayerSet_Union)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_LayerSet_Intersection)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_LayerSet_Contains)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
