// FPGA projects: the slice of a bus constraint's value, a whole design compiled on the real
// analyser (a top sheet placing a VHDL and a Verilog child, a constraint file and a
// configuration) with its pins applied to the ports and shown on the open sheet, and the
// update of the embedded projects from the "KORVO_CORE" items through a recording link:
// memory records, header files written only when their text changed, processor and
// C-to-hardware options.
#include <gtest/gtest.h>

#include <QDir>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/adapters/ProjectKindAdapters.h"
#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/AbstractVHDLProject.h"
#include "atlasdesk/projects/FPGAProject.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/projects/tests/HdlProjectTestSupport.h"
#include "platform/SettingsRoot.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/ToolchainInterfacesStubs.h"
#include "testing/DeviceTestSupport.h"
#include "testing/FakeEmbeddedProjectLink.h"
#include "testing/FakeSchEditor.h"

using namespace atlasdesk;

namespace {

using project_testing::HdlProjectTest;

// The value lists one entry per bit of the target, in the order its range is written, and the
// object's bits pick entries from it. With D[7..0], bit 7 is entry 1 and bit 3 is entry 5, so an
// object [3..0] takes P5,P6,P7,P8. With D[0..7], bit 3 is entry 4, and the same object takes
// P4,P3,P2,P1.
TEST(BusConstraintSlice, ValuesFollowTheBitsOfTargetAndObject) {
    struct TCase {
        const char* Constraint;
        const char* Value;
        const char* Target;
        // First and last bit of the object, in the order it is written. Swapping them reverses the
        // result: 3, 0 gives P5 to P8 and 0, 3 gives P8 to P5.
        int32_t C, D;
        const char* Expected;
    };
    const char* pins = "P1,P2,P3,P4,P5,P6,P7,P8";
    // Beyond plain slicing, the rows fix the edge cases. A single IOSTANDARD is repeated for the
    // whole range, while a pin list that is too short leaves empty entries, so P1,P2 on four bits
    // gives "P1,P2,,". Surplus pins are dropped, a comma inside quotes does not split an entry,
    // and a target without a range passes its value through unchanged.
    const TCase cases[] = {
        {"FPGA_PINNUM", pins, "D[7..0]", 3, 0, "P5,P6,P7,P8"},
        {"FPGA_PINNUM", pins, "D[7..0]", 0, 3, "P8,P7,P6,P5"},
        {"FPGA_PINNUM", pins, "D[0..7]", 3, 0, "P4,P3,P2,P1"},
        {"FPGA_PINNUM", pins, "D[7..0]", 7, 0, pins},
        {"FPGA_PINNUM", pins, "D[7..0]", 5, 5, "P3"},
        {"IOSTANDARD", "LVTTL", "D[7..0]", 7, 0, "LVTTL,LVTTL,LVTTL,LVTTL,LVTTL,LVTTL,LVTTL,LVTTL"},
        {"FPGA_PINNUM", "P1,P2", "D[3..0]", 3, 0, "P1,P2,,"},
        {"FPGA_PINNUM", "P1,P2,P3,P4,P5", "D[1..0]", 1, 0, "P1,P2"},
        {"FPGA_PINNUM", "\"A,1\",B", "D[1..0]", 1, 0, "A,1,B"},
        {"FPGA_PINNUM", pins, "CLK", 0, 0, pins},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SliceBusConstraintValue(QLatin1String(c.Constraint), QLatin1String(c.Value),
                                          QLatin1String(c.Target), c.C, c.D),
                  QLatin1String(c.Expected))
            << c.Target << " onto [" << c.C << ".." << c.D << "] " << c.Value;
}

// The records come in a fixed order: the core's own text, two records made from Memory_ExtraMem,
// then the child cores named by ChildCore parameters. The core is in the candidate list too but is
// not repeated, and U9 is left out because no ChildCore parameter names it.
TEST(KorvoCoreRecords, ExtraMemoryOfAnMRW3000AndChildCores) {
    TProjectStructureItem core(QStringLiteral("KORVO_CORE"),
                               QStringLiteral("ComponentDesignator=U1|LibraryReference=MRW3000_Core|"
                                              "Memory_ExtraMem=4096|ChildCore1=U7"));
    // The designator is lower case here while the parent says ChildCore1=U7, so the lookup must
    // ignore letter case.
    TProjectStructureItem child(QStringLiteral("KORVO_CORE"),
                                QStringLiteral("ComponentDesignator=u7|Memory_Depth=16"));
    TProjectStructureItem other(QStringLiteral("KORVO_CORE"), QStringLiteral("ComponentDesignator=U9"));
    const QStringList records = KorvoCoreMemoryRecords(core, {&core, &child, &other});
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[0], core.GetText());
    EXPECT_EQ(records[1], u"Record=KORVO_CORE | ComponentDesignator=MRW3000_ExtraMem | Memory_Depth=4096"
                          "|ProgramDownloadAddress=0x10000"_qs);
    // The address is written in decimal here, unlike the 0x10000 of the record before it. 69633
    // equals 65536 + 4096 + 1, so it lies past the 4096 of extra memory that starts at 0x10000.
    EXPECT_EQ(
        records[2],
        u"Record=KORVO_CORE | ComponentDesignator=xram | Memory_UsageType=ram | ProgramDownloadAddress=69633"_qs);
    EXPECT_EQ(records[3], child.GetText());

