// The board-level annotation dialogs on a compiled design whose child sheet is placed
// twice: the options dialog's pages, room examples and index grid; the change list's
// columns per format, its naming runs with their counts, typed designators and the filter
// that takes instances out; the change order from "Accept Changes (Create ECO)"; and sheet
// numbering over a small hierarchy with its records read back as an INI file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItem>
#include <QTabWidget>
#include <QToolButton>

#include "atlasdesk/annotation/AnnotationGrid.h"
#include "atlasdesk/annotation/AnnotationManager.h"
#include "atlasdesk/annotation/BoardAnnotator.h"
#include "atlasdesk/annotation/Form_DesignatorAnnotation.h"
#include "atlasdesk/annotation/Frame_DesignatorAnnotation.h"
#include "atlasdesk/annotation/Frame_RoomName.h"
#include "atlasdesk/annotation/Manage_Annotation_2.h"
#include "atlasdesk/annotation/Manage_Annotation_Physical_2.h"
#include "atlasdesk/annotation/Manage_Annotation_PhysicalIndexScheme.h"
#include "atlasdesk/annotation/Manage_Annotation_PhysicalOption.h"
#include "atlasdesk/annotation/Manage_SheetNumber.h"
#include "atlasdesk/annotation/tests/BoardDesign.h"
#include "atlasdesk/eco/Form_ECO.h"
#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/ProjectAnnotation.h"
#include "atlasdesk/projects/ProjectCommands.h"
#include "testing/ModalFormHook.h"
#include "testing/Screenshot.h"

namespace board_annotation_dialogs_test {

using namespace atlasdesk;
using namespace atlasdesk::board_annotation;

namespace {

using annotation_testing::Component;
using annotation_testing::Symbol;
using testing_support::TModalHook;

// Compiles small designs, drives the annotation dialogs by calling their handlers directly, and
// compares grid text, project options and stored records with literal values. This fixture's
// Annotator() is the entry point: it builds design, compile and annotator in one go, and dialogs
// are loaded from the annotator it returns. DesignatorAnnotation extends it with a sheet
// designator that records what is written back, while SheetNumbering compiles its own hierarchy
// and needs no annotator. Modal forms are answered by a TModalHook and message boxes by
// DialogAnswers, so either must be in place before the call that opens one.
class BoardAnnotationDialogs : public annotation_testing::BoardDesignTest {
protected:
    // Child (R1, C1, placed as S1 and S2) below Top (X1), compiled and built.
    TAnnotator& Annotator(const QString& Format = QStringLiteral("$Component_$RoomName")) {
        // The child's two components count once per placement and X1 once, 2 * 2 + 1 = 5, which is
        // the full row count the tests below expect.
        Design({Component("r", "R1", 0, 0), Component("c", "C1", 50, 0)}, {Component("x", "X1", 500, 0)});
        // The format goes into the project before the annotator exists, so the annotator starts
        // out with the format under test.
        Project->AnnotateOptions().PhysicalNamingFormat = Format;
        // Assigning here destroys the annotator of an earlier call, so references and frames
        // obtained from that one must no longer be in use when a test calls Annotator() again.
        Annotator_ = std::make_unique<TAnnotator>();
        // EXPECT rather than ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns a reference.
        EXPECT_TRUE(Annotator_->Initialize(*Project, nullptr));
        Annotator_->BuildComponents();
        return *Annotator_;
    }
    // Joins one column's cells from top to bottom, so a single comparison checks the row order and
    // the row count along with the values.
    static QString Column(const TXPTreeList& Grid, int C) {
        QStringList cells;
        for (TdxTreeListNode* row : GridRows(Grid))
            cells << Grid.Values(row, C);
        return cells.join(u',');
    }
    // Walks the columns by visible position instead of by column constant, so a wrong order fails
    // the comparison as much as a column wrongly shown or hidden.
    static QString VisibleCaptions(const TXPTreeList& Grid) {
        QStringList captions;
        for (int p = 0; p < Grid.VisibleColumnCount(); ++p)
            captions << Grid.VisibleColumns(p)->Caption;
        return captions.join(u',');
    }
    // The change list's row of the component of that proposed designator.
    static TdxTreeListNode* RowNamed(const TPhysicalAnnotationFrame_2& Frame, const QString& Designator) {
        // Compares with the designator the row shows at this moment, so look the row up again by
        // its new name after a naming run. The first match wins.
        for (TdxTreeListNode* row : GridRows(*Frame.Grid_Components))
            if (Frame.Grid_Components->Values(row, TPhysicalAnnotationFrame_2::cDesignator) == Designator)
                return row;
        // Null when no row shows that name; callers assert on it before they use the row.
        return nullptr;
    }

