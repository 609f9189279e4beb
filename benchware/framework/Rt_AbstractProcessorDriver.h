// The base of every processor debug driver, its software breakpoints and the manager that
// keeps a driver's pools of soft and hard breakpoints.
//
// A soft breakpoint replaces an instruction of the target program by the core's breakpoint
// opcode; the processor driver knows the opcode and hands back the word it replaced. Hard
// breakpoints come from the driver (cores with hardware comparators register theirs with
// AddHardBreakPoint); the manager only moves them between its free pool, its allocated list
// and the one system breakpoint that soft breakpoints need on cores where they require
// hardware.
//
// A core with a flash memory that it programs itself (a remote-execute flash writer) gets
// the writer at construction; the driver then offers the flash memory utility for it.
//
// Ownership: the driver owns its manager and its flash writer; the manager, the breakpoints
// and the writer refer back to the driver without a reference and are not used once the
// driver is gone.
#pragma once

#include <functional>
#include <vector>

#include "benchware/framework/Rt_AbstractKorvoDriver.h"
#include "benchware/framework/Rt_DeviceMemoryInformation.h"
#include "benchware/framework/Rt_DeviceProcessorInformation.h"
#include "rtl/idl/FlashUtilityInterfaces.h"

namespace benchware {

class TKorvoProcessorDriver;

class TSoftBreakpoint : public TInterfacedObject<ISoftBreakpointImpl> {
public:
    explicit TSoftBreakpoint(TKorvoProcessorDriver* ADriver)
        : FDriver(ADriver) {}

    void Import_FromCore() override {}
    void Export_ToCore() override {}
    int64_t GetAddress() override { return FAddress; }
    uint32_t GetReplaced() override { return FReplaced; }
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override;
    void SetAddress(int64_t Value) override { FAddress = Value; }
    void SetReplaced(uint32_t Value) override { FReplaced = Value; }
    // Writes the breakpoint every time; the program's word is saved when it is first written.
    LongBool Enable() override;
    // Restores the replaced word when the breakpoint is written; never touches memory otherwise.
    LongBool Disable() override;
    int32_t GetMemorySpace() override { return FMemorySpace; }
    void SetMemorySpace(int32_t AMemorySpace) override { FMemorySpace = AMemorySpace; }
    void Reset() override {}

    bool Enabled() const { return FEnabled; }

private:
    int64_t FAddress = 0;
    uint32_t FReplaced = 0;
    TKorvoProcessorDriver* FDriver;
    int32_t FMemorySpace = 0;
    bool FEnabled = false;
};

class TDeviceDebugManager : public TInterfacedObject<IDeviceDebugManagerImpl> {
public:
    explicit TDeviceDebugManager(TKorvoProcessorDriver* ADriver)
        : FDriver(ADriver) {}
    ~TDeviceDebugManager() override;

