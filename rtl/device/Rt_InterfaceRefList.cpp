#include "rtl/device/Rt_InterfaceRefList.h"

#include "platform/Exception.h"

void TInterfaceRefList::Clear() {
    FItems.clear();
}

void TInterfaceRefList::Delete(int32_t Index) {
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(CheckedIndex(Index)));
}

int32_t TInterfaceRefList::IndexOf(const InterfacePtr<IInterface>& Item) {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Get() == Item.Get()) return int32_t(i);
    return -1;
}

int32_t TInterfaceRefList::Add(const InterfacePtr<IInterface>& Item) {
    FItems.push_back(Item);
    return int32_t(FItems.size()) - 1;
}

InterfacePtr<IInterface> TInterfaceRefList::Get(int32_t Index) {
    return FItems[CheckedIndex(Index)];
}

int32_t TInterfaceRefList::GetCount() {
    return int32_t(FItems.size());
}

size_t TInterfaceRefList::CheckedIndex(int32_t Index) const {
    if (Index < 0 || size_t(Index) >= FItems.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return size_t(Index);
}
