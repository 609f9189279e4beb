// The disassembler layer over the family modules of testing/fakes/disassembler: names to
// families, instruction words read from memory units per family, and the one-line
// disassembler with its cache.
#include <gtest/gtest.h>

#include <vector>

#include <QCoreApplication>
#include <QFileInfo>

#include "benchware/Disassemblers/RT_OneLineDisassembler.h"
#include "testing/TestSupport.h"

using namespace benchware;

namespace {

// The unit at index i lies at address Base + i, so a reader with Base 0x100 answers the first unit
// at 0x100.
InterfacePtr<IMemoryReader> Reader(const std::vector<uint32_t>& Units, uint64_t Base) {
    return InterfacePtr<IMemoryReader>(new TMemoryReader(Units, Base));
}

// The raw disassembler of a name over Units at Base, its module loaded from the fakes.
InterfacePtr<IRawDisassembler> Loaded(const QString& Name, const std::vector<uint32_t>& Units,
                                      uint64_t Base) {
    // An unknown name gives a null pointer, which is passed on to the caller and not reported
    // here, because the name table below expects null for some of its rows.
    InterfacePtr<IRawDisassembler> d =
        CreateRawDisassembler(Name, Reader(Units, Base), testing_support::FakesDir());
    if (d) {
        // A wrong result is recorded without leaving the helper, as the ASSERT macros of gtest
        // work only in functions that return void.
        EXPECT_EQ(d->Raw_LoadModule(), S_OK);
    }
    return d;
}

// Address goes in as the place to decode and comes back as the place after the instruction, so a
// caller that needs the starting address must keep its own copy. The returned text still has its
// address column; the tests remove it with StripFirstColumn where it is of no interest.
QString Decode(IRawDisassembler* D, uint64_t& Address) {
    QString text;
    EXPECT_EQ(D->Raw_Disassemble(0, &Address, &text), S_OK);
    return text;
}

// The one-line cache is a single static object that outlives each test. It is cleared on both
// sides of a test, so that a text decoded by one test cannot answer another that happens to use
// the same name and address.
class OneLine : public ::testing::Test {
protected:
    void SetUp() override { TOneLineDisassembler::ClearCache(); }
    void TearDown() override { TOneLineDisassembler::ClearCache(); }
    static QString Line(const QString& Name, const std::vector<uint32_t>& Units, uint64_t Address,
                        bool LittleEndian = false, bool Reduced = false) {
        // The text starts with a value that no instruction yields, so a call that left its output
        // untouched would show up in the comparison, above all where an empty text is expected.
        QString text = "stale";
        TOneLineDisassembler::DisassembleOneInstruction(Name, Units, text, LittleEndian, Reduced, Address,
                                                        testing_support::FakesDir());
        return text;
    }
};

} // namespace

