// The base of every device driver, and the panel classes through which a driver shows its
// device in the Instrument Rack.
//
// TKorvoDriver answers every IKorvoDriver operation with a neutral default, so a concrete
// driver overrides only what its device has. Besides the defaults it carries what drivers
// share: the device record the JTAG library attaches, the rack panel (form and view), the
// Korvo register protocol over JTAG, processor run control through the core's 8-bit debug
// control register, device pictures and the vendor-tool queries.
//
// Korvo register protocol, per access on the driver's channel and JTAG index:
//   LoadIR select instruction; RTI->SHIFT_DR; 8-bit select code (+0x80 to write);
//   EXIT1_DR->RTI; LoadIR access instruction; RTI->SHIFT_DR; the register's data,
//   width from GetProcessorRegisterWidth, capturing the old value; EXIT1_DR->RTI.
// Select codes for registers 0..7 are one-hot, except register 7, which is 0x90; a driver
// whose instrument selects by index answers GetRegisterSelectCode with the index.
//
// Ownership: drivers are not reference counted; whoever obtained one destroys it through
// GetObject (DestroyKorvoDriver). The rack view is reference counted and owns its form; it
// may outlive the driver while the host holds it.
#pragma once

#include <memory>
#include <QImage>
#include <QWidget>
#include <vector>

#include "platform/Interfaces.h"
#include "rtl/binding/Rt_ClientNotifications.h"
#include "rtl/device/Rt_KorvoDriverObject.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/ProcessFlowInterfaces.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

class IKorvoWorkbench;

namespace benchware {

class TBSDLDevicePin;
class TInstrumentForm;

// ---- Panel form and view ----

// The base of every panel form. It shows one device record, held without a reference
// (the driver holds it), and receives the rack's notifications through its hooks.
class TInstrumentForm : public QWidget {
public:
    explicit TInstrumentForm(IKorvoDevice* ADevice, QWidget* AParent = nullptr);

    virtual void ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
        (void)ANotification;
    }
    // Keeps ADevice; a device sets the caption to "  JTAG Index: <n>".
    virtual void AttachDevice(IKorvoDevice* ADevice);
    virtual void Hidden() {}
    virtual void SetProjectDetails(const QString& AProjectPath, const QString& ATarget) {
        (void)AProjectPath;
        (void)ATarget;
    }

    InterfacePtr<IKorvoDevice> GetKorvoDevice() const { return FKorvoDevice; }
    void SetKorvoDevice(IKorvoDevice* ADevice) { FKorvoDevice = ADevice; }

protected:
    IKorvoDevice* FKorvoDevice = nullptr;
};

// What the host holds of a panel. It owns the form and registers itself with the host
// as a notification handler while it lives.
class TInstrumentView
    : public TInterfacedExtends<TExternalFormOf<IInstrumentViewImpl>, INotificationHandlerImpl> {
public:
    explicit TInstrumentView(TInstrumentForm* AForm);
    ~TInstrumentView() override;

    void UpdateDisplay() override {}
    void GetProjectDetails(QString& AProjectPath, QString& ATarget) override;
    void SetProjectDetails(const QString& AProjectPath, const QString& ATarget) override;
    void GetInstrumentBounds(int32_t& ALeft, int32_t& ATop, int32_t& AWidth, int32_t& AHeight) override;
    void SetInstrumentBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
    bool LiveUpdateNet(const InterfacePtr<INet>& ANet, bool AUpdateEnabled) override;
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;
    void Hidden() override;
    void HandleNotification(const InterfacePtr<INotification>& ANotification) override;

    TInstrumentForm* InstrumentForm() const { return static_cast<TInstrumentForm*>(Form()); }

private:
    QString FProjectPath;
    QString FTarget;
    // The host's notifications handed to the view: it is still being built when it
    // registers, and the host may hold the registration a moment longer than the view.
    std::unique_ptr<TClientNotifications> FForwarder;
};

// Makes the view of a driver's panel around its form.
using TInstrumentViewClass = InterfacePtr<IInstrumentView> (*)(TInstrumentForm* AForm);
template <class TView> InterfacePtr<IInstrumentView> MakeInstrumentView(TInstrumentForm* AForm) {
    return InterfacePtr<IInstrumentView>(new TView(AForm));
}

// ---- Driver ----

// Bits of the core's debug control register (Korvo register address 64).
enum TControlBit : uint8_t {
    cControlBit_SubstitutionRun = 0,
    cControlBit_Step = 1,
    cControlBit_Halt = 2,
    cControlBit_PausedStatus = 3,
    cControlBit_DebugEnable = 4,
    cControlBit_Reset = 5,
    cControlBit_Top = 7,
};