    // This core carries the same Memory_ExtraMem value, so the library reference alone decides
    // whether the extra records are made. The empty candidate list must be accepted as well.
    TProjectStructureItem plain(QStringLiteral("KORVO_CORE"),
                                QStringLiteral("LibraryReference=PPC405|Memory_ExtraMem=4096"));
    EXPECT_EQ(KorvoCoreMemoryRecords(plain, {}).size(), 1) << "only an MRW3000 gets the extra memory";
}

// The first argument picks the language: 1 gives C with // comments and an include guard, 0 gives
// assembler with ; comments and no guard. The guard name is built from the file name, so
// hardware.h becomes __HARDWARE_H__, and the folder plays no part in it.
TEST(EmbeddedHeaders, BannerGuardAndTheSameTextTest) {
    const QString c = MakeEmbeddedHeaderText(1, QStringLiteral("/p/hardware.h"), {u"#define Base_RAM 0x0"_qs},
                                             {u"#define UART"_qs});
    const QStringList lines = c.split(QStringLiteral("\r\n"));
    // The banner line is 80 characters wide in both languages: two slashes and 78 dots here, one
    // semicolon and 79 dots in assembler.
    EXPECT_EQ(lines[0], u"//"_qs + QString(78, u'.'));
    EXPECT_EQ(lines[1], u"// Automatically generated header file."_qs);
    EXPECT_TRUE(lines.contains(u"#ifndef __HARDWARE_H__"_qs));
    EXPECT_TRUE(lines.contains(u"#define UART"_qs));
    EXPECT_TRUE(lines.contains(u"#endif // __HARDWARE_H__"_qs));
    const QString assembler =
        MakeEmbeddedHeaderText(0, QStringLiteral("/p/hardware.asm"), {u"Base_RAM .equ 0"_qs}, {});
    EXPECT_TRUE(assembler.startsWith(u";"_qs + QString(79, u'.')));
    EXPECT_FALSE(assembler.contains(QLatin1String("#ifndef")));

    struct TCase {
        const char* A;
        const char* B;
        bool Same;
    };
    // Blank lines do not count in the comparison, but letter case, changed lines and added lines
    // do. The update relies on this to decide whether a header on disk must be written again.
    const TCase cases[] = {
        {"a\r\nb\r\n", "a\r\n\r\nb\r\n\r\n", true},
        {"#define Base_RAM 0x0\n", "#define BASE_RAM 0x0\n", false},
        {"a\nb\n", "a\nc\n", false},
        {"a\n", "a\nb\n", false},
    };
    for (const TCase& t : cases)
        EXPECT_EQ(SameHeaderText(QLatin1String(t.A), QLatin1String(t.B)), t.Same) << t.A << " | " << t.B;
}

// ---------------------------------------------------------------- a whole design

class FPGADesign : public HdlProjectTest {
protected:
    // Builds the project on disk before loading it, since the project file lists the other four by
    // name. The port D[3..0] is deliberately narrower than the constraint's D[7..0], which makes
    // the pins pass through the slicing, and LED has no constraint at all.
    FPGADesign() {
        File(u"alu.vhd"_qs, "entity alu is port (a : in bit); end;\narchitecture rtl of alu is begin end;\n");
        File(u"cnt.v"_qs, "module cnt(input a); endmodule\n");
        File(u"Top.SchDoc"_qs,
             QStringLiteral(R"({"objects": [%1, %2, %3, %4]})")
                 .arg(Symbol(u"U_ALU"_qs, u"alu.vhd"_qs, 200), Symbol(u"U_CNT"_qs, u"cnt.v"_qs, 500),
                      Port(u"D[3..0]"_qs, 1000), Port(u"LED"_qs, 2000, "output"))
                 .toUtf8());
        File(u"Pins.Constraint"_qs,
             "Record=FileHeader|Id=JKW Constraints v1.0\n"
             "Record=Constraint|TargetKind=Part|TargetId=XC3S400\n"
             "Record=Constraint|TargetKind=Port|TargetId=D[7..0]|FPGA_PINNUM=P1,P2,P3,P4,P5,P6,P7,P8\n");
        Project = Load(ProjectFile(u"Chip.PrjFpg"_qs,
                                   {u"Top.SchDoc"_qs, u"alu.vhd"_qs, u"cnt.v"_qs, u"Pins.Constraint"_qs},
                                   u"[Configuration1]\r\nName=Board\r\nConstraintFileCount=1\r\n"
                                   "ConstraintFilePath1=Pins.Constraint\r\n"_qs),
                       eIdProjectFPGA);
        // The top sheet is open in its editor.
        Env.Client->Documents.push_back(InterfacePtr<fake_editors::TFakeServerDocument>(
            new fake_editors::TFakeServerDocument(Folder + u"/Top.SchDoc"_qs, u"SCH"_qs)));
    }
    // Finds the sheet by the end of its path, because the folder differs per test. The result is
    // borrowed from the fake editor, and it is null when the editor holds no such sheet.
    fake_editors::TFakeSchSheet* TopSheet() {
        for (const auto& [path, sheet] : Env.Sch->Sheets)
            if (path.endsWith(QLatin1String("Top.SchDoc")))
                return static_cast<fake_editors::TFakeSchSheet*>(sheet.Get());
        return nullptr;
    }
    // Searches the nets of the top-level logical document, so it finds nothing until a compile has
    // set that document. The type check matters because a net also holds items other than ports.
    TNetItem* TopPort(const QString& Id) {
        TSourceDocument* top = Project->TopLevelLogicalDocument;
        for (int32_t n = 0; top && n < top->Nets.GetCount(); ++n)
            for (TNetItem* item : static_cast<TNet*>(top->Nets.GetItem(n))->AllNetItems)
                if (item->ObjectId == eIdPort && item->Id == Id) return item;
        return nullptr;
    }
};

