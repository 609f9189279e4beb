// The PowerPC 405 debug driver end to end on the simulated board of TessaplexSim.so: the
// core on the hard-device chain, reached through Chainwarden.so's channel and the
// simulated cable. Registers, memory, breakpoints, run control and the self-test through
// the debug port, and the FPGA around the core through the Lattice routines.
#include <gtest/gtest.h>

#include "benchware/PPC405/Korvo_PPC405_Object.h"
#include "benchware/tests/InstrumentBench.h"
#include "sim/SimPPC405.h"

using namespace benchware;

namespace {

// The core's driver with the base name of the FPGA it sits in.
class TNamedPPC405 : public TPowerPC405A {
public:
    // Reads the field at each call, so a test can change the FPGA's name on a driver that is
    // already attached.
    QString GetBaseName() override { return BaseName; }
    QString BaseName;
};

// The fields start at -1, which no count or flag would give, so a value the simulator did not fill
// in is noticed.
struct TFpgaClears {
    int32_t Configured = -1;
    int32_t Clears = -1;
    int32_t Length = -1;
};

class PPC405Board : public instrument_test::SimBoard {
protected:
    void SetUp() override {
        // The variable is set before the base set-up runs, so the board comes up with the PPC405
        // on its hard-device chain.
        qputenv(sim::SimHardDevicesVariable, "PPC405");
        SimBoard::SetUp();
        // A fatal assertion in the base set-up returns only from that function, so this one has to
        // check for it before it uses Channel and the simulator.
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        // The board switches its lines to the chain of the channel opened first; the driver
        // opens its own for every access.
        Channel->CloseChannel();
        Hard = Port()->GetJTagChannel_Hard();
        ASSERT_TRUE(Hard);
        ASSERT_EQ(Hard->GetDeviceCount(), 1);
        // The two functions are looked up by name in the simulator library, and the assertion
        // below stops the test if either is absent.
        Clocks = reinterpret_cast<TTessaplexSim_HardChainClocks>(
            GetProcAddress(Simulator(), "TessaplexSim_HardChainClocks"));
        GetClears = reinterpret_cast<TTessaplexSim_GetFpgaClears>(
            GetProcAddress(Simulator(), "TessaplexSim_GetFpgaClears"));
        ASSERT_TRUE(Clocks && GetClears);
    }
    void TearDown() override {
        // The chain reference is dropped before the base tear-down takes the board apart.
        Hard = nullptr;
        // The fixture closes the channel it opened.
        if (Channel) Channel->OpenChannel();
        SimBoard::TearDown();
    }
    // Binds a driver to device 0, the only one on the chain as SetUp has checked. The driver type
    // can be replaced, which the FPGA test uses to give a base name.
    template <class TDriver = TPowerPC405A> std::unique_ptr<instrument_test::TAttached<TDriver>> Attach() {
        return std::make_unique<instrument_test::TAttached<TDriver>>(Hard, 0);
    }
    // The running clock count of the hard chain. Differences between two calls show how much
    // traffic an operation caused, or that it caused none.
    uint64_t HardClocks() {
        uint64_t clocks = 0;
        EXPECT_EQ(Clocks(0, &clocks), 0);
        return clocks;
    }
    TFpgaClears Fpga() {
        TFpgaClears clears;
        EXPECT_EQ(GetClears(0, 0, &clears.Configured, &clears.Clears, &clears.Length), 0);
        return clears;
    }

