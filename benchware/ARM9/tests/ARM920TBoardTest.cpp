// The ARM920T debug driver. End to end on the simulated board of TessaplexSim.so (both byte
// orders, through Chainwarden.so's channels and the simulated cable): halting, the register
// file, memory in every alignment, breakpoints, steps and resets. On a core of this
// process's own chain (the JTAG library's channel over the simulated chain), where the test
// sets up the MMU, caches and fault registers of the model: what the driver keeps across a
// stop, downloads, write-back coherency, the I-cache line after a breakpoint and the table
// walk.
#include <gtest/gtest.h>

#include "benchware/ARM9/Discrete_Generic_ARM920T_Driver.h"
#include "benchware/ARM9/Form_ARMBaseInstrument.h"
#include "benchware/tests/ArmTestPrograms.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "sim/SimARM920T.h"
#include "testing/TestSupport.h"

using namespace benchware;

namespace {

constexpr uint8_t LC = TARMv4T::cRegister_LC;
constexpr uint8_t PC = TARMv4T::cRegister_PC;
constexpr uint8_t CPSR = TARMv4T::cRegister_CPSR;
constexpr uint8_t SPSR = TARMv4T::cRegister_SPSR;
constexpr uint8_t TBIT = TARMv4T::cRegister_TBIT;

// The generic driver as the driver table makes it, recording the single accesses the
// block transfers split into.
class TRecording920T : public TARM_Generic_920T {
public:
    TRecording920T()
        : TARM_Generic_920T(0x0F1F0F0F) {}
    void ReadMemoryByte(uint32_t Address, uint8_t& Value) override {
        Accesses.push_back("b" + std::to_string(Address));
        TARM_Generic_920T::ReadMemoryByte(Address, Value);
    }
    void ReadMemoryWord(uint32_t Address, uint32_t& Value) override {
        Accesses.push_back("w" + std::to_string(Address));
        TARM_Generic_920T::ReadMemoryWord(Address, Value);
    }
    std::vector<std::string> Accesses;
};

using arm_test::PollUntilPaused;
using arm_test::ReadMem;
using arm_test::WriteMem;
std::vector<uint32_t> Bytes(std::initializer_list<uint32_t> Words, bool Little) {
    return arm_test::Program(Words, Little);
}
std::vector<uint32_t> ThumbBytes(std::initializer_list<uint16_t> Halves, bool Little) {
    return arm_test::ThumbProgram(Halves, Little);
}
uint32_t Reg(TARMv4T& Driver, uint8_t Index) {
    return Driver.GetProcessorRegisterValue(Index);
}
class ARM920TBoard : public instrument_test::SimBoard {
protected:
    void SetUp() override {
        qputenv(sim::SimHardDevicesVariable, "ARM920T,ARM920T_BE");
        SimBoard::SetUp();
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        // The drivers open the channel for every access; none stays open between steps.
        Channel->CloseChannel();
        Hard = Port()->GetJTagChannel_Hard();
        ASSERT_TRUE(Hard);
        ASSERT_TRUE(Hard->OpenChannel());
        Hard->ForceToState(RUN_TEST_IDLE);
        Hard->CloseChannel();
        for (int32_t i = 0; i < Hard->GetDeviceCount(); ++i)
            if (Hard->GetDevice(i)->GetIdCodeFromDevice() == sim::TSimARM920T::IdcodeARM920T)
                Cores.push_back(i);
        ASSERT_EQ(Cores.size(), 2u);
    }
    void TearDown() override {
        Hard = nullptr;
        if (Channel) Channel->OpenChannel();
        SimBoard::TearDown();
    }
    struct TCore {
        TCore(const InterfacePtr<IJTagChannel>& Channel, int32_t Index)
            : Driver(new TRecording920T)
            , Device(std::make_unique<chainwarden::TKorvoDevice>(static_cast<TKorvoDriver*>(Driver))) {
            Device->SetJTagChannel(Channel);
            Device->SetJTagIndex(Index);
        }
        ~TCore() {
            Device->DropDriver();
            DestroyKorvoDriver(static_cast<TKorvoDriver*>(Driver));
            Device.reset();
        }
        TRecording920T* Driver;
        std::unique_ptr<chainwarden::TKorvoDevice> Device;
    };
    std::unique_ptr<TCore> Attach(bool Little) {
        return std::make_unique<TCore>(Hard, Cores[Little ? 0 : 1]);
    }

