// The generator's time-base dialog: the time-base frequency and the 50/50 duty-cycle
// choice.
#pragma once

#include <QCheckBox>

#include "benchware/framework/Form_FrequencyEntry.h"

namespace benchware {

class TChooseTimebaseForm : public TFrequencyEntryDialog {
public:
    TChooseTimebaseForm();
    void SetRequire5050(bool Value) { CheckBox_Require5050->setChecked(Value); }
    bool GetRequire5050() const { return CheckBox_Require5050->isChecked(); }

    QCheckBox* CheckBox_Require5050;
};

// On OK both are taken back; true then. A time base that does not parse is left alone; one
// that rounds to 0 Hz or less or beyond 2 147 483 647 Hz is refused with a message, and
// then neither value changes.
bool ChooseTimebase(int32_t& F, bool& Require5050);

} // namespace benchware
