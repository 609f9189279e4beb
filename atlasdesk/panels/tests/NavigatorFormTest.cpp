// The Navigator over a compiled project: its lists fill from the documents, follow
// navigations made elsewhere, a click navigates without its own list being rebuilt, the
// buttons follow the current document's kind, the Show and highlight items write exactly
// the settings they show, rows of objects a compile freed are dropped, and a narrow frame
// puts its buttons on a second row.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>

#include <memory>
#include <vector>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/navigation/NavigationCalculator.h"
#include "atlasdesk/navigation/NavigationHistory.h"
#include "atlasdesk/panels/Form_Navigator.h"
#include "atlasdesk/panels/Frame_Navigator.h"
#include "atlasdesk/panels/Frame_ProjectTrees.h"
#include "atlasdesk/panels/ProjectPanels.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "testing/BroadcastingClient.h"
#include "testing/DesignBuilder.h"
#include "testing/NavigationEditors.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace navigator_form {

QStringList TopRows(TXPTreeList* Tree) {
    QStringList rows;
    for (int i = 0; i < Tree->TopCount(); ++i)
        rows << Tree->Values(Tree->TopNodes(i), 0);
    return rows;
}

QString FocusedCaption(TXPTreeList* Tree) {
    QStandardItem* node = Tree->FocusedNode();
    return node ? Tree->Values(node, 0) : QString();
}

QStandardItem* TopRowOf(TXPTreeList* Tree, const QString& Caption) {
    for (int i = 0; i < Tree->TopCount(); ++i)
        if (Tree->Values(Tree->TopNodes(i), 0) == Caption) return Tree->TopNodes(i);
    return nullptr;
}

QString HeaderCaptions(TXPTreeList* Tree) {
    QStringList captions;
    for (int i = 0; i < Tree->ColumnCount(); ++i)
        captions << Tree->Model()->headerData(i, Qt::Horizontal).toString();
    return captions.join(u'|');
}

class TKindDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    explicit TKindDocument(QString AKind)
        : FKind(std::move(AKind)) {}
    QString GetKind() override { return FKind; }

private:
    QString FKind;
};

class TKindView : public TInterfacedObject<IServerDocumentViewStub> {
public:
    explicit TKindView(const QString& Kind)
        : FDocument(new TKindDocument(Kind)) {}
    InterfacePtr<IServerDocument> GetOwnerDocument() override { return FDocument; }

private:
    InterfacePtr<IServerDocument> FDocument;
};

InterfacePtr<IServerDocumentView> ViewOfKind(const char* Kind) {
    InterfacePtr<IServerDocumentView> view(new TKindView(QString::fromLatin1(Kind)));
    return view;
}

// The client as the workspace stands behind it: an object navigation (code 150) goes to the
// frame, as the workspace passes it to the Navigator; every code is recorded.
class TNavigatorClient : public testing_support::TBroadcastingClient {
public:
    void BroadcastNotification(const InterfacePtr<INotification>& Notification) override {
        InterfacePtr<IViewNotification> view;
        if (!Supports(Notification, view)) return;
        Codes << view->GetCode();
        InterfacePtr<INavigationNotification> navigation;
        if (Frame && view->GetCode() == 150 && Supports(Notification, navigation)) {
            Flags << navigation->GetFlags();
            Frame->HandleNotification_ObjectNavigated(
                ModelObjectFromInterface<TAbstractObject>(navigation->GetObject().Get()));
        }
    }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return View; }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString&) override { return nullptr; }
    // A report sent to the report generator: its title, read from the data file while it is
    // there (the report window is titled "Report - " and that title).
    void SendMessage(char* AProcess, char* AParameters, int32_t Capacity,
                     const InterfacePtr<IServerDocumentView>& View) override {
        TBroadcastingClient::SendMessage(AProcess, AParameters, Capacity, View);
        const QString parameters = QString::fromUtf8(AParameters);
        if (!parameters.contains(QLatin1String("DataFilePath="))) return;
        QFile file(parameters.section(QStringLiteral("DataFilePath="), 1).section(u'|', 0, 0));
        if (!file.open(QIODevice::ReadOnly)) return;
        const QString fields = QString::fromUtf8(file.readLine()).trimmed();
        ReportTitles << fields.section(QStringLiteral("Title="), 1);
    }
    TNavigationFrame* Frame = nullptr;
    QStringList ReportTitles;
    InterfacePtr<IServerDocumentView> View;
    QList<int32_t> Codes;
    QList<int32_t> Flags;
};

