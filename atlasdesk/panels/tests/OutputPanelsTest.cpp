// The Output panel's find as a user drives it (fresh and continued searches up and down,
// the case rule, the messages of a miss, Ctrl+F and F3), the "View" process's output
// position; the Compiled Object Debugger emptied by a closing document, a compile or an
// object that a compile freed; the Compile Errors panel's violations and their clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "atlasdesk/model/Violations.h"
#include "atlasdesk/panels/Form_CompileErrors.h"
#include "atlasdesk/panels/Form_Output.h"
#include "atlasdesk/panels/Form_PropertyView.h"
#include "atlasdesk/panels/Frame_ProjectTrees.h"
#include "atlasdesk/workspace/OutputLines.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/DesignBuilder.h"
#include "testing/DialogAnswers.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace output_panels {

QStringList AllRows(TXPTreeList* Tree, int Column = 0) {
    QStringList rows;
    std::function<void(QStandardItem*)> walk = [&](QStandardItem* Node) {
        rows << Tree->Values(Node, Column);
        for (int i = 0; i < Tree->ChildCount(Node); ++i)
            walk(Tree->Child(Node, i));
    };
    for (int i = 0; i < Tree->TopCount(); ++i)
        walk(Tree->TopNodes(i));
    return rows;
}

void Key(QWidget* Target, int KeyCode, Qt::KeyboardModifiers Modifiers) {
    QKeyEvent press(QEvent::KeyPress, KeyCode, Modifiers);
    QApplication::sendEvent(Target, &press);
}

} // namespace output_panels

using namespace output_panels;

TEST(OutputPanel, FindsUpAndDownWithAndWithoutCaseAndSaysWhenNothingIsLeft) {
    TOutputLines lines;
    lines.Add(QStringLiteral("alpha Beta"), false);
    lines.Add(QStringLiteral("beta gamma beta"), false);
    TOutputForm form;
    form.FollowLines(&lines);
    ASSERT_EQ(form.OutputMemo->toPlainText(), "alpha Beta\nbeta gamma beta");
    EXPECT_TRUE(form.OutputMemo->isReadOnly());

    // How each step starts: the menu's "&Find", Ctrl+F, F3, or the dialog's Find Next again.
    enum TStart { eMenu, eCtrlF, eF3, eAgain };
    const struct {
        TStart Start;
        const char* Text;
        bool Down;
        bool MatchCase;
        int32_t Match;
        const char* Message;
    } steps[] = {
        {eMenu, "gamma", true, false, 17, ""},
        {eAgain, "gamma", true, false, 0, "There are no further occurrences of \"gamma\" in the output."},
        {eAgain, "gamma", true, false, 17, ""}, // from the top again
        {eCtrlF, "beta", false, false, 23, ""}, // upwards from a fresh search: the last one
        {eAgain, "beta", false, false, 12, ""},
        {eF3, "beta", false, false, 7, ""},
        {eF3, "beta", false, false, 0, "There are no further occurrences of \"beta\" in the output."},
        {eMenu, "beta", true, true, 12, ""}, // the case rule skips "Beta"
        {eMenu, "BETA", true, true, 0, "Could not find \"BETA\" in the output."},
        {eMenu, "beta", true, false, 7, ""},
        {eMenu, "", true, false, 0, ""}, // nothing to find says nothing
    };
    for (const auto& step : steps) {
        testing_support::DialogAnswers boxes(mrOk);
        if (step.Start == eMenu) form.FindMenuItem->trigger();
        if (step.Start == eCtrlF) Key(form.OutputMemo, Qt::Key_F, Qt::ControlModifier);
        if (step.Start == eMenu || step.Start == eCtrlF) {
            EXPECT_EQ(form.LastMatch(), 0) << "opened afresh";
        }
        form.FindDialog->Edit_FindText->setText(QString::fromLatin1(step.Text));
        (step.Down ? form.FindDialog->Radio_Down : form.FindDialog->Radio_Up)->setChecked(true);
        form.FindDialog->CheckBox_MatchCase->setChecked(step.MatchCase);
        if (step.Start == eF3)
            Key(form.OutputMemo, Qt::Key_F3, Qt::NoModifier);
        else
            form.FindDialog->Button_FindNext->click();
        const std::string where = std::string(step.Text) + (step.Down ? " down" : " up");
        EXPECT_EQ(form.LastMatch(), step.Match) << where;
        EXPECT_EQ(boxes.Asked.empty() ? std::string() : boxes.Asked[0].Msg.toStdString(), step.Message)
            << where;
        if (step.Match > 0) {
            EXPECT_EQ(form.OutputMemo->textCursor().selectedText().toLower().toStdString(),
                      QString::fromLatin1(step.Text).toLower().toStdString())
                << where;
        }
        EXPECT_FALSE(form.FindDialog->isVisible()) << "the dialog closes after each search";
    }
    // The search rule by itself, for texts the dialog does not reach.
    EXPECT_EQ(FindInOutputText(QStringLiteral("abab"), QStringLiteral("ab"), false, true, true, 1), 0);
    EXPECT_EQ(FindInOutputText(QStringLiteral("abab"), QStringLiteral("ab"), true, true, true, 3), 0);

    // The "View" process's position selects the line that holds it; outside the text: false.
    EXPECT_TRUE(form.ShowPosition(17));
    EXPECT_EQ(form.OutputMemo->textCursor().selectedText(), "beta gamma beta");
    EXPECT_FALSE(form.ShowPosition(0));
    EXPECT_FALSE(form.ShowPosition(400));
    // New lines show; "Clear" clears the workspace's lines too.
    lines.Add(QStringLiteral("delta"), false);
    EXPECT_TRUE(form.OutputMemo->toPlainText().endsWith("\ndelta"));
    form.show();
    EXPECT_FALSE(SaveScreenshot(form, "panel-output").isNull());
    form.ClearAll1->trigger();
    EXPECT_TRUE(form.OutputMemo->toPlainText().isEmpty());
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_TRUE(form.OutputMemo->isReadOnly());
}

