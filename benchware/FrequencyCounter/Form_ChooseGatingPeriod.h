// The counter's gating dialog: a gating period in seconds.
#pragma once

#include "benchware/framework/Form_FrequencyEntry.h"

namespace benchware {

class TChooseGatingPeriodForm : public TFrequencyEntryDialog {
public:
    TChooseGatingPeriodForm();
    void SetPeriod(double Period);
    bool GetPeriod(double& Period) const { return GetNumber(Period); }
};

// True when the dialog ran to OK and the entry parsed; only then is Period replaced. The
// period may then be 0 or less: the caller refuses it.
bool ChooseGatingPeriod(double& Period);

} // namespace benchware
