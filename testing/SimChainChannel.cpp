#include "testing/SimChainChannel.h"

#include <algorithm>

namespace chainwarden_test {

TSimChainChannel::TSimChainChannel(sim::TSimChain& Chain, TSimChainChannel* BoardChannel, QString Name,
                                   chainwarden::TJtagPort* Port)
    : TJTagChannel(std::move(Name), Port)
    , FChain(Chain)
    , FBoardChannel(BoardChannel) {}

void TSimChainChannel::WriteControllerRegister(uint8_t Device, uint8_t Value) {
    Board().AccessControllerRegister(Device, Value, true);
}

uint8_t TSimChainChannel::ReadControllerRegister(uint8_t Device) {
    return Board().AccessControllerRegister(Device, 0, false);
}

void TSimChainChannel::WriteLines() {
    // TDO is recorded as it stands just before the rising edge.
    if (FCapturing && FTCK == 1 && FLastTCK == 0) {
        SampleTDO();
        if (LoseCaptureAfter < 0 || FCaptured.size() < LoseCaptureAfter)
            FCaptured += QChar(FTDO ? u'1' : u'0');
    }
    FChain.SetLines(FTCK != 0, FTMS != 0, FTDI != 0);
    FLastTCK = FTCK;
}

void TSimChainChannel::SampleTDO() {
    FTDO = FChain.Tdo() ? 1 : 0;
}

void TSimChainChannel::BeginCapture() {
    FCaptured.clear();
    FCapturing = true;
}

QString TSimChainChannel::EndCapture() {
    FCapturing = false;
    std::reverse(FCaptured.begin(), FCaptured.end()); // newest bit first
    return std::exchange(FCaptured, QString());
}

void TSimChainChannel::OpenHardware() {
    if (FailOpen) throw chainwarden::EJTagError(QStringLiteral("the simulated cable refuses to open"));
    ++HardwareOpens;
    FTCK = FTMS = FTDI = FTDO = 0;
}

void TSimChainChannel::CloseHardware() {
    ++HardwareCloses;
}

} // namespace chainwarden_test
