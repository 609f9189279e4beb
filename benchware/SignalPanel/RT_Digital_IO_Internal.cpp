/*
 * Keeps one digital signal's value and display settings, and moves the value between the stored
 * field, the row's display and the instrument. SetSignalValue is the centre: steps, clicks,
 * instrument reads and the status form of SetValue end there, and it stores, then shows, then
 * sends if the signal is an output. SignalValue prefers what the display shows, so a hex text
 * typed into the row counts before it is stored. The name tables turn setting indexes into
 * parameter texts and back, so their order matters.
 */
#include "benchware/SignalPanel/RT_Digital_IO_Internal.h"

#include "benchware/SignalPanel/RT_Digital_IO_Rows.h"
#include "platform/Exception.h"
#include "rtl/util/Rt_Param.h"

namespace benchware {

// TDisplayKind indexes both this table and the output one, so the entries must keep the
// enumerators' order: index 3 is Bar here and Slider there.
const QStringList& InputDisplayKindNames() {
    static const QStringList names{u"LEDs"_qs, u"Numeric"_qs, u"LED Digits"_qs,
                                   u"Bar"_qs,  u"Gauge"_qs,   u"None"_qs};
    return names;
}

const QStringList& OutputDisplayKindNames() {
    static const QStringList names{u"LEDs"_qs,   u"Numeric"_qs, u"LED Digits"_qs,
                                   u"Slider"_qs, u"Knob"_qs,    u"None"_qs};
    return names;
}

const QStringList& LEDStyleNames() {
    static const QStringList names{u"Mixed"_qs,
                                   u"Red"_qs,
                                   u"Green"_qs,
                                   u"Button"_qs,
                                   u"Rectangular Amber"_qs,
                                   u"Rectangular Blue"_qs,
                                   u"Rectangular Green"_qs,
                                   u"Rectangular Purple"_qs,
                                   u"Rectangular Red"_qs,
                                   u"Rectangular Yellow"_qs,
                                   u"Amber"_qs,
                                   u"Blue"_qs,
                                   u"Purple"_qs,
                                   u"Yellow"_qs,
                                   u"White"_qs};
    return names;
}

const QStringList& RadixNames() {
    static const QStringList names{u"Binary"_qs, u"Octal"_qs, u"Decimal"_qs, u"Hexadecimal"_qs};
    return names;
}

const QStringList& ColourSchemeNames() {
    static const QStringList names{u"Custom"_qs, u"Red"_qs,    u"Green"_qs,  u"Orange"_qs, u"Black"_qs,
                                   u"Blue"_qs,   u"Purple"_qs, u"Yellow"_qs, u"White"_qs};
    return names;
}

uint8_t IndexOfName(const QStringList& Names, const QString& Text, uint8_t Default) {
    for (qsizetype i = 0; i < Names.size(); ++i)
        if (Names[i].compare(Text, Qt::CaseInsensitive) == 0) return uint8_t(i);
    return Default;
}

uint32_t RadixBase(uint8_t Radix) {
    static constexpr uint32_t cBases[4] = {2, 8, 10, 16};
    return Radix < 4 ? cBases[Radix] : 2;
}

// Decimal shares octal's count of one digit per three bits, rounded up. That is enough but can
// leave a spare digit: width 16 gives 18 / 3 = 6, though 65535 has five. Hex at width 10 gives 13
// / 4 = 3.
int32_t DigitCount(int32_t Width, uint8_t Radix) {
    switch (Radix) {
    case 1:
    case 2:
        return (Width + 2) / 3;
    case 3:
        return (Width + 3) / 4;
    default:
        return Width;
    }
}

namespace {

// These are indexes into the tables above, so reordering a table means changing them too.
constexpr uint8_t cDefaultLEDStyle = 1;     // "Red"
constexpr uint8_t cDefaultRadix = 0;        // "Binary"
constexpr uint8_t cDefaultColourScheme = 2; // "Green"

} // namespace

TDigitalIOSignal::TDigitalIOSignal(IDigitalIOSignalInstrument* AInstrument, bool AIsInput,
                                   TSignalValueType AInitValue, int32_t AWidth, const QString& AName)
    : TDIOSignalModel(AName, AWidth, AInitValue, AIsInput)
    , SignalInstrument(AInstrument)
    , DisplayKind(AIsInput ? eDisplay_LEDs : eDisplay_Numeric) {
    // The kind is already set; this call brings in the style that belongs to it. An output starts
    // as Numeric, so its style changes from the in-class 1 to radix index 0.
    SetDisplayKind(DisplayKind);
}

// Defined here, where the row's type is complete, because the unique_ptr member has to delete it.
TDigitalIOSignal::~TDigitalIOSignal() = default;

uint32_t TDigitalIOSignal::SignalValue() {
    uint32_t shown = 0;
    return FRow && FRow->DisplayedValue(shown) ? shown : InternalValue;
}

void TDigitalIOSignal::ShowValue(uint32_t AValue) {
    if (FRow) FRow->ShowInDisplay(AValue);
}

void TDigitalIOSignal::CreateControls(QWidget* Parent, int32_t& Top, const QWidget* Column) {
    // The old row goes first and its shown value is not read back: a typed hex text not yet stored
    // survives only if ReleaseControls ran before. For kind None, Top stays where it was.
    FRow.reset();
    if (DisplayKind == eDisplay_None) return;
    FRow = std::make_unique<TDigitalIOSignalRow>(*this, Parent, Top, Column);
    FRow->Refresh(InternalValue);
}

void TDigitalIOSignal::ReleaseControls() {
    if (!FRow) return;
    // Must come before the reset, which destroys the display that SignalValue reads.
    InternalValue = SignalValue();
    FRow.reset();
}

const QStringList& TDigitalIOSignal::KindNames() const {
    return IsInput ? InputDisplayKindNames() : OutputDisplayKindNames();
}

// DisplayStyle indexes a different table for each kind that uses it (LED styles, radixes or colour
// schemes), so an old index would be misread after a change of kind. A row already built is not
// rebuilt here.
void TDigitalIOSignal::SetDisplayKind(uint8_t Kind) {
    DisplayKind = Kind;
    switch (Kind) {
    case eDisplay_LEDs:
        DisplayStyle = cDefaultLEDStyle;
        break;
    case eDisplay_Numeric:
        DisplayStyle = cDefaultRadix;
        break;
    case eDisplay_LEDDigits:
        DisplayStyle = cDefaultColourScheme;
        DisplayRadix = cDefaultRadix;
        break;
    case eDisplay_BarOrSlider:
        if (IsInput) DisplayStyle = cDefaultColourScheme;
        break;
    default:
        break;
    }
}

uint64_t TDigitalIOSignal::Range() const {
    // Needs 64 bits because 2^32 does not fit in 32. Width 4 gives 16; width 0 gives 1, which
    // leaves 0 as the only value in range.
    return Width <= 0 ? 1 : Width >= 32 ? (uint64_t(1) << 32) : (uint64_t(1) << Width);
}

HRESULT TDIOSignalModel::GetValue(TSignalValueType& AValue) {
    try {
        AValue = SignalValue();
        return 0;
    } catch (...) {
        // An exception becomes a status code here, and the caller gets 0 as the value.
        AValue = 0;
        return HRESULT(0x8000FFFF);
    }
}

HRESULT TDIOSignalModel::SetValue(TSignalValueType AValue) {
    try {
        SetSignalValue(AValue);
        return 0;
    } catch (...) {
        // An output may already have stored and shown the new value at this point, because
        // SetSignalValue does both before it writes to the instrument.
        return HRESULT(0x8000FFFF);
    }
}

void TDigitalIOSignal::SetSignalValue(uint32_t AValue) {
    // Compares with the stored value, not the shown one: when a slider reports a move, its display
    // already holds the new value, and comparing with that would drop the change. An equal value
    // is not sent again; ForceGetSetValue does that.
    if (AValue == InternalValue) return;
    InternalValue = AValue;
    if (FRow) FRow->Refresh(AValue);
    if (!IsInput) ForceGetSetValue();
}

// An input reads the instrument, an output writes to it. The two methods cannot call each other
// endlessly, because SetSignalValue comes back here only for outputs.
void TDigitalIOSignal::ForceGetSetValue() {
    if (!SignalInstrument) return;
    if (IsInput)
        SetSignalValue(SignalInstrument->ReadSignal(this));
    else
        SignalInstrument->WriteSignal(this, SignalValue());
}

void TDigitalIOSignal::StepUp() {
    // Adds in 64 bits so that 4294967295 + 1 is seen as out of range at width 32. At width 4, 15
    // gives 16, which becomes 0.
    const uint64_t next = uint64_t(SignalValue()) + 1;
    SetSignalValue(next >= Range() ? 0 : uint32_t(next));
}

void TDigitalIOSignal::StepDown() {
    const uint32_t value = SignalValue();
    SetSignalValue(value == 0 ? uint32_t(Range() - 1) : value - 1);
}

void TDigitalIOSignal::ClickLED(int32_t Bit) {
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined.
    if (Bit < 0 || Bit > 31) return;
    SetSignalValue(SignalValue() ^ (uint32_t(1) << Bit));
}

// Only the clicked digit turns; nothing carries into its neighbours. Take width 8, decimal,
// Position 2 and Limit: raising 255 gives 355, which is out of range, so the digit becomes 0 and
// the result is 55. Lowering 55 gives 955, then 855 and so on down to 255, the first value in
// range.
void TDigitalIOSignal::ClickDigit(int32_t Position, uint8_t Radix, bool Raise, bool Limit) {
    const uint32_t base = RadixBase(Radix);
    const auto step = [&](uint32_t Value, bool Up) {
        const int32_t digit = GetDigit(Value, base, Position);
        const int32_t next =
            Up ? (digit + 1 == int32_t(base) ? 0 : digit + 1) : (digit == 0 ? int32_t(base) - 1 : digit - 1);
        return ReplaceDigit(Value, base, Position, next);
    };
    uint32_t value = step(SignalValue(), Raise);
    if (Limit) {
        // Lowering again always ends at 0 in that digit; raising past the range wraps to 0.
        while (uint64_t(value) >= Range())
            value = Raise ? ReplaceDigit(value, base, Position, 0) : step(value, false);
    }
    SetSignalValue(value);
}

bool TDigitalIOSignal::Equals(const TBaseDIOSignal& Other) const {
    if (!TBaseDIOSignal::Equals(Other)) return false;
    const auto* other = dynamic_cast<const TDigitalIOSignal*>(&Other);
    // Display settings count only between two signals of this class and the same direction;
    // otherwise the base comparison alone decides.
    if (!other || other->IsInput != IsInput) return true;
    return other->DisplayKind == DisplayKind && other->DisplayStyle == DisplayStyle &&
           other->DisplayRadix == DisplayRadix;
}

void TDigitalIOSignal::ExportTo_ParamString(int32_t Index, QString& ParamString) const {
    TBaseDIOSignal::ExportTo_ParamString(Index, ParamString);
    const QString prefix = GetKindName(IsInput) + QString::number(Index);
    const auto put = [&](const char* Key, const QStringList& Names, uint8_t Entry) {
        // value() gives an empty text for an index outside the table, where operator[] would
        // require a valid one.
        SetState_ParameterInString(ParamString, prefix + QLatin1String(Key), Names.value(Entry));
    };
    put("Kind", KindNames(), DisplayKind);
    switch (DisplayKind) {
    case eDisplay_LEDs:
        put("LEDStyle", LEDStyleNames(), DisplayStyle);
        break;
    case eDisplay_Numeric:
        put("NumRadix", RadixNames(), DisplayStyle);
        break;
    case eDisplay_LEDDigits:
        put("SegStyle", ColourSchemeNames(), DisplayStyle);
        put("SegRadix", RadixNames(), DisplayRadix);
        break;
    case eDisplay_BarOrSlider:
        if (IsInput) put("BarStyle", ColourSchemeNames(), DisplayStyle);
        break;
    default:
        break;
    }
}

void TDigitalIOSignal::ImportFrom_ParamString(int32_t Index, const QString& ParamString) {
    TBaseDIOSignal::ImportFrom_ParamString(Index, ParamString);
    const QString prefix = GetKindName(IsInput) + QString::number(Index);
    // A missing key leaves the field as it is; only a key with an unknown text brings in the
    // default.
    const auto get = [&](const char* Key, const QStringList& Names, uint8_t Default, uint8_t& Field) {
        QString text;
        if (GetState_ParameterFromString(ParamString, prefix + QLatin1String(Key), text))
            Field = IndexOfName(Names, text, Default);
    };
    QString text;
    if (GetState_ParameterFromString(ParamString, prefix + u"Kind"_qs, text)) {
        // Has to precede the style keys, because it resets the style and decides which of them are
        // looked up. Names are matched by direction: "Gauge" for an output is unknown and gives
        // Numeric.
        SetDisplayKind(IndexOfName(KindNames(), text, IsInput ? eDisplay_LEDs : eDisplay_Numeric));
    }
    switch (DisplayKind) {
    case eDisplay_LEDs:
        get("LEDStyle", LEDStyleNames(), cDefaultLEDStyle, DisplayStyle);
        break;
    case eDisplay_Numeric:
        get("NumRadix", RadixNames(), cDefaultRadix, DisplayStyle);
        break;
    case eDisplay_LEDDigits:
        get("SegStyle", ColourSchemeNames(), cDefaultColourScheme, DisplayStyle);
        get("SegRadix", RadixNames(), cDefaultRadix, DisplayRadix);
        break;
    case eDisplay_BarOrSlider:
        if (IsInput) get("BarStyle", ColourSchemeNames(), cDefaultColourScheme, DisplayStyle);
        break;
    default:
        break;
    }
}

} // namespace benchware
