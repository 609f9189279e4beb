// The library splitter over the test library editors: the review's file names by the
// overwrite and append rules (characters a file name cannot hold, files already in the
// output folder, two libraries sharing a folder), the pages (Back from the review to the
// options), the split itself writing the files the review listed, the question before two
// components overwrite each other, and the documents it opened closed, the user's kept.
#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

#include "atlasdesk/libtools/Manage_LibrarySplit.h"
#include "atlasdesk/libtools/tests/LibraryToolsFixture.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "testing/DialogAnswers.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;
using namespace libtools_testing;

namespace {

class LibrarySplit : public ::testing::Test {
protected:
    void SetUp() override { FFolder = testing_support::MakeTempDir(QStringLiteral("split")); }
    QString Library(const QString& Name, const QStringList& Lines) {
        return WriteLibrary(FFolder + u'/' + Name, Lines);
    }
    // The review's rows as "<component> -> <file>".
    static QStringList Rows(const TLibrarySplitForm& Form) {
        QStringList rows;
        for (const TComponentInformation& row : Form.Review())
            rows << row.ComponentName + QStringLiteral(" -> ") + row.ComponentFileName;
        return rows;
    }
    // Through the pages up to the review, with the overwrite choice given.
    static void RunToReview(TLibrarySplitForm& Form, int OverwriteChoice) {
        Form.GoNext();
        ASSERT_EQ(Form.CurrentPage(), TLibrarySplitForm::eSheet_Library);
        Form.GoNext();
        Form.GoNext();
        ASSERT_EQ(Form.CurrentPage(), TLibrarySplitForm::eSheet_Option);
        Form.Combo_OverwriteFile->setCurrentIndex(OverwriteChoice);
        Form.GoNext();
        ASSERT_TRUE(RunEventsUntil([&] { return Form.CurrentPage() == TLibrarySplitForm::eSheet_Review; }));
    }

    TLibraryClient FClient;
    QString FFolder;
};

} // namespace

TEST_F(LibrarySplit, LibrariesAreListedOnceUnderTheirKindsHeader) {
    TLibrarySplitForm form;
    const QString sch = Library(QStringLiteral("Res.SchLib"), {QStringLiteral("Name=R1")});
    const QString pcb = Library(QStringLiteral("Res.PcbLib"), {QStringLiteral("Name=0805")});
    form.GoNext();
    EXPECT_FALSE(form.Wizard()->Button(wbNext)->isEnabled()) << "Next needs a library";
    form.AddLibraries({sch, pcb, sch, sch.toUpper().replace(FFolder.toUpper(), FFolder)});
    EXPECT_EQ(form.Libraries().size(), 2u);
    ASSERT_EQ(form.Grid_Library->topLevelItemCount(), 2);
    EXPECT_EQ(form.Grid_Library->topLevelItem(0)->text(0), QStringLiteral("Schematic Libraries"));
    EXPECT_EQ(form.Grid_Library->topLevelItem(1)->text(0), QStringLiteral("PCB Libraries"));
    EXPECT_EQ(form.Grid_Library->topLevelItem(0)->childCount(), 1);
    EXPECT_TRUE(form.Wizard()->Button(wbNext)->isEnabled());
    form.Grid_Library->topLevelItem(1)->child(0)->setSelected(true);
    form.Button_LibraryRemoveClick();
    EXPECT_EQ(form.Libraries().size(), 1u);
    EXPECT_EQ(form.Grid_Library->topLevelItemCount(), 1) << "an empty header goes with its last row";
}

