/*
 * Gives processor drivers their debugging side: breakpoints, a memory map and a flash writer,
 * handed out through the driver's GetInterface. A breakpoint request goes to the debug manager,
 * which probes the address and then either makes a soft breakpoint, written into memory by the
 * driver, or takes a hard one from a pool. A hard breakpoint moves between three places, free,
 * allocated and reserved as the system breakpoint, and the methods that move it must keep these in
 * step. The memory map is filled from a constraint file on first demand, because the file's name
 * and bus indexes come from virtual methods of the driver.
 */
#include "benchware/framework/Rt_AbstractProcessorDriver.h"

#include <algorithm>
#include <array>

#include <QFile>
#include <QFileInfo>

#include "benchware/FlashUtility/Form_FlashMemoryUtility.h"
#include "platform/Exception.h"
#include "platform/StringList.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace benchware {

// An exception that left this destructor would end the program through std::terminate, so a
// failure to end the access stops here.
TDeviceAccessBracket::~TDeviceAccessBracket() {
    try {
        FDriver.EndDeviceAccess();
    } catch (...) {
        // the access itself reports the failure that matters
    }
}

// A null action counts as the empty string. The range test relies on the order of the enum: a
// value added between eKorvoAction_ProcessorPause and eKorvoAction_ShowViewer becomes a debug
// action too.
bool IsProcessorDebugAction(const char* Action) {
    const TKorvoAction action = GetKorvoActionFromParameters(Action ? Action : "");
    return (action >= eKorvoAction_ProcessorPause && action <= eKorvoAction_ShowViewer) ||
           action == eKorvoAction_ProcessorMenu;
}

namespace {

// Both sides are compared as ISoftBreakpoint pointers, so a hard breakpoint is recognised when the
// caller holds it through its soft base.
template <class T> bool SameBreakpoint(const InterfacePtr<T>& Entry, ISoftBreakpoint* Breakpoint) {
    return static_cast<ISoftBreakpoint*>(Entry.Get()) == Breakpoint;
}

// Takes B out of L, disabled and reset, and gives it to R when there is one.
template <class T>
bool RemoveFromList(std::vector<InterfacePtr<T>>& L, ISoftBreakpoint* B, std::vector<InterfacePtr<T>>* R) {
    const auto it =
        std::find_if(L.begin(), L.end(), [B](const InterfacePtr<T>& E) { return SameBreakpoint(E, B); });
    if (it == L.end()) return false;
    // A reference of its own keeps the breakpoint alive after the list gives up its entry.
    const InterfacePtr<T> entry = *it;
    entry->Disable();
    entry->Reset();
    // R must be another list than L: adding to L here could move its storage and leave the
    // iterator used by erase dangling.
    if (R) R->push_back(entry);
    L.erase(it);
    return true;
}

// Answers nil for an index outside the list. The negative test comes before the conversion to
// size_t, which would turn -1 into a huge number.
template <class T> InterfacePtr<T> EntryAt(const std::vector<InterfacePtr<T>>& L, int32_t Index) {
    if (Index < 0 || size_t(Index) >= L.size()) return nullptr;
    return L[size_t(Index)];
}

} // namespace

// ---- TSoftBreakpoint ----

InterfacePtr<IKorvoDevice> TSoftBreakpoint::GetKorvoDevice() {
    return FDriver ? FDriver->GetKorvoDevice() : nullptr;
}

// Answers -1, the LongBool for true, once the driver's call has returned. The replaced word is
// program data and not a status, so its value is not tested.
LongBool TSoftBreakpoint::Enable() {
    bool done = false;
    if (FDriver) {
        TChannelBracket bracket(*FDriver);
        const uint32_t replaced = FDriver->InsertSoftBreakpoint(FMemorySpace, FAddress);
        // Written again over itself, the driver hands back the breakpoint opcode: the program's
        // word saved the first time is the one to keep.
        if (!FEnabled) FReplaced = replaced;
        done = true;
    }
    FEnabled = done;
    return done ? -1 : 0;
}

// A breakpoint that is not enabled answers 0 without touching memory, so 0 does not have to mean a
// failed removal.
LongBool TSoftBreakpoint::Disable() {
    LongBool done = 0;
    if (FDriver && FEnabled) {
        // Cleared first: a failed removal must not leave a breakpoint that claims to be written
        // and would be removed again over the program's own word.
        FEnabled = false;
        TChannelBracket bracket(*FDriver);
        done = FDriver->RemoveSoftBreakpoint(FMemorySpace, FAddress, FReplaced);
    }
    FEnabled = false;
    return done;
}

