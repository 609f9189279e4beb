// The debug driver of the MRW3000, the 32-bit soft processor core (MIPS I instruction set,
// big-endian memory) on the soft-device chain, and its driver-table group.
//
// The core's debug unit answers three instructions on its chain position:
//   11  control register, 8 bits: bits 0-6 the register, bit 7 shifted in set writes them;
//   12  instruction register, 32 bits: with control bit 0 set, a word shifted in is
//       executed by the halted core; the capture is the program counter;
//   13  debug data register, 32 bits: the core's coprocessor-0 register 6.
// Every register and memory access is built from executing single words and moving
// values through the debug data register, with general registers 31 and 30 borrowed as
// data and base registers and restored on every path.
//
// The driver owns the core's remote-execute flash writer (TRED_VARNOX_MRW3000), runs the
// self-test for RunDiagnostic, and drives the board's 16-bit parallel NOR flash on the
// core's bus with the AMD command set (IParallelFlashAccess, for the board's flash dialog,
// which WriteMemory on space 1 opens). The flash is polled for the end of every program
// and erase, within a bound; a flash that does not finish is an error naming the address.
#pragma once

#include <functional>

#include "benchware/BoardController/Form_ParallelFlash.h"
#include "benchware/framework/Rt_AbstractProcessorDriver.h"
#include "benchware/framework/Rt_ProcessorSelfTest.h"

namespace benchware {

class TKorvo_MRW3000 : public TInterfacedExtends<TKorvoProcessorDriver, IParallelFlashAccess> {
public:
    static constexpr uint8_t cProcessorKind = 61;
    static constexpr int32_t cRegisterCount = 45;
    static constexpr int32_t cRegister_PC = 9;
    static constexpr int32_t cRegister_SP = 42;
    static constexpr uint32_t cBreakInstruction = 0x0000000D;
    static constexpr uint32_t cInstructionControl = 11;
    static constexpr uint32_t cInstructionExecute = 12;
    static constexpr uint32_t cInstructionDebugData = 13;
    static constexpr uint32_t cFlashWindowSize = 0x1000000;
    static constexpr uint32_t cFlashSectorSize = 0x20000;
    // Bounds of the waits for the flash, in milliseconds.
    static constexpr int32_t cChipEraseTimeoutMs = 180000;
    static constexpr int32_t cSectorEraseTimeoutMs = 3500;
    static constexpr int32_t cProgramTimeoutMs = 100;

    TKorvo_MRW3000();
    // The writer goes while the core's memory access is still this class's.
    ~TKorvo_MRW3000() override { MakeFlashWriter(nullptr); }

    // ---- Hooks ----
    // Nested: the device is suspended by the outermost begin and resumed by its end.
    void BeginDeviceAccess() override;
    void EndDeviceAccess() override;
    // The control byte through instruction 11.
    void ReadControlRegister() override;
    void WriteControlRegister() override;
    // The MRW3000 controller panel for the driver's device.
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;

