// The Differences form and its decision popup over a manager of a schematic and a board
// whose editors record change-order calls; the board's editor supports no change of an
// object, so "update document 2" is not available for changed differences. Three
// differences: R1's designator and comment changed, and R9 only on the schematic.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/Form_Differences.h"
#include "atlasdesk/comparator/Form_ECODecision.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/EcoEditors.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/Screenshot.h"

namespace differences_form_test {

using namespace atlasdesk;

// Googletest builds a fresh fixture for each test, so a decision made in one test cannot reach the
// next. The tests act on the form or the popup and read the outcome back from the three
// differences kept here.
class DifferencesForm : public ::testing::Test {
public:
    // Declared first and therefore destroyed last: the documents, parts and manager below go away
    // while the environment still exists.
    testing_support::TModelTestEnvironment Env;
    TProject Project{eIdProjectBoardLevel};
    TSourceDocument Schematic{&Project, QStringLiteral("/design/Main.SchDoc")};
    TSourceDocument Board{&Project, QStringLiteral("/design/Board.PcbDoc")};
    ecotest::TEcoEditor Sch{QStringLiteral("SCH")};
    ecotest::TEcoEditor Pcb{QStringLiteral("PCB")};
    // R1 and R1Board are the two sides of one pair, each owned by its own document. R9 has no
    // partner on the board.
    TFullComponent R1{&Schematic}, R1Board{&Board}, R9{&Schematic};
    TDifferenceManager Manager;
    // These three point at what the manager returned. The fixture does not delete them, and they
    // are not used after TearDown clears the manager.
    TDifference* Designator = nullptr;
    TDifference* Comment = nullptr;
    TDifference* Extra = nullptr;

    void SetUp() override {
        Env.Client->DocumentKinds[QStringLiteral("SCHDOC")] = QStringLiteral("SCH");
        Env.Client->DocumentKinds[QStringLiteral("PCBDOC")] = QStringLiteral("PCB");
        for (const char* kind : {"SCH", "PCB"})
            Env.Client->WindowKinds[kind] = InterfacePtr<fake_editors::TFakeWindowKind>(
                new fake_editors::TFakeWindowKind(kind, QString(kind) + " Document", {}));
        Project.FullPath = QStringLiteral("/design/Board.PrjPcb");
        ecotest::OpenEcoDocument(*Env.Client, Sch, Schematic.FullPath(), QStringLiteral("SCH"));
        ecotest::OpenEcoDocument(*Env.Client, Pcb, Board.FullPath(), QStringLiteral("PCB"));
        // With this answer the board refuses changed objects but still takes additions. Decision 2
        // is therefore closed to Designator and Comment and stays open to Extra, whose update of
        // the board is an addition.
        Pcb.Answers[QStringLiteral("DM_ChangeObject Check")] = QStringLiteral("false");
        R1.LogicalDesignator = QStringLiteral("R1");
        R1.Comment = QStringLiteral("10k");
        // The designators differ as R1 against R2 and the comments as 10k against 1k, so one pair
        // of parts yields two differences of different kinds.
        R1Board.LogicalDesignator = QStringLiteral("R2");
        R1Board.Comment = QStringLiteral("1k");
        R9.LogicalDesignator = QStringLiteral("R9");
        Manager.PostToMessages = false;
        Manager.SetProject1(&Project);
        Manager.SetProject2(&Project);
        Manager.SetDocument1(&Schematic);
        Manager.SetDocument2(&Board);
        Designator = Manager.AddDesignatorDifference(&R1, &R1Board, &Schematic, &Board);
        Comment = Manager.AddCommentDifference(&R1, &R1Board, &Schematic, &Board);
        // The null last argument says the board has no counterpart of R9. Updating document 2 then
        // means adding R9 to the board, and updating document 1 means removing it from the
        // schematic.
        Extra = Manager.AddExtraObjectDifference(&Schematic, &Schematic, &Board, &R9, nullptr);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
        // three pointers without checking them again.
        ASSERT_TRUE(Designator);
        ASSERT_TRUE(Comment);
        ASSERT_TRUE(Extra);
    }
    // Runs after the test body, when a form created there as a local is already destroyed, and
    // before the parts and documents that the differences refer to.
    void TearDown() override { Manager.Clear(); }

