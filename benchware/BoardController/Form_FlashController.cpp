/*
 * Builds the flash dialog's controls in code and turns the buttons into calls on one device
 * object, which the constructor creates for the given SPI address. Where a click depends on typed
 * input, that is checked first; then DeviceOrError supplies the device, the chip call runs under
 * the busy cursor, and a message reports the outcome. Erasing, blank checking and reading the
 * signature go through RunFlashAction, which turns an exception into an error message. Saving,
 * verifying and loading get a bool and a message text from the device instead. Showing the dialog
 * already reads the signature.
 */
#include "benchware/BoardController/Form_FlashController.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "benchware/BoardController/Form_FlashActions.h"
#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "benchware/BoardController/SpiFlash_Devices.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/plugin/processor/RT_AddressText.h"

namespace benchware {

namespace {

// HighestAddress is the last byte address, one less than the capacity: 0x1FFFF is 131071, and
// 131072 bytes of 8 bits are the 1M-Bit in the name.
struct TDeviceName {
    int32_t HighestAddress;
    const char* Name;
};

// Searched only for signatures with 0x1F above the low byte. All four addresses here also occur in
// cSerialNames, so the highest address alone cannot name a chip; the signature has to choose the
// table first.
const TDeviceName cInSystemNames[] = {
    {0x1FFFF, "XC3S50AN (1M-Bit Serial Flash RAM)"},
    {0x7FFFF, "XC3S400AN (4M-Bit Serial Flash RAM)"},
    {0xFFFFF, "XC3S700AN (8M-Bit Serial Flash RAM)"},
    {0x1FFFFF, "XC3S1400AN (16M-Bit Serial Flash RAM)"},
};
const TDeviceName cSerialNames[] = {
    {0x1FFFF, "M25P10 (1M-Bit Serial Flash RAM)"},   {0x3FFFF, "M25P20 (2M-Bit Serial Flash RAM)"},
    {0x7FFFF, "M25P40 (4M-Bit Serial Flash RAM)"},   {0xFFFFF, "M25P80 (8M-Bit Serial Flash RAM)"},
    {0x1FFFFF, "M25P16 (16M-Bit Serial Flash RAM)"}, {0x3FFFFF, "M25P32 (32M-Bit Serial Flash RAM)"},
};

// N is deduced from the array, so a row added to a table is searched without any other change. The
// match is exact: an address between two listed sizes, or a negative one, ends as Unknown.
template <size_t N> QString NameOf(const TDeviceName (&Names)[N], int32_t HighestAddress) {
    for (const TDeviceName& name : Names)
        if (name.HighestAddress == HighestAddress)
            return QStringLiteral("Device Found: ") + QLatin1String(name.Name);
    return QStringLiteral("Device Found: Unknown");
}

QLineEdit* MakeEdit(QWidget* Parent, const char* Name, const QString& Text = QString()) {
    auto* edit = new QLineEdit(Text, Parent);
    edit->setObjectName(QLatin1String(Name));
    return edit;
}

} // namespace

// The order of the tests matters: 0 and 255 mean no device even when the highest address would
// match a row. Dividing by 256 drops the low byte, so 0x1F25 gives 0x1F and the in-system table,
// while 0x13 gives 0 and falls through to the serial table.
QString FlashDeviceTypeText(int32_t Signature, int32_t HighestAddress) {
    if (Signature == 0 || Signature == 255) return QStringLiteral("No Device found");
    if (Signature / 256 == 0x1F) return NameOf(cInSystemNames, HighestAddress);
    return NameOf(cSerialNames, HighestAddress);
}

// An empty FDevice does not stop the dialog from being built; DeviceOrError reports it when an
// action needs the chip. The controller is kept by reference and has to outlive the dialog.
TTessacommControllerForm::TTessacommControllerForm(TTessacommController& Controller, int32_t FlashAddress,
                                                   QWidget* Owner)
    : TServerDialog(Owner)
    , FController(Controller)
    , FFlashAddress(FlashAddress)
    , FDevice(CreateFlashDevice(Controller, FlashAddress)) {
    setObjectName(QStringLiteral("TessacommControllerForm"));
    // Address 1 is the FPGA boot flash and any other address counts as embedded software.
    // Edit_FilenameButton2Click makes the same split for its file filters, so the two tests have
    // to change together.
    const QString kind =
        FlashAddress == 1 ? QStringLiteral("FPGA Boot") : QStringLiteral("Embedded Software");
    setWindowTitle(QStringLiteral("Flash RAM Controller For %1 - Tessaplex JTAG Address %2")
                       .arg(kind)
                       .arg(Controller.JTagIndex()));

    // Click is a member function pointer, so a handler whose signature no longer fits fails at
    // compile time. The OK button is made without this helper because it carries mrOk instead of a
    // handler.
    auto button = [this](QWidget* Parent, const char* Name, const char* Caption,
                         void (TTessacommControllerForm::*Click)()) {
        TXPBitBtn* b = CreateDialogButton(this, Parent, QLatin1String(Name), QLatin1String(Caption));
        connect(b, &QAbstractButton::clicked, this, Click);
        return b;
    };

    GroupBox_Download = new QGroupBox(QStringLiteral("Download"), this);
    GroupBox_Download->setObjectName(QStringLiteral("GroupBox_Download"));
    Label_MemoryAddress = new QLabel(QStringLiteral("Memory Address"), GroupBox_Download);
    Label_MemoryAddress->setObjectName(QStringLiteral("Label_MemoryAddress"));
    Label_FileName = new QLabel(QStringLiteral("File Name"), GroupBox_Download);
    Label_FileName->setObjectName(QStringLiteral("Label_FileName"));
    Edit_Filename = MakeEdit(GroupBox_Download, "Edit_Filename");
    Edit_Filename->setMinimumWidth(300);
    Edit_FilenameButton = new QToolButton(GroupBox_Download);
    Edit_FilenameButton->setObjectName(QStringLiteral("Edit_FilenameButton"));
    Edit_FilenameButton->setText(QStringLiteral("..."));
    connect(Edit_FilenameButton, &QToolButton::clicked, this,
            &TTessacommControllerForm::Edit_FilenameButton2Click);
    Edit_DownloadAddress = MakeEdit(GroupBox_Download, "Edit_DownloadAddress", QStringLiteral("0"));
    Button_SaveFileToFlash = button(GroupBox_Download, "Button_SaveFileToFlash", "&Save File To Flash",
                                    &TTessacommControllerForm::Button_SaveFileToFlashClick);
    Button_Verify = button(GroupBox_Download, "Button_Verify", "&Verify against File",
                           &TTessacommControllerForm::Button_VerifyClick);
    ButtonLoadFromFlash = button(GroupBox_Download, "ButtonLoadFromFlash", "&Load From Flash",
                                 &TTessacommControllerForm::ButtonLoadFromFlashClick);
    auto* download = new QGridLayout(GroupBox_Download);
    download->addWidget(Label_MemoryAddress, 0, 0);
    download->addWidget(Edit_DownloadAddress, 0, 1);
    download->addWidget(Label_FileName, 1, 0);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(Edit_Filename, 1);
    fileRow->addWidget(Edit_FilenameButton);
    download->addLayout(fileRow, 1, 1);
    auto* downloadButtons = new QHBoxLayout;
    downloadButtons->addWidget(Button_SaveFileToFlash);
    downloadButtons->addWidget(Button_Verify);
    downloadButtons->addWidget(ButtonLoadFromFlash);
    download->addLayout(downloadButtons, 2, 0, 1, 2);

    GroupBox_Erase = new QGroupBox(QStringLiteral("Erase"), this);
    GroupBox_Erase->setObjectName(QStringLiteral("GroupBox_Erase"));
    Edit_EraseAddress = MakeEdit(GroupBox_Erase, "Edit_EraseAddress", QStringLiteral("0"));
    Button_SectorErase = button(GroupBox_Erase, "Button_SectorErase", "E&rase Sector",
                                &TTessacommControllerForm::Button_SectorEraseClick);
    Button_BulkErase = button(GroupBox_Erase, "Button_BulkErase", "&Erase Entire Device",
                              &TTessacommControllerForm::Button_BulkEraseClick);
    Button_BlankCheck = button(GroupBox_Erase, "Button_BlankCheck", "&Blank Check",
                               &TTessacommControllerForm::Button_BlankCheckClick);
    auto* erase = new QHBoxLayout(GroupBox_Erase);
    erase->addWidget(Edit_EraseAddress);
    erase->addWidget(Button_SectorErase);
    erase->addWidget(Button_BulkErase);
    erase->addWidget(Button_BlankCheck);

    GroupBox_DeviceId = new QGroupBox(QStringLiteral("Device ID"), this);
    GroupBox_DeviceId->setObjectName(QStringLiteral("GroupBox_DeviceId"));
    Button_ReadElectronicSignature =
        button(GroupBox_DeviceId, "Button_ReadElectronicSignature", "Read Electronic Si&gnature",
               &TTessacommControllerForm::Button_ReadElectronicSignatureClick);
    Edit_Signature = MakeEdit(GroupBox_DeviceId, "Edit_Signature");
    Edit_Signature->setReadOnly(true);
    Edit_Signature->setMaximumWidth(80);
    Label_DeviceType = new QLabel(GroupBox_DeviceId);
    Label_DeviceType->setObjectName(QStringLiteral("Label_DeviceType"));
    auto* id = new QHBoxLayout(GroupBox_DeviceId);
    id->addWidget(Button_ReadElectronicSignature);
    id->addWidget(Edit_Signature);
    id->addWidget(Label_DeviceType, 1);

    auto* panelButtons = new QWidget(this);
    panelButtons->setObjectName(QStringLiteral("Panel_Buttons"));
    Button_OK =
        CreateDialogButton(this, panelButtons, QStringLiteral("Button_OK"), QStringLiteral("OK"), mrOk);
    Button_OK->setDefault(true);
    auto* bottom = new QHBoxLayout(panelButtons);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch();
    bottom->addWidget(Button_OK);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox_Download);
    layout->addWidget(GroupBox_Erase);
    layout->addWidget(GroupBox_DeviceId);
    layout->addWidget(panelButtons);
    Loaded();
}

