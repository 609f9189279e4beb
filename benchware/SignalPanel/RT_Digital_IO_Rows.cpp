/*
 * Builds, wires and frees the controls that show one signal on a panel: a label, a force button, a
 * hex box and one display chosen by the signal's kind. The constructor lays them out through
 * BuildInput or BuildOutput, which move Top down, and WireClicks then connects them, so the
 * display must exist by that time. Clicks and slider moves go to the signal, which stores the
 * value and calls Refresh to bring it back into the hex box and display. Typing in the hex box
 * differs: it changes the display alone, and the signal picks the value up through DisplayedValue.
 */
#include "benchware/SignalPanel/RT_Digital_IO_Rows.h"

#include <cmath>

#include "benchware/SignalPanel/RT_Digital_IO_Internal.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentDigitPanels.h"
#include "rtl/controls/instruments/InstrumentExtControls.h"
#include "rtl/controls/instruments/InstrumentGauges.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/controls/instruments/InstrumentProgress.h"
#include "rtl/controls/instruments/InstrumentSliders.h"
#include "rtl/dio/BaseDIOControls.h"

namespace benchware {

namespace {

constexpr int32_t cLabelHeight = 16;
constexpr int32_t cRowHeight = 18;
constexpr int32_t cGaugeHeight = 82;
constexpr int32_t cKnobSize = 50;
constexpr TColor cHexEditFontColor = 0x5A3931;

// 2^Width as a double: the ranges of bars, gauges, sliders and knobs.
double Span(int32_t Width) {
    // Width 8 gives 256 and width 32 gives 4294967296, which a double holds exactly. Callers that
    // need the largest value subtract 1 themselves.
    return std::ldexp(1.0, std::clamp(Width, 0, 32));
}

// The largest value Digits digits of Radix can show, within 32 bits.
double DigitsLimit(int32_t Digits, uint8_t Radix) {
    // Three decimal digits give 999. Eleven octal digits, the count for width 32, would give
    // 8589934591 and are cut to 4294967295.
    return std::min(std::pow(double(RadixBase(Radix)), Digits) - 1, 4294967295.0);
}

QFont MakeFont(const char* Family, int PointSize, bool Bold) {
    QFont font(QString::fromLatin1(Family));
    font.setPointSize(PointSize);
    font.setBold(Bold);
    return font;
}

} // namespace

// The parent widget owns the new control. The tag holds the signal's address as an IIOSignal
// pointer; with several base classes that address can differ from the object's own, so code
// reading the tag must cast it back to IIOSignal and to no other type.
template <class T> T* TDigitalIOSignalRow::Make(QWidget* Parent, const QRect& Bounds) {
    auto* control = new T(Parent);
    control->setGeometry(Bounds);
    control->setProperty(cSignalTagProperty,
                         QVariant::fromValue(quintptr(static_cast<IIOSignal*>(&FSignal))));
    return control;
}

TDigitalIOSignalRow::TDigitalIOSignalRow(TDigitalIOSignal& ASignal, QWidget* Parent, int32_t& Top,
                                         const QWidget* Column)
    : FSignal(ASignal) {
    // Without a column the row starts at the left edge and is 300 wide.
    const int32_t left = Column ? Column->x() : 0;
    const int32_t width = Column ? Column->width() : 300;
    Label = Make<TInstrumentLabel>(Parent, QRect(left, Top, width, cLabelHeight));
    Label->setObjectName(QStringLiteral("Label_Signal"));
    Label->SetAutoSize(false);
    Label->setText(FSignal.Name);
    // Sets the bounds again, so that they hold whatever the auto-size and text calls did to them.
    // The displays below repeat their geometry in the same way.
    Label->setGeometry(left, Top, width, cLabelHeight);
    Top += cLabelHeight;
    if (FSignal.IsInput)
        BuildInput(Parent, Top, left, width);
    else
        BuildOutput(Parent, Top, left, width);
    WireClicks();
    // Qt keeps a child hidden when it is added to a parent that is already visible, so each
    // control is shown explicitly.
    for (QWidget* control : Controls())
        control->show();
}

TDigitalIOSignalRow::~TDigitalIOSignalRow() {
    // One at a time: a freed control takes the controls it holds with it, and their
    // pointers turn null.
    for (QPointer<QWidget>* control : std::initializer_list<QPointer<QWidget>*>{&Display, &DisplayContainer})
        delete control->data();
    // A control that its parent has already destroyed reads as null here, and deleting null does
    // nothing. HexEdit goes before CreamPanel, which is its parent.
    delete StepUp.data();
    delete StepDown.data();
    delete HexEdit.data();
    delete CreamPanel.data();
    delete Button.data();
    delete Label.data();
}

QList<QWidget*> TDigitalIOSignalRow::Controls() const {
    QList<QWidget*> result;
    // Which of these exist depends on kind and direction: the container only comes with the
    // numeric display, and the step buttons only with outputs that have no slider or knob.
    for (QWidget* control : std::initializer_list<QWidget*>{Label, Button, HexEdit, CreamPanel, StepUp,
                                                            StepDown, DisplayContainer, Display})
        if (control) result << control;
    return result;
}

void TDigitalIOSignalRow::BuildHexEdit(bool ReadOnly) {
    // CreamPanel must exist by now, as it is the parent. The box starts 2 above the panel and is
    // taller than the panel's 18, so the panel clips its top and bottom.
    HexEdit = Make<TInstrumentEdit>(CreamPanel, QRect(2, -2, 36, 22));
    HexEdit->setObjectName(QStringLiteral("Edit_Hex"));
    HexEdit->setFont(MakeFont("Arial Narrow", 8, false));
    QPalette palette = HexEdit->palette();
    palette.setColor(QPalette::Text, ColorToQColor(cHexEditFontColor));
    palette.setColor(QPalette::Base, Qt::transparent);
    HexEdit->setPalette(palette);
    HexEdit->setFrame(false);
    HexEdit->setAutoFillBackground(false);
    HexEdit->setReadOnly(ReadOnly);
    // One character per four bits, rounded up, and at least one: width 10 allows 3. Refresh pads
    // to this same length.
    HexEdit->setMaxLength(std::max((FSignal.Width + 3) / 4, 1));
    if (ReadOnly) return;
    // textEdited reports typing only, not setText, so neither the upper-casing below nor Refresh
    // calls this handler again.
    QObject::connect(HexEdit, &QLineEdit::textEdited, HexEdit, [this](const QString& Text) {
        const QString upper = Text.toUpper();
        if (upper != Text) {
            // setText moves the cursor to the end; without restoring it, a letter typed in the
            // middle of the text would throw the user out of place.
            const int cursor = HexEdit->cursorPosition();
            HexEdit->setText(upper);
            HexEdit->setCursorPosition(cursor);
        }
        bool ok = false;
        // The number goes to the display and is neither stored nor sent. The force button sends
        // it, because ForceGetSetValue writes what SignalValue reads from the display.
        const uint32_t value = upper.trimmed().toUInt(&ok, 16);
        // A text that is no hex number leaves the display as it is.
        if (ok) ShowInDisplay(value);
    });
}

// Covers the kinds that inputs and outputs share. True means that Display is set and Top has moved
// below it; false means that nothing was built or moved, and the caller makes its own bar, gauge
// or slider.
bool TDigitalIOSignalRow::BuildDigitDisplay(QWidget* Parent, const QRect& Bounds, int32_t& Top) {
    const int32_t width = FSignal.Width;
    switch (FSignal.DisplayKind) {
    case eDisplay_LEDs: {
        auto* leds = Make<TInstrumentLEDsPanel>(Parent, Bounds);
        leds->SetAutoSize(false);
        leds->SetAlignment(taRightJustify);
        leds->SetBackgroundOptions({iboDrawBorder, iboNoise});
        leds->SetCreamBackground(false);
        // The cap keeps a larger stored index from being cast to a style beyond icsWhite.
        leds->SetStyle(TInstrumentCheckStyle(std::min<int>(FSignal.DisplayStyle, icsWhite)));
        leds->SetDigits(std::max(width, 1));
        // The subtraction is done in double, before the cast: at width 32, 4294967296 would not
        // fit in uint32_t, but 4294967295 does.
        leds->SetMaxValue(uint32_t(Span(width) - 1));
        leds->setGeometry(Bounds);
        Display = leds;
        Top += Bounds.height() + 2;
        return true;
    }
    case eDisplay_Numeric: {
        DisplayContainer = Make<TInstrumentPanel>(Parent, Bounds);
        // Positions are relative to the container, hence the origin at (0, 0). Display points to
        // the inner panel, so value access and click wiring work as for the other kinds.
        auto* numeric = Make<TInstrumentNumericPanel>(DisplayContainer, QRect(QPoint(0, 0), Bounds.size()));
        // The numeric display keeps its radix in DisplayStyle, unlike the LED digits, which use
        // that field for the colour scheme and keep the radix in DisplayRadix.
        const uint8_t radix = FSignal.DisplayStyle;
        numeric->SetAutoSize(false);
        numeric->SetBackgroundOptions({});
        numeric->SetAlignment(taRightJustify);
        numeric->SetNumberType(ntUnsignedInt);
        numeric->SetRadix(TRadix(radix));
        numeric->SetDigits(DigitCount(width, radix));
        numeric->Metrics().SetGroupSpace(12);
        numeric->Metrics().SetSpace(0);
        numeric->Metrics().SetStartSpace(2);
        numeric->setFont(MakeFont("Tahoma", 10, true));
        numeric->FontColor = clBlack;
        numeric->SetMaxValue(Span(width) - 1);
        numeric->setGeometry(QRect(QPoint(0, 0), Bounds.size()));
        Display = numeric;
        Top += DisplayContainer->height() + 2;
        return true;
    }
    case eDisplay_LEDDigits: {
        auto* digits = Make<TInstrumentLEDDigits>(Parent, Bounds);
        const uint8_t radix = FSignal.DisplayRadix;
        // The count also sets the maximum further down: width 4 in decimal gives 6 / 3 = 2 digits,
        // so the display goes up to 99 and not just 15.
        const int32_t count = DigitCount(width, radix);
        digits->SetAutoSize(false);
        digits->SetAlignment(taRightJustify);
        digits->SetNumberType(ntUnsignedInt);
        digits->SetRadix(TRadix(radix));
        digits->SetDigits(count);
        digits->Metrics().SetGroupSpace(12);
        digits->Metrics().SetSpace(FSignal.IsInput ? 3 : 2);
        digits->Metrics().SetStartSpace(4);
        digits->SetOptions({dpoGroupDigits, dpoLeadingZeros});
        digits->SetColorScheme(TLEDColorScheme(std::min<int>(FSignal.DisplayStyle, lcsWhite)));
        // The digits may show more than the width holds; the register takes the low bits.
        digits->SetMaxValue(DigitsLimit(count, radix));
        digits->setGeometry(Bounds);
        Display = digits;
        Top += Bounds.height() + 2;
        return true;
    }
    default:
        return false;
    }
}

void TDigitalIOSignalRow::BuildInput(QWidget* Parent, int32_t& Top, int32_t Left, int32_t Width) {
    // An input is laid out from the left: button, hex panel at 30, display from 70 to the column's
    // right edge.
    Button = Make<TInstrumentButton>(Parent, QRect(Left, Top, 26, cRowHeight));
    CreamPanel = Make<TInstrumentPanel>(Parent, QRect(Left + 30, Top, 36, cRowHeight));
    CreamPanel->SetDisplayStyle(dsCream);
    BuildHexEdit(true);
    const QRect bounds(Left + 70, Top, Width - 70, cRowHeight);
    // Bounds were taken before this call, which may move Top. What remains after it is bar or
    // gauge, since CreateControls builds no row for kind None.
    if (BuildDigitDisplay(Parent, bounds, Top)) return;
    const double span = Span(FSignal.Width);
    if (FSignal.DisplayKind == eDisplay_BarOrSlider) {
        auto* bar = Make<TInstrumentProgressBar>(Parent, bounds);
        bar->SetOrientation(pbHorizontal);
        bar->SetOptions({pboDrawInactiveArea});
        bar->SetColorScheme(TLEDColorScheme(std::min<int>(FSignal.DisplayStyle, lcsWhite)));
        bar->SetMin(0);
        bar->SetMax(span);
        bar->setGeometry(bounds); // after the orientation, which turns the bar's size round
        Display = bar;
        Top += bounds.height() + 2;
    } else {
        auto* gauge =
            Make<TInstrumentGauge>(Parent, QRect(bounds.topLeft(), QSize(bounds.width(), cGaugeHeight)));
        gauge->SetAutoSize(false); // the row's height is the gauge's, whatever its radius
        gauge->SetRadius(110);
        gauge->SetMargin(4);
        gauge->SetMin(0);
        gauge->SetMax(span);
        // The scale ends at the full span, so the steps divide it evenly: at width 4 the numbers
        // fall on 0, 8 and 16.
        const double steps[] = {span / 2, span / 4, span / 16};
        TInstrumentTicksFloat* ticks[] = {&gauge->LargeTicks(), &gauge->MediumTicks(), &gauge->SmallTicks()};
        for (int i = 0; i < 3; ++i) {
            ticks[i]->SetStep(steps[i]);
            // Steps of 1 or less are hidden. Width 4 has steps of 8, 4 and 1 and so loses its
            // small ticks; width 8 has 128, 64 and 16 and shows all three.
            ticks[i]->SetVisible(steps[i] > 1);
        }
        gauge->Numbers().SetStep(steps[0]);
        gauge->Numbers().SetVisible(steps[0] > 1);
        gauge->setGeometry(bounds.left(), bounds.top(), bounds.width(), cGaugeHeight);
        Display = gauge;
        Top += cGaugeHeight + 2;
    }
}

void TDigitalIOSignalRow::BuildOutput(QWidget* Parent, int32_t& Top, int32_t Left, int32_t Width) {
    // An output is laid out from the right edge inwards, each control placed from the one before.
    // In a column 300 wide at 0 the button is at 274, the hex panel at 234 and the step buttons at
    // 216, which leaves 214 for the display.
    Button = Make<TInstrumentButton>(Parent, QRect(Left + Width - 26, Top, 26, cRowHeight));
    CreamPanel = Make<TInstrumentPanel>(Parent, QRect(Button->x() - 40, Top, 36, cRowHeight));
    CreamPanel->SetDisplayStyle(dsCream);
    BuildHexEdit(false);
    // A slider or knob gets no step buttons; both pointers then stay null, and WireClicks checks
    // for that.
    const bool dial =
        FSignal.DisplayKind == eDisplay_BarOrSlider || FSignal.DisplayKind == eDisplay_GaugeOrKnob;
    int32_t right = CreamPanel->x() - 2;
    if (!dial) {
        const int32_t stepLeft = CreamPanel->x() - 18;
        StepUp = Make<TInstrumentButton>(Parent, QRect(stepLeft, Top, 12, 9));
        StepDown = Make<TInstrumentButton>(Parent, QRect(stepLeft, Top + 9, 12, 9));
        // The arrow glyphs of the symbol font: "t" up, "u" down.
        for (const auto& [button, glyph] : {std::pair{StepUp.data(), "t"}, std::pair{StepDown.data(), "u"}}) {
            button->setText(QString::fromLatin1(glyph));
            button->setFont(MakeFont("Marlett", 6, false));
        }
        StepUp->setObjectName(QStringLiteral("Button_StepUp"));
        StepDown->setObjectName(QStringLiteral("Button_StepDown"));
        right = stepLeft - 2;
    }
    // This is the largest value the signal can hold, 255 at width 8, and not a position like the
    // parameter Top.
    const double top = Span(FSignal.Width) - 1;
    if (FSignal.DisplayKind == eDisplay_GaugeOrKnob) {
        auto* knob =
            Make<TInstrumentKnob>(Parent, QRect(CreamPanel->x() - 58, Top - 16, cKnobSize, cKnobSize));
        knob->SetMinValue(0);
        knob->SetMaxValue(top);
        // Adding 1 brings back the full span, so a width of 8 moves in steps of 256 / 64 = 4. At
        // width 4 the step is 0.25, and the position passes through RoundSignalValue before it
        // reaches the signal.
        knob->SetIncrement((top + 1) / 64);
        knob->Sensitivity = 100;
        knob->setGeometry(CreamPanel->x() - 58, Top - 16, cKnobSize, cKnobSize);
        Display = knob;
        // The knob starts 16 above the row, level with the label's top, so its lower edge is at 50
        // - 16 = 34; the usual gap of 2 makes 36.
        Top += cKnobSize - 14;
        return;
    }
    // In a narrow column the controls on the right can use up the space, and the minimum of 1
    // keeps the width positive.
    const QRect bounds(Left, Top, std::max(right - Left, 1), cRowHeight);
    if (BuildDigitDisplay(Parent, bounds, Top)) return;
    auto* slider = Make<TInstrumentTrackBar>(Parent, bounds);
    slider->SetHorizontal(true);
    slider->SetMinValue(0);
    slider->SetMaxValue(top);
    slider->SetIncrement((top + 1) / 8);
    slider->setGeometry(bounds);
    Display = slider;
    Top += bounds.height() + 2;
}

void TDigitalIOSignalRow::ForceNow() {
    // Runs from a button click, where an Exception from the instrument would otherwise escape into
    // Qt's event loop. It is shown as a message and the row stays usable.
    try {
        FSignal.ForceGetSetValue();
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

void TDigitalIOSignalRow::WireClicks() {
    Button->setObjectName(QStringLiteral("Button_Force"));
    Button->setText(QStringLiteral(">>"));
    Button->setFont(QFont());
    QObject::connect(Button, &QToolButton::clicked, Button, [this] { ForceNow(); });
    // An input's value comes from the instrument, so its display reacts to no clicks and the force
    // button is its only action.
    if (FSignal.IsInput) return;
    // Each change is sent at once; a failure is shown, the row keeps the new value.
    const auto guarded = [this](auto&& Change) {
        try {
            Change();
        } catch (const Exception& e) {
            ShowError(e.Message());
        }
    };
    // The step buttons are made together, so testing one is enough. The handlers take guarded by
    // value because they run long after this function has returned.
    if (StepUp) {
        QObject::connect(StepUp, &QToolButton::clicked, StepUp,
                         [this, guarded] { guarded([this] { FSignal.StepUp(); }); });
        QObject::connect(StepDown, &QToolButton::clicked, StepDown,
                         [this, guarded] { guarded([this] { FSignal.StepDown(); }); });
    }
    if (auto* slider = dynamic_cast<TCustomInstrumentSlider*>(Display.data())) {
        slider->OnChange = [this, slider, guarded] {
            guarded([this, slider] { FSignal.SetSignalValue(RoundSignalValue(slider->Value())); });
        };
        return;
    }
    auto* digits = dynamic_cast<TCustomInstrumentDigitsPanel*>(Display.data());
    if (!digits) return;
    // Fixed at wiring time, because the display was built for this kind; the radix is read from
    // the signal at each click.
    const uint8_t kind = FSignal.DisplayKind;
    digits->OnDigitClick = [this, kind, guarded](int Index, Qt::MouseButton Mouse) {
        if (Mouse != Qt::LeftButton && Mouse != Qt::RightButton) return;
        guarded([&] {
            // Either mouse button inverts an LED. On digits the left button raises and the right
            // one lowers. Numeric clicks are limited to the signal's width; LED digits turn
            // freely, in line with their larger maximum.
            if (kind == eDisplay_LEDs)
                FSignal.ClickLED(Index);
            else if (kind == eDisplay_Numeric)
                FSignal.ClickDigit(Index, FSignal.DisplayStyle, Mouse == Qt::LeftButton, true);
            else
                FSignal.ClickDigit(Index, FSignal.DisplayRadix, Mouse == Qt::LeftButton, false);
        });
    };
}

// Finds the display's type by trying casts, since the controls offer the value under different
// names. On false, Value has not been set, and the signal falls back to its stored value.
bool TDigitalIOSignalRow::DisplayedValue(uint32_t& Value) const {
    if (!Display) return false;
    if (auto* leds = dynamic_cast<TCustomInstrumentLEDsPanel*>(Display.data()))
        Value = leds->Value();
    else if (auto* numeric = dynamic_cast<TCustomInstrumentNumericPanel*>(Display.data()))
        Value = RoundSignalValue(numeric->Value());
    else if (auto* digits = dynamic_cast<TCustomInstrumentLEDDigits*>(Display.data()))
        Value = RoundSignalValue(digits->Value());
    else if (auto* bar = dynamic_cast<TCustomInstrumentProgressBar*>(Display.data()))
        Value = RoundSignalValue(bar->Position());
    else if (auto* gauge = dynamic_cast<TCustomInstrumentGauge*>(Display.data()))
        Value = RoundSignalValue(gauge->Position());
    else if (auto* slider = dynamic_cast<TCustomInstrumentSlider*>(Display.data()))
        Value = RoundSignalValue(slider->Value());
    else
        return false;
    return true;
}

void TDigitalIOSignalRow::Refresh(uint32_t Value) {
    // Pads with zeros to the box's length: 26 at width 10 is shown as 01A.
    if (HexEdit)
        HexEdit->setText(QString::number(Value, 16).toUpper().rightJustified(HexEdit->maxLength(), u'0'));
    ShowInDisplay(Value);
}

// Leaves the hex box alone, which the typing handler relies on: going through Refresh would turn a
// first "1" into "01" in a two-digit box while the user is still typing.
void TDigitalIOSignalRow::ShowInDisplay(uint32_t Value) {
    if (!Display) return;
    if (auto* leds = dynamic_cast<TCustomInstrumentLEDsPanel*>(Display.data()))
        leds->SetValue(Value);
    else if (auto* numeric = dynamic_cast<TCustomInstrumentNumericPanel*>(Display.data()))
        numeric->SetValue(Value);
    else if (auto* digits = dynamic_cast<TCustomInstrumentLEDDigits*>(Display.data()))
        digits->SetValue(Value);
    else if (auto* bar = dynamic_cast<TCustomInstrumentProgressBar*>(Display.data()))
        bar->SetPosition(Value);
    else if (auto* gauge = dynamic_cast<TCustomInstrumentGauge*>(Display.data()))
        gauge->SetPosition(Value);
    else if (auto* slider = dynamic_cast<TCustomInstrumentSlider*>(Display.data())) {
        // Showing is not a change by the user.
        const auto change = std::move(slider->OnChange);
        slider->SetValue(Value);
        slider->OnChange = change;
    }
}

} // namespace benchware
