// The FPGA workspace document and its map on small compiled projects: an empty workspace,
// FPGA components linked to FPGA projects by their configurations (two configurations of
// one project, an unknown configuration, an unused project last), the map's columns,
// lines, hints, scrolling and the highlighting while an action runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "atlasdesk/fpga/Form_FPGAWorkspace.h"
#include "atlasdesk/fpga/FPGAWorkspaceDocument.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/DesignBuilder.h"
#include "testing/EcoEditors.h"
#include "testing/FpgaDevices.h"
#include "testing/ModalFormHook.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// Fixture with one board project and any number of FPGA projects. The order of use is fixed: Fpga
// makes the projects, Component adds parts that point to them, and Open compiles the board and
// makes the document. A part or board document added after Open would not be in that compile.
// Navigating has to be set before Open too.
struct TFpgaWorkspace {
    testing_support::TModelTestEnvironment Env;
    testing_support::TFpgaDevices Devices;
    TWorkspace Workspace{nullptr};
    testing_support::TDesignBuilder Board;
    TSourceDocument& Sheet = Board.Sheet(QStringLiteral("Board.SchDoc"));
    std::vector<std::unique_ptr<testing_support::TDesignBuilder>> Fpgas;
    QStringList Messages;
    // The hook keeps the text of each dialog and answers OK, so no test waits for a user. It
    // captures this and writes to Messages, which is declared above it and so already exists.
    TDialogHook Previous = SetDialogHook([this](TDialogRequest& R) {
        Messages << R.Msg;
        return int32_t(mrOk);
    });

    TFpgaWorkspace() {
        SetCurrentWorkspace(&Workspace);
        Sheet.ObjectId = eIdDocumentSCH;
        Board.Project().FullPath = QStringLiteral("/design/Board.PrjPcb");
    }
    ~TFpgaWorkspace() {
        // The loop runs over a copy of the list, because RemoveProject takes entries out of the
        // workspace's own list while the loop runs. EndUpdate pairs with the BeginUpdate that Open
        // made. All this happens in the destructor's body, while the projects owned by Board and
        // Fpgas are still alive.
        for (TProject* project : std::vector<TProject*>(Workspace.ProjectList())) {
            project->EndUpdate();
            Workspace.RemoveProject(project);
        }
        // The hook captured this fixture, so the earlier one goes back before the fixture's
        // members are destroyed.
        SetDialogHook(Previous);
        SetCurrentWorkspace(nullptr);
        Board.Project().ClearCompileResults();
    }
    TProject& Fpga(const QString& Name, const QStringList& Configurations) {
        // Each builder is held by pointer, so the reference returned here stays good when a later
        // call makes the vector grow.
        Fpgas.push_back(std::make_unique<testing_support::TDesignBuilder>(eIdProjectFPGA));
        TProject& project = Fpgas.back()->Project();
        // Component builds its model name from FullPath, so the path is set before the project is
        // handed out.
        project.FullPath = QStringLiteral("/design/") + Name;
        for (const QString& configuration : Configurations)
            project.AddConfiguration(configuration);
        return project;
    }
    // An FPGA component linked to the project's configuration.
    void Component(const QString& Designator, const TProject* Project, const QString& Configuration) {
        TPart& part = Board.Part(Sheet, Designator);
        part.DesignItemID = QStringLiteral("TPX200-FT64");
        part.UniqueIdPath = QString();
        // U1 gets the id U1ID. The board tests give the same id to FullComponent, which is how a
        // board component finds its schematic one.
        part.UniqueIdName = Designator + QStringLiteral("ID");
        Board.PlacedPin(Sheet, Designator + QStringLiteral("-A1"), eElectricIO);
        // A null project leaves the part without a model, so it has no link and Configuration is
        // ignored. Otherwise the model is named by path, for example "/design/Blinky.PrjFpg:SCH",
        // and the configuration's name goes in as a parameter.
        if (Project)
            Board.Model(part, Project->FullPath + QStringLiteral(":SCH"))
                .AddParameter(QStringLiteral("Configuration"), Configuration);
    }
    // Compiles the board, opens every project in the workspace (held, so that the
    // document's compiles keep the built models) and makes the document.
    InterfacePtr<IFPGAWorkspaceDocument> Open() {
        TProject& board = Board.Project();
        // The compile starts from these two settings, so they are made before FlattenProject.
        board.TopLevelLogicalDocument = &Sheet;
        board.PhysicalDocuments = {&Sheet};
        board.FlattenProject(eFlatten_Flat, nullptr);
        for (TProject* project : Projects()) {
            Workspace.AddProject(project);
            project->BeginUpdate();
        }
        // The flag is read only here. The recording document keeps a reference to Navigated, so
        // the fixture must outlive the document; the tests ensure this by declaring the fixture
        // first.
        return InterfacePtr<IFPGAWorkspaceDocument>(Navigating ? new TNavigatingDocument(Navigated)
                                                               : new TFPGAWorkspaceDocument);
    }
    // Records where a double click navigates instead of going there.
    class TNavigatingDocument : public TFPGAWorkspaceDocument {
    public:
        // Each override replaces the real navigation with one line of kind and index, such as "Sch
        // 0", so a test can check both which panel was clicked and how often.
        explicit TNavigatingDocument(QStringList& ALines)
            : FLines(ALines) {}
        void NavigateToPCBComponent(int32_t Index) override { FLines << QStringLiteral("PCB %1").arg(Index); }
        void NavigateToSchComponent(int32_t Index) override { FLines << QStringLiteral("Sch %1").arg(Index); }
        void NavigateToFPGAProject(int32_t Index) override { FLines << QStringLiteral("FPGA %1").arg(Index); }
        void NavigateToSoftDevice(int32_t Index) override { FLines << QStringLiteral("Soft %1").arg(Index); }

