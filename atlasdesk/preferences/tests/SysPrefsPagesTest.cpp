// The workspace's preference pages driven as the preferences dialog drives them: show,
// edit as a user would, GetModified, apply, defaults and the notification code; with the
// host's preferences unbound (they answer their defaults here), and the workspace
// preferences of this test's own settings root.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QTest>
#include <QTreeWidget>

#include "atlasdesk/documents/DocumentAutoSave.h"
#include "atlasdesk/preferences/Form_SysPrefsBackup.h"
#include "atlasdesk/preferences/Form_SysPrefsFileLocking.h"
#include "atlasdesk/preferences/Form_SysPrefsFileTemplates.h"
#include "atlasdesk/preferences/Form_SysPrefsGeneral.h"
#include "atlasdesk/preferences/Form_SysPrefsInsight.h"
#include "atlasdesk/preferences/Form_SysPrefsProjectPanel.h"
#include "atlasdesk/preferences/Form_SysPrefsTransparency.h"
#include "atlasdesk/preferences/Form_SysPrefsView.h"
#include "atlasdesk/preferences/SysPrefsPages.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/edits/XPCombo.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/controls/widgets/XPLists.h"
#include "rtl/controls/widgets/XPTrack.h"
#include "testing/DialogAnswers.h"
#include "testing/Screenshot.h"
#include "testing/XdgHomes.h"

using namespace atlasdesk;

namespace {

// A page as the dialog holds it: the form inside its page, which owns it.
template <class TForm> struct TPage {
    // Form is declared before Page and so is initialised first, which the constructor needs
    // because it passes Form on. The raw pointer is good only while Page holds the form.
    TPage()
        : Form(new TForm(nullptr))
        , Page(new TOptionsPage(Form)) {}
    TForm* Form;
    InterfacePtr<IOptionsPage> Page;
};

// A click of the user's, which the page takes as an edit.
void Click(QAbstractButton* Button) {
    // The click lands 6 pixels from the left edge at half height, over the box of a check box. The
    // middle of a wide button could lie beyond its text, where a check box takes no click.
    QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(6, Button->height() / 2));
}

} // namespace

// Creates each registered page, loads it and compares its code. A new page has to announce 1, or
// be given its own code or a place among the silent ones here.
TEST(SysPrefsPages, EveryPageIsMadeByItsNameAndAnnouncesItsCode) {
    // These names must be present, but the registry may hold more; the loop covers whatever it
    // holds.
    const QStringList names{"General",      "View",      "Transparency", "Backup",
                            "ProjectPanel", "FileTypes", "FileLocking",  "AccountManagement"};
    const QStringList silent{"FileTypes", "FileTemplates", "AccountManagement", "DesignInsight",
                             "FilterExpressions"};
    // The file types page looks into the XDG folders, so they are redirected before any page is
    // created.
    testing_support::TXdgHomes homes;
    QStringList registered;
    for (const TSysPrefsPage& page : SysPrefsPages()) {
        registered << page.Name;
        const InterfacePtr<IOptionsPage> made = page.Create();
        ASSERT_TRUE(made) << page.Name.toStdString();
        made->SetStateControls();
        EXPECT_FALSE(made->GetModified()) << page.Name.toStdString() << ": showing is no edit";
        // The code of a page that is not silent. For a silent one this value is set aside and -1
        // is expected.
        const int32_t code = page.Name == "VarnoxUpdate" ? 13 : page.Name == "ReleaseManagement" ? 16 : 1;
        EXPECT_EQ(made->GetNotificationCode(), silent.contains(page.Name) ? -1 : code)
            << page.Name.toStdString();
    }
    for (const QString& name : names)
        EXPECT_TRUE(registered.contains(name)) << name.toStdString();
}

