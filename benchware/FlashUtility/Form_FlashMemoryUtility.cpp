/*
 * Runs the modal dialog that writes, verifies, erases and blank-checks flash memory through an
 * IFlashWriter. An operation's handler checks its input first and then calls the writer inside
 * InTransaction, whose TFlashUtilityTransaction opens the writer's session, locks the groups and
 * undoes both on the way out. The form is also the writer's callback: SetProgress moves the bar,
 * and QueryAbort handles pending events so that the Abort button, Escape or closing the dialog can
 * raise FAbortFlag. Edits of the flash information redefine the writer's sections, against which
 * the operations later check addresses.
 */
#include "benchware/FlashUtility/Form_FlashMemoryUtility.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "benchware/framework/Rt_DeviceMemoryInformation.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/device/Rt_FlashUtilityInterface.h"
#include "rtl/device/Rt_FlashWriterScripting.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/files/Rt_ProgramImage.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/RT_Numbers.h"

namespace benchware {

namespace {

// Raised for what the form itself refuses, such as a null writer or an agent that did not load.
// ShowFailure shows its message as it stands, without the heading line that a failure from the
// writer's side gets.
RACKMERE_DECLARE_EXCEPTION(EFlashUtilityError, Exception)

// A writer's failure: its own message stays behind its interface (the host's log holds
// it), so the user learns which side failed.
void ShowFailure(const Exception& E) {
    if (dynamic_cast<const ESafecallException*>(&E))
        ShowError(QStringLiteral("The flash writer failed.") + u'\n' + E.Message());
    else
        ShowError(E.Message());
}

// Full scale of the progress bar. The sector loops divide it by their number of sectors to get a
// step, and SetProgress clamps to it, so the bar's range and the loops have to share this one
// value.
constexpr int32_t cProgressMax = 1000;
constexpr uint64_t cAddressLimit = 0x100000000ull; // the writer's addresses are 32-bit

QString Hex8(uint32_t Value) {
    // The prefix is put on after the upper-casing, so its x stays small: 0x1f00 becomes
    // "0x00001F00".
    return QStringLiteral("0x") + QString::number(Value, 16).toUpper().rightJustified(8, u'0');
}

// An address of an edit; false when the text is no address.
bool ReadAddress(const QLineEdit* Edit, uint64_t& Value) {
    int64_t v = 0;
    if (!TryStrToAddress(Edit->text(), v)) return false;
    // A negative number turns into a huge unsigned one here, and the upper limits the callers
    // apply then refuse it: -1 becomes 2^64 - 1, far above cAddressLimit.
    Value = uint64_t(v);
    return true;
}

// A sector number of an edit; negative numbers are no sectors.
bool ReadSector(const QLineEdit* Edit, uint32_t& Value) {
    // Reading a signed 32-bit number keeps an accepted sector at 2147483647 or less, so the later
    // casts to int32_t for the writer do not change it. On failure Value keeps what it had.
    int32_t v = 0;
    if (!Str2Int(Edit->text(), v) || v < 0) return false;
    Value = uint32_t(v);
    return true;
}

// The parent given to this and the following helpers owns the new widget. It also decides whether
// SetBusy locks it: a widget inside one of the four groups is disabled with its group, one in the
// status panel is not.
QLineEdit* NewEdit(QWidget* Parent, const char* Name, const QString& Text, const QString& Hint = QString()) {
    auto* edit = new QLineEdit(Text, Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->setToolTip(Hint);
    return edit;
}

QPushButton* NewButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint) {
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setToolTip(Hint);
    // Push buttons in a Qt dialog are auto-default unless told otherwise, and the one with the
    // focus would then take the Enter key. With this off, Enter in an edit goes to the dialog's
    // default button, which is Close, and not to an erase or download.
    button->setAutoDefault(false);
    return button;
}

QCheckBox* NewCheck(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint,
                    bool Checked) {
    auto* check = new QCheckBox(Caption, Parent);
    check->setObjectName(QString::fromLatin1(Name));
    check->setToolTip(Hint);
    check->setChecked(Checked);
    return check;
}

QGroupBox* NewGroup(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* group = new QGroupBox(Caption, Parent);
    group->setObjectName(QString::fromLatin1(Name));
    return group;
}

} // namespace

// ---- TFlashUtilityTransaction ----

TFlashUtilityTransaction::TFlashUtilityTransaction(TFlashMemoryUtilityForm& AForm)
    : FForm(AForm) {
    // FAbortFlag stays up once raised, so each operation begins by clearing it. SetBusy comes
    // before the first call to the writer and also handles pending events, so clicks that were
    // already queued meet disabled groups.
    FForm.FAbortFlag = false;
    FForm.SetBusy(1);
    try {
        // Without its agent program the writer could only fail every step, and a blank
        // check would call every sector dirty.
        if (FForm.FFlashWriter->BeginFlashAccess() == 0)
            throw EFlashUtilityError(QStringLiteral("The flash programming agent could not be loaded!"));
    } catch (...) {
        // When a constructor throws, its destructor does not run, so the lock has to be taken back
        // here. False is passed because there is no session to end: BeginFlashAccess either
        // answered 0 or raised.
        Undo(false);
        throw;
    }
    FForm.SetProgress(0);
    FForm.progressMainProgressBar->setVisible(true);
}

// Reached on a normal end, on an early return from the body after an abort, and while an exception
// unwinds, so an opened session is ended in each of these cases.
TFlashUtilityTransaction::~TFlashUtilityTransaction() {
    Undo(true);
}

// Common way out for the constructor and the destructor. EndSession tells whether BeginFlashAccess
// succeeded and so needs its counterpart. Errors are shown here and not passed on, as an exception
// that left this function would end the program.
void TFlashUtilityTransaction::Undo(bool EndSession) noexcept {
    FForm.FAbortFlag = false;
    FForm.SetBusy(0);
    if (EndSession) {
        try {
            FForm.FFlashWriter->EndFlashAccess();
        } catch (const Exception& e) {
            // The target RAM may not have been restored: the user must know.
            ShowError(e.Message());
        } catch (...) {
            ShowError(QStringLiteral("The flash session could not be ended."));
        }
    }
    FForm.SetProgress(0);
    FForm.progressMainProgressBar->setVisible(false);
}

// ---- TFlashMemoryUtilityForm ----

TFlashMemoryUtilityForm::TFlashMemoryUtilityForm(const InterfacePtr<IFlashWriter>& AFlashWriter,
                                                 const InterfacePtr<IDeviceLink>& ADeviceLink, QWidget* Owner)
    : TServerDialog(Owner)
    , FFlashWriter(AFlashWriter)
    , FDeviceLink(ADeviceLink) {
    // Refused at once, so that the rest of the constructor and the handlers can call the writer
    // without testing it first.
    if (!FFlashWriter) throw EFlashUtilityError(QStringLiteral("No flash writer"));
    setObjectName(QStringLiteral("FlashMemoryUtilityForm"));
    setWindowTitle(QStringLiteral("Flash Memory Controller"));
    BuildControls();

    // From this line on the writer may call SetProgress and QueryAbort on the form, which use the
    // controls, so BuildControls has to come before it. The destructor detaches the form again.
    FFlashWriter->SetCallback(InterfacePtr<IFlashWriterCallback>(this));
    SetSource(0);
    for (QLineEdit* edit :
         {EditStartSectorNumber, EditEndSectorNumber, EditBlankCheckStart, EditBlankCheckEnd})
        edit->setText(QStringLiteral("0"));
    EditRAMBaseAddress->setText(Hex8(FFlashWriter->GetRAMBaseAddress()));
    TFlashSection section;
    if (!Section(0, section)) {
        for (QLineEdit* edit :
             {EditEraseStartAddress, EditEraseEndAddress, editTargetAddress, EditFlashBaseAddress})
            edit->setText(QStringLiteral("0x00000000"));
    } else {
        FFlashBaseText = Hex8(section.StartAddress);
        for (QLineEdit* edit :
             {editTargetAddress, EditFlashBaseAddress, EditEraseStartAddress, EditEraseEndAddress})
            edit->setText(FFlashBaseText);
        // Computed in 64 bits, as a section from 0 to 0xFFFFFFFF has 4294967296 units, one more
        // than 32 bits can hold. A section whose end lies before its start would give a negative
        // number and is shown as 0.
        const int64_t size = int64_t(section.EndAddress) - int64_t(section.StartAddress) + 1;
        EditFlashSize->setText(QString::number(std::max<int64_t>(size, 0)));
    }
    // The order matters: the combo box is filled from this list, and ApplyFlashInformation uses
    // the index of the chosen entry to pick the convertor. The bytes must stay first and the
    // kilobytes second, as comboFlashSizeUnitsChange refers to both by index.
    FConvertors.push_back(std::make_unique<TUC_Byte2Byte>());
    FConvertors.push_back(std::make_unique<TUC_KByte2Byte>());
    FConvertors.push_back(std::make_unique<TUC_MByte2Byte>());
    FConvertors.push_back(std::make_unique<TUC_Bit2Byte>());
    FConvertors.push_back(std::make_unique<TUC_KBit2Byte>());
    FConvertors.push_back(std::make_unique<TUC_MBit2Byte>());
    for (const auto& convertor : FConvertors)
        comboFlashSizeUnits->addItem(convertor->Caption());
    comboFlashSizeUnits->setCurrentIndex(0);
    ChooseLayout();

    // Connected last: filling the controls is no user's change. Handlers that reach the
    // writer run guarded: its failure is shown, never thrown into the event loop.
    connect(EditFlashBaseAddress, &QLineEdit::textChanged, this,
            [this] { Guarded(&TFlashMemoryUtilityForm::EditFlashBaseAddressChange); });
    // The RAM base, the flash base and the size share one handler, because ApplyFlashInformation
    // checks and sends all three together whichever of them changed.
    connect(EditRAMBaseAddress, &QLineEdit::textChanged, this,
            [this] { Guarded(&TFlashMemoryUtilityForm::EditFlashBaseAddressChange); });
    connect(EditFlashSize, &QLineEdit::textChanged, this,
            [this] { Guarded(&TFlashMemoryUtilityForm::EditFlashBaseAddressChange); });
    connect(comboFlashSizeUnits, &QComboBox::currentIndexChanged, this,
            [this] { Guarded(&TFlashMemoryUtilityForm::comboFlashSizeUnitsChange); });
    connect(EditStartSectorNumber, &QLineEdit::textChanged, this, [this] { EditStartSectorNumberChange(); });
    connect(EditBlankCheckStart, &QLineEdit::textChanged, this, [this] { EditBlankCheckStartChange(); });
    Loaded();
    // ApplyFlashInformation returns at once until this is set, so nothing that happens during
    // construction can redefine the writer's sections.
    FReady = true;
}

TFlashMemoryUtilityForm::~TFlashMemoryUtilityForm() {
    try {
        // The writer is shared with the caller and can outlive the form, so it must not be left
        // holding a callback to a destroyed object.
        FFlashWriter->SetCallback(nullptr);
    } catch (...) {
        // A writer that cannot let go keeps a callback it must no longer call; nothing more
        // can be done from here.
    }
}

// Creates the widgets and connects the buttons. The edits and the combo box get their change
// handlers later, in the constructor, once their first values are in place.
void TFlashMemoryUtilityForm::BuildControls() {
    // Status panel.
    panelStatus = new QWidget(this);
    panelStatus->setObjectName(QStringLiteral("panelStatus"));
    progressMainProgressBar = new QProgressBar(panelStatus);
    progressMainProgressBar->setObjectName(QStringLiteral("progressMainProgressBar"));
    progressMainProgressBar->setRange(0, cProgressMax);
    progressMainProgressBar->setValue(0);
    progressMainProgressBar->setTextVisible(false);
    progressMainProgressBar->setVisible(false);
    // Abort lives in the status panel, outside the groups that SetBusy disables, so it can still
    // be clicked while an operation runs. SetBusy alone shows and hides it.
    buttonAbort = NewButton(panelStatus, "buttonAbort", QStringLiteral("Abort"), QString());
    buttonAbort->setVisible(false);
    buttonClose = NewButton(panelStatus, "buttonClose", QStringLiteral("Close"), QString());
    buttonClose->setDefault(true);
    auto* status = new QHBoxLayout(panelStatus);
    status->setContentsMargins(0, 0, 0, 0);
    status->addWidget(progressMainProgressBar, 1);
    status->addWidget(buttonAbort);
    status->addStretch();
    status->addWidget(buttonClose);

    // Advanced panel.
    panelAdvanced = new QWidget(this);
    panelAdvanced->setObjectName(QStringLiteral("panelAdvanced"));
    groupFlashInformation =
        NewGroup(panelAdvanced, "groupFlashInformation", QStringLiteral("Flash Information"));
    EditRAMBaseAddress = NewEdit(groupFlashInformation, "EditRAMBaseAddress", QString());
    EditFlashBaseAddress = NewEdit(groupFlashInformation, "EditFlashBaseAddress", QString());
    EditFlashSize = NewEdit(groupFlashInformation, "EditFlashSize", QStringLiteral("0"));
    comboFlashSizeUnits = new QComboBox(groupFlashInformation);
    comboFlashSizeUnits->setObjectName(QStringLiteral("comboFlashSizeUnits"));
    auto note = [&](const QString& Text) {
        auto* label = new QLabel(Text, groupFlashInformation);
        label->setWordWrap(true);
        return label;
    };
    auto* info = new QGridLayout(groupFlashInformation);
    info->addWidget(note(QStringLiteral("The S29GLXXXA/M/N range of flash devices are supported.")), 0, 0, 1,
                    3);
    info->addWidget(new QLabel(QStringLiteral("RAM Base Address"), groupFlashInformation), 1, 0);
    info->addWidget(EditRAMBaseAddress, 1, 1);
    info->addWidget(
        note(QStringLiteral("Use the option above to specify the address at which the flash utility "
                            "driver will be downloaded. At least 3KB of free space starting from this "
                            "address is required.")),
        2, 0, 1, 3);
    info->addWidget(new QLabel(QStringLiteral("Flash Base Address"), groupFlashInformation), 3, 0);
    info->addWidget(EditFlashBaseAddress, 3, 1);
    info->addWidget(note(QStringLiteral("Start address of the flash device to be written too.")), 4, 0, 1, 3);
    info->addWidget(new QLabel(QStringLiteral("Flash Size"), groupFlashInformation), 5, 0);
    info->addWidget(EditFlashSize, 5, 1);
    info->addWidget(comboFlashSizeUnits, 5, 2);
    auto* advanced = new QVBoxLayout(panelAdvanced);
    advanced->setContentsMargins(0, 0, 0, 0);
    advanced->addWidget(groupFlashInformation);

    // Main panel: the three groups.
    panelMain = new QWidget(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));