    // Gives one entry per top-level row: its document 1 text, a colon and its number of child
    // rows.
    static QStringList Groups(TXPTreeList& Grid) {
        QStringList groups;
        for (int i = 0; i < Grid.TopCount(); ++i)
            groups << Grid.Values(Grid.TopNodes(i), eDifferencesColumn_Document1) + u':' +
                          QString::number(Grid.ChildCount(Grid.TopNodes(i)));
        return groups;
    }
    // Packs the three decisions into digits in the order Designator, Comment, Extra, where 0 is no
    // action and 1 or 2 is the document to update. "012" means Designator undecided, Comment
    // updating the schematic and Extra updating the board.
    QString Decisions() const {
        return QStringLiteral("%1%2%3")
            .arg(int(Designator->Decision))
            .arg(int(Comment->Decision))
            .arg(int(Extra->Decision));
    }
};

TEST_F(DifferencesForm, OpensWithTheDocumentsNamedAndTheChangeOrderOnlyForActionableDifferences) {
    TDifferenceManagementForm form(Manager);
    form.Initialise();
    EXPECT_EQ(
        form.windowTitle(),
        QStringLiteral("Differences between SCH Document [Main.SchDoc] and PCB Document [Board.PcbDoc]"));
    TXPTreeList& grid = *form.Grid();
    EXPECT_EQ(grid.Model()->headerData(eDifferencesColumn_Document1, Qt::Horizontal).toString(),
              QStringLiteral("SCH Document [Main.SchDoc]"));
    EXPECT_EQ(grid.Model()->headerData(eDifferencesColumn_Decision, Qt::Horizontal).toString(),
              QStringLiteral("Decision"));
    // Rows are grouped by kind, and the three differences have three kinds, so there are three
    // groups.
    EXPECT_EQ(Groups(grid).size(), 3);
    // Separators carry no text of their own, so each becomes "-". This lets the comparison below
    // check the grouping of the menu as well as its captions.
    const QStringList items = [&] {
        QStringList texts;
        for (QAction* action : form.PopupMenu()->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }();
    // Joining the items makes one comparison cover wording, order and the "&" shortcut marks. A
    // caption that is added, moved or renamed in the menu has to be changed here too.
    EXPECT_EQ(
        items.join(u'|').toStdString(),
        "Create C&hange Order...|Generate &Report...|-|E&xpand All|&Contract All|-|"
        "<< Update All in SCH Document [Main.SchDoc]|Update All in >> PCB Document [Board.PcbDoc]|"
        "Reverse Direction For All|Set No Action For All|-|"
        "<< Update Same Kind in SCH Document [Main.SchDoc]|Update Same Kind in >> PCB Document "
        "[Board.PcbDoc]|"
        "Reverse Direction For Same Kind|Set No Action For Same Kind|-|"
        "<< Update Selected in SCH Document [Main.SchDoc]|Update Selected in >> PCB Document [Board.PcbDoc]|"
        "Reverse Direction For Selected|Set No Action For Selected|-|Invert Selecti&on");

    // Nothing decided yet: both change-order controls are off.
    QPushButton* eco = form.Button(QStringLiteral("Button_CreateECO"));
    EXPECT_FALSE(eco->isEnabled());
    EXPECT_FALSE(form.MenuItem(QStringLiteral("Menu_CreateChangeOrder"))->isEnabled());
    // A click in the Decision cell of R1's designator row, answered "update the board".
    QStringList asked;
    // The replacement chooser answers at once instead of opening the popup, and notes which
    // difference it was asked about. Its answer is document 1, the schematic, which is why the
    // cell reads Main.SchDoc further down. The chooser is static and this lambda refers to the
    // local list, so the previous one must be put back before the test ends.
    const auto previous = TDifferenceManagementForm::SetChooseDecision([&](int, int, TDifference& D) {
        asked << D.KindTitle();
        return eDifferenceDecision_UpdateDocument1;
    });
    // The form needs a size and must be shown before the clicks, because Qt gives no valid
    // rectangle for a cell that is not visible.
    form.resize(1000, 300);
    form.show();
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // grid itself.
    const auto clickDecisionOf = [&](TdxTreeListNode* Node) {
        const QRect cell = grid.visualRect(grid.IndexOf(Node, eDifferencesColumn_Decision));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    };
    // One click runs the whole path: the grid finds the difference of the row, the chooser
    // answers, the decision is stored in the difference, and the button and menu item are enabled.
    clickDecisionOf(Designator->GridNode);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(Designator->Decision, eDifferenceDecision_UpdateDocument1);
    EXPECT_TRUE(eco->isEnabled());
    EXPECT_TRUE(form.MenuItem(QStringLiteral("Menu_CreateChangeOrder"))->isEnabled());
    // CellLook reports caption and colours for a cell directly, so the look can be checked without
    // reading pixels. Its last argument says whether the row is selected.
    const TDifferenceManagementForm::TCellLook decided =
        form.CellLook(Designator->GridNode, eDifferencesColumn_Decision, false);
    EXPECT_EQ(decided.Caption, QStringLiteral("Main.SchDoc"));
    EXPECT_EQ(decided.Background, form.DecisionColour());
    EXPECT_EQ(form.CellLook(Comment->GridNode, eDifferencesColumn_Decision, false).Caption,
              QStringLiteral("No Change"));
    EXPECT_EQ(form.CellLook(Comment->GridNode, eDifferencesColumn_Action, false).Background,
              form.GridColour());
    // A group row's Decision cell opens nothing; group rows stay gray with white text.
    clickDecisionOf(grid.TopNodes(0));
    // The count stays at one, which shows that the chooser was not called for the group row.
    EXPECT_EQ(asked.size(), 1);
    for (bool selected : {false, true}) {
        const auto look = form.CellLook(grid.TopNodes(0), eDifferencesColumn_Document1, selected);
        EXPECT_EQ(look.Background, QColor(128, 128, 128));
        EXPECT_EQ(look.Text, QColor(Qt::white));
    }
    // The space key edits the focused difference too.
    grid.SetFocusedNode(Comment->GridNode);
    QTest::keyClick(&grid, Qt::Key_Space);
    // The list holds both titles in order, so the key reached the same chooser with the focused
    // row's difference. Comment is decided from here on as well.
    EXPECT_EQ(asked.join(u'|'), Designator->KindTitle() + u'|' + Comment->KindTitle());
    // A double click on a document column cross-probes that side's object.
    Env.Client->Navigations.clear();
    // These three double clicks must navigate nowhere: a group row has no object, the Decision
    // column belongs to neither document, and Extra has no object on the document 2 side.
    form.GridDblClick(grid.TopNodes(0), eDifferencesColumn_Document1);
    form.GridDblClick(Designator->GridNode, eDifferencesColumn_Decision);
    form.GridDblClick(Extra->GridNode, eDifferencesColumn_Document2);
    EXPECT_TRUE(Env.Client->Navigations.empty());
    // Here the row has an object in document 2, R1Board, so exactly one navigation is recorded.
    form.GridDblClick(Designator->GridNode, eDifferencesColumn_Document2);
    EXPECT_EQ(Env.Client->Navigations.size(), 1u);
    grid.ClearSelection();
    grid.SetSelected(Extra->GridNode, true);
    form.resize(1100, 300);
    const QImage picture = SaveScreenshot(form, QStringLiteral("differences-form"));
    EXPECT_FALSE(picture.isNull());
    // Restores the chooser. The checks since it was replaced are EXPECTs, which let the test run
    // on to this line even when one fails.
    TDifferenceManagementForm::SetChooseDecision(previous);
}

// Checks the rule on its own, without a form. An update that the target does not support keeps the
// current decision, while a reversal that it does not support falls back to no action. With
// document 2 unsupported and decision 1 in place, "update 2" gives 1 and "reverse" gives 0.
TEST(BulkDecisions, AsATable) {
    const struct {
        TBulkDecision Bulk;
        TDifferenceDecision Current;
        bool Supports1, Supports2;
        TDifferenceDecision Result;
    } cases[] = {
        {eBulkDecision_UpdateDocument1, eDifferenceDecision_NoAction, true, true,
         eDifferenceDecision_UpdateDocument1},
        {eBulkDecision_UpdateDocument2, eDifferenceDecision_UpdateDocument1, true, false,
         eDifferenceDecision_UpdateDocument1},
        {eBulkDecision_UpdateDocument2, eDifferenceDecision_NoAction, false, true,
         eDifferenceDecision_UpdateDocument2},
        {eBulkDecision_NoAction, eDifferenceDecision_UpdateDocument2, false, false,
         eDifferenceDecision_NoAction},
        {eBulkDecision_Reverse, eDifferenceDecision_UpdateDocument1, true, true,
         eDifferenceDecision_UpdateDocument2},
        {eBulkDecision_Reverse, eDifferenceDecision_UpdateDocument2, true, false,
         eDifferenceDecision_UpdateDocument1},
        // Reversed to what the editor cannot do: no change, where an update keeps the decision.
        {eBulkDecision_Reverse, eDifferenceDecision_UpdateDocument1, true, false,
         eDifferenceDecision_NoAction},
        {eBulkDecision_Reverse, eDifferenceDecision_NoAction, false, false, eDifferenceDecision_NoAction},
    };
    for (const auto& c : cases) {
        // Stands in for the question put to the editors: no action is always possible, and the two
        // updates follow the flags of the row.
        const auto canApply = [&](TDifferenceDecision D) {
            return D == eDifferenceDecision_NoAction ||
                   (D == eDifferenceDecision_UpdateDocument1 ? c.Supports1 : c.Supports2);
        };
        // The message prints the bulk command and the starting decision as numbers, which helps to
        // find the failing row.
        EXPECT_EQ(BulkDecisionOf(c.Bulk, c.Current, canApply), c.Result)
            << int(c.Bulk) << " from " << int(c.Current);
    }
}

// One form is used throughout, so every step starts from the digits the previous step left. Moving
// or removing a step changes the expected strings after it.
TEST_F(DifferencesForm, BulkDecisionsAgainstABoardEditorWithoutObjectChanges) {
    TDifferenceManagementForm form(Manager);
    form.Initialise();
    TXPTreeList& grid = *form.Grid();
    // The extra R9 is added to the board (update document 2 is its "add"); the changed
    // differences cannot update the board, so "update all in document 2" leaves them.
    form.DecisionItem(eBulkDecision_UpdateDocument2, eDecisionScope_All)->trigger();
    EXPECT_EQ(Decisions(), QStringLiteral("002"));
    // The schematic accepts both changes, and for Extra the same decision removes R9 there, so all
    // three digits become 1.
    form.DecisionItem(eBulkDecision_UpdateDocument1, eDecisionScope_All)->trigger();
    EXPECT_EQ(Decisions(), QStringLiteral("111"));
    // Reversing turns the changed ones to "no change" (the board cannot take them).
    form.DecisionItem(eBulkDecision_Reverse, eDecisionScope_All)->trigger();
    EXPECT_EQ(Decisions(), QStringLiteral("002"));
    // Same kind: the focused difference's kind only; without a focused difference nothing.
    grid.SetFocusedNode(grid.TopNodes(0));
    // The focus is on a group row, which is no difference and so gives no kind to match, and the
    // digits stay as they were.
    form.DecisionItem(eBulkDecision_UpdateDocument1, eDecisionScope_Group)->trigger();
    EXPECT_EQ(Decisions(), QStringLiteral("002"));
    grid.SetFocusedNode(Comment->GridNode);
    // Comment is the one difference of its kind, so just the middle digit moves from 0 to 1.
    form.DecisionItem(eBulkDecision_UpdateDocument1, eDecisionScope_Group)->trigger();
    EXPECT_EQ(Decisions(), QStringLiteral("012"));
    // Selected rows; then the selection inverted, group rows included.
    grid.ClearSelection();
    grid.SetSelected(Designator->GridNode, true);
    form.DecisionItem(eBulkDecision_UpdateDocument1, eDecisionScope_Selected)->trigger();
    EXPECT_EQ(Decisions(), QStringLiteral("112"));
    // Only Designator was selected, so the inverted selection holds Comment, Extra and the group
    // rows.
    form.MenuItem(QStringLiteral("Menu_InvertSelection"))->trigger();
    EXPECT_FALSE(grid.IsSelected(Designator->GridNode));
    EXPECT_TRUE(grid.IsSelected(Extra->GridNode));
    EXPECT_TRUE(grid.IsSelected(grid.TopNodes(0)));
    // The selected group rows are passed over. Comment and Extra go back to 0 and the unselected
    // Designator keeps 1, which gives "100".
    form.DecisionItem(eBulkDecision_NoAction, eDecisionScope_Selected)->trigger();
    EXPECT_EQ(Decisions(), QStringLiteral("100"));
    // One decided difference is enough to keep the button on. It goes off when the last decision
    // is withdrawn below.
    EXPECT_TRUE(form.Button(QStringLiteral("Button_CreateECO"))->isEnabled());
    form.DecisionItem(eBulkDecision_NoAction, eDecisionScope_All)->trigger();
    EXPECT_FALSE(form.Button(QStringLiteral("Button_CreateECO"))->isEnabled());
    // The rows show the decisions made.
    EXPECT_EQ(form.CellLook(Extra->GridNode, eDifferencesColumn_Decision, false).Caption,
              QStringLiteral("No Change"));
}

TEST_F(DifferencesForm, TheButtonsLeaveTheirResultAndTheReportKeepsTheFormOpen) {
    // Button_CreateECO is enabled only when something is decided, and click() on a disabled button
    // does nothing, so the third case below depends on this decision.
    Designator->Decision = eDifferenceDecision_UpdateDocument1;
    const struct {
        const char* Button;
        int32_t Result;
    } cases[] = {{"Button_Close", 0}, {"Button_ExploreDifferences", 1}, {"Button_CreateECO", 3}};
    for (const auto& c : cases) {
        // The hook receives the form that ShowDifferencesForm built, presses the button named in
        // the row and hands back the form's result. It refers to the loop's row, so it is replaced
        // by the previous hook before the next turn.
        const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& Form) {
            Form.findChild<QPushButton*>(QLatin1String(c.Button))->click();
            return Form.result();
        });
        EXPECT_EQ(ShowDifferencesForm(Manager), c.Result) << c.Button;
        SetModalFormHook(previous);
    }
    // Closed by the window's own close box: Close.
    const TModalFormHook previous = SetModalFormHook([](TFormWithHelp& Form) {
        Form.reject();
        return Form.result();
    });
    EXPECT_EQ(ShowDifferencesForm(Manager), 0);
    SetModalFormHook(previous);

