// "Choose Documents To Compare": the simple tree holds the project's comparable documents
// only, OK gives the chosen document against the project, and in advanced mode a side
// taken in one list is grey in the other and both sides must differ.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

#include "atlasdesk/dialogs/ChooseDocumentPair.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// Loads a real project from disk with one schematic sheet and one board. The sheet serves as the
// document that cannot be compared in simple mode, the board as the one that can.
class ChooseDocumentPairTest : public project_testing::ProjectTest {
protected:
    void SetUp() override {
        File(u"Top.SchDoc"_qs);
        File(u"Board.PcbDoc"_qs);
        Project = Load(File(u"Board.PrjPcb"_qs,
                            "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.SchDoc\r\n"
                            "[Document2]\r\nDocumentPath=Board.PcbDoc\r\n"));
        // The two lookups below index straight into the list, so the count is asserted first; a
        // fatal failure in SetUp also keeps the test body from running. The order follows the
        // numbered sections of the project text.
        ASSERT_EQ(Project->LogicalDocuments().size(), 2u);
        Sheet = Project->LogicalDocuments()[0];
        Pcb = Project->LogicalDocuments()[1];
    }
    // Flattens a tree into lines, parents before children, with two spaces for each ancestor. A
    // row two levels down such as the board thus reads "    Board.PcbDoc". Collapsed rows are
    // listed too.
    static QStringList Rows(QTreeWidget* Tree) {
        QStringList rows;
        for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
            QString indent;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                indent += u"  "_qs;
            rows << indent + (*it)->text(0);
        }
        return rows;
    }
    std::unique_ptr<TProject> Project;
    TSourceDocument* Sheet = nullptr;
    TSourceDocument* Pcb = nullptr;
};

} // namespace

TEST_F(ChooseDocumentPairTest, SimpleModeOffersThePcbAndGivesItAgainstTheProject) {
    // The board is passed in as the starting document, and after Fill it is expected to be the
    // current row without any click.
    TChooseDocumentPair dialog(nullptr, nullptr, Pcb, nullptr);
    dialog.Fill();
    EXPECT_EQ(Rows(dialog.Tree_Simple),
              QStringList({u"Board.PrjPcb"_qs, u"  Added PCB Documents"_qs, u"    Board.PcbDoc"_qs}))
        << "the sheet is not comparable";
    EXPECT_TRUE(dialog.Label_Simple->text().endsWith(u" of Board.PrjPcb"_qs));
    EXPECT_EQ(TChooseDocumentPair::DocumentOf(dialog.Tree_Simple->currentItem()), Pcb);
    EXPECT_TRUE(dialog.Button_OK->isEnabled());
    dialog.Tree_Simple->setCurrentItem(dialog.Tree_Simple->topLevelItem(0));
    EXPECT_FALSE(dialog.Button_OK->isEnabled()) << "a project row in simple mode";
    // Returns to the board, since the step before left a project row current and Result reads the
    // selection.
    dialog.Tree_Simple->setCurrentItem(TChooseDocumentPair::RowOf(dialog.Tree_Simple, Pcb));
    TCompareSides sides;
    dialog.Result(sides);
    // The sides are crossed: the document fills A, its project fills B, and the other two fields
    // stay null.
    EXPECT_EQ(sides.DocumentA, Pcb);
    EXPECT_EQ(sides.DocumentB, nullptr);
    EXPECT_EQ(sides.ProjectA, nullptr);
    EXPECT_EQ(sides.ProjectB, Project.get());
    SaveScreenshot(dialog, u"choose-documents-to-compare"_qs);
}

TEST_F(ChooseDocumentPairTest, AdvancedModeNeedsTwoDifferentSides) {
    TChooseDocumentPair dialog(nullptr, nullptr, Pcb, nullptr);
    dialog.Fill();
    // Both lists receive the same project, so that one document can be picked on either side.
    TChooseDocumentPair::AddProject(dialog.Tree_Left, Project.get());
    TChooseDocumentPair::AddProject(dialog.Tree_Right, Project.get());
    dialog.CheckBox_AdvancedMode->setChecked(true);
    // The dialog is never shown here, so isVisible would be false for both panels. isVisibleTo
    // tells whether a panel would appear if the dialog did.
    EXPECT_TRUE(dialog.Panel_Advanced->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.Panel_Simple->isVisibleTo(&dialog));
    dialog.Tree_Left->setCurrentItem(TChooseDocumentPair::RowOf(dialog.Tree_Left, Sheet));
    dialog.Tree_Right->setCurrentItem(TChooseDocumentPair::RowOf(dialog.Tree_Right, Sheet));
    EXPECT_FALSE(dialog.Button_OK->isEnabled()) << "the same document on both sides";
    // The left row is grey because the same sheet is current in the right list.
    EXPECT_EQ(TChooseDocumentPair::RowOf(dialog.Tree_Left, Sheet)->background(0).color(),
              QColor(128, 128, 128));

    // A project on the left, a document on the right.
    dialog.Tree_Left->setCurrentItem(dialog.Tree_Left->topLevelItem(0));
    dialog.Tree_Right->setCurrentItem(TChooseDocumentPair::RowOf(dialog.Tree_Right, Pcb));
    EXPECT_TRUE(dialog.Button_OK->isEnabled());
    TCompareSides sides;
    dialog.Result(sides);
    // A project row fills the project field of its side and leaves the document field null; a
    // document row does the reverse.
    EXPECT_EQ(sides.ProjectA, Project.get());
    EXPECT_EQ(sides.DocumentA, nullptr);
    EXPECT_EQ(sides.DocumentB, Pcb);
    EXPECT_EQ(sides.ProjectB, nullptr);
}

TEST_F(ChooseDocumentPairTest, CancelClearsAllFourSides) {
    // The hook answers the modal dialog with Cancel at once, so nothing waits for a user. The
    // earlier hook is put back before the checks.
    TModalFormHook previous = SetModalFormHook([](TFormWithHelp&) { return int32_t(mrCancel); });
    // All four fields and the flag start out set, so the checks below can pass only if the call
    // clears them.
    TCompareSides sides{Pcb, Sheet, Project.get(), Project.get()};
    bool advanced = true;
    EXPECT_FALSE(ChooseDocumentPair(sides, advanced));
    SetModalFormHook(previous);
    EXPECT_FALSE(advanced);
    EXPECT_FALSE(sides.DocumentA || sides.DocumentB || sides.ProjectA || sides.ProjectB);
}
