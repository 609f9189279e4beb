/*
 * Controls a halted ARM9 core through JTAG by clocking instructions into its pipeline and reading
 * or driving its data bus. Registers are reached with plain scans; a memory access loads the work
 * registers, clocks in a load or store and restarts the core for that one access. Stop requests,
 * steps, state polls and memory accesses all pass through DebugStateCheck, which has
 * EnterDebugState save the context on first sight of a stop; LeaveDebugState puts it back. Status
 * and the two ICE register functions select scan chain 2, so chain 1 must be selected again before
 * the next core scan.
 */
#include "benchware/ARM9/Rt_ARM_Core_9TDMI.h"

#include <QDebug>

namespace benchware {

namespace {

// JTAG instructions and scan chains of the core.
constexpr uint32_t cScanN = 2;
constexpr uint32_t cRestart = 4;
constexpr uint32_t cIntest = 12;
constexpr int cChainCore = 1;
constexpr int cChainICE = 2;

// Debug control values and the vector catch.
constexpr uint32_t cControlRun = 0;
constexpr uint32_t cControlDebugRequest = 2;
constexpr uint32_t cControlInterruptsOff = 4;
// Interrupts off (4) plus the step bit (8), so that a step does not end up in an interrupt
// handler.
constexpr uint32_t cControlStep = 12;
constexpr uint32_t cICE_VectorCatch = 2;
constexpr uint32_t cCatchReset = 1;
// Bit n stands for the vector at 4 * n; 0xDF leaves out bit 5, the reserved vector at 0x14.
constexpr uint32_t cCatchAll = 0xDF;

// Instruction words fed to the core.
constexpr uint32_t cNop = 0xE1A00000;
constexpr uint32_t cStrPc = 0xE58F0000; // STR Rn,[PC] + n * 0x1000
constexpr uint32_t cLdrPc = 0xE59F0000; // LDR Rn,[PC] + n * 0x1000
constexpr uint32_t cMrsCpsrR0 = 0xE10F0000;
constexpr uint32_t cMrsSpsrR0 = 0xE14F0000;
constexpr uint32_t cMsrCpsrR0 = 0xE12FF000;
constexpr uint32_t cMsrSpsrR0 = 0xE16FF000;
constexpr uint32_t cLdmR0R0 = 0xE8900001;
constexpr uint32_t cBxR0 = 0xE12FFF10;
// The offset is -6 words from a PC that is 8 bytes ahead: -24 + 8 lands 16 bytes before the branch
// itself.
constexpr uint32_t cBranchBack = 0xEAFFFFFA;
constexpr uint32_t cLdrbR0 = 0xE5D00000, cLdrhR0 = 0xE1D000B0, cLdrR0 = 0xE5900000;
constexpr uint32_t cStrbR1 = 0xE5C01000, cStrhR1 = 0xE1C010B0, cStrR1 = 0xE5801000;
// Each Thumb word holds the same 16-bit instruction in both halves, so the core gets it whichever
// half it fetches.
constexpr uint32_t cThumbNop = 0x46C046C0;
constexpr uint32_t cThumbStrR0R0 = 0x60006000;
constexpr uint32_t cThumbMovR0Pc = 0x46784678;
constexpr uint32_t cThumbLdrR0Pc = 0x48004800;
constexpr uint32_t cThumbBxR0 = 0x47004700;
// The offset is -9 halfwords from a PC 4 bytes ahead: -18 + 4 = -14 bytes, which takes back the
// seven Thumb halfwords SwitchToThumbState clocks in after its state check.
constexpr uint32_t cThumbBranchBack = 0xE7F7E7F7;

constexpr int cDebugStateChecks = 11;

} // namespace

TARM9TDMI::TARM9TDMI(uint8_t AProcessorKind, int32_t AProcessorClass)
    : TARMv4T(AProcessorKind, AProcessorClass) {}

// ---- JTAG primitives ----

void TARM9TDMI::SelectChain(int Chain) {
    // Expects the TAP in Run-Test/Idle and leaves it in Shift-DR with INTEST active, so the caller
    // must shift data next.
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    const int32_t index = JTagIndex();
    channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_IR);
    channel->ShiftIR_Word_In(cScanN, index);
    channel->MoveFromStateToState(EXIT1_IR, SHIFT_DR);
    channel->ShiftDR_Word_In(uint32_t(Chain), 5, index);
    channel->MoveFromStateToState(EXIT1_DR, SHIFT_IR);
    channel->ShiftIR_Word_In(cIntest, index);
    channel->MoveFromStateToState(EXIT1_IR, SHIFT_DR);
}

