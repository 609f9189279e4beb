/*
 * Keeps counted references in a vector, with each operation holding the list's mutex from its
 * bounds check to its last access, so the size tested is the size used. The mutex is recursive,
 * which lets operations nest and run between a caller's Lock and Unlock on the same thread. A bad
 * index raises before the vector changes.
 */
#include "platform/InterfaceList.h"

#include <algorithm>

#include "platform/Exception.h"

// Limit is inclusive: with three items Get passes 2 and Insert passes 3. An empty list gives Get
// -1, so every index raises.
void TInterfaceList::Check(int32_t Index, int32_t Limit) const {
    if (Index < 0 || Index > Limit)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

int32_t TInterfaceList::Count() {
    std::lock_guard guard(FLock);
    return int32_t(FItems.size());
}

InterfacePtr<IInterface> TInterfaceList::Get(int32_t Index) {
    std::lock_guard guard(FLock);
    Check(Index, int32_t(FItems.size()) - 1);
    // The returned copy takes its reference before the guard unlocks, so a concurrent Delete
    // cannot free the object first.
    return FItems[size_t(Index)];
}

void TInterfaceList::Put(int32_t Index, const InterfacePtr<IInterface>& Item) {
    std::lock_guard guard(FLock);
    Check(Index, int32_t(FItems.size()) - 1);
    FItems[size_t(Index)] = Item;
}

int32_t TInterfaceList::Add(const InterfacePtr<IInterface>& Item) {
    std::lock_guard guard(FLock);
    FItems.push_back(Item);
    return int32_t(FItems.size()) - 1;
}

void TInterfaceList::Insert(int32_t Index, const InterfacePtr<IInterface>& Item) {
    std::lock_guard guard(FLock);
    // Index equal to the size is allowed and appends.
    Check(Index, int32_t(FItems.size()));
    FItems.insert(FItems.begin() + Index, Item);
}

void TInterfaceList::Delete(int32_t Index) {
    std::lock_guard guard(FLock);
    Check(Index, int32_t(FItems.size()) - 1);
    FItems.erase(FItems.begin() + Index);
}

void TInterfaceList::Exchange(int32_t Index1, int32_t Index2) {
    std::lock_guard guard(FLock);
    Check(Index1, int32_t(FItems.size()) - 1);
    Check(Index2, int32_t(FItems.size()) - 1);
    std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
}

int32_t TInterfaceList::IndexOf(const InterfacePtr<IInterface>& Item) {
    std::lock_guard guard(FLock);
    const auto at = std::find(FItems.begin(), FItems.end(), Item);
    return at == FItems.end() ? -1 : int32_t(at - FItems.begin());
}

int32_t TInterfaceList::Remove(const InterfacePtr<IInterface>& Item) {
    std::lock_guard guard(FLock);
    // IndexOf locks again, and finds the first match, so later duplicates stay.
    const int32_t index = IndexOf(Item);
    if (index >= 0) FItems.erase(FItems.begin() + index);
    return index;
}

InterfacePtr<IInterface> TInterfaceList::First() {
    std::lock_guard guard(FLock);
    return FItems.empty() ? nullptr : FItems.front();
}

InterfacePtr<IInterface> TInterfaceList::Last() {
    std::lock_guard guard(FLock);
    return FItems.empty() ? nullptr : FItems.back();
}

void TInterfaceList::Clear() {
    std::lock_guard guard(FLock);
    FItems.clear();
}