TEST(RawDisassembler, NamesChooseFamiliesInExactLetterCase) {
    // Every name reads its family's word from the same units, shown by the family module.
    const std::vector<uint32_t> units = {0x12, 0x34, 0x56, 0x78};
    // No byte order is set, so the rows also pin down what each family starts with. From the units
    // 12 34 56 78, ppc reads 0x12345678 and arm reads 0x78563412, while the families with one unit
    // to a word show just 0x12.
    const struct {
        const char* Name;
        const char* Text; // of the instruction at 0; empty: unknown name
    } cases[] = {
        {"165x", "00000000  .word 0x12"},
        {"MRW165", "00000000  .word 0x12"},
        {"51", "00000000  .word 0x12"},
        {"52", "00000000  .word 0x12"},
        {"MRW51", "00000000  .word 0x12"},
        {"MRW52", "00000000  .word 0x12"},
        {"z80", "00000000  .word 0x12"},
        {"MRW80", "00000000  .word 0x12"},
        {"kvo", "00000000  ldi r1, 0x5678"},
        {"MRW3000", "00000000  ldi r1, 0x5678"},
        {"ppc", "00000000  .word 0x12345678"},
        {"PPC405A", "00000000  .word 0x12345678"},
        {"PPC405", "00000000  .word 0x12345678"},
        {"arm", "00000000  .word 0x78563412"},
        {"BLUESTREAK", "00000000  .word 0x78563412"},
        {"COREMP7", "00000000  .word 0x78563412"},
        {"LPC2000", "00000000  .word 0x78563412"},
        {"LPC2100", "00000000  .word 0x78563412"},
        {"LPC2200", "00000000  .word 0x78563412"},
        {"LPC2300", "00000000  .word 0x78563412"},
        {"LPC2400", "00000000  .word 0x78563412"},
        {"LPC2800", "00000000  .word 0x78563412"},
        {"GenericARM7Device", "00000000  .word 0x78563412"},
        {"GenericARM920TDevice", "00000000  .word 0x78563412"},
        {"mb", "00000000  .word 0x12345678"},
        {"MICROBLAZE", "00000000  .word 0x12345678"},
        {"nios2", "00000000  .word 0x12345678"},
        {"NIOS2", "00000000  .word 0x12345678"},
        {"Mb", ""},
        {"ARM", ""},
        {"Z80", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const InterfacePtr<IRawDisassembler> d = Loaded(c.Name, units, 0);
        // An empty expected text stands for an unknown name, so a disassembler has to exist
        // exactly where the text is not empty. "arm" is known, for example, and "ARM" is not.
        EXPECT_EQ(bool(d), *c.Text != 0) << c.Name;
        if (!d) continue;
        uint64_t address = 0;
        EXPECT_EQ(Decode(d.Get(), address), c.Text) << c.Name;
    }
}

// Rows with surplus high bits show the masking: for the 51 family 0x122 is read as 0x22, and a
// 165x unit 0x10008 as 0x0008. The kvo row sets the little-endian flag and still expects the
// big-endian word 0x12345678, so that family is expected to pay no heed to it, whereas nios2 and
// arm appear in both orders. A reduced arm instruction takes two units, hence 0x102 as its next
// address.
TEST(RawDisassembler, InstructionWordsPerFamily) {
    // Units hold bytes in their low 8 bits (a 165x unit holds a 16-bit word); the high bits
    // of multi-unit words' units are dropped.
    const struct {
        const char* Name;
        std::vector<uint32_t> Units;
        bool LittleEndian;
        bool Reduced;
        const char* Text;
        uint64_t Next; // address after the instruction at 0x100
    } cases[] = {
        {"51", {0x122}, false, false, "RET", 0x101},
        {"165x", {0x10008}, false, false, "RETURN", 0x101},
        {"165x", {0x1234}, false, false, ".word 0x1234", 0x101},
        {"z80", {0x1C9}, false, false, "RET", 0x101},
        {"kvo", {0x112, 0x234, 0x356, 0x478}, true, false, "ldi r1, 0x5678", 0x104},
        {"ppc", {0x4E, 0x80, 0x00, 0x20}, false, false, "blr", 0x104},
        {"mb", {0xB6, 0x0F, 0x00, 0x08}, true, false, "rtsd r15, 8", 0x104},
        {"nios2", {0xF8, 0x00, 0x28, 0x3A}, false, false, "ret", 0x104},
        {"nios2", {0x3A, 0x28, 0x00, 0xF8}, true, false, "ret", 0x104},
        {"arm", {0x1E, 0xFF, 0x2F, 0xE1}, true, false, "bx lr", 0x104},
        {"arm", {0xE1, 0x2F, 0xFF, 0x1E}, false, false, "bx lr", 0x104},
        {"arm", {0x70, 0x47, 0xFF, 0xFF}, true, true, "bx lr", 0x102},
        {"arm", {0x34, 0x12, 0xFF, 0xFF}, true, true, ".word 0x1234", 0x102},
        {"arm", {0x47, 0x70}, false, true, "bx lr", 0x102},
        // Units beyond the buffer read as 0.
        {"ppc", {0x60}, false, false, "nop", 0x104},
    };
    for (const auto& c : cases) {
        InterfacePtr<IRawDisassembler> d =
            CreateRawDisassembler(c.Name, Reader(c.Units, 0x100), testing_support::FakesDir());
        ASSERT_TRUE(d) << c.Name;
        ASSERT_EQ(d->Raw_LoadModule(), S_OK);
        // The flags follow the load, because loading puts the arm family back to its own defaults;
        // set earlier, they would be lost.
        ASSERT_EQ(d->Raw_SetLittleEndian(c.LittleEndian ? -1 : 0), S_OK);
        ASSERT_EQ(d->Raw_SetReducedInstructionSet(c.Reduced ? -1 : 0), S_OK);
        uint64_t address = 0x100;
        EXPECT_EQ(StripFirstColumn(Decode(d.Get(), address)), c.Text) << c.Name << " " << c.Units.size();
        EXPECT_EQ(address, c.Next) << c.Name;
        EXPECT_EQ(d->Raw_UnloadModule(), S_OK);
    }
}

TEST(RawDisassembler, ArmModuleStartsLittleEndianInTheFullSet) {
    const std::vector<uint32_t> units = {0x1E, 0xFF, 0x2F, 0xE1};
    InterfacePtr<IRawDisassembler> d =
        CreateRawDisassembler("arm", Reader(units, 0), testing_support::FakesDir());
    // Both flags are set to the opposite of the defaults before the module is loaded. The decode
    // then has to read the four units as one little-endian word and move to address 4; had the
    // reduced set survived the load, the address would be 2.
    d->SetLittleEndian(0);
    d->SetReducedInstructionSet(-1);
    ASSERT_EQ(d->Raw_LoadModule(), S_OK);
    uint64_t address = 0;
    EXPECT_EQ(StripFirstColumn(Decode(d.Get(), address)), "bx lr");
    EXPECT_EQ(address, 4u);
}

TEST(RawDisassembler, EightBitFamilyIgnoresAddressBitsAbove23) {
    // Sixteen units with a single value that is not 0, at index 4. With the upper bits dropped,
    // 0x01000004 comes down to 4 and finds 0x22; kept, the address would lie far beyond the buffer
    // and read as 0. No module is needed, since only the word is read.
    std::vector<uint32_t> units(0x10, 0);
    units[4] = 0x22;
    TRawDisassembler51 d(Reader(units, 0), QString());
    EXPECT_EQ(d.ReadInstructionWord(0x4, 0), 0x22u);
    EXPECT_EQ(d.ReadInstructionWord(0x01000004, 0), 0x22u);
    EXPECT_EQ(d.ReadInstructionWord(0xFF000004, 0), 0x22u);
}

TEST(RawDisassembler, MissingModuleShowsTheWordsAsDataWithTheReason) {
    // Loading raises nothing; each word then reads as data, and the text names the file.
    const struct {
        const char* Name;
        std::vector<uint32_t> Units;
        bool Reduced;
        const char* Data;
        uint64_t Next;
    } cases[] = {
        {"ppc", {0x4E, 0x80, 0x00, 0x20}, false, "00000000  .word\t0x4E800020\t; ", 4},
        {"51", {0x22}, false, "00000000  .word\t0x22\t; ", 1},
        {"arm", {0x70, 0x47}, true, "00000000  .word\t0x4770\t; ", 2},
    };
    for (const auto& c : cases) {
        InterfacePtr<IRawDisassembler> d =
            CreateRawDisassembler(c.Name, Reader(c.Units, 0), "/nonexistent/folder");
        ASSERT_TRUE(d);
        // Loading answers S_OK even though the folder does not exist; the failure shows up later,
        // in the decoded text.
        EXPECT_EQ(d->Raw_LoadModule(), S_OK);
        // The Reduced column serves for the byte order as well. For the arm row this makes the
        // units 70 47 the little-endian word 0x4770 and moves the address by 2.
        d->SetReducedInstructionSet(c.Reduced ? -1 : 0);
        d->SetLittleEndian(c.Reduced ? -1 : 0);
        uint64_t address = 0;
        QString text = "stale";
        EXPECT_EQ(d->Raw_Disassemble(0, &address, &text), S_OK);
        // The wording of the reason is compared only in parts: the data in front, the module's
        // path and the phrase that it cannot be loaded.
        EXPECT_TRUE(text.startsWith(c.Data)) << text.toStdString();
        EXPECT_TRUE(text.contains("/nonexistent/folder/Dis")) << text.toStdString();
        EXPECT_TRUE(text.contains("cannot be loaded")) << text.toStdString();
        EXPECT_EQ(address, c.Next) << c.Name;
        EXPECT_EQ(d->Raw_UnloadModule(), S_OK);
    }
}

TEST(RawDisassembler, ModuleIsInitialisedAndFreed) {
    const std::vector<uint32_t> units = {0x00};
    const QString path = testing_support::FakesDir() + "/DisZ80.so";
    {
        // The inner block ends the life of the disassembler before the last check, which is how
        // that check can tell whether the destructor frees a module that was loaded and not
        // unloaded.
        InterfacePtr<IRawDisassembler> d = Loaded("MRW80", units, 0);
        uint64_t address = 0;
        // The module answers "<not initialised>" until InitDisassembler ran.
        EXPECT_EQ(StripFirstColumn(Decode(d.Get(), address)), "NOP");
        // GetModuleHandle finds a module only while it is loaded, so it serves here as the probe
        // for both loading and freeing.
        EXPECT_NE(GetModuleHandle(path), nullptr);
        EXPECT_EQ(d->Raw_UnloadModule(), S_OK);
        EXPECT_EQ(GetModuleHandle(path), nullptr);
        // Unloaded, it decodes nothing; unloading again is harmless.
        QString text = "stale";
        EXPECT_EQ(d->Raw_Disassemble(0, &address, &text), S_OK);
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(d->Raw_UnloadModule(), S_OK);
        // Loaded again and dropped without unloading: freed with the object.
        EXPECT_EQ(d->Raw_LoadModule(), S_OK);
    }
    EXPECT_EQ(GetModuleHandle(path), nullptr);
}

TEST(RawDisassembler, EmptyFolderMeansTheFolderOfThisCode) {
    // A null reader will do, as the test asks for the path alone and reads no memory.
    TRawDisassemblerKvo d(nullptr, QString());
    const QString path = d.GetModulePath();
    EXPECT_TRUE(path.endsWith("/DisKvo.so")) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QCoreApplication::applicationDirPath());
    TRawDisassemblerKvo inFolder(nullptr, "/some/folder");
    EXPECT_EQ(inFolder.GetModulePath(), "/some/folder/DisKvo.so");
}

