// C documents on the embedded editor's parser module (Tallowick.so, on libclang): the
// code symbols of the project's schematics checked against the source, each valid one
// modelled as an entity, and compiled to hardware through the toolchain module's compiler
// project, whose VHDL entity the HDL analyser then reads.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "atlasdesk/documents/DocumentC.h"
#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/DocumentHDL.h"
#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/HdlAnalyserBinding.h"
#include "atlasdesk/documents/HDLGenerator_DocumentC.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/PhysicalHierarchy.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/ProjectCSources.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "atlasdesk/projects/ToolchainBinding.h"
#include "platform/Modules.h"
#include "platform/SettingsRoot.h"
#include "rtl/idl/CrossInfoInterfaces.h"
#include "rtl/idl/DebuggerInterfaces.h"
#include "testing/DeviceTestSupport.h"
#include "testing/FakeSchEditor.h"

namespace document_c_test {

using namespace atlasdesk;

using device_testing::SetChainwardenScript;
using project_testing::StartTallowick;

// One entry of a code symbol: the name shown on the sheet and the C identifier it stands for. IO
// defaults to input, so {"A", "a"} describes an input entry.
struct TEntry {
    const char* Name;
    const char* Identifier;
    sch::TPortIO IO = sch::ePortInput;
};

// Sets up an FPGA project with one schematic, Top.SchDoc, and serves the parser module to the
// client. Tests write C files, place symbols for them with Symbol and compare what the C document
// makes of them. The sheet's name shows up in the entity names: U_Filter on Top becomes
// Top_U_Filter.
class CDocuments : public project_testing::ProjectTest {
public:
    CDocuments() {
        Env.Client->DocumentKinds["C"] = "C";
        Env.Client->DocumentKinds["H"] = "H";
        Env.Client->DefaultExtensions["C"] = ".c";
        // May come back empty; tests that depend on the parser assert it first, so a module that
        // did not start is reported as such.
        Tallowick = StartTallowick(Env.Client.Get());
        Env.Client->Serve("Tallowick", Tallowick.Get());
        Project = MakeProject(Folder + "/Fpga.PrjFpg", eIdProjectFPGA);
        Project->FullPath = Folder + "/Fpga.PrjFpg";
        // Generated files go below this folder. Tests take its absence as proof that nothing was
        // generated.
        Project->SetOutputPath(Folder + "/Out");
        Sheet = std::make_unique<TSourceDocument>(Project.get(), Folder + "/Top.SchDoc");
        Sheet->ObjectId = eIdDocumentSCH;
        // The project gets a plain pointer; the fixture's unique_ptr keeps the ownership.
        Project->AddLogicalDocument(Sheet.get());
    }
    // Violations and the sheet's model are cleared while project and sheet both still exist. The
    // module is withdrawn from the client before the fixture drops its own reference.
    ~CDocuments() override {
        Project->ViolationManager()->ClearViolations();
        Sheet->ClearModel();
        Env.Client->Serve("Tallowick", nullptr);
    }

    // A code symbol on the top sheet for the C file, with its entries.
    THighLevelCodeSymbol& Symbol(const QString& Name, const QString& File, const std::vector<TEntry>& Entries,
                                 bool Masked = false) {
        auto* symbol = new THighLevelCodeSymbol(Sheet.get(), Name);
        symbol->ObjectId = eIdHighLevelCodeSymbol;
        symbol->SymbolName = Name;
        symbol->SheetFileName = File;
        // Comes after SymbolName is set, since the entity name is made from it.
        symbol->UpdateEntityName();
        auto editor =
            InterfacePtr<fake_editors::TFakeSchCodeSymbol>(new fake_editors::TFakeSchCodeSymbol({}));
        editor->Masked = Masked;
        // The fake is held here as well as by the symbol, so that a test can change its settings
        // through EditorOf after the symbol has been placed.
        Editors.push_back(editor);
        // The cast names the interface through which the handle is taken, the one for code
        // symbols; entries below do the same with theirs.
        symbol->SCHObjectHandle =
            InterfacePtr<IInterface>(static_cast<ISch_HighLevelCodeSymbol*>(editor.Get()));
        for (const TEntry& e : Entries) {
            auto entry = std::make_unique<TSheetEntry>(Sheet.get(), QLatin1String(e.Name));
            entry->CodeEntryMark = true;
            entry->SCHObjectHandle = InterfacePtr<IInterface>(
                static_cast<ISch_HighLevelCodeEntry*>(new fake_editors::TFakeSchCodeEntry(
                    QLatin1String(e.Name), QLatin1String(e.Identifier), e.IO)));
            symbol->AddEntry(std::move(entry));
        }
        Sheet->SheetSymbols.Add(symbol);
        return *symbol;
    }
    // Index counts the calls of Symbol, from 0, since Editors was last cleared. An index out of
    // range throws, a negative one too, because the cast turns it into a huge number.
    fake_editors::TFakeSchCodeSymbol& EditorOf(int Index) { return *Editors.at(size_t(Index)); }