    // Owned by the fixture, so the reference from Annotator() stays valid until the next call or
    // the end of the test.
    std::unique_ptr<TAnnotator> Annotator_;
};

// One form collects edits, a second one opened through the command is cancelled, and only then is
// the first stored. The project is compared before and after, so the writes can come from Store()
// alone.
TEST_F(BoardAnnotationDialogs, TheOptionsDialogShowsThePagesTheFormatNeedsAndStoresOnlyOnOk) {
    TAnnotator& annotator = Annotator();
    TPhysicalAnnotationOptionForm form;
    form.Load(annotator);
    EXPECT_EQ(form.ComboBox_NamingScheme->count(), 13);
    EXPECT_EQ(form.ComboBox_NamingScheme->itemText(9).toStdString(), "$ComponentPrefix$GlobalIndex");
    struct TCase {
        const char* Format;
        const char* Pages;
    } cases[] = {
        {"$ComponentPrefix$ComponentIndex.$SheetNumber", ""},
        {"$Component_$RoomName", "Room Name Options"},
        {"$ComponentPrefix$GlobalIndex", "Global Index Options"},
        {"$GlobalIndex-$RoomName", "Room Name Options,Global Index Options"},
    };
    // Choosing the format text is enough to rebuild the pages; no reload comes between the cases.
    // "$GlobalIndex-$RoomName" gives the room page first although the index comes first in the
    // format, so the page order is fixed.
    for (const TCase& c : cases) {
        form.ComboBox_NamingScheme->setCurrentText(QString::fromUtf8(c.Format));
        EXPECT_EQ(form.PageCaptions().join(u',').toStdString(), c.Pages) << c.Format;
        // isVisibleTo asks whether the widget would show if the form did. The form is not shown
        // here, so isVisible would be false for both widgets. *c.Pages == 0 is true for the empty
        // string, the case with no pages.
        EXPECT_EQ(form.Panel_NoOptions->isVisibleTo(&form), *c.Pages == 0) << c.Format;
        EXPECT_EQ(form.PageControl->isVisibleTo(&form), *c.Pages != 0) << c.Format;
    }

    // The index grid: one row per instance; non-numeric cells store 1.
    TPhysicalIndexSchemeFrame& index = *form.IndexSchemeFrame;
    TXPTreeList& grid = *index.Grid_Sheets;
    ASSERT_EQ(grid.TopCount(), 3);
    // The instances in the compile's order: the two placements, then the top sheet.
    EXPECT_EQ(Column(grid, TPhysicalIndexSchemeFrame::cSheet).toStdString(),
              "Child.SchDoc,Child.SchDoc,Top.SchDoc");
    TdxTreeListNode* s2 = grid.TopNodes(1);
    // Neither "last" nor "ten" is a number, so after Store() both Order and StartValue are
    // expected to be 1. The suffix is free text and is kept as typed.
    grid.SetValues(s2, TPhysicalIndexSchemeFrame::cOrder, QStringLiteral("last"));
    grid.SetValues(s2, TPhysicalIndexSchemeFrame::cStartIndex, QStringLiteral("ten"));
    grid.SetValues(s2, TPhysicalIndexSchemeFrame::cSuffix, QStringLiteral("_B"));
    index.SetAllIndexControl(true);
    form.ComboBox_NamingScheme->setCurrentText(QStringLiteral("$ComponentPrefix$GlobalIndex"));
    // The picture stack follows the combo box, and the same index 1 is what Store() later writes
    // as GlobalIndexSortOrder.
    index.ComboBox_OrderOfProcessing->setCurrentIndex(1);
    EXPECT_EQ(index.Pictures_OrderOfProcessing->currentIndex(), 1);

    // Cancel changes nothing.
    TSourceDocument* instance = index.RowInstance(s2);
    // The row leads back to the compiled instance whose options are compared below; without it the
    // remaining checks would dereference null.
    ASSERT_TRUE(instance);
    // Taken while the edits exist only in the form's cells, as the value that has to survive the
    // cancelled dialog.
    const int32_t order = instance->AnnotationOptions().Order;
    {
        // The hook answers the dialog that the next call opens, and its scope ends with this
        // block. The edited form above stays unsaved throughout, so the two checks after the block
        // cover its pending edits as well as the cancelled dialog.
        TModalHook hook([](TFormWithHelp&) { return int32_t(mrCancel); });
        EXPECT_FALSE(RunBoardLevelAnnotationOptions(annotator));
    }
    EXPECT_EQ(Project->AnnotateOptions().PhysicalNamingFormat.toStdString(), "$Component_$RoomName");
    EXPECT_EQ(instance->AnnotationOptions().Order, order);

    // Writes the format and sort order to the project and the row values to each instance, and
    // updates the annotator's own naming scheme, so no new annotator is needed afterwards.
    form.Store();
    EXPECT_EQ(Project->AnnotateOptions().PhysicalNamingFormat.toStdString(), "$ComponentPrefix$GlobalIndex");
    EXPECT_EQ(annotator.NamingScheme().Format.toStdString(), "$ComponentPrefix$GlobalIndex");
    EXPECT_EQ(Project->AnnotateOptions().GlobalIndexSortOrder, 1);
    EXPECT_EQ(instance->AnnotationOptions().Order, 1);
    EXPECT_EQ(instance->AnnotationOptions().StartValue, 1);
    EXPECT_TRUE(instance->AnnotationOptions().IndexControlEnabled);
    EXPECT_EQ(instance->AnnotationOptions().Suffix.toStdString(), "_B");
}

// Both orderings write the order column only and leave the rows where they are, so the expected
// strings read as one number per fixed row.
TEST_F(BoardAnnotationDialogs, OrderAlphabeticallyAndByProjectOrderNumberTheInstancesFromZero) {
    TAnnotator& annotator = Annotator();
    TPhysicalIndexSchemeFrame frame;
    frame.Load(annotator);
    const TXPTreeList& grid = *frame.Grid_Sheets;
    // Rows: Child at S1, Child at S2, Top.
    frame.OrderAlphabetically();
    // Child sorts before Top, and the two placements of Child keep their row order, which here
    // equals the grid's order: 0, 1, 2.
    EXPECT_EQ(Column(grid, TPhysicalIndexSchemeFrame::cOrder).toStdString(), "0,1,2");
    // The project lists Top before Child: the position of each instance's sheet decides.
    frame.OrderByProjectOrder();
    // Top is first in the project and gets 0. The two Child instances share one sheet position and
    // follow as 1 and 2, so the rows S1, S2, Top read 1,2,0.
    EXPECT_EQ(Column(grid, TPhysicalIndexSchemeFrame::cOrder).toStdString(), "1,2,0");
}

// Needs neither a project nor a compile: the frame derives its example labels from the style and
// the separator alone.
TEST(RoomNameExamples, EachStyleNamesTheRoomsAndTheComponentsInThem) {
    struct TCase {
        int Style;
        const char* Channels;
        const char* Banks;
    } cases[] = {
        {0, "Ch1,Ch2,Ch3,Ch4", "Bank1,Bank2"},
        {1, "ChA,ChB,ChC,ChD", "BankA,BankB"},
        {2, "Bank1-Ch1,Bank1-Ch2,Bank2-Ch1,Bank2-Ch2", "Bank1,Bank2"},
        {3, "BankA-ChA,BankA-ChB,BankB-ChA,BankB-ChB", "BankA,BankB"},
        {4, "BankA-Ch1,BankA-Ch2,BankB-Ch1,BankB-Ch2", "BankA,BankB"},
    };
    TRoomNameFrame frame;
    // Set before the loop because styles 2 to 4 put it between bank and channel, as in
    // "Bank1-Ch1". Styles 0 and 1 have a single level and do not show it.
    frame.Edit_LevelSeparator->setText(QStringLiteral("-"));
    for (const TCase& c : cases) {
        frame.ComboBox_RoomNamingStyle->setCurrentIndex(c.Style);
        QStringList channels, banks;
        for (QLabel* label : frame.Label_Channels)
            channels << label->text();
        for (QLabel* label : frame.Label_Banks)
            banks << label->text();
        EXPECT_EQ(channels.join(u',').toStdString(), c.Channels) << c.Style;
        EXPECT_EQ(banks.join(u',').toStdString(), c.Banks) << c.Style;
        // The component example combines a component name with the first channel's room, so style
        // 0 gives "U2_Ch1" and style 2 gives "U2_Bank1-Ch1".
        EXPECT_EQ(frame.Label_Components[1]->text(), QStringLiteral("U2_") + channels[0]) << c.Style;
    }
    // The loop ended on style 4, so going back to 3 also shows that the labels are worked out anew
    // on each change. The first channel is BankA-ChA, hence "U1_BankA-ChA".
    frame.ComboBox_RoomNamingStyle->setCurrentIndex(3);
    EXPECT_EQ(frame.Label_Components[0]->text().toStdString(), "U1_BankA-ChA");
}

// Path, prefix, local index, apply and designator show for all four formats; the columns between
// them depend on the format's variables. Their order is the grid's, not the format's: the sheet
// designator comes last in the third format but first among its extra columns.
TEST_F(BoardAnnotationDialogs, TheChangeListShowsTheColumnsOfTheFormat) {
    struct TCase {
        const char* Format;
        const char* Columns;
    } cases[] = {
        {"$Component_$RoomName", "Hierarchy Path,Prefix,Local Index,Room name,Apply,Designator"},
        {"$ComponentPrefix$GlobalIndex", "Hierarchy Path,Prefix,Local Index,Global Index,Apply,Designator"},
        {"$ComponentPrefix$ComponentIndex.$ChannelPrefix$ChannelAlpha_$SheetDesignator",
         "Hierarchy Path,Prefix,Local Index,Sheet Designator,Channel Prefix,Channel Alpha "
         "Index,Apply,Designator"},
        {"$ComponentPrefix$ComponentIndex.$SheetNumber.$DocumentNumber.$ChannelIndex",
         "Hierarchy Path,Prefix,Local Index,Channel Index,Sheet Number,Document Number,Apply,Designator"},
    };
    for (const TCase& c : cases) {
        // Builds a new design and annotator per format. The frame is local to the loop body, so it
        // is gone before the next pass replaces the annotator it was loaded from.
        TAnnotator& annotator = Annotator(QString::fromUtf8(c.Format));
        TPhysicalAnnotationFrame_2 frame;
        frame.Load(annotator);
        EXPECT_EQ(VisibleCaptions(*frame.Grid_Components).toStdString(), c.Columns) << c.Format;
        EXPECT_EQ(frame.Grid_Components->TopCount(), 5) << c.Format;
        // Naming everything at once is offered only where the format has no global index; of the
        // four formats that rules out the second.
        EXPECT_EQ(frame.Action_AnnotateAll->isEnabled(),
                  !QString::fromUtf8(c.Format).contains("$GlobalIndex"));
    }
    // Room cells only for channels; the prefix's value list has both entries per prefix.
    TAnnotator& annotator = Annotator();
    TPhysicalAnnotationFrame_2 frame;
    frame.Load(annotator);
    // X1 sits on the top sheet, outside any channel, and already shows its plain name although the
    // format contains a room name.
    TdxTreeListNode* x1 = RowNamed(frame, QStringLiteral("X1"));
    // The format joins component and room with an underscore, so R1 below the placement S2 is
    // listed as R1_S2.
    TdxTreeListNode* r1 = RowNamed(frame, QStringLiteral("R1_S2"));
    ASSERT_TRUE(x1 && r1);
    EXPECT_EQ(frame.Grid_Components->Values(x1, TPhysicalAnnotationFrame_2::cRoomName), QString());
    EXPECT_EQ(frame.Grid_Components->Values(r1, TPhysicalAnnotationFrame_2::cRoomName).toStdString(), "S2");
    EXPECT_EQ(frame.Grid_Components->Values(r1, TPhysicalAnnotationFrame_2::cHierarchyPath).toStdString(),
              "Top\\S2");
    QStringList keys;
    for (const TAnnotationValueListEntry& entry : frame.PrefixValues())
        keys << entry.Key;
    // Each prefix occurs once with True and once with False, the prefixes in alphabetical order,
    // although C and R each stand for two components.
    EXPECT_EQ(keys.join(u',').toStdString(), "C|True,C|False,R|True,R|False,X|True,X|False");
    // Two entries for three instances: the list goes by sheet, so Child's two placements share
    // one.
    ASSERT_EQ(frame.DocumentValues().size(), 2u);
    EXPECT_EQ(frame.DocumentValues()[0].Description.toStdString(), "Top.SchDoc");
}

// The steps build on each other: a run that names all five, a second with nothing left to name, a
// typed name refused and then taken, and a reset. Asked grows by one entry per reported run, so
// its size also shows which steps stayed silent.
TEST_F(BoardAnnotationDialogs, NamingRunsReportTheirCountsAndATypedDesignatorNeedsTheSchemeOff) {
    TAnnotator& annotator = Annotator(QStringLiteral("$ComponentPrefix$GlobalIndex"));
    TPhysicalAnnotationFrame_2 frame;
    frame.Load(annotator);
    // Answers each message box with OK and keeps its text in Asked; without it the first reported
    // run would wait for a user.
    testing_support::DialogAnswers answers(mrOk);
    // "Annotate All" is off for global indices; the undesignated ones are named.
    frame.AnnotateAllClick();
    EXPECT_TRUE(answers.Asked.empty());
    // The first run names all five components. The second finds none undesignated, yet still
    // reports five changes against the original state, because the two counts have different
    // starting points.
    frame.AnnotateUndesignatedClick();
    frame.AnnotateUndesignatedClick();
    ASSERT_EQ(answers.Asked.size(), 2u);
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(),
              "Change(s) made \r      5 change(s) were made from previous state\r      5 change(s) were made "
              "from original state\r");
    EXPECT_EQ(answers.Asked[1].Msg.toStdString(), AnnotationChangesText(0, 5).toStdString())
        << "all are designated already";
    QStringList names = Column(*frame.Grid_Components, TPhysicalAnnotationFrame_2::cDesignator).split(u',');
    // Sorted because which of the two resistors becomes R1 is not the point here. With a global
    // index the two placements get different numbers, so no name occurs twice.
    names.sort();
    EXPECT_EQ(names.join(u',').toStdString(), "C1,C2,R1,R2,X1");

