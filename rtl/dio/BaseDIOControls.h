// The instrument widgets as digital-I/O controls: each signal-capable control shows its
// value as one 32-bit unsigned SignalValue, reports user changes through OnUserChange()
// and answers ISignalControl, which is the whole surface a signal link uses. The other
// widgets get a plain subclass so that script forms find the whole set under uniform
// names.
//
// SignalValue of a control that holds a floating-point value is that value rounded to the
// nearest integer, ties to even, taken as 32-bit unsigned (the low 32 bits of the integer).
// SignalValue and OnUserChange are not stored with a form and hidden from the inspector.
//
// OnUserChange: check boxes, radio buttons, the radio group and the digit panels report
// only changes made by a click (or by OnDigitClick during one); the edit, knob and track
// bar report every change of their value, as their widgets do; an LED glyph button reports
// its clicks and every SignalValue written to it. Gauges, graphs and progress bars never.
//
// Digit panels with UseDefaultDigitClick step the clicked digit: the left button up, the
// right button down, wrapping within the radix without carry; other buttons do nothing at
// all. The LEDs panel's LEDClickAction toggles (left or right button) or selects (left
// button only) the clicked LED's bit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QObject>
#include <QObjectList>

#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentComms.h"
#include "rtl/controls/instruments/InstrumentDigitPanels.h"
#include "rtl/controls/instruments/InstrumentExtControls.h"
#include "rtl/controls/instruments/InstrumentGauges.h"
#include "rtl/controls/instruments/InstrumentGraphs.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/controls/instruments/InstrumentProgress.h"
#include "rtl/controls/instruments/InstrumentScrolls.h"
#include "rtl/controls/instruments/InstrumentSliders.h"
#include "rtl/dio/RT_Digital_IO.h"

// ---------------------------------------------------------------------------------------
// Value rules, shared by the controls and their tests

// V rounded half to even and taken as 32-bit unsigned; NaN gives 0.
TSignalValueType RoundSignalValue(double V);
// The value after a digit click on digit ADigit (0 least significant) of AValue shown in
// ARadix: the digit one up (left button) or one down (right button), wrapping inside the
// radix without carry; nullopt for any other button.
std::optional<TSignalValueType> SteppedDigitValue(TSignalValueType AValue, TRadix ARadix, int ADigit,
                                                  Qt::MouseButton AButton);
// The LEDs panel's value after a click on LED ALed with the button.
TSignalValueType LEDClickValue(TSignalValueType AValue, TLEDClickAction AAction, int ALed,
                               Qt::MouseButton AButton);

// The five tick properties of older forms ("BigTicks.Color", "BigTicks.Length",
// "BigTicks.Width", "BigTicks.Visible", "BigTicks.Step"), applied to the large ticks. False
// for any other name; EConvertError for a value that does not convert.
bool ReadLegacyTickProperty(TInstrumentTicksFloat& ATicks, const QString& AName, const QString& AValue);

// ---------------------------------------------------------------------------------------
// Signal-capable controls

// What the check box and the radio button share: the check state as bit 0, read-only as
// an input. A click that changes the state is the user's change.
template <class TBase>
class TDIOCheckControl : public TBase, public TNonRefCountedObject<ISignalControlImpl> {
public:
    explicit TDIOCheckControl(QWidget* Parent = nullptr)
        : TBase(Parent) {}
    LongBool IsInputControl() override { return this->ReadOnly; }
    LongBool IsOutputControl() override { return !this->ReadOnly; }
    void ApplySignalLinkRange() override {}
    TSignalValueType GetSignalValue() const { return this->Checked() ? 1 : 0; }
    void SetSignalValue(TSignalValueType AValue) { this->SetChecked(AValue != 0); }
    void Click() override {
        const bool before = this->Checked();
        TBase::Click();
        if (this->Checked() != before) UserChanged();
    }

protected:
    virtual void UserChanged() = 0;
};

class TBaseDIOCheckBox : public TDIOCheckControl<TCustomInstrumentCheckBox> {
    Q_OBJECT
    Q_INTERFACES(ISignalControl)
    Q_PROPERTY(uint SignalValue READ GetSignalValue WRITE SetSignalValue STORED false DESIGNABLE false)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool ReadOnly MEMBER ReadOnly)
    Q_PROPERTY(QString Caption READ text WRITE setText)

public:
    using TDIOCheckControl::TDIOCheckControl;

Q_SIGNALS:
    void OnUserChange();

protected:
    void UserChanged() override { emit OnUserChange(); }
};

