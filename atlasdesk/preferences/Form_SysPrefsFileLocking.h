// The "FileLocking" preference page: the four file-locking preferences.
#pragma once

#include "rtl/plugin/forms/RT_OptionsForms.h"

// Forward declarations are enough while this header holds only pointers to the controls; code that
// calls them must include their headers.
class TXPCheckBox;
class TXPComboBox;

namespace atlasdesk {

class TSysPrefsForm_FileLocking : public TOptionsForm {
public:
    explicit TSysPrefsForm_FileLocking(QWidget* Owner = nullptr);

    void DoSetStateControls() override;
    void GetStateControls() override;
    void SetDefaultState() override;
    // The code is fixed, whichever of the four preferences was changed on the page.
    int32_t GetNotificationCode() override { return 1; } // cSystemPreferencesChanged

    TXPCheckBox* Check_EnableFileLocking;
    TXPCheckBox* Check_EnableFileLockingOutputDirectory;
    TXPComboBox* Combo_WarningLevelOpen;
    TXPComboBox* Combo_WarningLevelSave;

private:
    void UpdateEnabledStates();
};

} // namespace atlasdesk
