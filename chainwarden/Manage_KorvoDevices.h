// The device manager and Korvo devices. A Korvo device ties one physical or soft device
// to one instance of its driver and to its place on a JTAG chain; the device manager hands
// devices out, takes them back for reuse, and answers the catalogue questions of the
// installed driver modules.
//
// Ownership: the device manager owns the devices it makes and the drivers made for them.
// A device handed out by GetDevice and given back by ReleaseDevice is kept, with its
// driver, for reuse; one made by GetDeviceInterface is the caller's to give back with
// ReleaseDevice, which frees its driver at once. Finalize frees them all, while the driver
// modules are still loaded.
// A device owns its register and memory-space views. Interface references never free any
// of these objects.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "chainwarden/Manage_KorvoDrivers.h"
#include "platform/Interfaces.h"
#include "rtl/device/Rt_KorvoDeviceExports.h"
#include "rtl/device/Rt_SharedGuidTypes.h"
#include "rtl/idl/DeviceFamilyInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace chainwarden {

class TKorvoDevice;

// ---- Unique ids ----

// A source of device ids; the workspace's DM_GenerateUniqueID when a workspace is there,
// else ids made here, unique within the process.
using TUniqueIdSource = std::function<QString()>;
QString GenerateDeviceUniqueId();
// Replaces the source (nullptr restores the default); answers the previous one.
TUniqueIdSource SetUniqueIdSource(TUniqueIdSource Source);

// ---- Registers and memory spaces: thin views that ask the device's driver ----

class TProcessorRegister : public TNonRefCountedObject<IProcessorRegisterImpl> {
public:
    TProcessorRegister(int32_t Index, TKorvoDevice& Device)
        : FIndex(Index)
        , FDevice(Device) {}

    InterfacePtr<IKorvoDevice> GetKorvoDevice() override;
    void Import_FromCore() override {}
    void Export_ToCore() override {}
    int32_t GetIndex() override { return FIndex; }
    QString GetName() override;
    QString GetShortName() override;
    int32_t GetWidth() override;
    uint32_t GetValue() override;
    uint8_t GetByte0() override { return uint8_t(GetValue()); }
    uint8_t GetByte1() override { return uint8_t(GetValue() >> 8); }
    uint8_t GetByte2() override { return uint8_t(GetValue() >> 16); }
    uint8_t GetByte3() override { return uint8_t(GetValue() >> 24); }
    void SetValue(uint32_t NewValue) override;
    QString GetWideValue() override;
    void SetWideValue(const QString& NewValue) override;

private:
    int32_t FIndex;
    TKorvoDevice& FDevice;
};

// A memory transfer the driver refused, or one asked of a device without a driver.
RACKMERE_DECLARE_EXCEPTION(EMemoryAccessError, Exception)

class TMemorySpace : public TNonRefCountedObject<IMemorySpaceImpl> {
public:
    TMemorySpace(int32_t Index, TKorvoDevice& Device)
        : FIndex(Index)
        , FDevice(Device) {}

    InterfacePtr<IKorvoDevice> GetKorvoDevice() override;
    int32_t GetIndex() override { return FIndex; }
    QString GetName() override;
    QString GetShortName() override;
    int32_t GetWidth() override;
    int64_t GetSize() override;
    TMemoryKind GetKind() override;
    int32_t GetBytesPerUnit() override;
    void ReadMemory(void* Buffer, int64_t Address, int32_t ByteCount) override;
    void WriteMemory(void* Buffer, int64_t Address, int32_t ByteCount) override;
    bool InitDownload() override;
    bool FinishDownload() override;

private:
    void Transfer(bool Write, void* Buffer, int64_t Address, int32_t ByteCount);

    int32_t FIndex;
    TKorvoDevice& FDevice;
};

// ---- Korvo device ----

class TKorvoDevice : public TNonRefCountedObject<IKorvoDeviceImpl> {
public:
    // Takes the unique id from the id source (its failure fails the creation), gives the
    // device to the driver, and makes one view per register and memory space it reports.
    // The driver may be nil; the device does not own it.
    explicit TKorvoDevice(IKorvoDriver* Driver);
    ~TKorvoDevice() override;

    IKorvoDriver* Driver() const { return FDriver; }
    // Forgets the driver without calling it (the device manager frees it).
    void DropDriver() { FDriver = nullptr; }
    // Runs Body inside OpenChannel/CloseChannel of the device's channel, when it has one.
    template <class F> auto Bracketed(F&& Body) -> decltype(Body());