    // Fetched in SetUp and released in TearDown; each attached driver is made from it.
    InterfacePtr<IJTagChannel> Hard;
    TTessaplexSim_HardChainClocks Clocks = nullptr;
    TTessaplexSim_GetFpgaClears GetClears = nullptr;
};

std::vector<uint32_t> PpcReadBytes(TPowerPC405_BaseDriver& Driver, uint32_t Address, int32_t Count) {
    // 0xDEAD does not fit in a byte, so an element that the read left untouched could not pass for
    // data.
    std::vector<uint32_t> data(size_t(Count), 0xDEAD);
    EXPECT_TRUE(Driver.ReadMemory(0, data.data(), Address, Count));
    return data;
}

// Spreads words into the one-element-per-byte form the memory calls take, most significant byte
// first: 0x38C60003 becomes 0x38, 0xC6, 0x00, 0x03.
std::vector<uint32_t> PpcWords(std::initializer_list<uint32_t> Words) {
    std::vector<uint32_t> bytes;
    for (uint32_t word : Words)
        for (int b = 0; b < 4; ++b)
            bytes.push_back((word >> (24 - 8 * b)) & 0xFF);
    return bytes;
}

// Gives up after 16 polls, so a core that misses its breakpoint fails the test instead of hanging
// it.
bool PpcPollUntilPaused(TPowerPC405_BaseDriver& Driver) {
    for (int i = 0; i < 16; ++i)
        if (Driver.ProcessorIsPaused()) return true;
    return false;
}

constexpr uint32_t PpcR(int N) {
    // Row 0 of the register table is the PC, so r3 is row 4.
    return uint32_t(N + 1);
}

} // namespace

// Checks the chain and then the whole register table: each row is written and read back, and at
// the end the scratch registers are compared again, after every other row has used them.
TEST_F(PPC405Board, TheChainMeasuresTheCoreAndEveryWritableRegisterKeepsItsValue) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    // No IDCODE; its 8-bit instruction register is what the chain measures.
    const InterfacePtr<IJTagDevice> device = Hard->GetDevice(0);
    EXPECT_EQ(device->GetIdCodeFromDevice(), 0u);
    EXPECT_EQ(device->GetInstructionLength(), 8);

    auto core = Attach();
    TPowerPC405A& ppc = *core->Driver;
    // Running its counter loop after power-up; stopped by the pause.
    EXPECT_TRUE(ppc.ProcessorIsRunning());
    // The core must be stopped before the register and memory reads that follow, as they execute
    // instructions on it.
    ppc.PauseProcessor();
    EXPECT_TRUE(ppc.ProcessorIsPaused());
    // The loop is three instructions long, so a pause may catch the PC at its start or 4 or 8
    // bytes on.
    const uint32_t pc = ppc.GetProcessorRegisterValue(0);
    EXPECT_TRUE(pc >= sim::TSimPPC405::LoopAddress && pc <= sim::TSimPPC405::LoopAddress + 8) << pc;
    // The count the loop stored, big-endian, is the one in r3 or one behind.
    const std::vector<uint32_t> stored = PpcReadBytes(ppc, sim::TSimPPC405::CounterAddress, 4);
    const uint32_t count = stored[0] << 24 | stored[1] << 16 | stored[2] << 8 | stored[3];
    const uint32_t r3 = ppc.GetProcessorRegisterValue(int32_t(PpcR(3)));
    // The pause may fall between the increment of r3 and the store, hence the two accepted values.
    EXPECT_TRUE(count == r3 || count + 1 == r3) << count << " " << r3;

    std::vector<uint32_t> written(TPowerPC405_BaseDriver::cRegisterCount, 0);
    for (int32_t i = 0; i < TPowerPC405_BaseDriver::cRegisterCount; ++i) {
        const TPPC405RegisterDefinition& reg = TPowerPC405_BaseDriver::RegisterDefinition(i);
        const uint32_t before = ppc.GetProcessorRegisterValue(i);
        // Multiplying by 0x01010101 repeats the row number in all four bytes, so each row gets its
        // own value: row 33 gets 0x84E2D12E. A value that landed in the wrong register would show.
        // The PC gets a plain aligned address instead.
        const uint32_t value = i == 0 ? 0x00004000u : 0xA5C3F00Fu ^ uint32_t(i) * 0x01010101u;
        EXPECT_TRUE(ppc.SetProcessorRegisterValue(i, value));
        const uint32_t read = ppc.GetProcessorRegisterValue(i);
        SCOPED_TRACE(reg.Name);
        // The time base is compared as well, because it keeps its value on the stopped core.
        // Status rows are left out, since they do not simply store what is written.
        if (reg.Access == 0 || reg.Access == 3) {
            EXPECT_EQ(read, value & reg.Mask);
        } else if (reg.Access == 2) {
            EXPECT_EQ(read, before); // read-only: the write changes nothing
        }
        // Keeps the value read back, not the one written, so the later comparisons need no masks.
        written[size_t(i)] = read;
    }
    EXPECT_EQ(ppc.GetProcessorRegisterValue(56), sim::TSimPPC405::ProcessorVersion); // PVR
    // SPRG4..7 read what their write-only twins took.
    EXPECT_EQ(ppc.GetProcessorRegisterValue(63), written[64]);
    EXPECT_EQ(ppc.GetProcessorRegisterValue(69), written[70]);
    // No register borrowed as scratch (LR, R31, R1, R2) was left changed by the others.
    for (int32_t i : {0, 2, 3, 32, 53, 83, 84})
        EXPECT_EQ(ppc.GetProcessorRegisterValue(i), written[size_t(i)]) << i;
    // The space after CR belongs to the name in the table, and index 85 is the first one past its
    // end.
    EXPECT_EQ(ppc.GetProcessorRegisterName(83), QStringLiteral("CR "));
    EXPECT_EQ(ppc.GetProcessorRegisterName(85), QString());
}

