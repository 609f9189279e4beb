// The "ICS307 Clock Calculator": the clock synthesiser's 24-bit control word as bit cells
// the engineer flips one by one, a word typed in hex, a whole number of megahertz, or one
// of the preset frequencies. Every change goes to the synthesiser at once; the word is
// held only in the cells, nothing is read from the board.
#pragma once

#include <array>
#include <cstdint>

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class TXPBitBtn;
class TXPHotLink;

namespace benchware {

class TTessacommController;

class TClockCalculatorForm : public TServerDialog {
public:
    // The preset words: each makes exactly its caption's frequency from the 20 MHz
    // reference (TTL output, CLK2 the reference, no load capacitance).
    struct TPreset {
        const char* Caption;
        uint32_t Word;
    };
    static const std::array<TPreset, 18> Presets;
    // Where Label_LinkToICS leads: an online calculator of the chip's control words, kept
    // in the settings as "ClockCalculatorAddress" under the driver module's key. With
    // none set, the link is not shown.
    static QString CalculatorAddress();

    explicit TClockCalculatorForm(TTessacommController& Controller, QWidget* Owner = nullptr);

    // The word the 24 cells hold.
    uint32_t ControlWord() const;
    // Bits 23 to 0 of Word into the cells; higher bits are dropped.
    void SetBitsFromControlWord(uint32_t Word);
    void UpdateDisplay();
    // Cells and display from Word, then Word to the synthesiser.
    void ApplyControlWord(uint32_t Word);

    // A click on any label of the dialog: only the bit cells act on it.
    void CheckBox_Click(QLabel* Label);
    void Button_SetFromHexValueClick();
    void Button_SetFromFrequencyClick();
    void RadioGroup_PredefinedClick(int32_t Index);
    void Label_LinkToICSClick();

    // Bit 23 first: C1 C0 TTL F1 F0 S2 S1 S0 V8..V0 R6..R0.
    std::array<QLabel*, 24> Bits{};
    QLineEdit* Edit_N;
    QLineEdit* Edit_DividerWord_VCO;
    QLineEdit* Edit_DividerWord_Reference;
    QLineEdit* Edit_DividerWordIndex_Output;
    QLineEdit* Edit_DividerWord_Output;
    QLineEdit* Edit_Frequency_Input;
    QLineEdit* Edit_Frequency_CLK1;
    QLineEdit* Edit_Frequency_CLK2;
    QLineEdit* Edit_FunctionForCLK2;
    QLineEdit* Edit_HexValue;
    QLineEdit* Edit_Frequency;
    TXPBitBtn* Button_SetFromHexValue;
    TXPBitBtn* Button_SetFromFrequency;
    QGroupBox* RadioGroup_Predefined;
    QButtonGroup* PredefinedButtons;
    TXPHotLink* Label_LinkToICS;
    TXPBitBtn* Button_OK;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The word to the synthesiser; a failure is shown, never passed over.
    void SendWord(uint32_t Word);

    TTessacommController& FController;
};

} // namespace benchware