    // Texts come in the order of the manager, so comparisons with this list also check the order.
    QStringList Violations() const {
        QStringList texts;
        for (int32_t i = 0; i < Project->ViolationManager()->GetCount(); ++i)
            texts << Project->ViolationManager()->GetViolation(i)->GetDetailString();
        return texts;
    }
    // Lists the entity names first, in document order, then each port as its name, a colon and its
    // electrical type. Callers rely on this when they take first() as the entity name.
    static QStringList EntityPorts(TSourceDocument& Document) {
        QStringList ports;
        for (int32_t i = 0; i < Document.VHDLEntities.GetCount(); ++i)
            ports << static_cast<TVHDLEntity*>(Document.VHDLEntities.GetItem(i))->Name;
        for (int32_t i = 0; i < Document.Ports.GetCount(); ++i) {
            auto* port = static_cast<TNetItem*>(Document.Ports.GetItem(i));
            ports << port->Id + u':' + QString::number(port->Electrical);
        }
        // Sorts from behind the entities, so the ports come out alphabetically and the entity
        // names keep their place.
        std::sort(ports.begin() + Document.VHDLEntities.GetCount(), ports.end());
        return ports;
    }

    // Members are destroyed from the last to the first: the editors, then the sheet, then the
    // project it was created with, and the module at the end.
    InterfacePtr<IServerModule> Tallowick;
    std::unique_ptr<TProject> Project;
    std::unique_ptr<TSourceDocument> Sheet;
    std::vector<InterfacePtr<fake_editors::TFakeSchCodeSymbol>> Editors;
};

TEST_F(CDocuments, TheParserGivesRoutinesParametersAndVariablesWithTheirQualifiers) {
    ASSERT_TRUE(Tallowick) << "Tallowick.so";
    const QString source =
        File("lib.c", "#include \"lib.h\"\n"
                      "__input int Level;\n"
                      "static int counter;\n"
                      "volatile __output unsigned char *Out;\n"
                      "static int twice(int v) { return 2 * v; }\n"
                      "int filter(const int sample, __input int gain) { return sample * gain; }\n"
                      "int prototype_only(int x);\n"
                      "typedef unsigned int sample_t;\n"
                      "struct filter_state { int last; };\n"
                      "enum mode { OFF, ON };\n"
                      "struct declared_only;\n");
    // Written after lib.c but before the parse, which is when the include has to be found.
    File("lib.h", "#define LIMIT 10\n");
    const InterfacePtr<IModuleInfo> info = ParseCSourceFile(source);
    ASSERT_TRUE(info);
    // twice and filter have bodies; prototype_only has none and is not counted.
    ASSERT_EQ(info->GetRoutineCount(), 2) << "only the routines the file defines";
    const InterfacePtr<ICRoutineInfo> twice = info->GetRoutine(0), filter = info->GetRoutine(1);
    EXPECT_EQ(twice->GetName(), "twice");
    EXPECT_TRUE(twice->GetIsStatic());
    EXPECT_EQ(filter->GetName(), "filter");
    EXPECT_FALSE(filter->GetIsStatic());
    ASSERT_EQ(filter->GetParameterCount(), 2);
    EXPECT_EQ(filter->GetParameter(0)->GetName(), "sample");
    // The declaration keeps the qualifiers and leaves out the name: "const int" for sample,
    // "__input int" for gain.
    EXPECT_EQ(filter->GetParameter(0)->GetDeclaration(), "const int");
    EXPECT_EQ(filter->GetParameter(1)->GetDeclaration(), "__input int");
    // The valid indices are 0 and 1; the first one past the end gives a null result rather than an
    // error.
    EXPECT_FALSE(filter->GetParameter(2));
    QStringList variables;
    // Each variable becomes name, declaration and "io" or "-". Out shows that the I/O qualifier is
    // also found when it is not the first word: its declaration starts with volatile.
    for (int32_t i = 0; i < info->GetVariableCount(); ++i)
        variables << info->GetVariable(i)->GetName() + u'|' + info->GetVariable(i)->GetDeclaration() + u'|' +
                         (HasIoQualifier(info->GetVariable(i)->GetDeclaration()) ? "io" : "-");
    EXPECT_EQ(variables, QStringList({"Level|__input int|io", "counter|static int|-",
                                      "Out|volatile __output unsigned char *|io"}));
    // The named types the file defines; a structure declared but not defined is none.
    QStringList types;
    for (int32_t i = 0; i < info->GetTypeCount(); ++i)
        types << info->GetType(i)->GetName() + u'|' + info->GetType(i)->GetDeclaration();
    EXPECT_EQ(types, QStringList({"sample_t|typedef unsigned int", "filter_state|struct", "mode|enum"}));
    // Three types at 0 to 2, so 3 is past the end; as with parameters, the result is null.
    EXPECT_FALSE(info->GetType(3));
    EXPECT_FALSE(ParseCSourceFile(Folder + "/missing.c")) << "no file, no result";
}

// Valid is the result expected of CheckCodeSymbol, Violations the texts it must leave behind, in
// order.
struct TCheckCase {
    const char* Name;
    const char* Source;
    std::vector<TEntry> Entries;
    bool Valid;
    std::vector<const char*> Violations;
};

TEST_F(CDocuments, ACodeSymbolIsCheckedAgainstTheSource) {
    ASSERT_TRUE(Tallowick);
    // The reserved name is compared with regard to case, so Main passes. In the duplicate case
    // both entries also differ in case from Value, yet only the duplicate is reported, under its
    // later spelling. In the last case PLAIN raises nothing, although the file has a variable
    // plain: without an I/O qualifier it is not looked at, while level is held against Level.
    const TCheckCase cases[] = {
        {"matching", "int run(int a, int b) { return a + b; }", {{"A", "a"}, {"B", "b"}}, true, {}},
        {"\"main\" is reserved",
         "int main(int a) { return a; }",
         {{"A", "a"}},
         false,
         {"The exported function in a C code symbol can not be called \"main\""}},
        {"\"Main\" is not", "int Main(int a) { return a; }", {{"A", "a"}}, true, {}},
        {"case mismatch",
         "int run(int datain) { return datain; }",
         {{"DIN", "DataIn"}},
         false,
         {"Identifier name \"DataIn\" in Code Symbol C1 and \"datain\" in source file run.c should match "
          "case"}},
        {"duplicate entries skip the case checks",
         "int run(int Value) { return Value; }",
         {{"V1", "value"}, {"V2", "VALUE"}},
         false,
         {"Duplicate code entry names (case insensitive) \"VALUE\" in Code Symbol C1"}},
        {"no exported routine",
         "static int run(int a) { return a; }",
         {{"A", "a"}},
         false,
         {"Missing exported function \"TopLevel\" in source file run.c of Code Symbol C1"}},
        {"I/O variables are checked as parameters",
         "__input int Level; int plain; int run(int a) { return a + Level; }",
         {{"A", "a"}, {"L", "level"}, {"P", "PLAIN"}},
         false,
         {"Identifier name \"level\" in Code Symbol C1 and \"Level\" in source file run.c should match "
          "case"}},
    };
    for (const TCheckCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one project and sheet, so violations, symbols and editors of the
        // previous case go first. Otherwise its symbol, also for run.c, would be collected again
        // by ReadModel.
        Project->ViolationManager()->ClearViolations();
        Sheet->ClearModel();
        Editors.clear();
        const QString path = File("run.c", c.Source);
        THighLevelCodeSymbol& symbol = Symbol("C1", "run.c", c.Entries);
        TDocumentC document(Project.get(), path);
        const InterfacePtr<IModuleInfo> parsed = ParseCDocument(path);
        ASSERT_TRUE(parsed);
        // Calls the check directly with a parse result of its own, apart from the one ReadModel
        // goes through below.
        EXPECT_EQ(document.CheckCodeSymbol(symbol, parsed.Get()), c.Valid);
        QStringList expected;
        for (const char* text : c.Violations)
            expected << QLatin1String(text);
        // Compared before ReadModel, so that only violations from the direct call are counted.
        EXPECT_EQ(Violations(), expected);
        document.ReadModel();
        EXPECT_EQ(document.VHDLEntities.GetCount(), c.Valid ? 1 : 0) << "an entity only for a valid symbol";
        document.ClearModel();
    }
}

TEST_F(CDocuments, EachValidSymbolOfTheFileIsAnEntityWithAPortAndNetPerEntry) {
    const QString path = File("filter.c", "int filter(int x, int y) { return x; }");
    // The file name differs from filter.c in case and still matches. Entry Q has no parameter of
    // that name in the routine; it becomes a port all the same and raises no violation.
    Symbol("U_Filter", "FILTER.C",
           {{"X", "x", sch::ePortInput}, {"Y", "y", sch::ePortBidirectional}, {"Q", "q", sch::ePortOutput}});
    Symbol("U_Masked", "filter.c", {{"X", "x"}}, true);
    Symbol("U_Other", "other.c", {{"X", "x"}});
    auto document = CreateDocumentOfKind(eIdDocumentC, Project.get(), path);
    auto* c = dynamic_cast<TDocumentC*>(document.get());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->CanGenerateHdl());
    // Works from the project's sheet and needs no earlier ReadModel of the C document.
    ASSERT_EQ(c->CollectCodeSymbols().size(), 1u) << "the masked symbol and the other file's are left out";
    c->ReadModel();
    c->CompileModel();
    // Each entry's direction carries over to its port: output gives eElectricOutput, input
    // eElectricInput, bidirectional eElectricIO.
    EXPECT_EQ(EntityPorts(*c),
              QStringList({"Top_U_Filter", QString("Q:%1").arg(eElectricOutput),
                           QString("X:%1").arg(eElectricInput), QString("Y:%1").arg(eElectricIO)}));
    EXPECT_EQ(c->Nets.GetCount(), 3);
    EXPECT_TRUE(Violations().isEmpty()) << "a C document raises no connectivity violations";

