// The debug driver of ARM7TDMI-class cores. It stops the core in debug state and works it
// by clocking instruction words through the core's data bus (scan chain 1), reading what
// the core puts on the bus; memory is reached by letting single loads and stores run at
// system speed. The EmbeddedICE registers (scan chain 2) stop the core and catch software
// breakpoints; the system control coprocessor (scan chain 15) tells the byte order.
//
// Register indexes: 0..14 R0..R14 of the current mode, 15 R15 as the core counts it,
// 16 CPSR, 17 SPSR, 18 TBIT (read only), 19 LC (the address the core stopped at), 20..46
// the banked registers of the user, SVC, ABT, UND, IRQ and FIQ modes.
//
// The driver keeps R15 in PCValue: R15 reads PCValue, LC reads PCValue - 8 (ARM) or - 4
// (Thumb). Writing R15 or LC with X makes the core go on at X.
//
// Every register and memory access runs inside one device access (nested by a counter;
// only the outermost opens the channel); run control opens the channel itself. A memory
// transfer that does not bring the core back to debug state is an error, never data.
#pragma once

#include <cstdint>
#include <span>

#include <QStringList>

#include "benchware/ARM7/Rt_ARM_CommonDebug.h"
#include "benchware/framework/Rt_AbstractProcessorDriver.h"
#include "benchware/framework/Rt_ProcessorSelfTest.h"
#include "platform/Exception.h"

namespace benchware {

class TARM_BaseDriver : public TInterfacedExtends<TKorvoProcessorDriver, IARMEmbeddedICEImpl> {
    using TBase = TInterfacedExtends<TKorvoProcessorDriver, IARMEmbeddedICEImpl>;

public:
    static constexpr int32_t cRegisterCount = 47;
    static constexpr int32_t cRegister_PC = 15;
    static constexpr int32_t cRegister_CPSR = 16;
    static constexpr int32_t cRegister_SPSR = 17;
    static constexpr int32_t cRegister_TBIT = 18;
    static constexpr int32_t cRegister_LC = 19;
    static constexpr uint32_t cArmBreakpoint = 0xEAFFFFFE;
    static constexpr uint32_t cThumbBreakpoint = 0xE7FE;

    TARM_BaseDriver();
    TARM_BaseDriver(uint8_t AProcessorKind, int32_t AProcessorClass);

    // ---- IARMEmbeddedICE ----
    void BeginICEAccess() override { OpenJTagChannel(); }
    void EndICEAccess() override { CloseJTagChannel(); }
    void WriteICERegister(uint32_t Index, uint32_t Value) override;
    void ReadICERegister(uint32_t Index, uint32_t& Value) override;

    // ---- Device access ----
    void BeginDeviceAccess() override;
    void EndDeviceAccess() override;

    // ---- IKorvoDriver: registers and memory ----
    int32_t GetProcessorRegisterCount() override { return cRegisterCount; }
    uint32_t GetProcessorRegisterWidth(int32_t) override { return 32; }
    QString GetProcessorRegisterName(int32_t Index) override;
    QString GetProcessorRegisterShortName(int32_t Index) override;
    int32_t GetRegisterIndex_PC() override { return cRegister_LC; }
    int32_t GetRegisterIndex_SP() override { return 13; }
    uint32_t GetProcessorRegisterValue(int32_t Index) override;
    LongBool SetProcessorRegisterValue(int32_t Index, uint32_t Value) override;
    int32_t GetMemorySpaceCount() override { return 1; }
    int32_t GetMemorySpace_Program() override { return 0; }
    QString GetMemorySpaceName(int32_t Space) override;
    QString GetMemorySpaceShortName(int32_t Space) override { return GetMemorySpaceName(Space); }
    uint32_t GetMemorySpaceWidth(int32_t Space) override { return Space == 0 ? 8 : 0; }
    int64_t GetMemorySpaceSize(int32_t Space) override { return Space == 0 ? 0xFFFFFF00 : 0; }
    TMemoryKind GetMemorySpaceKind(int32_t) override { return eMemoryKind_Program; }
    uint32_t GetMemorySpaceBytesPerUnit(int32_t Space) override { return Space == 0 ? 1 : 4; }
    LongBool ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    LongBool WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    LongBool LittleEndian() override;
    LongBool ProcessorIsUsingReducedInstructionSet() override;
    LongBool SaveProcessorState() override { return -1; }
    LongBool RestoreProcessorState() override { return -1; }
    int32_t GetSoftBreakpointAddressByteAlign() override { return 2; }
    TDeviceState GetDeviceState() override { return eDeviceState_Programmed; }
    void RunSingleStepInSubstitutionRegister() override {}
    LongBool Supports(char* Action) override;
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;

    // ---- IKorvoDriver: run control ----
    void PauseProcessor() override;
    void ContinueProcessor() override;
    void SingleStepProcessor() override;
    void RunSteps(int32_t Count) override;
    void ResetKorvoRegisters() override;
    void ResetProcessor() override { ResetKorvoRegisters(); }
    LongBool ResetDevice() override;
    LongBool ProcessorIsPaused() override;
    LongBool ProcessorIsReset() override;
    LongBool ProcessorIsRunning() override;
    uint32_t InsertSoftBreakpoint(int32_t Space, int64_t Address) override;
    LongBool RemoveSoftBreakpoint(int32_t Space, int64_t Address, uint32_t Saved) override;
    LongBool RunDiagnostic() override;
    bool HasSelfTest() noexcept override { return true; }

