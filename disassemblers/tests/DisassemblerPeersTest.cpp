// Each family's decoder against a peer on the same bytes: GNU objdump for ARM, Thumb,
// PowerPC and the MRW3000's MIPS I, d52 for the 8051, dz80 for the Z80, and the simulator's
// own core for the MRW165, a few hundred instructions each.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "disassemblers/CapstoneDecoder.h"
#include "disassemblers/Core165xDecoder.h"
#include "disassemblers/Mcs51Decoder.h"
#include "disassemblers/Nios2Decoder.h"
#include "disassemblers/OpcodesDecoder.h"
#include "disassemblers/Z80Decoder.h"
#include "platform/WholeFile.h"
#include "sim/SimMRW165.h"
#include "sim/SimNios2.h"
#include "testing/DisassemblyListing.h"
#include "testing/TestSupport.h"

using namespace disassemblers;
using disassembly_listing::CompareD52Style;
using disassembly_listing::D52Lines;
using disassembly_listing::Normal;
using disassembly_listing::ObjdumpLines;
using disassembly_listing::Replace;
using disassembly_listing::TD52Match;
using disassembly_listing::TPeerLine;

namespace {

// The peer's standard output; a peer that is missing or fails is the test's failure.
std::string RunPeer(const QString& Program, const QStringList& Arguments, const QString& Folder = QString()) {
    const QString path = QStandardPaths::findExecutable(Program);
    if (path.isEmpty()) {
        ADD_FAILURE() << Program.toStdString() << " is not installed (scripts/setup installs it)";
        return {};
    }
    QProcess process;
    if (!Folder.isEmpty()) process.setWorkingDirectory(Folder);
    process.start(path, Arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << Program.toStdString() << " " << Arguments.join(' ').toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput().toStdString();
}

QByteArray ReadBytes(const QString& Path) {
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(ReadWholeFile(Path, bytes, error)) << error.toStdString();
    return bytes;
}

void WriteBytes(const QString& Path, const QByteArray& Bytes) {
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(Bytes), Bytes.size());
}

// Pseudo-random bytes, the same on every run.
QByteArray Noise(int Count, uint32_t Seed) {
    QByteArray bytes;
    for (int i = 0; i < Count; ++i) {
        Seed = Seed * 1103515245u + 12345u;
        bytes.append(char(Seed >> 16));
    }
    return bytes;
}

// The loader's words from an image: Width bytes at the address, most significant first
// unless Little. Beyond the image, zero.
TWordReader Words(const QByteArray& Image, int Width, bool Little) {
    return [&Image, Width, Little](uint32_t Address) {
        uint32_t word = 0;
        for (int i = 0; i < Width; ++i) {
            const uint32_t at = Address + uint32_t(Little ? Width - 1 - i : i);
            word = word << 8 | (at < uint32_t(Image.size()) ? uint8_t(Image[int(at)]) : 0u);
        }
        return word;
    };
}

bool IsData(const std::string& Text) {
    return Text.rfind(".word", 0) == 0 || Text.rfind(".short", 0) == 0 || Text.rfind(".byte", 0) == 0 ||
           Text.rfind(".long", 0) == 0 || Text.find("UNDEFINED") != std::string::npos;
}

struct TTally {
    int Compared = 0;
    int PeerOnly = 0;    // the peer decodes, the decoder does not
    int DecoderOnly = 0; // the decoder decodes what the peer calls data
    std::vector<std::string> Mismatches;
};

template <class TDecode>
TTally Compare(const std::vector<TPeerLine>& Lines, TDecode&& Decode, bool Normalise = true,
               bool Sixteen = false) {
    TTally t;
    for (const TPeerLine& line : Lines) {
        const TDecoded d = Decode(line);
        const bool peerData = IsData(line.Text);
        if (d.Length == 0) {
            if (!peerData) ++t.PeerOnly;
            continue;
        }
        if (peerData) {
            ++t.DecoderOnly;
            continue;
        }
        ++t.Compared;
        const std::string ours = Normalise ? Normal(d.Text, false, Sixteen) : d.Text;
        const std::string peer = Normalise ? Normal(line.Text, true, Sixteen) : line.Text;
        if (ours != peer || d.Length != line.Length)
            t.Mismatches.push_back(QString::number(line.Address, 16).toStdString() + ": \"" + d.Text +
                                   "\" (" + std::to_string(d.Length) + ") against \"" + line.Text + "\" (" +
                                   std::to_string(line.Length) + ")");
    }
    return t;
}

std::string Joined(const std::vector<std::string>& Lines) {
    std::string out;
    for (size_t i = 0; i < Lines.size() && i < 40; ++i)
        out += Lines[i] + "\n";
    return out;
}

QString DataFile(const char* Name) {
    return QStringLiteral(RACKMERE_DISASSEMBLER_TESTS_DIR "/data/") + QLatin1String(Name);
}

} // namespace

