// The Projects panel in the workspace: double clicks focus and open, a right click sets the
// menu context for the named menu and clears it afterwards, also when the menu's process
// failed, and the panel follows the workspace's refreshes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "atlasdesk/panels/DocumentStructure.h"
#include "atlasdesk/panels/PanelOptionsFrame.h"
#include "atlasdesk/panels/StructureEditor.h"
#include "atlasdesk/panels/WorkspaceForm.h"
#include "atlasdesk/projects/ProjectDocument.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/idl/HostServiceInterfacesStubs.h"
#include "rtl/util/RT_ImageList.h"
#include "testing/FileLockHolder.h"
#include "testing/Screenshot.h"
#include "testing/TreeCaptions.h"

using namespace atlasdesk;

namespace {

class ProjectsPanelForm : public project_testing::ProjectTest {
protected:
    // The base class has set up its environment and the Workspace member is built by the time this
    // body runs, so tests can open projects at once.
    ProjectsPanelForm() { SetCurrentWorkspace(&Workspace); }
    // The panel is taken out while the workspace and its projects still exist. After this body the
    // members go in reverse order: first the project documents, then the workspace.
    ~ProjectsPanelForm() override {
        Workspace.SetPanel(1, nullptr);
        SetCurrentWorkspace(nullptr);
    }
    // Making the server document is what adds the project to the workspace. The reference kept in
    // ProjectDocuments holds the project open, so a test closes a project by removing its entry;
    // entries stand in the order of opening.
    TProject* Open(const QString& Name, const QStringList& Documents) {
        const QString path = File(Name, "[Design]\r\nVersion=1.0\r\n");
        ProjectDocuments.push_back(TServerDocument::Make<TProjectDocument>(
            InterfacePtr<IServerModule>(), path, QStringLiteral("PCBPROJECT"), int32_t(eIdProjectBoardLevel),
            false));
        TProject* project = Workspace.FindProjectByPath(path);
        // EXPECT is used because gtest's ASSERT macros return without a value and so do not fit a
        // function that returns one.
        EXPECT_NE(project, nullptr);
        for (const QString& document : Documents)
            EXPECT_TRUE(project->AddSourceDocument(File(document)));
        return project;
    }
    // The view's index of the node with the caption.
    QModelIndex Node(TWorkspaceForm& Form, const QString& Caption) {
        // Compares whole captions without regard to case and takes the first hit in tree order.
        // "Second.PrjPcb" therefore does not find "Second.PrjPcb *", and a category name finds
        // that of the topmost project having it. No hit gives an invalid index.
        const QModelIndexList found = Form.Model().match(Form.Model().index(0, 0), Qt::DisplayRole, Caption,
                                                         1, Qt::MatchRecursive | Qt::MatchFixedString);
        return found.value(0);
    }
    // sendEvent delivers the event within the call, so the menu callback has run, or thrown, when
    // this returns. The node needs a place on screen, so the form has to be shown first.
    void RightClick(TWorkspaceForm& Form, const QModelIndex& Index) {
        QTreeView* tree = Form.MainGrid();
        const QPoint at = tree->visualRect(Index).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree->viewport(), &event);
    }

    // Declared before ProjectDocuments so that it is destroyed after them; closing a project
    // document still needs the workspace.
    TWorkspace Workspace{nullptr};
    std::vector<InterfacePtr<IServerDocument>> ProjectDocuments;
};

} // namespace

TEST_F(ProjectsPanelForm, ARightClickSetsTheContextForTheNamedMenuAndClearsItAfterwards) {
    TProject* first = Open("First.PrjPcb", {"a.SchDoc"});
    TProject* second = Open("Second.PrjPcb", {"b.SchDoc", "c.Constraint"});
    // The focus goes to the first project while every case clicks in the second, so a context
    // taken from the focused project would fail.
    Workspace.SetFocusedProjectTo(first);
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    form->resize(320, 400);
    form->show();
    // visualRect is only useful once the window is laid out, and the clicks below are aimed with
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));

    struct TSeen {
        QString Menu;
        TProject* Project;
        TSourceDocument* Document;
        const TDocumentCategory* Category;
    };
    // The context exists only while the menu is up, so the callback copies it for the checks made
    // after the menu has closed.
    std::vector<TSeen> seen;
    form->ShowNamedMenu = [&](const QString& Menu) {
        seen.push_back(
            {Menu, Workspace.GetContextProject(), Workspace.ContextDocument, Workspace.ContextCategory});
    };
    // Document and Category tell whether that part of the context is set. A document sets no
    // category, a category no document, and a project node neither of them. "Settings" is found in
    // the second project, the only one with a constraint file.
    struct TCase {
        const char* Caption;
        const char* Menu;
        TProject* Project;
        bool Document, Category;
    } const cases[] = {
        {"b.SchDoc", "MNAtlasdeskMenu_DocumentSheet", second, true, false},
        {"Settings", "MNAtlasdeskMenu_Category", second, false, true},
        {"Second.PrjPcb", "MNAtlasdeskMenu_PopupProject", second, false, false},
    };
    for (const TCase& c : cases) {
        const QModelIndex node = Node(*form, c.Caption);
        ASSERT_TRUE(node.isValid()) << c.Caption;
        // Emptied for each case, because the check at the end of the loop wants exactly one code
        // from one right click.
        Env.Client->DocumentNotificationCodes.clear();
        RightClick(*form, node);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().Menu, c.Menu);
        EXPECT_EQ(seen.back().Project, c.Project) << c.Caption;
        EXPECT_EQ(seen.back().Document != nullptr, c.Document) << c.Caption;
        EXPECT_EQ(seen.back().Category != nullptr, c.Category) << c.Caption;
        EXPECT_EQ(Workspace.GetContextProject(), nullptr) << "cleared after the menu";
        EXPECT_EQ(Workspace.ContextDocument, nullptr);
        EXPECT_EQ(Workspace.ContextCategory, nullptr);
        // The vector holds a single element, so a second notification or one with another code
        // fails as well.
        EXPECT_EQ(Env.Client->DocumentNotificationCodes,
                  std::vector<int32_t>(1, int32_t(cDocumentProjectActivating)));
    }
    EXPECT_EQ(seen.back().Category, nullptr);
    SaveScreenshot(*form, QStringLiteral("workspace-projects-panel-offscreen"));

    // A process of the menu that fails still leaves no context behind.
    form->ShowNamedMenu = [&](const QString&) {
        EXPECT_EQ(Workspace.GetContextProject(), second);
        throw std::runtime_error("CloseObject failed");
    };
    // The exception passes through the event delivery up to this line, and the context must be
    // cleared on that way out too.
    EXPECT_THROW(RightClick(*form, Node(*form, "b.SchDoc")), std::runtime_error);
    EXPECT_EQ(Workspace.GetContextProject(), nullptr);
    EXPECT_EQ(Workspace.ContextDocument, nullptr);
}