    // Typing is refused while the row applies the naming scheme.
    TXPTreeList& grid = *frame.Grid_Components;
    TXPTreeListColumn* designator = grid.Columns(TPhysicalAnnotationFrame_2::cDesignator);
    TdxTreeListNode* row = RowNamed(frame, QStringLiteral("R2"));
    ASSERT_TRUE(row);
    // Held across the edits below, so that the component is checked as well as the cell; a cell
    // that merely looked right would not be enough.
    TPhysicalComponent* component = frame.RowComponent(row);
    EXPECT_FALSE(grid.CanChangeCell(designator, row));
    // Sets the value past the editor, which CanChangeCell has just refused. The component must
    // keep R2 and the cell must go back to it, so the refusal does not rest on the editor alone.
    grid.SetValues(row, TPhysicalAnnotationFrame_2::cDesignator, QStringLiteral("R77"));
    EXPECT_EQ(component->PhysicalDesignator.toStdString(), "R2");
    EXPECT_EQ(grid.Values(row, TPhysicalAnnotationFrame_2::cDesignator).toStdString(), "R2");

    // After "Not Apply Naming Scheme" from the "Designator" submenu it is taken.
    grid.ClearSelection();
    // The call below works on the selection, so the selection is cleared first and this row is the
    // only one that leaves the naming scheme.
    grid.SetSelected(row, true);
    EXPECT_TRUE(frame.Menu_Designator->menuAction()->isEnabled());
    frame.SetApplyNamingScheme(false, false);
    EXPECT_FALSE(GridCheck(grid, row, TPhysicalAnnotationFrame_2::cApply));
    EXPECT_TRUE(grid.CanChangeCell(designator, row));
    grid.SetValues(row, TPhysicalAnnotationFrame_2::cDesignator, QStringLiteral("R77"));
    EXPECT_EQ(component->PhysicalDesignator.toStdString(), "R77");
    // A typed name counts as an annotation although it does not come from the scheme, so the
    // component is annotated while AllApplyNamingScheme is false.
    EXPECT_TRUE(component->AnyAnnotated());
    EXPECT_FALSE(component->AllApplyNamingScheme());

