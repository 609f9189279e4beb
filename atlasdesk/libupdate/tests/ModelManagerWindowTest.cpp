// The Model Manager window over the editor's model objects, worked offscreen.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

#include "atlasdesk/libupdate/Manage_SchImplementation.h"
#include "atlasdesk/projects/LogicalDocumentList.h"
#include "atlasdesk/projects/ProjectCommandsLibraries.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeSchEditor.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/ImplementationObjects.h"
#include "testing/LibraryModules.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;
using namespace testing_support;

// ComponentBandCaption and ImplementationBandCaption turn plain counts into the text of the two
// bands, so they are checked from tables without a window.
TEST(ModelManagerWindow, BandCaptions) {
    struct TCase {
        int32_t Rows, Filtered, Selected;
        QString Caption;
    };
    // The filtered count is named when it lies strictly between zero and the row count: 5 rows
    // with 2 filtered show it, while 5 of 5 and 0 of 5 read the same as an unfiltered list. With
    // no rows the noun stays singular and the selected count is still given.
    for (const TCase& c : std::vector<TCase>{{0, 0, 0, "No Component (0 Selected)"},
                                             {1, 1, 1, "1 Component (1 Selected)"},
                                             {5, 5, 2, "5 Components (2 Selected)"},
                                             {5, 2, 1, "5 Components, 2 Filtered (1 Selected)"},
                                             {5, 0, 0, "5 Components (0 Selected)"}})
        EXPECT_EQ(ComponentBandCaption(c.Rows, c.Filtered, c.Selected), c.Caption);
    struct TImplCase {
        int32_t Rows;
        QString Designator;
        int32_t Selected;
        QString Caption;
    };
    // Here an empty list takes the plural and drops the selected count, unlike the component band.
    // A designator adds "for U1"; an empty one leaves the phrase out, as the 3-row case shows.
    for (const TImplCase& c : std::vector<TImplCase>{{0, "", 0, "No Footprints"},
                                                     {0, "U1", 0, "No Footprints for U1"},
                                                     {1, "U1", 1, "1 Footprint for U1 (1 Selected)"},
                                                     {3, "", 2, "3 Footprints (2 Selected)"}})
        EXPECT_EQ(ImplementationBandCaption(QStringLiteral("Footprint"), c.Rows, c.Designator, c.Selected),
                  c.Caption);
}