TEST_F(ProjectsPanelForm, ADoubleClickFocusesTheDocumentsProjectAndOpensIt) {
    TProject* first = Open("First.PrjPcb", {"a.SchDoc"});
    TProject* second = Open("Second.PrjPcb", {"b.SchDoc"});
    // Starts with the other project focused, so that the double click has to move the focus.
    Workspace.SetFocusedProjectTo(first);
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    form->resize(320, 400);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    const QModelIndex node = Node(*form, "b.SchDoc");
    ASSERT_TRUE(node.isValid());
    QTreeView* tree = form->MainGrid();
    int doubleClicks = 0;
    QObject::connect(tree, &QTreeView::doubleClicked, [&] { ++doubleClicks; });
    const QPoint at = tree->visualRect(node).center();
    // A real double click begins with a plain click at the same place, so one is sent first. The
    // counter then shows that the pair gives one doubleClicked signal.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(Workspace.GetFocusedProject(), second);
    EXPECT_TRUE(Env.Client->Opened.join(u'\n').contains("b.SchDoc"))
        << qPrintable(Env.Client->Opened.join(u'\n'));

    // A click on a project node focuses it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualRect(Node(*form, "First.PrjPcb")).center());
    // Back on the first project, which also prepares the next step: Enter has to bring the focus
    // to the second again.
    EXPECT_EQ(Workspace.GetFocusedProject(), first);

    // Enter on a document acts as the double click: the open document is shown.
    Env.Client->Shown.clear();
    // The document is open since the double click, so this time the client is expected to show it,
    // and the check reads Shown instead of Opened.
    tree->setCurrentIndex(Node(*form, "b.SchDoc"));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(Workspace.GetFocusedProject(), second);
    EXPECT_TRUE(Env.Client->Shown.join(u'\n').contains("b.SchDoc"))
        << qPrintable(Env.Client->Shown.join(u'\n'));
}

TEST_F(ProjectsPanelForm, TheWorkspacesRefreshesRebuildThePanelOnceAfterAHold) {
    Open("First.PrjPcb", {"a.SchDoc"});
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    // Taken after the panel exists, as building it may count too; the checks look at the
    // difference only.
    const int32_t before = form->Model().RebuildCount();
    {
        // The inner hold ends first and must not refresh while the outer one lasts. Two requests
        // under two holds come to a single rebuild when the outer one ends.
        TPanelHold hold(Workspace);
        TPanelHold inner(Workspace);
        Workspace.RefreshPanels();
        Workspace.RefreshPanels();
    }
    EXPECT_EQ(form->Model().RebuildCount(), before + 1);
    TProject* added = Open("Second.PrjPcb", {});
    // No RefreshPanels is called here: opening and closing a project have to reach the panel on
    // their own.
    EXPECT_TRUE(form->Model().ProjectNode(added).isValid()) << "opening a project refreshes the panel";
    ProjectDocuments.pop_back(); // closes it
    EXPECT_FALSE(Node(*form, "Second.PrjPcb").isValid());
}

TEST_F(ProjectsPanelForm, AProjectOpenedOrRefilledChangesItsOwnNodesAndKeepsTheRestOfTheTree) {
    TProject* first = Open("First.PrjPcb", {"a.SchDoc"});
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    QTreeView* tree = form->MainGrid();
    // Puts the tree in a state a full rebuild could disturb: a closed project, and a current node
    // inside it.
    tree->collapse(Node(*form, "First.PrjPcb"));
    tree->setCurrentIndex(Node(*form, "a.SchDoc"));
    const int32_t rebuilds = form->Model().RebuildCount();

    // Three kinds of change follow: a project with a document, an empty one, and a document added
    // to an existing one. The rebuild count must stay the same over all of them.
    TProject* second = Open("Second.PrjPcb", {"b.SchDoc"});
    Open("Third.PrjPcb", {});
    second->AddSourceDocument(File("c.SchDoc"));
    EXPECT_EQ(form->Model().RebuildCount(), rebuilds) << "each project's nodes alone";
    const auto captions = [&] { return testing_support::TreeCaptions(form->Model()).join(u'\n'); };
    const QString added = captions();
    // An empty project gets one placeholder row in place of its categories.
    EXPECT_EQ(added, "First.PrjPcb\n  Source Documents\n    a.SchDoc\n"
                     "Second.PrjPcb\n  Source Documents\n    b.SchDoc\n    c.SchDoc\n"
                     "Third.PrjPcb\n  No Documents Added");
    EXPECT_FALSE(tree->isExpanded(Node(*form, "First.PrjPcb"))) << "the user's collapse stays";
    EXPECT_TRUE(tree->isExpanded(Node(*form, "Second.PrjPcb")))
        << "a new project opens as a rebuild opens it";
    EXPECT_EQ(tree->currentIndex(), Node(*form, "a.SchDoc"));
    // One node for the new document, and the way back from that node to its project, show that
    // lookups by path work for nodes added without a rebuild.
    ASSERT_EQ(form->Model().DocumentNodes(File("c.SchDoc")).size(), 1);
    EXPECT_EQ(form->Model().OwningProjectOf(form->Model().DocumentNodes(File("c.SchDoc")).value(0)), second);

    // The refilled project keeps its place and its open categories.
    const auto secondSources = [&] { return form->Model().index(0, 0, form->Model().ProjectNode(second)); };
    // The lambda looks the category up anew on each use, since an index taken before the refill
    // may no longer be valid after it.
    tree->collapse(secondSources());
    tree->setCurrentIndex(Node(*form, "b.SchDoc"));
    second->AddSourceDocument(File("d.SchDoc"));
    EXPECT_EQ(form->Model().RebuildCount(), rebuilds);
    EXPECT_EQ(tree->currentIndex(), Node(*form, "b.SchDoc"));
    EXPECT_FALSE(tree->isExpanded(secondSources())) << "a closed category is not new";
    // Refilling must not move the project to the end: the third project was opened later and still
    // comes after it.
    EXPECT_EQ(form->Model().ProjectNode(second).row(), 1);
    EXPECT_EQ(form->Model().ProjectNode(first).row(), 0);
    // Forces the full rebuild that the steps above avoided, to compare its result with theirs.
    Workspace.RefreshPanels();
    EXPECT_EQ(form->Model().RebuildCount(), rebuilds + 1);
    // The expected text is the earlier one with d.SchDoc put in after c.SchDoc. That name occurs
    // once in it, so replace changes one place; the copy is needed because replace works in place.
    EXPECT_EQ(captions(), QString(added).replace("c.SchDoc", "c.SchDoc\n    d.SchDoc"))
        << "as a rebuild makes it";
}

TEST_F(ProjectsPanelForm, TheProjectListNamesTheShownProjectsInOrderWithTheFocusedOneCurrent) {
    TProject* first = Open("First.PrjPcb", {});
    TProject* hidden = Open("Hidden.PrjPcb", {});
    TProject* third = Open("Third.PrjPcb", {});
    // The middle one of the three is hidden, so Third has row 1 in the list although it was opened
    // as the third project.
    hidden->Hidden = true;
    Workspace.SetFocusedProjectTo(third);
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    form->RefreshWorkspace();
    auto* list = form->findChild<QComboBox*>(QStringLiteral("ProjectList"));
    ASSERT_NE(list, nullptr);
    QStringList names, paths;
    for (int i = 0; i < list->count(); ++i) {
        // A row shows the file name and carries the full path as its data. Rows leave hidden
        // projects out, so the row number alone does not tell which project is meant.
        names << list->itemText(i);
        paths << list->itemData(i).toString();
    }
    EXPECT_EQ(names, QStringList({"First.PrjPcb", "Third.PrjPcb"}));
    EXPECT_EQ(paths, QStringList({first->GetFullPath(), third->GetFullPath()}));
    EXPECT_EQ(list->currentText(), "Third.PrjPcb");
    // Emits the signal a user's choice would send. Row 0 is the first project, while the third has
    // the focus until now.
    list->activated(0);
    EXPECT_EQ(Workspace.GetFocusedProject(), first);
}

