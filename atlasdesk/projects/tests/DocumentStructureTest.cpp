// The document structure built from a project's structure items: children per reference
// and per file, split file names, components with their sub-parts, child cores and
// sub-projects, lookups by path, the tree rebuilt when the project loads, the interface
// adapters, cross-probes, and sub-projects attached to a component and written into its
// parts on the sheets of the fake schematic editor.
#include <gtest/gtest.h>

#include <QDir>

#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/DocumentStructure.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "testing/DeviceTestSupport.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeSchEditor.h"
#include "testing/ProjectCompileDesign.h"

using namespace atlasdesk;

namespace document_structure_test {

class DocumentStructure : public project_testing::ProjectTest {
protected:
    DocumentStructure() { fake_editors::InstallSheetFiles(*Env.Sch); }
    // Takes the projects out of the workspace before the members are destroyed. Projects is freed
    // first, and until the workspace followed, Opened would hold dangling pointers.
    ~DocumentStructure() override {
        for (auto& project : Projects)
            Workspace.Opened.erase(
                std::remove(Workspace.Opened.begin(), Workspace.Opened.end(), project.get()),
                Workspace.Opened.end());
    }
    // A project of the kind listing the documents (written when missing), open in the
    // workspace.
    TProject& Open(const QString& Name, int32_t Kind, const QStringList& Documents) {
        // Writes the project file by hand: the documents Top.SchDoc and A.SchDoc become the
        // sections Document1 and Document2, with paths relative to the project.
        QString text = QStringLiteral("[Design]\r\nVersion=1.0\r\n");
        int n = 0;
        for (const QString& document : Documents) {
            // A sheet already on disk keeps its content, so a test that needs parts on a sheet has
            // to write it before calling this. A missing one is written empty.
            if (!QFile::exists(Folder + u'/' + document)) File(document, compile_design::Sheet({}).toUtf8());
            text += QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(++n).arg(document);
        }
        Projects.push_back(Load(File(Name, text.toUtf8()), Kind));
        Workspace.Opened.push_back(Projects.back().get());
        // The reference stays good when more projects are opened, since the vector moves its
        // pointers and not the projects.
        return *Projects.back();
    }
    // Replaces the project's structure items. In "SheetSymbol|Designator=S1" the text before the
    // first bar is the kind, and the rest goes to the item as its fields.
    static void Items(TProject& Project, const QStringList& Lines) {
        TProjectStructure& structure = Project.ProjectStructure();
        structure.Clear();
        for (const QString& line : Lines) {
            const QString kind = line.section(u'|', 0, 0);
            TProjectStructureItem* item = structure.AddItem(kind);
            // A line without a bar is a kind with no fields.
            if (line.contains(u'|')) item->AppendText(line.section(u'|', 1));
        }
    }
    // Builds a tree from the items as they are now and gives it to the caller. It is not set on
    // the project, and later changes to the items need another call.
    std::unique_ptr<TDocumentStructure> Built(TProject& Project, const QString& Top) {
        auto tree = std::make_unique<TDocumentStructure>(Top, Project.GetFullPath());
        tree->Build(Project.ProjectStructure());
        return tree;
    }
    // Names are taken in list order and in their own spelling, so comparing them also checks order
    // and letter case. There is one overload for borrowed nodes and one for owned ones.
    static QStringList Names(const std::vector<TDocumentStructure*>& Nodes) {
        QStringList names;
        for (const TDocumentStructure* node : Nodes)
            names << node->FileName;
        return names;
    }
    static QStringList Names(const std::vector<std::unique_ptr<TDocumentStructure>>& Nodes) {
        QStringList names;
        for (const auto& node : Nodes)
            names << node->FileName;
        return names;
    }