// Writes and reads blocks of several lengths, then checks the scratch registers, the byte order
// and the saving from word transfers.
TEST_F(PPC405Board, MemoryMovesByBytesAndWordsAtEveryAlignmentAndPutsR1AndR2Back) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto core = Attach();
    TPowerPC405A& ppc = *core->Driver;
    ppc.PauseProcessor();
    // R1 and R2 carry the data and the address in every transfer; these two values show later
    // whether they were put back.
    ASSERT_TRUE(ppc.SetProcessorRegisterValue(int32_t(PpcR(1)), 0x11111111));
    ASSERT_TRUE(ppc.SetProcessorRegisterValue(int32_t(PpcR(2)), 0x22222222));
    // The address depends on length and offset, so every case has its own block: length 5 with
    // offset 1 from 0x2000 lies at 0x7100. Blocks start at least 0x100 apart and are at most 64
    // bytes long, so the bytes beside them should still be zero.
    for (uint32_t base : {0x00002000u, 0xFFF00000u})
        for (uint32_t offset = 0; offset < 4; ++offset)
            for (int32_t count : {1, 3, 4, 5, 8, 9, 13, 64}) {
                const uint32_t address = base + uint32_t(count) * 0x1000 + offset * 0x100;
                SCOPED_TRACE(QStringLiteral("%1 bytes at %2").arg(count).arg(address, 0, 16).toStdString());
                std::vector<uint32_t> bytes;
                for (int32_t i = 0; i < count; ++i)
                    bytes.push_back((address + uint32_t(i) * 29) & 0xFF);
                // WriteMemory takes a writable buffer, so it gets a copy and the expected bytes
                // stay untouched.
                std::vector<uint32_t> unit = bytes;
                ASSERT_TRUE(ppc.WriteMemory(0, unit.data(), address, count));
                EXPECT_EQ(PpcReadBytes(ppc, address, count), bytes);
                // Nothing around the block was touched.
                EXPECT_EQ(PpcReadBytes(ppc, address - 1, 1)[0], 0u);
                EXPECT_EQ(PpcReadBytes(ppc, address + uint32_t(count), 1)[0], 0u);
            }
    EXPECT_EQ(ppc.GetProcessorRegisterValue(int32_t(PpcR(1))), 0x11111111u);
    EXPECT_EQ(ppc.GetProcessorRegisterValue(int32_t(PpcR(2))), 0x22222222u);

    // Big-endian: a word's most significant byte at its address, as the core loads it.
    std::vector<uint32_t> word = PpcWords({0x12345678});
    // Four bytes go through the byte path, while the core loads them as one word, so a wrong byte
    // order could not cancel itself out.
    ASSERT_TRUE(ppc.WriteMemory(0, word.data(), 0x3000, 4));
    ASSERT_TRUE(ppc.SetProcessorRegisterValue(0, 0x3100));
    std::vector<uint32_t> load = PpcWords({0x80A03000}); // lwz r5,0x3000(0)
    ASSERT_TRUE(ppc.WriteMemory(0, load.data(), 0x3100, 4));
    // One step executes the load at 0x3100 and so fills r5.
    ppc.SingleStepProcessor();
    EXPECT_EQ(ppc.GetProcessorRegisterValue(int32_t(PpcR(5))), 0x12345678u);

    // Aligned words go by the word method: fewer clocks than the same bytes one by one.
    std::vector<uint32_t> eight(8, 0x5A);
    // Eight aligned bytes go as two words in one transfer. The same bytes in two calls of four
    // stay at the byte-by-byte limit, and each call also saves and restores R1 and R2.
    const uint64_t start = HardClocks();
    ASSERT_TRUE(ppc.ReadMemory(0, eight.data(), 0x1000, 8));
    const uint64_t words = HardClocks() - start;
    ASSERT_TRUE(ppc.ReadMemory(0, eight.data(), 0x1000, 4));
    ASSERT_TRUE(ppc.ReadMemory(0, eight.data(), 0x1004, 4));
    const uint64_t bytes = HardClocks() - start - words;
    EXPECT_LT(words, bytes);
}