    groupWriteFlash = NewGroup(panelMain, "groupWriteFlash", QStringLiteral("Write Flash"));
    editTargetAddress = NewEdit(groupWriteFlash, "editTargetAddress", QStringLiteral("0x00000000"),
                                QStringLiteral("Target flash address"));
    RadioDownloadCurrentProject =
        new QRadioButton(QStringLiteral("Download current project"), groupWriteFlash);
    RadioDownloadCurrentProject->setObjectName(QStringLiteral("RadioDownloadCurrentProject"));
    RadioDownloadCurrentProject->setToolTip(
        QStringLiteral("Download the current project hex file(irom) to flash."));
    radioDownloadFile = new QRadioButton(QStringLiteral("Download file"), groupWriteFlash);
    radioDownloadFile->setObjectName(QStringLiteral("radioDownloadFile"));
    EditFilename = new TXPButtonEdit(groupWriteFlash);
    EditFilename->setObjectName(QStringLiteral("EditFilename"));
    EditFilename->OnButtonClick = [this](QObject*) { EditFilenameButton2Click(); };
    ButtonDownloadToFlash =
        NewButton(groupWriteFlash, "ButtonDownloadToFlash", QStringLiteral("Download to Flash"),
                  QStringLiteral("Download current project or a selected file to flash"));
    ButtonVerify =
        NewButton(groupWriteFlash, "ButtonVerify", QStringLiteral("Verify against Flash"),
                  QStringLiteral("Verify current project or a selected file against flash memory"));
    CheckVerifyWrite = NewCheck(groupWriteFlash, "CheckVerifyWrite", QStringLiteral("Verify Write"),
                                QStringLiteral("Verify written data to ensure integrity"), false);
    CheckAutoChecksum = NewCheck(groupWriteFlash, "CheckAutoChecksum", QStringLiteral("Auto Checksum"),
                                 QStringLiteral("Enable any available checksum algorithms "), true);
    // The user does not see this box, yet its state is still what the writer is given. SetSource
    // sets it: checked for the current project, unchecked for a file.
    CheckAutoChecksum->setVisible(false);
    CheckResetDeviceAfterLoad =
        NewCheck(groupWriteFlash, "CheckResetDeviceAfterLoad", QStringLiteral("Reset Device"),
                 QStringLiteral("After download, restart the device"), true);
    CheckPreserveSectorData =
        NewCheck(groupWriteFlash, "CheckPreserveSectorData", QStringLiteral("Preserve Lead/Trail Data"),
                 QStringLiteral("Leading/Trailing data within sector boundries will be preserved"), false);
    auto* write = new QGridLayout(groupWriteFlash);
    write->addWidget(new QLabel(QStringLiteral("Target Memory Address"), groupWriteFlash), 0, 0);
    write->addWidget(editTargetAddress, 0, 1);
    write->addWidget(RadioDownloadCurrentProject, 1, 0, 1, 2);
    write->addWidget(radioDownloadFile, 2, 0);
    write->addWidget(EditFilename, 2, 1, 1, 2);
    write->addWidget(ButtonDownloadToFlash, 0, 2);
    write->addWidget(ButtonVerify, 1, 2);
    auto* checks = new QHBoxLayout;
    for (QCheckBox* check :
         {CheckVerifyWrite, CheckAutoChecksum, CheckResetDeviceAfterLoad, CheckPreserveSectorData})
        checks->addWidget(check);
    checks->addStretch();
    write->addLayout(checks, 3, 0, 1, 3);