    InterfacePtr<IJTagChannel> Hard;
    std::vector<int32_t> Cores;
};

} // namespace

TEST_F(ARM920TBoard, HaltsAndReadsAndWritesEveryRegisterAndMemoryInBothByteOrders) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    for (bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        auto core = Attach(little);
        TRecording920T& arm = *core->Driver;
        EXPECT_TRUE(arm.ProcessorIsRunning());
        arm.PauseProcessor();
        EXPECT_TRUE(arm.ProcessorIsPaused());
        EXPECT_EQ(arm.LittleEndian() != 0, little);
        // The counter loop at 0..$C: MOV R1,#$1000; ADD R0,R0,#1; STR R0,[R1]; B 4.
        const uint32_t lc = Reg(arm, LC);
        EXPECT_TRUE(lc >= 4 && lc <= 0xC) << lc;
        EXPECT_EQ(Reg(arm, PC), lc + 8);
        EXPECT_EQ(Reg(arm, 1), 0x1000u);
        EXPECT_EQ(Reg(arm, CPSR), 0xD3u);
        const std::vector<uint32_t> stored = ReadMem(arm, 0x1000, 4);
        const uint32_t count = Reg(arm, 0);
        const uint32_t storedWord = little ? stored[0] | stored[1] << 8 | stored[2] << 16 | stored[3] << 24
                                           : stored[3] | stored[2] << 8 | stored[1] << 16 | stored[0] << 24;
        EXPECT_TRUE(storedWord == count || storedWord + 1 == count) << storedWord << " " << count;

        // Every register that takes a value keeps it, and nothing else moved.
        auto value = [](int32_t i) { return 0x10000000u + uint32_t(i) * 0x01010101u; };
        for (int32_t i = 0; i < TARMv4T::cRegisterCount; ++i) {
            if (i >= 15 && i <= 19) continue;
            EXPECT_TRUE(arm.SetProcessorRegisterValue(i, value(i)));
            EXPECT_EQ(Reg(arm, uint8_t(i)), value(i)) << arm.GetProcessorRegisterName(i).toStdString();
        }
        for (int32_t i = 0; i < TARMv4T::cRegisterCount; ++i) {
            // R8..R14 are the user bank's (20..26); SVC's R13/R14 and SPSR are the current ones.
            if (i >= 8 && i <= 19) continue;
            if (i == 27 || i == 28 || i == 29) continue;
            EXPECT_EQ(Reg(arm, uint8_t(i)), value(i)) << i;
        }
        EXPECT_EQ(Reg(arm, 13), value(27));
        EXPECT_EQ(Reg(arm, 29), Reg(arm, SPSR));
        // R15 is LC + 8 in ARM state; LC takes the address the core goes on at.
        arm.SetProcessorRegisterValue(LC, 0x40);
        EXPECT_EQ(Reg(arm, LC), 0x40u);
        EXPECT_EQ(Reg(arm, PC), 0x48u);
        EXPECT_EQ(Reg(arm, TBIT), 0u);
        // R8_USR written from FIQ mode: the mode switches and comes back; FIQ's R8 stays.
        arm.SetProcessorRegisterValue(CPSR, 0xD1);
        arm.SetProcessorRegisterValue(8, 0x88);
        arm.SetProcessorRegisterValue(20, 0x2020);
        EXPECT_EQ(Reg(arm, CPSR), 0xD1u);
        EXPECT_EQ(Reg(arm, 8), 0x88u);
        EXPECT_EQ(Reg(arm, 39), 0x88u);
        EXPECT_EQ(Reg(arm, 20), 0x2020u);
        // The SPSR of System mode is none: 0, read without a scan.
        arm.SetProcessorRegisterValue(CPSR, 0xDF);
        EXPECT_EQ(Reg(arm, SPSR), 0u);
        EXPECT_EQ(Reg(arm, 47), 0u);

        // Memory at every alignment: head bytes, words, tail bytes.
        std::vector<uint32_t> pattern;
        for (uint32_t i = 0; i < 23; ++i)
            pattern.push_back((i * 37 + 5) & 0xFF);
        WriteMem(arm, 0x2001, pattern);
        EXPECT_EQ(ReadMem(arm, 0x2001, 23), pattern);
        struct TSplit {
            int64_t Address;
            int32_t Count;
            std::vector<std::string> Accesses;
        };
        const TSplit cSplits[] = {
            {0x2000, 4, {"w8192"}},
            {0x2002, 4, {"b8194", "b8195", "b8196", "b8197"}},
            {0x2001, 10, {"b8193", "b8194", "b8195", "b8200", "b8201", "b8202", "w8196"}},
            {0x2002, 3, {"b8194", "b8195", "b8196"}},
        };
        // The byte before the pattern is whatever the RAM held there.
        const uint32_t before = ReadMem(arm, 0x2000, 1).front();
        const auto expected = [&](int64_t Address, int32_t Count) {
            std::vector<uint32_t> bytes;
            for (int64_t at = Address; at < Address + Count; ++at)
                bytes.push_back(at < 0x2001 ? before : pattern[size_t(at - 0x2001)]);
            return bytes;
        };
        for (const TSplit& split : cSplits) {
            arm.Accesses.clear();
            EXPECT_EQ(ReadMem(arm, split.Address, split.Count), expected(split.Address, split.Count));
            EXPECT_EQ(arm.Accesses, split.Accesses) << split.Address << " " << split.Count;
        }
        EXPECT_FALSE(arm.ReadMemory(1, pattern.data(), 0, 4));
        // Outside the RAM the core does not come back: an error, never data.
        std::vector<uint32_t> untouched(4, 0xAB);
        EXPECT_THROW(arm.ReadMemory(0, untouched.data(), 0x80000000, 4), Exception);
        EXPECT_EQ(untouched, std::vector<uint32_t>(4, 0xAB));
        arm.PauseProcessor();
        EXPECT_TRUE(arm.ProcessorIsPaused());
    }
}

