// "Memory View Properties": the dialog in which the engineer names a memory view, picks the
// memory space it looks into and the address it opens on.
#pragma once

#include <QStringList>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TXPBitBtn;

class TMemorySpaceOptionsForm : public TServerDialog {
public:
    explicit TMemorySpaceOptionsForm(QWidget* Owner = nullptr);

    // Closing with OK is allowed only for a valid entry; each failed check shows its error
    // box and keeps the dialog open.
    bool FormCloseQuery();
    void done(int Result) override;

    QLineEdit* Text_MemorySpaceName = nullptr;
    QComboBox* Combo_MemorySpaces = nullptr;
    QLabel* Label_JumpToAddress = nullptr;
    QLineEdit* Text_JumpToAddress = nullptr;
    QGroupBox* GroupBox_DefineView = nullptr;
    QGroupBox* GroupBox_StartingAddress = nullptr;
    TXPBitBtn* Button_OK = nullptr;
    TXPBitBtn* Button_Cancel = nullptr;

    QString PreviousName; // the view's name when the dialog opened
    QStringList NamesInUse;
    bool IsNewView = false;
};

// Whether the dialog takes Text as a start address: a decimal or "$" number, hexadecimal
// digits with or without "0x", or an address text with "_" and "k"/"m".
bool IsValidStartAddressText(const QString& Text);
