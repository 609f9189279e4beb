// The save dialog of the memory editor: the memory area to save, as start and end or
// start and byte count (each box follows the other two 300 ms after typing stops), and
// the start address written into an Intel HEX file.
#pragma once

#include <cstdint>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QLineEdit;
class QRadioButton;
class QTimer;

namespace benchware {

class TChooseMemoryAreaForm : public TServerDialog {
public:
    TChooseMemoryAreaForm();

    void Prepare(int64_t AStart, int64_t ACount);
    // A box changed while editing is on: recompute the pending box first, then wait.
    void EditChange(QLineEdit* Edit);
    void Timer_EditingTimer();
    void Button_OKClick();
    // 0 with " Zero", the start with " Memory start address", else the custom address.
    int64_t HexStart() const;

    QLineEdit* Edit_StartAddress;
    QLineEdit* Edit_EndAddress;
    QLineEdit* Edit_Count;
    QRadioButton* RadioButton_Zero;
    QRadioButton* RadioButton_CustomAddress;
    QLineEdit* Edit_CustomAddress;
    QRadioButton* RadioButton_MemoryAddress;
    QTimer* Timer_Editing;

    int64_t MaxAddress = 0;
    int64_t StartAddress = 0;
    int64_t Count = 0;
    int64_t EndAddress = 0;

private:
    // Works out the other boxes from Edit; Typing, the box the user is in, is left alone.
    void Recompute(QLineEdit* Edit, QLineEdit* Typing);
    void SetBox(QLineEdit* Edit, int64_t Value);

    QLineEdit* FPendingEdit = nullptr;
    bool FEditingEnabled = false;
    int64_t FCustomAddress = 0;
};

// Shows the dialog for Start and Count; on OK answers the area and the HEX start address.
// True when OK was pressed and the count is positive.
bool ChooseMemoryArea(int64_t& Start, int64_t& Count, int64_t& HexStart, int64_t MaxAddress);

} // namespace benchware
