// The page of the symbol options: pin length, body size or automatic sizing, and the port
// layout style.
#pragma once

#include <cstdint>

#include <QString>

#include "atlasdesk/netlist/SymbolOptions.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace atlasdesk {

class TSymbolGeneratorPage : public TDialogFrame {
public:
    explicit TSymbolGeneratorPage(QWidget* Parent = nullptr);
    // Not owned.
    TSymbolOptions* Options = nullptr;

    void LoadFromOptions();
    // A size text that does not parse keeps the value it had.
    void SaveToOptions();
    void Check_AutoWidthClick();
    void Check_AutoHeightClick();

    QLabel* Label3;
    QLineEdit* Spin_PinLength;
    QCheckBox* Check_AutoWidth;
    QLineEdit* Spin_Width;
    QCheckBox* Check_AutoHeight;
    QLineEdit* Spin_Height;
    QGroupBox* Group_Style;
    QRadioButton* Radio_InputOutput;
    QRadioButton* Radio_RelativePosition;
    QRadioButton* Radio_AbsoluteRelativePosition;
};

} // namespace atlasdesk