TEST_F(ProjectsPanelForm, DropsOnTheViewMoveDocumentsAndReorderProjects) {
    TProject* first = Open("First.PrjPcb", {"a.SchDoc", "b.SchDoc"});
    TProject* second = Open("Second.PrjPcb", {"c.SchDoc"});
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    form->resize(320, 400);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QTreeView* tree = form->MainGrid();
    // Drags as the view gets them: the dragged node's data from the model, at a node's place.
    auto drop = [&](const QString& Dragged, const QString& Onto, Qt::KeyboardModifiers Modifiers = {}) {
        // Looked up on each call, since an earlier drop may have rebuilt the tree and left older
        // indexes invalid.
        const QModelIndex source = Node(*form, Dragged);
        // The events carry only a pointer to the data, so this owner has to live until both have
        // been delivered.
        std::unique_ptr<QMimeData> data(form->Model().mimeData({source}));
        const QPointF at = tree->visualRect(Node(*form, Onto)).center();
        // The enter makes the view the drag's target, as a real drag does.
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton,
                              Modifiers);
        QCoreApplication::sendEvent(tree->viewport(), &enter);
        // Read from the enter event, so the lambda tells whether the view takes the drag at that
        // node. The drop is sent in either case.
        const bool accepted = enter.isAccepted();
        QDropEvent event(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Modifiers);
        QCoreApplication::sendEvent(tree->viewport(), &event);
        return accepted;
    };
    auto names = [&](TProject* Project) {
        QStringList list;
        for (TSourceDocument* document : Project->LogicalDocuments())
            list << document->FileName();
        return list;
    };
    // From a, b the drop of b onto a gives b, a: the dragged document takes the place of the one
    // it is dropped on.
    EXPECT_TRUE(drop("b.SchDoc", "a.SchDoc"));
    EXPECT_EQ(names(first), (QStringList{"b.SchDoc", "a.SchDoc"})) << "reordered inside the project";
    // The target c is the only and so the last document of its project. The dragged one goes after
    // it, giving c, a, and leaves the first project with b alone.
    EXPECT_TRUE(drop("a.SchDoc", "c.SchDoc"));
    EXPECT_EQ(names(first), QStringList{"b.SchDoc"});
    EXPECT_EQ(names(second), (QStringList{"c.SchDoc", "a.SchDoc"})) << "onto the last document: appended";
    EXPECT_TRUE(Node(*form, "a.SchDoc").isValid()) << "the panel was rebuilt";
    // Dropped on a project node instead of a document, the copy becomes that project's first
    // document.
    EXPECT_TRUE(drop("b.SchDoc", "Second.PrjPcb", Qt::ControlModifier));
    EXPECT_EQ(names(first), QStringList{"b.SchDoc"}) << "a copy keeps the original";
    EXPECT_EQ(names(second).first(), "b.SchDoc");
    EXPECT_FALSE(drop("c.SchDoc", "c.SchDoc")) << "onto itself";

    EXPECT_TRUE(drop("Second.PrjPcb", "First.PrjPcb"));
    // The workspace's list holds one entry besides the two projects opened here, which therefore
    // have places 1 and 2. Second takes the place of First, and First follows it.
    ASSERT_EQ(Workspace.ProjectList().size(), 3u);
    EXPECT_EQ(Workspace.ProjectList()[1], second);
    EXPECT_EQ(Workspace.ProjectList()[2], first);
    SaveScreenshot(*form, QStringLiteral("workspace-projects-drop-offscreen"));
}

TEST_F(ProjectsPanelForm, TheWorkspaceListOffersTheRecentWorkspacesAndOpensTheOneChosen) {
    // Empties the stored list first, so that entries left from elsewhere do not count among the
    // rows checked below.
    for (const QString& path : RecentDocuments(eRecentWorkspaces))
        RemoveRecentDocument(eRecentWorkspaces, path);
    // Only files that exist are listed.
    for (int i = 12; i >= 1; --i)
        AddRecentDocument(
            eRecentWorkspaces,
            testing_support::WriteFile(Folder + QStringLiteral("/W%1.DsnWrk").arg(i), "[Design]\r\n"));
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    QStringList posted;
    // Takes the place of the host's process launcher and records what would be run, so choosing a
    // row opens nothing here.
    form->PostProcess = [&](const QString& Process, const QString& Parameters) {
        posted << Process + u' ' + Parameters;
    };
    form->RefreshWorkspace();
    QComboBox* list = form->WorkspaceList();
    // The files were added from W12 down to W1 and the latest comes first. W1 to W9 fill the nine
    // rows, and W10 to W12 are left out.
    ASSERT_EQ(list->count(), 9) << "entries 1 to 9";
    EXPECT_EQ(list->itemText(0), "W1.DsnWrk");
    EXPECT_EQ(list->itemText(8), "W9.DsnWrk");
    EXPECT_TRUE(posted.isEmpty()) << "filling the list chooses nothing";
    // Rows count from 0 and the process's Index from 1, so row 1 asks for Index=2.
    list->activated(1);
    EXPECT_EQ(posted, QStringList("Atlasdesk:OpenObject ObjectKind=RecentWorkspace|Index=2"));

    // Each refresh shows the workspace's own text again, with no row chosen, and follows the
    // recent list, whatever was shown before it.
    const auto captions = [list] {
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->itemText(i) + u' ' + QFileInfo(list->itemData(i).toString()).fileName();
        return shown;
    };
    const QStringList before = captions();
    // Chosen is the row selected before the refresh, with -1 for none. NewRecent adds a workspace
    // to the recent list first, so both starting states are tried with an unchanged and with a
    // changed list.
    const struct {
        int Chosen;
        bool NewRecent;
    } cases[] = {{-1, false}, {2, false}, {-1, true}, {4, true}};
    for (const auto& c : cases) {
        list->setCurrentIndex(c.Chosen);
        QString first = QStringLiteral("W1.DsnWrk");
        if (c.NewRecent) {
            // Chosen serves to make the file name unique: the two cases give N-1.DsnWrk and
            // N4.DsnWrk.
            first = QStringLiteral("N%1.DsnWrk").arg(c.Chosen);
            AddRecentDocument(eRecentWorkspaces,
                              testing_support::WriteFile(Folder + u'/' + first, "[Design]\r\n"));
        }
        form->RefreshWorkspace();
        // No row may stay chosen, as the text in the edit is the workspace's own name and not one
        // of the recent entries. This workspace has no file, hence "(none)".
        EXPECT_EQ(list->currentIndex(), -1) << c.Chosen;
        EXPECT_EQ(list->currentText(), "(none)") << c.Chosen;
        // A new entry comes in at the top and pushes the last one out, so the count stays at nine.
        ASSERT_EQ(list->count(), 9) << c.Chosen;
        EXPECT_EQ(list->itemText(0), first) << c.Chosen;
        EXPECT_EQ(QFileInfo(list->itemData(0).toString()).fileName(), first) << c.Chosen;
        if (!c.NewRecent && c.Chosen < 0) {
            EXPECT_EQ(captions(), before);
        }
    }

    // A shorter list loses its last rows; the edit goes straight to the workspace's text,
    // never through an empty one, and a refresh that changes nothing leaves it alone.
    const QStringList shownBefore = RecentDocuments(eRecentWorkspaces);
    // Keeps the three latest entries, which are N4, N-1 and W1 after the cases above. The loop
    // walks the list read before, so removing entries does not shift its indexes.
    for (qsizetype i = 3; i < shownBefore.size(); ++i)
        RemoveRecentDocument(eRecentWorkspaces, shownBefore[i]);
    // Gives the refresh a text it has to replace. It is set before the signal is connected and so
    // is not recorded among the edits.
    list->setEditText(QStringLiteral("typed"));
    QStringList edits;
    // Records each text the edit passes through. One single "(none)" shows that rebuilding the
    // rows did not clear the edit or put a row's caption in it on the way.
    QObject::connect(list->lineEdit(), &QLineEdit::textChanged, list,
                     [&](const QString& Text) { edits << Text; });
    form->RefreshWorkspace();
    ASSERT_EQ(list->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->itemText(i), QFileInfo(shownBefore[i]).fileName()) << i;
        EXPECT_EQ(list->itemData(i).toString(), shownBefore[i]) << i;
    }
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(edits, QStringList("(none)"));
    edits.clear();
    // The edit already holds the right text, so this refresh must not send textChanged; setting it
    // again could disturb someone who is typing.
    form->RefreshWorkspace();
    EXPECT_TRUE(edits.isEmpty()) << edits.join(u'|').toStdString();
    // The one entry is from the row activated above; none of the refreshes since then has added
    // another.
    EXPECT_TRUE(posted.size() == 1) << "refreshing chooses nothing";
}

