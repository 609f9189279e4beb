// The power monitor's arithmetic: which converter and channel measure a rail, the
// converter's command bytes, and counts to volts, amperes, degrees and watts. Channels
// 0-11 sit on the converter at SPI address 17, 12-23 on the one at 18; 7-11 measure
// voltages, the others currents through a 0.047 ohm resistor amplified 20 times.
#pragma once

#include <cstdint>

namespace benchware {

constexpr uint8_t PowerMonitorReset = 0x10;
constexpr uint8_t PowerMonitorSetupBits = 0x38;
inline uint8_t PowerMonitorSetup(uint8_t Bits) {
    return uint8_t(0x40 | Bits);
}
// Convert channel 0-11 (others convert channel 0); the answer is two bytes, high first.
uint8_t PowerMonitorConvert(int32_t Channel);
// Convert with the temperature: twelve pairs answer, the twelfth being the temperature.
constexpr uint8_t PowerMonitorConvertTemperature = 0x87;
constexpr int32_t PowerMonitorTemperaturePairs = 12;

struct TPowerMonitorChannel {
    uint8_t Device; // SPI address
    int32_t Channel;
};
// The converter and channel of a channel index 0-23; false for another index.
bool GetChannelADC(int32_t ChannelIndex, TPowerMonitorChannel& Result);
inline bool IsVoltageChannel(int32_t ChannelIndex) {
    return ChannelIndex >= 7 && ChannelIndex <= 11;
}
// The converter's voltage scaled back through the channel's divider or amplifier.
double RawToVolts(int32_t Raw, int32_t ChannelIndex);
// Amperes for a current channel, volts for a voltage channel, to the nearest 0.001.
double VoltsToValue(int32_t ChannelIndex, double Volts);
// Eighths of a degree, a 12-bit two's-complement count.
double RawToTemperature(int32_t Raw);
// The rail voltage (1 to 5) a channel's current is multiplied by; 0 for a channel without
// one. Channels 5 and 6 take rail 5 when their option is set, else rail 4.
int32_t PowerRail(int32_t ChannelIndex, bool Rail5ForChannel5, bool Rail5ForChannel6);
double CalculatePower(int32_t ChannelIndex, double Current, const double (&Voltages)[5],
                      bool Rail5ForChannel5, bool Rail5ForChannel6);

} // namespace benchware
