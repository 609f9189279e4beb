/*
 * Wraps chip drivers in device objects and manages the lifetime of both. A device forwards calls
 * to its driver and gives a fixed answer when it has none; register values, memory transfers and
 * some device calls run inside Bracketed, which opens the JTAG channel and closes it again. The
 * manager owns its devices in three lists: active ones, released ones kept for reuse under the
 * same name, and loose ones made outside that cycle. Devices own neither their driver nor its
 * destruction, so the manager must detach and destroy a driver before it deletes the device.
 * Debugger panels follow the active list and must go before their device does.
 */
#include "chainwarden/Manage_KorvoDevices.h"

#include <atomic>

#include <QUuid>

#include "chainwarden/JTagObjects.h"
#include "chainwarden/Manage_DeviceFamilies.h"
#include "chainwarden/Manage_GenericDevices.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_InterfaceRefList.h"
#include "rtl/device/Rt_KorvoDriverObject.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/util/RT_Strings.h"
#include "rtl/workspace/RT_Workspace.h"

namespace chainwarden {

namespace {

// KorvoRegisterAccess loads this into the instruction register before its two data scans, so reads
// and writes of Korvo registers share it.
constexpr uint32_t cKorvoRegisterInstruction = 0x0B;

// The source lives in a function-local static, so it exists at first use even when that comes from
// the constructor of another static object. The reference lets SetUniqueIdSource replace the same
// object that GenerateDeviceUniqueId reads.
TUniqueIdSource& UniqueIdSource() {
    static TUniqueIdSource source;
    return source;
}

// Ids of the library's own while there is no workspace: unique within the process.
QString LocalUniqueId() {
    // The atomic counter keeps two threads from drawing the same number, and the prefix from a
    // fresh UUID, made once per process, sets this run apart from others. With the prefix
    // 3FA0B17C, the first call gives 3FA0B17C00000001 and the 26th gives 3FA0B17C0000001A.
    static std::atomic<uint32_t> counter{0};
    static const QString prefix = QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper();
    return prefix + QString::number(++counter, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// Supports takes a char pointer that is not const, so the literal is copied into a writable buffer
// that lives until the call returns.
bool Supported(IKorvoDriver& Driver, const char* Action) {
    QByteArray action(Action);
    return Driver.Supports(action.data()) != 0;
}

} // namespace

// The order is the rule here: an installed source wins, then the open workspace, then the
// process-local ids. The choice is made afresh on each call, so devices made before and after a
// workspace opens can carry ids of different origin.
QString GenerateDeviceUniqueId() {
    if (UniqueIdSource()) return UniqueIdSource()();
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace()) return workspace->DM_GenerateUniqueID();
    return LocalUniqueId();
}

// Returns the former source so that a caller can put it back later. Installing an empty one
// restores the choice between workspace and local ids.
TUniqueIdSource SetUniqueIdSource(TUniqueIdSource Source) {
    return std::exchange(UniqueIdSource(), std::move(Source));
}

// ---------------------------------------------------------------------------------------
// Korvo device

TKorvoDevice::TKorvoDevice(IKorvoDriver* Driver)
    : FDriver(Driver)
    , FUniqueId(GenerateDeviceUniqueId()) {
    // A device without a driver is valid: it has its id, but its register and memory lists stay
    // empty.
    if (!FDriver) return;
    FDriver->SetKorvoDevice(this);
    // The driver is asked for its counts once, here. Each object is stored at the position equal
    // to its driver index, which GetProcessorRegister and GetMemorySpace rely on when they look up
    // an index that came from the driver.
    for (int32_t i = 0, n = FDriver->GetProcessorRegisterCount(); i < n; ++i)
        FRegisters.push_back(std::make_unique<TProcessorRegister>(i, *this));
    for (int32_t i = 0, n = FDriver->GetMemorySpaceCount(); i < n; ++i)
        FMemorySpaces.push_back(std::make_unique<TMemorySpace>(i, *this));
}

// The driver is not destroyed here. That is left to the device manager, which takes the driver out
// of the device first.
TKorvoDevice::~TKorvoDevice() = default;

// Runs Body between opening and closing the channel and passes its result on; without a channel
// Body simply runs. The local copy of the channel makes sure that the channel opened is also the
// one closed, even if Body sets another on the device. Each call makes its own open and close
// pair, so nested calls nest their pairs.
template <class F> auto TKorvoDevice::Bracketed(F&& Body) -> decltype(Body()) {
    const InterfacePtr<IJTagChannel> channel = FJTagChannel;
    if (!channel) return Body();
    // Thrown before the closing guard exists, so a failed open is not followed by a close.
    if (!channel->OpenChannel()) throw EJTagError(QStringLiteral("The JTAG channel cannot be opened."));
    struct TClose {
        IJTagChannel* Channel;
        ~TClose() {
            // Destructors are noexcept by default, so an exception that left this one would end
            // the process, also when the body itself had succeeded.
            try {
                Channel->CloseChannel();
            } catch (...) {
                // the failure of the body, if any, is what the caller hears of
            }
        }
    } close{channel.Get()};
    return Body();
}

// A driver call with the answer of a device without a driver.
#define KORVO_FORWARD(Call, Default) return FDriver ? FDriver->Call : (Default)
// Expands to a bare if without a semicolon. An else written after a use of it would bind to this
// hidden if, so keep it as a statement of its own.
#define KORVO_FORWARD_VOID(Call)                                                                             \
    if (FDriver) FDriver->Call

// Goes through the channel bracket, as do ResetDevice, GetDeviceState and RunDiagnostic. The plain
// forwards, such as ProgramDevice and ReadUserCode, call the driver without opening the channel
// here.
uint32_t TKorvoDevice::GetIdCode() {
    return FDriver ? Bracketed([&] { return FDriver->GetIdCode(); }) : 0;
}
QString TKorvoDevice::GetDeviceName() {
    KORVO_FORWARD(GetDeviceName(), QStringLiteral("Unknown Device"));
}
QString TKorvoDevice::GetDeviceDescription() {
    if (!FDriver) return QString();
    const QString description = FDriver->GetDeviceDescription();
    // The chain is asked only when the driver has no description and the device has a place in a
    // chain. A device handed back through ReleaseDevice has no channel and index -1, so it stops
    // here with the empty text.
    if (!description.isEmpty() || !FJTagChannel || FJTagIndex < 0) return description;
    // Else the name of the chain's boundary-scan description of this device.
    if (const InterfacePtr<IJTagDevice> device = FJTagChannel->GetDevice(FJTagIndex))
        if (const InterfacePtr<IBSDLEntity> entity = device->GetBSDL()) return entity->GetName();
    return QString();
}
QString TKorvoDevice::GetFamilyName() {
    KORVO_FORWARD(GetFamilyName(), QString());
}
QString TKorvoDevice::GetFamilyDescription() {
    KORVO_FORWARD(GetFamilyDescription(), QString());
}
QString TKorvoDevice::GetLibraryName() {
    KORVO_FORWARD(GetLibraryName(), QString());
}
QString TKorvoDevice::GetVendorPrimitiveLibraryName() {
    KORVO_FORWARD(GetVendorPrimitiveLibraryName(), QString());
}
QString TKorvoDevice::GetBaseName() {
    KORVO_FORWARD(GetBaseName(), QString());
}
int32_t TKorvoDevice::GetEquivalentGatesForBase() {
    KORVO_FORWARD(GetEquivalentGatesForBase(), -1);
}
int32_t TKorvoDevice::GetMaxIOForBase() {
    KORVO_FORWARD(GetMaxIOForBase(), -1);
}
QString TKorvoDevice::GetPackageTypeId() {
    KORVO_FORWARD(GetPackageTypeId(), QString());
}
QString TKorvoDevice::GetPackageTypeName() {
    KORVO_FORWARD(GetPackageTypeName(), QString());
}
QString TKorvoDevice::GetPackageTypeDescription() {
    KORVO_FORWARD(GetPackageTypeDescription(), QString());
}
QString TKorvoDevice::GetPackageId() {
    KORVO_FORWARD(GetPackageId(), QString());
}
QString TKorvoDevice::GetPackageName() {
    KORVO_FORWARD(GetPackageName(), QString());
}
QString TKorvoDevice::GetPackageDescription() {
    KORVO_FORWARD(GetPackageDescription(), QString());
}
QString TKorvoDevice::GetPackageDimensions() {
    KORVO_FORWARD(GetPackageDimensions(), QString());
}
QString TKorvoDevice::GetTemperatureGradeId() {
    KORVO_FORWARD(GetTemperatureGradeId(), QString());
}
QString TKorvoDevice::GetTemperatureGradeName() {
    KORVO_FORWARD(GetTemperatureGradeName(), QString());
}
QString TKorvoDevice::GetTemperatureGradeDescription() {
    KORVO_FORWARD(GetTemperatureGradeDescription(), QString());
}
QString TKorvoDevice::GetSpeedGradeId() {
    KORVO_FORWARD(GetSpeedGradeId(), QString());
}
QString TKorvoDevice::GetSpeedGradeName() {
    KORVO_FORWARD(GetSpeedGradeName(), QString());
}
QString TKorvoDevice::GetSpeedGradeDescription() {
    KORVO_FORWARD(GetSpeedGradeDescription(), QString());
}
QString TKorvoDevice::GetOptionDesignatorId() {
    KORVO_FORWARD(GetOptionDesignatorId(), QString());
}
QString TKorvoDevice::GetOptionDesignatorName() {
    KORVO_FORWARD(GetOptionDesignatorName(), QString());
}
QString TKorvoDevice::GetOptionDesignatorDescription() {
    KORVO_FORWARD(GetOptionDesignatorDescription(), QString());
}
QString TKorvoDevice::GetBSDLFilename() {
    KORVO_FORWARD(GetBSDLFilename(), QString());
}
InterfacePtr<IBSDLEntity> TKorvoDevice::GetBSDLEntity() {
    KORVO_FORWARD(GetBSDLEntity(), nullptr);
}
QString TKorvoDevice::GetVendorName() {
    KORVO_FORWARD(GetVendorName(), QString());
}
int32_t TKorvoDevice::GetInstructionLength() {
    KORVO_FORWARD(GetInstructionLength(), 4);
}
// Answers 0 without a driver, where GetDeviceIOCount and GetMaxIOForBase answer -1. A loop over
// the pins of such a device therefore runs zero times, while the other two need a test for a
// negative count.
int32_t TKorvoDevice::GetDevicePinCount() {
    KORVO_FORWARD(GetDevicePinCount(), 0);
}
int32_t TKorvoDevice::GetDeviceIOCount() {
    KORVO_FORWARD(GetDeviceIOCount(), -1);
}
InterfacePtr<IDevicePin> TKorvoDevice::GetDevicePin(int32_t Index) {
    KORVO_FORWARD(GetDevicePin(Index), nullptr);
}
QString TKorvoDevice::GetDownloadFileExtensions() {
    KORVO_FORWARD(GetDownloadFileExtensions(), QString());
}
// Without a driver this falls back to GetDeviceName, which then answers "Unknown Device", so the
// text to show is not empty.
QString TKorvoDevice::GetDeviceDisplayName() {
    return FDriver ? FDriver->GetDeviceDisplayName() : GetDeviceName();
}

LongBool TKorvoDevice::ResetDevice() {
    return FDriver ? Bracketed([&] { return FDriver->ResetDevice(); }) : 0;
}
TDeviceState TKorvoDevice::GetDeviceState() {
    return FDriver ? Bracketed([&] { return FDriver->GetDeviceState(); }) : eDeviceState_Unknown;
}
int32_t TKorvoDevice::ProgramDevice(const QString& FileName) {
    KORVO_FORWARD(ProgramDevice(FileName), 0);
}
uint32_t TKorvoDevice::ReadUserCode() {
    KORVO_FORWARD(ReadUserCode(), 0xFFFFFFFFu);
}
InterfacePtr<IProcessFlow> TKorvoDevice::FlowStage_Build() {
    KORVO_FORWARD(FlowStage_Build(), nullptr);
}
InterfacePtr<IProcessFlow> TKorvoDevice::FlowStage_Download() {
    KORVO_FORWARD(FlowStage_Download(), nullptr);
}
QString TKorvoDevice::CoreGen_OutputExtension() {
    KORVO_FORWARD(CoreGen_OutputExtension(), QString());
}
// Reset is tested first, so a processor that reports both reset and paused reads as "Reset".
// Whatever is neither counts as running; ProcessorIsRunning is not asked.
QString TKorvoDevice::StatusString() {
    if (ProcessorIsReset()) return QStringLiteral("Reset");
    if (ProcessorIsPaused()) return QStringLiteral("Paused");
    return QStringLiteral("Running");
}
uint32_t TKorvoDevice::BitmapHandle() {
    KORVO_FORWARD(GetBitmapHandle(), 0);
}
void TKorvoDevice::ResetKorvoRegisters() {
    KORVO_FORWARD_VOID(ResetKorvoRegisters());
}
void TKorvoDevice::SingleStepProcessor() {
    KORVO_FORWARD_VOID(SingleStepProcessor());
}
void TKorvoDevice::RunSingleStepInSubstitutionRegister() {
    KORVO_FORWARD_VOID(RunSingleStepInSubstitutionRegister());
}
void TKorvoDevice::ResetProcessor() {
    KORVO_FORWARD_VOID(ResetProcessor());
}
void TKorvoDevice::PauseProcessor() {
    KORVO_FORWARD_VOID(PauseProcessor());
}
void TKorvoDevice::ContinueProcessor() {
    KORVO_FORWARD_VOID(ContinueProcessor());
}
void TKorvoDevice::RunSteps(int32_t Steps) {
    KORVO_FORWARD_VOID(RunSteps(Steps));
}
LongBool TKorvoDevice::ProcessorIsPaused() {
    KORVO_FORWARD(ProcessorIsPaused(), 0);
}
LongBool TKorvoDevice::ProcessorIsReset() {
    KORVO_FORWARD(ProcessorIsReset(), 0);
}
LongBool TKorvoDevice::ProcessorIsRunning() {
    KORVO_FORWARD(ProcessorIsRunning(), 0);
}

// An index outside the list gives null instead of an error, and the check comes before the cast to
// size_t, which would turn -1 into a huge index. The object returned belongs to this device and
// lives no longer than it.
InterfacePtr<IMemorySpace> TKorvoDevice::GetMemorySpace(int32_t Index) {
    if (Index < 0 || Index >= MemorySpaceCount()) return nullptr;
    return FMemorySpaces[size_t(Index)].get();
}
InterfacePtr<IProcessorRegister> TKorvoDevice::GetProcessorRegister(int32_t Index) {
    if (Index < 0 || Index >= ProcessorRegisterCount()) return nullptr;
    return FRegisters[size_t(Index)].get();
}
// The driver names the register by index, and the lookup checks that index like one from outside.
// A driver that answers -1, for instance, yields null here rather than a bad access. The stack
// pointer and the program memory are found the same way.
InterfacePtr<IProcessorRegister> TKorvoDevice::GetProcessorRegister_PC() {
    return FDriver ? GetProcessorRegister(FDriver->GetRegisterIndex_PC()) : nullptr;
}
InterfacePtr<IProcessorRegister> TKorvoDevice::GetProcessorRegister_SP() {
    return FDriver ? GetProcessorRegister(FDriver->GetRegisterIndex_SP()) : nullptr;
}
InterfacePtr<IMemorySpace> TKorvoDevice::GetMemorySpace_Program() {
    return FDriver ? GetMemorySpace(FDriver->GetMemorySpace_Program()) : nullptr;
}

// ---- Breakpoints, through the driver's debug manager ----

InterfacePtr<IDeviceDebugManager> TKorvoDevice::DebugManager() {
    InterfacePtr<IDeviceDebugManager> manager;
    // The leading colons are needed: inside this class the plain name would find the member
    // Supports, which takes an action text. The manager stays null without a driver or when the
    // driver does not offer the interface, and the breakpoint methods all take null to mean that
    // there are no breakpoints.
    if (FDriver) ::Supports(static_cast<IInterface*>(FDriver), manager);
    return manager;
}
// Counts soft breakpoints only, although ClearAllSoftBreakpoints releases the hard ones as well.
int32_t TKorvoDevice::SoftBreakpointCount() {
    const InterfacePtr<IDeviceDebugManager> manager = DebugManager();
    return manager ? manager->GetAllocatedSoftBreakPointCount() : 0;
}
InterfacePtr<ISoftBreakpoint> TKorvoDevice::GetSoftBreakpointAtAddress(int32_t MemorySpaceIndex,
                                                                       int64_t Address) {
    const InterfacePtr<IDeviceDebugManager> manager = DebugManager();
    return manager ? manager->FindBreakpointAtAddress(MemorySpaceIndex, Address) : nullptr;
}
InterfacePtr<ISoftBreakpoint> TKorvoDevice::AddSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address) {
    const InterfacePtr<IDeviceDebugManager> manager = DebugManager();
    if (!manager) return nullptr;
    InterfacePtr<ISoftBreakpoint> breakpoint = manager->AddBreakpoint(MemorySpaceIndex, Address);
    // The message appears only when the manager reports at least one hardware breakpoint. With
    // none, the failed request is silent, and in both cases the caller gets null and has to test
    // for it.
    if (!breakpoint && manager->GetHardBreakpointCount() >= 1)
        ShowError(
            QStringLiteral("A request for a hardware breakpoint could not be satisfied!\r\n\r\nEither the "
                           "underlying hardware has no support for hardware breakpoints or you need to free "
                           "up an existing hardware breakpoint.\r\n"));
    return breakpoint;
}
// Answers -1, which is true as a LongBool, only when a breakpoint was found at the address and
// handed to the manager for release. A missing manager or an address without a breakpoint gives 0.
LongBool TKorvoDevice::RemoveSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address) {
    const InterfacePtr<IDeviceDebugManager> manager = DebugManager();
    if (!manager) return 0;
    const InterfacePtr<ISoftBreakpoint> breakpoint =
        manager->FindBreakpointAtAddress(MemorySpaceIndex, Address);
    if (!breakpoint) return 0;
    manager->ReleaseBreakpoint(breakpoint);
    return -1;
}
void TKorvoDevice::ClearAllSoftBreakpoints() {
    const InterfacePtr<IDeviceDebugManager> manager = DebugManager();
    if (!manager) return;
    // Collected first: releasing one may renumber the rest.
    std::vector<InterfacePtr<ISoftBreakpoint>> breakpoints;
    for (int32_t i = 0, n = manager->GetAllocatedSoftBreakPointCount(); i < n; ++i)
        breakpoints.push_back(manager->GetAllocatedSoftBreakpointByIndex(i));
    // Hard breakpoints join the same list, so one pass releases both kinds. An index for which the
    // manager answers null is skipped in that pass.
    for (int32_t i = 0, n = manager->GetAllocatedHardBreakPointCount(); i < n; ++i)
        breakpoints.push_back(InterfacePtr<ISoftBreakpoint>(manager->GetAllocatedHardBreakpointByIndex(i)));
    for (const InterfacePtr<ISoftBreakpoint>& breakpoint : breakpoints)
        if (breakpoint) manager->ReleaseBreakpoint(breakpoint);
}