    // ---- IKorvoDriver ----
    QString GetFamilyName() override { return QStringLiteral("MRW3000"); }
    QString GetFamilyDescription() override { return QStringLiteral("FPGA-Based 32-Bit Low-RISC MCU"); }
    QString GetVendorName() override { return QStringLiteral("Varnox"); }
    uint32_t GetBitmapHandle() override { return GetDeviceImageHandle(); }
    LongBool SaveProcessorState() override { return -1; }
    LongBool RestoreProcessorState() override { return -1; }
    LongBool Supports(char* Action) override;
    LongBool SetProcessorRegisterValue(int32_t RegisterIndex, uint32_t Value) override;
    uint32_t GetProcessorRegisterValue(int32_t RegisterIndex) override;
    uint32_t GetProcessorRegisterWidth(int32_t) override { return 32; }
    QString GetProcessorRegisterName(int32_t RegisterIndex) override;
    QString GetProcessorRegisterShortName(int32_t RegisterIndex) override;
    int32_t GetProcessorRegisterCount() override { return cRegisterCount; }
    int32_t GetRegisterIndex_PC() override { return cRegister_PC; }
    int32_t GetRegisterIndex_SP() override { return cRegister_SP; }
    // The word the breakpoint replaced, its byte at the address lowest.
    uint32_t InsertSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address) override;
    // Restores Replaced only where the breakpoint still stands.
    LongBool RemoveSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address, uint32_t Replaced) override;
    uint32_t GetMemorySpaceWidth(int32_t Space) override { return Space == 0 ? 8 : 0; }
    int64_t GetMemorySpaceSize(int32_t Space) override { return Space == 0 ? 0xFFFFFF00ll : 0; }
    uint32_t GetMemorySpaceBytesPerUnit(int32_t Space) override { return Space == 0 ? 1 : 4; }
    QString GetMemorySpaceName(int32_t Space) override {
        return Space == 0 ? QStringLiteral("Main") : QString();
    }
    int32_t GetMemorySpaceCount() override { return 1; }
    int32_t GetMemorySpace_Program() override { return 0; }
    // One element per byte. Space 0 (and 1 for reads) is the main memory; other spaces
    // answer false. A core without a JTAG channel raises rather than answer memory it
    // never reached.
    LongBool ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    LongBool WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    void SingleStepProcessor() override;
    void RunSteps(int32_t StepCount) override;
    // The self-test with both parts.
    LongBool RunDiagnostic() override { return RunSelfTest(true, true) ? -1 : 0; }
    bool HasSelfTest() noexcept override { return true; }

    // ---- Self-test ----
    // False without a JTAG channel: nothing was tested.
    bool RunSelfTest(bool MemoryTestOn, bool RegisterTestOn);
    const QStringList& DiagnosticLines() const { return FDiagnosticLog.Lines(); }

    // ---- Parallel flash: the board's dialog asks through IParallelFlashAccess ----
    void ReadParallelFlashSignature(uint32_t Base, uint16_t& ManufacturerWord,
                                    uint16_t& DeviceWord) override {
        ReadFlashSignature(Base, ManufacturerWord, DeviceWord);
    }
    void EraseParallelFlashSector(uint32_t Base, int32_t Sector) override { EraseFlashSector(Base, Sector); }
    void EraseParallelFlashChip(uint32_t Base) override { EraseFlashChip(Base); }
    void ProgramParallelFlashFile(const QString& FileName, uint32_t Address) override {
        ProgramFlashFromFile(FileName, Address);
    }
    QByteArray ReadParallelFlash(uint32_t Address, int32_t Count) override;

    // Autoselect at the window of Base; the flash is back in read mode after it.
    void ReadFlashSignature(uint32_t Base, uint16_t& ManufacturerWord, uint16_t& DeviceWord);
    void EraseFlashSector(uint32_t Base, int32_t Sector);
    void EraseFlashChip(uint32_t Base);
    // A file that does not fit the window from Address on is refused before anything is
    // written; an odd file's last byte is programmed with 0xFF after it.
    void ProgramFlashFromFile(const QString& FileName, uint32_t Address);
    // Count bytes of Data from Start on, as halfwords (first byte high) from Address on.
    void ProgramFlashBlock(const QByteArray& Data, int32_t Start, int32_t Count, uint32_t Address);
    // The board's flash dialog for Address, modal.
    void ShowFlashMemoryController(uint32_t Address);
    // How the driver waits between two looks at a busy flash; the default sleeps.
    void SetFlashWait(std::function<void(int32_t Milliseconds)> Wait) { FFlashWait = std::move(Wait); }

    // ---- The core's own moves ----
    // Executes one word on the halted core, control bit 0 put back as it was found.
    void ExecuteInstruction(uint32_t Word);
    uint32_t ReadCoreRegister(int32_t Index);
    void WriteCoreRegister(int32_t Index, uint32_t Value);

private:
    class TBorrowedRegisters;
    class TFlashBus;

    IJTagChannel& Channel();
    bool HasChannel() { return bool(JTagChannel()); }
    uint32_t ShiftData(uint32_t Instruction, uint32_t Value, int32_t Bits, bool Capture);
    uint8_t ShiftControlRegister(uint8_t Value, bool Write);
    void PutControlRegister(uint8_t Value);
    uint32_t ExchangeDebugData(uint32_t Word) { return ShiftData(cInstructionDebugData, Word, 32, true); }
    void WriteDebugData(uint32_t Word) { ShiftData(cInstructionDebugData, Word, 32, false); }
    void InjectInstruction(uint32_t Word);
    void SetSubstitution(bool On);
    void StepPulse();

    void TransferBytes(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count);
    void TransferBlock(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count);
    void TransferWords(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count);
    void Transfer(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count);

    // Waits until the flash at Address stops toggling, at most TimeoutMs.
    void WaitForFlash(TFlashBus& Bus, uint32_t Address, int32_t TimeoutMs, const QString& Caption);

    int32_t FAccessDepth = 0;
    TSelfTestLog FDiagnosticLog;
    std::function<void(int32_t)> FFlashWait;
};

// The only MRW3000 of the driver table.
class TKorvo_MRW3000A : public TKorvo_MRW3000 {
public:
    static constexpr uint32_t cIdCode = 0x1001B473;

    uint32_t GetIdCode() override { return cIdCode; }
    QString GetDeviceName() override { return QStringLiteral("MRW3000A"); }
};

// The MRW3000 driver group: one driver.
HRESULT MRW3000_GetDriverCount(int32_t* Count) noexcept;
HRESULT MRW3000_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
