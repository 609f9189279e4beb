// The To-Do panel over a project's to-do manager: the filter text read and written back in
// the names' order, a tick the document refuses, an edit that reaches the document with the
// text it had, and the menu's states.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "atlasdesk/panels/Form_ToDoList.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "platform/Registry.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/plugin/todo/Rt_ToDoEdit.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// An editor's document keeping to-do items; it records the updates and may refuse them.
class TRecordingToDoDocument : public TInterfacedObject<IServerDocumentStub, IToDoDocumentStub> {
public:
    // The path is the key TToDoClient looks the document up by, so it has to equal the Document
    // text of the items that belong to it.
    explicit TRecordingToDoDocument(QString APath)
        : Path(std::move(APath)) {}
    QString GetFileName() override { return Path; }
    // The request is recorded before the answer is chosen, so a refused update still adds an entry
    // to Updates. The answer follows LongBool usage: -1 for yes, 0 for no.
    LongBool ToDo_ItemUpdate(const QString& OldItem, const QString& NewItem) override {
        Updates << OldItem + " => " + NewItem;
        return Refuse ? 0 : -1;
    }
    LongBool ToDo_ItemActivate(const QString& Item) override {
        Activated << Item;
        return -1;
    }
    QString Path;
    QStringList Updates, Activated;
    bool Refuse = false;
};

class TToDoClient : public TInterfacedObject<IClientStub> {
public:
    // Compares the whole path as written. "/p/Top.SchDoc" finds the document, while the empty path
    // of a project item gives null.
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& Path) override {
        return Document && Document->Path == Path
                   ? InterfacePtr<IServerDocument>(static_cast<IServerDocument*>(Document.Get()))
                   : nullptr;
    }
    void ShowDocument(const InterfacePtr<IServerDocument>& D) override { Shown << D->GetFileName(); }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return nullptr; }
    InterfacePtr<ITimerManager> GetTimerManager() override { return nullptr; }
    InterfacePtr<IGUIManager> GetGUIManager() override { return nullptr; }
    void BroadcastNotification(const InterfacePtr<INotification>&) override {}
    void QuerySystemFont(TFontQueryMode, bool& Use, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        // Writes the flag alone. The name, size, styles, colour and charset keep whatever the
        // caller had put in them.
        Use = false;
    }
    InterfacePtr<TRecordingToDoDocument> Document;
    QStringList Shown;
};

class ToDoListForm_ : public ::testing::Test {
protected:
    // The members declared below are already built when this body runs. The order of the tuples
    // gives the manager's indexes 0, 1 and 2, which the test uses as row numbers too; item 1 has
    // no document and starts as done.
    ToDoListForm_() {
        SetClient(Client.Get());
        Project->ServerDocument = ProjectFile.Get();
        Client->Document = InterfacePtr<TRecordingToDoDocument>(new TRecordingToDoDocument("/p/Top.SchDoc"));
        for (const auto& [name, document, done] :
             {std::tuple{"Check the clock", "/p/Top.SchDoc", false}, std::tuple{"Order parts", "", true},
              std::tuple{"Route the bus", "/p/Top.SchDoc", false}}) {
            auto item = std::make_unique<TToDoItem>();
            item->SetName(QString::fromLatin1(name));
            item->SetDocument(QString::fromLatin1(document));
            item->SetState(done ? 1 : 0);
            Project->ToDoManager().AddItem(std::move(item));
        }
    }
    // The client is unset here, before the members are released, so the global client does not
    // outlive the object behind it.
    ~ToDoListForm_() override { SetClient(nullptr); }
    // Reads the captions from the tree, not from the manager, so an item that the filters hide is
    // missing from the result.
    QStringList Names(TToDoListProjectFrame& Frame) const {
        QStringList names;
        for (int i = 0; i < Frame.MainTree()->TopCount(); ++i)
            names << Frame.MainTree()->Values(Frame.MainTree()->TopNodes(i), eToDo_ActionItem);
        return names;
    }
    // Row counts top nodes of the tree. It equals the manager's index only while no item is
    // filtered out.
    void Focus(TToDoListProjectFrame& Frame, int Row) {
        Frame.MainTree()->SetFocusedNode(Frame.MainTree()->TopNodes(Row));
    }

    InterfacePtr<TToDoClient> Client{new TToDoClient};
    InterfacePtr<project_testing::TProjectFileDocument> ProjectFile{
        new project_testing::TProjectFileDocument("/p/Board.PrjPcb")};
    // Declared last and so destroyed first, while the project file document and the client it
    // works with still exist.
    std::unique_ptr<TProject> Project = CreateProjectOfKind(eIdProjectBoardLevel);
};

} // namespace

TEST(ToDoFilters, TheStoredTextSetsBitsByNameAndIsWrittenBackInTheNamesOrder) {
    // Names are matched in either case and in any order: "byowner" comes first here, yet the set
    // equals the one written as ShowCompleted, ByOwner.
    EXPECT_EQ(ToDoFiltersFromText("byowner,ShowCompleted"), uint32_t(eToDo_ShowCompleted | eToDo_ByOwner));
    EXPECT_EQ(ToDoFiltersToText(eToDo_ShowCompleted | eToDo_ByOwner), "ShowCompleted,ByOwner");
    EXPECT_EQ(ToDoFiltersFromText(""), 0u);
    EXPECT_EQ(ToDoFiltersToText(0), "");
    // Has to run before the first write below. A missing value gives the default set, whereas a
    // stored empty text, checked further down, gives no filters at all.
    EXPECT_EQ(ReadToDoFilters(), uint32_t(eToDo_ShowCompleted))
        << "without a stored value completed items show";
    WriteToDoFilters(eToDo_ByItemTypes | eToDo_ByCategory);
    EXPECT_EQ(ReadToDoFilters(), uint32_t(eToDo_ByCategory | eToDo_ByItemTypes));
    WriteToDoFilters(0);
    EXPECT_EQ(ReadToDoFilters(), 0u) << "an empty value is the empty set";
    // Priorities are kept as text. A text that is no number, such as "x", falls back to the normal
    // priority.
    EXPECT_EQ(ToDoPriorityName("4"), "Highest");
    EXPECT_EQ(ToDoPriorityName("x"), "Normal");
}