    groupEraseFlash = NewGroup(panelMain, "groupEraseFlash", QStringLiteral("Erase Flash"));
    const QString rangeHint = QStringLiteral("Address to range");
    EditEraseStartAddress =
        NewEdit(groupEraseFlash, "EditEraseStartAddress", QStringLiteral("0x00000000"), rangeHint);
    EditEraseEndAddress =
        NewEdit(groupEraseFlash, "EditEraseEndAddress", QStringLiteral("0x00000000"), rangeHint);
    CheckPreserveData = NewCheck(
        groupEraseFlash, "CheckPreserveData", QStringLiteral("Preserve lead/trail data"),
        QStringLiteral("Preserve lead/trail data bytes when address range is not sector aligned"), false);
    ButtonEraseAddressRange =
        NewButton(groupEraseFlash, "ButtonEraseAddressRange", QStringLiteral("Erase Address Range"),
                  QStringLiteral("Erase the given address range"));
    const QString sectorHint = QStringLiteral("Sector number to range");
    EditStartSectorNumber =
        NewEdit(groupEraseFlash, "EditStartSectorNumber", QStringLiteral("0"), sectorHint);
    EditEndSectorNumber = NewEdit(groupEraseFlash, "EditEndSectorNumber", QStringLiteral("0"), sectorHint);
    ButtonEraseSectorRange =
        NewButton(groupEraseFlash, "ButtonEraseSectorRange", QStringLiteral("Erase Sector Range"),
                  QStringLiteral("Erase the given sector range"));
    ButtonEraseEntireDevice =
        NewButton(groupEraseFlash, "ButtonEraseEntireDevice", QStringLiteral("&Erase Entire Device"),
                  QStringLiteral("Erase all standard flash memory associated with this device"));
    auto* erase = new QGridLayout(groupEraseFlash);
    erase->addWidget(new QLabel(QStringLiteral("Start Address"), groupEraseFlash), 0, 0);
    erase->addWidget(EditEraseStartAddress, 0, 1);
    erase->addWidget(new QLabel(QStringLiteral("End Address"), groupEraseFlash), 0, 2);
    erase->addWidget(EditEraseEndAddress, 0, 3);
    erase->addWidget(ButtonEraseAddressRange, 0, 4);
    erase->addWidget(CheckPreserveData, 1, 0, 1, 4);
    erase->addWidget(new QLabel(QStringLiteral("Start Sector"), groupEraseFlash), 2, 0);
    erase->addWidget(EditStartSectorNumber, 2, 1);
    erase->addWidget(new QLabel(QStringLiteral("End Sector"), groupEraseFlash), 2, 2);
    erase->addWidget(EditEndSectorNumber, 2, 3);
    erase->addWidget(ButtonEraseSectorRange, 2, 4);
    erase->addWidget(ButtonEraseEntireDevice, 3, 4);

