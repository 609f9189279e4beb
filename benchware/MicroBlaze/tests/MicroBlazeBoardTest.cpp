// The MicroBlaze debug driver: its bridge transport against a simulated bridge in this
// process (bit order, field insertion, fill clocks around the core's place in a chain, the
// errors of a bridge that does not answer), and end to end on the MicroBlaze of the
// simulated board in TessaplexSim.so through Chainwarden.so and the cable: registers,
// memory, breakpoints found by sampling the PC, run control and the panel on the live core.
#include <algorithm>
#include <functional>

#include "benchware/MicroBlaze/Korvo_Microblaze_Object.h"
#include "benchware/ProcessorPanels/Form_MicroBlaze.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "sim/SimMicroBlaze.h"

using namespace benchware;

namespace {

using TBench = instrument_test::TSimBench<sim::TSimMicroBlaze, TKorvo_Microblaze_Driver>;

// Passes only if Call throws an Exception whose message contains Text. A call that returns, or a
// message with other words, is recorded as a non-fatal failure, so the rest of the test still
// runs. An exception of another type is not caught here.
void ExpectError(const std::function<void()>& Call, const char* Text) {
    try {
        Call();
        ADD_FAILURE() << "no error; expected " << Text;
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String(Text))) << e.Message().toStdString();
    }
}

// Bit 0 is the lowest bit of the first byte, so bit 24 is the lowest bit of byte 3 and bit 10 is
// bit 2 of byte 1.
bool FrameBit(const TKorvo_Microblaze_Driver& Driver, int32_t Bit) {
    return (Driver.FrameBuffer()[size_t(Bit / 8)] >> (Bit % 8) & 1) != 0;
}

} // namespace

TEST(MicroBlazeTransport, FramesGoOutInBitOrderAndFieldsGoInMostSignificantFirst) {
    TBench bench;
    TKorvo_Microblaze_Driver& driver = *bench.Instrument->Driver;
    driver.SetContinueWait(nullptr);
    // A 6-bit command: one byte scan under instruction 2, the length 6 under 3, the start
    // and two polls under 4: five DR scans, and the bridge takes it as a command.
    const int scans = bench.Sim->LastDrScan().Count;
    const uint8_t command[1] = {4};
    driver.BridgeSend(command, 0, 6);
    // One data scan, one length scan and three scans for the start and the polls make 1 + 1 + 3 =
    // 5. The count is a difference because attaching the driver may already have scanned.
    EXPECT_EQ(bench.Sim->LastDrScan().Count - scans, 5);
    ASSERT_FALSE(bench.Sim->Commands().empty());
    EXPECT_EQ(bench.Sim->Commands().back(), 4u);
    // Nine bits take two byte scans.
    const int more = bench.Sim->LastDrScan().Count;
    driver.BridgeSend(command, 0, 9);
    // Only the data part grows with the length: 2 + 1 + 3 = 6.
    EXPECT_EQ(bench.Sim->LastDrScan().Count - more, 6);

    // A 16-bit field at 24 of a 42-bit frame: value bit 15 at frame bit 24; from bit 42
    // on the frame is cleared, below the field it stays.
    uint8_t ones[8];
    // Starting from all ones shows each bit that InsertField clears as well as the bits it has to
    // leave alone.
    std::fill(std::begin(ones), std::end(ones), 0xFF);
    driver.LoadFrame(ones, 7);
    driver.InsertField(16, 24, 0xA5C3, 42);
    for (int32_t bit = 0; bit < 64; ++bit) {
        // For a field of 16 bits at 24, frame bit 24 maps to value bit 39 - 24 = 15 and frame bit
        // 39 to value bit 0. Bits 40 and 41 lie behind the field but inside the 42-bit frame, so
        // they keep their ones.
        const bool expected =
            bit < 24 || (bit >= 40 && bit < 42) || (bit >= 24 && bit < 40 && (0xA5C3 >> (39 - bit) & 1));
        EXPECT_EQ(FrameBit(driver, bit), expected) << bit;
    }
    EXPECT_EQ(driver.FrameText(4), u"1111"_qs);
    // 0x58 is 01011000; read backwards it is 00011010, which is 0x1A.
    EXPECT_EQ(TKorvo_Microblaze_Driver::BitReverseByte(0x58), 0x1A);
    // 33 bits are refused although a 64-bit frame has room for them; the next call is refused
    // because 16 bits do not fit a frame of 8.
    ExpectError([&] { driver.InsertField(33, 0, 0, 64); }, "Assertion failure");
    ExpectError([&] { driver.InsertField(16, 0, 0, 8); }, "Assertion failure");
}