    private:
        QStringList& FLines;
    };
    bool Navigating = false;
    QStringList Navigated;
    std::vector<TProject*> Projects() {
        // The board comes first, then the FPGA projects in the order they were made. Open adds
        // them to the workspace in this order, which need not be the order of the document's
        // items.
        std::vector<TProject*> projects{&Board.Project()};
        for (const auto& fpga : Fpgas)
            projects.push_back(&fpga->Project());
        return projects;
    }
    static QStringList FPGAItems(IFPGAWorkspaceDocument& D) {
        QStringList items;
        // One string per item, "file:configuration", with "nil" for an item that has no
        // configuration. The same project can therefore appear several times.
        for (int32_t k = 0; k < D.GetFPGAProjectCount(); ++k)
            items << D.GetFPGAProject(k)->GetProjectFileName() + u':' +
                         (D.GetFPGAConfiguration(k) ? D.GetFPGAConfiguration(k)->Name
                                                    : QStringLiteral("nil"));
        return items;
    }
};

TEST(FPGAWorkspaceDocument, AnEmptyWorkspaceIsUpToDateAndItsMapShowsEmptyColumnsAndSaysWhy) {
    TFpgaWorkspace w;
    InterfacePtr<IFPGAWorkspaceDocument> document = w.Open();
    EXPECT_EQ(document->GetFPGAProjectCount() + document->GetSchComponentCount() +
                  document->GetPCBComponentCount() + document->GetSoftDeviceCount(),
              0);
    // With no links there is nothing that could be out of date, so the answer is true.
    EXPECT_TRUE(document->GetAllUpToDate());
    TFPGAWorkspaceForm form(nullptr, document);
    form.Build();
    form.show();
    // A Qt widget counts as visible only once its window is shown, so this check comes after
    // show().
    for (QLabel* label : {form.Label_NoPCB, form.Label_NoSch, form.Label_NoFPGA, form.Label_NoDev})
        EXPECT_TRUE(label->isVisible()) << label->objectName().toStdString();
    EXPECT_EQ(form.Lines().size(), 0u);
    EXPECT_EQ(form.Label_Status->text(),
              QStringLiteral("Nothing to map: no FPGA project is open, and no sheet or board of the open PCB "
                             "projects holds a component of an FPGA project."));
}

