/*
 * Provides what the board panels share: the frame, the clock section, the periodic refresh and the
 * replaceable table of dialogs. A frequency from a preset button or the entry dialog goes to
 * RequestFrequency, which computes the control word, sends it and, on boards that can, reads it
 * back. The timer does no reading; it sets FRefreshPending, and the next Korvo notification
 * carries out the refresh. RequestedFrequency and ActualFrequency, both in hertz, hold the state
 * that the display and the entry dialog start from.
 */
#include "benchware/BoardController/Form_TessaplexBoard.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCloseEvent>

#include "benchware/BoardController/Form_BoardIdentification.h"
#include "benchware/BoardController/Form_FirmwareOptions.h"
#include "benchware/BoardController/Form_FlashController.h"
#include "benchware/BoardController/Form_ICS307_ClockController.h"
#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "benchware/BoardController/SpiFlash_Devices.h"
#include "benchware/ClockSynth/ICS307_Arithmetic.h"
#include "benchware/framework/Form_FrequencyEntry.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/idl/KorvoNotificationInterfaces.h"
#include "rtl/util/RT_BusNames.h"
#include "rtl/util/Rt_Param.h"

namespace benchware {

namespace {

// The processor register whose low 24 bits are read back as the clock control word.
constexpr int32_t cClockRegister = 2;
constexpr int32_t cRefreshInterval = 1000;

struct TPreset {
    const char* Caption;
    int32_t MHz;
};
// In reading order for the button grid, six to a row. BuildClockSection loops over exactly 18
// entries, so both counts must change together.
constexpr TPreset cPresets[18] = {
    {"200 (Max.)", 200}, {"175", 175}, {"150", 150}, {"133", 133}, {"125", 125}, {"100", 100},
    {"90", 90},          {"80", 80},   {"75", 75},   {"60", 60},   {"50", 50},   {"40", 40},
    {"30", 30},          {"25", 25},   {"20", 20},   {"15", 15},   {"10", 10},   {"6 (Min.)", 6}};

// Limits in hertz for a typed frequency; ChooseClockFrequency applies them.
constexpr double cLowestClock = 6'000'000;
constexpr double cHighestClock = 200'000'000;

// The clock frequency the engineer types in, kept within what the board's FPGA clock is
// made for; false when cancelled. Text that does not read as a number keeps F.
bool ChooseClockFrequency(double& F) {
    TFrequencyEntryDialog form(
        "ChooseClockFrequencyForm", QStringLiteral("Choose Clock Frequency"),
        QStringLiteral("Choose the desired Clock Frequency between 6 and 200 Mhz\n\n\n\n"
                       "The actual frequency will be displayed in the main instrument form."),
        "Edit_Frequency", QStringLiteral("20.000"), true);
    form.SetFrequency(F);
    if (form.ShowModal() != mrOk) return false;
    form.GetFrequency(F);
    // Out-of-range input is moved to the nearest limit without a message: 250 MHz becomes 200 MHz,
    // 1 MHz becomes 6 MHz.
    F = std::clamp(F, cLowestClock, cHighestClock);
    return true;
}

// A modal dialog made for the controller, freed when it closes.
template <class TDialog, class... TArgs> void RunModal(TTessacommController& Controller, TArgs... Args) {
    // The dialog lives on the stack, so it is destroyed as soon as ShowModal returns.
    TDialog form(Controller, Args...);
    form.ShowModal();
}

// The highest address of the chip at an SPI address; -1 when there is none or it cannot be
// read (a panel then names the chip "Unknown").
int64_t ReadFlashHighestAddress(TTessacommController& Controller, uint8_t Address) {
    try {
        // A null device means no chip was recognised and yields -1, just as an Exception does.
        // Exceptions of other types pass through to the caller.
        const std::unique_ptr<TAbstractFlashDevice> device = CreateFlashDevice(Controller, Address);
        return device ? device->GetHighestAddress() : -1;
    } catch (const Exception&) {
        return -1;
    }
}

} // namespace

TBoardPanelDialogs DefaultBoardPanelDialogs() {
    TBoardPanelDialogs dialogs;
    dialogs.FlashMemory = [](TTessacommController& Controller, uint8_t Address) {
        RunModal<TTessacommControllerForm>(Controller, int32_t(Address));
    };
    dialogs.FirmwareOptions = [](TTessacommController& Controller) {
        RunModal<TFirmwareOptionsForm>(Controller);
    };
    dialogs.ClockCalculator = [](TTessacommController& Controller) {
        RunModal<TClockCalculatorForm>(Controller);
    };
    dialogs.FlashHighestAddress = ReadFlashHighestAddress;
    return dialogs;
}

// Created on first use and returned by reference, so a replaced entry holds for all later callers.
// Panels test entries while they are built to enable their buttons, so a replacement meant to
// affect that has to be made before the panel exists.
TBoardPanelDialogs& BoardPanelDialogs() {
    static TBoardPanelDialogs dialogs = DefaultBoardPanelDialogs();
    return dialogs;
}

// A missing parameter gives an empty string, which the caller cannot tell from a parameter that is
// present but empty.
QString BoardParameter(TTessacommController& Controller, const QString& Text, const QString& Name) {
    QString value;
    if (!GetState_ParameterFromString(Controller.GetDeviceParameter(Text), Name, value)) return QString();
    return value;
}

// The host's timer manager holds it by reference; the form detaches it when it goes.
class TTessaplexBoardForm::TTimerHandler : public TInterfacedObject<ITimerHandlerImpl> {
public:
    explicit TTimerHandler(TTessaplexBoardForm* AForm)
        : FForm(AForm) {}
    // After Detach an event that still arrives does nothing.
    void HandleTimerEvent(uint32_t ID) override {
        if (FForm) FForm->HandleTimerEvent(ID);
    }
    void Detach() { FForm = nullptr; }

private:
    TTessaplexBoardForm* FForm;
};

TTessaplexBoardForm::TTessaplexBoardForm(IKorvoDevice* ADevice, TTessacommController& Controller,
                                         const QString& Title, int32_t PanelHeight, QWidget* AParent)
    : TRackInstrumentForm(ADevice, AParent)
    , FController(Controller)
    , FTimerHandler(new TTimerHandler(this)) {
    resize(cRackInstrumentWidth, PanelHeight);
    Panel_Main = new TInstrumentBackgroundPanel(this);
    Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
    Panel_Main->setGeometry(0, 0, cRackInstrumentWidth, PanelHeight);
    Panel_Main->SetTitle(Title);
    Panel_Main->SetPrimary(true);
    Panel_Main->SetPortID(-1);
    Panel_Main->SetStyle(ipsDarkGray);
    SetMouseDownHandler([this](Qt::MouseButton B, int32_t X, int32_t Y) { FormMouseDown(B, X, Y); });
    // Without a device, client or timer manager no timer is registered, and the panel then gets no
    // periodic refresh.
    if (ADevice)
        if (const InterfacePtr<IClient> client = Client())
            if (const InterfacePtr<ITimerManager> timers = client->GetTimerManager())
                FTimerHandle = timers->AddHandler(FTimerHandler.Get(), cRefreshInterval, true);
}

TTessaplexBoardForm::~TTessaplexBoardForm() {
    // Detaching comes first because the timer manager may keep the handler alive longer than this
    // form; a late event then finds a null pointer, not a destroyed form.
    FTimerHandler->Detach();
    if (FTimerHandle != 0)
        if (const InterfacePtr<IClient> client = Client())
            if (const InterfacePtr<ITimerManager> timers = client->GetTimerManager())
                timers->RemoveHandler(FTimerHandle);
}

int32_t TTessaplexBoardForm::GetInstrumentHeight() {
    return Panel_Main->height();
}

void TTessaplexBoardForm::SetMouseDownHandler(TPanelMouseDown Handler) {
    SetPanelMouseDown(Panel_Main, std::move(Handler));
}

TInstrumentCaption* TTessaplexBoardForm::MakeCaption(const char* Name, const QString& Caption, QRect Bounds) {
    auto* caption = new TInstrumentCaption(Panel_Main);
    caption->setObjectName(QString::fromLatin1(Name));
    caption->SetAutoSize(false);
    caption->setGeometry(Bounds);
    caption->setText(Caption);
    return caption;
}

void TTessaplexBoardForm::EnableFor(TInstrumentButton* Button, bool Available) {
    Button->setEnabled(Available);
}

// Creates the labels that ShowFrequency and the error methods write to, so a derived constructor
// must call it before any of them can run.
void TTessaplexBoardForm::BuildClockSection(int32_t Left, int32_t Top) {
    MakeCaption("Caption_ClockFrequency", QStringLiteral("CLOCK FREQUENCY"), QRect(Left, Top, 292, 16));
    for (int i = 0; i < 18; ++i) {
        const TPreset& preset = cPresets[i];
        const QByteArray name = "Button_Frequency_" + QByteArray::number(preset.MHz);
        // The first column is wider for "200 (Max.)".
        const int32_t column = i % 6;
        // Column 0 takes 60, the others 47 each. Preset 8, "75", falls in column 2 of the second
        // row: x is 60 + 47 = 107, y is Top + 42.
        const int32_t x = column == 0 ? 0 : 60 + (column - 1) * 47;
        auto* button =
            PlaceInstrumentButton(Panel_Main, name.constData(), QString::fromLatin1(preset.Caption),
                                  QRect(Left + x, Top + 20 + (i / 6) * 22, column == 0 ? 58 : 45, 20));
        // Stored in hertz, 133 becoming 133000000, for Event_RequestFrequency to read back.
        button->setProperty("Tag", qlonglong(preset.MHz) * 1'000'000);
        // The modifier keys are sampled when the click is handled, not when the button is made.
        connect(button, &QToolButton::clicked, this,
                [this, button] { Event_RequestFrequency(button, QApplication::keyboardModifiers()); });
    }
    const int32_t row = Top + 88;
    auto* display = new TInstrumentPanel(Panel_Main);
    display->setObjectName(QStringLiteral("Panel_ActualFrequency"));
    display->setGeometry(Left, row, 144, 42);
    Label_ActualFrequency =
        PlaceInstrumentLabel(display, "Label_ActualFrequency", QString(), QRect(4, 2, 96, 24));
    Label_ActualFrequency->SetAlignment(taRightJustify);
    Label_ActualFrequency->setFont(InstrumentFont(QStringLiteral("Arial"), 14, true, true));
    Label_ActualFrequencyUnits =
        PlaceInstrumentLabel(display, "Label_ActualFrequencyUnits", QString(), QRect(104, 8, 38, 16));
    Label_ActualFrequencyError =
        PlaceInstrumentLabel(display, "Label_ActualFrequencyError", QString(), QRect(4, 26, 136, 14));
    Label_ActualFrequencyError->SetFontColor(0x0000FF);
    Label_ActualFrequencyError->setVisible(false);
    auto* other = PlaceInstrumentButton(Panel_Main, "Button_OtherFrequency",
                                        QStringLiteral("Other Frequency"), QRect(Left + 150, row, 142, 20));
    connect(other, &QToolButton::clicked, this, [this] { Button_OtherFrequencyClick(); });
    auto* control =
        PlaceInstrumentButton(Panel_Main, "Button_ClockControl", QStringLiteral("Clock Control Options"),
                              QRect(Left + 150, row + 22, 142, 20));
    connect(control, &QToolButton::clicked, this, [this] { Button_ClockControlClick(); });
    EnableFor(control, bool(BoardPanelDialogs().ClockCalculator));
    ShowFrequency();
}

// On these two kinds the clock register is trusted as the source of the current frequency. On the
// others the panel can show only what was last requested.
bool TTessaplexBoardForm::ReadsBackClock() {
    return FController.Kind() == eTessaplexB || FController.Kind() == eTessaplex2A;
}

void TTessaplexBoardForm::HandleTimerEvent(uint32_t HandlerId) {
    // Only marks the work; the register access is left to ReceiveNotification.
    if (HandlerId == FTimerHandle && ReadsBackClock()) FRefreshPending = true;
}

void TTessaplexBoardForm::ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
    TRackInstrumentForm::ReceiveNotification(ANotification);
    InterfacePtr<IKorvoNotification> korvo;
    // The null test must precede Supports. FRefreshing turns away a notification that arrives
    // while a refresh is still running, which would otherwise start a second one inside it.
    if (!ANotification || !Supports(ANotification, korvo) || FRefreshing) return;
    FRefreshing = true;
    // The destructor resets the flag even when RefreshPanel throws; otherwise all later refreshes
    // would be blocked.
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FRefreshing};
    if (FRefreshPending) RefreshPanel();
}

