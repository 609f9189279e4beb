/*
 * Offers two driver groups, one for generic devices and one for the processor on a board, each as
 * a list of makers that a pair of functions counts and creates from. The same ARM class appears
 * under several ID codes, given as template arguments.
 */
#include "benchware/framework/Device_Generic_Driver.h"

#include "benchware/ARM7/Discrete_Generic_ARM7_Driver.h"
#include "benchware/ARM9/Discrete_Generic_ARM920T_Driver.h"
#include "benchware/framework/KorvoDriverTable.h"

namespace benchware {

namespace {

const TDriverMaker cGenericDevices[] = {
    [] { return MakeDriver<TDeviceObject>(); },
    [] { return MakeDriver<TGenericARM7, 0u>(); },
    [] { return MakeDriver<TGenericARM7, 0x0F1F0F0Fu>(); },
    [] { return MakeDriver<TARM_Generic_920T, 0u>(); },
    [] { return MakeDriver<TARM_Generic_920T, 0x0F1F0F0Fu>(); },
};

// Kept apart from the generic list, so this driver is counted and indexed in its own group, where
// its LocalIndex is 0.
const TDriverMaker cBoardProcessors[] = {
    [] { return MakeDriver<TGenericARM7, cBoardARM7IdCode>(); },
};

} // namespace

HRESULT GenericDevices_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cGenericDevices, Count);
}

HRESULT GenericDevices_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cGenericDevices, LocalIndex, Driver);
}

HRESULT BoardProcessors_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cBoardProcessors, Count);
}

HRESULT BoardProcessors_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cBoardProcessors, LocalIndex, Driver);
}

} // namespace benchware
