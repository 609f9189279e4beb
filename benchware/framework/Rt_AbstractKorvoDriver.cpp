#include "benchware/framework/Rt_AbstractKorvoDriver.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <QFileInfo>
#include <QLoggingCategory>

#include "benchware/framework/Rt_BSDLDevicePins.h"
#include "benchware/framework/Rt_RackInstrument.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDeviceExports.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/util/RT_Colors.h"

namespace benchware {

Q_LOGGING_CATEGORY(lcDriver, "benchware.driver")

namespace {

// Pictures handed out by handle in this module; a handle is forgotten with its driver.
// Never destroyed: drivers still alive when the process ends forget their handles after
// the module's statics have gone. Built in static storage rather than on the heap, so that a
// module unloaded at exit leaves no unreachable table behind.
std::map<uint32_t, const QImage*>& BitmapHandles() {
    using TTable = std::map<uint32_t, const QImage*>;
    alignas(TTable) static unsigned char storage[sizeof(TTable)];
    static TTable* const handles = new (storage) TTable;
    return *handles;
}

uint32_t NextBitmapHandle() {
    static uint32_t next = 0;
    if (++next == 0) ++next;
    return next;
}

bool SameText(const QString& A, const char* B) {
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

THardDeviceViewerFactory& HardDeviceViewerFactory() {
    static THardDeviceViewerFactory factory = nullptr;
    return factory;
}

// The tool queries of the four FPGA vendors: the tool chain's name, whether its key
// program is installed, and whether the installed version is a supported one.
struct TVendorToolQueries {
    const char* Vendor;
    QString (*Descriptor)();
    bool (*Present)();
    bool (*UpToDate)(QString& CurrentVersion);
};

constexpr TVendorToolQueries cVendorTools[] = {
    {"Xilinx", &XilinxToolsDescriptor, &XilinxToolsPresent, &XilinxToolsUpToDate},
    {"Altera", &AlteraToolsDescriptor, &AlteraToolsPresent, &AlteraToolsUpToDate},
    {"Actel", &ACTELToolsDescriptor, &ACTELToolsPresent, &ACTELToolsUpToDate},
    {"Lattice", &LatticeToolsDescriptor, &LatticeToolsPresent, &LatticeToolsUpToDate},
};

// The first vendor whose name matches the driver's, asking for the name before each
// comparison; nil for any other vendor.
const TVendorToolQueries* FindVendorTools(TKorvoDriver& Driver) {
    for (const TVendorToolQueries& vendor : cVendorTools)
        if (SameText(Driver.GetVendorName(), vendor.Vendor)) return &vendor;
    return nullptr;
}

} // namespace

THardDeviceViewerFactory SetHardDeviceViewerFactory(THardDeviceViewerFactory Factory) {
    return std::exchange(HardDeviceViewerFactory(), Factory);
}

const QImage* DeviceBitmapFromHandle(uint32_t Handle) {
    const auto it = BitmapHandles().find(Handle);
    return it == BitmapHandles().end() ? nullptr : it->second;
}

uint32_t RegisterBitmapHandle(const QImage* Image) {
    const uint32_t handle = NextBitmapHandle();
    BitmapHandles()[handle] = Image;
    return handle;
}

void ForgetBitmapHandle(uint32_t Handle) {
    BitmapHandles().erase(Handle);
}

uint8_t KorvoRegisterSelectCode(int32_t RegisterIndex) {
    // Register 7 answers to 0x90, not to 0x80, which is the write bit.
    static constexpr uint8_t cCodes[8] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x90};
    if (RegisterIndex < 0 || RegisterIndex > 7)
        throw Exception(QStringLiteral("Korvo register index %1 is outside 0..7").arg(RegisterIndex));
    return cCodes[RegisterIndex];
}

// ---------------------------------------------------------------------------------------
// Panel form and view

TInstrumentForm::TInstrumentForm(IKorvoDevice* ADevice, QWidget* AParent)
    : QWidget(AParent)
    , FKorvoDevice(ADevice) {}

void TInstrumentForm::AttachDevice(IKorvoDevice* ADevice) {
    FKorvoDevice = ADevice;
    if (ADevice) setWindowTitle(QStringLiteral("  JTAG Index: %1").arg(ADevice->JTagIndex()));
}

TInstrumentView::TInstrumentView(TInstrumentForm* AForm)
    : TInterfacedExtends(AForm, false)
    , FForwarder(std::make_unique<TClientNotifications>(
          [this](const InterfacePtr<INotification>& ANotification) { HandleNotification(ANotification); })) {}

TInstrumentView::~TInstrumentView() = default;

void TInstrumentView::GetProjectDetails(QString& AProjectPath, QString& ATarget) {
    AProjectPath = FProjectPath;
    ATarget = FTarget;
}

void TInstrumentView::SetProjectDetails(const QString& AProjectPath, const QString& ATarget) {
    FProjectPath = AProjectPath;
    FTarget = ATarget;
    if (TInstrumentForm* form = InstrumentForm()) form->SetProjectDetails(AProjectPath, ATarget);
}

void TInstrumentView::GetInstrumentBounds(int32_t& ALeft, int32_t& ATop, int32_t& AWidth, int32_t& AHeight) {
    if (QWidget* form = Form()) {
        ALeft = form->x();
        ATop = form->y();
        AWidth = form->width();
        AHeight = form->height();
    }
}

void TInstrumentView::SetInstrumentBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    if (QWidget* form = Form()) form->setGeometry(ALeft, ATop, AWidth, AHeight);
}