// ---- TDeviceDebugManager ----

TDeviceDebugManager::~TDeviceDebugManager() {
    while (!FFreeHardBreakpoints.empty())
        FFreeHardBreakpoints.erase(FFreeHardBreakpoints.begin());
    while (!FAllocatedHardBreakpoints.empty())
        FAllocatedHardBreakpoints.erase(FAllocatedHardBreakpoints.begin());
    while (!FAllocatedSoftBreakpoints.empty())
        FAllocatedSoftBreakpoints.erase(FAllocatedSoftBreakpoints.begin());
    FSystemBreakpoint.Reset();
}

// Hard breakpoints are not created by this manager; the pool holds what is added here. Add each
// one once and not as nil, since neither is checked.
uint32_t TDeviceDebugManager::AddHardBreakPoint(const InterfacePtr<IHardBreakpoint>& ANewBP) {
    FFreeHardBreakpoints.push_back(ANewBP);
    return 0;
}

// Probes by writing: four units from Address on are changed, read back and restored. Each test
// value is the old one plus 1, cut to 8 bits, so 0x12 becomes 0x13 and 0xFF becomes 0x00. It
// therefore always differs from the old value, and memory that ignores writes cannot pass.
LongBool TDeviceDebugManager::IsAddressWritable(int32_t MemorySpaceIndex, int64_t Address) {
    constexpr int32_t cUnits = 4;
    std::array<uint32_t, cUnits> original{}, written{}, readBack{};
    TChannelBracket bracket(*FDriver);
    // Nothing is written where the units could not even be read: their old values would be lost.
    if (!FDriver->ReadMemory(MemorySpaceIndex, original.data(), Address, cUnits)) return 0;
    for (int32_t i = 0; i < cUnits; ++i)
        written[size_t(i)] = (original[size_t(i)] + 1) & 0xFF;
    FDriver->WriteMemory(MemorySpaceIndex, written.data(), Address, cUnits);
    const bool read = FDriver->ReadMemory(MemorySpaceIndex, readBack.data(), Address, cUnits) != 0;
    if (read && readBack == written) {
        FDriver->WriteMemory(MemorySpaceIndex, original.data(), Address, cUnits);
        return -1;
    }
    // Memory that took only some of the units is not writable, but must not stay changed.
    if (!read || readBack != original)
        FDriver->WriteMemory(MemorySpaceIndex, original.data(), Address, cUnits);
    return 0;
}

// Takes from the front, while released breakpoints go to the back, so the pool rotates: from A, B,
// C, taking and releasing A leaves B, C, A. An empty pool gives nil.
InterfacePtr<IHardBreakpoint> TDeviceDebugManager::TakeFreeHardBreakpoint() {
    if (FFreeHardBreakpoints.empty()) return nullptr;
    InterfacePtr<IHardBreakpoint> breakpoint = FFreeHardBreakpoints.front();
    FAllocatedHardBreakpoints.push_back(breakpoint);
    FFreeHardBreakpoints.erase(FFreeHardBreakpoints.begin());
    return breakpoint;
}

// One hard breakpoint is reserved for all soft breakpoints together, so a second call succeeds
// without taking another.
bool TDeviceDebugManager::TakeSystemBreakpoint() {
    if (FSystemBreakpoint) return true;
    if (FFreeHardBreakpoints.empty()) return false;
    FSystemBreakpoint = FFreeHardBreakpoints.front();
    FFreeHardBreakpoints.erase(FFreeHardBreakpoints.begin());
    return true;
}

void TDeviceDebugManager::ReturnSystemBreakpoint() {
    if (!FSystemBreakpoint) return;
    FFreeHardBreakpoints.push_back(FSystemBreakpoint);
    // This Reset, with a dot, drops the manager's reference; the breakpoint itself lives on in the
    // free list.
    FSystemBreakpoint.Reset();
}

// A refused switch answers 0 and leaves the mode and the lists as they were. Any mode other than
// HARD may need the system breakpoint reserved.
LongBool TDeviceDebugManager::SetBreakpointMode(TBreakpointMode ANewMode) {
    if (ANewMode == FBreakpointMode) return -1;
    if (ANewMode == eBreakpointMode_HARD) {
        // The reserve goes back before the pool is checked: if the sole hard breakpoint was the
        // reserved one, the pool then holds one entry and the switch succeeds.
        ReturnSystemBreakpoint();
        if (FFreeHardBreakpoints.empty()) return 0;
    } else if (FSoftBreakpointsRequireHardware && !TakeSystemBreakpoint()) {
        return 0;
    }
    FBreakpointMode = ANewMode;
    return -1;
}