    std::vector<TSourceDocument*> list;
    // The C document puts itself on the list and nothing else: it has no sheets below it.
    c->InstantiateChildren(list);
    EXPECT_EQ(list, std::vector<TSourceDocument*>{c});
    auto* symbol = static_cast<TSheetSymbol*>(Sheet->SheetSymbols.GetItem(0));
    // Without a parent document no child is created; the result is null.
    EXPECT_FALSE(c->CreateChildForSheetSymbol(nullptr, symbol));
    // The child belongs to the caller and points back to the C document through LogicalDocument,
    // which is why it is cleared before that document at the end.
    const std::unique_ptr<TSourceDocument> child = c->CreateChildForSheetSymbol(Sheet.get(), symbol);
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->IsPhysical);
    EXPECT_EQ(child->LogicalDocument, c);
    EXPECT_EQ(child->InstanceNumber, 1);
    EXPECT_EQ(EntityPorts(*child).first(), "Top_U_Filter");

    // No filter.h is written: creating the document does not need the file to exist.
    const auto header = CreateDocumentOfKind(eIdDocumentH, Project.get(), Folder + "/filter.h");
    ASSERT_NE(dynamic_cast<TDocumentH*>(header.get()), nullptr);
    EXPECT_EQ(header->ObjectId, eIdDocumentH);
    EXPECT_NE(dynamic_cast<TDocumentH*>(header->CreateSameKind().get()), nullptr);
    child->ClearModel();
    c->ClearModel();
}