TEST(MicroBlazeTransport, OneFillClockEachSideOfTheCoreInTheMiddleOfThreeDevices) {
    sim::TSimTime time{sim::TSimTimeStart::Stepped};
    sim::TSimChain chain;
    for (int i = 0; i < 3; ++i)
        chain.AddDevice(std::make_unique<sim::TSimMicroBlaze>());
    chainwarden_test::TSimChainChannel channel{chain};
    channel.ScanChain();
    ASSERT_EQ(channel.GetDeviceCount(), 3);
    channel.OpenChannel();
    // The moves below name RUN_TEST_IDLE as their starting state, so the chain has to be there
    // first.
    channel.ForceToState(RUN_TEST_IDLE);
    {
        // The block ends the life of core before CloseChannel runs, so the driver is detached
        // while its channel is still open.
        instrument_test::TAttached<TKorvo_Microblaze_Driver> core(InterfacePtr<IJTagChannel>(&channel), 1);
        TKorvo_Microblaze_Driver& driver = *core.Driver;
        driver.SetContinueWait(nullptr);
        channel.LoadIR_In(4, 1);
        channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        // The count is taken after the move into SHIFT_DR and compared before the move out, so
        // that only the shift itself is measured.
        const uint64_t before = chain.ClockCount();
        EXPECT_EQ(driver.BitShift(u"000"_qs).size(), 3);
        // Three data bits plus one bypass bit for each neighbour make five clocks. The string that
        // came back has only three characters, so the fill bits are not handed to the caller.
        EXPECT_EQ(chain.ClockCount() - before, 5u);
        channel.MoveFromStateToState(SHIFT_DR, RUN_TEST_IDLE);

        // Only the middle core is reached, and reached right.
        driver.PauseProcessor();
        EXPECT_TRUE(driver.ProcessorIsPaused());
        // The cast holds because each device in this chain was added as a TSimMicroBlaze.
        auto& middle = static_cast<sim::TSimMicroBlaze&>(chain.Device(1));
        EXPECT_TRUE(middle.Halted());
        EXPECT_FALSE(static_cast<sim::TSimMicroBlaze&>(chain.Device(0)).Halted());
        EXPECT_FALSE(static_cast<sim::TSimMicroBlaze&>(chain.Device(2)).Halted());
        // The value is checked in the model and then through the driver. A write and a read that
        // both swapped bits in the same way would agree with each other, but not with the model.
        ASSERT_TRUE(driver.SetProcessorRegisterValue(7, 0x89ABCDEF));
        EXPECT_EQ(middle.Register(7), 0x89ABCDEFu);
        EXPECT_EQ(driver.GetProcessorRegisterValue(7), 0x89ABCDEFu);
    }
    channel.CloseChannel();
}

TEST(MicroBlazeTransport, ABridgeThatDoesNotAnswerAndAStepThatDoesNotSettleAreErrors) {
    TBench bench;
    TKorvo_Microblaze_Driver& driver = *bench.Instrument->Driver;
    driver.SetContinueWait(nullptr);
    driver.PauseProcessor();
    bench.Sim->SetForcedRunState(3);
    ExpectError([&] { driver.SingleStepProcessor(); }, "did not settle");
    // The forced state is lifted before the register accesses, which need a core that answers
    // normally.
    bench.Sim->SetForcedRunState(-1);
    // The register gets a known value before the bridge stalls, so that the last read can show
    // that the failed command changed nothing and that the driver still works after the error.
    ASSERT_TRUE(driver.SetProcessorRegisterValue(3, 0x55));
    bench.Sim->SetStalled(true);
    ExpectError([&] { driver.GetProcessorRegisterValue(3); }, "did not finish debug command 4");
    bench.Sim->SetStalled(false);
    EXPECT_EQ(driver.GetProcessorRegisterValue(3), 0x55u);

    // Without a channel nothing is read as 0.
    TKorvo_Microblaze_Driver alone;
    ExpectError([&] { alone.GetProcessorRegisterValue(3); }, "no JTAG channel");
    // Memory buffers hold one byte in each uint32_t element, so four elements are four bytes.
    uint32_t bytes[4] = {};
    // The memory path stops at a different check from the register path, hence the other message.
    ExpectError([&] { alone.ReadMemory(0, bytes, 0, 4); }, "no device");
}

