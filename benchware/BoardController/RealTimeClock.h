// The board's real-time clock at SPI address 6, reached through the board controller.
// The TP1, TP2 and custom boards carry a clock driven pin by pin (a register file); the
// 3000 boards one that takes byte commands (a date-and-time block).
#pragma once

#include <cstdint>
#include <memory>

#include <QDateTime>
#include <QImage>

#include "platform/Exception.h"

namespace benchware {

class TTessacommController;

// The clock cannot be reached: the board has no SPI channel.
RACKMERE_DECLARE_EXCEPTION(EClockAccessError, Exception)

class TRealTimeClockAbstract {
public:
    // The controller owns the clock and outlives it.
    explicit TRealTimeClockAbstract(TTessacommController& Controller)
        : FController(Controller) {}
    virtual ~TRealTimeClockAbstract() = default;
    TRealTimeClockAbstract(const TRealTimeClockAbstract&) = delete;
    TRealTimeClockAbstract& operator=(const TRealTimeClockAbstract&) = delete;

    virtual void WriteControl(uint8_t Value) = 0;
    virtual void WriteStatus(uint8_t Value) = 0;
    virtual uint8_t ReadControl() = 0;
    virtual uint8_t ReadStatus() = 0;
    virtual void SetDateTime(const QDateTime& Value) = 0;
    // False, with Value left as it was, when the clock holds no date (a clock never set).
    virtual bool GetDateTime(QDateTime& Value) = 0;

    static uint8_t ToBCD(int32_t Value);
    static int32_t FromBCD(uint8_t Bcd);

protected:
    TTessacommController& Controller() { return FController; }

private:
    TTessacommController& FController;
};

class TRealTimeClockTP2 : public TRealTimeClockAbstract {
public:
    using TRealTimeClockAbstract::TRealTimeClockAbstract;
    void WriteControl(uint8_t Value) override;
    void WriteStatus(uint8_t) override {} // the status register is read-only
    uint8_t ReadControl() override;
    uint8_t ReadStatus() override;
    void SetDateTime(const QDateTime& Value) override;
    // Registers that form no date raise EClockDateError.
    bool GetDateTime(QDateTime& Value) override;

    uint8_t ReadRegister(uint8_t Register);
    void WriteRegister(uint8_t Register, uint8_t Value);
};

class TRealTimeClockTP3000 : public TRealTimeClockAbstract {
public:
    using TRealTimeClockAbstract::TRealTimeClockAbstract;
    void WriteControl(uint8_t Value) override;
    void WriteStatus(uint8_t Value) override;
    uint8_t ReadControl() override;
    uint8_t ReadStatus() override;
    void SetDateTime(const QDateTime& Value) override;
    // A block that forms no date shows the user that the clock must be set first.
    bool GetDateTime(QDateTime& Value) override;
};

// The clock of a board kind: the byte-command clock on the 3000 kinds.
std::unique_ptr<TRealTimeClockAbstract> CreateRealTimeClock(TTessacommController& Controller);

// The picture turned by 180 degrees, same size.
void RotateBitmap180(QImage& Bitmap);

} // namespace benchware