uint32_t TARM9TDMI::Scan(uint32_t Instruction, bool SystemSpeed, bool Full, uint32_t Data, bool Capture) {
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    // The instruction least significant bit first, so that SYSSPEED (and in a full scan the
    // data bus, least significant bit last) enter first.
    QString text(33, u'0');
    for (int i = 0; i < 32; ++i)
        if ((Instruction >> i) & 1) text[i] = u'1';
    if (SystemSpeed) text[32] = u'1';
    if (Full) text += QStringLiteral("00") + ARMBitText(Data, 32);
    // Right after SelectChain the TAP is already in Shift-DR; for a further scan on the same chain
    // it has to be brought there from Run-Test/Idle.
    if (channel->CurrentTapState() == RUN_TEST_IDLE) channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    uint32_t value = 0;
    if (Capture) {
        const QString captured = channel->ShiftDR_String_InOut(text, JTagIndex());
        // The data bus leaves the chain first and fills the end of the captured text: characters 1
        // to 32 of 33 in a short scan, 35 to 66 of 67 in a full one.
        value = ARMBitValue(QStringView(captured).mid(Full ? 35 : 1, 32));
    } else {
        channel->ShiftDR_String_In(text, JTagIndex());
    }
    channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    return value;
}

// With TMS at 0 the TAP stays in Run-Test/Idle, and the halted core gets one more clock without a
// new instruction.
void TARM9TDMI::ExtraClock() {
    JTagChannel()->NextState(0);
}

// The core resumes when the TAP reaches Run-Test/Idle with RESTART loaded. The same step serves a
// single memory access and the return to the program; what was clocked in before decides which.
void TARM9TDMI::Restart() {
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_IR);
    channel->ShiftIR_Word_In(cRestart, JTagIndex());
    channel->MoveFromStateToState(EXIT1_IR, RUN_TEST_IDLE);
}

void TARM9TDMI::WriteICERegister(uint32_t Index, uint32_t Value) {
    SelectChain(cChainICE);
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    channel->ShiftDR_String_In(ICEWriteText(Index, Value), JTagIndex());
    channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
}

void TARM9TDMI::ReadICERegister(uint32_t Index, uint32_t& Value) {
    const QString text = ICEReadText(Index);
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    SelectChain(cChainICE);
    channel->ShiftDR_String_In(text, JTagIndex());
    channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    // The first scan only hands over the register number. The value is loaded at the next
    // Capture-DR, so the chain is entered a second time to shift it out, behind six leading
    // characters.
    SelectChain(cChainICE);
    const QString captured = channel->ShiftDR_String_InOut(text, JTagIndex());
    channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    Value = ARMBitValue(QStringView(captured).mid(6, 32));
}

uint32_t TARM9TDMI::Status() {
    uint32_t status = 0;
    ReadICERegister(cICE_DebugStatus, status);
    return status;
}

// ---- Core registers ----

uint32_t TARM9TDMI::ReadRn(int N) {
    // The register number lands in the field at bit 12: N = 15 gives 0xE58FF000. The store never
    // reaches memory at this speed; its value shows on the data bus after the NOP and the extra
    // clock, and the next scan captures it there.
    SelectChain(cChainCore);
    Scan(cStrPc + uint32_t(N) * 0x1000);
    Scan(cNop);
    ExtraClock();
    const uint32_t value = Scan(cNop, false, false, 0, true);
    ExtraClock();
    return value;
}

// The mirror image of ReadRn: the full scan supplies the loaded value on the data bus in the cycle
// in which the core expects it from memory.
void TARM9TDMI::WriteRn(int N, uint32_t Value) {
    SelectChain(cChainCore);
    Scan(cLdrPc + uint32_t(N) * 0x1000);
    Scan(cNop);
    ExtraClock();
    Scan(cNop, false, true, Value);
    ExtraClock();
}