// The compiler's data files, and devices of a family with resources and of one without.
class CToHardware : public CDocuments {
public:
    // The base constructor has already made the project and folder used here. The three data files
    // differ in content, so a test can tell which one was copied into a build folder.
    CToHardware() {
        const QString data = ProgramFolder() + "/System/Borvale/chc/etc";
        QDir().mkpath(data);
        testing_support::WriteSharedFile(data + "/resource_types.prd", "types");
        testing_support::WriteSharedFile(data + "/spartan3.prd", "spartan3");
        testing_support::WriteSharedFile(data + "/default_resources.prd", "default");
        // The family decides the resource file: Spartan3 has spartan3.prd, while Cyclone has no
        // file of its own and falls back to default_resources.prd.
        device_testing::SetChainwardenScript(
            "Record=Device|Name=XC3S400-4PQ208C|Vendor=Xilinx|Family=Spartan3|Supports=FPGA\n"
            "Record=Device|Name=EP1C6|Vendor=Altera|Family=Cyclone|Supports=FPGA\n");
        // Board has the device with resources, Small the one without, and Bare has no device,
        // which makes SetTargetDevice fail.
        Project->AddConfiguration("Board")->Devices << "XC3S400-4PQ208C";
        Project->AddConfiguration("Small")->Devices << "EP1C6";
        Project->AddConfiguration("Bare");
        hdl_binding_testing::UseAnalyserModule(QStringLiteral(HDL_ANALYSER_MODULE));
        Log = Folder + "/modules.log";
        // The environment belongs to the whole process, so the destructor takes the variable out
        // again. Compiler() reads the log named here.
        qputenv("RACKMERE_FAKE_LOG", Log.toUtf8());
        Path = File("filter.c", "int filter(int x, int y) { return x + y; }\n");
        // No entry is given for the return value, yet the generated VHDL still has a RESULT port.
        Symbol("U_Filter", "filter.c", {{"X", "x"}, {"Y", "y"}});
        Document = std::make_unique<TDocumentC>(Project.get(), Path);
    }
    // Runs before the base destructor, so Document is cleared and then destroyed while its project
    // still exists. Settings made outside the fixture, such as the analyser module and the device
    // script, are put back here.
    ~CToHardware() override {
        qunsetenv("RACKMERE_FAKE_LOG");
        hdl_binding_testing::UseInstalledAnalyserModule();
        device_testing::SetChainwardenScript("");
        Document->ClearModel();
    }
    QString Option(const QString& Section, const QString& Name) {
        return Project->OptionStorage().GetExternalParameterValue(Section, Name, "<none>");
    }
    // Keeps the log lines that mention the compiler, in the order they were written.
    QStringList Compiler() const {
        return QString::fromUtf8(testing_support::ReadFile(Log))
            .split(u'\n', Qt::SkipEmptyParts)
            .filter("compiler");
    }
    QString Log, Path;
    std::unique_ptr<TDocumentC> Document;
};

