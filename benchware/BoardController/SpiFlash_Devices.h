// The serial flash chips on a board's SPI bus as driver objects: the M25P family and the
// in-system flash of the XN boards' FPGA. Each chip is reached through the board
// controller's SPI selection, which nests: every operation selects its chip and releases
// it on every path, so the controller keeps the SPI channel open only while one runs.
//
// The common transfers (download, verify, blank check, read-back) live in the base class
// and use the chip's own commands through its virtual operations. Failures are never
// reported as success: a chip that stays busy beyond its time-out raises
// EFlashTimeoutError, and a download counts as done only after it has been read back and
// compared.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace benchware {

class TTessacommController;

// Milliseconds for the flash waits and the pause between polls of a long erase. Live it
// is the steady clock; a test on a simulated board moves the board's time instead.
struct TBoardClock {
    std::function<int64_t()> NowMs;
    std::function<void(int32_t)> SleepMs;
    static TBoardClock Steady();
};

class TAbstractFlashDevice {
public:
    TAbstractFlashDevice(TTessacommController& Controller, int32_t DeviceAddress);
    virtual ~TAbstractFlashDevice() = default;
    TAbstractFlashDevice(const TAbstractFlashDevice&) = delete;
    TAbstractFlashDevice& operator=(const TAbstractFlashDevice&) = delete;

    int32_t DeviceAddress() const { return FDeviceAddress; }
    void SetClock(TBoardClock Clock) { FClock = std::move(Clock); }
    // Where the transfers show their progress: this callback, or the host's status bar
    // while none is set.
    void SetPercentCallback(const InterfacePtr<IPercentCallback>& Callback) { FPercentCallback = Callback; }
    // The address of the first byte that read back other than the file in the last
    // comparison of a download or verify; -1 when all matched.
    int64_t FirstMismatch() const { return FFirstMismatch; }
    // Progress of the running transfer, to the callback or the status bar.
    void ProgressBegin(const QString& Caption, int32_t Total);
    void ProgressBy(int32_t Count);
    void ProgressEnd();

    // Count bytes from a linear byte address into Buffer.
    virtual void ReadData(int32_t Address, int32_t Count, uint8_t* Buffer) = 0;
    // Programs Count bytes that lie within one page.
    virtual void WritePage(int32_t Address, int32_t Count, const uint8_t* Buffer) = 0;
    virtual void WakeUp() = 0;
    virtual int32_t PageSize() const = 0;
    // The identified chip's highest byte address, -1 when the chip is not recognised.
    virtual int32_t GetHighestAddress() = 0;
    virtual int32_t ReadElectronicSignature() = 0;
    virtual void EraseEntireDevice() = 0;
    // Erases the sector that holds the byte address Sector (M25P) or sector number Sector
    // (in-system flash).
    virtual void EraseSector(int32_t Sector) = 0;

    // Erases what the file will cover, programs it at StartAddress and compares it with the
    // chip; true (with the timing line in Message) only when every byte reads back right.
    bool DownloadFile(const QString& FileName, int32_t StartAddress, QString& Message);
    // Compares the file with the chip from StartAddress.
    bool VerifyFile(const QString& FileName, int32_t StartAddress, QString& Message);
    // Checks bytes 0..LastAddress for 0xFF: LastAddress when all are blank, else the address
    // just below the first byte that is not.
    int32_t BlankCheck(int32_t LastAddress);
    // The chip from StartAddress to its end into a binary file; false with the reason in
    // Message when the file cannot be written.
    bool LoadToFile(const QString& FileName, int32_t StartAddress, QString& Message);

protected:
    TTessacommController& Controller() { return FController; }
    // The SPI channel of the board while the chip is selected; raises when there is none.
    ISPIChannel& Channel();
    int32_t JTagIndex() const;
    int64_t NowMs() const { return FClock.NowMs(); }
    void SleepMs(int32_t Ms) const { FClock.SleepMs(Ms); }
    // The bytes a download erases before it programs them.
    virtual void EraseRange(int32_t StartAddress, int32_t Length) = 0;
    QString Where() const;
    // One frame that sends StatusCommand and reads status bytes until Ready, pausing PauseMs
    // before each read; a chip still busy after TimeoutMs raises EFlashTimeoutError.
    void PollStatus(uint8_t StatusCommand, bool (*Ready)(uint8_t), int32_t TimeoutMs, int32_t PauseMs,
                    bool Progress, const QString& What);
    // The same under a progress display captioned Caption.
    void PollWithProgress(uint8_t StatusCommand, bool (*Ready)(uint8_t), const QString& Caption,
                          int32_t TimeoutMs, int32_t PauseMs);

private:
    // The whole file as the bytes to program from its start: an image file with the
    // bytes it does not define as 0x00, any other file as it is. False with Message set
    // when the file is missing or cannot be loaded.
    bool LoadFileBytes(const QString& FileName, QByteArray& Bytes, QString& Message) const;
    int32_t CompareWithChip(const QByteArray& Bytes, int32_t StartAddress, const QString& Caption);

    TTessacommController& FController;
    int32_t FDeviceAddress;
    TBoardClock FClock;
    InterfacePtr<IPercentCallback> FPercentCallback;
    int64_t FFirstMismatch = -1;
};

// M25P10 to M25P32, 256-byte pages.
class TFlashMemory_M25PX0 : public TAbstractFlashDevice {
public:
    using TAbstractFlashDevice::TAbstractFlashDevice;
    void ReadData(int32_t Address, int32_t Count, uint8_t* Buffer) override;
    void WritePage(int32_t Address, int32_t Count, const uint8_t* Buffer) override;
    void WakeUp() override;
    int32_t PageSize() const override;
    int32_t GetHighestAddress() override;
    int32_t ReadElectronicSignature() override;
    void EraseEntireDevice() override;
    void EraseSector(int32_t Sector) override;

protected:
    void EraseRange(int32_t StartAddress, int32_t Length) override;

private:
    void WaitReady(int32_t TimeoutMs, const QString& What);
    void WriteEnable();
    void Command(uint8_t Byte);
};

// The in-system flash of a Spartan-3AN FPGA in its 264-byte page mode.
class TFlashMemory_Spartan3AN : public TAbstractFlashDevice {
public:
    using TAbstractFlashDevice::TAbstractFlashDevice;
    void ReadData(int32_t Address, int32_t Count, uint8_t* Buffer) override;
    void WritePage(int32_t Address, int32_t Count, const uint8_t* Buffer) override;
    void WakeUp() override {}
    int32_t PageSize() const override;
    int32_t GetHighestAddress() override;
    int32_t ReadElectronicSignature() override;
    void EraseEntireDevice() override;
    void EraseSector(int32_t Sector) override;
    void UnprotectAllSectors();
    bool IsBlockBlank(int32_t Block);
    void EraseBlock(int32_t Block);

protected:
    // Page programming erases the page itself.
    void EraseRange(int32_t, int32_t) override {}

private:
    void WaitReady(int32_t TimeoutMs, bool ShowProgress, const QString& What);
    void Frame(const QByteArray& Bytes);
};

// The flash device of the board's chip at an SPI address, as the controller's kind fits
// them (1 and 2 on every board; 21 and 22 on the update and manufacturing kinds); nil for
// an address without a flash.
std::unique_ptr<TAbstractFlashDevice> CreateFlashDevice(TTessacommController& Controller, int32_t Address);

} // namespace benchware