// In SOFT mode a hard breakpoint is refused unless the debugger mode is AUTO, which widens the
// mode to ANY. That switch may itself reserve the last free breakpoint, so nil can still follow
// it.
InterfacePtr<IHardBreakpoint> TDeviceDebugManager::GetNewHardBreakpoint() {
    if (FBreakpointMode == eBreakpointMode_SOFT &&
        (FDebuggerMode != eDebuggerMode_AUTO || !SetBreakpointMode(eBreakpointMode_ANY)))
        return nullptr;
    return TakeFreeHardBreakpoint();
}

InterfacePtr<ISoftBreakpoint> TDeviceDebugManager::GetNewSoftBreakpoint() {
    if (FBreakpointMode == eBreakpointMode_HARD &&
        (FDebuggerMode != eDebuggerMode_AUTO || !SetBreakpointMode(eBreakpointMode_SOFT)))
        return nullptr;
    // Checked again although SetBreakpointMode also reserves: ReleaseBreakpoint can give the
    // reserve back while the mode stays SOFT or ANY.
    if (FSoftBreakpointsRequireHardware && !TakeSystemBreakpoint()) return nullptr;
    InterfacePtr<ISoftBreakpoint> breakpoint(new TSoftBreakpoint(FDriver));
    FAllocatedSoftBreakpoints.push_back(breakpoint);
    return breakpoint;
}

// Reuses a breakpoint already at the address; otherwise writable memory gets a soft one and other
// memory a hard one, if the device has any. Answers nil when none can be had; a refused soft
// breakpoint is not retried as a hard one. The caller still has to enable a new breakpoint.
InterfacePtr<ISoftBreakpoint> TDeviceDebugManager::AddBreakpoint(int32_t MemorySpaceIndex, int64_t Address) {
    InterfacePtr<ISoftBreakpoint> breakpoint = FindBreakpointAtAddress(MemorySpaceIndex, Address);
    if (!breakpoint) {
        if (IsAddressWritable(MemorySpaceIndex, Address))
            breakpoint = GetNewSoftBreakpoint();
        else if (GetHardBreakpointCount() > 0)
            breakpoint = GetNewHardBreakpoint();
    }
    if (breakpoint) {
        // Reset runs before the two setters, so it cannot wipe what they set; a hard breakpoint
        // from the pool may have served another address.
        breakpoint->Reset();
        breakpoint->SetMemorySpace(MemorySpaceIndex);
        breakpoint->SetAddress(Address);
    }
    return breakpoint;
}

// The soft list is searched first, and the hard list only if that finds nothing. Nil and
// breakpoints in neither list are ignored. In AUTO mode the system breakpoint returns to the pool
// once no soft breakpoint is left.
void TDeviceDebugManager::ReleaseBreakpoint(const InterfacePtr<ISoftBreakpoint>& ABreakpoint) {
    ISoftBreakpoint* breakpoint = ABreakpoint.Get();
    if (!breakpoint) return;
    const bool released =
        RemoveFromList<ISoftBreakpoint>(FAllocatedSoftBreakpoints, breakpoint, nullptr) ||
        RemoveFromList<IHardBreakpoint>(FAllocatedHardBreakpoints, breakpoint, &FFreeHardBreakpoints);
    if (released && FDebuggerMode == eDebuggerMode_AUTO && FAllocatedSoftBreakpoints.empty())
        ReturnSystemBreakpoint();
}

void TDeviceDebugManager::ReleaseAllocatedHardBreakpoints() {
    // RemoveFromList finds the front entry on each pass, so the list shrinks until the loop ends.
    while (!FAllocatedHardBreakpoints.empty()) {
        const InterfacePtr<IHardBreakpoint> first = FAllocatedHardBreakpoints.front();
        RemoveFromList<IHardBreakpoint>(FAllocatedHardBreakpoints, first.Get(), &FFreeHardBreakpoints);
    }
}

void TDeviceDebugManager::ReleaseAllocatedSoftBreakpoints() {
    while (!FAllocatedSoftBreakpoints.empty()) {
        const InterfacePtr<ISoftBreakpoint> first = FAllocatedSoftBreakpoints.front();
        RemoveFromList<ISoftBreakpoint>(FAllocatedSoftBreakpoints, first.Get(), nullptr);
    }
}

// Empties both allocated lists but leaves a reserved system breakpoint in place; switching to HARD
// mode gives it back.
void TDeviceDebugManager::ReleaseAllBreakpoints() {
    ReleaseAllocatedHardBreakpoints();
    ReleaseAllocatedSoftBreakpoints();
}

