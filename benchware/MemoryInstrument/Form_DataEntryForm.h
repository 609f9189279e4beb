// The small dialog in which the Wishbone probe's address or data word is typed.
#pragma once

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QGroupBox;
class QLineEdit;

namespace benchware {

class TDataEntryForm : public TServerDialog {
public:
    TDataEntryForm();
    // "Wishbone Data" / "Data" for data, "Wishbone Address" / "Address" for an address.
    void SetText(const QString& Text, bool IsData);
    QString GetText() const;

    QGroupBox* Group_Data = nullptr;
    QLineEdit* Edit_Data = nullptr;
};

// Asks until the text is a valid number ("_" ignored, "k" and "m" suffixes, "0x"
// hexadecimal, else decimal) or the dialog is cancelled; true with the value's low 32 bits.
bool EnterProbeValue(const QString& Current, bool IsData, uint32_t& Value);

} // namespace benchware
