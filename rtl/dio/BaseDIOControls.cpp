#include "rtl/dio/BaseDIOControls.h"

#include <cmath>

#include <QMetaMethod>
#include <QScopedValueRollback>

#include "platform/Exception.h"
#include "rtl/controls/base/XPImages.h"
#include "rtl/util/RT_Numbers.h"

// ---------------------------------------------------------------------------------------
// Value rules

TSignalValueType RoundSignalValue(double V) {
    if (std::isnan(V)) return 0;
    // Held to the 64-bit range first, so that the conversion is defined; the low 32 bits
    // are the value.
    const double rounded = std::nearbyint(V);
    if (rounded >= 9223372036854775808.0) return static_cast<TSignalValueType>(INT64_MAX);
    if (rounded <= -9223372036854775808.0) return 0;
    return static_cast<TSignalValueType>(static_cast<int64_t>(rounded));
}

std::optional<TSignalValueType> SteppedDigitValue(TSignalValueType AValue, TRadix ARadix, int ADigit,
                                                  Qt::MouseButton AButton) {
    int step = 0;
    if (AButton == Qt::LeftButton)
        step = 1;
    else if (AButton == Qt::RightButton)
        step = -1;
    else
        return std::nullopt;
    const auto base = static_cast<uint32_t>(RadixBase(ARadix));
    int digit = GetDigit(AValue, base, ADigit) + step;
    if (digit >= static_cast<int>(base)) digit = 0;
    if (digit < 0) digit = static_cast<int>(base) - 1;
    return ReplaceDigit(AValue, base, ADigit, digit);
}

TSignalValueType LEDClickValue(TSignalValueType AValue, TLEDClickAction AAction, int ALed,
                               Qt::MouseButton AButton) {
    if (ALed < 0 || ALed > 31) return AValue;
    const TSignalValueType bit = TSignalValueType(1) << ALed;
    switch (AAction) {
    case lcaToggle:
        if (AButton == Qt::LeftButton || AButton == Qt::RightButton) return AValue ^ bit;
        break;
    case lcaRadioButton:
        if (AButton == Qt::LeftButton) return bit;
        break;
    case lcaNone:
        break;
    }
    return AValue;
}

