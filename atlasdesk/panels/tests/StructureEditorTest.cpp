// The Structure Editor: the design hierarchy with the sub-projects linked to components,
// the list of linkable sub-projects with their configurations and constraint files, which
// component takes which project, linking by a drag and unlinking again (the owner's
// structure file written each time), and constraint files moved or copied between
// configurations.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>

#include "atlasdesk/panels/DocumentStructure.h"
#include "atlasdesk/panels/StructureEditor.h"
#include "atlasdesk/panels/WorkspaceForm.h"
#include "atlasdesk/projects/ProjectDocument.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/controls/containers/XPSplit.h"
#include "testing/Screenshot.h"
#include "testing/TreeCaptions.h"

using namespace atlasdesk;

namespace atlasdesk {
// The processes' component of the menu (declared with the processes, whose header this
// test's batch of sources cannot take beside the model's parameter class).
TComponentStructure* SetRightClickStructure(TComponentStructure* Structure);
} // namespace atlasdesk

namespace {

class StructureEditor : public project_testing::ProjectTest {
protected:
    StructureEditor() {
        Env.Client->DocumentKinds.insert("PRJFPG", "FPGAPROJECT");
        Env.Client->DocumentKinds.insert("PRJEMB", "EMBEDDEDPROJECT");
        // Set before a test opens anything: Open finds its project in Workspace although it never
        // hands Workspace to the document it makes, so the current workspace has to be this one by
        // then.
        SetCurrentWorkspace(&Workspace);
    }
    ~StructureEditor() override {
        // Structures are attached to projects through SetDocumentStructure and not held by the
        // fixture. They are dropped here because a destructor body runs before the members go,
        // while ProjectList() still yields live projects.
        for (TProject* project : Workspace.ProjectList())
            SetDocumentStructure(project, nullptr);
        Workspace.SetPanel(1, nullptr);
        SetCurrentWorkspace(nullptr);
    }
    // Writes a minimal project file, makes a project document for it and looks the resulting
    // project up by path. The pointer returned is not owned by the caller; the document behind it
    // is kept in ProjectDocuments.
    TProject* Open(const QString& Name, const char* Kind, int32_t ObjectId) {
        const QString path = File(Name, "[Design]\r\nVersion=1.0\r\n");
        ProjectDocuments.push_back(TServerDocument::Make<TProjectDocument>(
            InterfacePtr<IServerModule>(), path, QString::fromLatin1(Kind), ObjectId, false));
        return Workspace.FindProjectByPath(path);
    }
    // An FPGA project with configurations of the devices given (empty: none).
    TProject* Fpga(const QString& Name, const std::vector<std::pair<QString, QString>>& Configurations) {
        // A configuration's device is not part of AddConfiguration. It comes from a separate
        // "Configuration" item in the project structure, matched by its Name parameter, so both
        // have to be written with the same name.
        TProject* project = Open(Name, "FPGAPROJECT", eIdProjectFPGA);
        for (const auto& [name, device] : Configurations) {
            project->AddConfiguration(name);
            // Without an item the configuration exists but has no device: {"Bare", ""} is listed
            // as "Bare [No target device]".
            if (device.isEmpty()) continue;
            TProjectStructureItem* item =
                project->ProjectStructure().AddItem(QStringLiteral("Configuration"));
            item->SetParameter(QStringLiteral("Name"), name);
            item->SetParameter(QStringLiteral("DeviceName"), device);
        }
        return project;
    }
    // A board project whose sheet holds an FPGA device U1, a processor core U2 and an
    // incompatible FPGA U3.
    TProject* Board() {
        // The structure is built by hand, so no schematic has to be compiled. The project takes
        // ownership of it at the end, and tests that need to change it fetch it again with
        // GetDocumentStructure.
        TProject* board = Open("Board.PrjPcb", "PCBPROJECT", eIdProjectBoardLevel);
        auto top = std::make_unique<TDocumentStructure>();
        top->FileName = QStringLiteral("Board.SchDoc");
        top->ProjectPath = board->GetFullPath();
        const auto component = [&](const char* Designator, const char* Part, int32_t Kind,
                                   TKorvoCoreKind Core) {
            auto c = std::make_unique<TComponentStructure>();
            c->Designator = QString::fromLatin1(Designator);
            c->PartName = QString::fromLatin1(Part);
            c->Kind = Kind;
            c->CoreKind = Core;
            top->AddComponent(std::move(c));
        };
        // The order matters: tests reach U1 as Components[0]. U1 is the part the pin check in
        // Editor() accepts, U2 is a processor core and so no place for an FPGA project, and U3 is
        // an FPGA that fails the pin check.
        component("U1", "TX400", eStructureFPGA, eKorvoCoreKind_None);
        component("U2", "TSK3000", eStructureKorvoCore, eKorvoCoreKind_Processor_Standard);
        component("U3", "TX1000", eStructureFPGA, eKorvoCoreKind_None);
        SetDocumentStructure(board, std::move(top));
        return board;
    }
    // The whole caption has to match, at any depth, without regard to case. The first match wins
    // when a caption occurs twice, and the result is null when there is none, so callers can use
    // it to test for absence too.
    static QTreeWidgetItem* Node(QTreeWidget* Tree, const QString& Caption) {
        const QList<QTreeWidgetItem*> found =
            Tree->findItems(Caption, Qt::MatchFixedString | Qt::MatchRecursive);
        return found.value(0);
    }
    static QStringList Captions(QTreeWidget* Tree) { return testing_support::TreeCaptions(Tree); }
    // Replaces the two outside services before the editor is shown. Part TX400 fits the devices
    // TX400 and TX400A, and no other part fits anything; a compile only adds the project's file
    // name to Compiled. Since nothing is really compiled, the hand-made structures stay in place
    // after a link or unlink.
    TStructureEditorFrame* Editor() {
        TWorkspaceForm* form = ProjectsPanel(Workspace);
        TStructureEditorFrame* editor = form->StructureEditor();
        editor->PinCompatible = [](const QString& Part, const QString& Device) {
            return Part == "TX400" && (Device == "TX400" || Device == "TX400A");
        };
        editor->CompileProject = [this](TProject* Project) { Compiled << Project->GetProjectFileName(); };
        form->ShowStructureEditor(true);
        return editor;
    }
    static bool Modified(TProject* Project) { return Project->ServerDocument->GetModified() != 0; }
    static void ClearModified(TProject* Project) { Project->ServerDocument->SetModified(0); }