TEST(DisassemblerPeers, ArmAndThumbAgreeWithObjdumpOnCompiledCode) {
    const QString dir = testing_support::MakeTempDir();
    TCapstoneDecoder arm(TCapstoneDecoder::Arm), thumb(TCapstoneDecoder::Thumb);
    int compared = 0;
    for (const char* set : {"-marm", "-mthumb"}) {
        const QString elf = dir + "/firmware" + set + ".elf", image = dir + "/firmware" + set + ".bin";
        RunPeer("arm-none-eabi-gcc",
                {"-O2", "-mcpu=arm7tdmi", set, "-ffreestanding", "-fno-tree-loop-distribute-patterns",
                 "-nostdlib", "-nostartfiles", "-Wl,-Ttext=0", "-Wl,-e,main", DataFile("firmware.c"), "-lgcc",
                 "-o", elf});
        RunPeer("arm-none-eabi-objcopy", {"-O", "binary", elf, image});
        const QByteArray bytes = ReadBytes(image);
        const std::vector<TPeerLine> lines = ObjdumpLines(RunPeer("arm-none-eabi-objdump", {"-d", elf}));
        ASSERT_GT(lines.size(), 100u) << set;
        const TWordReader words = Words(bytes, 4, true), halves = Words(bytes, 2, true);
        const TTally t = Compare(lines, [&](const TPeerLine& Line) {
            return Line.Reduced ? thumb.Decode(Line.Address, halves) : arm.Decode(Line.Address, words);
        });
        EXPECT_TRUE(t.Mismatches.empty()) << set << ":\n" << Joined(t.Mismatches);
        EXPECT_EQ(t.PeerOnly, 0) << set;
        compared += t.Compared;
    }
    EXPECT_GE(compared, 300);
}

namespace {

// PowerPC words of the kinds compiled code is made of (no compiler for the family is at
// hand): loads and stores with displacements, immediates, register arithmetic and logic,
// rotates, compares, moves of LR and CTR, and branches; the fields at random.
QByteArray PowerPcCode(int Count) {
    uint32_t seed = 405;
    auto field = [&](uint32_t Limit) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % Limit;
    };
    static const uint32_t cDisplacementForms[] = {14, 15, 32, 36, 34, 38, 40, 44, 24, 28, 26, 11, 10, 7};
    static const uint32_t cRegisterForms[] = {266, 40, 28, 444, 316, 235, 491, 24, 536, 792, 23, 151, 0, 32};
    QByteArray bytes;
    for (int i = 0; i < Count; ++i) {
        const uint32_t rt = field(32), ra = field(32), rb = field(32);
        uint32_t word = 0;
        switch (field(6)) {
        case 0:
        case 1: {
            const uint32_t op = cDisplacementForms[field(std::size(cDisplacementForms))];
            // The compares name a field of the condition register, not a register.
            word = op << 26 | (op == 11 || op == 10 ? (rt & 0x1C) : rt) << 21 | ra << 16 | field(0x10000);
            break;
        }
        case 2: {
            const uint32_t xo = cRegisterForms[field(std::size(cRegisterForms))];
            word = 31u << 26 | (xo == 0 || xo == 32 ? (rt & 0x1C) : rt) << 21 | ra << 16 | rb << 11 | xo << 1;
            break;
        }
        case 3:
            word = 21u << 26 | rt << 21 | ra << 16 | rb << 11 | field(32) << 6 | field(32) << 1;
            break;
        case 4:
            word = field(2)
                       ? (18u << 26 | field(0x1000000) << 2 | field(2))
                       : (16u << 26 | (field(2) ? 12u : 4u) << 21 | field(32) << 16 | field(0x4000) << 2);
            break;
        default: {
            static const uint32_t cFixed[] = {0x4E800020, 0x7C0802A6, 0x7C0803A6, 0x7C0903A6, 0x4E800420};
            const uint32_t fixed = cFixed[field(std::size(cFixed))];
            word = fixed == 0x4E800020 || fixed == 0x4E800420 ? fixed : fixed | rt << 21;
            break;
        }
        }
        for (int k = 0; k < 4; ++k)
            bytes.append(char(word >> (24 - 8 * k)));
    }
    return bytes;
}

} // namespace