// ---- Korvo registers over JTAG ----

template <class F> void TKorvoDevice::KorvoRegisterAccess(uint8_t Command, bool CheckIndex, F&& Data) {
    // Carries out one register access as two data scans: the first sends the command byte, the
    // second is left to Data. Without a channel nothing happens and Data is not called, so the
    // readers return what they started with, 0 or an empty text.
    const InterfacePtr<IJTagChannel> channel = FJTagChannel;
    if (!channel) return;
    Bracketed([&] {
        // The index is compared with the chain while the channel is open. With three devices, 0 to
        // 2 pass and 3 is refused. The return leaves only the lambda, so the bracket still closes
        // the channel.
        if (CheckIndex && (FJTagIndex < 0 || FJTagIndex >= channel->GetDeviceCount())) return;
        channel->LoadIR_In(cKorvoRegisterInstruction, FJTagIndex);
        channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        channel->ShiftDR_Word_In(Command, 8, FJTagIndex);
        // The way from Exit1-DR back to idle passes through Update-DR, which makes the shifted
        // command take effect. It has to be complete before the second scan starts, or the data
        // would not meet the register that the command selects.
        channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        // Data must do its shifting in one go and end it in Exit1-DR, because the next move starts
        // from that state, just as after the command byte.
        Data(*channel);
        channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    });
}