TEST_F(ProjectsPanelForm, TheSettingsDropDownStoresAndAppliesAChange) {
    Open("First.PrjPcb", {"b.SchDoc", "a.SchDoc"});
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    TProjectPanelOptionsFrame* options = form->OptionsFrame();
    ASSERT_TRUE(options);
    // Fills the controls from the panel's settings first, so that changing one control below
    // stores the others unchanged.
    options->Load(form->Model().Settings());
    EXPECT_TRUE(Node(*form, "Source Documents").isValid());
    // The combo's rows follow the values of the grouping enumeration, which is why the value
    // serves as the row. Setting it sends the same change signal as a user's choice.
    options->findChild<QComboBox*>("Combo_Grouping")->setCurrentIndex(int(eGroupNone));
    EXPECT_FALSE(Node(*form, "Source Documents").isValid()) << "applied at once";
    // Load reads the stored settings anew, so this checks what was saved, apart from what the
    // panel shows.
    EXPECT_EQ(TProjectsPanelSettings::Load().Grouping, eGroupNone) << "stored";
    options->findChild<QCheckBox*>("Check_ShowStatus")->setChecked(false);
    EXPECT_TRUE(form->MainGrid()->isColumnHidden(eColumnStatus));
    EXPECT_FALSE(TProjectsPanelSettings::Load().ShowStatus);
    // Loading the controls by program changes nothing.
    TProjectsPanelSettings other;
    // These settings are the defaults, not the ones in use. Had filling the controls counted as a
    // change, the stored grouping would have been replaced by the default.
    options->Load(other);
    EXPECT_EQ(TProjectsPanelSettings::Load().Grouping, eGroupNone);
}

TEST_F(ProjectsPanelForm, ARebuildKeepsWhatWasOpenAndTheCurrentNode) {
    Open("First.PrjPcb", {"a.SchDoc", "c.Constraint"});
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    QTreeView* tree = form->MainGrid();
    const QModelIndex settings = Node(*form, "Settings");
    ASSERT_TRUE(settings.isValid());
    EXPECT_FALSE(tree->isExpanded(settings)) << "closed by default";
    // The category is closed by default, so finding it open after the rebuild shows that its state
    // was kept and not just set up again.
    tree->expand(settings);
    tree->collapse(Node(*form, "Source Documents"));
    tree->setCurrentIndex(Node(*form, "a.SchDoc"));
    form->RefreshWorkspace();
    // Each node is looked up again, because the indexes from before the rebuild point at rows that
    // are gone.
    EXPECT_TRUE(tree->isExpanded(Node(*form, "Settings")));
    EXPECT_FALSE(tree->isExpanded(Node(*form, "Source Documents")));
    EXPECT_EQ(tree->currentIndex(), Node(*form, "a.SchDoc"));
    // A project new to the tree opens as the preference says.
    TProject* second = Open("Second.PrjPcb", {"b.SchDoc"});
    form->RefreshWorkspace();
    EXPECT_TRUE(tree->isExpanded(Node(*form, "Second.PrjPcb")));

    // A project closed by hand stays closed when it gets the modified mark and a document;
    // the selection stays on its row.
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->collapse(Node(*form, "Second.PrjPcb"));
    tree->selectionModel()->select(Node(*form, "Second.PrjPcb"),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // An open document with the project's own path and Modified set is what gives the project its
    // mark at the next refresh.
    Env.Client->OpenDocument("PCBPROJECT", second->GetFullPath());
    Env.Client->Documents.back()->Modified = true;
    EXPECT_TRUE(second->AddSourceDocument(File("d.SchDoc")));
    form->RefreshWorkspace();
    // The caption now ends in " *", so it no longer equals the one the tree state was taken under.
    // State and selection must still find the row.
    const QModelIndex marked = Node(*form, "Second.PrjPcb *");
    ASSERT_TRUE(marked.isValid()) << "the mark shows";
    EXPECT_FALSE(tree->isExpanded(marked));
    EXPECT_TRUE(tree->selectionModel()->isSelected(marked));
    EXPECT_TRUE(tree->isExpanded(Node(*form, "Settings"))) << "the other project as it was";
    // Opened again, it stays open when the mark goes.
    tree->expand(marked);
    Env.Client->Documents.back()->Modified = false;
    form->RefreshWorkspace();
    EXPECT_TRUE(tree->isExpanded(Node(*form, "Second.PrjPcb")));
    EXPECT_TRUE(Node(*form, "d.SchDoc").isValid());
}

TEST_F(ProjectsPanelForm, TheCompileButtonCompilesEveryProjectAndTheStructureViewShowsTheCompiledStructure) {
    TProject* first = Open("First.PrjPcb", {"a.SchDoc"});
    TProject* second = Open("Second.PrjPcb", {"b.SchDoc"});
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    form->resize(320, 400);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->ShowStructureEditor(true);
    QTreeWidget* structure = form->StructureEditor()->StructureGrid();
    // Before the first compile the structure view has a row for each project and nothing below it.
    EXPECT_EQ(testing_support::TreeCaptions(structure).join(u'|'), "First.PrjPcb|Second.PrjPcb");

    // The compile leaves each project its structure; the view shows them after the one rebuild.
    QStringList compiled;
    // Plays the part of the editor's compiler: it picks the document requests with code 0 out of
    // the broadcasts, ignores the others, and finds the project by the path of the request's
    // server document.
    Env.Client->OnBroadcast = [&](const InterfacePtr<INotification>& Notification) {
        InterfacePtr<IDocumentRequest> request;
        if (!Supports(Notification.Get(), request) || request->GetCode() != 0) return;
        for (TProject* project : {first, second})
            if (request->GetServerDocument() &&
                request->GetServerDocument()->GetFileName() == project->GetFullPath()) {
                compiled << project->GetProjectFileName();
                // Each project gets a structure of a single sheet. SetDocumentStructure takes over
                // the ownership, and the calls with null further down release it.
                auto top = std::make_unique<TDocumentStructure>();
                top->FileName = project == first ? QStringLiteral("a.SchDoc") : QStringLiteral("b.SchDoc");
                top->ProjectPath = project->GetFullPath();
                SetDocumentStructure(project, std::move(top));
            }
    };
    const int32_t before = form->Model().RebuildCount();
    auto* update = form->findChild<QAbstractButton*>(QStringLiteral("btnUpdate"));
    ASSERT_TRUE(update);
    QTest::mouseClick(update, Qt::LeftButton, {}, QPoint(5, update->height() / 2));
    // Removed once the compile is done, so that later broadcasts do not add to the list or set new
    // structures.
    Env.Client->OnBroadcast = nullptr;
    EXPECT_EQ(compiled, (QStringList{"First.PrjPcb", "Second.PrjPcb"}));
    // Two projects are compiled, and the panel is rebuilt after the last of them instead of after
    // each.
    EXPECT_EQ(form->Model().RebuildCount(), before + 1) << "one rebuild for all the compiles";
    EXPECT_EQ(testing_support::TreeCaptions(structure).join(u'|'),
              "First.PrjPcb|  a.SchDoc|Second.PrjPcb|  b.SchDoc");

    // Without the document structure in the file view, a compile rebuilds the structure view only.
    TProjectsPanelSettings settings = form->Model().Settings();
    settings.ShowDocumentStructure = false;
    // Written straight into the model and not through ApplySettings; the count to compare with is
    // read afterwards.
    form->Model().Settings() = settings;
    // Taking one structure away gives the structure view a visible change while the file view's
    // rebuild count must stand still.
    SetDocumentStructure(second, nullptr);
    const int32_t now = form->Model().RebuildCount();
    form->ProjectCompiled();
    EXPECT_EQ(form->Model().RebuildCount(), now);
    EXPECT_EQ(testing_support::TreeCaptions(structure).join(u'|'), "First.PrjPcb|  a.SchDoc|Second.PrjPcb");
    // Both structures are dropped before the projects go away. For the second one this repeats the
    // call above, and setting null again is allowed.
    for (TProject* project : {first, second})
        SetDocumentStructure(project, nullptr);

    // The map button: the map when one is installed, else said to be missing.
    auto* map = form->findChild<QAbstractButton*>(QStringLiteral("btnMap"));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->toolTip(), "FPGA Workspace Map");
    // No map handler is set yet, so the click has to end in a message, which the test environment
    // collects in Boxes.
    map->click();
    EXPECT_TRUE(Boxes().join(u'\n').contains("The FPGA Workspace Map is not part of this installation."))
        << Boxes().join(u'\n').toStdString();
    int maps = 0;
    // With a handler set, the click calls it once.
    form->ShowWorkspaceMap = [&] { ++maps; };
    map->click();
    EXPECT_EQ(maps, 1);
}