// A compiled sheet: U1 (one part, in a component), R1, two nets between them and a port.
class NavigatorFrame : public ::testing::Test {
protected:
    NavigatorFrame() {
        FSavedPreferences = WorkspacePreferences();
        SetClient(FClient.Get());
        Sheet = &Design.Sheet(QStringLiteral("Main.SchDoc"));
        U1 = &Design.Part(*Sheet, QStringLiteral("U1"));
        Design.PlacedPin(*Sheet, QStringLiteral("U1-1"), eElectricOutput);
        Design.PlacedPin(*Sheet, QStringLiteral("U1-2"), eElectricInput);
        Design.PlacedPin(*Sheet, QStringLiteral("R1-1"), eElectricPassive);
        Design.PlacedPin(*Sheet, QStringLiteral("R1-2"), eElectricPassive);
        Sheet->Ports.Add(&Design.Item(*Sheet, eIdPort, QStringLiteral("CLK")));
        Design.Item(*Sheet, eIdNetLabel, QStringLiteral("CLK_L"));
        Clock = &Design.Wire(*Sheet, QStringLiteral("U1-1 R1-1 CLK CLK_L"));
        Reset = &Design.Wire(*Sheet, QStringLiteral("U1-2 R1-2"));
        // The sheet owns the components a compile makes of its parts.
        for (TPart* part : {U1, &Design.Part(*Sheet, QStringLiteral("R1"))}) {
            auto* component = new TFullComponent(Sheet);
            component->SubParts.Add(part);
            component->LogicalDesignator = part->LogicalDesignator;
            Sheet->Components.Add(component);
        }
        Design.Project().CompiledDocuments = {Sheet};
        WorkspacePreferences().SetNavigationDefaults();
        Frame = new TNavigationFrame(nullptr, Design.Project());
        FClient->Frame = Frame;
        Frame->resize(320, 620);
        Frame->FillDocuments();
    }
    ~NavigatorFrame() override {
        delete Frame;
        SetClient(nullptr);
        WorkspacePreferences() = FSavedPreferences;
    }

    InterfacePtr<TNavigatorClient> FClient{new TNavigatorClient};
    TWorkspacePreferences FSavedPreferences;
    testing_support::TDesignBuilder Design;
    TSourceDocument* Sheet = nullptr;
    TPart* U1 = nullptr;
    TNet* Clock = nullptr;
    TNet* Reset = nullptr;
    TNavigationFrame* Frame = nullptr;
};

} // namespace navigator_form

using namespace navigator_form;