TEST_F(FPGADesign, CompilesThroughTheAnalyserAndTheConfigurationGivesThePins) {
    ASSERT_TRUE(CompileWhole()) << OutputLines().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(Folder + u"/ProjectOutputs/Top.VHD"_qs));
    // Leaves first: each pass analyses the children before the top's netlist.
    const qsizetype top = Compiler->Analysed.indexOf(u"Top.VHD"_qs);
    ASSERT_GE(top, 0) << Compiler->Analysed.join(u' ').toStdString();
    EXPECT_LT(Compiler->Analysed.indexOf(u"alu.vhd"_qs), top);
    EXPECT_LT(Compiler->Analysed.indexOf(u"cnt.v"_qs), top);
    ASSERT_TRUE(Project->TopLevelLogicalDocument);
    EXPECT_EQ(Project->TopLevelLogicalDocument->FileName(), u"Top.SchDoc"_qs);

    // The compile leaves a Configuration item in the project structure. Its Name comes from the
    // project file's [Configuration1] section, and its DeviceName comes from the Part record of
    // the constraint file that section lists.
    TProjectStructureItem* configuration = Project->ProjectStructure().FindItem(u"Configuration"_qs);
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->GetParameter(u"Name"_qs), u"Board"_qs);
    EXPECT_EQ(configuration->GetParameter(u"DeviceName"_qs), u"XC3S400"_qs);

    // The pins through the project's interface, as the FPGA flow asks for them.
    const InterfacePtr<IFPGAProject> fpga = ModelObjectInterface<IFPGAProject>(Project.get());
    ASSERT_TRUE(fpga);
    // Messages left by the compile are dropped first, so the count further down covers just what
    // applying the configuration reports.
    Project->ViolationManager()->ClearViolations();
    fpga->DM_AddConfigurationParameters(u"Board"_qs);
    TNetItem* data = TopPort(u"D[3..0]"_qs);
    ASSERT_TRUE(data);
    // The constraint covers bits 7 to 0 with P1 to P8. The port has bits 3 to 0, which are entries
    // 5 to 8 of that list.
    const TParameter* pin = data->FindParameter(u"FPGA_PINNUM"_qs);
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->Value, u"P5,P6,P7,P8"_qs);
    // LED has no pin: the fatal auto-assigned-pin message.
    int autoAssigned = 0;
    for (int32_t i = 0; i < Project->ViolationManager()->GetCount(); ++i)
        if (TViolation* violation = Project->ViolationManager()->GetViolation(i);
            violation && violation->ErrorKind == eError_AutoAssignedPin) {
            ++autoAssigned;
            EXPECT_EQ(violation->ErrorLevel, eErrorLevelFatal);
        }
    // D[3..0] got its pins from the constraint, so the one message left must be the one for LED.
    EXPECT_EQ(autoAssigned, 1);
    // The open sheet shows the pins beside the port, and is redrawn.
    fake_editors::TFakeSchSheet* sheet = TopSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->WriteBacks.contains(u"cross reference D[3..0] P5,P6,P7,P8"_qs))
        << sheet->WriteBacks.join(u'\n').toStdString();
    EXPECT_GE(sheet->Redraws, 1);
    EXPECT_EQ(fpga->DM_GetTargetDeviceName(u"Board"_qs), u"XC3S400"_qs);
}