bool ReadLegacyTickProperty(TInstrumentTicksFloat& ATicks, const QString& AName, const QString& AValue) {
    auto fail = [&]() -> bool {
        throw EConvertError(QStringLiteral("\"%1\" is not a valid value of %2").arg(AValue, AName));
    };
    if (AName.compare(u"BigTicks.Color"_qs, Qt::CaseInsensitive) == 0) {
        ATicks.SetColor(XPStringToColor(AValue));
    } else if (AName.compare(u"BigTicks.Length"_qs, Qt::CaseInsensitive) == 0) {
        int32_t n = 0;
        if (AValue.isEmpty() || !Str2Int(AValue, n)) return fail();
        ATicks.SetLength(n);
    } else if (AName.compare(u"BigTicks.Width"_qs, Qt::CaseInsensitive) == 0) {
        int32_t n = 0;
        if (AValue.isEmpty() || !Str2Int(AValue, n)) return fail();
        ATicks.SetWidth(n);
    } else if (AName.compare(u"BigTicks.Visible"_qs, Qt::CaseInsensitive) == 0) {
        bool b = false;
        if (!Str2Bool(AValue, b)) return fail();
        ATicks.SetVisible(b);
    } else if (AName.compare(u"BigTicks.Step"_qs, Qt::CaseInsensitive) == 0) {
        double d = 0;
        if (!Str2Double(AValue, d)) return fail();
        ATicks.SetStep(d);
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Check box and radio button

// ---------------------------------------------------------------------------------------
// Radio group

TBaseDIORadioGroup::TBaseDIORadioGroup(QWidget* Parent)
    : TCustomInstrumentRadioGroup(Parent) {
    OnChanged = [this] {
        if (!FWriting) emit OnUserChange();
    };
}

TSignalValueType TBaseDIORadioGroup::GetSignalValue() const {
    TSignalValueType result = 0;
    for (int i = 0; i < ButtonCount() && i < 32; ++i)
        if (Button(i)->Checked()) result |= TSignalValueType(1) << i;
    return result;
}

void TBaseDIORadioGroup::SetSignalValue(TSignalValueType AValue) {
    // Each button takes its own bit: a radio-button group must not switch the others off
    // meanwhile, and the writes are not the user's.
    const QScopedValueRollback writing(FWriting, true);
    for (int i = 0; i < ButtonCount(); ++i) {
        TInstrumentGroupButton* button = Button(i);
        const QScopedValueRollback loading(button->Loading, true);
        button->SetChecked(i < 32 && (AValue >> i) & 1);
    }
}

void TBaseDIORadioGroup::GetItemCaption(int ABit, QString& ACaption) {
    if (OnGetItemCaption) OnGetItemCaption(this, ABit, ACaption);
}

void TBaseDIORadioGroup::connectNotify(const QMetaMethod& ASignal) {
    TCustomInstrumentRadioGroup::connectNotify(ASignal);
    if (ASignal == QMetaMethod::fromSignal(&TBaseDIORadioGroup::OnUserChange)) RebuildItems();
}

// ---------------------------------------------------------------------------------------
// Edit, gauge, graph

TBaseDIOEdit::TBaseDIOEdit(QWidget* Parent)
    : TCustomInstrumentEdit(Parent) {
    SetNumberRadix(rdxHexadecimal);
    // Connected after the widget's own handler, so OnChange has run when this fires.
    connect(this, &QLineEdit::textChanged, this, [this] { emit OnUserChange(); });
}

TBaseDIOGauge::TBaseDIOGauge(QWidget* Parent)
    : TCustomInstrumentGauge(Parent) {}

TBaseDIOGraph::TBaseDIOGraph(QWidget* Parent)
    : TInstrumentGraph(Parent) {
    resize(100, 50);
}

TBaseDIOGraphSignal::TBaseDIOGraphSignal(TCustomInstrumentGraph* AGraph)
    : TGraphSignal(AGraph) {}

// ---------------------------------------------------------------------------------------
// Multi-signal graph

int TInstrumentGraphSignals::Count() const {
    return FGraph->SignalCount();
}

TBaseDIOGraphSignal* TInstrumentGraphSignals::Items(int Index) const {
    // Every signal of the graph was made by CreateGraphSignal.
    return static_cast<TBaseDIOGraphSignal*>(&FGraph->Signal(Index));
}

TBaseDIOGraphSignal* TInstrumentGraphSignals::Add() {
    std::unique_ptr<TBaseDIOGraphSignal> item = FGraph->CreateGraphSignal();
    TBaseDIOGraphSignal* result = item.get();
    FGraph->AddSignal(std::move(item));
    if (OnAdded) OnAdded(result);
    return result;
}

void TInstrumentGraphSignals::Delete(int Index) {
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("Graph signal index out of bounds (%1)").arg(Index));
    FGraph->DeleteSignal(Index);
}

void TInstrumentGraphSignals::Move(int From, int To) {
    FGraph->MoveSignal(From, To);
}

int TInstrumentGraphSignals::IndexOf(const QObject* Item) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i) == Item) return i;
    return -1;
}

void TInstrumentGraphSignals::Clear() {
    while (Count() > 0)
        FGraph->DeleteSignal(Count() - 1);
}

TBaseDIOMultiGraph::TBaseDIOMultiGraph(QWidget* Parent)
    : TInstrumentMultiGraph(Parent) {
    // The widget starts with a plain signal; the collection holds only its own items.
    while (SignalCount() > 0)
        DeleteSignal(0);
    resize(100, 50);
}

