// The program loaders' two ways over HEX, ELF and raw binary files: the chunks they pass,
// the cells they write, their error boxes, and ELF files made by the system's own tools.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "rtl/files/Rt_ProgramLoaders.h"
#include "testing/DialogAnswers.h"
#include "testing/IntelHexText.h"
#include "testing/TestSupport.h"

namespace {

// Holds what one call of the loader's callback passed. The defaulted comparison lets whole lists
// of chunks be compared at once.
struct TChunk {
    int64_t Address;
    std::vector<uint32_t> Cells;
    bool operator==(const TChunk&) const = default;
};
using TChunks = std::vector<TChunk>;

// Lets a failed comparison print its chunks, with the address in hexadecimal and the cells in
// decimal.
std::ostream& operator<<(std::ostream& Out, const TChunk& Chunk) {
    Out << "{0x" << std::hex << Chunk.Address << std::dec << ":";
    for (uint32_t c : Chunk.Cells)
        Out << " " << c;
    return Out << "}";
}

TChunks ChunksOf(const QByteArray& Data, const QString& Name, bool* Ok = nullptr,
                 QStringList* Messages = nullptr) {
    // The callback copies the cells into the list, so the result does not depend on the loader's
    // buffer once the call is over.
    TChunks chunks;
    const TProgramLoad load = LoadProgramData(
        Data, Name, ProgramFileFormat(Name, Data), [&](const uint32_t* Cells, int64_t Count, int64_t At) {
            // Empty calls are left out, so the expected lists name only chunks with data.
            if (Count > 0) chunks.push_back({At, std::vector<uint32_t>(Cells, Cells + Count)});
        });
    if (Ok) *Ok = load.Ok;
    if (Messages) *Messages = load.Messages;
    return chunks;
}

QByteArray HexLine(uint8_t Type, uint16_t Address, const QByteArray& Bytes) {
    return testing_support::HexRecordLine(Type, Address, Bytes);
}

// The defaults describe an ordinary section with contents that occupies memory. In ELF terms flag
// 1 is writable, 2 allocated and 4 executable, so 6 marks code, and type 8 is a section without
// bytes in the file.
struct TSection {
    QByteArray Name;
    uint32_t Type = 1;
    uint32_t Flags = 2;
    uint32_t Address = 0;
    QByteArray Bytes;
};

// A 32-bit ELF file of the sections (after a null section and before the name table),
// in either byte order; SectionHeaderOffset moves the header table (0: where it belongs).
QByteArray Elf32(bool BigEndian, const std::vector<TSection>& Sections, uint32_t SectionHeaderOffset = 0) {
    // The file is laid out as header, section contents, section names and then the section header
    // table. The offsets are noted while the parts are appended, and the header is filled in once
    // they are known.
    QByteArray file(52, '\0');
    // The target is a parameter because the file header and the separate table both use it. 0x1234
    // in two bytes gives 12 34 in big-endian order and 34 12 in little-endian order.
    const auto put = [&](QByteArray& Into, int At, uint32_t Value, int Size) {
        for (int i = 0; i < Size; ++i)
            Into[At + i] = char(BigEndian ? Value >> (8 * (Size - 1 - i)) : Value >> (8 * i));
    };
    file.replace(0, 4,
                 "\x7F"
                 "ELF");
    file[4] = 1;
    file[5] = BigEndian ? 2 : 1;
    file[6] = 1;
    // The name table starts with a zero byte so that name offset 0 is the empty name, which the
    // null section's header refers to.
    QByteArray names("\0", 1);
    std::vector<uint32_t> nameAt, dataAt;
    for (const TSection& s : Sections) {
        // Both offsets have to be taken before the append that follows them. For a first section
        // they are 1 in the name table and 52 in the file.
        nameAt.push_back(uint32_t(names.size()));
        names += s.Name + QByteArray("\0", 1);
        dataAt.push_back(uint32_t(file.size()));
        file += s.Bytes;
    }
    const uint32_t namesName = uint32_t(names.size());
    // Nine characters and the terminating zero.
    names += QByteArray(".shstrtab\0", 10);
    const uint32_t namesAt = uint32_t(file.size());
    file += names;
    const uint32_t headers = SectionHeaderOffset ? SectionHeaderOffset : uint32_t(file.size());
    // The null section in front and the name table at the end are added to those given.
    const int count = int(Sections.size()) + 2;
    put(file, 32, headers, 4);
    put(file, 40, 52, 2);
    put(file, 46, 40, 2);
    put(file, 48, uint32_t(count), 2);
    // Index of the name table's own header, the last one, through which a reader finds all section
    // names.
    put(file, 50, uint32_t(count - 1), 2);
    // With an offset given by the caller no table is written, so the header can point to a place
    // past the end of the file.
    if (SectionHeaderOffset) return file;
    QByteArray table(40 * count, '\0');
    for (size_t i = 0; i < Sections.size(); ++i) {
        // Header 0 belongs to the null section and stays all zeros, so the given sections start at
        // 1.
        const int h = 40 * int(i + 1);
        put(table, h, nameAt[i], 4);
        put(table, h + 4, Sections[i].Type, 4);
        put(table, h + 8, Sections[i].Flags, 4);
        put(table, h + 12, Sections[i].Address, 4);
        put(table, h + 16, dataAt[i], 4);
        put(table, h + 20, uint32_t(Sections[i].Bytes.size()), 4);
    }
    const int h = 40 * (count - 1);
    put(table, h, namesName, 4);
    // Type 3 marks a string table.
    put(table, h + 4, 3, 4);
    put(table, h + 16, namesAt, 4);
    put(table, h + 20, uint32_t(names.size()), 4);
    return file + table;
}

// A big-endian file whose one section's contents start far past its end.
QByteArray ContentsPastTheEnd() {
    QByteArray file = Elf32(true, {{".text", 1, 6, 0, "abcd"}});
    // Reads the low half of the big-endian table offset at byte 32, which is enough for a file
    // this small.
    const int headers = int(uint8_t(file[34])) << 8 | uint8_t(file[35]);
    // Skips the null section's header of 40 bytes and goes to byte 16 of the next one, the field
    // with the offset of the contents.
    file.replace(headers + 40 + 16, 4, QByteArray::fromHex("7FFF0000"));
    return file;
}

// Names the element type for the braces in the tables below; one cell stands for one byte there.
std::vector<uint32_t> Bytes(std::initializer_list<uint32_t> Values) {
    return Values;
}

TEST(ProgramLoaders, ChunksOfEachFormat) {
    // The records at 0x10 and 0x14 leave two bytes between them, which one chunk fills with zeros:
    // 1 2 0 0 3. The type 4 record then sets the upper half of the address to 0x1234, so the next
    // data begins a new chunk at 0x12340100.
    const QByteArray twoWindows = HexLine(0, 0x0010, "\x01\x02") + HexLine(0, 0x0014, "\x03") +
                                  HexLine(4, 0, "\x12\x34") + HexLine(0, 0x0100, "\x04\x05") +
                                  HexLine(1, 0, "");
    // The sections are listed out of address order on purpose, since the chunks must come sorted.
    // Those left out are .data, .bss without bytes, and .text.unalloc, whose name would fit but
    // which is not allocated.
    const std::vector<TSection> sections = {
        {".rodata", 1, 2, 0x2000, "AB"}, {".text.cstart", 1, 6, 0x100, "\x09"},
        {".data", 1, 3, 0x3000, "D"},    {".text", 1, 6, 0x1000, "\x01\x02"},
        {".bss", 8, 3, 0x4000, ""},      {".text.unalloc", 1, 0, 0x5000, "X"}};
    const struct {
        const char* Case;
        QByteArray Data;
        QString Name;
        TChunks Expected;
    } cases[] = {
        {"an end-of-file record alone", ":00000001FF\r\n", "a.hex", {}},
        {"data before and after an extended address, gaps zero-filled",
         twoWindows,
         "a.HEX",
         {{0x10, Bytes({1, 2, 0, 0, 3})}, {0x12340100, Bytes({4, 5})}}},
        {"ELF: .text and .rodata sections by address, .text.cstart too",
         Elf32(false, sections),
         "a.elf",
         {{0x100, Bytes({9})}, {0x1000, Bytes({1, 2})}, {0x2000, Bytes({'A', 'B'})}}},
        {"the same file big-endian",
         Elf32(true, sections),
         "a.abs",
         {{0x100, Bytes({9})}, {0x1000, Bytes({1, 2})}, {0x2000, Bytes({'A', 'B'})}}},
        {"raw binary at 0", QByteArray("\x07\x08\xFF", 3), "a.bin", {{0, Bytes({7, 8, 255})}}},
    };
    for (const auto& c : cases) {
        // Starts as false so that success has to be reported by the loader.
        bool ok = false;
        EXPECT_EQ(ChunksOf(c.Data, c.Name, &ok), c.Expected) << c.Case;
        EXPECT_TRUE(ok) << c.Case;
    }
}

TEST(ProgramLoaders, CellsOfEachFormatAndWidth) {
    // Ten bytes from address 2, a count that divides evenly by width 2 but leaves a rest for 3 and
    // 4.
    const QByteArray record =
        HexLine(0, 0x0002, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A") + HexLine(1, 0, "");
    const struct {
        const char* Case;
        QByteArray Data;
        QString Name;
        int Width;
        bool Ok;
        // One past the highest cell written: five cells from cell 2 give 7.
        int64_t Top;
        std::vector<uint32_t> FirstCells;
    } cases[] = {
        {"width 1", record, "p.hex", 1, true, 12, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"width 2: cells at the record address",
         record,
         "p.hex",
         2,
         true,
         7,
         {0, 0, 0x0201, 0x0403, 0x0605, 0x0807, 0x0A09}},
        {"width 3: whole cells only", record, "p.hex", 3, true, 5, {0, 0, 0x030201, 0x060504, 0x090807}},
        {"width 4: byte address / 4", record, "p.hex", 4, true, 2, {0x04030201, 0x08070605, 0}},
        {"ELF: only .text, any case; .text.cstart skipped",
         Elf32(false, {{".TEXT", 1, 6, 2, "\x05\x06"}, {".text.cstart", 1, 6, 0, "\x09"}}),
         "p.elf",
         1,
         true,
         4,
         {0xEEEEEEEE, 0xEEEEEEEE, 5, 6}},
        {"binary width 2", QByteArray("\x01\x02\x03\x04", 4), "p.bin", 2, true, 2, {0x0201, 0x0403}},
    };
    for (const auto& c : cases) {
        // The fill pattern shows what a loader leaves alone. The HEX cases expect zeros around
        // their data, so that loader clears cells it has no data for, whereas the ELF case finds
        // the pattern still in cells 0 and 1.
        std::vector<uint32_t> cells(70000, 0xEEEEEEEE);
        const TProgramLoad load =
            LoadProgramDataToArray(c.Data, c.Name, ProgramFileFormat(c.Name, c.Data), cells, c.Width);
        EXPECT_EQ(load.Ok, c.Ok) << c.Case << ": " << load.Messages.join(u'|').toStdString();
        EXPECT_EQ(load.Top, c.Top) << c.Case;
        // Only the leading cells are compared; the rest of the array is covered by Top alone.
        EXPECT_EQ(std::vector<uint32_t>(cells.begin(), cells.begin() + ptrdiff_t(c.FirstCells.size())),
                  c.FirstCells)
            << c.Case;
    }
}

TEST(ProgramLoaders, FaultsAndTheirMessages) {
    // The second and fourth lines carry wrong checksums: the bytes of the second add up to 04 and
    // would need FC instead of FF. Lines one and three are valid and write cells 0 and 2.
    const QByteArray badSum = HexLine(0, 0, "\x01") + ":0100010002FF\r\n" + HexLine(0, 2, "\x03") +
                              ":01000300FFAA\r\n" + HexLine(1, 0, "");
    {
        bool ok = true;
        QStringList messages;
        EXPECT_TRUE(ChunksOf(badSum, "bad.hex", &ok, &messages).empty())
            << "nothing passed from a file with errors";
        EXPECT_FALSE(ok);
        ASSERT_EQ(messages.size(), 2);
        EXPECT_TRUE(messages[0].startsWith("Hex File Error : Line 2\n")) << messages[0].toStdString();
        EXPECT_EQ(messages[1], "Errors Found When Loading Hex File: bad.hex\n\n     Lines With Errors: 2");
        // The two ways differ here: passing chunks is all or nothing, while loading into an array
        // keeps what the valid records wrote and still reports failure.
        std::vector<uint32_t> cells(16, 7);
        const TProgramLoad load =
            LoadProgramDataToArray(badSum, "bad.hex", TProgramFileFormat::IntelHex, cells, 1);
        EXPECT_FALSE(load.Ok);
        EXPECT_EQ(load.ErrorCount, 2);
        EXPECT_EQ(cells[0], 1u) << "the valid records are still written";
        EXPECT_EQ(cells[2], 3u);
    }
    // The limits are hit exactly. With 17 cells the last index is 0x10, so of two bytes at 0x10
    // the first fits and the message names 0x11. The ELF section starts at 0x20, just past 32
    // cells, and the binary has one byte more than its 8 cells.
    const struct {
        const char* Case;
        QByteArray Data;
        QString Name;
        int Width;
        size_t Cells;
        QString Message;
    } cases[] = {
        {"section headers past the end", Elf32(false, {{".text", 1, 6, 0, "x"}}, 4000), "/p/bad.elf", 1, 16,
         "/p/bad.elf is not an valid ELF file"},
        {"contents past the end of the file", ContentsPastTheEnd(), "/p/cut.elf", 1, 16,
         "/p/cut.elf is not an valid ELF file"},
        {"width 4 on 10 bytes", QByteArray(10, '\1'), "ten.bin", 4, 16,
         "Errors Found When Loading Bin File: ten.bin\n\n    Filelength : 10 not a divisor of 4"},
        {"HEX data beyond the array", HexLine(0, 0x0010, "\x01\x02") + HexLine(1, 0, ""), "big.hex", 1, 17,
         "big.hex: data for cell 0x11 lies outside the 17 cells of the memory buffer"},
        {"ELF .text beyond the array", Elf32(false, {{".text", 1, 6, 0x20, "ab"}}), "big.elf", 1, 32,
         "big.elf: data for cell 0x20 lies outside the 32 cells of the memory buffer"},
        {"binary beyond the array", QByteArray(9, '\1'), "big.bin", 1, 8,
         "big.bin: data for cell 0x8 lies outside the 8 cells of the memory buffer"},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> cells(c.Cells + 4, 0xAAAA);
        std::vector<uint32_t> array(cells.begin(), cells.begin() + ptrdiff_t(c.Cells));
        const TProgramLoad load =
            LoadProgramDataToArray(c.Data, c.Name, ProgramFileFormat(c.Name, c.Data), array, c.Width);
        EXPECT_FALSE(load.Ok) << c.Case;
        // An assertion, not an expectation, because the first message is read right after it.
        ASSERT_FALSE(load.Messages.isEmpty()) << c.Case;
        EXPECT_TRUE(load.Messages.first().startsWith(c.Message))
            << c.Case << ": " << load.Messages.join(u'|').toStdString();
        // The loader must report data that does not fit and not enlarge the caller's array to hold
        // it.
        EXPECT_EQ(array.size(), c.Cells) << c.Case << ": the array keeps its size";
    }
    std::vector<uint32_t> cells(16);
    // The format is given outright here, so the ELF loader itself has to notice the wrong fourth
    // byte.
    const TProgramLoad notElf = LoadProgramDataToArray("\x7F"
                                                       "ELG and more",
                                                       "/p/bad.elf", TProgramFileFormat::Elf, cells, 1);
    EXPECT_FALSE(notElf.Ok);
    // The first message names the file without its folder, the summary with the full path.
    EXPECT_EQ(notElf.Messages, (QStringList{"bad.elf is not an ELF file",
                                            "Errors Found When Loading Elf File: /p/bad.elf\n\n"}));
}

TEST(ProgramLoaders, FilesShowTheirErrorBoxes) {
    const QString folder = testing_support::MakeTempDir();
    // Has to exist before the first load: it answers each message box with OK and records its text
    // and caption in Asked.
    testing_support::DialogAnswers answers(mrOk);
    // No callback is needed, as a file that cannot be found passes no chunks.
    EXPECT_FALSE(LoadProgramFile(folder + "/missing.hex", nullptr));
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, "File " + folder + "/missing.hex Not Found");
    EXPECT_EQ(answers.Asked[0].Caption, "Error");
    EXPECT_FALSE(LoadProgramFile(folder + "/missing.bin", nullptr)) << "a missing binary fails silently";
    // The count is unchanged, so the second failure showed no box.
    EXPECT_EQ(answers.Asked.size(), 1u);

    // The extension in mixed case is still recognised as HEX, and the file with the ending .out is
    // loaded as ELF.
    testing_support::WriteFile(folder + "/p.Hex", HexLine(0, 0, "\x05") + HexLine(1, 0, ""));
    testing_support::WriteFile(folder + "/p.out", Elf32(true, {{".text", 1, 6, 4, "\x06"}}));
    EXPECT_TRUE(IsElfFile(folder + "/p.out"));
    EXPECT_FALSE(IsElfFile(folder + "/p.Hex"));
    TChunks chunks;
    const auto collect = [&](const uint32_t* Cells, int64_t Count, int64_t At) {
        chunks.push_back({At, std::vector<uint32_t>(Cells, Cells + Count)});
    };
    EXPECT_TRUE(LoadProgramFile(folder + "/p.Hex", collect));
    EXPECT_TRUE(LoadProgramFile(folder + "/p.out", collect));
    // Both loads append to the same list, so the HEX chunk comes first and the ELF chunk at its
    // section address 4 second.
    EXPECT_EQ(chunks, (TChunks{{0, Bytes({5})}, {4, Bytes({6})}}));
    std::vector<uint32_t> cells(8);
    int32_t errors = -1;
    int64_t top = -1;
    testing_support::WriteFile(folder + "/ten.bin", QByteArray(10, '\0'));
    // Ten bytes cannot be split into cells of four, so the load fails and shows the second box.
    EXPECT_FALSE(LoadProgramFileToArray(folder + "/ten.bin", cells, 4, errors, top));
    ASSERT_EQ(answers.Asked.size(), 2u);
    EXPECT_TRUE(answers.Asked[1].Msg.endsWith("Filelength : 10 not a divisor of 4"));
    int64_t bytes = 0;
    std::vector<uint32_t> all(16);
    // The same file loads here because no cell width is involved; its ten bytes fit into the 16
    // cells.
    EXPECT_TRUE(LoadBinFile(folder + "/ten.bin", all, bytes, errors));
    EXPECT_EQ(bytes, 10);
    EXPECT_EQ(errors, 0);
}

// ELF files written by the compiler and the binary tools: the compiler's own 64-bit file,
// the 32-bit little-endian copy of it, and big- and little-endian files made from its
// sections' bytes all pass the same chunks.
TEST(ProgramLoaders, ElfFilesOfTheSystemsToolsInBothByteOrders) {
    const QString gcc = QStandardPaths::findExecutable("gcc"),
                  objcopy = QStandardPaths::findExecutable("objcopy");
    // The test depends on tools of the machine it runs on and is skipped, not failed, where they
    // are absent.
    if (gcc.isEmpty() || objcopy.isEmpty()) GTEST_SKIP() << "no gcc or objcopy";
    const QString folder = testing_support::MakeTempDir();
    testing_support::WriteFile(folder + "/p.c", "const char text[] = \"constant text\";\n"
                                                "int f(int x) { return x * 3 + text[1]; }\n"
                                                "void start(void) { for (;;) f(1); }\n");
    // Counts as success only when the program ends within a minute with exit code 0. The working
    // folder is set so that the commands can use bare file names.
    const auto run = [&](const QString& Program, const QStringList& Arguments) {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(Program, Arguments);
        return process.waitForFinished(60000) && process.exitCode() == 0;
    };
    // The code is linked without the C library, with its own entry point and with .text at a fixed
    // address, which makes the address checked below predictable.
    ASSERT_TRUE(run(
        gcc, {"-O1", "-nostdlib", "-static", "-Wl,-Ttext=0x1000", "-Wl,-e,start", "p.c", "-o", "p64.elf"}));
    ASSERT_TRUE(run(objcopy, {"-O", "elf32-little", "p64.elf", "p32.elf"}));
    // The bare bytes of both sections are extracted so that new ELF files can be built around them
    // further down.
    ASSERT_TRUE(run(objcopy, {"-O", "binary", "-j", ".text", "p64.elf", "text.bin"}));
    ASSERT_TRUE(run(objcopy, {"-O", "binary", "-j", ".rodata", "p64.elf", "rodata.bin"}));
    const TChunks fromCompiler = ChunksOf(testing_support::ReadFile(folder + "/p64.elf"), "p64.elf");
    // One chunk for .text and one for .rodata, in address order. Both are indexed from here on, so
    // any other count ends the test.
    ASSERT_EQ(fromCompiler.size(), 2u);
    EXPECT_EQ(fromCompiler[0].Address, 0x1000);
    // The text has 13 characters, and the terminating zero makes 14.
    EXPECT_EQ(fromCompiler[1].Cells.size(), 14u) << "the constant text and its end";
    for (const char* format : {"elf32-big", "elf32-little"}) {
        const QString name = QStringLiteral("%1.elf").arg(QLatin1String(format));
        // From raw input objcopy makes a single section, .data. It is renamed to .text and given
        // code flags, .rodata is added from the other file, and both get the addresses the
        // compiler's file had, so the chunks can be compared directly.
        ASSERT_TRUE(run(objcopy, {"-I", "binary", "-O", format, "--change-section-address",
                                  QStringLiteral(".data=0x%1").arg(fromCompiler[0].Address, 0, 16),
                                  "--rename-section", ".data=.text,contents,alloc,load,readonly,code",
                                  "--add-section", ".rodata=rodata.bin", "--set-section-flags",
                                  ".rodata=contents,alloc,load,readonly,data", "--change-section-address",
                                  QStringLiteral(".rodata=0x%1").arg(fromCompiler[1].Address, 0, 16),
                                  "text.bin", name}));
        // The bytes are the same in both files and only the headers differ in byte order, so any
        // difference would come from reading the headers.
        EXPECT_EQ(ChunksOf(testing_support::ReadFile(folder + "/" + name), name), fromCompiler) << format;
    }
    EXPECT_EQ(ChunksOf(testing_support::ReadFile(folder + "/p32.elf"), "p32.elf"), fromCompiler);
}

} // namespace