// The status register travels through R0, so R0 must be saved before this is called.
uint32_t TARM9TDMI::ReadCPSR() {
    SelectChain(cChainCore);
    Scan(cMrsCpsrR0);
    Scan(cStrPc);
    Scan(cNop);
    ExtraClock();
    const uint32_t value = Scan(cNop, false, false, 0, true);
    ExtraClock();
    return value;
}

uint32_t TARM9TDMI::ReadSPSR() {
    // User and System mode have no SPSR: a read gives 0, and WriteSPSR does nothing.
    if (FCurrentMode == cModeUser || FCurrentMode == cModeSystem) return 0;
    SelectChain(cChainCore);
    Scan(cMrsSpsrR0);
    Scan(cStrPc);
    Scan(cNop);
    ExtraClock();
    const uint32_t value = Scan(cNop, false, false, 0, true);
    ExtraClock();
    return value;
}

void TARM9TDMI::WriteCPSR(uint32_t Value) {
    WriteRn(0, Value);
    SelectChain(cChainCore);
    Scan(cMsrCpsrR0);
    Scan(cNop);
    // The extra clocks let the MSR finish before another instruction is fed in.
    for (int i = 0; i < 3; ++i)
        ExtraClock();
}

void TARM9TDMI::WriteSPSR(uint32_t Value) {
    if (FCurrentMode == cModeUser || FCurrentMode == cModeSystem) return;
    WriteRn(0, Value);
    SelectChain(cChainCore);
    Scan(cMsrSpsrR0);
    Scan(cNop);
    for (int i = 0; i < 3; ++i)
        ExtraClock();
}

void TARM9TDMI::ReadCoreRegister(uint8_t Index, uint32_t& Value) {
    switch (Index) {
    case 0:
        Value = FSavedR0;
        return;
    case 1:
        Value = FSavedR1;
        return;
    case cRegister_PC:
        // Debuggers see the PC as the pipeline shows it, two instructions ahead: for a stop at
        // 0x8000 this is 0x8008 with 4-byte instructions and 0x8004 with 2-byte ones.
        Value = (FSavedPC & ~1u) + 2 * uint32_t(InstructionSize());
        return;
    case cRegister_CPSR:
        // The core itself was switched to ARM state at debug entry, so the program's T bit has to
        // be added back from FCoreState.
        Value = FCoreState == 1 ? FSavedCPSR | 0x20 : FSavedCPSR;
        return;
    case cRegister_SPSR:
        Value = ReadSPSR();
        return;
    case cRegister_LC:
        Value = FSavedPC & ~1u;
        return;
    default:
        break;
    }
    if (Index <= 14)
        Value = ReadRn(Index);
    else
        TARMv4T::ReadCoreRegister(Index, Value);
}

void TARM9TDMI::WriteCoreRegister(uint8_t Index, uint32_t Value) {
    switch (Index) {
    case 0:
        FSavedR0 = Value;
        return;
    case 1:
        FSavedR1 = Value;
        return;
    case cRegister_PC:
        // The inverse of the read above: writing 0x8008 with 4-byte instructions stores 0x8000.
        FSavedPC = Value - 2 * uint32_t(InstructionSize());
        WriteRn(15, Value);
        return;
    case cRegister_CPSR:
        // The T bit stays out of the core, which is being fed ARM instructions, but is kept in
        // FSavedCPSR. The mode is updated along with it, because access to the SPSR depends on it.
        WriteCPSR(Value & ~0x20u);
        FSavedCPSR = Value;
        FCurrentMode = uint8_t(Value & 0x1F);
        return;
    case cRegister_SPSR:
        WriteSPSR(Value);
        return;
    case cRegister_TBIT:
        return;
    case cRegister_LC:
        FSavedPC = Value;
        return;
    default:
        break;
    }
    if (Index <= 14)
        WriteRn(Index, Value);
    else
        TARMv4T::WriteCoreRegister(Index, Value);
}

// ---- Memory at system speed ----