// The design with a C code symbol beside its HDL children: after the compile, the
// routine becomes a VHDL entity that the analyser reads with the rest.
class FPGADesignWithC : public FPGADesign {
protected:
    // CFirst: the C file listed before the sheet that places it.
    explicit FPGADesignWithC(bool CFirst = false) {
        // Registers the C document kind with the fake client, so that avg.c can be treated as a
        // source document when the project is loaded further down.
        Env.Client->DocumentKinds[u"C"_qs] = u"C"_qs;
        // The parser module has to be started and served before the compile, because the C source
        // is read through it. The fixture keeps its own reference so that the tests can assert
        // that it started.
        Tallowick = project_testing::StartTallowick(Env.Client.Get());
        Env.Client->Serve(u"Tallowick"_qs, Tallowick.Get());
        const QString data = ProgramFolder() + u"/System/Borvale/chc/etc"_qs;
        QDir().mkpath(data);
        testing_support::WriteSharedFile(data + u"/resource_types.prd"_qs, "types");
        testing_support::WriteSharedFile(data + u"/spartan3.prd"_qs, "spartan3");
        // Describes the XC3S400 named by the constraint file as a Spartan3 part, the same family
        // as the spartan3.prd file written above.
        device_testing::SetChainwardenScript(
            "Record=Device|Name=XC3S400|Vendor=Xilinx|Family=Spartan3|Supports=FPGA\n");
        File(u"avg.c"_qs, "int avg(int a, int b) { return (a + b) / 2; }\n");
        // Replaces the sheet that the base constructor wrote. The base has already loaded a
        // project with the old sheet, which is why the project is loaded again below. The data
        // identifiers a and b match the parameters of avg, and result stands for its return value.
        File(u"Top.SchDoc"_qs,
             QStringLiteral(
                 R"({"objects": [%1, %2, %3, %4, {"kind": "codesymbol", "text": "U_Avg", "file": "avg.c",
                 "at": [3000, 1000], "bounds": [3000, 500, 4000, 1000],
                 "entries": [{"text": "A", "dataIdentifier": "a", "io": "input", "at": [3000, 900]},
                             {"text": "B", "dataIdentifier": "b", "io": "input", "at": [3000, 800]},
                             {"text": "RESULT", "dataIdentifier": "result", "io": "output", "at": [4000, 900]}]}]})")
                 .arg(Symbol(u"U_ALU"_qs, u"alu.vhd"_qs, 200), Symbol(u"U_CNT"_qs, u"cnt.v"_qs, 500),
                      Port(u"D[3..0]"_qs, 1000), Port(u"LED"_qs, 2000, "output"))
                 .toUtf8());
        QStringList documents{u"Top.SchDoc"_qs, u"alu.vhd"_qs, u"cnt.v"_qs, u"avg.c"_qs,
                              u"Pins.Constraint"_qs};
        // Index 3 is avg.c, so the order becomes avg.c, Top.SchDoc, alu.vhd, cnt.v,
        // Pins.Constraint.
        if (CFirst) documents.move(3, 0);
        Project = Load(ProjectFile(u"Chip.PrjFpg"_qs, documents,
                                   u"[Configuration1]\r\nName=Board\r\nConstraintFileCount=1\r\n"
                                   "ConstraintFilePath1=Pins.Constraint\r\n"_qs),
                       eIdProjectFPGA);
    }
    // Runs before the base class is torn down, so the client still exists. The project goes first,
    // while the parser module is still served, and the module is withdrawn afterwards. The device
    // script is set through a free function and would otherwise outlive this fixture and reach
    // later tests.
    ~FPGADesignWithC() override {
        device_testing::SetChainwardenScript("");
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
        Env.Client->Serve(u"Tallowick"_qs, nullptr);
    }
    InterfacePtr<IServerModule> Tallowick;
};

TEST_F(FPGADesignWithC, TheCRoutineBecomesAGeneratedEntityThatTheAnalyserReads) {
    ASSERT_TRUE(Tallowick) << "the parser module is built beside the tests";
    ASSERT_TRUE(CompileWhole()) << OutputLines().join(u'\n').toStdString();
    auto* vhdl = dynamic_cast<TAbstractVHDLProject*>(Project.get());
    ASSERT_TRUE(vhdl);
    EXPECT_TRUE(vhdl->RequiresHDLGeneration());
    // The compile has already filled this list. Clearing it means a name found later was analysed
    // during GenerateHDL.
    Compiler->Analysed.clear();
    ASSERT_TRUE(vhdl->GenerateHDL(u"Board"_qs)) << OutputLines().join(u'\n').toStdString();
    // The C routine is the one source that needs generated HDL; alu.vhd and cnt.v are used as they
    // stand.
    ASSERT_EQ(vhdl->GeneratedHdlFiles.size(), 1) << vhdl->GeneratedHdlFiles.join(u' ').toStdString();
    const QString generated = vhdl->GeneratedHdlFiles.first();
    EXPECT_TRUE(QFileInfo::exists(generated)) << generated.toStdString();
    EXPECT_TRUE(Compiler->Analysed.contains(QFileInfo(generated).fileName()))
        << Compiler->Analysed.join(u' ').toStdString();
    // The generated entity is a document of the project, read like the other HDL files.
    TSourceDocument* document = Project->FindDocumentByPath(generated);
    ASSERT_TRUE(document);
    document->ReadModel();
    ASSERT_EQ(document->VHDLEntities.GetCount(), 1);
    // The name joins the sheet and the symbol's designator, so Top and U_Avg give TOP_U_AVG. It is
    // compared in upper case because VHDL identifiers ignore letter case.
    EXPECT_EQ(static_cast<TVHDLEntity*>(document->VHDLEntities.GetItem(0))->Name.toUpper(), u"TOP_U_AVG"_qs);
}

// The compile reads the C file after the sheet whatever their order in the project, with the
// documents reordered on compile or left in the order the user gave, so the code symbol's
// entity is there when the hierarchy is checked.
class FPGADesignWithCListedFirst : public FPGADesignWithC, public ::testing::WithParamInterface<bool> {
protected:
    FPGADesignWithCListedFirst()
        : FPGADesignWithC(true) {}
};