    testing_support::TFakeProjectWorkspace Workspace;
    std::vector<std::unique_ptr<TProject>> Projects;
};

// One set of items and what the top sheet's node must hold: SubStructures has an entry per
// reference, Logical one per file, and Components lists designator and kind as "U2:2".
struct TTreeCase {
    const char* Name;
    QStringList Items;
    QStringList SubStructures;
    QStringList Logical;
    QStringList Components;
};

TEST_F(DocumentStructure, TheTreeFollowsTheReferencesOfEachSheet) {
    TProject& board = Open("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc", "A.SchDoc", "B.SchDoc"});
    // In the first case S1 and S2 name the same file in two spellings. Both stay as children,
    // while the logical list keeps the first spelling only.
    const TTreeCase cases[] = {
        {"two symbols of one child: two entries, one logical child",
         {"SheetSymbol|SourceDocument=Top.SchDoc|Designator=S1|FileName=A.SchDoc",
          "SheetSymbol|SourceDocument=top.schdoc|Designator=S2|FileName=a.SchDoc"},
         {"A.SchDoc", "a.SchDoc"},
         {"A.SchDoc"},
         {}},
        {"\"a;b\" gives two children",
         {"SheetSymbol|SourceDocument=Top.SchDoc|Designator=S1|FileName=A.SchDoc;B.SchDoc"},
         {"A.SchDoc", "B.SchDoc"},
         {"A.SchDoc", "B.SchDoc"},
         {}},
        {"a sheet never lists itself, and a loop back ends the walk",
         {"SheetSymbol|SourceDocument=Top.SchDoc|Designator=S1|FileName=Top.SchDoc;A.SchDoc",
          "SheetSymbol|SourceDocument=A.SchDoc|Designator=S2|FileName=Top.SchDoc"},
         {"A.SchDoc"},
         {"A.SchDoc"},
         {}},
        {"program-memory cores are left out",
         {"KORVO_CORE_COMPONENT|DocumentName=Top.SchDoc|BaseComponentDesignator=M1|KORVO_CORE=Memory_Program",
          "KORVO_CORE_COMPONENT|DocumentName=Top.SchDoc|BaseComponentDesignator=U2|KORVO_CORE=Processor_OCDS",
          "FPGA_COMPONENT|DocumentName=A.SchDoc|BaseComponentDesignator=U9",
          "CORE_PROJECT_COMPONENT|DocumentName=Top.SchDoc|BaseComponentDesignator=C1"},
         {},
         {},
         {"U2:2", "C1:4"}},
        {"a sheet component's child",
         {"SheetComp|SourceDocument=Top.SchDoc|Designator=X1|ParentDesignator=P|FileName=B.SchDoc"},
         {"B.SchDoc"},
         {"B.SchDoc"},
         {}},

        {"a sheet's own items in item order, with other sheets' items between them",
         {"SheetComp|SourceDocument=TOP.SCHDOC|Designator=X1|ParentDesignator=P|FileName=B.SchDoc",
          "SheetSymbol|SourceDocument=B.SchDoc|Designator=S9|FileName=A.SchDoc",
          "CORE_PROJECT_COMPONENT|DocumentName=A.SchDoc|BaseComponentDesignator=C9",
          "CORE_PROJECT_COMPONENT|DocumentName=top.SchDoc|BaseComponentDesignator=C1",
          "SheetSymbol|SourceDocument=Top.SchDoc|Designator=S1|FileName=A.SchDoc"},
         {"B.SchDoc", "A.SchDoc"},
         {"B.SchDoc", "A.SchDoc"},
         {"C1:4"}},
    };
    for (const TTreeCase& c : cases) {
        // The same project is used for every case, so the items of the case before have to be
        // cleared first, which Items does.
        Items(board, c.Items);
        const auto tree = Built(board, "Top.SchDoc");
        EXPECT_EQ(Names(tree->Children), c.SubStructures) << c.Name;
        // In the last case Top's own items are the first, fourth and fifth, whatever the case of
        // its name. This gives B and then A as children, and C1 as the only component.
        EXPECT_EQ(Names(tree->LogicalSubStructures), c.Logical) << c.Name;
        QStringList components;
        // In the core case M1 is a program memory and U9 stands on A.SchDoc, so Top is left with
        // U2 and C1.
        for (const auto& component : tree->Components)
            components << component->Designator + u':' + QString::number(component->Kind);
        EXPECT_EQ(components, c.Components) << c.Name;
    }
    // The loop back was told once.
    EXPECT_EQ(Env.Workspace->Messages().OfClass("[Warning]").filter("refers back").size(), 1);
    // The loop is A.SchDoc pointing back to Top.SchDoc. Top.SchDoc naming itself in the same case
    // is dropped without a further warning of this kind.
    EXPECT_TRUE(Env.Workspace->Messages().Messages.join(u'\n').contains(
        "A.SchDoc refers back to Top.SchDoc through its sheets: the loop is left out of the document "
        "structure"));
}

