// The linker-script pieces and memory maps as golden texts with CR LF, the memory map
// checked by a C compiler against every value, and the generated files written only when
// their text changes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "atlasdesk/embedded/LinkerScript.h"
#include "platform/AtomicFile.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// The CR LF follows each string, the last one too, so a golden text built here ends with a line
// break and an empty string gives a blank line. A leading empty string closes a line of dots that
// was put in front of the call.
QString Lines(std::initializer_list<const char*> Lines) {
    QString text;
    for (const char* line : Lines)
        text += QLatin1String(line) + QStringLiteral("\r\n");
    return text;
}

// Address and size stay texts here, with digit separators, suffixes or nothing at all, because
// reading them is part of what the tests cover. The default of 8k gives section records a size
// too, and the section goldens show that it is not printed.
TEmbeddedMemoryPtr Record(uint8_t Kind, const char* Name, const char* Address, const char* Size = "8k") {
    TEmbeddedMemoryPtr record = NewEmbeddedMemory();
    record->SetKind(Kind);
    record->SetName(QLatin1String(Name));
    record->SetAddressText(QLatin1String(Address));
    record->SetSizeText(QLatin1String(Size));
    return record;
}

// The texts differ on purpose from what the generators print: "0x1000_0000" comes out as
// 0x10000000, "RAM" as ram, and of the bus type just the part after the colon appears, as in
// dest=bus:sw:addr_bus. In the C map 64k becomes 0x10000.
TEmbeddedMemoryPtr Ram1() {
    TEmbeddedMemoryPtr record = Record(eRecordKind_KorvoCore, "RAM1", "0x1000_0000", "64k");
    record->SetUsageType(QStringLiteral("RAM"));
    record->SetBusType(QStringLiteral("mrw3000:addr_bus"));
    return record;
}

TEmbeddedMemoryPtr Uart() {
    TEmbeddedMemoryPtr record = Record(eRecordKind_Peripheral, "UART", "0xFF00_0100", "0x100");
    record->Interrupts().SetInterruptsText(QStringLiteral("3,E5"));
    return record;
}

// SpacePath is the first address space of the toolchain, and the expected section_layout lines use
// the same entry. front() requires that the toolchain index has at least one address space.
TLinkerScriptContext Context(int Toolchain, bool Asp = false) {
    TLinkerScriptContext context;
    context.ToolchainIndex = Toolchain;
    context.SpacePath = GetToolchainAddressSpaces(Toolchain).front().Path;
    context.AspEnabled = Asp;
    return context;
}

// An embedded project with a stored configuration, in a temporary folder.
class TEmbeddedProjectStub : public TInterfacedObject<IEmbeddedProjectStub> {
public:
    // Stands in for the project's option store. It answers for the one key that holds the memory
    // configuration and gives an empty string for the rest, ignoring the third argument. Stored
    // can be set after the project has been built, since it is read at each call.
    class TOptions : public TInterfacedObject<IOptionsStorageStub> {
    public:
        QString Stored;
        QString GetExternalParameterValue(const QString& Section, const QString& Name,
                                          const QString&) override {
            return Section == u"EDE" && Name == u"Memory_Configuration" ? Stored : QString();
        }
    };
    QString Folder = testing_support::MakeTempDir(QStringLiteral("embedded"));
    InterfacePtr<TOptions> Options{new TOptions};
    InterfacePtr<IOptionsStorage> DM_OptionsStorage() override { return Options; }
    QString DM_ProjectFileName() override { return QStringLiteral("Demo.PrjEmb"); }
    QString DM_ProjectFullPath() override { return Folder + QStringLiteral("/Demo.PrjEmb"); }
    // Just names the folder and creates nothing, so writing the linker script into it has to work
    // with an output folder that this stub never made.
    QString DM_InitializeOutputPath(const QString&) override { return Folder + QStringLiteral("/Out"); }
    QString DM_GetToolchain() override { return QStringLiteral("Borvale 3000"); }
};

} // namespace

