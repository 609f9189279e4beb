// Erasing and programming the in-system flash of an FPGA that alone reaches its flash over
// SPI. Over JTAG the FPGA first runs the SPI access core (System/<base name>_spi.cor), which
// bridges data-register scans to the flash's SPI port: each flash command is one scan under
// the core's user instruction, framed as the header "BAADF00D", the command and data bytes
// and four zero bits (hex digits, most significant first), and the scan's capture carries
// the flash's answer one clock behind its SPI bit.
//
// The geometry comes from the driver's device parameters "ISF_Sectors", "ISF_Blocks",
// "ISF_SectorsPerBitstream", "ISF_PagesPerSectors", "ISF_PagesPerBlocks",
// "ISF_BaseBlockAddr", "ISF_PageSize", "ISF_PageSizeP2Mode", "ISF_BasePageAddr" and
// "ISF_MaskMemSize" (the status register's density bits). Creating a controller only reads
// them: the FPGA's configuration is replaced by the core when an operation needs it, and
// the output panel says so. Erase and page program poll the flash's ready bit (status bit
// 7) for a bounded time, and every programmed page is read back and compared.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "rtl/idl/KorvoDeviceInterfaces.h"

class TInSystemFlashController {
public:
    static inline const QString Header = QStringLiteral("BAADF00D");
    // The longest an erase or a page program may keep the flash busy.
    static constexpr int cEraseTimeoutMS = 2000;
    static constexpr int cProgramTimeoutMS = 200;

    explicit TInSystemFlashController(IKorvoDriver* Driver);
    TInSystemFlashController(const TInSystemFlashController&) = delete;
    TInSystemFlashController& operator=(const TInSystemFlashController&) = delete;

    // Whether the device parameters describe a flash; without them every operation fails.
    bool Configured() const { return FConfigured; }

    bool EraseAll();
    bool EraseBlocks(int32_t StartAddress, int32_t BlockCount);
    // Writes the file's image from Offset (bytes) on: ".hex" and ELF files through the
    // program-image reader, ".bit" files from their FFFFFFFF sync run, any other file whole.
    // Message: what happened, for the caller to show.
    bool ProgramFile(const QString& FileName, int32_t Offset, QString& Message);

    // The geometry in use (PageSize only once a core has answered).
    int32_t PageSize() const { return FPageSize; }
    int32_t BlockSize() const { return FBlockSize; }
    int32_t BlocksPerSector() const { return FBlocksPerSector; }
    int32_t Sectors() const { return FSectors; }
    const QByteArray& Image() const { return FImage; }

    // Flash commands sent since the controller was made.
    int CommandCount() const { return FCommandCount; }

    // One command: the response's hex digits (empty without a channel).
    QString SendCommand(const QString& Command, const QString& Data);
    // Ready: status bit 7 set and the density bits (2 to 5) as the device gives them.
    static bool IsReadyStatus(uint8_t Status, uint8_t MaskMemSize) {
        return (Status & 0x3C) == MaskMemSize && (Status & 0x80);
    }
    // Status bit 0 clear: the standard page size, else the power-of-two one.
    static bool IsStandardPageStatus(uint8_t Status) { return (Status & 1) == 0; }
    // A chip address as the commands give it: its low 24 bits as six hex digits.
    static QString AddressText(int64_t Address);
    // The bytes of a page as hex digits, read through the core.
    QString ReadPage(int64_t Address);

private:
    bool ReadConfiguration();
    bool EnsureSPIAccessCore();
    bool DownloadSPIAccessCore();
    bool IsCoreReady();
    bool IsStandardPageSize();
    uint8_t ReadStatus();
    bool OpenSPIAccess();
    void CloseSPIAccess();
    // Polls the ready bit for up to TimeoutMS; false when the flash stays busy.
    bool WaitUntilReady(int TimeoutMS);
    QString ReadPageHead(int64_t Address, int Digits);
    QString ReadPageTail(int64_t Address, int Digits);
    // Programs one page and reads it back; Error says why it failed.
    bool WritePage(int64_t Address, const QString& PageDigits, QString& Error);
    bool LoadImage(const QString& FileName);
    // The page size the flash's mode selects; false (and the sizes left 0) without one.
    bool SelectPageSize();
    void Report(const QString& Text);

    InterfacePtr<IKorvoDriver> FDriver;
    int32_t FBlocks = 0;
    int32_t FSectorsPerBitstream = 0;
    int32_t FBlocksPerSector = 0;
    int32_t FBlockSize = 0;
    int32_t FPagesPerSector = 0;
    int32_t FPagesPerBlock = 0;
    int32_t FBaseBlockAddr = 0;
    int32_t FPageSize = 0;
    int32_t FPageSizeStandard = 0;
    int32_t FPageSizeP2Mode = 0;
    int32_t FBasePageAddr = 0;
    uint8_t FMaskMemSize = 0;
    QByteArray FImage;
    int32_t FSectors = 0;
    bool FConfigured = false;
    int FCommandCount = 0;
};