// Follows the fields of one symbol and one sheet component from their items into the objects on
// the sheet and the child nodes.
TEST_F(DocumentStructure, SymbolsAndSheetComponentsCarryTheirFields) {
    TProject& board = Open("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc", "A.SchDoc", "B.SchDoc"});
    Items(board,
          {"SheetSymbol|SourceDocument=Top.SchDoc|Designator=S1|SchDesignator=SCH_S1|DesignItemId=ITEM|"
           "SourceLibraryName=Lib.SchLib|FileName=A.SchDoc|ObjectKind=Code Symbol",
           "SheetComp|SourceDocument=Top.SchDoc|Designator=X1|ParentDesignator=P|FileName=B.SchDoc"});
    const auto tree = Built(board, "Top.SchDoc");
    ASSERT_EQ(tree->GetSheetObjectCount(), 2);
    // The casts rest on the positions: 0 is the object of the SheetSymbol item and 1 that of the
    // SheetComp item.
    auto* symbol = static_cast<TSheetSymbolStructure*>(tree->GetSheetObject(0));
    EXPECT_EQ(symbol->GetImageIndex(), 155);
    EXPECT_EQ(symbol->DocumentPath, Folder + "/Top.SchDoc");
    // The item id and the library are written on the symbol but are read here from the child it
    // refers to, again without regard to case.
    EXPECT_EQ(tree->FindSubStructure("a.schdoc")->DesignItemId, "ITEM");
    EXPECT_EQ(tree->FindSubStructure("A.SchDoc")->SourceLibraryName, "Lib.SchLib");
    auto* sheetComponent = static_cast<TSheetComponentStructure*>(tree->GetSheetObject(1));
    EXPECT_EQ(sheetComponent->GetImageIndex(), 20);
    // Both ends of a sheet component become full paths. The parent path is the sheet that holds
    // it, whatever ParentDesignator says.
    EXPECT_EQ(sheetComponent->ChildPath, Folder + "/B.SchDoc");
    EXPECT_EQ(sheetComponent->ParentPath, Folder + "/Top.SchDoc");
    // FindByPath matches the top node in another letter case, and children depth first.
    EXPECT_EQ(tree->FindByPath((Folder + "/Top.SchDoc").toUpper()), tree.get());
    EXPECT_EQ(tree->FindByPath(Folder + "/b.schdoc"), tree->FindSubStructure("B.SchDoc"));
    EXPECT_EQ(tree->FindByPath(Folder + "/none.SchDoc"), nullptr);
}