// Turning the ASP on adds two lines to the same memory block: cycles = -1 and a second map with
// the same offsets and size onto bus:hc:wb. The first map stays as it was.
TEST(LinkerScript, ApplicationMemoryPieceWithAndWithoutAsp) {
    const QString plain = Lines(
        {"    memory RAM1", "    {", "        mau = 8;", "        type = ram;", "        size = 64k;",
         "        map(dest=bus:sw:addr_bus, src_offset=0x0, dest_offset=0x10000000, size=64k);", "    }"});
    EXPECT_EQ(RecordLinkerScriptText(*Ram1(), Context(2)), plain);
    EXPECT_EQ(
        RecordLinkerScriptText(*Ram1(), Context(2, true)),
        Lines({"    memory RAM1", "    {", "        mau = 8;", "        type = ram;", "        size = 64k;",
               "        map(dest=bus:sw:addr_bus, src_offset=0x0, dest_offset=0x10000000, size=64k);",
               "        cycles = -1;",
               "        map(dest=bus:hc:wb, src_offset=0x0, dest_offset=0x10000000, size=64k);", "    }"}));
    // The ASP lines also depend on the address. With the ASP on, 0x10000000 gets them and 0xFFFFFF
    // does not, so a low memory keeps the plain form.
    const TEmbeddedMemoryPtr low = Ram1();
    low->SetAddressText(QStringLiteral("0xFFFFFF"));
    EXPECT_FALSE(RecordLinkerScriptText(*low, Context(2, true)).contains(QLatin1String("cycles")));
}

// Each record drives another part of the group line. A numeric address gives run_addr with ordered
// and contiguous, and the init flag adds copy. An address that names a memory, here ram1, gives
// load_addr instead. The dependency flag turns select into select ref_tree, and square brackets
// around the name are dropped in favour of attributes=-w.
TEST(LinkerScript, SectionPieces) {
    const TEmbeddedMemoryPtr text = Record(eRecordKind_Section, ".text*", "0x100");
    text->SetCopyDuringInit(true);
    const TEmbeddedMemoryPtr sda = Record(eRecordKind_Section, "_sda", "");
    const TEmbeddedMemoryPtr loaded = Record(eRecordKind_Section, "[.data]", "ram1");
    loaded->SetIncludeDependencies(true);
    loaded->SetDescription(QStringLiteral("two\nlines"));
    // _sda appears twice because its treatment depends on the toolchain: index 2 uses the
    // SDA_GROUP macros, while index 4 gets an ordinary group that selects the name, with empty
    // parentheses as there is no address.
    const struct {
        TEmbeddedMemoryPtr Section;
        int Toolchain;
        const char* Group;
    } cases[] = {
        {text, 2, "        group (run_addr = 0x100, ordered, contiguous, copy) select \".text*\";"},
        {sda, 2, "        group SDA_GROUP_NAME (ordered, contiguous) select SDA_GROUP_SELECT;"},
        {sda, 4, "        group () select \"_sda\";"},
        {loaded, 2, "        group (load_addr = ram1) select ref_tree \".data\" (attributes=-w);"},
    };
    for (const auto& c : cases) {
        // Of the three records only the one with a description expects comment lines. Its text
        // "two\nlines" must become two separate // lines, since a raw line break would put the
        // second word into the script as code.
        const QString comment =
            c.Section->GetDescription().isEmpty() ? QString() : Lines({"    // two", "    // lines"});
        // The golden is written with the layout name of toolchain 2, and replace() swaps in the
        // path of the toolchain under test. It acts on the Lines() part alone, not on the comment
        // in front.
        EXPECT_EQ(RecordLinkerScriptText(*c.Section, Context(c.Toolchain)),
                  comment + Lines({"    section_layout MRW3000:sw:main", "    {", c.Group, "    }"})
                                .replace(QLatin1String("MRW3000:sw:main"),
                                         GetToolchainAddressSpaces(c.Toolchain).front().Path))
            << c.Group;
    }
}

