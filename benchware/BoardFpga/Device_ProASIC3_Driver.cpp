/*
 * Offers the group's one driver through a table of makers that both group functions read, and
 * gives that driver its build flow.
 */
#include "benchware/BoardFpga/Device_ProASIC3_Driver.h"

#include "benchware/framework/KorvoDriverTable.h"
#include "rtl/korvo/Rt_VendorFlowFactory.h"

namespace benchware {

namespace {

const TDriverMaker cProASIC3[] = {
    [] { return MakeDriver<TProASIC3_A3P250_Driver>(); },
};

} // namespace

void TProASIC3_A3P250_Driver::CreateBuildFlow() {
    // FBuildFlow is inherited from the base class; this override only fills it.
    FBuildFlow = CreateVendorStage(QStringLiteral("TProcessFlow_ACTELFPGA"), {}, this);
}

HRESULT ProASIC3_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cProASIC3, Count);
}

HRESULT ProASIC3_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cProASIC3, LocalIndex, Driver);
}

} // namespace benchware