// Follows one small loop through steps, a breakpoint, its removal and a reset; each part starts
// from the register values the one before it left.
TEST_F(PPC405Board, StepsTrapBreakpointsContinueAndReset) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto core = Attach();
    TPowerPC405A& ppc = *core->Driver;
    ppc.PauseProcessor();
    // r4 += 1; r5 += 2; r6 += 3; back to the start.
    std::vector<uint32_t> program = PpcWords({0x38840001, 0x38A50002, 0x38C60003, 0x4BFFFFF4});
    // The last word branches back by 12 bytes, from 0x500C to 0x5000. The buffer has one element
    // per byte, so its size is the byte count.
    ASSERT_TRUE(ppc.WriteMemory(0, program.data(), 0x5000, int32_t(program.size())));
    for (int n : {4, 5, 6})
        ASSERT_TRUE(ppc.SetProcessorRegisterValue(int32_t(PpcR(n)), 0));
    ASSERT_TRUE(ppc.SetProcessorRegisterValue(0, 0x5000));

    ppc.SingleStepProcessor();
    EXPECT_EQ(ppc.GetProcessorRegisterValue(0), 0x5004u);
    EXPECT_EQ(ppc.GetProcessorRegisterValue(int32_t(PpcR(4))), 1u);
    // The two steps execute the additions at 0x5004 and 0x5008, which leaves the PC on the branch.
    ppc.RunSteps(2);
    EXPECT_EQ(ppc.GetProcessorRegisterValue(0), 0x500Cu);
    EXPECT_EQ(ppc.GetProcessorRegisterValue(int32_t(PpcR(6))), 3u);
    ppc.RunSteps(0); // only pauses
    EXPECT_EQ(ppc.GetProcessorRegisterValue(0), 0x500Cu);

    // The breakpoint goes on the r6 addition, which the core reaches only after the branch and two
    // more additions.
    const uint32_t saved = ppc.InsertSoftBreakpoint(0, 0x5008);
    EXPECT_EQ(saved, 0x38C60003u);
    EXPECT_EQ(PpcReadBytes(ppc, 0x5008, 4), (std::vector<uint32_t>{0x7F, 0xE0, 0x00, 0x08}));
    ppc.ContinueProcessor();
    ASSERT_TRUE(PpcPollUntilPaused(ppc));
    // The PC stops on the trap itself. In this second round r4 and r5 have been raised again, but
    // r6 is still 3 because its addition was replaced.
    EXPECT_EQ(ppc.GetProcessorRegisterValue(0), 0x5008u);
    EXPECT_EQ(ppc.GetProcessorRegisterValue(int32_t(PpcR(4))), 2u);
    EXPECT_EQ(ppc.GetProcessorRegisterValue(int32_t(PpcR(5))), 4u);
    EXPECT_EQ(ppc.GetProcessorRegisterValue(int32_t(PpcR(6))), 3u);

    EXPECT_TRUE(ppc.RemoveSoftBreakpoint(0, 0x5008, saved));
    EXPECT_EQ(PpcReadBytes(ppc, 0x5008, 4), PpcWords({0x38C60003}));
    // Where the breakpoint no longer stands nothing is written.
    EXPECT_FALSE(ppc.RemoveSoftBreakpoint(0, 0x5008, 0xDEADBEEF));
    EXPECT_EQ(PpcReadBytes(ppc, 0x5008, 4), PpcWords({0x38C60003}));
    // Executes the restored instruction at the address where the core stopped, so r6 goes from 3
    // to 6 without the PC being moved.
    ppc.SingleStepProcessor();
    EXPECT_EQ(ppc.GetProcessorRegisterValue(int32_t(PpcR(6))), 6u);

    ppc.ResetProcessor();
    EXPECT_EQ(ppc.GetProcessorRegisterValue(0), sim::TSimPPC405::ResetVector);
    EXPECT_TRUE(ppc.ProcessorIsReset());
    EXPECT_FALSE(ppc.ProcessorIsRunning());
    EXPECT_EQ(ppc.GetProcessorRegisterValue(int32_t(PpcR(4))), 0u);
    EXPECT_EQ(ppc.GetProcessorRegisterValue(33), 0x00700000u); // CCR0
    EXPECT_EQ(ppc.GetProcessorRegisterValue(57), 0xFFFFFFFFu); // SGR
    // Not the table's 0: ResetProcessor gives DBCR0 this value after the loop over the table.
    EXPECT_EQ(ppc.GetProcessorRegisterValue(37), 0x81000001u); // DBCR0

    // From the reset vector the core runs its loop again.
    ppc.ContinueProcessor();
    EXPECT_TRUE(ppc.ProcessorIsRunning());
    ppc.PauseProcessor();
    const uint32_t pc = ppc.GetProcessorRegisterValue(0);
    EXPECT_TRUE(pc >= sim::TSimPPC405::LoopAddress && pc <= sim::TSimPPC405::LoopAddress + 8) << pc;
}

