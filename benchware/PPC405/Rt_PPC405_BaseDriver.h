// The debug driver of the PowerPC 405 core inside an FPGA. The core's debug port has three
// JTAG instructions, each with a 33-bit frame (a flag bit, then 32 data bits):
//   7   executes the instruction word shifted in on the stopped core;
//   11  the debug data register (SPR 0x3F3, DBDR), read with the flag clear, written set;
//   5   writes the debug control word (flag set) and reads the debug status.
// Every register and memory access is made of executed instructions and DBDR transfers,
// with the registers it borrows (LR, R31, R1, R2) put back on every path.
//
// The FPGA around the core is cleared, checked and asked for its user code with the
// Lattice routines; the driver cannot load a configuration itself, so ProgramDevice
// answers that nothing was programmed.
#pragma once

#include <cstdint>

#include <QStringList>

#include "benchware/framework/Rt_AbstractProcessorDriver.h"
#include "benchware/framework/Rt_ProcessorSelfTest.h"

namespace benchware {

struct TPPC405RegisterDefinition {
    const char* Name;
    uint32_t Number;
    int32_t Access; // 0 read/write, 1 status, 2 read-only, 3 time base
    int32_t Kind;   // 0 PC, 1 general, 2 SPR, 3 time base, 4 MSR, 5 CR
    uint32_t Mask;
    uint32_t ResetValue;
    const char* Description;
};

class TPowerPC405_BaseDriver : public TKorvoProcessorDriver {
public:
    static constexpr uint8_t cProcessorKind = 71;
    static constexpr int32_t cRegisterCount = 85;
    static constexpr int32_t cRegister_PC = 0;
    static constexpr int32_t cRegister_SP = 2;
    static constexpr int32_t cRegister_R1 = 2;
    static constexpr int32_t cRegister_R2 = 3;
    static constexpr int32_t cRegister_R31 = 32;
    static constexpr int32_t cRegister_DBCR0 = 37;
    static constexpr int32_t cRegister_DBSR = 39;
    static constexpr int32_t cRegister_LR = 53;
    static constexpr int32_t cRegister_TCR = 78;
    static constexpr uint32_t cInstructionControl = 5;
    static constexpr uint32_t cInstructionExecute = 7;
    static constexpr uint32_t cInstructionDebugData = 11;
    static constexpr uint32_t cBreakInstruction = 0x7FE00008;
    static constexpr uint32_t cResetVector = 0xFFFFFFFC;

    explicit TPowerPC405_BaseDriver(int32_t AProcessorClass);

    static const TPPC405RegisterDefinition& RegisterDefinition(int32_t Index);

    // ---- Hooks ----
    void BeginDeviceAccess() override;
    void EndDeviceAccess() override;
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;
    // Loads a JTAG instruction of the debug port; nothing in the base.
    virtual void SelectInstruction(uint32_t Code) { (void)Code; }

    // ---- IKorvoDriver ----
    uint32_t GetIdCode() override { return 0; }
    QString GetFamilyName() override { return QStringLiteral("PPC405A"); }
    QString GetFamilyDescription() override { return QStringLiteral("Power-PC 405 Hard-Core MCU"); }
    QString GetVendorName() override { return QStringLiteral("Xilinx"); }
    uint32_t GetBitmapHandle() override { return GetDeviceImageHandle(); }
    LongBool SaveProcessorState() override { return -1; }
    LongBool RestoreProcessorState() override { return -1; }
    LongBool Supports(char* Action) override;
    int32_t GetProcessorRegisterCount() override { return cRegisterCount; }
    int32_t GetRegisterIndex_PC() override { return cRegister_PC; }
    int32_t GetRegisterIndex_SP() override { return cRegister_SP; }
    uint32_t GetProcessorRegisterWidth(int32_t) override { return 32; }
    QString GetProcessorRegisterName(int32_t Index) override;
    QString GetProcessorRegisterShortName(int32_t Index) override { return GetProcessorRegisterName(Index); }
    uint32_t GetProcessorRegisterValue(int32_t Index) override;
    LongBool SetProcessorRegisterValue(int32_t Index, uint32_t Value) override;
    // The word the breakpoint replaced, its byte at the address most significant.
    uint32_t InsertSoftBreakpoint(int32_t Space, int64_t Address) override;
    // Restores Replaced only where the breakpoint still stands.
    LongBool RemoveSoftBreakpoint(int32_t Space, int64_t Address, uint32_t Replaced) override;
    int32_t GetMemorySpaceCount() override { return 1; }
    int32_t GetMemorySpace_Program() override { return 0; }
    QString GetMemorySpaceName(int32_t) override { return QStringLiteral("Main"); }
    uint32_t GetMemorySpaceWidth(int32_t) override { return 8; }
    int64_t GetMemorySpaceSize(int32_t) override { return 0xFFFFFFFFll; }
    TMemoryKind GetMemorySpaceKind(int32_t) override { return eMemoryKind_Program; }
    uint32_t GetMemorySpaceBytesPerUnit(int32_t) override { return 1; }
    // One element per byte; false without a JTAG channel (nothing was reached).
    LongBool ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    LongBool WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    LongBool LittleEndian() override { return 0; }
    LongBool RunDiagnostic() override { return RunSelfTest() ? -1 : 0; }
    bool HasSelfTest() noexcept override { return true; }
    LongBool ResetDevice() override;
    TDeviceState GetDeviceState() override;
    // The driver loads no configuration: 0 bits programmed.
    int32_t ProgramDevice(const QString&) override { return 0; }
    uint32_t ReadUserCode() override;
    void SingleStepProcessor() override;
    void ResetProcessor() override;
    void PauseProcessor() override;
    void ContinueProcessor() override;
    void RunSteps(int32_t Count) override;
    LongBool ProcessorIsPaused() override;
    LongBool ProcessorIsReset() override;
    LongBool ProcessorIsRunning() override;

    // ---- Self-test ----
    // False without a JTAG channel: nothing was tested.
    bool RunSelfTest();
    const QStringList& DiagnosticLines() const { return FDiagnosticLog.Lines(); }
    uint32_t LastStatus() const { return FStatus; }

    // ---- The core's own moves (the channel is open) ----
    void ExecuteInstruction(uint32_t Word);
    uint32_t ReadDebugData();
    void WriteDebugData(uint32_t Value);
    uint32_t ReadStatus();
    void WriteControl(uint32_t Word);
    uint32_t ReadCoreRegister(int32_t Index);
    void WriteCoreRegister(int32_t Index, uint32_t Value);

private:
    class TBorrowed;

    bool HasChannel() { return bool(JTagChannel()); }
    IJTagChannel& Channel();
    // One 33-bit frame of a debug-port instruction; a read (Flag clear) answers the 32 data
    // bits captured, a write 0.
    uint32_t Frame(uint32_t Instruction, bool Flag, uint32_t Value);

    void TransferBytes(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count);
    void TransferWords(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count);
    void Transfer(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count);
    void StepOnce();

    int32_t FAccessDepth = 0;
    uint32_t FStatus = 0;
    TSelfTestLog FDiagnosticLog;
};

} // namespace benchware
