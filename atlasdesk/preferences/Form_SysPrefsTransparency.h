// The "Transparency" preference page: the host's floating-window transparency.
#pragma once

#include "rtl/plugin/forms/RT_OptionsForms.h"

// Forward declarations are enough while the header only holds pointers; code that calls a control
// must include the control's own header.
class TXPCheckBox;
class TXPTrackBar;

namespace atlasdesk {

class TSysPrefsForm_Transparency : public TOptionsForm {
public:
    explicit TSysPrefsForm_Transparency(QWidget* Owner = nullptr);

    void DoSetStateControls() override;
    void GetStateControls() override;
    void SetDefaultState() override;
    int32_t GetNotificationCode() override { return 1; } // cSystemPreferencesChanged
    void UpdateEnabledStates();

    // None of these pointers has an initialiser, so the constructor must set each one before a
    // method uses it.
    TXPCheckBox* Check_Transparency;
    TXPCheckBox* Check_DynamicTransparency;
    TXPTrackBar* Track_HighTransparency;
    TXPTrackBar* Track_LowTransparency;
    TXPTrackBar* Track_DistanceFactor;
};

} // namespace atlasdesk