TEST_F(NavigatorFrame, ListsFillFollowNavigationsAndAClickNavigatesWithoutRebuildingItsList) {
    EXPECT_EQ(HeaderCaptions(Frame->Tree_Documents),
              "Documents for " + Design.Project().GetProjectFileName());
    EXPECT_EQ(TopRows(Frame->Tree_Documents), QStringList{"Main.SchDoc"});
    // The components, each as the model describes itself, in the sheet's order.
    EXPECT_EQ(TopRows(Frame->Tree_Instances).join(u'|').toStdString(), "R1  Component|U1  Component");
    EXPECT_EQ(TopRows(Frame->Tree_Nets).size(), 2);
    EXPECT_EQ(HeaderCaptions(Frame->Tree_Nodes), "Ports|Name|Type") << "a document's nodes are its ports";
    EXPECT_EQ(TopRows(Frame->Tree_Nodes).size(), 1);

    // A net navigated to elsewhere is selected in Nets and its items fill Nodes.
    Frame->HandleNotification_ObjectNavigated(Clock);
    EXPECT_EQ(FocusedCaption(Frame->Tree_Nets), Clock->GetShortDescriptor());
    EXPECT_EQ(HeaderCaptions(Frame->Tree_Nodes), "Net Pins|Electrical Type|Type");
    EXPECT_EQ(TopRows(Frame->Tree_Nodes).size(), 4) << TopRows(Frame->Tree_Nodes).join(u'|').toStdString();
    // A part of a one-part component is found as that component's row.
    Frame->HandleNotification_ObjectNavigated(U1);
    EXPECT_EQ(FocusedCaption(Frame->Tree_Instances), "U1  Component");
    EXPECT_EQ(HeaderCaptions(Frame->Tree_Nodes), "Component Pins|Designator|Type");
    EXPECT_EQ(TopRows(Frame->Tree_Nodes).size(), 2);

    // Back to the net, whose row Nets still focuses: Nodes shows the net's items again, not
    // the part's pins.
    Frame->HandleNotification_ObjectNavigated(Clock);
    EXPECT_EQ(HeaderCaptions(Frame->Tree_Nodes), "Net Pins|Electrical Type|Type");

    // A click on a net navigates to it (flags 14); the navigation that comes back leaves the
    // Nets list as it is, rows and focus.
    QStandardItem* resetRow = TopRowOf(Frame->Tree_Nets, Reset->GetShortDescriptor());
    ASSERT_TRUE(resetRow);
    QStandardItem* firstRow = Frame->Tree_Nets->TopNodes(0);
    Frame->Tree_Nets->SetFocusedNode(resetRow);
    Frame->GridClick(Frame->Tree_Nets);
    EXPECT_EQ(FClient->Flags, QList<int32_t>{14});
    EXPECT_EQ(Frame->Tree_Nets->TopNodes(0), firstRow) << "not rebuilt by its own click";
    EXPECT_EQ(Frame->Tree_Nets->FocusedNode(), resetRow);
    EXPECT_EQ(HeaderCaptions(Frame->Tree_Nodes), "Net Pins|Electrical Type|Type") << "the other lists follow";
    EXPECT_EQ(TopRows(Frame->Tree_Nodes).size(), 2);
    EXPECT_EQ(Frame->ActiveList(), nullptr);

    // With the Pins item of the Show menu off, the next refresh lists the net's other items.
    Frame->PopupmenuPopup();
    Frame->ShowItems[1]->setChecked(false);
    Frame->CustomItem_ShowObjectsClick();
    Frame->HandleNotification_ObjectNavigated(Clock);
    EXPECT_EQ(TopRows(Frame->Tree_Nodes).size(), 2) << "the port and the net label";
    Frame->show();
    EXPECT_FALSE(SaveScreenshot(*Frame, "panel-navigator-frame").isNull());
}

// The report of a list is titled with the document the list shows, the one chosen in the
// documents' list, also with no document of the workspace focused.
TEST_F(NavigatorFrame, AListsReportIsTitledWithTheDocumentItLists) {
    ASSERT_EQ(Frame->Tree_Documents->TopCount(), 1);
    Frame->Tree_Documents->SetFocusedNode(Frame->Tree_Documents->TopNodes(0));
    for (TXPTreeList* list : {Frame->Tree_Instances, Frame->Tree_Nets}) {
        ASSERT_GT(list->TopCount(), 0);
        Frame->GridMouseDown(list, list->TopNodes(0));
        Frame->CustomItem_reportClick();
    }
    EXPECT_EQ(FClient->ReportTitles.join(u'|').toStdString(), "Instances in Main.SchDoc|Nets in Main.SchDoc");
}

TEST_F(NavigatorFrame, RowsOfObjectsACompileFreedAreDroppedNeverRead) {
    auto extra = std::make_unique<TNet>(Sheet, QStringLiteral("EXTRA"));
    Sheet->Nets.Add(extra.get());
    Frame->FillDocuments();
    const QString caption = extra->GetShortDescriptor();
    QStandardItem* row = TopRowOf(Frame->Tree_Nets, caption);
    ASSERT_TRUE(row) << TopRows(Frame->Tree_Nets).join(u'|').toStdString();
    Sheet->Nets.Remove(extra.get());
    extra.reset();
    Frame->Tree_Nets->SetFocusedNode(row);
    Frame->GridClick(Frame->Tree_Nets);
    EXPECT_FALSE(TopRowOf(Frame->Tree_Nets, caption)) << "dropped";
    EXPECT_TRUE(FClient->Flags.isEmpty()) << "nothing navigated";
    // The selection follows the live objects only.
    EXPECT_FALSE(Frame->SelectObjectInList(Frame->Tree_Nets, nullptr, nullptr));
    Frame->HandleNotification_ObjectNavigated(Reset);
    EXPECT_EQ(FocusedCaption(Frame->Tree_Nets), Reset->GetShortDescriptor());

    // A compile empties every list; its end fills them again.
    Frame->HandleNotification_ProjectCompiling();
    for (TXPTreeList* list :
         {Frame->Tree_Documents, Frame->Tree_Instances, Frame->Tree_Nets, Frame->Tree_Nodes})
        EXPECT_EQ(list->TopCount(), 0) << list->objectName().toStdString();
    Frame->HandleNotification_ProjectCompiled();
    EXPECT_EQ(TopRows(Frame->Tree_Instances).size(), 2);
}

