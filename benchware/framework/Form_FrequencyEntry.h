// The small dialogs in which the instrument panels ask for one number: an explanatory
// text, an edit, and for frequencies a unit list ("Hz", "KHz", "MHz"), with OK and
// Cancel. Answered through the modal-form hook in tests.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

namespace benchware {

class TFrequencyEntryDialog : public TServerDialog {
public:
    // WithUnits: the unit list beside the edit; else UnitText as a plain label.
    TFrequencyEntryDialog(const char* Name, const QString& Caption, const QString& Info, const char* EditName,
                          const QString& InitialText, bool WithUnits, const QString& UnitText = QString());

    // Format("%6.3f") of F in the largest unit that fits: MHz from 1 000 000 Hz, KHz
    // above 1000 Hz, else Hz.
    void SetFrequency(double F);
    // The entry times its unit; false, and F left alone, when it does not parse.
    bool GetFrequency(double& F) const;
    // The entry as a plain number.
    bool GetNumber(double& Value) const;
    // Where further controls go, below the edit.
    QWidget* Extras() const { return FExtras; }

    QLabel* Label_Info;
    QLineEdit* Edit;
    QComboBox* Combo_Units = nullptr;

private:
    QWidget* FExtras;
};

// The row of a dialog's "OK" (default) and "Cancel" buttons, to the right.
QHBoxLayout* MakeOkCancelRow(TFormWithHelp* Dialog);
// A group box with "Update Display From Core Every", the spin edit Edit_UpdateInterval
// (0 to 1 000 000, 250) and "ms"; Edit is set to the spin edit.
QGroupBox* MakeUpdateIntervalGroup(QWidget* Parent, const QString& Title, QSpinBox*& Edit);

} // namespace benchware
