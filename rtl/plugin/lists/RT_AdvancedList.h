// Lists that keep their items in the order of a compare routine given at construction,
// with a fixed rule for items that compare equal (TDuplicates: dupIgnore answers the equal
// item's index, dupAccept inserts in front of the equal items, dupError raises), and
// iteration by callback. Without a compare routine a list keeps the order items are added.
#pragma once

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "platform/SortedFind.h"
#include "platform/StringList.h"

// Raises EListError with Msg, where %1 is replaced by Data.
[[noreturn]] void RaiseListError(const QString& Msg, int Data);

// 0 when equal, 1 when A > B, -1 when A < B.
int CompareIntegers(int A, int B);

// A sequence kept in blocks of a few hundred items, with a Fenwick tree over the block
// sizes: reading, inserting and deleting at an index cost O(log n) plus a short move
// inside one block, so a sorted list filled in random order stays O(n log n) where one
// array would shift half of itself on every insertion.
template <class T> class TBlockedArray {
public:
    int Size() const { return FSize; }
    const T& At(int Index) const {
        const auto [block, offset] = Locate(Index);
        return FBlocks[block][offset];
    }
    void Set(int Index, const T& Item) {
        const auto [block, offset] = Locate(Index);
        FBlocks[block][offset] = Item;
        if (offset + 1 == FBlocks[block].size()) FLast[block] = Item;
    }
    void Insert(int Index, const T& Item) {
        if (Index < FSize) {
            const auto [block, offset] = Locate(Index);
            InsertInBlock(block, offset, Item);
        } else {
            Append(Item);
        }
    }
    void Erase(int Index) {
        const auto [block, offset] = Locate(Index);
        FBlocks[block].erase(FBlocks[block].begin() + static_cast<std::ptrdiff_t>(offset));
        --FSize;
        if (FBlocks[block].empty()) {
            FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(block));
            FLast.erase(FLast.begin() + static_cast<std::ptrdiff_t>(block));
            Rebuild();
        } else {
            FLast[block] = FBlocks[block].back();
            Add(block, -1);
        }
    }
    // Where Find found Item's place, with the block and offset it found, so that an
    // insertion there needs no second walk. Block is the block count past the last item.
    struct TPosition {
        int Index = 0;
        size_t Block = 0;
        size_t Offset = 0;
    };
    void InsertAt(const TPosition& At, const T& Item) {
        if (At.Block < FBlocks.size())
            InsertInBlock(At.Block, At.Offset, Item);
        else
            Append(Item);
    }
    // The search of TSortedItemList::FindIndex in two steps, so that every probe reads a
    // block directly: the first block whose last item does not sort before Item, then the
    // search inside it. Compare(Existing, Item) as there.
    // The blocks' last items are also kept side by side, so the probes of the first step
    // read one small array rather than a block each.
    template <class F> bool Find(const T& Item, F&& Compare, bool FirstEqual, int& Index) const {
        TPosition at;
        const bool found = Find(Item, Compare, FirstEqual, at);
        Index = at.Index;
        return found;
    }
    template <class F> bool Find(const T& Item, F&& Compare, bool FirstEqual, TPosition& At) const {
        size_t lo = 0, hi = FLast.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if constexpr (std::is_pointer_v<T>) {
                // The next probe is the middle of either half: the objects of both are read
                // while this one is compared, rather than one after the other.
                if (const size_t left = (lo + mid) / 2; left < mid) __builtin_prefetch(FLast[left]);
                if (const size_t right = (mid + 1 + hi) / 2; right < hi) __builtin_prefetch(FLast[right]);
            }
            if (Compare(FLast[mid], Item) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == FBlocks.size()) {
            At = {FSize, lo, 0};
            return false;
        }
        const std::vector<T>& block = FBlocks[lo];
        int low = 0;
        const bool found = platform::SortedFind(
            static_cast<int>(block.size()), [&](int i) { return Compare(block[static_cast<size_t>(i)], Item); },
            FirstEqual, low, [&](int i) {
                if constexpr (std::is_pointer_v<T>) __builtin_prefetch(block[static_cast<size_t>(i)]);
            });
        At = {Prefix(lo) + low, lo, static_cast<size_t>(low)};
        return found;
    }
    void Clear() {
        FBlocks.clear();
        FLast.clear();
        FTree.clear();
        FSize = 0;
    }
    // Every item in order; the callback must not change the array.
    template <class F> bool AnyOf(F&& Test) const {
        for (const std::vector<T>& block : FBlocks)
            for (const T& item : block)
                if (Test(item)) return true;
        return false;
    }
    std::vector<T> ToVector() const {
        std::vector<T> all;
        all.reserve(static_cast<size_t>(FSize));
        for (const std::vector<T>& block : FBlocks)
            all.insert(all.end(), block.begin(), block.end());
        return all;
    }
    // Items after the last, in their order: an empty array takes them in whole blocks at
    // once, not one insertion (and regrowth of its block) each.
    void AppendAll(const std::vector<T>& Items) {
        if (FSize > 0) {
            for (const T& item : Items)
                Append(item);
            return;
        }
        Assign(Items);
    }
    void Assign(const std::vector<T>& Items) {
        Clear();
        for (size_t i = 0; i < Items.size(); i += cBlock)
            FBlocks.emplace_back(Items.begin() + static_cast<std::ptrdiff_t>(i),
                                 Items.begin() +
                                     static_cast<std::ptrdiff_t>(std::min(i + cBlock, Items.size())));
        FSize = static_cast<int>(Items.size());
        for (const std::vector<T>& block : FBlocks)
            FLast.push_back(block.back());
        Rebuild();
    }

