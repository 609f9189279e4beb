// The "Navigation" preference page: how the system highlights what it navigates to, the
// zoom precision, and the kinds of objects the Navigator lists.
#pragma once

#include "rtl/plugin/forms/RT_OptionsForms.h"

class TXPCheckBox;
class TXPCheckBoxesControl;
class TXPTrackBar;

namespace atlasdesk {

class TSysPrefsForm_Navigation : public TOptionsForm {
public:
    explicit TSysPrefsForm_Navigation(QWidget* Owner = nullptr);

    void DoSetStateControls() override;
    void GetStateControls() override;
    void SetDefaultState() override;
    int32_t GetNotificationCode() override { return 1; } // cSystemPreferencesChanged

    TXPCheckBoxesControl* CBSet_HighlightMethods;
    TXPCheckBox* CheckBox_IncludePowerParts;
    TXPTrackBar* TrackBar_ZoomPrecision;
    TXPCheckBoxesControl* CBSet_DisplayedObjects;

private:
    void UpdateIncludePowerParts();
};

} // namespace atlasdesk