    // IDeviceInformation, answered by the driver or the defaults of a device without one.
    uint32_t GetIdCode() override;
    QString GetDeviceName() override;
    QString GetDeviceDescription() override;
    QString GetFamilyName() override;
    QString GetFamilyDescription() override;
    QString GetLibraryName() override;
    QString GetVendorPrimitiveLibraryName() override;
    QString GetBaseName() override;
    int32_t GetEquivalentGatesForBase() override;
    int32_t GetMaxIOForBase() override;
    QString GetPackageTypeId() override;
    QString GetPackageTypeName() override;
    QString GetPackageTypeDescription() override;
    QString GetPackageId() override;
    QString GetPackageName() override;
    QString GetPackageDescription() override;
    QString GetPackageDimensions() override;
    QString GetTemperatureGradeId() override;
    QString GetTemperatureGradeName() override;
    QString GetTemperatureGradeDescription() override;
    QString GetSpeedGradeId() override;
    QString GetSpeedGradeName() override;
    QString GetSpeedGradeDescription() override;
    QString GetOptionDesignatorId() override;
    QString GetOptionDesignatorName() override;
    QString GetOptionDesignatorDescription() override;
    QString GetBSDLFilename() override;
    InterfacePtr<IBSDLEntity> GetBSDLEntity() override;
    QString GetVendorName() override;
    int32_t GetInstructionLength() override;
    int32_t GetDevicePinCount() override;
    int32_t GetDeviceIOCount() override;
    InterfacePtr<IDevicePin> GetDevicePin(int32_t Index) override;
    QString GetDownloadFileExtensions() override;
    int32_t GetDSPMultiplierCount() override { return 0; }
    int32_t GetClockManagerCount() override { return 0; }
    int32_t GetMemorySize() override { return 0; }
    bool GetTerminationSupport() override { return false; }
    int32_t GetGlobalClockCount() override { return 0; }
    int32_t GetConfigMemorySize() override { return 0; }
    int32_t GetDiffPairCount() override { return 0; }
    int32_t GetHighSpeedDiffPairCount() override { return 0; }
    int32_t GetIOStandardCount() override { return 0; }
    InterfacePtr<IDeviceIOStandard> GetIOStandard(int32_t) override { return nullptr; }
    QString GetDeviceDisplayName() override;

    // Chain position.
    int32_t JTagIndex() override { return FJTagIndex; }
    InterfacePtr<IJTagChannel> JTagChannel() override { return FJTagChannel; }
    InterfacePtr<IJtagPort> JtagPort() override { return FJtagPort; }
    void SetJTagIndex(int32_t Index) override { FJTagIndex = Index; }
    void SetJTagChannel(const InterfacePtr<IJTagChannel>& Channel) override { FJTagChannel = Channel; }
    void SetJtagPort(const InterfacePtr<IJtagPort>& Port) override { FJtagPort = Port.Get(); }
    InterfacePtr<IKorvoDriver> KorvoDriver() override { return FDriver; }

