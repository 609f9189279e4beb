// "Project Outputs" and the Default Prints page: the rows by group, the default print of a
// document kind across groups, the caption of a project with a variant, the page setup
// copied to the selected rows, the project marked modified only by confirmed dialogs, and
// a screenshot of the form.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "atlasdesk/dialogs/Form_OutputConfiguration.h"
#include "atlasdesk/dialogs/Frame_DefaultPrints.h"
#include "atlasdesk/outputs/tests/OutputTestSupport.h"
#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "atlasdesk/printing/Form_PageSetup.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/ProjectOutputs.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/FakeOutputServices.h"
#include "testing/PrivateCupsServer.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// Before any print-system call of this process: its settings stay in a folder of its own.
const bool gProjectOutputCupsRoot = (testing_support::SetUpCupsClientRoot(), true);

// Fixture for the output form and the default prints page, holding a project with four outputs in
// three groups. Sheets and Drawings print the same document kind from different groups, Board
// prints another kind, and Netlist does not print at all. That mix lets the tests tell a rule per
// kind from a rule per group. The raw pointers come from the project's output groups, so they are
// used only while Project is alive.
class ProjectOutputForm : public project_testing::ProjectTest {
protected:
    ProjectOutputForm() {
        auto& schematic = Scope.Add("Schematic Prints", "Schematic Print", eOutputCategory_Documentation,
                                    {eOutputCanGenerateMetaPages, eOutputCanPropertiesForm});
        // The grids show this description and the tests look rows up by it. The configuration is
        // called "Sheets", yet its row is found as "Schematic Prints", so changing a description
        // here means changing the lookups as well.
        schematic.Description = QStringLiteral("Schematic Prints");
        auto& assembly = Scope.Add("Assembly Prints", "Assembly Drawings", eOutputCategory_Assembly,
                                   {eOutputCanGenerateMetaPages});
        assembly.Description = QStringLiteral("Assembly Drawings");
        // The extra "PCB" argument sets this output apart from the schematic and assembly prints,
        // which leave it out. Because of it, the board's default print is independent of theirs.
        auto& board = Scope.Add("PCB Prints", "PCB Prints", eOutputCategory_Documentation,
                                {eOutputCanGenerateMetaPages}, QStringLiteral("PCB"));
        board.Description = QStringLiteral("PCB Prints");
        auto& netlist =
            Scope.Add("Netlister", "EDIF Netlist", eOutputCategory_Netlist, {eOutputCanGenerateNetlist});
        netlist.Description = QStringLiteral("EDIF for PCB");
        Project = MakeProject(Folder + "/board.PrjPcb");
        TOutputGroup* documentation = Project->Outputs().GetOutputGroup(eOutputCategory_Documentation, false);
        Sheets = documentation->AddOutputConfiguration("Sheets", schematic);
        Board = documentation->AddOutputConfiguration("Board", board);
        Drawings = Project->Outputs()
                       .GetOutputGroup(eOutputCategory_Assembly, false)
                       ->AddOutputConfiguration("Drawings", assembly);
        Netlist = Project->Outputs()
                      .GetOutputGroup(eOutputCategory_Netlist, false)
                      ->AddOutputConfiguration("EDIF", netlist);
        Sheets->IsDefault = true;
        // Set last, after the setup has changed the project, so that a nonzero time seen later
        // comes from the test's own actions.
        Project->ModifiedTime = 0;
    }
    // The hook may refer to locals of the test body that are gone by now, so the earlier hook goes
    // back before the members are destroyed.
    ~ProjectOutputForm() override { SetModalFormHook(FPrevious); }
    QTreeWidgetItem* Row(QTreeWidget& Grid, const QString& Text) {
        // Group rows are top-level items and configurations are their children, hence the
        // recursive match. The text must match fully, and a text that no row has gives a null
        // pointer.
        const QList<QTreeWidgetItem*> found = Grid.findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
    // The next modal form is answered by Body.
    void OnShow(std::function<int32_t(TFormWithHelp&)> Body) {
        // Keeps the hook it replaces in the single FPrevious. A second call needs the first hook
        // taken out beforehand, or FPrevious would hold the test's own hook and the real earlier
        // one would be lost.
        FPrevious = SetModalFormHook(std::move(Body));
    }

    // Declared before Project so that it is destroyed after it: the project's configurations were
    // made from the output definitions added here.
    outputs_testing::TOutputManagerScope Scope;
    std::unique_ptr<TProject> Project;
    TOutputConfiguration* Sheets = nullptr;
    TOutputConfiguration* Board = nullptr;
    TOutputConfiguration* Drawings = nullptr;
    TOutputConfiguration* Netlist = nullptr;
    TModalFormHook FPrevious;
};

} // namespace

