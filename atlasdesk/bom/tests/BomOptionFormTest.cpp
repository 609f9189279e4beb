// The choice of the PCB document the bill of materials reads: none or the only one without
// asking, else the options dialog.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "atlasdesk/bom/Form_ComponentList_Options.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/ModalFormHook.h"
#include "testing/Screenshot.h"

namespace bom_option_form_test {

using namespace atlasdesk;
using testing_support::TModalHook;

// Starts from a project file that lists no documents and is never compiled; each test adds the
// documents it needs.
class BomOptionForm : public project_testing::ProjectTest {
protected:
    BomOptionForm() { Project = Load(File(QStringLiteral("bom/Bom.PrjPcb"), "[Design]\r\nVersion=1.0\r\n")); }
    TSourceDocument* AddBoard(const char* Name) {
        return Project->AddSourceDocument(File(QStringLiteral("bom/") + QLatin1String(Name)));
    }
    std::unique_ptr<TProject> Project;
};

TEST_F(BomOptionForm, NoneOrOnePcbDocumentIsChosenWithoutAsking) {
    int shown = 0;
    // Any dialog that opens is counted and cancelled at once, so an unexpected one fails the test
    // instead of blocking it.
    TModalHook hook([&](TFormWithHelp&) {
        ++shown;
        return int32_t(mrCancel);
    });
    // Starts with a schematic as the choice, to show that it is reset: true with a null document
    // means going on without a PCB.
    TSourceDocument* chosen = Project->AddSourceDocument(File(QStringLiteral("bom/Top.SchDoc")));
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(ChooseBomPcbDocument(Project.get(), chosen));
    EXPECT_EQ(chosen, nullptr);

    TSourceDocument* board = AddBoard("Board.PcbDoc");
    ASSERT_EQ(board->ObjectId, eIdDocumentPCB);
    EXPECT_TRUE(ChooseBomPcbDocument(Project.get(), chosen));
    EXPECT_EQ(chosen, board);
    EXPECT_EQ(shown, 0);
}

TEST_F(BomOptionForm, TwoPcbDocumentsAreOfferedInTheDialog) {
    TSourceDocument* first = AddBoard("A.PcbDoc");
    TSourceDocument* second = AddBoard("B.PcbDoc");
    QStringList seen;
    {
        // The hook lives until the end of this block, so the cancelling hook further down does not
        // overlap with it.
        TModalHook hook([&](TFormWithHelp& form) {
            auto* files = form.findChild<QTreeWidget*>(QStringLiteral("TreeList_Files"));
            if (!files) return int32_t(mrCancel);
            for (int i = 0; i < files->topLevelItemCount(); ++i)
                seen << files->topLevelItem(i)->toolTip(0);
            // The rows follow the order in which the boards were added, so the second board is row
            // 1.
            EXPECT_EQ(files->currentItem(), files->topLevelItem(1)) << "the current choice is selected";
            EXPECT_EQ(form.windowTitle(), "BOM Report Options");
            SaveScreenshot(form, QStringLiteral("bom-report-options"));
            // This changes the selection while the current item stays on row 1. Getting the first
            // board back shows that the selected row decides.
            files->clearSelection();
            files->topLevelItem(0)->setSelected(true);
            return int32_t(mrOk);
        });
        TSourceDocument* chosen = second;
        EXPECT_TRUE(ChooseBomPcbDocument(Project.get(), chosen));
        EXPECT_EQ(chosen, first);
    }
    EXPECT_EQ(seen.size(), 2);
    TModalHook cancel([](TFormWithHelp&) { return int32_t(mrCancel); });
    // A valid choice on entry does not turn a cancelled dialog into success.
    TSourceDocument* chosen = second;
    EXPECT_FALSE(ChooseBomPcbDocument(Project.get(), chosen)) << "the caller keeps its choice";
}

} // namespace bom_option_form_test
