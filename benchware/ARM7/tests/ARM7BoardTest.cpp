// The ARM7 debug driver end to end on the simulated board of TessaplexSim.so: ARM7TDMI
// cores on the hard-device chain (little-endian, big-endian and one whose data-bus scan
// chain is stuck) and a CoreMP7 on the soft-device chain, reached through Chainwarden.so's
// channels and the simulated cable. Programs are written into the core's RAM through the
// driver and run, stopped, stepped and caught at breakpoints.
#include <gtest/gtest.h>

#include "benchware/ARM7/Device_ActelMP7_Driver.h"
#include "benchware/ARM7/Discrete_Generic_ARM7_Driver.h"
#include "benchware/ARM7/Form_ARM.h"
#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/tests/ArmTestPrograms.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "sim/SimARM7.h"

using namespace benchware;

namespace {

constexpr uint32_t cArm7Idcode = sim::TSimARM7::IdcodeARM7TDMI & 0x0FFFFFFF;

// A driver bound to the device record of a core on a channel.
template <class TDriver> struct TCore {
    TCore(const InterfacePtr<IJTagChannel>& Channel, int32_t Index, TDriver* ADriver)
        : Driver(ADriver)
        , Device(std::make_unique<chainwarden::TKorvoDevice>(ADriver)) {
        Device->SetJTagChannel(Channel);
        Device->SetJTagIndex(Index);
    }
    ~TCore() {
        Device->DropDriver();
        DestroyKorvoDriver(Driver);
        Device.reset();
    }
    TDriver* Driver;
    std::unique_ptr<chainwarden::TKorvoDevice> Device;
};

class ARM7Board : public instrument_test::SimBoard {
protected:
    void SetUp() override {
        qputenv(sim::SimHardDevicesVariable, "ARM7TDMI,ARM7TDMI_BE,ARM7TDMI_STUCK,ARM7TDMI_NODEBUG");
        qputenv(sim::SimSoftDevicesVariable, "COREMP7");
        SimBoard::SetUp();
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        // The board switches its lines to the chain of the channel opened first; the drivers
        // open theirs for every access, so neither stays open between the tests' steps.
        Channel->CloseChannel();
        Hard = Port()->GetJTagChannel_Hard();
        ASSERT_TRUE(Hard);
        ASSERT_TRUE(Hard->OpenChannel());
        Hard->ForceToState(RUN_TEST_IDLE);
        Hard->CloseChannel();
        for (int32_t i = 0; i < Hard->GetDeviceCount(); ++i)
            if (Hard->GetDevice(i)->GetIdCodeFromDevice() == cArm7Idcode) Arms.push_back(i);
        ASSERT_EQ(Arms.size(), 4u);
    }
    void TearDown() override {
        Hard = nullptr;
        // The fixture closes the channel it opened.
        if (Channel) Channel->OpenChannel();
        SimBoard::TearDown();
    }
    enum TWhich { LittleCore, BigCore, StuckCore, DeafCore };
    std::unique_ptr<TCore<TGenericARM7>> Attach(TWhich Which) {
        return std::make_unique<TCore<TGenericARM7>>(Hard, Arms[size_t(Which)], new TGenericARM7(0x0F1F0F0F));
    }

    InterfacePtr<IJTagChannel> Hard;
    std::vector<int32_t> Arms;
};

using arm_test::PollUntilPaused;
using arm_test::Program;
using arm_test::ReadMem;
using arm_test::ThumbProgram;
using arm_test::WriteMem;

constexpr int32_t LC = TARM_BaseDriver::cRegister_LC;
constexpr int32_t PC = TARM_BaseDriver::cRegister_PC;
constexpr int32_t CPSR = TARM_BaseDriver::cRegister_CPSR;
constexpr int32_t TBIT = TARM_BaseDriver::cRegister_TBIT;

} // namespace

