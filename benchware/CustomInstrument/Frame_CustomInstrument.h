// The frame that runs a designed instrument panel, in the rack form and in the free panel
// alike: it unpacks the instrument file ("config", "code", "design", "bitmap"), builds the
// signals the configuration declares ("Input<n>Name", "Output<n>Name" ...), reads the
// design stream into live controls, compiles and runs the DelphiScript program, binds each
// control to its signal's bits and, on a timer, reads the input register, runs the script's
// OnReadWrite and writes the output register.
//
// The frame never touches the device's registers itself: its host supplies the register
// callbacks (the rack form's register access, or the device's registers in a free panel).
// Signals are packed into their register from the least significant bit in declaration
// order; a register's text has its most significant bit first.
//
// The script sees the designed area's controls by name and the global object
// "SignalManager": GetInputSignalCount (also InputSignalCount), GetOutputSignalCount (also
// OutputSignalCount), GetInputSignal(I), GetOutputSignal(I), GetSignalByName(Name),
// BeginUpdate, EndUpdate, IsInUpdate; each signal has Name,
// Width, IsInput and Value (an output's Value written goes to the core at once, or at the
// end of the update).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QTimer>
#include <QWidget>

#include "benchware/framework/RT_CustomInstrument.h"
#include "benchware/framework/RT_CustomInstrument_Internal.h"

class TDCScripter;
class TInstrumentBackgroundPanel;
class TScriptable;

namespace benchware {

class TCustomInstrumentFrame;

class TFrameDesignedAreaPanel : public TCustomDesignedAreaPanel {
public:
    explicit TFrameDesignedAreaPanel(TCustomInstrumentFrame* AFrame, QWidget* AParent);
    bool GetIsStandardRackPanel() override;
    void ShowOptionsDialog() override;
    void InstrumentAction(uint8_t AInstrumentID, TInstrumentAction AnAction) override;
    TCustomInstrumentFrame& Frame() const { return *FFrame; }

private:
    TCustomInstrumentFrame* FFrame;
};

struct TCustomInstrumentCallbacks {
    std::function<void()> OnScriptErrorChanged;
    std::function<void()> OnDesignLoaded;
    std::function<void(const QString& Configuration)> OnConfigurationLoaded;
    std::function<void(int32_t Index, const QString& Text)> OnWriteRegisterText;
    std::function<QString(int32_t Index)> OnReadRegisterText;
    std::function<int32_t(int32_t Index)> OnReadRegisterValue;
    std::function<bool()> OnQueryBusy;
};

// The margins of the designed area inside the frame's background panel.
struct TDesignMargins {
    int32_t Left, Top, Right, Bottom;
};
TDesignMargins DesignMargins(bool IsStandardRackPanel);

// The field of a signal at Offset with Width in a register text (most significant bit
// first); empty when the field does not lie within Length bits.
QString SignalField(const QString& RegisterText, int32_t Offset, int32_t Width, int32_t Length);
// The register text with that field replaced by Value in Width bits; the text is widened
// to Length digits first. Unchanged when the field does not lie within Length.
QString WithSignalField(const QString& RegisterText, int32_t Offset, int32_t Width, int32_t Length,
                        uint32_t Value);
// A control's new signal value after it set Bits for its range High..Low of the signal.
uint32_t MergeControlBits(uint32_t SignalValue, uint32_t Bits, int32_t High, int32_t Low);

class TCustomInstrumentFrame : public QWidget, public TNonRefCountedObject<ICustomInstrumentSignals> {
    Q_OBJECT
public:
    explicit TCustomInstrumentFrame(QWidget* AParent = nullptr);
    ~TCustomInstrumentFrame() override;

    void Setup(const InterfacePtr<IKorvoDevice>& ADevice, bool AIsStandardRackPanel,
               TCustomInstrumentCallbacks ACallbacks);
    void Reload(bool Force, bool ResizeToDesign);
    void UpdateCycle(bool WriteOutputs);
    void ShowOptionsDialog();
    void SetFrameSize(int32_t AWidth, int32_t AHeight);
    bool IsLoading() const { return LoadingCount > 0; }
    void FormShown();
    void FormHidden() { UnhookScript(); }
    void FormClosing() { UnhookScript(); }
    // The signal of a control's SignalName base (inputs first), or nullptr.
    TCustomInstrumentSignal* FindSignal(const QString& BaseName);

    // ---- ICustomInstrumentSignals (the running frame's signal source)
    int32_t GetInputSignalCount() override { return int32_t(InputSignals.size()); }
    TCustomInstrumentSignal* GetInputSignal(int32_t Index) override;
    int32_t GetOutputSignalCount() override { return int32_t(OutputSignals.size()); }
    TCustomInstrumentSignal* GetOutputSignal(int32_t Index) override;
    TCustomInstrumentSignal* GetSignalByName(const QString& Name) override;
    void BeginSignalUpdate() override;
    uint32_t GetInputSignalValue(TCustomInstrumentSignal* Signal) override;
    void WriteOutputSignals(const std::vector<TCustomInstrumentSignal*>& Signals) override;

    TInstrumentBackgroundPanel* Panel_Main = nullptr;
    QTimer* Timer_UpdateInterval = nullptr;
    std::unique_ptr<TDCScripter> PanelScripter;
    TFrameDesignedAreaPanel* DesignedAreaPanel = nullptr;
    InterfacePtr<IKorvoDevice> Device;
    bool IsStandardRackPanel = true;
    int32_t LoadingCount = 1;
    bool ScriptError = false;
    QString ScriptErrorText;
    bool InUpdate = false;
    QByteArray DesignStream;
    std::vector<std::unique_ptr<TCustomInstrumentSignal>> InputSignals;
    std::vector<std::unique_ptr<TCustomInstrumentSignal>> OutputSignals;
    int32_t InputLength = 0;
    int32_t OutputLength = 0;
    QString InputValueText;
    std::unique_ptr<TBaseDIOFileReader> FileReader;
    std::unique_ptr<TCustomInstrumentSignalManager> SignalManager;
    QString ConfigurationText;

    // The script's objects: the manager, and one per signal asked for (gone with the signals).
    class TScriptManager;
    class TScriptSignal;
    TScriptable* SignalScriptObject(TCustomInstrumentSignal* Signal);

private Q_SLOTS:
    void ControlUserChange();

private:
    void FullReload(bool ResizeToDesign);
    void LoadFromFolder(const QString& Folder);
    void InstantiateDesign();
    void BindControls();
    void PushSignalsToControls();
    void Restart();
    void BuildSignals();
    void UnhookScript();
    void SetScriptError(const QString& Text);
    void Timer_UpdateIntervalTimer();
    bool DeviceOnline();
    int32_t OffsetOf(const TCustomInstrumentSignal* Signal, bool& IsInput) const;
    QString ReadRegisterText(int32_t Index);
    void DirectInputRead(TCustomInstrumentSignal* Signal);
    void DirectOutputWrite(TCustomInstrumentSignal* Signal);

    TCustomInstrumentCallbacks FCallbacks;
    std::unique_ptr<TScriptManager> FScriptManager;
    std::vector<std::unique_ptr<TScriptSignal>> FScriptSignals;
};

} // namespace benchware