// One component, U1, carries every kind of nested data, and U2 has a sub-project of a kind that
// does not suit it.
TEST_F(DocumentStructure, ComponentsLoadTheirSubPartsChildCoresAndSubProjects) {
    TProject& board = Open("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc", "Part2.SchDoc"});
    // The sub-projects are opened with their kinds before the tree is built, since the kind
    // decides whether a sub-project is kept.
    Open("fpga/Chip.PrjFpg", eIdProjectFPGA, {});
    Open("Lib.PrjScr", eIdProjectScript, {});
    Items(board,
          {"FPGA_COMPONENT|DocumentName=Top.SchDoc|BaseComponentDesignator=U1|LibraryReference=FPGA_A|"
           "KorvoDeviceId=DEV_A|Description=Main|Configuration=Cfg|ConfiguratorName=Conf|"
           "SubProjectPath=fpga\\Chip.PrjFpg|SubPartUniqueId1=ID1|SubPartDocPath1=Top.SchDoc|"
           "SubPartUniqueId2=ID2|"
           "SubPartDocPath2=Part2.SchDoc|ChildCore1=M1|ChildCore2=P9|ChildCore3=NONE",
           "FPGA_COMPONENT|DocumentName=Top.SchDoc|BaseComponentDesignator=U2|SubProjectPath=Lib.PrjScr",
           "KORVO_CORE|ComponentDesignator=M1|BaseComponentDesignator=M1|KORVO_CORE=Memory_Data",
           "KORVO_CORE|ComponentDesignator=P9|BaseComponentDesignator=P9|KORVO_CORE=Processor_OCDS|"
           "ChildCore1=P9"});
    const auto tree = Built(board, "Top.SchDoc");
    ASSERT_EQ(tree->GetEntryCount(), 2);
    const TComponentStructure& u1 = *tree->GetEntry(0);
    EXPECT_EQ(u1.GetLibraryReference(), "FPGA_A");
    EXPECT_EQ(u1.KorvoDeviceId, "DEV_A");
    EXPECT_EQ(u1.GetDescription(), "Main");
    EXPECT_EQ(u1.GetConfiguration(), "Cfg");
    EXPECT_EQ(u1.DocumentPath, Folder + "/Top.SchDoc");
    // The item gives a relative path with a backslash. The component answers with a full path and
    // forward slashes.
    EXPECT_EQ(u1.GetSubProjectPath(), Folder + "/fpga/Chip.PrjFpg") << "made absolute";
    ASSERT_EQ(u1.GetSubPartCount(), 2);
    // Each sub-part takes its sheet from the field with its own number, so the second part lies on
    // another sheet than the component.
    EXPECT_EQ(u1.SubParts[1].DocumentPath, Folder + "/Part2.SchDoc");
    EXPECT_TRUE(u1.HasSubPart("ID2"));
    EXPECT_FALSE(u1.HasSubPart("ID3"));
    // M1 and P9 each have a core item of their own. NONE has none, so three names give two cores.
    ASSERT_EQ(u1.GetChildCoreCount(), 2) << "a designator without its core is left out";
    EXPECT_EQ(u1.GetChildCore(0)->CoreKind, eKorvoCoreKind_Memory_Data);
    EXPECT_EQ(u1.GetChildCore(1)->Kind, eStructureKorvoCore);
    // P9 names itself as its own child. Cutting it off there is what keeps the loading from
    // running without end.
    EXPECT_EQ(u1.GetChildCore(1)->GetChildCoreCount(), 0) << "a core naming itself ends there";
    EXPECT_EQ(tree->GetEntry(1)->GetSubProjectPath(), "")
        << "a script project does not suit a board component";
    QStringList paths;
    tree->CollectSubProjectPaths(paths, true);
    // U2 adds nothing here, since its script project was already turned down when the component
    // was loaded.
    EXPECT_EQ(paths, QStringList{Folder + "/fpga/Chip.PrjFpg"});
    // Sub-projects are compared by path without regard to case.
    EXPECT_TRUE(tree->HasSubProject(Folder + "/FPGA/chip.prjfpg"));
}

// Whether a sub-project suits depends on the kind of the owning project as well as its own: a core
// project suits an FPGA project but not a board.
TEST_F(DocumentStructure, SubProjectKindsThatSuit) {
    TProject& board = Open("Board.PrjPcb", eIdProjectBoardLevel, {});
    TProject& fpga = Open("Chip.PrjFpg", eIdProjectFPGA, {});
    Open("Core.PrjCor", eIdProjectCore, {});
    Open("Soft.PrjEmb", eIdProjectEmbedded, {});
    Open("Lib.PrjScr", eIdProjectScript, {});
    const struct {
        TProject* Owner;
        const char* Path;
        bool Suits;
    } cases[] = {
        {&board, "", true},
        {&board, "Chip.PrjFpg", true},
        {&board, "Soft.PrjEmb", true},
        {&board, "Core.PrjCor", false},
        {&board, "Lib.PrjScr", false},
        {&fpga, "Core.PrjCor", true},
        {&fpga, "Soft.PrjEmb", true},
        {&fpga, "Lib.PrjScr", true},
        {&fpga, "Chip.PrjFpg", false},
    };
    for (const auto& c : cases) {
        // Made by hand with nothing but its project path, which is enough for the check to find
        // the owner.
        TComponentStructure component;
        component.ProjectPath = c.Owner->GetFullPath();
        // An empty entry stays an empty path, not the folder with a slash, as it means no
        // sub-project at all.
        const QString path = *c.Path ? Folder + u'/' + QLatin1String(c.Path) : QString();
        EXPECT_EQ(component.IsCompatibleSubProject(path), c.Suits)
            << c.Owner->GetProjectFileName().toStdString() << " " << c.Path;
    }
}