    TWorkspace Workspace{nullptr};
    // Declared after Workspace, so these references are released before the workspace is
    // destroyed.
    std::vector<InterfacePtr<IServerDocument>> ProjectDocuments;
    // File names in the order the compiles were asked for; a test that checks a second action
    // clears it first.
    QStringList Compiled;
};

} // namespace

// Checks the linking rule alone, with no editor or tree. An FPGA project is judged by device, an
// embedded project by the kind of processor, a core project by the part's name, and a script
// project by one particular instrument; a board project is never accepted here.
TEST_F(StructureEditor, WhichComponentTakesWhichProject) {
    TProject* fpga = Fpga("Blinky.PrjFpg", {{"Small", "TX400"}, {"Bare", ""}});
    TProject* embedded = Open("Soft.PrjEmb", "EMBEDDEDPROJECT", eIdProjectEmbedded);
    TProject* core = Open("Filter.PrjCor", "COREPROJECT", eIdProjectCore);
    TProject* script = Open("Probe.PrjScr", "SCRIPTPROJECT", eIdProjectScript);
    TProject* board = Open("Other.PrjPcb", "PCBPROJECT", eIdProjectBoardLevel);
    const TPinCompatibility compatible = [](const QString& Part, const QString& Device) {
        return Part == "TX400" && Device == "TX400";
    };
    // Rows differ in one respect where possible. With part TX400, "Small" is accepted and "Bare",
    // which has no device, is refused. With no configuration named the project is accepted, but
    // only while there is a pin check to ask. The core project Filter.PrjCor takes the part
    // "filter" in spite of the case, but not "Filter2".
    struct TCase {
        TProject* Project;
        int32_t Kind;
        TKorvoCoreKind Core;
        const char* Part;
        const char* Configuration; // nullptr: none
        bool NoDeviceManager;
        bool Accepted;
    } const cases[] = {
        {fpga, eStructureFPGA, eKorvoCoreKind_None, "TX400", "Small", false, true},
        {fpga, eStructureFPGA, eKorvoCoreKind_None, "TX1000", "Small", false, false},
        {fpga, eStructureFPGA, eKorvoCoreKind_None, "TX400", "Bare", false, false},
        {fpga, eStructureFPGA, eKorvoCoreKind_None, "TX400", nullptr, false, true},
        {fpga, eStructureFPGA, eKorvoCoreKind_None, "TX400", nullptr, true, false},
        {fpga, eStructureProcessor, eKorvoCoreKind_None, "TX400", nullptr, false, false},
        {embedded, eStructureProcessor, eKorvoCoreKind_None, "ARM", nullptr, false, true},
        {embedded, eStructureKorvoCore, eKorvoCoreKind_Processor_OCDS, "TSK", nullptr, false, true},
        {embedded, eStructureKorvoCore, eKorvoCoreKind_Processor_Hard, "TSK", nullptr, false, true},
        {embedded, eStructureKorvoCore, eKorvoCoreKind_Instrument, "TSK", nullptr, false, false},
        {core, eStructureCore, eKorvoCoreKind_None, "filter", nullptr, false, true},
        {core, eStructureCore, eKorvoCoreKind_None, "Filter2", nullptr, false, false},
        {script, eStructureKorvoCore, eKorvoCoreKind_Instrument, "Tessaplex_Interface", nullptr, false, true},
        {script, eStructureKorvoCore, eKorvoCoreKind_Instrument, "COUNTER", nullptr, false, false},
        {board, eStructureFPGA, eKorvoCoreKind_None, "TX400", nullptr, false, false},
    };
    for (const TCase& c : cases) {
        TComponentStructure component;
        component.Kind = c.Kind;
        component.CoreKind = c.Core;
        component.PartName = QString::fromLatin1(c.Part);
        const TConfiguration* configuration =
            c.Configuration ? c.Project->FindConfigurationByName(QString::fromLatin1(c.Configuration))
                            : nullptr;
        // NoDeviceManager passes an empty pin check, which must lead to a refusal and not to a
        // call through an empty function.
        EXPECT_EQ(
            CanLinkToComponent(component, c.Project, configuration, c.NoDeviceManager ? nullptr : compatible),
            c.Accepted)
            << c.Project->GetProjectFileName().toStdString() << " " << c.Part << " "
            << (c.Configuration ? c.Configuration : "");
    }
}

