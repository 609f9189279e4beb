#include "benchware/ARM7/Form_ARM.h"

#include <chrono>
#include <thread>

#include <QCloseEvent>

#include "benchware/Disassemblers/RT_OneLineDisassembler.h"
#include "benchware/framework/Rt_AbstractKorvoDriver.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"

namespace benchware {

namespace {

QString Hex(uint32_t Value, int Digits) {
    return QStringLiteral("0x") + QString::number(Value, 16).toUpper().rightJustified(Digits, u'0');
}

TInstrumentCheckBox* MakeLamp(QWidget* Parent, const char* Name, QRect Bounds, TInstrumentCheckStyle Style) {
    auto* lamp = new TInstrumentCheckBox(Parent);
    lamp->setObjectName(QString::fromLatin1(Name));
    lamp->setGeometry(Bounds);
    lamp->SetGlyphStyle(Style);
    return lamp;
}

// The pin-states panel of the hard device viewer, when the viewer is loaded.
std::unique_ptr<TInstrumentForm> MakePinsPanel(IKorvoDevice* ADevice,
                                               const InterfacePtr<IJTagDevice>& AJTagDevice) {
    const THardDeviceViewerFactory factory = SetHardDeviceViewerFactory(nullptr);
    SetHardDeviceViewerFactory(factory);
    return factory ? factory(ADevice, AJTagDevice) : nullptr;
}

} // namespace

TARM_ControllerForm::TARM_ControllerForm(IKorvoDevice* ADevice, const InterfacePtr<IJTagDevice>& AJTagDevice,
                                         QWidget* AParent)
    : TRackInstrumentForm(ADevice, AParent) {
    setObjectName(QStringLiteral("ARM_ControllerForm"));
    setWindowFlag(Qt::Tool);
    setWindowTitle(QStringLiteral("ARM Controller"));
    resize(cRackInstrumentWidth, 144);
    Panel_Main = new TInstrumentBackgroundPanel(this);
    Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
    Panel_Main->setGeometry(0, 0, cRackInstrumentWidth, 108);
    Panel_Main->SetTitle(QStringLiteral("ARM 32-Bit RISC Processor Core"));
    Panel_Main->SetPortID(-1);

    auto* control = new TInstrumentCaption(Panel_Main);
    control->setObjectName(QStringLiteral("Header_ProcessorControl"));
    control->SetAutoSize(false);
    control->setGeometry(10, 26, 250, 16);
    control->setText(QStringLiteral("PROCESSOR CONTROL"));
    auto* status = new TInstrumentCaption(Panel_Main);
    status->setObjectName(QStringLiteral("Header_Status"));
    status->SetAutoSize(false);
    status->setGeometry(270, 26, 440, 16);
    status->setText(QStringLiteral("PROCESSOR STATUS"));

    auto* reset =
        PlaceInstrumentButton(Panel_Main, "Button_Reset", QStringLiteral("Reset"), QRect(10, 46, 58, 22));
    auto* pause =
        PlaceInstrumentButton(Panel_Main, "Button_Pause", QStringLiteral("Pause"), QRect(72, 46, 58, 22));
    auto* resume = PlaceInstrumentButton(Panel_Main, "Button_Continue", QStringLiteral("Continue"),
                                         QRect(134, 46, 58, 22));
    auto* step =
        PlaceInstrumentButton(Panel_Main, "Button_Step", QStringLiteral("Step"), QRect(196, 46, 58, 22));
    auto* debugger = PlaceInstrumentButton(Panel_Main, "Button_KorvoDebugger",
                                           QStringLiteral("Korvo Debugger"), QRect(10, 74, 120, 22));
    connect(reset, &QToolButton::clicked, this, [this] { Button_ResetClick(); });
    connect(pause, &QToolButton::clicked, this, [this] { Button_PauseClick(); });
    connect(resume, &QToolButton::clicked, this, [this] { Button_ContinueClick(); });
    connect(step, &QToolButton::clicked, this, [this] { Button_StepClick(); });
    connect(debugger, &QToolButton::clicked, this, [this] { Button_KorvoDebuggerClick(); });

    CheckBox_Polling = MakeLamp(Panel_Main, "CheckBox_Polling", QRect(140, 76, 80, 18), icsGreen);
    CheckBox_Polling->setText(QStringLiteral("Polling"));
    CheckBox_Polling->SetChecked(true);
    CheckBox_Polling->OnClick = [this] { CheckBox_PollingClick(); };

    CheckBox_Running = MakeLamp(Panel_Main, "CheckBox_Running", QRect(270, 48, 16, 16), icsGreen);
    CheckBox_Running->setEnabled(false);
    PlaceInstrumentLabel(Panel_Main, "Label_Running", QStringLiteral("Running"), QRect(290, 48, 60, 16));
    CheckBox_Reset = MakeLamp(Panel_Main, "CheckBox_Reset", QRect(270, 72, 16, 16), icsRed);
    CheckBox_Reset->setEnabled(false);
    PlaceInstrumentLabel(Panel_Main, "Label_Reset", QStringLiteral("Reset"), QRect(290, 72, 60, 16));

    auto* values = new TInstrumentPanel(Panel_Main);
    values->setObjectName(QStringLiteral("Panel_Status"));
    values->setGeometry(356, 44, 356, 56);
    PlaceInstrumentLabel(values, "Label_PC", QStringLiteral("PC :"), QRect(6, 4, 30, 16));
    Label_Edit_PC =
        PlaceInstrumentLabel(values, "Label_Edit_PC", QStringLiteral("0xFFFFFFFF"), QRect(38, 4, 80, 16));
    PlaceInstrumentLabel(values, "Label_SP", QStringLiteral("SP :"), QRect(124, 4, 30, 16));
    Label_Edit_SP =
        PlaceInstrumentLabel(values, "Label_Edit_SP", QStringLiteral("0x12345678"), QRect(156, 4, 80, 16));
    PlaceInstrumentLabel(values, "Label_LC", QStringLiteral("LC :"), QRect(242, 4, 30, 16));
    Label_Edit_LC =
        PlaceInstrumentLabel(values, "Label_Edit_LC", QStringLiteral("0xFFFFFFFF"), QRect(272, 4, 80, 16));
    PlaceInstrumentLabel(values, "Label_Status", QStringLiteral("IR :"), QRect(6, 30, 30, 16));
    Label_Edit_Instruction = PlaceInstrumentLabel(values, "Label_Edit_Instruction",
                                                  QStringLiteral("0x12345678"), QRect(38, 30, 80, 16));
    Label_Edit_Assembler = PlaceInstrumentLabel(values, "Label_Edit_Assembler",
                                                QStringLiteral("lui $20,0xffff"), QRect(124, 30, 228, 16));

    Button_ShowPinsPanel = PlaceInstrumentButton(
        Panel_Main, "Button_ShowPinsPanel", QStringLiteral("JTAG Viewer Panel"), QRect(226, 74, 124, 22));
    connect(Button_ShowPinsPanel, &QToolButton::clicked, this, [this] { Button_ShowPinsPanelClick(); });

    Panel_Main->SetStyle(ipsDarkGray);
    SetMouseDownHandler([this](Qt::MouseButton B, int32_t X, int32_t Y) { FormMouseDown(B, X, Y); });

    Timer_Polling = new QTimer(this);
    Timer_Polling->setObjectName(QStringLiteral("Timer_Polling"));
    Timer_Polling->setInterval(250);
    connect(Timer_Polling, &QTimer::timeout, this, [this] { Timer_PollingTimer(); });
    Timer_Polling->start();

    if (ADevice) {
        FBusy = false;
        FProjectDetails.clear();
        ClearValues();
        const bool cells = AJTagDevice && AJTagDevice->GetBoundaryCellCount() > 0;
        Button_ShowPinsPanel->setEnabled(true);
        Button_ShowPinsPanel->setVisible(cells);
        FPinsPanel = MakePinsPanel(ADevice, AJTagDevice);
        setWindowTitle(QStringLiteral("  JTag Index: %1").arg(ADevice->JTagIndex()));
        Refresh();
        UpdateBackgroundPanel();
    }
}

void TARM_ControllerForm::AttachDevice(IKorvoDevice* ADevice) {
    TRackInstrumentForm::AttachDevice(ADevice);
    if (ADevice) setWindowTitle(QStringLiteral("  JTag Index: %1").arg(ADevice->JTagIndex()));
}

TARM_ControllerForm::~TARM_ControllerForm() {
    FPinsPanel.reset();
}

void TARM_ControllerForm::ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
    TRackInstrumentForm::ReceiveNotification(ANotification);
    if (FPinsPanel) FPinsPanel->ReceiveNotification(ANotification);
}

