#include "benchware/BoardController/RealTimeClock.h"

#include <QPainter>

#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "benchware/RealTimeClock/RealTimeClock_Arithmetic.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace benchware {

namespace {

constexpr uint8_t cClockAddress = 6;

// Body with the clock selected and its channel, released on every path.
template <class F> auto OnClock(TTessacommController& Controller, F&& Body) {
    TSpiSelection selection(Controller, cClockAddress);
    const InterfacePtr<ISPIChannel> spi = Controller.GetSPIChannel();
    if (!spi)
        throw EClockAccessError(
            QStringLiteral("The real time clock cannot be reached: the board has no SPI channel."));
    return Body(*spi);
}

// A date the clock's counters cannot hold is refused before anything is written.
void CheckYear(const QDateTime& Value, int32_t First, int32_t Last) {
    const int32_t year = Value.date().year();
    if (!Value.isValid() || year < First || year > Last)
        throw EClockDateError(QStringLiteral("The real time clock holds the years %1 to %2 only, not %3.")
                                  .arg(First)
                                  .arg(Last)
                                  .arg(Value.isValid() ? QString::number(year) : QStringLiteral("no date")));
}

// ---- The pin-driven clock ----

void ShiftOutByte(ISPIChannel& Spi, uint8_t B) {
    for (int bit = 7; bit >= 0; --bit) {
        Spi.SPI_SetDataPin(uint8_t((B >> bit) & 1));
        Spi.SPI_SetClockPin(1);
        Spi.SPI_SetClockPin(0);
    }
}

uint8_t ShiftInByte(ISPIChannel& Spi) {
    Spi.SPI_SetDataPin(0);
    uint8_t result = 0;
    for (int i = 0; i < 8; ++i) {
        Spi.SPI_SetClockPin(1);
        Spi.SPI_SetClockPin(0);
        result = uint8_t(result * 2 + (Spi.SPI_GetDataPin() & 1));
    }
    return result;
}

// Lines idle: select high, clock and data low.
void EndFrame(ISPIChannel& Spi) {
    Spi.SPI_SetSelectPin(1);
    Spi.SPI_SetClockPin(0);
    Spi.SPI_SetDataPin(0);
    Spi.SPI_BitDelay();
}

// ---- The byte-command clock ----

// One transfer: the select line pulsed low, high, low, the command, then the bytes of Data
// exchanged in place.
template <size_t N>
void Transfer(TTessacommController& Controller, uint8_t Command, std::array<uint8_t, N>& Data) {
    OnClock(Controller, [&](ISPIChannel& spi) {
        spi.SPI_SetSelectPin(0);
        spi.SPI_SetSelectPin(1);
        spi.SPI_SetSelectPin(0);
        spi.SPI_SendByte(Command);
        for (uint8_t& byte : Data)
            byte = spi.SPI_SendReceiveByte(byte);
        spi.SPI_SetSelectPin(1);
        return 0;
    });
}

} // namespace

uint8_t TRealTimeClockAbstract::ToBCD(int32_t Value) {
    return benchware::ToBCD(Value);
}

int32_t TRealTimeClockAbstract::FromBCD(uint8_t Bcd) {
    return benchware::FromBCD(Bcd);
}

uint8_t TRealTimeClockTP2::ReadRegister(uint8_t Register) {
    return OnClock(Controller(), [&](ISPIChannel& spi) {
        spi.SPI_SetSelectPin(1);
        spi.SPI_SetDataPin(0);
        spi.SPI_SetClockPin(0);
        spi.SPI_SetSelectPin(0);
        ShiftOutByte(spi, Register);
        const uint8_t value = ShiftInByte(spi);
        EndFrame(spi);
        return value;
    });
}

void TRealTimeClockTP2::WriteRegister(uint8_t Register, uint8_t Value) {
    OnClock(Controller(), [&](ISPIChannel& spi) {
        spi.SPI_SetSelectPin(1);
        spi.SPI_SetClockPin(0);
        spi.SPI_SetDataPin(0);
        spi.SPI_SetSelectPin(0);
        spi.SPI_BitDelay();
        ShiftOutByte(spi, uint8_t(Register | RtcTP2::WriteBit));
        ShiftOutByte(spi, Value);
        EndFrame(spi);
        return 0;
    });
}

void TRealTimeClockTP2::WriteControl(uint8_t Value) {
    WriteRegister(RtcTP2::Control, Value);
}

uint8_t TRealTimeClockTP2::ReadControl() {
    return ReadRegister(RtcTP2::Control);
}

uint8_t TRealTimeClockTP2::ReadStatus() {
    return ReadRegister(RtcTP2::Status);
}

void TRealTimeClockTP2::SetDateTime(const QDateTime& Value) {
    CheckYear(Value, 1900, 2099);
    // One selection around the seven writes, so the bus is routed once.
    TSpiSelection selection(Controller(), cClockAddress);
    for (const auto& [reg, value] : RtcTP2::DateTimeRegisters(Value))
        WriteRegister(reg, value);
}

bool TRealTimeClockTP2::GetDateTime(QDateTime& Value) {
    TSpiSelection selection(Controller(), cClockAddress);
    WriteRegister(RtcTP2::Control, RtcTP2::ReadControlValue);
    std::array<uint8_t, 7> registers{};
    const uint8_t order[] = {0, 1, 2, 3, 5, 6, 7};
    for (size_t i = 0; i < registers.size(); ++i)
        registers[i] = ReadRegister(order[i]);
    Value = RtcTP2::DecodeDateTime(registers);
    return true;
}

void TRealTimeClockTP3000::WriteControl(uint8_t Value) {
    std::array<uint8_t, 1> data{Value};
    Transfer(Controller(), Rtc3000::WriteControl, data);
}

void TRealTimeClockTP3000::WriteStatus(uint8_t Value) {
    std::array<uint8_t, 1> data{Value};
    Transfer(Controller(), Rtc3000::WriteStatus, data);
}

uint8_t TRealTimeClockTP3000::ReadControl() {
    std::array<uint8_t, 1> data{0};
    Transfer(Controller(), Rtc3000::ReadControl, data);
    return data[0];
}

uint8_t TRealTimeClockTP3000::ReadStatus() {
    std::array<uint8_t, 1> data{0};
    Transfer(Controller(), Rtc3000::ReadStatus, data);
    return data[0];
}

void TRealTimeClockTP3000::SetDateTime(const QDateTime& Value) {
    CheckYear(Value, 2000, 2099);
    std::array<uint8_t, 7> block = Rtc3000::EncodeBlock(Value);
    Transfer(Controller(), Rtc3000::WriteDateTime, block);
}

bool TRealTimeClockTP3000::GetDateTime(QDateTime& Value) {
    std::array<uint8_t, 7> block{};
    Transfer(Controller(), Rtc3000::ReadDateTime, block);
    const std::optional<QDateTime> value = Rtc3000::DecodeBlock(block);
    if (!value) {
        ShowError(
            QStringLiteral("Invalid date and time read from real time clock - the clock must be set first."));
        return false;
    }
    Value = *value;
    return true;
}

std::unique_ptr<TRealTimeClockAbstract> CreateRealTimeClock(TTessacommController& Controller) {
    if (Controller.IsTp3000()) return std::make_unique<TRealTimeClockTP3000>(Controller);
    return std::make_unique<TRealTimeClockTP2>(Controller);
}

void RotateBitmap180(QImage& Bitmap) {
    Bitmap = Bitmap.mirrored(true, true);
}

} // namespace benchware
