/*
 * Models a digital I/O bank as one output latch and one set of simulated input pins per channel.
 * Create finds the bank in the Kinds table, and the constructor gives each channel's register the
 * bank's width. Scans then pass through CaptureRegister and UpdateRegister, while the pin methods
 * reach the same state from the simulation side and throw for a channel the bank lacks.
 */
#include "sim/SimDigitalIOBank.h"

#include <stdexcept>

#include <QString>

namespace sim {

const std::vector<TSimDigitalIOBank::TKind>& TSimDigitalIOBank::Kinds() {
    static const std::vector<TKind> kinds{
        {"IOB_1x16", 0x10064473, 1, 16}, {"IOB_2x16", 0x10065473, 2, 16}, {"IOB_4x16", 0x10066473, 4, 16},
        {"IOB_1x8", 0x10061473, 1, 8},   {"IOB_2x8", 0x10062473, 2, 8},   {"IOB_4x8", 0x10063473, 4, 8},
    };
    return kinds;
}

std::unique_ptr<TSimDigitalIOBank> TSimDigitalIOBank::Create(const std::string& name) {
    for (const TKind& kind : Kinds())
        if (QString::fromStdString(name).compare(QLatin1String(kind.Name), Qt::CaseInsensitive) == 0)
            return std::make_unique<TSimDigitalIOBank>(kind);
    throw std::invalid_argument("no digital I/O bank is named \"" + name + "\"");
}

TSimDigitalIOBank::TSimDigitalIOBank(const TKind& kind)
    : TSimSoftDevice(kind.Name, kind.Idcode)
    , FKind(kind)
    , FInputs(size_t(kind.ChannelCount), 0) {
    for (int k = 0; k < kind.ChannelCount; ++k)
        SetRegisterWidth(uint8_t(k), kind.ChannelWidth);
}

size_t TSimDigitalIOBank::Checked(int channel) const {
    if (channel < 0 || channel >= FKind.ChannelCount)
        throw std::out_of_range(FKind.Name + std::string(" has no channel ") + std::to_string(channel));
    return size_t(channel);
}

void TSimDigitalIOBank::SetInputPins(int channel, uint32_t value) {
    // Bits above the channel width are dropped: on an 8-bit bank 0x1FF is kept as 0xFF.
    FInputs[Checked(channel)] = value & ((1u << FKind.ChannelWidth) - 1);
}

uint32_t TSimDigitalIOBank::InputPins(int channel) const {
    return FInputs[Checked(channel)];
}

uint32_t TSimDigitalIOBank::OutputPins(int channel) const {
    return Register(uint8_t(Checked(channel)));
}

uint32_t TSimDigitalIOBank::CaptureRegister(uint8_t address) {
    if (address >= FKind.ChannelCount) return 0;
    // Loop-back replaces the pins for scans only; FInputs stays as it was set, so InputPins still
    // answers it and scans see it again once loop-back is off.
    return FLoopBack ? Register(address) : FInputs[address];
}

void TSimDigitalIOBank::UpdateRegister(uint8_t address, uint32_t value) {
    // Select bytes of registers the bank does not have reach nothing.
    if (address < FKind.ChannelCount) SetRegister(address, value);
}

} // namespace sim