void TARM_ControllerForm::SetProjectDetails(const QString& AProjectPath, const QString& ATarget) {
    FProjectDetails = AProjectPath;
    if (FPinsPanel) FPinsPanel->SetProjectDetails(AProjectPath, ATarget);
}

void TARM_ControllerForm::Hidden() {
    if (FPinsPanel) FPinsPanel->hide();
}

int32_t TARM_ControllerForm::GetInstrumentHeight() {
    return Panel_Main->height();
}

void TARM_ControllerForm::SetMouseDownHandler(TPanelMouseDown Handler) {
    SetPanelMouseDown(Panel_Main, std::move(Handler));
}

void TARM_ControllerForm::ClearValues() {
    for (TInstrumentLabel* label :
         {Label_Edit_PC, Label_Edit_SP, Label_Edit_Instruction, Label_Edit_Assembler, Label_Edit_LC})
        label->setText(QString());
}

void TARM_ControllerForm::Refresh() {
    IKorvoDevice* device = FKorvoDevice;
    if (!device) return ClearValues();
    const QString status = device->StatusString();
    const bool running = status.compare(QStringLiteral("Running"), Qt::CaseInsensitive) == 0;
    const bool reset = status.compare(QStringLiteral("Reset"), Qt::CaseInsensitive) == 0;
    if (running) {
        ClearValues();
    } else {
        auto valueOf = [](const InterfacePtr<IProcessorRegister>& Register) {
            return Register ? Register->GetValue() : 0u;
        };
        Label_Edit_PC->setText(Hex(valueOf(device->GetProcessorRegister_PC()), 8));
        Label_Edit_SP->setText(Hex(valueOf(device->GetProcessorRegister_SP()), 8));
        const uint32_t pc = valueOf(device->GetProcessorRegister(15));
        Label_Edit_LC->setText(Hex(pc, 8));
        ShowInstruction(pc);
    }
    CheckBox_Running->SetChecked(running);
    CheckBox_Reset->SetChecked(reset);
}

