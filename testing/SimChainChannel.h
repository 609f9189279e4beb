// A channel bound straight to a simulated chain: the line primitives drive the
// simulator's TCK, TMS and TDI and sample its TDO, as a cable would.
#pragma once

#include "chainwarden/JTagObjects.h"
#include "sim/SimChain.h"

namespace chainwarden_test {

class TSimChainChannel : public chainwarden::TJTagChannel {
public:
    // BoardChannel: where board-controller register access goes; nil when this channel
    // is the board-controller chain itself.
    explicit TSimChainChannel(sim::TSimChain& Chain, TSimChainChannel* BoardChannel = nullptr,
                              QString Name = QStringLiteral("Hard-Devices"),
                              chainwarden::TJtagPort* Port = nullptr);

    void WriteControllerRegister(uint8_t Device, uint8_t Value) override;
    uint8_t ReadControllerRegister(uint8_t Device) override;
    void WriteLines() override;
    void SampleTDO() override;
    void BeginCapture() override;
    QString EndCapture() override;
    void OpenHardware() override;
    void CloseHardware() override;

    sim::TSimChain& Chain() { return FChain; }
    int HardwareOpens = 0;
    int HardwareCloses = 0;
    bool FailOpen = false;
    // Drops every bit after this many of a capture (negative: none), as a failing cable.
    int LoseCaptureAfter = -1;

private:
    TSimChainChannel& Board() { return FBoardChannel ? *FBoardChannel : *this; }

    sim::TSimChain& FChain;
    TSimChainChannel* FBoardChannel;
    bool FCapturing = false;
    uint8_t FLastTCK = 0;
    QString FCaptured; // oldest bit first while recording
};

} // namespace chainwarden_test