TEST(FPGAWorkspaceDocument, ComponentsLinkToTheirProjectsConfigurationsAndUnusedProjectsComeLast) {
    TFpgaWorkspace w;
    // Spare is made first and so is opened before Blinky, yet it has to come last among the items.
    // This shows that the order follows the links and not the workspace.
    TProject& unused = w.Fpga(QStringLiteral("Spare.PrjFpg"), {QStringLiteral("Board")});
    TProject& fpga =
        w.Fpga(QStringLiteral("Blinky.PrjFpg"), {QStringLiteral("Board"), QStringLiteral("Test")});
    w.Component(QStringLiteral("U1"), &fpga, QStringLiteral("Board"));
    // The lower-case "test" must find the configuration "Test": names are matched without regard
    // to case.
    w.Component(QStringLiteral("U2"), &fpga, QStringLiteral("test"));
    w.Component(QStringLiteral("U3"), &fpga, QStringLiteral("Missing"));
    (void)unused;
    InterfacePtr<IFPGAWorkspaceDocument> document = w.Open();
    ASSERT_EQ(document->GetSchComponentCount(), 3);
    EXPECT_EQ(TFpgaWorkspace::FPGAItems(*document), QStringList({"Blinky.PrjFpg:Board", "Blinky.PrjFpg:Test",
                                                                 "Blinky.PrjFpg:nil", "Spare.PrjFpg:nil"}));
    // Components 0, 1 and 2 link to items 0, 1 and 2. U3 names a configuration that does not
    // exist, but it still gets a link of the same kind to an item of its own; only the validity
    // checked below differs.
    for (int32_t j = 0; j < 3; ++j) {
        InterfacePtr<IWorkspaceLink> link;
        document->GetSchComponentFPGALink(j, link);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->GetKind(), 2);
        EXPECT_EQ(link->GetTargetIndex(), j);
    }
    // The unknown configuration can be compared with nothing.
    InterfacePtr<IWorkspaceLink> missing;
    document->GetSchComponentFPGALink(2, missing);
    EXPECT_FALSE(missing->GetValid());
    EXPECT_FALSE(document->GetAllUpToDate());
    // Item 3 is Spare, which no component names. That is why four items give only three lines on
    // the map.
    EXPECT_EQ(document->GetFPGAProjectSchLinkCount(3), 0);

    TFPGAWorkspaceForm form(nullptr, document);
    form.resize(900, 700);
    form.Build();
    form.show();
    const std::vector<TFPGAWorkspaceForm::TLine> lines = form.Lines();
    ASSERT_EQ(lines.size(), 3u);
    // The third line goes to the project without a configuration: red, and its hint and
    // click say so.
    const TFPGAWorkspaceForm::TLine& red = lines[2];
    EXPECT_EQ(red.Colour, QColor(0xFF, 0, 0));
    // The midpoint lies on the line and away from the panels at its ends. The hint, the mouse move
    // and the click all use it.
    const QPoint middle = (red.From + red.To) / 2;
    EXPECT_EQ(form.HintAt(middle), QStringLiteral("No linked configuration."));
    form.OnMouseMove(middle);
    EXPECT_TRUE(form.HintWindow->isVisible());
    EXPECT_EQ(form.HintWindow->text(), QStringLiteral("No linked configuration."));
    form.OnMouseDown(middle);
    EXPECT_EQ(w.Messages, QStringList({"No linked configuration."}));
    EXPECT_EQ(form.Label_Status->text(),
              QStringLiteral("Some projects/components require updating.  Click on a "
                             "project/component or a link to synchronize."));
    EXPECT_EQ(form.FPGAPanels[3]->Second->text(), QStringLiteral("No linked configuration"));
    SaveScreenshot(form, QStringLiteral("fpga-workspace-map"));
    // The map goes to the clipboard as a drawing and as a picture, lines included.
    form.CopyToClip();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->data(QStringLiteral("image/svg+xml")).contains("<svg"));
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(copied->data(QStringLiteral("image/png")), "PNG"));
    EXPECT_EQ(picture.size(), form.Panel_Main->size());
    // Both loops stop at the first pixel of exactly the line's colour. One such pixel is enough,
    // so the check does not depend on where the line runs.
    bool redDrawn = false;
    for (int x = 0; x < picture.width() && !redDrawn; ++x)
        for (int y = 0; y < picture.height() && !redDrawn; ++y)
            redDrawn = picture.pixelColor(x, y) == QColor(0xFF, 0, 0);
    EXPECT_TRUE(redDrawn) << "the red line is in the picture";

    // While an action runs, its two end panels stand out and every other one rests.
    auto* doc = static_cast<TFPGAWorkspaceDocument*>(document.Get());
    // Setting the current link by hand stands in for a running action. The field belongs to the
    // class and not to the interface, hence the cast. The link joins schematic item 2 and FPGA
    // item 2, and the form shows the change after UpdateView.
    doc->CurrentLink = missing;
    form.UpdateView();
    EXPECT_TRUE(form.SchPanels[2]->Highlighted);
    EXPECT_TRUE(form.FPGAPanels[2]->Highlighted);
    EXPECT_FALSE(form.SchPanels[0]->Highlighted);
    EXPECT_FALSE(form.SchPanels[0]->Button->isEnabled());
    EXPECT_TRUE(form.SchPanels[2]->Button->isEnabled());
    // The same point showed a hint earlier, so the hint is now held back by the action and not by
    // the position.
    form.OnMouseMove(middle);
    EXPECT_FALSE(form.HintWindow->isVisible()) << "no hint while an action runs";
    doc->CurrentLink = nullptr;
    form.UpdateView();
    EXPECT_TRUE(form.SchPanels[0]->Button->isEnabled());
}

