// The digital I/O panel's options: how often the panel reads the inputs from the core.
#pragma once

#include <QSpinBox>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

namespace benchware {

class TDigitalIOOptionsForm : public TServerDialog {
public:
    TDigitalIOOptionsForm();

    QSpinBox* Edit_UpdateInterval;
};

// Shows the options with Interval (milliseconds); on OK Interval takes the entered value
// and the answer is true.
bool ShowDigitalIOOptions(int32_t& Interval);

} // namespace benchware
