// A project variant's properties dialog and its node in the tree: a name another variant
// has is refused in any case, the parameters edited and then cancelled come back, and the
// node shows the description with the variant document beneath it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "atlasdesk/dialogs/Form_Implementation.h"
#include "atlasdesk/dialogs/Form_Parameter.h"
#include "atlasdesk/dialogs/Form_ParameterList.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// Answers each modal form by its name with what the test's act returns.
class TFormAnswers {
public:
    // The hook captures this object, which therefore has to stay in place until its destructor
    // takes the hook out. The name is recorded before Act runs, so a form opened from within Act
    // is listed after the form that opened it.
    explicit TFormAnswers(std::function<int32_t(TFormWithHelp&)> Act) {
        FPrevious = SetModalFormHook([this, Act](TFormWithHelp& Form) {
            Shown << Form.objectName();
            return Act(Form);
        });
    }
    // Puts back the hook that was active at construction, so several of these objects must end in
    // the reverse order of their creation.
    ~TFormAnswers() { SetModalFormHook(FPrevious); }
    QStringList Shown;

private:
    TModalFormHook FPrevious;
};

} // namespace

// Fixture with one project, one board document and two variants. The board is what appears beneath
// a variant's node, and the single parameter of A is what the editing test changes and expects
// back.
class VariantProperties : public project_testing::ProjectTest {
public:
    VariantProperties() {
        Project = MakeProject(Folder + "/Board.PrjPcb");
        Project->AddSourceDocument(File("Board.PcbDoc"));
        A = Project->AddVariant("Assembly A");
        B = Project->AddVariant("Assembly B");
        A->Parameters = {{"Fitted", "Yes"}};
    }
    // Declared before Project, so the fake workspace exists when the project is made and is still
    // there when the project is destroyed.
    testing_support::TFakeProjectWorkspace Workspace;
    std::unique_ptr<TProject> Project;
    TProjectVariant* A = nullptr;
    TProjectVariant* B = nullptr;
};

TEST_F(VariantProperties, ANameOfAnotherVariantIsRefusedAndOKRenames) {
    struct TCase {
        const char* Name;
        QString Typed;
        bool Refused;
    };
    // Each row gets a fresh form on the same variant. The first differs from a taken name only in
    // case, the second keeps the variant's present name, and the third is free.
    const std::vector<TCase> cases = {
        {"another variant's name in other letters", "ASSEMBLY b", true},
        {"its own name is not taken", "Assembly A", false},
        {"a new name", "Assembly C", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The two spellings count as one name: TakenNames keeps "Assembly B", the first of them,
        // and drops "assembly b".
        TVariantPropertiesForm form(*A, {"Assembly B", "assembly b"});
        EXPECT_EQ(form.windowTitle(), "Variant of [Board]");
        EXPECT_EQ(form.TakenNames, QStringList{"Assembly B"}) << "each once";
        EXPECT_EQ(form.Edit_Description->text(), "Assembly A");
        form.Edit_Description->setText(c.Typed);
        // Drops the boxes of earlier cases, so that Boxes() reports only what this OK click brings
        // up.
        Answers.Asked.clear();
        // Shown without a modal loop, so the click returns straight away and visibility tells the
        // outcome: an accepted name closes the form, a refused one leaves it open.
        form.show();
        form.Button_OK->click();
        EXPECT_EQ(form.isVisible(), c.Refused) << "kept open only when refused";
        // The warning repeats the text as typed, "ASSEMBLY b", and not the other variant's own
        // spelling.
        EXPECT_EQ(Boxes(), c.Refused ? QStringList{"Warning:Duplicate Name Found\nVariant with the name '" +
                                                   c.Typed + "' already exists."}
                                     : QStringList());
        if (c.Typed == "Assembly C") {
            form.Edit_Description->setText("Assembly C");
            const QImage shot = SaveScreenshot(form, "variant-properties");
            EXPECT_GT(shot.width(), 250) << "the name edit has room for a description";
        }
    }

    // Through the variant: OK takes the name and refreshes the project's node.
    TFormAnswers answers([](TFormWithHelp& Form) {
        // An unchecked cast, valid because EditProperties opens just this form here; the check of
        // Shown at the end confirms it.
        auto& form = static_cast<TVariantPropertiesForm&>(Form);
        form.Edit_Description->setText("Assembly C");
        return mrOk;
    });
    // Cleared so that the list holds only the refresh caused by EditProperties, which names the
    // project once by its file name.
    Workspace.Refreshed.clear();
    EXPECT_TRUE(A->EditProperties());
    EXPECT_EQ(A->Description, "Assembly C");
    EXPECT_EQ(Workspace.Refreshed, QStringList{"Board.PrjPcb"});
    EXPECT_EQ(answers.Shown, QStringList{"VariantPropertiesForm"});
}

TEST_F(VariantProperties, ParametersEditedAndThenCancelledComeBack) {
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        // One hook serves two nested forms. Clicking Button_Parameters inside the outer answer
        // opens the parameter list, which enters this lambda again, and the cast tells the two
        // calls apart.
        TFormAnswers answers([&](TFormWithHelp& Form) {
            if (auto* list = dynamic_cast<TParameterListPropertiesForm*>(&Form)) {
                EXPECT_EQ(list->windowTitle(), "Variant Parameters");
                EXPECT_EQ(list->Grid_Parameters->topLevelItemCount(), 1);
                list->Grid_Parameters->topLevelItem(0)->setText(1, "No");
                return mrOk;
            }
            auto& form = static_cast<TVariantPropertiesForm&>(Form);
            form.Button_Parameters->click();
            // The variant already holds "No" while the outer dialog is still open. Cancelling
            // therefore has to restore the old parameters; just not saving would leave "No" in
            // place.
            EXPECT_EQ(A->Parameters.at(0).Value, "No") << "the list's OK writes at once";
            form.Edit_Description->setText("Renamed");
            return confirm ? mrOk : mrCancel;
        });
        // Restores the starting value for each pass, since a confirmed one leaves "No" behind.
        A->Parameters = {{"Fitted", "Yes"}};
        EXPECT_EQ(A->EditProperties({"Assembly B"}), confirm);
        EXPECT_EQ(A->Parameters.at(0).Value, confirm ? "No" : "Yes");
        EXPECT_EQ(A->Description, confirm ? "Renamed" : "Assembly A");
        EXPECT_EQ(answers.Shown, (QStringList{"VariantPropertiesForm", "ParameterListPropertiesForm"}));
        // A confirmed pass leaves the name "Renamed"; with this reset, the passes do not depend on
        // their order.
        A->Description = "Assembly A";
    }
}