TEST(FPGAWorkspaceDocument, MoreItemsThanFitScrollWithTheirLines) {
    TFpgaWorkspace w;
    TProject& fpga = w.Fpga(QStringLiteral("Blinky.PrjFpg"), {QStringLiteral("Board")});
    for (int n = 1; n <= 5; ++n)
        w.Component(QStringLiteral("U%1").arg(n), &fpga, QStringLiteral("Board"));
    InterfacePtr<IFPGAWorkspaceDocument> document = w.Open();
    TFPGAWorkspaceForm form(nullptr, document);
    form.resize(900, 400);
    form.Build();
    form.show();
    ASSERT_TRUE(form.Scroll_Main->isVisible());
    // Five items take 5 * 145 = 725, and the range is what does not fit in the panel's height.
    // QScrollBar clamps its value, so the step of 145 below needs a maximum of at least 145, which
    // the 400-high form leaves room for.
    EXPECT_EQ(form.Scroll_Main->maximum(), 5 * 145 - form.Panel_Bottom->height());
    const QPoint before = form.Lines().front().From;
    form.Scroll_Main->setValue(145);
    EXPECT_EQ(form.Panel_Projects->y(), -145);
    EXPECT_EQ(form.Lines().front().From.x(), before.x());
    // Lines() is asked again after scrolling, while before is a copy of the old point. Only y
    // moves, and a difference of 1 is allowed.
    EXPECT_NEAR(form.Lines().front().From.y(), before.y() - 145, 1);
}