bool TInstrumentView::LiveUpdateNet(const InterfacePtr<INet>&, bool) {
    return false;
}

void TInstrumentView::ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
    if (TInstrumentForm* form = InstrumentForm()) form->ReceiveNotification(ANotification);
}

void TInstrumentView::Hidden() {
    if (TInstrumentForm* form = InstrumentForm()) form->Hidden();
}

void TInstrumentView::HandleNotification(const InterfacePtr<INotification>& ANotification) {
    ReceiveNotification(ANotification);
}

// ---------------------------------------------------------------------------------------
// Driver

TKorvoDriver::TKorvoDriver()
    : FOutputExtension(QString::fromLatin1(cCoreNetlistExtension)) {}

TKorvoDriver::~TKorvoDriver() {
    if (FDeviceBitmapHandle) BitmapHandles().erase(FDeviceBitmapHandle);
    FDeviceBitmap.reset();
    // The flows' children hold them as their parent: without this the flows outlive the driver.
    for (const InterfacePtr<IProcessFlow>& flow : {FBuildFlow, FDownloadFlow})
        if (flow) {
            flow->ClearDependencies();
            flow->ClearChildren();
        }
    try {
        ReleaseResources();
    } catch (const std::exception& e) {
        qCWarning(lcDriver) << "driver: releasing its resources failed:" << e.what();
    }
}

void TKorvoDriver::OpenJTagChannel() {
    if (const InterfacePtr<IJTagChannel> channel = JTagChannel()) channel->OpenChannel();
}

void TKorvoDriver::CloseJTagChannel() {
    if (const InterfacePtr<IJTagChannel> channel = JTagChannel()) channel->CloseChannel();
}

void TKorvoDriver::BeginDeviceAccess() {
    IKorvoDevice& device = RequireDevice();
    OpenJTagChannel();
    device.TemporarySuspend();
}

void TKorvoDriver::EndDeviceAccess() {
    IKorvoDevice& device = RequireDevice();
    device.ContinueFromTemporarySuspend();
    CloseJTagChannel();
}

TInstrumentViewClass TKorvoDriver::GetInstrumentViewClass() {
    return &MakeInstrumentView<TRackInstrumentView>;
}

std::unique_ptr<TInstrumentForm> TKorvoDriver::CreateInstrumentForm() {
    const InterfacePtr<IJTagDevice> jtagDevice = GetJTagDevice();
    if (!jtagDevice) return nullptr;
    if (!jtagDevice->GetBSDL()) {
        const QString name = FDevice ? FDevice->GetDeviceName() : QString();
        ShowError(QStringLiteral("Failed To find Boundary Scan data for Device\r\rDevice:  ") + name);
        return nullptr;
    }
    THardDeviceViewerFactory factory = HardDeviceViewerFactory();
    return factory ? factory(FDevice.Get(), jtagDevice) : nullptr;
}

void TKorvoDriver::ReadControlRegister() {
    FControlByte = uint8_t(RequireDevice().ReadKorvoRegisterAtAddress(cDebugControlRegisterAddress, 8));
}