TEST(ModelManagerWindow, CommandStates) {
    using R = TImplementationRowState;
    // A row state holds the model type, the model name, the tick for "current", the tick for "in
    // all parts" and whether the row is chosen. The ticks are summed over the chosen components,
    // so "HalfTick" stands beside "Tick" and "None".
    const R dipAll{"PCBLIB", "DIP14", "Tick", "Tick", true};
    // The name differs from dipAll's in case alone. The "two versions" case below holds only while
    // names are compared without regard to case.
    const R dipV2{"PCBLIB", "dip14", "None", "None", true};
    const R soHalf{"PCBLIB", "SO14", "None", "Tick", true};
    const R soFree{"PCBLIB", "SO14", "None", "Tick", false};
    const R simSome{"SIM", "DIP14", "HalfTick", "None", true};
    struct TCase {
        const char* Name;
        int32_t Components;
        std::vector<R> Rows;
        bool Paste;
        // Add Remove Edit Copy Paste SelectAll AddToAll SetCurrent
        std::vector<bool> States;
    };
    // Two chosen rows of the same type and name turn Copy and AddToAllParts off, even though dipV2
    // is not in all parts. With the SIM row in its place the types differ, so Copy stays on and
    // AddToAllParts comes on, because that row is missing from some part. Edit and SetCurrent need
    // a single chosen row, and SetCurrent also needs one that is not yet current.
    const std::vector<TCase> cases = {
        {"nothing chosen", 0, {}, false, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"one current row in all parts", 1, {dipAll}, true, {1, 1, 1, 1, 1, 0, 0, 0}},
        {"one row in all parts, not current", 2, {soHalf}, false, {1, 1, 1, 1, 0, 0, 0, 1}},
        {"an unchosen row leaves Select All", 2, {dipAll, soFree}, false, {1, 1, 1, 1, 0, 1, 0, 0}},
        {"two versions of one name", 2, {dipAll, dipV2}, false, {1, 1, 0, 0, 0, 0, 0, 0}},
        {"one name in two types is no version", 2, {dipAll, simSome}, false, {1, 1, 0, 1, 0, 0, 1, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TImplementationCommandStates s = ComputeCommandStates(c.Components, c.Rows, c.Paste);
        // The order of this list must follow the column comment in TCase. Comparing whole vectors
        // prints the complete state of a failing case at once.
        EXPECT_EQ((std::vector<bool>{s.Add, s.Remove, s.Edit, s.Copy, s.Paste, s.SelectAll, s.AddToAllParts,
                                     s.SetCurrent}),
                  c.States);
    }
}

namespace {

// A test first describes its components with Add, then calls Open, which hands the design's
// project and its components to the window; Choose changes the selection after that. C++ destroys
// Form before Shelvane, and both before the TImplementationDesign base, so the window never
// outlives the module or the design objects it works on. Keep that order when adding members.
class ModelManagerWindowTest : public ::testing::Test, public TImplementationDesign {
protected:
    void Open(const QString& ModelType = QStringLiteral("PCBLIB")) {
        Form.Initialise(ModelType, &Design.Project(), All, nullptr);
        Form.show();
    }
    // Selecting rows is only half of the step: the timer handler is called directly instead of
    // waiting for the event loop, so that checks right after Choose see the model list of the new
    // selection.
    void Choose(const std::vector<int32_t>& Rows) {
        Form.SelectComponentRows(Rows);
        Form.Timer_ComponentTimer();
    }
    // Reads one column over the top nodes in their shown order, so an expected list checks order
    // as well as content. The tests use column 0 for the model name, 2 for "In All Parts" and 3
    // for the library.
    QStringList Column(int32_t Index) const {
        QStringList cells;
        for (int32_t i = 0; i < Form.Grid_Implementation->TopCount(); ++i)
            cells << Form.Grid_Implementation->Values(Form.Grid_Implementation->TopNodes(i), Index);
        return cells;
    }
    QString Header(int32_t Index) const {
        return Form.Grid_Implementation->model()->headerData(Index, Qt::Horizontal).toString();
    }
    // What the preview shows: the footprint view's drawing, "none" without a visible one.
    QString Preview() const {
        // The view is looked up by object name at each call, so a view that was created later or
        // never is handled too. One that exists but is hidden counts as "none".
        auto* view = Form.findChild<QWidget*>(QStringLiteral("FakeShelvane_FootprintView"));
        return view && view->isVisible() ? view->property("drawn").toString() : QStringLiteral("none");
    }
    TLoadedShelvane Shelvane;
    TSchImplementationEditorForm Form;
};

} // namespace

// The model type decides the wording: PCBLIB gives "Footprint" throughout the title, label and
// column headers, while an unknown type falls back to "Model". The bracketed part is the file name
// out of FullPath, which is therefore set before Open.
TEST_F(ModelManagerWindowTest, TitlesOfAKnownAndAnUnknownModelType) {
    Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
    Design.Project().FullPath = QStringLiteral("/design/Board.PrjPcb");
    Open();
    EXPECT_EQ(Form.windowTitle(), "Footprint Manager - [Board.PrjPcb]");
    EXPECT_EQ(Form.Label_ModelTitle->text(), "View and Edit Footprints");
    EXPECT_EQ(Header(0), "Footprint Name");
    EXPECT_EQ(Form.MemData_Component->headerData(3, Qt::Horizontal).toString(), "Current Footprint");

    TSchImplementationEditorForm unknown;
    unknown.Initialise(QStringLiteral("NOSUCHTYPE"), &Design.Project(), All, nullptr);
    EXPECT_EQ(unknown.windowTitle(), "Model Manager - [Board.PrjPcb]");
    EXPECT_EQ(unknown.TypeWord(), "Model");
}

TEST_F(ModelManagerWindowTest, RowsCaptionsAndTheInAllPartsColumn) {
    Add("U1", {"DIP14:PCBLIB@A.PcbLib", "SO14:PCBLIB"});
    Add("U2", {"DIP14:PCBLIB@A.PcbLib"});
    // The false leaves U3 unchosen when the window opens, which is why the band counts 3
    // components but 2 selected, and why B.PcbLib is absent from the library column at first.
    Add("U3", {"DIP14:PCBLIB@B.PcbLib"}, false);
    Open();
    EXPECT_EQ(Form.MemData_Component->rowCount(), 3);
    EXPECT_EQ(Form.Label_ComponentBand->text(), "3 Components (2 Selected)");
    // U1 and U2 hold the same footprint from the same library, so they share one row. A model that
    // names no library shows "Any".
    EXPECT_EQ(Column(0), (QStringList{"DIP14", "SO14"}));
    EXPECT_EQ(Column(3), (QStringList{"A.PcbLib", "Any"}));
    EXPECT_EQ(Header(2), "In All Parts");

    Choose({0});
    EXPECT_EQ(Header(2), "") << "one part: nothing to say for all parts";
    EXPECT_EQ(Form.Label_ImplementationBand->text(), "2 Footprints for U1 (1 Selected)");

    // U1 takes DIP14 from A.PcbLib and U3 takes it from B.PcbLib. The rows differ by library only,
    // so the names get version numbers to tell them apart.
    Choose({0, 2});
    EXPECT_EQ(Column(0), (QStringList{"DIP14 (Version 1)", "DIP14 (Version 2)", "SO14"}));
    Form.SelectAllImplementationsClick();
    const TImplementationCommandStates states = Form.CommandStates();
    EXPECT_FALSE(states.Copy) << "versions of one footprint";
    EXPECT_FALSE(states.AddToAllParts);
    EXPECT_TRUE(states.Remove);

    // The filter hides the chosen rows, and hidden rows do not stay selected. U3 is listed but not
    // chosen, so the model list becomes empty.
    Form.SetComponentFilter(QStringLiteral("U3"));
    Form.Timer_ComponentTimer();
    EXPECT_EQ(Form.Label_ComponentBand->text(), "3 Components, 1 Filtered (0 Selected)");
    EXPECT_EQ(Form.Label_ImplementationBand->text(), "No Footprints");
}

// Follows one pending change from clipboard to closing: U1's footprint is pasted into U2, the
// change enables the ECO button, and from then on closing has to be confirmed.
TEST_F(ModelManagerWindowTest, ClosingAfterAPasteAsksAndCancelKeepsTheWindow) {
    Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
    Add("U2", {"SO14:PCBLIB@A.PcbLib"});
    Open();
    EXPECT_FALSE(Form.Button_CreateECO->isEnabled());
    Choose({0});
    Form.CopyClick();
    Choose({1});
    {
        // The answer must be in place before the call that may ask. Each DialogAnswers sits in its
        // own block, so its answer ends with the block and the next one starts with an empty Asked
        // list.
        DialogAnswers yes(mrYes);
        Form.PasteClick();
    }
    // U2 keeps its SO14 and gains the pasted DIP14, so pasting adds to the models of a part and
    // does not replace them.
    EXPECT_EQ(Column(0), (QStringList{"DIP14", "SO14"}));
    EXPECT_TRUE(Form.Button_CreateECO->isEnabled());
    {
        DialogAnswers cancel(mrCancel);
        Form.close();
        // ASSERT stops the test here when no question came, since the next line reads Asked[0].
        ASSERT_EQ(cancel.Asked.size(), 1u);
        EXPECT_EQ(cancel.Asked[0].Msg,
                  "1 change has been made.\r\nDo you wish to exit without applying the changes?");
    }
    EXPECT_TRUE(Form.isVisible());
    {
        // OK confirms leaving without applying, so the window closes although the change is still
        // pending.
        DialogAnswers ok(mrOk);
        Form.close();
    }
    EXPECT_FALSE(Form.isVisible());
}

TEST_F(ModelManagerWindowTest, AcceptWithoutChangesSaysSo) {
    Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
    Open();
    DialogAnswers ok(mrOk);
    // With nothing to turn into change orders the click ends in a message and the window stays
    // open, in contrast to a normal accept.
    Form.CreateECOClick();
    ASSERT_EQ(ok.Asked.size(), 1u);
    EXPECT_EQ(ok.Asked[0].Msg, "No changes were made.");
    EXPECT_TRUE(Form.isVisible());
}

// Where the fake library module finds the footprints of these tests.
const char* const cFootprintLibraries = "datafile|2|A.PcbLib|DIP14|PCBLIB|/libs/A.PcbLib|/libs/A.PcbLib\n"
                                        "datafile|2|A.PcbLib|SO8|PCBLIB|/libs/A.PcbLib|/libs/A.PcbLib\n"
                                        "datafile|2|B.PcbLib|SO14|PCBLIB|/libs/B.PcbLib|/libs/B.PcbLib\n";

TEST_F(ModelManagerWindowTest, AddEditAndThePreviewOfTheFocusedRow) {
    Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
    Add("U2", {"DIP14:PCBLIB@A.PcbLib"});
    TLibraryModules modules;
    ASSERT_TRUE(modules.Loaded());
    // The edit lines are answers for the library editor, used up in order: the first Add gets SO8,
    // the second is cancelled, and the Edit call gets SO14. Adding an editor call to this test
    // means adding a line at the matching place.
    modules.SetData(QString::fromLatin1(cFootprintLibraries) +
                        QStringLiteral("edit|SO8|A.PcbLib\nedit|cancel\nedit|SO14|B.PcbLib\n"),
                    QString());
    Open();
    EXPECT_EQ(Preview(), "DIP14 /libs/A.PcbLib");

    Form.AddImplementationClick();
    EXPECT_EQ(Column(0), (QStringList{"DIP14", "SO8"}));
    EXPECT_TRUE(Form.Button_CreateECO->isEnabled());
    // The focus moves to SO8 because both the preview and the later EditImplementationClick work
    // on the focused row. Left on DIP14, the edit would replace the wrong model.
    Form.Grid_Implementation->SetFocusedNode(Form.Grid_Implementation->TopNodes(1));
    EXPECT_EQ(Preview(), "SO8 /libs/A.PcbLib") << "the focused row's model";

    Form.AddImplementationClick();
    EXPECT_EQ(Column(0), (QStringList{"DIP14", "SO8"})) << "cancelled in the editor";

    Form.EditImplementationClick();
    EXPECT_EQ(Column(0), (QStringList{"DIP14", "SO14"}));
    EXPECT_EQ(Column(3), (QStringList{"A.PcbLib", "B.PcbLib"}));
    EXPECT_EQ(Form.Grid_Implementation->Values(Form.Grid_Implementation->FocusedNode(), 0), "SO14")
        << "the edited row keeps the focus";
    EXPECT_EQ(Preview(), "SO14 /libs/B.PcbLib");
    // Both parts are still chosen, so each gets the addition. SO8 was replaced before any change
    // order was made and leaves no trace: two parts times one net addition gives 2.
    EXPECT_EQ(Form.Manager().CreateECO(nullptr), 2) << "SO14 added to both parts";
}

TEST_F(ModelManagerWindowTest, PartsWithoutASchematicComponentAreGreyAndNamedWhenEdited) {
    Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
    // The last argument makes U2 a part without a schematic component; the one before it keeps U2
    // chosen, so the deletion below reaches both parts.
    Add("U2", {"DIP14:PCBLIB@A.PcbLib"}, true, false);
    Open();
    // Row 1 is U2 and column 1 the designator. U1's cell carries no brush at all, so it keeps the
    // view's own text colour.
    EXPECT_EQ(Form.MemData_Component->item(1, 1)->foreground().color(), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(Form.MemData_Component->item(0, 1)->foreground().style(), Qt::NoBrush);
    DialogAnswers ok(mrOk);
    Form.DeleteImplementationClick();
    ASSERT_EQ(ok.Asked.size(), 1u);
    EXPECT_EQ(ok.Asked[0].Msg, "These parts are not schematic components and take no model edits: U2");
    // The row disappears only when no chosen part holds the model any more. U1 has lost DIP14, but
    // U2 still lists it.
    EXPECT_EQ(Column(0), QStringList{"DIP14"}) << "U2 keeps its footprint";
    EXPECT_EQ(Form.Manager().CreateECO(nullptr), 1) << "U1's removal only";
    Form.SelectAllImplementationsClick();
    Form.DeleteImplementationClick();
    EXPECT_EQ(ok.Asked.size(), 1u) << "named once for the same parts";
}

TEST_F(ModelManagerWindowTest, Screenshot) {
    Add("U1", {"DIP14:PCBLIB@A.PcbLib", "SO14:PCBLIB@B.PcbLib"});
    Add("U2", {"DIP14:PCBLIB@A.PcbLib"});
    // DIP14 now comes from two libraries, so the picture holds version rows. The library data used
    // here lists no C.PcbLib, which gives validation a footprint it cannot find.
    Add("U3", {"DIP14:PCBLIB@C.PcbLib"});
    Design.Project().FullPath = QStringLiteral("/design/Board.PrjPcb");
    TLibraryModules modules;
    ASSERT_TRUE(modules.Loaded());
    modules.SetData(QString::fromLatin1(cFootprintLibraries), QString());
    Open();
    Choose({0, 1, 2});
    Form.Grid_Implementation->SetSelected(Form.Grid_Implementation->TopNodes(0), true);
    Form.ValidateImplementationClick();
    EXPECT_EQ(Preview(), "DIP14 /libs/A.PcbLib");
    SaveScreenshot(Form, QStringLiteral("model-manager"));
}

TEST(ModelManagerWindow, NoComponentsOutsideASchematicOfTheFreeDocuments) {
    TDesignBuilder design(eIdProjectFreeDocuments);
    TSourceDocument& board = design.Sheet(QStringLiteral("Board.PcbDoc"));
    InstallProjectLibraries();
    bool opened = false;
    const auto previous = ModelManagerRunner;
    // ModelManagerRunner is a shared hook that runs the window. Replacing it keeps the test from
    // blocking in a modal loop and records whether the window was reached; the previous value is
    // put back below for the tests that follow.
    ModelManagerRunner = [&opened](TSchImplementationEditorForm&) {
        opened = true;
        return int(QDialog::Accepted);
    };
    {
        DialogAnswers ok(mrOk);
        // A board document among the free documents offers no components, so the call returns
        // false after its message and before the runner is used.
        EXPECT_FALSE(ProjectLibraries()->RunImplementationManager(design.Project(), &board, QString()));
        ASSERT_EQ(ok.Asked.size(), 1u);
        EXPECT_EQ(ok.Asked[0].Msg, "No Valid Components To Change");
    }
    ModelManagerRunner = previous;
    UninstallProjectLibraries();
    EXPECT_FALSE(opened);
}

namespace {

class ModelManagerOnFreeDocuments : public project_testing::ProjectTest {};

} // namespace

TEST_F(ModelManagerOnFreeDocuments, ASchematicListsItsOwnComponentsOnly) {
    fake_editors::InstallSheetFiles(*Env.Sch);
    // Writes a sheet file whose objects are bare components with the designator doubling as id and
    // unique id, and returns its path. Designators must therefore be unique within a sheet.
    const auto sheet = [&](const char* Name, const QStringList& Designators) {
        QStringList objects;
        for (const QString& designator : Designators)
            objects << QStringLiteral(
                           R"({"kind": "component", "id": "%1", "designator": "%1", "uniqueId": "%1"})")
                           .arg(designator);
        return File(QLatin1String(Name),
                    QStringLiteral(R"({"objects": [%1]})").arg(objects.join(u',')).toUtf8());
    };
    const QString first = sheet("First.SchDoc", {"U1", "U2"});
    const QString second = sheet("Second.SchDoc", {"U3"});
    std::unique_ptr<TProject> free =
        MakeProject(Folder + QStringLiteral("/Free Documents"), eIdProjectFreeDocuments);
    free->AddSourceDocument(first);
    free->AddSourceDocument(second);
    TSourceDocument* document = free->FindDocumentByPath(first);
    ASSERT_NE(document, nullptr);
    // The sheet open in its editor, as a free document is compiled.
    Env.Client->Documents.emplace_back(new fake_editors::TFakeServerDocument(first, QStringLiteral("SCH")));
    InstallProjectLibraries();
    QStringList listed;
    QString caption;
    const auto previous = ModelManagerRunner;
    // The form is read inside the runner, while it exists, and the results are kept in locals for
    // the checks afterwards. Rejected stands for a user who leaves, which makes
    // RunImplementationManager return false without any message.
    ModelManagerRunner = [&](TSchImplementationEditorForm& Form) {
        for (int32_t r = 0; r < Form.MemData_Component->rowCount(); ++r)
            listed << Form.MemData_Component->item(r, 1)->text();
        caption = Form.windowTitle();
        return int(QDialog::Rejected);
    };
    {
        DialogAnswers ok(mrOk);
        EXPECT_FALSE(ProjectLibraries()->RunImplementationManager(*free, document, QString()));
        EXPECT_EQ(ok.Asked.size(), 0u) << (ok.Asked.empty() ? "" : ok.Asked[0].Msg.toStdString());
    }
    ModelManagerRunner = previous;
    UninstallProjectLibraries();
    // U3 belongs to the second sheet of the same project, so its absence shows that the list is
    // limited to the document passed in.
    EXPECT_EQ(listed, (QStringList{"U1", "U2"}));
    EXPECT_EQ(caption, "Model Manager - [First.SchDoc]") << "no model type: the plain caption";
}

TEST(ModelManagerWindow, AComponentOfALockedDeviceSheetIsNotEditable) {
    struct TCase {
        bool Server, AllowEditing, Implicit, Derived, Editable;
    };
    // A component is locked only when three things meet: a schematic server is present, its
    // preferences forbid device sheet editing, and its document is an implicit one. Dropping any
    // one of them, as the first three rows do, leaves it editable.
    for (const TCase& c : std::vector<TCase>{{false, false, true, false, true},
                                             {true, true, true, false, true},
                                             {true, false, false, false, true},
                                             {true, false, true, false, false},
                                             {true, false, true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "server " << c.Server << " allow " << c.AllowEditing
                                        << " implicit " << c.Implicit << " derived " << c.Derived);
        InterfacePtr<fake_editors::TFakeSchServer> server(new fake_editors::TFakeSchServer);
        server->Preferences->AllowDeviceSheetEditing = c.AllowEditing;
        InterfacePtr<fake_editors::TFakeEditorClient> client(new fake_editors::TFakeEditorClient);
        if (c.Server) client->Serve(QStringLiteral("SCH"), server.Get());
        // The client is global while the objects here are local to one pass. It is cleared at the
        // end of the pass, before the pointers that own the client and server go out of scope.
        SetClient(client.Get());
        TDesignBuilder design;
        TSourceDocument& device = design.Sheet(QStringLiteral("Device.SchDoc"));
        TSourceDocument& instance = design.Sheet(QStringLiteral("Instance.SchDoc"));
        // A device sheet: the project holds it without a line in the project file.
        if (c.Implicit) {
            // Sheet has already listed the document as an ordinary one, so it is taken out first;
            // otherwise the project would hold it both ways.
            design.Project().LogicalDocumentList().Remove(&device);
            design.Project().LogicalDocumentList().AddImplicitDocument(&device);
        }
        // The component then sits on the instance, which is not implicit itself. The lock has to
        // be found through LogicalDocument, which leads to the device sheet.
        if (c.Derived) instance.LogicalDocument = &device;
        TFullComponent& component =
            design.FullComponent(c.Derived ? instance : device, QStringLiteral("U1"), QStringLiteral("U1"));
        EXPECT_EQ(IsEditableComponent(design.Project(), component), c.Editable);
        SetClient(nullptr);
    }
}
