// Look-ups per second in the pointer-keyed hash table at 10^5 and 10^6 entries, where
// the bucket array has stopped growing and buckets are scanned linearly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "rtl/util/RT_HashTable.h"

namespace {

// Keys spaced like small heap objects.
THashKey KeyAt(int64_t i) {
    return 0x7F00'0000'0000ull + THashKey(i) * 48;
}

std::unique_ptr<TCustomPointerBucketList> MakeTable(int64_t entries) {
    auto table = std::make_unique<TCustomPointerBucketList>(0);
    for (int64_t i = 0; i < entries; ++i)
        table->Add(KeyAt(i), THashValue(i));
    return table;
}

std::vector<THashKey> ShuffledKeys(int64_t entries, int64_t offset) {
    std::vector<THashKey> keys(static_cast<size_t>(std::min<int64_t>(entries, 1 << 16)));
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int64_t> pick(0, entries - 1);
    for (THashKey& key : keys)
        key = KeyAt(pick(rng) + offset);
    return keys;
}

void Lookup(benchmark::State& state, int64_t offset) {
    const int64_t entries = state.range(0);
    const auto table = MakeTable(entries);
    const std::vector<THashKey> keys = ShuffledKeys(entries, offset);
    state.counters["buckets"] = table->BucketCount();
    size_t i = 0;
    THashValue value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table->Find(keys[i], value));
        if (++i == keys.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_HashTable_LookupHit(benchmark::State& state) {
    Lookup(state, 0);
}
// Keys past the last one added: every look-up scans a whole bucket.
void BM_HashTable_LookupMiss(benchmark::State& state) {
    Lookup(state, state.range(0));
}

void BM_HashTable_Fill(benchmark::State& state) {
    for (auto _ : state) {
        auto table = MakeTable(state.range(0));
        benchmark::DoNotOptimize(table->Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HashTable_Iterate(benchmark::State& state) {
    const auto table = MakeTable(state.range(0));
    for (auto _ : state) {
        auto iterator = table->CreateIterator();
        THashValue sum = 0;
        while (iterator->Next())
            sum += iterator->Value();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_HashTable_LookupHit)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_HashTable_LookupMiss)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_HashTable_Fill)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashTable_Iterate)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
