// The counter's options: the display update interval and the time base on the counter's
// TimeBase pin.
#pragma once

#include <QSpinBox>

#include "benchware/framework/Form_FrequencyEntry.h"

namespace benchware {

class TFCOptionsForm : public TFrequencyEntryDialog {
public:
    TFCOptionsForm();
    void SetTimeBase(double F) { SetFrequency(F); }
    // Rounded to whole hertz; left alone when the entry does not parse.
    void GetTimeBase(double& F) const;

    QSpinBox* Edit_UpdateInterval;
};

// On OK the interval and the time base are taken back; true then.
bool EditCounterOptions(int32_t& Interval, double& TimeBase);

} // namespace benchware