TEST_F(ARM7Board, HaltsAndReadsAndWritesEveryRegisterAndMemoryInBothByteOrders) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    for (TWhich which : {LittleCore, BigCore}) {
        SCOPED_TRACE(which == LittleCore ? "little-endian" : "big-endian");
        auto core = Attach(which);
        TARM_BaseDriver& arm = *core->Driver;
        const bool little = which == LittleCore;
        EXPECT_EQ(arm.LittleEndian() != 0, little);

        // Running the counter loop after power-up; stopped by the pause.
        EXPECT_TRUE(arm.ProcessorIsRunning());
        arm.PauseProcessor();
        EXPECT_TRUE(arm.ProcessorIsPaused());
        const uint32_t lc = arm.GetProcessorRegisterValue(LC);
        EXPECT_TRUE(lc >= 4 && lc <= 0xC) << lc;
        EXPECT_EQ(arm.GetProcessorRegisterValue(PC), lc + 8);
        EXPECT_EQ(arm.GetProcessorRegisterValue(1), sim::TSimARM7::CounterAddress);
        // The loop's count is in memory too, as the core stored it.
        const uint32_t count = arm.GetProcessorRegisterValue(0);
        const std::vector<uint32_t> stored = ReadMem(arm, sim::TSimARM7::CounterAddress, 4);
        const uint32_t storedWord = little ? stored[0] | stored[1] << 8 | stored[2] << 16 | stored[3] << 24
                                           : stored[3] | stored[2] << 8 | stored[1] << 16 | stored[0] << 24;
        EXPECT_TRUE(storedWord == count || storedWord + 1 == count) << storedWord << " " << count;

        // Every register that takes a value keeps it; TBIT takes none.
        for (int32_t i = 0; i < TARM_BaseDriver::cRegisterCount; ++i) {
            if (i == PC || i == LC || i == CPSR || i == TBIT || i == TARM_BaseDriver::cRegister_SPSR)
                continue;
            const uint32_t value = 0x10000000u + uint32_t(i) * 0x01010101u;
            EXPECT_TRUE(arm.SetProcessorRegisterValue(i, value));
            EXPECT_EQ(arm.GetProcessorRegisterValue(i), value)
                << arm.GetProcessorRegisterName(i).toStdString();
        }
        // Nothing written later reached them: the low registers and the banks of the
        // modes other than the current (SVC) and user ones.
        for (int32_t i = 0; i < TARM_BaseDriver::cRegisterCount; ++i) {
            if (i > 7 && i < 30) continue;
            EXPECT_EQ(arm.GetProcessorRegisterValue(i), 0x10000000u + uint32_t(i) * 0x01010101u) << i;
        }
        arm.SetProcessorRegisterValue(CPSR, 0x600000D3);
        EXPECT_EQ(arm.GetProcessorRegisterValue(CPSR), 0x600000D3u);
        arm.SetProcessorRegisterValue(TARM_BaseDriver::cRegister_SPSR, 0x80000010);
        EXPECT_EQ(arm.GetProcessorRegisterValue(TARM_BaseDriver::cRegister_SPSR), 0x80000010u);
        EXPECT_EQ(arm.GetProcessorRegisterValue(29), 0x80000010u); // SPSR_SVC: the current mode's
        arm.SetProcessorRegisterValue(TBIT, 1);
        EXPECT_EQ(arm.GetProcessorRegisterValue(TBIT), 0u);
        arm.SetProcessorRegisterValue(LC, 0x40);
        EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x40u);
        EXPECT_EQ(arm.GetProcessorRegisterValue(PC), 0x48u);
        arm.SetProcessorRegisterValue(PC, 0x80);
        EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x80u);
        EXPECT_EQ(arm.GetProcessorRegisterValue(47), 0u);

        // Memory in every alignment the block transfer knows: head bytes, words, tail bytes.
        std::vector<uint32_t> pattern;
        for (uint32_t i = 0; i < 23; ++i)
            pattern.push_back((i * 37 + 5) & 0xFF);
        WriteMem(arm, 0x2001, pattern);
        EXPECT_EQ(ReadMem(arm, 0x2001, 23), pattern);
        EXPECT_EQ(ReadMem(arm, 0x2004, 4), std::vector<uint32_t>(pattern.begin() + 3, pattern.begin() + 7));
        EXPECT_EQ(ReadMem(arm, 0x2002, 3), std::vector<uint32_t>(pattern.begin() + 1, pattern.begin() + 4));
        EXPECT_EQ(ReadMem(arm, 0x2001, 5), std::vector<uint32_t>(pattern.begin(), pattern.begin() + 5));

        // A word that the core loads itself shows the byte order: LDR R7,[R8] stepped.
        WriteMem(arm, 0x3000, {0x11, 0x22, 0x33, 0x44});
        WriteMem(arm, 0x100, Program({0xE5987000}, little));
        arm.SetProcessorRegisterValue(8, 0x3000);
        arm.SetProcessorRegisterValue(LC, 0x100);
        arm.SingleStepProcessor();
        EXPECT_EQ(arm.GetProcessorRegisterValue(7), little ? 0x44332211u : 0x11223344u);
        EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x104u);
        // Halfwords through a soft breakpoint at an odd (Thumb) address.
        EXPECT_EQ(arm.InsertSoftBreakpoint(0, 0x3001), little ? 0x2211u : 0x1122u);
        EXPECT_EQ(ReadMem(arm, 0x3000, 2),
                  little ? (std::vector<uint32_t>{0xFE, 0xE7}) : (std::vector<uint32_t>{0xE7, 0xFE}));
        EXPECT_TRUE(arm.RemoveSoftBreakpoint(0, 0x3001, little ? 0x2211u : 0x1122u));
        EXPECT_EQ(ReadMem(arm, 0x3000, 4), (std::vector<uint32_t>{0x11, 0x22, 0x33, 0x44}));

        EXPECT_FALSE(arm.ReadMemory(1, pattern.data(), 0, 4));
    }
}

