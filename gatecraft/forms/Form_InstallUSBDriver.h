// The devices view's start-up question "JTag over USB Driver Installation": whether to
// remove the old versions of the USB cable's driver package and install the current one,
// and whether to ask again at the next start.
#pragma once

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class TXPBitBtn;
class TXPCheckBox;
class TXPLabel;

namespace gatecraft {

class TInstallUSBDriverForm : public TServerDialog {
public:
    explicit TInstallUSBDriverForm(QWidget* AOwner = nullptr);

    // The three lines the question shows.
    static QString WarningText();
    static QString CheckAtStartupCaption();

    TXPLabel* Label_Warning;
    TXPCheckBox* CheckBox_CheckAtStartup;
    TXPBitBtn* Button_Yes;
    TXPBitBtn* Button_No;

protected:
    void DoShow() override;
};

// Asks the question: mrYes or mrNo (a close by the window's title bar counts as No);
// CheckAtStartup becomes the state the check box had when the dialog closed. A test's dialog
// hook answers in place of the form.
int32_t AskToInstallUSBDriver(bool& CheckAtStartup);

} // namespace gatecraft
