// The 8-bit soft cores as a debugger reaches them with its own bit-banged scans: addressed
// Korvo registers under IR 0x0B (a command byte, then the register), substituted
// instructions run on a step with the substitution bit, the memory port under IR 0x0A,
// the program executor and the fault knobs.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "platform/WholeFile.h"
#include "testing/TestSupport.h"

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

namespace {

// A program of the 8051's C compiler that stores what it computes in external data at
// 0x100; the results the same C gives on this machine, where the types have the 8051's
// sizes. It ends on the breakpoint instruction.
const char cMcs51Program[] = R"(
__xdata __at(0x0100) unsigned char bytes[8];
__xdata __at(0x0110) unsigned int words[6];
__xdata __at(0x0120) long longs[2];
volatile unsigned char x = 200, y = 7;
volatile int s = -1234, t = 56;
volatile long big = 1234567L;
__code const unsigned char table[] = {3, 1, 4, 1, 5, 9, 2, 6};
unsigned char seen[8];
static unsigned int product(unsigned int a, unsigned char b) { return a * b; }
static unsigned char digits(unsigned int v) {
    unsigned char n = 0;
    do { v /= 10; ++n; } while (v);
    return n;
}
void main(void) {
    unsigned char i, sum = 0;
    unsigned int p = 1;
    for (i = 0; i < sizeof table; ++i) {
        sum += table[i];
        seen[i] = table[i] ^ 0x5A;
        p = product(p, table[i] + 1);
    }
    bytes[0] = sum;
    bytes[1] = x / y;
    bytes[2] = x % y;
    bytes[3] = (unsigned char)(x << 1 | x >> 7);
    bytes[4] = s < t;
    bytes[5] = digits(p);
    bytes[6] = seen[5] + seen[7];
    bytes[7] = (x > y) ? x - y : y - x;
    words[0] = p;
    words[1] = s / t;
    words[2] = s % t;
    words[3] = (unsigned int)(s * t);
    words[4] = (unsigned int)x * y;
    words[5] = 0xFFFF - (unsigned int)s;
    longs[0] = big * 3 + s;
    longs[1] = big / t;
    __asm .db 0xA5 __endasm;
}
)";

} // namespace

// A C program compiled for the 8051 runs on the simulated MRW52 from its start-up code to
// the breakpoint and leaves the results the same C computes here: the instruction set as a
// compiler uses it (calls, the stack, MOVC, MOVX, multiply and divide, the library's long
// arithmetic). Skips without sdcc.
TEST(SimKorvo8Core, MRW52RunsACompiledProgramToItsResults) {
    for (const char* tool : {"sdcc", "makebin"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs sdcc)";
    const QString dir = testing_support::MakeTempDir();
    testing_support::WriteFile(dir + QStringLiteral("/calc.c"), cMcs51Program);
    for (const QStringList& command :
         {QStringList{"sdcc", "-mmcs51", "calc.c"}, QStringList{"makebin", "calc.ihx", "calc.bin"}}) {
        QProcess tool;
        tool.setWorkingDirectory(dir);
        tool.start(command[0], command.mid(1));
        ASSERT_TRUE(tool.waitForFinished(120000) && tool.exitCode() == 0)
            << command.join(u' ').toStdString() << ": " << tool.readAllStandardError().toStdString();
    }
    QByteArray image;
    QString error;
    ASSERT_TRUE(ReadWholeFile(dir + QStringLiteral("/calc.bin"), image, error)) << error.toStdString();

    TKorvo8CoreBench<TSimMRW51> bench(TSimMRW51::MRW52);
    bench.Halt();
    bench.Substitute(0x43, 0x758200, 24); // DPTR = 0: the port's start
    bench.Substitute(0x43, 0x758300, 24);
    std::vector<uint32_t> units;
    for (char byte : image)
        units.push_back(uint8_t(byte));
    bench.Port(0x44, 2, int(units.size()), 8, units);
    bench.Substitute(0x43, 0x020000, 24); // LJMP 0
    bench.Write(0x40, 0x10, 8);           // run
    for (int i = 0; i < 200000 && !bench.Core->Halted(); ++i)
        bench.Ir(TSimSoftDevice::InstructionAddress);
    ASSERT_TRUE(bench.Core->Halted()) << "the program reaches its end; PC " << bench.Core->Pc();
    EXPECT_EQ(bench.Core->ExternalProgram(bench.Core->Pc()), 0xA5);

    // The same computation in the 8051's sizes: char 8, int 16, long 32 bits.
    const uint8_t x = 200, y = 7, table[] = {3, 1, 4, 1, 5, 9, 2, 6};
    const int16_t s = -1234, t = 56;
    const int32_t big = 1234567;
    uint8_t sum = 0, seen[8];
    uint16_t p = 1;
    for (int i = 0; i < 8; ++i) {
        sum = uint8_t(sum + table[i]);
        seen[i] = table[i] ^ 0x5A;
        p = uint16_t(p * uint8_t(table[i] + 1));
    }
    uint8_t digits = 0;
    for (uint16_t v = p; ++digits, v /= 10;) {}
    const uint8_t bytes[] = {sum,
                             uint8_t(x / y),
                             uint8_t(x % y),
                             uint8_t(x << 1 | x >> 7),
                             uint8_t(s < t),
                             digits,
                             uint8_t(seen[5] + seen[7]),
                             uint8_t(x - y)};
    const uint16_t words[] = {p,
                              uint16_t(int16_t(s / t)),
                              uint16_t(int16_t(s % t)),
                              uint16_t(s * t),
                              uint16_t(x * y),
                              uint16_t(0xFFFF - uint16_t(s))};
    const int32_t longs[] = {big * 3 + s, big / t};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bench.Core->ExternalData(uint16_t(0x100 + i)), bytes[i]) << "byte " << i;
    for (int i = 0; i < 6; ++i) // little-endian, as sdcc stores them
        EXPECT_EQ(bench.Core->ExternalData(uint16_t(0x110 + 2 * i)) |
                      bench.Core->ExternalData(uint16_t(0x111 + 2 * i)) << 8,
                  words[i])
            << "word " << i;
    for (int i = 0; i < 2; ++i) {
        uint32_t value = 0;
        for (int b = 3; b >= 0; --b)
            value = value << 8 | bench.Core->ExternalData(uint16_t(0x120 + 4 * i + b));
        EXPECT_EQ(int32_t(value), longs[i]) << "long " << i;
    }
}

TEST(SimKorvo8Core, TheCoresSitOnTheSoftChainByName) {
    TTessaplexBoard board;
    AddSoftDevicesByName(board, "MRW165A,MRW165B,MRW165C,MRW80,MRW51,MRW52,MRW52W");
    ASSERT_EQ(board.SoftChain().DeviceCount(), 7);
    EXPECT_EQ(board.SoftChain().Device(0).Idcode(), TSimMRW165::IdcodeA);
    EXPECT_EQ(board.SoftChain().Device(3).Idcode(), TSimMRW80::Idcode);
    EXPECT_EQ(board.SoftChain().Device(6).Idcode(), TSimMRW51::IdcodeMRW52W);
}
