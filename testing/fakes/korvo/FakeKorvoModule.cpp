// Driver modules (.kvo) with scripted drivers, one table per module, chosen when the
// module is built (FAKE_KVO_TABLE): what the device manager, the driver registry and the
// cache database read of a driver, and a small soft processor with registers, a memory
// space and a pause state. Every driver counts itself alive, so tests can see that the
// library frees what it made (FakeKorvo_LiveDrivers).
#include <cstring>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/device/Rt_KorvoDriverObject.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"

namespace {

// One row of a driver table. The text is UTF-8 and turns into a QString when a getter asks for it;
// a driver keeps a reference to its row, so rows must have static lifetime.
struct TDriverRecord {
    const char* Name;
    const char* Vendor;
    const char* Family;
    const char* Display;
    uint32_t IdCode;
    const char* Kinds; // comma list of what Supports answers true for
    const char* Base;
    const char* Package;
};

#if FAKE_KVO_TABLE == 1 // Alpha.kvo
// AL200-FG256 names its base and package as AL100-FG256 does, but in lower case, so the pair shows
// whether a comparison minds case. KCORE8 is the one row in these tables whose kinds are exactly
// "PROC", which turns on the processor half of TFakeDriver.
const TDriverRecord cDrivers[] = {
    {"AL100-FG256", "Acme", "Alpha", "AL100 in FG256", 0x0A100093, "FPGA", "AL100", "FG256"},
    {"AL200-FG256", "Acme", "Alpha", "AL200 in FG256", 0x0A200093, "FPGA", "al100", "fg256"},
    {"KCORE8", "Varnox", "KCORE8", "KCore 8-bit", 0x0C0DE0DD, "PROC", "KCORE8", ""},
    {"SHARED-1", "Acme", "Shared", "Shared from Alpha", 0x05AAE093, "FPGA", "SH1", "Q1"},
};
#elif FAKE_KVO_TABLE == 2 // Beta.kvo
// SHARED-1 repeats the name and id code of Alpha's row; only the display text and package (Q2, not
// Q1) tell which module a driver came from. The kind "GPROC" does not make MB-CORE a processor
// here.
const TDriverRecord cDrivers[] = {
    {"SHARED-1", "Acme", "Shared", "Shared from Beta", 0x05AAE093, "FPGA", "SH1", "Q2"},
    {"GEN-PART", "Varnox", "Generic", "Generic part", 0x00000FFF, "FPGA", "GEN", ""},
    {"MB-CORE", "Acme", "MICROBLAZE", "Soft core", 0x0B0B0093, "GPROC", "MB", ""},
    {"BT-PROM", "Beta Corp", "BetaProm", "Beta PROM", 0x0B000093, "PROM", "BT", "SO8"},
};
#elif FAKE_KVO_TABLE == 3 // Gamma.kvo
const TDriverRecord cDrivers[] = {
    {"GM-CPLD", "Gamma", "GammaCPLD", "Gamma CPLD", 0x0C000093, "CPLD", "GM", "TQ44"},
};
#endif

#if FAKE_KVO_TABLE >= 1 && FAKE_KVO_TABLE <= 3
// Taken from the array itself, so a new row needs no second edit.
constexpr int32_t cDriverCount = int32_t(sizeof(cDrivers) / sizeof(cDrivers[0]));
#else
// With a count of 0 the range check in GetKorvoDriver turns down every index, so the null table
// below is not read.
constexpr int32_t cDriverCount = 0; // Empty.kvo
const TDriverRecord* const cDrivers = nullptr;
#endif

// Internal to the module: each built .kvo counts its own drivers, and a test must ask each module
// in turn.
int32_t GLiveDrivers = 0;

// Holds a place and nothing else. Its identity is the object itself: ReleaseBreakpoint compares
// pointers, not addresses.
class TFakeBreakpoint : public TInterfacedObject<ISoftBreakpointStub> {
public:
    TFakeBreakpoint(int32_t MemorySpace, int64_t Address)
        : FMemorySpace(MemorySpace)
        , FAddress(Address) {}
    int64_t GetAddress() override { return FAddress; }
    int32_t GetMemorySpace() override { return FMemorySpace; }

private:
    int32_t FMemorySpace;
    int64_t FAddress;
};

// The boundary-scan description the processor's driver hands out: only its name.
class TFakeEntity : public TInterfacedObject<IBSDLEntityStub> {
public:
    QString GetName() override { return QStringLiteral("KCORE8_JTAG"); }
};

// Every driver has a debug manager: the processor's takes soft breakpoints below address
// 0x80 (the writable memory) and has one hardware breakpoint, always in use; the others
// have no hardware breakpoints.
class TFakeDriver : public TNonRefCountedObject<IKorvoDriverStub, IDeviceDebugManagerStub>,
                    public TKorvoDriverObject {
public:
    explicit TFakeDriver(const TDriverRecord& ARecord)
        : FRecord(ARecord) {
        // Paired with the destructor: the count falls only when the object is really destroyed, so
        // a driver let go without that stays visible to the test.
        ++GLiveDrivers;
    }
    ~TFakeDriver() override { --GLiveDrivers; }

    uint32_t GetIdCode() override { return FRecord.IdCode; }
    QString GetDeviceName() override { return QString::fromUtf8(FRecord.Name); }
    QString GetDeviceDescription() override { return QString(); }
    QString GetFamilyName() override { return QString::fromUtf8(FRecord.Family); }
    QString GetVendorName() override { return QString::fromUtf8(FRecord.Vendor); }
    QString GetDeviceDisplayName() override { return QString::fromUtf8(FRecord.Display); }
    QString GetBaseName() override { return QString::fromUtf8(FRecord.Base); }
    QString GetPackageName() override { return QString::fromUtf8(FRecord.Package); }
    int32_t GetInstructionLength() override { return 4; }
    // No BSDL file: the device's own description serves.
    QString GetBSDLFilename() override { return QString(); }
    InterfacePtr<IBSDLEntity> GetBSDLEntity() override {
        // A new entity at each call, so two calls give two objects with the same name.
        return IsProcessor() ? InterfacePtr<IBSDLEntity>(new TFakeEntity()) : nullptr;
    }
    LongBool Supports(char* Action) override {
        const QStringList kinds = QString::fromUtf8(FRecord.Kinds).split(QLatin1Char(','));
        // Whole entries are compared, with case: "GPROC" does not answer to "PROC", nor "FPGA" to
        // "fpga". True is -1, all bits set, as in Delphi's LongBool.
        return kinds.contains(QString::fromUtf8(Action)) ? -1 : 0;
    }
    LongBool SetKorvoDevice(const InterfacePtr<IKorvoDevice>& Device) override {
        // Only the bare pointer is kept, which does not hold the device alive; the device must
        // outlast its use here or be replaced by another call.
        FDevice = Device.Get();
        return -1;
    }
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return FDevice; }
    // The cast matters: with several bases the TKorvoDriverObject part may lie at another address
    // than the driver, and a void pointer loses that offset. The receiver must cast back to
    // TKorvoDriverObject*.
    void* GetObject() override { return static_cast<TKorvoDriverObject*>(this); }
    // Frees nothing; the count is read back through GetDeviceParameter("ReleaseCount").
    void ReleaseResources() override { ++FReleaseCount; }
    QString GetDeviceParameter(const QString& Name) override {
        // Lets a test see which driver object and how many releases it got.
        if (Name == QLatin1String("ReleaseCount")) return QString::number(FReleaseCount);
        return QString::fromUtf8(FRecord.Display);
    }

