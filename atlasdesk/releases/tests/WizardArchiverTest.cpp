// The Project Packager wizard offscreen on the packager's doubles: the file name checks, the
// options each target offers, and the four pages walked through to a package.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "atlasdesk/releases/Form_Wizard_Archiver.h"
#include "atlasdesk/releases/tests/PackagerTestSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/util/RT_ImageList.h"
#include "testing/DialogAnswers.h"
#include "testing/ZipReadBack.h"

using namespace packager_testing;

namespace {

// Opens the wizard on the fixture's archiver and reaches its controls by object name, so the tests
// set and read what a user would.
class PackagerWizard : public Packager {
public:
    // InitFromPackager takes over the archiver's state at this moment. What a test sets on the
    // archiver to shape the first display must be set before Open().
    std::unique_ptr<TWizardArchiver> Open() {
        auto wizard = std::make_unique<TWizardArchiver>(*Archiver);
        wizard->InitFromPackager(*Archiver);
        return wizard;
    }
    template <class T> static T* Control(QWidget& Form, const char* Name) {
        T* found = Form.findChild<T*>(QLatin1String(Name));
        // EXPECT and not ASSERT, as ASSERT returns without a value and so does not compile in a
        // function that returns one. The name is added to tell which control is missing.
        EXPECT_TRUE(found) << Name;
        return found;
    }
    // Looked up as a plain QWidget, so it works for any kind of control. It is also false when a
    // parent of the control is disabled.
    static bool Enabled(QWidget& Form, const char* Name) { return Control<QWidget>(Form, Name)->isEnabled(); }
    // QAbstractButton is the common base of check boxes and radio buttons, so one helper reads
    // both.
    static bool Checked(QWidget& Form, const char* Name) {
        return Control<QAbstractButton>(Form, Name)->isChecked();
    }
};

} // namespace

TEST_F(PackagerWizard, TheFileNameMustBeAnAbsoluteNewZipFileInAnExistingFolder) {
    Project("P/P.PrjFpg", {"P/S.SchDoc"});
    // The existing package for the last two rows. Out/Old is asked about as Old.zip, so the
    // extension is added before the look at the disk.
    File("Out/Old.zip");
    const struct {
        QString Name;
        int32_t Answer;
        bool Valid;
        // An empty Asked means that no message may appear. Afterwards is the text left in the
        // edit; it differs from Name only where .zip was added.
        QString Asked, Afterwards;
    } cases[] = {
        {"", mrOk, false, "Please enter a valid output file name.", ""},
        {Root + "/Out/", mrOk, false, "Please enter a valid output file name.", Root + "/Out/"},
        {"pack.zip", mrOk, false, "The package file name must be an absolute path.", "pack.zip"},
        {Root + "/Nowhere/pack.zip", mrOk, false,
         "The path does not exist. Please enter a file name in an existing directory.",
         Root + "/Nowhere/pack.zip"},
        {Root + "/Out", mrOk, false, "A directory cannot be used as the package file name.", Root + "/Out"},
        {Root + "/Out/pack", mrOk, true, "", Root + "/Out/pack.zip"},
        {Root + "/Out/pack.ZIP", mrOk, true, "", Root + "/Out/pack.ZIP"},
        {Root + "/Out/pack.zip.txt", mrOk, true, "", Root + "/Out/pack.zip.txt.zip"},
        {Root + "/Out/Old.zip", mrNo, false, Root + "/Out/Old.zip already exists. Do you want to replace it?",
         Root + "/Out/Old.zip"},
        {Root + "/Out/Old", mrYes, true, Root + "/Out/Old.zip already exists. Do you want to replace it?",
         Root + "/Out/Old.zip"},
    };
    // One wizard serves all rows. Old.zip is asked about in two of them, as a refusal does not
    // settle the question for the next attempt.
    const auto wizard = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        wizard->ZipFileNameEdit()->setText(c.Name);
        // Made anew for each row, so Asked holds the messages of this row alone.
        testing_support::DialogAnswers answers(c.Answer);
        EXPECT_EQ(wizard->ValidateFileName(), c.Valid);
        if (c.Asked.isEmpty()) {
            EXPECT_TRUE(answers.Asked.empty());
        } else {
            // Exactly one message: the check ends at the first thing wrong with a name and does
            // not report the rest.
            ASSERT_EQ(answers.Asked.size(), 1u);
            EXPECT_EQ(answers.Asked[0].Msg, c.Asked);
        }
        EXPECT_EQ(wizard->ZipFileNameEdit()->text(), c.Afterwards);
    }
}

