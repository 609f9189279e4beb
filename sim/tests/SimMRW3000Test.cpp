// The MRW3000A soft core as a debugger reaches it with its own bit-banged scans: run
// control through the control register, words executed through the instruction register
// while halted, and memory moved through the debug data register, big-endian.
#include <gtest/gtest.h>

#include "sim/SimMRW3000.h"
#include "sim/TessaplexBoard.h"
#include "sim/tests/SimTestDriver.h"

using namespace sim;
using sim_test::Scan;

namespace {

class TCoreBench {
public:
    TCoreBench() {
        Core = &Chain.AddDevice(std::make_unique<TSimMRW3000>());
        sim_test::ResetToIdle(Chain);
    }
    uint32_t Shift(uint32_t instruction, uint32_t value, int width) {
        Scan(Chain, true, BitsFromWord(instruction, TSimMRW3000::InstructionLength));
        return uint32_t(WordFromBits(Scan(Chain, false, BitsFromWord(value, width))));
    }
    uint8_t Control() { return uint8_t(Shift(TSimMRW3000::InstructionControl, 0, 8)); }
    void SetControl(uint8_t value) { Shift(TSimMRW3000::InstructionControl, 0x80u | value, 8); }
    void Execute(uint32_t word) { Shift(TSimMRW3000::InstructionExecute, word, 32); }
    uint32_t Data(uint32_t value) { return Shift(TSimMRW3000::InstructionDebugData, value, 32); }

    TSimChain Chain;
    TSimMRW3000* Core = nullptr;
};

constexpr uint32_t MoveToData(int n) {
    return 0x40803000u | uint32_t(n) << 16;
} // mtc0 $n,$6
constexpr uint32_t MoveFromData(int n) {
    return 0x40003000u | uint32_t(n) << 16;
} // mfc0 $n,$6
constexpr uint32_t LoadStore(uint32_t base, int rt, int16_t offset) {
    return base | 30u << 21 | uint32_t(rt) << 16 | uint16_t(offset);
}

} // namespace

TEST(SimMRW3000, ControlRegisterHaltsStepsAndResets) {
    TCoreBench bench;
    EXPECT_EQ(bench.Control(), 0u);
    bench.SetControl(0x14); // halt
    EXPECT_EQ(bench.Control(), 0x1Cu);
    EXPECT_TRUE(bench.Core->Halted());
    bench.SetControl(0x16); // step: a strobe that reads 0
    EXPECT_EQ(bench.Core->Steps(), 1);
    EXPECT_EQ(bench.Control(), 0x1Cu);
    EXPECT_EQ(bench.Shift(TSimMRW3000::InstructionExecute, 0, 32), 4u); // the PC moved on
    // A capture without the write flag changes nothing.
    bench.Shift(TSimMRW3000::InstructionControl, 0x10, 8);
    EXPECT_TRUE(bench.Core->Halted());
    bench.SetControl(0x10); // run
    EXPECT_FALSE(bench.Core->Halted());
    EXPECT_EQ(bench.Control(), 0x10u);
    bench.SetControl(0x30);
    EXPECT_TRUE(bench.Core->InReset());
    EXPECT_EQ(bench.Control(), 0x30u);
}

TEST(SimMRW3000, ExecutesDebugWordsOnlyWhileHaltedWithSubstitution) {
    TCoreBench bench;
    // Halted without substitution, the word passes through; running with it, it is refused.
    bench.Data(0x12345678);
    bench.SetControl(0x14);
    bench.Execute(MoveFromData(5));
    EXPECT_EQ(bench.Core->Refused(), 0);
    bench.SetControl(0x11);
    bench.Execute(MoveFromData(5));
    bench.Execute(MoveFromData(6));
    EXPECT_EQ(bench.Core->Refused(), 2);
    EXPECT_EQ(bench.Core->GeneralRegister(5), 0u);

    bench.SetControl(0x15);
    bench.Execute(MoveFromData(5)); // $5 := debug data
    EXPECT_EQ(bench.Core->GeneralRegister(5), 0x12345678u);
    bench.Execute(MoveFromData(0)); // $0 stays 0
    bench.Execute(MoveToData(0));
    EXPECT_EQ(bench.Data(0), 0u);
    bench.Execute(MoveToData(5));
    EXPECT_EQ(bench.Data(0), 0x12345678u);
    // HI, LO and a coprocessor register round trip through $31; jr $31 sets the PC.
    bench.Data(0xCAFE0004);
    bench.Execute(MoveFromData(31));
    bench.Execute(0x03E00011);             // mthi $31
    bench.Execute(0x409F0000 + 8 * 0x800); // mtc0 $31,$8
    bench.Execute(0x03E00008);             // jr $31
    EXPECT_EQ(bench.Shift(TSimMRW3000::InstructionExecute, 0, 32), 0xCAFE0004u);
    EXPECT_EQ(bench.Core->Coprocessor0(8), 0xCAFE0004u);
    bench.Execute(0x24020001); // addiu is not among the debug words
    EXPECT_EQ(bench.Core->Refused(), 3);
    bench.Data(0);
    bench.Execute(MoveFromData(31));
    bench.Execute(0x0000F810); // mfhi $31
    bench.Execute(MoveToData(31));
    EXPECT_EQ(bench.Data(0), 0xCAFE0004u);
}