// The compile records a part by its instance path; its sheet knows it by its own id.
TEST(ComponentIds, ARecordedPathNamesThePartItsSheetCallsByItsLastStep) {
    const struct {
        const char* Recorded;
        const char* Id;
        bool Same;
    } cases[] = {
        {"\\A1B2", "A1B2", true},
        {"\\S9\\A1B2", "a1b2", true},
        {"\\S9\\A1B2", "\\S9\\A1B2", true},
        {"\\S9\\A1B2", "\\S8\\A1B2", false},
        {"\\S9\\A1B2", "S9", false},
        {"\\A1B2", "", false},
        {"$$$", "A1B2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameComponentId(QLatin1String(c.Recorded), QLatin1String(c.Id)), c.Same)
            << c.Recorded << " / " << c.Id;
}

// The tree comes from the structure file next to the project and is then reached through interface
// adapters, which may outlive it.
TEST_F(DocumentStructure, TheProjectsLoadRebuildsItAndScriptsReachItAsAnInterface) {
    // Has to be on disk before the project is opened, as the tree is rebuilt during the load.
    File("Board.PrjPcbStructure",
         "Record=TopLevelDocument|FileName=Top.SchDoc\r\n"
         "Record=SheetSymbol|SourceDocument=Top.SchDoc|Designator=S1|FileName=A.SchDoc|"
         "DesignItemId=ITEM\r\n");
    TProject& board = Open("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc", "A.SchDoc"});
    // Unlike the trees from Built, this one is held for the project, and the test only borrows the
    // pointer.
    TDocumentStructure* tree = GetDocumentStructure(&board);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Names(tree->LogicalSubStructures), QStringList{"A.SchDoc"});

    // The adapter is made from both the project and the node, and it gives the node's source
    // document as well as its children.
    const InterfacePtr<IDocumentStructure> top = MakeDocumentStructureAdapter(&board, tree);
    EXPECT_EQ(top->DM_GetLogicalSubStructureCount(), 1);
    EXPECT_EQ(top->DM_GetSourceDocumentCount(), 1);
    ASSERT_TRUE(top->DM_GetDocument());
    EXPECT_EQ(top->DM_GetDocument()->DM_FileName(), "Top.SchDoc");
    const InterfacePtr<IDocumentStructure> child = top->DM_GetDocStructureForPath(Folder + "/a.SCHDOC");
    ASSERT_TRUE(child);
    EXPECT_EQ(child->DM_GetDesignItemId(), "ITEM");
    // An unknown path gives a null interface, so callers have to test it before use.
    EXPECT_FALSE(top->DM_GetDocStructureForPath(Folder + "/none.SchDoc"));
    EXPECT_EQ(top->DM_GetLogicalSubStructure(0)->DM_GetDesignItemId(), "ITEM");

    // The structure gone, its adapters answer nothing.
    SetDocumentStructure(&board, nullptr);
    // The interface pointers held by the test can still be called. They answer with a count of
    // zero, an empty text and a null document instead of reaching into the freed tree.
    EXPECT_EQ(top->DM_GetLogicalSubStructureCount(), 0);
    EXPECT_EQ(child->DM_GetDesignItemId(), "");
    EXPECT_FALSE(top->DM_GetDocument());
}

// Here no items are written by hand: the compile of a design on disk has to gather them from its
// sheets and leave the tree on the project.
TEST_F(DocumentStructure, AWholeCompileBuildsItFromTheSheets) {
    const QString path = compile_design::WriteDesign(Folder + "/design", 0);
    // The design's files already exist, so the project is loaded directly. It still goes into
    // Projects, so that the fixture's destructor takes it out of the workspace.
    Projects.push_back(Load(path));
    TProject& board = *Projects.back();
    Workspace.Opened.push_back(&board);
    bool cancelled = false;
    ASSERT_TRUE(board.Compile(2, nullptr, cancelled));
    board.ViolationManager()->ClearViolations();
    TDocumentStructure* tree = GetDocumentStructure(&board);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->FileName, "Top.SchDoc");
    // The children are listed in this order, with Sub.SchDoc ahead of Chan.SchDoc.
    EXPECT_EQ(Names(tree->LogicalSubStructures), QStringList({"Sub.SchDoc", "Chan.SchDoc"}));
    ASSERT_FALSE(tree->SheetSymbols.empty());
    EXPECT_EQ(tree->SheetSymbols.front()->Caption, "S1");
    // The design lies in a folder of its own, and the child's path is resolved against that
    // folder.
    EXPECT_EQ(tree->FindSubStructure("Chan.SchDoc")->GetFullPath(), Folder + "/design/Chan.SchDoc");
}

