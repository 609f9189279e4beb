#include "benchware/framework/Device_Generic_Driver.h"

#include "benchware/framework/KorvoDriverTable.h"

namespace benchware {

namespace {

// The generic ARM drivers join this group when they arrive.
const TDriverMaker cGenericDevices[] = {
    [] { return MakeDriver<TDeviceObject>(); },
};

} // namespace

HRESULT GenericDevices_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cGenericDevices, Count);
}

HRESULT GenericDevices_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cGenericDevices, LocalIndex, Driver);
}

} // namespace benchware