namespace {

// The host's preview hint as the panel drives it.
class TRecordedPreview : public TInterfacedObject<IDocumentPreviewHintStub> {
public:
    void ActivateDocumentPreview(const QString& Path, const TPoint& At, int32_t Gap) override {
        // Only the file name is recorded, as the test's folder differs between runs. Position and
        // gap are kept because the test checks them.
        Calls << QStringLiteral("preview %1 at %2,%3 gap %4")
                     .arg(QFileInfo(Path).fileName())
                     .arg(At.X)
                     .arg(At.Y)
                     .arg(Gap);
    }
    void ActivateDocumentChooser(const QString& Path, const TPoint&) override {
        Calls << QStringLiteral("chooser ") + QFileInfo(Path).fileName();
    }
    // The two ways to end a preview are told apart by word: "hide" for an immediate end,
    // "deactivate" for the other.
    void DeActivate(bool Immediate) override { Calls << (Immediate ? "hide" : "deactivate"); }
    QStringList Calls;
};

} // namespace

TEST_F(ProjectsPanelForm, AProjectsOrDocumentsImageShowsItsPreviewWhenTheHostPreviewsThatKind) {
    Open("First.PrjPcb", {"a.SchDoc"});
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    form->resize(320, 400);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    InterfacePtr<TRecordedPreview> preview(new TRecordedPreview);
    form->PreviewHint = [&] { return InterfacePtr<IDocumentPreviewHint>(preview.Get()); };
    bool projects = true, documents = true;
    // The form asks separately for projects and for documents, so the two flags can switch one
    // kind off and leave the other on.
    form->PreviewEnabled = [&](bool ForProject) { return ForProject ? projects : documents; };
    QTreeView* tree = form->MainGrid();
    // Points 10 pixels into the cell, where the node's picture is; the next lambda points 40
    // pixels in, over its text. Both use the middle of the row's height.
    const auto image = [&](const QString& Caption) {
        const QRect cell = tree->visualRect(Node(*form, Caption));
        return QPoint(cell.left() + 10, cell.center().y());
    };
    const auto caption = [&](const QString& Caption) {
        const QRect cell = tree->visualRect(Node(*form, Caption));
        return QPoint(cell.left() + 40, cell.center().y());
    };

    // Over a document's image: its preview, 5 pixels left of and above the mouse.
    const QPoint at = image("a.SchDoc");
    const QPoint global = tree->viewport()->mapToGlobal(at);
    // Calls the handler itself with a point in the viewport's coordinates. The hint gets screen
    // coordinates, hence the mapped point used in the check.
    form->MainGridMouseMove(at);
    EXPECT_EQ(
        preview->Calls,
        (QStringList{
            "deactivate",
            QStringLiteral("preview a.SchDoc at %1,%2 gap 30").arg(global.x() - 5).arg(global.y() - 5)}));
    // One pixel further is still the same picture, so the running preview is neither ended nor
    // started again and the two calls stay the only ones.
    form->MainGridMouseMove(at + QPoint(1, 0));
    EXPECT_EQ(preview->Calls.size(), 2) << "the same node keeps its preview";
    form->MainGridMouseMove(caption("a.SchDoc"));
    EXPECT_EQ(preview->Calls.last(), "hide") << "the caption shows the hint instead";

    // A project's image chooses among its documents; a kind the host does not preview shows none.
    preview->Calls.clear();
    // The preview that was shown before is ended first, then the chooser opens for the project.
    form->MainGridMouseMove(image("First.PrjPcb"));
    EXPECT_EQ(preview->Calls, (QStringList{"deactivate", "chooser First.PrjPcb"}));
    // Sent as real mouse events this time, since the press has to reach the form through the view.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, caption("First.PrjPcb"));
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, caption("First.PrjPcb"));
    EXPECT_EQ(preview->Calls.last(), "hide") << "a press hides the preview";
    preview->Calls.clear();
    documents = false;
    // With documents switched off there is not even a "deactivate" call, and no path is kept as
    // the one being previewed.
    form->MainGridMouseMove(image("a.SchDoc"));
    EXPECT_TRUE(preview->Calls.isEmpty());
    EXPECT_TRUE(form->PreviewPath().isEmpty());
}

// The status column of an open document: locked by another process when another holds its
// lock file, locked by self when the document holds its file (its own word is taken then).
TEST_F(ProjectsPanelForm, TheStatusColumnTellsWhoHoldsAnOpenDocumentsLock) {
    Open("First.PrjPcb", {"a.SchDoc", "b.SchDoc"});
    const QString a = Folder + "/a.SchDoc", b = Folder + "/b.SchDoc";
    // Holds the lock files of both documents, so the two rows can differ only through what the
    // open documents say themselves.
    testing_support::TFileLockHolder other({a, b});
    ASSERT_TRUE(other.Holds());
    for (const QString& path : {a, b}) {
        Env.Client->OpenDocument(QStringLiteral("SCH"), path);
        Env.Client->Documents.back()->Shown = true;
        // Only b claims to hold its file. Both lock files look the same from outside, so b's own
        // answer must win and a must count as locked by another.
        Env.Client->Documents.back()->Owns = path == b;
    }
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    // The documents were opened in the fake client before the panel was made; the refresh has the
    // rows read their status from it.
    Workspace.RefreshPanels();
    const auto status = [&](const QString& Caption) {
        // Goes from the main column's node to the same row's cell in the status column.
        return Node(*form, Caption).siblingAtColumn(eColumnStatus).data().toString();
    };
    EXPECT_EQ(status("a.SchDoc"), "21 Visible and locked by other");
    EXPECT_EQ(status("b.SchDoc"), "22 Visible and locked by self");
}