// Stored modes 1 and 2 share one radio button and differ by Check_IfModified, which is enabled for
// that button alone. A stored 7 shows as "always" and is read back as 3, so an unknown value does
// not survive an apply.
TEST(SysPrefsGeneral, ReloadModeShowsAndAppliesByItsTable) {
    const struct {
        int32_t Stored;
        const char* Checked;
        bool IfModified, IfModifiedEnabled;
        int32_t Applied;
    } cases[] = {
        {0, "Check_Never", false, false, 0},  {1, "Check_AskFirst", false, true, 1},
        {2, "Check_AskFirst", true, true, 2}, {3, "Check_Always", false, false, 3},
        {7, "Check_Always", false, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        TPage<TSysPrefsForm_General> page;
        // Starting from an unmarked box shows that mode 2 sets the mark itself and that the other
        // modes do not.
        page.Form->Check_IfModified->SetChecked(false);
        page.Form->ShowReloadMode(c.Stored);
        EXPECT_TRUE(page.Form->findChild<TXPRadioButton*>(c.Checked)->Checked());
        EXPECT_EQ(page.Form->Check_IfModified->Checked(), c.IfModified);
        EXPECT_EQ(page.Form->Check_IfModified->isEnabled(), c.IfModifiedEnabled);
        // Read from the controls alone: Check_AskFirst with the mark gives 2 and without it gives
        // 1.
        EXPECT_EQ(page.Form->ReloadModeFromControls(), c.Applied);
    }
}

TEST(SysPrefsGeneral, UnboundHostReadsAskUserAndTheRestartWarningComesOncePerShow) {
    TPage<TSysPrefsForm_General> page;
    page.Form->show();
    page.Page->SetStateControls();
    // The host here exports no reload mode: it reads as "ask the user".
    EXPECT_TRUE(page.Form->Check_AskFirst->Checked());
    EXPECT_FALSE(page.Form->Check_IfModified->Checked());
    // Has to be in place before the first click, since that click already brings up the warning
    // and needs an answer.
    testing_support::DialogAnswers answers(mrOk);
    // Puts the box into a known state, so that the click after it switches it on, and with it
    // cbLocalizedMenus.
    page.Form->cbUseSystemLocaleLanguage->SetChecked(false);
    Click(page.Form->cbUseSystemLocaleLanguage);
    EXPECT_TRUE(page.Form->cbLocalizedMenus->isEnabled());
    Click(page.Form->cbLocalizedMenus);
    // Two boxes that call for a restart were clicked, yet one question was asked. Fatal, because
    // the first question is read next.
    ASSERT_EQ(answers.Asked.size(), 1u) << "one warning per show";
    EXPECT_EQ(answers.Asked[0].Msg, "You will have to restart an application for the new settings to work.");
    EXPECT_TRUE(page.Page->GetModified());
    // Loading the page again counts as a new show, so the next click asks once more and the total
    // becomes 2.
    page.Page->SetStateControls();
    Click(page.Form->cbUseSystemLocaleLanguage);
    EXPECT_EQ(answers.Asked.size(), 2u) << "a new show arms the warning again";
}

TEST(SysPrefsGeneral, AppliesTheWorkspaceValuesAndPutsInTheDefaults) {
    TWorkspacePreferences& preferences = WorkspacePreferences();
    // WorkspacePreferences is one object shared by the tests of this program, so each test sets
    // the values it depends on before it loads a page.
    preferences.FReopenWorkspace = true;
    preferences.FDefaultOpenPath = "/designs";
    TPage<TSysPrefsForm_General> page;
    page.Page->SetStateControls();
    EXPECT_EQ(page.Form->Edit_DefaultDocumentPath->text(), "/designs");
    page.Form->Edit_DefaultDocumentPath->setText("/elsewhere");
    page.Form->Check_ReopenWorkspace->SetChecked(false);
    page.Form->Check_MonitorClipboardForJKWOnly->SetChecked(false);
    EXPECT_TRUE(page.Page->GetModified());
    // Takes the edited controls over into the shared preferences. Until this call the edits exist
    // in the form alone.
    page.Page->GetStateControls();
    EXPECT_EQ(preferences.FDefaultOpenPath, "/elsewhere");
    EXPECT_FALSE(preferences.FReopenWorkspace);
    EXPECT_FALSE(preferences.FMonitorClipboardForJKWOnly);

    // The preferences now hold "off" for reopening, so the mark that appears below can come only
    // from the defaults. Unlike on the navigation page, they stay out of the preferences until an
    // apply.
    page.Page->SetDefaultState();
    EXPECT_TRUE(page.Form->Check_ReopenWorkspace->Checked());
    EXPECT_EQ(page.Form->Edit_DefaultDocumentPath->text(), TWorkspacePreferences().FDefaultOpenPath);
    EXPECT_TRUE(page.Form->Check_IfModified->Checked());
    EXPECT_FALSE(page.Form->Check_UseSystemFont->Checked());
    // The font button follows Check_UseSystemFont, which the defaults clear.
    EXPECT_FALSE(page.Form->Button_ChangeSystemFont->isEnabled());
    EXPECT_EQ(preferences.FDefaultOpenPath, "/elsewhere") << "defaults reach the controls only";
    page.Form->show();
    const QImage shot = SaveScreenshot(*page.Form, "prefs-general");
    EXPECT_FALSE(shot.isNull());
}

TEST(SysPrefsGeneral, FontDescriptionAndTheChosenFontMarkThePage) {
    // A colour with a name loses its "cl" prefix, and one without is written as eight hex digits,
    // so 0x102030 gives $00102030. Styles are joined by spaces in one part, which is left out when
    // there are none. The last value adds nothing when it is 1, but 0 adds ANSI_CHARSET.
    const struct {
        TSystemFont Font;
        const char* Text;
    } cases[] = {
        {{true, "Arial", 10, TFontStyles{fsBold, fsItalic}, clRed, 1}, "Arial, 10pt, Red, Bold Italic"},
        {{false, "MS Sans Serif", 8, {}, 0xFF000008, 1}, "MS Sans Serif, 8pt, WindowText"},
        {{false, "Courier", 9, TFontStyles{fsUnderline, fsStrikeOut}, 0x102030, 0},
         "Courier, 9pt, $00102030, Underline StrikeOut, ANSI_CHARSET"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemFontDescription(c.Font), c.Text);

    TPage<TSysPrefsForm_General> page;
    page.Page->SetStateControls();
    // The button below is disabled without this mark, and click() does nothing on a disabled
    // button.
    page.Form->Check_UseSystemFont->SetChecked(true);
    // Clears what the mark above has set, so that the flag checked below can come from the font
    // alone.
    page.Page->SetModified(false);
    // Stands in for the font dialog: it fills in both references, and returning true means that
    // the user accepted the choice.
    page.Form->ChooseFont = [](QFont& Font, TColor& Color) {
        Font = QFont("Arial", 10);
        Font.setBold(true);
        Color = clRed;
        return true;
    };
    page.Form->Button_ChangeSystemFont->click();
    EXPECT_TRUE(page.Page->GetModified());
    EXPECT_EQ(page.Form->SysFontLabel->Caption(), "Arial, 10pt, Red, Bold");
    EXPECT_EQ(page.Form->SystemFontFromControls().Color, clRed);
}

TEST(SysPrefsView, ExclusionsTextIsCutAtEachComma) {
    // Pieces are trimmed. An empty piece before a comma is kept and a blank one after the last
    // comma is dropped, so " SCH , PCB,, " gives SCH, PCB and one empty entry, and "," gives a
    // single empty entry.
    const struct {
        const char* Text;
        QStringList Kinds;
    } cases[] = {
        {" SCH , PCB,, ", {"SCH", "PCB", ""}}, {"", {}}, {"TEXT", {"TEXT"}}, {"TEXT,", {"TEXT"}}, {",", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExclusionKinds(c.Text), c.Kinds) << c.Text;
}

TEST(SysPrefsView, ThumbnailAspectGroupingAndTheLinkedChecks) {
    TPage<TSysPrefsForm_View> page;
    page.Page->SetStateControls();
    // The box is derived from the size, not stored: 100 x 3 / 4 is 75, so the pair keeps 4x3 and Y
    // is locked.
    page.Form->ShowThumbnailSize(100, 75);
    EXPECT_TRUE(page.Form->xcbKeepAspect->Checked());
    EXPECT_TRUE(page.Form->xseThumbSizeY->isReadOnly());
    page.Form->xseThumbSizeX->SetValue(64);
    // Runs the handler that works out Y from X: 64 x 3 / 4 = 48.
    page.Form->xseThumbSizeX->OnChange();
    EXPECT_EQ(page.Form->xseThumbSizeY->Value(), 48) << "4x3 follows X";
    // One pixel off the ratio is enough to clear the box and let Y be edited on its own.
    page.Form->ShowThumbnailSize(100, 74);
    EXPECT_FALSE(page.Form->xcbKeepAspect->Checked());
    EXPECT_FALSE(page.Form->xseThumbSizeY->isReadOnly());

    // 0 stands for no grouping, which disables the choice between the ways to group; all three
    // values must come back unchanged.
    for (const int32_t grouping : {0, 1, 2}) {
        page.Form->ShowGrouping(grouping);
        EXPECT_EQ(page.Form->GroupingFromControls(), grouping);
        EXPECT_EQ(page.Form->Radio_GroupByProject->isEnabled(), grouping != 0);
    }
    // This style implies activating the last active document, so the other box is marked and
    // locked. Clearing the style unlocks it again.
    page.Form->Check_VSStyleCtrlTab->SetChecked(true);
    EXPECT_TRUE(page.Form->Check_ActivateLastActiveOnClose->Checked());
    EXPECT_FALSE(page.Form->Check_ActivateLastActiveOnClose->isEnabled());
    page.Form->Check_VSStyleCtrlTab->SetChecked(false);
    EXPECT_TRUE(page.Form->Check_ActivateLastActiveOnClose->isEnabled());
    page.Form->Check_RestoreDocuments->SetChecked(false);
    EXPECT_FALSE(page.Form->Edit_Exclusions->isEnabled());

    // The size was 100 x 74 with the aspect box cleared. The defaults bring 96 x 72, which fits
    // 4x3 again, so the box has to come back too.
    page.Page->SetDefaultState();
    EXPECT_EQ(page.Form->xseThumbSizeX->Value(), 96);
    EXPECT_EQ(page.Form->xseThumbSizeY->Value(), 72);
    EXPECT_TRUE(page.Form->xcbKeepAspect->Checked());
    EXPECT_EQ(page.Form->GroupingFromControls(), 1);
    EXPECT_EQ(page.Form->Track_PopupDelay->Position(), 25);
    EXPECT_TRUE(page.Page->GetModified());
}

TEST(SysPrefsTransparency, HighestNeverFallsBelowLowestAndTheTracksFollowTheChecks) {
    TPage<TSysPrefsForm_Transparency> page;
    page.Page->SetDefaultState();
    EXPECT_EQ(page.Form->Track_HighTransparency->Position(), 90);
    EXPECT_EQ(page.Form->Track_LowTransparency->Position(), 10);
    // The track that was moved wins and drags the other along: 5 is below the lowest value of 10,
    // so the lowest falls to 5.
    page.Form->Track_HighTransparency->SetPosition(5);
    EXPECT_EQ(page.Form->Track_LowTransparency->Position(), 5);
    // The same in the other direction: 60 is above the highest value, now 5, so that one rises to
    // 60.
    page.Form->Track_LowTransparency->SetPosition(60);
    EXPECT_EQ(page.Form->Track_HighTransparency->Position(), 60);
    // Without the dynamic mode a single value is in use, so just the highest track stays enabled.
    // Clearing Check_Transparency then disables that one and the dynamic box too.
    page.Form->Check_DynamicTransparency->SetChecked(false);
    EXPECT_TRUE(page.Form->Track_HighTransparency->isEnabled());
    EXPECT_FALSE(page.Form->Track_LowTransparency->isEnabled());
    page.Form->Check_Transparency->SetChecked(false);
    EXPECT_FALSE(page.Form->Check_DynamicTransparency->isEnabled());
    EXPECT_FALSE(page.Form->Track_HighTransparency->isEnabled());
}

TEST(SysPrefsBackup, ApplyStoresTheValuesAndRestartsTheTimer) {
    TWorkspacePreferences& preferences = WorkspacePreferences();
    // Starts with recovery off, so that the fields are disabled at first and the click below
    // switches it on.
    preferences.FCreateRecovery = false;
    TPage<TSysPrefsForm_Backup> page;
    page.Page->SetStateControls();
    EXPECT_FALSE(page.Form->Edit_RecoveryInterval->isEnabled());
    Click(page.Form->Check_SaveRecovery);
    EXPECT_TRUE(page.Form->Edit_RecoveryInterval->isEnabled());
    page.Form->Edit_RecoveryInterval->SetValue(1);
    // The text goes past SetValue, as typing would. 25 is above the upper limit, and the apply
    // stores 10.
    page.Form->Edit_NumberAutoSaveVersions->setText("25");
    page.Form->Edit_DefaultRecoveryPath->setText("/recovery");
    EXPECT_TRUE(page.Page->GetModified());
    page.Page->GetStateControls();
    EXPECT_TRUE(preferences.FCreateRecovery);
    EXPECT_EQ(preferences.FRecoveryInterval, 1);
    EXPECT_EQ(preferences.FNumberOfAutosaveVersions, 10) << "kept inside the spin's range";
    EXPECT_EQ(preferences.FDefaultRecoveryPath, "/recovery");
    bool enabled = false;
    int32_t period = 0;
    // The interval is kept in minutes and the timer's period in milliseconds: 1 minute gives
    // 60000.
    GetAutoSave(enabled, period);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(period, 60000);
    EXPECT_TRUE(AutoSaveTimerActive());

    page.Page->SetDefaultState();
    EXPECT_FALSE(page.Form->Check_SaveRecovery->Checked());
    EXPECT_EQ(page.Form->Edit_RecoveryInterval->Value(), 30);
    EXPECT_EQ(page.Form->Edit_NumberAutoSaveVersions->Value(), 5);
    EXPECT_FALSE(page.Form->Edit_DefaultRecoveryPath->isEnabled());
    // The defaults have recovery off, and it takes this apply to stop the running timer.
    page.Page->GetStateControls();
    EXPECT_FALSE(AutoSaveTimerActive());
    // For the screenshot only, which thus shows the fields enabled; it is not applied.
    page.Form->Check_SaveRecovery->SetChecked(true);
    page.Form->show();
    SaveScreenshot(*page.Form, "prefs-backup");
    // The timer belongs to no page, so the test makes sure that it leaves none running for the
    // tests after it.
    StopAutoSave();
}

TEST(SysPrefsProjectPanel, DoNotGroupSortsOnlyOnChangeAndOneCategoryAtATime) {
    TWorkspacePreferences& preferences = WorkspacePreferences();
    // With all three flags off, the page has to work out "no grouping" from the absence of the
    // other two. The apply then stores FGroupNone as true.
    preferences.FGroupByType = preferences.FGroupByClass = false;
    preferences.FGroupNone = false;
    int sorts = 0;
    // The first observer counts the requests to sort again. It refers to a local variable, so both
    // observers are replaced by empty ones further down, before the test can return.
    SetProjectsPanelObservers([&] { ++sorts; }, [] {});
    TPage<TSysPrefsForm_ProjectPanel> page;
    prefs::TProjectPanelOptionsFrame& frame = *page.Form->ProjectPanelOptionsFrame1;
    page.Page->SetStateControls();
    EXPECT_TRUE(frame.Radio_NoGrouping->Checked()) << "neither grouping stored";
    EXPECT_TRUE(frame.Radio_SingleClickActivate->Checked());
    page.Page->GetStateControls();
    EXPECT_TRUE(preferences.FGroupNone);
    EXPECT_EQ(sorts, 0) << "unchanged sorting does not re-sort";
    // Sorting by name switches FSortByName on and FSortByOrder off. Those are two changed values,
    // so the count goes from 0 to 2.
    frame.Radio_SortAlphabetically->SetChecked(true);
    page.Page->GetStateControls();
    EXPECT_EQ(sorts, 2) << "one re-sort per changed value";
    EXPECT_TRUE(preferences.FSortByName);
    EXPECT_FALSE(preferences.FSortByOrder);
    frame.Radio_SingleClickNothing->SetChecked(true);
    page.Page->GetStateControls();
    EXPECT_FALSE(preferences.FOneClickOpen);
    EXPECT_FALSE(preferences.FOneClickActivate);
    SetProjectsPanelObservers({}, {});

    // Selecting a category shows its controls and hides those of the others. The form is not shown
    // yet, so isVisibleTo is asked, which tells what would be visible if it were.
    frame.lbCategories->setCurrentRow(frame.lbCategories->IndexOf("Sorting"));
    EXPECT_EQ(frame.gpSettings->Caption(), "Sorting");
    EXPECT_TRUE(frame.Radio_SortProject->isVisibleTo(page.Form));
    EXPECT_FALSE(frame.Check_ShowGrid->isVisibleTo(page.Form));
    EXPECT_FALSE(frame.Radio_NoGrouping->isVisibleTo(page.Form));
    // The defaults must reach the controls of every category, including those hidden at the
    // moment, such as the grouping buttons.
    page.Page->SetDefaultState();
    EXPECT_TRUE(frame.Radio_SortProject->Checked());
    EXPECT_TRUE(frame.Radio_GroupByType->Checked());
    EXPECT_TRUE(frame.Radio_SourceExpanded->Checked());
    page.Form->show();
    SaveScreenshot(*page.Form, "prefs-project-panel");
}

TEST(SysPrefsFileLocking, LevelsShowAsTheirItemsAndApplyBack) {
    TWorkspacePreferences& preferences = WorkspacePreferences();
    for (const int32_t level : {1, 2}) {
        preferences.FFileOwnershipWarningLevelOpen = level;
        // The two levels are always opposite: 1 goes with 2, and 2 goes with 1. A page that mixed
        // up the open and the save level would fail in both rounds.
        preferences.FFileOwnershipWarningLevelSave = 3 - level;
        preferences.FFileOwnershipEnabled = false;
        TPage<TSysPrefsForm_FileLocking> page;
        page.Page->SetStateControls();
        EXPECT_EQ(page.Form->Combo_WarningLevelOpen->Items(),
                  QStringList({"Warning in Message Panel", "Warning in Dialog box"}));
        // Levels count from 1 and items from 0, so level 2 is item 1, "Warning in Dialog box".
        EXPECT_EQ(page.Form->Combo_WarningLevelOpen->ItemIndex(), level - 1);
        EXPECT_EQ(page.Form->Combo_WarningLevelOpen->currentText(),
                  level == 2 ? "Warning in Dialog box" : "Warning in Message Panel");
        EXPECT_FALSE(page.Form->Check_EnableFileLockingOutputDirectory->isEnabled());
        page.Form->Check_EnableFileLocking->SetChecked(true);
        EXPECT_TRUE(page.Form->Check_EnableFileLockingOutputDirectory->isEnabled());
        // The levels were not touched, so they must come back as they were, while the box marked
        // above is stored.
        page.Page->GetStateControls();
        EXPECT_EQ(preferences.FFileOwnershipWarningLevelOpen, level);
        EXPECT_EQ(preferences.FFileOwnershipWarningLevelSave, 3 - level);
        EXPECT_TRUE(preferences.FFileOwnershipEnabled);
    }
}

TEST(SysPrefsFileTemplates, KeysFilterMissingFilesAndEmptiedRows) {
    TWorkspacePreferences& preferences = WorkspacePreferences();
    const QString existing =
        testing_support::WriteFile(testing_support::MakeTempDir() + "/Board.PrjPcb", "[Design]\n");
    // A key is a project kind, or a project kind and a document kind joined by a colon; free
    // documents use the document kind alone. One file exists and the other two do not.
    preferences.SetTemplateFile("PCBPROJECT", existing);
    preferences.SetTemplateFile("PCBPROJECT:SCH", "/nowhere/A4.SchDot");
    preferences.SetTemplateFile("VHDL", "/templates/Free.vhd");
    TPage<TSysPrefsForm_DefaultProjects> page;
    page.Page->SetStateControls();
    EXPECT_FALSE(page.Page->GetModified());
    QTreeWidgetItem* sheet = page.Form->Row("PCBPROJECT:SCH");
    // Fatal, because the row is used through the pointer right after this.
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->text(0), "Schematic");
    EXPECT_EQ(sheet->foreground(1).color(), QColor(0xC0, 0xC0, 0xC0)) << "a missing file is silver";
    EXPECT_NE(page.Form->Row("PCBPROJECT")->foreground(1).color(), QColor(0xC0, 0xC0, 0xC0));
    ASSERT_TRUE(page.Form->Row("VHDL")) << "free documents are keyed by their kind alone";
    EXPECT_EQ(page.Form->ShownFile(page.Form->Row("VHDL")), "/templates/Free.vhd");
    EXPECT_FALSE(page.Form->Row("FREEDOCSPROJECT")->flags() & Qt::ItemIsEditable);

    // The same path in capitals counts as no edit, because paths are compared without regard to
    // case.
    page.Form->SetShownFile(page.Form->Row("PCBPROJECT"), existing.toUpper());
    EXPECT_FALSE(page.Page->GetModified()) << "case does not count";
    // Puts the real spelling back, since the button checked below depends on a file that exists
    // under the shown name.
    page.Form->SetShownFile(page.Form->Row("PCBPROJECT"), existing);
    page.Form->SetShownFile(page.Form->Row("VHDL"), "");
    EXPECT_TRUE(page.Page->GetModified());
    // Only a project template that exists offers its options.
    page.Form->Grid_DocKinds->setCurrentItem(page.Form->Row("PCBPROJECT"));
    // isHidden is asked, not isVisible, because the form has not been shown and nothing on it is
    // visible yet.
    EXPECT_FALSE(page.Form->Button_EditOptions->isHidden());
    page.Form->Grid_DocKinds->setCurrentItem(page.Form->Row("PCBPROJECT:SCH"));
    EXPECT_TRUE(page.Form->Button_EditOptions->isHidden());

    QStringList filters;
    // Takes the place of the file dialog. The request carries the filter in Msg on the way in and
    // the chosen file on the way out, so the filter has to be noted before it is overwritten.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        filters << Request.Msg;
        Request.Msg = "/templates/Fpga.vhd";
        return int32_t(mrOk);
    });
    page.Form->Grid_DocKinds->setCurrentItem(page.Form->Row("FPGAPROJECT:VHDL"));
    page.Form->Button_Browse->click();
    // The hook refers to the local list, so the previous one is put back as soon as the click is
    // done.
    SetDialogHook(previous);
    EXPECT_EQ(filters, QStringList{"VHDL Document Files (*.VHD;*.VHDL)|*.VHD;*.VHDL"});
    EXPECT_EQ(page.Form->ShownFile(page.Form->Row("FPGAPROJECT:VHDL")), "/templates/Fpga.vhd");
    // The "&" of the menu caption is dropped, and each extension becomes a mask. The list of masks
    // appears twice, once in the readable text and once as the pattern after the bar.
    EXPECT_EQ(TemplateFilter("&Schematic", "SchDoc,SchDot"),
              "Schematic Files (*.SchDoc;*.SchDot)|*.SchDoc;*.SchDot");

    page.Page->GetStateControls();
    EXPECT_EQ(preferences.GetTemplateFile("VHDL"), "") << "an emptied row removes its key";
    EXPECT_EQ(preferences.FTemplateFiles.IndexOfName("VHDL"), -1);
    EXPECT_EQ(preferences.GetTemplateFile("PCBPROJECT:SCH"), "/nowhere/A4.SchDot") << "kept though missing";
    page.Form->show();
    SaveScreenshot(*page.Form, "prefs-file-templates");
    // Empties the rows without an apply, so the stored template is still there.
    page.Page->SetDefaultState();
    EXPECT_EQ(page.Form->ShownFile(page.Form->Row("PCBPROJECT")), "");
    EXPECT_EQ(preferences.GetTemplateFile("PCBPROJECT"), existing) << "defaults reach the rows only";
}

