/*
 * Converts between a frequency request and the generator's two register values.
 * SynthesizeFrequency checks and rounds the request, FindDividers tries the divider combinations,
 * and the result is merged with the current run-state bits. GeneratorFrequency goes the other way,
 * from registers to hertz. Both directions share Prescale and its truncating steps, so a read-back
 * matches the frequency the search promised. The functions keep no state between calls.
 */
#include "benchware/FrequencyGenerator/FrequencyGenerator_Arithmetic.h"

#include <cmath>
#include <limits>

namespace benchware {

namespace {

// The fixed prescalers in the order the clock passes them, as multiplier and divisor.
struct TPrescaler {
    uint16_t Bit;
    int64_t Multiplier;
    int64_t Divisor;
};
// The order matters because each step truncates: 50 MHz through 2/3 gives 33,333,333, and then
// through 1/9 gives 3,703,703.
constexpr TPrescaler Prescalers[] = {
    {GeneratorDiv5A, 1, 5}, {GeneratorDiv3A, 1, 3},  {GeneratorDiv5B, 1, 5},  {GeneratorDiv3B, 1, 3},
    {GeneratorDiv5C, 1, 5}, {GeneratorDiv3C, 1, 3},  {GeneratorDiv2_5, 2, 5}, {GeneratorDiv1_5, 2, 3},
    {GeneratorDiv9, 1, 9},  {GeneratorDiv25, 1, 25},
};

// Multiplies before dividing to keep precision; 64 bits hold the doubled value of any 32-bit time
// base.
int64_t Prescale(int64_t Frequency, uint16_t Config) {
    for (const TPrescaler& p : Prescalers)
        if (Config & p.Bit) Frequency = Frequency * p.Multiplier / p.Divisor;
    return Frequency;
}

// The search's choices, innermost first: bit i of a candidate number sets these bits.
constexpr uint16_t SearchChoices[] = {
    GeneratorDiv25,
    GeneratorDiv9,
    GeneratorDiv1_5,
    GeneratorDiv2_5,
    GeneratorDiv3B | GeneratorDiv3C,
    GeneratorDiv5B | GeneratorDiv5C,
    GeneratorDiv3A,
    GeneratorDiv5A,
    GeneratorMainDividerEnabled,
};
// Nine choices make 512 candidates. The main divider is the top bit, so the first 256 use
// prescalers alone.
constexpr int CandidateCount = 1 << std::size(SearchChoices);

} // namespace

int32_t GeneratorFrequency(int32_t TimeBase, uint32_t DivisorRegister, uint16_t Config) {
    const uint32_t divisor = DivisorRegister + 1; // wraps to 0 for all ones
    if (divisor == 0) return 0;
    int64_t f = Prescale(TimeBase, Config);
    // The divider counts as a signed number: above 2^31 - 1 it is not applied.
    if ((Config & GeneratorMainDividerEnabled) && int32_t(divisor) > 0) f /= int32_t(divisor);
    if (Config & GeneratorSquarer) f /= 2;
    return int32_t(f);
}

TGeneratorDividers FindDividers(int32_t TimeBase, int32_t Requested, bool Require5050) {
    if (Requested < 1)
        throw EFrequencyRequestError(
            QStringLiteral("Invalid Frequency: %1 Hz. The requested frequency must be at "
                           "least 1 Hz.")
                .arg(Requested));
    TGeneratorDividers best;
    // With a positive time base, candidate 0 already has a smaller error than this, so best is
    // filled in on the first pass.
    int64_t bestError = std::numeric_limits<int32_t>::max();
    for (int candidate = 0; candidate < CandidateCount; ++candidate) {
        uint16_t config = 0;
        for (size_t i = 0; i < std::size(SearchChoices); ++i)
            if (candidate & (1 << i)) config |= SearchChoices[i];
        const bool main = config & GeneratorMainDividerEnabled;
        if (main && Require5050) config |= GeneratorSquarer;
        int64_t h = Prescale(TimeBase, config);
        // Halving before the main divider gives the same whole number as GeneratorFrequency's
        // halving after it, and lets the divisor be rounded for the halved clock.
        if (config & GeneratorSquarer) h /= 2;
        int64_t divisor = 1;
        if (main) {
            // Nearest, halves to even (the default rounding mode).
            divisor = int64_t(std::nearbyint(double(h) / Requested));
            // Also catches 0, which comes up when h is below half the request and would otherwise
            // divide by zero below.
            if (divisor <= 1) {
                divisor = 1;
                config &= ~GeneratorMainDividerEnabled; // the squarer stays
            }
        }
        const int64_t out = h / divisor;
        const int64_t error = std::abs(Requested - out);
        // The strict comparison keeps the earliest of equal candidates. For 3 Hz from 50 MHz
        // without the squarer, the main divider alone truncates to 2 Hz; adding the 25 and 9
        // prescalers gives 222,222 / 74,074 = 3.
        if (error < bestError) {
            bestError = error;
            best = {int32_t(divisor), int32_t(out), config};
        }
    }
    return best;
}

TGeneratorSetting SynthesizeFrequency(int32_t TimeBase, double Requested, bool Require5050,
                                      uint16_t CurrentConfig) {
    const double rounded = std::nearbyint(Requested);
    // The negated test also refuses NaN, and the range must be checked before the casts to int32_t
    // below.
    if (!(rounded >= 1) || rounded > std::numeric_limits<int32_t>::max())
        throw EFrequencyRequestError(
            QStringLiteral("Invalid Frequency: %1 Hz. The requested frequency must be "
                           "between 1 Hz and 2147483647 Hz.")
                .arg(Requested, 0, 'f', 3));
    const TGeneratorDividers dividers = FindDividers(TimeBase, int32_t(rounded), Require5050);
    TGeneratorSetting setting;
    setting.Requested = int32_t(rounded);
    setting.Actual = dividers.Actual;
    setting.DivisorRegister = uint32_t(dividers.Divisor) - 1;
    // Previous prescaler bits are dropped here; the three kept bits do not overlap the search's
    // bits.
    setting.Config =
        uint16_t((CurrentConfig & (GeneratorReset | GeneratorPause | GeneratorInverted)) | dividers.Config);
    return setting;
}

double FrequencyErrorPercent(double Actual, double Requested) {
    if (!(Requested > 0))
        throw EFrequencyRequestError(
            QStringLiteral("Invalid Frequency: %1 Hz. The requested frequency must be greater than 0.")
                .arg(Requested));
    return (Actual - Requested) / Requested * 100;
}

QString FrequencyErrorText(double ErrorPercent) {
    // Tested before rounding to three decimals, so 0.0006 is hidden and not shown as 0.001.
    if (std::fabs(ErrorPercent) < 0.001) return QString();
    return (ErrorPercent > 0 ? QStringLiteral("+") : QStringLiteral("-")) +
           QString::number(std::fabs(ErrorPercent), 'f', 3) + QStringLiteral("%");
}

} // namespace benchware