TEST_F(ARM7Board, SoftAndHardBreakpointsStopTheRunningProgramAndStepsFollowIt) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto core = Attach(LittleCore);
    TARM_BaseDriver& arm = *core->Driver;
    arm.PauseProcessor();
    // 0x100 MOV R0,#0; 0x104 ADD R0,R0,#1; 0x108 ADD R2,R2,#2; 0x10C B 0x104
    WriteMem(arm, 0x100, Program({0xE3A00000, 0xE2800001, 0xE2822002, 0xEAFFFFFC}, true));
    arm.SetProcessorRegisterValue(2, 0);
    arm.SetProcessorRegisterValue(LC, 0x100);

    TDeviceDebugManager& debug = arm.DebugManager();
    const InterfacePtr<ISoftBreakpoint> soft = debug.AddBreakpoint(0, 0x108);
    ASSERT_TRUE(soft);
    ASSERT_TRUE(soft->Enable());
    EXPECT_EQ(soft->GetReplaced(), 0xE2822002u);
    arm.ContinueProcessor();
    EXPECT_TRUE(arm.Running());
    ASSERT_TRUE(PollUntilPaused(arm));
    EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x108u);
    EXPECT_EQ(arm.GetProcessorRegisterValue(0), 1u);

    // Sitting on its own breakpoint, the core neither runs nor steps.
    arm.ContinueProcessor();
    EXPECT_FALSE(arm.Running());
    arm.SingleStepProcessor();
    EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x108u);

    // Without the breakpoint: an add, the branch back, the other add.
    ASSERT_TRUE(soft->Disable());
    debug.ReleaseBreakpoint(soft);
    arm.SingleStepProcessor();
    EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x10Cu);
    EXPECT_EQ(arm.GetProcessorRegisterValue(2), 2u);
    arm.SingleStepProcessor();
    EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x104u);
    arm.SingleStepProcessor();
    EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x108u);
    EXPECT_EQ(arm.GetProcessorRegisterValue(0), 2u);

    // A hardware breakpoint on the fetch at 0x10C.
    const InterfacePtr<IHardBreakpoint> hard = debug.GetNewHardBreakpoint();
    ASSERT_TRUE(hard);
    hard->SetAddress(0x10C);
    ASSERT_TRUE(hard->Enable());
    arm.ContinueProcessor();
    ASSERT_TRUE(PollUntilPaused(arm));
    EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x10Cu);
    EXPECT_EQ(arm.GetProcessorRegisterValue(2), 4u);

    // A step over a condition that fails runs nothing: MOVEQ R9,#1 with Z clear.
    WriteMem(arm, 0x200, Program({0x03A09001}, true));
    arm.SetProcessorRegisterValue(CPSR, 0x000000D3);
    arm.SetProcessorRegisterValue(9, 0);
    arm.SetProcessorRegisterValue(LC, 0x200);
    arm.SingleStepProcessor();
    EXPECT_EQ(arm.GetProcessorRegisterValue(9), 0u);
    EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x204u);

    // Halting a running core: the pause sees it stop and both units are off afterwards.
    ASSERT_TRUE(hard->Disable());
    arm.SetProcessorRegisterValue(LC, 0x104);
    arm.ContinueProcessor();
    EXPECT_FALSE(arm.ProcessorIsPaused());
    arm.PauseProcessor();
    EXPECT_TRUE(arm.ProcessorIsPaused());
    const uint32_t stop = arm.GetProcessorRegisterValue(LC);
    EXPECT_TRUE(stop >= 0x104 && stop <= 0x10C) << stop;
    arm.ContinueProcessor();
    EXPECT_TRUE(arm.ProcessorIsRunning());

    // Reset: stopped at 0 in system mode with cleared registers.
    arm.ResetProcessor();
    EXPECT_TRUE(arm.ProcessorIsReset());
    EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0u);
    EXPECT_EQ(arm.GetProcessorRegisterValue(5), 0u);
    EXPECT_EQ(arm.GetProcessorRegisterValue(CPSR) & 0x1F, 0x1Fu);
}

