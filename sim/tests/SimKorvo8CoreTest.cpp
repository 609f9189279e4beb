// The 8-bit soft cores as a debugger reaches them with its own bit-banged scans: addressed
// Korvo registers under IR 0x0B (a command byte, then the register), substituted
// instructions run on a step with the substitution bit, the memory port under IR 0x0A,
// the program executor and the fault knobs.
#include <gtest/gtest.h>

#include "sim/SimMRW165.h"
#include "sim/SimMRW51.h"
#include "sim/SimMRW80.h"
#include "sim/TessaplexBoard.h"
#include "sim/tests/SimTestDriver.h"

using namespace sim;
using sim_test::Scan;

namespace {

template <class TCore> class TKorvo8CoreBench {
public:
    template <class... Args> explicit TKorvo8CoreBench(Args&&... args) {
        Core = &Chain.AddDevice(std::make_unique<TCore>(std::forward<Args>(args)...));
        sim_test::ResetToIdle(Chain);
    }
    void Ir(uint32_t instruction) { Scan(Chain, true, BitsFromWord(instruction, 4)); }
    uint64_t Access(uint8_t address, uint64_t value, int width, bool write) {
        Ir(TSimSoftDevice::InstructionAddress);
        Scan(Chain, false, BitsFromWord(uint64_t(address << 1 | (write ? 0 : 1)), 8));
        return WordFromBits(Scan(Chain, false, BitsFromWord(value, width)));
    }
    uint32_t Read(uint8_t address, int width) { return uint32_t(Access(address, 0, width, false)); }
    void Write(uint8_t address, uint64_t value, int width) { Access(address, value, width, true); }
    void Halt() { Write(0x40, 0x14, 8); }
    // The instruction in the substitution register run once, as the driver's step does.
    void Substitute(uint8_t address, uint64_t instruction, int width) {
        Write(address, instruction, width);
        Write(0x40, 0x15, 8);
        Write(0x40, 0x17, 8);
        Write(0x40, 0x14, 8);
    }
    std::vector<uint32_t> Port(uint8_t modeAddress, uint32_t mode, int units, int width,
                               const std::vector<uint32_t>& out = {}) {
        Write(modeAddress, mode, ModeWidth);
        Ir(TSimKorvo8Core::InstructionMemoryPort);
        std::vector<uint32_t> in;
        for (int i = 0; i < units; ++i)
            in.push_back(uint32_t(
                WordFromBits(Scan(Chain, false, BitsFromWord(out.empty() ? 0 : out[size_t(i)], width)))));
        Write(modeAddress, 0, ModeWidth);
        return in;
    }
    int ModeWidth = 8;

    TSimChain Chain;
    TCore* Core = nullptr;
};

} // namespace

TEST(SimKorvo8Core, MRW165RunsSubstitutedOpcodesAndItsPortAndProgram) {
    TKorvo8CoreBench<TSimMRW165> bench(TSimMRW165::B);
    bench.ModeWidth = 4;
    bench.Halt();
    bench.Substitute(0x49, 0xC5A, 12); // MOVLW 0x5A
    EXPECT_EQ(bench.Read(0x41, 8), 0x5Au);
    bench.Substitute(0x49, 0x064, 12); // CLRF FSR... then MOVWF 0x10 of bank 0
    bench.Substitute(0x49, 0x030, 12);
    EXPECT_EQ(bench.Core->Physical(0), 0x5A);
    bench.Substitute(0x49, 0x006, 12); // TRIS PORTB
    EXPECT_EQ(bench.Read(0x46, 8), 0x5Au);
    bench.Substitute(0x49, 0xC40, 12); // MOVLW 0x40, MOVWF STATUS: page 2
    bench.Substitute(0x49, 0x023, 12);
    bench.Substitute(0x49, 0xBA3, 12); // GOTO 0x1A3 of page 2
    EXPECT_EQ(bench.Read(0x42, 11), 0x5A3u);
    // Program memory through the port from its start address; run into the breakpoint.
    bench.Write(0x4B, 0x500, 11);
    bench.Port(0x4A, 3, 3, 12, {0x2B0, 0x2B0, 0x008}); // INCF 0x10,F twice
    bench.Write(0x4B, 0x500, 11);
    EXPECT_EQ(bench.Port(0x4A, 5, 3, 12), (std::vector<uint32_t>{0x2B0, 0x2B0, 0x008}));
    bench.Substitute(0x49, 0xB00, 12); // GOTO 0x100 of page 2
    bench.Write(0x40, 0x10, 8);        // run
    bench.Ir(TSimSoftDevice::InstructionAddress);
    EXPECT_TRUE(bench.Core->Halted());
    EXPECT_EQ(bench.Read(0x42, 11), 0x502u);
    EXPECT_EQ(bench.Core->Physical(0), 0x5A + 2);
    // The mirror at 0x28 is the common cell 64; a stuck cell keeps its bit.
    bench.Core->SetStuckBit(64, 0, true);
    bench.Write(0x4B, 64, 11);
    bench.Port(0x4A, 2, 1, 12, {0x10});
    bench.Write(0x4B, 64, 11);
    EXPECT_EQ(bench.Port(0x4A, 4, 1, 12)[0], 0x11u);
}

