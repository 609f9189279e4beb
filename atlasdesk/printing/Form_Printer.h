// The Print dialog: the printer of an output group and its printer options (range, what
// to print, job mode, copies), over the process's printer set; "Set Defaults" and
// "Retrieve Defaults" work on the user's options of the printer in CUPS.
#pragma once

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace atlasdesk {

class TOutputGroup;
struct TPageOptions;

// What the dialog offers of the print range; the output subsystem keeps it beside the
// printer options it stores.
struct TPrintRange {
    int32_t Kind = 0; // 0 all pages, 1 current page, 2 page range
    int32_t FirstPage = 1;
    int32_t LastPage = 1;
    int32_t JobMode = 0;   // 0 one printer job, 1 one job per document
    int32_t PageCount = 0; // 0: not known
    bool AllowPageRange = true;
    bool AllowCurrentPage = true;
};

// Bits of the options set.
enum TPrintDialogOption : uint8_t {
    ePrintDialog_Cancel = 1,
    ePrintDialog_OK = 2,
    ePrintDialog_PrintWhat = 4,
    ePrintDialog_Range = 8,
    ePrintDialog_Copies = 16,
    ePrintDialog_JobOptions = 32,
    ePrintDialog_All = 63,
};

class TPrinterPropertiesForm : public TServerDialog {
public:
    TPrinterPropertiesForm(TOutputGroup& Group, TPrintRange& Range, TPageOptions* PageOptions,
                           uint8_t Options, QWidget* Owner = nullptr);

    void BeforeShow();
    void Apply();
    // The labels of the printer chosen in the combo.
    void RefreshPrinterLabels();
    // The printer's own properties over the group's printer options and the page options
    // (the dialog's, else the group's first output's); accepted, both are read back.
    void Button_PropertiesClick();
    void Button_SetDefaultsClick();
    void Button_RetrieveDefaultsClick();
    void Edit_FromChange();
    void Edit_ToChange();

    QComboBox* ComboBox_Printer = nullptr;
    QLabel* Label_Status = nullptr;
    QLabel* Label_Type = nullptr;
    QLabel* Label_Where = nullptr;
    QLabel* Label_Comment = nullptr;
    QPushButton* Button_Properties = nullptr;
    QPushButton* Button_RetrieveDefaults = nullptr;
    QPushButton* Button_SetDefaults = nullptr;
    QRadioButton* Radio_AllPages = nullptr;
    QRadioButton* Radio_CurrentPage = nullptr;
    QRadioButton* Radio_Pages = nullptr;
    QSpinBox* Edit_From = nullptr;
    QSpinBox* Edit_To = nullptr;
    QComboBox* ComboBox_PrintWhat = nullptr;
    QComboBox* ComboBox_JobOptions = nullptr;
    QSpinBox* Edit_Copies = nullptr;
    QCheckBox* CheckBox_Collate = nullptr;
    QLabel* Image_Collate = nullptr;
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cancel = nullptr;

private:
    void ShowCollatePicture();
    TOutputGroup& FGroup;
    TPrintRange& FRange;
    TPageOptions* FPageOptions;
    uint8_t FOptions;
};

// True when the user accepted with OK and the choices went into the group (and Range).
bool ShowPrintDialog(TOutputGroup& Group, uint8_t Options, TPageOptions* PageOptions,
                     TPrintRange* Range = nullptr);

} // namespace atlasdesk