// Defaulted here and not in the header, because unique_ptr needs the complete TAbstractFlashDevice
// to delete it and the header only declares that class.
TTessacommControllerForm::~TTessacommControllerForm() = default;

void TTessacommControllerForm::DoShow() {
    TServerDialog::DoShow();
    FormShow();
}

// FDevice keeps ownership, so callers must not delete the result. On nil they just return, since
// the user has already been told.
TAbstractFlashDevice* TTessacommControllerForm::DeviceOrError() {
    if (!FDevice)
        ShowError(QStringLiteral("This board has no flash memory at SPI address %1.").arg(FFlashAddress));
    return FDevice.get();
}

// Resets both addresses but leaves the file name, so a dialog shown again keeps its file and
// starts at address 0. The signature is read through the click handler, so a missing flash is
// reported as soon as the dialog shows.
void TTessacommControllerForm::FormShow() {
    Edit_DownloadAddress->setText(QStringLiteral("0"));
    Edit_EraseAddress->setText(QStringLiteral("0"));
    Button_ReadElectronicSignatureClick();
}

void TTessacommControllerForm::Button_ReadElectronicSignatureClick() {
    TAbstractFlashDevice* device = DeviceOrError();
    if (!device) return;
    RunFlashAction([&] {
        const int32_t signature = device->ReadElectronicSignature();
        // The 2 is a minimum width: 5 shows as $05 and 0x13 as $13, while a longer signature such
        // as 0x1F25 keeps all its digits.
        Edit_Signature->setText(QStringLiteral("$%1").arg(signature, 2, 16, QLatin1Char('0')).toUpper());
        Label_DeviceType->setText(FlashDeviceTypeText(signature, device->GetHighestAddress()));
    });
}

