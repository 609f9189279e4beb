#include "rtl/util/RT_HashTable.h"

#include <algorithm>
#include <limits>
#include <typeinfo>
#include <utility>

namespace {

const char* const cLockedMessage = "List is locked during an active ForEach";

// Buckets hold up to 1.8 = 9 / 5 entries on average before the table grows; kept as a
// fraction so the threshold is exact. Growing aims at one entry per bucket, so the next
// growth is 1.8 times the entries away.
constexpr int64_t cLoadNumerator = 9;
constexpr int64_t cLoadDenominator = 5;

// The item of bucket that holds Key, or -1.
inline int32_t IndexInBucket(const TBucket& bucket, THashKey Key) {
    const TBucketItem* items = bucket.Items.data();
    for (int32_t i = 0; i < bucket.Count; ++i)
        if (items[i].Key == Key) return i;
    return -1;
}

} // namespace

// --- THashTableBase ---------------------------------------------------------------------

bool THashTableBase::KeysEqual(THashKey A, THashKey B) {
    return A == B;
}

void THashTableBase::ReleaseKey(THashKey) {}

// --- TCustomPointerBucketList -----------------------------------------------------------

TCustomPointerBucketList::TCustomPointerBucketList(int32_t MinimumCount) {
    FUseDefault = true;
    Resize(MinimumCount);
}

TCustomPointerBucketList::~TCustomPointerBucketList() {
    // A destructor must not throw, so the lock is not checked here; the entries go either way.
    try {
        ClearItems();
    } catch (...) {}
}

int32_t TCustomPointerBucketList::RoundBucketCount(int32_t X) {
    X = std::max(X, 1);
    int64_t p = 1;
    while (p * 2 <= X)
        p *= 2;
    if (static_cast<double>(p) / X < 0.7) p *= 2;
    return static_cast<int32_t>(std::min<int64_t>(p, cMaxBucketCount));
}

void TCustomPointerBucketList::Resize(int32_t MinimumCount) {
    const int64_t m = std::max(MinimumCount, FCount);
    const auto c =
        static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(cMinBucketCount, m + 1), cMaxBucketCount));
    const int32_t n = RoundBucketCount(c);
    if (FBucketCount >= n) return;

    std::vector<TBucket> old = std::exchange(FBuckets, std::vector<TBucket>(n));
    FBucketCount = n;
    const int32_t oldCount = FCount;
    FCount = 0;
    FRehashing = true;
    try {
        for (const TBucket& bucket : old)
            for (int32_t i = 0; i < bucket.Count; ++i)
                AddItem(CheckedBucketFor(bucket.Items[i].Key), bucket.Items[i].Key, bucket.Items[i].Value);
    } catch (...) {
        FRehashing = false;
        throw;
    }
    FRehashing = false;
    if (FCount != oldCount)
        throw EListError(QStringLiteral("Hash table lost entries while growing: %1 before, %2 after")
                             .arg(oldCount)
                             .arg(FCount));
}

void TCustomPointerBucketList::CheckNotLocked() const {
    if (FLocked) throw EListError(QString::fromLatin1(cLockedMessage));
}

void TCustomPointerBucketList::CheckLoad() {
    if (FRehashing || FBucketCount >= cMaxBucketCount) return;
    if (int64_t(FCount) * cLoadDenominator > int64_t(FBucketCount) * cLoadNumerator) Resize(-1);
}

THashValue TCustomPointerBucketList::DefaultValue(THashKey) {
    return FDefault;
}

int32_t TCustomPointerBucketList::BucketFor(THashKey Key) {
    return static_cast<int32_t>((Key >> 8) & THashKey(FBucketCount - 1));
}

void TCustomPointerBucketList::ReleaseValue(THashValue) {}

int32_t TCustomPointerBucketList::CheckedBucketFor(THashKey Key) {
    const int32_t bucket = BucketFor(Key);
    if (bucket < 0 || bucket >= FBucketCount)
        throw EListError(QStringLiteral("Hash bucket %1 for key 0x%2 is outside 0..%3")
                             .arg(bucket)
                             .arg(QString::number(Key, 16).toUpper())
                             .arg(FBucketCount - 1));
    return bucket;
}

bool TCustomPointerBucketList::FindItem(THashKey Key, int32_t& Bucket, int32_t& Index) {
    Bucket = CheckedBucketFor(Key);
    Index = IndexInBucket(FBuckets[Bucket], Key);
    return Index >= 0;
}

inline bool TCustomPointerBucketList::HasOwnHooks() const {
    return typeid(*this) == typeid(TCustomPointerBucketList);
}