void TKorvoDriver::WriteControlRegister() {
    RequireDevice().WriteKorvoRegisterAtAddress(cDebugControlRegisterAddress, 8, FControlByte);
}

void TKorvoDriver::ReadDevicePins() {
    if (FDevicePinsRead) return;
    FDevicePinsRead = true;
    const QString file = GetBSDLFilename();
    if (file.isEmpty()) {
        FDevicePinsProblem = QStringLiteral("the driver names no boundary-scan file for it");
        return;
    }
    FDevicePins =
        DevicePinsFromBSDLLines(ReadBSDLPins(file, GetVendorName(), GetFamilyName(), FDevicePinsProblem));
    if (FDevicePins.empty() && FDevicePinsProblem.isEmpty())
        FDevicePinsProblem = QStringLiteral("its boundary-scan file %1 lists no pins").arg(file);
}

int32_t TKorvoDriver::GetDevicePinCount() {
    ReadDevicePins();
    return int32_t(FDevicePins.size());
}

int32_t TKorvoDriver::GetDeviceIOCount() {
    ReadDevicePins();
    if (FDevicePins.empty()) return -1;
    return int32_t(std::count_if(FDevicePins.begin(), FDevicePins.end(),
                                 [](const auto& Pin) { return Pin->GetIsIOPin(); }));
}

InterfacePtr<IDevicePin> TKorvoDriver::GetDevicePin(int32_t Index) {
    ReadDevicePins();
    if (Index < 0 || size_t(Index) >= FDevicePins.size()) return nullptr;
    return InterfacePtr<IDevicePin>(FDevicePins[size_t(Index)].get());
}

const QString& TKorvoDriver::DevicePinsProblem() {
    ReadDevicePins();
    return FDevicePinsProblem;
}

QString TKorvoDriver::GetDeviceName() {
    return QStringLiteral("Generic Korvo Device");
}
QString TKorvoDriver::GetPackageTypeId() {
    return QStringLiteral("Generic");
}
QString TKorvoDriver::GetPackageTypeName() {
    return QStringLiteral("Generic");
}
QString TKorvoDriver::GetPackageTypeDescription() {
    return QStringLiteral("Un-Classified Packages");
}
QString TKorvoDriver::GetPackageDimensions() {
    return QStringLiteral("? x ? mm");
}

LongBool TKorvoDriver::SetKorvoDevice(const InterfacePtr<IKorvoDevice>& ADevice) {
    FDevice = ADevice;
    if (FRackForm) {
        FRackForm->SetKorvoDevice(ADevice.Get());
        if (!ADevice) ReleaseResources();
    }
    return -1;
}

uint32_t TKorvoDriver::KeepDeviceBitmap(const QImage& Image) {
    FDeviceBitmap = std::make_unique<QImage>(Image);
    FDeviceBitmapHandle = NextBitmapHandle();
    BitmapHandles()[FDeviceBitmapHandle] = FDeviceBitmap.get();
    return FDeviceBitmapHandle;
}

uint32_t TKorvoDriver::GetBitmapHandle() {
    if (FDeviceBitmap) return FDeviceBitmapHandle;
    QImage picture(SpecialFolder_VarnoxSystem() + QStringLiteral("Generic_Hard_Device.bmp"));
    if (picture.isNull()) return 0;
    picture = picture.convertToFormat(QImage::Format_RGB888);
    QImage family(SpecialFolder_VarnoxDeviceImages() + GetFamilyName() + QStringLiteral(".bmp"));
    if (!family.isNull()) {
        family = family.convertToFormat(QImage::Format_RGB888);
        CopyImageIntoImage_Centred(family, picture, true);
    }
    return KeepDeviceBitmap(picture);
}

uint32_t TKorvoDriver::GetDeviceImageHandle() {
    if (FDeviceBitmap) return FDeviceBitmapHandle;
    const QString folder = SpecialFolder_VarnoxDeviceImages();
    for (const QString& name : {GetFamilyName(), GetDeviceName()}) {
        const QImage picture(folder + name + QStringLiteral(".bmp"));
        if (!picture.isNull()) return KeepDeviceBitmap(picture);
    }
    return 0;
}