TEST(StripFirstColumn, Table) {
    // The first blank wins over a tab, and the tab counts only when there is no blank at all. In
    // the third row the cut falls on the blank and the trimming removes the tab behind it; in the
    // fourth the blank is at index 0, so the cut takes nothing away and the word survives.
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"00000100  mov r0, r0", "mov r0, r0"},
        {"00000100\tmov\tr0", "mov\tr0"},
        {"00000100 \tnop  \t", "nop"},
        {"  nop  ", "nop"},
        {"nop", "nop"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripFirstColumn(c.In), c.Out) << c.In;
}

TEST_F(OneLine, DecodesOneInstructionWithoutItsAddress) {
    EXPECT_EQ(Line("PPC405A", {0x4E, 0x80, 0x00, 0x20}, 0x2000), "blr");
    EXPECT_EQ(Line("NIOS2", {0x3A, 0x28, 0x00, 0xF8}, 0x2000, true), "ret");
    EXPECT_EQ(Line("LPC2100", {0xC0, 0x46}, 0x2002, true, true), "mov r8, r8");
    // This address needs more than 32 bits, so the row also shows that a decode works at such a
    // place.
    EXPECT_EQ(Line("MRW3000", {0x12, 0x34, 0x56, 0x78}, 0x10000000000ull), "ldi r1, 0x5678");
}