TEST_F(ProjectOutputForm, TheDefaultPrintIsOnePerDocumentKindAcrossGroups) {
    // An empty category list means no filter, so all three groups appear. Naming a category limits
    // the grid to it.
    TProjectOutputForm form(*Project, {});
    form.FormFill();
    EXPECT_EQ(form.windowTitle(), "Project [board.PrjPcb]");
    QTreeWidget& grid = *form.MainGrid;
    QStringList groups;
    for (int g = 0; g < grid.topLevelItemCount(); ++g)
        groups << grid.topLevelItem(g)->text(0);
    // The order is the form's own. The constructor asks for documentation first, then assembly,
    // then netlist.
    EXPECT_EQ(groups.join(u','), "Netlist Outputs,Documentation Outputs,Assembly Outputs");
    EXPECT_EQ(Row(grid, "EDIF for PCB")->text(TOutputRows::eColumnSupports), "Project");
    EXPECT_EQ(Row(grid, "EDIF for PCB")->text(TOutputRows::eColumnDefaultPrint), "") << "not a print";

    QTreeWidgetItem* drawings = Row(grid, "Assembly Drawings");
    // Emitting the signal runs the grid's click handler at once, without mouse coordinates. On
    // this form the click reaches the configurations immediately, whereas the default prints page
    // holds it back until it is saved.
    emit grid.itemClicked(drawings, TOutputRows::eColumnDefaultPrint);
    EXPECT_TRUE(Drawings->IsDefault);
    EXPECT_FALSE(Sheets->IsDefault) << "the same kind in another group";
    EXPECT_EQ(Row(grid, "Schematic Prints")->text(TOutputRows::eColumnDefaultPrint), "False");
    EXPECT_FALSE(Board->IsDefault);
    // Gives the other kind a default of its own, so the second click on the same row checks two
    // things: Drawings is not toggled off, and Board is left alone.
    Board->IsDefault = true;
    emit grid.itemClicked(drawings, TOutputRows::eColumnDefaultPrint);
    EXPECT_TRUE(Drawings->IsDefault) << "a default is not unticked";
    EXPECT_TRUE(Board->IsDefault) << "another kind keeps its own";

    // The buttons follow the current row, so each block of checks first moves it: a schematic
    // print offers preview and print, a netlist offers creation and has no page setup.
    grid.setCurrentItem(Row(grid, "Schematic Prints"));
    EXPECT_EQ(form.Button_Preview->text(), "Print Pre&view");
    EXPECT_EQ(form.Button_Generate->text(), "&Print...");
    EXPECT_EQ(form.Button_Configure->text(), "Configure...");
    EXPECT_TRUE(form.Button_Configure->isEnabled());
    grid.setCurrentItem(Row(grid, "EDIF for PCB"));
    EXPECT_EQ(form.Button_Generate->text(), "&Create Netlist");
    EXPECT_EQ(form.Button_PageSetup->text(), "No Page Setup");
    EXPECT_FALSE(form.Button_PageSetup->isEnabled());

    grid.setCurrentItem(Row(grid, "Assembly Drawings"));
    form.resize(640, 360);
    const QImage shot = SaveScreenshot(form, QStringLiteral("project-outputs"));
    EXPECT_FALSE(shot.isNull());
}