    groupUtility = NewGroup(panelMain, "groupUtility", QStringLiteral("Utility"));
    EditBlankCheckStart = NewEdit(groupUtility, "EditBlankCheckStart", QStringLiteral("0"));
    EditBlankCheckEnd = NewEdit(groupUtility, "EditBlankCheckEnd", QStringLiteral("0"));
    ButtonBlankCheck = NewButton(groupUtility, "ButtonBlankCheck", QStringLiteral("Blank Check"),
                                 QStringLiteral("Check sector range if blank"));
    auto* utility = new QGridLayout(groupUtility);
    utility->addWidget(new QLabel(QStringLiteral("Start Sector"), groupUtility), 0, 0);
    utility->addWidget(EditBlankCheckStart, 0, 1);
    utility->addWidget(new QLabel(QStringLiteral("End Sector"), groupUtility), 0, 2);
    utility->addWidget(EditBlankCheckEnd, 0, 3);
    utility->addWidget(ButtonBlankCheck, 0, 4);

    auto* main = new QVBoxLayout(panelMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(groupWriteFlash);
    main->addWidget(groupEraseFlash);
    main->addWidget(groupUtility);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panelAdvanced);
    layout->addWidget(panelMain);
    layout->addWidget(panelStatus);
    // Ties the dialog's size to its contents, so that the window shrinks or grows when
    // ChooseLayout hides or shows the advanced panel.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Handlers that reach the writer run guarded (see the constructor).
    connect(buttonClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(buttonAbort, &QPushButton::clicked, this, [this] { buttonAbortClick(); });
    connect(ButtonDownloadToFlash, &QPushButton::clicked, this,
            [this] { Guarded(&TFlashMemoryUtilityForm::ButtonDownloadToFlashClick); });
    connect(ButtonVerify, &QPushButton::clicked, this,
            [this] { Guarded(&TFlashMemoryUtilityForm::ButtonVerifyClick); });
    // The clicked signal comes from the user only, not from setChecked. SetSource can therefore
    // set both radio buttons without calling itself again through these handlers.
    connect(RadioDownloadCurrentProject, &QRadioButton::clicked, this,
            [this] { RadioDownloadCurrentProjectClick(); });
    connect(radioDownloadFile, &QRadioButton::clicked, this, [this] { radioDownloadFileClick(); });
    connect(ButtonEraseAddressRange, &QPushButton::clicked, this,
            [this] { Guarded(&TFlashMemoryUtilityForm::ButtonEraseAddressRangeClick); });
    connect(ButtonEraseSectorRange, &QPushButton::clicked, this,
            [this] { Guarded(&TFlashMemoryUtilityForm::ButtonEraseSectorRangeClick); });
    connect(ButtonEraseEntireDevice, &QPushButton::clicked, this,
            [this] { Guarded(&TFlashMemoryUtilityForm::ButtonEraseEntireDeviceClick); });
    connect(ButtonBlankCheck, &QPushButton::clicked, this,
            [this] { Guarded(&TFlashMemoryUtilityForm::ButtonBlankCheckClick); });
}

// Asks the driver of the linked device whether it supports the action "PROC". Each thing missing
// on the way, be it the link, the device manager, the device or its driver, gives false, and so
// does an exception; ChooseLayout then shows the panel where the user enters the flash information
// by hand.
bool TFlashMemoryUtilityForm::DeviceHasProcessorDriver() {
    if (!FDeviceLink) return false;
    try {
        const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
        InterfacePtr<IDriverManager> drivers;
        if (!manager || !Supports(manager, drivers)) return false;
        const InterfacePtr<IKorvoDevice> device = drivers->GetDeviceInterface(FDeviceLink->GetDeviceName());
        if (!device) return false;
        const InterfacePtr<IKorvoDriver> driver = device->KorvoDriver();
        char action[] = "PROC";
        return driver && driver->Supports(action) != 0;
    } catch (const Exception&) {
        // Without the JTAG library the flash information is asked for.
        return false;
    }
}

void TFlashMemoryUtilityForm::ChooseLayout() {
    FAdvancedShown = !DeviceHasProcessorDriver();
    panelAdvanced->setVisible(FAdvancedShown);
    adjustSize();
}

// Switches between the current project (0) and a file (1). The target address goes back to the
// flash base on each switch and can be edited only for a file, so a project is written to the
// flash base. An address typed for a file is lost when the source is chosen again.
void TFlashMemoryUtilityForm::SetSource(uint8_t S) {
    FSource = S;
    const bool file = S == 1;
    // The two radio buttons share a parent, so Qt keeps them exclusive and checking one unchecks
    // the other. Setting both leaves the right one checked from either starting state.
    RadioDownloadCurrentProject->setChecked(!file);
    radioDownloadFile->setChecked(file);
    EditFilename->setEnabled(file);
    editTargetAddress->setEnabled(file);
    editTargetAddress->setText(EditFlashBaseAddress->text());
    CheckAutoChecksum->setChecked(!file);
}

// Takes 1 while an operation runs and 0 when it is over. The widgets are touched only when the
// state changes, but pending events are handled on each call.
void TFlashMemoryUtilityForm::SetBusy(uint8_t B) {
    if (B != FBusy) {
        FBusy = B;
        // Enabling a group box enables what is inside it, nested containers included; the
        // children keep their own states (the file edit stays as the source left it). The
        // flash information is locked too: its changes would redefine the writer's
        // sections under the running operation.
        for (QGroupBox* group : {groupWriteFlash, groupEraseFlash, groupUtility, groupFlashInformation})
            group->setEnabled(B == 0);
        buttonAbort->setVisible(B == 1);
    }
    // The operations run on the thread of the user interface, so without this call the locked
    // groups and the Abort button would not be drawn before the writer starts its work.
    QCoreApplication::processEvents();
}

void TFlashMemoryUtilityForm::SetProgress(int32_t Position) noexcept {
    try {
        // The clamp keeps a position from the writer within the bar's range; QProgressBar ignores
        // a value outside it, and the bar would then stand still.
        progressMainProgressBar->setValue(std::clamp(Position, 0, cProgressMax));
        // Paints at once, as no event loop runs between two steps of an operation.
        progressMainProgressBar->repaint();
    } catch (...) {
        // Progress is only shown; it never stops the operation.
    }
}

bool TFlashMemoryUtilityForm::QueryAbort() noexcept {
    try {
        // Handling events here is what lets a click on Abort reach buttonAbortClick while a loop
        // is running. The Escape key is looked at directly as well. The flag is only ever raised
        // in this function, so an abort holds until the transaction clears it.
        QCoreApplication::processEvents();
        if (EscKeyDown()) FAbortFlag = true;
    } catch (...) {
        // A failure to look at the user's input does not stop the operation.
    }
    return FAbortFlag;
}

void TFlashMemoryUtilityForm::done(int Result) {
    // Qt's dialogs close through done, whether by a button or by the window frame. During an
    // operation the wish to close becomes an abort and the dialog stays open, because the running
    // handler still uses the form; the user has to close it again afterwards.
    if (FBusy) {
        FAbortFlag = true;
        return;
    }
    TServerDialog::done(Result);
}

void TFlashMemoryUtilityForm::keyPressEvent(QKeyEvent* Event) {
    // Close is the cancel button too: Escape closes with its result, or aborts a running
    // operation.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        done(QDialog::Accepted);
        // The event is not handed on, since the base dialog would treat Escape as a rejection.
        return;
    }
    TServerDialog::keyPressEvent(Event);
}

