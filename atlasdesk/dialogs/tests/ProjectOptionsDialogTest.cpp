// The project options dialog offscreen: which pages each project kind gets, the remembered
// pages, the caption, the defaults confirmation, a page that refuses to be left, and the
// error-reporting and connection-matrix pages with their working copies.
#include <gtest/gtest.h>

#include <functional>

#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "atlasdesk/dialogs/Form_Project.h"
#include "atlasdesk/dialogs/Frame_ConnectionMatrix.h"
#include "atlasdesk/dialogs/Frame_ErrorLevels.h"
#include "atlasdesk/dialogs/OptionLevelTree.h"
#include "atlasdesk/dialogs/ProjectOptionsRegistration.h"
#include "atlasdesk/dialogs/tests/ProjectOptionsTestSupport.h"
#include "atlasdesk/model/ErrorLevels.h"
#include "rtl/workspace/RT_Workspace.h"

using namespace atlasdesk;
using namespace project_options_testing;

namespace {

// A page that is offered to documents too, and can refuse to be left.
class TRefusingPage : public TDialogFrame {
public:
    explicit TRefusingPage(QWidget* Owner)
        : TDialogFrame(Owner) {}
    // The name is what the dialog looks pages up by and what it remembers; the caption is what the
    // tab shows. The document test below sees both: the tab reads "Refusing Page" while the
    // remembered page is "Refusing".
    void GetPageName(QString& Text) override { Text = QStringLiteral("Refusing"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Refusing Page"); }
    bool CanClose() override { return !Refuse; }
    // Static, because the dialog creates the page through the registered factory and a test holds
    // no pointer to it. The value is shared by all instances and outlives the test, so whoever
    // sets it must put it back to false or later dialogs with this page could not be left.
    static inline bool Refuse = false;
};

} // namespace

// Tabs are compared as one string joined with "|", so a missing page, an extra page and a wrong
// order all fail the same comparison.
TEST_F(ProjectOptionsTest, EachProjectKindGetsItsPagesInKeyOrder) {
    const struct {
        int32_t Kind;
        const char* Tabs;
    } cases[] = {
        {eIdProjectBoardLevel, "Error Reporting|Connection Matrix|Class Generation|Comparator|ECO Generation|"
                               "Options|Multi-Channel|Default Prints|Search Paths|Parameters|Device Sheets"},
        {eIdProjectFPGA, "Error Reporting|Connection Matrix|Comparator|Options|Multi-Channel|Default Prints|"
                         "Search Paths|"
                         "Parameters|Device Sheets"},
        {eIdProjectScript, "Options|Parameters|Device Sheets"},
        {eIdProjectEmbedded, "Files With Options|Compiler Options|Parameters|Device Sheets"},
        {eIdProjectLibrary, "Error Reporting|Options|Search Paths|Parameters|Device Sheets"},
    };
    // The file name ends in .PrjPcb for each kind, so the pages follow from the kind passed in and
    // not from the extension.
    for (const auto& c : cases) {
        const std::unique_ptr<TProject> project = MakeProject(Folder + u"/P.PrjPcb"_qs, c.Kind);
        EXPECT_EQ(TabsOf(*project).toStdString(), c.Tabs) << c.Kind;
    }
}

TEST_F(ProjectOptionsTest, ADocumentDialogHasOnlyThePagesNotProjectOnly) {
    const QString sheet = File(u"Sheet.SchDoc"_qs);
    // Filled inside the answer, while the dialog exists, and read after it has gone.
    QString tabs;
    {
        // The answer runs with the dialog open and its return value closes it. It lives in a block
        // of its own so that it is destroyed before the second answer below is constructed.
        TOptionsDialogAnswer answer([&](TProjectPropertiesDialog& Dialog) {
            tabs = Tabs(Dialog);
            EXPECT_FALSE(Dialog.Button_SetDefaults->isEnabled());
            return int32_t(mrOk);
        });
        EXPECT_TRUE(ShowProjectOptions(sheet));
    }
    EXPECT_EQ(tabs.toStdString(), "DummyTab") << "nothing registered for documents";

    // The last argument says whether the page is for projects only. False offers it to documents,
    // which turns the placeholder tab of the first dialog into a real page in the second, for the
    // same sheet.
    RegisterProjectOptionsPage([](QWidget* Owner, const TProjectOptionsObject&,
                                  const QString&) -> TDialogFrame* { return new TRefusingPage(Owner); },
                               u"005"_qs, QString(), false);
    TOptionsDialogAnswer answer([&](TProjectPropertiesDialog& Dialog) {
        tabs = Tabs(Dialog);
        return int32_t(mrOk);
    });
    EXPECT_TRUE(ShowProjectOptions(sheet));
    EXPECT_EQ(tabs.toStdString(), "Refusing Page");
    EXPECT_EQ(LastDocumentOptionsPage(), u"Refusing"_qs);
    EXPECT_EQ(LastProjectOptionsPage(), QString()) << "each mode remembers its own page";
}

TEST_F(ProjectOptionsTest, AProjectDialogWithoutPagesShowsItsDesignedTabAndSavesNothing) {
    // Empties the registration before the dialog is built, so the page asked for below,
    // "Violations", cannot be found either. The dialog must still open and accept OK.
    ClearProjectOptionsPages();
    const std::unique_ptr<TProject> project = MakeProject(Folder + u"/Board.PrjPcb"_qs);
    QString tabs;
    TOptionsDialogAnswer answer([&](TProjectPropertiesDialog& Dialog) {
        tabs = Tabs(Dialog);
        EXPECT_FALSE(Dialog.Button_SetDefaults->isEnabled());
        EXPECT_EQ(Dialog.CurrentPage(), nullptr);
        return int32_t(mrOk);
    });
    EXPECT_TRUE(ShowProjectOptionsForProject(*project, u"Violations"_qs));
    EXPECT_EQ(tabs.toStdString(), "DummyTab");
    EXPECT_EQ(LastProjectOptionsPage(), QString()) << "no page was current";
}

TEST_F(ProjectOptionsTest, PagesAreFoundByNameInAnyCaseAndRememberedWhenConfirmed) {
    const std::unique_ptr<TProject> project = MakeProject(Folder + u"/Board.PrjPcb"_qs);
    // Collects one tab caption per dialog. Its size also tells the answer which of the three runs
    // it is in.
    QStringList shown;
    TOptionsDialogAnswer answer([&](TProjectPropertiesDialog& Dialog) {
        shown << Dialog.PageControl_Main->tabText(Dialog.PageControl_Main->currentIndex());
        // Both lookups must give the same page object although the letter case differs. The free
        // function works on the dialog being shown, which is why the same call returns null at the
        // end of the test.
        EXPECT_EQ(GetProjectOptionsPage(u"connections"_qs), Dialog.FindPage(u"Connections"_qs));
        EXPECT_EQ(Dialog.windowTitle(), u"Options for PCB Project "_qs + Folder + u"/Board.PrjPcb"_qs);
        // The caption was added above, so the size is 1, 2 and 3 in turn: the first two dialogs
        // are confirmed and the third is cancelled.
        return int32_t(shown.size() == 3 ? mrCancel : mrOk);
    });
    EXPECT_TRUE(ShowProjectOptionsForProject(*project, u"violations"_qs));
    EXPECT_EQ(LastProjectOptionsPage(), u"Violations"_qs);
    // An empty name asks for no page in particular, so the dialog opens on the one remembered from
    // the first run, Error Reporting.
    EXPECT_TRUE(ShowProjectOptionsForProject(*project, QString()));
    EXPECT_FALSE(ShowProjectOptionsForProject(*project, u"Connections"_qs)) << "cancelled";
    EXPECT_EQ(LastProjectOptionsPage(), u"Violations"_qs) << "a cancelled dialog moves nothing";
    EXPECT_EQ(shown.join(u'|').toStdString(), "Error Reporting|Error Reporting|Connection Matrix");
    EXPECT_EQ(GetProjectOptionsPage(u"Violations"_qs), nullptr) << "no dialog shown";
}

TEST_F(ProjectOptionsTest, ThePageThatRefusesToBeLeftStaysCurrent) {
    // The key "001" puts the page in front of the standard ones, so it is tab 0 and current when
    // the dialog opens without a page name.
    RegisterProjectOptionsPage([](QWidget* Owner, const TProjectOptionsObject&,
                                  const QString&) -> TDialogFrame* { return new TRefusingPage(Owner); },
                               u"001"_qs, QString(), true);
    const std::unique_ptr<TProject> project = MakeProject(Folder + u"/Board.PrjPcb"_qs);
    TRefusingPage::Refuse = true;
    int runs = 0;
    TOptionsDialogAnswer answer([&](TProjectPropertiesDialog& Dialog) {
        ++runs;
        // SelectPage has to report the refusal and also leave the tab control where it was; a tab
        // that had moved while the page stayed would show the wrong content.
        EXPECT_FALSE(Dialog.SelectPage(2)) << "leaving the tab is refused";
        EXPECT_EQ(Dialog.PageControl_Main->currentIndex(), 0);
        // Selecting the page that is already current succeeds even now, because nothing is left.
        EXPECT_TRUE(Dialog.SelectPage(0));
        // click() runs the handler before it returns, so the result can be read on the next line.
        // OK asks CanClose just as a change of tab does.
        Dialog.Button_OK->click();
        EXPECT_FALSE(Dialog.result() == QDialog::Accepted) << "OK keeps the dialog open";
        TRefusingPage::Refuse = false;
        EXPECT_TRUE(Dialog.SelectPage(2));
        Dialog.Button_OK->click();
        // Hands back what the dialog itself decided. Had the second OK been refused too, this
        // would be a cancel and the check on ShowProjectOptionsForProject would fail.
        return Dialog.result() == QDialog::Accepted ? int32_t(mrOk) : int32_t(mrCancel);
    });
    EXPECT_TRUE(ShowProjectOptionsForProject(*project, QString()));
    // Shows that the answer ran once. Without this, a dialog that did not open would skip the
    // checks inside it unnoticed.
    EXPECT_EQ(runs, 1);
}

TEST_F(ProjectOptionsTest, TheDefaultsButtonAsksForTheCurrentPage) {
    const std::unique_ptr<TProject> project = MakeProject(Folder + u"/Board.PrjPcb"_qs);
    // A level set by hand before the dialog opens, read again at the end to see whether the
    // defaults reached the project.
    project->ErrorLevels[eError_DuplicatePinsInComponent] = eErrorLevelNoReport;
    // Answers the confirmation with Yes and keeps each request in Asked, so that its text can be
    // checked after the dialog has closed.
    testing_support::DialogAnswers yes(mrYes);
    TOptionsDialogAnswer answer([&](TProjectPropertiesDialog& Dialog) {
        EXPECT_TRUE(Dialog.Button_SetDefaults->isEnabled());
        Dialog.Button_SetDefaults->click();
        return int32_t(mrCancel);
    });
    EXPECT_FALSE(ShowProjectOptionsForProject(*project, u"Violations"_qs));
    ASSERT_EQ(yes.Asked.size(), 1u);
    // The message names the page by its tab caption, Error Reporting, although it was opened by
    // its name, Violations.
    EXPECT_EQ(yes.Asked[0].Msg, u"Set options on page [Error Reporting]To Default State?"_qs);
    EXPECT_EQ(project->ErrorLevels[eError_DuplicatePinsInComponent], eErrorLevelNoReport)
        << "defaults then Cancel leaves the project as it was";
}

TEST_F(ProjectOptionsTest, ErrorReportingListsTheGroupsOfTheProjectKindAndKeepsHiddenLevels) {
    for (const int32_t kind : {eIdProjectBoardLevel, eIdProjectLibrary}) {
        const std::unique_ptr<TProject> project = MakeProject(Folder + u"/P.PrjPcb"_qs, kind);
        // A marker: this kind has no row, so the Warning given to the rows below must not reach it
        // and Fatal has to survive the save.
        project->ErrorLevels[eError_NoError] = eErrorLevelFatal;
        // Kinds of a group an integrated library does not show.
        int32_t hidden = -1;
        // Stops at the first kind of the Net group. The test relies on there being one: otherwise
        // hidden stays -1 and the casts to size_t below index far outside the array.
        for (int32_t k = 0; k < cErrorKindCount && hidden < 0; ++k)
            if (GetViolationTypeGroup(TErrorKind(k)) == eErrorGroupNet) hidden = k;
        project->ErrorLevels[size_t(hidden)] = eErrorLevelFatal;
        TProjectPropertiesPage_ErrorLevels page(nullptr, *project);
        page.LoadOptions();
        QStringList groups;
        // Group rows start with a fixed text of 27 characters; cutting it off leaves the bare
        // group name, such as "Components".
        for (int g = 0; g < page.Grid_ErrorLevels->topLevelItemCount(); ++g)
            groups << page.Grid_ErrorLevels->topLevelItem(g)->text(0).mid(27);
        EXPECT_EQ(page.LevelRows[eError_NoError], nullptr) << "never listed";
        if (kind == eIdProjectLibrary) {
            EXPECT_EQ(groups.join(u'|').toStdString(),
                      "Components|Configuration Constraints|Others|Parameters");
            EXPECT_EQ(page.LevelRows[size_t(hidden)], nullptr);
        } else {
            EXPECT_EQ(groups.size(), 9) << groups.join(u'|').toStdString();
            EXPECT_TRUE(page.LevelRows[size_t(hidden)]);
        }
        page.SetAllLevels(eErrorLevelWarning);
        page.SaveOptions();
        EXPECT_EQ(project->ErrorLevels[eError_NoError], eErrorLevelFatal);
        // Saving writes back the levels that have a row. The board project shows the Net group, so
        // Fatal becomes Warning; the library project does not, so the stored Fatal is kept.
        EXPECT_EQ(project->ErrorLevels[size_t(hidden)],
                  kind == eIdProjectLibrary ? eErrorLevelFatal : eErrorLevelWarning);
        EXPECT_EQ(project->ErrorLevels[eError_DuplicatePinsInComponent], eErrorLevelWarning);
    }
}

TEST_F(ProjectOptionsTest, SelectedLevelsChangeOnlyTheSelectedRows) {
    const std::unique_ptr<TProject> project = MakeProject(Folder + u"/Board.PrjPcb"_qs);
    TProjectPropertiesPage_ErrorLevels page(nullptr, *project);
    page.LoadOptions();
    // A copy of the levels, taken before any edit, so the comparison below covers the whole array
    // and not one entry.
    const TErrorLevels before = project->ErrorLevels;
    page.SetSelectedLevels(eErrorLevelError);
    page.SaveOptions();
    EXPECT_EQ(project->ErrorLevels, before) << "nothing selected: nothing changes";
    QTreeWidgetItem* row = page.LevelRows[eError_DuplicatePinsInComponent];
    row->setSelected(true);
    page.SetSelectedLevels(eErrorLevelFatal);
    EXPECT_EQ(row->text(1), u"Fatal Error"_qs);
    // The row holds its level as a number beside the text; 3 goes with "Fatal Error". Saving reads
    // the rows, so the two must change together.
    EXPECT_EQ(TOptionLevelTree::Value(*row), 3);
    page.SaveOptions();
    EXPECT_EQ(project->ErrorLevels[eError_DuplicatePinsInComponent], eErrorLevelFatal);
}

TEST_F(ProjectOptionsTest, TheMatrixStepsItsLevelsAndWritesOnlyWhatWasChanged) {
    const std::unique_ptr<TProject> project = MakeProject(Folder + u"/Board.PrjPcb"_qs);
    // A stored matrix that is not symmetric.
    project->ConnectionMatrix[eCC_PinOutput][eCC_PinInput] = eErrorLevelError;
    // The mirrored cells differ, Error one way and Warning the other. If saving copied untouched
    // buttons to both sides, one of the two would be lost.
    project->ConnectionMatrix[eCC_PinInput][eCC_PinOutput] = eErrorLevelWarning;
    const TConnectionMatrix stored = project->ConnectionMatrix;
    TProjectPropertiesPage_Matrix page(nullptr, *project);
    page.LoadOptions();
    TMatrixButton* button = page.Button(eCC_PinOutput, eCC_PinInput);
    ASSERT_TRUE(button);
    EXPECT_EQ(page.Button(eCC_PinInput, eCC_PinOutput), nullptr) << "one triangle";
    // The text names the first code, then the second, then the level stored for that direction.
    // Error shows that the button reads the cell in its own order and not the mirrored one.
    page.ShowStatusOf(button);
    EXPECT_EQ(page.Label_Status->text(), u"Output Pin to Input Pin generates Error"_qs);
    page.SaveOptions();
    EXPECT_EQ(project->ConnectionMatrix, stored) << "OK without a change writes the matrix as read";

    // A click moves to the next of four levels and wraps round. From Error the first click gives
    // Fatal and the fourth is back at Error, so the fifth click below lands on Fatal again.
    for (int click = 0; click < 4; ++click)
        button->click();
    EXPECT_EQ(button->Level, eErrorLevelError) << "four clicks come back";
    button->click();
    EXPECT_EQ(button->Level, eErrorLevelFatal);
    page.SaveOptions();
    EXPECT_EQ(project->ConnectionMatrix[eCC_PinOutput][eCC_PinInput], eErrorLevelFatal);
    EXPECT_EQ(project->ConnectionMatrix[eCC_PinInput][eCC_PinOutput], eErrorLevelFatal)
        << "a change goes both ways";

    // "Default": the buttons only.
    const TConnectionMatrix edited = project->ConnectionMatrix;
    page.SetToDefaults();
    EXPECT_EQ(page.Button(eCC_PinOutput, eCC_PinOutput)->Level, eErrorLevelError);
    // Buttons exist where r <= c, the diagonal included, so the pointers can be used here without
    // a null check. Nothing defaults to Fatal, and a pair with a passive pin on either side
    // reports nothing.
    for (int32_t c = 0; c < cConnectionCodeCount; ++c)
        for (int32_t r = 0; r <= c; ++r) {
            EXPECT_NE(page.Button(c, r)->Level, eErrorLevelFatal);
            if (c == eCC_PinPassive || r == eCC_PinPassive)
                EXPECT_EQ(page.Button(c, r)->Level, eErrorLevelNoReport);
        }
    EXPECT_EQ(project->ConnectionMatrix, edited) << "the project waits for OK";
}
