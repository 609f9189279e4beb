// The row of controls that shows one digital-I/O signal on a bank's panel: the name, a
// ">>" button (read an input now, write an output now), the value as hex digits in a
// cream panel, and the display the signal's kind asks for (LEDs, numeric or LED digits,
// bar, gauge, slider or knob). Outputs also get step buttons, except with a slider or
// knob, and clicks on their LEDs and digits change the value.
//
// The panel owns the controls; the row only points at them and frees those still alive
// when it goes. Every control carries its signal in the property "SignalTag", so that a
// form can find a signal's controls.
#pragma once

#include <cstdint>

#include <QList>
#include <QPointer>
#include <QWidget>

class TInstrumentButton;
class TInstrumentEdit;
class TInstrumentLabel;
class TInstrumentPanel;

namespace benchware {

class TDigitalIOSignal;

// The property of every row control that holds its signal (the IIOSignal address).
inline constexpr char cSignalTagProperty[] = "SignalTag";

class TDigitalIOSignalRow {
public:
    TDigitalIOSignalRow(TDigitalIOSignal& ASignal, QWidget* Parent, int32_t& Top, const QWidget* Column);
    ~TDigitalIOSignalRow();
    TDigitalIOSignalRow(const TDigitalIOSignalRow&) = delete;
    TDigitalIOSignalRow& operator=(const TDigitalIOSignalRow&) = delete;

    // The display's value rounded to a whole number; false when the display has gone.
    bool DisplayedValue(uint32_t& Value) const;
    // The value in the hex edit and the display.
    void Refresh(uint32_t Value);
    // The value in the display only.
    void ShowInDisplay(uint32_t Value);
    // The row's controls that are still alive.
    QList<QWidget*> Controls() const;

    QPointer<TInstrumentLabel> Label;
    QPointer<TInstrumentButton> Button;
    QPointer<TInstrumentPanel> CreamPanel;
    QPointer<TInstrumentEdit> HexEdit;
    QPointer<QWidget> Display;
    QPointer<QWidget> DisplayContainer; // numeric display only
    QPointer<TInstrumentButton> StepUp;
    QPointer<TInstrumentButton> StepDown;

private:
    template <class T> T* Make(QWidget* Parent, const QRect& Bounds);
    void BuildInput(QWidget* Parent, int32_t& Top, int32_t Left, int32_t Width);
    void BuildOutput(QWidget* Parent, int32_t& Top, int32_t Left, int32_t Width);
    void BuildHexEdit(bool ReadOnly);
    // The LEDs, numeric or LED-digits display at Bounds; Top moves below it. False for
    // other kinds.
    bool BuildDigitDisplay(QWidget* Parent, const QRect& Bounds, int32_t& Top);
    void WireClicks();
    // Runs the signal's ForceGetSetValue, showing a failure instead of letting it out.
    void ForceNow();

    TDigitalIOSignal& FSignal;
};

} // namespace benchware