TEST_F(ProjectsPanelForm, HintsTellStatusImagesAndPathsOrACaptionTheColumnCutsOff) {
    TProject* first = Open("First.PrjPcb", {"a.SchDoc"});
    // Has to be wider than the main column of a panel 320 pixels wide; the last check depends on
    // its caption being cut off.
    const QString longName = QStringLiteral("a_sheet_whose_name_is_far_too_long_for_the_column.SchDoc");
    first->AddSourceDocument(File(longName));
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    form->resize(320, 400);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    const auto hint = [&](const QString& Caption, int Column) {
        return form->MainGridHint(Node(*form, Caption).siblingAtColumn(Column));
    };
    // With path information on, the hint is the node's full path whether or not the caption fits.
    EXPECT_EQ(hint("a.SchDoc", eColumnMain), first->FindDocumentByPath(Folder + "/a.SchDoc")->FullPath());
    EXPECT_EQ(hint("First.PrjPcb", eColumnMain), first->GetFullPath());
    EXPECT_EQ(hint("Source Documents", eColumnMain), "") << "categories have no path";
    // The document belongs to the project but no editor has opened it, and the status hint puts
    // that in words. A category has no status and so no hint.
    EXPECT_EQ(hint("a.SchDoc", eColumnStatus), "Not Open");
    EXPECT_EQ(hint("Source Documents", eColumnStatus), "");

    TProjectsPanelSettings settings = form->Model().Settings();
    settings.PathInformation = false;
    form->ApplySettings(settings);
    // Without path information only a caption that is cut off needs a hint. "a.SchDoc" fits and
    // gets none, while the long name gets its own full text.
    EXPECT_EQ(hint("a.SchDoc", eColumnMain), "");
    EXPECT_EQ(hint(longName, eColumnMain), longName);
}

TEST_F(ProjectsPanelForm, ANarrowPanelPutsTheStructureEditorButtonUnderTheFileViewButton) {
    Open("First.PrjPcb", {"a.SchDoc"});
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    EXPECT_EQ(form->WorkspaceList()->currentText(), "(none)")
        << "a panel made after the workspace opened names it before any refresh";
    form->resize(360, 400);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    auto* file = form->findChild<QWidget*>(QStringLiteral("Radio_File"));
    auto* structure = form->findChild<QWidget*>(QStringLiteral("Radio_Structure"));
    // The layout runs from the event loop, so the positions are read after a short wait. The same
    // goes for the resizes below.
    QTest::qWait(20);
    EXPECT_EQ(structure->y(), file->y());
    // Measured in the form's coordinates, since the tree may sit inside other widgets and its own
    // y would not be comparable.
    const int treeTop = form->MainGrid()->mapTo(form, QPoint(0, 0)).y();
    form->resize(150, 400);
    QTest::qWait(20);
    // At 150 pixels the two buttons no longer fit side by side. The second moves below the first
    // and lines up with its left edge.
    EXPECT_GT(structure->y(), file->y());
    EXPECT_EQ(structure->x(), file->x());
    EXPECT_GT(form->MainGrid()->mapTo(form, QPoint(0, 0)).y(), treeTop) << "the trees move down";
    SaveScreenshot(*form, QStringLiteral("workspace-projects-panel-narrow"));
    // Widening must undo the change completely, down to the tree's earlier top, and not just put
    // the buttons back in one row.
    form->resize(360, 400);
    QTest::qWait(20);
    EXPECT_EQ(structure->y(), file->y());
    EXPECT_EQ(form->MainGrid()->mapTo(form, QPoint(0, 0)).y(), treeTop);
}

TEST_F(ProjectsPanelForm, NodesShowTheirKindsPicturesAndAnImplicitSheetTheDeviceSheetOne) {
    TProject* first = Open("First.PrjPcb", {"a.SchDoc", "b.PcbDoc", "c.SchDoc"});
    TSourceDocument* implicit = first->FindDocumentByPath(Folder + "/c.SchDoc");
    ASSERT_TRUE(implicit);
    // Held by the project without a line of its own.
    ASSERT_TRUE(first->LogicalDocumentList().Remove(implicit));
    // The document leaves the listed ones first and is then added as implicit, so it belongs to
    // the project in one of the two ways and not in both.
    first->LogicalDocumentList().AddImplicitDocument(implicit);
    ASSERT_TRUE(first->LogicalDocumentList().IsImplicitDocument(implicit));
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    form->RefreshWorkspace();
    auto* delegate = dynamic_cast<TProjectsCellDelegate*>(form->MainGrid()->itemDelegate());
    ASSERT_TRUE(delegate);
    const auto image = [&](const QString& Caption) {
        // Turned into an image because QImage compares by content, which QPixmap offers no
        // operator for.
        return delegate->NodeImage(Node(*form, Caption)).toImage();
    };
    EXPECT_FALSE(image("First.PrjPcb").isNull());
    EXPECT_NE(image("a.SchDoc"), image("b.PcbDoc"));
    EXPECT_NE(image("a.SchDoc"), image("First.PrjPcb"));
    // QImage treats pictures in different formats as unequal, so the expected one is converted to
    // the format of the drawn one first.
    EXPECT_EQ(image("c.SchDoc"),
              MainImageList()->Image(cImageIndex_DeviceSheet).convertToFormat(image("c.SchDoc").format()));
    EXPECT_NE(image("c.SchDoc"), image("a.SchDoc"));
}

TEST_F(ProjectsPanelForm, ASortPreferenceChangedThroughItsSetterSortsThePanelAgainOnce) {
    Open("First.PrjPcb", {"b.SchDoc", "a.SchDoc"});
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    TWorkspacePreferences& preferences = WorkspacePreferences();
    // Ordering by place is switched off before sorting by name is switched on, leaving the name as
    // the sort in force.
    preferences.SetSortByOrder(false);
    preferences.SetSortByName(true);
    // No refresh is called: the preference's setter alone has to bring the new sort into the
    // panel's settings.
    EXPECT_EQ(form->Model().Settings().Sort, eSortByName);
    const int32_t rebuilds = form->Model().RebuildCount();
    preferences.SetSortByName(true);
    EXPECT_EQ(form->Model().RebuildCount(), rebuilds) << "an unchanged value does nothing";
    // A real change rebuilds. The check asks for more than before and does not fix the number.
    preferences.SetSortByName(false);
    EXPECT_GT(form->Model().RebuildCount(), rebuilds);
}

namespace workspace_form_test {

// Every row of the panel's tree as the view has it: caption, image, status and whether it is
// open, indented by depth, and the current row's caption last.
QStringList Shown(TWorkspaceForm& Form, const QModelIndex& Parent = {}, int Depth = 0) {
    // Works down the tree by calling itself with each row as parent. Two panels over the same
    // workspace can then be compared as plain lists, and a mismatch shows the row that differs.
    QStringList rows;
    QAbstractItemModel& model = Form.Model();
    for (int row = 0; row < model.rowCount(Parent); ++row) {
        const QModelIndex index = model.index(row, 0, Parent);
        // Each level adds two blanks, so a document below a category below a project starts with
        // four.
        rows << QStringLiteral("%1%2 [%3] %4%5")
                    .arg(QString(Depth * 2, u' '), index.data().toString(),
                         index.data(Qt::UserRole).toString(),
                         index.siblingAtColumn(eColumnStatus).data().toString(),
                         Form.MainGrid()->isExpanded(index) ? QStringLiteral(" open") : QString());
        rows += Shown(Form, index, Depth + 1);
    }
    // Added by the outermost call only, so the line appears once and at the end of the list.
    if (Depth == 0) rows << QStringLiteral("current: ") + Form.MainGrid()->currentIndex().data().toString();
    return rows;
}

} // namespace workspace_form_test