// Runs Body inside an open session with the controls locked. The transaction is destroyed before
// the catch block is entered, so the failure is shown after the session has ended and the groups
// are free again. True means that Body returned without an exception, which includes an early
// return after an abort.
template <class TBody> bool TFlashMemoryUtilityForm::InTransaction(TBody&& Body) {
    try {
        TFlashUtilityTransaction transaction(*this);
        Body();
        return true;
    } catch (const Exception& e) {
        ShowFailure(e);
        return false;
    }
}

// Catches what a handler raises outside a transaction, for example while InFlash asks the writer
// about an address. Failures inside InTransaction have already been shown there and do not arrive
// here.
void TFlashMemoryUtilityForm::Guarded(void (TFlashMemoryUtilityForm::*Handler)()) {
    try {
        (this->*Handler)();
    } catch (const Exception& e) {
        ShowFailure(e);
    }
}

bool TFlashMemoryUtilityForm::InFlash(uint64_t Address) {
    // The limit has to be tested before the cast: 0x100000000 would otherwise be cut to 0 and
    // could pass as a valid address. Addresses are looked up in memory space 0, the one
    // ApplyFlashInformation uses for its section.
    return Address < cAddressLimit && FFlashWriter->IsAddressInSection(0, uint32_t(Address));
}

// False when the writer has no section of that index, so a caller can ask for section 0 without
// knowing whether there is one. Result is to be used only after true.
bool TFlashMemoryUtilityForm::Section(int32_t Index, TFlashSection& Result) {
    return Index < FFlashWriter->GetFlashMemoryCount() && GetFlashWriterSection(*FFlashWriter, Index, Result);
}