// Probes a component and a sheet symbol on one sheet and reads from the fake client what was
// opened, shown and run.
TEST_F(DocumentStructure, CrossProbesShowTheSheetAndRunTheEditorsProcess) {
    TProject& board = Open("Board.PrjPcb", eIdProjectBoardLevel, {"Top.SchDoc", "A.SchDoc"});
    Items(board,
          {"SheetSymbol|SourceDocument=Top.SchDoc|Designator=S1|SchDesignator=SCH_S1|FileName=A.SchDoc",
           "FPGA_COMPONENT|DocumentName=Top.SchDoc|BaseComponentDesignator=U1"});
    const auto tree = Built(board, "Top.SchDoc");
    // With true, a sheet that is not open yet is not opened for the probe. The call answers false,
    // and no process runs.
    EXPECT_FALSE(tree->GetEntry(0)->CrossProbe(true)) << "not open: left alone";
    EXPECT_TRUE(Env.Client->Processes.isEmpty());
    // With false the sheet is opened first, which is why the next probe succeeds even with true.
    EXPECT_TRUE(tree->GetEntry(0)->CrossProbe(false));
    EXPECT_TRUE(tree->GetSheetObject(0)->CrossProbe(true)) << "open now";
    // Two probes open the sheet once but show it twice.
    EXPECT_EQ(Env.Client->Opened, QStringList{"SCH " + Folder + "/Top.SchDoc"});
    EXPECT_EQ(Env.Client->Shown, QStringList({Folder + "/Top.SchDoc", Folder + "/Top.SchDoc"}));
    // The part is named by its designator U1, while the symbol goes by its SchDesignator SCH_S1
    // and not by S1. The symbol's target file is the sheet that holds it.
    EXPECT_EQ(Env.Client->Processes,
              QStringList({"SCH:CrossProbeNotify Id=U1|Kind=Part",
                           "SCH:CrossProbeNotify PrimaryId=SCH_S1|Kind=NETLISTOBJECT|ObjectKind=Sheet "
                           "Symbol|TargetFilename=Top.SchDoc"}));
}