uint32_t TKorvoDevice::ReadKorvoRegisterAtAddress(uint8_t Address, int32_t Width) {
    uint32_t value = 0;
    // The address sits above bit 0, and bit 0 set means read: address 0x05 gives 0x0A, then 0x0B.
    // The result is cut to eight bits, so only the low seven bits of the address count. The zeros
    // shifted in serve to clock the value out.
    KorvoRegisterAccess(uint8_t((Address << 1) | 1), true, [&](IJTagChannel& channel) {
        value = channel.ShiftDR_Word_InOut(0, Width, FJTagIndex);
    });
    return value;
}
void TKorvoDevice::WriteKorvoRegisterAtAddress(uint8_t Address, int32_t Width, uint32_t Value) {
    // The same layout with bit 0 clear, which means write: address 0x05 gives the command 0x0A.
    KorvoRegisterAccess(uint8_t((Address << 1) & 0xFE), true,
                        [&](IJTagChannel& channel) { channel.ShiftDR_Word_In(Value, Width, FJTagIndex); });
}
QString TKorvoDevice::ReadStringKorvoRegisterAtAddress(uint8_t Address, int32_t Width) {
    QString bits;
    KorvoRegisterAccess(uint8_t((Address << 1) | 1), true, [&](IJTagChannel& channel) {
        // One character stands for one bit, so this way also serves registers wider than the 32
        // bits of ReadKorvoRegisterAtAddress. As many zeros go in as bits are wanted, and a
        // negative width is treated as 0.
        bits = channel.ShiftDR_String_InOut(QString(std::max(Width, 0), QLatin1Char('0')), FJTagIndex);
    });
    return bits;
}
void TKorvoDevice::WriteStringKorvoRegisterAtAddress(uint8_t Address, const QString& Bits) {
    // The width of the scan is the length of Bits, so the text must have exactly as many
    // characters as the register has bits, leading zeros included.
    KorvoRegisterAccess(uint8_t((Address << 1) & 0xFE), false,
                        [&](IJTagChannel& channel) { channel.ShiftDR_String_In(Bits, FJTagIndex); });
}