    // "Back Annotate" cancelled in the file dialog: no counts.
    frame.BackAnnotateClick();
    EXPECT_EQ(answers.Asked.size(), 2u);
    EXPECT_EQ(Workspace.DialogTitles.value(0).toStdString(),
              "Choose WAS-IS File for Back-Annotation from PCB");

    // Reset, then a run that changes nothing at all.
    frame.ResetAllClick();
    grid.ClearSelection();
    // With nothing selected the run changes nothing. Both counts are then zero and the message is
    // the short sentence, unlike the 0 and 5 of the second run above.
    frame.AnnotateSelectedClick();
    ASSERT_EQ(answers.Asked.size(), 3u);
    EXPECT_EQ(answers.Asked[2].Msg.toStdString(), "No changes were made");
}

// The filter and the change list share the annotator given to the form, so each change in the
// filter is checked by counting the list's rows, with no reload in between.
TEST_F(BoardAnnotationDialogs, DisablingAnInstanceInTheFilterTakesItsComponentsOutOfTheList) {
    TAnnotator& annotator = Annotator();
    TAnnotationForm_2 form;
    form.TakeAnnotator(annotator);
    TXPTreeList& sheets = *form.FilterFrame->Grid_Sheets;
    EXPECT_EQ(Column(sheets, TPhysicalAnnotationFilterFrame::cChannel).toStdString(), "S1,S2,Top");
    EXPECT_EQ(Column(sheets, TPhysicalAnnotationFilterFrame::cScope).toStdString(), "All,All,All");
    EXPECT_EQ(form.ChangeListFrame->Grid_Components->TopCount(), 5);
    // The user clears the box of S2.
    TdxTreeListNode* s2 = sheets.TopNodes(1);
    // Setting the item's check state takes the path of a click on the box. The two components
    // below S2 leave the list, 5 - 2 = 3, and the instance's Enabled option follows at once.
    GridCell(sheets, s2, TPhysicalAnnotationFilterFrame::cEnabled)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(form.ChangeListFrame->Grid_Components->TopCount(), 3);
    EXPECT_FALSE(form.FilterFrame->RowInstance(s2)->AnnotationOptions().Enabled);
    // The second argument extends the call to all rows, which brings S2 back although it was not
    // selected here.
    form.FilterFrame->SetEnabled(true, true);
    EXPECT_EQ(form.ChangeListFrame->Grid_Components->TopCount(), 5);
    // Only selected parts: none is selected on the sheets.
    sheets.SetSelected(sheets.TopNodes(0), true);
    // With false as the second argument only the selected row S1 changes. Neither of its two
    // components is selected on the sheet, so both drop out: 5 - 2 = 3.
    form.FilterFrame->SetScope(eAnnotateOnlySelected, false);
    EXPECT_EQ(Column(sheets, TPhysicalAnnotationFilterFrame::cScope).toStdString(),
              "Only Selected Parts,All,All");
    EXPECT_EQ(form.ChangeListFrame->Grid_Components->TopCount(), 3);

    // "Close" keeps the instances' options in the project.
    form.StoreSettings();
    // Looked up by instance path as well as by file name, because S1 and S2 are both Child.SchDoc
    // and only the path tells them apart.
    const TPhysicalAnnotateOption* option = Project->AnnotateOptions().FindSheetOption(
        form.FilterFrame->RowInstance(sheets.TopNodes(0))->PhysicalInstanceUniqueIdPath,
        QStringLiteral("Child.SchDoc"));
    ASSERT_TRUE(option);
    EXPECT_EQ(option->SelectionScope, eAnnotateOnlySelected);
}

// Follows the names the whole way: proposed in the list, turned into a change order, executed,
// written to the annotation file, and read back into the rows.
TEST_F(BoardAnnotationDialogs, AcceptChangesRunsTheChangeOrderAndTheRecordsComeBackWithTheCompile) {
    testing_support::TTextEditDocument& text = OpenAnnotationFile();
    TAnnotator& annotator = Annotator();
    InstallChangeManagementDialog();
    TAnnotationForm_2 form;
    form.TakeAnnotator(annotator);
    testing_support::DialogAnswers answers(mrOk);
    // Only proposes the names; the records and the file's lines are checked after the change order
    // has run.
    form.ChangeListFrame->AnnotateAllClick();
    QStringList forms;
    // Stands in for the user in the change order: it presses the execute button and then closes
    // the form with OK. The class names are collected so that an unexpected second form would show
    // up.
    TModalHook hook([&forms](TFormWithHelp& Form) {
        forms << Form.ClassName();
        if (auto* eco = dynamic_cast<TChangeManagementForm*>(&Form)) eco->ExecuteChangesClick();
        return int32_t(mrOk);
    });
    form.AcceptChangesClick();
    EXPECT_EQ(forms.join(u',').toStdString(), "TChangeManagementForm");
    // The first of the five records written, with the room name that the format appends to C1.
    EXPECT_TRUE(text.Lines.contains(QStringLiteral("PhysicalDesignator0=C1_S1")))
        << text.Lines.join(u'\n').toStdString();
    EXPECT_EQ(Project->AnnotationManager().DesignatorRecordCount(), 5);
    // The compile that followed took the records: every row is designated now.
    for (TdxTreeListNode* row : GridRows(*form.ChangeListFrame->Grid_Components))
        EXPECT_TRUE(form.ChangeListFrame->RowComponent(row)->AnyAnnotated());
}

TEST_F(BoardAnnotationDialogs, TheProjectsActionsOpenTheBoardLevelAndSheetNumberDialogs) {
    // Called for its side effect: both commands below need a compiled project, and the returned
    // annotator is not used.
    Annotator();
    QStringList forms;
    // Cancels each form as it opens and notes class and title. The two names come in the order of
    // the two commands, so a command that opened nothing would shorten the string.
    TModalHook hook([&forms](TFormWithHelp& Form) {
        forms << Form.ClassName() + u':' + Form.windowTitle();
        return int32_t(mrCancel);
    });
    TProjectCommands commands(*Project);
    commands.RunAnnotate(nullptr, 20);
    commands.RunSheetNumbering();
    EXPECT_EQ(forms.join(u',').toStdString(),
              "TAnnotationForm_2:Board Level Annotate,TSheetNumberForm:Annotate Compiled Sheets");
}

TEST_F(BoardAnnotationDialogs, ScreenshotsOfTheBoardLevelDialogs) {
    TAnnotator& annotator = Annotator();
    TAnnotationForm_2 form;
    form.TakeAnnotator(annotator);
    // Naming the undesignated components reports its counts in a message box, which has to be
    // answered before the form can be shown.
    testing_support::DialogAnswers answers(mrOk);
    form.ChangeListFrame->AnnotateUndesignatedClick();
    form.show();
    // Lets Qt deliver the pending show, layout and paint events, so that the picture holds a
    // finished window.
    QCoreApplication::processEvents();
    SaveScreenshot(form, QStringLiteral("board-level-annotate"));

    TPhysicalAnnotationOptionForm options;
    options.Load(annotator);
    options.ComboBox_NamingScheme->setCurrentText(QStringLiteral("$RoomName-$ComponentPrefix$GlobalIndex"));
    options.show();
    QCoreApplication::processEvents();
    SaveScreenshot(options, QStringLiteral("board-level-annotation-options"));
}

// ---- the designator annotation dialog

// A sheet's designator as the schematic editor hands it to the dialog: its physical
// designator, and what the dialog writes back for display.
class TSheetDesignator : public fake_editors::TFakeSchDesignator {
public:
    using TFakeSchDesignator::TFakeSchDesignator;
    QString GetState_PhysicalDesignator() override { return PhysicalDesignator; }
    // Keeps what the dialog writes, so a test can read it back after Apply().
    void SetState_PhysicalDesignator(const QString& Value) override { PhysicalDesignator = Value; }
    void SetState_OverrideDisplayString(const QString& Value) override { Display = Value; }
    QString GetState_Name() override { return QStringLiteral("Designator"); }
    bool GetState_ShowName() override { return false; }
    bool GetState_IsHidden() override { return false; }
    // The dialog opened on this designator is expected to show its value lock checked.
    bool GetState_ValueIsReadOnly() override { return true; }
    QString PhysicalDesignator;
    QString Display;
};

// The sheet as the designator's owner: its name, and how often its display was refreshed.
class TShownSheet : public TInterfacedObject<ISch_DocumentStub> {
public:
    explicit TShownSheet(const QString& AName)
        : Name(AName) {}
    QString GetState_DocumentName() override { return Name; }
    // Counts instead of painting; one Apply() that changes the name must refresh the sheet exactly
    // once.
    void UpdateDisplayForCurrentSheet() override { ++Updates; }
    QString Name;
    int Updates = 0;
};

// The editor's preference that shows the physical designators on the sheets.
class TExpandingPreferences : public fake_editors::TFakeSchPreferences {
public:
    bool Get_ExpandComponentDesignators() override { return true; }
};

class DesignatorAnnotation : public BoardAnnotationDialogs {
protected:
    // Runs before the test body, so the preference is already in force when a dialog first looks
    // at the designator.
    DesignatorAnnotation() {
        Env.Sch->Preferences = InterfacePtr<fake_editors::TFakeSchPreferences>(new TExpandingPreferences);
    }
    // The designator of Child's R1 as the placement S1 names it.
    InterfacePtr<ISch_Designator> R1Designator(const QString& Format) {
        OpenAnnotationFile();
        Annotator(Format);
        // Searches the logical sheets, where Child exists once although it is placed twice; the
        // placement comes in only through the physical designator set below.
        for (TSourceDocument* sheet : Project->LogicalDocumentList().Documents())
            for (int32_t i = 0; sheet && i < sheet->Parts.GetCount(); ++i) {
                auto* part = static_cast<TPart*>(sheet->Parts.GetItem(i));
                auto* component = dynamic_cast<fake_editors::TFakeSchComponent*>(part->SCHObjectHandle.Get());
                // Passes over parts with another designator and those without an editor component
                // or designator to replace.
                if (part->LogicalDesignator != "R1" || !component || !component->Designator) continue;
                auto* original = dynamic_cast<TSheetDesignator*>(component->Designator);
                // A designator replaced by an earlier call is handed on unchanged, so it is not
                // wrapped a second time.
                if (original) return InterfacePtr<ISch_Designator>(original);
                auto* designator = new TSheetDesignator(QStringLiteral("R1"));
                component->Children.emplace_back(static_cast<ISch_BasicContainer*>(designator));
                // Owner and sheet name are read from the component's present designator, so these
                // lines must come before the new one is assigned to component->Designator.
                designator->Owner = component->Designator->GetState_SchBasicContainer().Get();
                Sheet = InterfacePtr<TShownSheet>(new TShownSheet(
                    component->Designator->GetState_OwnerSchDocument()->GetState_DocumentName()));
                // Handed over as a plain pointer; the fixture's Sheet member holds the reference
                // and also lets the test read the refresh count.
                designator->Document = Sheet.Get();
                // The name the placement S1 gives under "$Component_$RoomName". Tests with other
                // formats start from the same text.
                designator->PhysicalDesignator = QStringLiteral("R1_S1");
                component->Designator = designator;
                Part = part;
                return InterfacePtr<ISch_Designator>(designator);
            }
        // No sheet has an R1 that can be replaced; tests that go on to use the result assert on
        // it.
        return nullptr;
    }
    TPart* Part = nullptr;
    InterfacePtr<TShownSheet> Sheet;
};

// First checks the fields for three formats, then takes one designator through both directions of
// Apply(): a locked name is recorded, and the record is removed again.
TEST_F(DesignatorAnnotation, TheFieldsFollowTheFormatAndApplyRecordsOrRemovesTheComponentsName) {
    struct TCase {
        const char* Format;
        const char* Fields;
    } cases[] = {
        {"$Component_$RoomName", "Component,Room Name,>>,Physical Designator"},
        {"$ComponentPrefix$ComponentIndex", "Prefix,Local Index,>>,Physical Designator"},
        {"$SheetNumber-$ComponentPrefix$GlobalIndex",
         "Sheet Number,Prefix,Global Index,>>,Physical Designator"},
    };
    for (const TCase& c : cases) {
        const InterfacePtr<ISch_Designator> designator = R1Designator(QString::fromUtf8(c.Format));
        ASSERT_TRUE(designator) << c.Format;
        TDesignatorAnnotationFrame frame;
        frame.resize(700, 200);
        frame.Setup(*Project, designator, QString());
        ASSERT_TRUE(frame.Component()) << c.Format;
        // The fields follow the order of the format's variables, then come the arrow and the
        // result. "$SheetNumber-$ComponentPrefix$GlobalIndex" thus starts with Sheet Number, and
        // the dash gets no field.
        EXPECT_EQ(frame.LaidOutCaptions().join(u',').toStdString(), c.Fields) << c.Format;
    }

    const InterfacePtr<ISch_Designator> designator = R1Designator(QStringLiteral("$Component_$RoomName"));
    TDesignatorAnnotationForm form(*Project, designator, QString());
    TDesignatorAnnotationFrame& frame = *form.AnnotationFrame;
    EXPECT_EQ(form.GroupBox_Annotation->title().toStdString(), "&Annotation (will be saved in P.Annotation)");
    // The value box shows the logical designator R1, while the physical designator below it
    // carries the room: R1_S1.
    EXPECT_EQ(form.Edit_Value->text().toStdString(), "R1");
    EXPECT_TRUE(form.CheckBox_ValueLock->isChecked());
    EXPECT_EQ(frame.Field(QStringLiteral("Room Name"))->text().toStdString(), "S1");
    EXPECT_EQ(frame.Edit_PhysicalDesignator->text().toStdString(), "R1_S1");
    // No record exists for the component yet, so "Annotate" starts cleared and the choice between
    // scheme and locked name stays disabled until it is checked.
    EXPECT_FALSE(frame.CheckBox_Annotate->isChecked());
    EXPECT_FALSE(frame.Radio_ApplyNamingScheme->isEnabled());

    // Locked to a typed name: one record, the part shows it at once.
    frame.CheckBox_Annotate->click();
    frame.Radio_LockPhysicalDesignator->click();
    EXPECT_TRUE(frame.Edit_LockedDesignator->isEnabled());
    frame.Edit_LockedDesignator->setText(QStringLiteral("R9"));
    // One call has to reach four places, each checked below: the record, the annotation file's
    // text, the compiled part, and the designator on the sheet with its display string.
    frame.Apply();
    TAnnotationManager& records = Project->AnnotationManager();
    ASSERT_EQ(records.DesignatorRecordCount(), 1);
    EXPECT_EQ(records.DesignatorRecords(0)->PhysicalDesignator.toStdString(), "R9");
    EXPECT_TRUE(records.DesignatorRecords(0)->PhysicalDesignatorLocked);
    EXPECT_TRUE(AnnotationText->Lines.contains(QStringLiteral("PhysicalDesignator0=R9")))
        << AnnotationText->Lines.join(u'\n').toStdString();
    EXPECT_EQ(frame.Component()->Parts(0)->Part()->GetPhysicalDesignator().toStdString(), "R9");
    // The dialog got the designator only as an interface; the cast back gives access to the values
    // it wrote.
    auto* shown = dynamic_cast<TSheetDesignator*>(designator.Get());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->PhysicalDesignator.toStdString(), "R9");
    EXPECT_EQ(shown->Display.toStdString(), "R9");
    EXPECT_EQ(Sheet->Updates, 1);

