// The generator's dialog for a frequency that no preset offers.
#pragma once

#include "benchware/framework/Form_FrequencyEntry.h"

namespace benchware {

class TChooseFrequencyForm : public TFrequencyEntryDialog {
public:
    TChooseFrequencyForm();
};

// On OK an entry that parses replaces F (not rounded); true then.
bool ChooseFrequency(double& F);

} // namespace benchware