// Lets the access clocked in last run at system speed. A core that does not come back to
// debug state has gone off into the program: an error, never data.
void TARM9TDMI::RunAtSystemSpeed(uint32_t Address, const QString& What) {
    Restart();
    if (!WaitForDebugState())
        throw Exception(QStringLiteral("Memory %1 at $%2 failed: the core did not return to debug state")
                            .arg(What, QString::number(Address, 16).toUpper().rightJustified(8, u'0')));
}

// R0 carries the address in and the data out. The load waits in the pipeline until the NOP with
// SYSSPEED and the restart let it run against real memory.
uint32_t TARM9TDMI::ReadSingle(uint32_t Address, uint32_t Load) {
    WriteRn(0, Address);
    SelectChain(cChainCore);
    Scan(Load);
    Scan(cNop, true);
    RunAtSystemSpeed(Address, QStringLiteral("read"));
    return ReadRn(0);
}

void TARM9TDMI::WriteSingle(uint32_t Address, uint32_t Value, uint32_t Store, int Size) {
    WriteRn(0, Address);
    WriteRn(1, Value);
    SelectChain(cChainCore);
    Scan(Store);
    Scan(cNop, true);
    RunAtSystemSpeed(Address, QStringLiteral("write"));
    // Reached only when the write completed, since RunAtSystemSpeed throws otherwise. A derived
    // class may write memory again from here and must guard against endless recursion.
    AfterMemoryWrite(Address, Value, Size);
}

void TARM9TDMI::ReadMemoryByte(uint32_t Address, uint8_t& Value) {
    Value = uint8_t(ReadSingle(Address, cLdrbR0));
}

void TARM9TDMI::ReadMemoryHalfword(uint32_t Address, uint16_t& Value) {
    Value = uint16_t(ReadSingle(Address, cLdrhR0));
}

void TARM9TDMI::ReadMemoryWord(uint32_t Address, uint32_t& Value) {
    Value = ReadSingle(Address, cLdrR0);
}

void TARM9TDMI::WriteMemoryByte(uint32_t Address, uint8_t Value) {
    WriteSingle(Address, Value & 0xFFu, cStrbR1, 1);
}

void TARM9TDMI::WriteMemoryHalfword(uint32_t Address, uint16_t Value) {
    WriteSingle(Address, Value, cStrhR1, 2);
}

void TARM9TDMI::WriteMemoryWord(uint32_t Address, uint32_t Value) {
    WriteSingle(Address, Value, cStrR1, 4);
}

// ---- Debug state ----

bool TARM9TDMI::WaitForDebugState() {
    for (int i = 0; i < cDebugStateChecks; ++i)
        if (DebugStateCheck()) return true;
    return false;
}

void TARM9TDMI::EnsureVectorCatch() {
    uint32_t value = 0;
    ReadICERegister(cICE_VectorCatch, value);
    if ((value & cCatchAll) != cCatchAll) WriteICERegister(cICE_VectorCatch, cCatchAll);
}

// Answers whether the core is stopped, with side effects either way: a stop not yet seen has its
// context saved, and a running core gets its vector catch renewed. Bits 0 and 3 of the status must
// both be set.
bool TARM9TDMI::DebugStateCheck() {
    if (!HasChannel()) return false;
    const uint32_t status = Status();
    const bool inDebug = (status & 9) == 9;
    if (!inDebug) {
        Restart();
        EnsureVectorCatch();
        // A core outside debug state is running the program, so saved registers no longer describe
        // it; the next successful check must read them afresh.
        DiscardContext();
        return false;
    }
    // Bit 4 tells the program's state only at the first check of a stop: 0x19 means Thumb, 0x9
    // ARM. Later the core is in ARM state because of the driver, and reading the bit again would
    // lose the program's state.
    if (!FContextSaved) FCoreState = (status & 0x10) ? 1 : 0;
    EnterDebugState();
    return true;
}

void TARM9TDMI::ReportThumbState() {
    // Polled panels would meet this at every state check: it goes to the log and the
    // Output panel once, until an entry in ARM state succeeds again.
    if (FThumbStateReported) return;
    FThumbStateReported = true;
    ++FThumbStateReports;
    const QString text = QStringLiteral("Target is in Thumb state NOT ARM state.");
    qWarning().noquote() << text;
    FMessages.Line(text);
}