TEST_P(FPGADesignWithCListedFirst, TheCodeSymbolsEntityIsFoundWhateverTheOrder) {
    ASSERT_TRUE(Tallowick) << "the parser module is built beside the tests";
    // Must be set before the compile, which is where the order of the documents is decided.
    Project->ReorderDocumentsOnCompile = GetParam();
    ASSERT_TRUE(CompileWhole()) << OutputLines().join(u'\n').toStdString();
    QStringList violations;
    for (int32_t i = 0; i < Project->ViolationManager()->GetCount(); ++i)
        violations << Project->ViolationManager()->GetViolation(i)->GetDetailString();
    EXPECT_FALSE(violations.join(u'\n').contains(u"Missing HDL Entity"_qs))
        << violations.join(u'\n').toStdString();
    TSourceDocument* code = Project->FindDocumentByPath(Folder + u"/avg.c"_qs);
    ASSERT_TRUE(code);
    // The entity belongs to the C document itself after the compile alone, without a call to
    // GenerateHDL. Its name keeps the letter case of the sheet and symbol.
    ASSERT_EQ(code->VHDLEntities.GetCount(), 1);
    EXPECT_EQ(static_cast<TVHDLEntity*>(code->VHDLEntities.GetItem(0))->Name, u"Top_U_Avg"_qs);
}

// Bool() supplies false and true, so the test runs once with the given order and once with
// reordering.
INSTANTIATE_TEST_SUITE_P(ReorderedOrNot, FPGADesignWithCListedFirst, ::testing::Bool());

// ---------------------------------------------------------------- embedded projects

class EmbeddedUpdate : public project_testing::ProjectTest {
protected:
    // The embedded project lies in the sw folder below the FPGA project, which the cores refer to
    // by a relative path. Link definitions are keyed by memory kind and language, where 1 is C as
    // in the header text function. No assembler definitions are given.
    EmbeddedUpdate() {
        Env.Client->DocumentKinds[QStringLiteral("H")] = QStringLiteral("H");
        Embedded = MakeProject(File(u"sw/Soft.PrjEmb"_qs, "[Design]\r\n"), eIdProjectEmbedded);
        Embedded->FullPath = Folder + u"/sw/Soft.PrjEmb"_qs;
        Fpga = MakeProject(File(u"Chip.PrjFpg"_qs, "[Design]\r\n"), eIdProjectFPGA);
        Fpga->FullPath = Folder + u"/Chip.PrjFpg"_qs;
        OpenProjectInWorkspace(Embedded.get());
        Link.Definitions[{eMemoryKind_Peripheral, 1}] = {u"#define Base_UART 0xFF000000"_qs};
        Link.Definitions[{eMemoryKind_KorvoCore, 1}] = {u"#define Base_RAM 0x0"_qs};
    }
    // The body of a destructor runs before its members are destroyed, so the workspace lets go of
    // the project while it still exists.
    ~EmbeddedUpdate() override { CloseProjectInWorkspace(Embedded.get()); }
    TFPGAProject& F() { return static_cast<TFPGAProject&>(*Fpga); }
    // Adds a core U1 linked to the embedded project, with optional further parameters. It does not
    // remove earlier cores, so a test that wants a different core clears the project structure
    // first.
    void Core(const QString& Text) {
        TProjectStructureItem* item = Fpga->ProjectStructure().AddItem(u"KORVO_CORE"_qs);
        QString text = u"ComponentDesignator=U1|SubProjectPath=sw\\Soft.PrjEmb"_qs;
        if (!Text.isEmpty()) text += u'|' + Text;
        ASSERT_TRUE(item->AppendText(text));
    }
    // The default "(none)" separates a missing option from one stored as empty text; the option
    // tests expect both.
    QString Option(const char* Section, const char* Key) {
        return Embedded->OptionStorage().GetExternalParameterValue(QLatin1String(Section), QLatin1String(Key),
                                                                   u"(none)"_qs);
    }
    // Declared ahead of the two projects and therefore destroyed after them.
    testing_support::TFakeEmbeddedProjectLink Link;
    std::unique_ptr<TProject> Embedded;
    std::unique_ptr<TProject> Fpga;
};