TEST_F(ARM920TBoard, BreakpointsStepsContinueAndReset) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    for (bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        auto core = Attach(little);
        TRecording920T& arm = *core->Driver;
        arm.PauseProcessor();
        // ARM 0x100: MOV R0,#0; ADD R0,R0,#1; ADD R2,R2,#2; B 0x104.
        WriteMem(arm, 0x100, Bytes({0xE3A00000, 0xE2800001, 0xE2822002, 0xEAFFFFFC}, little));
        arm.SetProcessorRegisterValue(2, 0);
        arm.SetProcessorRegisterValue(CPSR, 0x600000D3);
        arm.SetProcessorRegisterValue(LC, 0x100);
        const InterfacePtr<ISoftBreakpoint> soft = arm.DebugManager().AddBreakpoint(0, 0x108);
        ASSERT_TRUE(soft);
        ASSERT_TRUE(soft->Enable());
        EXPECT_EQ(soft->GetReplaced(), 0xE2822002u);
        EXPECT_EQ(ReadMem(arm, 0x108, 4), Bytes({TARMv4T::cArmBreakpoint}, little));
        arm.ContinueProcessor();
        ASSERT_TRUE(PollUntilPaused(arm));
        // Rolled back from the undefined vector: the breakpoint's address and the program's CPSR.
        EXPECT_EQ(Reg(arm, LC), 0x108u);
        EXPECT_EQ(Reg(arm, CPSR) & 0x1F, 0x13u);
        EXPECT_EQ(Reg(arm, TBIT), 0u);
        EXPECT_EQ(Reg(arm, 0), 1u);
        ASSERT_TRUE(soft->Disable());
        arm.DebugManager().ReleaseBreakpoint(soft);
        // Steps: the add, the branch back, the other add.
        arm.SingleStepProcessor();
        EXPECT_EQ(Reg(arm, LC), 0x10Cu);
        EXPECT_EQ(Reg(arm, 2), 2u);
        arm.SingleStepProcessor();
        EXPECT_EQ(Reg(arm, LC), 0x104u);
        arm.SingleStepProcessor();
        EXPECT_EQ(Reg(arm, 0), 2u);

        // Thumb 0x300: MOVS R4,#5; ADDS R4,#1; B 0x302, entered from ARM 0x200: BX R3.
        WriteMem(arm, 0x200, Bytes({0xE12FFF13}, little));
        WriteMem(arm, 0x300, ThumbBytes({0x2405, 0x3401, 0xE7FD}, little));
        arm.SetProcessorRegisterValue(3, 0x301);
        arm.SetProcessorRegisterValue(LC, 0x200);
        const InterfacePtr<ISoftBreakpoint> thumb = arm.DebugManager().AddBreakpoint(0, 0x305);
        ASSERT_TRUE(thumb);
        ASSERT_TRUE(thumb->Enable());
        EXPECT_EQ(thumb->GetReplaced(), 0xE7FDu);
        arm.ContinueProcessor();
        ASSERT_TRUE(PollUntilPaused(arm));
        EXPECT_EQ(Reg(arm, LC), 0x304u);
        EXPECT_EQ(Reg(arm, PC), 0x308u);
        EXPECT_EQ(Reg(arm, TBIT), 1u);
        EXPECT_TRUE(arm.ProcessorIsUsingReducedInstructionSet());
        EXPECT_NE(Reg(arm, CPSR) & 0x20, 0u);
        EXPECT_EQ(Reg(arm, 4), 6u);
        ASSERT_TRUE(thumb->Disable());
        arm.DebugManager().ReleaseBreakpoint(thumb);
        EXPECT_EQ(ReadMem(arm, 0x304, 2), ThumbBytes({0xE7FD}, little));
        // A Thumb step: the branch back.
        arm.SingleStepProcessor();
        EXPECT_EQ(Reg(arm, LC), 0x302u);
        EXPECT_EQ(Reg(arm, TBIT), 1u);
        arm.SingleStepProcessor();
        EXPECT_EQ(Reg(arm, 4), 7u);

        // Running and paused again.
        arm.ContinueProcessor();
        EXPECT_FALSE(arm.ProcessorIsPaused());
        arm.PauseProcessor();
        const uint32_t stop = Reg(arm, LC);
        EXPECT_TRUE(stop >= 0x302 && stop <= 0x304) << stop;

        // Reset: stopped at 0, System mode, cleared registers; a step runs address 0.
        arm.ResetProcessor();
        EXPECT_TRUE(arm.ProcessorIsReset());
        EXPECT_EQ(Reg(arm, LC), 0u);
        EXPECT_EQ(Reg(arm, CPSR), 0xDFu);
        EXPECT_EQ(Reg(arm, 5), 0u);
        arm.SingleStepProcessor();
        EXPECT_EQ(Reg(arm, LC), 4u);
        EXPECT_EQ(Reg(arm, 1), 0x1000u);
        EXPECT_FALSE(arm.ProcessorIsReset());
    }
}

