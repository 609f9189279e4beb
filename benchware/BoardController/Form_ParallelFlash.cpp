/*
 * Builds the dialog for one parallel flash and turns each button click into calls on FDriver. The
 * constructor creates the controls, fills the address and sector lists and presets them from the
 * address it is given. Each click handler checks its input first, then does its device work inside
 * RunFlashAction, beginning with a signature read at the chosen base address. Results are counted
 * in locals outside the action and reported only when RunFlashAction returns true. The combo box
 * indexes are the data: the base list's index is the top address byte, a sector list's index is
 * the sector number.
 */
#include "benchware/BoardController/Form_ParallelFlash.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "benchware/BoardController/Form_FlashActions.h"
#include "platform/WholeFile.h"
#include "rtl/controls/buttons/WinXPButtons.h"

namespace benchware {

namespace {

// Pads with zeros to Digits but never cuts a longer value: Hex(0x1F, 4) gives "001F". Callers put
// "0x" in front of the result, outside this function, because toUpper would turn the x into a
// capital.
QString Hex(uint32_t Value, int Digits) {
    return QStringLiteral("%1").arg(Value, Digits, 16, QLatin1Char('0')).toUpper();
}

// Hands the widget back with its own type, so one expression can create it, name it and assign it
// to a typed field.
template <class T> T* Named(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

} // namespace

// Splits the address into two 16-bit halves, each padded on its own: 0x01FFFFFF becomes 01FF and
// FFFF, shown as 0x01FF_FFFF.
QString FormatFlashAddress(uint32_t Address) {
    return QStringLiteral("0x%1_%2").arg(Hex(Address >> 16, 4), Hex(Address & 0xFFFF, 4));
}

// Address sets both the window and the download field. The lists are filled only after every
// control exists, and Loaded comes last.
TTP2_FlashMemoryControllerForm::TTP2_FlashMemoryControllerForm(IParallelFlashAccess& Driver, uint32_t Address,
                                                               QWidget* Owner)
    : TServerDialog(Owner)
    , FDriver(Driver) {
    setObjectName(QStringLiteral("TP2_FlashMemoryControllerForm"));
    setWindowTitle(QStringLiteral("TP2 Flash Memory Controller For AMD S29GL256N"));
    // Makes a button inside its group box but connects the click to this form, so every handler
    // passed in must be a member without parameters.
    auto button = [this](QWidget* Parent, const char* Name, const char* Caption,
                         void (TTP2_FlashMemoryControllerForm::*Click)()) {
        TXPBitBtn* b = CreateDialogButton(this, Parent, QLatin1String(Name), QLatin1String(Caption));
        connect(b, &QAbstractButton::clicked, this, Click);
        return b;
    };

    auto* device = Named(new QGroupBox(QStringLiteral("Device"), this), "GroupBox_Device");
    Edit_BaseMemoryAddress = Named(new QComboBox(device), "Edit_BaseMemoryAddress");
    Button_ReadElectronicSignature =
        button(device, "Button_ReadElectronicSignature", "Read Electronic Si&gnature",
               &TTP2_FlashMemoryControllerForm::Button_ReadElectronicSignatureClick);
    Edit_ManufacturerId = Named(new QLineEdit(device), "Edit_ManufacturerId");
    Edit_DeviceId = Named(new QLineEdit(device), "Edit_DeviceId");
    // Output only: ValidateFlashDevice writes these two fields.
    for (QLineEdit* edit : {Edit_ManufacturerId, Edit_DeviceId}) {
        edit->setReadOnly(true);
        edit->setMaximumWidth(80);
    }
    auto* deviceLayout = new QGridLayout(device);
    deviceLayout->addWidget(new QLabel(QStringLiteral("Flash Memory Device Address"), device), 0, 0);
    deviceLayout->addWidget(Edit_BaseMemoryAddress, 0, 1, 1, 3);
    deviceLayout->addWidget(Button_ReadElectronicSignature, 1, 0);
    deviceLayout->addWidget(new QLabel(QStringLiteral("Manufacturer ID"), device), 1, 1);
    deviceLayout->addWidget(Edit_ManufacturerId, 1, 2);
    deviceLayout->addWidget(new QLabel(QStringLiteral("Device ID"), device), 2, 1);
    deviceLayout->addWidget(Edit_DeviceId, 2, 2);

    auto* erase = Named(new QGroupBox(QStringLiteral("Erase"), this), "GroupBox_Erase");
    Edit_FirstSector = Named(new QComboBox(erase), "Edit_FirstSector");
    Edit_LastSector = Named(new QComboBox(erase), "Edit_LastSector");
    Button_SectorErase = button(erase, "Button_SectorErase", "E&rase Sectors",
                                &TTP2_FlashMemoryControllerForm::Button_SectorEraseClick);
    Button_BulkErase = button(erase, "Button_BulkErase", "&Erase Entire Device",
                              &TTP2_FlashMemoryControllerForm::Button_BulkEraseClick);
    Button_BlankCheck = button(erase, "Button_BlankCheck", "&Blank Check",
                               &TTP2_FlashMemoryControllerForm::Button_BlankCheckClick);
    auto* eraseLayout = new QGridLayout(erase);
    eraseLayout->addWidget(new QLabel(QStringLiteral("From Sector "), erase), 0, 0);
    eraseLayout->addWidget(Edit_FirstSector, 0, 1);
    eraseLayout->addWidget(new QLabel(QStringLiteral("To Sector "), erase), 1, 0);
    eraseLayout->addWidget(Edit_LastSector, 1, 1);
    auto* eraseButtons = new QHBoxLayout;
    eraseButtons->addWidget(Button_SectorErase);
    eraseButtons->addWidget(Button_BulkErase);
    eraseButtons->addWidget(Button_BlankCheck);
    eraseLayout->addLayout(eraseButtons, 2, 0, 1, 2);

    auto* download = Named(new QGroupBox(QStringLiteral("Download"), this), "GroupBox_Download");
    Edit_Filename = Named(new QLineEdit(download), "Edit_Filename");
    Edit_Filename->setMinimumWidth(300);
    Edit_FilenameButton = Named(new QToolButton(download), "Edit_FilenameButton");
    Edit_FilenameButton->setText(QStringLiteral("..."));
    connect(Edit_FilenameButton, &QToolButton::clicked, this,
            &TTP2_FlashMemoryControllerForm::Edit_FilenameButtonClick);
    Edit_DownloadAddress = Named(new QLineEdit(download), "Edit_DownloadAddress");
    Button_SaveFileToFlash = button(download, "Button_SaveFileToFlash", "&Save File To Flash",
                                    &TTP2_FlashMemoryControllerForm::Button_SaveFileToFlashClick);
    Button_Verify = button(download, "Button_Verify", "&Verify against File",
                           &TTP2_FlashMemoryControllerForm::Button_VerifyClick);
    auto* downloadLayout = new QGridLayout(download);
    downloadLayout->addWidget(new QLabel(QStringLiteral("Memory Address"), download), 0, 0);
    downloadLayout->addWidget(Edit_DownloadAddress, 0, 1);
    downloadLayout->addWidget(new QLabel(QStringLiteral("File Name"), download), 1, 0);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(Edit_Filename, 1);
    fileRow->addWidget(Edit_FilenameButton);
    downloadLayout->addLayout(fileRow, 1, 1);
    auto* downloadButtons = new QHBoxLayout;
    downloadButtons->addWidget(Button_SaveFileToFlash);
    downloadButtons->addWidget(Button_Verify);
    downloadLayout->addLayout(downloadButtons, 2, 0, 1, 2);

    Button_OK = CreateDialogButton(this, this, QStringLiteral("Button_OK"), QStringLiteral("OK"), mrOk);
    // Enter pressed in an edit field goes to OK instead of to a button that erases or programs.
    Button_OK->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Button_OK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(device);
    layout->addWidget(erase);
    layout->addWidget(download);
    layout->addLayout(bottom);

    // Only the top byte picks the window: 0x01020000 gives base 0x01000000. This call must come
    // before setCurrentIndex below, since it clears and refills the base address list as well.
    FillSectorLists(Address & 0xFF000000u);
    // The download field keeps the whole address, including the offset within the window.
    Edit_DownloadAddress->setText(QStringLiteral("0x") + Hex(Address, 8));
    // Entry i of the list stands for i << 24, so the top byte is the index: 0x01020000 selects
    // entry 1.
    Edit_BaseMemoryAddress->setCurrentIndex(int(Address >> 24));
    Loaded();
}

// Lists the sectors as absolute addresses from Base. With Base 0x01000000, sector 1 reads
// 0x0102_0000 - 0x0103_FFFF. The 128 sectors of 0x20000 bytes span 0x1000000, exactly one step of
// the base list, so even Base 0xFF000000 ends at 0xFFFFFFFF.
void TTP2_FlashMemoryControllerForm::FillSectorLists(uint32_t Base) {
    for (QComboBox* list : {Edit_FirstSector, Edit_LastSector}) {
        list->clear();
        for (int32_t n = 0; n < SectorCount; ++n) {
            const uint32_t start = Base + uint32_t(n) * SectorSize;
            list->addItem(QStringLiteral("%1. %2 - %3")
                              .arg(n)
                              .arg(FormatFlashAddress(start), FormatFlashAddress(start + SectorSize - 1)));
        }
        // A combo box selects its first item by itself when filled. Clearing that makes the
        // engineer choose, and ChosenSectors relies on -1 meaning no choice.
        list->setCurrentIndex(-1);
    }
    // Refilling drops the base selection, so a caller has to set the index again afterwards.
    Edit_BaseMemoryAddress->clear();
    for (uint32_t i = 0; i < 256; ++i)
        Edit_BaseMemoryAddress->addItem(FormatFlashAddress(i << 24));
}

// Index 1 gives 0x01000000 and index 255 gives 0xFF000000. With nothing selected the index is -1,
// which is raised to 0 and so gives base 0.
uint32_t TTP2_FlashMemoryControllerForm::GetBaseAddress() const {
    return uint32_t(std::max(0, Edit_BaseMemoryAddress->currentIndex())) << 24;
}

// The IDs are displayed, not compared with expected values. An exception from the read leaves
// before the fields change and skips whatever the calling action would have done next.
void TTP2_FlashMemoryControllerForm::ValidateFlashDevice() {
    uint16_t manufacturer = 0, device = 0;
    FDriver.ReadParallelFlashSignature(GetBaseAddress(), manufacturer, device);
    Edit_ManufacturerId->setText(QStringLiteral("0x") + Hex(manufacturer, 4));
    Edit_DeviceId->setText(QStringLiteral("0x") + Hex(device, 4));
}

void TTP2_FlashMemoryControllerForm::Button_ReadElectronicSignatureClick() {
    RunFlashAction([this] { ValidateFlashDevice(); });
}

// The list positions serve directly as sector numbers, because FillSectorLists adds the entries
// from 0 upwards. First and Last are written even when the result is false, and their order is not
// checked here.
bool TTP2_FlashMemoryControllerForm::ChosenSectors(int32_t& First, int32_t& Last) {
    First = Edit_FirstSector->currentIndex();
    Last = Edit_LastSector->currentIndex();
    if (First >= 0 && Last >= 0) return true;
    ShowError(QStringLiteral("Please choose the first and the last sector"));
    return false;
}

void TTP2_FlashMemoryControllerForm::Button_SectorEraseClick() {
    int32_t first = 0, last = 0;
    if (!ChosenSectors(first, last)) return;
    // Kept outside the action so that the message can use it afterwards. It rises only after an
    // erase call has returned: sectors 3 to 5 give 3, and a first sector after the last gives 0.
    int32_t erased = 0;
    if (!RunFlashAction([&] {
            ValidateFlashDevice();
            for (int32_t sector = first; sector <= last; ++sector, ++erased)
                FDriver.EraseParallelFlashSector(GetBaseAddress(), sector);
        }))
        return;
    ShowInfo(QStringLiteral("%1 Sectors have been Erased").arg(erased));
}

// Uses the base address alone; the sector choice plays no part.
void TTP2_FlashMemoryControllerForm::Button_BulkEraseClick() {
    if (RunFlashAction([this] {
            ValidateFlashDevice();
            FDriver.EraseParallelFlashChip(GetBaseAddress());
        }))
        ShowInfo(QStringLiteral("Flash Memory has been erased"));
}

// The check works on a 64-bit value with UINT32_MAX as the limit, so the full 32-bit range fits
// and the cast back loses nothing. Address stays untouched when the result is false.
bool TTP2_FlashMemoryControllerForm::CheckFileAndAddress(const QString& MissingFileMessage,
                                                         uint32_t& Address) {
    int64_t address = 0;
    if (!CheckDownloadInput(Edit_Filename->text(), Edit_DownloadAddress->text(), MissingFileMessage,
                            UINT32_MAX, address))
        return false;
    Address = uint32_t(address);
    return true;
}

// The file goes to the address typed in the download field. The chosen base address serves only
// the signature read before it.
void TTP2_FlashMemoryControllerForm::Button_SaveFileToFlashClick() {
    uint32_t address = 0;
    if (!CheckFileAndAddress(QStringLiteral("Please specify a download file"), address)) return;
    if (RunFlashAction([&] {
            ValidateFlashDevice();
            FDriver.ProgramParallelFlashFile(Edit_Filename->text(), address);
        }))
        ShowInfo(QStringLiteral("Downloaded %1\r\rTo Flash Address %2")
                     .arg(Edit_Filename->text(), FormatFlashAddress(address)));
}

void TTP2_FlashMemoryControllerForm::Button_VerifyClick() {
    uint32_t address = 0;
    if (!CheckFileAndAddress(QStringLiteral("Please specify a download file for Verification"), address))
        return;
    // The file is read completely before the flash is touched, so an unreadable file ends here
    // without any device access.
    QByteArray expected;
    QString error;
    if (!ReadWholeFile(Edit_Filename->text(), expected, error)) {
        ShowError(QStringLiteral("The specified file cannot be read\r\r") + Edit_Filename->text() +
                  QStringLiteral("\r\r") + error);
        return;
    }
    int32_t errors = 0;
    if (!RunFlashAction([&] {
            ValidateFlashDevice();
            const QByteArray flash = FDriver.ReadParallelFlash(address, int32_t(expected.size()));
            // Counts differing bytes instead of stopping at the first. Bytes the flash read did
            // not deliver count too: 100 expected and 90 matching bytes returned make 10 errors.
            // The size test has to come first, as it guards the index into flash.
            for (qsizetype i = 0; i < expected.size(); ++i)
                if (i >= flash.size() || flash[i] != expected[i]) ++errors;
        }))
        return;
    if (errors > 0)
        ShowError(QStringLiteral("Verification Failed: \r\r%1 Errors Detected").arg(errors));
    else
        ShowInfo(QStringLiteral("Sucessfully Verified: %1 Bytes at %2")
                     .arg(expected.size())
                     .arg(FormatFlashAddress(address)));
}

// Reads sector by sector and looks for the first byte that is not 0xFF, the value an erased flash
// byte holds.
void TTP2_FlashMemoryControllerForm::Button_BlankCheckClick() {
    int32_t first = 0, last = 0;
    if (!ChosenSectors(first, last)) return;
    // Wider than an address, so that -1 can mean "none found" while address 0 remains a valid
    // result.
    qint64 firstUsed = -1;
    if (!RunFlashAction([&] {
            ValidateFlashDevice();
            // The break below leaves only the byte loop; the firstUsed test here is what keeps
            // further sectors from being read.
            for (int32_t sector = first; sector <= last && firstUsed < 0; ++sector) {
                const uint32_t start = GetBaseAddress() + uint32_t(sector) * SectorSize;
                const QByteArray data = FDriver.ReadParallelFlash(start, int32_t(SectorSize));
                // The cast is needed because char may be signed: 0xFF would then compare as -1 and
                // every blank byte would look used.
                for (qsizetype i = 0; i < data.size(); ++i)
                    if (uint8_t(data[i]) != 0xFF) {
                        // Turns the offset in the sector into an absolute address: base 0, sector
                        // 2 and offset 0x10 give 0x00040010.
                        firstUsed = start + i;
                        break;
                    }
            }
        }))
        return;
    // The sector count includes both ends: 3 to 5 gives 3. A first sector after the last would
    // give zero or less, so it is held at 0.
    if (firstUsed >= 0)
        ShowInfo(
            QStringLiteral("Blank Check failed at Address %1").arg(FormatFlashAddress(uint32_t(firstUsed))));
    else
        ShowInfo(QStringLiteral("Blank Check passed, %1 Sectors.").arg(std::max(0, last - first + 1)));
}

void TTP2_FlashMemoryControllerForm::Edit_FilenameButtonClick() {
    const QString file = RunOpenFileDialog(QStringLiteral("Choose File For Download"),
                                           QStringLiteral("All files (*.*)|*.*"), 1);
    // An empty result keeps the file name already entered.
    if (!file.isEmpty()) Edit_Filename->setText(file);
}

} // namespace benchware