    LongBool ResetDevice() override;
    TDeviceState GetDeviceState() override;
    int32_t ProgramDevice(const QString& FileName) override;
    uint32_t ReadUserCode() override;
    InterfacePtr<IProcessFlow> FlowStage_Build() override;
    InterfacePtr<IProcessFlow> FlowStage_Download() override;
    QString CoreGen_OutputExtension() override;
    QString GetUniqueId() override { return FUniqueId; }
    QString GetHexFilePath() override { return QString(); }
    QString StatusString() override;
    uint32_t BitmapHandle() override;
    void ResetKorvoRegisters() override;
    void SingleStepProcessor() override;
    void RunSingleStepInSubstitutionRegister() override;
    void ResetProcessor() override;
    void PauseProcessor() override;
    void ContinueProcessor() override;
    void RunSteps(int32_t Steps) override;
    LongBool ProcessorIsPaused() override;
    LongBool ProcessorIsReset() override;
    LongBool ProcessorIsRunning() override;
    int32_t SoftBreakpointCount() override;
    int32_t ProcessorRegisterCount() override { return int32_t(FRegisters.size()); }
    int32_t MemorySpaceCount() override { return int32_t(FMemorySpaces.size()); }
    InterfacePtr<IMemorySpace> GetMemorySpace(int32_t Index) override;
    InterfacePtr<IProcessorRegister> GetProcessorRegister(int32_t Index) override;
    InterfacePtr<IProcessorRegister> GetProcessorRegister_PC() override;
    InterfacePtr<IProcessorRegister> GetProcessorRegister_SP() override;
    InterfacePtr<IMemorySpace> GetMemorySpace_Program() override;
    InterfacePtr<ISoftBreakpoint> GetSoftBreakpointAtAddress(int32_t MemorySpaceIndex,
                                                             int64_t Address) override;
    InterfacePtr<ISoftBreakpoint> AddSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address) override;
    LongBool RemoveSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address) override;
    void ClearAllSoftBreakpoints() override;
    uint32_t ReadKorvoRegisterAtAddress(uint8_t Address, int32_t Width) override;
    void WriteKorvoRegisterAtAddress(uint8_t Address, int32_t Width, uint32_t Value) override;
    QString ReadStringKorvoRegisterAtAddress(uint8_t Address, int32_t Width) override;
    void WriteStringKorvoRegisterAtAddress(uint8_t Address, const QString& Bits) override;
    bool CreateViewer() override;
    InterfacePtr<IInstrumentView> GetViewer() override;
    void ShowAboutDialog() override;
    LongBool Supports(char* Action) override;
    LongBool LittleEndian() override;
    void TemporarySuspend() override;
    void ContinueFromTemporarySuspend() override;
    LongBool RunDiagnostic() override;
    QString VendorToolsDescriptor() override;
    LongBool VendorToolsPresent() override;
    LongBool VendorToolsUpToDate() override;
    LongBool Flash_Reset() override;
    int32_t Flash_Program(const QString& FileName) override;
    void Flash_Configure() override;
    bool ConfigureFpgaProject(const InterfacePtr<IProject>& Project) override;
    QString GetDeviceParameter(const QString& Name) override;
    bool ShowConfiguration() override;
    void ShowCurrentSensePanel() override;
    void ReleaseResources() override;
    bool InvalidateResources() override;
    void CustomAction_Execute(int32_t Index) override;
    void CustomAction_GetState(int32_t Index, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                               char* Caption, char* ImageFile) override;
    bool EPM_Download(const QString& Address, const QString& FileName, const QString& Location) override;
    bool EPM_InititateTest() override;
    int32_t EPM_GetTestResult(int32_t TestReg) override;
    void EPM_SetPercentCallBack(const InterfacePtr<IPercentCallback>& Callback) override;

    int32_t SuspensionDepth() const { return FSuspensionDepth; }

private:
    InterfacePtr<IDeviceDebugManager> DebugManager();
    // Steps 2 to 6 of a register access: checks the index when asked, loads 0x0B, shifts the
    // command byte, then runs Data between the state moves of the data scan.
    template <class F> void KorvoRegisterAccess(uint8_t Command, bool CheckIndex, F&& Data);

    std::vector<std::unique_ptr<TProcessorRegister>> FRegisters;
    std::vector<std::unique_ptr<TMemorySpace>> FMemorySpaces;
    bool FPausedBySuspension = false;
    int32_t FSuspensionDepth = 0;
    int32_t FJTagIndex = -1;
    InterfacePtr<IJTagChannel> FJTagChannel;
    IJtagPort* FJtagPort = nullptr; // kept without a reference
    IKorvoDriver* FDriver;
    QString FUniqueId;
};

// Whether the device is a processor (its driver supports "PROC" or "SPROC").
bool IsProcessorDevice(IKorvoDevice& Device);

// ---- What the device manager takes from the device forms ----

// The debugger panels of processor devices come from the module that owns the processor
// forms: it installs its procedures here when it loads and takes them out (nil, nil) when
// it goes. Until then, and after, no panel is made.
void InstallDebuggerPanelProcs(TChainwarden_DebuggerPanelProc Added, TChainwarden_DebuggerPanelProc Removed);

// The device about form comes from the device forms' library, which installs it while its
// forms live (nil takes it out); without it a device's about dialog is its driver's own.
void InstallAboutDeviceProc(std::function<void(IKorvoDriver*)> Proc);

// The device forms: debugger panels of processor devices and the device dialogs. This
// base hands the panels to the installed procedures (none: no panel) and its dialogs
// answer as cancelled.
class TDeviceForms {
public:
    virtual ~TDeviceForms() = default;
    virtual void CreateDebuggerPanel(IKorvoDevice& Device);
    virtual void RemoveDebuggerPanel(IKorvoDevice& Device);
    // The device name found; empty when cancelled.
    virtual QString FindDevice() { return QString(); }
    // Mode: 0 Choose, 1 Add, 2 Change, 3 Browse, 4 BrowseAdd, 5 ChooseCompatible. True when
    // the user confirmed, with the chosen name (empty when none was chosen).
    virtual bool ChooseDevice(int32_t Mode, const QString& Current, QString& Chosen) {
        (void)Mode;
        (void)Current;
        Chosen.clear();
        return false;
    }
};