TEST(SysPrefsUpdatesInsightReleases, FrequencyNineDisabledHoverCellsAndTheReleaseDefaults) {
    TPage<TSysPrefsForm_VarnoxUpdate> update;
    update.Page->SetStateControls();
    EXPECT_EQ(update.Page->GetNotificationCode(), 13);
    update.Form->ShowFrequency(9);
    // A frequency without an item leaves the box with no selection, and reading that back gives 2,
    // not the 9 that was shown.
    EXPECT_EQ(update.Form->cbFrequency->ItemIndex(), -1) << "no item for 9";
    EXPECT_EQ(update.Form->FrequencyFromControls(), 2);
    update.Form->ShowFrequency(4);
    EXPECT_EQ(update.Form->cbFrequency->currentText(), "Every week");
    // The path can be edited only while the network path is the chosen source.
    update.Form->rbURL->SetChecked(true);
    EXPECT_TRUE(update.Form->deNetworkPath->isReadOnly());
    update.Form->rbNetworkPath->SetChecked(true);
    EXPECT_FALSE(update.Form->deNetworkPath->isReadOnly());

    using TInsight = TSysPrefsForm_DesignInsight;
    TPage<TInsight> insight;
    insight.Page->SetStateControls();
    EXPECT_EQ(insight.Page->GetNotificationCode(), -1);
    insight.Page->SetDefaultState();
    EXPECT_TRUE(insight.Page->GetModified()) << "the unbound host has them off";
    EXPECT_EQ(insight.Form->Track_ConnectivityInsightHoverDelay->Position(), 1000);
    // ToggleCell returns whether the cell was changed, not its new value. This cell was on by
    // default and is off now.
    EXPECT_TRUE(insight.Form->ToggleCell(TInsight::eDocumentTree, TInsight::eMouseHover)) << "cleared";
    // For the preview the hover cell is locked and keeps its mark, while its cell for Alt and
    // double click can be changed.
    EXPECT_FALSE(insight.Form->CellEditable(TInsight::eDocumentPreview, TInsight::eMouseHover));
    EXPECT_FALSE(insight.Form->ToggleCell(TInsight::eDocumentPreview, TInsight::eMouseHover)) << "refused";
    EXPECT_TRUE(insight.Form->Cell(TInsight::eDocumentPreview, TInsight::eMouseHover)) << "its value is kept";
    EXPECT_TRUE(insight.Form->CellEditable(TInsight::eDocumentPreview, TInsight::eAltDoubleClick));
    EXPECT_TRUE(insight.Form->Track_ConnectivityInsightHoverDelay->isEnabled()) << "object hints still on";
    // The last hover cell that can be edited goes off and the delay is disabled, although the
    // locked preview cell is still marked. That cell does not count for the delay.
    EXPECT_TRUE(insight.Form->ToggleCell(TInsight::eObjectHints, TInsight::eMouseHover));
    EXPECT_FALSE(insight.Form->Track_ConnectivityInsightHoverDelay->isEnabled());
    insight.Form->Check_EnableConnectivityInsight->SetChecked(false);
    EXPECT_FALSE(insight.Form->Group_ConnectivityOptions->isVisibleTo(insight.Form));

    TWorkspacePreferences& preferences = WorkspacePreferences();
    // All three values differ from what the defaults put in below, so each check after
    // SetDefaultState sees a real change.
    preferences.FReleaseMarkReleaseFilesReadOnly = true;
    preferences.FReleaseStoreReleasesInRepository = true;
    preferences.FReleaseReleasesRepositoryPath = "/shared/releases";
    TPage<TSysPrefsForm_ReleaseManagement> release;
    release.Page->SetStateControls();
    EXPECT_EQ(release.Page->GetNotificationCode(), 16);
    EXPECT_TRUE(release.Form->RadioButton_GlobalRepository->Checked());
    EXPECT_TRUE(release.Form->Edit_GlobalRepository->isEnabled());
    EXPECT_TRUE(release.Form->Check_MarkAllFilesReadOnly->Checked());
    release.Page->SetDefaultState();
    EXPECT_FALSE(release.Form->Check_MarkAllFilesReadOnly->Checked()) << "cleared, whatever its own default";
    EXPECT_TRUE(release.Form->RadioButton_ProjectFolder->Checked());
    EXPECT_FALSE(release.Form->Edit_GlobalRepository->isEnabled());
    // The path field is filled with a default folder even though it is disabled while the project
    // folder is chosen.
    EXPECT_TRUE(release.Form->Edit_GlobalRepository->text().endsWith("/Releases"));
    // The defaults were in the controls only; this apply carries them into the preferences.
    release.Page->GetStateControls();
    EXPECT_FALSE(preferences.FReleaseStoreReleasesInRepository);
    EXPECT_FALSE(preferences.FReleaseMarkReleaseFilesReadOnly);
}