    // "Annotate" cleared: the record goes, the compiled name comes back.
    frame.CheckBox_Annotate->click();
    frame.Apply();
    EXPECT_EQ(records.DesignatorRecordCount(), 0);
    EXPECT_EQ(frame.Component()->Parts(0)->Part()->GetPhysicalDesignator().toStdString(), "R1_S1");
}

// A designator of a sheet the compiled project does not hold: the annotation cannot be
// recorded, so the frame takes no edit and its caption says why.
TEST_F(DesignatorAnnotation, ADesignatorOutsideTheCompiledProjectIsGreyedWithItsReason) {
    OpenAnnotationFile();
    Annotator();
    const InterfacePtr<TSheetDesignator> designator(new TSheetDesignator(QStringLiteral("U2")));
    const InterfacePtr<TShownSheet> elsewhere(new TShownSheet(QStringLiteral("/nowhere/Elsewhere.SchDoc")));
    // The sheet name is what sets this designator apart: the path is not among the project's
    // sheets, so no component is found for it.
    designator->Document = elsewhere.Get();
    designator->PhysicalDesignator = QStringLiteral("U2");
    TDesignatorAnnotationForm form(*Project, InterfacePtr<ISch_Designator>(designator.Get()), QString());
    TDesignatorAnnotationFrame& frame = *form.AnnotationFrame;
    EXPECT_FALSE(frame.Component());
    EXPECT_FALSE(frame.isEnabled());
    EXPECT_FALSE(frame.Edit_LockedDesignator->isEnabled());
    EXPECT_EQ(form.GroupBox_Annotation->title().toStdString(),
              "&Annotation (not available: U2 is not a component of the compiled project P.PrjPcb)");
    // Called in spite of the greyed frame, to show that Apply() itself writes no record when there
    // is no component.
    frame.Apply();
    EXPECT_EQ(Project->AnnotationManager().DesignatorRecordCount(), 0);
}