// Success is judged by whether the driver has a viewer afterwards, so one that was there before
// the call counts too.
bool TKorvoDevice::CreateViewer() {
    if (!FDriver) return false;
    FDriver->CreateRackViewer();
    return bool(FDriver->GetRackViewer());
}
InterfacePtr<IInstrumentView> TKorvoDevice::GetViewer() {
    KORVO_FORWARD(GetRackViewer(), nullptr);
}
namespace {
std::function<void(IKorvoDriver*)>& AboutDeviceProc() {
    static std::function<void(IKorvoDriver*)> proc;
    return proc;
}
} // namespace

// An empty function takes the form away again, and ShowAboutDialog then goes back to the driver's
// own dialog.
void InstallAboutDeviceProc(std::function<void(IKorvoDriver*)> Proc) {
    AboutDeviceProc() = std::move(Proc);
}

void TKorvoDevice::ShowAboutDialog() {
    // The device about form of the device forms, for the device's driver; without the forms
    // the driver shows its own.
    if (FDriver && AboutDeviceProc()) {
        AboutDeviceProc()(FDriver);
        return;
    }
    KORVO_FORWARD_VOID(ShowAboutDialog());
}
// A device without a driver answers -1, that is yes, to whatever action is asked. Code that needs
// a real answer has to ask the driver, as IsProcessorDevice does.
LongBool TKorvoDevice::Supports(char* Action) {
    KORVO_FORWARD(Supports(Action), -1);
}
LongBool TKorvoDevice::LittleEndian() {
    KORVO_FORWARD(LittleEndian(), -1);
}

// Only the outermost suspension pauses, and only a processor that was running.
void TKorvoDevice::TemporarySuspend() {
    // The depth counts nested calls, so two suspensions of a running processor need two
    // continuations: the first suspension pauses it, the second only counts, the first
    // continuation only counts down, and the last one lets it run.
    if (FSuspensionDepth++ != 0) return;
    const bool paused = ProcessorIsPaused() != 0;
    const bool reset = !paused && ProcessorIsReset() != 0;
    // Remembered for the matching continuation, so that a processor which was already paused or in
    // reset is left in that state instead of being started.
    FPausedBySuspension = !paused && !reset;
    if (FPausedBySuspension) PauseProcessor();
}
void TKorvoDevice::ContinueFromTemporarySuspend() {
    // A continuation without a suspension is ignored, which keeps the depth from going below 0.
    if (FSuspensionDepth == 0) return;
    if (FSuspensionDepth == 1 && FPausedBySuspension) ContinueProcessor(); // a failure keeps the depth
    --FSuspensionDepth;
}

