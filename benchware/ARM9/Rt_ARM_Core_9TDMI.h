// The ARM9TDMI core protocol under the ARMv4T driver base: SCAN_N with 5-bit chain
// numbers, scan chain 1 (67 cells: the data bus, SYSSPEED and the instruction bus, with
// 33-bit short scans), scan chain 2 (EmbeddedICE), instructions fed into the halted core
// for registers and memory, debug entry and exit with the vector catch, the context the
// driver keeps while the core is stopped, and run control.
//
// While halted R0 and R1 are work registers: the program's values wait in SavedR0 and
// SavedR1 and reach the core at debug exit. A memory access after which the core does not
// come back to debug state is an error, never data.
#pragma once

#include "benchware/ARM9/Rt_ARM_Architectures.h"

namespace benchware {

class TARM9TDMI : public TARMv4T {
public:
    TARM9TDMI(uint8_t AProcessorKind, int32_t AProcessorClass);

    // ---- IARMEmbeddedICE ----
    void BeginICEAccess() override { OpenJTagChannel(); }
    void EndICEAccess() override { CloseJTagChannel(); }
    void WriteICERegister(uint32_t Index, uint32_t Value) override;
    void ReadICERegister(uint32_t Index, uint32_t& Value) override;

    // ---- IARMv4TDriver ----
    void ReadCoreRegister(uint8_t Index, uint32_t& Value) override;
    void WriteCoreRegister(uint8_t Index, uint32_t Value) override;
    void ReadMemoryByte(uint32_t Address, uint8_t& Value) override;
    void ReadMemoryHalfword(uint32_t Address, uint16_t& Value) override;
    void ReadMemoryWord(uint32_t Address, uint32_t& Value) override;
    void WriteMemoryByte(uint32_t Address, uint8_t Value) override;
    void WriteMemoryHalfword(uint32_t Address, uint16_t Value) override;
    void WriteMemoryWord(uint32_t Address, uint32_t Value) override;
    void EnterDebugState() override;
    void LeaveDebugState() override;
    void DiscardContext() override { FContextSaved = false; }
    void SwitchToARMState() override;
    void SwitchToThumbState() override;
    void CreateHardwareBreakpoints() override;

    // ---- IKorvoDriver ----
    uint32_t InsertSoftBreakpoint(int32_t Space, int64_t Address) override;
    LongBool RemoveSoftBreakpoint(int32_t Space, int64_t Address, uint32_t Saved) override;
    void SingleStepProcessor() override;
    void ResetProcessor() override;
    void PauseProcessor() override;
    void ContinueProcessor() override;
    LongBool ProcessorIsPaused() override;
    LongBool ProcessorIsReset() override;

    uint32_t SavedPC() const { return FSavedPC; }
    uint32_t SavedCPSR() const { return FSavedCPSR; }
    // How often the Thumb-state failure of a debug entry was reported (once until an entry
    // succeeds again).
    int ThumbStateReports() const { return FThumbStateReports; }
    // What the driver told the Output panel.
    const QStringList& Messages() const { return FMessages.Lines(); }

protected:
    // Called at the last step of debug entry, the first of debug exit and after every
    // memory write (Size 1, 2 or 4); empty here.
    virtual void SaveSystemState() {}
    virtual void RestoreSystemState() {}
    virtual void AfterMemoryWrite(uint32_t Address, uint32_t Value, int Size) {
        (void)Address;
        (void)Value;
        (void)Size;
    }

    // ---- JTAG primitives (the channel is open; the TAP rests in Run-Test/Idle) ----
    void SelectChain(int Chain);
    // A chain-1 scan of Instruction with SYSSPEED; Full also shifts Data into the data bus.
    // Answers the data bus as captured when Capture is set.
    uint32_t Scan(uint32_t Instruction, bool SystemSpeed = false, bool Full = false, uint32_t Data = 0,
                  bool Capture = false);
    void ExtraClock();
    void Restart();
    uint32_t ReadRn(int N);
    void WriteRn(int N, uint32_t Value);
    uint32_t ReadCPSR();
    uint32_t ReadSPSR();
    void WriteCPSR(uint32_t Value);
    void WriteSPSR(uint32_t Value);
    bool WaitForDebugState();
    bool DebugStateCheck();
    void EnsureVectorCatch();
    uint32_t Status();

    uint32_t FSavedR0 = 0;
    uint32_t FSavedR1 = 0;
    uint32_t FSavedPC = 0;
    uint32_t FSavedCPSR = 0;

private:
    void RunAtSystemSpeed(uint32_t Address, const QString& What);
    uint32_t ReadSingle(uint32_t Address, uint32_t Load);
    void WriteSingle(uint32_t Address, uint32_t Value, uint32_t Store, int Size);
    void ReportThumbState();

    bool FThumbStateReported = false;
    int FThumbStateReports = 0;
    TSelfTestLog FMessages;
};

} // namespace benchware
