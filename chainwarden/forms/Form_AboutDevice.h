// The about form of a device family: its picture and description text, the driver's
// vendor and family, and two fixed lines.
#pragma once

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class IKorvoDriver;
class QLabel;
class TXPBitBtn;
class TXPExtPanel;

namespace chainwarden {

class TAboutForm : public TServerDialog {
public:
    // The driver is read while the form is built; it is not kept.
    TAboutForm(QWidget* Owner, IKorvoDriver& Driver);

    TXPExtPanel* Panel_Main;
    QLabel* Image_Main;
    QLabel* Label_Description;
    TXPExtPanel* Panel_Text;
    QLabel* Label_FamilyDescription;
    QLabel* Label_Version;
    QLabel* Label_Notice;
    TXPBitBtn* Button_OK;
};

// Shows the about form of the driver modally and frees it; nothing for a nil driver.
void ShowAboutDevice(IKorvoDriver* Driver);

} // namespace chainwarden