void TARM9TDMI::EnterDebugState() {
    SwitchToARMState();
    // Memory accesses come through here while the core is stopped; by then R0 and R1 hold working
    // values that must not replace the saved ones.
    if (FContextSaved) return;
    FContextSaved = true;
    // While stopped only reset is caught; LeaveDebugState sets the full catch again before the
    // program runs.
    WriteICERegister(cICE_VectorCatch, cCatchReset);
    if (Status() & 0x10)
        ReportThumbState();
    else
        FThumbStateReported = false;
    // For a Thumb stop SwitchToARMState has already stored R0 and PC, and the core's present
    // values belong to the driver.
    if (FCoreState == 0) {
        FSavedR0 = ReadRn(0);
        // The PC has moved on with the instructions clocked in: a reading of 0x802C means a stop
        // at 0x8000. The 44 holds only for this sequence, so another core scan before this read
        // would change it.
        FSavedPC = ReadRn(15) - 44;
    }
    FSavedR1 = ReadRn(1);
    FSavedCPSR = ReadCPSR();
    FCurrentMode = uint8_t(FSavedCPSR & 0x1F);
    // A software breakpoint stops the core through the undefined vector's catch: go back
    // to the breakpoint in the state and mode the program had.
    if ((FSavedPC == 4 || FSavedPC == 8) && FCurrentMode == cModeUndefined) {
        // SPSR and link register are banked, so both must be read before WriteCPSR leaves
        // undefined mode.
        uint32_t spsr = 0, link = 0;
        ReadCoreRegister(35, spsr);
        FCoreState = (spsr & 0x2000020) == 0x20 ? 1 : 0;
        ReadCoreRegister(34, link);
        // WriteCoreRegister takes off two instruction sizes, so the saved PC becomes the link
        // minus one: with 4-byte instructions a link of 0x8004 is passed as 0x8008 and stored as
        // 0x8000, the breakpoint itself.
        WriteCoreRegister(cRegister_PC, link + uint32_t(InstructionSize()));
        FSavedCPSR = spsr;
        WriteCPSR(spsr & ~0x20u);
        FCurrentMode = uint8_t(spsr & 0x1F);
    }
    // Comes last because an override may use R0 and R1, which are saved by now, and the program's
    // mode is in place.
    SaveSystemState();
}

void TARM9TDMI::SwitchToARMState() {
    if (!(Status() & 0x10)) return;
    SelectChain(cChainCore);
    Scan(cThumbStrR0R0);
    Scan(cThumbNop);
    Scan(cThumbNop);
    // R0 is captured first, since the steps below use it to carry the PC and then the jump
    // address.
    FSavedR0 = Scan(cThumbNop, false, false, 0, true);
    Scan(cThumbMovR0Pc);
    Scan(cThumbNop);
    Scan(cThumbStrR0R0);
    Scan(cThumbNop);
    Scan(cThumbNop);
    FSavedPC = Scan(cThumbNop, false, false, 0, true);
    Scan(cThumbLdrR0Pc);
    for (int i = 0; i < 3; ++i)
        Scan(cThumbNop);
    Scan(cThumbBxR0);
    Scan(cThumbNop);
    Scan(cThumbNop);
    // Takes back how far the PC had run on when the MOV read it: 0x8012 becomes 0x8000.
    FSavedPC -= 18;
}

void TARM9TDMI::SwitchToThumbState() {
    if (Status() & 0x10) return;
    SelectChain(cChainCore);
    Scan(cLdmR0R0);
    Scan(cNop);
    Scan(cNop);
    // The LDM takes this word from the data bus into R0. Bit 0 is set so that the BX enters Thumb
    // state at the saved PC.
    Scan(cNop, false, true, FSavedPC | 1);
    Scan(cNop);
    Scan(cBxR0);
    Scan(cNop);
    Scan(cNop);
    if (!(Status() & 0x10)) return;
    SelectChain(cChainCore);
    Scan(cThumbLdrR0Pc);
    Scan(cThumbNop);
    Scan(cThumbNop);
    // R0 was spent on the jump address and gets the program's value back here, now through a Thumb
    // load.
    Scan(cThumbNop, false, true, FSavedR0);
    for (int i = 0; i < 3; ++i)
        Scan(cThumbNop);
}

