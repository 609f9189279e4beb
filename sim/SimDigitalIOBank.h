// The fixed digital I/O banks on a soft-device chain: one to four channels of 8 or 16
// bits. Register k (select form of the soft device, k < channel count, channel width
// bits) reads channel k's input pins and drives its output pins when written.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/SimPins.h"
#include "sim/SimSoftDevice.h"

namespace sim {

class TSimDigitalIOBank : public TSimSoftDevice, public TSimPins {
public:
    struct TKind {
        const char* Name;
        uint32_t Idcode;
        int ChannelCount;
        int ChannelWidth;
    };
    // "IOB_1x16", "IOB_2x16", "IOB_4x16", "IOB_1x8", "IOB_2x8", "IOB_4x8".
    static const std::vector<TKind>& Kinds();
    // The bank of that name (any letter case); std::invalid_argument for another name.
    static std::unique_ptr<TSimDigitalIOBank> Create(const std::string& name);

    explicit TSimDigitalIOBank(const TKind& kind);

    int ChannelCount() const { return FKind.ChannelCount; }
    int ChannelWidth() const { return FKind.ChannelWidth; }

    int PinChannelCount() const override { return FKind.ChannelCount; }
    void SetInputPins(int channel, uint32_t value) override;
    uint32_t InputPins(int channel) const override;
    uint32_t OutputPins(int channel) const override;
    void SetLoopBack(bool on) override { FLoopBack = on; }

protected:
    uint32_t CaptureRegister(uint8_t address) override;
    void UpdateRegister(uint8_t address, uint32_t value) override;

private:
    size_t Checked(int channel) const;

    TKind FKind;
    std::vector<uint32_t> FInputs;
    bool FLoopBack = false;
};

} // namespace sim