// Each level of the tree is indented by two spaces in the captions, so one joined string checks
// order, nesting and text together.
TEST_F(StructureEditor, ListsTheHierarchyAndTheSubProjectsWithTheirConfigurations) {
    TProject* board = Board();
    TProject* fpga = Fpga("Blinky.PrjFpg", {{"Small", "TX400"}, {"Bare", ""}});
    const QString pins = File("pins.Constraint");
    const QString spare = File("spare.Constraint");
    fpga->AddSourceDocument(pins);
    fpga->AddSourceDocument(spare);
    // Only pins is listed by a configuration, so it appears one level below "Small", while spare
    // stays directly under the project.
    fpga->FindConfigurationByName("Small")->AddConstraintFile(pins);
    TStructureEditorFrame* editor = Editor();
    EXPECT_EQ(Captions(editor->StructureGrid()).join(u'|').toStdString(),
              "Board.PrjPcb|  Board.SchDoc|    U1 [TX400]|    U2 [TSK3000]|    U3 [TX1000]|Blinky.PrjFpg");
    // "Small" was added before "Bare" yet is listed after it: the grid follows the order the
    // project keeps, not the order of the calls.
    EXPECT_EQ(
        Captions(editor->SubProjectsGrid()).join(u'|').toStdString(),
        "Blinky.PrjFpg|  Bare [No target device]|  Small [TX400]|    pins.Constraint|  spare.Constraint")
        << "configurations in the project's order";

    // Linked, the FPGA project sits under its component and is no root of its own.
    GetDocumentStructure(board)->Components[0]->LinkedSubProjectPath = fpga->GetFullPath();
    // The link was written straight into the structure, so the trees have to be told. No
    // configuration name was set with it, hence "No linked configuration" in the caption.
    editor->Rebuild();
    EXPECT_EQ(
        Captions(editor->StructureGrid()).join(u'|').toStdString(),
        "Board.PrjPcb|  Board.SchDoc|    U1 [TX400]|      Blinky.PrjFpg / No linked configuration|    U2 "
        "[TSK3000]|    U3 [TX1000]");
    // With all three structure preferences off only the projects show.
    editor->ShowComponents = editor->ShowSchematicDocuments = editor->ShowSheetSymbols = false;
    editor->Rebuild();
    // With the sheet and component levels gone, the linked project moves up to hang directly under
    // its owner and loses the configuration part of its caption.
    EXPECT_EQ(Captions(editor->StructureGrid()).join(u'|').toStdString(), "Board.PrjPcb|  Blinky.PrjFpg");
}