TEST_F(ProjectsPanelForm, AfterOpensAndClosesThePanelShowsWhatAPanelBuiltAfreshShows) {
    using workspace_form_test::Shown;
    // The names and kinds are mixed on purpose: b2 and b10 differ by a number, and the constraint,
    // text and library files are of other kinds than the sheets.
    Open("Beta.PrjPcb", {"b2.SchDoc", "b10.SchDoc", "b.Constraint", "notes.txt"});
    Open("Alpha.PrjPcb", {"a.SchDoc", "lib.SchLib"});
    Env.Client->WindowKinds["SCHLIB"] = InterfacePtr<fake_editors::TFakeWindowKind>(
        new fake_editors::TFakeWindowKind("SCHLIB", "Schematic Library", {"LibraryDocument"}));
    // One document is open and modified, so that sorting by status has different statuses to work
    // with.
    Env.Client->OpenDocument("SCH", File("b10.SchDoc"));
    Env.Client->Documents.back()->Modified = true;
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    form->MainGrid()->setCurrentIndex(Node(*form, "b2.SchDoc"));
    // A fresh panel shows no current row: the live one keeps its own.
    const auto fresh = [&](const QString& Current) {
        // Builds a second panel on the same workspace, fills it through Activate and drops it on
        // return. Comparing with it avoids writing the expected tree out for each sort.
        TWorkspaceForm built(&Workspace);
        built.Activate();
        built.MainGrid()->setCurrentIndex(Node(built, Current));
        return Shown(built);
    };
    // Each sort is applied to the live panel, which keeps its history, and compared with a panel
    // that has none. Sorting by name also runs in descending order.
    for (TPanelSort sort : {eSortByOrder, eSortByName, eSortByStatus}) {
        TProjectsPanelSettings settings = form->Model().Settings();
        settings.Sort = sort;
        settings.Ascending = sort != eSortByName;
        form->ApplySettings(settings);
        form->RefreshWorkspace();
        EXPECT_EQ(Shown(*form), fresh("b2.SchDoc")) << int(sort);
    }
    // The sort by status from the last round is still in force, so the new project has to come in
    // at the right place under it.
    Open("Gamma.PrjPcb", {"g.SchDoc"});
    EXPECT_EQ(Shown(*form), fresh("b2.SchDoc")) << "a project added";
    ProjectDocuments.erase(ProjectDocuments.begin() + 1); // closes Alpha
    // Kept in a variable because the current row is checked on it too: closing another project
    // must not move it.
    const QStringList closed = Shown(*form);
    EXPECT_EQ(closed, fresh("b2.SchDoc")) << "a project closed";
    EXPECT_FALSE(closed.join(u'\n').contains("Alpha.PrjPcb"));
    EXPECT_EQ(closed.last(), "current: b2.SchDoc");
}

// Projects closed while the panels are held (as closing a workspace holds them) leave their
// nodes to the one rebuild the hold ends with: the panel then shows what a fresh one shows,
// after some are closed and after all are, and the workspace finds the documents of the
// projects left and none of those closed.
TEST_F(ProjectsPanelForm, ProjectsClosedDuringAHoldLeaveThePanelAndTheDocumentsAsAFreshStart) {
    using workspace_form_test::Shown;
    // The document names carry their project's name, so the check by path further down can tell
    // which project a document was found in.
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"})
        Open(QString::fromLatin1(name) + ".PrjPcb", {QString::fromLatin1(name).toLower() + "1.SchDoc",
                                                     QString::fromLatin1(name).toLower() + "2.SchDoc"});
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    form->MainGrid()->setCurrentIndex(Node(*form, "alpha1.SchDoc"));
    // Selects the same document as the live panel. Once all projects are closed the lookup gives
    // an invalid index, and both panels then end with an empty current row.
    const auto fresh = [&] {
        TWorkspaceForm built(&Workspace);
        built.Activate();
        built.MainGrid()->setCurrentIndex(Node(built, "alpha1.SchDoc"));
        return Shown(built);
    };
    const int32_t rebuilds = form->Model().RebuildCount();
    {
        // While the hold lasts, closing a project must not touch the panel; the end of this block
        // triggers the one rebuild.
        TPanelHold hold(Workspace);
        // Beta and Delta close.
        ProjectDocuments.erase(ProjectDocuments.begin() + 3);
        // Delta, at index 3, was removed first, so Beta is still at index 1. In the other order
        // the second index would have shifted.
        ProjectDocuments.erase(ProjectDocuments.begin() + 1);
    }
    EXPECT_EQ(form->Model().RebuildCount(), rebuilds + 1) << "one rebuild for both";
    const QStringList some = Shown(*form);
    EXPECT_EQ(some, fresh());
    EXPECT_FALSE(some.join(u'\n').contains("Beta") || some.join(u'\n').contains("Delta"));
    EXPECT_TRUE(some.join(u'\n').contains("Gamma.PrjPcb"));
    EXPECT_EQ(some.last(), "current: alpha1.SchDoc");
    for (const auto& [document, project] : {std::pair{"alpha2.SchDoc", "Alpha.PrjPcb"},
                                            {"gamma1.SchDoc", "Gamma.PrjPcb"},
                                            {"beta1.SchDoc", ""},
                                            {"delta2.SchDoc", ""}}) {
        // An empty project name in the table means the document must not be found. QString counts
        // a null and an empty string as equal, so the comparison works for both kinds of row.
        const TSourceDocument* found = Workspace.FindDocumentByPath(File(document));
        EXPECT_EQ(found ? QFileInfo(found->Project()->GetFullPath()).fileName() : QString(),
                  QString::fromLatin1(project))
            << document;
    }

    {
        TPanelHold hold(Workspace);
        // Closes the two projects left, Alpha with the current document among them, so the rebuild
        // has no row to go back to.
        ProjectDocuments.clear();
    }
    EXPECT_EQ(Shown(*form), fresh()) << "all closed";
    EXPECT_FALSE(Node(*form, "Alpha.PrjPcb").isValid());
    // The workspace's lookup by path must not keep a document whose project is gone.
    EXPECT_EQ(Workspace.FindDocumentByPath(File("alpha1.SchDoc")), nullptr);
}

namespace workspace_form_layout {

// Counts the resizes sent to a widget.
class TResizeCounter : public QObject {
public:
    int Count = 0;
    // Returns false so that the event goes on to the widget; the counter watches the resize
    // without preventing it.
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Resize) ++Count;
        return false;
    }
};

// Where a widget of the panel sits in it.
QRect PlaceIn(QWidget& Form, QWidget* Widget) {
    // Uses the form's coordinates, so that the places in two separate forms can be compared
    // directly.
    return QRect(Widget->mapTo(&Form, QPoint(0, 0)), Widget->size());
}