namespace {

// The demo counter's main as arm-none-eabi-gcc -O2 -mcpu=arm7tdmi -marm builds it: the count's
// line (0xB8..0xD8) takes count % 12 with a long multiply and loads a banner byte, the rounds'
// line (0xDC..0xE4) loads, adds and stores; count lies at 0x8000, rounds at 0x8004.
constexpr uint32_t cMain = 0xA4, cCountLine = 0xB8, cRoundsLine = 0xDC, cBanner = 0xFC;
constexpr uint32_t cCount = 0x8000, cRounds = 0x8004;
constexpr std::initializer_list<uint32_t> cMainWords = {
    0xE52DE004, 0xE59F103C, 0xE59F403C, 0xE59F003C, 0xE59FE03C, 0xE5912000, 0xE083529E, 0xE1A031A3,
    0xE0833083, 0xE0422103, 0xE591C000, 0xE7D43002, 0xE083300C, 0xE5813000, 0xE5903000, 0xE2833001,
    0xE5803000, 0xEAFFFFF2, cCount,     cBanner,    cRounds,    0xAAAAAAAB};
constexpr char cBannerText[] = "Arm7 counter";

uint32_t WordAt(TARM_BaseDriver& Arm, uint32_t Address) {
    const std::vector<uint32_t> bytes = ReadMem(Arm, Address, 4);
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
}

} // namespace

// The debugger's way through a program, as its session does it with two breakpoints: run to
// one, step off it (its word put back, one step, the breakpoint written again) and run to the
// other, round after round; and a round stepped instruction by instruction. Every stop is the
// breakpoint's address and the counters in memory are the program's own.
TEST_F(ARM7Board, BreakpointsInACompiledLoopStopTheCoreOnThemRoundAfterRound) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto core = Attach(LittleCore);
    TARM_BaseDriver& arm = *core->Driver;
    IKorvoDevice& device = *core->Device;
    arm.PauseProcessor();
    WriteMem(arm, cMain, Program(cMainWords, true));
    std::vector<uint32_t> banner(cBannerText, cBannerText + sizeof cBannerText);
    banner.resize(16, 0);
    WriteMem(arm, cBanner, banner);
    WriteMem(arm, cCount, Program({100, 0}, true));
    // As the start-up code leaves them: the stack at the top of the RAM, R3 past the zeroed data.
    arm.SetProcessorRegisterValue(13, sim::TSimARM7::RamSize);
    arm.SetProcessorRegisterValue(3, cRounds + 4);
    arm.SetProcessorRegisterValue(LC, cMain);

    const auto place = [&](uint32_t Address) {
        const InterfacePtr<ISoftBreakpoint> point = device.AddSoftBreakpoint(0, Address);
        return point && point->Enable();
    };
    const auto stepOff = [&] {
        const uint32_t at = arm.GetProcessorRegisterValue(LC);
        const bool placed = device.GetSoftBreakpointAtAddress(0, at) != nullptr;
        if (placed) device.RemoveSoftBreakpoint(0, at);
        arm.SingleStepProcessor();
        return !placed || place(at);
    };
    const auto runToStop = [&] {
        arm.ContinueProcessor();
        for (int i = 0; i < 64; ++i)
            if (arm.ProcessorIsPaused()) return arm.GetProcessorRegisterValue(LC);
        return 0xFFFFFFFFu;
    };
    uint32_t count = 100, rounds = 0;
    const auto counted = [&] {
        EXPECT_EQ(WordAt(arm, cCount), count);
        EXPECT_EQ(WordAt(arm, cRounds), rounds);
    };
    ASSERT_TRUE(place(cCountLine));
    ASSERT_TRUE(place(cRoundsLine));
    ASSERT_EQ(runToStop(), cCountLine);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        counted();
        ASSERT_TRUE(stepOff());
        ASSERT_EQ(runToStop(), cRoundsLine);
        count += uint32_t(cBannerText[count % (sizeof cBannerText - 1)]);
        counted();
        // A step from the breakpoint, then on round the loop to the first one.
        ASSERT_TRUE(stepOff());
        EXPECT_EQ(arm.GetProcessorRegisterValue(LC), cRoundsLine + 4);
        ASSERT_EQ(runToStop(), cCountLine);
        ++rounds;
    }

    // A round in single steps, lifted off each breakpoint it passes.
    counted();
    for (uint32_t expected = cCountLine + 4; expected <= cCountLine + 0x30; expected += 4) {
        ASSERT_TRUE(stepOff());
        ASSERT_EQ(arm.GetProcessorRegisterValue(LC), expected);
    }
    ASSERT_TRUE(stepOff());
    EXPECT_EQ(arm.GetProcessorRegisterValue(LC), cCountLine);
    count += uint32_t(cBannerText[count % (sizeof cBannerText - 1)]);
    ++rounds;
    counted();
    EXPECT_EQ(arm.GetProcessorRegisterValue(13), sim::TSimARM7::RamSize - 4) << "main's one push";
    EXPECT_EQ(arm.GetProcessorRegisterValue(CPSR) & 0x1F, 0x13u) << "no exception was taken";
}

