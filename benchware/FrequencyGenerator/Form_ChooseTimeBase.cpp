#include "benchware/FrequencyGenerator/Form_ChooseTimeBase.h"

#include <cmath>
#include <limits>

#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"

namespace benchware {

TChooseTimebaseForm::TChooseTimebaseForm()
    : TFrequencyEntryDialog(
          "ChooseTimebaseForm", QStringLiteral("Choose Time-base Frequency"),
          QStringLiteral("Choose the desired Time-base Frequency.\n\n\n\n"
                         "Note: The time-base clock is the basis for all frequencies generated.\n"
                         "Generated frequencies must be an even divisor of the time-base "
                         "frequency.\n\n"
                         "The higher the time-base frequency, the more accurate and greater "
                         "range of frequencies can be generated."),
          "Edit_Frequency", QStringLiteral("40.000"), true) {
    CheckBox_Require5050 = new QCheckBox(QStringLiteral("Require 50/50 Duty Cycle"), Extras());
    CheckBox_Require5050->setObjectName(QStringLiteral("CheckBox_Require5050"));
    auto* layout = new QVBoxLayout(Extras());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CheckBox_Require5050);
}

bool ChooseTimebase(int32_t& F, bool& Require5050) {
    TChooseTimebaseForm form;
    form.SetFrequency(F);
    form.SetRequire5050(Require5050);
    if (form.ShowModal() != mrOk) return false;
    double value = F;
    form.GetFrequency(value);
    value = std::round(value);
    if (!(value >= 1) || value > std::numeric_limits<int32_t>::max()) {
        ShowError(QStringLiteral("Invalid Time Base Frequency: %1 Hz. The time base must be between 1 Hz and "
                                 "2147483647 Hz.")
                      .arg(value, 0, 'f', 0));
        return false;
    }
    F = int32_t(value);
    Require5050 = form.GetRequire5050();
    return true;
}

} // namespace benchware