TEST_F(ARM920TBoard, ContinueWithoutASavedContextResetsFirst) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    {
        auto core = Attach(true);
        core->Driver->PauseProcessor();
        WriteMem(*core->Driver, 0x1000, Bytes({0x12345678}, true));
        core->Driver->ContinueProcessor();
    }
    // A new driver has no context: it resets the core, which runs the counter from 0 anew.
    auto core = Attach(true);
    TRecording920T& arm = *core->Driver;
    EXPECT_FALSE(arm.ContextSaved());
    arm.ContinueProcessor();
    arm.PauseProcessor();
    EXPECT_LT(Reg(arm, 0), 0x1000u);
    EXPECT_EQ(Reg(arm, CPSR) & 0x1F, 0x1Fu);
}

// ---- The caches and the MMU on a core of this process ----

namespace {

struct TGeneric920T : TARM_Generic_920T {
    TGeneric920T()
        : TARM_Generic_920T(0x0F1F0F0F) {}
};

// A flat map: the first megabyte a write-back section; 0x00100000 a coarse table whose
// first entry is a write-through small page at 0x2000 and whose second a large page at 0;
// 0x00200000 a fine table whose first entry is a tiny page at 0x3000; above, faults.
class Arm920Bench : public instrument_test::TSimBench<sim::TSimARM920T, TGeneric920T> {
public:
    static constexpr uint32_t cTable = 0xC000, cCoarse = 0xB000, cFine = 0x8000;
    explicit Arm920Bench(bool BigEndian = false)
        : TSimBench(std::string("arm920"), BigEndian) {
        Sim->PokeWord(cTable + 0, 0x00000C0E);
        Sim->PokeWord(cTable + 4, cCoarse | 0x21);
        Sim->PokeWord(cTable + 8, cFine | 0x3);
        Sim->PokeWord(cCoarse + 0, 0x00002FFA);
        Sim->PokeWord(cCoarse + 4, 0x00000FFD);
        Sim->PokeWord(cFine + 0, 0x0000303B);
        Sim->SetTranslationTableBase(cTable);
    }
    TARM_Generic_920T& Arm() { return *Instrument->Driver; }
};

} // namespace