// A board whose sheet holds the FPGA U1 (part ID1), and an FPGA project with
// configurations for devices of the pin groups given.
class SubProjects : public DocumentStructure {
protected:
    // Sets up what Open relies on. DEV_A and DEV_A2 share pin group G1 and DEV_B is in G2, so a
    // component on DEV_A suits configurations for the first two only.
    SubProjects() {
        device_testing::SetChainwardenScript("Record=Device|Name=DEV_A|PinGroup=G1\n"
                                             "Record=Device|Name=DEV_A2|PinGroup=G1\n"
                                             "Record=Device|Name=DEV_B|PinGroup=G2\n");
        // Written before the board project is opened, so Open finds the sheet and leaves it alone.
        // Its part carries the unique id ID1, which the component's sub-part names.
        File("Board.SchDoc", compile_design::Sheet({R"({"kind": "component", "id": "U1", "designator": "U1",
            "uniqueId": "ID1", "library": "FPGA_A", "at": [0, 0], "bounds": [0, 0, 0, 0]})"})
                                 .toUtf8());
    }
    // The device script is kept outside the fixture, so it is emptied here lest it reach into
    // later tests.
    ~SubProjects() override { device_testing::SetChainwardenScript(""); }
    // Opens both projects, adds one configuration per device and returns the component U1. The
    // devices {"DEV_B", "DEV_A2"} give C1 for DEV_B and C2 for DEV_A2. The reference points into
    // Tree, so the next call makes it invalid.
    TComponentStructure& U1(const QStringList& Devices) {
        Board = &Open("Board.PrjPcb", eIdProjectBoardLevel, {"Board.SchDoc"});
        Fpga = &Open("fpga/Chip.PrjFpg", eIdProjectFPGA, {});
        int n = 0;
        for (const QString& device : Devices)
            Fpga->AddConfiguration(QStringLiteral("C%1").arg(++n))->Devices = QStringList{device};
        // Taken as compiled, so that each device stays its configuration's target.
        for (int32_t i = 0; i < Fpga->GetConfigurationCount(); ++i)
            Fpga->GetConfiguration(i)->CompiledTime = Fpga->GetConfiguration(i)->ModifiedTime;
        // The sub-part's id and sheet path tell the component which part on which sheet it has to
        // write to.
        Items(*Board,
              {"FPGA_COMPONENT|DocumentName=Board.SchDoc|BaseComponentDesignator=U1|LibraryReference=FPGA_A|"
               "KorvoDeviceId=DEV_A|SubPartUniqueId1=ID1|SubPartDocPath1=Board.SchDoc"});
        Tree = Built(*Board, "Board.SchDoc");
        return *Tree->GetEntry(0);
    }
    // What has been written into the parts of the board's sheet, in order. The list is empty when
    // no such sheet has been opened in the fake editor.
    QStringList WriteBacks() const {
        for (const auto& [path, sheet] : Env.Sch->Sheets)
            if (path.endsWith(QLatin1String("Board.SchDoc")))
                return static_cast<fake_editors::TFakeSchSheet*>(sheet.Get())->WriteBacks;
        return {};
    }
    // Both projects belong to the base fixture's Projects. These pointers are set by U1 and dangle
    // once that vector is cleared.
    TProject* Board = nullptr;
    TProject* Fpga = nullptr;
    std::unique_ptr<TDocumentStructure> Tree;
};

// Of C1 on DEV_B and C2 on DEV_A2 only the second shares the pin group of DEV_A, so it is taken
// without a question.
TEST_F(SubProjects, TheOneMatchingConfigurationIsAttachedWithoutAsking) {
    TComponentStructure& u1 = U1({"DEV_B", "DEV_A2"});
    int asked = 0;
    // Counts its calls and would cancel. It refers to a local of the test, so the former chooser
    // is put back as soon as the attaching is done.
    const TConfigurationChooser previous = SetConfigurationChooser([&](const QStringList&, QString&) {
        ++asked;
        return false;
    });
    // The path is relative with a backslash, and the empty second argument leaves the choice of
    // configuration to the component.
    u1.SetSubProject("fpga\\Chip.PrjFpg", QString());
    SetConfigurationChooser(previous);
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(u1.GetSubProjectPath(), Folder + "/fpga/Chip.PrjFpg");
    EXPECT_EQ(u1.GetConfiguration(), "C2");
    // The part gets the path relative to the board project with a forward slash, although the
    // component keeps the full path. The sub-project is written before its configuration.
    EXPECT_EQ(WriteBacks(), QStringList({"sub-project ID1 fpga/Chip.PrjFpg", "configuration ID1 C2"}));
    // Nothing opened the sheet before, so finding it here shows that the attaching did so itself
    // and left it modified.
    const InterfacePtr<IServerDocument> sheet = Env.Client->GetDocumentByPath(Folder + "/Board.SchDoc");
    ASSERT_TRUE(sheet) << "the sheet is opened to be changed";
    EXPECT_TRUE(sheet->GetModified());
    EXPECT_GT(Board->ModifiedTime, 0) << "the board project is modified";
    EXPECT_TRUE(Boxes().isEmpty());
}

