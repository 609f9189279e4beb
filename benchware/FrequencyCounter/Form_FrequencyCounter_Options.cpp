/*
 * Shows the options dialog modally and hands the entries back through the caller's variables. The
 * frequency entry comes from the base dialog; this class adds the update interval below it and
 * rounds the time base.
 */
#include "benchware/FrequencyCounter/Form_FrequencyCounter_Options.h"

#include <cmath>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"

namespace benchware {

TFCOptionsForm::TFCOptionsForm()
    : TFrequencyEntryDialog(
          "FCOptionsForm", QStringLiteral("Counter Module - Options"),
          QStringLiteral(
              "Enter the Frequency of the time-base that is connected to the TimeBase pin of the "
              "counter module component.\n\n\n\n"
              "Note: The time-base clock is the basis for all frequency and period calculations in "
              "the counter modules.\n"
              "The time-base is divided down to create the gating periods used by the counter.\n\n"
              "The more accurate and stable the time-base, the more accurate the counter."),
          "Edit_Frequency", QStringLiteral("50.00"), true) {
    Label_Info->setObjectName(QStringLiteral("Label_TimeBaseInfo"));
    QGroupBox* group =
        MakeUpdateIntervalGroup(Extras(), QStringLiteral("Display Update"), Edit_UpdateInterval);
    group->setObjectName(QStringLiteral("GroupBox_DisplayUpdate"));
    // The group was made with Extras() as its parent; the layout makes it follow that area's size.
    auto* extras = new QVBoxLayout(Extras());
    extras->setContentsMargins(0, 0, 0, 0);
    extras->addWidget(group);
    Edit->setFocus();
}

void TFCOptionsForm::GetTimeBase(double& F) const {
    double value = 0;
    // An entry of 0.4 Hz rounds to 0, which the panel then refuses.
    if (GetFrequency(value)) F = std::round(value);
}

bool EditCounterOptions(int32_t& Interval, double& TimeBase) {
    TFCOptionsForm form;
    form.Edit_UpdateInterval->setValue(Interval);
    form.SetTimeBase(TimeBase);
    // Cancel leaves both variables untouched. OK with an entry that does not parse still returns
    // true, with the interval replaced and the time base as it was.
    if (form.ShowModal() != mrOk) return false;
    Interval = form.Edit_UpdateInterval->value();
    form.GetTimeBase(TimeBase);
    return true;
}

} // namespace benchware