    // The soft processor: three registers (PC, SP, an accumulator), one program memory.
    bool IsProcessor() const { return std::strcmp(FRecord.Kinds, "PROC") == 0; }
    int32_t GetProcessorRegisterCount() override { return IsProcessor() ? 3 : 0; }
    int32_t GetMemorySpaceCount() override { return IsProcessor() ? 1 : 0; }
    // The index is the position in FRegisters and in both name lists, so the orders must agree; -1
    // means there is no such register.
    int32_t GetRegisterIndex_PC() override { return IsProcessor() ? 0 : -1; }
    int32_t GetRegisterIndex_SP() override { return IsProcessor() ? 1 : -1; }
    int32_t GetMemorySpace_Program() override { return IsProcessor() ? 0 : -1; }
    QString GetProcessorRegisterName(int32_t Index) override {
        // value() gives an empty string for an index outside the list.
        return QStringList{QStringLiteral("Program Counter"), QStringLiteral("Stack Pointer"),
                           QStringLiteral("Accumulator")}
            .value(Index);
    }
    QString GetProcessorRegisterShortName(int32_t Index) override {
        return QStringList{QStringLiteral("PC"), QStringLiteral("SP"), QStringLiteral("ACC")}.value(Index);
    }
    uint32_t GetProcessorRegisterWidth(int32_t Index) override { return Index == 2 ? 32 : 16; }
    uint32_t GetProcessorRegisterValue(int32_t Index) override {
        // Only this getter counts; the wide form below leaves the counter alone. Index must be 0
        // to 2.
        ++FRegisterReads;
        return FRegisters[size_t(Index)];
    }
    LongBool SetProcessorRegisterValue(int32_t Index, uint32_t Value) override {
        FRegisters[size_t(Index)] = Value;
        return -1;
    }
    QString GetProcessorRegisterWideValue(int32_t Index) override {
        // Hexadecimal without prefix or padding: the stack pointer's first value 0x00FF reads as
        // "FF", the program counter's 0x0100 as "100".
        return QString::number(FRegisters[size_t(Index)], 16).toUpper();
    }
    LongBool SetProcessorRegisterWideValue(int32_t Index, const QString& Value) override {
        // Reads the same hexadecimal form back, "FF" giving 255; text that does not parse stores
        // 0.
        FRegisters[size_t(Index)] = Value.toUInt(nullptr, 16);
        return -1;
    }
    QString GetMemorySpaceName(int32_t) override { return QStringLiteral("Program Memory"); }
    QString GetMemorySpaceShortName(int32_t) override { return QStringLiteral("PM"); }
    uint32_t GetMemorySpaceWidth(int32_t) override { return 8; }
    int64_t GetMemorySpaceSize(int32_t) override { return int64_t(FMemory.size()); }
    TMemoryKind GetMemorySpaceKind(int32_t) override { return eMemoryKind_Program; }
    uint32_t GetMemorySpaceBytesPerUnit(int32_t) override { return 1; }
    // One 32-bit element per memory unit; the processor is paused around the access. A
    // range outside the memory is refused, as a real target's bus would fault.
    bool InMemory(int64_t Address, int32_t Count) const {
        // The end may touch the size: with 256 units, address 255 takes a count of 1 (256) but not
        // 2 (257), and a count of 0 at 256 passes.
        return Address >= 0 && Count >= 0 && Address + Count <= int64_t(FMemory.size());
    }
    // ByteCount counts memory units, and each fills a uint32_t, so Buffer needs four times as many
    // bytes: a count of 4 writes 16.
    LongBool ReadMemory(int32_t, void* Buffer, int64_t Address, int32_t ByteCount) override {
        // Checked before the suspend, so a refused access neither pauses the processor nor changes
        // the counters.
        if (!InMemory(Address, ByteCount)) return 0;
        FDevice->TemporarySuspend();
        // Must be taken between the suspend and the continue. The driver does not set FPaused
        // itself here, so this shows whether the device called PauseProcessor in time.
        FPausedDuringAccess = FPaused;
        auto* out = static_cast<uint32_t*>(Buffer);
        for (int32_t i = 0; i < ByteCount; ++i)
            out[i] = FMemory[size_t(Address + i)];
        FDevice->ContinueFromTemporarySuspend();
        return -1;
    }
    LongBool WriteMemory(int32_t, void* Buffer, int64_t Address, int32_t ByteCount) override {
        if (!InMemory(Address, ByteCount)) return 0;
        FDevice->TemporarySuspend();
        const auto* in = static_cast<const uint32_t*>(Buffer);
        // Only the low byte of each element is kept: 0x1FF is stored as 0xFF.
        for (int32_t i = 0; i < ByteCount; ++i)
            FMemory[size_t(Address + i)] = uint8_t(in[i]);
        FDevice->ContinueFromTemporarySuspend();
        return -1;
    }
    void PauseProcessor() override {
        // Each call is counted, even when the processor is already paused, so unpaired pauses and
        // continues show in the totals.
        FPaused = true;
        ++FPauseCount;
    }
    void ContinueProcessor() override {
        FPaused = false;
        ++FContinueCount;
    }
    // Nothing clears the flag again: after a reset this driver no longer reports itself as
    // running, whatever is paused or continued.
    void ResetProcessor() override { FReset = true; }
    LongBool ProcessorIsPaused() override { return FPaused ? -1 : 0; }
    LongBool ProcessorIsReset() override { return FReset ? -1 : 0; }
    LongBool ProcessorIsRunning() override { return !FPaused && !FReset ? -1 : 0; }
    uint32_t ReadUserCode() override { return 0x600DC0DE; }