TEST_F(ARM7Board, ThumbStateIsEnteredSteppedCaughtAndLeft) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto core = Attach(LittleCore);
    TARM_BaseDriver& arm = *core->Driver;
    arm.PauseProcessor();
    // ARM 0x200: BX R3 to Thumb 0x300: MOVS R4,#5; ADDS R4,#1; B 0x302; BX R5 to ARM 0x400.
    WriteMem(arm, 0x200, Program({0xE12FFF13}, true));
    WriteMem(arm, 0x300, ThumbProgram({0x2405, 0x3401, 0xE7FD, 0x4728}, true));
    WriteMem(arm, 0x400, Program({0xE3A06007}, true));
    arm.SetProcessorRegisterValue(3, 0x301);
    arm.SetProcessorRegisterValue(5, 0x400);
    arm.SetProcessorRegisterValue(LC, 0x200);
    arm.SingleStepProcessor();
    EXPECT_EQ(arm.GetProcessorRegisterValue(TBIT), 1u);
    EXPECT_TRUE(arm.ProcessorIsUsingReducedInstructionSet());
    EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x300u);
    EXPECT_EQ(arm.GetProcessorRegisterValue(PC), 0x304u);
    arm.SingleStepProcessor();
    EXPECT_EQ(arm.GetProcessorRegisterValue(4), 5u);
    EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x302u);

    // Registers in Thumb state: the low ones directly, the high ones through ARM state.
    EXPECT_NE(arm.GetProcessorRegisterValue(CPSR) & 0x20, 0u);
    arm.SetProcessorRegisterValue(6, 0x66);
    arm.SetProcessorRegisterValue(9, 0x99);
    EXPECT_EQ(arm.GetProcessorRegisterValue(6), 0x66u);
    EXPECT_EQ(arm.GetProcessorRegisterValue(9), 0x99u);
    EXPECT_EQ(arm.GetProcessorRegisterValue(27), 0u);
    EXPECT_EQ(arm.GetProcessorRegisterValue(3), 0x301u);
    // Memory in Thumb state goes through ARM state and back.
    EXPECT_EQ(ReadMem(arm, 0x300, 4), (std::vector<uint32_t>{0x05, 0x24, 0x01, 0x34}));
    EXPECT_EQ(arm.GetProcessorRegisterValue(TBIT), 1u);

    // A Thumb soft breakpoint on the branch; the catcher takes the Thumb pattern on a poll.
    const InterfacePtr<ISoftBreakpoint> soft = arm.DebugManager().AddBreakpoint(0, 0x305);
    ASSERT_TRUE(soft);
    ASSERT_TRUE(soft->Enable());
    EXPECT_EQ(soft->GetReplaced(), 0xE7FDu);
    arm.ContinueProcessor();
    ASSERT_TRUE(PollUntilPaused(arm));
    EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x304u);
    EXPECT_EQ(arm.GetProcessorRegisterValue(4), 6u);
    ASSERT_TRUE(soft->Disable());
    arm.DebugManager().ReleaseBreakpoint(soft);
    EXPECT_EQ(ReadMem(arm, 0x304, 2), (std::vector<uint32_t>{0xFD, 0xE7}));

    // Out through BX R5.
    arm.SetProcessorRegisterValue(LC, 0x306);
    EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x306u);
    arm.SingleStepProcessor();
    EXPECT_EQ(arm.GetProcessorRegisterValue(TBIT), 0u);
    EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x400u);
    arm.SingleStepProcessor();
    EXPECT_EQ(arm.GetProcessorRegisterValue(6), 7u);
}

TEST_F(ARM7Board, DiagnosticsPassOnAHealthyCoreAndFailOnAStuckDataBus) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto healthy = Attach(LittleCore);
    healthy->Driver->PauseProcessor();
    EXPECT_TRUE(healthy->Driver->RunDiagnostic());
    const QStringList lines = healthy->Driver->DiagnosticLines();
    EXPECT_EQ(
        lines.filter(QStringLiteral("Failed")).size() + lines.filter(QStringLiteral("Unexpected")).size(), 0)
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.first(), QStringLiteral("Register Test:1"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Passed [Memory addr=$1000 length=128]")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Passed [Memory addr=3 length=1]")));

    auto stuck = Attach(StuckCore);
    stuck->Driver->PauseProcessor();
    EXPECT_FALSE(stuck->Driver->RunDiagnostic());
    const QStringList failed = stuck->Driver->DiagnosticLines();
    EXPECT_TRUE(failed.filter(QStringLiteral("  Failed ToWrite/Read Register: R1   TestData: ")).size() > 0)
        << failed.join(u'\n').toStdString();
    EXPECT_TRUE(failed.last().startsWith(QStringLiteral("Fail [Memory addr=0 length=12]")) ||
                failed.last() == QStringLiteral("!!!!Unexpected exception!!!!"))
        << failed.last().toStdString();
    // Memory that cannot be read is an error, never zeros.
    std::vector<uint32_t> buffer(8, 0xAA);
    LongBool read = -1;
    EXPECT_NE(stuck->Driver->Raw_ReadMemory(0, buffer.data(), 0, 8, &read), S_OK);
    EXPECT_EQ(buffer, std::vector<uint32_t>(8, 0xAA));
}