// The self-test may change registers and memory while it runs, so a marker word and the PC are
// taken before it and compared after it.
TEST_F(PPC405Board, SelfTestPassesAndPutsMemoryBack) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto core = Attach();
    TPowerPC405A& ppc = *core->Driver;
    ppc.PauseProcessor();
    std::vector<uint32_t> marker = PpcWords({0xCAFEF00D});
    // The marker lies at the first address the memory test works on, so it survives only if the
    // test restores what it overwrites.
    ASSERT_TRUE(ppc.WriteMemory(0, marker.data(), 0xFFFF4000, 4));
    const uint32_t pc = ppc.GetProcessorRegisterValue(0);
    EXPECT_TRUE(ppc.RunDiagnostic());
    QStringList expected;
    for (int round = 1; round <= 5; ++round)
        expected << QStringLiteral("Register Test:%1").arg(round);
    expected << QStringLiteral("---");
    // Eight lines, with the prefix changing slowest and the length fastest. With five register
    // lines, the separator and four single-byte lines the log has 18, and their order counts.
    for (const char* prefix : {"Memory", "One byte Memory"})
        for (const char* address : {"$FFFF4000", "$FFFF8000"})
            for (int length : {12, 128})
                expected << QStringLiteral("Passed [%1 addr=%2 length=%3]")
                                .arg(QLatin1String(prefix), QLatin1String(address))
                                .arg(length);
    for (const char* address : {"$FFFF4000", "$FFFF4001", "$FFFF4002", "$FFFF4003"})
        expected << QStringLiteral("Passed [Memory addr=%1 length=1]").arg(QLatin1String(address));
    EXPECT_EQ(ppc.DiagnosticLines(), expected);
    EXPECT_EQ(PpcReadBytes(ppc, 0xFFFF4000, 4), marker);
    EXPECT_EQ(ppc.GetProcessorRegisterValue(0), pc);
}