    InterfacePtr<ISoftBreakpoint> AddBreakpoint(int32_t MemorySpace, int64_t Address) override {
        // A second request for an address gets the first object back, so the list holds no
        // duplicates.
        if (InterfacePtr<ISoftBreakpoint> existing = FindBreakpointAtAddress(MemorySpace, Address))
            return existing;
        // Null is the refusal: 0x7F is taken, 0x80 is not.
        if (!IsProcessor() || Address >= 0x80) return nullptr;
        // The list's own reference keeps the breakpoint alive until it is released or the driver
        // goes.
        FBreakpoints.emplace_back(new TFakeBreakpoint(MemorySpace, Address));
        return FBreakpoints.back();
    }
    // Matches by address alone; the memory space is ignored, as the processor has just one.
    InterfacePtr<ISoftBreakpoint> FindBreakpointAtAddress(int32_t, int64_t Address) override {
        for (const InterfacePtr<ISoftBreakpoint>& breakpoint : FBreakpoints)
            if (breakpoint->GetAddress() == Address) return breakpoint;
        return nullptr;
    }
    void ReleaseBreakpoint(const InterfacePtr<ISoftBreakpoint>& Breakpoint) override {
        for (auto it = FBreakpoints.begin(); it != FBreakpoints.end(); ++it)
            if (it->Get() == Breakpoint.Get()) {
                // Erasing invalidates the iterator, hence the return at once. Later breakpoints
                // move down one index; a breakpoint not in the list is passed over without effect.
                FBreakpoints.erase(it);
                return;
            }
    }
    int32_t GetAllocatedSoftBreakPointCount() override { return int32_t(FBreakpoints.size()); }
    InterfacePtr<ISoftBreakpoint> GetAllocatedSoftBreakpointByIndex(int32_t Index) override {
        // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and
        // throws too.
        return FBreakpoints.at(size_t(Index));
    }
    int32_t GetAllocatedHardBreakPointCount() override { return 0; }
    int32_t GetHardBreakpointCount() override { return IsProcessor() ? 1 : 0; }
    // The counters a test reads back, as text: "pauses,continues,register reads,paused in access".
    QString VendorToolsDescriptor() override {
        // The flag prints as 1 or 0. After one read on a new driver whose device pauses and
        // continues it once, the text is "1,1,0,1".
        return QStringLiteral("%1,%2,%3,%4")
            .arg(FPauseCount)
            .arg(FContinueCount)
            .arg(FRegisterReads)
            .arg(FPausedDuringAccess);
    }

private:
    const TDriverRecord& FRecord;
    // Null until SetKorvoDevice; an in-range ReadMemory or WriteMemory calls through it, so the
    // device must be set first.
    IKorvoDevice* FDevice = nullptr;
    int FReleaseCount = 0;
    // In index order PC, SP, accumulator; the first two fit the 16 bits GetProcessorRegisterWidth
    // reports.
    uint32_t FRegisters[3] = {0x0100, 0x00FF, 0x12345678};
    // Spelled out with parentheses because braces around 256 and 0 would mean a list of two
    // elements, not 256 zeros.
    std::vector<uint8_t> FMemory = std::vector<uint8_t>(256, 0);
    bool FPaused = false;
    bool FReset = false;
    // Tells of the latest successful read only; writes do not touch it.
    bool FPausedDuringAccess = false;
    int FPauseCount = 0;
    int FContinueCount = 0;
    int FRegisterReads = 0;
    std::vector<InterfacePtr<ISoftBreakpoint>> FBreakpoints;
};

} // namespace

// Outside the table condition below, so a module without the driver exports still answers it.
RACKMERE_EXPORT int32_t FakeKorvo_LiveDrivers() {
    return GLiveDrivers;
}

#if FAKE_KVO_TABLE != 0 // NoExports.kvo (table 0) lacks the driver exports
RACKMERE_EXPORT HRESULT GetKorvoDriverCount(int32_t* Count) {
    // Alpha and Beta answer 4, Gamma 1 and Empty 0.
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Count = cDriverCount; }, Count);
}

RACKMERE_EXPORT HRESULT GetKorvoDriver(int32_t Index, IKorvoDriver** Driver) {
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] {
            // Every call makes a new driver, even for the same index, and the caller has to free
            // it. An index out of range makes none and raises no error here.
            if (Index >= 0 && Index < cDriverCount) *Driver = new TFakeDriver(cDrivers[Index]);
        },
        Driver);
}
#endif
