// The controls of designed instrument panels: one class per kind of instrument control,
// each the signal-aware digital-I/O control with the published SignalName through which
// it names the bits it shows or drives ("D", "D[3]", "D[7..4]"). Panel designs name these
// classes, so a design stream resolves to them. GetSignalsIntf (the designer's list of the
// instrument's signals) is never stored with a design.
//
// RegisterCustomInstrumentControls puts the family and the designed area panel into the
// component-class table, with the properties their Qt classes declare, the control
// properties every control has, OnClick for buttons and OnCreate / OnReadWrite for the
// area.
#pragma once

#include <QPointer>

#include "benchware/framework/RT_CustomInstrument.h"
#include "rtl/dio/BaseDIOControls.h"
#include "rtl/script/DCComponents.h"
#include "rtl/scriptbindings/RT_CustomInstrument_imp.h"

namespace CustomInstrumentControls {

// The designer's signal list as a control keeps it (not reference counted by the control).
class TSignalsHolder {
public:
    IGetSignals_Design* GetSignalsIntf() const { return FSignals; }
    void SetGetSignalsIntf(IGetSignals_Design* Value) { FSignals = Value; }

private:
    IGetSignals_Design* FSignals = nullptr;
};

#define CUSTOM_INSTRUMENT_SIGNAL_CONTROL(Name, Base)                                                         \
    class Name : public Base, public TSignalsHolder {                                                        \
        Q_OBJECT                                                                                             \
        Q_PROPERTY(QString SignalName MEMBER SignalName)                                                     \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
        QString SignalName;                                                                                  \
    };

CUSTOM_INSTRUMENT_SIGNAL_CONTROL(TInstrumentCheckBox, TBaseDIOCheckBox)
CUSTOM_INSTRUMENT_SIGNAL_CONTROL(TInstrumentRadioButton, TBaseDIORadioButton)
CUSTOM_INSTRUMENT_SIGNAL_CONTROL(TInstrumentGauge, TBaseDIOGauge)
CUSTOM_INSTRUMENT_SIGNAL_CONTROL(TInstrumentGraph, TBaseDIOGraph)
CUSTOM_INSTRUMENT_SIGNAL_CONTROL(TInstrumentGlyphButton, TBaseDIOGlyphButton)
CUSTOM_INSTRUMENT_SIGNAL_CONTROL(TInstrumentLEDDigits, TBaseDIOLEDDigits)
CUSTOM_INSTRUMENT_SIGNAL_CONTROL(TInstrumentNumericPanel, TBaseDIONumericPanel)
CUSTOM_INSTRUMENT_SIGNAL_CONTROL(TInstrumentProgressBar, TBaseDIOProgressBar)

// A second name of the glyph button.
class TInstrumentLEDButton : public TInstrumentGlyphButton {
    Q_OBJECT
public:
    using TInstrumentGlyphButton::TInstrumentGlyphButton;
};

class TInstrumentKnob : public TBaseDIOKnob, public TSignalsHolder {
    Q_OBJECT
    Q_PROPERTY(QString SignalName MEMBER SignalName)
    Q_PROPERTY(double Increment READ ValueIncrement WRITE SetValueIncrement)
public:
    using TBaseDIOKnob::TBaseDIOKnob;
    QString SignalName;
};

// Its Increment is the value's step, as the knob's; ScaleVisible shows or hides its scale.
class TInstrumentTrackBar : public TBaseDIOTrackBar, public TSignalsHolder {
    Q_OBJECT
    Q_PROPERTY(QString SignalName MEMBER SignalName)
    Q_PROPERTY(double Increment READ ValueIncrement WRITE SetValueIncrement)
    Q_PROPERTY(bool ScaleVisible READ ScaleVisible WRITE SetScaleVisible)
public:
    using TBaseDIOTrackBar::TBaseDIOTrackBar;
    QString SignalName;
};

// A non-empty signal name makes the edit take unsigned integers.
class TInstrumentEdit : public TBaseDIOEdit, public TSignalsHolder {
    Q_OBJECT
    Q_PROPERTY(QString SignalName READ GetSignalName WRITE SetSignalName)
public:
    using TBaseDIOEdit::TBaseDIOEdit;
    QString GetSignalName() const { return FSignalName; }
    void SetSignalName(const QString& Value);

private:
    QString FSignalName;
};

// UseDefaultDigitClick reads true exactly when a click toggles the LED's bit.
class TInstrumentLEDsPanel : public TBaseDIOLEDsPanel, public TSignalsHolder {
    Q_OBJECT
    Q_PROPERTY(QString SignalName MEMBER SignalName)
    Q_PROPERTY(bool UseDefaultDigitClick READ UseDefaultDigitClick WRITE SetUseDefaultDigitClick)
public:
    using TBaseDIOLEDsPanel::TBaseDIOLEDsPanel;
    QString SignalName;
    bool UseDefaultDigitClick() const;
    void SetUseDefaultDigitClick(bool Value);
};

// An item of a multi-graph's signal list: the bits it shows.
class TInstrumentGraphSignal : public TBaseDIOGraphSignal, public TSignalsHolder {
    Q_OBJECT
    Q_PROPERTY(QString SignalName MEMBER SignalName)
public:
    using TBaseDIOGraphSignal::TBaseDIOGraphSignal;
    QString SignalName;
};

// A graph of several signals; a design lists them in its Signals collection.
class TInstrumentMultiGraph : public TBaseDIOMultiGraph, public TSignalsHolder {
    Q_OBJECT
public:
    using TBaseDIOMultiGraph::TBaseDIOMultiGraph;

protected:
    std::unique_ptr<TBaseDIOGraphSignal> CreateGraphSignal() override;
};

#define CUSTOM_INSTRUMENT_PLAIN_CONTROL(Name, Base)                                                          \
    class Name : public Base {                                                                               \
        Q_OBJECT                                                                                             \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
    };

CUSTOM_INSTRUMENT_PLAIN_CONTROL(TInstrumentBackground, TBaseDIOBackground)
CUSTOM_INSTRUMENT_PLAIN_CONTROL(TInstrumentButton, TBaseDIOButton)

// A label or caption: its text, and whether it sizes itself to the text and shows the plate
// through.
#define CUSTOM_INSTRUMENT_TEXT_CONTROL(Name, Base)                                                           \
    class Name : public Base {                                                                               \
        Q_OBJECT                                                                                             \
        Q_PROPERTY(QString Caption READ text WRITE setText)                                                  \
        Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)                                            \
        Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)                                   \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
    };

