// The project kinds with interfaces of their own, over real projects of each kind: which
// interfaces a kind answers, that a kind interface answers as its IProject does, and the
// HDL, board and core operations.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/adapters/ProjectKindAdapters.h"
#include "atlasdesk/netlist/SymbolGeneratorAdapter.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "atlasdesk/projects/ToolchainBinding.h"
#include "testing/FakeProjectWorkspace.h"

using namespace atlasdesk;
using project_testing::ProjectTest;

namespace {

// Fixture for real projects of the different kinds; the temporary folder, File, MakeProject and
// Load come from ProjectTest. Projects made inside a test are locals, so they are gone before the
// fake workspace below is torn down.
class ProjectKindAdapters : public ProjectTest {
protected:
    // Asking for an interface the kind lacks gives an empty pointer, not an error, so the explicit
    // bool is the whole answer. The reference taken by asking is dropped with the temporary at the
    // end of the expression.
    template <class T> bool Answers(TProject* Project) { return bool(ModelObjectInterface<T>(Project)); }

    testing_support::TFakeProjectWorkspace Workspace;
};

} // namespace

TEST_F(ProjectKindAdapters, EachKindAnswersItsInterfaces) {
    // The flags are filled by position, so their order here must match the rows below. In the FPGA
    // row, for example, true, false, true, true sets Harness, HDL and FPGA and leaves Board off. A
    // new flag needs a value in the same place in the rows.
    struct Case {
        const char* Kind;
        int32_t Id;
        bool Harness, Board, HDL, FPGA, Core, Free, Shelvane, Embedded;
    };
    const Case cases[] = {
        {"board", eIdProjectBoardLevel, true, true, false, false, false, false, false, false},
        {"FPGA", eIdProjectFPGA, true, false, true, true, false, false, false, false},
        {"core", eIdProjectCore, true, false, true, false, true, false, false, false},
        {"free documents", eIdProjectFreeDocuments, true, false, false, false, false, true, false, false},
        {"integrated library", eIdProjectLibrary, false, false, false, false, false, false, true, false},
        {"embedded", eIdProjectEmbedded, false, false, false, false, false, false, false, true},
        {"script", eIdProjectScript, false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // The path ends in .PrjPcb for all the kinds, so the differing answers can come only from
        // the Id, not from the file extension. The project lives for one round of the loop.
        const auto project = MakeProject(Folder + "/p.PrjPcb", c.Id);
        EXPECT_TRUE(Answers<IProject>(project.get())) << c.Kind;
        EXPECT_TRUE(Answers<IProjectProperties>(project.get())) << c.Kind;
        // Comparing with the flag works in both directions: an interface that a kind answers
        // without being meant to fails just as a missing one does. The kind is printed because the
        // line number is the same for all rows.
        EXPECT_EQ(Answers<ISignalHarnessProject>(project.get()), c.Harness) << c.Kind;
        EXPECT_EQ(Answers<IBoardProject>(project.get()), c.Board) << c.Kind;
        EXPECT_EQ(Answers<IAbstractVHDLProject>(project.get()), c.HDL) << c.Kind;
        EXPECT_EQ(Answers<IFPGAProject>(project.get()), c.FPGA) << c.Kind;
        EXPECT_EQ(Answers<ICoreProject>(project.get()), c.Core) << c.Kind;
        EXPECT_EQ(Answers<IFreeDocumentsProject>(project.get()), c.Free) << c.Kind;
        EXPECT_EQ(Answers<IShelvaneProject>(project.get()), c.Shelvane) << c.Kind;
        EXPECT_EQ(Answers<IEmbeddedProject>(project.get()), c.Embedded) << c.Kind;
    }
}

TEST_F(ProjectKindAdapters, AKindInterfaceAnswersAsItsProjectInterfaceDoes) {
    const auto project = MakeProject(Folder + "/lib.LibPkg", eIdProjectLibrary);
    // One document gives the index 0 used below something to find, and makes any higher index out
    // of range.
    project->EnsureSourceDocument(File("a.SchLib"));
    const auto shelvane = ModelObjectInterface<IShelvaneProject>(project.get());
    const auto plain = ModelObjectInterface<IProject>(project.get());
    ASSERT_TRUE(shelvane);
    EXPECT_EQ(shelvane->DM_ProjectFullPath(), plain->DM_ProjectFullPath());
    EXPECT_EQ(shelvane->DM_ProjectFileName(), "lib.LibPkg");
    EXPECT_EQ(shelvane->DM_LogicalDocumentCount(), plain->DM_LogicalDocumentCount());
    EXPECT_EQ(shelvane->DM_LogicalDocuments(0)->DM_FullPath(), plain->DM_LogicalDocuments(0)->DM_FullPath());
    EXPECT_EQ(shelvane->DM_GetDefaultConfigurationName(), plain->DM_GetDefaultConfigurationName());
    EXPECT_EQ(shelvane->DM_ObjectAdress(), plain->DM_ObjectAdress());
    // The path is added through one interface and counted through both, which agree only if they
    // work on the same project state and keep no list of their own.
    shelvane->DM_AddSearchPath(Folder + "/libs/*.*", false);
    EXPECT_EQ(plain->DM_SearchPathCount(), shelvane->DM_SearchPathCount());
    // The Raw_ form is used because it returns the result code itself. Index 5 lies beyond the
    // single document, so the call fails with 0x8000FFFF (E_UNEXPECTED) and hands out no document.
    // The cast to unsigned lets the signed code be compared with the literal.
    IDocument* outside = nullptr;
    EXPECT_EQ(static_cast<uint32_t>(shelvane->Raw_DM_LogicalDocuments(5, &outside)), 0x8000FFFFu);
    EXPECT_EQ(outside, nullptr);

    // The same through a board project's own interface, harness companion included.
    const auto board = MakeProject(Folder + "/b.PrjPcb");
    board->EnsureSourceDocument(File("top.SchDoc"));
    // The harness file is written to disk but not added to the project, so the first count below
    // is still 1.
    File("top.Harness", "Bus=D0,D1\n");
    const auto boardIntf = ModelObjectInterface<IBoardProject>(board.get());
    ASSERT_TRUE(boardIntf);
    EXPECT_EQ(boardIntf->DM_LogicalDocumentCount(), 1);
    // Asking for the harness definitions is what brings top.Harness in, so this call has to stand
    // between the two counts. The companion is appended after the schematic and is found at index
    // 1.
    ASSERT_TRUE(boardIntf->DM_GetHarnessDefinitionList());
    EXPECT_EQ(boardIntf->DM_LogicalDocumentCount(), 2) << "the schematic's companion joined the project";
    EXPECT_EQ(boardIntf->DM_LogicalDocuments(1)->DM_FileName(), "top.Harness");
}

TEST_F(ProjectKindAdapters, HDLOperationsOfFPGAAndCoreProjects) {
    // The two HDL switches are given opposite values, so that a getter returning a constant would
    // fail one of the checks.
    File("fpga.PrjFpg", "[Design]\nVersion=1.0\nVHDL87=1\nVerilog95=0\n");
    const auto fpga = Load(Folder + "/fpga.PrjFpg", eIdProjectFPGA);
    const auto fpgaIntf = ModelObjectInterface<IFPGAProject>(fpga.get());
    ASSERT_TRUE(fpgaIntf);
    // These integer booleans use -1 for true and 0 for false, so the 1 in the file comes back as
    // -1. Code that compares such a result with 1 would miss it.
    EXPECT_EQ(fpgaIntf->DM_GetVHDL87(), -1);
    EXPECT_EQ(fpgaIntf->DM_GetVerilog95(), 0);
    EXPECT_EQ(fpgaIntf->DM_GetGeneratedHDLFilenames(""), "");
    // An unknown configuration name is no error here; it gives an empty device name.
    EXPECT_EQ(fpgaIntf->DM_GetTargetDeviceName("No Such Configuration"), "");
    // Two devices are set to show that the first in the list is the one reported. The lookup
    // ignores case, as "board a" finds "Board A".
    fpga->AddConfiguration("Board A")->Devices = QStringList{"XC3S400", "XC3S1000"};
    EXPECT_EQ(fpgaIntf->DM_GetTargetDeviceName("board a"), "XC3S400");
    EXPECT_EQ(fpgaIntf->DM_GenerateHDL(""), 0) << "no HDL generation ran, so none is claimed";
    EXPECT_EQ(fpgaIntf->DM_GetRequiresHDLGeneration(), 0);
    // Read before and after SetModified: the loaded project needs no compile, and the modified
    // flag alone is enough to make it need one.
    EXPECT_FALSE(fpgaIntf->DM_NeedsCompile());
    fpga->SetModified();
    EXPECT_TRUE(fpgaIntf->DM_NeedsCompile());

    const auto core = MakeProject(Folder + "/core.PrjCor", eIdProjectCore);
    core->EnsureSourceDocument(File("core.SchDoc"));
    core->IncludeModelsInArchive = true;
    const auto coreIntf = ModelObjectInterface<ICoreProject>(core.get());
    ASSERT_TRUE(coreIntf);
    // A value that is not null shows that the call itself writes null to its out parameter. It is
    // only a marker and must not be dereferenced or released.
    ISymbolGenerator* generator = reinterpret_cast<ISymbolGenerator*>(1);
    // Having no top-level document counts as success with an empty result, so a caller has to test
    // the pointer as well as the code.
    EXPECT_EQ(static_cast<uint32_t>(coreIntf->Raw_DM_CreateSymbolGenerator(&generator)), 0u);
    EXPECT_EQ(generator, nullptr) << "an uncompiled core project has no top-level document to generate from";
    // With a top-level document: a generator on it, the component named after the project.
    core->TopLevelLogicalDocument = core->EnsureSourceDocument(File("core.SchDoc"));
    const InterfacePtr<ISymbolGenerator> symbols = coreIntf->DM_CreateSymbolGenerator();
    ASSERT_TRUE(symbols);
    // The interface does not show the options, so the test casts down to the adapter class behind
    // it. The reference points into that adapter and is valid only while symbols holds it.
    const TSymbolOptions& options = static_cast<TSymbolGeneratorAdapter*>(symbols.Get())->Options();
    EXPECT_EQ(options.ComponentName, "core");
    EXPECT_EQ(options.DocumentPath, File("core.SchDoc"));
    // The test set this pointer by hand, so it takes it back before the project is destroyed.
    core->TopLevelLogicalDocument = nullptr;
    EXPECT_EQ(coreIntf->DM_GetIncludeModelsInArchive(), -1);
}

// The function takes the folder, text and symbols as arguments, so no project or workspace is
// needed and this is a plain TEST.
TEST(HDLProjectNames, GeneratedFileNamesAreJoinedWithSlashesAndDelimited) {
    struct Case {
        const char* Text;
        QStringList Symbols;
        bool UseVHDL;
        const char* Expected;
    };
    // Either an empty text or an empty symbol list gives an empty string. Otherwise symbols are
    // put in lower case and joined with semicolons, and Alu and alu fall together into one alu.V.
    // A path with a space or a quote is wrapped in quotes and its inner quotes are doubled, so a"b
    // becomes "/out/a""b/x.VHD".
    const Case cases[] = {
        {"", {"Alu"}, true, ""},
        {"Sim", {}, true, ""},
        {"Sim", {"Alu", "REGS"}, true, "/out/Sim/alu.VHD;/out/Sim/regs.VHD"},
        {"Sim", {"Alu", "alu"}, false, "/out/Sim/alu.V"},
        {"My Sim", {"Alu"}, true, "\"/out/My Sim/alu.VHD\""},
        {"a\"b", {"x"}, true, "\"/out/a\"\"b/x.VHD\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hdl_project::GeneratedHDLFilenames("/out", c.Text, c.Symbols, c.UseVHDL), c.Expected)
            << c.Text;
}

TEST_F(ProjectKindAdapters, AnEmbeddedProjectWithoutAToolchainKeepsItsNamesAndClaimsNoCompile) {
    // A program without the toolchain module in its System folder.
    UnbindKitwarden();
    // The binding is dropped first and the folder then changed, so a toolchain bound by an earlier
    // test cannot serve this one.
    SetKitwardenProgramFolder(Folder + "/no program");
    // The binding and the folder belong to the process, so they are reset in a destructor, which
    // also runs when an ASSERT leaves the test early. Being declared before the project, it runs
    // after the project and its interface are gone.
    struct TRebind {
        ~TRebind() {
            UnbindKitwarden();
            SetKitwardenProgramFolder(QString());
        }
    } rebind;
    File("soft.PrjEmb", "[Design]\nVersion=1.0\n[Generic_EDE]\nToolchainName=Borvale ARM\n");
    const auto project = Load(Folder + "/soft.PrjEmb", eIdProjectEmbedded);
    const auto embedded = ModelObjectInterface<IEmbeddedProject>(project.get());
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded->DM_ProjectFileName(), "soft.PrjEmb");
    EXPECT_EQ(embedded->DM_GetToolchain(), "Borvale ARM");
    EXPECT_EQ(embedded->DM_GetDeviceName(), "");
    // The accented letter lies outside ASCII, so a conversion to narrow text on the way could
    // change it.
    embedded->DM_SetDeviceName(u"XC2V\u00e9"_qs);
    EXPECT_EQ(embedded->DM_GetDeviceName(), u"XC2V\u00e9"_qs) << "the name is kept as wide text";
    // The setter writes through to the project's option storage, where the device is found as
    // DeviceName under EDE.
    EXPECT_EQ(project->OptionStorage().GetExternalParameterValue("EDE", "DeviceName", ""), u"XC2V\u00e9"_qs);
    // No toolchain is bound: nothing compiles, runs or switches, and nothing claims it did.
    embedded->DM_SetToolchain("Other");
    EXPECT_EQ(embedded->DM_GetToolchain(), "Borvale ARM");
    EXPECT_EQ(embedded->DM_CompileASP(), 0);
    EXPECT_EQ(embedded->DM_CompileAspWithParameters("Configuration=Default"), 0);
    EXPECT_EQ(embedded->DM_ISRunning(), 0);
    // Neither call returns anything to check; the point is that they come back normally with no
    // toolchain to act on.
    embedded->DM_InvalidateToolchain();
    embedded->DM_Abort();
    EXPECT_FALSE(embedded->DM_GetEmbeddedStack());
}