LongBool TKorvoDevice::RunDiagnostic() {
    return FDriver ? Bracketed([&] { return FDriver->RunDiagnostic(); }) : -1;
}
QString TKorvoDevice::VendorToolsDescriptor() {
    KORVO_FORWARD(VendorToolsDescriptor(), QString());
}
LongBool TKorvoDevice::VendorToolsPresent() {
    KORVO_FORWARD(VendorToolsPresent(), 0);
}
LongBool TKorvoDevice::VendorToolsUpToDate() {
    KORVO_FORWARD(VendorToolsUpToDate(), 0);
}
LongBool TKorvoDevice::Flash_Reset() {
    KORVO_FORWARD(Flash_Reset(), 0);
}
int32_t TKorvoDevice::Flash_Program(const QString& FileName) {
    KORVO_FORWARD(Flash_Program(FileName), 0);
}
void TKorvoDevice::Flash_Configure() {
    KORVO_FORWARD_VOID(Flash_Configure());
}
bool TKorvoDevice::ConfigureFpgaProject(const InterfacePtr<IProject>& Project) {
    KORVO_FORWARD(ConfigureFpgaProject(Project), false);
}
QString TKorvoDevice::GetDeviceParameter(const QString& Name) {
    KORVO_FORWARD(GetDeviceParameter(Name), QString());
}
bool TKorvoDevice::ShowConfiguration() {
    KORVO_FORWARD(ShowConfiguration(), false);
}
void TKorvoDevice::ShowCurrentSensePanel() {
    KORVO_FORWARD_VOID(ShowCurrentSensePanel());
}
void TKorvoDevice::ReleaseResources() {
    KORVO_FORWARD_VOID(ReleaseResources());
}
bool TKorvoDevice::InvalidateResources() {
    KORVO_FORWARD(InvalidateResources(), false);
}
void TKorvoDevice::CustomAction_Execute(int32_t Index) {
    KORVO_FORWARD_VOID(CustomAction_Execute(Index));
}
// Without a driver none of the reference arguments or buffers is written, so the caller should
// fill them with sensible values beforehand.
void TKorvoDevice::CustomAction_GetState(int32_t Index, LongBool& Enabled, LongBool& Checked,
                                         LongBool& Visible, char* Caption, char* ImageFile) {
    KORVO_FORWARD_VOID(CustomAction_GetState(Index, Enabled, Checked, Visible, Caption, ImageFile));
}
bool TKorvoDevice::EPM_Download(const QString& Address, const QString& FileName, const QString& Location) {
    KORVO_FORWARD(EPM_Download(Address, FileName, Location), false);
}
bool TKorvoDevice::EPM_InititateTest() {
    KORVO_FORWARD(EPM_InititateTest(), false);
}
int32_t TKorvoDevice::EPM_GetTestResult(int32_t TestReg) {
    KORVO_FORWARD(EPM_GetTestResult(TestReg), -1);
}
void TKorvoDevice::EPM_SetPercentCallBack(const InterfacePtr<IPercentCallback>& Callback) {
    KORVO_FORWARD_VOID(EPM_SetPercentCallBack(Callback));
}

// Asks the driver directly and not the device, whose Supports says yes when there is no driver. A
// driverless device is therefore not a processor and gets no debugger panel.
bool IsProcessorDevice(IKorvoDevice& Device) {
    const InterfacePtr<IKorvoDriver> driver = Device.KorvoDriver();
    return driver && (Supported(*driver, "PROC") || Supported(*driver, "SPROC"));
}

// ---------------------------------------------------------------------------------------
// Processor registers and memory spaces

namespace {

// The driver's answer, or Default for a device without a driver.
template <class T, class F> T AskDriver(TKorvoDevice& Device, T Default, F&& Call) {
    // Default also fixes the result type T, and the driver's answer is converted to it. That is
    // why GetSize passes int64_t(0): with a plain 0, T would be int and a memory size beyond 31
    // bits would be cut.
    IKorvoDriver* driver = Device.Driver();
    return driver ? T(Call(*driver)) : Default;
}

// The same inside the device's channel bracket.
template <class T, class F> T AskDriverBracketed(TKorvoDevice& Device, T Default, F&& Call) {
    // The driver is tested before the bracket, so a device without one gets the default without
    // its channel being opened.
    IKorvoDriver* driver = Device.Driver();
    return driver ? T(Device.Bracketed([&] { return Call(*driver); })) : Default;
}

} // namespace

InterfacePtr<IKorvoDevice> TProcessorRegister::GetKorvoDevice() {
    return &FDevice;
}
QString TProcessorRegister::GetName() {
    return AskDriver(FDevice, QString(), [&](IKorvoDriver& d) { return d.GetProcessorRegisterName(FIndex); });
}
QString TProcessorRegister::GetShortName() {
    return AskDriver(FDevice, QString(),
                     [&](IKorvoDriver& d) { return d.GetProcessorRegisterShortName(FIndex); });
}
int32_t TProcessorRegister::GetWidth() {
    return AskDriver(FDevice, 0, [&](IKorvoDriver& d) { return d.GetProcessorRegisterWidth(FIndex); });
}
// Nothing is kept here: each call asks the driver again, inside its own bracket, so two calls can
// give different values.
uint32_t TProcessorRegister::GetValue() {
    return AskDriverBracketed(FDevice, 0u,
                              [&](IKorvoDriver& d) { return d.GetProcessorRegisterValue(FIndex); });
}
void TProcessorRegister::SetValue(uint32_t NewValue) {
    // The driver's answer is not passed on.
    AskDriverBracketed(FDevice, 0,
                       [&](IKorvoDriver& d) { return d.SetProcessorRegisterValue(FIndex, NewValue); });
}
QString TProcessorRegister::GetWideValue() {
    return AskDriverBracketed(FDevice, QStringLiteral("0"),
                              [&](IKorvoDriver& d) { return d.GetProcessorRegisterWideValue(FIndex); });
}
void TProcessorRegister::SetWideValue(const QString& NewValue) {
    AskDriverBracketed(FDevice, 0,
                       [&](IKorvoDriver& d) { return d.SetProcessorRegisterWideValue(FIndex, NewValue); });
}

