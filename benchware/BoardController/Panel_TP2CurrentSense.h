// The "Power Monitor" panel of a TP2 board: polls the power monitor's 24 channels and the
// board temperature through the board controller on a timer, derives rail currents,
// powers per channel, board slot and rail and their totals, keeps their peaks, shows them
// in a tree, mirrors the totals on the TP2 board panel and records them as charts while
// graphing. Its preferences live in the options set "Chainwarden", section
// "CurrentSensePanel".
#pragma once

#include <array>

#include <QTimer>

#include "benchware/BoardController/PowerMonitor_Graph.h"
#include "rtl/plugin/forms/RT_PanelForms.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class ITessaplexFormTP2;

namespace benchware {

class TTessacommController;

// Texts of the readings (thousands separators, at most 15 significant digits).
QString FormatCurrent(double Amps);
QString FormatVoltage(double Volts);
QString FormatPower(double Watts);
QString FormatTemperature(double Celsius);
QString FormatChannelValue(int32_t ChannelIndex, double Value);

class TTP2CurrentSensePanel : public TServerPanelForm {
public:
    explicit TTP2CurrentSensePanel(TTessacommController& Controller);
    ~TTP2CurrentSensePanel() override;

    // ---- ITP2CurrentSensePanel ----
    bool GetGraphSummary() const { return FSelection.Summary; }
    void SetGraphSummary(bool Value) { FSelection.Summary = Value; }
    bool GetGraphSystem() const { return FSelection.System; }
    void SetGraphSystem(bool Value) { FSelection.System = Value; }
    bool GetGraphUserHeader() const { return FSelection.UserHeader; }
    void SetGraphUserHeader(bool Value) { FSelection.UserHeader = Value; }
    bool GetGraphPluginSlot(int32_t Index) const;
    void SetGraphPluginSlot(int32_t Index, bool Value);
    bool GetGraphingActive() const { return FGraphing; }
    void SetGraphingActive(bool Value) { FGraphing = Value; }
    bool GetPollEnabled() const;
    void SetPollEnabled(bool Value);
    int32_t GetPollingInterval() const;
    void SetPollingInterval(int32_t Value);
    bool GetUserHeaderA5V0() const { return FUserHeaderA5V0; }
    void SetUserHeaderA5V0(bool Value) { FUserHeaderA5V0 = Value; }
    bool GetUserHeaderB5V0() const { return FUserHeaderB5V0; }
    void SetUserHeaderB5V0(bool Value) { FUserHeaderB5V0 = Value; }
    QString GetViewName() const { return FViewName; }
    QWidget* GetPanelForm() { return this; }
    void ShowPanel();
    // The controller lets go of the panel: it stops polling and reads nothing more.
    void Detach();
    void ShowOptions();
    void ToggleGraphing();
    void TogglePollEnabled();

    // ---- Readings ----
    void ReadAllChannels();
    void UpdateChannelDisplay();
    void ClearReadings();
    // One polling tick, as the timer runs it.
    void Timer_ReadAllTimer();
    const TPowerReadings& Readings() const { return R; }
    TPowerMonitorRecording& Recording() { return FRecording; }
    TPowerMonitorGraphView* GraphView() const { return FGraphView; }
    int32_t TemperatureCountdown() const { return FTemperatureCountdown; }

    // ---- Controls ----
    void Check_EnablePollingClick();
    void Check_EnableGraphingClick();
    void Button_UpdateNowClick();
    void Button_ResetPeaksClick();
    void Edit_PollingIntervalEnter();
    void GraphAll(bool Value);
    void LoadSettings();
    void SaveSettings();
    // The row of a caption under a group caption (the group itself when Caption is empty).
    QTreeWidgetItem* Row(const QString& Group, const QString& Caption = QString()) const;

    QTreeWidget* Grid_ChannelDisplay;
    QCheckBox* Check_EnablePolling;
    QCheckBox* Check_EnableGraphing;
    QLineEdit* Edit_PollingInterval;
    QPushButton* Button_UpdateNow;
    QPushButton* Button_ResetPeaks;
    QPushButton* Button_Options;
    QMenu* PopupMenu;
    QTimer* Timer_ReadAll;

private:
    void BuildChannelTree();
    ITessaplexFormTP2* TP2Form();
    void ReadConverter(uint8_t Address, int32_t First, bool WithTemperature);
    void StartGraphing();
    void StopGraphing();
    void EnableGraphingControls(bool Enabled);
    void RaisePeaks(bool TemperatureRead);
    // A positive whole number in the interval field, else 0.
    int32_t IntervalFieldValue() const;

    TTessacommController& FController;
    QString FViewName;
    TPowerReadings R;
    TChartSelection FSelection;
    int32_t FTemperatureCountdown = 0;
    bool FUserHeaderA5V0 = true;
    bool FUserHeaderB5V0 = true;
    bool FGraphing = false;
    bool FConnected = true;
    bool FDetached = false;
    TPowerMonitorRecording FRecording;
    TPowerMonitorGraphView* FGraphView;
    QAction* FMenuOptions;
    QAction* FMenuGraphAll;
    QAction* FMenuGraphNone;
};

} // namespace benchware
