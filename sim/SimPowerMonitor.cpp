/*
 * Turns channel voltages and the temperature into 12-bit counts and queues them as bytes, which
 * each further exchange takes from the front until 0xFF marks an empty queue.
 */
#include "sim/SimPowerMonitor.h"

#include <algorithm>
#include <cmath>

namespace sim {

TSimPowerMonitor::TSimPowerMonitor() {
    for (auto& source : FSources)
        source = [] { return 0.0; };
}

void TSimPowerMonitor::SetChannelVolts(int channel, double volts) {
    FSources.at(size_t(channel)) = [volts] { return volts; };
}

void TSimPowerMonitor::SetChannelSource(int channel, std::function<double()> volts) {
    FSources.at(size_t(channel)) = std::move(volts);
}

uint16_t TSimPowerMonitor::ChannelCount(int channel) const {
    const double counts = std::round(FSources.at(size_t(channel))() / ReferenceVolts * 4096.0);
    // 2.5 V gives 4096, one more than twelve bits hold, so it reads 4095; 1.25 V reads 2048.
    return uint16_t(std::clamp(counts, 0.0, 4095.0));
}

// -1 degree is -8 eighths, masked to 0xFF8.
uint16_t TSimPowerMonitor::TemperatureCount() const {
    // Twelve bits, two's complement below 0 degrees.
    return uint16_t(int(std::lround(FTemperature * 8)) & 0xFFF);
}

void TSimPowerMonitor::Queue(uint16_t count) {
    FAnswer.push_back(uint8_t(count >> 8));
    FAnswer.push_back(uint8_t(count & 0xFF));
}

uint8_t TSimPowerMonitor::Exchange(uint8_t in) {
    if (in & 0x80) {
        // A new conversion drops what was left unread, so old and new counts never mix.
        FAnswer.clear();
        ++FConversions;
        if (in & 0x01) {
            for (int channel = 0; channel < 11; ++channel)
                Queue(ChannelCount(channel));
            Queue(TemperatureCount());
        } else {
            // 0x98 picks channel 3; numbers 12 to 15 fall back to 11, the last source.
            Queue(ChannelCount(std::min((in >> 3) & 15, 11)));
        }
    } else if (in & 0x40) {
        FSetup = in;
    } else if (in == 0x10) {
        ++FResets;
        FAnswer.clear();
    }
    if (FAnswer.empty()) return 0xFF;
    const uint8_t out = FAnswer.front();
    FAnswer.pop_front();
    return out;
}

} // namespace sim
