// Digit panels: one number shown as a row of cells, as LEDs of a bit mask
// (TInstrumentLEDsPanel), font characters (TInstrumentNumericPanel) or seven-segment LED
// digits (TInstrumentLEDDigits). The cells come from the engine in DigitCells.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "rtl/controls/instruments/DigitCells.h"
#include "rtl/controls/instruments/InstrumentBaseControls.h"

class TCustomInstrumentDigitsPanel;

// Spacing values of a panel. A setter that changes something makes the owner measure, lay out and
// repaint itself, so callers need no follow-up call.
class TDigitsPanelMetrics {
public:
    explicit TDigitsPanelMetrics(TCustomInstrumentDigitsPanel* AOwner);
    virtual ~TDigitsPanelMetrics() = default;
    int Space() const { return FSpacing.Space; }
    void SetSpace(int Value) { Set(FSpacing.Space, Value); }
    int GroupSpace() const { return FSpacing.GroupSpace; }
    void SetGroupSpace(int Value) { Set(FSpacing.GroupSpace, Value); }
    int StartSpace() const { return FSpacing.StartSpace; }
    void SetStartSpace(int Value) { Set(FSpacing.StartSpace, Value); }
    int EndSpace() const { return FSpacing.EndSpace; }
    void SetEndSpace(int Value) { Set(FSpacing.EndSpace, Value); }
    const TDigitSpacing& Spacing() const { return FSpacing; }
    // Virtual so that a copy made through a base reference also carries over the fields of a
    // derived class when both sides have them.
    virtual void Assign(const TDigitsPanelMetrics& Source);

protected:
    void Set(int& Field, int Value);
    void Changed();
    // Not owned, and may be null. The panel owns its metrics, so the pointer stays valid for as
    // long as they belong to it.
    TCustomInstrumentDigitsPanel* FOwner;
    TDigitSpacing FSpacing;
};

class TLEDDigitsMetrics : public TDigitsPanelMetrics {
public:
    explicit TLEDDigitsMetrics(TCustomInstrumentDigitsPanel* AOwner);
    int Gap() const { return FGap; }
    void SetGap(int Value) { Set(FGap, Value); }
    int Height() const { return FHeight; }
    // At least 1, so that a cell does not lose its height; SetThickness keeps the same floor for
    // the bars.
    void SetHeight(int Value) { Set(FHeight, std::max(1, Value)); }
    int Thickness() const { return FThickness; }
    void SetThickness(int Value) { Set(FThickness, std::max(1, Value)); }
    // Half the height, rounded up: the default 13 gives (13 + 1) / 2 = 7. Width has no setter and
    // follows the height.
    int Width() const { return (FHeight + 1) / 2; }
    void Assign(const TDigitsPanelMetrics& Source) override;

private:
    int FGap = 1;
    int FHeight = 13;
    int FThickness = 2;
};

// Base of the digit panels: holds the raw value, its limits, the format and the layout. A concrete
// panel supplies the cell size and PaintDigit, and must call AdjustSize and UpdateDigitPositions
// in its own constructor.
class TCustomInstrumentDigitsPanel : public TCustomGraphicInstrumentWithInterior {
public:
    // Takes ownership of AMetrics. Null gives plain TDigitsPanelMetrics tied to this panel.
    explicit TCustomInstrumentDigitsPanel(QWidget* Parent = nullptr,
                                          std::unique_ptr<TDigitsPanelMetrics> AMetrics = nullptr);
    ~TCustomInstrumentDigitsPanel() override;

    int64_t RawValue() const { return FRaw; }
    void SetRawValue(int64_t V);
    int64_t RawMinValue() const { return FRawMin; }
    void SetRawMinValue(int64_t V);
    int64_t RawMaxValue() const { return FRawMax; }
    void SetRawMaxValue(int64_t V);

