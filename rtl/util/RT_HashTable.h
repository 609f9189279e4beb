// Hash tables keyed by pointer-sized values, typically object or interface addresses.
// Not thread-safe: for the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/Exception.h"

// SetValue on an iterator that stands on no entry.
RACKMERE_DECLARE_EXCEPTION(EEOFException, Exception)

using THashKey = uintptr_t;
using THashValue = uintptr_t;

// Walks the entries of a table; owned by whoever created it.
class THashTableIterator {
public:
    virtual ~THashTableIterator() = default;
    virtual THashValue Value() = 0;
    virtual void SetValue(THashValue Value) = 0;
    virtual THashKey Key() = 0;
    virtual bool Next() = 0;
};

class THashTableBase {
public:
    virtual ~THashTableBase() = default;

    virtual bool KeysEqual(THashKey A, THashKey B);
    // Frees what a key holds; a table of plain addresses holds nothing.
    virtual void ReleaseKey(THashKey Key);
    virtual THashValue GetValue(THashKey Key) = 0;
    virtual void SetValue(THashKey Key, THashValue Value) = 0;
    virtual void Clear() = 0;
    virtual bool Add(THashKey Key, THashValue Value) = 0;
    virtual THashValue Remove(THashKey Key) = 0;
    virtual bool Find(THashKey Key, THashValue& Value) = 0;
    virtual std::unique_ptr<THashTableIterator> CreateIterator() = 0;
};

struct TBucketItem {
    THashKey Key = 0;
    THashValue Value = 0;
};

struct TBucket {
    int32_t Count = 0;              // items in use
    std::vector<TBucketItem> Items; // may be longer than Count
};

// Called by ForEach for every entry; Value is written back into the entry, and clearing
// Continue stops the walk.
using TBucketProc = void (*)(void* Data, THashKey Key, THashValue& Value, bool& Continue);

// Keys spread over a power-of-two array of buckets by dropping their low 8 bits; a bucket
// is scanned linearly. The bucket array doubles whenever buckets hold more than 1.8
// entries on average, so a look-up scans a few entries however large the table gets; it
// never shrinks.
//
// Subclasses that free keys or values in ReleaseKey/ReleaseValue must call Clear() in
// their own destructor: by the time this class's destructor runs, their hooks are gone.
class TCustomPointerBucketList : public THashTableBase {
public:
    static constexpr int32_t cMinBucketCount = 8;
    static constexpr int32_t cMaxBucketCount = 1 << 30;

    explicit TCustomPointerBucketList(int32_t MinimumCount = 0);
    ~TCustomPointerBucketList() override;
    TCustomPointerBucketList(const TCustomPointerBucketList&) = delete;
    TCustomPointerBucketList& operator=(const TCustomPointerBucketList&) = delete;

    THashValue GetValue(THashKey Key) override;
    // Storing the default value removes the entry (see DefaultRemoves), so it never
    // leaves an entry behind.
    void SetValue(THashKey Key, THashValue Value) override;
    void Clear() override;
    // False, and nothing changed, when the key is already there.
    bool Add(THashKey Key, THashValue Value) override;
    // The removed value, or 0 when the key was missing.
    THashValue Remove(THashKey Key) override;
    bool Find(THashKey Key, THashValue& Value) override;
    std::unique_ptr<THashTableIterator> CreateIterator() override;

    virtual THashValue DefaultValue(THashKey Key);
    virtual int32_t BucketFor(THashKey Key);
    virtual void ReleaseValue(THashValue Value);
    virtual int32_t CheckedBucketFor(THashKey Key);
    // Bucket is set also when the key is missing.
    virtual bool FindItem(THashKey Key, int32_t& Bucket, int32_t& Index);
    virtual THashValue AddItem(int32_t Bucket, THashKey Key, THashValue Value);
    virtual THashValue DeleteItem(int32_t Bucket, int32_t Index);
    virtual bool DefaultRemoves();

    bool Exists(THashKey Key);
    // On a missing key Value receives DefaultValue(Key).
    bool TryGetValue(THashKey Key, THashValue& Value);
    // Visits every entry once, in iteration order, with the table locked against changes;
    // answers false when Proc stopped the walk.
    bool ForEach(TBucketProc Proc, void* Data);