void TTessacommControllerForm::Button_SectorEraseClick() {
    int64_t address = 0;
    // The limit has to be tested on the 64-bit value, before the cast below. Without it
    // 0x100000000 would be cut to 0 and the erase would go to address 0 instead of being refused.
    if (!ParseAddressText(Edit_EraseAddress->text(), address) || address > INT32_MAX) {
        ShowError(QStringLiteral("Please enter a valid sector address"));
        return;
    }
    TAbstractFlashDevice* device = DeviceOrError();
    if (!device) return;
    // The success message depends on the answer of RunFlashAction, which has already shown any
    // failure. It repeats the address as typed, not the parsed number.
    if (RunFlashAction([&] { device->EraseSector(int32_t(address)); }))
        ShowInfo(QStringLiteral("Sector: %1 has been erased").arg(Edit_EraseAddress->text()));
}

void TTessacommControllerForm::Button_BulkEraseClick() {
    TAbstractFlashDevice* device = DeviceOrError();
    if (!device) return;
    if (RunFlashAction([&] { device->EraseEntireDevice(); }))
        ShowInfo(QStringLiteral("Flash Memory has been erased"));
}

// The limit passed on is that of int32_t, which makes the narrowing below lossless; it is not the
// size of the chip. Address is written only on success, so callers may use it only after true.
bool TTessacommControllerForm::CheckFileAndAddress(const QString& MissingFileMessage, int32_t& Address) {
    int64_t address = 0;
    if (!CheckDownloadInput(Edit_Filename->text(), Edit_DownloadAddress->text(), MissingFileMessage,
                            INT32_MAX, address))
        return false;
    Address = int32_t(address);
    return true;
}

