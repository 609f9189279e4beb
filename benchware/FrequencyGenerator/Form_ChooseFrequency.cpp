#include "benchware/FrequencyGenerator/Form_ChooseFrequency.h"

#include "rtl/binding/Rt_Dialogs.h"

namespace benchware {

TChooseFrequencyForm::TChooseFrequencyForm()
    : TFrequencyEntryDialog(
          "ChooseFrequencyForm", QStringLiteral("Choose Frequency"),
          QStringLiteral("Choose the desired Frequency and units.\n\n\n\n"
                         "Note: If the frequency is not an even divisor of the Time Base "
                         "frequency\n"
                         "then the actual frequency will be different from the requested "
                         "frequency.\n\n"
                         "The actual frequency will be displayed in the main instrument form."),
          "Edit_Frequency", QStringLiteral("1.000"), true) {}

bool ChooseFrequency(double& F) {
    TChooseFrequencyForm form;
    form.SetFrequency(F);
    if (form.ShowModal() != mrOk) return false;
    return form.GetFrequency(F);
}

} // namespace benchware