    uint32_t AddHardBreakPoint(const InterfacePtr<IHardBreakpoint>& ANewBP) override;
    // Writes 4 units changed by one and reads them back; memory is restored when it took them.
    LongBool IsAddressWritable(int32_t MemorySpaceIndex, int64_t Address) override;
    InterfacePtr<IHardBreakpoint> GetNewHardBreakpoint() override;
    InterfacePtr<ISoftBreakpoint> GetNewSoftBreakpoint() override;
    // An existing breakpoint at the address, else a new soft one on writable memory, else a
    // new hard one; empty when none is to be had.
    InterfacePtr<ISoftBreakpoint> AddBreakpoint(int32_t MemorySpaceIndex, int64_t Address) override;
    InterfacePtr<IHardBreakpoint> GetSystemBreakpoint() override { return FSystemBreakpoint; }
    void ReleaseBreakpoint(const InterfacePtr<ISoftBreakpoint>& ABreakpoint) override;
    void ReleaseAllocatedHardBreakpoints() override;
    void ReleaseAllocatedSoftBreakpoints() override;
    void ReleaseAllBreakpoints() override;
    void DisableAllocatedHardBreakpoints() override;
    void DisableAllocatedSoftBreakpoints() override;
    void DisableAllAllocatedBreakpoints() override;
    void EnableAllocatedHardBreakpoints() override;
    void EnableAllocatedSoftBreakpoints() override;
    void EnableAllAllocatedBreakpoints() override;
    // The memory space does not take part: soft breakpoints first, then hard ones.
    InterfacePtr<ISoftBreakpoint> FindBreakpointAtAddress(int32_t MemorySpaceIndex, int64_t Address) override;
    InterfacePtr<IHardBreakpoint> FindHardBreakpointAtAddress(int64_t Address) override;
    int32_t GetAllocatedSoftBreakPointCount() override { return int32_t(FAllocatedSoftBreakpoints.size()); }
    int32_t GetAllocatedHardBreakPointCount() override { return int32_t(FAllocatedHardBreakpoints.size()); }
    InterfacePtr<ISoftBreakpoint> GetAllocatedSoftBreakpointByIndex(int32_t Index) override;
    InterfacePtr<IHardBreakpoint> GetAllocatedHardBreakpointByIndex(int32_t Index) override;
    LongBool SetBreakpointMode(TBreakpointMode ANewMode) override;
    void SetDebuggerMode(TDebuggerMode ANewMode) override { FDebuggerMode = ANewMode; }
    void SetSoftbreakpointsRequireHardware(LongBool AValue) override {
        FSoftBreakpointsRequireHardware = AValue != 0;
    }
    TBreakpointMode GetBreakpointMode() override { return FBreakpointMode; }
    TDebuggerMode GetDebuggerMode() override { return FDebuggerMode; }
    LongBool GetSoftBreakpointsRequireHardware() override { return FSoftBreakpointsRequireHardware ? -1 : 0; }
    // The system breakpoint is not counted.
    int32_t GetHardBreakpointCount() override {
        return int32_t(FFreeHardBreakpoints.size() + FAllocatedHardBreakpoints.size());
    }

private:
    InterfacePtr<IHardBreakpoint> TakeFreeHardBreakpoint();
    bool TakeSystemBreakpoint();
    void ReturnSystemBreakpoint();

    TKorvoProcessorDriver* FDriver;
    std::vector<InterfacePtr<IHardBreakpoint>> FFreeHardBreakpoints;
    std::vector<InterfacePtr<IHardBreakpoint>> FAllocatedHardBreakpoints;
    InterfacePtr<IHardBreakpoint> FSystemBreakpoint;
    std::vector<InterfacePtr<ISoftBreakpoint>> FAllocatedSoftBreakpoints;
    bool FSoftBreakpointsRequireHardware = false;
    TBreakpointMode FBreakpointMode = eBreakpointMode_ANY;
    TDebuggerMode FDebuggerMode = eDebuggerMode_AUTO;
};

// Keeps the driver's JTAG channel open for a scope, closing it on every path.
class TChannelBracket {
public:
    explicit TChannelBracket(TKorvoDriver& ADriver)
        : FDriver(ADriver) {
        FDriver.OpenJTagChannel();
    }
    ~TChannelBracket() { FDriver.CloseJTagChannel(); }
    TChannelBracket(const TChannelBracket&) = delete;
    TChannelBracket& operator=(const TChannelBracket&) = delete;

private:
    TKorvoDriver& FDriver;
};

// Keeps the driver's device in one access (BeginDeviceAccess) for a scope; the access ends
// also when the scope is left by an error, which is the one that stays raised.
class TDeviceAccessBracket {
public:
    explicit TDeviceAccessBracket(TKorvoDriver& ADriver)
        : FDriver(ADriver) {
        FDriver.BeginDeviceAccess();
    }
    ~TDeviceAccessBracket();
    TDeviceAccessBracket(const TDeviceAccessBracket&) = delete;
    TDeviceAccessBracket& operator=(const TDeviceAccessBracket&) = delete;

private:
    TKorvoDriver& FDriver;
};

// What kind of processor a driver is: decides which of "PROC", "SPROC" and "GPROC" it
// supports.
enum TProcessorClassCode : int32_t {
    cProcessorClass_Hard = 1,
    cProcessorClass_Soft = 2,
    cProcessorClass_Generic = 3,
};

// Whether Action names one of the actions a processor debug driver offers besides its
// base's: run control, compile, download and debugging (eKorvoAction_ProcessorPause to
// eKorvoAction_ShowViewer) and the processor menu.
bool IsProcessorDebugAction(const char* Action);

// Makes the flash writer of a processor driver for the driver whose core runs its agent,
// with the writer's construction flag (1 for a processor driver's own writer).
using TFlashWriterClass =
    std::function<InterfacePtr<IFlashWriter>(IKorvoDriver* Driver, uint8_t ConstructionFlag)>;

class TKorvoProcessorDriver : public TInterfacedExtends<TKorvoDriver, IFlashUtilityLauncherImpl> {
    using TBase = TInterfacedExtends<TKorvoDriver, IFlashUtilityLauncherImpl>;

public:
    TKorvoProcessorDriver(uint8_t AProcessorKind, int32_t ADeviceClassCode);
    // Also makes the core's flash writer with AFlashWriterClass (none when it is empty). The
    // writer is made while the driver is still being built, so it must not call the driver
    // before it is used.
    TKorvoProcessorDriver(uint8_t AProcessorKind, const TFlashWriterClass& AFlashWriterClass,
                          int32_t ADeviceClassCode);
    ~TKorvoProcessorDriver() override;

