// The MRW80 driver end to end on an MRW80 core of the simulated board in TessaplexSim.so,
// reached through Chainwarden.so's soft-device channel and the simulated cable: the
// substitution texts, every register, memory and I/O ports, run control and breakpoints,
// the self-test on a healthy core and on faulty ones, and the controller panel.
#include <QTest>

#include "benchware/MRW80/Korvo_Base80_Object.h"
#include "benchware/ProcessorPanels/Form_80.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/workspace/RT_Workspace.h"
#include "sim/SimMRW80.h"
#include "testing/FakeWorkspace.h"

using namespace benchware;
using TReg = TKorvo_Base80::TRegister;

namespace {

// Gives each test an attached, paused core on the simulated board, with two knobs that make
// register or memory bits stick. The helpers turn driver calls into values and check on the way
// that the driver accepted them.
class MRW80Board : public instrument_test::SimBoard {
protected:
    void SetUp() override {
        // Set before the base class brings the board up, so that the choice of core is already in
        // place by then.
        qputenv(sim::SimSoftDevicesVariable, "MRW80");
        SimBoard::SetUp();
        // After an early return Core is null and SimIndex is -1, so a test body must not use
        // Driver() or Device() above its RUN_IN_CHILD_PROCESS_IF_LOADED line.
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        Core = Attach<TKorvo_MRW80A_D>(sim::TSimMRW80::Idcode);
        ASSERT_TRUE(Core);
        Device().PauseProcessor();
        SetStuckRegisterBit = reinterpret_cast<TTessaplexSim_SetCoreStuckRegisterBit>(
            GetProcAddress(Simulator(), "TessaplexSim_SetCoreStuckRegisterBit"));
        SetStuckBit = reinterpret_cast<TTessaplexSim_SetCoreStuckBit>(
            GetProcAddress(Simulator(), "TessaplexSim_SetCoreStuckBit"));
        ASSERT_TRUE(SetStuckRegisterBit && SetStuckBit);
        // The core's place on the simulator's chain: the only one with a register knob.
        for (int32_t device = 0; device < 32 && SimIndex < 0; ++device)
            if (SetStuckRegisterBit(0, device, 0, -1, 0) == 0) SimIndex = device;
        // The search passes bit -1, which elsewhere in these tests releases a stuck bit, so it
        // leaves no fault behind. A result of 0 marks the place that accepted the call.
        ASSERT_GE(SimIndex, 0);
    }
    void TearDown() override {
        // The driver and device are let go while the board still exists; the base class takes the
        // board down next.
        Core.reset();
        SimBoard::TearDown();
        qunsetenv(sim::SimSoftDevicesVariable);
    }
    TKorvo_MRW80A_D& Driver() { return *Core->Driver; }
    IKorvoDevice& Device() { return *Core->Device; }
    // A TRegister value serves directly as the register index, which holds because this driver's
    // mask includes all 25 registers.
    uint32_t Get(TReg R) { return Driver().GetProcessorRegisterValue(R); }
    void Set(TReg R, uint32_t V) { EXPECT_TRUE(Driver().SetProcessorRegisterValue(R, V)) << R; }
    std::vector<uint32_t> Read(int32_t Space, int64_t Address, int32_t Count) {
        // The driver stores bytes of at most 0xFF, so an element it failed to fill still reads
        // 0xDEAD and shows up in a comparison.
        std::vector<uint32_t> units(size_t(Count), 0xDEAD);
        EXPECT_TRUE(Driver().ReadMemory(Space, units.data(), Address, Count)) << Space << " " << Address;
        return units;
    }
    // Units is a copy because the driver takes a writable buffer, and a write to the I/O ports
    // stores back into it.
    void Write(int32_t Space, int64_t Address, std::vector<uint32_t> Units) {
        EXPECT_TRUE(Driver().WriteMemory(Space, Units.data(), Address, int32_t(Units.size())))
            << Space << " " << Address;
    }
    // A snapshot in index order, compared before and after a self-test to show that the core was
    // left as it was.
    std::vector<uint32_t> Registers() {
        std::vector<uint32_t> values;
        for (int32_t r = 0; r < Driver().GetProcessorRegisterCount(); ++r)
            values.push_back(Get(TReg(r)));
        return values;
    }

