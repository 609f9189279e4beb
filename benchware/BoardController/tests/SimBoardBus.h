// A simulated board of one kind in this process on stepped time: the JTAG library's
// channel code over the board chain, and its SPI lines clocking the board's SPI bus once
// the controller has routed them there, as the controller drivers reach them.
#pragma once

#include <memory>

#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "sim/SimTime.h"
#include "sim/TessaplexBoard.h"
#include "testing/SimChainChannel.h"

namespace board_test {

// A port that answers its SPI channel: the board's SPI bus.
class TSpiPort : public TNonRefCountedObject<IJtagPortStub> {
public:
    explicit TSpiPort(ISPIChannel* Spi)
        : FSpi(Spi) {}
    InterfacePtr<ISPIChannel> GetSPIChannel() override { return FSpi; }

private:
    ISPIChannel* FSpi;
};

struct TSimBoardBus {
    void OpenBoard(uint32_t ControllerIdCode) {
        Board = std::make_unique<sim::TTessaplexBoard>(ControllerIdCode);
        sim::AddBoardSpiDevices(*Board, Time);
        BoardChannel = std::make_unique<chainwarden_test::TSimChainChannel>(Board->BoardChain(), nullptr,
                                                                            QStringLiteral("Tessaplex"));
        SpiChannel = std::make_unique<chainwarden_test::TSimChainChannel>(Board->SpiBus(), BoardChannel.get(),
                                                                          QStringLiteral("SPI-Devices"));
        BoardChannel->ScanChain();
        BoardChannel->OpenChannel();
        BoardChannel->ForceToState(RUN_TEST_IDLE);
        Port = std::make_unique<TSpiPort>(SpiChannel.get());
    }
    void CloseBoard() {
        if (BoardChannel) BoardChannel->CloseChannel();
    }

    sim::TSimTime Time{sim::TSimTimeStart::Stepped};
    std::unique_ptr<sim::TTessaplexBoard> Board;
    std::unique_ptr<chainwarden_test::TSimChainChannel> BoardChannel;
    std::unique_ptr<chainwarden_test::TSimChainChannel> SpiChannel;
    std::unique_ptr<TSpiPort> Port;
};

} // namespace board_test