void TTessaplexBoardForm::RefreshPanel() {
    // Cleared before the read, so a timer event during the refresh requests another one instead of
    // being lost.
    FRefreshPending = false;
    if (ReadsBackClock()) {
        const uint32_t word = GetProcessorRegisterValue(cClockRegister);
        // The mask keeps the 24 bits of the control word: 0x12345678 becomes 0x345678. Rounding,
        // unlike a plain cast, takes a reference of 19999999.9 to 20000000.
        ActualFrequency = GetICS307Frequency(word & 0xFFFFFF, uint32_t(std::lround(ReferenceFrequency)));
        // Lets the "Other Frequency" dialog open with the frequency the board really has, also
        // after a change made elsewhere.
        RequestedFrequency = ActualFrequency;
    }
    ShowFrequency();
    HideFrequencyError();
}

void TTessaplexBoardForm::ShowFrequency() {
    QString value, unit;
    GetFrequencyStrings(ActualFrequency, value, unit);
    Label_ActualFrequency->setText(value);
    Label_ActualFrequencyUnits->setText(unit);
}

void TTessaplexBoardForm::HideFrequencyError() {
    Label_ActualFrequencyError->setVisible(false);
}

// Reports twice: in the label, which stays until HideFrequencyError runs at the next refresh or
// successful request, and through ShowError.
void TTessaplexBoardForm::ShowFrequencyError(const QString& Text) {
    Label_ActualFrequencyError->setText(Text);
    Label_ActualFrequencyError->setVisible(true);
    ShowError(Text);
}