TEST_F(ARM7Board, FailedHaltsAndAbortedAccessesAreErrors) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    // A core that never enters debug state: the pause says so rather than settle a PC.
    auto deaf = Attach(DeafCore);
    EXPECT_NE(deaf->Driver->Raw_PauseProcessor(), S_OK);

    // Memory outside the RAM aborts the access: an error, the buffer untouched, and the
    // core stopped where it was with its registers as they were.
    auto core = Attach(LittleCore);
    TARM_BaseDriver& arm = *core->Driver;
    arm.PauseProcessor();
    arm.SetProcessorRegisterValue(0, 0x1234);
    arm.SetProcessorRegisterValue(CPSR, 0x200000D3);
    const uint32_t lc = arm.GetProcessorRegisterValue(LC);
    std::vector<uint32_t> buffer(8, 0xAA);
    LongBool done = -1;
    EXPECT_NE(arm.Raw_ReadMemory(0, buffer.data(), 0x100000, 8, &done), S_OK);
    EXPECT_EQ(buffer, std::vector<uint32_t>(8, 0xAA));
    EXPECT_NE(arm.Raw_WriteMemory(0, buffer.data(), 0x100001, 3, &done), S_OK);
    EXPECT_TRUE(arm.ProcessorIsPaused());
    EXPECT_EQ(arm.GetProcessorRegisterValue(0), 0x1234u);
    EXPECT_EQ(arm.GetProcessorRegisterValue(CPSR), 0x200000D3u);
    EXPECT_EQ(arm.GetProcessorRegisterValue(LC), lc);
    EXPECT_EQ(ReadMem(arm, 0x2000, 4).size(), 4u);
}

TEST_F(ARM7Board, CoreMP7OnTheSoftChainIsFoundAndDebugged) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    // The driver table makes a new CoreMP7 driver on every call.
    IKorvoDriver* first = nullptr;
    IKorvoDriver* second = nullptr;
    ASSERT_EQ(ActelMP7_GetDriver(0, &first), S_OK);
    ASSERT_EQ(ActelMP7_GetDriver(0, &second), S_OK);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetIdCode(), 0x0F1F005Fu);
    DestroyKorvoDriver(first);
    DestroyKorvoDriver(second);
    IKorvoDriver* none = reinterpret_cast<IKorvoDriver*>(1);
    EXPECT_NE(ActelMP7_GetDriver(1, &none), S_OK);
    EXPECT_EQ(none, nullptr);

    const int32_t index = IndexOf(sim::TSimARM7::IdcodeCoreMP7);
    ASSERT_GE(index, 0);
    TCore<TActelM7> core(Channel, index, new TActelM7(TActelM7::cIdCode));
    TARM_BaseDriver& arm = *core.Driver;
    arm.PauseProcessor();
    EXPECT_TRUE(arm.ProcessorIsPaused());
    WriteMem(arm, 0x500, {1, 2, 3, 4, 5});
    EXPECT_EQ(ReadMem(arm, 0x500, 5), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    arm.ContinueProcessor();
    EXPECT_TRUE(arm.ProcessorIsRunning());
}

