// The driver module's table of drivers: groups of drivers in a fixed order, each a count
// function and a create function compiled with its drivers. The global index of a driver
// is its local index plus the counts of the groups before its group.
//
// A group lists its drivers as makers (TDriverMaker); the group functions answer through
// DriverGroupCount and DriverGroupCreate. Adding a group is one line in cKorvoDriverGroups.
#pragma once

#include <cstdint>
#include <span>

#include "platform/Interfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace benchware {

class TKorvoDriver;

struct TKorvoDriverGroup {
    const char* Name;
    HRESULT (*GetDriverCount)(int32_t* Count) noexcept;
    HRESULT (*GetDriver)(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;
};

// The groups in table order.
std::span<const TKorvoDriverGroup> KorvoDriverGroups();

// A new driver object, owned by the caller.
using TDriverMaker = TKorvoDriver* (*)();
template <class TDriver, auto... Args> TKorvoDriver* MakeDriver() {
    return new TDriver(Args...);
}

HRESULT DriverGroupCount(std::span<const TDriverMaker> Makers, int32_t* Count) noexcept;
// Clears Driver, then makes the driver of LocalIndex; an index outside the group is an
// error (the table only asks for indexes it counted).
HRESULT DriverGroupCreate(std::span<const TDriverMaker> Makers, int32_t LocalIndex,
                          IKorvoDriver** Driver) noexcept;

// The two exports' work: the sum of the group counts, and a new driver for a global index
// (nil outside the table). A failing group function is raised.
int32_t KorvoDriverCount();
IKorvoDriver* KorvoDriverAt(int32_t Index);

} // namespace benchware