// Computes first and sends second, so an impossible frequency changes neither the board nor the
// stored frequencies.
void TTessaplexBoardForm::RequestFrequency(double F) {
    const uint32_t reference = uint32_t(std::lround(ReferenceFrequency));
    uint32_t word = 0;
    try {
        word = CalculateICS307ControlWord(uint32_t(std::lround(F)), reference);
    } catch (const EClockFrequencyError& e) {
        // Nothing is sent for a frequency the synthesiser cannot make.
        ShowFrequencyError(e.Message());
        return;
    }
    RequestedFrequency = F;
    ActualFrequency = GetICS307Frequency(word, reference);
    FController.SendClockWord(word);
    // With nothing to read back, the display takes the requested frequency itself, not the value
    // computed from the word.
    if (!ReadsBackClock()) {
        ActualFrequency = RequestedFrequency;
    } else {
        // Masked like the word that was sent, as any higher register bits would make an accepted
        // word look refused.
        const uint32_t read = GetProcessorRegisterValue(cClockRegister) & 0xFFFFFF;
        if (read != word) {
            ShowFrequency();
            ShowFrequencyError(QStringLiteral("Failed To Change Clock Frequency"));
            return;
        }
        ActualFrequency = GetICS307Frequency(read, reference);
    }
    ShowFrequency();
    HideFrequencyError();
}