TEST(FPGAWorkspaceDocument, TwoBoardDocumentsAreAskedForOnceAndAgainAfterReset) {
    TFpgaWorkspace w;
    for (const char* name : {"A.PcbDoc", "B.PcbDoc"})
        w.Board.Project().AddLogicalDocument(&w.Board.Pcb(QLatin1String(name)));
    int asked = 0;
    // The hook is in place before Open, so a question raised while the document is being made is
    // counted and answered with Cancel.
    testing_support::TModalHook hook([&asked](TFormWithHelp&) {
        ++asked;
        return int32_t(mrCancel);
    });
    InterfacePtr<IFPGAWorkspaceDocument> document = w.Open();
    auto& d = *static_cast<TFPGAWorkspaceDocument*>(document.Get());
    EXPECT_TRUE(d.HasMultiplePCBDocuments());
    EXPECT_EQ(asked, 1);
    // Declined: the first one, remembered.
    ASSERT_NE(d.ChoosePCBDocument(&w.Board.Project()), nullptr);
    EXPECT_EQ(d.ChoosePCBDocument(&w.Board.Project())->FileName(), QStringLiteral("A.PcbDoc"));
    // Refresh keeps the remembered choice, so the count stays at 1. Reset forgets it, and the
    // question comes a second time.
    document->Refresh();
    EXPECT_EQ(asked, 1);
    document->Reset();
    EXPECT_EQ(asked, 2);
}

TEST(FPGAWorkspaceDocument, ABoardComponentLinksToTheSchematicComponentOfItsDesignatorElseTheLast) {
    TFpgaWorkspace w;
    TProject& fpga = w.Fpga(QStringLiteral("Blinky.PrjFpg"), {QStringLiteral("Board")});
    w.Component(QStringLiteral("U1"), &fpga, QStringLiteral("Board"));
    w.Component(QStringLiteral("U2"), &fpga, QStringLiteral("Board"));
    w.Component(QStringLiteral("U3"), &fpga, QStringLiteral("Board"));
    // U1 and U2 share their unique id.
    w.Board.Part(w.Sheet, QStringLiteral("U2")).UniqueIdName = QStringLiteral("U1ID");
    TSourceDocument& pcb = w.Board.Pcb(QStringLiteral("Board.PcbDoc"));
    w.Board.Project().AddLogicalDocument(&pcb);
    // Board U1 and U9 both carry U1ID, which fits schematic U1 and U2. U1 finds its own designator
    // among them; U9 finds none and takes the last, U2. U3 has a single match.
    w.Board.FullComponent(pcb, QStringLiteral("U1"), QStringLiteral("U1ID"));
    w.Board.FullComponent(pcb, QStringLiteral("U9"), QStringLiteral("U1ID"));
    w.Board.FullComponent(pcb, QStringLiteral("U3"), QStringLiteral("U3ID"));
    InterfacePtr<IFPGAWorkspaceDocument> document = w.Open();
    ASSERT_EQ(document->GetSchComponentCount(), 3);
    ASSERT_EQ(document->GetPCBComponentCount(), 3);
    QStringList links;
    for (int32_t i = 0; i < document->GetPCBComponentCount(); ++i) {
        InterfacePtr<IWorkspaceLink> link;
        document->GetPCBComponentLink(i, link);
        links << document->GetPCBComponent(i)->GetPhysicalDesignator() + QStringLiteral("->") +
                     document->GetSchComponent(link->GetTargetIndex())->LogicalDesignator;
    }
    // The board list reads across, by the schematic components it links to.
    EXPECT_EQ(links, QStringList({"U1->U1", "U9->U2", "U3->U3"}));
}