TEST_F(NavigatorFrame, ButtonsFollowTheCurrentDocumentsKindAndTheHistorysSteps) {
    const struct {
        const char* Kind; // nullptr: no current view
        bool Navigate;
    } cases[] = {{nullptr, false}, {"SCH", true},     {"VHDL", true}, {"VERILOG", true},
                 {"C", true},      {"SCHLIB", false}, {"PCB", false}};
    for (const auto& c : cases) {
        FClient->View = nullptr;
        if (c.Kind) FClient->View = ViewOfKind(c.Kind);
        Frame->UpdateButtons();
        const std::string kind = c.Kind ? c.Kind : "no view";
        EXPECT_EQ(Frame->Button_Navigate->isEnabled(), c.Navigate) << kind;
        EXPECT_EQ(Frame->Button_NavigationSettings->isEnabled(), c.Navigate) << kind;
        // No history step yet: back and forward stay disabled for every kind.
        EXPECT_FALSE(Frame->Button_HistoryBackward->isEnabled()) << kind;
        EXPECT_FALSE(Frame->Button_HistoryForward->isEnabled()) << kind;
    }
    // The history buttons: back needs a step before the current one, even though the history
    // could step back from a single one; stepping broadcasts the new current step (160).
    FClient->View = ViewOfKind("SCHLIB");
    TNavigationHistory& history = Design.Project().NavigationHistory();
    history.AddStep(ModelObjectInterface<IDMObject>(Clock), 14);
    Frame->UpdateButtons();
    EXPECT_FALSE(Frame->Button_HistoryBackward->isEnabled()) << "a single step";
    history.AddStep(ModelObjectInterface<IDMObject>(Reset), 14);
    Frame->UpdateButtons();
    EXPECT_TRUE(Frame->Button_HistoryBackward->isEnabled())
        << "a schematic library keeps the history buttons";
    EXPECT_FALSE(Frame->Button_Navigate->isEnabled());
    FClient->Codes.clear();
    Frame->Button_HistoryBackward->click();
    EXPECT_EQ(FClient->Codes, QList<int32_t>{160});
    EXPECT_FALSE(Frame->Button_HistoryBackward->isEnabled());
    EXPECT_TRUE(Frame->Button_HistoryForward->isEnabled());
    Frame->Button_HistoryForward->click();
    EXPECT_TRUE(Frame->Button_HistoryBackward->isEnabled());
    EXPECT_FALSE(Frame->Button_HistoryForward->isEnabled());
    FClient->View = ViewOfKind("PCB");
    Frame->UpdateButtons();
    EXPECT_FALSE(Frame->Button_HistoryBackward->isEnabled()) << "a PCB disables all four";
    FClient->View = nullptr;
    Frame->UpdateButtons();
    EXPECT_TRUE(Frame->Button_HistoryBackward->isEnabled())
        << "without a document view the history still steps";
    EXPECT_FALSE(Frame->Button_Navigate->isEnabled());

    // "..." opens the preferences at the Navigation page.
    Frame->Button_NavigationSettings->setEnabled(true);
    Frame->Button_NavigationSettings->click();
    EXPECT_EQ(FClient->Sent.join(u'\n').toStdString(),
              "Client:SetupPreferences Server=Atlasdesk|PageName=Navigation");
    // "Compile All" compiles the project of the current view.
    FClient->View = ViewOfKind("SCH");
    FClient->Sent.clear();
    Frame->CustomItem_CompileAllClick();
    EXPECT_EQ(FClient->Sent.join(u'\n').toStdString(), "Atlasdesk:Compile Action=Compile|ObjectKind=Project");
    // Without a document in front it compiles the current project all the same.
    FClient->View = nullptr;
    FClient->Sent.clear();
    Frame->CustomItem_CompileAllClick();
    EXPECT_EQ(FClient->Sent.join(u'\n').toStdString(), "Atlasdesk:Compile Action=Compile|ObjectKind=Project");
}

