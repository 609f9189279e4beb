// Stand-ins answering empty values for every operation of the device interfaces, for
// tests and fake modules: derive from the stub over the interface's implementation base
// and override what a case needs, e.g.
//     class TMyDevice : public TKorvoDeviceStub<TNonRefCountedObject<IKorvoDeviceImpl>> {...};
#pragma once

#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace device_stubs {

template <class Base> class TDeviceInformationStub : public Base {
public:
    uint32_t GetIdCode() override { return {}; }
    QString GetDeviceName() override { return {}; }
    QString GetDeviceDescription() override { return {}; }
    QString GetFamilyName() override { return {}; }
    QString GetFamilyDescription() override { return {}; }
    QString GetLibraryName() override { return {}; }
    QString GetVendorPrimitiveLibraryName() override { return {}; }
    QString GetBaseName() override { return {}; }
    int32_t GetEquivalentGatesForBase() override { return {}; }
    int32_t GetMaxIOForBase() override { return {}; }
    QString GetPackageTypeId() override { return {}; }
    QString GetPackageTypeName() override { return {}; }
    QString GetPackageTypeDescription() override { return {}; }
    QString GetPackageId() override { return {}; }
    QString GetPackageName() override { return {}; }
    QString GetPackageDescription() override { return {}; }
    QString GetPackageDimensions() override { return {}; }
    QString GetTemperatureGradeId() override { return {}; }
    QString GetTemperatureGradeName() override { return {}; }
    QString GetTemperatureGradeDescription() override { return {}; }
    QString GetSpeedGradeId() override { return {}; }
    QString GetSpeedGradeName() override { return {}; }
    QString GetSpeedGradeDescription() override { return {}; }
    QString GetOptionDesignatorId() override { return {}; }
    QString GetOptionDesignatorName() override { return {}; }
    QString GetOptionDesignatorDescription() override { return {}; }
    QString GetBSDLFilename() override { return {}; }
    InterfacePtr<IBSDLEntity> GetBSDLEntity() override { return {}; }
    QString GetVendorName() override { return {}; }
    int32_t GetInstructionLength() override { return {}; }
    int32_t GetDevicePinCount() override { return {}; }
    int32_t GetDeviceIOCount() override { return {}; }
    InterfacePtr<IDevicePin> GetDevicePin(int32_t) override { return {}; }
    QString GetDownloadFileExtensions() override { return {}; }
    int32_t GetDSPMultiplierCount() override { return {}; }
    int32_t GetClockManagerCount() override { return {}; }
    int32_t GetMemorySize() override { return {}; }
    bool GetTerminationSupport() override { return {}; }
    int32_t GetGlobalClockCount() override { return {}; }
    int32_t GetConfigMemorySize() override { return {}; }
    int32_t GetDiffPairCount() override { return {}; }
    int32_t GetHighSpeedDiffPairCount() override { return {}; }
    int32_t GetIOStandardCount() override { return {}; }
    InterfacePtr<IDeviceIOStandard> GetIOStandard(int32_t) override { return {}; }
    QString GetDeviceDisplayName() override { return {}; }
};

// What a driver and a device both answer (same names and shapes).
template <class Base> class TKorvoDriverDeviceStub : public TDeviceInformationStub<Base> {
public:
    LongBool ResetDevice() override { return {}; }
    TDeviceState GetDeviceState() override { return {}; }
    int32_t ProgramDevice(const QString&) override { return {}; }
    uint32_t ReadUserCode() override { return {}; }
    InterfacePtr<IProcessFlow> FlowStage_Build() override { return {}; }
    InterfacePtr<IProcessFlow> FlowStage_Download() override { return {}; }
    QString CoreGen_OutputExtension() override { return {}; }
    void ResetKorvoRegisters() override {}
    void SingleStepProcessor() override {}
    void RunSingleStepInSubstitutionRegister() override {}
    void ResetProcessor() override {}
    void PauseProcessor() override {}
    void ContinueProcessor() override {}
    void RunSteps(int32_t) override {}
    LongBool ProcessorIsPaused() override { return {}; }
    LongBool ProcessorIsReset() override { return {}; }
    LongBool ProcessorIsRunning() override { return {}; }
    void ShowAboutDialog() override {}
    LongBool Supports(char*) override { return {}; }
    LongBool LittleEndian() override { return {}; }
    LongBool RunDiagnostic() override { return {}; }
    QString VendorToolsDescriptor() override { return {}; }
    LongBool VendorToolsPresent() override { return {}; }
    LongBool VendorToolsUpToDate() override { return {}; }
    LongBool Flash_Reset() override { return {}; }
    int32_t Flash_Program(const QString&) override { return {}; }
    void Flash_Configure() override {}
    bool ConfigureFpgaProject(const InterfacePtr<IProject>&) override { return {}; }
    QString GetDeviceParameter(const QString&) override { return {}; }
    bool ShowConfiguration() override { return {}; }
    void ShowCurrentSensePanel() override {}
    void ReleaseResources() override {}
    bool InvalidateResources() override { return {}; }
    void CustomAction_Execute(int32_t) override {}
    void CustomAction_GetState(int32_t, LongBool&, LongBool&, LongBool&, char*, char*) override {}
    bool EPM_Download(const QString&, const QString&, const QString&) override { return {}; }
    bool EPM_InititateTest() override { return {}; }
    int32_t EPM_GetTestResult(int32_t) override { return {}; }
    void EPM_SetPercentCallBack(const InterfacePtr<IPercentCallback>&) override {}
};

