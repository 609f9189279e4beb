/*
 * Builds the TP2 rack panel and keeps its power monitor controls in step with the current sense
 * panel, which holds the real polling and graphing state. Clicks go out through
 * Check_CapturingClick and Check_PollingClick, which toggle that panel only when its state differs
 * from the box; SetGraphing and SetPolling bring its state back to the controls.
 * FPowerMonitorEnabled gates both directions, so EnablePowerMonitor(true) has to come before
 * SyncPowerMonitorState, as FormShow does it. The plug-in rows and the power setters share one
 * site order, that of cSites.
 */
#include "benchware/BoardController/Form_TessaplexTP2.h"

#include <QLocale>

#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "benchware/BoardController/Panel_TP2CurrentSense.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/util/Rt_Param.h"

namespace benchware {

namespace {

// Room for four plug-in rows: the last starts at 46 + 3 * 34 = 148 and its labels end at 148 + 16
// + 14 = 178. A fifth would end at 212 and be cut off.
constexpr int32_t cPanelHeight = 196;

// One plug-in site. Site is matched against the PlugIn values of ConfiguredBoardInfo, and ClassKey
// looks up its class in TessaplexConfiguration. CheckCaption is shown to the user; the remaining
// strings are object names of controls.
struct TSite {
    const char* Site;
    const char* ClassKey;
    const char* Check;
    const char* CheckCaption;
    const char* Label;
    const char* PowerLabel;
    const char* PowerUnit;
};
// The row order is a contract: the constructor fills Check_PlugIn, Label_PlugIn and Label_Power by
// this index, and the power setters use the fixed indices 0 to 3. Moving a row here without
// changing them would put watts beside the wrong board.
constexpr TSite cSites[4] = {
    {"DB", "ClassId_DB", "Check_DB", "Daughter Board", "Label_DB", "Label_Power_DB", "Label_PowerUnits_DB"},
    {"Ext_A", "ClassId_EXT_A", "Check_PBA", "Peripheral Board A", "Label_PBA", "Label_Power_PBA",
     "Label_PowerUnits_PBA"},
    {"Ext_B", "ClassId_EXT_B", "Check_PBB", "Peripheral Board B", "Label_PBB", "Label_Power_PBB",
     "Label_PowerUnits_PBB"},
    {"Ext_C", "ClassId_EXT_C", "Check_PBC", "Peripheral Board C", "Label_PBC", "Label_Power_PBC",
     "Label_PowerUnits_PBC"},
};

// Fixed to English so that the decimal sign does not follow the user's locale: 2.5 with 3 places
// gives "2.500". QLocale also groups thousands by default, so 1234.5 gives "1,234.500".
QString Decimals(double Value, int Places) {
    return QLocale(QLocale::English).toString(Value, 'f', Places);
}

} // namespace

TTessaplexFormTP2::TTessaplexFormTP2(IKorvoDevice* ADevice, TTessacommController& Controller,
                                     QWidget* AParent)
    : TTessaplexBoardForm(ADevice, Controller, QStringLiteral("Tessaplex - TP2 Controller"), cPanelHeight,
                          AParent) {
    setObjectName(QStringLiteral("TessaplexFormTP2"));
    // Whether a dialog button is enabled is decided once, from what is set at construction. The
    // click handlers fetch BoardPanelDialogs() again, so a dialog replaced later is the one that
    // opens.
    const TBoardPanelDialogs& dialogs = BoardPanelDialogs();

    MakeCaption("Caption_Control", QStringLiteral("CONTROL"), QRect(8, 26, 110, 16));
    // Handler is copied into the connection, so it outlives this local lambda. Passing the form as
    // context object ends the connection when the form is destroyed.
    const auto button = [&](const char* Name, const QString& Caption, int32_t Top, auto Handler,
                            bool Available) {
        auto* b = PlaceInstrumentButton(Panel_Main, Name, Caption, QRect(8, Top, 110, 20));
        connect(b, &QToolButton::clicked, this, Handler);
        EnableFor(b, Available);
        return b;
    };
    // The two flash buttons open the same dialog and differ only in the SPI address, 1 here and 2
    // below. The handlers write this->Controller() because the constructor's parameter of the same
    // name hides the method.
    button(
        "Button_Flash_U6", QStringLiteral("FPGA Boot Flash"), 46,
        [this] { BoardPanelDialogs().FlashMemory(this->Controller(), 1); }, bool(dialogs.FlashMemory));
    button(
        "Button_Flash_U7", QStringLiteral("Embedded Flash"), 68,
        [this] { BoardPanelDialogs().FlashMemory(this->Controller(), 2); }, bool(dialogs.FlashMemory));
    button(
        "Button_BoardId", QStringLiteral("Board View"), 90, [this] { Button_BoardIdClick(); }, true);
    button(
        "Button_Settings", QStringLiteral("Settings"), 112,
        [this] { BoardPanelDialogs().FirmwareOptions(this->Controller()); }, bool(dialogs.FirmwareOptions));

    BuildClockSection(128, 26);

    // Power monitor: totals, temperature and the commands of its panel.
    MakeCaption("Caption_PowerMonitor", QStringLiteral("POWER MONITOR"), QRect(428, 26, 140, 16));
    Panel_CurrentSense = new TInstrumentPanel(Panel_Main);
    Panel_CurrentSense->setObjectName(QStringLiteral("Panel_CurrentSense"));
    Panel_CurrentSense->setGeometry(428, 46, 140, 42);
    Label_TotalPower =
        PlaceInstrumentLabel(Panel_CurrentSense, "Label_TotalPower", QString(), QRect(4, 2, 100, 20));
    Label_TotalPower->SetAlignment(taRightJustify);
    Label_TotalPower->setFont(InstrumentFont(QStringLiteral("Arial"), 12, true, true));
    auto* watts = PlaceInstrumentLabel(Panel_CurrentSense, "Label_PowerUnits", QStringLiteral("W"),
                                       QRect(108, 6, 24, 14));
    Label_Temperature =
        PlaceInstrumentLabel(Panel_CurrentSense, "Label_Temperature", QString(), QRect(4, 24, 100, 14));
    Label_Temperature->SetAlignment(taRightJustify);
    auto* degree = PlaceInstrumentLabel(Panel_CurrentSense, "Label_TemperatureUnit2", QStringLiteral("o"),
                                        QRect(106, 21, 8, 10));
    auto* celsius = PlaceInstrumentLabel(Panel_CurrentSense, "Label_TemperatureUnits", QStringLiteral("C"),
                                         QRect(114, 24, 16, 14));
    // Values and their units are hidden and shown together by ShowPowerValues. The plug-in loop
    // below adds two more per site, which makes 5 + 4 * 2 = 13 entries.
    FPowerValueControls = {Label_TotalPower, watts, Label_Temperature, degree, celsius};

    Check_Polling = new TInstrumentCheckBox(Panel_Main);
    Check_Polling->setObjectName(QStringLiteral("Check_Polling"));
    Check_Polling->setText(QStringLiteral("Polling"));
    Check_Polling->setGeometry(428, 92, 68, 16);
    Check_Polling->SetChecked(true);
    Check_Polling->OnClick = [this] { Check_PollingClick(); };
    Check_Capturing = new TInstrumentCheckBox(Panel_Main);
    Check_Capturing->setObjectName(QStringLiteral("Check_Capturing"));
    Check_Capturing->setText(QStringLiteral("Graphing"));
    Check_Capturing->setGeometry(498, 92, 72, 16);
    Check_Capturing->OnClick = [this] { Check_CapturingClick(); };
    Button_CurrentSensePanel = PlaceInstrumentButton(Panel_Main, "Button_CurrentSensePanel",
                                                     QStringLiteral("Show Panel"), QRect(428, 112, 68, 20));
    connect(Button_CurrentSensePanel, &QToolButton::clicked, this,
            [this] { this->Controller().ShowCurrentSensePanel(); });
    Button_CurrentSenseOptions = PlaceInstrumentButton(Panel_Main, "Button_CurrentSenseOptions",
                                                       QStringLiteral("Options"), QRect(500, 112, 68, 20));
    connect(Button_CurrentSenseOptions, &QToolButton::clicked, this,
            [this] { this->Controller().GetPowerMonitorPanel().ShowOptions(); });
    Button_Capturing = PlaceInstrumentButton(Panel_Main, "Button_Capturing",
                                             QStringLiteral("Start/Stop Graphing"), QRect(428, 134, 140, 20));
    // The box is flipped first because Check_CapturingClick takes the wanted state from it. Called
    // without the flip, it would find box and panel equal and toggle nothing.
    connect(Button_Capturing, &QToolButton::clicked, this, [this] {
        Check_Capturing->SetChecked(!Check_Capturing->Checked());
        Check_CapturingClick();
    });

    // Plug-ins, each with its power.
    MakeCaption("Caption_PlugIns", QStringLiteral("PLUGINS"), QRect(576, 26, 140, 16));
    for (size_t i = 0; i < 4; ++i) {
        const TSite& site = cSites[i];
        const int32_t top = 46 + int32_t(i) * 34;
        Check_PlugIn[i] = new TInstrumentCheckBox(Panel_Main);
        Check_PlugIn[i]->setObjectName(QString::fromLatin1(site.Check));
        Check_PlugIn[i]->setText(QString::fromLatin1(site.CheckCaption));
        Check_PlugIn[i]->setGeometry(576, top, 132, 16);
        // The box only reports whether a board is fitted; UpdatePlugIns sets it.
        Check_PlugIn[i]->ReadOnly = true;
        Label_PlugIn[i] =
            PlaceInstrumentLabel(Panel_Main, site.Label, QString(), QRect(592, top + 16, 72, 14));
        Label_PlugIn[i]->SetEllipsisPosition(epEndEllipsis);
        Label_Power[i] =
            PlaceInstrumentLabel(Panel_Main, site.PowerLabel, QString(), QRect(668, top + 16, 36, 14));
        Label_Power[i]->SetAlignment(taRightJustify);
        auto* unit = PlaceInstrumentLabel(Panel_Main, site.PowerUnit, QStringLiteral("W"),
                                          QRect(706, top + 16, 12, 14));
        FPowerValueControls.push_back(Label_Power[i]);
        FPowerValueControls.push_back(unit);
    }
    // Comes last because it touches the buttons, both check boxes and the complete list of value
    // controls. The monitor stays off until FormShow has asked the controller whether current
    // sensing is supported.
    EnablePowerMonitor(false);
}

// Clears all four rows before filling them, so a board that has been removed does not leave its
// old text or tick behind.
void TTessaplexFormTP2::UpdatePlugIns() {
    for (size_t i = 0; i < 4; ++i) {
        Label_PlugIn[i]->setText(QString());
        Check_PlugIn[i]->SetChecked(false);
    }
    TTessacommController& c = Controller();
    const QString configuration = QStringLiteral("TessaplexConfiguration");
    const QString info = c.GetDeviceParameter(QStringLiteral("ConfiguredBoardInfo"));
    Panel_Main->SetTitle(BoardParameter(c, configuration, QStringLiteral("ClassId_TP")) +
                         QStringLiteral(" Controller"));
    QString countText;
    GetState_ParameterFromString(info, QStringLiteral("PlugInCount"), countText);
    // A missing or non-numeric count converts to 0 and leaves all rows empty. Entries are numbered
    // from 0, so a count of 2 reads PlugIn0 and PlugIn1.
    const int32_t count = countText.toInt();
    for (int32_t k = 0; k < count; ++k) {
        QString site, description;
        GetState_ParameterFromString(info, QStringLiteral("PlugIn%1").arg(k), site);
        GetState_ParameterFromString(info, QStringLiteral("Plugin%1_Description").arg(k), description);
        for (size_t i = 0; i < 4; ++i) {
            // Case is ignored, so "EXT_A" fills the Ext_A row. A site that is not in cSites
            // changes nothing, and if two entries name the same site the later one stays.
            if (site.compare(QString::fromLatin1(cSites[i].Site), Qt::CaseInsensitive) != 0) continue;
            Label_PlugIn[i]->setText(
                BoardParameter(c, configuration, QString::fromLatin1(cSites[i].ClassKey)) + u' ' +
                description);
            Check_PlugIn[i]->SetChecked(true);
        }
    }
}

void TTessaplexFormTP2::FormShow() {
    UpdatePlugIns();
    RefreshPanel();
    if (Controller().SupportsCurrentSense()) {
        // Must precede the sync: SetPolling and SetGraphing return at once while the monitor is
        // disabled. It enables every control, and the sync then disables those that do not fit the
        // current state.
        EnablePowerMonitor(true);
        SyncPowerMonitorState();
        Controller().ShowPowerMonitorView();
    } else {
        EnablePowerMonitor(false);
        Controller().HidePowerMonitorView();
    }
    Panel_Main->update();
}

void TTessaplexFormTP2::EnablePowerMonitor(bool Value) {
    // Written before the boxes are cleared below, so that the click handlers already see the
    // monitor as disabled and leave the current sense panel alone.
    FPowerMonitorEnabled = Value;
    // The casts give the braced list one element type; a range-for cannot deduce it from a mix of
    // button, check box and panel pointers.
    for (QWidget* control :
         {static_cast<QWidget*>(Button_CurrentSensePanel), static_cast<QWidget*>(Button_CurrentSenseOptions),
          static_cast<QWidget*>(Button_Capturing), static_cast<QWidget*>(Check_Capturing),
          static_cast<QWidget*>(Check_Polling), static_cast<QWidget*>(Panel_CurrentSense)})
        control->setEnabled(Value);
    if (!Value) {
        Check_Capturing->SetChecked(false);
        Check_Polling->SetChecked(false);
        Button_Capturing->setText(QStringLiteral("Stop Graphing"));
        ShowPowerValues(false);
    }
}

void TTessaplexFormTP2::SyncPowerMonitorState() {
    TTP2CurrentSensePanel& panel = Controller().GetPowerMonitorPanel();
    SetPolling(panel.GetPollEnabled());
    SetGraphing(panel.GetGraphingActive());
}

// Only displays the state and never toggles the current sense panel, so that panel can report a
// change here without starting a new one. Ignored while the monitor is disabled.
void TTessaplexFormTP2::SetGraphing(bool Value) {
    if (!FPowerMonitorEnabled) return;
    Check_Capturing->SetChecked(Value);
    // The options cannot be opened from here while a graph is running.
    Button_CurrentSenseOptions->setEnabled(!Value);
    FGraphing = Value;
    Button_Capturing->setText(Value ? QStringLiteral("Stop Graphing") : QStringLiteral("Start Graphing"));
    Panel_Main->update();
}

// Graphing needs polling, so both graphing controls are disabled when polling stops, and the power
// values are hidden rather than left standing with old readings.
void TTessaplexFormTP2::SetPolling(bool Value) {
    if (!FPowerMonitorEnabled) return;
    ShowPowerValues(Value);
    Check_Polling->SetChecked(Value);
    Button_Capturing->setEnabled(Value);
    Check_Capturing->setEnabled(Value);
    Panel_Main->update();
}

void TTessaplexFormTP2::ShowPowerValues(bool Value) {
    for (QWidget* control : FPowerValueControls)
        control->setVisible(Value);
}

void TTessaplexFormTP2::Check_CapturingClick() {
    if (!FPowerMonitorEnabled) return; // set by the panel's own state
    TTP2CurrentSensePanel& panel = Controller().GetPowerMonitorPanel();
    // Toggling is the only way used to change the panel's state, so it is done only on a
    // difference. With graphing active and the box already ticked, a second call has no effect.
    if (panel.GetGraphingActive() != Check_Capturing->Checked()) panel.ToggleGraphing();
    // Polling cannot be unticked here while graphing. The state is read again after the toggle, so
    // this follows what the panel did and not what the box asked for.
    Check_Polling->setEnabled(!panel.GetGraphingActive());
}

// Works like Check_CapturingClick, with the box as the wanted state. Hiding the values and
// disabling the graphing controls is left to SetPolling.
void TTessaplexFormTP2::Check_PollingClick() {
    if (!FPowerMonitorEnabled) return;
    TTP2CurrentSensePanel& panel = Controller().GetPowerMonitorPanel();
    if (panel.GetPollEnabled() != Check_Polling->Checked()) panel.TogglePollEnabled();
}

// Does not look at FPowerMonitorEnabled or at visibility: a value that arrives while the labels
// are hidden is stored as text and appears when ShowPowerValues shows them again.
void TTessaplexFormTP2::SetPower(TInstrumentLabel* Label, double Watts) {
    Label->setText(Decimals(Watts, 3));
}

void TTessaplexFormTP2::SetTotalPower(double Watts) {
    SetPower(Label_TotalPower, Watts);
}

void TTessaplexFormTP2::SetTemperature(double Celsius) {
    Label_Temperature->setText(Decimals(Celsius, 2));
}

// This setter and the three after it rely on the cSites order: 0 is DB, then Ext_A, Ext_B and
// Ext_C.
void TTessaplexFormTP2::SetDaughterBoardPower(double Watts) {
    SetPower(Label_Power[0], Watts);
}

void TTessaplexFormTP2::SetPeripheralBoardAPower(double Watts) {
    SetPower(Label_Power[1], Watts);
}

void TTessaplexFormTP2::SetPeripheralBoardBPower(double Watts) {
    SetPower(Label_Power[2], Watts);
}

void TTessaplexFormTP2::SetPeripheralBoardCPower(double Watts) {
    SetPower(Label_Power[3], Watts);
}

} // namespace benchware
