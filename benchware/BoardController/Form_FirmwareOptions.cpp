/*
 * Shows and edits a board's firmware options, and works its real-time clock from the same dialog.
 * The two halves follow different rules: the options are read when the form is shown and written
 * together on OK, while each clock button acts on the clock at once and is not undone by Cancel.
 * Clock access goes through an interface, so the form works with the controller's own clock, with
 * one handed in, or with none. The board type decides which of the option controls are visible.
 */
#include "benchware/BoardController/Form_FirmwareOptions.h"

#include <QLocale>

#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "benchware/BoardController/RealTimeClock.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/util/RT_Numbers.h"

namespace benchware {

namespace {

// Returns the widget with its own type, so creation, naming and assignment to a typed member fit
// in one expression.
template <class T> T* Named(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

QLabel* Note(QWidget* Parent, const char* Name, const QString& Text, const QRect& Geometry) {
    auto* label = Named(new QLabel(Text, Parent), Name);
    label->setWordWrap(true);
    label->setGeometry(Geometry);
    return label;
}

} // namespace

// Turns the clock's true or false result into a single value: a failed read becomes a null
// QDateTime, which isValid() reports as false. Button_ReadTimeClick relies on that to tell a
// usable time from none.
QDateTime TBoardRealTimeClock::GetDateTime() {
    QDateTime value;
    return FClock.GetDateTime(value) ? value : QDateTime();
}

void TBoardRealTimeClock::SetDateTime(const QDateTime& Value) {
    FClock.SetDateTime(Value);
}

uint8_t TBoardRealTimeClock::ReadStatus() {
    return FClock.ReadStatus();
}

uint8_t TBoardRealTimeClock::ReadControl() {
    return FClock.ReadControl();
}

void TBoardRealTimeClock::WriteControl(uint8_t Value) {
    FClock.WriteControl(Value);
}

// The delegated constructor has to finish before this body can run, so the form is first built
// without a clock and with the clock group disabled. The adapter is then created, owned by the
// form, and the group is enabled again.
TFirmwareOptionsForm::TFirmwareOptionsForm(TTessacommController& Controller, QWidget* Owner)
    : TFirmwareOptionsForm(Controller, static_cast<IBoardRealTimeClock*>(nullptr), Owner) {
    FOwnedClock = std::make_unique<TBoardRealTimeClock>(Controller.RealTimeClock());
    FClock = FOwnedClock.get();
    GroupBox_RealTimeClock->setEnabled(true);
}

// The form keeps the Clock pointer without owning it, so the clock must outlive the form. Null is
// allowed: the clock group is then disabled and ClockAction does nothing.
TFirmwareOptionsForm::TFirmwareOptionsForm(TTessacommController& Controller, IBoardRealTimeClock* Clock,
                                           QWidget* Owner)
    : TServerDialog(Owner)
    , FController(Controller)
    , FClock(Clock) {
    setObjectName(QStringLiteral("FirmwareOptionsForm"));
    setWindowTitle(QStringLiteral("Firmware Options"));
    // The controls are placed by fixed coordinates, so the size is fixed as well. The two upper
    // groups end at 8 + 264 = 272 and 280 + 264 = 544, which leaves a margin of 8 on the right; a
    // wider group or longer caption means moving its neighbours by hand.
    setFixedSize(552, 430);
    QWidget* client = CreateClientArea(this);

    GroupBox_JTAG = Named(new QGroupBox(QStringLiteral("JTAG"), client), "GroupBox_JTAG");
    GroupBox_JTAG->setGeometry(8, 8, 264, 185);
    Label_JTAG = Note(GroupBox_JTAG, "Label_JTAG",
                      QStringLiteral("Choose which connections to include in the soft JTAG chain."),
                      QRect(10, 20, 244, 36));
    auto check = [](QWidget* Parent, const char* Name, const char* Caption, int Top) {
        auto* box = Named(new QCheckBox(QLatin1String(Caption), Parent), Name);
        box->setGeometry(16, Top, 232, 20);
        return box;
    };
    CheckBox_UserHeaderA = check(GroupBox_JTAG, "CheckBox_UserHeaderA", "User Header A", 63);
    CheckBox_UserHeaderB = check(GroupBox_JTAG, "CheckBox_UserHeaderB", "User Header B", 86);
    CheckBox_PeripheralBoardA = check(GroupBox_JTAG, "CheckBox_PeripheralBoardA", "Peripheral Board A", 109);
    CheckBox_PeripheralBoardB = check(GroupBox_JTAG, "CheckBox_PeripheralBoardB", "Peripheral Board B", 132);
    CheckBox_PeripheralBoardC = check(GroupBox_JTAG, "CheckBox_PeripheralBoardC", "Peripheral Board C", 155);

    GroupBox_AutoBoot = Named(new QGroupBox(QStringLiteral("Auto-boot"), client), "GroupBox_AutoBoot");
    GroupBox_AutoBoot->setGeometry(280, 8, 264, 185);
    Label_AutoBoot = Note(GroupBox_AutoBoot, "Label_AutoBoot",
                          QStringLiteral("Select the source for auto-booting the daughterboard FPGA."),
                          QRect(10, 20, 244, 36));
    BootSources = new QButtonGroup(this);
    // Id has two uses: it sets the row, so Id 3 lands at 63 + 23 * 3 = 132, and it is the
    // BootSource number read from and written to the configuration. Renumbering the buttons to
    // change their order would therefore change what is stored.
    auto radio = [this](const char* Name, const char* Caption, int Id) {
        auto* button = Named(new QRadioButton(QLatin1String(Caption), GroupBox_AutoBoot), Name);
        button->setGeometry(16, 63 + 23 * Id, 240, 20);
        BootSources->addButton(button, Id);
        return button;
    };
    RadioButton_BootNone = radio("RadioButton_BootNone", "None", 0);
    RadioButton_BootSerialFlash = radio("RadioButton_BootSerialFlash", "Serial Flash", 1);
    RadioButton_BootSDCard = radio("RadioButton_BootSDCard", "First example found on SD-card", 2);
    RadioButton_BootFPGAFlash = radio("RadioButton_BootFPGAFlash", "FPGA flash if available", 3);

    GroupBox_RealTimeClock =
        Named(new QGroupBox(QStringLiteral("Real-Time Clock"), client), "GroupBox_RealTimeClock");
    GroupBox_RealTimeClock->setGeometry(8, 200, 536, 100);
    auto* timeCaption = new QLabel(QStringLiteral("Time"), GroupBox_RealTimeClock);
    timeCaption->setGeometry(12, 28, 40, 20);
    Label_Time = Named(new QLabel(GroupBox_RealTimeClock), "Label_Time");
    Label_Time->setGeometry(56, 28, 240, 20);
    auto button = [this](const char* Name, const char* Caption, const QRect& Geometry,
                         void (TFirmwareOptionsForm::*Click)()) {
        TXPBitBtn* b =
            CreateDialogButton(this, GroupBox_RealTimeClock, QLatin1String(Name), QLatin1String(Caption));
        b->setGeometry(Geometry);
        connect(b, &QAbstractButton::clicked, this, Click);
        return b;
    };
    Button_ReadTime = button("Button_ReadTime", "Read", QRect(300, 24, 100, 26),
                             &TFirmwareOptionsForm::Button_ReadTimeClick);
    Button_SetToHostTime = button("Button_SetToHostTime", "Set To Host Time", QRect(408, 24, 120, 26),
                                  &TFirmwareOptionsForm::Button_SetToHostTimeClick);
    Button_ReadStatusControl =
        button("Button_ReadStatusControl", "Read Status && Control", QRect(12, 62, 160, 26),
               &TFirmwareOptionsForm::Button_ReadStatusControlClick);
    auto* statusCaption = new QLabel(QStringLiteral("Status"), GroupBox_RealTimeClock);
    statusCaption->setGeometry(184, 66, 44, 20);
    Edit_Status = Named(new QLineEdit(GroupBox_RealTimeClock), "Edit_Status");
    Edit_Status->setGeometry(230, 64, 44, 22);
    auto* controlCaption = new QLabel(QStringLiteral("Control"), GroupBox_RealTimeClock);
    controlCaption->setGeometry(286, 66, 50, 20);
    Edit_Control = Named(new QLineEdit(GroupBox_RealTimeClock), "Edit_Control");
    Edit_Control->setGeometry(338, 64, 44, 22);
    Button_WriteControl = button("Button_WriteControl", ">>", QRect(388, 62, 36, 26),
                                 &TFirmwareOptionsForm::Button_WriteControlClick);
    GroupBox_RealTimeClock->setEnabled(FClock != nullptr);

    GroupBox_USB = Named(new QGroupBox(QStringLiteral("USB"), client), "GroupBox_USB");
    GroupBox_USB->setGeometry(8, 308, 536, 76);
    Label_USB =
        Note(GroupBox_USB, "Label_USB",
             QStringLiteral("Note: this change will become effective next time the board is turned on."),
             QRect(12, 20, 512, 20));
    CheckBox_MassStorage = Named(new QCheckBox(QStringLiteral("Enable Mass Storage Device"), GroupBox_USB),
                                 "CheckBox_MassStorage");
    CheckBox_MassStorage->setGeometry(16, 46, 300, 20);

    // OK gets no modal result here because its handler must save before it closes the dialog;
    // Cancel is simply given mrCancel.
    Button_OK = CreateDialogButton(this, client, QStringLiteral("Button_OK"), QStringLiteral("OK"));
    Button_OK->setDefault(true);
    Button_OK->setGeometry(372, 394, 80, 28);
    connect(Button_OK, &QAbstractButton::clicked, this, &TFirmwareOptionsForm::Button_OKClick);
    Button_Cancel =
        CreateDialogButton(this, client, QStringLiteral("Button_Cancel"), QStringLiteral("Cancel"), mrCancel);
    Button_Cancel->setGeometry(460, 394, 80, 28);
    Label_Time->clear();
    Loaded();
}

// The order is that of the Connections array in the configuration, and loading and saving both go
// by position: entry 2, for example, is Peripheral Board A. Swapping two boxes would exchange
// their settings on the board.
std::array<QCheckBox*, 5> TFirmwareOptionsForm::ConnectionBoxes() const {
    return {CheckBox_UserHeaderA, CheckBox_UserHeaderB, CheckBox_PeripheralBoardA, CheckBox_PeripheralBoardB,
            CheckBox_PeripheralBoardC};
}

void TFirmwareOptionsForm::DoShow() {
    TServerDialog::DoShow();
    FormShow();
}

// The layout is applied even when the configuration could not be read, since loading handles its
// failures and returns normally.
void TFirmwareOptionsForm::FormShow() {
    LoadFirmwareOptions();
    ApplyBoardLayout();
}

// Both ways of failing leave the controls as they were: a false result returns silently, an
// exception shows its message first.
void TFirmwareOptionsForm::LoadFirmwareOptions() {
    TFirmwareConfiguration configuration;
    try {
        if (!ReadFirmwareConfiguration(FController, configuration)) return;
    } catch (const Exception& e) {
        ShowError(QStringLiteral("The firmware configuration cannot be read: %1").arg(e.Message()));
        return;
    }
    // button() returns null for a number outside 0 to 3, and the selection then stays unchanged.
    if (QAbstractButton* source = BootSources->button(configuration.BootSource)) source->setChecked(true);
    const auto boxes = ConnectionBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(configuration.Connections[i]);
    CheckBox_MassStorage->setChecked(configuration.MassStorage);
}

// Both cases set absolute positions and heights, so running this at every show gives the same
// result. With a single connection left, its box moves up to the first row at 63 and ends at 83,
// inside the group's reduced height of 90.
void TFirmwareOptionsForm::ApplyBoardLayout() {
    const bool tp3000 = FController.IsTp3000();
    for (QCheckBox* box :
         {CheckBox_UserHeaderA, CheckBox_UserHeaderB, CheckBox_PeripheralBoardB, CheckBox_PeripheralBoardC})
        box->setVisible(!tp3000);
    CheckBox_PeripheralBoardA->move(CheckBox_PeripheralBoardA->x(), tp3000 ? 63 : 109);
    GroupBox_JTAG->resize(GroupBox_JTAG->width(), tp3000 ? 90 : 185);
    GroupBox_USB->setVisible(tp3000);
}

// Hidden controls are saved too. They were filled in by loading, so a connection or the mass
// storage setting that this board type doesn't show goes back with the value that was read.
void TFirmwareOptionsForm::SaveFirmwareOptions() {
    TFirmwareConfiguration configuration;
    // checkedId() is -1 when no button is checked. Cast directly to uint8_t that would become 255,
    // so it is raised to 0, the number of "None".
    configuration.BootSource = uint8_t(std::max(0, BootSources->checkedId()));
    const auto boxes = ConnectionBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        configuration.Connections[i] = boxes[i]->isChecked();
    configuration.MassStorage = CheckBox_MassStorage->isChecked();
    try {
        if (!WriteFirmwareConfiguration(FController, configuration, FBoardClock))
            ShowError(QStringLiteral("The board controller did not take the new firmware options."));
    } catch (const Exception& e) {
        ShowError(QStringLiteral("The firmware options cannot be written: %1").arg(e.Message()));
    }
}

// Saving reports its own failures and returns normally, so the dialog closes with mrOk either way.
void TFirmwareOptionsForm::Button_OKClick() {
    SaveFirmwareOptions();
    done(mrOk);
}

// Common path of the four clock buttons: it skips the action when there is no clock and shows a
// thrown Exception as a message, so that it does not escape from a Qt slot. What an action did
// before the throw remains.
template <class F> void TFirmwareOptionsForm::ClockAction(F&& Action) {
    if (!FClock) return;
    try {
        Action(*FClock);
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

void TFirmwareOptionsForm::Button_ReadTimeClick() {
    ClockAction([this](IBoardRealTimeClock& Clock) {
        // A clock that holds no date leaves the last time read in place.
        const QDateTime time = Clock.GetDateTime();
        if (time.isValid()) Label_Time->setText(QLocale().toString(time, QLocale::ShortFormat));
    });
}

void TFirmwareOptionsForm::Button_SetToHostTimeClick() {
    ClockAction([](IBoardRealTimeClock& Clock) { Clock.SetDateTime(QDateTime::currentDateTime()); });
}

void TFirmwareOptionsForm::Button_ReadStatusControlClick() {
    ClockAction([this](IBoardRealTimeClock& Clock) {
        // Two hex digits padded with zero, so 10 shows as "0A". Status is shown before control is
        // read; if the second read throws, the new status stands beside the old control value.
        Edit_Status->setText(QStringLiteral("%1").arg(Clock.ReadStatus(), 2, 16, QLatin1Char('0')).toUpper());
        Edit_Control->setText(
            QStringLiteral("%1").arg(Clock.ReadControl(), 2, 16, QLatin1Char('0')).toUpper());
    });
}

void TFirmwareOptionsForm::Button_WriteControlClick() {
    ClockAction([this](IBoardRealTimeClock& Clock) {
        // The text is taken as hex, matching how the control value is displayed. The cast keeps
        // the low eight bits, so "1A5" is written as A5.
        Clock.WriteControl(uint8_t(HexToIntDef(Edit_Control->text(), 0)));
    });
}

} // namespace benchware