InterfacePtr<IKorvoDevice> TMemorySpace::GetKorvoDevice() {
    return &FDevice;
}
QString TMemorySpace::GetName() {
    return AskDriver(FDevice, QString(), [&](IKorvoDriver& d) { return d.GetMemorySpaceName(FIndex); });
}
QString TMemorySpace::GetShortName() {
    return AskDriver(FDevice, QString(), [&](IKorvoDriver& d) { return d.GetMemorySpaceShortName(FIndex); });
}
int32_t TMemorySpace::GetWidth() {
    return AskDriver(FDevice, 0, [&](IKorvoDriver& d) { return d.GetMemorySpaceWidth(FIndex); });
}
int64_t TMemorySpace::GetSize() {
    return AskDriver(FDevice, int64_t(0), [&](IKorvoDriver& d) { return d.GetMemorySpaceSize(FIndex); });
}
TMemoryKind TMemorySpace::GetKind() {
    return AskDriver(FDevice, eMemoryKind_Program,
                     [&](IKorvoDriver& d) { return d.GetMemorySpaceKind(FIndex); });
}
int32_t TMemorySpace::GetBytesPerUnit() {
    return AskDriver(FDevice, 0, [&](IKorvoDriver& d) { return d.GetMemorySpaceBytesPerUnit(FIndex); });
}
// The driver answers false when the transfer failed; the buffer then holds nothing read, so
// the caller gets an error instead of zeros that look like memory.
void TMemorySpace::Transfer(bool Write, void* Buffer, int64_t Address, int32_t ByteCount) {
    const bool done = AskDriverBracketed(FDevice, false, [&](IKorvoDriver& d) {
        return (Write ? d.WriteMemory(FIndex, Buffer, Address, ByteCount)
                      : d.ReadMemory(FIndex, Buffer, Address, ByteCount)) != 0;
    });
    // A device without a driver also ends here, as its default is false. The address is shown in
    // hexadecimal, so 4096 appears as 0x1000. The last two texts are filled in together, which
    // keeps a percent sign with a digit in the memory's name from being taken for a placeholder.
    if (!done)
        throw EMemoryAccessError(
            QStringLiteral("Cannot %1 %2 elements at 0x%3 of the memory space \"%4\" of %5.")
                .arg(Write ? QStringLiteral("write") : QStringLiteral("read"))
                .arg(ByteCount)
                .arg(QString::number(Address, 16).toUpper())
                .arg(GetName(), FDevice.GetUniqueId()));
}
void TMemorySpace::ReadMemory(void* Buffer, int64_t Address, int32_t ByteCount) {
    Transfer(false, Buffer, Address, ByteCount);
}
void TMemorySpace::WriteMemory(void* Buffer, int64_t Address, int32_t ByteCount) {
    Transfer(true, Buffer, Address, ByteCount);
}
// The bracket covers this call alone. The channel is not held open between InitDownload, the
// writes that follow and FinishDownload; each of them opens and closes it for itself.
bool TMemorySpace::InitDownload() {
    return AskDriverBracketed(FDevice, false, [&](IKorvoDriver& d) { return d.InitDownload(FIndex) != 0; });
}
bool TMemorySpace::FinishDownload() {
    return AskDriverBracketed(FDevice, false, [&](IKorvoDriver& d) { return d.FinishDownload(FIndex) != 0; });
}

// ---------------------------------------------------------------------------------------
// Panels

namespace {

TChainwarden_DebuggerPanelProc GPanelAdded = nullptr;
TChainwarden_DebuggerPanelProc GPanelRemoved = nullptr;

} // namespace

// Both procedures are replaced together, and null switches that notice off. Devices that are
// already active are not announced to a newly installed procedure, so it should be installed
// before the first device is requested.
void InstallDebuggerPanelProcs(TChainwarden_DebuggerPanelProc Added, TChainwarden_DebuggerPanelProc Removed) {
    GPanelAdded = Added;
    GPanelRemoved = Removed;
}

// The manager uses this class as it stands when it is given no forms of its own, so panels then
// depend only on the installed procedures.
void TDeviceForms::CreateDebuggerPanel(IKorvoDevice& Device) {
    if (GPanelAdded) GPanelAdded(&Device);
}

void TDeviceForms::RemoveDebuggerPanel(IKorvoDevice& Device) {
    if (GPanelRemoved) GPanelRemoved(&Device);
}

// ---------------------------------------------------------------------------------------
// Device manager

namespace {

// Initialize reads and SetDefaultDevice writes under these same names. A change to one of them
// makes a default device saved earlier unreachable.
constexpr char cOptionsServer[] = "Chainwarden";
constexpr char cOptionsSection[] = "Device Manager";
constexpr char cOptionsKey[] = "Default Device";

} // namespace

TDeviceManager::TDeviceManager(TKorvoDriverManager& Drivers, InterfacePtr<IOptionsManager> Options,
                               std::unique_ptr<TDeviceForms> Forms)
    : FDrivers(Drivers)
    , FOptions(std::move(Options))
    , FForms(Forms ? std::move(Forms) : std::make_unique<TDeviceForms>())
    , FFamilyManager(new TDeviceFamilyManager(FamilyMappingsFileName())) {
    // A default device that cannot be read is no reason to have no manager, so the error becomes a
    // warning here. A direct call of Initialize still raises it.
    try {
        Initialize();
    } catch (const Exception& error) {
        qWarning("The default device cannot be read from the options: %s", qPrintable(error.Message()));
    }
}

TDeviceManager::~TDeviceManager() {
    // Has to run in the destructor body, while the forms and lists it uses still exist; the
    // members are destroyed only afterwards.
    Finalize();
}

