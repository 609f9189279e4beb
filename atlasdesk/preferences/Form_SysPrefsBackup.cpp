/*
 * Shows the auto-save preferences as a form and carries them both ways. The constructor builds the
 * controls, DoSetStateControls fills them from the shared WorkspacePreferences object, and
 * GetStateControls writes them back and passes the new setting to SetAutoSave. The check box
 * governs whether the other three controls are enabled.
 */
#include "atlasdesk/preferences/Form_SysPrefsBackup.h"

#include "atlasdesk/documents/DocumentAutoSave.h"
#include "atlasdesk/preferences/SysPrefsLayout.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/widgets/XPLabels.h"

namespace atlasdesk {

using namespace prefs;

TSysPrefsForm_Backup::TSysPrefsForm_Backup(QWidget* Owner)
    : TOptionsForm(Owner) {
    setObjectName(QStringLiteral("SysPrefsForm_Backup"));
    setWindowTitle(QStringLiteral("Backup"));
    resize(500, 150);
    TXPGroupBox* group = Group(this, QStringLiteral("Auto Save"), 8, 8, 484, 112);
    Check_SaveRecovery = Check(group, "Check_SaveRecovery", QStringLiteral("Auto save every:"), 12, 22, 120);
    // The last two numbers are the range, 1 to 120 minutes; GetStateControls relies on it when it
    // clamps.
    Edit_RecoveryInterval = Spin(group, "Edit_RecoveryInterval", 140, 18, 1, 120);
    Label(group, QStringLiteral("Minutes"), 212, 22, 60);
    Label(group, QStringLiteral("Number of versions to keep:"), 12, 52, 176);
    Edit_NumberAutoSaveVersions = Spin(group, "Edit_NumberAutoSaveVersions", 192, 48, 1, 10);
    Label(group, QStringLiteral("Path"), 12, 82, 40);
    Edit_DefaultRecoveryPath = FolderEdit(group, "Edit_DefaultRecoveryPath",
                                          QStringLiteral("Choose Default Recovery Folder"), 56, 78, 416);
    Check_SaveRecovery->OnClick = [this] { UpdateEnabledStates(); };
}

// Only greys the controls out. Their values stay, and GetStateControls saves them even while
// auto-save is off.
void TSysPrefsForm_Backup::UpdateEnabledStates() {
    const bool on = Check_SaveRecovery->Checked();
    Edit_RecoveryInterval->setEnabled(on);
    Edit_NumberAutoSaveVersions->setEnabled(on);
    Edit_DefaultRecoveryPath->setEnabled(on);
}

void TSysPrefsForm_Backup::DoSetStateControls() {
    const TWorkspacePreferences& preferences = WorkspacePreferences();
    Check_SaveRecovery->SetChecked(preferences.FCreateRecovery);
    Edit_RecoveryInterval->SetValue(preferences.FRecoveryInterval);
    Edit_NumberAutoSaveVersions->SetValue(preferences.FNumberOfAutosaveVersions);
    Edit_DefaultRecoveryPath->SetText(preferences.FDefaultRecoveryPath);
    UpdateEnabledStates();
}

void TSysPrefsForm_Backup::GetStateControls() {
    TWorkspacePreferences& preferences = WorkspacePreferences();
    preferences.FCreateRecovery = Check_SaveRecovery->Checked();
    // Typed values outside the spin ranges are brought inside them.
    preferences.FRecoveryInterval = Edit_RecoveryInterval->ClampValue(Edit_RecoveryInterval->Value());
    // With the range of 1 to 10 given in the constructor, a typed 25 is stored as 10.
    preferences.FNumberOfAutosaveVersions =
        Edit_NumberAutoSaveVersions->ClampValue(Edit_NumberAutoSaveVersions->Value());
    preferences.FDefaultRecoveryPath = Edit_DefaultRecoveryPath->text();
    // Must follow the clamping above, as it uses the stored interval. Minutes become milliseconds:
    // 30 gives 1800000, and the largest interval, 120, gives 7200000, which fits 32 bits.
    SetAutoSave(preferences.FCreateRecovery, preferences.FRecoveryInterval * 60000);
}

// Changes the controls, not the preferences; those follow when GetStateControls runs.
void TSysPrefsForm_Backup::SetDefaultState() {
    // Supplies only the default path. The other three defaults are the literals below.
    const TWorkspacePreferences defaults;
    Check_SaveRecovery->SetChecked(false);
    Edit_RecoveryInterval->SetValue(30);
    Edit_NumberAutoSaveVersions->SetValue(5);
    Edit_DefaultRecoveryPath->SetText(defaults.FDefaultRecoveryPath);
    UpdateEnabledStates();
    TOptionsForm::SetDefaultState();
}

} // namespace atlasdesk