TEST_F(CToHardware, TheRoutineBecomesAVhdlEntityThatTheAnalyserReads) {
    ASSERT_TRUE(Tallowick);
    // Options without a Configuration entry make the call fail before the output folder is
    // created.
    EXPECT_FALSE(Document->GenerateHdl("Other=1")) << "no configuration";
    EXPECT_FALSE(QDir(Folder + "/Out").exists()) << "nothing generated";

    ASSERT_TRUE(Document->GenerateHdl("Configuration=Board")) << Env.Lines().join(u'\n').toStdString();
    // Build folders are nested as output folder, configuration, entity, so two symbols in one
    // configuration do not share files.
    const QString build = Folder + "/Out/Board/Top_U_Filter";
    // The side files take the entity name in lower case, and the list also fixes the order in
    // which they are written.
    EXPECT_EQ(EditorOf(0).Written, QStringList({build + "/top_u_filter.qua", build + "/top_u_filter.h",
                                                build + "/top_u_filter.lsl"}));
    EXPECT_EQ(testing_support::ReadFile(build + "/spartan3.prd"), "spartan3");
    EXPECT_EQ(testing_support::ReadFile(build + "/resource_types.prd"), "types");
    const QStringList compiler = Compiler();
    EXPECT_TRUE(compiler.contains("Kitwarden: compiler main " + Path));
    EXPECT_TRUE(compiler.contains("Kitwarden: compiler entity Top_U_Filter"));
    EXPECT_TRUE(compiler.contains("Kitwarden: compiler toolchain Borvale CHC"));
    // The subfolder is relative to the output folder and has a backslash even though the paths on
    // disk use slashes.
    EXPECT_TRUE(compiler.contains("Kitwarden: compiler subfolder Board\\Top_U_Filter"));
    EXPECT_TRUE(compiler.contains("Kitwarden: compiler build 0 of '\"" + Path + "\"'"));

    // Placed in the configuration's folder and a generated document of the project.
    const QString generated = Folder + "/Out/Board/top_filter.c.vhd";
    ASSERT_TRUE(QFile::exists(generated));
    ASSERT_EQ(Project->GeneratedDocuments().size(), 1u);
    EXPECT_EQ(Project->GeneratedDocuments().front()->FullPath(), generated);
    // The compiler's options are gone from the project again.
    EXPECT_EQ(Option("DefaultOptions", "HwCompTargetDevice"), "<none>");
    EXPECT_EQ(Option("EDE", "ToolchainName"), "<none>");

    // Reads the result back as an ordinary VHDL document. BeforeReadModel has to come ahead of
    // ReadModel.
    TDocumentVHDL vhdl(Project.get(), generated);
    vhdl.BeforeReadModel();
    vhdl.ReadModel();
    vhdl.CompileModel();
    ASSERT_EQ(vhdl.VHDLEntities.GetCount(), 1);
    // VHDL identifiers do not depend on case, so names are compared in upper case.
    EXPECT_EQ(static_cast<TVHDLEntity*>(vhdl.VHDLEntities.GetItem(0))->Name.toUpper(), "TOP_U_FILTER");
    QStringList ports;
    for (int32_t i = 0; i < vhdl.Ports.GetCount(); ++i)
        ports << static_cast<TNetItem*>(vhdl.Ports.GetItem(i))->Id.toUpper();
    ports.sort();
    // Each 32-bit int becomes a bus from 31 down to 0, and the routine's return value appears as
    // RESULT.
    EXPECT_EQ(ports, QStringList({"RESULT[31..0]", "X[31..0]", "Y[31..0]"}));
    vhdl.ClearModel();
}