// The rules of the file names: characters a file name cannot hold, a file already in the
// folder (letter case aside), the first claim winning with overwrite.
TEST_F(LibrarySplit, TheReviewPredictsTheFileNames) {
    struct TCase {
        const char* Name;
        int Choice;
        QStringList Expected;
    };
    testing_support::WriteFile(FFolder + QStringLiteral("/r1.schlib"), "Name=R1\n");
    const QString library =
        Library(QStringLiteral("Parts.SchLib"), {QStringLiteral("Name=A/B"), QStringLiteral("Name=A:B"), QStringLiteral("Name=R1")});
    for (const TCase& c : {TCase{"overwrite", 0, {"A/B (and A:B) -> A_B.SchLib", "R1 -> R1.SchLib"}},
                           TCase{"append", 1, {"A/B -> A_B.SchLib", "A:B -> A_B_1.SchLib", "R1 -> R1_1.SchLib"}}}) {
        SCOPED_TRACE(c.Name);
        TLibrarySplitForm form;
        form.AddLibraries({library});
        RunToReview(form, c.Choice);
        QStringList shown;
        for (int i = 0; i < form.Grid_Review->topLevelItemCount(); ++i)
            shown << form.Grid_Review->topLevelItem(i)->text(1) + QStringLiteral(" -> ") +
                         form.Grid_Review->topLevelItem(i)->text(2);
        EXPECT_EQ(shown, c.Expected);
    }
}

// Two libraries in one folder with overwrite: a name in both is listed once, from the
// library whose path sorts last; Back from the review leads to the options page.
TEST_F(LibrarySplit, SharedFolderListsANameOnceAndBackSkipsTheAnalysis) {
    const QString a = Library(QStringLiteral("A.SchLib"), {QStringLiteral("Name=R1"), QStringLiteral("Name=C1")});
    const QString b = Library(QStringLiteral("B.SchLib"), {QStringLiteral("Name=R1")});
    TLibrarySplitForm form;
    form.AddLibraries({a, b});
    RunToReview(form, 0);
    ASSERT_EQ(form.Review().size(), 2u);
    EXPECT_EQ(form.Review()[0].SourceLibrary, b);
    EXPECT_EQ(form.Review()[0].ComponentName, QStringLiteral("R1"));
    EXPECT_EQ(form.Review()[0].SameFileAs, QStringList{QStringLiteral("R1")});
    EXPECT_EQ(form.Review()[1].SourceLibrary, a);
    form.GoBack();
    EXPECT_EQ(form.CurrentPage(), TLibrarySplitForm::eSheet_Option);
}

// The whole run: the editors write the files the review lists (asked first, as two names
// share a file), into the output folder chosen; the documents the splitter opened close
// with it, the one the user had open stays.
TEST_F(LibrarySplit, TheSplitWritesTheReviewedFilesAndClosesOnlyItsOwnDocuments) {
    const QString sch = Library(QStringLiteral("Parts.SchLib"),
                                {QStringLiteral("Name=A/B|Value=1"), QStringLiteral("Name=A:B|Value=2"),
                                 QStringLiteral("Name=R1|Model=PCBLIB:0805|Value=10k")});
    const QString pcb = Library(QStringLiteral("Parts.PcbLib"), {QStringLiteral("Name=0805"), QStringLiteral("Name=0603")});
    const QString out = FFolder + QStringLiteral("/out");
    QDir().mkpath(out);
    FClient.Client->OpenDocument(QStringLiteral("PCBLIB"), pcb); // the user's
    FClient.Client->Opened.clear();
    {
        TLibrarySplitForm form;
        form.LoadOptions();
        form.AddLibraries({sch, pcb});
        form.GoNext();
        form.GoNext();
        ASSERT_EQ(form.CurrentPage(), TLibrarySplitForm::eSheet_OutputDir);
        ASSERT_EQ(form.Grid_OutputDir->topLevelItemCount(), 2);
        form.Grid_OutputDir->topLevelItem(0)->child(0)->setSelected(true);
        {
            TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
                Request.Msg = out;
                return int32_t(mrOk);
            });
            form.Button_OutputDirPathChangeClick();
            SetDialogHook(previous);
        }
        EXPECT_EQ(form.Library(sch)->OutputFolder, out + u'/');
        form.GoNext();
        ASSERT_FALSE(form.Check_RemoveParameter->isHidden());
        form.Check_RemoveParameter->setChecked(true);
        form.Check_RemoveModel->setChecked(false);
        form.Combo_OverwriteFile->setCurrentIndex(0);
        form.GoNext();
        ASSERT_TRUE(RunEventsUntil([&] { return form.CurrentPage() == TLibrarySplitForm::eSheet_Review; }));
        form.show();
        SaveScreenshot(form, QStringLiteral("library-splitter-review"));
        {
            testing_support::DialogAnswers no(mrNo);
            form.GoNext();
            ASSERT_EQ(no.Asked.size(), 1u) << Rows(form).join(u';').toStdString() << " page " << form.CurrentPage();
            EXPECT_TRUE(no.Asked[0].Msg.contains(QStringLiteral("A/B, A:B -> ") + out + QStringLiteral("/A_B.SchLib")))
                << no.Asked[0].Msg.toStdString();
            EXPECT_EQ(form.CurrentPage(), TLibrarySplitForm::eSheet_Review) << "No keeps the review";
        }
        testing_support::DialogAnswers yes(mrYes);
        form.GoNext();
        ASSERT_TRUE(RunEventsUntil([&] { return form.CurrentPage() == TLibrarySplitForm::eSheet_Finish; }));
        EXPECT_TRUE(form.Wizard()->Button(wbFinish)->isEnabled());
        EXPECT_FALSE(form.Wizard()->Button(wbCancel)->isEnabled());
        QStringList reviewed;
        for (const TComponentInformation& row : form.Review())
            reviewed << QDir(row.DestDirPath).filePath(row.ComponentFileName);
        QStringList written;
        for (const QString& name : FileNames(out))
            written << out + u'/' + name;
        for (const char* name : {"0603.PcbLib", "0805.PcbLib"})
            written << FFolder + u'/' + QLatin1String(name);
        reviewed.sort();
        written.sort();
        EXPECT_EQ(written, reviewed);
        EXPECT_EQ(QString::fromUtf8(testing_support::ReadFile(out + QStringLiteral("/R1.SchLib"))).trimmed(),
                  QStringLiteral("Name=R1|Model=PCBLIB:0805")) << "parameters removed, models kept";
        form.StoreOptions();
    }
    EXPECT_EQ(FClient.Client->Closed, QStringList{sch}) << "the user's library stays open";
    EXPECT_TRUE(WorkspacePreferences().FLibrarySplitRemoveParameter);
    EXPECT_FALSE(WorkspacePreferences().FLibrarySplitRemoveModel);
}