// Success is the only result that is returned, as -1; a missing options manager or reader is
// raised as an exception instead of answered with 0.
LongBool TDeviceManager::Initialize() {
    if (!FOptions)
        throw Exception(QStringLiteral("There is no options manager to read the default device from."));
    const InterfacePtr<IOptionsReader> reader =
        FOptions->GetOptionsReader(QLatin1String(cOptionsServer),
                                   SpecialFolder_VarnoxApplicationData() + SpecialKey_SoftwareVarnoxAppJKW());
    if (!reader) throw Exception(QStringLiteral("The options of the device manager cannot be read."));
    FDefaultDevice =
        reader->ReadString(QLatin1String(cOptionsSection), QLatin1String(cOptionsKey), FDefaultDevice);
    return -1;
}

void TDeviceManager::FreeDevice(std::unique_ptr<TKorvoDevice> Device) {
    // Read before DropDriver, which takes it out of the device. It can be null, as for a loose
    // device whose driver ReleaseDevice has already destroyed.
    IKorvoDriver* driver = Device->Driver();
    Device->DropDriver();
    // The driver still holds its device record: it goes first.
    DestroyKorvoDriver(driver);
    Device.reset();
}

void TDeviceManager::Finalize() {
    // A panel holds its device: it goes before the device does.
    for (const std::unique_ptr<TKorvoDevice>& device : FActiveDevices)
        DeviceRemoved(*device);
    for (TDeviceList* list : {&FActiveDevices, &FReleasedDevices, &FLooseDevices}) {
        // The list is emptied before the first device is freed, so code that calls back into the
        // manager meanwhile does not find a device that is half gone. It also lets Finalize run
        // twice, once by a call and once from the destructor, with nothing left to do the second
        // time.
        TDeviceList devices = std::move(*list);
        list->clear();
        for (std::unique_ptr<TKorvoDevice>& device : devices)
            FreeDevice(std::move(device));
    }
}

QString TDeviceManager::ChoosePhysicalDevice(const QString& Current, char* Parameters) {
    QString action, mode;
    // A search ignores both the mode and the current device. The action is compared without regard
    // to case.
    if (GetState_ParameterValue(Parameters, QStringLiteral("Action"), action) &&
        action.compare(QLatin1String("Search"), Qt::CaseInsensitive) == 0)
        return FForms->FindDevice();
    GetState_ParameterValue(Parameters, QStringLiteral("Mode"), mode);
    // The position in this table is the number handed to ChooseDevice, so the order must match
    // what the forms expect, and the loop bound must match the number of entries. "browse" gives
    // 3; a missing or unknown mode stays at 0, the same as "Choose".
    static const char* const cModes[] = {"Choose", "Add",       "Change",
                                         "Browse", "BrowseAdd", "ChooseCompatible"};
    int32_t modeIndex = 0;
    for (int32_t i = 0; i < 6; ++i)
        if (mode.compare(QLatin1String(cModes[i]), Qt::CaseInsensitive) == 0) modeIndex = i;
    QString chosen;
    // An empty answer stands for a cancelled dialog. When the dialog is confirmed without a
    // choice, the current device is returned, so the caller can tell the two apart as long as
    // Current is not empty.
    if (!FForms->ChooseDevice(modeIndex, Current, chosen)) return QString();
    return chosen.isEmpty() ? Current : chosen;
}

InterfacePtr<IDeviceInformation> TDeviceManager::GetDeviceInformation(const QString& DeviceName) {
    return FDrivers.GetDeviceInformation(DeviceName);
}

// Compares ids exactly, case included. A miss gives the end of the list passed in, so the result
// must be compared with that same list.
TDeviceManager::TDeviceList::iterator TDeviceManager::FindById(TDeviceList& List, const QString& Id) {
    return std::find_if(List.begin(), List.end(),
                        [&](const auto& device) { return device->GetUniqueId() == Id; });
}

// Looks among the active devices only: a released device, or one from GetDeviceInterface, gives
// null although the manager still owns it.
InterfacePtr<IKorvoDevice> TDeviceManager::GetDeviceFromDeviceId(const QString& DeviceId) {
    const auto it = FindById(FActiveDevices, DeviceId);
    return it == FActiveDevices.end() ? nullptr : InterfacePtr<IKorvoDevice>(it->get());
}

std::unique_ptr<TKorvoDevice> TDeviceManager::MakeDevice(const QString& DeviceName) {
    IKorvoDriver* driver = FDrivers.CreateDriverForDevice(DeviceName);
    try {
        return std::make_unique<TKorvoDevice>(driver);
    } catch (...) {
        // The device does not own its driver, so a constructor that fails would leave the driver
        // with no one to destroy it.
        DestroyKorvoDriver(driver);
        throw;
    }
}

InterfacePtr<IKorvoDevice> TDeviceManager::GetDevice(const QString& DeviceName) {
    std::unique_ptr<TKorvoDevice> device;
    // A released device still has its driver, so it is reused instead of making a new pair. It
    // keeps its unique id but comes back without a channel and with index -1, and the caller has
    // to set both again.
    const auto released = std::find_if(FReleasedDevices.begin(), FReleasedDevices.end(), [&](const auto& d) {
        return StringsEqual(d->GetDeviceName(), DeviceName);
    });
    if (released != FReleasedDevices.end()) {
        device = std::move(*released);
        FReleasedDevices.erase(released);
    } else {
        device = MakeDevice(DeviceName);
    }
    // Taken before the move, which leaves the local pointer empty. It stays valid when the list
    // grows, since only the owning pointers move and not the devices.
    TKorvoDevice* added = device.get();
    FActiveDevices.push_back(std::move(device));
    // Comes after the device is in the active list, so a panel procedure that looks it up by its
    // id finds it.
    DeviceAdded(*added);
    return added;
}

void TDeviceManager::DeviceAdded(IKorvoDevice& Device) {
    if (!IsProcessorDevice(Device)) return;
    FPanelDevices.push_back(&Device);
    FForms->CreateDebuggerPanel(Device);
}

void TDeviceManager::DeviceRemoved(IKorvoDevice& Device) {
    // Remembered rather than asked again: the driver may no longer answer (Finalize runs
    // while the process ends).
    const auto found = std::find(FPanelDevices.begin(), FPanelDevices.end(), &Device);
    // A device without a panel, or one whose panel is already gone, is passed over, so a repeated
    // call does not remove a panel twice.
    if (found == FPanelDevices.end()) return;
    FPanelDevices.erase(found);
    FForms->RemoveDebuggerPanel(Device);
}

