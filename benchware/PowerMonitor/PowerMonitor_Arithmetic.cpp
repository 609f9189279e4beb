/*
 * Turns converter counts into volts, amperes, degrees and watts without touching the hardware.
 * GetChannelADC and PowerMonitorConvert tell where and how to measure; the count that comes back
 * goes through RawToVolts and then VoltsToValue, and CalculatePower multiplies a current by its
 * rail's voltage. The functions keep no state.
 */
#include "benchware/PowerMonitor/PowerMonitor_Arithmetic.h"

#include <cmath>

namespace benchware {

uint8_t PowerMonitorConvert(int32_t Channel) {
    // The channel sits in bits 3 to 6: channel 1 gives 0x80 | 0x08 | 0x06 = 0x8E.
    return uint8_t(0x80 | (Channel >= 0 && Channel <= 11 ? Channel * 8 : 0) | 0x06);
}

bool GetChannelADC(int32_t ChannelIndex, TPowerMonitorChannel& Result) {
    if (ChannelIndex < 0 || ChannelIndex > 23) return false;
    Result = {uint8_t(ChannelIndex < 12 ? 17 : 18), ChannelIndex % 12};
    return true;
}

double RawToVolts(int32_t Raw, int32_t ChannelIndex) {
    // 4096 counts stand for 2.5 V; on channel 0 that becomes 2.5 / 20 = 0.125 V.
    const double v = Raw * 2.5 / 4096;
    switch (ChannelIndex) {
    case 7:
    case 8:
        return v;
    case 9:
    case 10:
        return v * 2;
    case 11:
        return v * 127 / 27;
    default:
        return v / 20;
    }
}

double VoltsToValue(int32_t ChannelIndex, double Volts) {
    const double value = IsVoltageChannel(ChannelIndex) ? Volts : Volts / 0.047;
    // Ties go to even, as the display rounds.
    return std::nearbyint(value * 1000) / 1000;
}

double RawToTemperature(int32_t Raw) {
    // Bit 11 is the sign: 0xFD6 becomes 0xFD6 - 0x1000 = -42, which is -5.25 degrees.
    const int32_t count = Raw & 0x800 ? (Raw & 0xFFF) - 0x1000 : Raw & 0xFFF;
    return count * 0.125;
}

int32_t PowerRail(int32_t ChannelIndex, bool Rail5ForChannel5, bool Rail5ForChannel6) {
    switch (ChannelIndex) {
    case 3:
    case 7:
    case 12:
    case 17:
        return 1;
    case 1:
    case 8:
    case 13:
    case 18:
        return 2;
    case 2:
    case 9:
    case 14:
    case 19:
        return 3;
    case 0:
    case 10:
    case 15:
    case 20:
    case 23:
        return 4;
    case 4:
    case 11:
    case 16:
    case 21:
    case 22:
        return 5;
    case 5:
        return Rail5ForChannel5 ? 5 : 4;
    case 6:
        return Rail5ForChannel6 ? 5 : 4;
    default:
        return 0;
    }
}

double CalculatePower(int32_t ChannelIndex, double Current, const double (&Voltages)[5],
                      bool Rail5ForChannel5, bool Rail5ForChannel6) {
    const int32_t rail = PowerRail(ChannelIndex, Rail5ForChannel5, Rail5ForChannel6);
    // Rail 0 is caught first, as it would index Voltages[-1].
    return rail == 0 ? 0 : Current * Voltages[rail - 1];
}

} // namespace benchware