// Runs the outcomes of the choice of configuration: several that suit, none, and one named by the
// caller, which may suit, not suit or not exist.
TEST_F(SubProjects, SeveralAreOfferedAndNoneOrAnUnsuitableOneChangesNothing) {
    // Configuration is the name the caller asks for, empty for none. An empty Attached means that
    // the component stays without a sub-project, and a null Box that no message appears.
    struct TCase {
        const char* Name;
        QStringList Devices;
        const char* Configuration;
        const char* Chosen; // nullptr: the choice is cancelled
        const char* Attached;
        const char* Box;
    } cases[] = {
        {"several: the chosen one", {"DEV_A", "DEV_B", "DEV_A2"}, "", "C3", "C3", nullptr},
        {"several: cancelled", {"DEV_A", "DEV_A2"}, "", nullptr, "", nullptr},
        {"none suits",
         {"DEV_B"},
         "",
         nullptr,
         "",
         "Error:No compatible configurations in project for component FPGA_A."},
        {"the named one suits", {"DEV_B", "DEV_A"}, "C2", nullptr, "C2", nullptr},
        {"the named one does not suit",
         {"DEV_B", "DEV_A"},
         "C1",
         nullptr,
         "",
         "Error:Configuration C1 is not compatible with component FPGA_A."},
        {"a name the project does not have", {"DEV_A"}, "C9", nullptr, "", nullptr},
    };
    for (const TCase& c : cases) {
        // Answers are gathered over the whole test, so they are emptied here to let Boxes show
        // this case only.
        Answers.Asked.clear();
        TComponentStructure& u1 = U1(c.Devices);
        QStringList offered;
        // Records the names offered and then answers as the case says; returning false cancels.
        const TConfigurationChooser previous =
            SetConfigurationChooser([&](const QStringList& Names, QString& Chosen) {
                offered = Names;
                Chosen = QString::fromLatin1(c.Chosen);
                return c.Chosen != nullptr;
            });
        u1.SetSubProject(Folder + "/fpga/Chip.PrjFpg", QString::fromLatin1(c.Configuration));
        SetConfigurationChooser(previous);
        EXPECT_EQ(u1.GetConfiguration(), QString::fromLatin1(c.Attached)) << c.Name;
        // Path and configuration go together: when no configuration is attached, the sub-project
        // path has to stay empty as well.
        EXPECT_EQ(u1.GetSubProjectPath().isEmpty(), !*c.Attached) << c.Name;
        // A name that does not suit is reported, but C9, which the project does not have, is
        // passed over without a box.
        EXPECT_EQ(Boxes(), c.Box ? QStringList{QString::fromLatin1(c.Box)} : QStringList()) << c.Name;
        if (QString::fromLatin1(c.Name).startsWith(QLatin1String("several"))) {
            // With three devices C2 is for DEV_B and is not offered, which leaves C1 and C3. With
            // two devices both suit.
            EXPECT_EQ(offered, c.Devices.size() == 3 ? QStringList({"C1", "C3"}) : QStringList({"C1", "C2"}))
                << c.Name;
        }
        // The bare pointers go before the projects they point to. Clearing the sheets as well lets
        // the next case open the board sheet afresh.
        Workspace.Opened.clear();
        Projects.clear();
        Env.Sch->Sheets.clear();
    }
}

// Covers two refusals that must leave the component alone, and then an attachment that is taken
// off again.
TEST_F(SubProjects, AMissingFileIsReportedAndDetachingClearsTheParts) {
    TComponentStructure& u1 = U1({"DEV_A"});
    u1.SetSubProject(Folder + "/Unsaved.PrjFpg", QString());
    EXPECT_TRUE(Boxes().isEmpty()) << "a kind that does not suit changes nothing";
    const QString embedded = Folder + "/Soft.PrjEmb";
    // Opened and then deleted from disk: the open project still tells a kind that suits, so the
    // missing file is what stops the call.
    Open("Soft.PrjEmb", eIdProjectEmbedded, {});
    QFile::remove(embedded);
    u1.SetSubProject(embedded, QString());
    EXPECT_EQ(Boxes(), QStringList{"Error:" + embedded + " does not exist.\nYou need to save it first."});
    // The check for the file comes before anything is stored, so no path is left behind.
    EXPECT_EQ(u1.GetSubProjectPath(), "");

    u1.SetSubProject(Folder + "/fpga/Chip.PrjFpg", QString());
    // An empty path detaches the sub-project.
    u1.SetSubProject(QString(), QString());
    EXPECT_EQ(u1.GetSubProjectPath(), "");
    // The first two entries come from the attachment just before. The detaching writes both fields
    // again with empty values, and the refused calls above wrote nothing, or the entries would
    // have shifted.
    EXPECT_EQ(WriteBacks().mid(2), QStringList({"sub-project ID1 ", "configuration ID1 "}));
}

} // namespace document_structure_test
