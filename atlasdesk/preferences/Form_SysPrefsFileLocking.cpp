/*
 * Shows the file-locking preferences: two check boxes and a warning level each for opening and
 * saving. The constructor creates the controls with empty level lists, and ShowLevel fills and
 * selects them whenever the page is loaded or reset. GetStateControls converts the selections back
 * to levels and stores everything through the setters of the shared WorkspacePreferences object.
 */
#include "atlasdesk/preferences/Form_SysPrefsFileLocking.h"

#include "atlasdesk/preferences/SysPrefsLayout.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/edits/XPCombo.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/widgets/XPLabels.h"

namespace atlasdesk {

using namespace prefs;

namespace {

// Levels 1 and 2 only: the item index is the level minus 1.
const QStringList cLevels{QStringLiteral("Warning in Message Panel"),
                          QStringLiteral("Warning in Dialog box")};

// The drop-down list style allows no typed text, so a choice is always one of the items. The
// parent widget owns the combo and deletes it.
TXPComboBox* LevelCombo(QWidget* Parent, const char* Name, int Y) {
    auto* combo = new TXPComboBox(Parent);
    combo->setObjectName(QString::fromLatin1(Name));
    combo->SetStyle(csDropDownList);
    combo->setGeometry(260, Y, 200, 21);
    return combo;
}

// Fills the list before selecting, since an index means nothing without items. Level 2 selects
// item 1. A level outside the two is moved to the nearer one: 0 shows as the first item and 5 as
// the second.
void ShowLevel(TXPComboBox* Combo, int32_t Level) {
    Combo->SetItems(cLevels);
    Combo->SetItemIndex(qBound(0, Level - 1, 1));
}

} // namespace

TSysPrefsForm_FileLocking::TSysPrefsForm_FileLocking(QWidget* Owner)
    : TOptionsForm(Owner) {
    setObjectName(QStringLiteral("SysPrefsForm_FileLocking"));
    setWindowTitle(QStringLiteral("File Locking"));
    resize(500, 250);
    TXPGroupBox* group = Group(this, QStringLiteral(" File Locking "), 8, 8, 484, 230);
    Note(group,
         QStringLiteral("With file locking this instance acquires ownership of the files it has "
                        "open: other instances cannot save them. The Projects panel marks files "
                        "owned here with a green padlock and files owned by another instance "
                        "with a red one. With locking in the project output folder off, that "
                        "folder and its subfolders are exempt."),
         12, 20, 460, 80);
    Check_EnableFileLocking =
        Check(group, "Check_EnableFileLocking", QStringLiteral("Enable File Locking"), 12, 110);
    Check_EnableFileLockingOutputDirectory =
        Check(group, "Check_EnableFileLockingOutputDirectory",
              QStringLiteral("Enable File Locking in Project Output Directory"), 30, 132, 400);
    Label(group, QStringLiteral("Warning level for locked files during Open"), 12, 166, 240);
    Combo_WarningLevelOpen = LevelCombo(group, "Combo_WarningLevelOpen", 162);
    Label(group, QStringLiteral("Warning level for locked files during Save"), 12, 194, 240);
    Combo_WarningLevelSave = LevelCombo(group, "Combo_WarningLevelSave", 190);
    Check_EnableFileLocking->OnClick = [this] { UpdateEnabledStates(); };
}

// Only the output-directory box depends on the main one. Both warning combos stay usable with
// locking off.
void TSysPrefsForm_FileLocking::UpdateEnabledStates() {
    Check_EnableFileLockingOutputDirectory->setEnabled(Check_EnableFileLocking->Checked());
}

void TSysPrefsForm_FileLocking::DoSetStateControls() {
    const TWorkspacePreferences& p = WorkspacePreferences();
    Check_EnableFileLocking->SetChecked(p.FFileOwnershipEnabled);
    Check_EnableFileLockingOutputDirectory->SetChecked(p.FFileOwnershipEnabledOutputDirectory);
    ShowLevel(Combo_WarningLevelOpen, p.FFileOwnershipWarningLevelOpen);
    ShowLevel(Combo_WarningLevelSave, p.FFileOwnershipWarningLevelSave);
    // Needed after loading, so that the output-directory box matches the state just shown and not
    // the last click.
    UpdateEnabledStates();
}

void TSysPrefsForm_FileLocking::GetStateControls() {
    TWorkspacePreferences& p = WorkspacePreferences();
    p.SetFileOwnershipEnabled(Check_EnableFileLocking->Checked());
    // Saved even while the box is greyed out, so the choice is still there when locking is turned
    // on again.
    p.SetFileOwnershipEnabledOutputDirectory(Check_EnableFileLockingOutputDirectory->Checked());
    // Reverses ShowLevel: item 0 is level 1 and item 1 is level 2. ShowLevel must have run before,
    // as the combos have no items until then.
    p.SetFileOwnershipWarningLevelOpen(TFileOwnershipWarningLevel(Combo_WarningLevelOpen->ItemIndex() + 1));
    p.SetFileOwnershipWarningLevelSave(TFileOwnershipWarningLevel(Combo_WarningLevelSave->ItemIndex() + 1));
}

void TSysPrefsForm_FileLocking::SetDefaultState() {
    Check_EnableFileLocking->SetChecked(false);
    Check_EnableFileLockingOutputDirectory->SetChecked(false);
    // Level 2 is the second item, the warning in a dialog box.
    ShowLevel(Combo_WarningLevelOpen, 2);
    ShowLevel(Combo_WarningLevelSave, 2);
    UpdateEnabledStates();
    TOptionsForm::SetDefaultState();
}

} // namespace atlasdesk
