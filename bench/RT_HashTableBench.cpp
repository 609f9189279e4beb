// Look-ups in the pointer-keyed hash table at 10^5 and 10^6 entries against
// std::unordered_map holding the same entries ("ratio" = table time / map time).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "BenchPeer.h"
#include "rtl/util/RT_HashTable.h"

namespace {

// Keys spaced like small heap objects.
THashKey KeyAt(int64_t i) {
    // The base and the step of 48 are both multiples of 16, so the low four bits of every key are
    // zero, as in aligned pointers. Index 2 gives the base plus 96, or 0x7F0000000060, and
    // distinct indices give distinct keys.
    return 0x7F00'0000'0000ull + THashKey(i) * 48;
}

std::unique_ptr<TCustomPointerBucketList> MakeTable(int64_t entries) {
    auto table = std::make_unique<TCustomPointerBucketList>(0);
    for (int64_t i = 0; i < entries; ++i)
        table->Add(KeyAt(i), THashValue(i));
    return table;
}

std::unordered_map<THashKey, THashValue> MakeMap(int64_t entries) {
    // No reserve call is made, so the rehashing as the map grows is part of the time when the fill
    // benchmark calls this.
    std::unordered_map<THashKey, THashValue> map;
    for (int64_t i = 0; i < entries; ++i)
        map.emplace(KeyAt(i), THashValue(i));
    return map;
}

std::vector<THashKey> ShuffledKeys(int64_t entries, int64_t offset) {
    // The 65536 keys are drawn with replacement, so a key can repeat. The fixed seed gives the
    // same sequence on each run, and both ends of the distribution are inclusive, hence entries -
    // 1; entries must be at least 1.
    std::vector<THashKey> keys(1 << 16);
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int64_t> pick(0, entries - 1);
    for (THashKey& key : keys)
        key = KeyAt(pick(rng) + offset);
    return keys;
}

// Must divide the 65536 shuffled keys evenly: 16 batches bring next back to exactly 0. With
// another size, i could run past the end of keys.
constexpr size_t cBatch = 4096;

void Lookup(benchmark::State& state, int64_t offset) {
    const int64_t entries = state.range(0);
    const auto table = MakeTable(entries);
    const auto map = MakeMap(entries);
    const std::vector<THashKey> keys = ShuffledKeys(entries, offset);
    state.counters["buckets"] = table->BucketCount();
    size_t next = 0;
    MeasureAgainstPeer(
        state, cBatch,
        [&] {
            THashValue value = 0;
            for (size_t i = next; i < next + cBatch; ++i)
                benchmark::DoNotOptimize(table->Find(keys[i], value));
        },
        [&] {
            for (size_t i = next; i < next + cBatch; ++i)
                benchmark::DoNotOptimize(map.find(keys[i]));
            // Only the map's side advances next, so a table batch followed by a map batch looks up
            // the same keys.
            next = (next + cBatch) % keys.size();
        });
}

void BM_HashTable_LookupHit(benchmark::State& state) {
    Lookup(state, 0);
}
// Keys past the last one added.
void BM_HashTable_LookupMiss(benchmark::State& state) {
    Lookup(state, state.range(0));
}

void BM_HashTable_Fill(benchmark::State& state) {
    // The temporary container dies at the end of the statement, so each side's time covers freeing
    // the entries as well as adding them.
    MeasureAgainstPeer(
        state, state.range(0), [&] { benchmark::DoNotOptimize(MakeTable(state.range(0))->Count()); },
        [&] { benchmark::DoNotOptimize(MakeMap(state.range(0)).size()); });
}

void BM_HashTable_Iterate(benchmark::State& state) {
    const auto table = MakeTable(state.range(0));
    const auto map = MakeMap(state.range(0));
    MeasureAgainstPeer(
        state, state.range(0),
        [&] {
            THashValue sum = 0;
            for (const TBucketItem& item : *table)
                sum += item.Value;
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            THashValue sum = 0;
            for (const auto& [key, value] : map)
                sum += value;
            benchmark::DoNotOptimize(sum);
        });
}

// The iterator object callers get from CreateIterator: one virtual call per step.
void BM_HashTable_IterateThroughInterface(benchmark::State& state) {
    const auto table = MakeTable(state.range(0));
    for (auto _ : state) {
        // Each pass needs a new iterator, as the loop runs the previous one to its end. Next comes
        // before the first Value.
        auto iterator = table->CreateIterator();
        THashValue sum = 0;
        while (iterator->Next())
            sum += iterator->Value();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_HashTable_LookupHit)->Arg(100000)->Arg(1000000)->UseManualTime();
BENCHMARK(BM_HashTable_LookupMiss)->Arg(100000)->Arg(1000000)->UseManualTime();
BENCHMARK(BM_HashTable_Fill)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashTable_Iterate)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
// Without UseManualTime, because this benchmark runs the library's own state loop and sets no
// iteration time itself.
BENCHMARK(BM_HashTable_IterateThroughInterface)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
