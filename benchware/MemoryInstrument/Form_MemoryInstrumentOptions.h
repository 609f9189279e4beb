// The options of the memory instrument's and the bus probe's panels: how often the panel
// reads the instrument.
#pragma once

#include <cstdint>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QSpinBox;

namespace benchware {

class TMemoryInstrumentOptionsForm : public TServerDialog {
public:
    static constexpr int32_t cMinInterval = 100;
    static constexpr int32_t cMaxInterval = 100000;
    static constexpr int32_t cDefaultInterval = 500;

    TMemoryInstrumentOptionsForm();

    // The panel's timer interval; the caption names the memory instrument or the probe.
    void SetOptions(int32_t Interval, bool MemoryInstrument);
    // The interval, clamped into 100 .. 100 000 ms.
    int32_t GetInterval() const;

    QSpinBox* Edit_UpdateInterval;
};

// On OK the interval is taken back; true then.
bool EditMemoryInstrumentOptions(int32_t& Interval, bool MemoryInstrument);

} // namespace benchware
