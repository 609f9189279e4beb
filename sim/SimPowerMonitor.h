// One of the power monitor's 12-channel converters (SPI addresses 17 and 18). Its chip
// select is the controller's selection: every selection starts a frame. A byte with bit 7
// set converts channel (byte >> 3) & 15; its answer is the 12-bit count, high byte first,
// in the two bytes that follow. With bit 0 set as well the converter answers twelve pairs:
// channels 0 to 10, then the temperature in eighths of a degree. 0x10 resets and 0x40 + n
// sets up the converter; 0x00 bytes only clock the answer out. A channel counts its input
// voltage against the 2.5 V reference (4096 counts), clamped to 0..4095.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>

#include "sim/SimSpiBus.h"

namespace sim {

class TSimPowerMonitor : public TSimSpiSlave {
public:
    static constexpr double ReferenceVolts = 2.5;

    TSimPowerMonitor();

    // The voltage at a converter input: fixed, or asked at every conversion (a script).
    void SetChannelVolts(int channel, double volts);
    void SetChannelSource(int channel, std::function<double()> volts);
    void SetTemperature(double celsius) { FTemperature = celsius; }
    uint16_t ChannelCount(int channel) const;
    uint16_t TemperatureCount() const;
    int ResetCount() const { return FResets; }
    uint8_t Setup() const { return FSetup; }
    int Conversions() const { return FConversions; }

    void Begin() override { FAnswer.clear(); }
    uint8_t Exchange(uint8_t in) override;
    bool FramedByController() const override { return true; }

private:
    void Queue(uint16_t count);

    std::array<std::function<double()>, 12> FSources;
    double FTemperature = 25.0;
    std::deque<uint8_t> FAnswer;
    int FResets = 0;
    uint8_t FSetup = 0;
    int FConversions = 0;
};

} // namespace sim