TEST(LinkerScript, ReservedAreaAndAspPeripheral) {
    // The name "-" stands for no name, so the script makes one from the cleaned address: 0x2_000
    // gives reserved-0x2000. The fill pattern is added after the size in the same parentheses.
    const TEmbeddedMemoryPtr reserved = Record(eRecordKind_ReservedArea, "-", "0x2_000", "0x10");
    reserved->SetFillBitPattern(QStringLiteral("0xFF"));
    EXPECT_EQ(RecordLinkerScriptText(*reserved, Context(2)),
              Lines({"    section_layout MRW3000:sw:main", "    {",
                     "        group (run_addr = 0x2000, ordered, contiguous) reserved \"reserved-0x2000\" "
                     "(size = 0x10, "
                     "fill = 0xFF);",
                     "    }"}));

    // The ASP peripheral does not print its own address or size; the symbols __PCLSADDR,
    // __PCLSSIZE and __PCLSPARAMS take their place. One record yields three blocks with a blank
    // line between them, and with the ASP disabled it yields nothing.
    const TEmbeddedMemoryPtr asp = Record(eRecordKind_Peripheral, "ASP", "0x0");
    asp->SetBusType(QStringLiteral("MRW3000:addr_bus"));
    asp->SetUsageType(QStringLiteral("asp"));
    EXPECT_TRUE(RecordLinkerScriptText(*asp, Context(2, false)).isEmpty());
    EXPECT_EQ(RecordLinkerScriptText(*asp, Context(2, true)),
              Lines({"    memory pcls", "    {", "        mau = 8;", "        type = reserved ram;",
                     "        size = __PCLSSIZE;",
                     "        map (size = __PCLSSIZE, dest_offset = __PCLSADDR, dest = bus:sw:addr_bus);",
                     "    }", "", "    section_layout MRW3000:sw:main", "    {",
                     "        group(run_addr = __PCLSADDR, ordered) select \"__rtl_trigger*\";", "    }", "",
                     "    section_layout MRW3000:sw:main", "    {",
                     "        group(run_addr = __PCLSPARAMS, ordered) select \"stack_data*\";", "    }"}));
    asp->SetUsageType(QStringLiteral("ASP"));
    EXPECT_TRUE(RecordLinkerScriptText(*asp, Context(2, true)).isEmpty())
        << "the type must be \"asp\" exactly";
}

TEST(MemoryMap, InterruptLinesAndMasks) {
    const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(eRecordKind_Peripheral);
    list->Add(Uart());
    // Both kinds of separator are 80 characters wide: two slashes with 78 dots in C, one semicolon
    // with 79 dots in assembler.
    const QString dots = QStringLiteral("//") + QString(78, u'.');
    const QString block =
        dots +
        Lines({"", "#define Base_UART                  0xFF000100",
               "#define Size_UART                  0x00000100", "#define Intr_UART_A                3",
               "#define Intr_UART_B                5"}) +
        dots + QStringLiteral("\r\n");
    // The suffixes A and B follow the order of the interrupt text, so "3,E5" gives A = 3 and B =
    // 5.
    EXPECT_EQ(RecordMemoryMapText(*list->Record(0), eMemoryMap_C), block);
    EXPECT_EQ(ListMemoryMapText(*list, eMemoryMap_C, false), block + QStringLiteral("\r\n"));
    EXPECT_EQ(ListMemoryMapText(*list, eMemoryMap_C, true),
              block + QStringLiteral("\r\n") + dots + QStringLiteral("\r\n") +
                  Lines({"#define INTERRUPT_CONTROL_CFG      0x00000028",
                         "#define INTERRUPT_KINDS_CFG        0x00000020",
                         "#define INTERRUPT_EDGE_KIND_CFG    0x00000020",
                         "#define INTERRUPT_LVL_KIND_CFG     0x00000008"}) +
                  dots + QStringLiteral("\r\n"));
    const QString assembler = RecordMemoryMapText(*list->Record(0), eMemoryMap_Assembler);
    EXPECT_TRUE(assembler.startsWith(u';' + QString(79, u'.') + QStringLiteral("\r\n")));
    EXPECT_TRUE(assembler.contains(QLatin1String("Base_UART                 .equ     0xFF000100\r\n")));
    // A format number that is neither the C nor the assembler one gives an empty text, not an
    // error.
    EXPECT_TRUE(RecordMemoryMapText(*list->Record(0), 2).isEmpty());
}