TEST_F(CToHardware, TheOptionsFollowTheDeviceAndTheSymbol) {
    // Set before Prepare, so that the options checked further down come from these values and not
    // from the fake's defaults.
    EditorOf(0).ReserveAddressZero = false;
    EditorOf(0).EnableResetLogic = true;
    EditorOf(0).ResetUninitializedVariables = false;
    // Further files: one of the project (relative to it), one outside it, one missing.
    const QString helper = File("lib/helper.h", "int helper;");
    TSourceDocument helperDocument(Project.get(), helper);
    Project->AddLogicalDocument(&helperDocument);
    File("elsewhere/other.c", "int other;");
    // Of the four only helper.h is taken. The backslash is accepted as a separator, other.c exists
    // but is not in the project, missing.h does not exist, and lib/HELPER.h is the first file
    // again in other letters.
    EditorOf(0).AdditionalFiles = {"lib\\helper.h", Folder + "/elsewhere/other.c", "missing.h",
                                   "lib/HELPER.h"};
    THDLGenerator_DocumentC generator(Project.get());
    THighLevelCodeSymbol* symbol = Document->CollectCodeSymbols().at(0);
    // The steps are called singly, in order: Prepare, SetTargetDevice, SetCompilerOptions. Each
    // has to succeed before the next, and the options can be inspected in between.
    ASSERT_TRUE(generator.Prepare(symbol, Document.get(), "Small"));
    EXPECT_EQ(generator.SourceFiles, QStringList({'"' + Path + '"', '"' + helper + '"'}));
    ASSERT_TRUE(generator.SetTargetDevice());
    EXPECT_EQ(Option("DefaultOptions", "HwCompTargetDevice"), "chc_default_device") << "no cyclone.prd";
    EXPECT_EQ(Option("DefaultOptions", "HwCompResourceDefinition"),
              Folder + "/Out/Small/Top_U_Filter/default_resources.prd");
    ASSERT_TRUE(generator.SetCompilerOptions());
    // Kept in a variable because the table below stores only a pointer to its bytes, which has to
    // stay valid through the loop.
    const QByteArray includeDir = (Folder + "/lib").toUtf8();
    const std::pair<const char*, const char*> expected[] = {
        {"HwCompTopLevelEntity", "Top_U_Filter"},
        {"Qualifiers", "SELECTED"},
        {"HwCompEndianness", "big"},
        {"Choices_HwCompOnlyRtlQualified", "HwCompStandalone"},
        {"Choices_HwCompNoAddressZeroReservation", "HwCompNoAddressZeroReservation"},
        {"Choices_CompCHC_InitMemOnReset", "HwCompInitMemOnReset"},
        {"Choices_CompCHC_NoClear", "HwCompNoClear"},
        {"HwCompAdditionalIncDir", includeDir.constData()}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Option("DefaultOptions", name), QLatin1String(value)) << name;
    // Points to the header in the build folder, one of the side files written for the symbol.
    EXPECT_EQ(Option("DefaultOptions", "CompSpecInc"), Folder + "/Out/Small/Top_U_Filter/top_u_filter.h");
    // Takes the options out again, so that what the next generator sets is not mixed with values
    // for Small.
    generator.ClearCompilerOptions();
    EXPECT_EQ(Option("DefaultOptions", "Qualifiers"), "<none>");

    THDLGenerator_DocumentC board(Project.get());
    ASSERT_TRUE(board.Prepare(symbol, Document.get(), "Board"));
    ASSERT_TRUE(board.SetTargetDevice());
    // Vendor and family in lower case, joined by an underscore: Xilinx and Spartan3 give
    // xilinx_spartan3.
    EXPECT_EQ(Option("DefaultOptions", "HwCompTargetDevice"), "xilinx_spartan3");
    EXPECT_EQ(Option("DefaultOptions", "HwCompResourceDefinition"),
              Folder + "/Out/Board/Top_U_Filter/spartan3.prd");

    THDLGenerator_DocumentC bare(Project.get());
    // Prepare does not need a device yet; its absence is noticed in SetTargetDevice.
    ASSERT_TRUE(bare.Prepare(symbol, Document.get(), "Bare"));
    EXPECT_FALSE(bare.SetTargetDevice()) << "a configuration without a device";
}

TEST_F(CToHardware, AFailedGenerationGivesTheOptionsTheirEarlierValuesBack) {
    TProject_OptionStorage& storage = Project->OptionStorage();
    // Two options exist beforehand with values unlike those a generation sets, so that restoring
    // them can be told from merely removing them.
    storage.AddExternalParameter("DefaultOptions", "HwCompTargetDevice", "earlier_device");
    storage.AddExternalParameter("DefaultOptions", "Qualifiers", "ALL");
    // Checks both kinds of undoing: options that existed have their old value, options that did
    // not are gone. UpdateCount at 0 shows that no update of the storage was left open.
    const auto unchanged = [&] {
        EXPECT_EQ(Option("DefaultOptions", "HwCompTargetDevice"), "earlier_device");
        EXPECT_EQ(Option("DefaultOptions", "Qualifiers"), "ALL");
        EXPECT_EQ(Option("DefaultOptions", "HwCompResourceDefinition"), "<none>");
        EXPECT_EQ(Option("EDE", "ToolchainName"), "<none>");
        EXPECT_EQ(storage.UpdateCount(), 0);
    };
    // A side file that cannot be written, after the device's options were set.
    EditorOf(0).FailingFiles << "h";
    EXPECT_FALSE(Document->GenerateHdl("Configuration=Board"));
    unchanged();
    // A build that fails.
    EditorOf(0).FailingFiles.clear();
    // The routine itself stays intact, so the symbol still passes its check and it is the build
    // that fails, on the #error line.
    testing_support::WriteFile(Path, "#error broken\nint filter(int x) { return x; }\n");
    EXPECT_FALSE(Document->GenerateHdl("Configuration=Board"));
    unchanged();
    EXPECT_TRUE(Project->GeneratedDocuments().empty());
    EXPECT_FALSE(Env.Lines().filter("The hardware build of filter.c failed").isEmpty());
}

