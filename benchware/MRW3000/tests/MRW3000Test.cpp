// The MRW3000 debug driver against the simulated core on a chain of the JTAG library:
// identity, memory moved by bytes, words and mixed blocks with the borrowed registers put
// back, the register table, soft breakpoints and stepping.
#include <gtest/gtest.h>

#include "benchware/MRW3000/Korvo_BaseMRW3000_Object.h"
#include "benchware/MRW3000/RemoteExecuteDriver_MRW_3000.h"
#include "benchware/tests/InstrumentBench.h"
#include "sim/SimMRW3000.h"

using namespace benchware;

namespace {

using TCoreBench = instrument_test::TSimBench<sim::TSimMRW3000, TKorvo_MRW3000A>;

// Units of one byte each. As 37 is odd, 256 successive values are all different, so a byte moved
// to a neighbouring address is noticed. Seed 7 gives 7, 44, 81.
std::vector<uint32_t> Pattern(int32_t Count, uint32_t Seed) {
    std::vector<uint32_t> bytes;
    for (int32_t i = 0; i < Count; ++i)
        bytes.push_back((Seed + uint32_t(i) * 37) & 0xFF);
    return bytes;
}

} // namespace

TEST(MRW3000Driver, IdentityAndTables) {
    // Constructed without a chain: all answers here come from the driver's own tables.
    TKorvo_MRW3000A driver;
    EXPECT_EQ(driver.GetIdCode(), sim::TSimMRW3000::Idcode);
    EXPECT_EQ(driver.GetDeviceName(), QStringLiteral("MRW3000A"));
    EXPECT_EQ(driver.GetFamilyName(), QStringLiteral("MRW3000"));
    EXPECT_EQ(driver.GetVendorName(), QStringLiteral("Varnox"));
    EXPECT_TRUE(driver.IsSoftProcessor());
    char sproc[] = "SPROC";
    char pause[] = "Action=PauseProcessor";
    EXPECT_TRUE(driver.Supports(sproc));
    EXPECT_TRUE(driver.Supports(pause));
    EXPECT_EQ(driver.GetMemorySpaceCount(), 1);
    EXPECT_EQ(driver.GetMemorySpace_Program(), 0);
    EXPECT_EQ(driver.GetMemorySpaceName(0), QStringLiteral("Main"));
    EXPECT_EQ(driver.GetMemorySpaceSize(0), 0xFFFFFF00ll);
    EXPECT_EQ(driver.GetMemorySpaceBytesPerUnit(1), 4u);
    // General register $n sits at index 13 + n, so 42 is $29 and 44 is $31. Index 45 lies past the
    // last one and has to give empty names, not fail.
    const struct {
        int32_t Index;
        const char* Name;
        const char* Short;
    } names[] = {{0, "Status", "Status"}, {9, "PC", "PC"},        {12, "$sp $31", "SP"}, {13, "$0", "$0"},
                 {42, "$29 $sp", "$29"},  {44, "$31 $ra", "$31"}, {45, "", ""}};
    for (const auto& n : names) {
        EXPECT_EQ(driver.GetProcessorRegisterName(n.Index), QLatin1String(n.Name)) << n.Index;
        EXPECT_EQ(driver.GetProcessorRegisterShortName(n.Index), QLatin1String(n.Short)) << n.Index;
    }
    // Without a chain, nothing is reached and nothing is pretended.
    EXPECT_EQ(driver.GetProcessorRegisterValue(14), 0u);
    EXPECT_FALSE(driver.SetProcessorRegisterValue(14, 1));
}