TEST_F(DesignatorAnnotation, AScreenshotOfTheDialog) {
    const InterfacePtr<ISch_Designator> designator =
        R1Designator(QStringLiteral("$ComponentPrefix$ComponentIndex.$RoomName"));
    TDesignatorAnnotationForm form(*Project, designator, QString());
    form.AnnotationFrame->CheckBox_Annotate->click();
    // Follows the click on "Annotate" because the choice is disabled until that box is checked.
    form.AnnotationFrame->Radio_ApplyNamingScheme->click();
    form.show();
    QCoreApplication::processEvents();
    // Places the fields again once the events have been handled, so that the picture shows them
    // arranged for the form's final size.
    form.AnnotationFrame->LayoutFields();
    SaveScreenshot(form, QStringLiteral("designator-annotation"));
    // Prefix R, index 1, a dot and the room S1 make R1.S1, so the result follows this format and
    // not the R1_S1 the designator came with.
    EXPECT_EQ(form.AnnotationFrame->Edit_PhysicalDesignator->text().toStdString(), "R1.S1");
}

TEST_F(DesignatorAnnotation, TheProjectsAdapterOpensTheDialogForTheSheetsDesignator) {
    const InterfacePtr<ISch_Designator> designator = R1Designator(QStringLiteral("$Component_$RoomName"));
    // Part is set by R1Designator(), so the designator has to be fetched before the service can be
    // called.
    ASSERT_TRUE(designator && Part);
    QStringList forms;
    TModalHook hook([&forms](TFormWithHelp& Form) {
        forms << Form.ClassName() + u':' + Form.windowTitle();
        return int32_t(mrCancel);
    });
    TAnnotationService service;
    // False because the hook cancels the dialog. The service gets the part, not the designator,
    // and has to find the sheet's designator from it.
    EXPECT_FALSE(service.RunDesignatorAnnotationForm(*Project, Part, QString()));
    EXPECT_EQ(forms.join(u',').toStdString(), "TDesignatorAnnotationForm:Designator Annotation");
}