TEST(SimMRW3000, MovesBytesHalvesAndWordsBigEndian) {
    TCoreBench bench;
    bench.SetControl(0x15);
    bench.Data(0x20000000);
    bench.Execute(MoveFromData(30)); // the base register
    // A word stored through the debug data register lands most significant byte first.
    bench.Data(0x11223344);
    bench.Execute(LoadStore(0xE4000000, 6, 4)); // swc1 $6, 4($30)
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(bench.Core->MemoryByte(0x20000004 + i), 0x11 * (i + 1));
    bench.Data(0);
    bench.Execute(LoadStore(0xC4000000, 6, 4)); // lwc1
    EXPECT_EQ(bench.Data(0), 0x11223344u);
    // Bytes through $31, at a negative offset too.
    bench.Data(0x1A5);
    bench.Execute(MoveFromData(31));
    bench.Execute(LoadStore(0xA0000000, 31, -1)); // sb $31, -1($30)
    EXPECT_EQ(bench.Core->MemoryByte(0x1FFFFFFF), 0xA5u);
    bench.Execute(LoadStore(0x90000000, 31, 6)); // lbu $31, 6($30)
    bench.Execute(MoveToData(31));
    EXPECT_EQ(bench.Data(0), 0x33u);
    bench.Execute(LoadStore(0x84000000, 31, 4)); // lh sign-extends
    bench.Execute(MoveToData(31));
    EXPECT_EQ(bench.Data(0), 0x1122u);
    // Misaligned word and halfword accesses are refused and leave memory alone.
    const int refused = bench.Core->Refused();
    bench.Execute(LoadStore(0xE4000000, 6, 2));
    bench.Execute(LoadStore(0xA4000000, 31, 5));
    EXPECT_EQ(bench.Core->Refused(), refused + 2);
    EXPECT_EQ(bench.Core->MemoryByte(0x20000005), 0x22u);
    // Memory never written reads 0, far from anything written.
    EXPECT_EQ(bench.Core->MemoryByte(0xFFFFFFFF), 0u);
}

TEST(SimMRW3000, SitsOnTheSoftChainByName) {
    TTessaplexBoard board;
    AddSoftDevicesByName(board, "MRW3000A,MRW3000A");
    ASSERT_EQ(board.SoftChain().DeviceCount(), 2);
    EXPECT_EQ(board.SoftChain().Device(1).Idcode(), TSimMRW3000::Idcode);
    EXPECT_EQ(board.SoftChain().Device(1).IrLength(), 4);
}

TEST(SimMRW3000, RunsTheFlashTargetProgramAndHaltsOnlyAtABreakInItsHaltLoop) {
    TCoreBench bench;
    auto word = [&](uint32_t address, uint32_t value) {
        for (uint32_t i = 0; i < 4; ++i)
            bench.Core->SetMemoryByte(address + i, uint8_t(value >> (24 - 8 * i)));
    };
    word(48, TSimMRW3000::AgentMagic);
    word(52, 0x60);
    word(0x60, 0x1000FFFF); // b .
    word(0, 50);            // a sector check past the flash's last sector
    word(4, 1);
    word(8, 256);
    // PC := 40, then run.
    bench.SetControl(0x15);
    bench.Data(TSimMRW3000::AgentEntry);
    bench.Execute(MoveFromData(31));
    bench.Execute(0x03E00008); // jr $31
    bench.SetControl(0x14);
    bench.SetControl(0x10);
    EXPECT_FALSE(bench.Core->Halted());
    EXPECT_EQ(bench.Control() & 0x08, 0) << "without a break the program spins in its loop";
    ASSERT_EQ(bench.Core->AgentCommands().size(), 1u);
    EXPECT_EQ(bench.Core->AgentCommands()[0], (std::array<uint32_t, 5>{50, 1, 256, 0, 0}));
    word(0x60, TSimMRW3000::BreakWord);
    EXPECT_EQ(bench.Control() & 0x08, 0x08);
    EXPECT_EQ(bench.Shift(TSimMRW3000::InstructionExecute, 0, 32), 0x60u);
    // The status, least significant byte first.
    EXPECT_EQ(bench.Core->MemoryByte(20), 7u);
    EXPECT_EQ(bench.Core->MemoryByte(21), 0u);
}
