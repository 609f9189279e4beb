// The rack panel "Hard Device Viewer" of a device on a board's hard-device chain: its reset
// and programmed LEDs (refreshed once a second), buttons that have the devices view reset,
// program or reconfigure it, the FPGA project and configuration linked to it, and the
// button that shows the device's pins panel, which the form makes and owns.
#pragma once

#include "benchware/framework/Rt_RackInstrument.h"

class QTimer;
class TInstrumentBackgroundPanel;
class TInstrumentButton;
class TInstrumentCheckBox;
class TInstrumentLabel;
class THardDevicePinsPanel;

namespace benchware {

class THardDeviceViewerForm : public TRackInstrumentForm {
public:
    THardDeviceViewerForm(IKorvoDevice* ADevice, IJTagDevice* AJTagDevice, QWidget* AParent = nullptr);
    ~THardDeviceViewerForm() override;

    void RefreshViewer();
    void UpdateStatusLEDs();
    void UpdateButtons();
    THardDevicePinsPanel* PinsPanel() const { return FPinsPanel; }

    // Instrument-form hooks.
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;
    void Hidden() override;
    void SetProjectDetails(const QString& AProjectPath, const QString& ATarget) override;
    int32_t GetInstrumentHeight() override;
    void SetMouseDownHandler(TPanelMouseDown Handler) override;
    bool LiveUpdateNet(const InterfacePtr<INet>& ANet, bool AUpdateEnabled) override;

    void Button_ResetHardDeviceClick();
    void Button_DownloadClick();
    void Button_CompileAndDownloadClick();
    void Button_ChooseAndDownloadClick();
    void Button_DeviceInformationClick();
    void Button_ShowPinsStateClick();

    TInstrumentBackgroundPanel* Panel_Main = nullptr;
    TInstrumentCheckBox* CheckBox_LEDReset = nullptr;
    TInstrumentCheckBox* CheckBox_LEDProgrammed = nullptr;
    TInstrumentLabel* Label_Status = nullptr;
    TInstrumentButton* Button_ResetHardDevice = nullptr;
    TInstrumentButton* Button_Download = nullptr;
    TInstrumentButton* Button_CompileAndDownload = nullptr;
    TInstrumentButton* Button_ChooseAndDownload = nullptr;
    TInstrumentButton* Button_DeviceInformation = nullptr;
    TInstrumentButton* Button_ShowPinsState = nullptr;
    QTimer* Timer_Status = nullptr;

private:
    bool IsGeneric();
    // This device's number in the devices view's list of hard devices (from 1), which its
    // processes take as "Index"; the chain position + 1 when the devices view does not list it.
    int32_t DevicesViewIndex();
    // Sends the devices-view process for this device, then refreshes the LEDs.
    void DeviceProcess(const char* AProcess, const QString& AParameters, bool ARefresh = true);

    THardDevicePinsPanel* FPinsPanel = nullptr;
};

// The driver framework's hard-device viewer: the form for a device with boundary-scan data.
std::unique_ptr<TInstrumentForm> CreateHardDeviceViewerForm(IKorvoDevice* ADevice,
                                                            const InterfacePtr<IJTagDevice>& AJTagDevice);

} // namespace benchware
