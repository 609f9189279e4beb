/*
 * Offers one driver maker as a group. The count and create calls share the array, so an entry
 * added there is counted and reachable by its index; the constructor marks the core as a soft
 * processor.
 */
#include "benchware/ARM7/Device_ActelMP7_Driver.h"

#include "benchware/ARM7/Discrete_Generic_ARM7_Driver.h"
#include "benchware/framework/KorvoDriverTable.h"

namespace benchware {

namespace {

const TDriverMaker cActelMP7Drivers[] = {
    [] { return MakeDriver<TActelM7, TActelM7::cIdCode>(); },
};

} // namespace

TActelM7::TActelM7(uint32_t AIdCode)
    : TARM_BaseDriver(cProcessorKind, cProcessorClass_Soft)
    , IdCode(AIdCode) {}

HRESULT ActelMP7_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cActelMP7Drivers, Count);
}

HRESULT ActelMP7_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cActelMP7Drivers, LocalIndex, Driver);
}

} // namespace benchware