    // What the last diagnostic reported, line by line, as the output panel got it.
    const QStringList& DiagnosticLines() const { return FDiagnosticLog.Lines(); }
    bool Running() const { return FRunning; }
    bool CatchThumbPattern() const { return FCatchThumbPattern; }

    // ARM condition check of the 4-bit field Condition against the flags of Psr.
    static bool ConditionPasses(uint32_t Condition, uint32_t Psr);

protected:
    // ---- JTAG layer (the channel is open) ----
    void SelectScanChain(int Chain);
    uint32_t ClockInstruction(uint32_t Word, bool Breakpoint, bool Capture);
    void Restart();
    uint32_t ReadCoprocessorRegister(int Address);
    uint32_t DebugStatus();
    bool IsStoppedStatus(uint32_t Status) const { return (Status & 9) == 9; }
    bool InThumbState() { return (DebugStatus() & 0x10) != 0; }
    bool ReadLittleEndian();

private:
    class TDeviceAccess;
    class TChannelOpen;

    void CreateHardBreakpoints();
    bool HasChannel();
    // The counter's end without the PC write, for an access that failed.
    void EndDeviceAccessAfterFailure();

    // ---- Registers in ARM state ----
    uint32_t ArmReadRegister(int N);
    void ArmWriteRegister(int N, uint32_t Value);
    uint32_t ArmReadPsr(bool Saved);
    void ArmWritePsr(bool Saved, uint32_t Value);
    void SelectMode(uint32_t Mode);
    void RestoreMode();
    uint32_t ArmRead(int32_t Index);
    void ArmWrite(int32_t Index, uint32_t Value);
    // ---- Registers in Thumb state ----
    uint32_t ThumbReadRegister(int N);
    void ThumbWriteRegister(int N, uint32_t Value);
    void SwitchToArm();
    void SwitchToThumb();
    uint32_t ThumbRead(int32_t Index);
    void ThumbWrite(int32_t Index, uint32_t Value);
    // The state-dependent forms.
    uint32_t ReadRegister(int32_t Index);
    void WriteRegister(int32_t Index, uint32_t Value);

    // R0..R7 through the path of the given state.
    uint32_t CoreRead(int N, bool Thumb);
    void CoreWrite(int N, uint32_t Value, bool Thumb);

    // ---- Program counter ----
    uint32_t DebugPC(bool Thumb);
    void SettlePC(uint32_t Correction, bool Thumb);
    void SettlePC(uint32_t Correction) { SettlePC(Correction, InThumbState()); }
    uint32_t ReadPC(bool Thumb);
    void WritePC(uint32_t Value, bool Thumb);

    // ---- Memory ----
    struct TSingleAccess {
        uint32_t Load, Store; // R0 := [R0]; [R0] := R1
        uint32_t Address;     // aligned as the access needs
    };
    static TSingleAccess SingleAccess(uint32_t Address, int Size, bool Thumb);
    void SystemSpeed(uint32_t Word, bool Thumb);
    uint32_t ReadSingle(uint32_t Address, int Size, bool Thumb);
    void WriteSingle(uint32_t Address, int Size, uint32_t Value, bool Thumb);
    void ReadBytes(uint32_t* Buffer, int64_t Index, int64_t Count, uint64_t Address);
    void WriteBytes(const uint32_t* Buffer, int64_t Index, int64_t Count, uint64_t Address);
    void ReadWords(uint32_t* Buffer, int64_t Index, int64_t Count, uint64_t Address);
    void WriteWords(const uint32_t* Buffer, int64_t Index, int64_t Count, uint64_t Address);
    void ReadBlock(uint32_t* Buffer, int64_t Count, uint64_t Address);
    void WriteBlock(const uint32_t* Buffer, int64_t Count, uint64_t Address);
    // A block transfer in the current state (Thumb wraps it in the switch to ARM and back);
    // raises when the core did not come back to debug state.
    void TransferBlock(bool Write, uint32_t* Buffer, int64_t Count, uint64_t Address);
    void CheckAccessCompleted(uint64_t Address);

    // ---- Run control ----
    bool IsHalted();
    bool Halt();
    void ResumeArm();
    void ResumeThumb();
    void StepArm();
    void StepThumb();
    bool BreakpointAt(uint32_t Address);
    void ProgramCatcher();

    // ---- Diagnostics ----
    uint32_t TestRead(int32_t Index);
    static uint32_t TestMask(int32_t Index, uint32_t Value);
    TRegisterTestMoves RegisterTestMoves();

    uint32_t FPCValue = 0;
    bool FPCValid = false;
    bool FRunning = false;
    bool FModeSwitched = false;
    uint32_t FSavedR0 = 0;
    uint32_t FSavedCPSR = 0;
    bool FCatchThumbPattern = false;
    int32_t FAccessDepth = 0;
    TSelfTestLog FDiagnosticLog;
};

} // namespace benchware
