// The master side of the board's SPI bus for the simulator's tests: whole frames out and
// in, and the flash operations built from the drivers' frames. Two ways to the bus: bit by
// bit on a simulated board (the controller selected through its JTAG protocol), or
// through the JTAG library's SPI channel.
#pragma once

#include <QByteArray>
#include <QString>

#include "benchware/SpiFlash/SpiFlash_Arithmetic.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "sim/SimTime.h"
#include "sim/TessaplexBoard.h"
#include "sim/tests/SimTestDriver.h"

namespace sim_test {

class TSpiMaster {
public:
    virtual ~TSpiMaster() = default;
    // Routes the bus to a device (a new frame for devices the controller frames).
    virtual void Select(uint8_t address) = 0;
    // One chip-select frame: Out goes out, the bytes clocked in come back.
    virtual QByteArray Frame(const QByteArray& Out) = 0;
    // Bytes with the select line left as it is (for devices the controller frames).
    virtual QByteArray Exchange(const QByteArray& Out) = 0;
    // Milliseconds on the board's clock; each reading moves a stepped clock on by Step.
    virtual int64_t NowMs() = 0;

    uint8_t Status(uint8_t command) {
        return uint8_t(Frame(QByteArray(1, char(command)) + QByteArray(1, 0))[1]);
    }
};

// Bit by bit on a board the test holds; the time steps by one millisecond a reading.
class TBoardSpiMaster : public TSpiMaster {
public:
    TBoardSpiMaster(sim::TTessaplexBoard& board, sim::TSimTime& time)
        : FBoard(board)
        , FTime(time) {
        ResetToIdle(board.BoardChain());
    }
    void Select(uint8_t address) override {
        auto& chain = FBoard.BoardChain();
        Scan(chain, true, sim::BitsFromWord(sim::TSimBoardController::InstructionAddress, 4));
        Scan(chain, false, sim::BitsFromWord(0x81, 8));
        Scan(chain, true, sim::BitsFromWord(sim::TSimBoardController::InstructionData, 4));
        Scan(chain, false, sim::BitsFromWord((address & 0x1F) * 4 + 2, 8));
        FBoard.SelectedChain()->SetLines(false, true, false);
    }
    QByteArray Frame(const QByteArray& Out) override {
        sim::TSimChain& bus = *FBoard.SelectedChain();
        bus.SetLines(false, false, false);
        const QByteArray in = Exchange(Out);
        bus.SetLines(false, true, false);
        return in;
    }
    QByteArray Exchange(const QByteArray& Out) override {
        sim::TSimChain& bus = *FBoard.SelectedChain();
        QByteArray in;
        for (char byte : Out) {
            uint8_t value = 0;
            for (int bit = 7; bit >= 0; --bit)
                value = uint8_t((value << 1) | (bus.Clock(FSelect, (uint8_t(byte) >> bit) & 1) ? 1 : 0));
            in.append(char(value));
        }
        return in;
    }
    int64_t NowMs() override {
        FTime.Advance(1'000'000);
        return FTime.Now() / 1'000'000;
    }
    // The select line the exchanges leave as it is.
    bool FSelect = false;

private:
    sim::TTessaplexBoard& FBoard;
    sim::TSimTime& FTime;
};

// Through the JTAG library's SPI channel of a port; the board's clock steps by one
// millisecond a reading through the simulator module's time export.
class TChannelSpiMaster : public TSpiMaster {
public:
    using TAdvance = int32_t (*)(int64_t);
    TChannelSpiMaster(ISPIChannel& channel, uint8_t boardAddress, TAdvance advance)
        : FChannel(channel)
        , FBoardAddress(boardAddress)
        , FAdvance(advance) {}
    void Select(uint8_t address) override {
        FChannel.SPI_SelectDevice(FBoardAddress, address);
        FChannel.SPI_SetSelectPin(1);
    }
    QByteArray Frame(const QByteArray& Out) override {
        FChannel.SPI_SetSelectPin(0);
        const QByteArray in = Exchange(Out);
        FChannel.SPI_SetSelectPin(1);
        return in;
    }
    QByteArray Exchange(const QByteArray& Out) override {
        QByteArray buffer = Out;
        if (!buffer.isEmpty())
            FChannel.SPI_SendReceiveData(*reinterpret_cast<uint8_t*>(buffer.data()), int32_t(buffer.size()));
        return buffer;
    }
    int64_t NowMs() override {
        FAdvance(1'000'000);
        return ++FNowMs;
    }

private:
    ISPIChannel& FChannel;
    uint8_t FBoardAddress;
    TAdvance FAdvance;
    int64_t FNowMs = 0;
};

// Serial-flash operations from the drivers' frames, with bounded waits.
class TFlashOps {
public:
    TFlashOps(TSpiMaster& master, uint8_t address, bool inSystem)
        : FMaster(master)
        , FAddress(address)
        , FInSystem(inSystem) {}

