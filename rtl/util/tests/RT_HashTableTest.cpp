/*
 * Tests a hash table with pointer-sized keys: how its bucket array is sized and doubled, how a
 * default value stands in for a missing key, and in which order entries are walked. Keys come from
 * KeyAt, from a fixed number sequence or from literals picked for a known bucket, because the
 * expected order and bucket lengths follow from the key bits. Every test builds its own table, so
 * no state passes between them. ForEach locks the table while it runs, and changes tried meanwhile
 * end in EListError. TCountingList adds hooks that record which keys and values the table
 * releases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "rtl/util/RT_HashTable.h"

namespace {

// Keys spaced like small heap objects.
THashKey KeyAt(int i) {
    // The cast comes first, so the product is computed in the key type. Sixteen neighbouring keys
    // share their bits above the low byte: KeyAt(0) is 0x10000, KeyAt(15) is 0x100F0, and
    // KeyAt(16) starts the next group at 0x10100.
    return 0x10000 + THashKey(i) * 16;
}

// The result is a power of two near the wanted count, above or below it, and capped at 1 << 30.
// From 8 to 16 the step up comes at 12, but from 16 to 32 it comes at 23, before the middle value
// 24.
TEST(HashTable, RoundBucketCountTable) {
    const struct {
        int32_t wanted, buckets;
    } cases[] = {{1, 1},
                 {8, 8},
                 {11, 8},
                 {12, 16},
                 {15, 16},
                 {16, 16},
                 {22, 16},
                 {23, 32},
                 {5000, 4096},
                 {1 << 30, 1 << 30},
                 {0x7FFFFFFF, 1 << 30}};
    for (const auto& c : cases)
        EXPECT_EQ(TCustomPointerBucketList::RoundBucketCount(c.wanted), c.buckets) << c.wanted;
}

// The bucket array keeps up with the entries, so a look-up never scans more than a
// few of them.
TEST(HashTable, GrowsWithItsLoad) {
    TCustomPointerBucketList table(0);
    ASSERT_EQ(table.BucketCount(), 8);
    std::vector<std::pair<int32_t, int32_t>> growths; // entry count at which the table grew, new size
    int32_t buckets = table.BucketCount();
    for (int i = 0; i < 1000000; ++i) {
        // The first value is 0, which is also the initial default. Add stores it all the same, or
        // Count could not reach 1000000 below.
        ASSERT_TRUE(table.Add(KeyAt(i), THashValue(i)));
        // The limit of 1.8 is written as 9/5 to stay in whole numbers. With 8 buckets, 14 entries
        // give 70 against 72 and the table stays; the fifteenth gives 75 and doubles it to 16.
        if (table.BucketCount() != buckets) {
            // Grows exactly when the average bucket holds more than 1.8 entries.
            EXPECT_GT(int64_t(table.Count()) * 5, int64_t(buckets) * 9) << table.Count();
            EXPECT_LE(int64_t(table.Count() - 1) * 5, int64_t(buckets) * 9) << table.Count();
            buckets = table.BucketCount();
            growths.emplace_back(table.Count(), buckets);
        }
    }
    ASSERT_FALSE(growths.empty());
    EXPECT_EQ(growths.front(), std::make_pair(15, 16));
    for (size_t i = 1; i < growths.size(); ++i)
        EXPECT_EQ(growths[i].second, growths[i - 1].second * 2);
    // 524288 buckets carry up to 943718 entries, so the last doubling comes with entry 943719.
    EXPECT_EQ(table.BucketCount(), 1 << 20);
    EXPECT_EQ(table.Count(), 1000000);
    int32_t longest = 0;
    for (const TBucket& bucket : table.Buckets())
        longest = std::max(longest, bucket.Count);
    EXPECT_LE(longest, 16); // keys 16 bytes apart: at most 16 share their bits above the low byte
    for (int i : {0, 14, 500000, 999999})
        EXPECT_EQ(table.GetValue(KeyAt(i)), THashValue(i));
}

// The count is rounded directly, without dividing it by the load limit: 1800 gives 2048 buckets,
// whereas 1800 / 1.8 = 1000 would give 1024. Small and negative counts end at the minimum of 8.
TEST(HashTable, MinimumCountSizesTheNewTable) {
    EXPECT_EQ(TCustomPointerBucketList(-5).BucketCount(), 8);
    EXPECT_EQ(TCustomPointerBucketList(10).BucketCount(), 8);
    EXPECT_EQ(TCustomPointerBucketList(1800).BucketCount(), 2048);
    EXPECT_EQ(TCustomPointerBucketList(1000000).BucketCount(), 1 << 20);
}

// With 8 buckets the low three bits of key >> 8 choose the bucket: 0x1080 gives 0x10 and so bucket
// 0, 0x17FF gives 0x17 and so bucket 7. The order expected in the iterator test rests on this.
TEST(HashTable, BucketsComeFromTheKeyWithoutItsLowByte) {
    TCustomPointerBucketList table;
    ASSERT_EQ(table.BucketCount(), 8);
    EXPECT_EQ(table.BucketFor(0x1000), 0);
    EXPECT_EQ(table.BucketFor(0x1080), 0);
    EXPECT_EQ(table.BucketFor(0x1100), 1);
    EXPECT_EQ(table.BucketFor(0x17FF), 7);
}

TEST(HashTable, KeysArePointerSized) {
    // With 4-byte keys the constant below would lose its upper half, and high and low would be the
    // same key.
    if (sizeof(THashKey) < 8) GTEST_SKIP() << "32-bit build";
    TCustomPointerBucketList table;
    const THashKey high = THashKey(0x7F12'3456'7800ull);
    const THashKey low = high & 0xFFFF'FFFFu;
    ASSERT_TRUE(table.Add(high, 1));
    // Both keys end in 0x34567800, so a table that compared just 32 bits would refuse this second
    // Add.
    ASSERT_TRUE(table.Add(low, 2));
    EXPECT_EQ(table.GetValue(high), 1u);
    EXPECT_EQ(table.GetValue(low), 2u);
    int dummy = 0;
    ASSERT_TRUE(table.Add(reinterpret_cast<THashKey>(&dummy), reinterpret_cast<THashValue>(&dummy)));
    EXPECT_EQ(reinterpret_cast<int*>(table.GetValue(reinterpret_cast<THashKey>(&dummy))), &dummy);
}

TEST(HashTable, AddKeepsAndSetValueReplaces) {
    TCustomPointerBucketList table;
    EXPECT_TRUE(table.Add(0x1000, 5));
    EXPECT_FALSE(table.Add(0x1000, 6));
    EXPECT_EQ(table.GetValue(0x1000), 5u);
    table.SetValue(0x1000, 7);
    EXPECT_EQ(table.GetValue(0x1000), 7u);
    EXPECT_EQ(table.Count(), 1);
    // For a key not yet present SetValue inserts, so the count goes up to 2.
    table.SetValue(0x2000, 8);
    EXPECT_EQ(table.Count(), 2);

    THashValue value = 99;
    EXPECT_TRUE(table.Find(0x2000, value));
    EXPECT_EQ(value, 8u);
    EXPECT_FALSE(table.Find(0x3000, value));
    EXPECT_TRUE(table.Exists(0x1000));
    EXPECT_FALSE(table.Exists(0x3000));

    EXPECT_EQ(table.Remove(0x1000), 7u);
    // Removing an absent key is no error: it answers 0 and leaves the count alone.
    EXPECT_EQ(table.Remove(0x1000), 0u);
    EXPECT_FALSE(table.Exists(0x1000));
    EXPECT_EQ(table.Count(), 1);
}

// Runs with 0 and with 42, so that the removal is shown to follow the chosen default and not the
// value zero.
TEST(HashTable, StoringTheDefaultRemovesTheEntry) {
    for (THashValue defaultValue : {THashValue(0), THashValue(42)}) {
        TCustomPointerBucketList table;
        table.SetDefault(defaultValue);
        table.SetValue(0x1000, 5);
        table.SetValue(0x1000, defaultValue);
        EXPECT_FALSE(table.Exists(0x1000)) << defaultValue;
        // Here the key was never present, and storing the default must not create an entry.
        table.SetValue(0x2000, defaultValue);
        EXPECT_FALSE(table.Exists(0x2000)) << defaultValue;
        EXPECT_EQ(table.Count(), 0);
        // Without UseDefault the default value is stored like any other.
        table.SetUseDefault(false);
        table.SetValue(0x2000, defaultValue);
        EXPECT_TRUE(table.Exists(0x2000)) << defaultValue;
    }
}

TEST(HashTable, MissingKeyReadsAsDefaultUnlessUseDefaultIsCleared) {
    TCustomPointerBucketList table;
    table.SetDefault(17);
    EXPECT_EQ(table.GetValue(0x1000), 17u);
    THashValue value = 0;
    // A miss returns false but still writes the default over the 0 in value.
    EXPECT_FALSE(table.TryGetValue(0x1000, value));
    EXPECT_EQ(value, 17u);
    table.SetUseDefault(false);
    // A try block is used instead of EXPECT_THROW because the start of the message is checked too.
    // FAIL records the error and returns from the test.
    try {
        table.GetValue(0x1000);
        FAIL() << "no error for a missing key";
    } catch (const EListError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("GetValue for missing Key"))) << e.what();
    }
}

TEST(HashTable, RemovingEveryEntryKeepsTheBuckets) {
    TCustomPointerBucketList table;
    for (int i = 0; i < 2000; ++i)
        table.Add(KeyAt(i), 1);
    // 2000 entries need 2048 buckets, since 1024 carry at most 1843. Emptying the table must leave
    // that size in place.
    const int32_t grown = table.BucketCount();
    ASSERT_GT(grown, 8);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(table.Remove(KeyAt(i)), 1u);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.BucketCount(), grown);
    for (const TBucket& bucket : table.Buckets())
        EXPECT_EQ(bucket.Count, 0);
}

// The iteration order: buckets upwards, and in a bucket the order of adding, kept when
// an entry in between is deleted.
TEST(HashTable, IteratorVisitsEveryEntryOnceInBucketOrder) {
    TCustomPointerBucketList table;
    const std::vector<THashKey> keys = {0x1100, 0x1000, 0x1700, 0x1080, 0x1010, 0x1110, 0x10F0};
    for (THashKey key : keys)
        table.Add(key, key + 1);
    // Bucket 0 held 0x1000, 0x1080, 0x1010, 0x10F0 in order of adding. Filling the gap with the
    // last entry would put 0x10F0 before 0x1010 and break the expected order.
    table.Remove(0x1080);
    const std::vector<THashKey> expected = {0x1000, 0x1010, 0x10F0, 0x1100, 0x1110, 0x1700};

    auto iterator = table.CreateIterator();
    std::vector<THashKey> seen;
    while (iterator->Next()) {
        EXPECT_EQ(iterator->Value(), iterator->Key() + 1);
        seen.push_back(iterator->Key());
    }
    EXPECT_EQ(seen, expected);
    // The walk without virtual calls takes the same order and writes into the entries.
    std::vector<THashKey> walked;
    for (TBucketItem& item : table) {
        walked.push_back(item.Key);
        item.Value = item.Key + 1;
    }
    EXPECT_EQ(walked, expected);
    const TCustomPointerBucketList& constTable = table;
    EXPECT_EQ(std::distance(constTable.begin(), constTable.end()), 6);
    // The loop above ran the iterator past its end. From there it reads as key 0 and value 0,
    // refuses writes and stays at the end.
    EXPECT_EQ(iterator->Key(), 0u);
    EXPECT_EQ(iterator->Value(), 0u);
    EXPECT_THROW(iterator->SetValue(1), EEOFException);
    EXPECT_FALSE(iterator->Next());

    auto& bucketIterator = static_cast<TBucketListIterator&>(*iterator);
    EXPECT_EQ(bucketIterator.Visited(), 6);
    // First starts over and already counts as one visit, while Reset stands before the first entry
    // and needs a Next to reach it.
    ASSERT_TRUE(bucketIterator.First());
    EXPECT_EQ(bucketIterator.Key(), 0x1000u);
    EXPECT_EQ(bucketIterator.Visited(), 1);
    bucketIterator.SetValue(7);
    EXPECT_EQ(table.GetValue(0x1000), 7u);
    bucketIterator.Reset();
    ASSERT_TRUE(bucketIterator.Next());
    EXPECT_EQ(bucketIterator.Key(), 0x1000u);
}

TEST(HashTable, IteratorCoversAGrownTableOnce) {
    TCustomPointerBucketList table;
    std::set<THashKey> added;
    uint64_t x = 12345;
    while (added.size() < 5000) {
        // The fixed start value gives the same keys on each run. The shift below drops the low
        // bits, which vary least in such a sequence.
        x = x * 6364136223846793005ull + 1442695040888963407ull; // scattered keys
        const THashKey key = THashKey(x >> 16);
        if (table.Add(key, 1)) added.insert(key);
    }
    ASSERT_GT(table.BucketCount(), 8);
    // A multiset keeps repeats, so an entry visited twice makes the sizes differ. Both sets are
    // sorted, which makes the comparison independent of the table's order.
    std::multiset<THashKey> seen;
    auto iterator = table.CreateIterator();
    while (iterator->Next())
        seen.insert(iterator->Key());
    EXPECT_EQ(seen.size(), added.size());
    EXPECT_TRUE(std::equal(seen.begin(), seen.end(), added.begin(), added.end()));
}

TEST(HashTable, ForEachWritesValuesBackAndStopsWhenAsked) {
    TCustomPointerBucketList table;
    for (int i = 1; i <= 10; ++i)
        table.Add(KeyAt(i), THashValue(i));

    struct Walk {
        int visits = 0;
        int stopAt = 0;
    } walk{0, 3};
    // The lambda captures nothing, so its counter travels through the data pointer. A stopAt of 0
    // never stops the walk, because visits is raised before the test.
    const auto doubleAndCount = [](void* data, THashKey, THashValue& value, bool& goOn) {
        auto* w = static_cast<Walk*>(data);
        value *= 2;
        if (++w->visits == w->stopAt) goOn = false;
    };
    EXPECT_FALSE(table.ForEach(doubleAndCount, &walk));
    EXPECT_EQ(walk.visits, 3);

    walk = Walk{0, 0};
    EXPECT_TRUE(table.ForEach(doubleAndCount, &walk));
    EXPECT_EQ(walk.visits, 10);
    int doubledTwice = 0;
    for (int i = 1; i <= 10; ++i)
        doubledTwice += table.GetValue(KeyAt(i)) == THashValue(i) * 4;
    // The first walk doubled three values, including the one at which it stopped; the second
    // doubled all ten. So exactly three end at four times their start.
    EXPECT_EQ(doubledTwice, 3);
}

TEST(HashTable, ChangingTheTableInsideForEachIsRefused) {
    TCustomPointerBucketList table;
    for (int i = 0; i < 100; ++i)
        table.Add(KeyAt(i), 1);
    // Keys lie 16 apart, so key + 8 is new and Add would really have to insert.
    const auto addMore = [](void* data, THashKey key, THashValue&, bool&) {
        static_cast<TCustomPointerBucketList*>(data)->Add(key + 8, 1);
    };
    try {
        table.ForEach(addMore, &table);
        FAIL() << "adding inside ForEach was allowed";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List is locked during an active ForEach"));
    }
    const auto removeOne = [](void* data, THashKey key, THashValue&, bool&) {
        static_cast<TCustomPointerBucketList*>(data)->Remove(key);
    };
    EXPECT_THROW(table.ForEach(removeOne, &table), EListError);
    // The exception left ForEach early, yet the lock must be gone, or the Add below would throw as
    // well.
    EXPECT_FALSE(table.Locked());
    EXPECT_EQ(table.Count(), 100);
    EXPECT_TRUE(table.Add(0x1, 1));
}

// A table whose keys and values stand for owned objects.
class TCountingList : public TCustomPointerBucketList {
public:
    // Clear has to run here: in the base destructor, virtual calls no longer reach these hooks.
    // The table must be unlocked by then, since Clear throws on a locked one and an exception
    // leaving a destructor ends the program.
    ~TCountingList() override { Clear(); }
    void ReleaseKey(THashKey Key) override { ++releasedKeys[Key]; }
    void ReleaseValue(THashValue Value) override { releasedValues.push_back(Value); }
    void Lock(bool on) { SetLocked(on); }

    std::map<THashKey, int> releasedKeys;
    std::vector<THashValue> releasedValues;
};

TEST(HashTable, HooksReleaseReplacedValuesAndClearedKeys) {
    TCountingList table;
    for (int i = 0; i < 50; ++i)
        table.Add(KeyAt(i), 100 + i);
    table.SetValue(KeyAt(3), 999);
    EXPECT_EQ(table.releasedValues, std::vector<THashValue>{103});
    // 0 is the default, so this removes the entry and releases 104, which leaves 49 entries.
    table.SetValue(KeyAt(4), 0);
    EXPECT_EQ(table.releasedValues, (std::vector<THashValue>{103, 104}));

    table.Lock(true);
    EXPECT_THROW(table.Clear(), EListError);
    EXPECT_THROW(table.SetValue(KeyAt(5), 1), EListError);
    EXPECT_EQ(table.Count(), 49);
    table.Lock(false);

    // Empties the record, so that the counts below come from Clear alone.
    table.releasedKeys.clear();
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.releasedKeys.size(), 49u);
    for (const auto& [key, times] : table.releasedKeys)
        EXPECT_EQ(times, 1) << key;
    auto iterator = table.CreateIterator();
    EXPECT_FALSE(iterator->Next());
}

} // namespace