template <class Base> class TKorvoDeviceStub : public TKorvoDriverDeviceStub<Base> {
public:
    int32_t JTagIndex() override { return {}; }
    InterfacePtr<IJTagChannel> JTagChannel() override { return {}; }
    InterfacePtr<IJtagPort> JtagPort() override { return {}; }
    void SetJTagIndex(int32_t) override {}
    void SetJTagChannel(const InterfacePtr<IJTagChannel>&) override {}
    void SetJtagPort(const InterfacePtr<IJtagPort>&) override {}
    InterfacePtr<IKorvoDriver> KorvoDriver() override { return {}; }
    QString GetUniqueId() override { return {}; }
    QString GetHexFilePath() override { return {}; }
    QString StatusString() override { return {}; }
    uint32_t BitmapHandle() override { return {}; }
    int32_t SoftBreakpointCount() override { return {}; }
    int32_t ProcessorRegisterCount() override { return {}; }
    int32_t MemorySpaceCount() override { return {}; }
    InterfacePtr<IMemorySpace> GetMemorySpace(int32_t) override { return {}; }
    InterfacePtr<IProcessorRegister> GetProcessorRegister(int32_t) override { return {}; }
    InterfacePtr<IProcessorRegister> GetProcessorRegister_PC() override { return {}; }
    InterfacePtr<IProcessorRegister> GetProcessorRegister_SP() override { return {}; }
    InterfacePtr<IMemorySpace> GetMemorySpace_Program() override { return {}; }
    InterfacePtr<ISoftBreakpoint> GetSoftBreakpointAtAddress(int32_t, int64_t) override { return {}; }
    InterfacePtr<ISoftBreakpoint> AddSoftBreakpoint(int32_t, int64_t) override { return {}; }
    LongBool RemoveSoftBreakpoint(int32_t, int64_t) override { return {}; }
    void ClearAllSoftBreakpoints() override {}
    uint32_t ReadKorvoRegisterAtAddress(uint8_t, int32_t) override { return {}; }
    void WriteKorvoRegisterAtAddress(uint8_t, int32_t, uint32_t) override {}
    QString ReadStringKorvoRegisterAtAddress(uint8_t, int32_t) override { return {}; }
    void WriteStringKorvoRegisterAtAddress(uint8_t, const QString&) override {}
    bool CreateViewer() override { return {}; }
    InterfacePtr<IInstrumentView> GetViewer() override { return {}; }
    void TemporarySuspend() override {}
    void ContinueFromTemporarySuspend() override {}
};

