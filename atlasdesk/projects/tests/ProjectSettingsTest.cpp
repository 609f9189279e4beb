// The settings a project keeps for other tools: the option storage, the annotation options
// and the to-do list, each read back from the project file it was saved to.
#include <QDir>
#include <QWidget>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/projects/ProjectAnnotation.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "atlasdesk/projects/ProjectToDo.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/DateTime.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/todo/Rt_ToDoEdit.h"

using namespace atlasdesk;
using project_testing::ProjectTest;

// Gives each test one project, Board.PrjPcb, together with the interface to its option storage.
// Most tests change the project in memory, save it and load the file into a second project, so
// that the two can be compared.
class ProjectSettings : public ProjectTest {
public:
    ProjectSettings() {
        Project = MakeProject(Folder + "/Board.PrjPcb");
        Storage = InterfacePtr<IOptionsStorage>(&Project->OptionStorage());
    }
    // How often the project was marked modified.
    int Marks() const {
        // Counts one code among all those recorded since the list was last cleared, so a test that
        // needs an exact number clears the list first.
        return int(std::count(Env.Client->DocumentNotificationCodes.begin(),
                              Env.Client->DocumentNotificationCodes.end(), cDocumentProjectChanged));
    }
    // The project saved to its file and read into a new project.
    std::unique_ptr<TProject> SavedAndLoaded(TProject& From) {
        // Writes over the project's own file and leaves the project itself alive, so callers can
        // compare it with the loaded one.
        From.SaveToFile(From.GetFullPath());
        return Load(From.GetFullPath());
    }
    // Gives the entries in stored order and with their stored spelling, since the cases below
    // check both.
    QStringList Entries(const TProject& P) const {
        QStringList entries;
        for (const auto& e : P.ExternalParameters)
            entries << e->Section + u'.' + e->Name + u'=' + e->Value;
        return entries;
    }
    std::unique_ptr<TProject> Project;
    // Declared after Project and so released before the project is freed.
    InterfacePtr<IOptionsStorage> Storage;
};