void TKorvoDriver::CreateRackViewer() {
    if (FRackForm) return;
    FOwnedRackForm = CreateInstrumentForm();
    FRackForm = FOwnedRackForm.get();
    if (!FRackForm) return;
    FRackForm->AttachDevice(FDevice.Get());
    FRackViewer = GetInstrumentViewClass()(FRackForm);
    (void)FOwnedRackForm.release(); // the view owns it now
}

LongBool TKorvoDriver::Supports(char* Action) {
    const QString action = QString::fromLatin1(Action ? Action : "");
    struct TClassQuery {
        const char* Keyword;
        bool (TKorvoDriver::*Query)();
    };
    static constexpr TClassQuery cClasses[] = {
        {"CPLD", &TKorvoDriver::IsCPLD},           {"FPGA", &TKorvoDriver::IsFPGA},
        {"PROM", &TKorvoDriver::IsPROM},           {"PROC", &TKorvoDriver::IsProcessor},
        {"SPROC", &TKorvoDriver::IsSoftProcessor}, {"GPROC", &TKorvoDriver::IsGenericProcessor},
    };
    for (const TClassQuery& query : cClasses)
        if (SameText(action, query.Keyword)) return (this->*query.Query)() ? -1 : 0;
    if (!GetToolchainNameFromParameters(Action ? Action : "").isEmpty()) return 0;
    const TKorvoAction korvoAction = GetKorvoActionFromParameters(Action ? Action : "");
    const bool refused =
        (korvoAction >= eKorvoAction_ProcessorPause && korvoAction <= eKorvoAction_EndDebug) ||
        korvoAction == eKorvoAction_ProcessorMenu ||
        (korvoAction >= eKorvoAction_Flash_DeviceReset &&
         korvoAction <= eKorvoAction_Flash_ChooseFileAndDownload);
    return refused ? 0 : -1;
}

QString TKorvoDriver::VendorToolsDescriptor() {
    const TVendorToolQueries* vendor = FindVendorTools(*this);
    return vendor ? vendor->Descriptor() : QString();
}

LongBool TKorvoDriver::VendorToolsPresent() {
    const TVendorToolQueries* vendor = FindVendorTools(*this);
    return !vendor || vendor->Present() ? -1 : 0;
}

LongBool TKorvoDriver::VendorToolsUpToDate() {
    const TVendorToolQueries* vendor = FindVendorTools(*this);
    QString version;
    return !vendor || vendor->UpToDate(version) ? -1 : 0;
}

bool TKorvoDriver::RegisterIndexInRange(int32_t RegisterIndex) {
    return RegisterIndex >= 0 && RegisterIndex < GetProcessorRegisterCount();
}

LongBool TKorvoDriver::SetProcessorRegisterValue(int32_t RegisterIndex, uint32_t Value) {
    if (!RegisterIndexInRange(RegisterIndex)) return 0;
    AccessKorvoRegister(RegisterIndex, Value, true);
    return -1;
}

uint32_t TKorvoDriver::GetProcessorRegisterValue(int32_t RegisterIndex) {
    return RegisterIndexInRange(RegisterIndex) ? AccessKorvoRegister(RegisterIndex, 0, false) : 0;
}

LongBool TKorvoDriver::SetProcessorRegisterWideValue(int32_t RegisterIndex, const QString& Value) {
    if (!RegisterIndexInRange(RegisterIndex)) return 0;
    AccessKorvoRegisterText(RegisterIndex, Value, true);
    return -1;
}

QString TKorvoDriver::GetProcessorRegisterWideValue(int32_t RegisterIndex) {
    return RegisterIndexInRange(RegisterIndex)
               ? AccessKorvoRegisterText(RegisterIndex, QStringLiteral("0"), false)
               : QStringLiteral("0");
}

InterfacePtr<IProcessFlow> TKorvoDriver::FlowStage_Build() {
    if (!FBuildFlow) CreateBuildFlow();
    return FBuildFlow;
}

InterfacePtr<IProcessFlow> TKorvoDriver::FlowStage_Download() {
    if (!FDownloadFlow) CreateDownloadFlow();
    return FDownloadFlow;
}

void TKorvoDriver::ResetKorvoRegisters() {
    OpenJTagChannel();
    if (const InterfacePtr<IJTagChannel> channel = JTagChannel()) channel->LoadIR_In(2, JTagIndex());
    CloseJTagChannel();
}