// Three things decide what is replaced: an import switch per memory kind, whether the embedded
// project already has memories of that kind, and which project is passed. A null project updates
// the linked projects in full.
TEST_F(EmbeddedUpdate, MemoriesFollowTheImportSwitchesAndTheProjectsOwnCores) {
    Core(u"LibraryReference=MRW3000|Memory_ExtraMem=4096"_qs);
    Link.OwnMemories[eMemoryKind_KorvoCore] = 1;
    // Only this switch is stored. The physical memories are still replaced below, so a switch that
    // is absent counts as on.
    Embedded->OptionStorage().ModifyExternalParameter(u"EDE"_qs, u"AutomaticallyImportFromFPGA_PERIPHERAL"_qs,
                                                      u"false"_qs);
    F().UpdateEmbeddedProjects(nullptr);
    // Kind 3 is kept (the project has cores of its own), kind 6 is switched off.
    EXPECT_EQ(Link.Replaced.size(), 1u);
    ASSERT_TRUE(Link.Replaced.count(eMemoryKind_PhysicalMemory));
    EXPECT_EQ(Link.Replaced[eMemoryKind_PhysicalMemory].size(), 3) << "the core and its two extra memories";
    EXPECT_TRUE(
        Link.Replaced[eMemoryKind_PhysicalMemory][2].endsWith(QLatin1String("ProgramDownloadAddress=69633")));

    // A configuration of its own is taken as the records, unescaped.
    Link.Replaced.clear();
    Link.OwnMemories.clear();
    Fpga->ProjectStructure().Clear();
    // The text is escaped because = and | would be read as separators of the item itself. "["
    // stands for =, "{}" for | and "{n}" for a line break, so Record[KORVO_CORE{}Name[ram becomes
    // Record=KORVO_CORE|Name=ram. A missing closing bracket is accepted.
    Core(u"Memory_Configuration=Record[KORVO_CORE{}Name[ram{n}Record[PERIPHERAL"_qs);
    F().UpdateEmbeddedProjects(nullptr);
    EXPECT_EQ(Link.Replaced[eMemoryKind_KorvoCore],
              (QStringList{"Record=KORVO_CORE|Name=ram", "Record=PERIPHERAL"}));
    EXPECT_TRUE(Link.Calls.contains(u"reconcile Soft.PrjEmb U1"_qs));

    // The memory form of the embedded project gets only the configuration.
    Link.Calls.clear();
    F().UpdateEmbeddedProjects(Embedded.get());
    EXPECT_TRUE(Link.Calls.contains(u"take Soft.PrjEmb"_qs));
    EXPECT_FALSE(std::any_of(Link.Calls.begin(), Link.Calls.end(),
                             [](const QString& Call) { return Call.startsWith(QLatin1String("replace")); }));
}

TEST_F(EmbeddedUpdate, HeaderFilesAreRewrittenOnlyWhenTheirTextChanged) {
    Core(QString());
    const QString header = Folder + u"/sw/hardware.h"_qs;
    F().UpdateEmbeddedProjects(nullptr);
    ASSERT_TRUE(QFileInfo::exists(header));
    // Writing the file is not enough: the header must also become a document of the embedded
    // project.
    EXPECT_TRUE(Embedded->ContainsDocumentPath(header));
    EXPECT_FALSE(QFileInfo::exists(Folder + u"/sw/hardware.asm"_qs)) << "no assembler definitions, no file";

    // The same text with other blank lines is kept as it is.
    const QString kept = QString::fromUtf8(testing_support::ReadFile(header)) + u"\r\n\r\n"_qs;
    testing_support::WriteFile(header, kept.toUtf8());
    F().UpdateEmbeddedProjects(nullptr);
    // Exact equality proves the file was left alone, since writing it again would have removed the
    // blank lines added at its end.
    EXPECT_EQ(QString::fromUtf8(testing_support::ReadFile(header)), kept);

    // A rename in letter case is a change in C.
    Link.Definitions[{eMemoryKind_KorvoCore, 1}] = {u"#define BASE_RAM 0x0"_qs};
    F().UpdateEmbeddedProjects(nullptr);
    EXPECT_TRUE(
        QString::fromUtf8(testing_support::ReadFile(header)).contains(QLatin1String("#define BASE_RAM 0x0")));
}