// The order matters: system state and CPSR are restored through the work registers, so R1 and R0
// follow them. This only prepares the pipeline; the program runs when the caller then issues
// Restart.
void TARM9TDMI::LeaveDebugState() {
    RestoreSystemState();
    EnsureVectorCatch();
    WriteCPSR(FSavedCPSR & ~0x20u);
    WriteRn(1, FSavedR1);
    if (FCoreState == 1) {
        SwitchToThumbState();
        SelectChain(cChainCore);
        // Steps the PC back over the instructions clocked in since it was set, so that execution
        // starts at the saved PC. The NOP with SYSSPEED marks the change to full speed.
        Scan(cThumbBranchBack);
        Scan(cThumbNop, true);
    } else {
        WriteRn(15, FSavedPC);
        WriteRn(0, FSavedR0);
        SelectChain(cChainCore);
        Scan(cBranchBack);
        Scan(cNop, true);
    }
    FContextSaved = false;
}

// ---- Run control ----

void TARM9TDMI::PauseProcessor() {
    WithChannel([&] {
        WriteICERegister(cICE_DebugControl, cControlDebugRequest);
        const bool stopped = WaitForDebugState();
        // The request is withdrawn before the result is examined, so it does not stay pending when
        // the stop fails. Interrupts remain off while the core is stopped.
        WriteICERegister(cICE_DebugControl, cControlInterruptsOff);
        if (!stopped)
            throw Exception(QStringLiteral("The processor did not stop: it does not enter debug state"));
    });
}

void TARM9TDMI::SingleStepProcessor() {
    WithChannel([&] {
        if (!DebugStateCheck()) return;
        // Set before the restart, so that the core comes back to debug state after one
        // instruction.
        WriteICERegister(cICE_DebugControl, cControlStep);
        if (!FContextSaved) ResetProcessor();
        LeaveDebugState();
        Restart();
        WaitForDebugState();
    });
}

void TARM9TDMI::ContinueProcessor() {
    WithChannel([&] {
        // Clears a leftover step or interrupt-off setting, which would otherwise act on the
        // running program.
        WriteICERegister(cICE_DebugControl, cControlRun);
        // Without a saved context there is no place to resume from; ResetProcessor sets the saved
        // PC to 0.
        if (!FContextSaved) ResetProcessor();
        LeaveDebugState();
        Restart();
    });
}

LongBool TARM9TDMI::ProcessorIsPaused() {
    if (!HasChannel()) return 0;
    // A LongBool answers true as -1.
    return WithChannel([&] { return DebugStateCheck(); }) ? -1 : 0;
}

LongBool TARM9TDMI::ProcessorIsReset() {
    if (!HasChannel()) return 0;
    // The check comes first because it may be what fills FSavedPC. A core stopped at address 0,
    // the reset vector, counts as reset.
    return WithChannel([&] { return DebugStateCheck(); }) && FSavedPC == 0 ? -1 : 0;
}

void TARM9TDMI::ResetProcessor() {
    TARMv4T::ResetProcessor();
    FSavedPC = 0;
}

void TARM9TDMI::CreateHardwareBreakpoints() {
    TARMv4T::CreateHardwareBreakpoints();
    // Software breakpoints stop the core through the vector catch, so they need no hardware
    // breakpoint unit.
    DebugManager().SetSoftbreakpointsRequireHardware(0);
}

uint32_t TARM9TDMI::InsertSoftBreakpoint(int32_t Space, int64_t Address) {
    return InDeviceAccess([&] { return TARMv4T::InsertSoftBreakpoint(Space, Address); });
}

LongBool TARM9TDMI::RemoveSoftBreakpoint(int32_t Space, int64_t Address, uint32_t Saved) {
    return InDeviceAccess([&] { return TARMv4T::RemoveSoftBreakpoint(Space, Address, Saved); });
}

} // namespace benchware