TEST_F(OneLine, SameNameAndAddressAnswerTheCachedText) {
    EXPECT_EQ(Line("MRW3000", {0, 0, 0, 0}, 0x40), "nop");
    // Another buffer at the same place: the cache answers.
    EXPECT_EQ(Line("MRW3000", {0x12, 0x34, 0x56, 0x78}, 0x40), "nop");
    // Another address or name decodes anew.
    EXPECT_EQ(Line("MRW3000", {0x12, 0x34, 0x56, 0x78}, 0x44), "ldi r1, 0x5678");
    // The last call left this very address in the cache under MRW3000. The name kvo belongs to the
    // same family, yet the key compares names, so the buffer of zeros is decoded and gives "nop".
    EXPECT_EQ(Line("kvo", {0, 0, 0, 0}, 0x44), "nop");
}

TEST_F(OneLine, UnknownNameAnswersEmptyTextAndIsCached) {
    EXPECT_EQ(Line("Mb", {0x80, 0, 0, 0}, 0x10), "");
    EXPECT_EQ(Line("Mb", {0x80, 0, 0, 0}, 0x10), "");
    // The name differs from the cached one in letter case alone, and that is enough for a new
    // decode.
    EXPECT_EQ(Line("mb", {0x80, 0, 0, 0}, 0x10), "or r0, r0, r0");
    // The module is not left loaded.
    EXPECT_EQ(GetModuleHandle(testing_support::FakesDir() + "/DisMB.so"), nullptr);
}