TEST(MicroBlazeTransport, AnAllZeroStatusIsRepairedByPausingAndContinuing) {
    TBench bench;
    TKorvo_Microblaze_Driver& driver = *bench.Instrument->Driver;
    driver.SetContinueWait(nullptr);
    bench.Sim->SetStatusLost();
    // A count is kept instead of an iterator, because commands recorded later can make the vector
    // reallocate.
    const size_t commands = bench.Sim->Commands().size();
    // This single query triggers the whole repair: it finds the lost status, pauses, continues and
    // then answers for the running core.
    EXPECT_TRUE(driver.ProcessorIsRunning());
    EXPECT_FALSE(bench.Sim->Halted()) << "paused and let run again";
    const std::vector<uint32_t>& sent = bench.Sim->Commands();
    // The search starts behind the commands sent before the query, so an earlier command 1 cannot
    // satisfy it.
    EXPECT_NE(std::find(sent.begin() + std::ptrdiff_t(commands), sent.end(), 1u), sent.end())
        << "control frames went out";
    const uint32_t pc = bench.Sim->Pc();
    // The core has to be back in its idle loop, whose two instructions are at LoopAddress and the
    // word after it.
    EXPECT_TRUE(pc >= sim::TSimMicroBlaze::LoopAddress && pc <= sim::TSimMicroBlaze::LoopAddress + 4) << pc;
}

namespace {

// Attaches a driver to the MicroBlaze of the simulated board for each test and offers memory
// helpers that work in big-endian words. SoftClocks gives the simulator's clock count, so tests
// can compare what operations cost or prove that one caused no traffic.
class MicroBlazeBoard : public instrument_test::SimBoard {
protected:
    void SetUp() override {
        // The variable is set before the base set-up and removed only after the base tear-down, so
        // it holds for the whole life of the board.
        qputenv(sim::SimSoftDevicesVariable, "MICROBLAZE");
        SimBoard::SetUp();
        // An ASSERT in the base only returns from the base function, so its failure has to be
        // asked for here. After this return Core and Clocks are still null, and Driver() must not
        // be used.
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        Index = IndexOf(sim::TSimMicroBlaze::Idcode);
        ASSERT_GE(Index, 0);
        Core = std::make_unique<instrument_test::TAttached<TKorvo_Microblaze_Driver>>(Channel, Index);
        Core->Driver->SetContinueWait(nullptr);
        Clocks = reinterpret_cast<TTessaplexSim_SoftChainClocks>(
            GetProcAddress(Simulator(), "TessaplexSim_SoftChainClocks"));
        // GetProcAddress gives null for a name the module does not export; without this check
        // SoftClocks would call through it.
        ASSERT_TRUE(Clocks);
    }
    void TearDown() override {
        // Core was built on the base's Channel, so it goes before the base tears down.
        Core.reset();
        SimBoard::TearDown();
        qunsetenv(sim::SimSoftDevicesVariable);
    }
    TKorvo_Microblaze_Driver& Driver() { return *Core->Driver; }
    // Only differences between two readings are meaningful to the tests.
    uint64_t SoftClocks() {
        uint64_t clocks = 0;
        EXPECT_EQ(Clocks(0, &clocks), 0);
        return clocks;
    }
    std::vector<uint32_t> Read(uint32_t Address, int32_t Count) {
        // 0xDEAD does not fit a byte, so an element that ReadMemory left untouched cannot pass for
        // data.
        std::vector<uint32_t> bytes(size_t(Count), 0xDEAD);
        EXPECT_TRUE(Driver().ReadMemory(0, bytes.data(), Address, Count));
        return bytes;
    }
    // Stores each word with its highest byte first: 0x01020304 becomes 1, 2, 3, 4. A failing
    // ASSERT leaves only this helper; the calling test goes on.
    void WriteWords(uint32_t Address, std::initializer_list<uint32_t> Words) {
        std::vector<uint32_t> bytes;
        for (uint32_t word : Words)
            for (int b = 0; b < 4; ++b)
                bytes.push_back(word >> (24 - 8 * b) & 0xFF);
        ASSERT_TRUE(Driver().WriteMemory(0, bytes.data(), Address, int32_t(bytes.size())));
    }
    // The inverse of WriteWords: the byte at the lowest address becomes the top of the word.
    uint32_t Word(uint32_t Address) {
        const std::vector<uint32_t> b = Read(Address, 4);
        return b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3];
    }