// Run control. Each sequence reads the register first so that bits it does not touch keep
// the core's values; the inner calls go through the virtual table, so a driver's own pause
// serves reset, step and run-steps as well.
void TKorvoDriver::PauseProcessor() {
    RequireDevice();
    OpenJTagChannel();
    ReadControlRegister();
    for (TControlBit bit : {cControlBit_Top, cControlBit_Reset, cControlBit_PausedStatus, cControlBit_Step,
                            cControlBit_SubstitutionRun})
        SetControlBit(bit, false);
    SetControlBit(cControlBit_DebugEnable, true);
    SetControlBit(cControlBit_Halt, true);
    WriteControlRegister();
    ReadControlRegister();
    CloseJTagChannel();
}

void TKorvoDriver::ContinueProcessor() {
    RequireDevice();
    OpenJTagChannel();
    ReadControlRegister();
    for (TControlBit bit :
         {cControlBit_Top, cControlBit_Reset, cControlBit_DebugEnable, cControlBit_PausedStatus,
          cControlBit_Halt, cControlBit_Step, cControlBit_SubstitutionRun})
        SetControlBit(bit, false);
    SetControlBit(cControlBit_DebugEnable, true);
    SetControlBit(cControlBit_Halt, true);
    WriteControlRegister();
    SetControlBit(cControlBit_Halt, false);
    WriteControlRegister();
    ReadControlRegister();
    CloseJTagChannel();
}

void TKorvoDriver::ResetProcessor() {
    RequireDevice();
    OpenJTagChannel();
    PauseProcessor();
    SetControlBit(cControlBit_Reset, true);
    WriteControlRegister();
    SetControlBit(cControlBit_Reset, false);
    WriteControlRegister();
    ReadControlRegister();
    CloseJTagChannel();
}

void TKorvoDriver::HoldForStep() {
    ReadControlRegister();
    SetControlBit(cControlBit_Reset, false);
    SetControlBit(cControlBit_Halt, true);
    SetControlBit(cControlBit_DebugEnable, true);
    WriteControlRegister();
}

void TKorvoDriver::SingleStepProcessor() {
    RequireDevice();
    OpenJTagChannel();
    PauseProcessor();
    HoldForStep();
    SetControlBit(cControlBit_Step, true);
    WriteControlRegister();
    ReadControlRegister();
    CloseJTagChannel();
}

void TKorvoDriver::RunSteps(int32_t StepCount) {
    RequireDevice();
    OpenJTagChannel();
    ReadControlRegister();
    PauseProcessor();
    SetControlBit(cControlBit_Reset, false);
    SetControlBit(cControlBit_Halt, true);
    SetControlBit(cControlBit_DebugEnable, true);
    WriteControlRegister();
    SetControlBit(cControlBit_Step, true);
    for (int32_t step = 0; step < StepCount; ++step)
        WriteControlRegister();
    ReadControlRegister();
    CloseJTagChannel();
}

void TKorvoDriver::RunSingleStepInSubstitutionRegister() {
    RequireDevice();
    OpenJTagChannel();
    HoldForStep();
    SetControlBit(cControlBit_SubstitutionRun, true);
    WriteControlRegister();
    SetControlBit(cControlBit_Step, true);
    WriteControlRegister();
    SetControlBit(cControlBit_SubstitutionRun, false);
    SetControlBit(cControlBit_Step, false);
    WriteControlRegister();
    ReadControlRegister();
    CloseJTagChannel();
}

LongBool TKorvoDriver::ProcessorIsReset() {
    RequireDevice();
    OpenJTagChannel();
    ReadControlRegister();
    const bool reset = GetControlBit(cControlBit_Reset);
    CloseJTagChannel();
    return reset ? -1 : 0;
}

LongBool TKorvoDriver::ProcessorIsPaused() {
    RequireDevice();
    OpenJTagChannel();
    ReadControlRegister();
    const bool paused = GetControlBit(cControlBit_DebugEnable) && GetControlBit(cControlBit_PausedStatus);
    CloseJTagChannel();
    return paused ? -1 : 0;
}

LongBool TKorvoDriver::ProcessorIsRunning() {
    if (ProcessorIsReset()) return 0;
    return ProcessorIsPaused() ? 0 : -1;
}