    int Digits() const { return FFormat.Digits; }
    virtual void SetDigits(int Value);
    int DigitsInGroup() const { return FFormat.DigitsInGroup; }
    virtual void SetDigitsInGroup(int Value);
    TNumberType NumberType() const { return FFormat.NumberType; }
    virtual void SetNumberType(TNumberType Value);
    int Precision() const { return FFormat.Precision; }
    // Changes the format but leaves the raw value alone, so the same digits would then stand for
    // another number. TInstrumentFloatDigits overrides it to keep the number instead.
    virtual void SetPrecision(int Value);
    TRadix Radix() const { return FFormat.Radix; }
    virtual void SetRadix(TRadix Value);
    TDigitsPanelOptions Options() const { return FFormat.Options; }
    void SetOptions(TDigitsPanelOptions Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // The values can be changed through the reference, but the object itself stays, which
    // LEDMetrics relies on for its cast.
    TDigitsPanelMetrics& Metrics() { return *FMetrics; }
    const TDigitCellFormat& Format() const { return FFormat; }

    const std::vector<uint8_t>& Cells() const { return FCells; }
    // Left edges of the cells, parallel to Cells(): entry i belongs to cell i. Empty until the
    // first layout.
    const std::vector<int>& Positions() const { return FPositions; }
    std::function<void(int ADigitIndex, Qt::MouseButton AButton)> OnDigitClick;

    virtual int GetDigitWidth() const = 0;
    virtual int GetDigitHeight() const = 0;
    void AdjustSize() override;
    void PaintInterior(QPainter& ACanvas, const TRect& ARect) override;
    // Rebuilds the codes and their positions together, so both lists keep the same length. It
    // neither resizes nor repaints; the setters do that.
    void BuildDigitCells();
    void UpdateDigitPositions();

    // The protected steps as a caller outside the class (a script) asks for them.
    void CallValueChanged() { ValueChanged(); }
    void CallDigitClick(int ADigitIndex, Qt::MouseButton AButton) { DigitClick(ADigitIndex, AButton); }
    void CallPaintDigits(QPainter& ACanvas, const TRect& ARect) { PaintDigits(ACanvas, ARect); }
    void CallPaintDigit(QPainter& ACanvas, const TRect& ARect, uint8_t ACode) {
        PaintDigit(ACanvas, ARect, ACode);
    }

protected:
    virtual void PaintDigits(QPainter& ACanvas, const TRect& ARect);
    virtual void PaintDigit(QPainter& ACanvas, const TRect& ARect, uint8_t ACode) = 0;
    // Hook for derived classes. It runs after the value is stored and limited but before
    // SetRawValue rebuilds the cells, so Cells() may still hold the previous number here.
    virtual void ValueChanged() {}
    virtual void DigitClick(int ADigitIndex, Qt::MouseButton AButton);
    void ClampRawValue();
    void FormatChanged();
    void resizeEvent(QResizeEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void BackgroundOptionsChanged(TInstrumentBackgroundOptions AChanges) override;

private:
    friend class TDigitsPanelMetrics;
    int64_t FRaw = 0;
    // Limits in raw units, both inclusive. Zero for both means no range.
    int64_t FRawMin = 0;
    int64_t FRawMax = 0;
    TDigitCellFormat FFormat;
    TAlignment FAlignment = taLeftJustify;
    std::unique_ptr<TDigitsPanelMetrics> FMetrics;
    std::vector<uint8_t> FCells;
    std::vector<int> FPositions;
};

// Adds the face behind the digits. The face is printed into the bitmap of the parent plate, while
// the digits are painted by the widget, so a new value needs no reprint of the plate.
class TCustomInstrumentDigitsPanelWithBackground
    : public TInterfacedExtends<TCustomInstrumentDigitsPanel, IStandardPaint, IDependsOnPanelStyle> {
public:
    using TInterfacedExtends::TInterfacedExtends;
    bool CreamBackground() const { return FCreamBackground; }
    void SetCreamBackground(bool Value);
    bool UseCreamBackground() const override { return FCreamBackground; }
    void PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) override;
    void UpdateFromPanelStyle(TInstrumentPanelStyle) override;

protected:
    void BackgroundOptionsChanged(TInstrumentBackgroundOptions AChanges) override;

private:
    bool FCreamBackground = true;
};

// Shows the value as a row of two-state LEDs. Cell codes above 1 are not painted.
class TCustomInstrumentLEDsPanel : public TCustomInstrumentDigitsPanelWithBackground {
public:
    explicit TCustomInstrumentLEDsPanel(QWidget* Parent = nullptr);
    uint32_t Value() const { return static_cast<uint32_t>(RawValue()); }
    // Widening to 64 bits keeps the value non-negative: 0xFFFFFFFF is stored as 4294967295, not as
    // -1. Value() casts it back to the same 32 bits.
    void SetValue(uint32_t V) { SetRawValue(V); }
    uint32_t MinValue() const { return static_cast<uint32_t>(RawMinValue()); }
    virtual void SetMinValue(uint32_t V) { SetRawMinValue(V); }
    uint32_t MaxValue() const { return static_cast<uint32_t>(RawMaxValue()); }
    virtual void SetMaxValue(uint32_t V) { SetRawMaxValue(V); }
    TInstrumentCheckStyle Style() const { return FStyle; }
    void SetStyle(TInstrumentCheckStyle Value);
    int GetDigitWidth() const override;
    int GetDigitHeight() const override;

protected:
    void PaintDigits(QPainter& ACanvas, const TRect& ARect) override;
    void PaintDigit(QPainter& ACanvas, const TRect& ARect, uint8_t ACode) override;

private:
    TInstrumentCheckStyle FStyle = icsRed;
    // Written at the start of PaintDigits and read by PaintDigit; between passes it holds the
    // style of the last one.
    TInstrumentPanelStyle FPanelStyle = ipsMidGray;
};

// The float value shared by the numeric panel and the LED digits: raw value scaled by the
// radix base Precision times.
template <class Base> class TInstrumentFloatDigits : public Base {
public:
    using Base::Base;
    // With base 10 and a Precision of 2, a raw 314 reads as 3.14. The conversion uses the current
    // format, so the result changes if the format changes while the raw value stays.
    double Value() const { return RawToFloat(this->RawValue(), this->Format()); }
    void SetValue(double V) { this->SetRawValue(FloatToRaw(V, this->Format())); }
    double MinValue() const { return RawToFloat(this->RawMinValue(), this->Format()); }
    virtual void SetMinValue(double V) { this->SetRawMinValue(FloatToRaw(V, this->Format())); }
    double MaxValue() const { return RawToFloat(this->RawMaxValue(), this->Format()); }
    virtual void SetMaxValue(double V) { this->SetRawMaxValue(FloatToRaw(V, this->Format())); }
    // The shown numbers keep their values at the new precision.
    void SetPrecision(int APrecision) override {
        // Read before the format changes, since the same raw numbers mean something else
        // afterwards. The value is restored last: going from 1 to 2 places with a maximum of 10.0
        // and a value of 5.0, the raw limit grows from 100 to 1000 and the raw value from 50 to
        // 500. Set before the limit, 500 would be cut to 100.
        const double min = MinValue(), max = MaxValue(), value = Value();
        Base::SetPrecision(APrecision);
        SetMinValue(min);
        SetMaxValue(max);
        SetValue(value);
    }
};

class TCustomInstrumentNumericPanel
    : public TInstrumentFloatDigits<TCustomInstrumentDigitsPanelWithBackground> {
public:
    explicit TCustomInstrumentNumericPanel(QWidget* Parent = nullptr);
    // A plain field, like FontColor below: a change shows at the next repaint.
    QChar GroupSeparator = QLatin1Char('-');
    TColor FontColor = 0x5A3830;
    int GetDigitWidth() const override;
    int GetDigitHeight() const override;

protected:
    void PaintDigit(QPainter& ACanvas, const TRect& ARect, uint8_t ACode) override;
    void changeEvent(QEvent* Event) override;
};

// Segments of a seven-segment cell: top, upper left, upper right, middle, lower left,
// lower right, bottom.
using TSevenSegments = std::array<bool, 7>;
// The segments lit for a cell code (digits 0..15, sign, minus, point; blank for others).
TSevenSegments SevenSegmentsOf(uint8_t Code);

// Seven-segment display with a lit and an unlit colour. The colours come from a scheme until one
// of them is set by hand, which turns the scheme into lcsCustom.
class TCustomInstrumentLEDDigits : public TInstrumentFloatDigits<TCustomInstrumentDigitsPanel> {
public:
    explicit TCustomInstrumentLEDDigits(QWidget* Parent = nullptr);
    TColor ActiveColor() const { return FActiveColor; }
    void SetActiveColor(TColor Value);
    TColor InactiveColor() const { return FInactiveColor; }
    void SetInactiveColor(TColor Value);
    TLEDColorScheme ColorScheme() const { return FColorScheme; }
    void SetColorScheme(TLEDColorScheme Value);
    // The static cast holds because the constructor hands a TLEDDigitsMetrics to the base class.
    TLEDDigitsMetrics& LEDMetrics() { return static_cast<TLEDDigitsMetrics&>(Metrics()); }
    int GetDigitWidth() const override;
    int GetDigitHeight() const override;

protected:
    void PaintDigit(QPainter& ACanvas, const TRect& ARect, uint8_t ACode) override;
    void ColorChanged() override;

private:
    void ApplyColorScheme();
    void ColorsChanged();
    TColor FActiveColor = 0;
    TColor FInactiveColor = 0;
    TLEDColorScheme FColorScheme = lcsGreen;
    // True while a scheme sets its colours, so that ColorsChanged can tell this from a colour set
    // by a caller.
    bool FApplying = false;
};

class TInstrumentLEDsPanel : public TCustomInstrumentLEDsPanel {
public:
    using TCustomInstrumentLEDsPanel::TCustomInstrumentLEDsPanel;
};
class TInstrumentNumericPanel : public TCustomInstrumentNumericPanel {
public:
    using TCustomInstrumentNumericPanel::TCustomInstrumentNumericPanel;
};
class TInstrumentLEDDigits : public TCustomInstrumentLEDDigits {
public:
    using TCustomInstrumentLEDDigits::TCustomInstrumentLEDDigits;
};