template <class Base> class TKorvoDriverStub : public TKorvoDriverDeviceStub<Base> {
public:
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return {}; }
    LongBool SetKorvoDevice(const InterfacePtr<IKorvoDevice>&) override { return {}; }
    LongBool Finalize() override { return {}; }
    uint32_t GetBitmapHandle() override { return {}; }
    LongBool SaveProcessorState() override { return {}; }
    LongBool RestoreProcessorState() override { return {}; }
    void CreateRackViewer() override {}
    InterfacePtr<IInstrumentView> GetRackViewer() override { return {}; }
    LongBool SetProcessorRegisterValue(int32_t, uint32_t) override { return {}; }
    uint32_t GetProcessorRegisterValue(int32_t) override { return {}; }
    uint32_t GetProcessorRegisterWidth(int32_t) override { return {}; }
    QString GetProcessorRegisterName(int32_t) override { return {}; }
    QString GetProcessorRegisterShortName(int32_t) override { return {}; }
    int32_t GetProcessorRegisterCount() override { return {}; }
    int32_t GetRegisterIndex_PC() override { return {}; }
    int32_t GetRegisterIndex_SP() override { return {}; }
    uint32_t InsertSoftBreakpoint(int32_t, int64_t) override { return {}; }
    LongBool RemoveSoftBreakpoint(int32_t, int64_t, uint32_t) override { return {}; }
    int32_t GetSoftBreakpointAddressByteAlign() override { return {}; }
    uint32_t GetMemorySpaceWidth(int32_t) override { return {}; }
    int64_t GetMemorySpaceSize(int32_t) override { return {}; }
    TMemoryKind GetMemorySpaceKind(int32_t) override { return {}; }
    uint32_t GetMemorySpaceBytesPerUnit(int32_t) override { return {}; }
    QString GetMemorySpaceName(int32_t) override { return {}; }
    QString GetMemorySpaceShortName(int32_t) override { return {}; }
    int32_t GetMemorySpaceCount() override { return {}; }
    int32_t GetMemorySpace_Program() override { return {}; }
    LongBool ReadMemory(int32_t, void*, int64_t, int32_t) override { return {}; }
    LongBool WriteMemory(int32_t, void*, int64_t, int32_t) override { return {}; }
    LongBool InitDownload(int32_t) override { return {}; }
    LongBool FinishDownload(int32_t) override { return {}; }
    LongBool ProcessorIsUsingReducedInstructionSet() override { return {}; }
    LongBool SetProcessorRegisterWideValue(int32_t, const QString&) override { return {}; }
    QString GetProcessorRegisterWideValue(int32_t) override { return {}; }
    void* GetObject() override { return {}; }
};

template <class Base> class TDeviceManagerStub : public Base {
public:
    LongBool Initialize() override { return {}; }
    void Finalize() override {}
    QString ChoosePhysicalDevice(const QString&, char*) override { return {}; }
    InterfacePtr<IDeviceInformation> GetDeviceInformation(const QString&) override { return {}; }
    InterfacePtr<IKorvoDevice> GetDeviceFromDeviceId(const QString&) override { return {}; }
    InterfacePtr<IKorvoDevice> GetDevice(const QString&) override { return {}; }
    QString GetDeviceNamesForIdCode(uint32_t) override { return {}; }
    LongBool AreDevicesPinCompatible(const QString&, const QString&) override { return {}; }
    QString GetDefaultDevice() override { return {}; }
    void SetDefaultDevice(const QString&) override {}
    void ReleaseDevice(const InterfacePtr<IKorvoDevice>&) override {}
    QString GetAllVendors() override { return {}; }
    QString GetFamiliesForVendor(const QString&) override { return {}; }
    QString GetDevicesForFamily(const QString&) override { return {}; }
    InterfacePtr<IDeviceFamilyManager> GetDeviceFamilyManager() override { return {}; }
    InterfacePtr<IGenericDeviceManager> GetGenericDeviceManager() override { return {}; }
    QString GetFamiliesForDeviceType(const QString&) override { return {}; }
    bool GetDeviceCachedInfo(const QString&, QString&, QString&, QString&, QString&, QString&, uint32_t&,
                             uint32_t&) override {
        return {};
    }
    bool CompareIdCodes(uint32_t, uint32_t) override { return {}; }
};

template <class Base> class TJtagPortStub : public Base {
public:
    QString GetShortDescription() override { return {}; }
    QString GetLongDescription() override { return {}; }
    LongBool InitializeJTagPort() override { return {}; }
    LongBool IsConnected() override { return {}; }
    LongBool Scan(bool) override { return {}; }
    InterfacePtr<IJTagChannel> GetJTagChannel_Hard() override { return {}; }
    InterfacePtr<IJTagChannel> GetJTagChannel_Soft() override { return {}; }
    InterfacePtr<IJTagChannel> GetJTagChannel_Board() override { return {}; }
    InterfacePtr<ISPIChannel> GetSPIChannel() override { return {}; }
    int32_t GetBoardChannelMask_TCK() override { return {}; }
    int32_t GetBoardChannelMask_TDO() override { return {}; }
    int32_t GetBoardChannelMask_TDI() override { return {}; }
    int32_t GetBoardChannelMask_TMS() override { return {}; }
    QString GetUniqueId() override { return {}; }
};

} // namespace device_stubs