void TARM_ControllerForm::ShowInstruction(uint32_t Address) {
    IKorvoDevice* device = FKorvoDevice;
    const InterfacePtr<IKorvoDriver> driver = device->KorvoDriver();
    if (!driver) return;
    const InterfacePtr<IMemorySpace> space = device->GetMemorySpace_Program();
    if (!space) {
        Label_Edit_Instruction->setText(QString());
        Label_Edit_Assembler->setText(QString());
        return;
    }
    const bool thumb = driver->ProcessorIsUsingReducedInstructionSet() != 0;
    const bool little = device->LittleEndian() != 0;
    const int count = thumb ? 2 : 4;
    uint32_t buffer[4] = {};
    space->ReadMemory(buffer, Address, count);
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        const int shift = little ? 8 * i : 8 * (count - 1 - i);
        value |= (buffer[i] & 0xFF) << shift;
    }
    QString text;
    TOneLineDisassembler::DisassembleOneInstruction(QStringLiteral("arm"),
                                                    std::span<const uint32_t>(buffer, size_t(count)), text,
                                                    little, thumb, Address);
    Label_Edit_Instruction->setText(Hex(value, 2 * count));
    Label_Edit_Assembler->setText(text);
}

void TARM_ControllerForm::Timer_PollingTimer() {
    if (FBusy || !isVisible() || !CheckBox_Polling->Checked()) return;
    FBusy = true;
    try {
        Refresh();
    } catch (...) {
        // A failed poll shows nothing new; the next tick tries again.
    }
    FBusy = false;
}

void TARM_ControllerForm::CheckBox_PollingClick() {
    if (CheckBox_Polling->Checked())
        Timer_Polling->start();
    else
        Timer_Polling->stop();
}

void TARM_ControllerForm::Button_ResetClick() {
    if (FKorvoDevice) FKorvoDevice->ResetProcessor();
}

void TARM_ControllerForm::Button_PauseClick() {
    if (FKorvoDevice) FKorvoDevice->PauseProcessor();
}

void TARM_ControllerForm::Button_ContinueClick() {
    if (FKorvoDevice) FKorvoDevice->ContinueProcessor();
}

void TARM_ControllerForm::Button_StepClick() {
    if (!FKorvoDevice) return;
    CheckBox_Running->SetChecked(true);
    CheckBox_Running->repaint();
    FKorvoDevice->SingleStepProcessor();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CheckBox_Running->SetChecked(false);
    CheckBox_Running->repaint();
}

void TARM_ControllerForm::Button_KorvoDebuggerClick() {
    if (!FKorvoDevice) return;
    QByteArray parameters =
        (QStringLiteral("ObjectKind=Panel|Action=Show|Id=KorvoDebugger") + FKorvoDevice->GetUniqueId())
            .toUtf8();
    parameters.append('\0');
    SendProcessMessage(QStringLiteral("Client:CustomizeResources"), parameters.data(),
                       int32_t(parameters.size()), nullptr);
}

void TARM_ControllerForm::Button_ShowPinsPanelClick() {
    if (FPinsPanel) FPinsPanel->show();
}

void TARM_ControllerForm::closeEvent(QCloseEvent* AEvent) {
    AEvent->ignore();
    hide();
}

} // namespace benchware