// ---- Device manager ----

class TDeviceManager : public TNonRefCountedObject<IDriverManagerImpl, IDeviceManagerImpl> {
public:
    static constexpr char cDefaultDevice[] = "XC3S1500-4FG676C";

    // Drivers: the driver registry (not owned). Options: where the default device is kept
    // (nil: it is not kept). Forms: the panels and dialogs (nil: none).
    TDeviceManager(TKorvoDriverManager& Drivers, InterfacePtr<IOptionsManager> Options,
                   std::unique_ptr<TDeviceForms> Forms = nullptr);
    ~TDeviceManager() override;

    // IDriverManager
    InterfacePtr<IInterfaceList> GetAllDevices() override;
    InterfacePtr<IKorvoDevice> GetDeviceInterface(const QString& DeviceName) override;

    // IDeviceManager
    LongBool Initialize() override;
    void Finalize() override;
    QString ChoosePhysicalDevice(const QString& Current, char* Parameters) override;
    InterfacePtr<IDeviceInformation> GetDeviceInformation(const QString& DeviceName) override;
    InterfacePtr<IKorvoDevice> GetDeviceFromDeviceId(const QString& DeviceId) override;
    InterfacePtr<IKorvoDevice> GetDevice(const QString& DeviceName) override;
    QString GetDeviceNamesForIdCode(uint32_t IdCode) override;
    LongBool AreDevicesPinCompatible(const QString& Device1, const QString& Device2) override;
    QString GetDefaultDevice() override { return FDefaultDevice; }
    void SetDefaultDevice(const QString& Name) override;
    void ReleaseDevice(const InterfacePtr<IKorvoDevice>& Device) override;
    QString GetAllVendors() override;
    QString GetFamiliesForVendor(const QString& Vendor) override;
    QString GetDevicesForFamily(const QString& Family) override;
    InterfacePtr<IDeviceFamilyManager> GetDeviceFamilyManager() override { return FFamilyManager; }
    // Made on first demand; it saves its mappings when the last reference goes.
    InterfacePtr<IGenericDeviceManager> GetGenericDeviceManager() override;
    QString GetFamiliesForDeviceType(const QString& DeviceType) override;
    bool GetDeviceCachedInfo(const QString& DeviceName, QString& Path, QString& Vendor, QString& Family,
                             QString& Display, QString& DeviceType, uint32_t& IdCode,
                             uint32_t& MaskedIdCode) override;
    bool CompareIdCodes(uint32_t IdCode1, uint32_t IdCode2) override;

    int32_t ActiveDeviceCount() const { return int32_t(FActiveDevices.size()); }
    int32_t ReleasedDeviceCount() const { return int32_t(FReleasedDevices.size()); }

protected:
    // The device manager's own type id as well: IConfiguratorManager shares its GUID.
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == cDeviceManagerTypeId) {
            *obj = static_cast<IDeviceManager*>(this);
            return true;
        }
        return TNonRefCountedObject::GetInterface(iid, obj);
    }

private:
    using TDeviceList = std::vector<std::unique_ptr<TKorvoDevice>>;
    std::unique_ptr<TKorvoDevice> MakeDevice(const QString& DeviceName);
    // Frees a device and the driver made for it.
    void FreeDevice(std::unique_ptr<TKorvoDevice> Device);
    // A processor device gets its debugger panel while it is in the active list.
    void DeviceAdded(IKorvoDevice& Device);
    void DeviceRemoved(IKorvoDevice& Device);
    static TDeviceList::iterator FindById(TDeviceList& List, const QString& Id);

    TKorvoDriverManager& FDrivers;
    InterfacePtr<IOptionsManager> FOptions;
    std::unique_ptr<TDeviceForms> FForms;
    std::vector<IKorvoDevice*> FPanelDevices; // the processor devices given a debugger panel
    QString FDefaultDevice = QLatin1String(cDefaultDevice);
    TDeviceList FActiveDevices;
    TDeviceList FReleasedDevices;
    TDeviceList FLooseDevices; // made by GetDeviceInterface, in no list of the design
    InterfacePtr<IDeviceFamilyManager> FFamilyManager;
    InterfacePtr<IGenericDeviceManager> FGenericManager;
};

} // namespace chainwarden
