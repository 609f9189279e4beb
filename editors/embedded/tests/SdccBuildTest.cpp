// Builds of small 8051 and Z80 programs with sdcc: the memories of the project's memory
// linker file become sdcc's memory options, the image of the code memory holds exactly the
// bytes sdcc's own makebin takes from the linked Intel HEX file, a source error is a message
// on its line that leaves no image behind, and a hidden sdcc names the package to install.
// The cases that run sdcc skip without it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "editors/embedded/EmbeddedBuild.h"
#include "editors/embedded/LineTable.h"
#include "editors/embedded/SdccLayout.h"
#include "editors/embedded/tests/BuildTestSupport.h"
#include "editors/embedded/ToolchainFamilies.h"
#include "rtl/files/Rt_ProgramImage.h"
#include "testing/TestSupport.h"

using namespace kitwarden;

namespace {

// Gives one memory block of a linker file's text, with CRLF line ends. Size goes in twice, as the
// memory's own size and as the length of its map, and Address becomes the offset on the bus. The
// numbers stay text as written ("8k", "0x1000", "256"), so the cases also cover how the reader
// takes each notation.
QString SdccMemory(const char* Name, const char* Type, const char* Bus, const char* Address,
                   const char* Size) {
    return QStringLiteral(
               "    memory %1\r\n    {\r\n        mau = 8;\r\n        type = %2;\r\n        size = %5;\r\n"
               "        map(dest=bus:sw:%3, src_offset=0x0, dest_offset=%4, size=%5);\r\n    }\r\n")
        .arg(QLatin1String(Name), QLatin1String(Type), QLatin1String(Bus), QLatin1String(Address),
             QLatin1String(Size));
}

// Wraps the blocks in the derivative that encloses them and parses the text directly, without a
// file on disk.
std::vector<TMemoryRegion> SdccRegions(const QString& Memories) {
    return ReadMemoryRegions(QStringLiteral("derivative system\r\n{\r\n") + Memories +
                                 QStringLiteral("}\r\n"),
                             QStringLiteral("soft_mem.lsl"));
}

// The name has to be one FindToolchainFamily knows, since the family is handed on by reference; a
// failed lookup is reported with the name.
const TToolchainFamily& SdccFamily(const char* Name) {
    const TToolchainFamily* family = FindToolchainFamily(QLatin1String(Name));
    EXPECT_NE(family, nullptr) << Name;
    return *family;
}

} // namespace