    std::unique_ptr<instrument_test::TAttached<TKorvo_MRW80A_D>> Core;
    TTessaplexSim_SetCoreStuckRegisterBit SetStuckRegisterBit = nullptr;
    TTessaplexSim_SetCoreStuckBit SetStuckBit = nullptr;
    int32_t SimIndex = -1;
};

QString Bits(uint32_t Value) {
    return QStringLiteral("%1").arg(Value, 32, 2, QLatin1Char('0'));
}

} // namespace

// The four texts cover each instruction length once: four, two, one and three bytes, with the
// codes 11, 01, 00 and 10.
TEST(MRW80Driver, SubstitutionTextsCarryTheLengthAndTheOperandLowByteFirst) {
    EXPECT_EQ(TKorvo_Base80::InstructionText(TKorvo_Base80::cLD_IX_nn, 0x1234), u"11"_qs + Bits(0xDD213412));
    EXPECT_EQ(TKorvo_Base80::InstructionText(TKorvo_Base80::cLD_A_n, 5), u"01"_qs + Bits(0x3E05));
    EXPECT_EQ(TKorvo_Base80::InstructionText(TKorvo_Base80::cEXX, 0), u"00"_qs + Bits(0xD9));
    EXPECT_EQ(TKorvo_Base80::InstructionText(TKorvo_Base80::cLD_mem_A, 0x0001), u"10"_qs + Bits(0x320100));
    // This driver has no device. Names and widths come from tables and still work, and the memory
    // calls must answer false before they reach the point where a missing device raises.
    TKorvo_MRW80A_D driver;
    EXPECT_EQ(driver.GetProcessorRegisterCount(), 25);
    EXPECT_EQ(driver.GetProcessorRegisterName(12), u"A'"_qs);
    EXPECT_EQ(driver.GetProcessorRegisterWidth(TKorvo_Base80::eRegister_IX), 16u);
    // Index 25 is one past the last register and gets the fallback width of 8.
    EXPECT_EQ(driver.GetProcessorRegisterWidth(25), 8u);
    uint32_t unit = 0;
    EXPECT_FALSE(driver.ReadMemory(0, &unit, 0, 1)); // no channel
    EXPECT_FALSE(driver.WriteMemory(1, &unit, 0, 1));
}

TEST(MRW80Driver, TheEightBitCoresOfferRunControlDebuggingAndTheProcessorMenu) {
    TKorvo_MRW80A_D mrw80;
    struct TCase {
        const char* Query;
        bool Supported;
    };
    const TCase cases[] = {
        {"SPROC", true},
        {"PROC", false},
        {"", true},
        {"Action=PauseProcessor", true},
        {"Action=ShowViewer", true},
        {"Action=ProcessorMenu", true},
        {"Action=ChooseAndDownload", false},
        {"Action=ConfigureJTAGIdMapping", false},
        {"Action=ShowConfiguration", false},
    };
    for (const TCase& c : cases) {
        // Supports takes a non-const char*, so each query is copied into a writable array.
        QByteArray query(c.Query);
        EXPECT_EQ(mrw80.Supports(query.data()) != 0, c.Supported) << c.Query;
    }
}