// Only PCB libraries: the removal options are hidden, and Finish still stores them.
TEST_F(LibrarySplit, PcbLibrariesAloneHideTheRemovalOptions) {
    const QString pcb = Library(QStringLiteral("Parts.PcbLib"), {QStringLiteral("Name=0805")});
    TLibrarySplitForm form;
    form.AddLibraries({pcb});
    form.GoNext();
    form.GoNext();
    form.GoNext();
    ASSERT_EQ(form.CurrentPage(), TLibrarySplitForm::eSheet_Option);
    EXPECT_TRUE(form.Check_RemoveParameter->isHidden());
    EXPECT_TRUE(form.Check_RemoveModel->isHidden());
    form.Check_RemoveModel->setChecked(false);
    form.Combo_OverwriteFile->setCurrentIndex(1);
    form.StoreOptions();
    EXPECT_FALSE(WorkspacePreferences().FLibrarySplitRemoveModel);
    EXPECT_EQ(WorkspacePreferences().FLibrarySplitOverwriteFile, 1);
}

// A 3D model library splits only in its own module: without it the analysis says which module
// is missing and lists nothing of it, and the other libraries are split as ever.
TEST_F(LibrarySplit, AModelLibraryWithoutItsModuleIsSaid) {
    FClient.Client->Serve(QStringLiteral("PCB3D"), nullptr);
    const QString sch = Library(QStringLiteral("Res.SchLib"), {QStringLiteral("Name=R1")});
    const QString models = Library(QStringLiteral("Bodies.PCB3DLib"), {QStringLiteral("Name=SOT23")});
    testing_support::DialogAnswers answers(mrOk);
    TLibrarySplitForm form;
    form.AddLibraries({sch, models});
    ASSERT_EQ(form.Libraries().size(), 2u);
    RunToReview(form, 0);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_TRUE(answers.Asked[0].Msg.startsWith(QStringLiteral(
        "Splitting Bodies.PCB3DLib needs the module PCB3D, which this installation does not include.")))
        << answers.Asked[0].Msg.toStdString();
    const QStringList rows = Rows(form);
    ASSERT_EQ(rows.size(), 1) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("R1 -> "))) << rows[0].toStdString();
}