    int32_t Index = -1;
    std::unique_ptr<instrument_test::TAttached<TKorvo_Microblaze_Driver>> Core;
    TTessaplexSim_SoftChainClocks Clocks = nullptr;
};

// Builds an add of an immediate: target in bits 21 and up, source from bit 16, immediate in the
// low half. Addik(6, 6, 1) is 0x30C60001, which adds 1 to r6.
constexpr uint32_t Addik(uint32_t D, uint32_t A, uint32_t Imm) {
    return 0x30000000u | D << 21 | A << 16 | (Imm & 0xFFFF);
}
// The offset counts from the branch itself and is cut to 16 bits: Bri(-8) is 0xB800FFF8, and
// Bri(0) stays where it is.
constexpr uint32_t Bri(int32_t Offset) {
    return 0xB8000000u | (uint32_t(Offset) & 0xFFFF);
}

} // namespace

TEST_F(MicroBlazeBoard, RegistersAndMemoryThroughInsertedInstructions) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    TKorvo_Microblaze_Driver& mb = Driver();
    EXPECT_TRUE(mb.ProcessorIsRunning());
    mb.PauseProcessor();
    ASSERT_TRUE(mb.ProcessorIsPaused());
    const uint32_t pc = mb.GetProcessorRegisterValue(32);
    // The core circles through a loop of two instructions, so the pause can land on either.
    EXPECT_TRUE(pc == sim::TSimMicroBlaze::LoopAddress || pc == sim::TSimMicroBlaze::LoopAddress + 4) << pc;

    // R0, EAR and ESR have no debug register: 0, False, and no traffic.
    const uint64_t before = SoftClocks();
    for (int32_t index : {0, 34, 35}) {
        EXPECT_EQ(mb.GetProcessorRegisterValue(index), 0u);
        EXPECT_FALSE(mb.SetProcessorRegisterValue(index, 5));
    }
    EXPECT_EQ(SoftClocks(), before);
    // Each register gets a value of its own, such as 0x8101F10E for r1, and all are written before
    // the first is read. A write that reached the wrong register would therefore show.
    for (int32_t r = 1; r < 32; ++r)
        ASSERT_TRUE(mb.SetProcessorRegisterValue(r, 0x01010101u * uint32_t(r) ^ 0x8000F00Fu));
    for (int32_t r = 1; r < 32; ++r)
        EXPECT_EQ(mb.GetProcessorRegisterValue(r), 0x01010101u * uint32_t(r) ^ 0x8000F00Fu) << r;
    EXPECT_EQ(mb.GetProcessorRegisterName(33), u"MSR"_qs);
    EXPECT_TRUE(mb.SetProcessorRegisterValue(33, 0x1234)) << "writing the MSR has no effect";

    // Big-endian bytes; 6 bytes at 2 take bytes 2 and 3 of the word at 0 and the word at 4.
    const uint32_t r11 = mb.GetProcessorRegisterValue(11);
    WriteWords(0x3000, {0x01020304, 0x05060708});
    EXPECT_EQ(mb.GetProcessorRegisterValue(11), r11) << "the byte stores put r11 back";
    EXPECT_EQ(Read(0x3002, 6), (std::vector<uint32_t>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Read(0x3001, 1), (std::vector<uint32_t>{2}));
    uint64_t start = SoftClocks();
    Read(0x3002, 6);
    const uint64_t two = SoftClocks() - start;
    start = SoftClocks();
    Read(0x3000, 4);
    // The six bytes from 0x3002 touch the words at 0x3000 and 0x3004. Exact equality also means
    // that a read costs nothing beyond its word fetches.
    EXPECT_EQ(two, 2 * (SoftClocks() - start)) << "two word fetches";
    // Above 64 KiB the address takes an IMM.
    WriteWords(0x00123454, {0xCAFEF00D});
    EXPECT_EQ(Word(0x00123454), 0xCAFEF00Du);
}