TEST_F(MRW80Board, EveryRegisterIsWrittenAndReadBack) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    // Known bytes in the scratch word, which the F, AF, F', IX and IY moves overwrite for a while;
    // the checks after the loop show that they came back.
    Write(0, 0, {0x5A, 0xA5});
    Set(TKorvo_Base80::eRegister_SP, 0x8000);
    for (int32_t r = 0; r < 25; ++r) {
        const TReg reg = TReg(r);
        // SP is left out of the loop because it is the witness: LoadAF sets it to 0 for the POP,
        // and it must still read 0x8000 at the end.
        if (reg == TKorvo_Base80::eRegister_SP) continue;
        const uint32_t value = Driver().GetProcessorRegisterWidth(r) == 16
                                   ? 0x1357u * uint32_t(r + 1) & 0xFFFF
                                   : (0x35u + 11u * uint32_t(r)) & 0xFF;
        // Word registers get multiples of 0x1357, so PC (index 2) gets 0x3A05; byte registers go
        // up by 11, so B (index 6) gets 0x35 + 66 = 0x77. Each is read back at once, since a later
        // pair such as BC overwrites halves that were set earlier.
        Set(reg, value);
        EXPECT_EQ(Get(reg), value) << Driver().GetProcessorRegisterName(r).toStdString();
    }
    // The scratch word at 0 and 1 and SP hold their values through it all.
    EXPECT_EQ(Read(0, 0, 2), (std::vector<uint32_t>{0x5A, 0xA5}));
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_SP), 0x8000u);

    // AF is A high, F low: the view 0x4412 (F 0x44, A 0x12) reads 0x1244.
    Set(TKorvo_Base80::eRegister_A, 0x12);
    Set(TKorvo_Base80::eRegister_F, 0x44);
    EXPECT_EQ(Driver().ReadDebugRegister(TKorvo_Base80::cDebug_AF), 0x4412u);
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_AF), 0x1244u);
    // F written with A kept.
    Set(TKorvo_Base80::eRegister_A, 0x80);
    // Writing F runs through POP AF, which loads A as well, so the 0x80 set just before shows
    // whether A was carried along.
    Set(TKorvo_Base80::eRegister_F, 0x55);
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_A), 0x80u);
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_F), 0x55u);
    // The pairs are their halves.
    Set(TKorvo_Base80::eRegister_BC, 0xBEEF);
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_B), 0xBEu);
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_C), 0xEFu);
    Set(TKorvo_Base80::eRegister_IX, 0x4321);
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_IX), 0x4321u);
    EXPECT_EQ(Read(0, 0, 2), (std::vector<uint32_t>{0x5A, 0xA5}));
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_SP), 0x8000u);
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_A), 0x80u);
    // Depth 0 means that each save has been left again; one still open would keep later calls from
    // saving and reloading A.
    EXPECT_EQ(Driver().ASaveDepth(), 0);
    EXPECT_FALSE(Driver().SetProcessorRegisterValue(25, 1));
    EXPECT_EQ(Driver().GetProcessorRegisterValue(-1), 0u);
}

TEST_F(MRW80Board, MemoryAndPortsAtTheirEdges) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    // HL and A are what the transfers borrow: HL for the port's start address, A for the I/O
    // instructions.
    Set(TKorvo_Base80::eRegister_HL, 0x2468);
    Set(TKorvo_Base80::eRegister_A, 0x33);
    Write(0, 0, {1, 2, 3});
    // The last range that fits: 0xFFFD + 3 is exactly 0x10000.
    Write(2, 0xFFFD, {0xFD, 0xFE, 0xFF});
    // Code and Data are the same memory.
    EXPECT_EQ(Read(2, 0, 3), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(Read(0, 0xFFFD, 3), (std::vector<uint32_t>{0xFD, 0xFE, 0xFF}));
    uint32_t units[2] = {};
    // One byte too many, as 0xFFFF + 2 is 0x10001. The next call names a space that does not
    // exist, whose size is 0.
    EXPECT_FALSE(Driver().ReadMemory(0, units, 0xFFFF, 2));
    EXPECT_FALSE(Driver().WriteMemory(3, units, 0, 1));
    // The I/O ports through OUT and IN.
    Write(1, 0xFE, {0x11, 0x22});
    EXPECT_EQ(Read(1, 0xFE, 2), (std::vector<uint32_t>{0x11, 0x22}));
    // Ports 0xFE and 0xFF were the last two; 0xFF + 2 is 0x101 and passes the space's 0x100.
    EXPECT_FALSE(Driver().ReadMemory(1, units, 0xFF, 2));
    // What the moves borrowed is back.
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_HL), 0x2468u);
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_A), 0x33u);

    // Reads of a running core leave it running; writes leave it paused.
    Write(0, 0x200, {0x00, 0x18, 0xFD}); // NOP; JR -3
    // The jump at 0x201 counts from 0x203, so -3 leads back to 0x200 and the core stays in this
    // loop while its memory is read.
    Set(TKorvo_Base80::eRegister_PC, 0x200);
    Device().ContinueProcessor();
    EXPECT_EQ(Read(0, 0x200, 3), (std::vector<uint32_t>{0x00, 0x18, 0xFD}));
    EXPECT_TRUE(Device().ProcessorIsRunning());
    Write(0, 0x300, {0x42});
    EXPECT_TRUE(Device().ProcessorIsPaused());
    EXPECT_EQ(Driver().ASaveDepth(), 0);
}