TEST_F(EmbeddedUpdate, ACustomMemoryConfigurationIsImportedIntoTheComponentOnceAgreed) {
    fake_editors::InstallSheetFiles(*Env.Sch);
    Fpga->AddSourceDocument(File(u"Cpu.SchDoc"_qs, R"({"objects": [{"kind": "component", "id": "U1",
        "designator": "U1", "at": [0, 0], "bounds": [-10, -10, 10, 10], "currentPart": 1, "parts": 1,
        "pins": []}]})"));
    Core(QString());
    Link.Custom = u"Record=KORVO_CORE|Name=ram\nRecord=PERIPHERAL|Name=uart"_qs;
    // Reads the component's Memory_Configuration back from the sheet. The two fallback texts tell
    // a missing component from a missing parameter. Looking up u1 for the designator U1 also shows
    // that the search ignores letter case.
    const auto stored = [&]() -> QString {
        const InterfacePtr<ISch_Component> component = F().FindSchComponent(u"u1"_qs);
        if (!component) return u"(no component)"_qs;
        QString text = u"(none)"_qs;
        InterfacePtr<ISch_Iterator> iterator = component->SchIterator_Create();
        // Designators are skipped because they support the parameter interface as well. The
        // iterator must be handed back to the component that created it once the loop ends.
        for (InterfacePtr<ISch_BasicContainer> object = iterator->FirstSchObject(); object;
             object = iterator->NextSchObject())
            if (InterfacePtr<ISch_Parameter> parameter;
                Supports(object, parameter) && !Supports<ISch_Designator>(object.Get()) &&
                parameter->GetState_Name() == QLatin1String("Memory_Configuration")) {
                EXPECT_TRUE(parameter->GetState_IsHidden());
                text = parameter->GetState_Text();
            }
        component->SchIterator_Destroy(iterator);
        return text;
    };
    {
        // The block limits the No answer to this one import, so that it is gone before the Yes
        // answer below is installed.
        testing_support::DialogAnswers no{mrNo};
        F().ImportMemoryConfigurations();
        EXPECT_EQ(stored(), u"(none)"_qs) << "declined";
    }
    testing_support::DialogAnswers yes{mrYes};
    F().ImportMemoryConfigurations();
    // Every line of the stored form ends with "{n}".
    const QString escaped = u"Record[KORVO_CORE]{}Name[ram]{n}Record[PERIPHERAL]{}Name[uart]{n}"_qs;
    EXPECT_EQ(stored(), escaped);
    // The stored form ends its last line too, so unescaping gives back the original text plus one
    // line break.
    EXPECT_EQ(UnescapeParameterText(escaped), Link.Custom + u'\n');
    // The sheet was opened in its editor to find the component, and saved with it.
    int32_t saves = 0;
    for (const auto& document : Env.Client->Documents)
        if (document->Path.endsWith(QLatin1String("Cpu.SchDoc"))) saves += document->Saves;
    // The count covers both imports: the declined one must not save, and the accepted one saves
    // once.
    EXPECT_EQ(saves, 1);
    // A configuration the component already holds is kept when the store is quiet.
    EXPECT_FALSE(F().StoreMemoryConfiguration(u"U1"_qs, u"Record=OTHER"_qs, true));
    EXPECT_EQ(stored(), escaped);
    // The same call without the quiet flag asks first, and the Yes answer installed above is still
    // in force. The new text then replaces the old one whole.
    EXPECT_TRUE(F().StoreMemoryConfiguration(u"U1"_qs, u"Record=OTHER"_qs, false)) << "the user agreed";
    EXPECT_EQ(stored(), u"Record[OTHER]{n}"_qs);
    EXPECT_FALSE(F().StoreMemoryConfiguration(u"U9"_qs, u"Record=OTHER"_qs, false)) << "no such component";
}