TEST(DisassemblerPeers, PowerPcAgreesWithObjdump) {
    const QString dir = testing_support::MakeTempDir();
    const QByteArray bytes = PowerPcCode(600);
    WriteBytes(dir + "/ppc.bin", bytes);
    const std::vector<TPeerLine> lines = ObjdumpLines(
        RunPeer("objdump", {"-D", "-b", "binary", "-m", "powerpc:403", "-EB", dir + "/ppc.bin"}));
    TCapstoneDecoder ppc(TCapstoneDecoder::PowerPC);
    const TWordReader words = Words(bytes, 4, false);
    const TTally t = Compare(
        lines, [&](const TPeerLine& Line) { return ppc.Decode(Line.Address, words); }, true, true);
    EXPECT_TRUE(t.Mismatches.empty()) << t.Mismatches.size() << " of " << t.Compared << ":\n"
                                      << Joined(t.Mismatches);
    EXPECT_EQ(t.PeerOnly, 0);
    EXPECT_GE(t.Compared, 500);
}

TEST(DisassemblerPeers, Mrw3000AgreesWithObjdumpAsMipsI) {
    const QString dir = testing_support::MakeTempDir();
    const QByteArray bytes = Noise(4 * 600, 3000);
    WriteBytes(dir + "/mips.bin", bytes);
    const std::vector<TPeerLine> lines =
        ObjdumpLines(RunPeer("objdump", {"-D", "-b", "binary", "-m", "mips:3000", "-EB", dir + "/mips.bin"}));
    TOpcodesDecoder mips(TOpcodesDecoder::Mips1);
    const TWordReader words = Words(bytes, 4, false);
    const TTally t = Compare(
        lines, [&](const TPeerLine& Line) { return mips.Decode(Line.Address, words); }, false);
    EXPECT_TRUE(t.Mismatches.empty()) << Joined(t.Mismatches);
    EXPECT_GE(t.Compared, 300);
}