TBaseDIOMultiGraph::~TBaseDIOMultiGraph() {
    // The items go while the graph is whole: a linked item leaves its link through it.
    FSignals.Clear();
}

QObjectList TBaseDIOMultiGraph::GetGraphSignals() {
    QObjectList result;
    for (int i = 0; i < FSignals.Count(); ++i)
        result << FSignals.Items(i);
    return result;
}

std::unique_ptr<TBaseDIOGraphSignal> TBaseDIOMultiGraph::CreateGraphSignal() {
    return std::make_unique<TBaseDIOGraphSignal>(this);
}

// ---------------------------------------------------------------------------------------
// Knob, track bar, glyph button

TBaseDIOKnob::TBaseDIOKnob(QWidget* Parent)
    : TCustomInstrumentKnob(Parent) {}

void TBaseDIOKnob::Changed() {
    TCustomInstrumentKnob::Changed();
    emit OnUserChange();
}

TBaseDIOTrackBar::TBaseDIOTrackBar(QWidget* Parent)
    : TCustomInstrumentTrackBar(Parent) {}

void TBaseDIOTrackBar::SetSignalValue(TSignalValueType AValue) {
    if (FSettingSignalValue) return;
    const QScopedValueRollback writing(FSettingSignalValue, true);
    SetValue(AValue);
}

void TBaseDIOTrackBar::Changed() {
    TCustomInstrumentTrackBar::Changed();
    emit OnUserChange();
}

TBaseDIOGlyphButton::TBaseDIOGlyphButton(QWidget* Parent)
    : TCustomInstrumentGlyphButton(Parent) {}

void TBaseDIOGlyphButton::SetSignalValue(TSignalValueType AValue) {
    if (!IsLED()) return;
    SetBacklight(AValue != 0);
    emit OnUserChange();
}

void TBaseDIOGlyphButton::LEDChanged() {
    TCustomInstrumentGlyphButton::LEDChanged();
    emit OnUserChange();
}

// ---------------------------------------------------------------------------------------
// Digit panels

TBaseDIOLEDsPanel::TBaseDIOLEDsPanel(QWidget* Parent)
    : TCustomInstrumentLEDsPanel(Parent) {}

void TBaseDIOLEDsPanel::DigitClick(int ADigitIndex, Qt::MouseButton AButton) {
    const TSignalValueType before = Value();
    SetValue(LEDClickValue(before, LEDClickAction, ADigitIndex, AButton));
    TCustomInstrumentLEDsPanel::DigitClick(ADigitIndex, AButton);
    if (Value() != before) emit OnUserChange();
}

TBaseDIOProgressBar::TBaseDIOProgressBar(QWidget* Parent)
    : TCustomInstrumentProgressBar(Parent) {}

TBaseDIOBackground::TBaseDIOBackground(QWidget* Parent)
    : TCustomGraphicInstrumentWithInterior(Parent) {
    resize(100, 50);
}

// ---------------------------------------------------------------------------------------
// Designer registrations

const char* const CGraphSignalsEditor = "TGraphSignalsEdit";
const char* const CGraphSignalsEditorVerb = "Edit Signals...";

const std::vector<TDIOPropertyEditorRegistration>& BaseDIOPropertyEditors() {
    static const std::vector<TDIOPropertyEditorRegistration> registrations{
        {u"TColor"_qs, {}, u"TXPColorProperty"_qs},
        {u"WideChar"_qs, {}, u"TWideCharProperty"_qs},
        {u"TGraphic"_qs, {}, u"TGraphicEdit"_qs},
        {u"TCollection"_qs, {}, u"TXPCollectionProperty"_qs},
        {u"TXPGradient"_qs, {}, u"TXPGradientProperty"_qs},
        {u"Cardinal"_qs, u"SignalValue"_qs, {}},
        {u"TNotifyEvent"_qs, u"OnUserChange"_qs, {}},
    };
    return registrations;
}
