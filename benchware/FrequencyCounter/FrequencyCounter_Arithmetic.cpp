/*
 * Works out gate dividers and control bytes without touching the instrument, so callers read and
 * write the registers themselves. Bad periods, frequencies and time bases are refused by exception
 * before any result exists.
 */
#include "benchware/FrequencyCounter/FrequencyCounter_Arithmetic.h"

#include <cmath>
#include <limits>

namespace benchware {

double GateFrequencyFromPeriod(double Seconds) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(Seconds > 0))
        throw EGatingPeriodError(
            QStringLiteral("Invalid Gating Period: %1 seconds. The gating period must be "
                           "greater than 0.")
                .arg(Seconds));
    return 1 / Seconds;
}

TCounterGate CalculateCounterGate(double TimeBase, double GateFrequency) {
    // Infinity passes the first test and would give a quotient of 0, hence the second one.
    if (!(GateFrequency > 0) || std::isinf(GateFrequency))
        throw EGatingPeriodError(
            QStringLiteral("Invalid Gate Frequency: %1 Hz. The gate frequency must be greater than 0.")
                .arg(GateFrequency));
    if (!(TimeBase > 0) || std::isinf(TimeBase))
        throw EGatingPeriodError(
            QStringLiteral("Invalid Time Base: %1 Hz. The time-base frequency must be greater than 0.")
                .arg(TimeBase));
    // The default rounding mode rounds halves to even.
    const double rounded = std::nearbyint(TimeBase / GateFrequency / 2);
    // The limit is applied before the cast, since converting a double too large for uint32_t is
    // undefined.
    constexpr double longest = std::numeric_limits<uint32_t>::max();
    TCounterGate gate;
    gate.Divider = rounded < 1         ? 1u
                   : rounded > longest ? std::numeric_limits<uint32_t>::max()
                                       : uint32_t(rounded);
    // Cannot wrap, because the divider is at least 1.
    gate.RegisterValue = gate.Divider - 1;
    // With a 10 Hz time base and a 2 Hz request, 2.5 rounds to 2 and the gate really runs at 2.5
    // Hz.
    gate.ActualGateFrequency = TimeBase / gate.Divider / 2;
    return gate;
}

uint8_t CounterChannelBit(int Channel, uint8_t Bit) {
    return uint8_t(Channel == 0 ? Bit : Bit << 4);
}

uint8_t CounterConfigWithMode(uint8_t Config, int Channel, uint8_t Mode) {
    const uint8_t bit = CounterChannelBit(Channel, CounterCountMode);
    return Mode == CounterModeCount ? Config | bit : Config & ~bit;
}

uint8_t CounterConfigWithPaused(uint8_t Config, int Channel, bool Paused) {
    const uint8_t bit = CounterChannelBit(Channel, CounterPaused);
    return Paused ? Config | bit : Config & ~bit;
}

uint8_t CounterConfigWithEdgeToggled(uint8_t Config, int Channel) {
    return Config ^ CounterChannelBit(Channel, CounterEdgePolarity);
}

TCounterResetPulse CounterResetPulse(uint8_t Config, int Channel) {
    // Pause is set in both bytes, even if the channel was running.
    const uint8_t paused = Config | CounterChannelBit(Channel, CounterPaused);
    return {uint8_t(paused | CounterChannelBit(Channel, CounterReset)), paused};
}

} // namespace benchware
