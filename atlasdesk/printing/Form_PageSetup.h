// The Page Setup dialog: the page options of one output configuration (paper, orientation,
// scaling, colours, margins, corrections) and the action the user chose ("Close", "&Print",
// "Pre&view", "Advanced..."); "Printer Setup..." runs the Print dialog for its group.
#pragma once

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace atlasdesk {

class TOutputConfiguration;

// Bits of the button set.
enum TPageSetupButton : uint8_t {
    ePageSetup_Print = 4,
    ePageSetup_Preview = 8,
    ePageSetup_PrinterSetup = 16,
    ePageSetup_Advanced = 32,
};
// Action codes.
enum TPageSetupAction : int32_t {
    ePageSetupAction_None = 0,
    ePageSetupAction_Close = 1,
    ePageSetupAction_Print = 2,
    ePageSetupAction_Preview = 3,
    ePageSetupAction_Advanced = 5,
};

class TPageSetupForm : public TServerDialog {
public:
    TPageSetupForm(TOutputConfiguration& Configuration, uint8_t Buttons, QWidget* Owner = nullptr);

    void BeforeShow();
    void Apply();
    // Scale and corrections only in "Scaled Print"; each margin only while its centring is off.
    void ApplyEnableRule();
    void Button_PrinterSetupClick();
    int32_t Action() const { return FAction; }

    QComboBox* ComboBox_PaperSize = nullptr;
    QRadioButton* Radio_Portrait = nullptr;
    QRadioButton* Radio_Landscape = nullptr;
    QDoubleSpinBox* Edit_Scale = nullptr;
    QComboBox* ComboBox_ScaleMode = nullptr;
    QRadioButton* Radio_Color = nullptr;
    QRadioButton* Radio_Gray = nullptr;
    QRadioButton* Radio_Mono = nullptr;
    QSpinBox* Edit_Horizontal = nullptr;
    QSpinBox* Edit_Vertical = nullptr;
    QCheckBox* CheckBox_CenterHorizontal = nullptr;
    QCheckBox* CheckBox_CenterVertical = nullptr;
    QDoubleSpinBox* Edit_XCorrection = nullptr;
    QDoubleSpinBox* Edit_YCorrection = nullptr;
    QPushButton* Button_Close = nullptr;
    QPushButton* Button_PrinterSetup = nullptr;
    QPushButton* Button_Print = nullptr;
    QPushButton* Button_Preview = nullptr;
    QPushButton* Button_Advanced = nullptr;

    void reject() override;

private:
    void Choose(int32_t Action);
    TOutputConfiguration& FConfiguration;
    uint8_t FButtons;
    int32_t FAction = ePageSetupAction_None;
};

// The action chosen; for any but 0 the dialog's values are in the configuration's page
// options.
int32_t ShowPageSetupDialog(TOutputConfiguration& Configuration, uint8_t Buttons);

} // namespace atlasdesk