CUSTOM_INSTRUMENT_TEXT_CONTROL(TInstrumentCaption, TBaseDIOCaption)
CUSTOM_INSTRUMENT_TEXT_CONTROL(TInstrumentLabel, TBaseDIOLabel)
CUSTOM_INSTRUMENT_PLAIN_CONTROL(TInstrumentPanel, TBaseDIOPanel)
CUSTOM_INSTRUMENT_PLAIN_CONTROL(TInstrumentShape, TBaseDIOShape)
CUSTOM_INSTRUMENT_PLAIN_CONTROL(TInstrumentSilkScreen, TBaseDIOSilkScreen)
CUSTOM_INSTRUMENT_PLAIN_CONTROL(TInstrumentScrollBar, TBaseDIOScrollBar)
CUSTOM_INSTRUMENT_PLAIN_CONTROL(TInstrumentTerminal, TBaseDIOTerminal)

// One button per bit of its SignalName's range, low bit first: "D[3..1]" gives D[1], D[2],
// D[3]; a name alone gives name[0]; an empty name, or a range low to high, none.
class TInstrumentRadioGroup : public TBaseDIORadioGroup, public TSignalsHolder {
    Q_OBJECT
    Q_PROPERTY(QString SignalName READ GetSignalName WRITE SetSignalName)
public:
    using TBaseDIORadioGroup::TBaseDIORadioGroup;
    QString GetSignalName() const { return FSignalName; }
    void SetSignalName(const QString& Value);
    void RebuildItems() override;

private:
    QString FSignalName;
};

// The class names of the palette page "Instrument Controls" that this family registers, in
// palette order.
QStringList InstrumentControlClassNames();

} // namespace CustomInstrumentControls

using script_bindings::TDesignedAreaPanel_Class;
extern const TMetaClass TInstrumentGraphSignal_Class;

// Once per process: the family and TDesignedAreaPanel in the component-class table.
void RegisterCustomInstrumentControls();