TEST_F(ProjectOutputForm, AProjectWithAVariantSaysSo) {
    Project->SetCurrentVariant(Project->AddVariant(QStringLiteral("Low Cost")));
    // Only the assembly category is passed, which leaves one top-level row of the three that the
    // unfiltered form shows.
    TProjectOutputForm form(*Project, {eOutputCategory_Assembly});
    form.FormFill();
    EXPECT_EQ(form.windowTitle(), "Variant Outputs[Low Cost] of Project [board.PrjPcb]");
    EXPECT_EQ(form.MainGrid->topLevelItemCount(), 1) << "only the groups asked for";
}

TEST_F(ProjectOutputForm, OnlyAConfirmedDialogMarksTheProjectModified) {
    ASSERT_TRUE(gProjectOutputCupsRoot);
    // Setup Printer opens its dialog only where a printer is installed.
    testing_support::TPrivateCupsServer server;
    // A machine where the private print server cannot start skips the test instead of failing it,
    // since the Setup Printer case could not open its dialog there.
    if (!server.Problem.isEmpty()) GTEST_SKIP() << server.Problem.toStdString();
    // Done after the private server is up and repeated at the end while it still runs, so that the
    // printer set used here is not shared with tests before or after this one.
    FreeEnhancedPrinterSet();
    testing_support::TFakeOutputServices services;
    TProjectOutputForm form(*Project, {});
    form.FormFill();
    form.MainGrid->setCurrentItem(Row(*form.MainGrid, "Schematic Prints"));
    // The page works on the same project as the form, so one ModifiedTime serves the commands of
    // both.
    TDefaultPrintsFrame page(nullptr, *Project);
    page.LoadOptions();
    page.MainGrid->setCurrentItem(Row(*page.MainGrid, "Schematic Prints"));
    struct TCommand {
        const char* Name;
        QPushButton* Button;
    };
    const TCommand commands[] = {
        {"Configure", form.Button_Configure},         {"Page Setup", form.Button_PageSetup},
        {"Setup Printer", form.Button_SetupPrinter},  {"page's Configure", page.Button_Configure},
        {"page's Page Setup", page.Button_PageSetup},
    };
    // Five commands run twice each, cancelled first and then confirmed. The cancelled run shows
    // that merely opening the dialog leaves the project unmodified.
    for (const TCommand& command : commands)
        for (const bool confirmed : {false, true}) {
            Project->ModifiedTime = 0;
            // The properties of a print are its page setup, which the output services show.
            services.PageSetupAnswer =
                confirmed ? TOutputServices::ePageSetupPrint : TOutputServices::ePageSetupCancel;
            // Counts the forms that reach the modal hook. Dialogs answered by the fake services do
            // not pass through it and are counted from services.Calls instead.
            int32_t shown = 0;
            OnShow([&](TFormWithHelp& Form) {
                ++shown;
                if (!confirmed) return int32_t(mrCancel);
                if (auto* setup = dynamic_cast<TPageSetupForm*>(&Form)) setup->Button_Close->click();
                return int32_t(mrOk);
            });
            // Calls grows over all ten runs, so only its increase during this click counts.
            const size_t calls = services.Calls.size();
            ASSERT_TRUE(command.Button->isEnabled()) << command.Name;
            command.Button->click();
            // Must happen before the next OnShow. Otherwise FPrevious would take over this pass's
            // lambda, which refers to the local counter shown, and the fixture's destructor would
            // install it after that counter is gone.
            SetModalFormHook(FPrevious);
            // A dialog arrives either as a hooked form or as a service call, and the sum must be
            // one whichever way it came. Zero would mean that the button did nothing, two that the
            // user was asked twice.
            EXPECT_EQ(shown + int32_t(services.Calls.size() - calls), 1) << command.Name << ": one dialog";
            EXPECT_EQ(Project->ModifiedTime != 0, confirmed)
                << command.Name << (confirmed ? ": confirmed" : ": cancelled");
        }
    FreeEnhancedPrinterSet();
}

