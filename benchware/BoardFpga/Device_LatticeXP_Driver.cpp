/*
 * Offers the group's one driver through a table of makers and passes its reset, state and user
 * code calls to the runtime's Lattice routines, handing the driver itself over as the device to
 * work on.
 */
#include "benchware/BoardFpga/Device_LatticeXP_Driver.h"

#include "benchware/framework/KorvoDriverTable.h"
#include "rtl/korvo/Rt_LatticeFPGA.h"

namespace benchware {

namespace {

const TDriverMaker cLatticeXP[] = {
    [] { return MakeDriver<TLatticeXP3_Driver>(); },
};

} // namespace

LongBool TLatticeXP3_Driver::ResetDevice() {
    // A true result becomes -1, LongBool's true.
    return LatticeResetDevice(this) ? -1 : 0;
}

TDeviceState TLatticeXP3_Driver::GetDeviceState() {
    return LatticeGetDeviceState(this);
}

uint32_t TLatticeXP3_Driver::ReadUserCode() {
    return LatticeReadUserCode(this);
}

HRESULT LatticeXP_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cLatticeXP, Count);
}

HRESULT LatticeXP_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cLatticeXP, LocalIndex, Driver);
}

} // namespace benchware
