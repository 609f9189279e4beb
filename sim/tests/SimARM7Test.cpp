// The ARM7TDMI model driven bit by bit: scan chain selection, EmbeddedICE registers,
// words clocked through the data bus in debug state, system-speed accesses and RESTART.
#include <gtest/gtest.h>

#include "sim/SimARM7.h"
#include "sim/tests/SimTestDriver.h"

using sim::TBits;
using sim::TSimARM7;

namespace {

constexpr uint32_t cNop = 0xE1A00000;

class ArmBench {
public:
    explicit ArmBench(bool bigEndian = false, TSimARM7::TFault fault = TSimARM7::TFault::None) {
        Core =
            &Chain.AddDevice(std::make_unique<TSimARM7>("arm", TSimARM7::IdcodeARM7TDMI, bigEndian, fault));
        sim_test::ResetToIdle(Chain);
    }
    void Ir(uint32_t instruction) { sim_test::Scan(Chain, true, sim::BitsFromWord(instruction, 4)); }
    void Select(int chain) {
        Ir(TSimARM7::InstructionScanN);
        sim_test::Scan(Chain, false, sim::BitsFromWord(uint32_t(chain), 4));
        Ir(TSimARM7::InstructionIntest);
    }
    void WriteIce(int index, uint32_t value) {
        Select(2);
        TBits bits = sim::BitsFromWord(value, 32);
        const TBits address = sim::BitsFromWord(uint32_t(index), 5);
        bits.insert(bits.end(), address.begin(), address.end());
        bits.push_back(true);
        sim_test::Scan(Chain, false, bits);
    }
    uint32_t ReadIce(int index) {
        Select(2);
        TBits bits = sim::BitsFromWord(0, 32);
        const TBits address = sim::BitsFromWord(uint32_t(index), 5);
        bits.insert(bits.end(), address.begin(), address.end());
        bits.push_back(false);
        sim_test::Scan(Chain, false, bits);
        const TBits out = sim_test::Scan(Chain, false, bits);
        return uint32_t(sim::WordFromBits(TBits(out.begin(), out.begin() + 32)));
    }
    // One word through chain 1; answers the data bus captured before it.
    uint32_t Clock(uint32_t word, bool breakpt = false) {
        Select(1);
        TBits bits(33, false);
        bits[0] = breakpt;
        for (int i = 0; i < 32; ++i)
            bits[size_t(32 - i)] = (word >> i) & 1;
        const TBits out = sim_test::Scan(Chain, false, bits);
        uint32_t bus = 0;
        for (int i = 0; i < 32; ++i)
            if (out[size_t(32 - i)]) bus |= 1u << i;
        return bus;
    }
    uint32_t ReadReg(int n) {
        Clock(0xE58F0000 + uint32_t(n) * 0x1000);
        Clock(cNop);
        Clock(cNop);
        return Clock(cNop);
    }
    void WriteReg(int n, uint32_t value) {
        Clock(0xE59F0000 + uint32_t(n) * 0x1000);
        Clock(cNop);
        Clock(cNop);
        Clock(value);
        Clock(cNop);
        Clock(cNop);
    }
    // R0 saved around MOV R0,PC; the PC the core reads, less the three words it runs ahead.
    uint32_t DebugPc() {
        const uint32_t r0 = ReadReg(0);
        Clock(0xE1A0000F); // MOV R0,PC
        const uint32_t pc = ReadReg(0);
        WriteReg(0, r0);
        return pc - 12;
    }
    void WritePc(uint32_t value) {
        const uint32_t r0 = ReadReg(0);
        WriteReg(0, value - 16);
        Clock(0xE1A0F000); // MOV PC,R0
        Clock(cNop);
        Clock(cNop);
        WriteReg(0, r0);
    }
    // The halt a debugger makes: unit 0 on any instruction fetch.
    void Halt() {
        WriteIce(0, 4);
        WriteIce(9, 0xFFFFFFFF);
        WriteIce(8, 0);
        WriteIce(11, 0xFFFFFFFF);
        WriteIce(10, 0);
        WriteIce(13, 0xFFFFFFF7);
        WriteIce(12, 0x100);
        for (int i = 0; i < 11 && (ReadIce(1) & 9) != 9; ++i) {}
        WriteIce(12, 0);
    }

    sim::TSimChain Chain;
    TSimARM7* Core = nullptr;
};

} // namespace

TEST(SimARM7, IdcodeAndChainLengthsFollowTheSelection) {
    ArmBench bench;
    bench.Ir(TSimARM7::InstructionIdcode);
    EXPECT_EQ(sim::WordFromBits(sim_test::Scan(bench.Chain, false, TBits(32, false))),
              TSimARM7::IdcodeARM7TDMI);
    for (auto [chain, length] : {std::pair{1, 33}, {2, 38}, {15, 37}, {3, 1}}) {
        bench.Select(chain);
        // A marker shifted through comes out after exactly the chain's length.
        TBits in(size_t(length) + 1, false);
        in[0] = true;
        const TBits out = sim_test::Scan(bench.Chain, false, in);
        EXPECT_TRUE(out[size_t(length)]) << chain;
    }
}

