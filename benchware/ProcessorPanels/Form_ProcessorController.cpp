/*
 * Builds the shared processor controller panel and drives one core through IKorvoDevice. The
 * constructor lays out the controls the look asks for and starts a 250 ms timer; a tick on a
 * visible panel leads through RefreshProcessorStatus to Refresh, which reads the status, PC and
 * SP, then either the instruction word or two named registers. Run-control buttons call the device
 * directly, and those that stop the core broadcast the stop. Download and Debug send action
 * messages instead, and each refresh asks again whether those can run. A failed refresh or
 * run-control call arrives as an Exception and ends in Reported or in a quiet catch.
 */
#include "benchware/ProcessorPanels/Form_ProcessorController.h"

#include <chrono>
#include <thread>

#include "benchware/Disassemblers/RT_OneLineDisassembler.h"
#include "benchware/framework/Rt_AbstractKorvoDriver.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/harddevice/Rt_HardDeviceViewer_PinsPanel.h"
#include "rtl/plugin/server/RT_CommandState.h"

namespace benchware {

namespace {

TInstrumentCheckBox* MakeLamp(QWidget* Parent, const char* Name, QRect Bounds, TInstrumentCheckStyle Style) {
    auto* lamp = new TInstrumentCheckBox(Parent);
    lamp->setObjectName(QString::fromLatin1(Name));
    lamp->setGeometry(Bounds);
    lamp->SetGlyphStyle(Style);
    return lamp;
}

// One folder shared by all panels. Being a function-local static, it is constructed on first use,
// so callers do not depend on the initialization order of other files.
QString& DisassemblerFolder() {
    static QString folder;
    return folder;
}

// Three rows of buttons: run control, the debugger panel, and the program's download and debug.
constexpr int cPanelHeight = 132;

// The enabling check and the click must send the same message name, so both take it from here.
const QString cDeviceAction = QStringLiteral("Gatecraft:DeviceAction");

// Compares the whole text without regard to case: "PAUSED" matches "Paused", "Paused now" does
// not. ShowNamedRegisters uses it for register names too.
bool IsStatus(const QString& Status, const char* Name) {
    return Status.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
}

} // namespace

// ShowInstruction reads the folder at each disassembly, so a change takes effect at the next
// refresh of a panel.
void TProcessorControllerForm::SetDisassemblerFolder(const QString& Folder) {
    DisassemblerFolder() = Folder;
}

QString TProcessorControllerForm::DisassemblerModuleFolder() {
    return DisassemblerFolder();
}

// Catches Exception only; anything else thrown passes through to the caller. The body is in this
// source file, so code elsewhere cannot instantiate it for its own lambdas.
template <class F> void TProcessorControllerForm::Reported(F&& Action) {
    try {
        Action();
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

// FLook is kept as a reference, so ALook must outlive the form; the members pass static objects.
// ADevice may be null: the controls are still made, but the first refresh is skipped.
TProcessorControllerForm::TProcessorControllerForm(const TProcessorControllerLook& ALook,
                                                   IKorvoDevice* ADevice,
                                                   const InterfacePtr<IJTagDevice>& AJTagDevice,
                                                   bool AShowPins, QWidget* AParent, bool ARefreshNow)
    : TRackInstrumentForm(ADevice, AParent)
    , FLook(ALook) {
    setObjectName(QLatin1String(FLook.ObjectName));
    setWindowFlag(Qt::Tool);
    setWindowTitle(QLatin1String(FLook.Caption));
    resize(cRackInstrumentWidth, cPanelHeight);
    Panel_Main = new TInstrumentBackgroundPanel(this);
    Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
    Panel_Main->setGeometry(0, 0, cRackInstrumentWidth, cPanelHeight);
    Panel_Main->SetTitle(QLatin1String(FLook.Title));
    Panel_Main->SetPortID(-1);

    auto* control = new TInstrumentCaption(Panel_Main);
    control->setObjectName(QStringLiteral("Header_ProcessorControl"));
    control->SetAutoSize(false);
    control->setGeometry(10, 26, 250, 16);
    control->setText(QStringLiteral("PROCESSOR CONTROL"));
    auto* status = new TInstrumentCaption(Panel_Main);
    status->setObjectName(FLook.Wide ? QStringLiteral("Header_Status")
                                     : QStringLiteral("Header_ProcessorStatus"));
    status->SetAutoSize(false);
    status->setGeometry(270, 26, 440, 16);
    status->setText(QStringLiteral("PROCESSOR STATUS"));

    Button_Reset =
        PlaceInstrumentButton(Panel_Main, "Button_Reset", QStringLiteral("Reset"), QRect(10, 46, 58, 22));
    Button_Pause =
        PlaceInstrumentButton(Panel_Main, "Button_Pause", QStringLiteral("Pause"), QRect(72, 46, 58, 22));
    Button_Continue = PlaceInstrumentButton(Panel_Main, "Button_Continue", QStringLiteral("Continue"),
                                            QRect(134, 46, 58, 22));
    Button_Step =
        PlaceInstrumentButton(Panel_Main, "Button_Step", QStringLiteral("Step"), QRect(196, 46, 58, 22));
    Button_KorvoDebugger = PlaceInstrumentButton(Panel_Main, "Button_KorvoDebugger",
                                                 QStringLiteral("Korvo Debugger"), QRect(10, 74, 120, 22));
    connect(Button_Reset, &QToolButton::clicked, this, [this] { Button_ResetClick(); });
    connect(Button_Pause, &QToolButton::clicked, this, [this] { Button_PauseClick(); });
    connect(Button_Continue, &QToolButton::clicked, this, [this] { Button_ContinueClick(); });
    connect(Button_Step, &QToolButton::clicked, this, [this] { Button_StepClick(); });
    connect(Button_KorvoDebugger, &QToolButton::clicked, this, [this] { Button_KorvoDebuggerClick(); });
    Button_Download = PlaceInstrumentButton(Panel_Main, "Button_Download", QStringLiteral("Download"),
                                            QRect(10, 102, 76, 22));
    Button_Debug =
        PlaceInstrumentButton(Panel_Main, "Button_Debug", QStringLiteral("Debug"), QRect(90, 102, 76, 22));
    connect(Button_Download, &QToolButton::clicked, this, [this] { Button_DownloadClick(); });
    connect(Button_Debug, &QToolButton::clicked, this, [this] { Button_DebugClick(); });

    // CheckBox_Polling stays null without this setting, so the timer handler tests the pointer
    // before reading the box. It starts ticked to agree with the timer started below.
    if (FLook.Polling) {
        CheckBox_Polling = MakeLamp(Panel_Main, "CheckBox_Polling", QRect(140, 76, 80, 18), icsGreen);
        CheckBox_Polling->setText(QStringLiteral("Polling"));
        CheckBox_Polling->SetChecked(true);
        CheckBox_Polling->OnClick = [this] { CheckBox_PollingClick(); };
    }

    CheckBox_Running = MakeLamp(Panel_Main, "CheckBox_Running", QRect(270, 48, 16, 16), icsGreen);
    // The lamps only display state; disabling them keeps clicks from changing what Refresh sets.
    CheckBox_Running->setEnabled(false);
    PlaceInstrumentLabel(Panel_Main, "Label_Running", QStringLiteral("Running"), QRect(290, 48, 60, 16));
    CheckBox_Reset = MakeLamp(Panel_Main, "CheckBox_Reset", QRect(270, 72, 16, 16), icsRed);
    CheckBox_Reset->setEnabled(false);
    PlaceInstrumentLabel(Panel_Main, "Label_Reset", QStringLiteral("Reset"), QRect(290, 72, 60, 16));

    auto* values = new TInstrumentPanel(Panel_Main);
    FStatusPanel = values;
    values->setObjectName(QStringLiteral("Panel_Status"));
    values->setGeometry(356, 44, 356, 56);
    PlaceInstrumentLabel(values, "Label_PC", QStringLiteral("PC :"), QRect(6, 4, 30, 16));
    Label_Edit_PC = PlaceInstrumentLabel(values, "Label_Edit_PC", QString(), QRect(38, 4, 80, 16));
    PlaceInstrumentLabel(values, "Label_SP", QStringLiteral("SP :"), QRect(124, 4, 30, 16));
    Label_Edit_SP = PlaceInstrumentLabel(values, "Label_Edit_SP", QString(), QRect(156, 4, 80, 16));
    // Each branch creates only its own pair of labels and leaves the other pair null. Refresh
    // branches on the same Wide flag before writing to them, so the two choices must stay in step.
    if (FLook.Wide) {
        PlaceInstrumentLabel(values, "Label_Status", QStringLiteral("IR :"), QRect(6, 30, 30, 16));
        Label_Edit_Instruction =
            PlaceInstrumentLabel(values, "Label_Edit_Instruction", QString(), QRect(38, 30, 80, 16));
        Label_Edit_Assembler =
            PlaceInstrumentLabel(values, "Label_Edit_Assembler", QString(), QRect(124, 30, 228, 16));
    } else {
        // The 8-bit values show in hex, decimal and binary: one row holds both.
        PlaceInstrumentLabel(values, "Label_StatusRegister", QLatin1String(FLook.StatusCaption),
                             QRect(6, 30, 46, 16));
        Label_Edit_Status =
            PlaceInstrumentLabel(values, "Label_Edit_Status", QString(), QRect(52, 30, 130, 16));
        PlaceInstrumentLabel(values, "Label_Accumulator", QLatin1String(FLook.AccumulatorCaption),
                             QRect(186, 30, 30, 16));
        Label_Edit_Accumulator = PlaceInstrumentLabel(values, QLatin1String(FLook.AccumulatorLabel),
                                                      QString(), QRect(216, 30, 136, 16));
    }

    if (FLook.PinsPanel) {
        Button_ShowPinsPanel = PlaceInstrumentButton(
            Panel_Main, "Button_ShowPinsPanel", QStringLiteral("JTAG Viewer Panel"), QRect(226, 74, 124, 22));
        connect(Button_ShowPinsPanel, &QToolButton::clicked, this, [this] { Button_ShowPinsPanelClick(); });
        Button_ShowPinsPanel->setVisible(AShowPins);
        // FPinsPanel is made only when the device, the JTAG device and AShowPins are all present.
        // Otherwise it stays null, which the hooks below test before each use.
        if (ADevice && AShowPins && AJTagDevice) {
            FPinsPanel = CreateHardDevicePinsPanel(ADevice, AJTagDevice.Get());
            FPinsPanel->FillPinList();
        }
    }

    Panel_Main->SetStyle(ipsDarkGray);
    SetMouseDownHandler([this](Qt::MouseButton B, int32_t X, int32_t Y) { FormMouseDown(B, X, Y); });

    Timer_Polling = new QTimer(this);
    Timer_Polling->setObjectName(QStringLiteral("Timer_Polling"));
    Timer_Polling->setInterval(cPollingInterval);
    connect(Timer_Polling, &QTimer::timeout, this, [this] { Timer_PollingTimer(); });
    // The timer runs for panels without a Polling box as well; the handler decides at each tick
    // whether to refresh.
    Timer_Polling->start();

    // Virtual calls made here reach this class's ClearValues and Refresh, not an override in a
    // derived class whose fields do not exist yet. Such a class passes ARefreshNow false.
    if (ADevice && ARefreshNow) {
        ClearValues();
        RefreshProcessorStatus();
    }
}

TProcessorControllerForm::~TProcessorControllerForm() {
    RemoveHardDevicePinsPanel(FPinsPanel);
}

// Detaching with null leaves the last window title in place. For index 2 the title becomes "  JTag
// Index: 2", the same text WithJTagIndexCaption gives a new form.
void TProcessorControllerForm::AttachDevice(IKorvoDevice* ADevice) {
    TRackInstrumentForm::AttachDevice(ADevice);
    if (ADevice) setWindowTitle(QStringLiteral("  JTag Index: %1").arg(ADevice->JTagIndex()));
}

// The base class handles the notification first, then the pins panel gets the same one, if there
// is a panel.
void TProcessorControllerForm::ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
    TRackInstrumentForm::ReceiveNotification(ANotification);
    if (FPinsPanel) FPinsPanel->ReceiveNotification(ANotification.Get());
}

// Only the path is kept here; the target goes to the pins panel alone.
void TProcessorControllerForm::SetProjectDetails(const QString& AProjectPath, const QString& ATarget) {
    FProjectDetails = AProjectPath;
    if (FPinsPanel) FPinsPanel->SetProjectDetails(AProjectPath, ATarget);
}

// The pins panel is separate from this form, so it has to be hidden explicitly when the instrument
// is.
void TProcessorControllerForm::Hidden() {
    if (FPinsPanel) FPinsPanel->HidePanel();
}

void TProcessorControllerForm::Button_ShowPinsPanelClick() {
    if (FPinsPanel) FPinsPanel->ShowPanel();
}

int32_t TProcessorControllerForm::GetInstrumentHeight() {
    return Panel_Main->height();
}

void TProcessorControllerForm::SetMouseDownHandler(TPanelMouseDown Handler) {
    SetPanelMouseDown(Panel_Main, std::move(Handler));
}

// The list names the labels of both kinds of panel, so the ones this look did not create are null
// and are skipped.
void TProcessorControllerForm::ClearValues() {
    for (TInstrumentLabel* label : {Label_Edit_PC, Label_Edit_SP, Label_Edit_Instruction,
                                    Label_Edit_Assembler, Label_Edit_Status, Label_Edit_Accumulator})
        if (label) label->setText(QString());
}

void TProcessorControllerForm::RefreshProcessorStatus() {
    // Done before the device is read, so a failing read cannot hold back the state of Download and
    // Debug.
    UpdateProgramButtons();
    if (FLook.ReportRefreshFailures)
        Reported([this] { Refresh(); });
    else
        try {
            Refresh();
        } catch (const Exception&) {
            // The panel shows what it could read; the next tick tries again.
        }
}

// Registers are read only while the core is not running; a running core gets blank texts. Without
// a device the texts are cleared and the lamps are left as they were.
void TProcessorControllerForm::Refresh() {
    IKorvoDevice* device = FKorvoDevice;
    if (!device) return ClearValues();
    const QString status = device->StatusString();
    const bool running = IsStatus(status, "Running");
    // Needed only when the Reset lamp is derived. With ResetFromDevice set it stays false and the
    // device is asked at the end instead.
    const bool paused = !FLook.ResetFromDevice && IsStatus(status, "Paused");
    bool atZero = false;
    if (running) {
        ClearValues();
    } else {
        const InterfacePtr<IProcessorRegister> pc = device->GetProcessorRegister_PC();
        const InterfacePtr<IProcessorRegister> sp = device->GetProcessorRegister_SP();
        const uint32_t pcValue = pc ? pc->GetValue() : 0;
        const uint32_t spValue = sp ? sp->GetValue() : 0;
        // Zero means "use the register's own width". With FullWidthRegisters, 32 applies to both,
        // so a PC of 0x1F is formatted as a 32-bit value whatever width the register reports.
        const int32_t width = FLook.FullWidthRegisters ? 32 : 0;
        Label_Edit_PC->setText(
            pc ? RegisterValueText(true, false, false, pcValue, width ? width : pc->GetWidth()) : QString());
        Label_Edit_SP->setText(
            sp ? RegisterValueText(true, false, false, spValue, width ? width : sp->GetWidth()) : QString());
        // Requires a real PC register: pcValue is also 0 when there is none, and that must not
        // light the Reset lamp.
        atZero = pc && pcValue == 0;
        if (FLook.Wide)
            ShowInstruction(pcValue);
        else
            ShowNamedRegisters();
    }
    // Reached only when the reads above succeeded; if one raises, both lamps keep their earlier
    // state.
    CheckBox_Running->SetChecked(running);
    // In the derived case, "Paused" with PC 0 lights the lamp, while "Paused" with PC 0x40 or
    // "Running" leaves it dark.
    CheckBox_Reset->SetChecked(FLook.ResetFromDevice ? device->ProcessorIsReset() != 0 : paused && atZero);
}

// Callers must have checked FKorvoDevice, and the look must be Wide, as neither the device nor the
// two labels are tested here. Without a program memory space both texts are blanked, so no earlier
// instruction stays on show.
void TProcessorControllerForm::ShowInstruction(uint32_t Address) {
    IKorvoDevice* device = FKorvoDevice;
    const InterfacePtr<IMemorySpace> space = device->GetMemorySpace_Program();
    if (!space) {
        Label_Edit_Instruction->setText(QString());
        Label_Edit_Assembler->setText(QString());
        return;
    }
    // Four units are read from Address, each carrying one byte of the instruction in its low 8
    // bits.
    uint32_t units[4] = {};
    space->ReadMemory(units, Address, 4);
    uint32_t word = 0;
    // The mask keeps stray upper bits of a unit out of its neighbours. Units 12 34 56 78 (hex)
    // shift by 24, 16, 8 and 0 to give 0x12345678; in little-endian order they shift by 0, 8, 16
    // and 24 and give 0x78563412.
    for (int i = 0; i < 4; ++i)
        word |= (units[i] & 0xFF) << (FLook.LittleEndianInstruction ? 8 * i : 24 - 8 * i);
    // A core without a disassembler shows the word alone.
    QString text;
    // The disassembler gets the raw units rather than the assembled word, so it needs the same
    // byte-order flag to agree with the hex text.
    if (FLook.Disassembler)
        TOneLineDisassembler::DisassembleOneInstruction(
            QLatin1String(FLook.Disassembler), std::span<const uint32_t>(units, 4), text,
            FLook.LittleEndianInstruction, false, Address, DisassemblerFolder());
    // The word is padded to eight digits, and only the digits are upper-cased: 0xAB shows as
    // 0x000000AB with a small x.
    Label_Edit_Instruction->setText(QStringLiteral("0x") +
                                    QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0')).toUpper());
    Label_Edit_Assembler->setText(text);
}

// Finds both registers by walking the device's list, since the look knows them by name only. The
// first match for each name wins and null entries are skipped. A register that is not found leaves
// its label blank. As in ShowInstruction, the caller has checked the device.
void TProcessorControllerForm::ShowNamedRegisters() {
    IKorvoDevice* device = FKorvoDevice;
    InterfacePtr<IProcessorRegister> status, accumulator;
    for (int32_t i = 0; i < device->ProcessorRegisterCount(); ++i) {
        const InterfacePtr<IProcessorRegister> reg = device->GetProcessorRegister(i);
        if (!reg) continue;
        const QString name = reg->GetName();
        if (!accumulator && IsStatus(name, FLook.AccumulatorRegister)) accumulator = reg;
        if (!status && IsStatus(name, FLook.StatusRegister)) status = reg;
    }
    auto show = [](const InterfacePtr<IProcessorRegister>& Register, TInstrumentLabel* Label) {
        Label->setText(Register
                           ? RegisterValueText(true, true, true, Register->GetValue(), Register->GetWidth())
                           : QString());
    };
    show(accumulator, Label_Edit_Accumulator);
    show(status, Label_Edit_Status);
}

// Ticks do nothing while the panel is hidden or its Polling box is unticked. Panels without the
// box refresh directly; the others go through the FBusy guard.
void TProcessorControllerForm::Timer_PollingTimer() {
    if (!isVisible() || (CheckBox_Polling && !CheckBox_Polling->Checked())) return;
    if (!FLook.Polling) return RefreshProcessorStatus();
    // A tick that arrives while an earlier one is still refreshing, as can happen if that refresh
    // lets events through, is dropped rather than nested.
    if (FBusy) return;
    FBusy = true;
    // The destructor clears the flag on each way out, including an exception. Otherwise one
    // escaping failure would leave FBusy set and stop polling for good.
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FBusy};
    RefreshProcessorStatus();
}

// Unticking stops the timer itself, not just the refresh. Ticking restarts a full interval, so the
// next reading comes about 250 ms later.
void TProcessorControllerForm::CheckBox_PollingClick() {
    if (CheckBox_Polling->Checked())
        Timer_Polling->start();
    else
        Timer_Polling->stop();
}

// The processor's debugger panel reads it again after each stop.
void TProcessorControllerForm::Button_ResetClick() {
    if (FKorvoDevice)
        Reported([this] {
            FKorvoDevice->ResetProcessor();
            // Inside the reported action, so a reset that fails skips the broadcast and goes
            // straight to the error message.
            BroadcastProcessorStopped(*FKorvoDevice);
        });
}

void TProcessorControllerForm::Button_PauseClick() {
    if (FKorvoDevice)
        Reported([this] {
            FKorvoDevice->PauseProcessor();
            // Reached only if the pause succeeded, as with the reset.
            BroadcastProcessorStopped(*FKorvoDevice);
        });
}

void TProcessorControllerForm::Button_ContinueClick() {
    if (!FKorvoDevice) return;
    Reported([this] {
        // Order matters: the step must leave the current instruction before the core runs on. If
        // the step raises, ContinueProcessor is not called and the error is shown.
        if (FLook.StepBeforeContinue) FKorvoDevice->SingleStepProcessor();
        FKorvoDevice->ContinueProcessor();
    });
}

// Flashes the Running lamp around the step, because a single step is usually over before a timer
// tick could show it.
void TProcessorControllerForm::Button_StepClick() {
    if (!FKorvoDevice) return;
    CheckBox_Running->SetChecked(true);
    // repaint draws at once; an ordinary update would wait for the event loop, which gets control
    // back only after this handler ends.
    CheckBox_Running->repaint();
    Reported([this] {
        FKorvoDevice->SingleStepProcessor();
        BroadcastProcessorStopped(*FKorvoDevice);
    });
    // Holds the lamp lit for at least 100 ms, even when the step failed. The lamp is then put out
    // without asking the device; the next refresh sets it from the real status.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CheckBox_Running->SetChecked(false);
    CheckBox_Running->repaint();
}

// The device's unique id is appended directly to the panel name, so each processor addresses its
// own debugger panel: an id of "7" gives "Id=KorvoDebugger7".
void TProcessorControllerForm::Button_KorvoDebuggerClick() {
    if (!FKorvoDevice) return;
    QByteArray parameters =
        (QStringLiteral("ObjectKind=Panel|Action=Show|Id=KorvoDebugger") + FKorvoDevice->GetUniqueId())
            .toUtf8();
    // The terminating zero is added explicitly so that it counts in the size passed below.
    parameters.append('\0');
    SendProcessMessage(QStringLiteral("Client:CustomizeResources"), parameters.data(),
                       int32_t(parameters.size()), nullptr);
}

// For StartDebug on a device with id "7" this gives "Action=StartDebug|DeviceLink=7". Both values
// are filled in by one arg call, so a percent sign inside the id is not taken for a placeholder.
// Without a device the link is empty.
QString TProcessorControllerForm::ProcessorAction(const char* AAction) const {
    return QStringLiteral("Action=%1|DeviceLink=%2")
        .arg(QLatin1String(AAction), FKorvoDevice ? FKorvoDevice->GetUniqueId() : QString());
}

// Runs at each refresh and after each click on the two buttons, because what can run may change
// outside this panel.
void TProcessorControllerForm::UpdateProgramButtons() {
    for (const auto& [button, action] :
         {std::pair{Button_Download, "DownloadProgram"}, std::pair{Button_Debug, "StartDebug"}}) {
        // This text survives when there is no device, since the && then skips ProcessCanRun. With
        // a device, ProcessCanRun receives reason to fill in its own.
        QString reason = QStringLiteral("The panel is attached to no processor");
        const bool can = FKorvoDevice && ProcessCanRun(cDeviceAction, ProcessorAction(action), reason);
        button->setEnabled(can);
        button->setToolTip(can ? QString() : reason);
    }
}

// The action goes out as a message to the current view, not as a device call. The buttons are
// updated afterwards even if it failed, as the action may have changed what can run.
void TProcessorControllerForm::Button_DownloadClick() {
    if (FKorvoDevice)
        Reported(
            [this] { SendProcessMessageToCurrentView(cDeviceAction, ProcessorAction("DownloadProgram")); });
    UpdateProgramButtons();
}

// Works as Download does, with the StartDebug action.
void TProcessorControllerForm::Button_DebugClick() {
    if (FKorvoDevice)
        Reported([this] { SendProcessMessageToCurrentView(cDeviceAction, ProcessorAction("StartDebug")); });
    UpdateProgramButtons();
}

// Takes ownership of the form and passes it on as its base type. With a null device the caption
// from the look stays.
std::unique_ptr<TInstrumentForm> WithJTagIndexCaption(std::unique_ptr<TProcessorControllerForm> Form,
                                                      IKorvoDevice* ADevice) {
    if (ADevice) Form->setWindowTitle(QStringLiteral("  JTag Index: %1").arg(ADevice->JTagIndex()));
    return Form;
}

} // namespace benchware
