// The runtime of custom (designed) instruments: the designed panel and its options, the
// instrument's signals and the manager through which the panel's widgets and the script
// read and write them, the show/hide request of another instrument, and the options
// dialog.
//
// Signals are bound to widgets by name: a widget with the property "SignalName" ("Bus",
// "Bus[7..0]", "Bus[3]") shows the named bits of the signal in its property "SignalValue".
// Inside BeginUpdate/EndUpdate the inputs come from one capture and changed outputs go to
// the core in one write at the outermost EndUpdate.
#pragma once

#include <functional>
#include <memory>
#include <QWidget>
#include <vector>

#include "platform/Interfaces.h"
#include "rtl/controls/instruments/InstrumentTypes.h"
#include "rtl/dio/RT_BaseDIO.h"
#include "rtl/idl/BenchwareCustomInstrument.h"
#include "rtl/idl/InstrumentDriverInterfaces.h"

class TStringList;

namespace benchware {

enum TInstrumentAction : uint8_t { iaShow, iaHide };

class TCustomInstrumentSignal;
class TCustomInstrumentSignalManager;

// Size limits of a designed panel; zero means no limit.
struct TSizeConstraints {
    int32_t MinWidth = 0;
    int32_t MinHeight = 0;
    int32_t MaxWidth = 0;
    int32_t MaxHeight = 0;
    bool operator==(const TSizeConstraints&) const = default;
};

class TRackmerePanelOptions {
public:
    void Assign(const TRackmerePanelOptions& Source) { *this = Source; }
    bool Resizeable = true;
    TSizeConstraints Contraints;
};

class TCustomDesignedAreaPanel : public QWidget {
public:
    explicit TCustomDesignedAreaPanel(QWidget* AOwner = nullptr);

    virtual bool GetIsStandardRackPanel() = 0;
    virtual void ShowOptionsDialog() {}
    virtual void InstrumentAction(uint8_t AInstrumentID, TInstrumentAction AnAction) {
        (void)AInstrumentID;
        (void)AnAction;
    }

    // Fired once per update cycle of the frame.
    void DoReadWrite();
    std::function<void(QObject* Sender)> OnReadWrite;

    // The style of the nearest enclosing instrument background panel, else the stored one.
    TInstrumentPanelStyle BackgroundStyle() const;
    void SetBackgroundStyle(TInstrumentPanelStyle Value);
    const TRackmerePanelOptions& RackmerePanelOptions() const { return *FRackmerePanelOptions; }
    void SetRackmerePanelOptions(const TRackmerePanelOptions& Value) { FRackmerePanelOptions->Assign(Value); }

protected:
    // A new parent's background panel takes the panel's style.
    void changeEvent(QEvent* AEvent) override;

private:
    void GiveStyleToBackgroundPanel();

    std::unique_ptr<TRackmerePanelOptions> FRackmerePanelOptions;
    TInstrumentPanelStyle FBackgroundStyle = ipsDarkGray;
};

class TDesignedAreaPanel : public TCustomDesignedAreaPanel {
public:
    using TCustomDesignedAreaPanel::TCustomDesignedAreaPanel;
};

class TCustomInstrumentSignal : public TBaseDIOSignal {
public:
    using TOnChange = std::function<void(TCustomInstrumentSignal* Sender)>;

    TCustomInstrumentSignal(const QString& AName, int32_t AWidth, TSignalValueType AInitValue, bool AIsInput)
        : TBaseDIOSignal(AName, AWidth, AInitValue, AIsInput) {}
    TCustomInstrumentSignal(TCustomInstrumentSignalManager* AManager, const QString& AName, int32_t AWidth,
                            TSignalValueType AInitValue, bool AIsInput, TOnChange AOnChange);