QString TDeviceManager::GetDeviceNamesForIdCode(uint32_t IdCode) {
    return FDrivers.GetDeviceNamesForIdCode(IdCode);
}

LongBool TDeviceManager::AreDevicesPinCompatible(const QString& Device1, const QString& Device2) {
    const InterfacePtr<IDeviceInformation> first = GetDeviceInformation(Device1);
    if (!first) return 0;
    const InterfacePtr<IDeviceInformation> second = GetDeviceInformation(Device2);
    if (!second) return 0;
    // Both the base and the package must match. Differences in speed or temperature grade do not
    // count, and a name without device information is incompatible with everything, itself
    // included.
    return StringsEqual(first->GetBaseName(), second->GetBaseName()) &&
                   StringsEqual(first->GetPackageName(), second->GetPackageName())
               ? -1
               : 0;
}

void TDeviceManager::SetDefaultDevice(const QString& Name) {
    // Set before the options are touched. If writing then raises an error, the new default holds
    // for this manager but has not been saved.
    FDefaultDevice = Name;
    if (!FOptions)
        throw Exception(QStringLiteral("There is no options manager to keep the default device in."));
    const InterfacePtr<IOptionsWriter> writer = FOptions->GetOptionsWriter(QLatin1String(cOptionsServer));
    if (!writer) throw Exception(QStringLiteral("The options of the device manager cannot be written."));
    writer->WriteString(QLatin1String(cOptionsSection), QLatin1String(cOptionsKey), Name);
}

void TDeviceManager::ReleaseDevice(const InterfacePtr<IKorvoDevice>& Device) {
    if (!Device) return;
    // The device is sought by id in the manager's own lists, and from there on the owned object is
    // used rather than the caller's reference.
    const QString id = Device->GetUniqueId();
    // A device of GetDeviceInterface is not reused: its driver goes at once. The device
    // itself stays, without a driver, until Finalize, as the caller's reference may still
    // be in use while this call returns.
    if (const auto loose = FindById(FLooseDevices, id); loose != FLooseDevices.end()) {
        IKorvoDriver* driver = (*loose)->Driver();
        (*loose)->DropDriver();
        DestroyKorvoDriver(driver);
        return;
    }
    TKorvoDevice* device = nullptr;
    if (const auto active = FindById(FActiveDevices, id); active != FActiveDevices.end()) {
        device = active->get();
        device->SetJTagChannel(nullptr);
        device->SetJTagIndex(-1);
        // Ownership is held locally while the device moves from one list to the other. Erasing the
        // entry with the pointer still in it would delete the device before its panel is removed.
        std::unique_ptr<TKorvoDevice> owned = std::move(*active);
        FActiveDevices.erase(active);
        DeviceRemoved(*device);
        FReleasedDevices.push_back(std::move(owned));
    } else if (const auto released = FindById(FReleasedDevices, id); released != FReleasedDevices.end()) {
        // Releasing a device a second time clears its place in the chain again but does not add it
        // to the list twice, so two callers cannot later be given the same device as two.
        device = released->get();
        device->SetJTagChannel(nullptr);
        device->SetJTagIndex(-1);
    } else {
        return;
    }
    const InterfacePtr<IClient> client = Client();
    // Comes last, when the device is already filed for reuse, so an error from the driver does not
    // lose it. Without a client, or while the client is quitting, the resources are left for the
    // destruction of the driver.
    if (client && !client->IsQuitting()) device->ReleaseResources();
}

QString TDeviceManager::GetAllVendors() {
    return FDrivers.GetAllVendors();
}
QString TDeviceManager::GetFamiliesForVendor(const QString& Vendor) {
    return FDrivers.GetFamiliesForVendor(Vendor);
}
QString TDeviceManager::GetDevicesForFamily(const QString& Family) {
    return FDrivers.GetDevicesForFamily(Family);
}
QString TDeviceManager::GetFamiliesForDeviceType(const QString& DeviceType) {
    return FDrivers.GetFamiliesForDeviceType(DeviceType);
}

bool TDeviceManager::GetDeviceCachedInfo(const QString& DeviceName, QString& Path, QString& Vendor,
                                         QString& Family, QString& Display, QString& DeviceType,
                                         uint32_t& IdCode, uint32_t& MaskedIdCode) {
    TCachedDeviceInfo info;
    const bool found = FDrivers.GetDeviceCachedInfo(DeviceName, info);
    // The outputs are overwritten even when the device is not found, so values the caller had in
    // them do not survive; only the result says whether they mean anything.
    Path = info.Path;
    Vendor = info.Vendor;
    Family = info.Family;
    Display = info.Display;
    DeviceType = info.DeviceType;
    IdCode = info.IdCode;
    MaskedIdCode = info.MaskedIdCode;
    return found;
}

bool TDeviceManager::CompareIdCodes(uint32_t IdCode1, uint32_t IdCode2) {
    return FDrivers.CompareIdCodes(IdCode1, IdCode2);
}

InterfacePtr<IInterfaceList> TDeviceManager::GetAllDevices() {
    InterfacePtr<IInterfaceList> list(new TInterfaceRefList());
    // The entries are drivers, not the device objects of this manager, so a caller has to query
    // them for driver interfaces.
    for (IKorvoDriver* driver : FDrivers.GetAllDrivers())
        list->Add(InterfacePtr<IInterface>(static_cast<IInterface*>(driver)));
    return list;
}

// Makes a new device on each call, without a panel and out of reach of GetDeviceFromDeviceId.
// ReleaseDevice destroys only its driver, so the emptied object stays in the loose list until
// Finalize and repeated calls make that list grow.
InterfacePtr<IKorvoDevice> TDeviceManager::GetDeviceInterface(const QString& DeviceName) {
    std::unique_ptr<TKorvoDevice> device = MakeDevice(DeviceName);
    TKorvoDevice* made = device.get();
    FLooseDevices.push_back(std::move(device));
    return made;
}

InterfacePtr<IGenericDeviceManager> TDeviceManager::GetGenericDeviceManager() {
    // Made at the first request, because its constructor already reads the mapping file. Later
    // calls share the one instance, so a change made through one reference is seen through the
    // others.
    if (!FGenericManager) FGenericManager = InterfacePtr<IGenericDeviceManager>(new TGenericDeviceManager());
    return FGenericManager;
}

} // namespace chainwarden