class TBaseDIORadioButton : public TDIOCheckControl<TCustomInstrumentRadioButton> {
    Q_OBJECT
    Q_INTERFACES(ISignalControl)
    Q_PROPERTY(uint SignalValue READ GetSignalValue WRITE SetSignalValue STORED false DESIGNABLE false)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool ReadOnly MEMBER ReadOnly)
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)

public:
    using TDIOCheckControl::TDIOCheckControl;

Q_SIGNALS:
    void OnUserChange();

protected:
    void UserChanged() override { emit OnUserChange(); }
};

// Button i shows bit i of SignalValue (button 0 the lowest bit). Abstract: the items come
// from RebuildItems, which a linked group fills from its link.
class TBaseDIORadioGroup : public TCustomInstrumentRadioGroup,
                           public TNonRefCountedObject<ISignalControlImpl> {
    Q_OBJECT
    Q_INTERFACES(ISignalControl)
    Q_PROPERTY(uint SignalValue READ GetSignalValue WRITE SetSignalValue STORED false DESIGNABLE false)
    Q_PROPERTY(int LEDClickAction READ GetLEDClickAction WRITE SetLEDClickAction)
    Q_PROPERTY(bool Background READ Background WRITE SetBackground)

public:
    explicit TBaseDIORadioGroup(QWidget* Parent = nullptr);
    LongBool IsInputControl() override { return LEDClickAction == lcaNone; }
    LongBool IsOutputControl() override { return LEDClickAction != lcaNone; }
    void ApplySignalLinkRange() override { RebuildItems(); }
    TSignalValueType GetSignalValue() const;
    // Every button follows its bit; bits without a button are ignored. Not a user change.
    void SetSignalValue(TSignalValueType AValue);
    int GetLEDClickAction() const { return LEDClickAction; }
    void SetLEDClickAction(int AValue) { LEDClickAction = static_cast<TLEDClickAction>(AValue); }

    virtual void RebuildItems() = 0;

    TGetStringFromIntegerEvent OnGetItemCaption;

Q_SIGNALS:
    void OnUserChange();

protected:
    // The caption of the item for bit ABit, as OnGetItemCaption may change it.
    void GetItemCaption(int ABit, QString& ACaption);
    // Hooking OnUserChange (a link does so) builds the items again.
    void connectNotify(const QMetaMethod& ASignal) override;

private:
    bool FWriting = false;
};

class TBaseDIOEdit : public TCustomInstrumentEdit, public TNonRefCountedObject<ISignalControlImpl> {
    Q_OBJECT
    Q_INTERFACES(ISignalControl)
    Q_PROPERTY(uint SignalValue READ GetSignalValue WRITE SetSignalValue STORED false DESIGNABLE false)
    Q_PROPERTY(int NumberRadix READ GetNumberRadix WRITE SetNumberRadixProperty)
    Q_PROPERTY(int NumberType READ GetNumberType WRITE SetNumberTypeProperty)
    Q_PROPERTY(int NumberPrecision READ GetNumberPrecision WRITE SetNumberPrecisionProperty)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString Text READ text WRITE setText)

public:
    explicit TBaseDIOEdit(QWidget* Parent = nullptr);
    LongBool IsInputControl() override { return isReadOnly(); }
    LongBool IsOutputControl() override { return !isReadOnly(); }
    void ApplySignalLinkRange() override {}
    TSignalValueType GetSignalValue() const { return RoundSignalValue(NumberValue()); }
    void SetSignalValue(TSignalValueType AValue) { SetNumberValue(AValue); }
    int GetNumberRadix() const { return NumberRadix(); }
    void SetNumberRadixProperty(int AValue) { SetNumberRadix(static_cast<TRadix>(AValue)); }
    int GetNumberType() const { return NumberType(); }
    void SetNumberTypeProperty(int AValue) { SetNumberType(static_cast<TNumberTypeEx>(AValue)); }
    int GetNumberPrecision() const { return NumberPrecision(); }
    void SetNumberPrecisionProperty(int AValue) { SetNumberPrecision(static_cast<TPrecision>(AValue)); }

Q_SIGNALS:
    void OnUserChange();
};