TEST(PropertyViewPanel, ShowsTheNavigatedObjectUntilItsDocumentClosesOrACompileFreesIt) {
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    TPart& part = design.Part(sheet, QStringLiteral("U1"));
    TPropertyViewForm form;
    EXPECT_EQ(AllRows(form.ListView_Main), QStringList{"No Properties"});
    EXPECT_EQ(form.Column_Name->Caption, "Property Name");
    EXPECT_EQ(form.Column_Value->Caption, "Value");

    const QStringList noProperties{"No Properties"};
    form.ShowNavigatedObject(&part);
    EXPECT_TRUE(AllRows(form.ListView_Main).contains("Owner Document"));
    EXPECT_TRUE(AllRows(form.ListView_Main, 1).contains("Main.SchDoc"));
    form.DocumentClosing(0, QStringLiteral("/design/Other.SchDoc"));
    EXPECT_NE(AllRows(form.ListView_Main), noProperties) << "another document closing changes nothing";
    form.DocumentClosing(0, QStringLiteral("/DESIGN/main.schdoc"));
    EXPECT_EQ(AllRows(form.ListView_Main), noProperties) << "its own document, whatever the case";

    form.ShowObject(&part);
    form.ProjectCompiling(0);
    EXPECT_EQ(AllRows(form.ListView_Main), noProperties);

    // An object a compile freed is never read again: the panel answers nil and clears.
    auto freed = std::make_unique<TPart>(&sheet, QStringLiteral("U9"));
    form.ShowObject(freed.get());
    EXPECT_EQ(form.ShownObject(), freed.get());
    freed.reset();
    EXPECT_EQ(form.ShownObject(), nullptr);
    form.DocumentClosing(0, QStringLiteral("/design/Other.SchDoc"));
    EXPECT_EQ(AllRows(form.ListView_Main), noProperties);
}

TEST(CompileErrorsPanel, AProjectsPageListsItsViolationsAndDropsARowWhoseObjectIsGone) {
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    design.PlacedPin(sheet, QStringLiteral("U1-1"), eElectricInput);
    design.PlacedPin(sheet, QStringLiteral("R1-1"), eElectricPassive);
    TNet& net = design.Wire(sheet, QStringLiteral("U1-1 R1-1"));
    auto violation = std::make_unique<TViolation>(&sheet, eError_DuplicateImplementation);
    violation->AddRelatedObject(&net);
    ASSERT_TRUE(TViolation::Submit(std::move(violation)));

    TViolationFrame frame(nullptr, design.Project());
    EXPECT_EQ(frame.MainTreeColumn1->Caption, "Affected Objects");
    const QStringList rows = AllRows(frame.MainTree);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows.contains(net.GetLongDescriptor())) << rows.join(u'|').toStdString();
    frame.HandleNotification_ProjectCompiling();
    EXPECT_EQ(frame.MainTree->TopCount(), 0) << "a compile's violations are new ones";
    frame.HandleNotification_ProjectCompiled();
    EXPECT_EQ(AllRows(frame.MainTree), rows);

    // A row of an object that went: the click removes it, nothing is read.
    auto gone = std::make_unique<TNet>(&sheet, QStringLiteral("GONE"));
    QStandardItem* row = AddTreeObjectNode(frame.MainTree, nullptr, QStringLiteral("GONE"), gone.get(), 1);
    gone.reset();
    frame.MainTree->SetFocusedNode(row);
    frame.MainTreeClick();
    EXPECT_FALSE(AllRows(frame.MainTree).contains("GONE"));
    // While the project compiles a click does nothing.
    design.Project().Compiling = true;
    frame.MainTree->SetFocusedNode(frame.MainTree->TopNodes(0));
    EXPECT_FALSE(NavigateToTreeRow(design.Project(), *frame.MainTree));
    design.Project().Compiling = false;
}
