// The Component Links Editor offscreen over components of a schematic and a board: its
// captions and rows, the mask, the moves through its buttons, the question before a pair it
// opened with is broken, and what it hands back to the component list pair (nothing on
// Cancel).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QStandardItemModel>

#include "atlasdesk/comparator/ComparatorGridBands.h"
#include "atlasdesk/comparator/ComponentListPair.h"
#include "atlasdesk/comparator/Form_ComponentMatches.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/DialogAnswers.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/Screenshot.h"

namespace component_links_editor_test {

using namespace atlasdesk;

// Forms and list pairs under test hold plain pointers to components that the fixture keeps alive.
// Make() builds a component and leaves it in Owned, Rows() turns a grid into text to compare, and
// Click() presses a button by its object name. Members are destroyed in reverse order, so the
// environment outlives the project and the project outlives its documents.
class ComponentLinksEditor : public ::testing::Test {
public:
    testing_support::TModelTestEnvironment Env;
    TProject Project{eIdProjectBoardLevel};
    TSourceDocument Schematic{&Project, QStringLiteral("/design/Main.SchDoc")};
    TSourceDocument Board{&Project, QStringLiteral("/design/Board.PcbDoc")};
    std::vector<std::unique_ptr<TFullComponent>> Owned;

    // File extensions map to a document kind, and the kind to a window kind whose text is "SCH
    // Document" or "PCB Document". Both steps are needed for the window title, which puts that
    // text before the file name.
    void SetUp() override {
        Env.Client->DocumentKinds[QStringLiteral("SCHDOC")] = QStringLiteral("SCH");
        Env.Client->DocumentKinds[QStringLiteral("PCBDOC")] = QStringLiteral("PCB");
        for (const char* kind : {"SCH", "PCB"})
            Env.Client->WindowKinds[kind] = InterfacePtr<fake_editors::TFakeWindowKind>(
                new fake_editors::TFakeWindowKind(kind, QString(kind) + " Document", {}));
    }
    void TearDown() override {
        // A component frees only what its sub-parts hold; the models were added to it here.
        for (const auto& component : Owned)
            component->Implementations.FreeAndClear();
        // Components go one at a time from the back, newest first, because the vector's own
        // clear() promises no order.
        while (!Owned.empty())
            Owned.pop_back();
    }
    // "Designator/Comment/Footprint".
    TPart* Make(TSourceDocument& Document, const QString& Text) {
        // QStringList::value() gives an empty string past the end, so "R1" alone makes a component
        // with no comment and no footprint, while "R1/10k/0805" fills all three.
        const QStringList fields = Text.split(u'/');
        Owned.push_back(std::make_unique<TFullComponent>(&Document));
        TFullComponent& component = *Owned.back();
        component.LogicalDesignator = fields.value(0);
        component.Comment = fields.value(1);
        if (!fields.value(2).isEmpty())
            component.AddImplementationFromValues(QString(), fields.value(2), QStringLiteral("PCBLIB"),
                                                  QString(), true);
        // The pointer stays good while Owned grows, since the vector moves only its unique_ptrs
        // and not the components. It ends with TearDown().
        return &component;
    }
    // Top-level rows come in the order the grid shows them, the first two columns joined by "|". A
    // failed comparison therefore shows wrong sorting as well as wrong text.
    static QStringList Rows(TXPTreeList& Grid) {
        QStringList rows;
        for (int i = 0; i < Grid.TopCount(); ++i)
            rows << Grid.Values(Grid.TopNodes(i), 0) + u'|' + Grid.Values(Grid.TopNodes(i), 1);
        return rows;
    }
    // click() runs the connected slots before it returns, so a test can check the form on the next
    // line. A disabled button ignores it.
    static void Click(QWidget& Form, const char* Name) {
        Form.findChild<QPushButton*>(QLatin1String(Name))->click();
    }
};

TEST_F(ComponentLinksEditor, ShowsBothSidesAndMovesPairsThroughItsButtons) {
    TPart* r1 = Make(Schematic, QStringLiteral("R1/10k/0805"));
    TPart* r2 = Make(Schematic, QStringLiteral("R2/1k/0603"));
    TPart* c1 = Make(Schematic, QStringLiteral("C1/100n/0402"));
    TPart* r1b = Make(Board, QStringLiteral("R1/10k/0805"));
    TPart* r2b = Make(Board, QStringLiteral("r2/1k/0603"));
    TPart* c7b = Make(Board, QStringLiteral("C7/100n/0402"));
    TComfirmCompMatchesForm form(&Schematic, &Board);
    // The arguments are the unmatched reference components, the unmatched target components and
    // the pairs already linked. R2 is passed before C1 on purpose: the grid is expected to sort
    // them.
    form.Fill({r2, c1}, {r2b, c7b}, {{r1, r1b}});
    EXPECT_EQ(form.windowTitle(),
              QStringLiteral("Edit Component Links between SCH Document [Main.SchDoc] and "
                             "PCB Document [Board.PcbDoc]"));
    EXPECT_EQ(form.Bands(0)->Caption(0), QStringLiteral("Un-Matched Components in Main.SchDoc"));
    EXPECT_EQ(form.Bands(1)->Caption(0), QStringLiteral("Un-Matched Components in Board.PcbDoc"));
    EXPECT_EQ(form.MatchedGrid()->Model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Main.SchDoc Components"));
    EXPECT_EQ(form.MatchedGrid()->Model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Board.PcbDoc Components"));
    // The second column puts the footprint before the comment: "C1/100n/0402" becomes "0402 -
    // 100n". In the matched grid the same details stand in brackets after the designator.
    EXPECT_EQ(Rows(*form.ReferenceGrid()).join(u' '), QStringLiteral("C1|0402 - 100n R2|0603 - 1k"));
    EXPECT_EQ(Rows(*form.MatchedGrid()).join(u' '), QStringLiteral("R1 (0805 - 10k)|R1 (0805 - 10k)"));
    EXPECT_TRUE(form.findChild<QCheckBox*>(QStringLiteral("CheckBox_ByDesignator"))->isChecked());
    EXPECT_EQ(form.findChild<QCheckBox*>(QStringLiteral("CheckBox_ByComment"))->text(),
              QStringLiteral("And    Comment"));

    // "R*" shows only the resistors; the lists stay whole.
    form.ReferenceMask()->setText(QStringLiteral("R*"));
    // The handler is called directly after the text is set, so the check does not rely on the
    // edit's own change signal.
    form.ReferenceMaskChange();
    EXPECT_EQ(Rows(*form.ReferenceGrid()).join(u' '), QStringLiteral("R2|0603 - 1k"));
    EXPECT_EQ(form.Links().Unmatched(eLinkSide_Reference).size(), 2u);
    form.ReferenceMask()->setText(QStringLiteral("*"));
    form.ReferenceMaskChange();

    // ">" with only the reference focused does nothing; with both it pairs C1 and C7.
    form.ReferenceGrid()->SetFocusedNode(form.RowOf(form.ReferenceGrid(), c1));
    Click(form, "Button_CreateSoftMatch");
    // Still only R1=R1, the pair the form was filled with.
    EXPECT_EQ(form.MatchedGrid()->TopCount(), 1);
    form.TargetGrid()->SetFocusedNode(form.RowOf(form.TargetGrid(), c7b));
    Click(form, "Button_CreateSoftMatch");
    EXPECT_EQ(Rows(*form.MatchedGrid()).join(u' '),
              QStringLiteral("C1 (0402 - 100n)|C7 (0402 - 100n) R1 (0805 - 10k)|R1 (0805 - 10k)"));
    // The new pair is focused.
    EXPECT_EQ(form.ComponentOfRow(form.MatchedGrid(), form.MatchedGrid()->FocusedNode()), c1);
    form.resize(1060, 480);
    SaveScreenshot(form, QStringLiteral("component-links-editor"));
    // Designators alone pair R2 with r2.
    Click(form, "Button_MatchByDesignators");
    // C1=C7, R1=R1 and R2=r2. Matching by designators adds to the pairs already there and keeps
    // C1=C7, although its designators differ; "R2" and "r2" count as equal.
    EXPECT_EQ(form.MatchedGrid()->TopCount(), 3);
    EXPECT_EQ(form.ReferenceGrid()->TopCount(), 0);

    // "<" on two selected pairs puts both back; "<<" the rest.
    form.MatchedGrid()->SetFocusedNode(form.RowOf(form.MatchedGrid(), c1));
    // C1 is the focused row and R2 is added to the selection. The button has to take both, which
    // leaves only R1=R1 in the matched grid.
    form.MatchedGrid()->SetSelected(form.RowOf(form.MatchedGrid(), r2), true);
    Click(form, "Button_DestroySoftMatch");
    EXPECT_EQ(Rows(*form.ReferenceGrid()).join(u' '), QStringLiteral("C1|0402 - 100n R2|0603 - 1k"));
    EXPECT_EQ(Rows(*form.TargetGrid()).join(u' '), QStringLiteral("C7|0402 - 100n r2|0603 - 1k"));
    Click(form, "Button_RemoveAllMatches");
    // R1=R1 was there when the form opened, yet removing it here asks nothing. The question
    // belongs to the OK button, as the next test shows.
    EXPECT_EQ(form.MatchedGrid()->TopCount(), 0);
    EXPECT_EQ(form.ReferenceGrid()->TopCount(), 3);
}

TEST_F(ComponentLinksEditor, BreakingAPairItOpenedWithIsAskedFirst) {
    TPart* r1 = Make(Schematic, QStringLiteral("R1"));
    TPart* r1b = Make(Board, QStringLiteral("R1"));
    TComfirmCompMatchesForm form(&Schematic, &Board);
    form.Fill({}, {}, {{r1, r1b}});
    // Visibility is how this test tells whether OK closed the form, so the form must be shown
    // first; a form never shown would pass the last check without closing.
    form.show();
    Click(form, "Button_RemoveAllMatches");
    {
        // The scope answers each question with No and records it in Asked. It ends before the Yes
        // scope begins, so the two counts stay separate.
        testing_support::DialogAnswers no(mrNo);
        Click(form, "Button_OK");
        ASSERT_EQ(no.Asked.size(), 1u);
        EXPECT_EQ(no.Asked[0].Msg, QStringLiteral("Some existing component associations will be broken by "
                                                  "proceeding.\r\nDo you want to continue?"));
        EXPECT_TRUE(form.isVisible());
    }
    {
        // After No the form keeps its edited state, with R1=R1 still removed. Pressing OK again
        // therefore asks once more, and Yes closes the form with mrOk.
        testing_support::DialogAnswers yes(mrYes);
        Click(form, "Button_OK");
        EXPECT_EQ(yes.Asked.size(), 1u);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), mrOk);
    }
}

TEST_F(ComponentLinksEditor, TheListPairTakesTheEditOnPerformUpdateOnly) {
    TConnectiveList references(&Schematic), targets(&Board);
    TPart* r1 = Make(Schematic, QStringLiteral("R1"));
    TPart* r2 = Make(Schematic, QStringLiteral("R2"));
    TPart* r1b = Make(Board, QStringLiteral("R1"));
    TPart* r2b = Make(Board, QStringLiteral("R2"));
    for (TPart* part : {r1, r2})
        references.Add(part);
    for (TPart* part : {r1b, r2b})
        targets.Add(part);
    // No comparator is given: the editor needs only the pairs and the two unmatched lists, which
    // the test fills by hand with R1=R1 at 100 and R2 left over on each side.
    TListPair_Components pair(nullptr, &references, &targets);
    pair.AddPair(pair.CreatePair(r1, r1b, &pair, 100.0));
    pair.UnmatchedReferenceObjects().Add(r2);
    pair.UnmatchedTargetObjects().Add(r2b);
    // Pairs with their percentage come first, then the unmatched counts as reference/target.
    // "R1=R1 100 1/1" is one pair and one component left on each side. The lambda reads the pair
    // anew at each call.
    const auto state = [&] {
        QStringList texts;
        for (const auto& p : pair.Pairs())
            texts << static_cast<TPart*>(p->ReferenceObject)->GetPhysicalDesignator() + u'=' +
                         static_cast<TPart*>(p->TargetObject)->GetPhysicalDesignator() + u' ' +
                         QString::number(p->Percentage);
        texts << QString::number(pair.UnmatchedReferenceObjects().GetCount()) + u'/' +
                     QString::number(pair.UnmatchedTargetObjects().GetCount());
        return texts.join(u' ');
    };
    const auto run = [&](const char* Button) {
        // The hook stands in for the modal loop: it gets the form that EditComponentLinks() opens,
        // pairs R2 with R2, presses the given button and hands back the form's result.
        const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& Form) {
            Click(Form, "Button_MatchByDesignators");
            Click(Form, Button);
            return Form.result();
        });
        const bool result = EditComponentLinks(pair, &Schematic, &Board);
        // The earlier hook goes back before run() returns. This one refers to locals of run() and
        // must not outlive them.
        SetModalFormHook(previous);
        return result;
    };
    EXPECT_FALSE(run("Button_Cancel"));
    // R2 was paired in the form before Cancel, so an unchanged state shows that the form works on
    // its own copy of the links.
    EXPECT_EQ(state(), QStringLiteral("R1=R1 100 1/1"));
    EXPECT_TRUE(run("Button_OK"));
    // The new pair gets 100, like the one made by hand, and both unmatched lists lose their R2. No
    // question comes up, since R1=R1 was not broken.
    EXPECT_EQ(state(), QStringLiteral("R1=R1 100 R2=R2 100 0/0"));
}

} // namespace component_links_editor_test
