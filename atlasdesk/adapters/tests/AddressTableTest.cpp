// The address table of the live adapters: entries found after any run of inserts and
// erases, also where many share a home slot and runs wrap round the end of the table.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "atlasdesk/adapters/AddressTable.h"

using namespace atlasdesk;

namespace {

// Homes crowded into few slots, the last ones of the smallest table among them, so that
// runs are long and wrap round.
struct TCrowdedHash {
    size_t operator()(const void* Key) const { return 61 + (reinterpret_cast<uintptr_t>(Key) >> 4) % 5; }
};
// Every key one home: a single run.
struct TOneHomeHash {
    size_t operator()(const void*) const { return 63; }
};

template <class THash> void ComeAndGo(uint32_t Seed, int Keys, int Steps) {
    TAddressTable<int, THash> table;
    std::map<const void*, int*> expected;
    std::vector<int> values(static_cast<size_t>(Keys));
    std::mt19937 random(Seed);
    const auto keyOf = [](int Index) { return reinterpret_cast<const void*>(uintptr_t(Index + 1) << 4); };
    for (int step = 0; step < Steps; ++step) {
        const int index = int(random() % uint32_t(Keys));
        if (random() % 3 == 0) {
            table.Erase(keyOf(index));
            expected.erase(keyOf(index));
        } else {
            table.Insert(keyOf(index), &values[size_t(index)]);
            expected[keyOf(index)] = &values[size_t(index)];
        }
        if (step % 97 == 0 || step == Steps - 1) {
            ASSERT_EQ(table.Count(), expected.size()) << step;
            for (int k = 0; k < Keys; ++k) {
                const auto at = expected.find(keyOf(k));
                ASSERT_EQ(table.Find(keyOf(k)), at == expected.end() ? nullptr : at->second)
                    << "key " << k << " after step " << step;
            }
        }
    }
}

} // namespace

TEST(AddressTable, EntriesAreFoundAfterInsertsAndErases) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        ComeAndGo<TCrowdedHash>(seed, 40, 3000);
        ComeAndGo<TOneHomeHash>(seed, 25, 2000);
        ComeAndGo<TCrowdedHash>(seed, 300, 4000);
    }
    TAddressTable<int, TOneHomeHash> empty;
    EXPECT_EQ(empty.Find(nullptr), nullptr);
    EXPECT_EQ(empty.Find(&empty), nullptr);
    empty.Erase(&empty);
    EXPECT_EQ(empty.Count(), 0u);
}