TEST_F(CToHardware, ABuildFolderNameThatWouldLeaveTheOutputFolderIsRefused) {
    // The names cover going up a level, nested folders with either separator, an absolute path, a
    // drive, and the output folder itself with ".".
    for (const char* name : {"..", "../up", "a/b", "a\\b", "/abs", "C:", "."}) {
        SCOPED_TRACE(name);
        // The configuration gets a device that works for Board, so only its name can be the cause
        // of the failure.
        Project->AddConfiguration(QLatin1String(name))->Devices << "XC3S400-4PQ208C";
        EXPECT_FALSE(Document->GenerateHdl(QStringLiteral("Configuration=%1").arg(QLatin1String(name))));
        EXPECT_FALSE(IsPlainFolderName(QLatin1String(name)));
    }
    EXPECT_FALSE(QDir(Folder + "/Out").exists()) << "no folder made anywhere";
    // From the output folder, "../up" would lead to "up" directly in the test folder.
    EXPECT_TRUE(QDir(Folder).entryList({"up"}, QDir::Dirs).isEmpty());
    EXPECT_FALSE(Env.Lines().filter("would not lie inside the output folder").isEmpty());
    // The counterpart: an ordinary name has to pass, or a check that refuses everything would go
    // unnoticed.
    EXPECT_TRUE(IsPlainFolderName("Board"));
}

} // namespace document_c_test

namespace document_c_test {

TEST_F(CToHardware, ACodeSymbolReadFromItsSheetIsGeneratedAndAnalysed) {
    const QString top = Folder + "/Main.SchDoc";
    // Here the symbol comes from reading a sheet instead of from the fixture's Symbol, so names,
    // file, identifiers and directions all pass through the schematic reader. RESULT is an
    // explicit output entry this time.
    const auto editor = fake_editors::SheetFromJson(top, R"({"objects": [
        {"kind": "codesymbol", "text": "U_Avg", "file": "avg.c", "at": [1000, 1000], "bounds": [1000, 500, 2000, 1000],
         "entries": [{"text": "A", "dataIdentifier": "a", "io": "input", "at": [1000, 900]},
                     {"text": "B", "dataIdentifier": "b", "io": "input", "at": [1000, 800]},
                     {"text": "RESULT", "dataIdentifier": "result", "io": "output", "at": [2000, 900]}]}]})");
    // Registered under the sheet's path before ReadModel, which looks for the open editor there.
    Env.Sch->Sheets.emplace_back(top, InterfacePtr<ISch_Document>(editor.Get()));
    TDocumentSCH sheet(Project.get(), top);
    Project->AddLogicalDocument(&sheet);
    sheet.ReadModel();
    const QString source = File("avg.c", "int avg(int a, int b) { return (a + b) / 2; }\n");
    TDocumentC document(Project.get(), source);
    // The fixture's own U_Filter is in the project too, but names filter.c and is not collected.
    ASSERT_EQ(document.CollectCodeSymbols().size(), 1u);
    EXPECT_TRUE(document.GenerateHdl("Configuration=Board")) << Env.Lines().join(u'\n').toStdString();

    // The sheet is Main and the file avg.c, hence main_avg.c.vhd, while the entity inside is named
    // after the symbol, MAIN_U_AVG.
    const QString generated = Folder + "/Out/Board/main_avg.c.vhd";
    ASSERT_TRUE(QFile::exists(generated));
    TDocumentVHDL vhdl(Project.get(), generated);
    vhdl.BeforeReadModel();
    vhdl.ReadModel();
    ASSERT_EQ(vhdl.VHDLEntities.GetCount(), 1);
    EXPECT_EQ(static_cast<TVHDLEntity*>(vhdl.VHDLEntities.GetItem(0))->Name.toUpper(), "MAIN_U_AVG");
    // The entity the C document models has the ports the generated one has.
    document.ReadModel();
    QStringList modelled, analysed;
    for (int32_t i = 0; i < document.Ports.GetCount(); ++i)
        modelled << static_cast<TNetItem*>(document.Ports.GetItem(i))->Id.toUpper();
    // The generated ports carry a range, the modelled ones do not; cutting at the bracket turns
    // "A[31..0]" into "A".
    for (int32_t i = 0; i < vhdl.Ports.GetCount(); ++i)
        analysed << static_cast<TNetItem*>(vhdl.Ports.GetItem(i))->Id.toUpper().section(u'[', 0, 0);
    modelled.sort();
    analysed.sort();
    EXPECT_EQ(modelled, analysed);
    vhdl.ClearModel();
    document.ClearModel();
    Project->ViolationManager()->ClearViolations();
    sheet.ClearModel();
}

} // namespace document_c_test