TEST(SdccLayout, MemoriesBecomeSdccsOptions) {
    // Arguments lists each option and its value as separate entries, in order. Sizes are turned
    // into hex, so 8k is 8192 or 0x2000, but the internal RAM's size stays decimal. Without an
    // XRAM block the 8051 still gets "--xram-size 0", and without an IRAM block it gets no
    // "--iram-size". In the first Z80 row RAM0 is writable too, but the code starts there at
    // 0x0000, so the data is expected in RAM1 at 0x8000. In the last row IO is on another bus and
    // so is no image memory.
    const struct {
        const char* Toolchain;
        QString Memories;
        QStringList Arguments;
        QStringList ImageMemories;
        // The address just past the data's memory: 0x4000 + 0x1000 is 0x5000, while 0x8000 + 32k
        // is 0x10000 and wraps to 0. The 8051 rows expect 0 as well, so 0 alone does not tell the
        // two apart.
        uint32_t StackTop;
    } cases[] = {
        // The 8051's code and data spaces both start at 0 without overlapping.
        {"Borvale 8051",
         SdccMemory("ROM", "rom", "code_bus", "0x0", "8k") +
             SdccMemory("XRAM", "ram", "xdata_bus", "0x0", "0x1000") +
             SdccMemory("IRAM", "ram", "idata_bus", "0x0", "256"),
         {"--code-loc", "0x0000", "--code-size", "0x2000", "--xram-loc", "0x0000", "--xram-size", "0x1000",
          "--iram-size", "256"},
         {"ROM"},
         0},
        {"Borvale 8051",
         SdccMemory("ROM", "rom", "code_bus", "0x0", "4k"),
         {"--code-loc", "0x0000", "--code-size", "0x1000", "--xram-size", "0"},
         {"ROM"},
         0},
        // The Z80's data goes to the first writable memory; the stack tops it, wrapping at 64 KiB.
        {"Borvale Z80",
         SdccMemory("RAM0", "ram", "mem_bus", "0x0", "16k") +
             SdccMemory("RAM1", "ram", "mem_bus", "0x8000", "32k"),
         {"--code-loc", "0x0000", "--data-loc", "0x8000"},
         {"RAM0", "RAM1"},
         0x0000},
        {"Borvale Z80",
         SdccMemory("RAM", "ram", "mem_bus", "0x4000", "0x1000") +
             SdccMemory("ROM", "rom", "mem_bus", "0x0", "16k") +
             SdccMemory("IO", "ram", "sfr_bus", "0x0", "256"),
         {"--code-loc", "0x0000", "--data-loc", "0x4000"},
         {"RAM", "ROM"},
         0x5000},
    };
    for (const auto& c : cases) {
        const TSdccLayout layout =
            SdccMemoryLayout(SdccFamily(c.Toolchain), SdccRegions(c.Memories), "soft_mem.lsl");
        // The comparison counts the order, so an option that is parted from its value fails here.
        EXPECT_EQ(layout.LinkArguments, c.Arguments) << c.Toolchain;
        QStringList names;
        for (const TMemoryRegion& region : layout.ImageMemories)
            names << region.Name;
        // Names are expected in the order the linker file gives them, not by address: the last row
        // has RAM at 0x4000 before ROM at 0x0.
        EXPECT_EQ(names, c.ImageMemories) << c.Toolchain;
        EXPECT_EQ(layout.StackTop, c.StackTop) << c.Toolchain;
    }
}

TEST(SdccLayout, MemoriesThatGiveTheCoreNoPlaceAreNamed) {
    // The range rows go just over a limit of 0x10000: 0xF000 + 8k ends at 0x11000 and 0x8000 + 64k
    // at 0x18000. IRAM breaks its rule by size only, 512 over 256, since it does start at 0. In
    // the "addr_bus" row the memory exists but sits on a bus that the Z80 layout does not take for
    // its memory bus.
    const struct {
        const char* Toolchain;
        QString Memories;
        // A part of the message is enough here, so the text around it may change without breaking
        // the case.
        const char* Says;
    } cases[] = {
        {"Borvale 8051", SdccMemory("XRAM", "ram", "xdata_bus", "0x0", "4k"),
         "no memory on the 8051's code bus"},
        {"Borvale 8051", SdccMemory("ROM", "rom", "code_bus", "0xF000", "8k"),
         "memory ROM reaches past the 64 KiB"},
        {"Borvale 8051",
         SdccMemory("ROM", "rom", "code_bus", "0x0", "8k") +
             SdccMemory("IRAM", "ram", "idata_bus", "0", "512"),
         "memory IRAM on the internal data bus must start at 0 and hold at most 256 bytes"},
        {"Borvale Z80", SdccMemory("ROM", "rom", "addr_bus", "0x0", "8k"),
         "no memory on the Z80's memory bus"},
        {"Borvale Z80", SdccMemory("ROM", "rom", "mem_bus", "0x0", "8k"),
         "no writable memory on the Z80's memory bus"},
        {"Borvale Z80",
         SdccMemory("ROM", "rom", "mem_bus", "0x0", "8k") +
             SdccMemory("RAM", "ram", "mem_bus", "0x8000", "64k"),
         "memory RAM reaches past the 64 KiB"},
    };
    for (const auto& c : cases) {
        try {
            SdccMemoryLayout(SdccFamily(c.Toolchain), SdccRegions(c.Memories),
                             QStringLiteral("soft_mem.lsl"));
            // Reached only when the call did not throw. An exception of another type is not caught
            // below and fails the whole test.
            ADD_FAILURE() << "no error for " << c.Says;
        } catch (const EMemoryLayoutError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Says))) << e.Message().toStdString();
        }
    }
}

