// The frequency generator's arithmetic: the output frequency its registers give, the
// search for prescalers and main divider that come nearest a requested frequency, and the
// deviation of the frequency produced. Plain functions over numbers; the panel wraps
// them in its register reads and writes.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/Exception.h"

namespace benchware {

// A requested frequency that cannot be synthesized: it rounds to 0 Hz or less, lies
// beyond the search's range, or is not a number.
RACKMERE_DECLARE_EXCEPTION(EFrequencyRequestError, Exception)

// Bits of the generator's control word ("Config").
enum : uint16_t {
    GeneratorReset = 0x0001,
    GeneratorPause = 0x0002,
    GeneratorDiv5A = 0x0004,
    GeneratorDiv3A = 0x0008,
    GeneratorDiv5B = 0x0010,
    GeneratorDiv3B = 0x0020,
    GeneratorDiv5C = 0x0040,
    GeneratorDiv3C = 0x0080,
    GeneratorDiv2_5 = 0x0100,
    GeneratorDiv1_5 = 0x0200,
    GeneratorDiv9 = 0x0400,
    GeneratorDiv25 = 0x0800,
    GeneratorMainDividerEnabled = 0x1000,
    GeneratorSquarer = 0x2000,
    GeneratorUnused = 0x4000,
    GeneratorInverted = 0x8000,
    // What a synthesis chooses; the rest belongs to the run state.
    GeneratorSynthesisBits = 0x3FFC,
};

// The output frequency in whole hertz that the registers give, dividing as the hardware
// counts: each stage truncates. 0 when register 0 reads all ones (no reading).
int32_t GeneratorFrequency(int32_t TimeBase, uint32_t DivisorRegister, uint16_t Config);

// The outcome of the search: main divider, the frequency it gives and the chosen bits
// (prescalers, main divider enable, squarer; nothing else set).
struct TGeneratorDividers {
    int32_t Divisor = 1;
    int32_t Actual = 0;
    uint16_t Config = 0;
};
// Tries every prescaler combination with and without the main divider and keeps the
// first that comes nearest Requested (whole hertz, at least 1). With Require5050 the main
// divider is always followed by the squarer.
TGeneratorDividers FindDividers(int32_t TimeBase, int32_t Requested, bool Require5050);

// A request as the registers take it.
struct TGeneratorSetting {
    int32_t Requested = 0; // the request rounded to whole hertz
    int32_t Actual = 0;
    // Register 0: the main divider minus 1.
    uint32_t DivisorRegister = 0;
    // Register 1: the search's bits; reset, pause and inversion as they were; bit 14 clear.
    uint16_t Config = 0;
};
// Refuses a request that rounds to 0 Hz or below, or above 2 147 483 647 Hz.
TGeneratorSetting SynthesizeFrequency(int32_t TimeBase, double Requested, bool Require5050,
                                      uint16_t CurrentConfig);

// (Actual - Requested) / Requested in percent; a request of 0 Hz or less is refused.
double FrequencyErrorPercent(double Actual, double Requested);
// The error as the panel shows it: "+" or "-", three decimals, "%"; empty when it is below
// 0.001 % and the label is hidden.
QString FrequencyErrorText(double ErrorPercent);

} // namespace benchware