    HRESULT SetValue(TSignalValueType NewValue) override;
    std::unique_ptr<TBaseDIOSignal> Create(const QString& AName, int32_t AWidth, TSignalValueType AInitValue,
                                           bool AIsInput) const override;
    virtual void ForceGetSetValue();
    // The inherited copy, with the same manager and change handler.
    std::unique_ptr<TCustomInstrumentSignal> CloneSignal() const;

    TCustomInstrumentSignalManager* Manager = nullptr;
    TOnChange OnChange;
};

class TCustomInstrumentInputSignal : public TCustomInstrumentSignal {
public:
    using TCustomInstrumentSignal::TCustomInstrumentSignal;
    std::unique_ptr<TBaseDIOSignal> Create(const QString& AName, int32_t AWidth, TSignalValueType AInitValue,
                                           bool AIsInput) const override;
    void ForceGetSetValue() override;
};

class TCustomInstrumentOutputSignal : public TCustomInstrumentSignal {
public:
    using TCustomInstrumentSignal::TCustomInstrumentSignal;
    std::unique_ptr<TBaseDIOSignal> Create(const QString& AName, int32_t AWidth, TSignalValueType AInitValue,
                                           bool AIsInput) const override;
    void ForceGetSetValue() override;
};

class TCustomInstrumentSignalManager {
public:
    TCustomInstrumentSignalManager(QWidget* ADesignedAreaPanel,
                                   const InterfacePtr<IInterface>& AGetSignalsIntf);

    int32_t GetInputSignalCount() { return FSignals->GetInputSignalCount(); }
    TCustomInstrumentSignal* GetInputSignal(int32_t Index) { return FSignals->GetInputSignal(Index); }
    int32_t GetOutputSignalCount() { return FSignals->GetOutputSignalCount(); }
    TCustomInstrumentSignal* GetOutputSignal(int32_t Index) { return FSignals->GetOutputSignal(Index); }
    TCustomInstrumentSignal* GetSignalByName(const QString& ASignalName) {
        return FSignals->GetSignalByName(ASignalName);
    }

    void BeginUpdate();
    void EndUpdate();
    bool IsInUpdate() const { return FUpdateCount != 0; }
    void QueueOutput(TCustomInstrumentSignal* Signal);
    uint32_t ReadInputValue(TCustomInstrumentSignal* Signal) { return FSignals->GetInputSignalValue(Signal); }
    // Shows the signal's new value in every widget bound to its name; an output then goes
    // towards the core.
    void SignalValueChanged(TCustomInstrumentSignal* Signal);

private:
    QWidget* FPanel;
    InterfacePtr<ICustomInstrumentSignals> FSignals;
    int32_t FUpdateCount = 0;
    std::vector<TCustomInstrumentSignal*> FPendingOutputs;
};

// The request to show or hide another custom instrument, carried by the notification
// cKorvoInstrumentAction.
class TInstrumentActionData : public TInterfacedObject<IInstrumentActionDataImpl> {
public:
    TInstrumentActionData(uint8_t AInstrumentID, TInstrumentAction AAction)
        : FInstrumentID(AInstrumentID)
        , FAction(AAction) {}
    uint8_t GetInstrumentID() override { return FInstrumentID; }
    uint8_t GetAction() override { return uint8_t(FAction); }

private:
    uint8_t FInstrumentID;
    TInstrumentAction FAction;
};

// Broadcasts the request through the host.
void BroadcastInstrumentAction(uint8_t AInstrumentID, TInstrumentAction AnAction);

// For scripts: the font families of the screen; the signal manager (none outside a
// custom instrument, whose script environment provides its own).
void GetFontNames(TStringList& Strings);
TCustomInstrumentSignalManager* SignalManager();
// Publishes "GetFontNames" (adds the families to the script's string list) and the edit and
// help command constants to scripts; once per process, at the module's start-up.
void PublishCustomInstrumentRoutines();

// The options dialog: true with the edited interval on OK; false and Interval unchanged
// on Cancel.
bool ShowCustomInstrumentOptions(int32_t& Interval);

} // namespace benchware