bool TCustomPointerBucketList::Locate(THashKey Key, int32_t& Bucket, int32_t& Index) {
    // A table of plain addresses finds its keys without the hook calls; they cost more
    // than the search itself and leave the processor less room to overlap look-ups.
    if (!HasOwnHooks()) return FindItem(Key, Bucket, Index);
    Bucket = static_cast<int32_t>((Key >> 8) & THashKey(FBucketCount - 1));
    Index = IndexInBucket(FBuckets[Bucket], Key);
    return Index >= 0;
}

THashValue TCustomPointerBucketList::AddItem(int32_t Bucket, THashKey Key, THashValue Value) {
    if (Bucket < 0 || Bucket >= FBucketCount)
        throw EListError(QStringLiteral("Hash bucket %1 is outside 0..%2").arg(Bucket).arg(FBucketCount - 1));
    if (FCount == std::numeric_limits<int32_t>::max())
        throw EListError(QStringLiteral("Hash table is full at %1 entries").arg(FCount));
    TBucket& bucket = FBuckets[Bucket];
    const auto length = static_cast<int64_t>(bucket.Items.size());
    if (bucket.Count >= length) {
        const int64_t delta = length < 9 ? 4 : length <= 64 ? 16 : length / 4;
        bucket.Items.resize(static_cast<size_t>(length + delta));
    }
    bucket.Items[bucket.Count] = TBucketItem{Key, Value};
    ++bucket.Count;
    ++FCount;
    CheckLoad();
    return Value;
}

THashValue TCustomPointerBucketList::DeleteItem(int32_t Bucket, int32_t Index) {
    if (Bucket < 0 || Bucket >= FBucketCount || Index < 0 || Index >= FBuckets[Bucket].Count)
        throw EListError(QStringLiteral("Hash item %1 of bucket %2 does not exist").arg(Index).arg(Bucket));
    TBucket& bucket = FBuckets[Bucket];
    const THashValue value = bucket.Items[Index].Value;
    ReleaseKey(bucket.Items[Index].Key);
    // While clearing, the bucket is emptied whole afterwards.
    if (!FClearing) {
        --bucket.Count;
        if (bucket.Count == 0)
            std::vector<TBucketItem>().swap(bucket.Items);
        else
            std::move(bucket.Items.begin() + Index + 1, bucket.Items.begin() + bucket.Count + 1,
                      bucket.Items.begin() + Index);
    }
    --FCount;
    CheckLoad();
    return value;
}

bool TCustomPointerBucketList::DefaultRemoves() {
    return true;
}

bool TCustomPointerBucketList::Add(THashKey Key, THashValue Value) {
    CheckNotLocked();
    int32_t bucket, index;
    if (FindItem(Key, bucket, index)) return false;
    AddItem(bucket, Key, Value);
    return true;
}

bool TCustomPointerBucketList::Find(THashKey Key, THashValue& Value) {
    if (HasOwnHooks()) {
        // The most frequent look-up, kept short so that the processor can work on several
        // at once: plain addresses, nothing to release.
        const TBucket& bucket = FBuckets[static_cast<size_t>((Key >> 8) & THashKey(FBucketCount - 1))];
        const TBucketItem* items = bucket.Items.data();
        for (int32_t i = 0; i < bucket.Count; ++i)
            if (items[i].Key == Key) {
                Value = items[i].Value;
                return true;
            }
        Value = 0;
        return false;
    }
    int32_t bucket, index;
    const bool found = FindItem(Key, bucket, index);
    Value = found ? FBuckets[bucket].Items[index].Value : 0;
    ReleaseKey(Key);
    return found;
}

bool TCustomPointerBucketList::Exists(THashKey Key) {
    int32_t bucket, index;
    const bool found = Locate(Key, bucket, index);
    // Plain addresses hold nothing to release.
    if (!HasOwnHooks()) ReleaseKey(Key);
    return found;
}

bool TCustomPointerBucketList::TryGetValue(THashKey Key, THashValue& Value) {
    int32_t bucket, index;
    const bool found = Locate(Key, bucket, index);
    Value = found ? FBuckets[bucket].Items[index].Value : DefaultValue(Key);
    // Plain addresses hold nothing to release.
    if (!HasOwnHooks()) ReleaseKey(Key);
    return found;
}

THashValue TCustomPointerBucketList::GetValue(THashKey Key) {
    int32_t bucket, index;
    if (Locate(Key, bucket, index)) return FBuckets[bucket].Items[index].Value;
    if (!FUseDefault)
        throw EListError(
            QStringLiteral("GetValue for missing Key (0x%1)").arg(QString::number(Key, 16).toUpper()));
    return DefaultValue(Key);
}