TEST(SimKorvo8Core, MRW80DecodesTheLengthOfItsSubstitutionText) {
    TKorvo8CoreBench<TSimMRW80> bench;
    bench.Halt();
    bench.Substitute(0x43, 0x1'00003E05ull, 34); // LD A,5
    EXPECT_EQ(bench.Read(0x41, 16) & 0xFF, 5u);
    bench.Substitute(0x43, 0x3'DD213412ull, 34); // LD IX,1234h
    bench.Substitute(0x43, 0x3'DD220010ull, 34); // LD (1000h),IX
    EXPECT_EQ(bench.Core->Memory(0x1000), 0x34);
    EXPECT_EQ(bench.Core->Memory(0x1001), 0x12);
    bench.Substitute(0x43, 0x2'00310010ull, 34); // LD SP,1000h; POP AF
    bench.Substitute(0x43, 0x0'F1ull, 34);
    EXPECT_EQ(bench.Read(0x41, 16), 0x3412u);
    EXPECT_EQ(bench.Read(0x45, 16), 0x1002u);
    bench.Substitute(0x43, 0x1'0000D3FEull, 34); // OUT (0FEh),A
    EXPECT_EQ(bench.Core->Port(0xFE), 0x12);
    // The port starts at HL.
    bench.Substitute(0x43, 0x2'00210010ull, 34); // LD HL,1000h
    EXPECT_EQ(bench.Port(0x44, 4, 2, 8), (std::vector<uint32_t>{0x34, 0x12}));
    bench.Core->SetStuckRegisterBit(TSimMRW80::RegB, 7, true);
    bench.Substitute(0x43, 0x1'00000601ull, 34); // LD B,1
    EXPECT_EQ(bench.Core->Reg(TSimMRW80::RegB), 0x81);
}

TEST(SimKorvo8Core, MRW51BanksBitsAndProgramMemories) {
    TKorvo8CoreBench<TSimMRW51> bench(TSimMRW51::MRW51);
    bench.Halt();
    bench.Substitute(0x43, 0x75D018, 24); // MOV PSW,#18h: bank 3
    bench.Substitute(0x43, 0x797700, 24); // MOV R1,#77h
    EXPECT_EQ(bench.Core->Ram(0x19), 0x77);
    bench.Substitute(0x43, 0xD20B00, 24); // SETB 0Bh: byte 21h bit 3
    EXPECT_EQ(bench.Core->Ram(0x21), 0x08);
    bench.Substitute(0x43, 0xA20B00, 24); // MOV C,0Bh
    EXPECT_EQ(bench.Core->Sfr(0xD0), 0x98);
    bench.Substitute(0x43, 0x789000, 24); // MOV R0,#90h; MOV A,#..; MOV @R0,A
    bench.Substitute(0x43, 0x75E0AB, 24);
    bench.Substitute(0x43, 0xF60000, 24);
    EXPECT_EQ(bench.Core->Ram(0x90), 0xAB);
    // Internal and external program memory behind their modes, from DPTR.
    bench.Substitute(0x43, 0x758200, 24);
    bench.Substitute(0x43, 0x758300, 24);
    bench.Port(0x44, 10, 1, 8, {0x11});
    bench.Port(0x44, 2, 1, 8, {0x22});
    EXPECT_EQ(bench.Core->InternalProgram(0), 0x11);
    EXPECT_EQ(bench.Core->ExternalProgram(0), 0x22);
    EXPECT_EQ(bench.Port(0x44, 12, 1, 8)[0], 0x11u);
}

TEST(SimKorvo8Core, TheCoresSitOnTheSoftChainByName) {
    TTessaplexBoard board;
    AddSoftDevicesByName(board, "MRW165A,MRW165B,MRW165C,MRW80,MRW51,MRW52,MRW52W");
    ASSERT_EQ(board.SoftChain().DeviceCount(), 7);
    EXPECT_EQ(board.SoftChain().Device(0).Idcode(), TSimMRW165::IdcodeA);
    EXPECT_EQ(board.SoftChain().Device(3).Idcode(), TSimMRW80::Idcode);
    EXPECT_EQ(board.SoftChain().Device(6).Idcode(), TSimMRW51::IdcodeMRW52W);
}