TEST_F(ProjectOutputForm, TheDefaultPrintsPageListsPrintsAndCopiesThePageSetupToTheSelection) {
    // The page is filled by LoadOptions and written back by SaveOptions; between the two, the
    // default print lives only in the rows.
    TDefaultPrintsFrame page(nullptr, *Project);
    page.LoadOptions();
    QTreeWidget& grid = *page.MainGrid;
    EXPECT_EQ(grid.topLevelItemCount(), 2) << "no netlist group: nothing of it prints";
    QTreeWidgetItem* sheets = Row(grid, "Schematic Prints");
    QTreeWidgetItem* drawings = Row(grid, "Assembly Drawings");
    QTreeWidgetItem* board = Row(grid, "PCB Prints");
    emit grid.itemClicked(drawings, TOutputRows::eColumnDefaultPrint);
    EXPECT_EQ(sheets->text(TOutputRows::eColumnDefaultPrint), "False");
    EXPECT_TRUE(Sheets->IsDefault) << "only the rows change before the page is saved";
    // Writes the ticks to the configurations: Drawings takes over the default and Sheets, being of
    // the same kind, loses it.
    page.SaveOptions();
    EXPECT_FALSE(Sheets->IsDefault);
    EXPECT_TRUE(Drawings->IsDefault);

    // Comes before the setSelected calls because making an item current can replace the selection.
    // Placed after them, it could leave only this row selected.
    grid.setCurrentItem(sheets);
    sheets->setSelected(true);
    drawings->setSelected(true);
    board->setSelected(true);
    grid.topLevelItem(0)->setSelected(true);
    EXPECT_FALSE(grid.selectedItems().contains(grid.topLevelItem(0)))
        << "group rows apart from configuration rows";
    EXPECT_EQ(grid.selectedItems().size(), 3);
    EXPECT_FALSE(page.Button_Configure->isEnabled()) << "several rows";
    OnShow([](TFormWithHelp& Form) {
        // The cast to a reference throws if any other form is shown, so a wrong dialog cannot pass
        // unnoticed.
        auto& setup = dynamic_cast<TPageSetupForm&>(Form);
        setup.Radio_Portrait->setChecked(true);
        setup.Button_Close->click();
        return int32_t(mrOk);
    });
    page.Button_PageSetupClick();
    // One portrait choice ends up as 1 in all three selected configurations, although they span
    // two groups and two document kinds.
    EXPECT_EQ(Sheets->PageOptions.Orientation, 1);
    EXPECT_EQ(Drawings->PageOptions.Orientation, 1);
    EXPECT_EQ(Board->PageOptions.Orientation, 1);
    EXPECT_NE(Project->ModifiedTime, 0);
}

namespace {

// "Generate Output Files" runs the output's generator into the project's output folder, as
// the output's job does: its files are written, and a run that writes none says why.
TEST_F(ProjectOutputForm, GenerateOutputFilesWritesTheOutputsFiles) {
    // Has to precede the lookup of "Gerber" below, because none of the four outputs added by the
    // constructor has that name.
    Scope.LoadRecordingGenerator();
    outputs_testing::TGeneratorLog log;
    // Points the output into the test's folder, which is where the last check looks for
    // Gerber.txt.
    Project->SetOutputPath(Folder + "/Out");
    TOutputConfiguration* gerber =
        Project->Outputs()
            .GetOutputGroup(eOutputCategory_Fabrication, false)
            ->AddOutputConfiguration("Board Files", *Scope.Manager.FindPredefinedOutput("Gerber"));
    ASSERT_TRUE(gerber);
    TProjectOutputForm form(*Project, {eOutputCategory_Fabrication});
    form.FormFill();
    QTreeWidget& grid = *form.MainGrid;
    // These two are assertions rather than expectations because the next step dereferences the
    // first group's first child.
    ASSERT_EQ(grid.topLevelItemCount(), 1);
    ASSERT_GE(grid.topLevelItem(0)->childCount(), 1);
    grid.setCurrentItem(grid.topLevelItem(0)->child(0));
    EXPECT_EQ(form.Button_Generate->text(), "Generate Output Files");
    ASSERT_TRUE(form.Button_Generate->isEnabled());
    form.Button_Generate->click();
    // The filter matches part of a logged line, and exactly one match means that a single click
    // ran the generator once. On failure the message prints the whole log.
    EXPECT_EQ(log.Calls().filter("Generate Gerber").size(), 1) << log.Calls().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(Folder + "/Out/Gerber.txt")) << "the output's file";
}

} // namespace