// The goldens fix the layout of the text; this test shows that a compiler reads the same numbers
// from it. The list is of the core kind but also holds a peripheral, and the values of both
// records must arrive.
TEST(MemoryMap, TheCMapCompilesAndHoldsEveryValue) {
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
    if (gcc.isEmpty()) GTEST_SKIP() << "no C compiler";
    const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(eRecordKind_KorvoCore);
    list->Add(Ram1());
    list->Add(Uart());
    const QString folder = testing_support::MakeTempDir(QStringLiteral("hardware"));
    ASSERT_TRUE(SaveGeneratedText(folder + QStringLiteral("/hardware.h"),
                                  ListMemoryMapText(*list, eMemoryMap_C, true)));
    // _Static_assert is evaluated during compilation, so a wrong value makes the compiler fail and
    // its message names the value. Nothing has to be linked or run.
    const QByteArray check = "#include \"hardware.h\"\n"
                             "_Static_assert(Base_RAM1 == 0x10000000, \"RAM1 base\");\n"
                             "_Static_assert(Size_RAM1 == 0x10000, \"RAM1 size\");\n"
                             "_Static_assert(Base_UART == 0xFF000100, \"UART base\");\n"
                             "_Static_assert(Size_UART == 0x100, \"UART size\");\n"
                             "_Static_assert(Intr_UART_A == 3, \"first interrupt\");\n"
                             "_Static_assert(Intr_UART_B == 5, \"second interrupt\");\n"
                             "_Static_assert(INTERRUPT_CONTROL_CFG == 0x28, \"control\");\n"
                             "_Static_assert(INTERRUPT_KINDS_CFG == 0x20, \"kinds\");\n"
                             "_Static_assert(INTERRUPT_EDGE_KIND_CFG == 0x20, \"edge kinds\");\n"
                             "_Static_assert(INTERRUPT_LVL_KIND_CFG == 0x08, \"level kinds\");\n";
    SaveFileAtomically(folder + QStringLiteral("/check.c"), check);
    // The working folder is where hardware.h and check.c lie, which lets both be named without a
    // path. -fsyntax-only leaves no object file behind, and -Werror makes a mere warning about the
    // header fail the test.
    QProcess compiler;
    compiler.setWorkingDirectory(folder);
    compiler.start(gcc, {QStringLiteral("-fsyntax-only"), QStringLiteral("-std=c11"),
                         QStringLiteral("-Werror"), QStringLiteral("check.c")});
    // False here means that the compiler did not start or did not end within 60 seconds; the exit
    // code has a meaning only after this check.
    ASSERT_TRUE(compiler.waitForFinished(60000));
    EXPECT_EQ(compiler.exitCode(), 0) << compiler.readAllStandardError().toStdString();
}