private:
    static constexpr size_t cBlock = 256;

    void Append(const T& Item) {
        if (FBlocks.empty()) {
            FBlocks.emplace_back();
            FLast.emplace_back();
            Rebuild();
        }
        InsertInBlock(FBlocks.size() - 1, FBlocks.back().size(), Item);
    }
    void InsertInBlock(size_t Block, size_t Offset, const T& Item) {
        std::vector<T>& items = FBlocks[Block];
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(Offset), Item);
        ++FSize;
        if (items.size() > 2 * cBlock) {
            std::vector<T> tail(items.begin() + cBlock, items.end());
            items.resize(cBlock);
            FLast[Block] = items.back();
            FLast.insert(FLast.begin() + static_cast<std::ptrdiff_t>(Block) + 1, tail.back());
            FBlocks.insert(FBlocks.begin() + static_cast<std::ptrdiff_t>(Block) + 1, std::move(tail));
            Rebuild();
        } else {
            if (Offset + 1 == items.size()) FLast[Block] = Item;
            Add(Block, 1);
        }
    }

    // Block and offset of an index; std::out_of_range outside the items.
    std::pair<size_t, size_t> Locate(int Index) const {
        if (Index < 0 || Index >= FSize) throw std::out_of_range("TBlockedArray index");
        // Most lists (a part's pins, a net's sub-wires) fit one block.
        if (FBlocks.size() == 1) return {0, static_cast<size_t>(Index)};
        size_t pos = 0;
        int rest = Index;
        size_t step = 1;
        while (step * 2 <= FBlocks.size())
            step *= 2;
        for (; step > 0; step /= 2)
            if (pos + step <= FBlocks.size() && FTree[pos + step] <= rest) {
                pos += step;
                rest -= FTree[pos];
            }
        return {pos, static_cast<size_t>(rest)};
    }
    // The number of items in the blocks before Block.
    int Prefix(size_t Block) const {
        int sum = 0;
        for (size_t i = Block; i > 0; i -= i & (~i + 1))
            sum += FTree[i];
        return sum;
    }
    void Add(size_t Block, int Delta) {
        for (size_t i = Block + 1; i < FTree.size(); i += i & (~i + 1))
            FTree[i] += Delta;
    }
    void Rebuild() {
        FTree.assign(FBlocks.size() + 1, 0);
        for (size_t i = 1; i < FTree.size(); ++i) {
            FTree[i] += static_cast<int>(FBlocks[i - 1].size());
            const size_t parent = i + (i & (~i + 1));
            if (parent < FTree.size()) FTree[parent] += FTree[i];
        }
    }

    std::vector<std::vector<T>> FBlocks;
    std::vector<T> FLast;
    // Empty while there are no blocks (nothing allocated for a list never filled).
    std::vector<int> FTree;
    int FSize = 0;
};