TEST(SimARM7, HaltsReadsAndWritesRegistersAndResumesWhereItStopped) {
    ArmBench bench;
    bench.Core->Run(100);
    EXPECT_FALSE(bench.Core->InDebugState());
    bench.Halt();
    ASSERT_TRUE(bench.Core->InDebugState());
    EXPECT_EQ(bench.ReadIce(1) & 0x19, 0x9u);
    const uint32_t count = bench.Core->Reg(0);
    const uint32_t next = bench.Core->ProgramCounter();
    EXPECT_EQ(bench.ReadReg(0), count);
    EXPECT_EQ(bench.ReadReg(1), TSimARM7::CounterAddress);
    bench.WriteReg(5, 0xCAFEF00D);
    EXPECT_EQ(bench.Core->Reg(5), 0xCAFEF00Du);
    EXPECT_EQ(bench.ReadReg(5), 0xCAFEF00Du);

    // The debug PC counts so that, read right after entry, it stands 20 bytes past the
    // next instruction, and a PC written with Y reads back as Y + 8.
    ArmBench fresh;
    fresh.Core->Run(10);
    fresh.Halt();
    const uint32_t stop = fresh.Core->ProgramCounter();
    EXPECT_EQ(fresh.DebugPc(), stop + 20);
    fresh.WritePc(0x40);
    EXPECT_EQ(fresh.DebugPc(), 0x48u);
    EXPECT_EQ(bench.Core->ProgramCounter(), next);

    // A system-speed load returns to debug state by itself.
    bench.WriteReg(0, TSimARM7::CounterAddress);
    bench.Clock(cNop, true);
    bench.Clock(0xE5900000); // LDR R0,[R0]
    bench.Ir(TSimARM7::InstructionRestart);
    EXPECT_TRUE(bench.Core->InDebugState());
    EXPECT_EQ(bench.ReadReg(0), bench.Core->PeekWord(TSimARM7::CounterAddress));
}

TEST(SimARM7, BigEndianCoreKeepsWordsMostSignificantByteFirst) {
    ArmBench bench(true);
    bench.Core->PokeWord(0x2000, 0x11223344);
    EXPECT_EQ(bench.Core->Peek(0x2000), 0x11);
    EXPECT_EQ(bench.Core->Peek(0x2003), 0x44);
    bench.Select(15);
    TBits read = sim::BitsFromWord(0, 32);
    const TBits address = sim::BitsFromWord(1, 4);
    read.insert(read.end(), address.begin(), address.end());
    read.push_back(false);
    sim_test::Scan(bench.Chain, false, read);
    const TBits out = sim_test::Scan(bench.Chain, false, TBits(37, false));
    EXPECT_EQ(sim::WordFromBits(TBits(out.begin(), out.begin() + 32)) & 0x80, 0x80u);
}

TEST(SimARM7, StuckDataBusNeverReachesTheCore) {
    ArmBench bench(false, TSimARM7::TFault::StuckDataBus);
    bench.Halt();
    ASSERT_TRUE(bench.Core->InDebugState());
    bench.WriteReg(5, 0x12345678);
    EXPECT_EQ(bench.Core->Reg(5), 0u);
    EXPECT_EQ(bench.ReadReg(0), 0u);
}

TEST(SimARM7, DebugRequestStopsAndWatchpointCatchesTheBreakpointPattern) {
    ArmBench bench;
    bench.WriteIce(0, 1); // DBGRQ
    EXPECT_TRUE(bench.Core->InDebugState());
    bench.WriteIce(0, 0);
    // A planted B-to-self at 8 and unit 1 watching for its pattern on any fetch.
    bench.Core->PokeWord(8, 0xEAFFFFFE);
    bench.WriteIce(17, 0xFFFFFFFF);
    bench.WriteIce(18, 0xEAFFFFFE);
    bench.WriteIce(19, 0);
    bench.WriteIce(21, 0xFFFFFFF7);
    bench.WriteIce(20, 0x100);
    // Resume: the PC written to the stop address, then the return branch at system speed.
    bench.Ir(TSimARM7::InstructionRestart);
    bench.Core->Run(50);
    EXPECT_TRUE(bench.Core->InDebugState());
    EXPECT_EQ(bench.Core->ProgramCounter(), 8u);
}

// The condition field against the architecture's wording of each code, for every
// combination of the four flags.
TEST(SimARM7, ConditionFieldFollowsTheFlagsForAllSixteenCodes) {
    using TRule = bool (*)(bool n, bool z, bool c, bool v);
    const std::pair<const char*, TRule> rules[16] = {
        {"EQ", [](bool, bool z, bool, bool) { return z; }},
        {"NE", [](bool, bool z, bool, bool) { return !z; }},
        {"CS", [](bool, bool, bool c, bool) { return c; }},
        {"CC", [](bool, bool, bool c, bool) { return !c; }},
        {"MI", [](bool n, bool, bool, bool) { return n; }},
        {"PL", [](bool n, bool, bool, bool) { return !n; }},
        {"VS", [](bool, bool, bool, bool v) { return v; }},
        {"VC", [](bool, bool, bool, bool v) { return !v; }},
        {"HI", [](bool, bool z, bool c, bool) { return c && !z; }},
        {"LS", [](bool, bool z, bool c, bool) { return !c || z; }},
        {"GE", [](bool n, bool, bool, bool v) { return n == v; }},
        {"LT", [](bool n, bool, bool, bool v) { return n != v; }},
        {"GT", [](bool n, bool z, bool, bool v) { return !z && n == v; }},
        {"LE", [](bool n, bool z, bool, bool v) { return z || n != v; }},
        {"AL", [](bool, bool, bool, bool) { return true; }},
        {"NV", [](bool, bool, bool, bool) { return false; }},
    };
    for (uint32_t cond = 0; cond < 16; ++cond)
        for (uint32_t flags = 0; flags < 16; ++flags) {
            const bool n = flags & 8, z = flags & 4, c = flags & 2, v = flags & 1;
            EXPECT_EQ(TSimARM7::ConditionPasses(cond, flags << 28 | 0xD3), rules[cond].second(n, z, c, v))
                << rules[cond].first << " with NZCV " << flags;
        }
}