// The installation's modules (System/), one word of each family through the loader: the
// instruction, or where the system's libraries lack a family, the word as data with the
// reason; either way the address moves past it.
TEST(InstalledDisassemblers, EveryFamilyShowsItsInstructionOrSaysWhyNot) {
    const struct {
        const char* Name;
        std::vector<uint32_t> Units;
        bool LittleEndian, Reduced;
        const char* Text; // empty: data with a reason is allowed
        uint64_t Next;
    } cases[] = {
        {"MRW51", {0x22}, false, false, "ret", 0x101},
        {"MRW51", {0x02, 0x12, 0x34}, false, false, "ljmp\t0x1234", 0x103},
        {"MRW51", {0xA5}, false, false, ".byte\t0xA5\t; 0xA5 is no instruction of the 8051 family", 0x101},
        {"MRW165", {0xC5A}, false, false, "movlw\t0x5A", 0x101},
        {"MRW165", {0x02A}, false, false, "movwf\t0x0A", 0x101},
        {"MRW3000", {0x03, 0xE0, 0x00, 0x08}, false, false, "jr\tra", 0x104},
        {"PPC405", {0x4E, 0x80, 0x00, 0x20}, false, false, "blr", 0x104},
        {"GenericARM7Device", {0x1E, 0xFF, 0x2F, 0xE1}, true, false, "bx\tlr", 0x104},
        {"LPC2100", {0x70, 0x47}, true, true, "bx\tlr", 0x102},
        {"LPC2100", {0xFF, 0xFF, 0xFF, 0xFF}, true, false, "", 0x104},
        {"MRW80", {0xC9}, false, false, "ret", 0x101},
        {"MRW80", {0xDD, 0x21, 0x34, 0x12}, false, false, "ld\tix,0x1234", 0x104},
        {"MICROBLAZE", {0xB6, 0x0F, 0x00, 0x08}, false, false, "", 0x104},
        {"NIOS2", {0x3A, 0x28, 0x00, 0xF8}, true, false, "", 0x104},
    };
    for (const auto& c : cases) {
        InterfacePtr<IRawDisassembler> d =
            CreateRawDisassembler(c.Name, Reader(c.Units, 0x100), testing_support::SystemDir());
        ASSERT_TRUE(d) << c.Name;
        // S_OK is expected for each row, including those whose library may fail to load, because a
        // failed load is told in the text and not in the result.
        ASSERT_EQ(d->Raw_LoadModule(), S_OK);
        ASSERT_EQ(d->Raw_SetLittleEndian(c.LittleEndian ? -1 : 0), S_OK);
        ASSERT_EQ(d->Raw_SetReducedInstructionSet(c.Reduced ? -1 : 0), S_OK);
        uint64_t address = 0x100;
        const QString text = Decode(d.Get(), address);
        // The address column is eight hexadecimal digits followed by two blanks, and it must be
        // there for an instruction and for data alike.
        EXPECT_TRUE(text.startsWith("00000100  ")) << text.toStdString();
        const QString instruction = StripFirstColumn(text);
        // Where the table has no text, the outcome depends on the libraries of the system, so any
        // non-empty text will do; the next address is still checked.
        if (*c.Text)
            EXPECT_EQ(instruction, c.Text) << c.Name;
        else
            EXPECT_FALSE(instruction.isEmpty()) << c.Name;
        // Data names its reason after the word.
        if (instruction.startsWith('.')) {
            EXPECT_TRUE(instruction.contains("; ")) << instruction.toStdString();
        }
        EXPECT_EQ(address, c.Next) << c.Name;
        EXPECT_EQ(d->Raw_UnloadModule(), S_OK);
    }
}