class TBaseDIOGauge : public TCustomInstrumentGauge, public TNonRefCountedObject<ISignalControlImpl> {
    Q_OBJECT
    Q_INTERFACES(ISignalControl)
    Q_PROPERTY(uint SignalValue READ GetSignalValue WRITE SetSignalValue STORED false DESIGNABLE false)
    Q_PROPERTY(double Max READ Max WRITE SetMax)
    Q_PROPERTY(double Min READ Min WRITE SetMin)
    Q_PROPERTY(double Position READ Position WRITE SetPosition)
    Q_PROPERTY(int StartAngle READ StartAngle WRITE SetStartAngle)
    Q_PROPERTY(int EndAngle READ EndAngle WRITE SetEndAngle)
    Q_PROPERTY(int Radius READ Radius WRITE SetRadius)

public:
    explicit TBaseDIOGauge(QWidget* Parent = nullptr);
    LongBool IsInputControl() override { return true; }
    LongBool IsOutputControl() override { return false; }
    void ApplySignalLinkRange() override {}
    TSignalValueType GetSignalValue() const { return RoundSignalValue(Position()); }
    void SetSignalValue(TSignalValueType AValue) { SetPosition(AValue); }

Q_SIGNALS:
    void OnUserChange();
};

class TBaseDIOGraph : public TInstrumentGraph, public TNonRefCountedObject<ISignalControlImpl> {
    Q_OBJECT
    Q_INTERFACES(ISignalControl)
    Q_PROPERTY(uint SignalValue READ GetSignalValue WRITE SetSignalValue STORED false DESIGNABLE false)
    Q_PROPERTY(double Max READ Max WRITE SetMax)
    Q_PROPERTY(double Min READ Min WRITE SetMin)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(int Shift READ Shift WRITE SetShift)

public:
    explicit TBaseDIOGraph(QWidget* Parent = nullptr);
    LongBool IsInputControl() override { return true; }
    LongBool IsOutputControl() override { return false; }
    void ApplySignalLinkRange() override {}
    TSignalValueType GetSignalValue() { return RoundSignalValue(Value()); }
    void SetSignalValue(TSignalValueType AValue) { SetValue(AValue); }

Q_SIGNALS:
    void OnUserChange();
};

// One signal of a multi-signal graph, with a signal value of its own. Its interface
// references are not counted: add and release answer 1.
class TBaseDIOGraphSignal : public QObject,
                            public TGraphSignal,
                            public TNonRefCountedObject<ISignalControlImpl> {
    Q_OBJECT
    Q_INTERFACES(ISignalControl)
    Q_PROPERTY(uint SignalValue READ GetSignalValue WRITE SetSignalValue STORED false DESIGNABLE false)

public:
    explicit TBaseDIOGraphSignal(TCustomInstrumentGraph* AGraph);
    int32_t _AddRef() noexcept override { return 1; }
    int32_t _Release() noexcept override { return 1; }
    LongBool IsInputControl() override { return true; }
    LongBool IsOutputControl() override { return false; }
    void ApplySignalLinkRange() override {}
    TSignalValueType GetSignalValue() const { return RoundSignalValue(Value()); }
    void SetSignalValue(TSignalValueType AValue) { SetValue(AValue); }

Q_SIGNALS:
    void OnUserChange();
};

class TBaseDIOMultiGraph;

// The signal items of a multi-signal graph, in order. The items are the graph's signals;
// the collection makes them through the graph, so that a derived graph chooses their class.
class TInstrumentGraphSignals {
public:
    explicit TInstrumentGraphSignals(TBaseDIOMultiGraph* AGraph)
        : FGraph(AGraph) {}
    int Count() const;
    TBaseDIOGraphSignal* Items(int Index) const;
    // A new item at the end; OnAdded is told, so that a designer can select it.
    TBaseDIOGraphSignal* Add();
    void Delete(int Index);
    // The item at From goes to the place To (EListError outside the list).
    void Move(int From, int To);
    // The item's place, or -1 for an object that is not an item here.
    int IndexOf(const QObject* Item) const;
    void Clear();

    std::function<void(TBaseDIOGraphSignal* AItem)> OnAdded;

private:
    TBaseDIOMultiGraph* FGraph;
};

class TBaseDIOMultiGraph : public TInstrumentMultiGraph, public TNonRefCountedObject<IGraphSignalListImpl> {
    Q_OBJECT
    Q_INTERFACES(IGraphSignalList)
    Q_PROPERTY(double Max READ Max WRITE SetMax)
    Q_PROPERTY(double Min READ Min WRITE SetMin)
    Q_PROPERTY(int Shift READ Shift WRITE SetShift)

public:
    explicit TBaseDIOMultiGraph(QWidget* Parent = nullptr);
    ~TBaseDIOMultiGraph() override;
    TInstrumentGraphSignals& Signals() { return FSignals; }
    QObjectList GetGraphSignals() override;

protected:
    friend class TInstrumentGraphSignals;
    // A new item of the collection's class for this graph.
    virtual std::unique_ptr<TBaseDIOGraphSignal> CreateGraphSignal();

private:
    TInstrumentGraphSignals FSignals{this};
};