TEST(SdccLayout, TheZ80sDataIsCheckedAgainstItsMemory) {
    // RAM starts at 0x8000 and holds 4k, so its last byte is at 0x8FFF and data may end at 0x9000
    // at the most, the end being the first address after the data.
    const TSdccLayout layout =
        SdccMemoryLayout(SdccFamily("Borvale Z80"),
                         SdccRegions(SdccMemory("ROM", "rom", "mem_bus", "0x0", "8k") +
                                     SdccMemory("RAM", "ram", "mem_bus", "0x8000", "4k")),
                         "soft_mem.lsl");
    // Each map is a fragment with just the symbols the check needs. A heap of length 1 at 0x8FFF
    // fills the memory's last byte and still fits, whereas a start at 0x9001 is already past it.
    // The last row has a data start but no heap symbols, so the end is unknown, and that has to be
    // an error rather than a pass.
    const struct {
        const char* Map;
        const char* Says; // empty: it fits
    } cases[] = {
        {"     00000000  l__HEAP\n     00008FFF  s__HEAP\n", ""},
        {"     00000001  l__HEAP\n     00008FFF  s__HEAP\n", ""},
        {"     00000000  l__HEAP\n     00009001  s__HEAP\n",
         "The program's data ends at 0x9001, past memory RAM (0x8000 to 0x8FFF)"},
        {"     00008000  s__DATA\n", "Blink.map does not say where the program's data ends"},
    };
    for (const auto& c : cases) {
        try {
            // The map is passed as text; "Blink.map" is the name that the message gives when the
            // end cannot be found.
            CheckSdccData(layout, QLatin1String(c.Map), QStringLiteral("Blink.map"));
            // Reached only without an exception, so a row that expects a message fails here. The
            // other way round, a row with an empty text fails in the handler, where the whole
            // message has to match.
            EXPECT_STREQ(c.Says, "") << c.Map;
        } catch (const EMemoryLayoutError& e) {
            EXPECT_EQ(e.Message(), QLatin1String(c.Says)) << c.Map;
        }
    }
}