TEST_F(MicroBlazeBoard, AWrittenPcIsBranchedToAtContinueWithImmAboveSixtyFourKilobytes) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    TKorvo_Microblaze_Driver& mb = Driver();
    mb.PauseProcessor();
    std::map<uint32_t, uint64_t> costs;
    // The first address fits the 16-bit immediate of a branch, the second does not.
    for (uint32_t at : {0x00002000u, 0x00012000u}) {
        // r5 := 0x1234 + at's page, then a branch to itself.
        WriteWords(at, {Addik(5, 0, at >> 12), Bri(0)});
        // With r5 cleared, the value found later can only come from the program just written.
        ASSERT_TRUE(mb.SetProcessorRegisterValue(5, 0));
        const uint64_t before = SoftClocks();
        ASSERT_TRUE(mb.SetProcessorRegisterValue(32, at));
        EXPECT_EQ(SoftClocks(), before) << "the PC is only kept";
        EXPECT_EQ(mb.GetProcessorRegisterValue(32), at);
        const uint64_t start = SoftClocks();
        mb.ContinueProcessor();
        costs[at] = SoftClocks() - start;
        EXPECT_TRUE(mb.ProcessorIsRunning());
        mb.PauseProcessor();
        // The first instruction has run and the core is held by the branch to itself one word
        // further on.
        EXPECT_EQ(mb.GetProcessorRegisterValue(32), at + 4);
        // The shifted address is 2 for 0x2000 and 0x12 for 0x12000, so the value also tells which
        // of the two programs ran.
        EXPECT_EQ(mb.GetProcessorRegisterValue(5), at >> 12);
    }
    // Two branches each way (the step's and the run's): IMM and BRAI cost more.
    EXPECT_GT(costs[0x00012000u], costs[0x00002000u]);
}

TEST_F(MicroBlazeBoard, ABreakpointIsCaughtBySamplingThePcAndStepAndResetFollow) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    TKorvo_Microblaze_Driver& mb = Driver();
    mb.PauseProcessor();
    // r6 += 1; r7 += 1; back.
    WriteWords(0x2000, {Addik(6, 6, 1), Addik(7, 7, 1), Bri(-8)});
    ASSERT_TRUE(mb.SetProcessorRegisterValue(6, 0));
    ASSERT_TRUE(mb.SetProcessorRegisterValue(7, 0));
    ASSERT_TRUE(mb.SetProcessorRegisterValue(32, 0x2000));
    const InterfacePtr<ISoftBreakpoint> breakpoint = Core->Device->AddSoftBreakpoint(0, 0x2004);
    ASSERT_TRUE(breakpoint);
    // Enable is what puts the break word into memory; the next line reads it back.
    ASSERT_TRUE(breakpoint->Enable());
    EXPECT_EQ(Word(0x2004), TKorvo_Microblaze_Driver::cBreakInstruction);

    mb.ContinueProcessor();
    EXPECT_TRUE(mb.ProcessorIsPaused()) << "the samples found the core on its breakpoint";
    EXPECT_EQ(mb.GetProcessorRegisterValue(32), 0x2004u);
    // The add at 0x2000 ran once and the one at 0x2004 not at all, so the core stopped before the
    // replaced instruction.
    EXPECT_EQ(mb.GetProcessorRegisterValue(6), 1u);
    EXPECT_EQ(mb.GetProcessorRegisterValue(7), 0u);

    EXPECT_TRUE(Core->Device->RemoveSoftBreakpoint(0, 0x2004));
    EXPECT_EQ(Word(0x2004), Addik(7, 7, 1));
    // Where the word is no longer the branch to itself, nothing is written back.
    EXPECT_FALSE(mb.RemoveSoftBreakpoint(0, 0x2004, 0x12345678));
    // Had the refused removal written anyway, 0x12345678 would be here.
    EXPECT_EQ(Word(0x2004), Addik(7, 7, 1));

    mb.SingleStepProcessor();
    // With the original word back, the step runs the add at 0x2004 and stops on the branch at
    // 0x2008.
    EXPECT_EQ(mb.GetProcessorRegisterValue(32), 0x2008u);
    EXPECT_EQ(mb.GetProcessorRegisterValue(7), 1u);
    mb.RunSteps(2);
    // The first step takes the branch back to 0x2000 and the second runs the add there, which
    // brings r6 to 2.
    EXPECT_EQ(mb.GetProcessorRegisterValue(32), 0x2004u);
    EXPECT_EQ(mb.GetProcessorRegisterValue(6), 2u);

    mb.ResetProcessor();
    EXPECT_TRUE(mb.ProcessorIsPaused());
    EXPECT_EQ(mb.GetProcessorRegisterValue(32), 0u);
    EXPECT_EQ(mb.GetProcessorRegisterValue(6), 0u);
    mb.SingleStepProcessor();
    // The word at address 0 is a branch to the loop, so one step from reset arrives there.
    EXPECT_EQ(mb.GetProcessorRegisterValue(32), sim::TSimMicroBlaze::LoopAddress);
}

