// "Power Monitor Options": which charts a recording draws, the polling interval and the
// supply of the two user headers.
#pragma once

#include <array>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace benchware {

class TTP2CurrentSensePanel;

class TCurrentSenseOptionsForm : public TServerDialog {
public:
    explicit TCurrentSenseOptionsForm(TTP2CurrentSensePanel& Panel, QWidget* Owner = nullptr);

    // From the panel, and back to it.
    void FormShow();
    void Apply();

    QCheckBox* Check_Summary;
    QCheckBox* Check_System;
    QCheckBox* Check_UserHeaders;
    std::array<QCheckBox*, 4> Check_PluginSlot;
    QLineEdit* Edit_PollingInterval;
    QRadioButton* Radio_UserA5V0;
    QRadioButton* Radio_UserA3V3;
    QRadioButton* Radio_UserB5V0;
    QRadioButton* Radio_UserB3V3;

private:
    TTP2CurrentSensePanel& FPanel;
};

// Runs the dialog for the panel; true when it was closed with "&Ok".
bool EditCurrentSenseOptions(TTP2CurrentSensePanel& Panel);

} // namespace benchware
