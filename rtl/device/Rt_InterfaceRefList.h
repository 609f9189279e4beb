// A list of counted interface references that travels between modules and to scripts: each
// item stays alive as long as the list holds it.
#pragma once

#include <vector>

#include "rtl/idl/KorvoDeviceInterfaces.h"

class TInterfaceRefList : public TInterfacedObject<IInterfaceListImpl> {
public:
    void Clear() override;
    // An index outside the list raises EListError.
    void Delete(int32_t Index) override;
    // -1 when the item is not in the list.
    int32_t IndexOf(const InterfacePtr<IInterface>& Item) override;
    int32_t Add(const InterfacePtr<IInterface>& Item) override;
    InterfacePtr<IInterface> Get(int32_t Index) override;
    int32_t GetCount() override;

private:
    size_t CheckedIndex(int32_t Index) const;
    std::vector<InterfacePtr<IInterface>> FItems;
};