// Each case builds a workspace, picks a target and states which of three options must be offered.
// An option not offered has to be cleared as well as disabled.
TEST_F(PackagerWizard, EachTargetOffersTheOptionsItsProjectsCanUse) {
    struct TCase {
        const char* Name;
        // Gets the fixture and the open form, because some cases also choose the target by its
        // radio button.
        std::function<void(PackagerWizard&, QWidget&)> Arrange;
        // Whether the output folder, the copying of files from another drive and the history are
        // to be offered.
        bool Output, Copy, History;
    };
    const std::vector<TCase> cases{
        {"a project on its own drive without an output folder",
         [](PackagerWizard& t, QWidget&) { t.Project("P/P.PrjFpg", {"P/S.SchDoc"}); }, false, false, true},
        {"a project with an output folder and a document on another drive",
         [](PackagerWizard& t, QWidget&) {
             // File() makes the folder exist by putting a file into it, and section() cuts off the
             // last part of the path: P/Out/x.txt gives P/Out.
             t.Project("P/P.PrjFpg", {"P/S.SchDoc", "D/Far.SchDoc"}).Output =
                 t.File("P/Out/x.txt").section('/', 0, -2);
         },
         true, true, true},
        {"the tree takes them from a sub-project",
         [](PackagerWizard& t, QWidget& Form) {
             // The top project has neither an output folder nor a far document, so whatever is
             // offered can only come from the sub-project.
             TPackProject& top = t.Project("W/Top/Top.PrjFpg", {"W/Top/T.SchDoc"});
             TPackProject& sub = t.Project("W/Sub/Sub.PrjFpg", {"W/Sub/S.SchDoc", "D/Far.SchDoc"});
             sub.Output = t.File("W/Sub/Out/x.txt").section('/', 0, -2);
             // The owned entry is a separate object that shares the path of sub but was not given
             // its Output, so the options have to be found through that path.
             top.Owned.emplace_back(new TPackProject(sub.DM_ProjectFullPath()));
             Control<QRadioButton>(Form, "RadioButton_ProjectTree")->setChecked(true);
         },
         true, true, true},
        {"the workspace from any of its projects; no history without a history beside documents",
         [](PackagerWizard& t, QWidget& Form) {
             t.Project("W/A/A.PrjFpg", {"W/A/A.SchDoc"});
             // Only the second project has an output folder, and that is enough to offer it for
             // the whole workspace.
             t.Project("W/B/B.PrjFpg", {"W/B/B.SchDoc"}).Output = t.File("W/B/Out/x.txt").section('/', 0, -2);
             // Taken away after the wizard was opened, so EnableOptions() must look at the
             // workspace as it is when called.
             t.Space->History = nullptr;
             Control<QRadioButton>(Form, "RadioButton_Workspace")->setChecked(true);
         },
         true, false, false},
        {"the free documents project offers neither",
         [](PackagerWizard& t, QWidget&) {
             t.Project("P/P.PrjFpg", {"P/S.SchDoc", "D/Far.SchDoc"}).Output =
                 t.File("P/Out/x.txt").section('/', 0, -2);
             t.FreeDocument("Loose/Note.txt");
             // P has both an output folder and a far document, but it is not the target now, so
             // neither may count.
             t.Space->Focused = InterfacePtr<IProject>(t.Space->Free.Get());
         },
         false, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The framework runs these two once for each test, not for each row, so they are called by
        // hand to give every case an empty workspace. The wizard is local to the loop body and is
        // gone before the next TearDown().
        TearDown();
        SetUp();
        const auto wizard = Open();
        c.Arrange(*this, *wizard);
        // Everything asked for, so that what is not offered shows as cleared.
        for (const char* check : {"CheckBox_OutputFolder", "CheckBox_History", "CheckBox_EDIF"})
            Control<QCheckBox>(*wizard, check)->setChecked(true);
        // Copying is chosen on purpose, so that a fall back to skipping becomes visible where
        // copying is not offered.
        Control<QRadioButton>(*wizard, "RadioButton_CopyOtherDrive")->setChecked(true);
        ASSERT_TRUE(wizard->EnableOptions());
        EXPECT_EQ(Enabled(*wizard, "CheckBox_OutputFolder"), c.Output);
        // A box that stayed checked while disabled would still ask for something the target does
        // not have.
        EXPECT_EQ(Checked(*wizard, "CheckBox_OutputFolder"), c.Output);
        EXPECT_EQ(Enabled(*wizard, "RadioButton_CopyOtherDrive"), c.Copy);
        EXPECT_EQ(Enabled(*wizard, "RadioButton_SkipOtherDrive"), c.Copy);
        // The two radio buttons are offered or withheld together. When they are withheld the
        // choice lands on skipping, hence the negation.
        EXPECT_EQ(Checked(*wizard, "RadioButton_SkipOtherDrive"), !c.Copy);
        EXPECT_EQ(Enabled(*wizard, "CheckBox_History"), c.History);
        EXPECT_EQ(Checked(*wizard, "CheckBox_History"), c.History);
        EXPECT_TRUE(Checked(*wizard, "CheckBox_EDIF")) << "the EDIF option is never taken away";
    }
}

// The tree target is refused whenever the free documents project has the focus; the workspace
// target depends on whether a real project exists beside it.
TEST_F(PackagerWizard, OnlyTheFreeDocumentsProjectDisablesTheWiderTargets) {
    FreeDocument("Loose/Note.txt");
    Space->Focused = InterfacePtr<IProject>(Space->Free.Get());
    // Asks for a target that is not to be had here, so the wizard has to settle on the plain
    // project.
    Archiver->Target = TArchiver::eTarget_ProjectTree;
    auto wizard = Open();
    EXPECT_FALSE(Enabled(*wizard, "RadioButton_ProjectTree"));
    EXPECT_FALSE(Enabled(*wizard, "RadioButton_Workspace"));
    EXPECT_TRUE(Checked(*wizard, "RadioButton_Project"));
    // With a project beside it the workspace can be packaged.
    Project("P/P.PrjFpg", {"P/S.SchDoc"});
    // The focus is set again after the project was added, so the free documents project is surely
    // the focused one.
    Space->Focused = InterfacePtr<IProject>(Space->Free.Get());
    // A new wizard is opened, since the targets offered are worked out from the workspace at that
    // time.
    wizard = Open();
    EXPECT_FALSE(Enabled(*wizard, "RadioButton_ProjectTree"));
    EXPECT_TRUE(Enabled(*wizard, "RadioButton_Workspace"));
}

// Follows one package through all pages. Each GoNext() does the work of the page it leaves, so the
// checks depend on the steps before them.
TEST_F(PackagerWizard, ThePagesLeadFromTheTargetThroughTheFileListToThePackage) {
    TPackProject& project = Project("P/P.PrjFpg", {"P/S.SchDoc", "P/Keep.SchDoc", "D/Far.SchDoc"});
    // The focused project counts as the one packaged last, which lets the wizard propose the
    // folder of ZipFileName. Only the folder is taken from it, not the name Earlier.zip.
    Archiver->FocusedProjectPath = project.DM_ProjectFullPath();
    Archiver->ZipFileName = Root + "/Out/Earlier.zip";
    // Lies at the place of the later package, so the options page has to ask before going on.
    File("Out/pack.zip");
    const auto wizard = Open();
    EXPECT_EQ(wizard->windowTitle(), "Project Packager");
    EXPECT_EQ(wizard->objectName(), "WizardArchiver");
    EXPECT_EQ(Control<QRadioButton>(*wizard, "RadioButton_Project")->text(),
              "Package focused &project (P.PrjFpg)");
    // The earlier package's folder, as the same project was packaged last.
    const QString proposed = wizard->ZipFileNameEdit()->text();
    // What stands between the brackets changes from run to run, so only the beginning and the end
    // of the name are compared.
    EXPECT_TRUE(proposed.startsWith(Root + "/Out/P (")) << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(").zip")) << proposed.toStdString();
    // The lambda is called on the spot to collect the texts. The empty one among those expected is
    // the separator.
    const QStringList menu = [&] {
        QStringList texts;
        for (QAction* action : wizard->FileListMenu()->actions())
            texts << action->text();
        return texts;
    }();
    EXPECT_EQ(menu, (QStringList{"&Include selected in package", "&Exclude selected from package", "",
                                 "Include All", "Exclude All"}));

    // Saved already: the start page moves on without asking the host.
    Archiver->SaveState = 1;
    TXPWizard& pages = *wizard->Wizard();
    pages.GoNext();
    ASSERT_EQ(pages.CurrentPage(), TWizardArchiver::ePage_Options);
    // Given without an extension; the question below already names pack.zip.
    wizard->ZipFileNameEdit()->setText(Root + "/Out/pack");
    // Lives to the end of the test, so its count also shows that going back and forth asks nothing
    // more.
    testing_support::DialogAnswers answers(mrYes);
    pages.GoNext();
    ASSERT_EQ(pages.CurrentPage(), TWizardArchiver::ePage_Files);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, Root + "/Out/pack.zip already exists. Do you want to replace it?");
    // Back and forth without a new name asks nothing again; the list is made anew.
    pages.GoBack();
    ASSERT_EQ(pages.CurrentPage(), TWizardArchiver::ePage_Options);
    pages.GoNext();
    ASSERT_EQ(pages.CurrentPage(), TWizardArchiver::ePage_Files);
    EXPECT_EQ(answers.Asked.size(), 1u);

    TXPTreeList& list = *wizard->FileList();
    QStringList rows;
    // Column 0 holds the include mark as text, column 2 the file's name, and column 3 its place in
    // the package or the reason it stays out.
    for (int i = 0; i < list.TopCount(); ++i)
        rows << list.Values(list.TopNodes(i), 0) + " " + list.Values(list.TopNodes(i), 2) + " " +
                    list.Values(list.TopNodes(i), 3);
    EXPECT_EQ(rows, (QStringList{"True S.SchDoc S.SchDoc", "True Keep.SchDoc Keep.SchDoc",
                                 "False Far.SchDoc " + cOtherDriveText, "True P.PrjFpg P.PrjFpg"}));
    // Starts from an empty choice and brings back only row 1, Keep.SchDoc. The project file itself
    // is left out as well.
    wizard->IncludeAll(false);
    list.SetSelected(list.TopNodes(1), true);
    wizard->IncludeSelected(true);
    list.SetSelected(list.TopNodes(2), true);
    wizard->IncludeSelected(true);
    EXPECT_EQ(list.Values(list.TopNodes(2), 0), "False") << "a file on another drive stays out";
    // Starts as true, so a false can only come from the handler, which must refuse to have the
    // mark edited by hand.
    bool allowed = true;
    list.OnCanChangeCellContents(&list, list.TopNodes(2), list.Columns(0), allowed);
    EXPECT_FALSE(allowed);

    // Leaving the file list writes the package, so the choice made above must be complete by now.
    pages.GoNext();
    ASSERT_EQ(pages.CurrentPage(), TWizardArchiver::ePage_Finish);
    // The entry is named relative to the project folder, and its content is the text the fixture
    // wrote. The old pack.zip has been replaced.
    EXPECT_EQ(testing_support::ZipEntriesByPython(Root + "/Out/pack.zip"),
              (std::map<QString, QByteArray>{{"Keep.SchDoc", "P/Keep.SchDoc"}}));
    EXPECT_EQ(Control<QPlainTextEdit>(*wizard, "Memo_Result")->toPlainText(),
              "The packaged file is located at " + Root + "/Out/pack.zip");
    auto* packaged = Control<QListWidget>(*wizard, "ListBox_PackagedFiles");
    ASSERT_EQ(packaged->count(), 1);
    // The result list shows where the file came from by its full path, not its name inside the
    // package.
    EXPECT_EQ(packaged->item(0)->text(), Root + "/P/Keep.SchDoc");
    // The package is written by now, so there is nothing left to cancel or go back to and only
    // finishing stays possible.
    EXPECT_FALSE(pages.Button(wbCancel)->isEnabled());
    EXPECT_FALSE(pages.Button(wbBack)->isEnabled());
    EXPECT_FALSE(pages.Button(wbNext)->isEnabled());
    EXPECT_TRUE(pages.Button(wbFinish)->isEnabled());
}
