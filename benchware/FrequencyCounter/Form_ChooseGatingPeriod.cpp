/*
 * Asks the user for a gating period in seconds, starting from the caller's value, and reports
 * success only when the dialog was left with OK and GetPeriod could deliver a period.
 */
#include "benchware/FrequencyCounter/Form_ChooseGatingPeriod.h"

#include "rtl/binding/Rt_Dialogs.h"

namespace benchware {

TChooseGatingPeriodForm::TChooseGatingPeriodForm()
    : TFrequencyEntryDialog(
          "ChooseGatingPeriodForm", QStringLiteral("Choose Gating Period"),
          QStringLiteral(
              "Choose the desired gating period (in seconds).\n\n"
              "Note: If the exact gating period cannot be created from the time-base frequency, then "
              "the actual gating period will be different from the requested period.\n\n"
              "The actual period will be displayed in the main instrument form."),
          "Edit_GatingPeriod", QStringLiteral("1.000"), false, QStringLiteral("Seconds")) {}

void TChooseGatingPeriodForm::SetPeriod(double Period) {
    // Rounds to three decimals and pads to six characters: 2.5 becomes " 2.500" with a leading
    // space, and 0.0004 is shown as 0.000.
    Edit->setText(QString::asprintf("%6.3f", Period));
}

bool ChooseGatingPeriod(double& Period) {
    TChooseGatingPeriodForm form;
    form.SetPeriod(Period);
    if (form.ShowModal() != mrOk) return false;
    return form.GetPeriod(Period);
}

} // namespace benchware