// Closes one step of a sector loop: moves the bar on and then looks for an abort. True tells the
// loop to stop, so an abort takes effect between two sectors and not in the middle of one.
bool TFlashMemoryUtilityForm::StepDone(int32_t& Position, int32_t Step) {
    Position += Step;
    SetProgress(Position);
    return QueryAbort();
}

// ---- write and verify ----

void TFlashMemoryUtilityForm::ButtonDownloadToFlashClick() {
    WriteOrVerify(false);
}

void TFlashMemoryUtilityForm::ButtonVerifyClick() {
    WriteOrVerify(true);
}

void TFlashMemoryUtilityForm::RadioDownloadCurrentProjectClick() {
    SetSource(0);
}

void TFlashMemoryUtilityForm::radioDownloadFileClick() {
    SetSource(1);
}

void TFlashMemoryUtilityForm::EditFilenameButton2Click() {
    const QString file = RunOpenFileDialog(
        QStringLiteral("Choose File For Download"),
        QStringLiteral("Intel Hex Files (*.hex)|*.hex") + u'|' + QStringLiteral("All files (*.*)|*.*"), 1);
    // An empty name means that no file was chosen, and the edit then keeps its earlier one.
    if (!file.isEmpty()) EditFilename->setText(file);
}

// Fills Units from the chosen source. When it returns false the user has already been told why, so
// the caller just leaves.
bool TFlashMemoryUtilityForm::LoadSourceUnits(std::vector<uint32_t>& Units) {
    if (FSource == 0) {
        const InterfacePtr<IProject> project = FDeviceLink ? FDeviceLink->GetProject() : nullptr;
        try {
            // The empty message is not shown: the catch below gives a missing project the same
            // text as a project without a readable image file.
            if (!project) throw EFlashUtilityError(QString());
            Units = LoadProgramFileUnits(GetProjectFlashImageFileName(
                project->DM_InitializeOutputPath(QString()), project->DM_ProjectFileName()));
            return true;
        } catch (const Exception&) {
            ShowError(QStringLiteral("No valid rom file was found!"));
            return false;
        }
    }
    const QString fileName = EditFilename->text();
    // This turns away a folder as well as a path that does not exist.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        ShowError(QStringLiteral("Please enter a valid file path!"));
        return false;
    }
    try {
        Units = LoadProgramFileUnits(fileName);
        return true;
    } catch (const Exception& e) {
        // A file that is there but cannot be read says why, rather than doing nothing.
        ShowError(e.Message());
        return false;
    }
}

// Download and verification share the same preparation and differ only in the last call. The
// address is checked before the file is read, and the session is opened last, so a mistake in the
// input does not touch the target.
void TFlashMemoryUtilityForm::WriteOrVerify(bool Verify) {
    uint64_t address = 0;
    if (!ReadAddress(editTargetAddress, address)) {
        ShowError(QStringLiteral("Please enter a valid memory address!"));
        return;
    }
    if (!InFlash(address)) {
        ShowError(QStringLiteral("Target address is not within a valid flash memory space!"));
        return;
    }
    std::vector<uint32_t> units;
    if (!LoadSourceUnits(units)) return;
    // The chunk counts its units in an int32_t, so a longer image could not be described by
    // WordCount.
    if (units.size() > size_t(std::numeric_limits<int32_t>::max())) {
        ShowError(QStringLiteral("The file is too large for the flash!"));
        return;
    }

    TDataChunkImage chunk;
    chunk.StartAddress = uint32_t(address);
    chunk.Data = std::make_shared<std::vector<uint32_t>>(std::move(units));
    // The count is taken from the chunk, since units was moved from on the line above and its size
    // no longer tells anything.
    chunk.WordCount = int32_t(chunk.Data->size());
    const InterfacePtr<IDataChunkImage> image(new TDataChunkImageInterface(chunk));
    const int32_t count = chunk.WordCount;
    InTransaction([&] {
        if (Verify) {
            const int32_t differences =
                FFlashWriter->VerifyFlash(0, image, uint32_t(address), count, CheckAutoChecksum->isChecked());
            QString text = QStringLiteral("Compared Bytes: ") + QString::number(count) + u'\n';
            text += differences > 0 ? QStringLiteral("There are (") + QString::number(differences) +
                                          QStringLiteral(") differences.")
                                    : QStringLiteral("File and Flash are identical");
            ShowInfoWithCaption(QStringLiteral("Compare File to Flash"), text);
        } else {
            // The writer itself asks the user about chunks that fail.
            FFlashWriter->WriteFlashImage(
                0, image, CheckAutoChecksum->isChecked(), CheckPreserveSectorData->isChecked(),
                CheckResetDeviceAfterLoad->isChecked(), CheckVerifyWrite->isChecked());
        }
    });
}

// ---- erase ----