namespace {

const char* const cSdccProgram = "const char greeting[] = \"blink\";\n"
                                 "volatile unsigned char counter = 5;\n"
                                 "unsigned char zeroed;\n"
                                 "int main(void)\n"
                                 "{\n"
                                 "    for (;;) {\n"
                                 "        counter += greeting[counter % 5] + zeroed;\n"
                                 "    }\n"
                                 "}\n";

// An assembler source of its own, for the step that assembles, in the core's code area.
QByteArray AssemblerSource(const char* CodeArea) {
    // Nothing in the C program uses _helper_value. Its two bytes reach the image only if the file
    // was assembled and linked, and if CodeArea is an area that the linker places in the code
    // memory.
    return QByteArray("\t.module helper\n\t.globl _helper_value\n\t.area ") + CodeArea +
           "\n_helper_value:\n\t.db 0x5A, 0xA5\n";
}

// The messages and the commands that were run, for a failure's report.
QString SdccTexts(const TBuildResult& Result) {
    return kitwarden_tests::Texts(Result).join(u'\n') + u'\n' + Result.CommandLines.join(u'\n');
}

// One core to run the builds for. CodeArea is put after ".area" as it stands, attributes included,
// and Z80 chooses both the memories and those messages that differ between the two linkers.
struct TSdccCase {
    const char* Toolchain;
    const char* CodeArea;
    bool Z80;
};

// Sets up a small project in a temporary folder of its own for each test, so a test may overwrite
// the sources or the linker file without touching the next one.
class SdccBuild : public ::testing::TestWithParam<TSdccCase> {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once and the test's body does not run, so no test sees a
        // half-filled Request.
        if (QStandardPaths::findExecutable(QStringLiteral("sdcc")).isEmpty())
            GTEST_SKIP() << "sdcc is not installed (Debian package sdcc)";
        // Both cores get 8k of ROM at 0 and 4k of RAM. "8k" occurs only in the ROM block, which
        // lets a later test shrink the code memory by replacing that text.
        const QString memories = !GetParam().Z80 ? SdccMemory("ROM", "rom", "code_bus", "0x0", "8k") +
                                                       SdccMemory("XRAM", "ram", "xdata_bus", "0x0", "4k")
                                                 : SdccMemory("ROM", "rom", "mem_bus", "0x0", "8k") +
                                                       SdccMemory("RAM", "ram", "mem_bus", "0x8000", "4k");
        Request.ProjectName = QStringLiteral("Blink");
        Request.ProjectFolder = Folder;
        Request.OutputFolder = Folder + QStringLiteral("/Output");
        Request.ToolchainName = QLatin1String(GetParam().Toolchain);
        // notes.txt is listed but never written: the build can only succeed if it passes over a
        // source that is neither C nor assembler.
        Request.Sources = {testing_support::WriteFile(Folder + QStringLiteral("/main.c"), cSdccProgram),
                           testing_support::WriteFile(Folder + QStringLiteral("/helper.asm"),
                                                      AssemblerSource(GetParam().CodeArea)),
                           Folder + QStringLiteral("/notes.txt")};
        Request.MemoryLinkerFile = testing_support::WriteFile(
            Folder + QStringLiteral("/Output/blink_mem.lsl"),
            (QStringLiteral("derivative system\r\n{\r\n") + memories + QStringLiteral("}\r\n")).toUtf8());
    }
    // The one image the builds should give. Its name carries the project's name, the derivative's
    // "system" and the memory's name ROM, so a change to any of these in SetUp has to be followed
    // here.
    QString Image() const { return Folder + QStringLiteral("/Output/Blink_system_ROM.hex"); }
    QString Folder = testing_support::MakeTempDir();
    TBuildRequest Request;
};

} // namespace

TEST_P(SdccBuild, TheImageHoldsWhatMakebinTakesFromTheProgram) {
    const TBuildResult result = RunBuild(Request);
    ASSERT_TRUE(result.Succeeded) << SdccTexts(result).toStdString();
    // Exactly one image: the Z80's RAM counts as an image memory in the layout too, but this
    // program leaves no bytes there to write.
    ASSERT_EQ(result.ImageFiles, QStringList{Image()});
    EXPECT_EQ(result.ProgramFile, Folder + QStringLiteral("/Output/Blink.ihx"));

    const QString binary = Folder + QStringLiteral("/Blink.bin");
    QProcess makebin;
    // With -p makebin ends the file at the last occupied byte instead of padding it to the full
    // ROM size, so the result can be compared with the image as a whole.
    makebin.start(QStringLiteral("makebin"), {QStringLiteral("-p"), result.ProgramFile, binary});
    // Also false when makebin could not be started, so the exit code below belongs to a real run.
    ASSERT_TRUE(makebin.waitForFinished(60000));
    ASSERT_EQ(makebin.exitCode(), 0) << makebin.readAllStandardError().toStdString();
    const QByteArray expected = kitwarden_tests::ReadBytes(binary);
    // Guards the comparison below, which two empty results would pass.
    ASSERT_GT(expected.size(), 16);
    const TProgramImage image = LoadProgramImage(kitwarden_tests::ReadBytes(Image()),
                                                 TProgramImageFormat::IntelHex, QStringLiteral("rom"));
    EXPECT_EQ(image.LowAddress(), 0u) << "the program starts at the code memory's first byte";
    // The binary counts from address 0, so the two byte arrays line up only because the image's
    // lowest address is 0 as well.
    EXPECT_EQ(image.ReadSpan(), expected);
    // The constant text and the assembler's bytes are in the code; the initial value 5
    // travels there too, for the start-up code to copy.
    EXPECT_TRUE(expected.contains("blink"));
    EXPECT_TRUE(expected.contains(QByteArray("\x5A\xA5", 2)));
    EXPECT_TRUE(expected.contains('\x05'));

    // The link's debug file gives the debugger main and its lines in the project's main.c.
    const TLineTable lines =
        TLineTable::FromSdccDebugFile(Folder + QStringLiteral("/Output/Blink.cdb"), Folder);
    const TLineTable::TFunction* main = lines.FindFunction(QStringLiteral("main"));
    ASSERT_TRUE(main);
    QString file;
    int32_t line = 0;
    // Goes from the function's first address back to a source line. This shows that the debug
    // file's addresses and its line records fit together and that the file name is resolved
    // against the project folder.
    ASSERT_TRUE(lines.LineOf(main->Low, file, line));
    EXPECT_EQ(file, Folder + QStringLiteral("/main.c"));
    // The image starts at 0, so a code address can be compared directly with the number of bytes.
    EXPECT_LE(main->High, uint64_t(expected.size())) << "main lies in the image";
}