void TTessacommControllerForm::Button_SaveFileToFlashClick() {
    int32_t address = 0;
    if (!CheckFileAndAddress(QStringLiteral("Please specify a download file"), address)) return;
    TAbstractFlashDevice* device = DeviceOrError();
    if (!device) return;
    QString message;
    bool done = false;
    {
        // The inner block ends the busy cursor before the result is shown; otherwise it would
        // still be active while the user reads the message.
        THourGlass busy;
        done = device->DownloadFile(Edit_Filename->text(), address, message);
    }
    // The device supplies the text for either outcome; the bool only decides whether it appears as
    // information or as an error.
    done ? ShowInfo(message) : ShowError(message);
}

void TTessacommControllerForm::Button_VerifyClick() {
    int32_t address = 0;
    if (!CheckFileAndAddress(QStringLiteral("Please specify a download file for Verification"), address))
        return;
    TAbstractFlashDevice* device = DeviceOrError();
    if (!device) return;
    QString message;
    bool same = false;
    {
        THourGlass busy;
        same = device->VerifyFile(Edit_Filename->text(), address, message);
    }
    same ? ShowInfo(message) : ShowError(message);
}

void TTessacommControllerForm::Button_BlankCheckClick() {
    TAbstractFlashDevice* device = DeviceOrError();
    if (!device) return;
    // Both results start at -1 and are filled in by the lambda through references, so the messages
    // below appear after RunFlashAction has ended the busy cursor.
    int32_t last = -1;
    int32_t blankTo = -1;
    if (!RunFlashAction([&] {
            last = device->GetHighestAddress();
            // A negative highest address means the size is unknown, so there is no range to check;
            // the test after the action reports that.
            if (last >= 0) blankTo = device->BlankCheck(last);
        }))
        return;
    if (last < 0) {
        ShowError(QStringLiteral("Unknown Memory Device"));
        return;
    }
    auto hex6 = [](int32_t Value) {
        return QStringLiteral("%1").arg(uint32_t(Value), 6, 16, QLatin1Char('0')).toUpper();
    };
    // A result below the last address means the chip is not blank throughout: 0x123 against
    // 0x1FFFF is shown as $000123 of $01FFFF. Otherwise the byte count is the last address plus
    // one, 131072 for 0x1FFFF, widened to 64 bits first so that the addition cannot overflow.
    if (blankTo < last)
        ShowInfo(QStringLiteral("Blank Check failed at Address $%1 of $%2").arg(hex6(blankTo), hex6(last)));
    else
        ShowInfo(QStringLiteral("Blank Check passed, %1 Bytes.").arg(int64_t(last) + 1));
}

// The file is the target here, so only an empty name is refused; CheckDownloadInput would insist
// that it already exists. The address edit is not used either: LoadToFile gets 0 whatever is typed
// there.
void TTessacommControllerForm::ButtonLoadFromFlashClick() {
    if (Edit_Filename->text().isEmpty()) {
        ShowError(QStringLiteral("Please specify a file to load the flash into"));
        return;
    }
    TAbstractFlashDevice* device = DeviceOrError();
    if (!device) return;
    QString message;
    bool done = false;
    {
        THourGlass busy;
        done = device->LoadToFile(Edit_Filename->text(), 0, message);
    }
    done ? ShowInfo(message) : ShowError(message);
}

void TTessacommControllerForm::Edit_FilenameButton2Click() {
    QString file;
    if (FFlashAddress == 1)
        file = RunOpenFileDialog(
            QStringLiteral("Choose FPGA Programming File For Download"),
            QStringLiteral("Altera FPGA files (*.rbf)|*.RBF|Xilinx FPGA files (*.bit)|*.BIT|"
                           "All files (*.*)|*.*"),
            2);
    else
        file = RunOpenFileDialog(QStringLiteral("Choose Embedded Software File For Download"),
                                 QStringLiteral("All files (*.*)|*.*"), 1);
    // An empty answer keeps the name that is already in the edit.
    if (!file.isEmpty()) Edit_Filename->setText(file);
}

} // namespace benchware
