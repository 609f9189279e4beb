// The find and replace dialog and the search popups, offscreen: the Where choices follow
// what there is to search, OK checks the page, pages carry their text across, the settings
// go to the options store and come back, Cancel searches nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "atlasdesk/search/FindPopup.h"
#include "atlasdesk/search/FindReplInFilesDlg.h"
#include "atlasdesk/search/FindReplInFilesImpl.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// Installs a dialog hook for its lifetime that records each message and answers mrOk, so no box
// waits for a user. The hook captures this, which is why the destructor must put the earlier hook
// back before the object goes.
class TAnsweredDialogs {
public:
    TAnsweredDialogs() {
        FPrevious = SetDialogHook([this](TDialogRequest& Request) {
            Shown << Request.Msg;
            return int32_t(mrOk);
        });
    }
    ~TAnsweredDialogs() { SetDialogHook(FPrevious); }
    QStringList Shown;

private:
    TDialogHook FPrevious;
};

} // namespace

TEST(FindReplInFilesDialog, WhereChoicesFollowWhatThereIsAndOkChecksThePage) {
    TAnsweredDialogs dialogs;
    TFindReplDlgForm dialog;
    // SetupForFind takes the open files second and the project files third; an empty list disables
    // its Where choice.
    dialog.SetupForFind(false, {}, {});
    TFindReplDlgForm::TPage& page = dialog.Page(ePage_FindInFiles);
    EXPECT_EQ(dialog.ActivePage(), ePage_FindInFiles);
    EXPECT_TRUE(page.WhereDirectories->isChecked());
    EXPECT_FALSE(page.WhereProject->isEnabled());
    EXPECT_FALSE(page.WhereOpen->isEnabled());
    // isVisibleTo asks whether the button would show with the dialog, which itself is not shown
    // here; isVisible would be false in any case.
    EXPECT_FALSE(dialog.ReplaceAllButton()->isVisibleTo(&dialog));

    page.TextToFind->setEditText(QString());
    dialog.OkButton()->click();
    EXPECT_EQ(dialogs.Shown.value(0), "The search string can not be blank");
    page.TextToFind->setEditText("entity");
    // Spaces alone count as blank. The text is filled by now, so the mask is what stops OK.
    page.FileMask->setEditText("   ");
    dialog.OkButton()->click();
    EXPECT_EQ(dialogs.Shown.value(1), "The file mask cannot be blank.");
    EXPECT_EQ(dialog.result(), 0) << "the dialog stays open";

    // With project files the project choice is taken; the open files stay disabled.
    TFindReplDlgForm withProject;
    // The choice is made before the setup, which must keep it because there are project files.
    withProject.Page(ePage_FindInFiles).WhereProject->setChecked(true);
    withProject.SetupForFind(false, {}, {"/p/a.vhd"});
    EXPECT_TRUE(withProject.Page(ePage_FindInFiles).WhereProject->isChecked());
    EXPECT_FALSE(withProject.Page(ePage_FindInFiles).FileMask->isEnabled());

    // page still belongs to the first dialog, which the refused OK clicks left open for another
    // try.
    page.FileMask->setEditText("/src/*.vhd");
    page.CaseSensitive->setChecked(true);
    page.RegExpr->setChecked(true);
    dialog.resize(520, 420);
    SaveScreenshot(dialog, "find-in-files-dialog");
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), int(mrOk));
    TFindReplInFilesSettings settings;
    dialog.ReadInFilesSettings(settings, false);
    EXPECT_EQ(settings.TextToFind, "entity");
    EXPECT_EQ(settings.FileList, "/src/*.vhd");
    EXPECT_TRUE(settings.CaseSensitive && settings.RegExpr && !settings.WholeWords);
    EXPECT_EQ(settings.Target, eTarget_Directories);
}

TEST(FindReplInFilesDialog, PagesCarryTheirTextAcrossAndReplaceAllShowsOnReplacePages) {
    TFindReplDlgForm dialog;
    dialog.SetupForReplace(true, {}, {});
    EXPECT_EQ(dialog.windowTitle(), "Replace Text");
    dialog.SetActivePage(ePage_ReplaceInFiles);
    EXPECT_TRUE(dialog.ReplaceAllButton()->isVisibleTo(&dialog));
    TFindReplDlgForm::TPage& inFiles = dialog.Page(ePage_ReplaceInFiles);
    inFiles.TextToFind->setEditText("clk");
    inFiles.ReplaceWith->setEditText("clock");
    inFiles.WholeWords->setChecked(true);
    inFiles.PromptOnReplace->setChecked(true);
    // Changing the page is what copies the fields: they were set on the ePage_ReplaceInFiles page
    // above and are read from the ePage_Replace page below.
    dialog.SetActivePage(ePage_Replace);
    const TFindReplDlgForm::TPage& single = dialog.Page(ePage_Replace);
    EXPECT_EQ(single.TextToFind->currentText(), "clk");
    EXPECT_EQ(single.ReplaceWith->currentText(), "clock");
    EXPECT_TRUE(single.WholeWords->isChecked() && single.PromptOnReplace->isChecked());
    EXPECT_TRUE(dialog.ReplaceAllButton()->isVisibleTo(&dialog));
    // The open-files choice keeps the search in the editors.
    dialog.SetupForReplace(false, {"/p/open.vhd"}, {});
    inFiles.WhereOpen->setChecked(true);
    EXPECT_FALSE(inFiles.OpenInEditor->isEnabled());
    inFiles.WhereDirectories->setChecked(true);
    EXPECT_TRUE(inFiles.OpenInEditor->isEnabled());
}