THashValue TCustomPointerBucketList::Remove(THashKey Key) {
    CheckNotLocked();
    int32_t bucket, index;
    THashValue result = 0;
    if (FindItem(Key, bucket, index)) result = DeleteItem(bucket, index);
    ReleaseKey(Key);
    return result;
}

void TCustomPointerBucketList::SetValue(THashKey Key, THashValue Value) {
    CheckNotLocked();
    int32_t bucket, index;
    const bool found = FindItem(Key, bucket, index);
    const bool removes = DefaultRemoves() && FUseDefault && Value == DefaultValue(Key);
    if (found) {
        if (removes) {
            ReleaseValue(DeleteItem(bucket, index));
        } else {
            THashValue& stored = FBuckets[bucket].Items[index].Value;
            ReleaseValue(stored);
            stored = Value;
            ReleaseKey(Key);
        }
    } else if (removes) {
        ReleaseKey(Key);
        ReleaseValue(Value);
    } else {
        AddItem(bucket, Key, Value);
    }
}

void TCustomPointerBucketList::Clear() {
    CheckNotLocked();
    ClearItems();
}

void TCustomPointerBucketList::ClearItems() {
    FClearing = true;
    for (TBucket& bucket : FBuckets) {
        int32_t i = bucket.Count - 1;
        try {
            for (; i >= 0; --i)
                DeleteItem(static_cast<int32_t>(&bucket - FBuckets.data()), i);
        } catch (...) {
            // Keep the items not yet deleted, so Count stays the sum of the buckets.
            bucket.Count = i + 1;
            FClearing = false;
            throw;
        }
        std::vector<TBucketItem>().swap(bucket.Items);
        bucket.Count = 0;
    }
    FClearing = false;
}

std::unique_ptr<THashTableIterator> TCustomPointerBucketList::CreateIterator() {
    return std::make_unique<TBucketListIterator>(this);
}

bool TCustomPointerBucketList::ForEach(TBucketProc Proc, void* Data) {
    // Adding or removing an entry from Proc could move the bucket being walked; the lock
    // turns that into an error instead of a write into freed memory.
    const bool wasLocked = FLocked;
    FLocked = true;
    bool goOn = true;
    try {
        for (auto entry = begin(), last = end(); goOn && !(entry == last); ++entry)
            Proc(Data, entry->Key, entry->Value, goOn);
    } catch (...) {
        FLocked = wasLocked;
        throw;
    }
    FLocked = wasLocked;
    return goOn;
}

// --- TBucketListIterator ----------------------------------------------------------------

TBucketListIterator::TBucketListIterator(TCustomPointerBucketList* List)
    : FList(List) {}

void TBucketListIterator::Reset() {
    FAtStart = true;
}

bool TBucketListIterator::First() {
    FAtStart = true;
    return Next();
}

TBucketItem* TBucketListIterator::Current() const {
    if (!FHasCurrent || FBucketIndex < 0 || FBucketIndex >= FList->FBucketCount) return nullptr;
    TBucket& bucket = FList->FBuckets[FBucketIndex];
    if (FItemIndex < 0 || FItemIndex >= bucket.Count) return nullptr;
    return &bucket.Items[FItemIndex];
}

bool TBucketListIterator::Next() {
    if (FAtStart) {
        FAtStart = false;
        FBucketIndex = -1;
        FItemIndex = -1;
        FVisited = 0;
    }
    FHasCurrent = false;
    if (FBucketIndex >= FList->FBucketCount) return false;
    if (FBucketIndex < 0) {
        FBucketIndex = 0;
        FItemIndex = -1;
    }
    for (;;) {
        ++FItemIndex;
        if (FItemIndex < FList->FBuckets[FBucketIndex].Count) {
            FHasCurrent = true;
            ++FVisited;
            return true;
        }
        ++FBucketIndex;
        FItemIndex = -1;
        if (FBucketIndex >= FList->FBucketCount) return false;
    }
}

THashValue TBucketListIterator::Value() {
    const TBucketItem* item = Current();
    return item ? item->Value : 0;
}

THashKey TBucketListIterator::Key() {
    const TBucketItem* item = Current();
    return item ? item->Key : 0;
}

void TBucketListIterator::SetValue(THashValue Value) {
    TBucketItem* item = Current();
    if (!item) throw EEOFException(QString());
    item->Value = Value;
}