inline constexpr uint8_t cDebugControlRegisterAddress = 64;

// The select code of a Korvo register index 0..7, without the write bit.
uint8_t KorvoRegisterSelectCode(int32_t RegisterIndex);

// Whether a driver's RunDiagnostic tests anything. A core without a self-test still answers
// RunDiagnostic (callers rely on its fixed answer), but that answer was produced by nothing:
// the debugger asks here first and tells the user the core has no self-test, rather than
// showing it as a pass or a failure. Asked only inside this module, in the direct form.
class IKorvoSelfTest : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{BDF62E28-8EEC-4FFB-B8CF-38B8FD4500BB}");
    using Interface = IKorvoSelfTest;
    using Parent = IInterface;

    virtual bool HasSelfTest() noexcept = 0;

protected:
    ~IKorvoSelfTest() = default;
};

class TKorvoDriver : public TKorvoDriverObject,
                     public TNonRefCountedObject<IKorvoDriverImpl, IKorvoSelfTest> {
public:
    TKorvoDriver();
    // Releases the panel with this class's ReleaseResources; a driver that extends it
    // releases its own resources in its own destructor.
    ~TKorvoDriver() override;

    // ---- Hooks ----
    virtual void CreateBuildFlow() {}
    virtual void CreateDownloadFlow() {}
    virtual void OpenJTagChannel();
    virtual void CloseJTagChannel();
    virtual void BeginDeviceAccess();
    virtual void EndDeviceAccess();
    virtual bool IsCPLD() { return false; }
    virtual bool IsFPGA() { return false; }
    virtual bool IsPROM() { return false; }
    virtual bool IsProcessor() { return false; }
    virtual bool IsSoftProcessor() { return false; }
    virtual bool IsGenericProcessor() { return false; }
    virtual TInstrumentViewClass GetInstrumentViewClass();
    // The panel form, owned by the caller; nil when the device has no panel.
    virtual std::unique_ptr<TInstrumentForm> CreateInstrumentForm();
    virtual int32_t GetRegisterSelectInstruction() { return 3; }
    virtual int32_t GetRegisterAccessInstruction() { return 4; }
    // The select code of a register, without the write bit; instruments that select by
    // the register's index answer the index.
    virtual uint8_t GetRegisterSelectCode(int32_t RegisterIndex) {
        return KorvoRegisterSelectCode(RegisterIndex);
    }
    virtual void ReadControlRegister();
    virtual void WriteControlRegister();

    // ---- IDeviceInformation ----
    uint32_t GetIdCode() override { return 0; }
    QString GetDeviceName() override;
    QString GetDeviceDescription() override { return GetDeviceName(); }
    QString GetFamilyName() override { return QString(); }
    QString GetFamilyDescription() override { return QString(); }
    QString GetLibraryName() override { return QString(); }
    QString GetVendorPrimitiveLibraryName() override { return QString(); }
    QString GetBaseName() override { return QString(); }
    int32_t GetEquivalentGatesForBase() override { return -1; }
    int32_t GetMaxIOForBase() override { return -1; }
    QString GetPackageTypeId() override;
    QString GetPackageTypeName() override;
    QString GetPackageTypeDescription() override;
    QString GetPackageId() override { return QString(); }
    QString GetPackageName() override { return QString(); }
    QString GetPackageDescription() override { return QString(); }
    QString GetPackageDimensions() override;
    QString GetTemperatureGradeId() override { return QString(); }
    QString GetTemperatureGradeName() override { return QString(); }
    QString GetTemperatureGradeDescription() override { return QString(); }
    QString GetSpeedGradeId() override { return QString(); }
    QString GetSpeedGradeName() override { return QString(); }
    QString GetSpeedGradeDescription() override { return QString(); }
    QString GetOptionDesignatorId() override { return QString(); }
    QString GetOptionDesignatorName() override { return QString(); }
    QString GetOptionDesignatorDescription() override { return QString(); }
    QString GetBSDLFilename() override { return QString(); }
    InterfacePtr<IBSDLEntity> GetBSDLEntity() override { return nullptr; }
    QString GetVendorName() override { return QString(); }
    int32_t GetInstructionLength() override { return 4; }
    // The pins of the device's boundary-scan file (GetBSDLFilename, in the library's folder of
    // GetVendorName and GetFamilyName), read once as the JTAG library reads it; none for a
    // device without one, or whose file cannot be read (DevicePinsProblem says why).
    int32_t GetDevicePinCount() override;
    int32_t GetDeviceIOCount() override;
    InterfacePtr<IDevicePin> GetDevicePin(int32_t Index) override;
    const QString& DevicePinsProblem();
    QString GetDownloadFileExtensions() override { return QString(); }
    int32_t GetDSPMultiplierCount() override { return -1; }
    int32_t GetClockManagerCount() override { return -1; }
    int32_t GetMemorySize() override { return -1; }
    bool GetTerminationSupport() override { return false; }
    int32_t GetGlobalClockCount() override { return -1; }
    int32_t GetConfigMemorySize() override { return -1; }
    int32_t GetDiffPairCount() override { return -1; }
    int32_t GetHighSpeedDiffPairCount() override { return -1; }
    int32_t GetIOStandardCount() override { return 0; }
    InterfacePtr<IDeviceIOStandard> GetIOStandard(int32_t) override { return nullptr; }
    QString GetDeviceDisplayName() override { return GetDeviceName(); }

    // ---- IKorvoDriver ----
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return FDevice; }
    LongBool SetKorvoDevice(const InterfacePtr<IKorvoDevice>& ADevice) override;
    LongBool Finalize() override { return 0; }
    uint32_t GetBitmapHandle() override;
    LongBool SaveProcessorState() override { return 0; }
    LongBool RestoreProcessorState() override { return 0; }
    void CreateRackViewer() final;
    InterfacePtr<IInstrumentView> GetRackViewer() final { return FRackViewer; }
    LongBool Supports(char* Action) override;
    void ShowAboutDialog() override {}
    QString VendorToolsDescriptor() override;
    LongBool VendorToolsPresent() override;
    LongBool VendorToolsUpToDate() override;
    LongBool SetProcessorRegisterValue(int32_t RegisterIndex, uint32_t Value) override;
    uint32_t GetProcessorRegisterValue(int32_t RegisterIndex) override;
    uint32_t GetProcessorRegisterWidth(int32_t) override { return 0; }
    QString GetProcessorRegisterName(int32_t) override { return QString(); }
    QString GetProcessorRegisterShortName(int32_t RegisterIndex) override {
        return GetProcessorRegisterName(RegisterIndex);
    }
    int32_t GetProcessorRegisterCount() override { return 0; }
    int32_t GetRegisterIndex_PC() override { return -1; }
    int32_t GetRegisterIndex_SP() override { return -1; }
    uint32_t InsertSoftBreakpoint(int32_t, int64_t) override { return 0; }
    LongBool RemoveSoftBreakpoint(int32_t, int64_t, uint32_t) override { return 0; }
    int32_t GetSoftBreakpointAddressByteAlign() override { return 1; }
    uint32_t GetMemorySpaceWidth(int32_t) override { return 0; }
    int64_t GetMemorySpaceSize(int32_t) override { return 0; }
    TMemoryKind GetMemorySpaceKind(int32_t) override { return eMemoryKind_Program; }
    uint32_t GetMemorySpaceBytesPerUnit(int32_t) override { return 1; }
    QString GetMemorySpaceName(int32_t) override { return QString(); }
    QString GetMemorySpaceShortName(int32_t MemorySpaceIndex) override {
        return GetMemorySpaceName(MemorySpaceIndex);
    }
    int32_t GetMemorySpaceCount() override { return 0; }
    int32_t GetMemorySpace_Program() override { return -1; }
    LongBool ReadMemory(int32_t, void*, int64_t, int32_t) override { return 0; }
    LongBool WriteMemory(int32_t, void*, int64_t, int32_t) override { return 0; }
    LongBool InitDownload(int32_t) override { return 0; }
    LongBool FinishDownload(int32_t) override { return 0; }
    LongBool RunDiagnostic() override { return -1; }
    // Drivers whose RunDiagnostic runs a self-test answer true.
    bool HasSelfTest() noexcept override { return false; }
    LongBool LittleEndian() override { return 0; }
    LongBool ResetDevice() override { return 0; }
    TDeviceState GetDeviceState() override { return TDeviceState(0); }
    int32_t ProgramDevice(const QString&) override { return 0; }
    uint32_t ReadUserCode() override { return 0xFFFFFFFFu; }
    InterfacePtr<IProcessFlow> FlowStage_Build() override;
    InterfacePtr<IProcessFlow> FlowStage_Download() final;
    QString CoreGen_OutputExtension() override { return FOutputExtension; }
    void ResetKorvoRegisters() override;
    void SingleStepProcessor() override;
    void RunSingleStepInSubstitutionRegister() override;
    void ResetProcessor() override;
    void PauseProcessor() override;
    void ContinueProcessor() override;
    void RunSteps(int32_t StepCount) override;
    LongBool ProcessorIsPaused() override;
    LongBool ProcessorIsReset() override;
    LongBool ProcessorIsRunning() override;
    LongBool ProcessorIsUsingReducedInstructionSet() override { return 0; }
    LongBool Flash_Reset() override { return 0; }
    int32_t Flash_Program(const QString&) override { return 0; }
    void Flash_Configure() override {}
    LongBool SetProcessorRegisterWideValue(int32_t RegisterIndex, const QString& Value) override;
    QString GetProcessorRegisterWideValue(int32_t RegisterIndex) override;
    bool ConfigureFpgaProject(const InterfacePtr<IProject>&) override { return false; }
    QString GetDeviceParameter(const QString&) override { return QString(); }
    void* GetObject() final { return static_cast<TKorvoDriverObject*>(this); }
    bool ShowConfiguration() override { return true; }
    void ShowCurrentSensePanel() override {}
    void ReleaseResources() override;
    bool InvalidateResources() override { return false; }
    void CustomAction_Execute(int32_t) override {}
    void CustomAction_GetState(int32_t Index, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                               char* Caption, char* ImageFile) override;
    bool EPM_Download(const QString& Address, const QString& FileName, const QString& Location) override;
    bool EPM_InititateTest() override { return false; }
    int32_t EPM_GetTestResult(int32_t) override { return -1; }
    void EPM_SetPercentCallBack(const InterfacePtr<IPercentCallback>& ACallBack) override;

    // ---- Shared machinery ----
    // A custom action that runs while the devices view is connected: enabled then, visible,
    // with its caption (a short text, copied with its terminator only).
    static void OfferConnectedAction(const InterfacePtr<IKorvoWorkbench>& Workbench, LongBool& Enabled,
                                     LongBool& Visible, char* Caption, const char* Text);
    InterfacePtr<IJTagChannel> JTagChannel();
    int32_t JTagIndex();
    InterfacePtr<IJTagDevice> GetJTagDevice();
    bool GetControlBit(TControlBit Bit) const { return (FControlByte >> Bit) & 1; }
    void SetControlBit(TControlBit Bit, bool Value);
    uint8_t ControlByte() const { return FControlByte; }
    uint32_t AccessKorvoRegister(int32_t RegisterIndex, uint32_t Value, bool Write);
    QString AccessKorvoRegisterText(int32_t RegisterIndex, const QString& Value, bool Write);
    uint32_t GetDeviceImageHandle();
    TInstrumentForm* RackForm() const { return FRackForm; }