void TTessaplexBoardForm::Event_RequestFrequency(TInstrumentButton* Button, Qt::KeyboardModifiers Modifiers) {
    double f = double(Button->property("Tag").toLongLong());
    const bool ctrl = Modifiers & Qt::ControlModifier;
    const bool shift = Modifiers & Qt::ShiftModifier;
    // Both keys together must be tested first, or the single-key branches would take the case. The
    // 10 MHz button gives 20 with Ctrl, 40 with Shift and 100 with both; the product is not
    // clamped here.
    if (ctrl && shift)
        f *= 10;
    else if (shift)
        f *= 4;
    else if (ctrl)
        f *= 2;
    RequestFrequency(f);
}

void TTessaplexBoardForm::Button_OtherFrequencyClick() {
    // The dialog starts from the last requested frequency; cancelling sends nothing.
    double f = RequestedFrequency;
    if (!ChooseClockFrequency(f)) return;
    RequestFrequency(f);
}

void TTessaplexBoardForm::Button_ClockControlClick() {
    // The calculator sends its words straight to the controller, so a board with read-back shows
    // the new frequency at its next refresh.
    if (BoardPanelDialogs().ClockCalculator) BoardPanelDialogs().ClockCalculator(FController);
}

void TTessaplexBoardForm::Button_BoardIdClick() {
    TBoardIdentificationForm form(FController);
    // Filled before showing, because ShowModal returns only after the dialog is closed.
    form.FillBoardView();
    form.ShowModal();
}

void TTessaplexBoardForm::showEvent(QShowEvent* Event) {
    TRackInstrumentForm::showEvent(Event);
    FormShow();
}

void TTessaplexBoardForm::closeEvent(QCloseEvent* Event) {
    // Closing only hides the panel: the form, its state and its timer live on, so it can be shown
    // again.
    Event->ignore();
    hide();
}

} // namespace benchware