void TDeviceDebugManager::DisableAllocatedHardBreakpoints() {
    // Walks a copy of the list, whose references and iterators stay valid even if a call into a
    // breakpoint changes the list itself.
    for (const InterfacePtr<IHardBreakpoint>& breakpoint : std::vector(FAllocatedHardBreakpoints))
        breakpoint->Disable();
}

void TDeviceDebugManager::DisableAllocatedSoftBreakpoints() {
    for (const InterfacePtr<ISoftBreakpoint>& breakpoint : std::vector(FAllocatedSoftBreakpoints))
        breakpoint->Disable();
}

void TDeviceDebugManager::DisableAllAllocatedBreakpoints() {
    DisableAllocatedHardBreakpoints();
    DisableAllocatedSoftBreakpoints();
}

void TDeviceDebugManager::EnableAllocatedHardBreakpoints() {
    for (const InterfacePtr<IHardBreakpoint>& breakpoint : std::vector(FAllocatedHardBreakpoints))
        breakpoint->Enable();
}

// After a bulk disable, enabling saves the replaced words afresh, so a program loaded in between
// keeps its own words. The individual results are not reported.
void TDeviceDebugManager::EnableAllocatedSoftBreakpoints() {
    for (const InterfacePtr<ISoftBreakpoint>& breakpoint : std::vector(FAllocatedSoftBreakpoints))
        breakpoint->Enable();
}

void TDeviceDebugManager::EnableAllAllocatedBreakpoints() {
    EnableAllocatedHardBreakpoints();
    EnableAllocatedSoftBreakpoints();
}

InterfacePtr<ISoftBreakpoint> TDeviceDebugManager::FindBreakpointAtAddress(int32_t, int64_t Address) {
    for (const InterfacePtr<ISoftBreakpoint>& breakpoint : FAllocatedSoftBreakpoints)
        if (breakpoint->GetAddress() == Address) return breakpoint;
    for (const InterfacePtr<IHardBreakpoint>& breakpoint : FAllocatedHardBreakpoints)
        if (breakpoint->GetAddress() == Address) return InterfacePtr<ISoftBreakpoint>(breakpoint);
    return nullptr;
}

// Searches allocated breakpoints only, so an address held by a free or the system breakpoint gives
// nil.
InterfacePtr<IHardBreakpoint> TDeviceDebugManager::FindHardBreakpointAtAddress(int64_t Address) {
    // The comparator address of a hard breakpoint.
    for (const InterfacePtr<IHardBreakpoint>& breakpoint : FAllocatedHardBreakpoints)
        if (breakpoint->GetHardwareValue2() == Address) return breakpoint;
    return nullptr;
}

InterfacePtr<ISoftBreakpoint> TDeviceDebugManager::GetAllocatedSoftBreakpointByIndex(int32_t Index) {
    return EntryAt(FAllocatedSoftBreakpoints, Index);
}

InterfacePtr<IHardBreakpoint> TDeviceDebugManager::GetAllocatedHardBreakpointByIndex(int32_t Index) {
    return EntryAt(FAllocatedHardBreakpoints, Index);
}

// ---- TKorvoProcessorDriver ----

TKorvoProcessorDriver::TKorvoProcessorDriver(uint8_t AProcessorKind, int32_t ADeviceClassCode)
    : FProcessorKind(AProcessorKind)
    , FDeviceClassCode(ADeviceClassCode)
    , FProcessorInformationObject(new TDeviceProcessorInformation(AProcessorKind))
    , FMemoryInformationObject(new TDeviceMemoryInformation)
    , FDebugManagerObject(new TDeviceDebugManager(this)) {
    // Each object is held twice: by its class, for methods such as AddConstraintRecord, and by the
    // interface that GetInterface gives out.
    FProcessorInformation = FProcessorInformationObject;
    FMemoryInformation = FMemoryInformationObject;
    FDebugManager = FDebugManagerObject;
}

TKorvoProcessorDriver::TKorvoProcessorDriver(uint8_t AProcessorKind,
                                             const TFlashWriterClass& AFlashWriterClass,
                                             int32_t ADeviceClassCode)
    : TKorvoProcessorDriver(AProcessorKind, ADeviceClassCode) {
    // The delegated constructor has finished, so the writer's maker meets a driver whose debug
    // manager exists. The derived driver is not built yet, and virtual calls made now reach this
    // class's versions.
    MakeFlashWriter(AFlashWriterClass);
}

