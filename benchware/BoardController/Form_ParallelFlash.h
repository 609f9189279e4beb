// The TP2 board's 32 MB parallel flash (an AMD S29GL256N on the soft processor's memory
// bus): choose the 16 MB window of the processor's address space the flash lies in, read
// its signature, erase sectors or the whole chip, program a file, verify it and check
// sectors for blank. The flash operations belong to the processor driver, reached through
// IParallelFlashAccess.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "rtl/idl/BenchwareParallelFlash.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class TXPBitBtn;

namespace benchware {

// "0x" and the eight hex digits with "_" after the fourth: 0x0102_0000.
QString FormatFlashAddress(uint32_t Address);

class TTP2_FlashMemoryControllerForm : public TServerDialog {
public:
    static constexpr int32_t SectorCount = 128;
    static constexpr uint32_t SectorSize = 0x20000;

    TTP2_FlashMemoryControllerForm(IParallelFlashAccess& Driver, uint32_t Address, QWidget* Owner = nullptr);

    uint32_t GetBaseAddress() const;
    void FillSectorLists(uint32_t Base);

    void Button_ReadElectronicSignatureClick();
    void Button_SectorEraseClick();
    void Button_BulkEraseClick();
    void Button_SaveFileToFlashClick();
    void Button_VerifyClick();
    void Button_BlankCheckClick();
    void Edit_FilenameButtonClick();

    QComboBox* Edit_BaseMemoryAddress;
    QComboBox* Edit_FirstSector;
    QComboBox* Edit_LastSector;
    QLineEdit* Edit_Filename;
    QToolButton* Edit_FilenameButton;
    QLineEdit* Edit_DownloadAddress;
    QLineEdit* Edit_ManufacturerId;
    QLineEdit* Edit_DeviceId;
    TXPBitBtn* Button_ReadElectronicSignature;
    TXPBitBtn* Button_SectorErase;
    TXPBitBtn* Button_BulkErase;
    TXPBitBtn* Button_SaveFileToFlash;
    TXPBitBtn* Button_Verify;
    TXPBitBtn* Button_BlankCheck;
    TXPBitBtn* Button_OK;

private:
    // Reads the signature at the current base into the ID fields.
    void ValidateFlashDevice();
    // The chosen sectors; false after telling the user when none are chosen.
    bool ChosenSectors(int32_t& First, int32_t& Last);
    // The file and address checks of a download or verify; false after showing why.
    bool CheckFileAndAddress(const QString& MissingFileMessage, uint32_t& Address);

    IParallelFlashAccess& FDriver;
};

} // namespace benchware
