// The boards' real-time clocks at SPI address 6, counting on the board's clock.
//
// TSimRealTimeClockTP2 (the clock of the TP1, TP2 and custom boards): a register file
// reached bit by bit; the first byte of a frame is a register number, with bit 7 set for
// a write; the bytes after it are written to, or read from, that register and the ones
// after it. Answer bits go out on the rising clock edge. Registers: 0 hundredths,
// 1 seconds, 2 minutes, 3 hours (24-hour), 4 day of the week, 5 day, 6 month with bit 7
// set for the years 2000-2099, 7 year in the century, all BCD; 13 control, 14 status;
// the others hold what is written.
//
// TSimRealTimeClockTP3000: byte commands, the answer of each byte going out before the
// next one's first clock. 0x12 writes and 0x92 reads the date-and-time block (seconds,
// minutes, hours, day, day of the week 1-7, month, year - 2000, BCD); 0x10 and 0x11 write,
// 0x90 and 0x91 read, the control and status registers. A clock that was never set reads
// a block of zeros.
#pragma once

#include <array>
#include <cstdint>

#include "sim/SimSpiBus.h"

namespace sim {

class TSimTime;

// Calendar counters as a clock chip keeps them: a field may hold a value no date has
// (while it is set one register at a time, or before it is set at all); the counters
// then run on without a calendar check, days counting to 31.
class TSimCalendar {
public:
    explicit TSimCalendar(const TSimTime& time);

    // Brings the counters to the board's present time.
    void Catch();
    int Hundredths = 0, Second = 0, Minute = 0, Hour = 0, Day = 0, DayOfWeek = 0, Month = 0, Year = 0;
    bool Century2000 = false;
    // The sub-hundredth part restarts, as the chip's divider does when its seconds are set.
    void RestartDivider();

private:
    int DaysInMonth() const;

    const TSimTime& FTime;
    int64_t FLast;
};

uint8_t SimToBcd(int value);
int SimFromBcd(uint8_t bcd);

class TSimRealTimeClockTP2 : public TSimSpiSlave {
public:
    explicit TSimRealTimeClockTP2(const TSimTime& time);

    TSimCalendar& Calendar() { return FCalendar; }
    uint8_t Register(int index);

    void Begin() override;
    uint8_t Exchange(uint8_t in) override;
    bool OutputOnRisingEdge() const override { return true; }

private:
    void SetRegister(int index, uint8_t value);

    TSimCalendar FCalendar;
    std::array<uint8_t, 16> FStore{};
    int FCount = 0;
    int FRegister = 0;
    bool FWrite = false;
};

class TSimRealTimeClockTP3000 : public TSimSpiSlave {
public:
    explicit TSimRealTimeClockTP3000(const TSimTime& time);

    TSimCalendar& Calendar() { return FCalendar; }
    uint8_t Control() const { return FControl; }
    uint8_t StatusRegister() const { return FStatus; }

    void Begin() override;
    uint8_t Exchange(uint8_t in) override;

private:
    uint8_t BlockByte(int index);
    void SetBlockByte(int index, uint8_t value);

    TSimCalendar FCalendar;
    uint8_t FControl = 0;
    uint8_t FStatus = 0;
    int FCommand = -1;
    int FCount = 0;
};

} // namespace sim