TKorvoProcessorDriver::~TKorvoProcessorDriver() {
    // Before the debug manager goes: a writer that still holds a session removes its halt
    // breakpoints through it.
    FFlashWriter = nullptr;
}

void TKorvoProcessorDriver::MakeFlashWriter(const TFlashWriterClass& WriterClass) {
    // The old writer is let go before the new one is made. With an empty WriterClass the driver is
    // left without one.
    FFlashWriter = nullptr;
    if (WriterClass) FFlashWriter = WriterClass(static_cast<IKorvoDriver*>(this), 1);
}

void TKorvoProcessorDriver::ShowFlashMemoryUtility(const InterfacePtr<IDeviceLink>& DeviceLink) {
    if (!FFlashWriter)
        throw Exception(QStringLiteral("The device %1 has no flash memory to program.").arg(GetDeviceName()));
    // The namespace is spelled out because the method's own name hides the free function.
    benchware::ShowFlashMemoryUtility(FFlashWriter, DeviceLink);
}

// Reads the constraint file on the first call, not in the constructor, where the derived driver's
// names and memory spaces could not be reached yet. A missing file is not looked for again.
TDeviceMemoryInformation& TKorvoProcessorDriver::MemoryInformation() {
    if (!FConstraintFileRead) {
        // Set first: a driver whose names or memory spaces ask for the map again must not
        // read the file twice.
        FConstraintFileRead = true;
        LoadConstraintFile(ConstraintFileName());
    }
    return *FMemoryInformationObject;
}

QString TKorvoProcessorDriver::ConstraintFileFolder() {
    // The parts are joined as they are, so the library folder must already end in a separator.
    return SpecialFolder_VarnoxLibrary() + QStringLiteral("Embedded/");
}

// Goes from the specific to the general: the device's own file, then that of its base name, then
// that of the tool chain. The last is answered without checking that it exists, which
// LoadConstraintFile does.
QString TKorvoProcessorDriver::ConstraintFileName() {
    const QString folder = ConstraintFileFolder();
    const QString extension = QStringLiteral(".Constraint");
    for (const QString& name : {GetDeviceName(), GetBaseName()}) {
        // An empty name would only find a file called ".Constraint".
        if (name.isEmpty()) continue;
        if (QFileInfo(folder + name + extension).isFile()) return folder + name + extension;
    }
    return folder + FProcessorInformation->GetDeviceProcessorToolChainString() + extension;
}

void TKorvoProcessorDriver::LoadConstraintFile(const QString& FileName) {
    if (!QFileInfo(FileName).isFile()) return;
    TStringList lines;
    try {
        lines.LoadFromFile(FileName);
    } catch (const Exception&) {
        // A file that cannot be read is treated as a missing one: the driver stays usable.
        return;
    }
    for (int32_t i = 0; i < lines.Count(); ++i)
        ApplyConstraintRecord(lines[i]);
}

// The function passed along turns a bus name into a memory space index, ignoring case. With spaces
// CODE and DATA, "data" gives 1 and an unknown name gives 0; if two spaces share a name, the last
// one wins.
void TKorvoProcessorDriver::ApplyConstraintRecord(const QString& Line) {
    FMemoryInformationObject->AddConstraintRecord(Line, [this](const QString& BusName) {
        int32_t index = 0;
        const int32_t count = GetMemorySpaceCount();
        for (int32_t i = 0; i < count; ++i)
            if (GetMemorySpaceShortName(i).compare(BusName, Qt::CaseInsensitive) == 0) index = i;
        return index;
    });
}

bool TKorvoProcessorDriver::GetInterface(const TGUID& iid, void** obj) noexcept {
    auto give = [obj](auto* Interface) {
        // The reference added here belongs to the caller, who must release it.
        Interface->_AddRef();
        *obj = Interface;
        return true;
    };
    if (iid == IDeviceDebugManager::IID) return give(FDebugManager.Get());
    if (iid == IDeviceProcessorInformation::IID) return give(FProcessorInformation.Get());
    // Without a flash writer the request falls through to the base class.
    if (iid == IFlashWriter::IID && FFlashWriter) return give(FFlashWriter.Get());
    if (iid == IDeviceMemoryInformation::IID) {
        // GetInterface is noexcept, so an exception from reading the file would otherwise end the
        // program.
        try {
            MemoryInformation();
        } catch (...) {
            // The map stays as far as it was read; asking for it never fails.
        }
        return give(FMemoryInformation.Get());
    }
    return TBase::GetInterface(iid, obj);
}

} // namespace benchware