    int32_t HighestAddress() {
        FMaster.Select(FAddress);
        if (FInSystem) {
            const QByteArray in = FMaster.Frame(QByteArray::fromRawData("\x9F\0\0", 3));
            return benchware::Spartan3AN::HighestAddress(uint8_t(in[1]) * 256 + uint8_t(in[2]));
        }
        return benchware::M25P::HighestAddress(uint8_t(FMaster.Frame(benchware::M25P::SignatureFrame())[4]));
    }
    int32_t PageSize() const {
        return FInSystem ? benchware::Spartan3AN::PageSize : benchware::M25P::PageSize;
    }

    void Wait(int64_t timeoutMs) {
        const uint8_t command = FInSystem ? benchware::Spartan3AN::StatusRead : benchware::M25P::ReadStatus;
        benchware::WaitFlashReady([&] { return FMaster.Status(command); },
                                  FInSystem ? benchware::Spartan3AN::Ready : benchware::M25P::Ready,
                                  timeoutMs, [&] { return FMaster.NowMs(); },
                                  QStringLiteral("SPI flash %1").arg(FAddress));
    }
    void WriteEnable() {
        if (!FInSystem) FMaster.Frame(QByteArray(1, char(benchware::M25P::WriteEnable)));
    }
    QByteArray Read(int32_t address, int32_t count) {
        FMaster.Select(FAddress);
        const uint32_t chip = FInSystem ? benchware::Spartan3AN::ChipAddress(address) : uint32_t(address);
        return FMaster.Frame(benchware::M25P::ReadFrame(int32_t(chip), count)).mid(5);
    }
    void Write(int32_t start, const QByteArray& data) {
        FMaster.Select(FAddress);
        for (const auto& page : benchware::SplitIntoPages(start, data.size(), PageSize())) {
            Wait(FInSystem ? 801 : benchware::M25P::WriteTimeoutMs);
            WriteEnable();
            const QByteArray bytes = data.mid(page.Offset, page.Count);
            if (FInSystem) {
                QByteArray frame(1, char(benchware::Spartan3AN::PageProgramBuffer2));
                const uint32_t chip = benchware::Spartan3AN::ChipAddress(int32_t(page.Address));
                frame.append(char(chip >> 16)).append(char(chip >> 8)).append(char(chip));
                FMaster.Frame(frame + bytes);
            } else {
                FMaster.Frame(benchware::M25P::PageProgramFrame(int32_t(page.Address), bytes));
            }
            Wait(FInSystem ? 800 : benchware::M25P::WriteTimeoutMs);
        }
    }
    void EraseSector(int32_t sectorOrAddress) {
        FMaster.Select(FAddress);
        WriteEnable();
        if (FInSystem) {
            QByteArray frame(1, char(benchware::Spartan3AN::SectorErase));
            const uint32_t chip = benchware::Spartan3AN::SectorAddress(sectorOrAddress);
            FMaster.Frame(frame.append(char(chip >> 16)).append(char(chip >> 8)).append(char(chip)));
            Wait(5500);
        } else {
            FMaster.Frame(benchware::M25P::SectorEraseFrame(sectorOrAddress));
            Wait(benchware::M25P::SectorEraseTimeoutMs);
        }
    }
    // The whole chip: a bulk erase, or every block of the in-system flash's real size.
    void EraseChip() {
        const int32_t highest = HighestAddress();
        FMaster.Select(FAddress);
        if (!FInSystem) {
            WriteEnable();
            FMaster.Frame(QByteArray(1, char(benchware::M25P::BulkErase)));
            Wait(benchware::M25P::BulkEraseTimeoutMs(highest));
            return;
        }
        for (int32_t block = 0; block < benchware::Spartan3AN::BlockCount(highest); ++block) {
            const uint32_t chip = benchware::Spartan3AN::BlockAddress(block);
            QByteArray frame(1, char(benchware::Spartan3AN::BlockErase));
            FMaster.Frame(frame.append(char(chip >> 16)).append(char(chip >> 8)).append(char(chip)));
            Wait(500);
        }
    }

private:
    TSpiMaster& FMaster;
    uint8_t FAddress;
    bool FInSystem;
};

} // namespace sim_test
