/*
 * Keeps calendar counters that advance only when someone looks: Catch works out how much board
 * time has passed and carries it through the fields. Two SPI front ends share that calendar. The
 * TP2 one catches up at every register access, while the TP3000 one does so once per frame, in
 * Begin. Both count the bytes of a frame, so Begin must run before the first Exchange of each
 * frame.
 */
#include "sim/SimRealTimeClock.h"

#include "sim/SimTime.h"

namespace sim {

namespace {
constexpr int64_t NanosecondsPerHundredth = 10'000'000;
} // namespace

// 59 becomes 0x59; meant for 0 to 99, as the tens must fit in four bits.
uint8_t SimToBcd(int value) {
    return uint8_t(((value / 10) << 4) | (value % 10));
}

int SimFromBcd(uint8_t bcd) {
    return (bcd >> 4) * 10 + (bcd & 0x0F);
}

TSimCalendar::TSimCalendar(const TSimTime& time)
    : FTime(time)
    , FLast(time.Now()) {}

void TSimCalendar::RestartDivider() {
    FLast = FTime.Now();
}

int TSimCalendar::DaysInMonth() const {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month not yet set, such as 0, gets 31 days and must not index the table.
    if (Month < 1 || Month > 12) return 31;
    // 1900 was no leap year, 2000 was.
    const bool leap = Year % 4 == 0 && (Year != 0 || Century2000);
    return Month == 2 && leap ? 29 : days[Month - 1];
}

// Adds the elapsed hundredths to the lowest field and passes each quotient upward. From 59 s and
// 99 hundredths, 2 steps make 101: hundredths become 1, seconds reach 60 and read 0, and the
// minute goes up by one.
void TSimCalendar::Catch() {
    const int64_t now = FTime.Now();
    const int64_t steps = (now - FLast) / NanosecondsPerHundredth;
    // Moves on by whole steps only, so the rest of a hundredth counts at the next call instead of
    // being lost.
    FLast += steps * NanosecondsPerHundredth;
    int64_t total = Hundredths + steps;
    Hundredths = int(total % 100);
    total = Second + total / 100;
    Second = int(total % 60);
    total = Minute + total / 60;
    Minute = int(total % 60);
    total = Hour + total / 60;
    Hour = int(total % 24);
    for (int64_t days = total / 24; days > 0; --days) {
        // 7 wraps to 1, and an unset 0 also becomes 1.
        DayOfWeek = DayOfWeek % 7 + 1;
        // The length is that of the month being left, since Month moves on only afterwards.
        if (++Day <= DaysInMonth()) continue;
        Day = 1;
        if (++Month <= 12) continue;
        Month = 1;
        if (++Year < 100) continue;
        Year = 0;
        Century2000 = !Century2000;
    }
}

// ---------------------------------------------------------------------------------------

TSimRealTimeClockTP2::TSimRealTimeClockTP2(const TSimTime& time)
    : FCalendar(time) {}

uint8_t TSimRealTimeClockTP2::Register(int index) {
    FCalendar.Catch();
    const TSimCalendar& c = FCalendar;
    switch (index) {
    case 0:
        return SimToBcd(c.Hundredths);
    case 1:
        return SimToBcd(c.Second);
    case 2:
        return SimToBcd(c.Minute);
    case 3:
        return SimToBcd(c.Hour);
    case 4:
        return uint8_t(c.DayOfWeek);
    case 5:
        return SimToBcd(c.Day);
    case 6:
        // December 2024 reads 0x92: BCD 0x12 with the century in bit 7.
        return uint8_t(SimToBcd(c.Month) | (c.Century2000 ? 0x80 : 0));
    case 7:
        return SimToBcd(c.Year);
    default:
        return FStore[size_t(index) & 15];
    }
}

void TSimRealTimeClockTP2::SetRegister(int index, uint8_t value) {
    // Time passed so far is carried with the old values first; otherwise it would be added to the
    // newly written field.
    FCalendar.Catch();
    TSimCalendar& c = FCalendar;
    switch (index) {
    case 0:
        c.Hundredths = SimFromBcd(value);
        c.RestartDivider();
        break;
    case 1:
        c.Second = SimFromBcd(value & 0x7F);
        break;
    case 2:
        c.Minute = SimFromBcd(value & 0x7F);
        break;
    case 3:
        c.Hour = SimFromBcd(value & 0x3F);
        break;
    case 4:
        c.DayOfWeek = value & 7;
        break;
    case 5:
        c.Day = SimFromBcd(value & 0x3F);
        break;
    case 6:
        c.Month = SimFromBcd(value & 0x1F);
        c.Century2000 = value & 0x80;
        break;
    case 7:
        c.Year = SimFromBcd(value);
        break;
    default:
        FStore[size_t(index) & 15] = value;
        break;
    }
}

void TSimRealTimeClockTP2::Begin() {
    FCount = 0;
}

// The call that takes a read's register number already returns that register, and each later call
// returns the next, wrapping from 15 to 0. In a write, the data bytes start with the second call.
uint8_t TSimRealTimeClockTP2::Exchange(uint8_t in) {
    if (FCount++ == 0) {
        FWrite = in & 0x80;
        FRegister = in & 0x0F;
    } else if (FWrite) {
        SetRegister(FRegister, in);
        FRegister = (FRegister + 1) & 15;
        return 0xFF;
    }
    if (FWrite) return 0xFF;
    const uint8_t value = Register(FRegister);
    FRegister = (FRegister + 1) & 15;
    return value;
}

// ---------------------------------------------------------------------------------------

TSimRealTimeClockTP3000::TSimRealTimeClockTP3000(const TSimTime& time)
    : FCalendar(time) {
    // Years count from 2000, and year 0 is a leap year only with this flag set.
    FCalendar.Century2000 = true;
}

uint8_t TSimRealTimeClockTP3000::BlockByte(int index) {
    const TSimCalendar& c = FCalendar;
    const int fields[7] = {c.Second, c.Minute, c.Hour, c.Day, c.DayOfWeek, c.Month, c.Year};
    return index < 7 ? SimToBcd(fields[index]) : 0xFF;
}

// Relies on Begin having caught up the calendar, as it does not do so itself.
void TSimRealTimeClockTP3000::SetBlockByte(int index, uint8_t value) {
    TSimCalendar& c = FCalendar;
    int* fields[7] = {&c.Second, &c.Minute, &c.Hour, &c.Day, &c.DayOfWeek, &c.Month, &c.Year};
    if (index >= 7) return;
    *fields[index] = SimFromBcd(index < 2 ? value & 0x7F : value);
    // Writing the seconds starts a full new second.
    if (index == 0) {
        c.Hundredths = 0;
        c.RestartDivider();
    }
}

void TSimRealTimeClockTP3000::Begin() {
    FCommand = -1;
    FCount = 0;
    FCalendar.Catch(); // the block is read as one snapshot
}

uint8_t TSimRealTimeClockTP3000::Exchange(uint8_t in) {
    // Reads answer from the command byte on, so byte n returns field n; writes carry their first
    // data in byte 1, hence the n - 1 below.
    const int n = FCount++;
    if (n == 0) FCommand = in;
    switch (FCommand) {
    case 0x92:
        return BlockByte(n);
    case 0x90:
        return n == 0 ? FControl : 0xFF;
    case 0x91:
        return n == 0 ? FStatus : 0xFF;
    case 0x12:
        if (n > 0) SetBlockByte(n - 1, in);
        return 0xFF;
    case 0x10:
        if (n == 1) FControl = in;
        return 0xFF;
    case 0x11:
        if (n == 1) FStatus = in;
        return 0xFF;
    default:
        return 0xFF;
    }
}

} // namespace sim