TEST_P(SdccBuild, AnErrorIsMessagedOnItsLineAndLeavesNoImage) {
    // A good build has to come first: without its image and .ihx file, the checks at the end that
    // both are gone would prove nothing.
    ASSERT_TRUE(RunBuild(Request).Succeeded);
    ASSERT_TRUE(QFileInfo::exists(Image()));
    testing_support::WriteFile(Folder + QStringLiteral("/main.c"),
                               QByteArray(cSdccProgram).replace("+ zeroed;", "+ missing_name;"));
    const TBuildResult result = RunBuild(Request);
    EXPECT_FALSE(result.Succeeded);
    // Stops the test here when there are no messages, since front() needs at least one.
    ASSERT_FALSE(result.Messages.empty());
    // The error itself has to be the first message, ahead of anything else the failed build
    // reports.
    const TCompilerMessage& first = result.Messages.front();
    EXPECT_EQ(first.Kind, eMessage_Error);
    EXPECT_EQ(first.File, Folder + QStringLiteral("/main.c"));
    EXPECT_EQ(first.Line, 7) << SdccTexts(result).toStdString();
    EXPECT_TRUE(first.Text.contains(QLatin1String("missing_name"))) << first.Text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Image())) << "the last build's image is gone";
    EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("/Output/Blink.ihx")));
}

TEST_P(SdccBuild, FailuresSayWhatIsWrongAndBuildNothing) {
    // An empty folder to point the toolchain search at, so that sdcc is not found although it is
    // installed.
    const QString empty = testing_support::MakeTempDir();
    // Read back from the file, since SetUp keeps no copy of the text.
    const QString memories = QString::fromUtf8(kitwarden_tests::ReadBytes(Request.MemoryLinkerFile));
    // The second case turns both "8k" of the ROM block into 64 bytes. The third calls a function
    // that is declared but defined nowhere; the linker names it with the underscore that C names
    // get. In the last, 5000 bytes are 0x1388, so data from 0x8000 ends at 0x9388, past the 4k
    // that end at 0x8FFF. The 8051's message speaks of internal RAM, so the array is not tried in
    // XRAM there.
    const struct {
        bool HideCompiler;
        QString Memories;
        const char* Source;
        const char* Says;
    } cases[] = {
        {true, memories, cSdccProgram, "(sdcc was not found); install sdcc"},
        // A program larger than its code memory.
        {false, QString(memories).replace(QLatin1String("8k"), QLatin1String("64")), cSdccProgram,
         "Insufficient ROM/EPROM/FLASH memory"},
        {false, memories, "extern void led_on(void);\nint main(void) { led_on(); return 0; }\n",
         "Undefined Global '_led_on'"},
        // Data larger than its memory: the 8051's linker says so, the Z80's map shows it.
        {false, memories, "unsigned char big[5000];\nint main(void) { big[4999] = 1; return big[2]; }\n",
         GetParam().Z80 ? "The program's data ends at 0x9388, past memory RAM (0x8000 to 0x8FFF)"
                        : "Could not get 5000 consecutive bytes in internal RAM"},
    };
    for (const auto& c : cases) {
        if (c.HideCompiler) qputenv("RACKMERE_TOOLCHAIN_PATH", empty.toUtf8());
        // Both files are written again for every case, because the case before may have changed
        // them.
        testing_support::WriteFile(Request.MemoryLinkerFile, c.Memories.toUtf8());
        testing_support::WriteFile(Folder + QStringLiteral("/main.c"), c.Source);
        const TBuildResult result = RunBuild(Request);
        // Cleared straight after the build, because the cases that follow need sdcc to be found
        // again.
        qunsetenv("RACKMERE_TOOLCHAIN_PATH");
        EXPECT_FALSE(result.Succeeded) << c.Says;
        const bool z80 = GetParam().Z80;
        // The Z80 linker knows no code size: the bytes past the memory are found in the image.
        const QString says = z80 && QLatin1String(c.Says).startsWith(QLatin1String("Insufficient"))
                                 ? QStringLiteral("lie outside the configured memories")
                                 : QLatin1String(c.Says);
        EXPECT_TRUE(SdccTexts(result).contains(says)) << SdccTexts(result).toStdString();
        EXPECT_TRUE(result.ImageFiles.isEmpty());
        // Looks in the folder as well as in the result, so an image that was written but not
        // reported is found too.
        EXPECT_TRUE(QDir(Folder + QStringLiteral("/Output")).entryList({QStringLiteral("*.hex")}).isEmpty());
    }
}

