// The "Backup" preference page: the four auto-save preferences; applying restarts the
// auto-save timer.
#pragma once

#include <cstdint>

#include "rtl/plugin/forms/RT_OptionsForms.h"

class TXPCheckBox;
class TXPDirectoryEdit;
template <typename TInt> class TXPSpinEditT;
using TXPSpinEdit = TXPSpinEditT<int32_t>;

namespace atlasdesk {

class TSysPrefsForm_Backup : public TOptionsForm {
public:
    explicit TSysPrefsForm_Backup(QWidget* Owner = nullptr);

    void DoSetStateControls() override;
    void GetStateControls() override;
    void SetDefaultState() override;
    int32_t GetNotificationCode() override { return 1; } // cSystemPreferencesChanged
    void UpdateEnabledStates();

    TXPCheckBox* Check_SaveRecovery;
    TXPSpinEdit* Edit_RecoveryInterval;
    TXPSpinEdit* Edit_NumberAutoSaveVersions;
    TXPDirectoryEdit* Edit_DefaultRecoveryPath;
};

} // namespace atlasdesk
