// One input or output signal of a digital-I/O bank as its panel shows it: the signal
// model's definition plus how it is displayed, and the link to the signal instrument that
// reads and writes its bits.
//
// Display settings in name-value text, after the model's "Name", "Width" and "InitValue"
// keys (prefix "Input<n>" or "Output<n>"): Kind, then LEDs: LEDStyle; Numeric: NumRadix;
// LED Digits: SegStyle and SegRadix; Bar (inputs only): BarStyle. Texts compare without
// regard to case; an unknown text takes its table's default; a kind read from text
// resets style and radix to the kind's defaults before its own keys are read.
#pragma once

#include <cstdint>
#include <memory>

#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/dio/RT_BaseDIO.h"
#include "rtl/idl/DigitalIOInstrumentInterfaces.h"

class QWidget;

namespace benchware {

// Display kinds of each direction, and the tables of their styles.
enum TDisplayKind : uint8_t {
    eDisplay_LEDs,
    eDisplay_Numeric,
    eDisplay_LEDDigits,
    eDisplay_BarOrSlider,
    eDisplay_GaugeOrKnob,
    eDisplay_None
};
const QStringList& InputDisplayKindNames();
const QStringList& OutputDisplayKindNames();
const QStringList& LEDStyleNames();
const QStringList& RadixNames();
const QStringList& ColourSchemeNames();
// The index of Text in Names without regard to case, or Default.
uint8_t IndexOfName(const QStringList& Names, const QString& Text, uint8_t Default);
// 2, 8, 10 or 16 for the radix index.
uint32_t RadixBase(uint8_t Radix);
// Digits shown for a width in a radix: binary w, octal and decimal (w + 2) div 3, hex (w + 3) div 4.
int32_t DigitCount(int32_t Width, uint8_t Radix);

// IIOSignal with its value operations under names that do not clash with the signal
// model's status forms of the same name.
// A signal implements both with one pair, SignalValue and SetSignalValue.
class TIOSignalInterface : public IIOSignalImpl {
public:
    uint32_t GetValue() final { return SignalValue(); }
    void SetValue(uint32_t AValue) final { SetSignalValue(AValue); }
    virtual uint32_t SignalValue() = 0;
    virtual void SetSignalValue(uint32_t AValue) = 0;

protected:
    ~TIOSignalInterface() = default;
};

// The signal model's status forms of the same pair.
class TDIOSignalModel : public TBaseDIOSignal {
public:
    using TBaseDIOSignal::TBaseDIOSignal;
    HRESULT GetValue(TSignalValueType& AValue) final;
    HRESULT SetValue(TSignalValueType AValue) final;
    virtual uint32_t SignalValue() = 0;
    virtual void SetSignalValue(uint32_t AValue) = 0;
};

class TDigitalIOSignalRow;

class TDigitalIOSignal : public TDIOSignalModel, public TInterfacedObject<TIOSignalInterface> {
public:
    TDigitalIOSignal(IDigitalIOSignalInstrument* AInstrument, bool AIsInput, TSignalValueType AInitValue,
                     int32_t AWidth, const QString& AName);
    ~TDigitalIOSignal() override;

    // ---- IIOSignal ----
    InterfacePtr<ISignalInstrument> GetSignalInstrument() override { return SignalInstrument; }
    QString GetName() override { return Name; }
    int32_t GetWidth() override { return Width; }
    void ForceGetSetValue() override;

    // ---- the value, for both ----
    // What the row's display shows; the stored value when there is no display.
    uint32_t SignalValue() override;
    // Nothing when the value is already stored; else stores and shows it, and an output
    // sends it to the hardware.
    void SetSignalValue(uint32_t AValue) override;

    // ---- signal model ----
    bool Equals(const TBaseDIOSignal& Other) const override;
    void ExportTo_ParamString(int32_t Index, QString& ParamString) const override;
    void ImportFrom_ParamString(int32_t Index, const QString& ParamString) override;

    // The value one up or down, wrapping within the width; then set.
    void StepUp();
    void StepDown();
    // A click on digit Position (0 least significant) of a digit display in Radix: up for
    // Raise, else down, wrapping within the radix. With Limit (the numeric display) the
    // value stays within the width. Then set.
    void ClickDigit(int32_t Position, uint8_t Radix, bool Raise, bool Limit);
    // A click on LED Bit inverts that bit. Then set.
    void ClickLED(int32_t Bit);
    // Selects a display kind and brings in its default style.
    void SetDisplayKind(uint8_t Kind);
    const QStringList& KindNames() const;

    // The signal's row of controls on a panel: Parent holds them, Column's left edge and
    // width bound them, Top moves below them. A signal of kind "None" builds nothing. A
    // second call replaces the row.
    void CreateControls(QWidget* Parent, int32_t& Top, const QWidget* Column);
    // Keeps the shown value as the stored one, then frees the row's controls.
    void ReleaseControls();
    TDigitalIOSignalRow* Row() const { return FRow.get(); }

    IDigitalIOSignalInstrument* SignalInstrument; // not counted: the instrument owns its signals
    uint8_t DisplayKind;
    uint8_t DisplayStyle = 1;
    uint8_t DisplayRadix = 0;

    // Puts the value into the row's display only.
    void ShowValue(uint32_t AValue);

private:
    uint64_t Range() const;

    std::unique_ptr<TDigitalIOSignalRow> FRow;
};

class TDigitalIOInputSignal : public TDigitalIOSignal {
public:
    TDigitalIOInputSignal(IDigitalIOSignalInstrument* AInstrument, TSignalValueType AInitValue,
                          int32_t AWidth, const QString& AName)
        : TDigitalIOSignal(AInstrument, true, AInitValue, AWidth, AName) {}
};

class TDigitalIOOutputSignal : public TDigitalIOSignal {
public:
    TDigitalIOOutputSignal(IDigitalIOSignalInstrument* AInstrument, TSignalValueType AInitValue,
                           int32_t AWidth, const QString& AName)
        : TDigitalIOSignal(AInstrument, false, AInitValue, AWidth, AName) {}
};

} // namespace benchware