// sdcc's linker cuts names at ";": a project in such a folder is refused before any tool
// runs, with the reason and the name; blanks and a leading "-" in names build.
TEST_P(SdccBuild, ANameTheLinkerWouldCutIsRefusedBeforeTheRun) {
    const struct {
        const char* Folder;
        bool Builds;
    } cases[] = {{"a;b", false}, {"-x Blink Two", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Folder);
        // Folder is the test's temporary folder, and c.Folder the name to try inside it.
        const QString folder = Folder + u'/' + QLatin1String(c.Folder);
        // A copy keeps the project's name and toolchain, so only the paths differ from a build
        // that is known to work.
        TBuildRequest request = Request;
        request.ProjectFolder = folder;
        request.OutputFolder = folder + QStringLiteral("/Output");
        request.Sources.clear();
        // Only files that exist are copied, which drops notes.txt from this request.
        for (const QString& source : Request.Sources)
            if (QFileInfo(source).isFile())
                request.Sources << testing_support::WriteFile(folder + u'/' + QFileInfo(source).fileName(),
                                                              kitwarden_tests::ReadBytes(source));
        request.MemoryLinkerFile =
            testing_support::WriteFile(folder + QStringLiteral("/Output/blink_mem.lsl"),
                                       kitwarden_tests::ReadBytes(Request.MemoryLinkerFile));
        const TBuildResult result = RunBuild(request);
        EXPECT_EQ(result.Succeeded, c.Builds) << SdccTexts(result).toStdString();
        if (!c.Builds) {
            // The list of commands shows that the refusal came before the first tool, not from a
            // tool's own failure.
            EXPECT_TRUE(result.CommandLines.isEmpty()) << "nothing ran";
            EXPECT_TRUE(SdccTexts(result).contains(
                QStringLiteral("sdcc cannot build with \"%1\": its linker cuts file names at \";\"")
                    .arg(folder)))
                << SdccTexts(result).toStdString();
        }
    }
}

// The last argument names the instances. GoogleTest allows only letters, digits and underscores
// there, so the toolchain names with their blank cannot serve. The names must also differ, so a
// second case without the Z80 flag would need a name of its own.
INSTANTIATE_TEST_SUITE_P(Families, SdccBuild,
                         ::testing::Values(TSdccCase{"Borvale 8051", "CSEG (CODE)", false},
                                           TSdccCase{"Borvale Z80", "_CODE", true}),
                         [](const auto& Info) { return std::string(Info.param.Z80 ? "Z80" : "I8051"); });