TEST(GeneratedFiles, ASecondWriteLeavesTheFileUntouched) {
    const QString file =
        testing_support::MakeTempDir(QStringLiteral("generated")) + QStringLiteral("/new/hardware.h");
    // The folder "new" does not exist yet, so the first write must create it. The result tells
    // whether the file was written.
    ASSERT_TRUE(SaveGeneratedText(file, QStringLiteral("#define Base_RAM1  0x0000ABCD\r\n")));
    const QDateTime written = QFileInfo(file).lastModified();
    // The pause lets a needless rewrite show up as a later file time. A new QFileInfo is built for
    // each reading because an existing one may return cached values.
    QThread::msleep(20);
    // The second text differs only in letter case, in BASE and in abcd, and still counts as
    // unchanged. A changed digit, ABCD to ABCE, is written.
    for (const char* again : {"#define Base_RAM1  0x0000ABCD\r\n", "#define BASE_RAM1  0x0000abcd\r\n"}) {
        EXPECT_FALSE(SaveGeneratedText(file, QLatin1String(again))) << again;
        EXPECT_EQ(QFileInfo(file).lastModified(), written) << again;
    }
    EXPECT_TRUE(SaveGeneratedText(file, QStringLiteral("#define Base_RAM1  0x0000ABCE\r\n")));

    // A plain file occupies the place of the target folder, so the folder cannot be made. The
    // failure must arrive as an Exception whose message carries the full path of the target, not
    // as a false result, which already means unchanged.
    const QString blocked = testing_support::MakeTempDir(QStringLiteral("blocked")) + QStringLiteral("/file");
    SaveFileAtomically(blocked, "not a folder");
    try {
        SaveGeneratedText(blocked + QStringLiteral("/hardware.h"), QStringLiteral("x"));
        ADD_FAILURE() << "a file in place of the folder is refused";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Unable to save file ") + blocked + QStringLiteral("/hardware.h"));
    }
}

TEST(GeneratedFiles, MemoryLinkerScriptOfAProject) {
    const InterfacePtr<TEmbeddedProjectStub> project(new TEmbeddedProjectStub);
    const InterfacePtr<TEmbeddedMemories> memories = NewEmbeddedMemories(eRecordKind_KorvoCore);
    memories->Add(Ram1());
    // The second merge takes the result of the first, so the stored text ends up with both the
    // memory and the section. Storing either merge into an empty text would lose the other kind.
    QString stored = memories->MergeIntoStoredText(QString());
    const InterfacePtr<TEmbeddedMemories> sections = NewEmbeddedMemories(eRecordKind_Section);
    const TEmbeddedMemoryPtr sda = Record(eRecordKind_Section, "_sda", "");
    sda->SetBusType(QStringLiteral("main"));
    sections->Add(sda);
    project->Options->Stored = sections->MergeIntoStoredText(stored);

    const QString file = GetMemoryLinkerScriptFileName(project);
    // The script name is the project name in lower case with _mem.lsl, placed in the output
    // folder. The hardware map goes beside the project file instead.
    EXPECT_EQ(file, project->Folder + QStringLiteral("/Out/demo_mem.lsl"));
    EXPECT_EQ(GetHardwareMapFileName(project, eMemoryMap_C), project->Folder + QStringLiteral("/hardware.h"));
    ASSERT_TRUE(WriteMemoryLinkerScript(project, false));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Memories come first and sections after them, both inside the derivative block that the last
    // brace closes. The pieces must equal those for Context(2), which ties the toolchain name of
    // the stub to index 2.
    EXPECT_EQ(QString::fromUtf8(written.readAll()),
              Lines({"#include \"demo.lsl\"", "#define SDA_GROUP_REDEFINED", "#ifdef __SW_LSL",
                     "#include __SW_LSL", "#endif", "", "derivative system", "{", "    core sw", "    {",
                     "        architecture = __SW_ARCH;", "    }", ""}) +
                  RecordLinkerScriptText(*Ram1(), Context(2)) + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("\r\n") + RecordLinkerScriptText(*sda, Context(2)) +
                  QStringLiteral("\r\n\r\n\r\n}\r\n"));
    EXPECT_FALSE(WriteMemoryLinkerScript(project, false)) << "unchanged";
    EXPECT_TRUE(IsGeneratedPhysicalMemoryFile(QStringLiteral("a/GeneratedPhysicalMemory_1.txt")));
    EXPECT_TRUE(ScratchMemoryScriptText().contains(QLatin1String("dest=bus:hc:bus3);\r\n}\r\n")));
}