// Follows one link through all the places that record it: the component, the structure file, the
// board's list of owned projects and the tree. Unlinking then has to clear each of them.
TEST_F(StructureEditor, AConfigurationLinkedByADragAndUnlinkedAgainWritesTheStructureFile) {
    TProject* board = Board();
    TProject* fpga = Fpga("Blinky.PrjFpg", {{"Small", "TX400"}});
    TStructureEditorFrame* editor = Editor();
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    form->resize(360, 520);
    form->show();
    // The events below are aimed at item rectangles, which are only meaningful once the window is
    // shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QTreeWidget* structure = editor->StructureGrid();
    QTreeWidget* list = editor->SubProjectsGrid();

    // A real drag: pressed on the configuration, let go over U1 of the structure tree.
    QTreeWidgetItem* configuration = Node(list, "Small [TX400]");
    ASSERT_TRUE(configuration);
    // The press alone chooses the node to drag. It must still be remembered after the release,
    // because the drag events that follow are made by hand and no drag loop runs.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(configuration).center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(configuration).center());
    ASSERT_EQ(editor->DragNode(), configuration);
    // Left empty on purpose: the editor has to know what is dragged from DragNode() and not from
    // the mime data.
    QMimeData data;
    // Looks the node up on every call, so that a position is never taken from an item a rebuild
    // has deleted.
    const auto over = [&](const QString& Caption) {
        return structure->visualItemRect(Node(structure, Caption)).center();
    };
    QDragEnterEvent enter(over("U1 [TX400]"), Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(structure->viewport(), &enter);
    // Entering the tree marks all fitting targets at once, not just the node under the pointer. U1
    // is painted because TX400 fits the configuration's device; U3 keeps an empty brush.
    EXPECT_EQ(Node(structure, "U1 [TX400]")->background(0).color(), QColor(0xA6CAF0))
        << "painted as a target";
    EXPECT_EQ(Node(structure, "U3 [TX1000]")->background(0).style(), Qt::NoBrush) << "not pin compatible";
    QDragMoveEvent refused(over("U3 [TX1000]"), Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(structure->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    SaveScreenshot(*form, QStringLiteral("workspace-structure-editor-offscreen"));
    QDropEvent drop(QPointF(over("U1 [TX400]")), Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(structure->viewport(), &drop);

    // This pointer stays good through the link and the unlink, since the compile hook only
    // records. It dangles once the structure is replaced at the end of the test.
    TComponentStructure* u1 = GetDocumentStructure(board)->Components[0].get();
    EXPECT_EQ(u1->LinkedSubProjectPath, fpga->GetFullPath());
    EXPECT_EQ(u1->LinkedConfigurationName, "Small");
    // The linked sub-project is compiled, not the board that owns the component.
    EXPECT_EQ(Compiled, QStringList("Blinky.PrjFpg"));
    const QString structureFile = board->GetFullPath() + "Structure";
    // The file sits beside the project under its full name plus "Structure", here
    // Board.PrjPcbStructure. One link gives one record; trimmed() drops the line end so that only
    // the record is compared.
    EXPECT_EQ(QString::fromUtf8(testing_support::ReadFile(structureFile)).trimmed().toStdString(),
              ("Record=SubProject|Designator=U1|Path=" + fpga->GetFullPath() + "|Configuration=Small")
                  .toStdString());
    EXPECT_EQ(board->OwnedProjects, QStringList(fpga->GetFullPath()));
    EXPECT_TRUE(Node(structure, "Blinky.PrjFpg / Small")) << Captions(structure).join(u'|').toStdString();
    EXPECT_EQ(editor->DragNode(), nullptr) << "forgotten after the drop";

    // From under its component into empty space: unlinked, the item gone from the file.
    editor->BeginDrag(Node(structure, "Blinky.PrjFpg / Small"));
    EXPECT_FALSE(editor->EvaluateStructureDrop(Node(structure, "U2 [TSK3000]")));
    EXPECT_TRUE(editor->EvaluateStructureDrop(nullptr));
    EXPECT_TRUE(editor->StructureGridDragDrop(nullptr));
    EXPECT_TRUE(u1->LinkedSubProjectPath.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(structureFile)) << "no items left to write";
    EXPECT_TRUE(board->OwnedProjects.isEmpty());
    EXPECT_EQ(Captions(structure).join(u'|').toStdString(),
              "Board.PrjPcb|  Board.SchDoc|    U1 [TX400]|    U2 [TSK3000]|    U3 [TX1000]|Blinky.PrjFpg");

    // A node whose structure was compiled anew since is never read.
    QTreeWidgetItem* u2 = Node(structure, "U2 [TSK3000]");
    SetDocumentStructure(board, std::make_unique<TDocumentStructure>());
    EXPECT_EQ(editor->ComponentOf(u2), nullptr);
}

// The second argument of SubProjectsGridDragDrop tells a copy (true) from a move (false). The test
// runs both, then a drop into empty space.
TEST_F(StructureEditor, ConstraintFilesMoveAndCopyBetweenConfigurations) {
    TProject* first = Fpga("First.PrjFpg", {{"Small", "TX400"}, {"Big", "TX400A"}});
    TProject* second = Fpga("Second.PrjFpg", {{"Other", "TX400"}});
    const QString pins = File("pins.Constraint");
    const QString spare = File("spare.Constraint");
    first->AddSourceDocument(pins);
    first->AddSourceDocument(spare);
    first->FindConfigurationByName("Small")->AddConstraintFile(pins);
    TStructureEditorFrame* editor = Editor();
    QTreeWidget* list = editor->SubProjectsGrid();
    // Reads the project's own data and not the tree, giving the file names joined by "|", or an
    // empty string for a configuration that lists none.
    const auto files = [](TProject* Project, const char* Configuration) {
        QStringList names;
        for (const QString& path : Project->FindConfigurationByName(Configuration)->ConstraintFiles)
            names << QFileInfo(path).fileName();
        return names.join(u'|').toStdString();
    };
    // Searches below one configuration only, because after a copy the same caption occurs under
    // several and Node would return the first.
    const auto pinsUnder = [&](const char* Configuration) {
        QTreeWidgetItem* node = Node(list, Configuration);
        for (int i = 0; node && i < node->childCount(); ++i)
            if (node->child(i)->text(0) == "pins.Constraint") return node->child(i);
        // The cast gives both return statements the same type; a plain nullptr would make the
        // lambda's return type ambiguous.
        return static_cast<QTreeWidgetItem*>(nullptr);
    };

    // Moved inside the project.
    ClearModified(first);
    editor->BeginDrag(pinsUnder("Small [TX400]"));
    EXPECT_FALSE(editor->EvaluateSubProjectDrop(Node(list, "Small [TX400]"))) << "onto its own configuration";
    EXPECT_FALSE(editor->EvaluateSubProjectDrop(Node(list, "Second.PrjFpg"))) << "onto a project";
    // The file leaves "Small" for "Big". Both belong to the same project, so it is marked modified
    // and compiled just once.
    EXPECT_TRUE(editor->SubProjectsGridDragDrop(Node(list, "Big [TX400A]"), false));
    EXPECT_EQ(files(first, "Small"), "");
    EXPECT_EQ(files(first, "Big"), "pins.Constraint");
    EXPECT_TRUE(Modified(first));
    EXPECT_EQ(Compiled, QStringList("First.PrjFpg"));

    // Ctrl-copied to another project's configuration: listed in both, only the target
    // marked modified, both compiled.
    ClearModified(first);
    // Both flags are cleared so that the checks below see the effect of the copy alone and not
    // that of the setup or the move.
    ClearModified(second);
    Compiled.clear();
    editor->BeginDrag(pinsUnder("Big [TX400A]"));
    EXPECT_TRUE(editor->SubProjectsGridDragDrop(Node(list, "Other [TX400]"), true));
    EXPECT_EQ(files(first, "Big"), "pins.Constraint");
    EXPECT_EQ(files(second, "Other"), "pins.Constraint");
    EXPECT_TRUE(second->FindDocumentByPath(pins)) << "the target project holds the file";
    EXPECT_FALSE(Modified(first));
    EXPECT_TRUE(Modified(second));
    // The target project is compiled before the source project.
    EXPECT_EQ(Compiled.join(u'|'), "Second.PrjFpg|First.PrjFpg");

    // A file no configuration lists, dragged into empty space, leaves its project.
    editor->BeginDrag(Node(list, "spare.Constraint"));
    EXPECT_TRUE(editor->SubProjectsGridDragDrop(nullptr, false));
    EXPECT_FALSE(first->FindDocumentByPath(spare));
    EXPECT_FALSE(Node(list, "spare.Constraint"));
}

TEST_F(StructureEditor, ARightClickSetsTheMenuContextAndAClickFocusesTheProject) {
    TProject* board = Board();
    TProject* fpga = Fpga("Blinky.PrjFpg", {{"Small", "TX400"}});
    // The board gets the focus first, so that the click at the end has a change of focus to show.
    Workspace.SetFocusedProjectTo(board);
    TStructureEditorFrame* editor = Editor();
    // A snapshot taken while the menu is up. The context exists only for that time, so it cannot
    // be checked after the popup call returns.
    struct TSeen {
        QString Menu;
        TProject* Project;
        TComponentStructure* Component;
        TConfiguration* Configuration;
        TComponentStructure* ProcessesComponent; // the one the menu's processes act on
    };
    // The component the workspace's processes see, read without changing it.
    const auto processesComponent = [] {
        // SetRightClickStructure hands back the previous value, so the only way to read it is to
        // swap in null and put the old value back at once.
        TComponentStructure* component = SetRightClickStructure(nullptr);
        SetRightClickStructure(component);
        return component;
    };
    std::vector<TSeen> seen;
    editor->ShowNamedMenu = [&](const QString& Menu) {
        seen.push_back({Menu, Workspace.GetContextProject(), editor->ContextComponent(),
                        editor->ContextConfiguration(), processesComponent()});
    };
    QTreeWidget* structure = editor->StructureGrid();
    QTreeWidget* list = editor->SubProjectsGrid();
    struct TCase {
        QTreeWidget* Tree;
        const char* Caption; // nullptr: empty space
        const char* Menu;
        TProject* Project;
        // Whether a component or configuration is expected in the context. For U1 the component is
        // set and the context project stays null, although the part belongs to the board; a
        // configuration brings its project along.
        bool Component, Configuration;
    } const cases[] = {
        {structure, "Board.PrjPcb", "MNAtlasdeskMenu_PopupProject", board, false, false},
        {structure, "U1 [TX400]", "MNAtlasdeskMenu_Workspace_Component", nullptr, true, false},
        {structure, nullptr, "MNAtlasdeskMenu_Workspace", nullptr, false, false},
        {list, "Small [TX400]", "MNAtlasdeskMenu_Workspace_Configuration", fpga, false, true},
        {list, "Blinky.PrjFpg", "MNAtlasdeskMenu_PopupProject", fpga, false, false},
    };
    for (const TCase& c : cases) {
        QTreeWidgetItem* node = c.Caption ? Node(c.Tree, c.Caption) : nullptr;
        if (c.Tree == structure)
            editor->StructureGridPopup(node);
        else
            editor->SubProjectsGridPopup(node);
        // Stops the test if no menu was asked for, since back() on an empty vector is undefined.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().Menu, c.Menu) << (c.Caption ? c.Caption : "empty");
        EXPECT_EQ(seen.back().Project, c.Project) << (c.Caption ? c.Caption : "empty");
        EXPECT_EQ(seen.back().Component != nullptr, c.Component);
        EXPECT_EQ(seen.back().Configuration != nullptr, c.Configuration);
        // Two separate holders have to agree: the editor's own context and the component the
        // menu's processes act on.
        EXPECT_EQ(seen.back().ProcessesComponent, seen.back().Component);
        EXPECT_EQ(Workspace.GetContextProject(), nullptr) << "cleared after the menu";
        EXPECT_EQ(editor->ContextComponent(), nullptr);
        EXPECT_EQ(processesComponent(), nullptr);
        EXPECT_EQ(editor->ContextConfiguration(), nullptr);
    }
    // A failing process of the menu leaves no context behind.
    editor->ShowNamedMenu = [](const QString&) { throw std::runtime_error("the process failed"); };
    // The exception has to reach the caller, and the context has to be cleared on the way out as
    // well as on a normal return.
    EXPECT_THROW(editor->SubProjectsGridPopup(Node(list, "Small [TX400]")), std::runtime_error);
    EXPECT_EQ(Workspace.GetContextProject(), nullptr);
    EXPECT_EQ(editor->ContextConfiguration(), nullptr);

    editor->StructureGridClick(Node(structure, "Blinky.PrjFpg"), false);
    EXPECT_EQ(Workspace.GetFocusedProject(), fpga);
}

// Puts a sheet symbol on the structure; where the structure keeps its sheet objects apart,
// they own it and the symbol list only names it.
template <typename TStructure>
void AddSheetSymbol(TStructure& Structure, std::unique_ptr<TSheetSymbolStructure> Symbol) {
    // The check works only because the function is a template: with a dependent type a missing
    // SheetObjects makes the condition false, and the branch not taken is discarded instead of
    // failing to compile.
    if constexpr (requires { Structure.SheetObjects; }) {
        // The raw pointer is taken before the move, which leaves Symbol empty.
        Structure.SheetSymbols.push_back(Symbol.get());
        Structure.SheetObjects.push_back(std::move(Symbol));
    } else {
        Structure.SheetSymbols.push_back(std::move(Symbol));
    }
}

// Clicks are followed through three recorders: files opened, files shown, and the processes run to
// point at an object. ClickPreference decides which of them a single click reaches.
TEST_F(StructureEditor, ComponentsAndSheetSymbolsShowTheirSheetAndArePointedAtThere) {
    TProject* board = Board();
    const QString sheet = File("Board.SchDoc");
    board->AddSourceDocument(sheet);
    TDocumentStructure* top = GetDocumentStructure(board);
    // The probe names a component by this id and not by its designator, so it reappears below as
    // Id=KXQWERTY.
    top->Components[0]->UniqueId = QStringLiteral("KXQWERTY");
    auto symbol = std::make_unique<TSheetSymbolStructure>();
    symbol->Caption = QStringLiteral("S_Filter");
    symbol->Hint = QStringLiteral("S_Filter: Filter.SchDoc");
    symbol->Kind = QStringLiteral("Code Symbol");
    AddSheetSymbol(*top, std::move(symbol));
    TStructureEditorFrame* editor = Editor();
    QStringList probes;
    editor->RunProcess = [&](const QString& Process, const QString& Parameters) {
        probes << Process + u' ' + Parameters;
    };
    QTreeWidget* structure = editor->StructureGrid();
    QTreeWidgetItem* u1 = Node(structure, "U1 [TX400]");
    ASSERT_TRUE(u1) << Captions(structure).join(u'|').toStdString();

    // "Activate" leaves a sheet that is not open alone; "open" opens it and points at the part.
    editor->ClickPreference = 2;
    editor->StructureGridClick(u1, false);
    EXPECT_TRUE(probes.isEmpty());
    EXPECT_TRUE(Env.Client->Opened.isEmpty());
    editor->ClickPreference = 1;
    editor->StructureGridClick(u1, false);
    // An entry is the document kind followed by the path. The structure names the sheet only as
    // Board.SchDoc; what is opened is the full path.
    EXPECT_EQ(Env.Client->Opened, QStringList("SCH " + sheet));
    EXPECT_EQ(Env.Client->Shown, QStringList(sheet)) << "opened and shown";
    EXPECT_EQ(probes, QStringList("SCH:CrossProbeNotify Id=KXQWERTY|Kind=Part"));
    // Only Shown is emptied, so that the next click has to show the sheet again although it is
    // already open.
    Env.Client->Shown.clear();

    // Now open, the sheet is shown for "activate" too; a sheet symbol is named by its caption.
    probes.clear();
    editor->ClickPreference = 2;
    editor->StructureGridClick(u1, false);
    EXPECT_EQ(Env.Client->Shown, QStringList(sheet));
    EXPECT_EQ(probes, QStringList("SCH:CrossProbeNotify Id=KXQWERTY|Kind=Part"));
    QTreeWidgetItem* s1 = Node(structure, "S_Filter");
    ASSERT_TRUE(s1) << Captions(structure).join(u'|').toStdString();
    probes.clear();
    editor->StructureGridClick(s1, false);
    // A symbol has no id to go by, so the probe carries its caption and the sheet's path. The
    // object kind is "Sheet Symbol" even though this symbol's own Kind is "Code Symbol".
    EXPECT_EQ(probes,
              QStringList("SCH:CrossProbeNotify PrimaryId=S_Filter|Kind=NETLISTOBJECT|ObjectKind=Sheet "
                          "Symbol|TargetFilename=" +
                          sheet));
    EXPECT_EQ(editor->NodeHint(s1), "S_Filter: Filter.SchDoc");
    // With clicks doing nothing, only a double click acts.
    probes.clear();
    editor->ClickPreference = 0;
    editor->StructureGridClick(u1, false);
    EXPECT_TRUE(probes.isEmpty());
    editor->StructureGridClick(u1, true);
    EXPECT_EQ(probes.size(), 1);
    // The key acts on the current item, so U1 has to be made current before Space is sent.
    structure->setCurrentItem(u1);
    QTest::keyClick(structure, Qt::Key_Space);
    EXPECT_EQ(probes.size(), 2) << "Space acts as a double click";
    // A component whose structure was compiled anew since is not probed.
    probes.clear();
    // The node u1 is still in the tree, but its component has been freed with the old structure,
    // so even a double click must do nothing.
    SetDocumentStructure(board, std::make_unique<TDocumentStructure>());
    editor->StructureGridClick(u1, true);
    EXPECT_TRUE(probes.isEmpty());
}

TEST_F(StructureEditor, HintsNamePathsOrACaptionThatDoesNotFitAndNodesShowTheirKindsImages) {
    TProject* board = Board();
    const QString sheet = File("Board.SchDoc");
    board->AddSourceDocument(sheet);
    TProject* fpga = Fpga("Blinky.PrjFpg", {{"Small", "TX400"}});
    const QString pins = File("pins.Constraint");
    fpga->AddSourceDocument(pins);
    fpga->FindConfigurationByName("Small")->AddConstraintFile(pins);
    // The hint and the link are set before Editor() builds the trees, so no Rebuild() is needed
    // for them.
    TComponentStructure* u1 = GetDocumentStructure(board)->Components[0].get();
    u1->Hint = QStringLiteral("U1: TX400, bank 2");
    u1->LinkedSubProjectPath = fpga->GetFullPath();
    u1->LinkedConfigurationName = QStringLiteral("Small");
    TStructureEditorFrame* editor = Editor();
    QTreeWidget* structure = editor->StructureGrid();
    QTreeWidget* list = editor->SubProjectsGrid();
    struct TCase {
        QTreeWidget* Tree;
        const char* Caption;
        QString Hint;
    } const cases[] = {
        {structure, "Board.PrjPcb", board->GetFullPath()},
        {structure, "Board.SchDoc", sheet},
        {structure, "U1 [TX400]", "U1: TX400, bank 2"},
        {structure, "Blinky.PrjFpg / Small", fpga->GetFullPath() + " / Small"},
        {list, "pins.Constraint", pins},
    };
    // With path information on, projects, sheets and constraint files give their full path, a
    // linked configuration adds its name to that path, and a component gives its own hint text.
    for (const TCase& c : cases) {
        QTreeWidgetItem* node = Node(c.Tree, c.Caption);
        ASSERT_TRUE(node) << c.Caption;
        EXPECT_EQ(editor->NodeHint(node), c.Hint) << c.Caption;
    }
    // Without path information only a caption cut off by the tree's edge is told.
    editor->PathInformation = false;
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    // The width is fixed so that the long project name is cut off while "Blinky.PrjFpg / Small"
    // still fits; both depend on a real layout.
    form->resize(400, 500);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    const QString longName =
        QStringLiteral("AProjectWithANameSoLongThatItRunsPastTheRightEdgeOfTheTree.PrjFpg");
    Fpga(longName, {});
    editor->Rebuild();
    EXPECT_EQ(editor->NodeHint(Node(structure, "Blinky.PrjFpg / Small")), "");
    EXPECT_EQ(editor->NodeHint(Node(structure, longName)), longName);
    // Renders the icons at one size and compares their pixels, as two icon objects cannot be
    // compared directly.
    const auto image = [&](QTreeWidget* Tree, const char* Caption) {
        return Node(Tree, Caption)->icon(0).pixmap(16, 16).toImage();
    };
    EXPECT_FALSE(image(structure, "Board.PrjPcb").isNull());
    EXPECT_NE(image(structure, "Board.PrjPcb"), image(structure, "Blinky.PrjFpg / Small"))
        << "board and FPGA projects look different";
    EXPECT_NE(image(structure, "Board.SchDoc"), image(list, "pins.Constraint"));
    EXPECT_NE(image(structure, "U1 [TX400]"), image(list, "Small [TX400]"));
}

TEST_F(StructureEditor, TheSectionsKeepTheirSharesAndAnAcceptedConfigurationManagerCompilesAgain) {
    TProject* fpga = Fpga("Blinky.PrjFpg", {{"Small", "TX400"}});
    const QString pins = File("pins.Constraint");
    fpga->AddSourceDocument(pins);
    {
        // The shares are stored at the latest when this editor is destroyed at the end of the
        // block, so the next one has to be created after it and not beside it.
        TStructureEditorFrame first(&Workspace);
        auto* top = first.findChild<TXPSection*>(QStringLiteral("Section_TopStructureGrid"));
        auto* bottom = first.findChild<TXPSection*>(QStringLiteral("Section_StructureBottom"));
        ASSERT_TRUE(top && bottom);
        top->SizeCoef = 0.25;
        bottom->SizeCoef = 0.75;
    }
    {
        TStructureEditorFrame again(&Workspace);
        EXPECT_DOUBLE_EQ(again.findChild<TXPSection*>(QStringLiteral("Section_TopStructureGrid"))->SizeCoef,
                         0.25);
        EXPECT_DOUBLE_EQ(again.findChild<TXPSection*>(QStringLiteral("Section_StructureBottom"))->SizeCoef,
                         0.75);
    }

    TStructureEditorFrame* editor = Editor();
    QTreeWidget* list = editor->SubProjectsGrid();
    bool accept = false;
    QStringList managed;
    // accept is captured by reference, so changing it later changes the answer of the same hook.
    editor->RunConfigurationManager = [&](TProject* Project) {
        managed << Project->GetProjectFileName();
        return accept;
    };
    editor->SubProjectsGridDblClick(Node(list, "Small [TX400]"));
    EXPECT_EQ(managed, QStringList("Blinky.PrjFpg"));
    EXPECT_TRUE(Compiled.isEmpty()) << "cancelled";
    accept = true;
    editor->SubProjectsGridDblClick(Node(list, "Small [TX400]"));
    EXPECT_TRUE(Compiled.isEmpty()) << "never compiled before: no structure file";
    // An empty file is enough: what decides the compile is that the structure file exists, not
    // what it holds.
    testing_support::WriteFile(fpga->GetFullPath() + "Structure", "");
    editor->SubProjectsGridDblClick(Node(list, "Small [TX400]"));
    EXPECT_EQ(Compiled, QStringList("Blinky.PrjFpg"));
    editor->SubProjectsGridDblClick(Node(list, "Blinky.PrjFpg"));
    // The three entries come from the three double clicks on "Small": one cancelled, one accepted
    // without a structure file and one accepted with it.
    EXPECT_EQ(managed.size(), 3) << "a project node does nothing";
    // A constraint file is shown, its project focused.
    editor->SubProjectsGridDblClick(Node(list, "pins.Constraint"));
    EXPECT_EQ(Workspace.GetFocusedProject(), fpga);
    EXPECT_EQ(Env.Client->Opened, QStringList("CONSTRAINT " + pins));
}