TEST_F(MRW80Board, RunningProgramHitsABreakpointStepsAndContinues) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    Write(0, 0x100, {0x3C, 0x18, 0xFD}); // 0x100: INC A; 0x101: JR 0x100
    Set(TKorvo_Base80::eRegister_PC, 0x100);
    Set(TKorvo_Base80::eRegister_A, 0);
    Device().ContinueProcessor();
    // Placed under the running program, which goes on running into it.
    const uint32_t replaced = Driver().InsertSoftBreakpoint(0, 0x101);
    EXPECT_EQ(replaced, 0x18u);
    // Both states are right here: the loop reaches 0x101 within an instruction or two, so the core
    // may already have stopped.
    EXPECT_TRUE(Device().ProcessorIsRunning() || Device().ProcessorIsPaused());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Device().ProcessorIsPaused() != 0; }, 5000));
    // The core stops with PC on the breakpoint itself, not behind it, so execution can go on from
    // there once the old byte is back.
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_PC), 0x101u);
    EXPECT_TRUE(Driver().RemoveSoftBreakpoint(0, 0x101, replaced));
    EXPECT_EQ(Read(0, 0x101, 1)[0], 0x18u);
    // The byte is 0x18 again and not the breakpoint opcode, so the removal is refused and 0x99 is
    // not written.
    EXPECT_FALSE(Driver().RemoveSoftBreakpoint(0, 0x101, 0x99));
    EXPECT_EQ(Read(0, 0x101, 1)[0], 0x18u);
    // Only the code space takes breakpoints.
    Write(1, 0x10, {0x77});
    EXPECT_EQ(Driver().InsertSoftBreakpoint(1, 0x10), 0u);
    EXPECT_EQ(Read(1, 0x10, 1)[0], 0x77u);
    EXPECT_FALSE(Driver().RemoveSoftBreakpoint(1, 0x10, 0));

    // How often the loop ran is unknown, so A is read now and compared relative to this value; the
    // mask below covers INC A going from 0xFF to 0.
    const uint32_t a = Get(TKorvo_Base80::eRegister_A);
    Device().SingleStepProcessor(); // JR
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_PC), 0x100u);
    Device().SingleStepProcessor(); // INC A
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_PC), 0x101u);
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_A), (a + 1) & 0xFF);
    Device().ContinueProcessor();
    EXPECT_TRUE(Device().ProcessorIsRunning());
    Device().PauseProcessor();
}

TEST_F(MRW80Board, SelfTestPassesAHealthyCoreAndReportsFaultsLeavingTheCoreAsItWas) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    // Memory around the tested stretch, and the registers, as the user left them.
    std::vector<uint32_t> memory(0x180);
    for (size_t i = 0; i < memory.size(); ++i)
        memory[i] = (i * 3 + 1) & 0xFF;
    // The 0x180 bytes run from 0xF0 to 0x26F and so enclose the tested stretch on both sides; a
    // stray write next to it would show as well.
    Write(0, 0xF0, memory);
    Set(TKorvo_Base80::eRegister_SP, 0x9000);
    Set(TKorvo_Base80::eRegister_I, 0x3C);
    const std::vector<uint32_t> registers = Registers();

    // Without a workspace the result still comes back.
    Driver().SetDiagnosticSeed(1234);
    EXPECT_TRUE(Driver().RunDiagnostic());
    const QStringList healthy = Driver().DiagnosticLines();
    EXPECT_EQ(healthy.first(), u"Random Seed: 1234"_qs);
    EXPECT_EQ(healthy.filter(u"Register Test:"_qs).size(), 5);
    EXPECT_EQ(healthy.filter(u"Memory Test:"_qs).size(), 20);
    // Addresses are logged with four hex digits, so those from 0x100 to 0x163 all begin with 01.
    // Twenty such lines mean that each memory round succeeded, which the search for "Fail" could
    // not show, as memory errors are worded differently.
    EXPECT_EQ(healthy.filter(u"Successful Read Back  Addr: 01"_qs).size(), 20);
    EXPECT_TRUE(healthy.filter(u"Fail"_qs).isEmpty()) << healthy.join(u'\n').toStdString();
    EXPECT_EQ(Registers(), registers);
    EXPECT_EQ(Get(TKorvo_Base80::eRegister_I), 0x3Cu);
    EXPECT_EQ(Read(0, 0xF0, 0x180), memory);
    // The same seed, the same run.
    EXPECT_TRUE(Driver().RunDiagnostic());
    EXPECT_EQ(Driver().DiagnosticLines(), healthy);

    // A stuck bit of B: failure lines for it, in the workspace's Output panel too, and the
    // registers as they read before.
    const auto workspace = InterfacePtr<IWorkspace>(new testing_support::TFakeWorkspace);
    // A borrowed pointer to the fake, used to read its output lines; workspace holds the object
    // and has to outlive it.
    auto* output = static_cast<testing_support::TFakeWorkspace*>(workspace.Get());
    rt_workspace_testing::SetWorkspaceOverride(workspace);
    ASSERT_EQ(SetStuckRegisterBit(0, SimIndex, sim::TSimMRW80::RegB, 0, 1), 0);
    // Taken after the fault is set, because B now reads with bit 0 at 1 and the earlier snapshot
    // may no longer match.
    const std::vector<uint32_t> stuck = Registers();
    EXPECT_FALSE(Driver().RunDiagnostic());
    const QStringList lines = Driver().DiagnosticLines();
    EXPECT_FALSE(lines.filter(u"  Failed ToWrite/Read Register: B    TestData: "_qs).isEmpty())
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(output->OutputLines, lines);
    EXPECT_EQ(Registers(), stuck);
    // Bit -1 releases the register, so that the memory part below starts without this fault.
    ASSERT_EQ(SetStuckRegisterBit(0, SimIndex, sim::TSimMRW80::RegB, -1, 0), 0);
    rt_workspace_testing::SetWorkspaceOverride(nullptr);

    // Cells that lose bit 2: the memory test says where, and only 0x100..0x163 is touched.
    for (uint32_t address = 0x100; address <= 0x163; ++address)
        ASSERT_EQ(SetStuckBit(0, SimIndex, address, 2, 0), 0);
    // Read with the fault in place, so it holds what the cells can return; a snapshot from before
    // could differ in bit 2 and fail for that reason alone.
    const std::vector<uint32_t> before = Read(0, 0xF0, 0x180);
    Driver().SetDiagnosticSeed(std::nullopt);
    EXPECT_FALSE(Driver().RunDiagnostic());
    EXPECT_FALSE(Driver().DiagnosticLines().filter(u"Unexpected Memory  Addr: 01"_qs).isEmpty());
    EXPECT_EQ(Read(0, 0xF0, 0x180), before);
    for (uint32_t address = 0x100; address <= 0x163; ++address)
        ASSERT_EQ(SetStuckBit(0, SimIndex, address, -1, 0), 0);
    EXPECT_EQ(Driver().ASaveDepth(), 0);
}