protected:
    // For drivers that read the whole control register their own way.
    void SetControlByte(uint8_t Value) { FControlByte = Value; }
    // Reads the control register and writes it back halted, debugging on and out of
    // reset: where the step sequences start.
    void HoldForStep();

    InterfacePtr<IProcessFlow> FBuildFlow;
    InterfacePtr<IProcessFlow> FDownloadFlow;

private:
    bool RegisterIndexInRange(int32_t RegisterIndex);
    // The device record, or an error for the sequences that need one.
    IKorvoDevice& RequireDevice();
    uint32_t KeepDeviceBitmap(const QImage& Image);
    template <class F> void KorvoRegisterAccess(int32_t RegisterIndex, bool Write, F&& Data);
    // The device's channel now; raises when it has none.
    IJTagChannel& RequireChannel();
    void ReadDevicePins();

    // Owned by the driver until the view exists; the view owns it afterwards.
    std::unique_ptr<TInstrumentForm> FOwnedRackForm;
    TInstrumentForm* FRackForm = nullptr;
    InterfacePtr<IInstrumentView> FRackViewer;
    InterfacePtr<IKorvoDevice> FDevice;
    QString FOutputExtension;
    std::unique_ptr<QImage> FDeviceBitmap;
    uint32_t FDeviceBitmapHandle = 0;
    uint8_t FControlByte = 0;
    InterfacePtr<IPercentCallback> FPercentCallback;
    bool FDevicePinsRead = false;
    std::vector<std::unique_ptr<TBSDLDevicePin>> FDevicePins;
    QString FDevicePinsProblem;
};

// The panel of a device that has no panel of its own but a boundary-scan description: the
// hard device viewer, which registers its maker here. Answers the previous maker.
using THardDeviceViewerFactory =
    std::unique_ptr<TInstrumentForm> (*)(IKorvoDevice* ADevice, const InterfacePtr<IJTagDevice>& AJTagDevice);
THardDeviceViewerFactory SetHardDeviceViewerFactory(THardDeviceViewerFactory Factory);

// The picture behind a handle that GetBitmapHandle answered in this module; nil when the
// handle is unknown or its driver has gone.
const QImage* DeviceBitmapFromHandle(uint32_t Handle);
// A new handle for a picture its caller keeps alive until it calls ForgetBitmapHandle.
uint32_t RegisterBitmapHandle(const QImage* Image);
void ForgetBitmapHandle(uint32_t Handle);

} // namespace benchware