TEST_F(EmbeddedUpdate, ProcessorAndCToHardwareOptions) {
    struct TCase {
        const char* Parameters;
        const char* Asp;
        std::vector<std::tuple<const char*, const char*, const char*>> Expected;
    };
    // Processor 6 maps to ProcNiosIIs, 5 to ProcNiosIIe, and 2 writes no processor option.
    // Option_MDU works the other way round from the option it sets: 0 turns MultiplyDivideUnit on
    // and 1 turns it off. Without an ASP_COMPONENT item the two enable options are still written,
    // as False.
    const TCase cases[] = {
        {"Option_Processor[6{}Option_MDU[0",
         "Option_ProcessorDesignator=U1|BaseComponentDesignator=ASP1|DocumentName=Code.SchDoc|"
         "Option_ParameterSize=32|Option_GenerateHardware=True",
         {{"DefaultOptions", "Processor", "ProcNiosIIs"},
          {"DefaultOptions", "ProcNiosIIs", "1"},
          {"DefaultOptions", "ProcNiosIIe", "0"},
          {"DefaultOptions", "MultiplyDivideUnit", "1"},
          {"DefaultOptions", "Choices_MULX_instr", "MUL_instr"},
          {"DefaultOptions", "DIV_instr", "1"},
          {"DefaultOptions", "ASP_Name", "ASP1"},
          {"DefaultOptions", "ASP_Enable", "True"},
          {"CHCOptions", "ASP_Sheet", "Code.SchDoc"},
          {"CHCOptions", "ASP_FPGAProject", "Chip.PrjFpg"},
          {"CHCOptions", "ASP_Width", "32"},
          {"CHCOptions", "Configuration_Board_DeviceName", "XC3S400"}}},
        {"Option_Processor[5{}Option_MDU[1",
         "Option_ProcessorDesignator=U1|Option_GenerateHardware=False",
         {{"DefaultOptions", "Processor", "ProcNiosIIe"},
          {"DefaultOptions", "MultiplyDivideUnit", "0"},
          {"DefaultOptions", "Choices_HardwareUnits", ""},
          {"DefaultOptions", "MUL_instr", "0"},
          {"DefaultOptions", "ASP_Enable", "False"},
          {"CHCOptions", "ASP_Software_Enable", "False"}}},
        {"Option_Processor[2",
         nullptr,
         {{"DefaultOptions", "Processor", "(none)"},
          {"CHCOptions", "ASP_Width", "(none)"},
          {"CHCOptions", "ASP_Name", "(none)"},
          {"DefaultOptions", "ASP_Enable", "False"},
          {"CHCOptions", "ASP_Software_Enable", "False"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Parameters);
        // The project structure starts empty for each case, but the embedded project keeps its
        // options from the case before. The "(none)" rows therefore also prove removal: the second
        // case stores ProcNiosIIe, and the third must find no Processor.
        Fpga->ProjectStructure().Clear();
        Core(u"ConfigurationParameters="_qs + QLatin1String(c.Parameters));
        if (c.Asp) Fpga->ProjectStructure().AddItem(u"ASP_COMPONENT"_qs)->AppendText(QLatin1String(c.Asp));
        // The configuration's name becomes part of the option key, giving
        // Configuration_Board_DeviceName with the device as its value.
        TProjectStructureItem* configuration = Fpga->ProjectStructure().AddItem(u"Configuration"_qs);
        configuration->SetParameter(u"Name"_qs, u"Board"_qs);
        configuration->SetParameter(u"DeviceName"_qs, u"XC3S400"_qs);
        F().UpdateEmbeddedProjects(nullptr);
        for (const auto& [section, key, value] : c.Expected)
            EXPECT_EQ(Option(section, key), QLatin1String(value)) << section << "/" << key;
    }
}

// The software-platform document of an embedded project's source is filled with the
// processor's memories and peripherals, as the document lists them.
class TStackDocument : public TInterfacedObject<IServerDocumentStub, IEmbeddedStackStub> {
public:
    // An unknown kind gives an empty list and so a count of 0; likewise an index out of range
    // gives an empty name below.
    int32_t GetEntryCount(const QString& Kind) override { return int32_t(Entries.value(Kind).size()); }
    QString GetEntryName(const QString& Kind, int32_t Index) override {
        return Entries.value(Kind).value(Index);
    }
    void SetEntryValue(const QString& Kind, const QString& Name, const QString& Key,
                       const QString& Value) override {
        // Keeps each write as one line in call order, so a test can compare the whole sequence.
        Values << Kind + u' ' + Name + u' ' + Key + u'=' + Value;
    }
    // The entries the document offers to be filled. A processor record whose name is not among
    // them has nowhere to go.
    QMap<QString, QStringList> Entries{{"MEMORY", {"ram", "flash"}}, {"PERIPHERAL", {"UART"}}};
    QStringList Values;
};

class TStackClient : public fake_editors::TFakeEditorClient {
public:
    // Logs the request before deciding, so refused kinds are recorded too. Every EmbeddedStack
    // request gets the same document, whatever its path.
    InterfacePtr<IServerDocument> OpenDocument(const QString& AKind, const QString& AFileName) override {
        Opened << AKind + u' ' + AFileName;
        return AKind == u"EmbeddedStack" ? InterfacePtr<IServerDocument>(Stack.Get()) : nullptr;
    }
    InterfacePtr<TStackDocument> Stack{new TStackDocument};
};

TEST_F(EmbeddedUpdate, TheSoftwarePlatformDocumentGetsTheProcessorsMemoriesAndPeripherals) {
    const QString stack = Folder + u"/sw/Platform.SwPlatform"_qs;
    testing_support::WriteFile(stack, "");
    Embedded->AddSourceDocument(stack);
    // Several records have to fit into one parameter, so they are escaped. The last one, Other, is
    // not listed in the document and must leave no trace in the values.
    Core(u"Memory_Configuration="_qs +
         EscapeParameterText(
             u"Record=KORVO_CORE | ComponentDesignator=ram | ProgramDownloadAddress=0x1000 | "
             "Memory_BusType=mrw3000:addr_bus\n"
             "Record=KORVO_CORE | ComponentDesignator=flash | Memory_UsageType=pflash | "
             "ProgramDownloadAddress=0x2000000 | Memory_BusType=mrw3000:addr_bus\n"
             "Record=PERIPHERAL | ComponentDesignator=UART | ProgramDownloadAddress=0xFF000100 | "
             "Memory_BusType=mrw3000:addr_bus | Memory_Interrupts=3,5\n"
             "Record=PERIPHERAL | ComponentDesignator=Other | Memory_BusType=mrw3000:addr_bus"_qs));
    const InterfacePtr<TStackClient> client(new TStackClient);
    SetClient(client.Get());
    // Puts the environment's client back even when an assertion leaves the test early. It is
    // declared after the stack client and so is destroyed first, which means the global client is
    // switched back before the stack client is released.
    struct TRestore {
        InterfacePtr<IClient> Client;
        ~TRestore() { SetClient(Client.Get()); }
    } restore{Env.Client.Get()};
    const InterfacePtr<IFPGAProject> fpga = ModelObjectInterface<IFPGAProject>(Fpga.get());
    ASSERT_TRUE(fpga);
    EXPECT_EQ(fpga->DM_GetLiteConfiguration(Folder + u"/sw/Other.SwPlatform"_qs), 0) << "no project holds it";
    EXPECT_NE(fpga->DM_GetLiteConfiguration(stack), 0);
    // A single entry also shows that the failed request for Other.SwPlatform opened nothing.
    EXPECT_EQ(client->Opened, QStringList{"EmbeddedStack " + stack});
    // Each entry gets its base address. The pflash usage type adds the flash controller, and the
    // interrupt list 3,5 is spread over keys numbered from 1, INTERRUPT1=3 and INTERRUPT2=5.
    EXPECT_EQ(client->Stack->Values,
              (QStringList{"MEMORY ram BASEADDRESS=0x1000", "MEMORY flash BASEADDRESS=0x2000000",
                           "MEMORY flash CONTROLLER=FLASH_WB_SHARED_MEM_CTRL",
                           "PERIPHERAL UART BASEADDRESS=0xFF000100", "PERIPHERAL UART INTERRUPT1=3",
                           "PERIPHERAL UART INTERRUPT2=5"}));
}

} // namespace