TEST(ARM920TCaches, AStopKeepsTheFaultRegistersOfTheUnitsThatAreOn) {
    struct TCase {
        uint32_t Control;
        std::array<uint32_t, 4> Saved; // instruction FSR, FAR, data FSR, FAR
    };
    const TCase cCases[] = {
        {0x1005, {0x33, 0x4444, 0x11, 0x2222}},
        {0x0001, {0, 0, 0, 0}},
        {0x0005, {0, 0, 0x11, 0x2222}},
    };
    for (const TCase& c : cCases) {
        SCOPED_TRACE(c.Control);
        Arm920Bench bench;
        bench.Sim->SetControl(c.Control);
        bench.Sim->SetFaultRegisters(0x11, 0x2222, 0x33, 0x4444);
        TARM920T& arm = bench.Arm();
        arm.PauseProcessor();
        EXPECT_EQ(arm.SavedFaultRegisters(), c.Saved);
        EXPECT_EQ(arm.MMUEnabled(), true);
        // What the debugger does in the stop may overwrite them; the exit puts them back.
        bench.Sim->SetFaultRegisters(0, 0, 0, 0);
        arm.ContinueProcessor();
        const std::array<uint32_t, 4> model = bench.Sim->FaultRegisters(); // DFSR, FAR, IFSR, IFAR
        EXPECT_EQ(model[0], c.Saved[2]);
        EXPECT_EQ(model[1], c.Saved[3]);
        EXPECT_EQ(model[2], c.Saved[0]);
        EXPECT_EQ(model[3], c.Saved[1]);
    }
}

TEST(ARM920TCaches, DownloadsSwitchOffExactlyTheUnitsThatWereOn) {
    for (uint32_t control : {0x1005u, 0x1001u, 0x0004u, 0x1000u}) {
        SCOPED_TRACE(control);
        Arm920Bench bench;
        bench.Sim->SetControl(control | 0x78);
        TARM920T& arm = bench.Arm();
        arm.PauseProcessor();
        EXPECT_TRUE(arm.InitDownload(0));
        EXPECT_EQ(bench.Sim->Control(), 0x78u);
        EXPECT_TRUE(arm.FinishDownload(0));
        EXPECT_EQ(bench.Sim->Control(), control | 0x78);
    }
}

TEST(ARM920TCaches, WritesReachMemoryThroughAWriteBackLineAndOnceThroughWriteThrough) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big);
        Arm920Bench bench(big);
        bench.Sim->SetControl(0x0005 | (big ? 0x80u : 0u));
        TARM920T& arm = bench.Arm();
        arm.PauseProcessor();
        // The line comes into the data cache with a read; the write lands in it.
        ReadMem(arm, 0x2400, 4);
        EXPECT_TRUE(bench.Sim->DCacheHolds(0x2400));
        int stores = bench.Sim->SystemSpeedStores();
        WriteMem(arm, 0x2400, Bytes({0xCAFEF00D}, !big));
        EXPECT_TRUE(bench.Sim->DCacheDirty(0x2400));
        EXPECT_EQ(bench.Sim->PeekWord(0x2400), 0xCAFEF00Du);
        EXPECT_EQ(bench.Sim->SystemSpeedStores() - stores, 2);
        // A Thumb breakpoint into the write-back section: its two bytes at the even address.
        arm.InsertSoftBreakpoint(0, 0x2405);
        EXPECT_EQ(bench.Sim->Peek(0x2404), big ? 0xBE : 0x00);
        EXPECT_EQ(bench.Sim->Peek(0x2405), big ? 0x00 : 0xBE);
        // The write-through page at 0x00100000 (physical 0x2000): one store, no second write.
        ReadMem(arm, 0x00100010, 4);
        stores = bench.Sim->SystemSpeedStores();
        WriteMem(arm, 0x00100010, Bytes({0x01020304}, !big));
        EXPECT_EQ(bench.Sim->SystemSpeedStores() - stores, 1);
        EXPECT_EQ(bench.Sim->PeekWord(0x2010), 0x01020304u);
    }
}