class TBaseDIOKnob : public TCustomInstrumentKnob, public TNonRefCountedObject<ISignalControlImpl> {
    Q_OBJECT
    Q_INTERFACES(ISignalControl)
    Q_PROPERTY(uint SignalValue READ GetSignalValue WRITE SetSignalValue STORED false DESIGNABLE false)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(bool Discrete READ Discrete WRITE SetDiscrete)
    Q_PROPERTY(double ValueIncrement READ ValueIncrement WRITE SetValueIncrement)

public:
    explicit TBaseDIOKnob(QWidget* Parent = nullptr);
    LongBool IsInputControl() override { return false; }
    LongBool IsOutputControl() override { return true; }
    void ApplySignalLinkRange() override {}
    TSignalValueType GetSignalValue() const { return RoundSignalValue(Value()); }
    void SetSignalValue(TSignalValueType AValue) { SetValue(AValue); }

Q_SIGNALS:
    void OnUserChange();

protected:
    void Changed() override;
};

class TBaseDIOTrackBar : public TCustomInstrumentTrackBar, public TNonRefCountedObject<ISignalControlImpl> {
    Q_OBJECT
    Q_INTERFACES(ISignalControl)
    Q_PROPERTY(uint SignalValue READ GetSignalValue WRITE SetSignalValue STORED false DESIGNABLE false)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(bool Discrete READ Discrete WRITE SetDiscrete)
    Q_PROPERTY(bool Horizontal READ Horizontal WRITE SetHorizontal)
    Q_PROPERTY(double ValueIncrement READ ValueIncrement WRITE SetValueIncrement)

public:
    explicit TBaseDIOTrackBar(QWidget* Parent = nullptr);
    LongBool IsInputControl() override { return false; }
    LongBool IsOutputControl() override { return true; }
    void ApplySignalLinkRange() override {}
    TSignalValueType GetSignalValue() const { return RoundSignalValue(Value()); }
    // A write that arrives while one is in progress (from a change handler) is dropped.
    void SetSignalValue(TSignalValueType AValue);

Q_SIGNALS:
    void OnUserChange();

protected:
    void Changed() override;

private:
    bool FSettingSignalValue = false;
};

class TBaseDIOGlyphButton : public TCustomInstrumentGlyphButton,
                            public TNonRefCountedObject<ISignalControlImpl> {
    Q_OBJECT
    Q_INTERFACES(ISignalControl)
    Q_PROPERTY(uint SignalValue READ GetSignalValue WRITE SetSignalValue STORED false DESIGNABLE false)
    Q_PROPERTY(bool IsLED READ IsLED WRITE SetIsLED)
    Q_PROPERTY(bool Backlight READ Backlight WRITE SetBacklight)
    Q_PROPERTY(QString Caption READ text WRITE setText)

public:
    explicit TBaseDIOGlyphButton(QWidget* Parent = nullptr);
    LongBool IsInputControl() override { return false; }
    LongBool IsOutputControl() override { return true; }
    void ApplySignalLinkRange() override {}
    TSignalValueType GetSignalValue() const { return IsLED() && Backlight() ? 1 : 0; }
    // Only an LED button takes a value; it then reports it as a change.
    void SetSignalValue(TSignalValueType AValue);

Q_SIGNALS:
    void OnUserChange();

protected:
    void LEDChanged() override;
};

// What the LED digits and the numeric panel share: a float value shown in a radix, and the
// default digit click. The Q_OBJECT class above it reports user changes.
template <class TBase>
class TDIOFloatDigitsPanel : public TBase, public TNonRefCountedObject<ISignalControlImpl> {
public:
    explicit TDIOFloatDigitsPanel(QWidget* Parent = nullptr)
        : TBase(Parent) {}
    LongBool IsInputControl() override { return true; }
    LongBool IsOutputControl() override { return true; }
    void ApplySignalLinkRange() override {}
    TSignalValueType GetSignalValue() const { return RoundSignalValue(this->Value()); }
    void SetSignalValue(TSignalValueType AValue) { this->SetValue(AValue); }
    int GetRadix() const { return this->Radix(); }
    void SetRadixProperty(int AValue) { this->SetRadix(static_cast<TRadix>(AValue)); }