TEST(MRW3000Driver, MemoryRoundTripsAtEveryAlignmentAndPutsTheBorrowedRegistersBack) {
    TCoreBench bench;
    TKorvo_MRW3000A& driver = *bench.Instrument->Driver;
    sim::TSimMRW3000& core = *bench.Sim;
    // Marks in the two registers that memory access borrows; each case below checks that they come
    // back.
    core.SetGeneralRegister(31, 0x31313131);
    core.SetGeneralRegister(30, 0x30303030);
    // Covers lone bytes, whole words and unaligned ends. From 0x20000001, nine bytes are three up
    // to the word boundary, one word and two left over. 0x1FFFFFFE starts two bytes below
    // 0x20000000 and crosses it; a count of 0 must succeed and change nothing.
    const struct {
        uint32_t Address;
        int32_t Count;
    } cases[] = {
        {0x20000000, 1}, {0x20000001, 3},  {0x20000000, 4},  {0x20000002, 4}, {0x20000003, 8},
        {0x20000001, 9}, {0x2000000C, 64}, {0x1FFFFFFE, 11}, {0x20000000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 bytes at %2").arg(c.Count).arg(c.Address, 0, 16).toStdString());
        std::vector<uint32_t> written = Pattern(c.Count, c.Address);
        written.push_back(0xDEAD); // never touched
        ASSERT_TRUE(driver.WriteMemory(0, written.data(), c.Address, c.Count));
        for (int32_t i = 0; i < c.Count; ++i)
            ASSERT_EQ(core.MemoryByte(c.Address + uint32_t(i)), written[size_t(i)]) << i;
        // One entry longer than asked for. Its 0xBEEF, copied into the expected vector below,
        // shows that the read stops at Count.
        std::vector<uint32_t> read(size_t(c.Count) + 1, 0xBEEF);
        ASSERT_TRUE(driver.ReadMemory(0, read.data(), c.Address, c.Count));
        written.back() = 0xBEEF;
        EXPECT_EQ(read, written);
        EXPECT_EQ(core.GeneralRegister(31), 0x31313131u);
        EXPECT_EQ(core.GeneralRegister(30), 0x30303030u);
        EXPECT_EQ(core.Control() & 0x01, 0) << "substitution left on";
        EXPECT_EQ(core.Refused(), 0);
    }
    // The core ran before and runs after: the access paused it only for its own time.
    EXPECT_FALSE(core.Halted());
    // Space 1 reads the main memory; a write there opens the parallel flash's dialog for the
    // address; other spaces are refused.
    std::vector<uint32_t> one(1);
    EXPECT_TRUE(driver.ReadMemory(1, one.data(), 0x20000000, 1));
    EXPECT_EQ(one[0], core.MemoryByte(0x20000000));
    QString shown;
    {
        // The answer is scoped to this block, so it is gone before the refused accesses that
        // follow.
        instrument_test::TModalAnswer answer([&](TFormWithHelp& Form) {
            auto* dialog = dynamic_cast<TTP2_FlashMemoryControllerForm*>(&Form);
            ASSERT_TRUE(dialog);
            shown = dialog->Edit_DownloadAddress->text();
        });
        EXPECT_TRUE(driver.WriteMemory(1, one.data(), 0x21000010, 1));
    }
    EXPECT_EQ(shown, QStringLiteral("0x21000010"));
    EXPECT_FALSE(driver.WriteMemory(2, one.data(), 0x20000000, 1));
    EXPECT_FALSE(driver.ReadMemory(2, one.data(), 0x20000000, 1));
}

TEST(MRW3000Driver, LongWordTransfersMoveTheBaseOnBeforeTheOffsetOverflows) {
    TCoreBench bench;
    TKorvo_MRW3000A& driver = *bench.Instrument->Driver;
    // A MIPS load or store has a signed 16-bit offset, at most 0x7FFF. The addresses checked are
    // the last word below that limit, the first byte beyond it and the very last byte: 0x30007FFC
    // is still in reach of the first base, 0x30008000 is not.
    const int32_t count = 0x8000 + 8;
    std::vector<uint32_t> written = Pattern(count, 7);
    ASSERT_TRUE(driver.WriteMemory(0, written.data(), 0x30000000, count));
    for (uint32_t address : {0x30000000u, 0x30007FFCu, 0x30008000u, 0x30008007u})
        EXPECT_EQ(bench.Sim->MemoryByte(address), written[address - 0x30000000]) << address;
    EXPECT_EQ(bench.Sim->Refused(), 0);
}

TEST(MRW3000Driver, RegistersBreakpointsAndSteps) {
    TCoreBench bench;
    TKorvo_MRW3000A& driver = *bench.Instrument->Driver;
    sim::TSimMRW3000& core = *bench.Sim;
    for (int32_t index : {14, 42, 44}) {
        ASSERT_TRUE(driver.SetProcessorRegisterValue(index, 0x1000u + uint32_t(index)));
        EXPECT_EQ(driver.GetProcessorRegisterValue(index), 0x1000u + uint32_t(index));
    }
    // Index 14 is $1 and was given 0x1000 + 14.
    EXPECT_EQ(core.GeneralRegister(1), 0x100Eu);
    // Both indexes show the stack pointer, so a write through 42 must be visible at 12.
    EXPECT_EQ(driver.GetProcessorRegisterValue(12), driver.GetProcessorRegisterValue(42));
    // Special registers go through $31, which keeps its value.
    for (int32_t index : {0, 8, 10, 11}) {
        ASSERT_TRUE(driver.SetProcessorRegisterValue(index, 0xA0u + uint32_t(index)));
        EXPECT_EQ(driver.GetProcessorRegisterValue(index), 0xA0u + uint32_t(index)) << index;
    }
    EXPECT_EQ(core.Coprocessor0(8), 0xA8u);
    // 0x1000 + 44, written in the first loop: the special register accesses since then have put
    // $31 back.
    EXPECT_EQ(core.GeneralRegister(31), 0x102Cu);
    // Read-only registers and $0 take no writes.
    for (int32_t index : {2, 4, 5, 13})
        EXPECT_TRUE(driver.SetProcessorRegisterValue(index, 0x55));
    // The writes above report success although nothing is stored, so only reading back shows that
    // they were ignored.
    EXPECT_EQ(driver.GetProcessorRegisterValue(13), 0u);
    EXPECT_EQ(core.Coprocessor0(2), 0u);
    ASSERT_TRUE(driver.SetProcessorRegisterValue(TKorvo_MRW3000::cRegister_PC, 0x400));
    EXPECT_EQ(driver.GetProcessorRegisterValue(TKorvo_MRW3000::cRegister_PC), 0x400u);
    EXPECT_EQ(core.Refused(), 0);

    // A breakpoint replaces the word and gives it back exactly; elsewhere nothing changes.
    std::vector<uint32_t> program{0x12, 0x34, 0x56, 0x78};
    ASSERT_TRUE(driver.WriteMemory(0, program.data(), 0x400, 4));
    const uint32_t replaced = driver.InsertSoftBreakpoint(0, 0x400);
    // The replaced word is packed with the lowest address in the low byte, so 12 34 56 78 becomes
    // 0x78563412. A caller must hand back this same value and not reorder it.
    EXPECT_EQ(replaced, 0x78563412u);
    // The MIPS break word 0x0000000D is stored big-endian, so its last byte lands at 0x403.
    EXPECT_EQ(core.MemoryByte(0x403), 0x0Du);
    // No breakpoint stands at 0x404: the call has to refuse and leave the memory there alone, not
    // write the replaced word.
    EXPECT_FALSE(driver.RemoveSoftBreakpoint(0, 0x404, replaced));
    EXPECT_EQ(core.MemoryByte(0x404), 0u);
    EXPECT_TRUE(driver.RemoveSoftBreakpoint(0, 0x400, replaced));
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(core.MemoryByte(0x400 + i), program[i]);

    driver.SingleStepProcessor();
    EXPECT_TRUE(core.Halted());
    driver.RunSteps(2);
    // One single step and then two more.
    EXPECT_EQ(core.Steps(), 3);
    EXPECT_TRUE(driver.ProcessorIsPaused());
    driver.ContinueProcessor();
    EXPECT_FALSE(core.Halted());
}

TEST(MRW3000Driver, FixUpImageMakesTheFirstEightWordsOfAnImageAtZeroSumToZero) {
    // 32 units are eight words, the least that can be fixed up. With 31 the eighth word is
    // incomplete, and an image starting at 4 does not hold the words at zero; both must stay
    // untouched.
    const struct {
        uint32_t Start;
        int32_t Units;
        bool Changed;
    } cases[] = {{0, 32, true}, {0, 100, true}, {0, 31, false}, {4, 64, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Start);
        TDataChunkImage image = MakeDataChunk(c.Start, c.Units);
        for (int32_t i = 0; i < c.Units; ++i)
            (*image.Data)[size_t(i)] = uint32_t(i * 29 + 3) & 0xFF;
        const std::vector<uint32_t> before = *image.Data;
        FixUpImage(image);
        EXPECT_EQ(*image.Data != before, c.Changed);
        if (!c.Changed) continue;
        // Unsigned, so the sum wraps modulo 2^32 and zero is meant in that sense.
        uint32_t sum = 0;
        for (int w = 0; w < 8; ++w)
            sum += DecodeWord(image.Data->data() + 4 * w, false);
        EXPECT_EQ(sum, 0u);
        // Only the word at 20 changed.
        for (int32_t i = 0; i < c.Units; ++i)
            if (i < 20 || i >= 24) {
                EXPECT_EQ((*image.Data)[size_t(i)], before[size_t(i)]) << i;
            }
    }
}

TEST(MRW3000Driver, WithoutAChannelNothingPassesAndHigherSpacesAreRefused) {
    TKorvo_MRW3000A driver;
    EXPECT_FALSE(driver.RunSelfTest(true, true));
    EXPECT_FALSE(driver.RunDiagnostic());
    uint32_t unit = 0;
    EXPECT_FALSE(driver.WriteMemory(2, &unit, 0, 1));
    EXPECT_FALSE(driver.ReadMemory(2, &unit, 0, 1));
    // The writer knows its program and its flash.
    const InterfacePtr<IFlashWriter> writer = GetKorvoDriverFlashWriter(&driver);
    // The flash layout is answered without a channel. Sectors are 0x20000 bytes from 0x10000000,
    // so 0x10060000 starts sector 3 and 256 of them end at 0x11FFFFFF.
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->GetFlashMemoryCount(), 1);
    EXPECT_EQ(writer->AddressToSector(0, 0x10060000), 3);
    EXPECT_EQ(writer->SectorToAddress(0, 3), 0x10060000u);
    EXPECT_TRUE(writer->IsAddressInSection(0, 0x11FFFFFF));
    EXPECT_FALSE(writer->IsAddressInSection(0, 0x12000000)) << "32 MB, and no byte more";
    EXPECT_FALSE(writer->IsAddressInSection(0, 0x0FFFFFFF));
    EXPECT_EQ(writer->AddressToSector(0, 0x11FFFFFF), 255) << "the last of 256 sectors";
}