TEST(ARM920TCaches, ABreakpointInCachedCodeIsHitBecauseItsLineIsInvalidated) {
    Arm920Bench bench;
    bench.Sim->SetControl(0x1005);
    TARM920T& arm = bench.Arm();
    arm.PauseProcessor();
    // 0x100 MOV R0,#0; ADD R0,R0,#1; ADD R2,R2,#2; B 0x104, run so that its line is cached.
    WriteMem(arm, 0x100, Bytes({0xE3A00000, 0xE2800001, 0xE2822002, 0xEAFFFFFC}, true));
    arm.SetProcessorRegisterValue(LC, 0x100);
    arm.ContinueProcessor();
    bench.Sim->Run(40);
    arm.PauseProcessor();
    ASSERT_TRUE(bench.Sim->ICacheHolds(0x100));
    const int invalidations = bench.Sim->ICacheLineInvalidations();
    const InterfacePtr<ISoftBreakpoint> soft = arm.DebugManager().AddBreakpoint(0, 0x108);
    ASSERT_TRUE(soft);
    ASSERT_TRUE(soft->Enable());
    EXPECT_GT(bench.Sim->ICacheLineInvalidations(), invalidations);
    arm.ContinueProcessor();
    ASSERT_TRUE(PollUntilPaused(arm));
    EXPECT_EQ(Reg(arm, LC), 0x108u);
}

TEST(ARM920TCaches, TheModelsInstructionCacheKeepsAStaleLineUntilInvalidated) {
    Arm920Bench bench;
    bench.Sim->SetControl(0x1005);
    TARM920T& arm = bench.Arm();
    arm.PauseProcessor();
    WriteMem(arm, 0x100, Bytes({0xE3A00000, 0xE2800001, 0xE2822002, 0xEAFFFFFC}, true));
    arm.SetProcessorRegisterValue(LC, 0x100);
    arm.ContinueProcessor();
    bench.Sim->Run(40);
    // The breakpoint written behind the cache's back is never fetched: the core runs on.
    bench.Sim->PokeWord(0x108, TARMv4T::cArmBreakpoint);
    bench.Sim->Run(200);
    EXPECT_FALSE(bench.Sim->InDebugState());
}

TEST(ARM920TCaches, TheTableWalkFollowsSectionsCoarseFineAndTinyPages) {
    Arm920Bench bench;
    bench.Sim->SetControl(0x0001);
    TARM920T& arm = bench.Arm();
    arm.PauseProcessor();
    struct TCase {
        uint32_t Virtual;
        uint32_t Physical, CB, Domain, AP;
    };
    const TCase cCases[] = {
        {0x00000123, 0x00000123, 3, 0, 3},    // section
        {0x00100456, 0x00002456, 2, 1, 0xFF}, // coarse table, small page
        {0x00101234, 0x00001234, 3, 1, 0xFF}, // coarse table, large page
        {0x00200010, 0x00003010, 2, 0, 3},    // fine table, tiny page
        {0x00300000, 0x00300000, 0, 0, 0},    // fault: the address as it is
    };
    for (const TCase& c : cCases) {
        SCOPED_TRACE(c.Virtual);
        uint32_t cb = 9, domain = 9, ap = 9;
        int64_t physical = -1;
        arm.TranslateAddress(c.Virtual, cb, domain, ap, physical);
        EXPECT_EQ(physical, int64_t(c.Physical));
        EXPECT_EQ(cb, c.CB);
        EXPECT_EQ(domain, c.Domain);
        EXPECT_EQ(ap, c.AP);
        uint32_t modelPhysical = 0, modelCb = 0;
        if (c.CB) {
            EXPECT_TRUE(bench.Sim->Translate(c.Virtual, modelPhysical, modelCb));
            EXPECT_EQ(modelPhysical, c.Physical);
        }
    }
    // The MMU and caches are as they were after the physical reads of the walk.
    EXPECT_EQ(bench.Sim->Control(), 0x0001u);
}

