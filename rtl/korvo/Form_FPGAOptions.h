// The modal dialog over TFPGAOptionsFrame in which a user edits one tool stage's options.
#pragma once

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class TFPGAOptions;
class TFPGAOptionsFrame;
class TXPBitBtn;

class TFPGAOptionsForm : public TServerDialog {
public:
    explicit TFPGAOptionsForm(QWidget* Owner = nullptr);
    ~TFPGAOptionsForm() override;

    void Check_AdvancedModeClick();
    void Button_DefaultsClick();

    QFrame* Panel_Frame;
    TXPBitBtn* Button_Cancel;
    TXPBitBtn* Button_OK;
    QCheckBox* Check_AdvancedMode;
    TXPBitBtn* Button_Defaults;
    TFPGAOptionsFrame* Frame;
};

// Shows the dialog for the options that apply to the device and tool version. On OK the
// pending values are committed, AdvancedOptionsEnabled follows the check box, and the
// answer is true; otherwise the values stay (store marks may have changed).
bool EditFPGAOptions(const QString& Caption, TFPGAOptions& Options, const QString& DeviceName,
                     const QString& ToolVersion);
