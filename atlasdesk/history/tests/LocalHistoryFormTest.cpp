// The local history window offscreen over a manager of a test project: the versions newest
// first, a version compared with the document, restored beside it and reverted onto it; and
// the line differences it shows.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "atlasdesk/history/Form_LocalHistory.h"
#include "atlasdesk/history/LocalHistoryImplementation.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/DialogAnswers.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// Gives the manager a fixed project and folder whichever file is asked about, so the test needs no
// open project. Times come from the real clock.
class TProjectHistory : public TAbstractLocalHistoryManager {
public:
    explicit TProjectHistory(QString Folder)
        : FFolder(std::move(Folder)) {}

protected:
    QString ProjectNameOfFile(const QString&) override { return QStringLiteral("Proj"); }
    QString ProjectFolderOfFile(const QString&) override { return FFolder; }
    QDateTime CurrentTime() override { return QDateTime::currentDateTime(); }

private:
    QString FFolder;
};

} // namespace

TEST(LocalHistoryLines, TheDifferencesNameTheLinesOfBoth) {
    const struct {
        const char* Old;
        const char* Current;
        const char* Shown;
    } cases[] = {
        {"a\nb\nc\n", "a\nb\nc\n", ""},
        {"a\r\nb\r\n", "a\nb\n", ""},
        {"a\nb\nc\n", "a\nB\nc\n", "@@ version line 2, current line 2 @@|- b|+ B"},
        {"a\nb\n", "a\nb\nc\n", "@@ version line 3, current line 3 @@|+ c"},
        {"a\nb\nc\n", "a\nc\n", "@@ version line 2, current line 2 @@|- b"},
        {"", "x", "@@ version line 1, current line 1 @@|+ x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineDifferences(c.Old, c.Current).join(u'|').toStdString(), c.Shown) << c.Old;
}

TEST(LocalHistoryWindow, ListsComparesRestoresAndRevertsTheVersionsOfADocument) {
    const QString folder = testing_support::MakeTempDir();
    const QString sheet =
        testing_support::WriteFile(folder + "/Top.kicad_sch", "(kicad_sch\n  (version 1)\n)\n");
    // The folder is passed with its closing slash, as the manager receives it in the other tests
    // of local history.
    InterfacePtr<ILocalHistoryManager> manager(new TProjectHistory(folder + u'/'));
    ASSERT_EQ(manager->CreateVersion(sheet, QString()), 1);
    testing_support::WriteFile(sheet, "(kicad_sch\n  (version 2)\n)\n");
    ASSERT_EQ(manager->CreateVersion(sheet, QString()), 2);
    // This third state is written without making a version. It exists just in the document, so the
    // comparison and the revert below have something that differs from both versions.
    testing_support::WriteFile(sheet, "(kicad_sch\n  (version 3)\n  (wire)\n)\n");

    TLocalHistoryForm form(sheet, manager);
    form.show();
    ASSERT_EQ(form.Grid_Versions->topLevelItemCount(), 2);
    EXPECT_EQ(form.Grid_Versions->topLevelItem(0)->text(0), "2") << "newest first";
    EXPECT_EQ(form.Grid_Versions->topLevelItem(1)->text(0), "1");
    // Nothing has been selected yet, so this shows that the window chooses the newest version by
    // itself.
    EXPECT_EQ(form.ChosenVersion(), 2);
    EXPECT_TRUE(form.Button_Compare->isEnabled());

    // Version 1 stays chosen from here on; the restore and both reverts below act on it.
    form.Grid_Versions->setCurrentItem(form.Grid_Versions->topLevelItem(1));
    form.Button_Compare->click();
    const QString shown = form.Memo_Differences->toPlainText();
    // The marker is "- " or "+ " and the line keeps its own indent of two spaces, hence three
    // spaces after the sign.
    EXPECT_TRUE(shown.contains("-   (version 1)")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("+   (version 3)")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("+   (wire)")) << shown.toStdString();
    SaveScreenshot(form, "local-history-compare");

    // Restored beside the document, which stays as it is; onto the document itself, refused.
    const QString copy = folder + "/Top (version 1).kicad_sch";
    EXPECT_TRUE(form.RestoreChosen(copy));
    EXPECT_EQ(testing_support::ReadFile(copy), "(kicad_sch\n  (version 1)\n)\n");
    EXPECT_EQ(testing_support::ReadFile(sheet), "(kicad_sch\n  (version 3)\n  (wire)\n)\n");
    {
        // The answers object stands in for the user within its block and records what was asked.
        // The count is asserted before Asked[0] is read.
        testing_support::DialogAnswers boxes(mrOk);
        EXPECT_FALSE(form.RestoreChosen(sheet));
        ASSERT_EQ(boxes.Asked.size(), 1u);
        EXPECT_TRUE(boxes.Asked[0].Msg.contains("Revert Document")) << boxes.Asked[0].Msg.toStdString();
    }
    // The refusal must leave the document's bytes alone, not merely return false.
    EXPECT_EQ(testing_support::ReadFile(sheet), "(kicad_sch\n  (version 3)\n  (wire)\n)\n");

    // A revert answered No changes nothing; Yes keeps the document as version 3 first.
    {
        testing_support::DialogAnswers no(mrNo);
        form.Button_Revert->click();
    }
    // Still two: the document is not kept as a version until the question is answered Yes.
    EXPECT_EQ(form.Grid_Versions->topLevelItemCount(), 2);
    {
        testing_support::DialogAnswers yes(mrYes);
        form.Button_Revert->click();
    }
    EXPECT_EQ(testing_support::ReadFile(sheet), "(kicad_sch\n  (version 1)\n)\n");
    // Reverting first stores the current text as version 3, then writes version 1 over the
    // document. The count must hold before row 0 is read, where the new version carries its label
    // in column 1.
    ASSERT_EQ(form.Grid_Versions->topLevelItemCount(), 3);
    EXPECT_EQ(form.Grid_Versions->topLevelItem(0)->text(1), "Reverted to 1");
}

// The form is not shown here, so the list, the button and the status text must be set up by the
// constructor. The disabled button has to carry a tooltip as well.
TEST(LocalHistoryWindow, ADocumentWithoutVersionsSaysWhenTheyBegin) {
    const QString folder = testing_support::MakeTempDir();
    const QString text = testing_support::WriteFile(folder + "/Notes.txt", "notes");
    InterfacePtr<ILocalHistoryManager> manager(new TProjectHistory(folder + u'/'));
    TLocalHistoryForm form(text, manager);
    EXPECT_EQ(form.Grid_Versions->topLevelItemCount(), 0);
    EXPECT_FALSE(form.Button_Restore->isEnabled());
    EXPECT_FALSE(form.Button_Restore->toolTip().isEmpty());
    EXPECT_TRUE(form.Label_Status->text().contains("No versions yet"))
        << form.Label_Status->text().toStdString();
}