TEST_F(ARM920TBoard, PanelShowsTheLiveCoreAndAThumbInstruction) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    TProcessorControllerForm::SetDisassemblerFolder(testing_support::FakesDir());
    auto core = Attach(true);
    TRecording920T& arm = *core->Driver;
    std::unique_ptr<TInstrumentForm> created = arm.CreateInstrumentForm();
    auto* form = dynamic_cast<TARM_BaseInstrumentForm*>(created.get());
    ASSERT_TRUE(form);
    form->AttachDevice(core->Device.get());
    form->UpdateBackgroundPanel();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("  JTag Index: %1").arg(Cores[0]));
    EXPECT_TRUE(form->Timer_Polling->isActive());
    form->Refresh();
    EXPECT_TRUE(form->CheckBox_Running->Checked());
    EXPECT_EQ(form->Label_Edit_PC->text(), QString());

    form->Button_PauseClick();
    form->Refresh();
    EXPECT_FALSE(form->CheckBox_Running->Checked());
    EXPECT_EQ(form->Label_Edit_Instruction->text().size(), 10); // ARM: 8 digits
    // A Thumb stop: two bytes, four digits, and their disassembly.
    WriteMem(arm, 0x200, Bytes({0xE12FFF13}, true));
    WriteMem(arm, 0x300, ThumbBytes({0x46C0, 0x46C0, 0x46C0}, true));
    arm.SetProcessorRegisterValue(3, 0x301);
    arm.SetProcessorRegisterValue(LC, 0x200);
    form->Button_StepClick();
    form->Refresh();
    EXPECT_EQ(form->Label_Edit_PC->text(), QStringLiteral("0x00000300"));
    EXPECT_EQ(form->Label_Edit_Instruction->text(), QStringLiteral("0x46C0"));
    EXPECT_TRUE(form->Label_Edit_Assembler->text().contains(QStringLiteral("mov r8, r8")))
        << form->Label_Edit_Assembler->text().toStdString();
    form->Panel_Main->resize(cRackInstrumentWidth, form->GetInstrumentHeight());
    instrument_test::SaveShot(*form, QStringLiteral("arm920t-panel"));

    form->Button_ResetClick();
    form->Refresh();
    EXPECT_TRUE(form->CheckBox_Reset->Checked());
    EXPECT_EQ(form->Label_Edit_PC->text(), QStringLiteral("0x00000000"));
    form->CheckBox_Polling->SetChecked(false);
    EXPECT_FALSE(form->Timer_Polling->isActive());
    form->CheckBox_Polling->SetChecked(true);
    EXPECT_TRUE(form->Timer_Polling->isActive());
    form->Button_ContinueClick();
    form->Refresh();
    EXPECT_TRUE(form->CheckBox_Running->Checked());
    TProcessorControllerForm::SetDisassemblerFolder(QString());
}

TEST_F(ARM920TBoard, DiagnosticTestsRegistersAndMemory) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto core = Attach(true);
    TRecording920T& arm = *core->Driver;
    arm.PauseProcessor();
    EXPECT_TRUE(arm.RunDiagnostic());
    const QStringList lines = arm.DiagnosticLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Register Test:5"))) << lines.join(u'|').toStdString();
    EXPECT_GT(lines.size(), 6);
    EXPECT_FALSE(lines.join(u'|').contains(QStringLiteral("Fail"))) << lines.join(u'|').toStdString();
}

namespace {

// A driver whose switch out of Thumb state does nothing, so that every entry finds the
// core still in Thumb state.
struct TStuckInThumb : TARM_Generic_920T {
    TStuckInThumb()
        : TARM_Generic_920T(0x0F1F0F0F) {}
    void SwitchToARMState() override {}
};

} // namespace

TEST(ARM920TCore, TheThumbStateFailureIsReportedOnceNotAtEveryPoll) {
    instrument_test::TSimBench<sim::TSimARM920T, TStuckInThumb> bench(std::string("arm920"), false);
    TStuckInThumb& arm = *bench.Instrument->Driver;
    // Thumb 0x300: B 0x300.
    bench.Sim->PokeHalf(0x300, 0xE7FE);
    bench.Sim->SetProgramCounter(0x300, true);
    arm.PauseProcessor();
    EXPECT_EQ(arm.ThumbStateReports(), 1);
    for (int i = 0; i < 4; ++i) {
        arm.DiscardContext();
        EXPECT_TRUE(arm.ProcessorIsPaused());
    }
    EXPECT_EQ(arm.ThumbStateReports(), 1);
    EXPECT_EQ(arm.Messages(), QStringList{QStringLiteral("Target is in Thumb state NOT ARM state.")});
}