TEST_F(NavigatorFrame, HighlightAndShowItemsWriteExactlyTheSettingsTheyShow) {
    TWorkspacePreferences& preferences = WorkspacePreferences();
    preferences.FHighlightMethod =
        THighlightMethodSet{eHighlight_Zoom, eHighlight_Filter, eHighlight_Thicken};
    preferences.FDisplayedObjects.Include(eIdSpatialLine);
    Frame->PopupmenuPopup();
    EXPECT_TRUE(Frame->CustomItem_ZoomOnObjects->isChecked());
    EXPECT_FALSE(Frame->CustomItem_MaskObjects->isChecked());
    // The menu's four items as checked, mask alone: the methods are exactly that.
    Frame->CustomItem_ZoomOnObjects->setChecked(false);
    Frame->CustomItem_MaskObjects->setChecked(true);
    Frame->CustomItem_HighlightMethodClick();
    EXPECT_TRUE(preferences.FHighlightMethod == THighlightMethodSet{eHighlight_Dim});
    EXPECT_FALSE(preferences.FHighlightMethod.Contains(eHighlight_Filter));
    const struct {
        QAction* Item;
        THighlightMethod Method;
    } methods[] = {{Frame->CustomItem_ShowGraph, eHighlight_Graph},
                   {Frame->CustomItem_ZoomOnObjects, eHighlight_Zoom},
                   {Frame->CustomItem_MaskObjects, eHighlight_Dim},
                   {Frame->CustomItem_SelectObjects, eHighlight_Select}};
    for (const auto& m : methods) {
        for (const auto& other : methods)
            other.Item->setChecked(other.Item == m.Item);
        Frame->CustomItem_HighlightMethodClick();
        EXPECT_TRUE(preferences.FHighlightMethod == THighlightMethodSet{m.Method})
            << m.Item->text().toStdString();
    }
    // Any Show click writes the six kinds shown and drops the rest (graphical lines too).
    Frame->PopupmenuPopup();
    Frame->CustomItem_ShowObjectsClick();
    EXPECT_FALSE(preferences.FDisplayedObjects.Contains(eIdSpatialLine));
    for (const int32_t kind : {eIdSheetSymbol, eIdPin, eIdSheetEntry, eIdNetLabel, eIdCrossSheet, eIdPort})
        EXPECT_TRUE(preferences.FDisplayedObjects.Contains(TWorkspaceObjectId(kind))) << kind;
    EXPECT_EQ(FClient->Codes.count(170), 6) << "each click asks the panels to refresh";

    // "Jump to" is offered for an object, not for a document; "Report" prints the active list.
    Frame->GridMouseDown(Frame->Tree_Documents, Frame->Tree_Documents->TopNodes(0));
    Frame->PopupmenuPopup();
    EXPECT_FALSE(Frame->CustomItem_JumpTo->isVisible());
    EXPECT_TRUE(Frame->CustomItem_Analyse->isVisible()) << "a source document in Documents";
    Frame->GridMouseDown(Frame->Tree_Nets, Frame->Tree_Nets->TopNodes(0));
    Frame->PopupmenuPopup();
    EXPECT_TRUE(Frame->CustomItem_JumpTo->isVisible());
    EXPECT_TRUE(Frame->CustomItem_JumpTo->text().startsWith("Jump to "));
    EXPECT_FALSE(Frame->CustomItem_Analyse->isVisible());
    EXPECT_TRUE(Frame->CustomItem_report->isEnabled());
    FClient->Flags.clear();
    Frame->CustomItem_JumpToClick();
    EXPECT_EQ(FClient->Flags, QList<int32_t>{6});
    // A list refilled since the press holds the pointed row no more: nothing to jump to.
    Frame->GridMouseDown(Frame->Tree_Documents, Frame->Tree_Documents->TopNodes(0));
    Frame->FillDocuments();
    Frame->PopupmenuPopup();
    EXPECT_FALSE(Frame->CustomItem_JumpTo->isVisible());
    EXPECT_FALSE(Frame->PointedNode());
}