// ---- sheet numbering

class SheetNumbering : public annotation_testing::BoardDesignTest {
protected:
    // T places A and B; A places A1.
    void Build() {
        // A1 sits one level below B, which is what makes depth-first and breadth-first numbering
        // differ.
        Hierarchy({{QStringLiteral("T.SchDoc"), {Symbol("SA", "A.SchDoc", 0), Symbol("SB", "B.SchDoc", 200)}},
                   {QStringLiteral("A.SchDoc"), {Symbol("SA1", "A1.SchDoc", 0)}},
                   {QStringLiteral("A1.SchDoc"), {Component("r", "R1", 0, 0)}},
                   {QStringLiteral("B.SchDoc"), {Component("c", "C1", 0, 0)}}});
        Project->StartCompile(3, nullptr);
        // A fatal failure leaves only Build(), not the test that called it.
        ASSERT_TRUE(Project->TopLevelPhysicalDocument);
    }
    // "file=number" of the rows in grid order.
    static QString Numbers(const TSheetNumberForm& Form) {
        // The file name is cut at its first dot, so A1.SchDoc with number 3 reads "A1=3".
        QStringList numbers;
        for (TdxTreeListNode* row : GridRows(*Form.Grid_Sheets))
            numbers << Form.Grid_Sheets->Values(row, TSheetNumberForm::cDocument).section(u'.', 0, 0) + u'=' +
                           Form.Grid_Sheets->Values(row, TSheetNumberForm::cSheetNumber);
        return numbers.join(u' ');
    }
    static std::string SheetNumbers(const TXPTreeList& Grid) {
        QStringList numbers;
        for (TdxTreeListNode* row : GridRows(Grid))
            numbers << Grid.Values(row, TSheetNumberForm::cSheetNumber);
        return numbers.join(u',').toStdString();
    }
};