void TFlashMemoryUtilityForm::ButtonEraseAddressRangeClick() {
    uint64_t start = 0, end = 0;
    if (!ReadAddress(EditEraseStartAddress, start) || !ReadAddress(EditEraseEndAddress, end)) {
        ShowError(QStringLiteral("Please enter a valid memory address!"));
        return;
    }
    if (!InFlash(start)) {
        ShowError(QStringLiteral("Start address is not within a valid flash memory space!"));
        return;
    }
    if (!InFlash(end)) {
        ShowError(QStringLiteral("End address is not within a valid flash memory space!"));
        return;
    }
    // Equal addresses are accepted. This comparison comes after both addresses were found in the
    // flash, so the message about the order appears only when each of them is valid by itself.
    if (end < start) {
        ShowError(QStringLiteral("Start address must be less then or equal to END address!"));
        return;
    }
    if (!ConfirmOKCancel(QStringLiteral("Confirm erase address range:") + EditEraseStartAddress->text() +
                         QStringLiteral(" -> ") + EditEraseEndAddress->text() + QStringLiteral(" ?")))
        return;
    InTransaction([&] {
        // InFlash has kept both addresses below 2^32, so the casts lose nothing. The values were
        // read before the question was put to the user.
        FFlashWriter->EraseAddressRange(0, uint32_t(start), uint32_t(end), CheckPreserveData->isChecked());
    });
}

void TFlashMemoryUtilityForm::ButtonEraseSectorRangeClick() {
    uint32_t start = 0, end = 0;
    if (!ReadSector(EditStartSectorNumber, start)) {
        ShowError(QStringLiteral("Please enter a valid start sector number!"));
        return;
    }
    if (!ReadSector(EditEndSectorNumber, end)) {
        ShowError(QStringLiteral("Please enter a valid end sector number!"));
        return;
    }
    if (end < start) {
        // A range that runs backwards becomes the start sector alone: 5 to 2 is changed to 5 to 5.
        // The edit is corrected before the question, so the user confirms what will really be
        // erased.
        end = start;
        EditEndSectorNumber->setText(QString::number(end));
    }
    if (!ConfirmOKCancel(QStringLiteral("Confirm erase sectors:  ") + QString::number(start) +
                         QStringLiteral("  ->  ") + QString::number(end) + u'?'))
        return;
    InTransaction([&] {
        // For sectors 4 to 7 the step is 1000 / 4 = 250 and the bar ends at 1000; for three
        // sectors it is 333 and the bar ends at 999.
        const auto step = int32_t(cProgressMax / (uint64_t(end) - start + 1));
        int32_t position = 0;
        SetProgress(0);
        for (uint64_t s = start; s <= end; ++s) {
            // One sector is erased per call, which leaves room between the calls to move the bar
            // and to look for an abort.
            FFlashWriter->EraseSectorRange(0, int32_t(s), int32_t(s));
            if (StepDone(position, step)) break;
        }
    });
}

void TFlashMemoryUtilityForm::ButtonEraseEntireDeviceClick() {
    if (!ConfirmOKCancel(QStringLiteral("Erase entire device ?"))) return;
    InTransaction([&] {
        const int32_t sections = FFlashWriter->GetFlashMemoryCount();
        TFlashSection section;
        for (int32_t i = 0; i < sections && Section(i, section); ++i) {
            // The sector that holds the section's last address is erased too; a writer that
            // places it before the first sector has nothing to erase.
            const int64_t count = int64_t(FFlashWriter->AddressToSector(i, section.EndAddress)) + 1;
            // Sectors count from 0 within a section, so the number of the last one plus 1 is how
            // many there are: last sector 127 gives 128, and each then moves the bar by 1000 / 128
            // = 7. The sum is made in 64 bits, and an answer of -1 gives 0 and skips the section.
            if (count <= 0) continue;
            const auto step = int32_t(cProgressMax / count);
            int32_t position = 0;
            SetProgress(0);
            for (int64_t s = 0; s < count; ++s) {
                FFlashWriter->EraseSectorRange(i, int32_t(s), int32_t(s));
                // Leaves the whole body and not just the inner loop, so an abort also spares the
                // sections that follow.
                if (StepDone(position, step)) return;
            }
        }
    });
}

// ---- blank check ----

void TFlashMemoryUtilityForm::ButtonBlankCheckClick() {
    TFlashSection flash;
    const bool hasSection = Section(0, flash);
    // True when the sector begins after the last address of the first section. A sector that
    // begins at 0x10000, for instance, is beyond a section that ends at 0xFFFF. Without a section
    // there is nothing to compare with, and the user is not asked.
    auto beyondFlash = [&](uint32_t Sector) {
        return hasSection && FFlashWriter->SectorToAddress(0, int32_t(Sector)) > flash.EndAddress;
    };
    uint32_t start = 0, end = 0;
    if (!ReadSector(EditBlankCheckStart, start)) {
        ShowError(QStringLiteral("Please enter a valid start sector number!"));
        return;
    }
    if (beyondFlash(start) &&
        !ConfirmOKCancel(
            QStringLiteral("Entered start sector number exceeds total sectors reported for this device!") +
            u'\n' + QStringLiteral("Continue anyway?")))
        return;
    if (!ReadSector(EditBlankCheckEnd, end)) {
        ShowError(QStringLiteral("Please enter a valid END sector number!"));
        return;
    }
    if (beyondFlash(end) &&
        !ConfirmOKCancel(
            QStringLiteral("Entered end sector number exceeds total sectors reported for this device!") +
            u'\n' + QStringLiteral("Continue anyway?")))
        return;
    // As for erasing, a backward range shrinks to the start sector, but here the edit is left as
    // the user typed it.
    end = std::max(end, start);

    // Cleared when the check stops early. FAbortFlag cannot tell this afterwards, because the
    // transaction resets it before InTransaction returns.
    bool summary = true;
    int32_t notBlank = 0;
    const bool done = InTransaction([&] {
        const auto step = int32_t(cProgressMax / (uint64_t(end) - start + 1));
        int32_t position = 0;
        for (uint64_t s = start; s <= end; ++s) {
            // The writer may call QueryAbort on this form during the call, so the flag can already
            // be up when the status comes back.
            const int32_t status = FFlashWriter->BlankCheckSectors(0, int32_t(s), int32_t(s));
            // An aborted check says nothing about the sector.
            if (FAbortFlag) {
                summary = false;
                return;
            }
            if (status != 0) {
                ++notBlank;
                // A sector that is not blank does not end the check by itself: the user may go on,
                // and notBlank then keeps the closing message from appearing.
                if (!ConfirmOKCancel(QStringLiteral("Sector [") + QString::number(s) +
                                     QStringLiteral("] not blank!") + u'\n' +
                                     QStringLiteral("Continue checking ?"))) {
                    summary = false;
                    return;
                }
            }
            if (StepDone(position, step)) {
                summary = false;
                return;
            }
        }
    });
    // The message needs all three: no failure, no early stop and no sector that was not blank. It
    // is shown after the transaction, when the controls are free again.
    if (done && summary && notBlank == 0)
        ShowInfo(QStringLiteral("All valid sectors within the selected range are blank."));
}