    bool IsProcessor() override { return FDeviceClassCode == cProcessorClass_Hard; }
    bool IsSoftProcessor() override { return FDeviceClassCode == cProcessorClass_Soft; }
    bool IsGenericProcessor() override { return FDeviceClassCode == cProcessorClass_Generic; }

    int32_t DeviceClassCode() const { return FDeviceClassCode; }
    uint8_t ProcessorKind() const { return FProcessorKind; }
    TDeviceDebugManager& DebugManager() const { return *FDebugManagerObject; }
    TDeviceProcessorInformation& ProcessorInformation() const { return *FProcessorInformationObject; }
    // None unless the driver was made with a flash writer.
    const InterfacePtr<IFlashWriter>& FlashWriter() const { return FFlashWriter; }
    // The core's memory map. It is read from the constraint file when first asked for, not
    // in the constructor, so that the file is chosen by the concrete driver's device and
    // base names and its bus names are matched against its memory spaces.
    TDeviceMemoryInformation& MemoryInformation();

    // The constraint file of this core: the first of "<device name>.Constraint" and
    // "<base name>.Constraint" that exists in the constraint folder, else
    // "<tool chain>.Constraint" whether it exists or not.
    QString ConstraintFileName();
    // Every line of an existing file, in order, goes to ApplyConstraintRecord; a missing or
    // unreadable file leaves the map as it is.
    void LoadConstraintFile(const QString& FileName);
    // One record; bus layouts take the index of the last memory space whose short name is
    // the bus name in any letter case (0 when none is).
    void ApplyConstraintRecord(const QString& Line);

    // ---- IFlashUtilityLauncher ----
    // Shows the flash memory utility modally for the flash writer and the device of the
    // link; raises when the driver has no flash writer.
    void ShowFlashMemoryUtility(const InterfacePtr<IDeviceLink>& DeviceLink) override;

protected:
    // Hands out the owned debug manager, the two information objects and the flash writer
    // (when there is one), each with its own reference count, and answers the flash
    // utility launcher itself.
    bool GetInterface(const TGUID& iid, void** obj) noexcept override;
    // A new flash writer made with WriterClass for this driver in place of the one it had
    // (none when WriterClass is empty).
    void MakeFlashWriter(const TFlashWriterClass& WriterClass);
    // The folder of the constraint files, with a trailing "/": "Library/Embedded/" in the
    // program folder.
    virtual QString ConstraintFileFolder();

private:
    uint8_t FProcessorKind;
    int32_t FDeviceClassCode;
    InterfacePtr<IDeviceProcessorInformation> FProcessorInformation;
    TDeviceProcessorInformation* FProcessorInformationObject;
    InterfacePtr<IDeviceMemoryInformation> FMemoryInformation;
    TDeviceMemoryInformation* FMemoryInformationObject;
    bool FConstraintFileRead = false;
    InterfacePtr<IDeviceDebugManager> FDebugManager;
    TDeviceDebugManager* FDebugManagerObject;
    InterfacePtr<IFlashWriter> FFlashWriter;
};

} // namespace benchware