TEST(ARM7Drivers, IdentityAndSupportsAnswers) {
    TGenericARM7 generic(0x0F1F0F0F);
    TActelM7 actel(TActelM7::cIdCode);
    struct TCase {
        const char* Query;
        bool Generic, Actel;
    };
    const TCase cases[] = {
        {"PROC", true, false},
        {"SPROC", false, true},
        {"ToolchainName=borvale arm", true, true},
        {"ToolchainName=Other", false, false},
        {"Action=PauseProcessor", true, true},
        {"Action=ProcessorMenu", true, true},
    };
    for (const TCase& c : cases) {
        QByteArray query(c.Query);
        EXPECT_EQ(generic.Supports(query.data()) != 0, c.Generic) << c.Query;
        EXPECT_EQ(actel.Supports(query.data()) != 0, c.Actel) << c.Query;
    }
    EXPECT_EQ(generic.GetDeviceName(), QStringLiteral("GenericARM7Device"));
    EXPECT_EQ(actel.GetFamilyName(), QStringLiteral("COREMP7"));
    EXPECT_EQ(generic.GetProcessorRegisterName(12), QStringLiteral("R12/IP"));
    EXPECT_EQ(generic.GetProcessorRegisterShortName(46), QStringLiteral("SPSR_FIQ"));
    EXPECT_EQ(generic.GetProcessorRegisterName(47), QString());
    EXPECT_EQ(generic.GetMemorySpaceSize(0), 0xFFFFFF00);
    // Without a device nothing is touched and reads answer 0.
    EXPECT_EQ(generic.GetProcessorRegisterValue(3), 0u);
    // The two generic entries differ only in their IDCODE.
    EXPECT_EQ(generic.GetIdCode(), 0x0F1F0F0Fu);
    EXPECT_EQ(TGenericARM7(0).GetDeviceName(), generic.GetDeviceName());
}

TEST(ARM7Drivers, ConditionCodes) {
    // N Z C V in bits 31..28.
    EXPECT_TRUE(TARM_BaseDriver::ConditionPasses(13, 0x40000000));  // LE with Z
    EXPECT_TRUE(TARM_BaseDriver::ConditionPasses(13, 0x50000000));  // LE with Z and V
    EXPECT_FALSE(TARM_BaseDriver::ConditionPasses(13, 0x90000000)); // N == V, Z clear
    EXPECT_TRUE(TARM_BaseDriver::ConditionPasses(12, 0x90000000));  // GT
    EXPECT_TRUE(TARM_BaseDriver::ConditionPasses(8, 0x20000000));   // HI
    EXPECT_FALSE(TARM_BaseDriver::ConditionPasses(15, 0));
    // Every code under every flag combination, against the simulated core's own table.
    for (uint32_t cond = 0; cond < 16; ++cond)
        for (uint32_t flags = 0; flags < 16; ++flags) {
            const uint32_t psr = flags << 28 | 0xD3;
            EXPECT_EQ(TARM_BaseDriver::ConditionPasses(cond, psr), sim::TSimARM7::ConditionPasses(cond, psr))
                << "condition " << cond << " with NZCV " << flags;
        }
}

// A step over MOVcc R9,#1 for every condition and flag combination: the instruction runs
// (R9 becomes 1) exactly when the core's condition table says it does, the step always ends
// on the next instruction and the flags stay as they were.
TEST_F(ARM7Board, SteppingAConditionalInstructionFollowsTheCoreForEveryCodeAndFlags) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto core = Attach(LittleCore);
    TARM_BaseDriver& arm = *core->Driver;
    arm.PauseProcessor();
    ASSERT_TRUE(arm.ProcessorIsPaused());
    for (uint32_t cond = 0; cond < 16; ++cond) {
        WriteMem(arm, 0x200, Program({cond << 28 | 0x03A09001}, true));
        for (uint32_t flags = 0; flags < 16; ++flags) {
            SCOPED_TRACE(testing::Message() << "condition " << cond << " with NZCV " << flags);
            const uint32_t psr = flags << 28 | 0xD3;
            arm.SetProcessorRegisterValue(CPSR, psr);
            arm.SetProcessorRegisterValue(9, 0);
            arm.SetProcessorRegisterValue(LC, 0x200);
            arm.SingleStepProcessor();
            EXPECT_EQ(arm.GetProcessorRegisterValue(9), sim::TSimARM7::ConditionPasses(cond, psr) ? 1u : 0u);
            EXPECT_EQ(arm.GetProcessorRegisterValue(LC), 0x204u);
            EXPECT_EQ(arm.GetProcessorRegisterValue(CPSR) & 0xF0000000, psr & 0xF0000000);
            if (HasFailure()) return; // one fault is enough to show
        }
    }
}

namespace {

// Records the register writes a breakpoint makes.
class TRecordingICE : public TNonRefCountedObject<IARMEmbeddedICEImpl> {
public:
    void BeginICEAccess() override { ++Opened; }
    void EndICEAccess() override { --Opened; }
    void WriteICERegister(uint32_t Index, uint32_t Value) override {
        if (Fail) throw Exception(QStringLiteral("scan failed"));
        Writes.push_back({Index, Value});
    }
    void ReadICERegister(uint32_t, uint32_t& Value) override { Value = 0; }

    std::vector<std::pair<uint32_t, uint32_t>> Writes;
    int Opened = 0;
    bool Fail = false;
};

} // namespace

