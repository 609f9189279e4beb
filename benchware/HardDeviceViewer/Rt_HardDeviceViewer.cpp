/*
 * Shows a hard device's reset and programmed state and turns button clicks into process messages
 * for that device. A timer polls the device state once a second, and RefreshViewer brings LEDs,
 * buttons and the pin list up to date together. The download and reset buttons go through
 * DeviceProcess, which adds the device's index from DevicesViewIndex. A separate pins panel,
 * created in the constructor and removed in the destructor, receives the notifications, project
 * details and net updates passed on from here.
 */
#include "benchware/HardDeviceViewer/Rt_HardDeviceViewer.h"

#include <QFileInfo>
#include <QTimer>

#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/harddevice/Rt_HardDeviceViewer_PinsPanel.h"

namespace benchware {

namespace {

constexpr int cPanelHeight = 108;
// In milliseconds, as QTimer takes it.
constexpr int cStatusInterval = 1000;

// Builds an indicator from a check box; the parent widget owns it, so the caller must not delete
// it.
TInstrumentCheckBox* PlaceLED(QWidget* AParent, const char* AName, QRect ABounds,
                              TInstrumentCheckStyle AStyle) {
    auto* led = new TInstrumentCheckBox(AParent);
    led->setObjectName(QString::fromLatin1(AName));
    led->setGeometry(ABounds);
    led->SetGlyphStyle(AStyle);
    // Shows the device's state; the user cannot change it.
    led->setEnabled(false);
    return led;
}

} // namespace

// Builds the controls in code, with fixed positions. Panel_Main has to come first, because the
// buttons, labels and LEDs are placed on it. The status timer starts last, when everything a tick
// touches exists.
THardDeviceViewerForm::THardDeviceViewerForm(IKorvoDevice* ADevice, IJTagDevice* AJTagDevice,
                                             QWidget* AParent)
    : TRackInstrumentForm(ADevice, AParent) {
    setObjectName(QStringLiteral("HardDeviceViewerForm"));
    setWindowTitle(QStringLiteral("Hard Device Viewer"));
    resize(cRackInstrumentWidth, cPanelHeight);
    Panel_Main = new TInstrumentBackgroundPanel(this);
    Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
    Panel_Main->setGeometry(0, 0, cRackInstrumentWidth, cPanelHeight);
    Panel_Main->SetTitle(QStringLiteral("Discrete Device Controller"));
    Panel_Main->SetPortID(-1);
    const auto caption = [&](const char* AName, const char* AText, QRect ABounds) {
        auto* header = new TInstrumentCaption(Panel_Main);
        header->setObjectName(QString::fromLatin1(AName));
        header->SetAutoSize(false);
        header->setGeometry(ABounds);
        header->setText(QString::fromLatin1(AText));
    };
    caption("Header_DeviceActions", "DEVICE ACTIONS", QRect(10, 26, 330, 16));
    caption("Header_DeviceStatus", "DEVICE STATUS", QRect(350, 26, 360, 16));

    Button_ResetHardDevice = PlaceInstrumentButton(Panel_Main, "Button_ResetHardDevice",
                                                   QStringLiteral("Reset"), QRect(10, 46, 60, 22));
    Button_Download = PlaceInstrumentButton(Panel_Main, "Button_Download", QStringLiteral("Download"),
                                            QRect(74, 46, 70, 22));
    Button_CompileAndDownload =
        PlaceInstrumentButton(Panel_Main, "Button_CompileAndDownload", QStringLiteral("Compile & Download"),
                              QRect(148, 46, 126, 22));
    Button_ChooseAndDownload = PlaceInstrumentButton(
        Panel_Main, "Button_ChooseAndDownload", QStringLiteral("Choose & Download"), QRect(10, 74, 126, 22));
    Button_DeviceInformation =
        PlaceInstrumentButton(Panel_Main, "Button_DeviceInformation", QStringLiteral("Device Information"),
                              QRect(140, 74, 120, 22));
    Button_ShowPinsState = PlaceInstrumentButton(
        Panel_Main, "Button_ShowPinsState", QStringLiteral("JTAG Viewer Panel"), QRect(264, 74, 120, 22));
    // Passing this as the context ends the connection with the form, so the lambda cannot run on a
    // destroyed one.
    connect(Button_ResetHardDevice, &QToolButton::clicked, this, [this] { Button_ResetHardDeviceClick(); });
    connect(Button_Download, &QToolButton::clicked, this, [this] { Button_DownloadClick(); });
    connect(Button_CompileAndDownload, &QToolButton::clicked, this,
            [this] { Button_CompileAndDownloadClick(); });
    connect(Button_ChooseAndDownload, &QToolButton::clicked, this,
            [this] { Button_ChooseAndDownloadClick(); });
    connect(Button_DeviceInformation, &QToolButton::clicked, this,
            [this] { Button_DeviceInformationClick(); });
    connect(Button_ShowPinsState, &QToolButton::clicked, this, [this] { Button_ShowPinsStateClick(); });

    CheckBox_LEDReset = PlaceLED(Panel_Main, "CheckBox_LEDReset", QRect(400, 48, 16, 16), icsRed);
    PlaceInstrumentLabel(Panel_Main, "Label_Reset", QStringLiteral("Reset"), QRect(420, 48, 60, 16));
    CheckBox_LEDProgrammed = PlaceLED(Panel_Main, "CheckBox_LEDProgrammed", QRect(490, 48, 16, 16), icsGreen);
    PlaceInstrumentLabel(Panel_Main, "Label_Programmed", QStringLiteral("Programmed"),
                         QRect(510, 48, 90, 16));
    auto* status = new TInstrumentPanel(Panel_Main);
    status->setObjectName(QStringLiteral("Panel_Status"));
    status->setGeometry(400, 72, 310, 24);
    Label_Status = PlaceInstrumentLabel(status, "Label_Status", QString(), QRect(6, 4, 298, 16));
    Panel_Main->SetStyle(ipsDarkGray);
    // Needs Panel_Main to exist. Called from a constructor, this reaches the version in this class
    // even if a derived class overrides it.
    SetMouseDownHandler([this](Qt::MouseButton B, int32_t X, int32_t Y) { FormMouseDown(B, X, Y); });

    FPinsPanel = CreateHardDevicePinsPanel(ADevice, AJTagDevice);
    Timer_Status = new QTimer(this);
    Timer_Status->setObjectName(QStringLiteral("Timer_Status"));
    Timer_Status->setInterval(cStatusInterval);
    // The exception is stopped here because Qt does not support exceptions that leave a slot and
    // pass through its event loop.
    connect(Timer_Status, &QTimer::timeout, this, [this] {
        try {
            UpdateStatusLEDs();
        } catch (const Exception&) {
            // The next tick asks again; a device that does not answer lights no LED.
        }
    });
    Timer_Status->start();
}

// The timer stops first, so that no tick can arrive during the teardown. The pins panel has to be
// removed explicitly; the Qt children go with the form.
THardDeviceViewerForm::~THardDeviceViewerForm() {
    Timer_Status->stop();
    RemoveHardDevicePinsPanel(FPinsPanel);
}

// Catches nothing, unlike the timer's tick: an exception while reading the device state reaches
// the caller.
void THardDeviceViewerForm::RefreshViewer() {
    UpdateStatusLEDs();
    UpdateButtons();
    if (FPinsPanel) FPinsPanel->FillPinList();
}

void THardDeviceViewerForm::UpdateStatusLEDs() {
    // Stays unknown without a device or a driver, which leaves both LEDs dark. One state is
    // compared twice, so the LEDs cannot both be lit.
    TDeviceState state = eDeviceState_Unknown;
    if (FKorvoDevice)
        if (const InterfacePtr<IKorvoDriver> driver = FKorvoDevice->KorvoDriver())
            state = driver->GetDeviceState();
    CheckBox_LEDReset->SetChecked(state == eDeviceState_Reset);
    CheckBox_LEDProgrammed->SetChecked(state == eDeviceState_Programmed);
}

// The name is compared without regard to case. Without a device the answer is false, so
// UpdateButtons leaves the programming buttons enabled.
bool THardDeviceViewerForm::IsGeneric() {
    return FKorvoDevice &&
           FKorvoDevice->GetDeviceName().compare(QLatin1String("GenericDevice"), Qt::CaseInsensitive) == 0;
}

// The information and pins buttons are left out on purpose: they stay usable for a generic device,
// for which Button_DeviceInformationClick has its own branch.
void THardDeviceViewerForm::UpdateButtons() {
    const bool programmable = !IsGeneric();
    for (TInstrumentButton* button :
         {Button_Download, Button_ResetHardDevice, Button_CompileAndDownload, Button_ChooseAndDownload})
        button->setEnabled(programmable);
}

// Finds the 1-based number that DeviceProcess sends. With two devices on the first port and three
// on the second, the second port's second device is number 4.
int32_t THardDeviceViewerForm::DevicesViewIndex() {
    // The devices view numbers the hard devices of all its ports from 1, port after port;
    // the chain position alone names the same place on every board.
    if (FKorvoDevice)
        if (const InterfacePtr<IKorvoWorkbench> workbench = GetKorvoWorkbench()) {
            int32_t number = 0;
            for (int32_t p = 0, ports = workbench->GetKorvoPortCount(); p < ports; ++p) {
                const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
                for (int32_t i = 0, count = port ? port->GetHardDeviceCount() : 0; i < count; ++i) {
                    // Counted before the link is checked, so a place without a link still uses up
                    // its number and later devices keep theirs.
                    ++number;
                    if (const InterfacePtr<IDeviceLink> link = port->GetHardDevice(i))
                        if (link->GetKorvoDevice().Get() == FKorvoDevice) return number;
                }
            }
        }
    // Used when there is no workbench or the device is on none of its ports: the zero-based chain
    // position plus 1, or 1 when there is no device at all.
    return FKorvoDevice ? FKorvoDevice->JTagIndex() + 1 : 1;
}

// Sends one process message for this device and shows a failure as a dialog. With index 4, the
// reset button sends Target=HardDevice|Action=ResetDevice|Index=4.
void THardDeviceViewerForm::DeviceProcess(const char* AProcess, const QString& AParameters, bool ARefresh) {
    const int32_t index = DevicesViewIndex();
    // A local, writable copy: the pointer handed over below is valid only until this function
    // returns.
    QByteArray parameters = (AParameters + QStringLiteral("|Index=%1").arg(index)).toUtf8();
    parameters.append('\0');
    try {
        SendProcessMessage(QString::fromLatin1(AProcess), parameters.data(), 0, nullptr);
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
    // Runs after a reported failure too, so the LEDs need not wait for the next tick.
    if (ARefresh) UpdateStatusLEDs();
}

void THardDeviceViewerForm::Button_ResetHardDeviceClick() {
    DeviceProcess("Gatecraft:DeviceAction", QStringLiteral("Target=HardDevice|Action=ResetDevice"));
}

// The two FlowAction messages name no target; the index that DeviceProcess appends still tells
// which device is meant.
void THardDeviceViewerForm::Button_DownloadClick() {
    DeviceProcess("Gatecraft:FlowAction", QStringLiteral("Action=DownloadExistingHardDeviceFile"));
}

void THardDeviceViewerForm::Button_CompileAndDownloadClick() {
    DeviceProcess("Gatecraft:FlowAction", QStringLiteral("Action=CompileHardDeviceFileAndDownload"));
}

void THardDeviceViewerForm::Button_ChooseAndDownloadClick() {
    DeviceProcess("Gatecraft:DeviceAction", QStringLiteral("Target=HardDevice|Action=ChooseAndDownload"));
}

// For a generic device this opens the JTAG ID mapping instead of device details. That call passes
// false for ARefresh and leaves the LEDs to the timer.
void THardDeviceViewerForm::Button_DeviceInformationClick() {
    if (IsGeneric()) {
        DeviceProcess("Gatecraft:DeviceAction",
                      QStringLiteral("Target=HardDevice|Action=ConfigureJTAGIdMapping"), false);
        return;
    }
    if (const InterfacePtr<IDeviceManager> manager = GetDeviceManager()) {
        // A named array, because the call takes a writable character buffer and not a string
        // literal.
        QByteArray mode("Mode=Browse");
        manager->ChoosePhysicalDevice(FKorvoDevice ? FKorvoDevice->GetDeviceName() : QString(), mode.data());
    }
}

void THardDeviceViewerForm::Button_ShowPinsStateClick() {
    if (FPinsPanel) FPinsPanel->ShowPanel();
}

// The base class handles the notification first, then the pins panel gets the same one as a raw
// pointer, which ANotification keeps alive during the call.
void THardDeviceViewerForm::ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
    TRackInstrumentForm::ReceiveNotification(ANotification);
    if (FPinsPanel) FPinsPanel->ReceiveNotification(ANotification.Get());
}

// Hides the pins panel along with the instrument, as it is opened separately with its own button.
void THardDeviceViewerForm::Hidden() {
    if (FPinsPanel) FPinsPanel->HidePanel();
}

// The "no configurations" text needs both values empty; with just one missing, the usual "file /
// target" form is shown with that side blank.
void THardDeviceViewerForm::SetProjectDetails(const QString& AProjectPath, const QString& ATarget) {
    if (AProjectPath.isEmpty() && ATarget.isEmpty()) {
        Label_Status->setText(QStringLiteral("No Compatible Project Configurations Found"));
    } else {
        QString file = ExtractWholeFileNameFromPath(AProjectPath);
        // Falls back to Qt's own path parsing when the first helper finds no file name.
        if (file.isEmpty()) file = QFileInfo(AProjectPath).fileName();
        Label_Status->setText(file + QStringLiteral(" / ") + ATarget);
    }
    // Passed on even when both are empty, so the pins panel also learns that there is no project.
    if (FPinsPanel) FPinsPanel->SetProjectDetails(AProjectPath, ATarget);
}

int32_t THardDeviceViewerForm::GetInstrumentHeight() {
    return Panel_Main->height();
}

// Also used by the constructor to install FormMouseDown; a later call hands another handler to the
// same panel.
void THardDeviceViewerForm::SetMouseDownHandler(TPanelMouseDown Handler) {
    SetPanelMouseDown(Panel_Main, std::move(Handler));
}

// Answers false when there is no pins panel to take the net.
bool THardDeviceViewerForm::LiveUpdateNet(const InterfacePtr<INet>& ANet, bool AUpdateEnabled) {
    return FPinsPanel && FPinsPanel->LiveUpdateNet(ANet.Get(), AUpdateEnabled);
}

// Refreshes before returning, so the first display does not wait a second for the timer. If the
// refresh throws, the unique_ptr destroys the form and its destructor removes the pins panel.
std::unique_ptr<TInstrumentForm> CreateHardDeviceViewerForm(IKorvoDevice* ADevice,
                                                            const InterfacePtr<IJTagDevice>& AJTagDevice) {
    auto form = std::make_unique<THardDeviceViewerForm>(ADevice, AJTagDevice.Get());
    form->RefreshViewer();
    return form;
}

} // namespace benchware