TEST_F(MRW80Board, PanelShowsTheLiveCore) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    // The values are set before the form is shown, so the first display must already have them. F
    // appears under Status, as hex, decimal and two binary nibbles: 0x81 is 129 and 1000-0001.
    Set(TKorvo_Base80::eRegister_A, 0x3F);
    Set(TKorvo_Base80::eRegister_F, 0x81);
    Set(TKorvo_Base80::eRegister_SP, 0xFFF0);
    Set(TKorvo_Base80::eRegister_PC, 0x1234);
    auto form = Core->Form<TMrw80Form>();
    const auto text = [&](const char* Name) {
        auto* label = form->findChild<TInstrumentLabel*>(QLatin1String(Name));
        // A missing label gives a text that no check expects, so the test fails with a readable
        // message and does not dereference null.
        return label ? label->text().trimmed() : QStringLiteral("<none>");
    };
    form->show();
    EXPECT_EQ(text("Label_Edit_PC"), u"0x1234"_qs);
    EXPECT_EQ(text("Label_Edit_SP"), u"0xFFF0"_qs);
    EXPECT_EQ(text("Label_Edit_Status"), u"0x81 - 129 - 1000-0001"_qs);
    EXPECT_EQ(text("Label_Edit_A"), u"0x3F - 63 - 0011-1111"_qs);
    instrument_test::SaveShot(*form, u"mrw80-live"_qs);

    // Polling follows the core until the box is cleared.
    auto* polling = form->findChild<TInstrumentCheckBox*>(u"CheckBox_Polling"_qs);
    ASSERT_TRUE(polling);
    EXPECT_TRUE(polling->Checked());
    Device().ResetProcessor();
    // The reset goes to the device, not to the form, so only polling can bring the new PC into the
    // label; hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("Label_Edit_PC") == u"0x0000"_qs; }, 5000));
    EXPECT_TRUE(form->findChild<TInstrumentCheckBox*>(u"CheckBox_Reset"_qs)->Checked());
    QTest::mouseClick(polling, Qt::LeftButton);
    EXPECT_FALSE(polling->Checked());
    // PC is now 0x55, but with polling off the label must still show 0x0000 after the wait.
    Set(TKorvo_Base80::eRegister_PC, 0x55);
    QTest::qWait(600);
    EXPECT_EQ(text("Label_Edit_PC"), u"0x0000"_qs);
    form->hide();
}