    // This form is created directly and shown without a modal run, so the test can still look at
    // it after the button was pressed.
    TDifferenceManagementForm form(Manager);
    form.Initialise();
    form.show();
    // Forgets processes recorded earlier, so that the count below belongs to this one click.
    Env.Client->Processes.clear();
    form.Button(QStringLiteral("Button_CreateReport"))->click();
    EXPECT_TRUE(form.isVisible());
    // Must be fatal, because the next checks index the first entry.
    ASSERT_EQ(Env.Client->Processes.size(), 1);
    EXPECT_TRUE(Env.Client->Processes[0].startsWith(QLatin1String("Inkhollow:RunReport ")))
        << Env.Client->Processes[0].toStdString();
    // The report's path is the project's path with its extension replaced: /design/Board.PrjPcb
    // becomes /design/Board.DIF.
    EXPECT_TRUE(Env.Client->Processes[0].contains(QLatin1String("ProjectFilePath=/design/Board.DIF")));
}

TEST_F(DifferencesForm, ThePopupChoosesOnlyWhatTheTargetEditorSupports) {
    // Opens the popup for one difference, lets Act work on it through the modal hook and returns
    // the choice. The cast is unchecked and relies on ChooseDecision opening a TECO_Decision.
    const auto choose = [&](TDifference& Difference, const std::function<void(TECO_Decision&)>& Act) {
        const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& Form) {
            Act(static_cast<TECO_Decision&>(Form));
            return Form.result();
        });
        const TDifferenceDecision chosen = ChooseDecision(10, 20, Difference);
        SetModalFormHook(previous);
        return chosen;
    };
    const auto click = [](TECO_Decision& Popup, const char* Name) {
        Popup.findChild<QPushButton*>(QLatin1String(Name))->click();
    };
    // Starting from decision 1 tells two ways of leaving apart: Cancel answers no action, while a
    // plain reject answers the decision already held. The reject case still finds 1 after Cancel,
    // so ChooseDecision returns a choice and does not store it.
    Comment->Decision = eDifferenceDecision_UpdateDocument1;
    // ">>" is off for a change the board cannot take; "<<" is on.
    bool updates1 = false, updates2 = true;
    EXPECT_EQ(
        choose(*Comment,
               [&](TECO_Decision& Popup) {
                   updates1 =
                       Popup.findChild<QPushButton*>(QStringLiteral("Button_UpdateDocument1"))->isEnabled();
                   updates2 =
                       Popup.findChild<QPushButton*>(QStringLiteral("Button_UpdateDocument2"))->isEnabled();
                   // The first two arguments of ChooseDecision are the popup's position.
                   EXPECT_EQ(Popup.pos(), QPoint(10, 20));
                   SaveScreenshot(Popup, QStringLiteral("differences-decision-popup"));
                   // The board's label answers nothing for it.
                   QTest::mouseClick(Popup.Document2Choices()[0], Qt::LeftButton);
                   // The result is still 0, so the click on the unavailable side chose nothing and
                   // Cancel is what ends the popup.
                   EXPECT_EQ(Popup.result(), 0);
                   click(Popup, "Button_Cancel");
               }),
        eDifferenceDecision_NoAction);
    EXPECT_TRUE(updates1);
    EXPECT_FALSE(updates2);
    // Closed without one of its controls: the decision stays.
    EXPECT_EQ(choose(*Comment, [](TECO_Decision& Popup) { Popup.reject(); }),
              eDifferenceDecision_UpdateDocument1);
    EXPECT_EQ(choose(*Comment, [&](TECO_Decision& Popup) { click(Popup, "Button_NoAction"); }),
              eDifferenceDecision_NoAction);
    // The schematic's picture chooses decision 1; for the extra R9 the board's label adds it there.
    EXPECT_EQ(
        choose(*Comment,
               [](TECO_Decision& Popup) { QTest::mouseClick(Popup.Document1Choices()[1], Qt::LeftButton); }),
        eDifferenceDecision_UpdateDocument1);
    EXPECT_EQ(
        choose(*Extra,
               [](TECO_Decision& Popup) { QTest::mouseClick(Popup.Document2Choices()[0], Qt::LeftButton); }),
        eDifferenceDecision_UpdateDocument2);
    // For an object found only on the schematic, this button stands for its removal there.
    EXPECT_EQ(choose(*Extra, [&](TECO_Decision& Popup) { click(Popup, "Button_UpdateDocument1"); }),
              eDifferenceDecision_UpdateDocument1);
}

} // namespace differences_form_test
