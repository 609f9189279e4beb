// The page of the symbol options: pin length, body size or automatic sizing, and the port
// layout style.
#pragma once

#include <cstdint>

#include <QString>

#include "rtl/plugin/forms/Form_Abstract.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace atlasdesk {

// What the symbol generator draws an HDL entity's symbol with; sizes in schematic units.
struct TSymbolOptions {
    bool AutoWidth = true;
    bool AutoHeight = true;
    bool ReverseIO = false;
    QString SortKind = QStringLiteral("InputOutput");
    int32_t PinLength = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool operator==(const TSymbolOptions&) const = default;
};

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
