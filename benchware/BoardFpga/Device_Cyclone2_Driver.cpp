/*
 * Ties the EP2C35 to the shared Cyclone and Stratix routines. Each hardware call looks up this
 * driver's JTAG channel and chain index afresh and passes them on, while the flow methods store
 * vendor stages created by name. A table of makers serves the group's count and creation
 * functions.
 */
#include "benchware/BoardFpga/Device_Cyclone2_Driver.h"

#include "benchware/framework/KorvoDriverTable.h"
#include "rtl/korvo/Rt_AlteraFPGA.h"
#include "rtl/korvo/Rt_VendorFlowFactory.h"
#include "rtl/korvo/Rt_XilinxFPGA.h"

namespace benchware {

namespace {

// Both group functions take this table, so an added entry changes the count and the valid indexes
// together.
const TDriverMaker cCyclone2[] = {
    [] { return MakeDriver<TCyclone2_EP2C35_Driver>(); },
};

} // namespace

LongBool TCyclone2_EP2C35_Driver::ResetDevice() {
    const InterfacePtr<IJTagChannel> channel = GetJTagChannelForDriver(this);
    // Turns the result into a LongBool, with -1 for success.
    return CycloneStratix_ResetDevice(GetBaseName(), channel.Get(), GetJTagIndexForDriver(this)) ? -1 : 0;
}

TDeviceState TCyclone2_EP2C35_Driver::GetDeviceState() {
    const InterfacePtr<IJTagChannel> channel = GetJTagChannelForDriver(this);
    return CycloneStratix_GetDeviceState(GetBaseName(), channel.Get(), GetJTagIndexForDriver(this));
}

int32_t TCyclone2_EP2C35_Driver::ProgramDevice(const QString& FileName) {
    const InterfacePtr<IJTagChannel> channel = GetJTagChannelForDriver(this);
    return CycloneStratix_Program(this, FileName, channel.Get(), GetJTagIndexForDriver(this));
}

uint32_t TCyclone2_EP2C35_Driver::ReadUserCode() {
    const InterfacePtr<IJTagChannel> channel = GetJTagChannelForDriver(this);
    return CycloneStratix_ReadUserCode(channel.Get(), GetJTagIndexForDriver(this));
}

void TCyclone2_EP2C35_Driver::CreateBuildFlow() {
    FBuildFlow = CreateVendorStage(QStringLiteral("TProcessFlow_AlteraFPGA"), {}, this);
}

void TCyclone2_EP2C35_Driver::CreateDownloadFlow() {
    // The extension carries its dot here, unlike the "rbf" of GetDownloadFileExtensions.
    FDownloadFlow =
        CreateVendorStage(QStringLiteral("TFlowStage_DownloadFPGA"), {QStringLiteral(".rbf")}, this);
}

HRESULT Cyclone2_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cCyclone2, Count);
}

HRESULT Cyclone2_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cCyclone2, LocalIndex, Driver);
}

} // namespace benchware