TEST_F(MicroBlazeBoard, ThePanelShowsTheLiveCore) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto form = Core->Form<TMicroBlaze_ControllerForm>();
    form->show();
    form->RefreshProcessorStatus();
    EXPECT_TRUE(form->CheckBox_Running->Checked());
    // While the core runs there is no PC to show, so the field stays empty.
    EXPECT_TRUE(form->Label_Edit_PC->text().isEmpty());
    form->Button_PauseClick();
    form->RefreshProcessorStatus();
    EXPECT_FALSE(form->CheckBox_Running->Checked());
    const QString pc = form->Label_Edit_PC->text();
    EXPECT_TRUE(pc == u"0x00000100"_qs || pc == u"0x00000104"_qs) << pc.toStdString();
    // The expected word depends on where the pause landed: at 0x100 it is the add of 1 to r3, at
    // 0x104 the branch back by 4.
    EXPECT_EQ(form->Label_Edit_Instruction->text(),
              pc == u"0x00000100"_qs ? u"0x30630001"_qs : u"0xB800FFFC"_qs);
    EXPECT_TRUE(form->Label_Edit_Assembler->text().isEmpty());
    form->Button_StepClick();
    form->RefreshProcessorStatus();
    // Each step in the two-instruction loop leads to the other address, so the PC has to change.
    EXPECT_NE(form->Label_Edit_PC->text(), pc);
    form->Button_ResetClick();
    form->RefreshProcessorStatus();
    EXPECT_TRUE(form->CheckBox_Reset->Checked()) << "paused at PC 0";
    EXPECT_EQ(form->Label_Edit_PC->text(), u"0x00000000"_qs);
    // This is the branch to 0x100 that stands at address 0.
    EXPECT_EQ(form->Label_Edit_Instruction->text(), u"0xB8080100"_qs);
    instrument_test::SaveShot(*form, QStringLiteral("microblaze-live"));
    form->Button_ContinueClick();
    form->RefreshProcessorStatus();
    EXPECT_TRUE(form->CheckBox_Running->Checked());
    EXPECT_FALSE(form->CheckBox_Reset->Checked());
}

TEST(MicroBlazeDrivers, TheGroupMakesOneDriver) {
    int32_t count = 0;
    ASSERT_EQ(MicroBlaze_GetDriverCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    // Starting from null makes the check below prove that the call filled the pointer.
    IKorvoDriver* driver = nullptr;
    ASSERT_EQ(MicroBlaze_GetDriver(0, &driver), S_OK);
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->GetDeviceName(), u"MICROBLAZE"_qs);
    EXPECT_EQ(driver->GetIdCode(), 0x1001C473u);
    EXPECT_FALSE(driver->LittleEndian());
    // The indices run from 0 to 35: r0 to r31, then the PC at 32, MSR at 33, and EAR and ESR at 34
    // and 35.
    EXPECT_EQ(driver->GetProcessorRegisterCount(), 36);
    EXPECT_EQ(driver->GetRegisterIndex_SP(), 29);
    // The caller owns the driver it was given and has to destroy it.
    DestroyKorvoDriver(driver);
}