namespace {

// Bytes of every 8051 opcode, three times over with other operands: the length of each
// opcode as the family defines it (1, 2 or 3 bytes).
QByteArray EveryMcs51Opcode() {
    static const int cLengths[16][16] = {
        {1, 2, 3, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {3, 2, 3, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {3, 2, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {3, 2, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {2, 2, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {2, 2, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 1, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
        {2, 2, 2, 1, 1, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {3, 2, 2, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {2, 2, 2, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},
        {2, 2, 2, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 1, 1, 3, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2},
        {1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    };
    const QByteArray operands = Noise(2 * 3 * 256, 51);
    QByteArray bytes;
    int next = 0;
    for (int round = 0; round < 3; ++round)
        for (int op = 0; op < 256; ++op) {
            bytes.append(char(op));
            for (int i = 1; i < cLengths[op >> 4][op & 15]; ++i)
                bytes.append(operands[next++]);
        }
    return bytes;
}

} // namespace

TEST(DisassemblerPeers, Mcs51AgreesWithD52OnEveryOpcode) {
    const QString dir = testing_support::MakeTempDir();
    const QByteArray bytes = EveryMcs51Opcode();
    WriteBytes(dir + "/code.bin", bytes);
    RunPeer("d52", {"-b", "-d", "-n", "code"}, dir);
    QByteArray listing = ReadBytes(dir + "/code.d52");
    const TWordReader read = Words(bytes, 1, false);
    int compared = 0, namedByPeer = 0;
    std::vector<std::string> mismatches;
    std::set<int> opcodes;
    for (const TPeerLine& line : D52Lines(listing.toStdString())) {
        // d52 lists its fill past the image's end.
        if (line.Address >= uint32_t(bytes.size())) continue;
        const TDecoded d = DecodeMcs51(line.Address, read);
        if (line.Text.rfind("db", 0) == 0) {
            EXPECT_EQ(d.Length, 0u) << line.Address;
            continue;
        }
        ++compared;
        opcodes.insert(uint8_t(bytes[int(line.Address)]));
        const TD52Match match = CompareD52Style(d.Text, line.Text);
        if (match == TD52Match::NamedByPeer) ++namedByPeer;
        if (match == TD52Match::Different || d.Length != line.Length)
            mismatches.push_back(std::to_string(line.Address) + ": " + line.Text + "  ours: " + d.Text);
    }
    EXPECT_TRUE(mismatches.empty()) << Joined(mismatches);
    // All but 0xA5, which is no instruction, and NOP: d52 takes 0x00 bytes for empty memory.
    EXPECT_EQ(opcodes.size(), 254u);
    EXPECT_GE(compared, 3 * 254);
    EXPECT_LT(namedByPeer, compared / 4);
}

// Every opcode unprefixed and after each prefix (CB, ED, DD, FD, and DD CB with its
// displacement), operands at random: where dz80 decodes, ours says the same; the forms it
// leaves as data are the undocumented ones, which ours decodes as the core runs them.
TEST(DisassemblerPeers, Z80AgreesWithDz80OnEveryOpcodeAndPrefix) {
    const QString dir = testing_support::MakeTempDir();
    const QByteArray operands = Noise(4 * 256 * 6, 80);
    QByteArray bytes;
    int next = 0;
    for (int prefix : {-1, 0xCB, 0xED, 0xDD, 0xFD, 0xDDCB})
        for (int op = 0; op < 256; ++op) {
            if (prefix == 0xDDCB) {
                bytes.append(char(0xDD)).append(char(0xCB)).append(operands[next++]).append(char(op));
                continue;
            }
            if (prefix >= 0) bytes.append(char(prefix));
            bytes.append(char(op));
            for (int i = prefix >= 0 ? 2 : 1; i < 4; ++i)
                bytes.append(operands[next++]);
        }
    WriteBytes(dir + "/code.bin", bytes);
    RunPeer("dz80", {"-b", "-d", "-n", "code"}, dir);
    const QByteArray listing = ReadBytes(dir + "/code.z80");
    const TWordReader read = Words(bytes, 1, false);
    int compared = 0, oursOnly = 0;
    std::vector<std::string> mismatches;
    for (const TPeerLine& line : D52Lines(listing.toStdString())) {
        if (line.Address >= uint32_t(bytes.size())) continue;
        const TDecoded d = DecodeZ80(line.Address, read);
        if (line.Text.rfind("db", 0) == 0) {
            oursOnly += d.Length > 0;
            continue;
        }
        ++compared;
        if (CompareD52Style(d.Text, line.Text) != TD52Match::Same || d.Length != line.Length)
            mismatches.push_back(std::to_string(line.Address) + ": " + line.Text + "  ours: " + d.Text);
    }
    EXPECT_TRUE(mismatches.empty()) << Joined(mismatches);
    EXPECT_GE(compared, 1000);
    EXPECT_LT(oursOnly, compared / 10);
}

namespace {

// The simulator's core, stepped through its program as its run control does.
class TStepped165 : public sim::TSimMRW165 {
public:
    TStepped165()
        : TSimMRW165(B) {}
    void Step() { ExecuteProgramInstruction(); }
};

} // namespace

// Every 12-bit word, decoded, against what the simulated core does with it after W was
// loaded with 0x5A: the instructions the simulator models must do what the text says.
TEST(DisassemblerPeers, Core165xAgreesWithTheSimulatedCore) {
    int checked = 0;
    std::vector<std::string> mismatches;
    for (uint32_t word = 0; word <= 0xFFF; ++word) {
        // In a program this word is the breakpoint: the core halts on it.
        if (word == 0x008) continue;
        TStepped165 core;
        core.SetProgram(0, 0xC5A);
        core.SetProgram(1, uint16_t(word));
        core.Step();
        core.Step();
        const TDecoded d = DecodeCore165x(1, [&](uint32_t Address) { return core.Program(Address); });
        ASSERT_EQ(d.Length, d.Text.empty() ? 0u : 1u);
        const std::string mnemonic = d.Text.substr(0, d.Text.find('\t'));
        const uint32_t f = word & 0x1F, k = word & 0xFF;
        const bool toFile = word & 0x20;
        uint32_t w = 0x5A, pc = 2;
        std::map<uint32_t, uint8_t> files;
        if (mnemonic == "nop" || mnemonic == "tris") {
        } else if (mnemonic == "movwf" && f >= 8) {
            files[f] = 0x5A;
        } else if (mnemonic == "clrw") {
            w = 0;
        } else if (mnemonic == "clrf" && f >= 8) {
        } else if (mnemonic == "incf" && f >= 8) {
            if (toFile)
                files[f] = 1;
            else
                w = 1;
        } else if (mnemonic == "swapf" && f >= 8) {
            if (!toFile) w = 0;
        } else if (mnemonic == "movlw") {
            w = k;
        } else if (mnemonic == "goto") {
            pc = word & 0x1FF;
        } else if (mnemonic == "call") {
            pc = k;
        } else if (mnemonic == "retlw") {
            w = k;
            pc = 0;
        } else {
            continue; // not modelled by the simulator
        }
        ++checked;
        bool same = core.W() == w && core.Pc() == pc;
        for (uint32_t cell = 8; cell < 0x20; ++cell)
            same = same && core.File(uint8_t(cell)) == (files.count(cell) ? files[cell] : 0);
        if (!same)
            mismatches.push_back(QString::number(word, 16).toStdString() + " \"" + d.Text + "\": W " +
                                 std::to_string(core.W()) + ", PC " + std::to_string(core.Pc()));
    }
    EXPECT_TRUE(mismatches.empty()) << Joined(mismatches);
    EXPECT_GE(checked, 1000);
}

TEST(DisassemblerPeers, FamiliesWithoutAnOpcodesDecoderSayWhy) {
    // Where the system's GNU opcodes lack a family the decoder says so; where they have it,
    // it decodes a word every core of the family knows.
    const struct {
        TOpcodesDecoder::TFamily Family;
        QByteArray Bytes;
        const char* Text;
    } cases[] = {
        {TOpcodesDecoder::MicroBlaze, QByteArray::fromHex("b60f0008"), "rtsd\tr15, 8"},
        {TOpcodesDecoder::Nios2, QByteArray::fromHex("3a2800f8"), "ret"},
    };
    for (const auto& c : cases) {
        TOpcodesDecoder decoder(c.Family);
        const TDecoded d = decoder.Decode(0, Words(c.Bytes, 4, c.Family == TOpcodesDecoder::Nios2));
        if (d.Length == 0)
            EXPECT_NE(d.Reason.find("has no"), std::string::npos) << d.Reason;
        else
            EXPECT_EQ(d.Text, c.Text);
    }
}

namespace {

// Nios II words from their fields: I-type A, B, IMM16, OP; R-type A, B, C, OPX, IMM5; J-type.
constexpr uint32_t IType(uint32_t A, uint32_t B, uint32_t Imm, uint32_t Op) {
    return A << 27 | B << 22 | (Imm & 0xFFFF) << 6 | Op;
}
constexpr uint32_t RType(uint32_t A, uint32_t B, uint32_t C, uint32_t Opx, uint32_t Imm5 = 0) {
    return A << 27 | B << 22 | C << 17 | Opx << 11 | Imm5 << 6 | 0x3A;
}

} // namespace

// Debian 12's binutils-multiarch has no Nios II target, so no objdump peer: the words are
// built from the family's field layout, and the simulated core's own words (its monitor's
// entry, its break) are read as the core runs them.
TEST(DisassemblerPeers, Nios2TableReadsTheFamilysFields) {
    const struct {
        uint32_t Address, Word;
        const char* Text;
    } cases[] = {
        {0x100, sim::TSimNios2::MonitorEntryWord, "nop"},
        {0x100, sim::TSimNios2::BreakWord, "break"},
        {0x100, 0xF800283Au, "ret"},
        {0x100, IType(27, 27, uint32_t(-8), 0x04), "addi\tsp,sp,-8"},
        {0x100, IType(0, 2, 5, 0x04), "movi\tr2,5"},
        {0x100, IType(0, 3, 0x1234, 0x34), "movhi\tr3,4660"},
        {0x100, IType(4, 4, 0xFF00, 0x14), "ori\tr4,r4,65280"},
        {0x100, IType(27, 31, 4, 0x15), "stw\tra,4(sp)"},
        {0x100, IType(2, 3, uint32_t(-4), 0x17), "ldw\tr3,-4(r2)"},
        {0x100, IType(0, 0, uint32_t(-4), 0x06), "br\t0x100"},
        {0x100, IType(2, 3, 8, 0x26), "beq\tr2,r3,0x10c"},
        {0x10000000, 0x40u << 6 | 0x00, "call\t0x10000100"},
        {0x100, 0x40u << 6 | 0x01, "jmpi\t0x100"},
        {0x100, RType(2, 3, 4, 0x31), "add\tr4,r2,r3"},
        {0x100, RType(5, 0, 6, 0x31), "mov\tr6,r5"},
        {0x100, RType(2, 3, 4, 0x39), "sub\tr4,r2,r3"},
        {0x100, RType(2, 0, 4, 0x12, 3), "slli\tr4,r2,3"},
        {0x100, RType(0, 0, 2, 0x26, 1), "rdctl\tr2,estatus"},
        {0x100, RType(3, 0, 0, 0x2E, 0), "wrctl\tstatus,r3"},
        {0x100, RType(31, 0, 0, 0x0D), "jmp\tra"},
        {0x100, RType(0, 0, 29, 0x2D, 0), "trap"},
        {0x100, IType(3, 2, 8, 0x38), "rdprs\tr2,r3,8"},
        {0x100, RType(3, 0, 2, 0x14), "wrprs\tr2,r3"},
    };
    for (const auto& c : cases) {
        const TDecoded d = DecodeNios2(c.Address, [&](uint32_t) { return c.Word; });
        EXPECT_EQ(d.Text, c.Text) << std::hex << c.Word;
        EXPECT_EQ(d.Length, d.Text.empty() ? 0u : 4u);
    }
    // Words of no operation, and a word off its alignment, say why.
    for (const uint32_t word : {0x0000003Du, RType(0, 0, 0, 0x3F)}) {
        const TDecoded d = DecodeNios2(0x100, [&](uint32_t) { return word; });
        EXPECT_EQ(d.Length, 0u);
        EXPECT_NE(d.Reason.find("has no"), std::string::npos) << d.Reason;
    }
    EXPECT_EQ(DecodeNios2(0x102, [](uint32_t) { return 0u; }).Length, 0u);
}