// One form is carried through the whole test, so later steps build on earlier ones: item 0 ends up
// done, item 1 open, and item 2 renamed.
TEST_F(ToDoListForm_, ARefusedTickStaysAndAnEditReachesTheDocumentWithItsOldText) {
    TToDoListForm form;
    form.ProjectAdded(Project.get());
    form.FocusedProjectChanged(0);
    TToDoListProjectFrame* frame = form.Frame(0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->BandCaption(), "To-Do Items For Project Board.PrjPcb");
    // "Order parts" is done and still listed, so the form has to start with completed items
    // showing.
    EXPECT_EQ(Names(*frame), QStringList({"Check the clock", "Order parts", "Route the bus"}));

    // The document refuses: the item stays open.
    Focus(*frame, 0);
    Client->Document->Refuse = true;
    // The document is asked before the item changes. Its answer of 0 leaves both the state and the
    // Done cell as they were.
    frame->SetDone(true);
    EXPECT_EQ(Project->ToDoManager().GetItem(0)->GetState(), 0);
    EXPECT_EQ(frame->MainTree()->Values(frame->MainTree()->TopNodes(0), eToDo_Done), "False");
    Client->Document->Refuse = false;
    // The same call on the same focused row now succeeds, so the refusal above left nothing behind
    // that blocks a second try.
    frame->SetDone(true);
    EXPECT_EQ(Project->ToDoManager().GetItem(0)->GetState(), 1);
    EXPECT_EQ(frame->MainTree()->Values(frame->MainTree()->TopNodes(0), eToDo_Done), "True");

    // An edit: the document is asked with the text before the edit.
    Client->Document->Updates.clear();
    // The two ticks above each left an entry in Updates, hence the clearing before this step; the
    // edit must add exactly one.
    Focus(*frame, 2);
    // Taken now because the edit changes the item in place, and the old text could not be read
    // from it afterwards.
    const QString before = Project->ToDoManager().GetItem(2)->ToText();
    // Takes the place of the edit dialog: it changes the item it is given and returns true, as for
    // an accepted dialog.
    frame->EditItem = [](TToDoItem& Item) {
        Item.SetName("Route the data bus");
        Item.SetOwner("kim");
        return true;
    };
    frame->EditFocused();
    ASSERT_EQ(Client->Document->Updates.size(), 1);
    EXPECT_EQ(Client->Document->Updates[0], before + " => " + Project->ToDoManager().GetItem(2)->ToText());
    // Makes sure the edit changed the text at all; otherwise the comparison above would hold with
    // the same text on both sides.
    EXPECT_NE(before, Project->ToDoManager().GetItem(2)->ToText());
    // Three updates have been asked for by now, two ticks and one edit, but the document was shown
    // just once.
    EXPECT_EQ(Client->Shown, QStringList{"/p/Top.SchDoc"});
    EXPECT_EQ(frame->MainTree()->Values(frame->MainTree()->TopNodes(2), eToDo_Owner), "kim");

    // A project item has no document: the project is modified instead.
    Focus(*frame, 1);
    frame->SetDone(false);
    EXPECT_TRUE(ProjectFile->Modified);

    // The actions are found by object name, so renaming one in the form breaks this lookup.
    // UpdateMenu runs first to bring their states up to date.
    frame->UpdateMenu();
    const auto action = [&](const char* Name) {
        return frame->PopupMenu()->findChild<QAction*>(QString::fromLatin1(Name));
    };
    EXPECT_TRUE(action("MenuItem_Add")->isEnabled());
    EXPECT_TRUE(action("MenuItem_Edit")->isEnabled());
    EXPECT_TRUE(action("MenuItem_ShowCompleted")->isChecked());
    // Row 1 has no document to go to, so the focus moves to an item that has one before the source
    // is asked for.
    Focus(*frame, 0);
    frame->GotoSource();
    EXPECT_EQ(Client->Document->Activated.size(), 1);

    // Hiding completed items reloads without them; the other frame follows the filter.
    std::unique_ptr<TProject> second = CreateProjectOfKind(eIdProjectBoardLevel);
    form.ProjectAdded(second.get());
    frame->ApplyFilters(0);
    // "Check the clock" was ticked above and drops out. "Order parts" was unticked and stays, and
    // the third row shows its edited name.
    EXPECT_EQ(Names(*frame), QStringList({"Order parts", "Route the data bus"}));
    EXPECT_EQ(form.Frame(1)->Filters(), 0u);
    form.resize(620, 200);
    form.show();
    SaveScreenshot(form, "workspace-todo-offscreen");
    // The second project is declared after the form and so is destroyed before it. Its frame is
    // taken out here, while the project still exists.
    form.ProjectRemoved(1);
}
