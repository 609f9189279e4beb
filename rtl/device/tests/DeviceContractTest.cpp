#include <gtest/gtest.h>

#include <QString>

#include "rtl/idl/DebuggerInterfaces.h"
#include "rtl/idl/FlashUtilityInterfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoTessaplexInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

namespace {

// The slot of an operation, counting the three operations of IInterface, as the modules
// that call by slot number count them.
template <class I> int SlotOf(const char* AName) {
    int base = 3;
    if constexpr (!std::is_same_v<typename I::Parent, IInterface>) base = SlotOf<typename I::Parent>(nullptr);
    if (!AName) return base + I::OperationCount;
    for (int i = 0; i < I::OperationCount; ++i)
        if (QString::fromLatin1(I::OperationNames[i]) == QString::fromLatin1(AName)) return base + i;
    return -1;
}

} // namespace

TEST(DeviceContract, OperationsSitAtTheSlotsOtherModulesCall) {
    const struct {
        int Actual;
        int Slot;
        const char* What;
    } table[] = {
        {SlotOf<IKorvoDevice>("JTagIndex"), 48, "IKorvoDevice.JTagIndex"},
        {SlotOf<IKorvoDevice>("JTagChannel"), 49, "IKorvoDevice.JTagChannel"},
        {SlotOf<IKorvoDevice>("JtagPort"), 50, "IKorvoDevice.JtagPort"},
        {SlotOf<IKorvoDevice>("KorvoDriver"), 54, "IKorvoDevice.KorvoDriver"},
        {SlotOf<IKorvoDevice>("GetUniqueId"), 62, "IKorvoDevice.GetUniqueId"},
        {SlotOf<IKorvoDevice>("StatusString"), 64, "IKorvoDevice.StatusString"},
        {SlotOf<IKorvoDevice>("ResetKorvoRegisters"), 66, "IKorvoDevice.ResetKorvoRegisters"},
        {SlotOf<IKorvoDevice>("GetProcessorRegister"), 80, "IKorvoDevice.GetProcessorRegister"},
        {SlotOf<IKorvoDevice>("GetMemorySpace_Program"), 83, "IKorvoDevice.GetMemorySpace_Program"},
        {SlotOf<IKorvoDevice>("GetSoftBreakpointAtAddress"), 84, "IKorvoDevice.GetSoftBreakpointAtAddress"},
        {SlotOf<IKorvoDevice>("ClearAllSoftBreakpoints"), 87, "IKorvoDevice.ClearAllSoftBreakpoints"},
        {SlotOf<IKorvoDevice>("LittleEndian"), 96, "IKorvoDevice.LittleEndian"},
        {SlotOf<IProcessorRegister>("GetValue"), 10, "IProcessorRegister.GetValue"},
        {SlotOf<IProcessorRegister>("SetValue"), 15, "IProcessorRegister.SetValue"},
        {SlotOf<IMemorySpace>("GetKorvoDevice"), 3, "IMemorySpace.GetKorvoDevice"},
        {SlotOf<IMemorySpace>("WriteMemory"), 12, "IMemorySpace.WriteMemory"},
        {SlotOf<IMemorySpace>("FinishDownload"), 14, "IMemorySpace.FinishDownload"},
        {SlotOf<IJTagChannel>("PlaceAllDevicesInBypass"), 5, "IJTagChannel after IDeviceChannel"},
        {SlotOf<IJTagChannel>("GetOwnerJtagPort"), 41, "IJTagChannel.GetOwnerJtagPort"},
        {SlotOf<IJTagDevice>("GetBSDL"), 3, "IJTagDevice after IDevice"},
        {SlotOf<IScanPin>("GetDirection"), 6, "IScanPin after IBSDLObject"},
        {SlotOf<IFlashWriter>("BeginFlashAccess"), 19, "IFlashWriter after sixteen driver operations"},
        {SlotOf<IFlashWriter>("GetFlashMemoryCount"), 27, "IFlashWriter's ninth"},
        {SlotOf<IFlashWriter>("GetFlashMemory"), 31, "IFlashWriter's thirteenth"},
        {SlotOf<IFlashWriter>(nullptr), 35, "IFlashWriter's end"},
        {SlotOf<IKorvoWorkbench>("GetProjectFromDevice"), 17, "IKorvoWorkbench's fifteenth"},
        {SlotOf<IKorvoWorkbench>(nullptr), 21, "IKorvoWorkbench's three more"},
        {SlotOf<IEmbeddedDebugger>("Session_DeviceIsRunning"), 48, "IEmbeddedDebugger after IDebugger"},
    };
    for (const auto& row : table)
        EXPECT_EQ(row.Actual, row.Slot) << row.What;
}

TEST(DeviceContract, IdentitiesAndOwnership) {
    EXPECT_EQ(IKorvoDevice::IID.ToString(), u"{AA89294F-5FAD-4D00-8DA2-9BAE075286B2}"_qs);
    EXPECT_EQ(IJtagPort::IID.ToString(), u"{DBD74F4F-61E3-49A9-AC3D-0AB190D20DAD}"_qs);
    EXPECT_EQ(IKorvoWorkbench::IID.ToString(), u"{B91037A9-C63B-47CB-86C0-7A91D640EDB5}"_qs);
    EXPECT_EQ(ITessaplexController::IID.ToString(), u"{047632EE-EA0C-4FFE-9DA1-1FDD84554B57}"_qs);
    // Owned by the module that made them: ports, channels, devices, managers, drivers.
    static_assert(!IJtagPort::IsReferenceCounted && !IJTagChannel::IsReferenceCounted);
    static_assert(!IJTagDevice::IsReferenceCounted && !IBSDLEntity::IsReferenceCounted);
    static_assert(!IDeviceManager::IsReferenceCounted && !IDriverManager::IsReferenceCounted);
    static_assert(!IKorvoDriver::IsReferenceCounted && !IKorvoDevice::IsReferenceCounted);
    static_assert(!IProcessorRegister::IsReferenceCounted && !IMemorySpace::IsReferenceCounted);
    static_assert(IGenericDeviceManager::IsReferenceCounted && ISoftBreakpoint::IsReferenceCounted);
    static_assert(IDeviceDebugManager::IsReferenceCounted && IKorvoWorkbench::IsReferenceCounted);
    EXPECT_EQ(UPDATE_IR, 16);
    EXPECT_EQ(eKorvoAction_ToggleFirmwareAutoUpdate, 29);
    EXPECT_EQ(eDSSTL15T_DCI, 160);
    EXPECT_EQ(eTessaplexCustom1, 12);
}