TEST_F(VariantProperties, TheNodeShowsTheDescriptionWithTheVariantDocumentBeneath) {
    TXPTreeList tree;
    tree.CreateColumn("Name", "Name");
    TdxTreeListNode* node = A->AddToTree(&tree, nullptr);
    ASSERT_TRUE(node);
    EXPECT_EQ(TreeNodeImageIndex(node), 53);
    ASSERT_GE(tree.ChildCount(node), 1);
    // Looks at the last child, so other rows may come before the variant document.
    EXPECT_EQ(tree.Values(tree.Child(node, tree.ChildCount(node) - 1), 0), "Board.PcbDoc");
    // Fills a node that already exists, as a refresh would, and the node must still carry the
    // variant's text and serial id.
    A->FillTreeNode(&tree, node);
    EXPECT_EQ(tree.Values(node, 0), "Assembly A");
    EXPECT_EQ(tree.NodeData(node), A->SerialId());

    // Without a variant document the node stands alone.
    auto alone = MakeProject(Folder + "/Alone.PrjPcb");
    // This project was given no source document, so its variant has nothing to place beneath the
    // node.
    TProjectVariant* variant = alone->AddVariant("Only");
    TdxTreeListNode* single = variant->AddToTree(&tree, nullptr);
    EXPECT_EQ(tree.ChildCount(single), 0);
}

TEST_F(VariantProperties, TheParameterListAddsEditsAndRemovesRowsOnItsCopy) {
    // The runner is a global shared with other tests, so it is saved here and put back once the
    // last edit is done.
    const auto previous = ParameterPropertiesRunner;
    QStringList edited;
    ParameterPropertiesRunner = [&](TParameterPropertiesForm& Form) {
        // Records what the form shows on opening and then types the new value. Adding opens it
        // blank, giving "=" and then Added=v1; editing the first row gives "Fitted=Yes" and then
        // v2. The number is the count of runs so far.
        edited << Form.Edit_Name->text() + u'=' + Form.Edit_Value->text();
        Form.Edit_Name->setText(Form.Edit_Name->text().isEmpty() ? "Added" : Form.Edit_Name->text());
        Form.Edit_Value->setText("v" + QString::number(edited.size()));
        return int(QDialog::Accepted);
    };
    // Two parameters share the name "Fitted" on purpose, so that a row handled by name instead of
    // by position would show up in the result.
    TParameterListPropertiesForm form("Variant Parameters", {{"Fitted", "Yes"}, {"Fitted", "Twice"}});
    form.Button_AddClick();
    form.Grid_Parameters->setCurrentItem(form.Grid_Parameters->topLevelItem(0));
    form.Button_EditClick();
    {
        // Lives only in this block, so its "no" is withdrawn before the next block installs "yes".
        // The current row is still the first one.
        testing_support::DialogAnswers no(mrNo);
        form.Button_RemoveClick();
        EXPECT_EQ(no.Asked.size(), 1u);
        EXPECT_EQ(no.Asked[0].Caption, "Confirm Delete Fitted Parameter");
    }
    EXPECT_EQ(form.Grid_Parameters->topLevelItemCount(), 3) << "kept when the user says no";
    {
        testing_support::DialogAnswers yes(mrYes);
        // The rows are now Fitted=v2, Fitted=Twice and Added=v1. Removing the middle one must keep
        // the first, although both have the same name.
        form.Grid_Parameters->setCurrentItem(form.Grid_Parameters->topLevelItem(1));
        form.Button_RemoveClick();
    }
    ParameterPropertiesRunner = previous;
    EXPECT_EQ(edited, (QStringList{"=", "Fitted=Yes"}));
    const std::vector<TProjectParameter> saved = form.SaveOptions();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].Name + "=" + saved[0].Value, "Fitted=v2");
    EXPECT_EQ(saved[1].Name + "=" + saved[1].Value, "Added=v1");
}
