// The rack panel of the digital I/O banks: inputs on the left, outputs on the right, one
// row per signal of the bank's signal instrument, the inputs read again on a timer (250 ms
// unless the options say otherwise; 0 stops it). The panel grows with the longer column.
//
// TDigitalIOConfigurableInstrumentView rebuilds the rows when the configurable bank's
// design may have changed, then announces the new size to the rack.
#pragma once

#include <vector>

#include <QTimer>

#include "benchware/framework/Rt_RackInstrument.h"
#include "rtl/idl/DIOSignalInterfaces.h"

class TInstrumentBackgroundPanel;
class TInstrumentButton;
class TInstrumentCaption;
class TInstrumentLabel;

namespace benchware {

class TDigitalIOSignal;

class TDigitalIOForm : public TRackInstrumentForm {
public:
    explicit TDigitalIOForm(IKorvoDevice* ADevice, QWidget* AParent = nullptr);
    ~TDigitalIOForm() override;

    // ---- rack form ----
    void AttachDevice(IKorvoDevice* ADevice) override;
    void UpdateDisplay() override { UpdateInputs(); }
    int32_t GetInstrumentHeight() override;
    void SetMouseDownHandler(TPanelMouseDown Handler) override;

    // The driver's signal instrument; nil when the device or its driver has none.
    InterfacePtr<ISignalInstrument> GetSignalInstrument();
    // The device has a channel on which it is online.
    bool IsLive();
    void BuildRows();
    void RemoveRows();
    // Each input read / each output's shown value written, one access per signal, when live.
    void UpdateInputs();
    void UpdateOutputs();
    // Rebuilds the rows when the live device reports that its resources were renewed.
    void RebuildIfChanged();

    void Button_OptionsClick();
    void Button_SynchronizeClick() { UpdateInputs(); }
    void Timer_UpdateIntervalTimer();

    TInstrumentBackgroundPanel* Panel_Main;
    TInstrumentCaption* Header1;
    TInstrumentCaption* Header2;
    TInstrumentButton* Button_Options;
    TInstrumentButton* Button_Synchronize;
    // Shown while the bank has no signal at all (a configurable bank whose design is not
    // known), so that the panel says where its signals come from instead of bare headings.
    TInstrumentLabel* Label_NoSignals = nullptr;
    QTimer* Timer_UpdateInterval;
    int32_t BaseHeight = 0;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    // The signals of one list, with their rows' class.
    std::vector<TDigitalIOSignal*> Signals(bool Inputs);
    void ForceAll(bool Inputs);
    void ShowWhetherSignalsExist(bool None);

    // The signals whose rows this form built, held so that their rows can be released.
    std::vector<InterfacePtr<IIOSignal>> FRowSignals;
    bool FUpdating = false;
};

class TDigitalIOConfigurableInstrumentView : public TDynamicallyUpdatedRackInstrumentView {
public:
    explicit TDigitalIOConfigurableInstrumentView(TInstrumentForm* AForm)
        : TDynamicallyUpdatedRackInstrumentView(AForm) {}

    void UpdateInstrumentSize() override;
};

// The panel title of a device name: the fixed banks by their size, else "Digital I/O Module".
QString DigitalIOPanelTitle(const QString& DeviceName);

} // namespace benchware
