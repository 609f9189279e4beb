// The record list that travels between the life-cycle manager and its callers: counted
// references in order, nothing checked about their kind.
#pragma once

#include <vector>

#include "platform/Exception.h"
#include "rtl/idl/LifeCycleInterfaces.h"

// Holds counted interface references in a vector and hands them out by zero-based index. Add
// answers the new record's index, so the first one gets 0. GetRecord and Delete send their index
// through Checked before they touch the vector, and a delete moves the later records down by one.
class TLifeCycleRecordList : public TInterfacedObject<ILifeCycleRecordListImpl> {
public:
    int32_t GetCount() override { return int32_t(FRecords.size()); }
    InterfacePtr<IInterface> GetRecord(int32_t AIndex) override { return FRecords.at(Checked(AIndex)); }
    int32_t Add(const InterfacePtr<IInterface>& ARecord) override {
        FRecords.push_back(ARecord);
        return int32_t(FRecords.size()) - 1;
    }
    void Delete(int32_t AIndex) override { FRecords.erase(FRecords.begin() + ptrdiff_t(Checked(AIndex))); }
    void Clear() override { FRecords.clear(); }

    static InterfacePtr<ILifeCycleRecordList> Make() {
        return InterfacePtr<ILifeCycleRecordList>(new TLifeCycleRecordList);
    }

private:
    // Valid indexes run from 0 to the count less one. With two records, 2 and -1 both raise, and
    // on an empty list every index does.
    size_t Checked(int32_t AIndex) const {
        if (AIndex < 0 || size_t(AIndex) >= FRecords.size())
            throw Exception(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
        return size_t(AIndex);
    }
    std::vector<InterfacePtr<IInterface>> FRecords;
};
