// The "Flash Memory Controller" dialog that the board panels open for one serial flash
// of the board: identifies the chip, erases a sector or the whole chip, writes a file into
// it and verifies it, checks that it is blank and reads it back into a file. The chip
// work is done by the flash device object at the dialog's SPI address.
#pragma once

#include <memory>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class TXPBitBtn;

namespace benchware {

class TAbstractFlashDevice;
class TTessacommController;

class TTessacommControllerForm : public TServerDialog {
public:
    TTessacommControllerForm(TTessacommController& Controller, int32_t FlashAddress,
                             QWidget* Owner = nullptr);
    ~TTessacommControllerForm() override;

    // The chip's device object; nil when the board has no flash at the address.
    TAbstractFlashDevice* FlashDevice() const { return FDevice.get(); }

    void FormShow();
    void Button_ReadElectronicSignatureClick();
    void Button_SectorEraseClick();
    void Button_BulkEraseClick();
    void Button_SaveFileToFlashClick();
    void Button_VerifyClick();
    void Button_BlankCheckClick();
    void ButtonLoadFromFlashClick();
    void Edit_FilenameButton2Click();

    QGroupBox* GroupBox_Download;
    QLabel* Label_MemoryAddress;
    QLabel* Label_FileName;
    QLineEdit* Edit_Filename;
    QToolButton* Edit_FilenameButton;
    QLineEdit* Edit_DownloadAddress;
    TXPBitBtn* Button_SaveFileToFlash;
    TXPBitBtn* Button_Verify;
    TXPBitBtn* ButtonLoadFromFlash;
    QGroupBox* GroupBox_Erase;
    QLineEdit* Edit_EraseAddress;
    TXPBitBtn* Button_SectorErase;
    TXPBitBtn* Button_BulkErase;
    TXPBitBtn* Button_BlankCheck;
    QGroupBox* GroupBox_DeviceId;
    TXPBitBtn* Button_ReadElectronicSignature;
    QLineEdit* Edit_Signature;
    QLabel* Label_DeviceType;
    TXPBitBtn* Button_OK;

protected:
    void DoShow() override;

private:
    // The device, or an error shown to the user and nil.
    TAbstractFlashDevice* DeviceOrError();
    // Checks the file and the address of a download or verify; false after showing why.
    bool CheckFileAndAddress(const QString& MissingFileMessage, int32_t& Address);

    TTessacommController& FController;
    int32_t FFlashAddress;
    std::unique_ptr<TAbstractFlashDevice> FDevice;
};

// The chip's type as the dialog names it, from its signature and highest address.
QString FlashDeviceTypeText(int32_t Signature, int32_t HighestAddress);

} // namespace benchware
