// Checks that the operations of an interface an outside module answers keep their slots,
// counted from 1 after the three of IInterface.
#pragma once

#include <initializer_list>
#include <string_view>
#include <type_traits>

#include <gtest/gtest.h>

#include "platform/Interfaces.h"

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

// The slot of an interface's first own operation, counted from 0 with the three of IInterface
// (the numbering of the portal's parts-library interfaces).
template <class I> constexpr int FirstOwnSlot() {
    if constexpr (std::is_same_v<typename I::Parent, IInterface>)
        return 3;
    else
        return FirstOwnSlot<typename I::Parent>() + I::Parent::OperationCount;
}

// The operation Name at the absolute slot Slot of I, counted as FirstOwnSlot counts.
template <class I> TInterfaceSlot AbsoluteSlotOf(int Slot, std::string_view Name) {
    return {I::OperationNames, I::OperationCount, Slot - FirstOwnSlot<I>() + 1, Name};
}

inline void ExpectOperationsAtTheirSlots(std::initializer_list<TInterfaceSlot> Slots) {
    for (const TInterfaceSlot& slot : Slots) {
        ASSERT_GE(slot.Position, 1) << slot.Name;
        ASSERT_LE(slot.Position, slot.Count) << slot.Name;
        EXPECT_EQ(std::string_view(slot.Names[slot.Position - 1]), slot.Name);
    }
}

} // namespace testing_support