    // Walks the entries in iteration order without a virtual call per entry:
    // for (TBucketItem& item : table). Adding or removing entries during the walk leaves
    // the walk undefined; ForEach guards against that.
    template <class TItem, class TBucketPtr> class TEntryWalker {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TBucketItem;
        using difference_type = std::ptrdiff_t;
        using pointer = TItem*;
        using reference = TItem&;

        TEntryWalker() = default;
        TEntryWalker(TBucketPtr Bucket, TBucketPtr End)
            : FBucket(Bucket)
            , FEnd(End) {
            SkipEmpty();
        }
        TItem& operator*() const { return FBucket->Items[FIndex]; }
        TItem* operator->() const { return &FBucket->Items[FIndex]; }
        TEntryWalker operator++(int) {
            TEntryWalker before = *this;
            ++*this;
            return before;
        }
        TEntryWalker& operator++() {
            if (++FIndex >= FBucket->Count) {
                ++FBucket;
                FIndex = 0;
                SkipEmpty();
            }
            return *this;
        }
        bool operator==(const TEntryWalker& Other) const {
            return FBucket == Other.FBucket && FIndex == Other.FIndex;
        }

    private:
        void SkipEmpty() {
            while (FBucket != FEnd && FBucket->Count == 0)
                ++FBucket;
        }
        TBucketPtr FBucket = nullptr;
        TBucketPtr FEnd = nullptr;
        int32_t FIndex = 0;
    };
    using TEntryIterator = TEntryWalker<TBucketItem, TBucket*>;
    using TConstEntryIterator = TEntryWalker<const TBucketItem, const TBucket*>;

    TEntryIterator begin() { return {FBuckets.data(), FBuckets.data() + FBuckets.size()}; }
    TEntryIterator end() { return {FBuckets.data() + FBuckets.size(), FBuckets.data() + FBuckets.size()}; }
    TConstEntryIterator begin() const { return {FBuckets.data(), FBuckets.data() + FBuckets.size()}; }
    TConstEntryIterator end() const {
        return {FBuckets.data() + FBuckets.size(), FBuckets.data() + FBuckets.size()};
    }
    // Grows the bucket array for at least MinimumCount entries; never shrinks it.
    void Resize(int32_t MinimumCount);

    // The bucket count for a wanted count X: the power of two at or below X, doubled when
    // it is below 0.7 X, at most cMaxBucketCount.
    static int32_t RoundBucketCount(int32_t X);

    int32_t Count() const { return FCount; }
    int32_t BucketCount() const { return FBucketCount; }
    const std::vector<TBucket>& Buckets() const { return FBuckets; }
    bool Locked() const { return FLocked; }
    THashValue Default() const { return FDefault; }
    void SetDefault(THashValue Value) { FDefault = Value; }
    bool UseDefault() const { return FUseDefault; }
    void SetUseDefault(bool Value) { FUseDefault = Value; }

protected:
    void SetLocked(bool Value) { FLocked = Value; }

private:
    friend class TBucketListIterator;

    void CheckNotLocked() const;
    // True when the hooks on the look-up path are this class's own (no subclass).
    bool HasOwnHooks() const;
    // FindItem, for reading: the same answer, faster when HasOwnHooks.
    bool Locate(THashKey Key, int32_t& Bucket, int32_t& Index);
    void CheckLoad();
    void ClearItems();

    int32_t FCount = 0;
    std::vector<TBucket> FBuckets;
    int32_t FBucketCount = 0;
    bool FLocked = false;
    bool FClearing = false;
    bool FRehashing = false;
    THashValue FDefault = 0;
    bool FUseDefault = true;
};

// Buckets from the first upwards, and in a bucket the items in the order they were added.
class TBucketListIterator final : public THashTableIterator {
public:
    explicit TBucketListIterator(TCustomPointerBucketList* List);

    THashValue Value() override;
    // Raises EEOFException when the iterator stands on no entry.
    void SetValue(THashValue Value) override;
    THashKey Key() override;
    bool Next() override;

    void Reset();
    bool First();
    int32_t Visited() const { return FVisited; }

private:
    // The entry the iterator stands on, or nullptr; checked against the table as it is
    // now, so a table changed behind the iterator's back is never read out of bounds.
    TBucketItem* Current() const;

    TCustomPointerBucketList* FList;
    int32_t FBucketIndex = -1;
    int32_t FItemIndex = -1;
    bool FHasCurrent = false;
    int32_t FVisited = 0;
    bool FAtStart = true;
};