TEST(FPGAWorkspaceDocument, UpdatingTheBoardFromTheSchematicIsFalseWhileDifferencesRemain) {
    TFpgaWorkspace w;
    w.Env.Workspace->MessagesManager = InterfacePtr<IMessagesManager>(new TMessagesManager);
    w.Env.Client->DocumentKinds = {{"SCHDOC", "SCH"}, {"PCBDOC", "PCB"}};
    TProject& fpga = w.Fpga(QStringLiteral("Blinky.PrjFpg"), {QStringLiteral("Board")});
    w.Component(QStringLiteral("U1"), &fpga, QStringLiteral("Board"));
    w.Board.Wire(w.Sheet, QStringLiteral("U1-A1")).OverrideName = QStringLiteral("N1");
    TSourceDocument& pcb = w.Board.Pcb(QStringLiteral("Board.PcbDoc"));
    w.Board.Project().AddLogicalDocument(&pcb);
    w.Board.FullComponent(pcb, QStringLiteral("U1"), QStringLiteral("U1ID"), QString(),
                          {QStringLiteral("A1")});
    // The sheet puts pin U1-A1 on net N1 and the board puts it on N2. This is the difference the
    // test relies on.
    w.Board.NamedNet(pcb, QStringLiteral("N2"), QStringLiteral("U1-A1"));
    // The board's editor takes the change order but, standing in, changes nothing.
    ecotest::TEcoEditor editor(QStringLiteral("PCB"));
    ecotest::OpenEcoDocument(*w.Env.Client, editor, pcb.FullPath(), QStringLiteral("PCB"));
    InterfacePtr<IFPGAWorkspaceDocument> document = w.Open();
    ASSERT_EQ(document->GetPCBComponentCount(), 1);
    InterfacePtr<IWorkspaceLink> board;
    document->GetPCBComponentLink(0, board);
    EXPECT_FALSE(board->GetUpToDate()) << "the nets differ";
    document->SetSilent(true);
    EXPECT_FALSE(document->UpdatePCBFromSchematic(0, nullptr));
    // The editor did receive changes to perform, so the false above comes from the differences
    // that remain and not from an update that never started.
    EXPECT_FALSE(editor.Lines.filter(QStringLiteral(" Perform ")).isEmpty())
        << editor.Lines.join(u'\n').toStdString();
    InterfacePtr<IWorkspaceLink> current;
    document->GetCurrentLink(current);
    EXPECT_FALSE(current) << "no action runs any more";
}

TEST(FPGAWorkspaceDocument, ADoubleClickOnAPanelNavigatesAndAClickActsOnlyAfterTheDoubleClickTime) {
    TFpgaWorkspace w;
    w.Navigating = true;
    w.Fpga(QStringLiteral("Spare.PrjFpg"), {QStringLiteral("Board")});
    // No link of either kind: a click on its panel only says so.
    w.Component(QStringLiteral("U1"), nullptr, QString());
    InterfacePtr<IFPGAWorkspaceDocument> document = w.Open();
    TFPGAWorkspaceForm form(nullptr, document);
    form.Build();
    form.show();
    ASSERT_EQ(form.SchPanels.size(), 1u);
    ASSERT_EQ(form.FPGAPanels.size(), 1u);
    // The wait runs the event loop, so a click held back for the double-click time gets its chance
    // to act. The extra 100 ms is a margin.
    const auto waitPastDoubleClick = [] { QTest::qWait(QApplication::doubleClickInterval() + 100); };
    QTest::mouseDClick(form.SchPanels[0]->Button, Qt::LeftButton);
    QTest::mouseDClick(form.FPGAPanels[0]->Button, Qt::LeftButton);
    waitPastDoubleClick();
    EXPECT_EQ(w.Navigated, QStringList({"Sch 0", "FPGA 0"}));
    // Checked after the wait, so the click has been dropped and is not merely late.
    EXPECT_TRUE(w.Messages.isEmpty()) << "the double click's first click does not act";
    QTest::mouseClick(form.SchPanels[0]->Button, Qt::LeftButton);
    EXPECT_TRUE(w.Messages.isEmpty()) << "not before the double-click time";
    waitPastDoubleClick();
    EXPECT_EQ(w.Messages, QStringList{QStringLiteral("Component is synchronized.")});
    // Still the two entries from the double clicks: a single click acts but does not navigate.
    EXPECT_EQ(w.Navigated.size(), 2);
}

} // namespace