    bool UseDefaultDigitClick = false;

protected:
    // A click changed the value (by the default stepping or by OnDigitClick).
    virtual void UserChanged() = 0;
    void DigitClick(int ADigitIndex, Qt::MouseButton AButton) override {
        const double before = this->Value();
        if (UseDefaultDigitClick) {
            const std::optional<TSignalValueType> stepped =
                SteppedDigitValue(RoundSignalValue(before), this->Radix(), ADigitIndex, AButton);
            if (!stepped) return;
            this->SetValue(*stepped);
        }
        TBase::DigitClick(ADigitIndex, AButton);
        if (this->Value() != before) UserChanged();
    }
};

class TBaseDIOLEDDigits : public TDIOFloatDigitsPanel<TCustomInstrumentLEDDigits> {
    Q_OBJECT
    Q_INTERFACES(ISignalControl)
    Q_PROPERTY(uint SignalValue READ GetSignalValue WRITE SetSignalValue STORED false DESIGNABLE false)
    Q_PROPERTY(bool UseDefaultDigitClick MEMBER UseDefaultDigitClick)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int Digits READ Digits WRITE SetDigits)
    Q_PROPERTY(int DigitsInGroup READ DigitsInGroup WRITE SetDigitsInGroup)
    Q_PROPERTY(int Radix READ GetRadix WRITE SetRadixProperty)

public:
    using TDIOFloatDigitsPanel::TDIOFloatDigitsPanel;

Q_SIGNALS:
    void OnUserChange();

protected:
    void UserChanged() override { emit OnUserChange(); }
};

class TBaseDIONumericPanel : public TDIOFloatDigitsPanel<TCustomInstrumentNumericPanel> {
    Q_OBJECT
    Q_INTERFACES(ISignalControl)
    Q_PROPERTY(uint SignalValue READ GetSignalValue WRITE SetSignalValue STORED false DESIGNABLE false)
    Q_PROPERTY(bool UseDefaultDigitClick MEMBER UseDefaultDigitClick)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int Digits READ Digits WRITE SetDigits)
    Q_PROPERTY(int DigitsInGroup READ DigitsInGroup WRITE SetDigitsInGroup)
    Q_PROPERTY(int Radix READ GetRadix WRITE SetRadixProperty)

public:
    using TDIOFloatDigitsPanel::TDIOFloatDigitsPanel;

Q_SIGNALS:
    void OnUserChange();

protected:
    void UserChanged() override { emit OnUserChange(); }
};

