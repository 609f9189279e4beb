// The load dialog of the memory editor: the program file to load and the memory address
// it goes to.
#pragma once

#include <cstdint>

#include <QString>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QToolButton;
class TXPHistoryEdit;

namespace benchware {

class TFilenameAndAddressForm : public TServerDialog {
public:
    TFilenameAndAddressForm();

    // The file box's button: the open dialog for object code files.
    void Edit_FileNameButtonClick();
    // Checks the address against the memory; closes with OK only when it fits.
    void Button_OKClick();

    TXPHistoryEdit* Edit_FileName;
    QToolButton* Button_Browse;
    TXPHistoryEdit* Edit_Address;
    // The last valid address of the memory.
    int64_t MaxAddress = 0;
};

// Shows the dialog with FileName and Address ("0x" and at least 8 hexadecimal digits); on
// OK answers True with the file box's text and the address box's address.
bool ChooseFileAndAddress(QString& FileName, int64_t& Address, int64_t MaxAddress);

} // namespace benchware
