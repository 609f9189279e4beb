// Lists that keep their items in the order of a compare routine given at construction,
// with a fixed rule for items that compare equal (TDuplicates: dupIgnore answers the equal
// item's index, dupAccept inserts in front of the equal items, dupError raises), and
// iteration by callback. Without a compare routine a list keeps the order items are added.
#pragma once

#include <functional>
#include <vector>

#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "platform/StringList.h"

// Raises EListError with Msg, where %1 is replaced by Data.
[[noreturn]] void RaiseListError(const QString& Msg, int Data);

// 0 when equal, 1 when A > B, -1 when A < B.
int CompareIntegers(int A, int B);

template <class TItem> class TSortedItemList {
public:
    // Negative when Existing sorts before New, 0 when equal, positive after.
    using TCompare = std::function<int(const TItem& Existing, const TItem& New)>;

    TSortedItemList(TCompare ACompare, TDuplicates ADuplicates, int ACapacity)
        : FCompare(std::move(ACompare))
        , FDuplicates(ADuplicates) {
        if (ACapacity > 0) FItems.reserve(static_cast<size_t>(ACapacity));
    }

    int Count() const { return static_cast<int>(FItems.size()); }
    const TItem& Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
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
        int low = 0;
        int high = Count() - 1;
        bool found = false;
        while (low <= high) {
            const int mid = (low + high) / 2;
            const int c = FCompare(FItems[static_cast<size_t>(mid)], Item);
            if (c < 0) {
                low = mid + 1;
            } else {
                high = mid - 1;
                if (c == 0) {
                    found = true;
                    if (FDuplicates != dupAccept) low = mid;
                }
            }
        }
        Index = low;
        return found;
    }

    // The item's index, or -1 for a null item.
    int AddItem(const TItem& Item) {
        if (!Item) return -1;
        int index = Count();
        if (FCompare && FindIndex(Item, index)) {
            if (FDuplicates == dupIgnore) return index;
            if (FDuplicates == dupError) RaiseListError(QStringLiteral("Attempt to add duplicate value"), 0);
        }
        FItems.insert(FItems.begin() + index, Item);
        return index;
    }

    void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
    void Clear() { FItems.clear(); }

    // The callbacks must not change the list.
    void ForEach(const std::function<void(const TItem&)>& Action) const {
        for (int i = 0; i < Count(); ++i)
            Action(FItems[static_cast<size_t>(i)]);
    }
    TItem FirstThat(const std::function<bool(const TItem&)>& Test) const {
        for (int i = 0; i < Count(); ++i)
            if (Test(FItems[static_cast<size_t>(i)])) return FItems[static_cast<size_t>(i)];
        return TItem();
    }

protected:
    std::vector<TItem> FItems;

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
        for (T* item : this->FItems)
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