template <class TItem> class TSortedItemList {
public:
    // Negative when Existing sorts before New, 0 when equal, positive after.
    using TCompare = std::function<int(const TItem& Existing, const TItem& New)>;

    TSortedItemList(TCompare ACompare, TDuplicates ADuplicates, int)
        : FCompare(std::move(ACompare))
        , FDuplicates(ADuplicates) {}

    int Count() const { return FItems.Size(); }
    const TItem& Items(int Index) const { return FItems.At(Index); }
    TDuplicates Duplicates() const { return FDuplicates; }
    bool Sorted() const { return static_cast<bool>(FCompare); }

    int CompareItems(const TItem& Existing, const TItem& New) const {
        return FCompare ? FCompare(Existing, New) : 0;
    }

    // Binary search. Index is where Item is or would go: with dupAccept the first of the
    // equal items, otherwise whichever equal item the search met. Without a compare
    // routine answers false and leaves Index as it was.
    bool FindIndex(const TItem& Item, int& Index) const {
        if (!FCompare) return false;
        return FItems.Find(Item, FCompare, FDuplicates == dupAccept, Index);
    }

    // The item's index, or -1 for a null item.
    int AddItem(const TItem& Item) {
        if (!Item) return -1;
        if (!FCompare) {
            FItems.Insert(Count(), Item);
            return Count() - 1;
        }
        typename TBlockedArray<TItem>::TPosition at;
        if (FItems.Find(Item, FCompare, FDuplicates == dupAccept, at)) {
            if (FDuplicates == dupIgnore) return at.Index;
            if (FDuplicates == dupError) RaiseListError(QStringLiteral("Attempt to add duplicate value"), 0);
        }
        FItems.InsertAt(at, Item);
        return at.Index;
    }

    // Items after the last in their order, with no comparison: the caller knows they go
    // there (in a sorted list, where adding them one by one would put them).
    void AppendItems(const std::vector<TItem>& Items) { FItems.AppendAll(Items); }
    void Delete(int Index) { FItems.Erase(Index); }
    void Clear() { FItems.Clear(); }
    // Plain pointer-list operations: the position is the caller's, not the compare
    // routine's, so a sorted list may leave its order through them.
    void InsertAt(int Index, const TItem& Item) { FItems.Insert(Index, Item); }
    void SetAt(int Index, const TItem& Item) { FItems.Set(Index, Item); }
    // Drops the null entries, keeping the order of the rest.
    void Pack() {
        std::vector<TItem> all = FItems.ToVector();
        std::erase_if(all, [](const TItem& item) { return !item; });
        FItems.Assign(all);
    }
    // Sorts with another routine (negative when A goes first); equal items keep their order.
    void SortWith(const std::function<int(const TItem& A, const TItem& B)>& Compare) {
        std::vector<TItem> all = FItems.ToVector();
        std::stable_sort(all.begin(), all.end(),
                         [&](const TItem& a, const TItem& b) { return Compare(a, b) < 0; });
        FItems.Assign(all);
    }

    // The callbacks must not change the list. The action is called directly, not through a
    // std::function: walks over large lists call it per item.
    template <class F> void ForEach(F&& Action) const {
        FItems.AnyOf([&](const TItem& item) {
            Action(item);
            return false;
        });
    }
    TItem FirstThat(const std::function<bool(const TItem&)>& Test) const {
        TItem found{};
        FItems.AnyOf([&](const TItem& item) {
            if (!Test(item)) return false;
            found = item;
            return true;
        });
        return found;
    }

protected:
    TBlockedArray<TItem> FItems;

private:
    TCompare FCompare;
    TDuplicates FDuplicates;
};

// Pointers to objects of T, not owned unless FreeAll is called.
template <class T> class TAdvancedList : public TSortedItemList<T*> {
public:
    using typename TSortedItemList<T*>::TCompare;
    TAdvancedList()
        : TSortedItemList<T*>(nullptr, dupAccept, 16) {}
    static TAdvancedList CreateSorted(TCompare ACompare, TDuplicates ADuplicates, int ACapacity) {
        return TAdvancedList(std::move(ACompare), ADuplicates, ACapacity);
    }
    // Deletes every item, then empties the list.
    void FreeAll() {
        for (T* item : this->FItems.ToVector())
            delete item;
        this->Clear();
    }

private:
    TAdvancedList(TCompare ACompare, TDuplicates ADuplicates, int ACapacity)
        : TSortedItemList<T*>(std::move(ACompare), ADuplicates, ACapacity) {}
};

// One counted reference per item.
class TAdvancedInterfaceList : public TSortedItemList<InterfacePtr<IInterface>> {
public:
    TAdvancedInterfaceList()
        : TSortedItemList(nullptr, dupIgnore, 0) {}
    TAdvancedInterfaceList(TCompare ACompare, TDuplicates ADuplicates, int ACapacity)
        : TSortedItemList(std::move(ACompare), ADuplicates, ACapacity) {}
};

// Compare routine for lists of integers stored as items.
template <class TItem> int CompareIntegerItems(const TItem& Existing, const TItem& New) {
    return CompareIntegers(static_cast<int>(reinterpret_cast<intptr_t>(Existing)),
                           static_cast<int>(reinterpret_cast<intptr_t>(New)));
}