TEST_F(NavigatorFrame, ANarrowFramePutsTheButtonsOnASecondRowAndAWideOneBringsThemBack) {
    Frame->show();
    Frame->resize(600, 500);
    EXPECT_FALSE(Frame->ButtonsOnSecondRow());
    const int oneRow = Frame->TopPanel->height();
    Frame->resize(200, 500);
    Frame->LayoutTopPanel();
    EXPECT_TRUE(Frame->ButtonsOnSecondRow());
    EXPECT_EQ(Frame->TopPanel->height(), 2 * oneRow);
    EXPECT_GT(Frame->Button_HistoryBackward->y(), Frame->CheckBox_ShowingSignals->y());
    Frame->resize(600, 500);
    Frame->LayoutTopPanel();
    EXPECT_FALSE(Frame->ButtonsOnSecondRow());
    EXPECT_EQ(Frame->TopPanel->height(), oneRow);
}

// Rows of the Documents list by how often a sheet is placed: a sheet placed once is its own
// row, one repeated as channels lists each channel after the sheets.
TEST(NavigatorPhysicalViews, ASheetPlacedOnceHasNoRowOfItsInstance) {
    testing_support::TDesignBuilder design;
    TSourceDocument& once = design.Sheet(QStringLiteral("Once.SchDoc"));
    TSourceDocument& twice = design.Sheet(QStringLiteral("Twice.SchDoc"));
    std::vector<std::unique_ptr<TSourceDocument>> physical;
    for (const auto& [sheet, room] :
         {std::pair{&once, "Once"}, std::pair{&twice, "A"}, std::pair{&twice, "B"}}) {
        physical.push_back(std::make_unique<TSourceDocument>(&design.Project(), sheet->FullPath()));
        physical.back()->IsPhysical = true;
        physical.back()->LogicalDocument = sheet;
        physical.back()->PhysicalRoomName = QString::fromLatin1(room);
        design.Project().PhysicalDocuments.push_back(physical.back().get());
    }
    design.Project().CompiledDocuments = {&once, &twice};
    TNavigationFrame frame(nullptr, design.Project());
    frame.HandleNotification_ProjectCompiled();
    const QStringList rows = TopRows(frame.Tree_Documents);
    ASSERT_EQ(rows.size(), 4) << rows.join(u'|').toStdString();
    EXPECT_EQ(TreeRowObject(frame.Tree_Documents, frame.Tree_Documents->TopNodes(0)), &once);
    EXPECT_EQ(TreeRowObject(frame.Tree_Documents, frame.Tree_Documents->TopNodes(1)), &twice);
    EXPECT_EQ(TreeRowObject(frame.Tree_Documents, frame.Tree_Documents->TopNodes(2)), physical[1].get());
    EXPECT_EQ(TreeRowObject(frame.Tree_Documents, frame.Tree_Documents->TopNodes(3)), physical[2].get());
    design.Project().PhysicalDocuments.clear();
}

// The flattened design is the last row, captioned as the whole design and not as the top
// sheet whose path it carries.
TEST(NavigatorPhysicalViews, TheFlattenedDesignIsItsOwnRowAfterTheSheets) {
    testing_support::TDesignBuilder design;
    TSourceDocument& top = design.Sheet(QStringLiteral("Top.SchDoc"));
    TSourceDocument& sub = design.Sheet(QStringLiteral("Sub.SchDoc"));
    design.Part(top, QStringLiteral("U1"));
    design.Part(sub, QStringLiteral("R1"));
    std::vector<std::unique_ptr<TSourceDocument>> physical;
    for (TSourceDocument* sheet : {&top, &sub}) {
        physical.push_back(std::make_unique<TSourceDocument>(&design.Project(), sheet->FullPath()));
        physical.back()->IsPhysical = true;
        physical.back()->LogicalDocument = sheet;
        design.Project().PhysicalDocuments.push_back(physical.back().get());
    }
    design.Project().CompiledDocuments = {&top, &sub};
    design.Project().TopLevelLogicalDocument = &top;
    design.Project().FlattenProject(eFlatten_Flat, nullptr);
    TSourceDocument* flattened = design.Project().FlattenedDocument();
    ASSERT_TRUE(flattened);
    ASSERT_EQ(flattened->FullPath(), top.FullPath()) << "the flattened design carries the top sheet's path";

    TNavigationFrame frame(nullptr, design.Project());
    frame.HandleNotification_ProjectCompiled();
    EXPECT_EQ(TopRows(frame.Tree_Documents).join(u'|').toStdString(),
              "Top.SchDoc|Sub.SchDoc|Flattened Hierarchy");
    QStandardItem* row = TopRowOf(frame.Tree_Documents, QStringLiteral("Flattened Hierarchy"));
    ASSERT_TRUE(row);
    EXPECT_EQ(TreeRowObject(frame.Tree_Documents, row), flattened);
    design.Project().PhysicalDocuments.clear();
}