class TBaseDIOLEDsPanel : public TCustomInstrumentLEDsPanel, public TNonRefCountedObject<ISignalControlImpl> {
    Q_OBJECT
    Q_INTERFACES(ISignalControl)
    Q_PROPERTY(uint SignalValue READ GetSignalValue WRITE SetSignalValue STORED false DESIGNABLE false)
    Q_PROPERTY(int LEDClickAction READ GetLEDClickAction WRITE SetLEDClickAction)
    Q_PROPERTY(uint Value READ Value WRITE SetValue)
    Q_PROPERTY(uint MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(uint MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int Digits READ Digits WRITE SetDigits)
    Q_PROPERTY(int DigitsInGroup READ DigitsInGroup WRITE SetDigitsInGroup)

public:
    explicit TBaseDIOLEDsPanel(QWidget* Parent = nullptr);
    LongBool IsInputControl() override { return true; }
    LongBool IsOutputControl() override { return true; }
    void ApplySignalLinkRange() override {}
    TSignalValueType GetSignalValue() const { return Value(); }
    void SetSignalValue(TSignalValueType AValue) { SetValue(AValue); }
    int GetLEDClickAction() const { return LEDClickAction; }
    void SetLEDClickAction(int AValue) { LEDClickAction = static_cast<TLEDClickAction>(AValue); }

    TLEDClickAction LEDClickAction = lcaNone;

Q_SIGNALS:
    // A click changed the value (by the click action or by OnDigitClick).
    void OnUserChange();

protected:
    void DigitClick(int ADigitIndex, Qt::MouseButton AButton) override;
};

class TBaseDIOProgressBar : public TCustomInstrumentProgressBar,
                            public TNonRefCountedObject<ISignalControlImpl> {
    Q_OBJECT
    Q_INTERFACES(ISignalControl)
    Q_PROPERTY(uint SignalValue READ GetSignalValue WRITE SetSignalValue STORED false DESIGNABLE false)
    Q_PROPERTY(double Max READ Max WRITE SetMax)
    Q_PROPERTY(double Min READ Min WRITE SetMin)
    Q_PROPERTY(double Position READ Position WRITE SetPosition)

public:
    explicit TBaseDIOProgressBar(QWidget* Parent = nullptr);
    LongBool IsInputControl() override { return true; }
    LongBool IsOutputControl() override { return false; }
    void ApplySignalLinkRange() override {}
    TSignalValueType GetSignalValue() const { return RoundSignalValue(Position()); }
    void SetSignalValue(TSignalValueType AValue) { SetPosition(AValue); }

Q_SIGNALS:
    void OnUserChange();
};

// ---------------------------------------------------------------------------------------
// Controls without a signal

class TBaseDIOBackground : public TCustomGraphicInstrumentWithInterior {
    Q_OBJECT
public:
    explicit TBaseDIOBackground(QWidget* Parent = nullptr);
};

class TBaseDIOButton : public TCustomInstrumentButton {
    Q_OBJECT
    Q_PROPERTY(bool Backlight READ Backlight WRITE SetBacklight)
    Q_PROPERTY(QString Caption READ text WRITE setText)
public:
    using TCustomInstrumentButton::TCustomInstrumentButton;
};

class TBaseDIOCaption : public TCustomInstrumentCaption {
    Q_OBJECT
public:
    using TCustomInstrumentCaption::TCustomInstrumentCaption;
};

class TBaseDIOLabel : public TCustomInstrumentLabel {
    Q_OBJECT
public:
    using TCustomInstrumentLabel::TCustomInstrumentLabel;
};

class TBaseDIOPanel : public TCustomInstrumentPanel {
    Q_OBJECT
public:
    using TCustomInstrumentPanel::TCustomInstrumentPanel;
};

class TBaseDIOScrollBar : public TCustomInstrumentScrollBar {
    Q_OBJECT
public:
    using TCustomInstrumentScrollBar::TCustomInstrumentScrollBar;
};

class TBaseDIOShape : public TCustomInstrumentShape {
    Q_OBJECT
    Q_PROPERTY(int Radius READ Radius WRITE SetRadius)
public:
    using TCustomInstrumentShape::TCustomInstrumentShape;
};

class TBaseDIOSilkScreen : public TCustomInstrumentSilkScreen {
    Q_OBJECT
public:
    using TCustomInstrumentSilkScreen::TCustomInstrumentSilkScreen;
};

class TBaseDIOTerminal : public TCustomInstrumentTerminal {
    Q_OBJECT
    // The terminal's published look: colours as TColor values, the options as their bits.
    Q_PROPERTY(int CaretStyle READ GetCaretStyle WRITE SetCaretStyleValue)
    Q_PROPERTY(int Options READ GetOptionBits WRITE SetOptionBits)
    Q_PROPERTY(uint RxColor READ RxColor WRITE SetRxColor)
    Q_PROPERTY(uint TxColor READ TxColor WRITE SetTxColor)
    Q_PROPERTY(bool SmoothDraw MEMBER SmoothDraw)
    Q_PROPERTY(int DisplayStyle READ GetDisplayStyleValue WRITE SetDisplayStyleValue)
public:
    using TCustomInstrumentTerminal::TCustomInstrumentTerminal;
    int GetDisplayStyleValue() const { return DisplayStyle(); }
    // A style outside the eleven is refused, keeping the one set.
    void SetDisplayStyleValue(int AValue) {
        if (AValue >= dsWhite && AValue <= dsRedLed) SetDisplayStyle(TDisplayStyle(AValue));
    }
    int GetCaretStyle() const { return CaretStyle(); }
    // A style outside the three is refused, keeping the one set.
    void SetCaretStyleValue(int AValue) {
        if (AValue >= csDOS && AValue <= csBlock) SetCaretStyle(TCaretStyle(AValue));
    }
    int GetOptionBits() const { return int(Options.Bits()); }
    void SetOptionBits(int AValue) { Options = TTerminalOptions::FromBits(uint64_t(AValue) & 1); }
};

// ---------------------------------------------------------------------------------------
// What the script form designer registers for these controls: the property editors by
// type (empty editor: the property is hidden), and the component editor of the
// multi-signal graph with its verb.

struct TDIOPropertyEditorRegistration {
    QString TypeName, PropertyName, EditorName;
};
const std::vector<TDIOPropertyEditorRegistration>& BaseDIOPropertyEditors();
extern const char* const CGraphSignalsEditor;     // "TGraphSignalsEdit"
extern const char* const CGraphSignalsEditorVerb; // "Edit Signals..."