// ---- flash information ----

void TFlashMemoryUtilityForm::EditFlashBaseAddressChange() {
    ApplyFlashInformation();
}

void TFlashMemoryUtilityForm::comboFlashSizeUnitsChange() {
    if (comboFlashSizeUnits->currentIndex() == 0) {
        // Setting the index sends the change signal at once, so this handler is entered a second
        // time with index 1 and applies the size before the outer call returns.
        comboFlashSizeUnits->setCurrentIndex(1);
        return; // the change to "KByte" applies the size
    }
    // The size in the edit now means another number of bytes.
    ApplyFlashInformation();
}

// Checks the RAM base, flash base and size together and only then changes the writer, so an
// invalid entry leaves its present RAM base and sections in force.
void TFlashMemoryUtilityForm::ApplyFlashInformation() {
    if (!FFlashWriter || !FReady) return;
    uint64_t ramBase = 0, flashBase = 0, size = 0;
    if (!ReadAddress(EditRAMBaseAddress, ramBase) || ramBase >= cAddressLimit) {
        ShowError(QStringLiteral("Please enter a valid base RAM address!"));
        return;
    }
    if (!ReadAddress(EditFlashBaseAddress, flashBase) || flashBase >= cAddressLimit) {
        ShowError(QStringLiteral("Please enter a valid base Flash address!"));
        return;
    }
    // A combo box without a selection has index -1, which must not be used to index the
    // convertors.
    const int32_t unit = std::max(0, comboFlashSizeUnits->currentIndex());
    // Sizes that run past 4 GiB are no flash of this writer (checked before converting, so
    // that the conversion cannot overflow).
    const bool read = ReadAddress(EditFlashSize, size) && size <= cAddressLimit * 8;
    // The limit above is 2^35, the number of bits in 4 GiB, so that a size in bits can still
    // describe the whole range. Even multiplied by 2^20 it stays at 2^55, well within int64_t, and
    // adding the flash base cannot overflow either.
    const uint64_t bytes = read && size > 0 ? uint64_t(FConvertors[size_t(unit)]->Convert(int64_t(size))) : 0;
    // A flash may end exactly at the limit: base 0xFFFF0000 with 0x10000 bytes adds up to
    // 0x100000000 and is accepted, its last address being 0xFFFFFFFF.
    if (!read || flashBase + bytes > cAddressLimit) {
        ShowError(QStringLiteral("Please enter a valid Flash size!"));
        return;
    }
    // The erase and target addresses follow the flash base, replacing what the user had typed
    // there. These three edits have no change handler, so setting them does not lead back here.
    for (QLineEdit* edit : {EditEraseStartAddress, EditEraseEndAddress, editTargetAddress})
        edit->setText(EditFlashBaseAddress->text());
    FFlashWriter->SetRAMBaseAddress(uint32_t(ramBase));
    // The old sections go first, so that the entered flash replaces them. Base 0x08000000 with
    // 0x200000 bytes then becomes the single section 0x08000000 to 0x081FFFFF, as the end address
    // is inclusive.
    FFlashWriter->ClearSections();
    // A flash of no bytes holds no address.
    if (bytes > 0) FFlashWriter->AddSection(0, uint32_t(flashBase), uint32_t(flashBase + bytes - 1));
}

// ---- sector edits ----

void TFlashMemoryUtilityForm::StartSectorChanged(QLineEdit* Start, QLineEdit* End) {
    // Keeps the end sector from falling behind while the start is edited: start 7 with end 3 moves
    // the end to 7, whereas start 2 with end 9 changes nothing. A negative start passes here and
    // is refused by ReadSector when the button is pressed.
    int32_t start = 0;
    if (!Str2Int(Start->text(), start)) {
        ShowError(QStringLiteral("Please enter a valid start sector number!"));
        return;
    }
    int32_t end = 0;
    // An end that cannot be read counts as 0, so any start above 0 replaces it.
    if (!Str2Int(End->text(), end)) end = 0;
    if (end < start) End->setText(Start->text());
}

void TFlashMemoryUtilityForm::EditStartSectorNumberChange() {
    StartSectorChanged(EditStartSectorNumber, EditEndSectorNumber);
}

void TFlashMemoryUtilityForm::EditBlankCheckStartChange() {
    StartSectorChanged(EditBlankCheckStart, EditBlankCheckEnd);
}

void TFlashMemoryUtilityForm::buttonAbortClick() {
    // Only leaves a mark; the running operation stops when it next looks at the flag. The click
    // gets here through the event handling in QueryAbort.
    FAbortFlag = true;
}

void ShowFlashMemoryUtility(const InterfacePtr<IFlashWriter>& FlashWriter,
                            const InterfacePtr<IDeviceLink>& DeviceLink) {
    // The form lives for this call alone. Once the dialog is closed its destructor detaches the
    // callback, and the caller gets back a writer with no tie to the form.
    TFlashMemoryUtilityForm form(FlashWriter, DeviceLink);
    form.ShowModal();
}

} // namespace benchware