void TKorvoDriver::ReleaseResources() {
    if (FRackViewer) {
        const InterfacePtr<IInstrumentView> viewer = std::move(FRackViewer);
        FRackForm = nullptr;
        viewer->Hidden();
    } else if (FRackForm) {
        FOwnedRackForm.reset();
        FRackForm = nullptr;
    }
}

void TKorvoDriver::CustomAction_GetState(int32_t, LongBool& Enabled, LongBool&, LongBool& Visible, char*,
                                         char*) {
    Enabled = 0;
    Visible = 0;
}

void TKorvoDriver::OfferConnectedAction(const InterfacePtr<IKorvoWorkbench>& Workbench, LongBool& Enabled,
                                        LongBool& Visible, char* Caption, const char* Text) {
    Enabled = Workbench && Workbench->GetIsConnected() ? -1 : 0;
    Visible = -1;
    // Only the text and its terminator: the caller's buffer has no stated size, and a
    // padded copy would run past a small one.
    if (Caption) std::strcpy(Caption, Text);
}

bool TKorvoDriver::EPM_Download(const QString&, const QString& FileName, const QString&) {
    if (!ResetDevice()) return false;
    (void)ProgramDevice(FileName);
    return GetDeviceState() == eDeviceState_Programmed;
}

void TKorvoDriver::EPM_SetPercentCallBack(const InterfacePtr<IPercentCallback>& ACallBack) {
    FPercentCallback = ACallBack;
}

InterfacePtr<IJTagChannel> TKorvoDriver::JTagChannel() {
    return FDevice ? FDevice->JTagChannel() : nullptr;
}

int32_t TKorvoDriver::JTagIndex() {
    return FDevice ? FDevice->JTagIndex() : 0;
}

InterfacePtr<IJTagDevice> TKorvoDriver::GetJTagDevice() {
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    return channel ? channel->GetDevice(JTagIndex()) : nullptr;
}

void TKorvoDriver::SetControlBit(TControlBit Bit, bool Value) {
    if (Value)
        FControlByte = uint8_t(FControlByte | (1u << Bit));
    else
        FControlByte = uint8_t(FControlByte & ~(1u << Bit));
}

IKorvoDevice& TKorvoDriver::RequireDevice() {
    if (!FDevice) throw Exception(QStringLiteral("The driver has no device attached"));
    return *FDevice;
}

IJTagChannel& TKorvoDriver::RequireChannel() {
    // Channels belong to the JTAG library and are not counted; the pointer stays valid.
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    if (!channel)
        throw Exception(QStringLiteral("The device lost its JTAG channel during a register access"));
    return *channel.Get();
}

template <class F> void TKorvoDriver::KorvoRegisterAccess(int32_t RegisterIndex, bool Write, F&& Data) {
    const uint8_t select = uint8_t(GetRegisterSelectCode(RegisterIndex) | (Write ? 0x80 : 0));
    // The channel and index are asked for before every step, as the device record answers
    // them at that moment.
    RequireChannel().LoadIR_In(uint32_t(GetRegisterSelectInstruction()), JTagIndex());
    RequireChannel().MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    RequireChannel().ShiftDR_Word_In(select, 8, JTagIndex());
    RequireChannel().MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    RequireChannel().LoadIR_In(uint32_t(GetRegisterAccessInstruction()), JTagIndex());
    RequireChannel().MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    Data();
    RequireChannel().MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
}

uint32_t TKorvoDriver::AccessKorvoRegister(int32_t RegisterIndex, uint32_t Value, bool Write) {
    uint32_t captured = 0;
    if (!JTagChannel()) return captured;
    KorvoRegisterAccess(RegisterIndex, Write, [&] {
        captured = RequireChannel().ShiftDR_Word_InOut(
            Write ? Value : 0, int32_t(GetProcessorRegisterWidth(RegisterIndex)), JTagIndex());
    });
    return captured;
}

QString TKorvoDriver::AccessKorvoRegisterText(int32_t RegisterIndex, const QString& Value, bool Write) {
    QString result = QStringLiteral("0");
    if (!JTagChannel()) return result;
    KorvoRegisterAccess(RegisterIndex, Write, [&] {
        const int width = int(GetProcessorRegisterWidth(RegisterIndex));
        const QString data = Value.right(width).rightJustified(width, QLatin1Char('0'));
        result = RequireChannel().ShiftDR_String_InOut(data, JTagIndex());
    });
    return result;
}

} // namespace benchware