namespace document_c_test {

TEST_F(CDocuments, ThePhysicalHierarchyPlacesTheCDocumentWithTheSymbolsEntity) {
    const QString path = File("filter.c", "int filter(int x) { return x; }");
    // Has to outlive the hierarchy below, whose child document points to it.
    TDocumentC logical(Project.get(), path);
    THighLevelCodeSymbol& symbol = Symbol("U_Filter", "filter.c", {{"X", "x"}});
    // Links symbol and C document by hand, since no project compile does it here; the hierarchy
    // descends through ChildSheets.
    symbol.ChildSheets.Add(&logical);
    {
        // The inner block ends the hierarchy, and with it the placed documents, before the logical
        // document is cleared.
        TPhysicalHierarchy hierarchy(Project.get());
        hierarchy.Build(*Sheet);
        const std::vector<TSourceDocument*>& documents = hierarchy.Documents();
        // The top sheet comes first, then the C document placed beneath it.
        ASSERT_EQ(documents.size(), 2u);
        auto* child = dynamic_cast<TDocumentC*>(documents[1]);
        ASSERT_NE(child, nullptr) << "a C document of its own for the placement";
        EXPECT_EQ(child->LogicalDocument, &logical);
        EXPECT_EQ(child->PhysicalDocumentParent, documents[0]);
        EXPECT_EQ(EntityPorts(*child), QStringList({"Top_U_Filter", QString("X:%1").arg(eElectricInput)}));
    }
    logical.ClearModel();
}

} // namespace document_c_test

namespace document_c_test {

TEST_F(CToHardware, WithoutTheToolchainModuleNothingIsGenerated) {
    // Drops a binding made earlier, so that the next use has to look for the module again, this
    // time in a folder that does not contain it.
    UnbindKitwarden();
    SetKitwardenProgramFolder(Folder);
    EXPECT_FALSE(Document->GenerateHdl("Configuration=Board"));
    EXPECT_FALSE(Env.Lines().filter("No C-to-hardware compiler is available for filter.c").isEmpty());
    EXPECT_TRUE(Project->GeneratedDocuments().empty());
    EXPECT_EQ(Option("EDE", "ToolchainName"), "<none>");
    // Gives the folder setting back and unbinds once more, so later tests search afresh and do not
    // inherit the failed lookup.
    SetKitwardenProgramFolder(QString());
    UnbindKitwarden();
}

} // namespace document_c_test

namespace document_c_test {

TEST_F(CToHardware, AnInvalidSymbolFailsTheGenerationAndTheOthersStillRun) {
    // The identifiers x and X differ only in case and count as duplicates, which makes this second
    // symbol invalid.
    Symbol("U_Twice", "filter.c", {{"X1", "x"}, {"X2", "X"}});
    // The result is false as soon as one symbol fails, even though another has been generated; a
    // false result does not mean an empty output folder.
    EXPECT_FALSE(Document->GenerateHdl("Configuration=Board"));
    ASSERT_EQ(Project->GeneratedDocuments().size(), 1u) << "the valid symbol is generated all the same";
    EXPECT_EQ(Project->GeneratedDocuments().front()->FullPath(), Folder + "/Out/Board/top_filter.c.vhd");
    // The check comes before the build folder is made, so the invalid symbol leaves nothing on
    // disk.
    EXPECT_FALSE(QDir(Folder + "/Out/Board/Top_U_Twice").exists());
}

} // namespace document_c_test

namespace document_c_test {

TEST_F(CToHardware, WithoutTheParserTheSymbolsAreNeitherCheckedNorGenerated) {
    // Withdrawn after the fixture has served it, so the document exists but finds no parser when
    // it is read.
    Env.Client->Serve("Tallowick", nullptr);
    Document->ReadModel();
    EXPECT_EQ(Document->VHDLEntities.GetCount(), 0);
    EXPECT_FALSE(Document->GenerateHdl("Configuration=Board"));
    // One message from ReadModel and one from GenerateHdl: each tries to parse the file on its
    // own.
    EXPECT_EQ(Env.Lines().filter("filter.c cannot be parsed").size(), 2);
    EXPECT_TRUE(Violations().isEmpty()) << "no fault of the symbol's";
    EXPECT_FALSE(QDir(Folder + "/Out").exists());
}

} // namespace document_c_test