TEST(NavigatorPhysicalViews, ASheetShownAsAChannelBeforeACompileIsShownAsThatChannelAfterIt) {
    QStringList log;
    const InterfacePtr<navigation_testing::TNavigationClient> client(
        new navigation_testing::TNavigationClient(log));
    SetClient(client.Get());
    {
        testing_support::TDesignBuilder design;
        TSourceDocument& sheet = design.Sheet(QStringLiteral("Channel.SchDoc"));
        // The compile's physical documents of the sheet: channels A and B.
        std::vector<std::unique_ptr<TSourceDocument>> channels;
        for (const char* room : {"A", "B"}) {
            channels.push_back(std::make_unique<TSourceDocument>(&design.Project(), sheet.FullPath()));
            channels.back()->IsPhysical = true;
            channels.back()->LogicalDocument = &sheet;
            channels.back()->PhysicalRoomName = QString::fromLatin1(room);
            design.Project().PhysicalDocuments.push_back(channels.back().get());
        }
        design.Project().CompiledDocuments = {&sheet};
        navigation_testing::TNavigationEditor& editor = client->Open(sheet.FullPath(), QStringLiteral("SCH"));
        editor.Views = {QStringLiteral("A"), QStringLiteral("B")};
        editor.ShownView = QStringLiteral("B");
        client->SetCurrent(&editor);

        TNavigationFrame frame(nullptr, design.Project());
        frame.HandleNotification_ProjectCompiling();
        editor.ShownView.clear(); // the compile shows the logical sheet
        log.clear();
        frame.HandleNotification_ProjectCompiled();
        EXPECT_EQ(editor.ShownView, "B");
        EXPECT_TRUE(log.join(u'|').contains("SelectPhysicalView B")) << log.join(u'|').toStdString();
        QStandardItem* focused = frame.Tree_Documents->FocusedNode();
        ASSERT_TRUE(focused);
        EXPECT_EQ(TreeRowObject(frame.Tree_Documents, focused), channels[1].get())
            << "the Documents list follows";
        // A double click on channel A's row shows the sheet as that instance.
        frame.Tree_Documents->SetFocusedNode(frame.Tree_Documents->TopNodes(1));
        frame.Tree_DocumentsDblClick();
        EXPECT_EQ(editor.ShownView, "A");
        design.Project().PhysicalDocuments.clear();
    }
    SetClient(nullptr);
}

// A hidden Navigator makes no frames while projects come and are refreshed (a workspace
// load does that for every project with no event loop between); shown, it has a page for
// every open project, and keeps them current from then on.
TEST(NavigatorPages, AHiddenNavigatorMakesItsPagesWhenItIsShown) {
    TWorkspace workspace{nullptr};
    TNavigatorForm* navigator = NavigatorPanel(workspace);
    std::vector<std::unique_ptr<TProject>> projects;
    const auto open = [&] {
        projects.push_back(CreateProjectOfKind(eIdProjectBoardLevel));
        workspace.AddProject(projects.back().get());
        panel_notifications::Refresh(workspace, projects.back().get());
    };
    open();
    open();
    EXPECT_EQ(navigator->ProjectPanelCount(), 0);
    navigator->show();
    EXPECT_EQ(navigator->ProjectPanelCount(), int32_t(workspace.ProjectList().size()));
    open();
    EXPECT_EQ(navigator->ProjectPanelCount(), int32_t(workspace.ProjectList().size()));

    navigator->hide();
    workspace.RemoveProject(projects.front().get());
    open();
    navigator->show();
    ASSERT_EQ(navigator->ProjectPanelCount(), int32_t(workspace.ProjectList().size()));
    for (int32_t i = 0; i < navigator->ProjectPanelCount(); ++i)
        EXPECT_EQ(navigator->PageProject(i), workspace.ProjectList()[size_t(i)]) << i;
    for (const auto& project : projects)
        workspace.RemoveProject(project.get());
}
