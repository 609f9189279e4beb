/*
 * Builds and runs a modal dialog that asks for an object code file and a target address.
 * ChooseFileAndAddress sets MaxAddress and both boxes before showing the form, and reads the boxes
 * back only after an OK. Button_OKClick is the gate between the two: it closes the form with mrOk
 * only for an address that parses and does not exceed MaxAddress, so after Cancel the caller's
 * variables are unchanged.
 */
#include "benchware/MemoryInstrument/Form_AddressRange.h"

#include <algorithm>

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "benchware/MemoryInstrument/MemoryFileTransfer.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/files/Rt_Files.h"

namespace benchware {

namespace {

// Caption and pattern pairs separated by bars. Their order matters: Edit_FileNameButtonClick picks
// an entry by its 1-based position, so ABS must stay second and ELF third.
const QString cObjectCodeFilter = QStringLiteral("Intel Hex Files (*.hex)|*.HEX|ABS (Elf) Files "
                                                 "(*.abs)|*.ABS|ELF Files (*.elf)|*.ELF|All Files (*.*)|*.*");

} // namespace

TFilenameAndAddressForm::TFilenameAndAddressForm() {
    setObjectName(QStringLiteral("FilenameAndAddressForm"));
    setWindowTitle(QStringLiteral("Choose Filename to Load"));
    Edit_FileName = new TXPHistoryEdit(this);
    Edit_FileName->setObjectName(QStringLiteral("Edit_FileName"));
    Edit_FileName->RegKey = QStringLiteral("TFilenameAndAddressForm\\Edit_FileName");
    Edit_FileName->setMinimumWidth(360);
    Button_Browse = new QToolButton(this);
    Button_Browse->setObjectName(QStringLiteral("Button_Browse"));
    Button_Browse->setText(QStringLiteral("..."));
    connect(Button_Browse, &QToolButton::clicked, this, [this] { Edit_FileNameButtonClick(); });
    Edit_Address = new TXPHistoryEdit(this);
    Edit_Address->setObjectName(QStringLiteral("Edit_Address"));
    Edit_Address->setEditText(QStringLiteral("0x00000000"));

    auto* fileLabel = new QLabel(QStringLiteral("Load &Filename:"), this);
    fileLabel->setBuddy(Edit_FileName);
    auto* addressLabel = new QLabel(QStringLiteral("Target &Address:"), this);
    addressLabel->setBuddy(Edit_Address);
    auto* grid = new QGridLayout;
    grid->addWidget(fileLabel, 0, 0);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(Edit_FileName, 1);
    fileRow->addWidget(Button_Browse);
    grid->addLayout(fileRow, 0, 1);
    grid->addWidget(addressLabel, 1, 0);
    grid->addWidget(Edit_Address, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // OK goes through Button_OKClick, which may refuse to close; Cancel is given mrCancel
    // directly.
    auto* ok = CreateDialogButton(this, this, QStringLiteral("Button_OK"), QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    buttons->addWidget(ok);
    buttons->addWidget(
        CreateDialogButton(this, this, QStringLiteral("Button_Cancel"), QStringLiteral("Cancel"), mrCancel));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void TFilenameAndAddressForm::Edit_FileNameButtonClick() {
    const QFileInfo current(Edit_FileName->currentText());
    // The open dialog starts with the filter that suits the file already named: demo.ABS gives the
    // suffix abs and index 2, while a hex file, an empty box or another suffix stays at 1.
    int32_t filterIndex = 1;
    const QString extension = current.suffix().toLower();
    if (extension == QLatin1String("abs"))
        filterIndex = 2;
    else if (extension == QLatin1String("elf"))
        filterIndex = 3;
    const QString chosen =
        RunOpenFileDialog(QStringLiteral("Choose Object Code File"), cObjectCodeFilter, filterIndex);
    // An empty result leaves the file box as it was.
    if (chosen.isEmpty()) return;
    // Files of the design templates are known by their name alone.
    Edit_FileName->setEditText(IsFileInStandardTemplateFolder(chosen) ? QFileInfo(chosen).fileName()
                                                                      : chosen);
}

void TFilenameAndAddressForm::Button_OKClick() {
    int64_t address = 0;
    if (!MemoryAddressFromText(Edit_Address->currentText(), address) || address > 0xFFFFFFFFll) {
        ShowError(QStringLiteral("Please enter a valid target address."));
        return;
    }
    // A negative MaxAddress refuses every address, and the message then shows 0 as the upper
    // limit. With MaxAddress 0xFFF, 0xFFF passes and 0x1000 is refused.
    if (MaxAddress < 0 || address > MaxAddress) {
        ShowError(
            QStringLiteral("The target address is outside the address range of the memory (0x0 - 0x%1).")
                .arg(QString::number(std::max<int64_t>(MaxAddress, 0), 16).toUpper()));
        return;
    }
    Edit_FileName->FormClosed(mrOk);
    done(mrOk);
}

bool ChooseFileAndAddress(QString& FileName, int64_t& Address, int64_t MaxAddress) {
    TFilenameAndAddressForm form;
    form.MaxAddress = MaxAddress;
    // The text is set after the history is loaded, so the box opens with the caller's FileName.
    form.Edit_FileName->LoadHistory();
    form.Edit_FileName->setEditText(FileName);
    // Padding fills up to eight digits: 0x1F40 is shown as 0x00001F40.
    form.Edit_Address->setEditText(QStringLiteral("0x") +
                                   QString::number(uint64_t(Address), 16).toUpper().rightJustified(8, u'0'));
    if (form.ShowModal() != mrOk) return false;
    FileName = form.Edit_FileName->currentText();
    int64_t address = 0;
    // The result needs no check, since OK closes the form only after this same text has parsed.
    MemoryAddressFromText(form.Edit_Address->currentText(), address);
    Address = int64_t(uint32_t(address));
    return true;
}

} // namespace benchware