TEST_F(ProjectSettings, OptionStorageEntriesFollowTheirRules) {
    struct TCase {
        const char* Name;
        std::function<void(IOptionsStorage&)> Act;
        QStringList Entries;
        // The notifications expected from the whole action, not from its last call.
        int Marks;
    };
    const std::vector<TCase> cases = {
        {"the same value twice is one entry and one change",
         [](IOptionsStorage& s) {
             s.AddExternalParameter("Tool", "Mode", "fast");
             // Section and name match whatever their case, and the value is the same: the first
             // entry keeps its spelling and no second notification follows.
             s.AddExternalParameter("tool", "MODE", "fast");
         },
         {"Tool.Mode=fast"},
         1},
        {"three changes inside an update mark the project once",
         [](IOptionsStorage& s) {
             s.BeginUpdate();
             s.BeginUpdate();
             s.AddExternalParameter("T", "A", "1");
             s.AddExternalParameter("T", "B", "2");
             // Closes the inner of two updates, so the change after it is still held back; the
             // notification comes with the next EndUpdate.
             s.EndUpdate();
             // Adding under an existing name replaces the value in place, so T.A stays ahead of
             // T.B; a modify moves the entry to the end instead.
             s.AddExternalParameter("T", "A", "3");
             s.EndUpdate();
             s.EndUpdate(); // one too many changes nothing
         },
         {"T.A=3", "T.B=2"},
         1},
        {"modify with the same value changes nothing",
         [](IOptionsStorage& s) {
             s.AddExternalParameter("T", "A", "1");
             s.AddExternalParameter("T", "B", "2");
             // The two notifications expected come from the adds; this call must give none.
             s.ModifyExternalParameter("T", "A", "1");
         },
         {"T.A=1", "T.B=2"},
         2},
        {"modify with a new value moves the entry to the end",
         [](IOptionsStorage& s) {
             s.AddExternalParameter("T", "A", "1");
             s.AddExternalParameter("T", "B", "2");
             // The new entry takes the spelling of this call, hence "t.a". Removing the old entry
             // and adding the new one count as one change: two adds and this make 3.
             s.ModifyExternalParameter("t", "a", "9");
         },
         {"T.B=2", "t.a=9"},
         3},
        {"delete frees only the last matching entry",
         [](IOptionsStorage& s) {
             s.AddExternalParameter("T", "A", "1");
             // Nothing matches, so no notification: the 2 expected are the add and the delete that
             // follows.
             s.DeleteExternalParameter("T", "Missing");
             s.DeleteExternalParameter("t", "A");
         },
         {},
         2},
        {"clear frees the section and always tells",
         [](IOptionsStorage& s) {
             s.AddExternalParameter("T", "A", "1");
             s.AddExternalParameter("U", "A", "1");
             s.ClearExternalParameters("t");
             // Clearing a section without entries still notifies, so two adds and two clears make
             // 4.
             s.ClearExternalParameters("Empty");
         },
         {"U.A=1"},
         4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Emptied directly, not through the storage, and the recorded codes are cleared next, so
        // the count starts at zero for each case.
        Project->ExternalParameters.clear();
        Env.Client->DocumentNotificationCodes.clear();
        c.Act(*Storage);
        EXPECT_EQ(Entries(*Project), c.Entries);
        EXPECT_EQ(Marks(), c.Marks);
    }
}

TEST_F(ProjectSettings, SectionTextComesLastEntryFirstAndTheOutputFolderIsTheProjects) {
    Storage->AddExternalParameter("Sec", "A", "1");
    Storage->AddExternalParameter("Other", "X", "x");
    Storage->AddExternalParameter("Sec", "B", "2");
    EXPECT_EQ(Storage->GetSectionText("SEC"), "B=2\r\nA=1\r\n");
    EXPECT_EQ(Storage->GetSectionText("None"), "");
    EXPECT_TRUE(Storage->SectionExists("sec"));
    EXPECT_FALSE(Storage->SectionExists("none"));
    EXPECT_EQ(Storage->GetExternalParameterValue("sec", "b", "d"), "2");
    // The section exists but has no such name, so the caller's default comes back.
    EXPECT_EQ(Storage->GetExternalParameterValue("sec", "c", "d"), "d");
    EXPECT_EQ(Storage->GetFileName(), Folder + "/Board.PrjPcb");

    // The embedded tools' output folder is stored relative to the project, as the output
    // folder always is, and setting it is a change of the project.
    Env.Client->DocumentNotificationCodes.clear();
    Storage->AddExternalParameter("ede", "outputdir", Folder + "/Out/Embedded");
    // The full path loses the project's folder and gets backslashes; reading the option below
    // joins the folder again and gives forward slashes.
    EXPECT_EQ(Project->OutputPath, "Out\\Embedded");
    EXPECT_EQ(Marks(), 1);
    EXPECT_EQ(Storage->GetExternalParameterValue("EDE", "OutputDir", "d"), Folder + "/Out/Embedded");
    // The value went to OutputPath, so it makes no section of its own and is missing from the
    // section text further down.
    EXPECT_FALSE(Storage->SectionExists("EDE")) << "not an entry of the section";
    Storage->AddExternalParameter("EDE", "Other", "o");
    EXPECT_EQ(Storage->GetSectionText("EDE"), "Other=o\r\n");
    // Has to empty both places: the ordinary entry "Other" and the project's output path.
    Storage->ClearExternalParameters("EDE");
    EXPECT_EQ(Project->OutputPath, "");
    EXPECT_FALSE(Storage->SectionExists("EDE"));
}

TEST_F(ProjectSettings, AScriptProjectKeepsItsStartProcedureThroughItsInterface) {
    auto script = MakeProject(Folder + "/Scripts.PrjScr", eIdProjectScript);
    const InterfacePtr<IProject> intf = ModelObjectInterface<IProject>(script.get());
    ASSERT_TRUE(intf);
    const InterfacePtr<IOptionsStorage> storage = intf->DM_OptionsStorage();
    ASSERT_TRUE(storage) << "a project answers its option storage";
    storage->AddExternalParameter("Quillrun", "StartProcName", "Main.pas>RunAll");
    // A value of 300 characters has to come back from the file in full.
    storage->AddExternalParameter("Long", "Value", QString(300, u'v'));
    const auto loaded = SavedAndLoaded(*script);
    EXPECT_EQ(Entries(*loaded), Entries(*script));
    EXPECT_EQ(loaded->OptionStorage().GetExternalParameterValue("quillrun", "startprocname", ""),
              "Main.pas>RunAll");

    // An interface kept after its project is freed fails rather than reach it.
    script.reset();
    // The raw calls report failure as a result code, so it can be checked without catching an
    // exception.
    EXPECT_NE(storage->Raw_AddExternalParameter("A", "B", "C"), S_OK);
    // Set beforehand to show that the failing call empties the result and does not leave the old
    // text.
    QString value = "x";
    EXPECT_NE(storage->Raw_GetExternalParameterValue("A", "B", "C", &value), S_OK);
    EXPECT_EQ(value, "");
}

// Each case gives the lines of an [Annotate] section and the check for what was read. Keys are
// numbered from 1 for match parameters and from 0 for sheet options, while the getters count both
// from 0.
TEST_F(ProjectSettings, AnnotateSectionsReadAsTheirKeysSay) {
    struct TCase {
        const char* Name;
        QString Section;
        std::function<void(const TAnnotateOptions&)> Check;
    };
    const std::vector<TCase> cases = {
        {"no first match parameter gives the two defaults", "SortOrder=1\nMatchParameter2=Value\n",
         [](const TAnnotateOptions& o) {
             EXPECT_EQ(o.SortOrder, 1);
             // MatchParameter2 is present but MatchParameter1 is not, so the file's value is
             // ignored and both parameters are defaults.
             ASSERT_EQ(o.MatchParameterCount(), 2);
             QString name;
             bool strict = false;
             EXPECT_TRUE(o.GetMatchParameter(1, name, strict));
             EXPECT_EQ(name, "Library Reference");
             EXPECT_TRUE(strict);
             // Past the end the call answers false and empties the name, which still held the
             // previous result.
             EXPECT_FALSE(o.GetMatchParameter(2, name, strict));
             EXPECT_EQ(name, "");
         }},
        {"match parameters read to the first missing one",
         "MatchParameter1=Value\nMatchStrictly1=0\nMatchParameter2=Footprint\nMatchParameter4=Lost\n",
         [](const TAnnotateOptions& o) {
             // Key 3 is missing, so reading stops after 2 and "Lost" under key 4 is never taken.
             ASSERT_EQ(o.MatchParameterCount(), 2);
             QString name;
             // Starts as true so that the false read from MatchStrictly1=0 shows.
             bool strict = true;
             o.GetMatchParameter(0, name, strict);
             EXPECT_EQ(name, "Value");
             EXPECT_FALSE(strict);
         }},
        {"a sheet option of a document name alone is kept; a repeated pair keeps the first",
         "UniqueIDPath0=\nDocumentName0=Power.SchDoc\nSelectionScope0=only selected parts\n"
         "Order0=4\nIndexEnabled0=1\nIndexStartValue0=100\nSuffix0=_P\n"
         "UniqueIDPath1=\\ABC\nDocumentName1=power.schdoc\n"
         "UniqueIDPath2=\\abc\nDocumentName2=POWER.SchDoc\nSuffix2=_second\nSelectionScope2=Bogus\n"
         "UniqueIDPath3=\nDocumentName3=\nUniqueIDPath4=\\Lost\n",
         [](const TAnnotateOptions& o) {
             // Of five groups two remain. Group 0 has a document name and is kept without a path,
             // group 1 is new, group 2 repeats group 1 in other letter case, and groups 3 and 4
             // name no document.
             ASSERT_EQ(o.SheetOptionCount(), 2);
             const TPhysicalAnnotateOption& first = *o.GetSheetOption(0);
             EXPECT_EQ(first.DocumentName, "Power.SchDoc");
             // The scope is stored as text: "only selected parts" reads as 2.
             EXPECT_EQ(first.SelectionScope, 2);
             EXPECT_EQ(first.Order, 4);
             EXPECT_TRUE(first.IndexEnabled);
             EXPECT_EQ(first.IndexStartValue, 100);
             EXPECT_EQ(first.Suffix, "_P");
             const TPhysicalAnnotateOption& second = *o.GetSheetOption(1);
             EXPECT_EQ(second.Suffix, "") << "the repeated pair's values are not taken";
             // Group 1 gives just its path and document, so this and the values below are the
             // defaults of a sheet option.
             EXPECT_EQ(second.SelectionScope, 0);
             EXPECT_EQ(second.IndexStartValue, 1);
             EXPECT_EQ(second.Order, -1);
             EXPECT_TRUE(second.IsEnabled);
             // The search ignores case and returns the stored option itself, not a copy.
             EXPECT_EQ(o.FindSheetOption("\\ABC", "POWER.SCHDOC"), &second);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path =
            File("Annotate.PrjPcb", ("[Design]\nVersion=1.0\n[Annotate]\n" + c.Section).toUtf8());
        const auto project = Load(path);
        c.Check(project->AnnotateOptions());
        const auto again = SavedAndLoaded(*project);
        // Compares the options as a whole, so a value that is read but not written back would show
        // here.
        EXPECT_TRUE(again->AnnotateOptions() == project->AnnotateOptions()) << "load, save, load";
    }
}

TEST_F(ProjectSettings, AnnotateOptionsAssignAppendsAndARemovedSheetOptionStaysRemoved) {
    TAnnotateOptions& options = Project->AnnotateOptions();
    options.SortOrder = 0;
    options.CompleteExistingPackages = 2;
    options.GetOrAddSheetOption("\\A", "a.SchDoc", "_a", 5, true, 1, 1, false);
    options.GetOrAddSheetOption("\\B", "b.SchDoc", "", 1, false, -1, 0, true);
    // The pair exists in other letter case, so the existing option is returned and the new values
    // are dropped: the suffix stays "_a", not "_x".
    EXPECT_EQ(options.GetOrAddSheetOption("\\a", "A.SCHDOC", "_x", 9, false, 0, 0, true)->Suffix, "_a");

    TAnnotateOptions target;
    target.ClearMatchParameters();
    target.AddMatchParameter("Mine", false);
    // Copies from options into target, not the other way round. Match parameters are appended: one
    // of the target's own and two defaults make 3.
    options.Assign(target);
    EXPECT_EQ(target.MatchParameterCount(), 3) << "appended to the target's own";
    EXPECT_EQ(target.CompleteExistingPackages, 2);
    EXPECT_EQ(target.SheetOptionCount(), 2);

    // Puts both sheet options in the file first; if the second save left old keys standing, they
    // would come back on loading.
    Project->SaveToFile(Project->GetFullPath());
    options.ClearSheetOptions();
    options.ClearMatchParameters();
    options.AddMatchParameter("Value", true);
    const auto loaded = SavedAndLoaded(*Project);
    EXPECT_EQ(loaded->AnnotateOptions().SheetOptionCount(), 0) << "the section is written whole";
    EXPECT_EQ(loaded->AnnotateOptions().MatchParameterCount(), 1);
    EXPECT_EQ(loaded->AnnotateOptions().SortOrder, 0);
    // The value was 2 when saved and comes back as the default.
    EXPECT_EQ(loaded->AnnotateOptions().CompleteExistingPackages, 0) << "not stored";
    options.Reset();
    EXPECT_TRUE(options == TAnnotateOptions());
}

namespace {

// A schematic open in its editor that reports to-do items.
class TToDoSheet : public TInterfacedExtends<fake_editors::TFakeServerDocument, IToDoDocumentStub> {
public:
    explicit TToDoSheet(const QString& Path)
        : TInterfacedExtends(Path, QStringLiteral("SCH")) {}
    // Scans and ends are counted apart, so a test can tell whether a scan that failed was still
    // closed. The -1 is a true LongBool.
    LongBool ToDo_ScanBegin() override {
        ++Scans;
        return -1;
    }
    LongBool ToDo_ScanEnd() override {
        ++Ends;
        return -1;
    }
    int32_t ToDo_GetCount() override { return int32_t(Items.size()); }
    QString ToDo_GetItem(int32_t Index) override {
        // Throws at one index after delivering the items before it; the default of -1 matches no
        // index.
        if (FailAt == Index) throw Exception(QStringLiteral("cannot report"));
        return Items.at(Index);
    }
    QStringList Items;
    int Scans = 0;
    int Ends = 0;
    int FailAt = -1;
};

// Builds the text through TToDoItem itself, so the tests do not depend on how an item is written.
QString ItemText(const QString& Name, const QString& Category = QString(),
                 const QString& Document = QString()) {
    TToDoItem item;
    item.SetName(Name);
    item.SetCategory(Category);
    item.SetDocument(Document);
    return item.ToText();
}

} // namespace

TEST_F(ProjectSettings, ToDoItemsOfNoDocumentAndOfTheSynchronisationAreKeptWhole) {
    TToDoManager& todo = Project->ToDoManager();
    const QString sheet = File("a.SchDoc");
    struct TCase {
        const char* Name;
        QStringList Items; // added in this order
        QStringList Written;
    };
    // An item is saved if it has no document or if its category is that of the synchronisation.
    // The note belongs to a.SchDoc and is therefore not written, while "sync" is, although it
    // names the same sheet.
    const std::vector<TCase> cases = {
        {"a hand-made item and a note of a schematic",
         {ItemText("by hand"), ItemText("note", "Note", sheet)},
         {"by hand"}},
        {"an item of the synchronisation in any case",
         {ItemText("sync", "fpga-pcb synchronize", sheet), ItemText("second")},
         {"sync", "second"}},
        {"nothing left: the old items do not come back", {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // All cases share one project and one file, so the last one also shows that saving an
        // empty list removes the keys written before it.
        todo.Clear();
        for (const QString& text : c.Items) {
            auto item = std::make_unique<TToDoItem>();
            item->LoadFromText(text);
            todo.AddItem(std::move(item));
        }
        const auto loaded = SavedAndLoaded(*Project);
        QStringList names;
        for (int32_t i = 0; i < loaded->ToDoManager().GetCount(); ++i)
            names << loaded->ToDoManager().GetItem(i)->GetName();
        EXPECT_EQ(names, c.Written);
        // Keys count from 1, so the first key alone tells whether anything was written.
        EXPECT_EQ(TMemIniFile(Project->GetFullPath()).ValueExists("ToDoManager", "ProjectToDo1"),
                  !c.Written.isEmpty());
    }

    // Keys 1 and 3 without 2: one item; an empty value is skipped.
    const QString path =
        File("Gap.PrjPcb", ("[Design]\nVersion=1.0\n[ToDoManager]\nProjectToDo1=\nProjectToDo2=" +
                            ItemText("two") + "\nProjectToDo4=" + ItemText("four") + "\n")
                               .toUtf8());
    const auto gap = Load(path);
    // Key 1 is empty and is passed over without ending the reading, key 2 gives "two", and the
    // missing key 3 ends it, so "four" is not read.
    ASSERT_EQ(gap->ToDoManager().GetCount(), 1);
    EXPECT_EQ(gap->ToDoManager().GetItem(0)->GetName(), "two");
}

TEST_F(ProjectSettings, ToDoRefreshReadsOpenDocumentsThatChangedSinceTheirScan) {
    const QString path = File("a.SchDoc");
    TSourceDocument* document = Project->AddSourceDocument(path);
    ASSERT_TRUE(document);
    auto sheet = InterfacePtr<TToDoSheet>(new TToDoSheet(path));
    sheet->Items = {ItemText("fix R1"), ItemText("fix R2")};
    TToDoManager& todo = Project->ToDoManager();
    // An item without a document, which has to survive each rescan and the removal of the sheet's
    // items below.
    auto hand = std::make_unique<TToDoItem>();
    hand->SetName("by hand");
    todo.AddItem(std::move(hand));

    struct TFrame : TToDoListFrame {
        int Refreshes = 0;
        void RefreshList() override { ++Refreshes; }
    } frame;
    todo.SetFrame(&frame);

    todo.Refresh(true);
    EXPECT_EQ(sheet->Scans, 0) << "not open: nothing read";
    EXPECT_EQ(frame.Refreshes, 1) << "forced";

    // From here on the client has the sheet open, which a refresh needs before it reads a
    // document.
    Env.Client->Documents.push_back(InterfacePtr<fake_editors::TFakeServerDocument>(sheet.Get()));
    document->DateModified = TDateTime::Now().Value;
    // Dates are counted in days, so this puts the last scan a day before the change and makes a
    // scan due.
    document->LastToDoScanTime = document->DateModified - 1;
    todo.Refresh(false);
    ASSERT_EQ(todo.GetCount(), 3);
    // The sheet reported its items without a document; the manager enters the path, which later
    // lets it replace or remove them.
    EXPECT_EQ(todo.GetItem(1)->GetDocument(), path);
    EXPECT_EQ(frame.Refreshes, 2);

    // Scanned after its last change: an unforced refresh leaves it.
    document->DateModified = document->LastToDoScanTime - 1;
    todo.Refresh(false);
    EXPECT_EQ(sheet->Scans, 1);
    EXPECT_EQ(frame.Refreshes, 2);

    // A failing report still ends the scan; the items read before the failure stay, and
    // the document's earlier items are gone.
    sheet->FailAt = 1;
    // Reads although no scan is due. Item 0 arrives and item 1 throws, so "by hand" and "fix R1"
    // are left, and the second scan has its own end.
    EXPECT_THROW(todo.ReadDocument(document), Exception);
    EXPECT_EQ(sheet->Ends, 2);
    EXPECT_EQ(todo.GetCount(), 2);

    // The path is in upper case and must still match the items of the sheet.
    todo.RemoveItemsOfDocument(path.toUpper());
    ASSERT_EQ(todo.GetCount(), 1);
    EXPECT_EQ(todo.GetItem(0)->GetName(), "by hand");

    // The idle pass: once a second at most, and only while the panel is shown.
    OpenProjectInWorkspace(Project.get());
    bool shown = false;
    // The callback refers to the local flag, so changing the flag takes effect on the next pass.
    TToDoIdleRefresh idle([&] { return shown; });
    sheet->FailAt = -1;
    // A day ahead, so the document stays due even after a scan; the refusal further down therefore
    // comes from the time limit and not from the scan date.
    document->DateModified = TDateTime::Now().Value + 1;
    // A pass with the panel hidden must not use up the second, since the next one has to read at
    // once.
    EXPECT_FALSE(idle.Idle());
    shown = true;
    EXPECT_TRUE(idle.Idle());
    // One scan from the refresh, one from the failed report and one from this pass.
    EXPECT_EQ(sheet->Scans, 3);
    EXPECT_FALSE(idle.Idle()) << "within the second";
    CloseProjectInWorkspace(Project.get());

    // The workspace's own idle pass, while its To-Do panel is shown.
    {
        TWorkspace workspace(nullptr);
        workspace.AddProject(Project.get());
        auto* panel = new QWidget;
        workspace.SetPanel(cToDoPanelSlot, panel); // the workspace frees it
        // Makes the sheet due again, as the pass above has just scanned it.
        document->LastToDoScanTime = 0;
        document->DateModified = TDateTime::Now().Value;
        const int scans = sheet->Scans;
        workspace.Idle();
        EXPECT_EQ(sheet->Scans, scans) << "the panel is not shown";
        panel->show();
        workspace.Idle();
        EXPECT_EQ(sheet->Scans, scans + 1);
        workspace.Idle();
        EXPECT_EQ(sheet->Scans, scans + 1) << "scanned since its change";
        // The fixture owns the project, so it is taken out before the workspace is destroyed.
        workspace.RemoveProject(Project.get());
    }

    // Through the interface other modules see.
    const InterfacePtr<IProject> intf = ModelObjectInterface<IProject>(Project.get());
    const InterfacePtr<IToDoManager> list = intf->DM_ToDoManager();
    ASSERT_TRUE(list);
    // "by hand" and the sheet's two items: rescans replaced the items of the sheet and did not add
    // to them.
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_TRUE(list->AddItem(ItemText("from a script")));
    // Items pass through the interface as text, and the text from GetItem finds the item again.
    // One added and one removed leave 3.
    EXPECT_TRUE(list->RemoveItem(list->GetItem(0)));
    EXPECT_FALSE(list->RemoveItem(ItemText("never there")));
    EXPECT_EQ(list->GetCount(), 3);
    // The frame is a local that goes before the project does, so the manager must not keep its
    // pointer.
    todo.SetFrame(nullptr);
}
