// Checks that the operations of an interface an outside module answers keep their slots,
// counted from 1 after the three of IInterface.
#pragma once

#include <initializer_list>
#include <string_view>

#include <gtest/gtest.h>

namespace testing_support {

struct TInterfaceSlot {
    const char* const* Names;
    int Count;
    int Position;
    std::string_view Name;
};

// The operation Name at slot Position of the generated interface I.
template <class I> TInterfaceSlot SlotOf(int Position, std::string_view Name) {
    return {I::OperationNames, I::OperationCount, Position, Name};
}

inline void ExpectOperationsAtTheirSlots(std::initializer_list<TInterfaceSlot> Slots) {
    for (const TInterfaceSlot& slot : Slots) {
        ASSERT_GE(slot.Position, 1) << slot.Name;
        ASSERT_LE(slot.Position, slot.Count) << slot.Name;
        EXPECT_EQ(std::string_view(slot.Names[slot.Position - 1]), slot.Name);
    }
}

} // namespace testing_support