// The selector changes between the project list and the label without laying the panel and
// its tree out on the spot; once the event loop has run, the panel is laid out as a panel
// built afresh in the same state.
TEST_F(ProjectsPanelForm, TheProjectSelectorSwitchesWithoutLayingThePanelOutOnTheSpot) {
    Open("First.PrjPcb", {"a.SchDoc"});
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    form->resize(320, 400);
    form->show();
    // Lets the first layout finish, so that the resizes counted later belong to the switch alone.
    QCoreApplication::processEvents();
    auto* list = form->findChild<QComboBox*>(QStringLiteral("ProjectList"));
    auto* label = form->findChild<QLabel*>(QStringLiteral("ProjectLabel"));
    ASSERT_TRUE(list && label);
    // Builds a second panel of the same size and compares the selector's and the tree's places
    // with it. An ASSERT in here leaves only the lambda; the test goes on.
    const auto laidOutAsAFreshPanel = [&](const char* Step) {
        TWorkspaceForm fresh(&Workspace);
        fresh.Activate();
        fresh.resize(form->size());
        fresh.show();
        QCoreApplication::processEvents();
        // Takes whichever of the two widgets is visible and finds its counterpart by object name,
        // so the fresh panel has to show the same one.
        QWidget* shown = list->isVisible() ? static_cast<QWidget*>(list) : label;
        QWidget* freshShown = fresh.findChild<QWidget*>(shown->objectName());
        ASSERT_TRUE(freshShown && freshShown->isVisible()) << Step;
        EXPECT_EQ(PlaceIn(*form, shown), PlaceIn(fresh, freshShown)) << Step;
        EXPECT_EQ(PlaceIn(*form, form->MainGrid()), PlaceIn(fresh, fresh.MainGrid())) << Step;
    };
    // With one project the label is used. The hidden list is still filled, and both have to name
    // the same project.
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(label->text(), list->currentText());
    laidOutAsAFreshPanel("one project");

    TResizeCounter resizes;
    // Installed after the first layout, so the count stands at 0 when the second project is
    // opened.
    form->MainGrid()->installEventFilter(&resizes);
    TProject* second = Open("Second.PrjPcb", {"b.SchDoc"});
    Workspace.SetFocusedProjectTo(second);
    // Visibility and text change at once; only the geometry waits for the event loop. That is why
    // these checks come before processEvents and the resize check comes on both sides of it.
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(list->currentText(), "Second.PrjPcb");
    EXPECT_EQ(resizes.Count, 0) << "the tree is not laid out on the spot";
    QCoreApplication::processEvents();
    EXPECT_GT(resizes.Count, 0) << "the list is higher than the label";
    laidOutAsAFreshPanel("two projects");

    // The second switch goes the other way, from the list back to the label, and is counted from 0
    // again.
    resizes.Count = 0;
    ProjectDocuments.pop_back(); // closes Second
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(label->text(), list->currentText());
    // Going back must not lay the tree out on the spot either; after the event loop has run, the
    // panel is compared with a fresh one again.
    EXPECT_EQ(resizes.Count, 0);
    QCoreApplication::processEvents();
    laidOutAsAFreshPanel("one project again");
}

// The label names the one project left when the list goes, whichever project was focused
// while the list was shown.
TEST_F(ProjectsPanelForm, TheLabelNamesTheProjectThatIsLeftWhenTheListGoes) {
    Workspace.SetFocusedProjectTo(Open("First.PrjPcb", {"a.SchDoc"}));
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    form->resize(320, 400);
    form->show();
    auto* list = form->findChild<QComboBox*>(QStringLiteral("ProjectList"));
    auto* label = form->findChild<QLabel*>(QStringLiteral("ProjectLabel"));
    ASSERT_TRUE(list && label);
    EXPECT_EQ(label->text(), "First.PrjPcb");
    TProject* second = Open("Second.PrjPcb", {"b.SchDoc"});
    Workspace.SetFocusedProjectTo(second);
    TProject* third = Open("Third.PrjPcb", {"c.SchDoc"});
    // The focus moves from First to Second to Third while the list is shown, so the label's last
    // text is that of a project about to close.
    Workspace.SetFocusedProjectTo(third);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentText(), "Third.PrjPcb");
    // First and Third close: Second is left, shown by the label.
    ProjectDocuments.erase(ProjectDocuments.begin());
    // The first entry is gone already, so the last one is Third. It was focused, and its closing
    // leaves Second without a click by anyone.
    ProjectDocuments.pop_back();
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(list->currentText(), "Second.PrjPcb");
    // The label must take the text of the remaining project and not keep "First.PrjPcb" from when
    // it was last shown.
    EXPECT_EQ(label->text(), "Second.PrjPcb");
}

// The header's size is kept over rebuilds and measured again when its font or its shown
// columns change: it is always what a header measuring afresh would say.
TEST_F(ProjectsPanelForm, TheHeadersSizeFollowsItsFontAndColumnsOverRebuilds) {
    Open("First.PrjPcb", {"a.SchDoc"});
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    QHeaderView* header = form->MainGrid()->header();
    // Sets up a new header with everything that is carried over from the real one: style, model,
    // font, alignment and hidden columns. It has no earlier size to reuse, so its hint is a true
    // measurement.
    const auto measuredAfresh = [&] {
        QHeaderView plain(Qt::Horizontal);
        plain.setStyle(header->style());
        // Comes before the loop below, since a header has sections to hide only after it has a
        // model.
        plain.setModel(header->model());
        plain.setFont(header->font());
        plain.setDefaultAlignment(header->defaultAlignment());
        for (int i = 0; i < header->count(); ++i)
            plain.setSectionHidden(i, header->isSectionHidden(i));
        return plain.sizeHint();
    };
    const QSize first = header->sizeHint();
    EXPECT_EQ(first, measuredAfresh());
    form->RefreshWorkspace();
    // A refresh changes neither font nor columns, so the size must come out the same.
    EXPECT_EQ(header->sizeHint(), first);

    QFont big = header->font();
    // Three times the size is enough to make the header higher for certain, which the height check
    // relies on.
    big.setPointSizeF(big.pointSizeF() * 3);
    header->setFont(big);
    EXPECT_EQ(header->sizeHint(), measuredAfresh()) << "a new font";
    EXPECT_GT(header->sizeHint().height(), first.height());
    TProjectsPanelSettings settings = form->Model().Settings();
    // Hiding the status column goes through the form's settings, so this covers the path a user's
    // change takes, unlike setting the font on the header itself.
    settings.ShowStatus = false;
    form->ApplySettings(settings);
    EXPECT_EQ(header->sizeHint(), measuredAfresh()) << "a column hidden";
}

// The project list keeps its rows over refreshes that change none of them, adds a row for a
// project opened after the others and keeps theirs; a cleared panel lists none.
TEST_F(ProjectsPanelForm, TheProjectListKeepsItsRowsOverRefreshesThatChangeNone) {
    Open("First.PrjPcb", {});
    TProject* second = Open("Second.PrjPcb", {});
    Workspace.SetFocusedProjectTo(second);
    TWorkspaceForm* form = ProjectsPanel(Workspace);
    auto* list = form->findChild<QComboBox*>(QStringLiteral("ProjectList"));
    ASSERT_NE(list, nullptr);
    // A persistent index follows its row when others are added or moved and turns invalid when the
    // row is removed. If it is still valid, the list was not emptied and filled again.
    const QPersistentModelIndex kept = list->model()->index(1, 0);
    form->RefreshWorkspace();
    EXPECT_TRUE(kept.isValid()) << "the same rows stay";
    EXPECT_EQ(list->currentText(), "Second.PrjPcb");
    Open("Third.PrjPcb", {});
    // The row number is checked as well, so the new project must be added behind the existing
    // rows.
    EXPECT_TRUE(kept.isValid() && kept.row() == 1) << "a new project adds its row to the others";
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(2), "Third.PrjPcb");
    // The path in the row's data still leads to the second project's row after the third was
    // added.
    EXPECT_EQ(list->findData(second->GetFullPath()), 1);
    // Clears the panel's list only; the three projects stay open in the workspace.
    form->ClearPanel();
    EXPECT_EQ(list->count(), 0);
}

} // namespace workspace_form_layout