TEST(ARM7HardBreakpoint, EnableProgramsTheUnitOffFirstAndOnLastDisableSwitchesItOff) {
    TRecordingICE ice;
    const InterfacePtr<IHardBreakpoint> unit1 = TARMHardBreakpointPoint::ForUnit(&ice, 1);
    // A new point, and the upper halves of what it is given.
    EXPECT_EQ(unit1->GetAddress(), 0);
    EXPECT_EQ(unit1->GetHardwareValue3(), 0xFFFFFFFF);
    unit1->SetAddress(0x1'0000'1235);
    EXPECT_EQ(unit1->GetAddress(), 0x1234);
    unit1->SetHardwareValue4(0x1'0000'0100); // ENABLE already set
    unit1->SetHardwareValue5(0xFFFFFFF7);
    unit1->Reset();
    EXPECT_EQ(unit1->GetAddress(), 0);
    EXPECT_EQ(unit1->GetHardwareValue4(), 0x100);
    unit1->SetAddress(0x1234);
    ASSERT_TRUE(unit1->Enable());
    const std::vector<std::pair<uint32_t, uint32_t>> enable{
        {20, 0}, {17, 0}, {16, 0x1234}, {19, 0xFFFFFFFF}, {18, 0}, {21, 0xFFFFFFF7}, {20, 0x100}};
    EXPECT_EQ(ice.Writes, enable);
    ice.Writes.clear();
    ASSERT_TRUE(unit1->Disable());
    EXPECT_EQ(ice.Writes, (std::vector<std::pair<uint32_t, uint32_t>>{{20, 0}}));
    EXPECT_EQ(ice.Opened, 0);
    // A failed write closes the access and comes back as an error.
    ice.Fail = true;
    LongBool done = 0;
    EXPECT_NE(unit1->Raw_Enable(&done), S_OK);
    EXPECT_EQ(ice.Opened, 0);
    EXPECT_EQ(unit1->GetAddress(), 0x1234);
}

TEST_F(ARM7Board, ControllerPanelShowsTheCoreAndDrivesIt) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto core = Attach(LittleCore);
    TARM_BaseDriver& arm = *core->Driver;
    std::unique_ptr<TInstrumentForm> created = arm.CreateInstrumentForm();
    auto* form = dynamic_cast<TARM_ControllerForm*>(created.get());
    ASSERT_TRUE(form);
    form->AttachDevice(core->Device.get());
    form->UpdateBackgroundPanel();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("  JTag Index: %1").arg(Arms[0]));
    // The core has no boundary-scan description: no viewer button.
    EXPECT_TRUE(form->Button_ShowPinsPanel->isHidden());
    EXPECT_TRUE(form->Timer_Polling->isActive());

    // Running after power-up: the lamp on, no values.
    form->Refresh();
    EXPECT_TRUE(form->CheckBox_Running->Checked());
    EXPECT_EQ(form->Label_Edit_PC->text(), QString());

    form->Button_PauseClick();
    form->Refresh();
    EXPECT_FALSE(form->CheckBox_Running->Checked());
    const uint32_t lc = arm.GetProcessorRegisterValue(LC);
    EXPECT_EQ(form->Label_Edit_PC->text(),
              QStringLiteral("0x") + QString::number(lc, 16).toUpper().rightJustified(8, u'0'));
    EXPECT_EQ(form->Label_Edit_SP->text().size(), 10);
    EXPECT_EQ(form->Label_Edit_Instruction->text().size(), 10); // ARM: 8 digits

    // In Thumb state two bytes, four digits.
    WriteMem(arm, 0x200, Program({0xE12FFF13}, true));
    WriteMem(arm, 0x300, ThumbProgram({0x2405, 0x3401, 0x46C0, 0x46C0, 0x46C0}, true));
    arm.SetProcessorRegisterValue(3, 0x301);
    arm.SetProcessorRegisterValue(LC, 0x200);
    form->Button_StepClick();
    form->Refresh();
    EXPECT_EQ(form->Label_Edit_Instruction->text().size(), 6);
    EXPECT_EQ(form->Label_Edit_PC->text(), QStringLiteral("0x00000300"));
    instrument_test::SaveShot(*form, QStringLiteral("ARM_ControllerForm"));

    form->Button_ResetClick();
    form->Refresh();
    EXPECT_TRUE(form->CheckBox_Reset->Checked());
    EXPECT_EQ(form->Label_Edit_PC->text(), QStringLiteral("0x00000000"));

    // Polling off stops the timer; on again restarts it.
    form->CheckBox_Polling->SetChecked(false);
    EXPECT_FALSE(form->Timer_Polling->isActive());
    form->CheckBox_Polling->SetChecked(true);
    EXPECT_TRUE(form->Timer_Polling->isActive());
    form->Button_ContinueClick();
    form->Refresh();
    EXPECT_TRUE(form->CheckBox_Running->Checked());
}