TEST(FindReplInFilesDialog, TheSettingsGoToTheStoreAndComeBack) {
    // Loaded before anything is saved here, so these are the defaults of an empty store; a
    // differing value left there by another test would fail the checks.
    TTextEditorSearchSettings fresh;
    fresh.Load();
    EXPECT_EQ(fresh.Origin, 1);
    EXPECT_EQ(fresh.Target, eTarget_Directories);
    EXPECT_TRUE(fresh.ShowNotFound && fresh.PromptOnReplace);
    EXPECT_FALSE(fresh.CaseSensitive);

    TTextEditorSearchSettings saved;
    saved.TextToFind = "find me";
    saved.ReplaceWith = "with";
    // Where a default was checked above, the value here differs, so a field that Save or Load
    // misses shows up: Origin goes from 1 to 0, ShowNotFound from true to false.
    saved.CaseSensitive = saved.IncludeSubDirs = saved.OpenInEditor = true;
    saved.PromptOnReplace = saved.ShowNotFound = false;
    saved.GotoLineNumber = 42;
    saved.FileMask = "/src/*.v";
    saved.Target = eTarget_OpenedDocs;
    saved.Direction = saved.Scope = 1;
    saved.Origin = 0;
    saved.Save();
    TTextEditorSearchSettings read;
    read.Load();
    EXPECT_EQ(read.TextToFind, "find me");
    EXPECT_EQ(read.ReplaceWith, "with");
    EXPECT_TRUE(read.CaseSensitive && read.IncludeSubDirs && read.OpenInEditor);
    EXPECT_FALSE(read.PromptOnReplace || read.ShowNotFound);
    EXPECT_EQ(read.GotoLineNumber, 42);
    EXPECT_EQ(read.FileMask, "/src/*.v");
    EXPECT_EQ(read.Target, eTarget_OpenedDocs);
    EXPECT_EQ(read.Direction, 1);
    EXPECT_EQ(read.Scope, 1);
    EXPECT_EQ(read.Origin, 0);
}

TEST(FindReplInFilesDialog, CancelEndsTheCommandWithNothingSearched) {
    // The hook stands in for the user: it sees the dialog already filled from the parameter
    // string, Action giving the page and TextToFind the text, and answers Cancel.
    const TInFilesDialogHook previous = SetInFilesDialogHook([](TFindReplDlgForm& Dialog) {
        EXPECT_EQ(Dialog.ActivePage(), ePage_ReplaceInFiles);
        EXPECT_EQ(Dialog.Page(ePage_ReplaceInFiles).TextToFind->currentText(), "abc");
        return int32_t(mrCancel);
    });
    // A wrapper here would mean that a search was started; null shows that Cancel returned before
    // one was made. The earlier hook is put back after that, or later tests would get Cancel too.
    EXPECT_EQ(RunFindReplaceInFiles("Action=Replace|TextToFind=abc|FileMask=/nowhere/*.*"), nullptr);
    SetInFilesDialogHook(previous);
}

TEST(FindReplInFilesDialog, TheReplacingPopupShowsItsCountsAndEscapeCancels) {
    TReplacingPopupForm popup;
    popup.TextValue->setText("clk");
    popup.ReplaceWithValue->setText("clock");
    popup.lblSearchValue->SetPath(
        "/a/very/long/folder/name/that/does/not/fit/in/the/label/at/all/top_level_entity.vhd");
    popup.FoundValue->setText("12");
    popup.ReplacedValue->setText("11");
    popup.show();
    // Narrow enough that the path does not fit: the label must then shorten it with an ellipsis
    // (U+2026) yet keep the file name at its end whole.
    popup.resize(360, popup.height());
    const QString shown = popup.lblSearchValue->text();
    EXPECT_TRUE(shown.contains(QChar(0x2026)) && shown.endsWith("top_level_entity.vhd"))
        << shown.toStdString();
    SaveScreenshot(popup, "replace-in-files-popup");
    int cancelled = 0;
    popup.OnCancel = [&] { ++cancelled; };
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers at once and straight to the popup, so no keyboard focus is needed and the
    // results can be checked next.
    QCoreApplication::sendEvent(&popup, &escape);
    // Released too: the runtime remembers a held Escape.
    QKeyEvent released(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&popup, &released);
    EXPECT_FALSE(popup.isVisible());
    // One Escape, press and release together, must cancel exactly once.
    EXPECT_EQ(cancelled, 1);
}