// Runs each order and method on the same form, so every pass must replace the numbers of the pass
// before it.
TEST_F(SheetNumbering, TheHierarchicalOrdersAndTheMethodNumberTheInstances) {
    Build();
    TSheetNumberForm form(*Project);
    // The grid keeps the compile's order.
    QStringList files;
    for (TdxTreeListNode* row : GridRows(*form.Grid_Sheets))
        files << form.Grid_Sheets->Values(row, TSheetNumberForm::cDocument);
    ASSERT_EQ(files.size(), 4);
    struct TCase {
        int Order;
        int Method;
        const char* Expected; // T, A, A1, B
    } cases[] = {
        {eSheetNumberOrder_DepthFirst, eSheetNumberMethod_Increasing, "1 2 3 4"},
        {eSheetNumberOrder_BreadthFirst, eSheetNumberMethod_Increasing, "1 2 4 3"},
        {eSheetNumberOrder_DepthFirst, eSheetNumberMethod_Decreasing, "4 3 2 1"},
    };
    for (const TCase& c : cases) {
        form.SetNumberingOrder(c.Order);
        form.SetNumberingMethod(c.Method);
        // Depth-first visits T, A, A1, B and breadth-first T, A, B, A1, so A1 gets 3 or 4.
        // Decreasing keeps the visiting order and counts down from the number of sheets, 4 for T
        // to 1 for B.
        form.AnnotateSheetClick();
        QStringList numbers;
        // Picks the numbers out in the fixed order T, A, A1, B, so the expected strings do not
        // depend on the order of the grid's rows.
        for (const char* file : {"T", "A", "A1", "B"})
            for (const QString& pair : Numbers(form).split(u' '))
                if (pair.section(u'=', 0, 0) == QLatin1String(file)) numbers << pair.section(u'=', 1);
        // For breadth-first this reads "1 2 4 3": A1, third in the list, was visited last.
        EXPECT_EQ(numbers.join(u' ').toStdString(), c.Expected) << c.Order << " " << c.Method;
    }

    // An instance the top sheet does not reach comes last.
    for (TSourceDocument* instance : Project->PhysicalDocuments)
        if (instance->FileName() == "A1.SchDoc" || LogicalSheetOf(instance)->FileName() == "A1.SchDoc")
            instance->PhysicalDocumentParent = nullptr;
    // T, A and B are still connected and take 1 to 3; A1, now without a parent, gets 4 and is not
    // left without a number.
    form.SetNumberingOrder(eSheetNumberOrder_BreadthFirst);
    form.SetNumberingMethod(eSheetNumberMethod_Increasing);
    form.AnnotateSheetClick();
    EXPECT_TRUE(Numbers(form).contains(QLatin1String("A1=4"))) << Numbers(form).toStdString();
    EXPECT_TRUE(Numbers(form).contains(QLatin1String("B=3"))) << Numbers(form).toStdString();
}

// Moves rows, numbers them as displayed, stores them, and has a separate INI parser read the
// result, so the file is checked by something other than the code that wrote it.
TEST_F(SheetNumbering, MovingRowsAndOkStoreTheNumbersAsShownInTheAnnotationFile) {
    Build();
    testing_support::TTextEditDocument& text = OpenAnnotationFile({"[Notes]", "Kept=1"});
    TSheetNumberForm form(*Project);
    TXPTreeList& grid = *form.Grid_Sheets;
    const QString before = Numbers(form);
    EXPECT_FALSE(form.Button_MoveUp->isEnabled()) << "nothing selected";
    // With the first row among the selected rows, "Move Up" does nothing at all.
    grid.SetSelected(grid.TopNodes(0), true);
    // The first row has no place to move to, and it blocks the third row too: the selection moves
    // as a whole or not at all.
    grid.SetSelected(grid.TopNodes(2), true);
    EXPECT_FALSE(form.Button_MoveUp->isEnabled());
    EXPECT_TRUE(form.Button_MoveDown->isEnabled());
    // Called past the disabled button; the handler must leave the order alone by itself.
    form.MoveUpClick();
    EXPECT_EQ(Numbers(form), before);
    // The third row alone moves up.
    grid.ClearSelection();
    grid.SetSelected(grid.TopNodes(2), true);
    const QString moved = grid.Values(grid.TopNodes(2), TSheetNumberForm::cDocument);
    form.MoveUpClick();
    EXPECT_EQ(grid.Values(grid.TopNodes(1), TSheetNumberForm::cDocument), moved);
    // The selection goes with the moved row, so pressing the button again would move the same
    // sheet.
    EXPECT_TRUE(grid.IsSelected(grid.TopNodes(1)));

    // Display order numbers the rows as they stand after the move, so decreasing reads 4,3,2,1
    // from top to bottom whatever sheet is in each row.
    form.SetNumberingOrder(eSheetNumberOrder_DisplayOrder);
    form.SetNumberingMethod(eSheetNumberMethod_Decreasing);
    form.AnnotateSheetClick();
    EXPECT_EQ(SheetNumbers(grid), "4,3,2,1");
    // An emptied cell is stored empty.
    grid.SetValues(grid.TopNodes(3), TSheetNumberForm::cSheetNumber, QString());
    form.StoreControls();
    TAnnotationManager& manager = Project->AnnotationManager();
    // One record per row, including the row with the emptied number, so record 3 exists and holds
    // an empty text.
    ASSERT_EQ(manager.SheetNumberRecordCount(), 4);
    EXPECT_EQ(manager.SheetNumberRecords(0)->SheetNumber.toStdString(), "4");
    EXPECT_EQ(manager.SheetNumberRecords(3)->SheetNumber.toStdString(), "");
    EXPECT_EQ(manager.SheetNumberMethod, eSheetNumberMethod_Decreasing);

    // The file as an INI reader sees it.
    const QString written = File(QStringLiteral("Written.Annotation"), text.Lines.join(u'\n').toUtf8());
    QProcess python;
    // With optionxform=str key names keep their case, so a key written in another case would not
    // be found. ConfigParser also refuses duplicate sections and keys by default. repr makes the
    // empty number visible as ''.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser,sys\n"
                                 "c=configparser.ConfigParser()\nc.optionxform=str\nc.read(sys.argv[1])\n"
                                 "s=c['SheetNumberManager']\n"
                                 "print(c['Notes']['Kept'], s['SheetNumberOrder'], s['SheetNumberMethod'],"
                                 " s['DocumentName0'], s['SheetNumber0'], repr(s['SheetNumber3']))"),
                  written});
    // Also false when python3 cannot be started, so the test needs it on the path.
    ASSERT_TRUE(python.waitForFinished(20000));
    // The leading 1 is the [Notes] entry that was in the file beforehand, which proves that
    // storing leaves other sections in place. Order and method are stored as words, not as
    // numbers.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed().toStdString(),
              "1 Display Order Decreasing " + manager.SheetNumberRecords(0)->DocumentName.toStdString() +
                  " 4 ''")
        << python.readAllStandardError().toStdString();

    form.show();
    QCoreApplication::processEvents();
    SaveScreenshot(form, QStringLiteral("sheet-numbering"));
}

} // namespace
} // namespace board_annotation_dialogs_test