// Gives the same driver one base name after another and watches the simulated FPGA's clear count,
// its state and the dialogs.
TEST_F(PPC405Board, TheFpgaIsClearedCheckedAndReadByItsBaseName) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto core = Attach<TNamedPPC405>();
    TNamedPPC405& ppc = *core->Driver;
    EXPECT_EQ(ppc.GetDeviceState(), eDeviceState_Programmed);
    EXPECT_EQ(ppc.ReadUserCode(), sim::TSimPPC405::UserCode);
    EXPECT_EQ(ppc.ProgramDevice(QStringLiteral("design.bit")), 0); // nothing was programmed

    // Records the dialogs shown, so that the refusal below can be compared by its text.
    instrument_test::TDialogRecorder dialogs;
    ppc.BaseName = QStringLiteral("LFE3-35EA");
    const uint64_t before = HardClocks();
    EXPECT_FALSE(ppc.ResetDevice());
    EXPECT_EQ(dialogs.Shown, QStringList{QStringLiteral("Programming for LFE3-35EA not supported.")});
    // An unsupported name is refused before any clock reaches the chain, and the FPGA is not
    // cleared.
    EXPECT_EQ(HardClocks(), before);
    EXPECT_EQ(Fpga().Clears, 0);

    // A supported name is accepted in lower case too.
    ppc.BaseName = QStringLiteral("lfec10e");
    EXPECT_TRUE(ppc.ResetDevice());
    TFpgaClears clears = Fpga();
    EXPECT_EQ(clears.Configured, 0);
    EXPECT_EQ(clears.Clears, 1);
    EXPECT_EQ(clears.Length, 586);
    EXPECT_EQ(ppc.GetDeviceState(), eDeviceState_Reset);

    ppc.BaseName = QStringLiteral("LCMXO2280C");
    EXPECT_TRUE(ppc.ResetDevice());
    clears = Fpga();
    // The count runs on from the first clear, so 2 means one more clear for this name.
    EXPECT_EQ(clears.Clears, 2);
    EXPECT_EQ(clears.Length, 544);
    // Still only the refusal's dialog: the two successful clears showed none.
    EXPECT_EQ(dialogs.Shown.size(), 1);
    // The debug port still answers after the clears: the TAP was left where loads start.
    ppc.PauseProcessor();
    EXPECT_TRUE(ppc.ProcessorIsPaused());
}

// Uses a driver that was never attached to a chain, so it needs neither the board fixture nor a
// child process.
TEST(PPC405Driver, IdentityAndNothingWithoutAChannel) {
    TPowerPC405A driver;
    EXPECT_EQ(driver.GetIdCode(), 0u);
    EXPECT_EQ(driver.GetDeviceName(), QStringLiteral("PPC405A"));
    EXPECT_EQ(driver.GetFamilyName(), QStringLiteral("PPC405A"));
    EXPECT_EQ(driver.GetFamilyDescription(), QStringLiteral("Power-PC 405 Hard-Core MCU"));
    EXPECT_EQ(driver.GetVendorName(), QStringLiteral("Xilinx"));
    EXPECT_EQ(driver.GetInstructionLength(), 8);
    EXPECT_TRUE(driver.IsSoftProcessor());
    EXPECT_FALSE(driver.LittleEndian());
    EXPECT_EQ(driver.GetRegisterIndex_PC(), 0);
    EXPECT_EQ(driver.GetRegisterIndex_SP(), 2);
    EXPECT_EQ(driver.GetProcessorRegisterName(2), QStringLiteral("R1"));
    EXPECT_EQ(driver.GetProcessorRegisterShortName(84), QStringLiteral("MSR"));
    EXPECT_EQ(driver.GetMemorySpaceName(0), QStringLiteral("Main"));
    EXPECT_EQ(driver.GetMemorySpaceSize(0), 0xFFFFFFFFll);
    // The action is given in its key=value form, in a writable array as Supports requires.
    char step[] = "Action=SingleStepProcessor";
    EXPECT_TRUE(driver.Supports(step));
    // Without a chain, nothing is reached and nothing is pretended.
    std::vector<uint32_t> bytes(4, 7);
    EXPECT_FALSE(driver.ReadMemory(0, bytes.data(), 0, 4));
    EXPECT_FALSE(driver.WriteMemory(0, bytes.data(), 0, 4));
    EXPECT_FALSE(driver.SetProcessorRegisterValue(1, 1));
    // Register 1 answers 0 here because nothing was read, not because R0 holds 0.
    EXPECT_EQ(driver.GetProcessorRegisterValue(1), 0u);
    EXPECT_FALSE(driver.RunDiagnostic());
    EXPECT_FALSE(driver.ResetDevice());
    // The FPGA calls answer with their failure values and let no exception out to the caller.
    EXPECT_EQ(driver.GetDeviceState(), eDeviceState_Unknown);
    EXPECT_EQ(driver.ReadUserCode(), 0u);
    EXPECT_EQ(driver.ProgramDevice(QStringLiteral("design.bit")), 0);
}
