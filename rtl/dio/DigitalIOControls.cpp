/*
 * Fits number displays to a signal's width, fills radio groups from a link's bit range, counts the
 * links of a multi-signal graph and keeps the background plate at its parent's size. Graph items
 * never join a link themselves: SetSignalLink hands the change to the graph, whose FLinkCounts
 * table decides when the graph enters or leaves the link. That table must outlive the items, and a
 * link that dies first is cleared out of both. The plate follows its parent through an event
 * filter. One handler for legacy signal names is shared by all controls.
 */
#include "rtl/dio/DigitalIOControls.h"

#include <cmath>

#include <QEvent>
#include <QStringList>

#include "rtl/script/DCComponents.h"

namespace DigitalIOControls {

namespace {

TLegacySignalNameEvent& LegacySignalNameHandler() {
    // Built on the first call, so a handler can be set during static initialization elsewhere. An
    // empty function means no handler.
    static TLegacySignalNameEvent handler;
    return handler;
}

// The number of decimal digits of 2^AWidth - 1, AWidth at most 64.
int DecimalDigitsOfWidth(int AWidth) {
    int digits = 0;
    // Counts the powers of ten below 2^AWidth: for 8 bits 1, 10 and 100 lie below 256, giving 3.
    // The long double holds 2^64, which a 64-bit integer could not.
    for (long double limit = 1; limit < std::ldexp(1.0L, AWidth); limit *= 10)
        ++digits;
    return digits;
}

} // namespace

void SetLegacySignalNameHandler(TLegacySignalNameEvent AHandler) {
    LegacySignalNameHandler() = std::move(AHandler);
}

void ReadLegacySignalName(QObject* AFormOwner, QObject* AControl, const QString& AText) {
    if (LegacySignalNameHandler() && !AText.isEmpty()) LegacySignalNameHandler()(AFormOwner, AControl, AText);
}

TDigitFit FitSignalDigits(int AWidth, TRadix ARadix, bool AAllowRadixChange) {
    TDigitFit result{ARadix, 0, 0};
    if (AAllowRadixChange && AWidth >= 32 && ARadix == rdxBinary) result.Radix = rdxHexadecimal;
    switch (result.Radix) {
    case rdxBinary:
        result.Digits = AWidth;
        break;
    case rdxOctal:
        // Rounds up, so a partial group of bits still gets a digit: 8 bits need (8 + 2) / 3 = 3
        // octal digits.
        result.Digits = (AWidth + 2) / 3;
        break;
    case rdxDecimal:
        result.Digits = DecimalDigitsOfWidth(AWidth);
        break;
    case rdxHexadecimal:
        result.Digits = (AWidth + 3) / 4;
        break;
    }
    const int n = result.Digits;
    // Fewer than 8 digits stay in one group. Longer non-decimal rows are grouped only when they
    // divide evenly: 16 binary digits give groups of 4, while 10 stay one group of 10. A 32-bit
    // binary link turned hexadecimal has 8 digits in groups of 4.
    if (n < 8) {
        result.DigitsInGroup = n;
    } else if (result.Radix == rdxDecimal) {
        result.DigitsInGroup = 3;
    } else {
        const int group = n < 32 ? 4 : 8;
        result.DigitsInGroup = n % group == 0 ? group : n;
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// Radio group

void TInstrumentRadioGroup::RebuildItems() {
    QStringList items;
    // Without a link the list stays empty, and assigning it below removes the old buttons.
    if (TIOSignalLink* link = SignalLink()) {
        QString name;
        int32_t high = 0;
        int32_t low = 0;
        ParseSignalNameAndRange(link->GetCompoundSignalName(), name, high, low);
        for (int32_t bit = low; bit <= high; ++bit) {
            QString caption = name + u'[' + QString::number(bit) + u']';
            // The default caption is complete before this call, which gets the chance to replace
            // it for the bit.
            GetItemCaption(bit, caption);
            items << caption;
        }
    }
    // One assignment: the widget builds its buttons once.
    SetItems(items);
}

// ---------------------------------------------------------------------------------------
// Range followers

void TInstrumentEdit::ApplySignalLinkRange() {
    ApplyLinkRange([this](TIOSignalLink&) { SetNumberType(ntUnsignedInt); });
}

void TInstrumentEdit::NumberFormatChanged() {
    // Unlink does nothing while a form loads, and ApplyLinkRange sets the flag again after its own
    // SetNumberType, so only a change by hand lasts as unlinked.
    TLinkedControl::NumberFormatChanged();
    Unlink();
}

// ---------------------------------------------------------------------------------------
// Multi-signal graph

TInstrumentGraphSignal::TInstrumentGraphSignal(TInstrumentMultiGraph* AGraph)
    : TBaseDIOGraphSignal(AGraph)
    , FGraph(AGraph) {}

TInstrumentGraphSignal::~TInstrumentGraphSignal() {
    // Gives back this item's use of the link, so the graph and its table must still exist here.
    SetSignalLink(nullptr);
}

void TInstrumentGraphSignal::SetSignalLink(TIOSignalLink* ALink) {
    // Assigning the same link again must not count it twice.
    if (ALink == FLink) return;
    TIOSignalLink* old = FLink;
    FLink = ALink;
    if (old) FGraph->ReleaseLink(old);
    if (ALink) FGraph->RetainLink(ALink);
}

bool TInstrumentGraphSignal::ReadStoredProperty(const QString& AName, const QVariant& AValue,
                                                QObject* AFormOwner) {
    if (AName != u"SignalName"_qs) return false;
    ReadLegacySignalName(AFormOwner, this, AValue.toString());
    // The name counts as handled even when no handler is set and the text is dropped.
    return true;
}

TInstrumentMultiGraph::TInstrumentMultiGraph(QWidget* Parent)
    : TBaseDIOMultiGraph(Parent) {
    FLinkCounts.reserve(16);
}

TInstrumentMultiGraph::~TInstrumentMultiGraph() {
    // The items leave their links while the table is still here.
    Signals().Clear();
    for (auto it = FLinkCounts.cbegin(); it != FLinkCounts.cend(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
}

int TInstrumentMultiGraph::LinkUseCount(const TIOSignalLink* ALink) const {
    return FLinkCounts.value(ALink, 0);
}

std::unique_ptr<TBaseDIOGraphSignal> TInstrumentMultiGraph::CreateGraphSignal() {
    return std::make_unique<TInstrumentGraphSignal>(this);
}

// The first use joins the link, further ones only raise the count: three items on one link mean a
// count of 3 but a single AddControl, and RemoveControl runs when the third lets go.
void TInstrumentMultiGraph::RetainLink(TIOSignalLink* ALink) {
    const auto it = FLinkCounts.find(ALink);
    if (it != FLinkCounts.end()) {
        ++it.value();
        return;
    }
    FLinkCounts.insert(ALink, 1);
    connect(ALink, &QObject::destroyed, this, &TInstrumentMultiGraph::LinkFreed);
    ALink->AddControl(this);
}

void TInstrumentMultiGraph::ReleaseLink(TIOSignalLink* ALink) {
    const auto it = FLinkCounts.find(ALink);
    if (it == FLinkCounts.end()) return;
    if (--it.value() > 0) return;
    FLinkCounts.erase(it);
    disconnect(ALink, &QObject::destroyed, this, &TInstrumentMultiGraph::LinkFreed);
    ALink->RemoveControl(this);
}

// Runs while the link is being destroyed, so the pointer serves only as a key. FLink is cleared
// directly, because SetSignalLink would start a normal release. The cast relies on
// CreateGraphSignal making every item.
void TInstrumentMultiGraph::LinkFreed(QObject* ALink) {
    FLinkCounts.remove(ALink);
    for (int i = 0; i < Signals().Count(); ++i) {
        auto* item = static_cast<TInstrumentGraphSignal*>(Signals().Items(i));
        if (static_cast<QObject*>(item->FLink) == ALink) item->FLink = nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// Background panel

TInstrumentBackgroundPanel::TInstrumentBackgroundPanel(QWidget* Parent)
    : TCustomInstrumentBackgroundPanel(Parent) {
    SetShowCoreName(false);
    SetShowJTAG(false);
    SetShowTitle(false);
    SetStyle(ipsDarkGray);
    FollowParent();
}

namespace {

// The plate fills its parent unless a script form's file gives it another Align.
bool FillsParent(const QWidget* Plate) {
    const TComponentAdapter* adapter = FindScriptable(Plate);
    const TScriptValue align = adapter ? adapter->StoredValue(QStringLiteral("Align")) : TScriptValue();
    constexpr int64_t alClient = 5;
    return align.IsEmpty() || align.AsInteger() == alClient;
}

} // namespace

void TInstrumentBackgroundPanel::FollowParent() {
    // The old parent must lose the filter first, or its resizes would still arrive here. FWatched
    // is already null if that parent is gone.
    if (FWatched) FWatched->removeEventFilter(this);
    FWatched = parentWidget();
    if (!FWatched) return;
    FWatched->installEventFilter(this);
    if (FillsParent(this)) setGeometry(FWatched->rect());
}

bool TInstrumentBackgroundPanel::event(QEvent* Event) {
    // Qt sends ParentChange after the switch, so parentWidget() already returns the new parent.
    if (Event->type() == QEvent::ParentChange) FollowParent();
    return TCustomInstrumentBackgroundPanel::event(Event);
}

bool TInstrumentBackgroundPanel::eventFilter(QObject* AWatched, QEvent* Event) {
    // Align is asked again at each resize, so a value stored later takes effect. The event is not
    // consumed here.
    if (AWatched == FWatched && Event->type() == QEvent::Resize && FillsParent(this))
        setGeometry(FWatched->rect());
    return TCustomInstrumentBackgroundPanel::eventFilter(AWatched, Event);
}

// ---------------------------------------------------------------------------------------
// Designer registrations

const char* const CInstrumentControlsPalettePage = "Instrument Controls";
const char* const CSignalLinkPropertyEditor = "TSignalLinkProperty";
const char* const CSignalLinkManagerEditor = "TSignalLinkManagerEditor";

// These are plain strings that the compiler does not check against the classes, so renaming a
// class means changing its entry too.
const QStringList& InstrumentControlsPaletteClasses() {
    static const QStringList classes{
        u"TSignalLinkManager"_qs,     u"TInstrumentBackgroundPanel"_qs,
        u"TInstrumentBackground"_qs,  u"TInstrumentButton"_qs,
        u"TInstrumentCaption"_qs,     u"TInstrumentCheckBox"_qs,
        u"TInstrumentEdit"_qs,        u"TInstrumentGauge"_qs,
        u"TInstrumentGlyphButton"_qs, u"TInstrumentGraph"_qs,
        u"TInstrumentKnob"_qs,        u"TInstrumentLabel"_qs,
        u"TInstrumentLEDDigits"_qs,   u"TInstrumentLEDsPanel"_qs,
        u"TInstrumentMultiGraph"_qs,  u"TInstrumentNumericPanel"_qs,
        u"TInstrumentPanel"_qs,       u"TInstrumentProgressBar"_qs,
        u"TInstrumentRadioButton"_qs, u"TInstrumentRadioGroup"_qs,
        u"TInstrumentScrollBar"_qs,   u"TInstrumentShape"_qs,
        u"TInstrumentSilkScreen"_qs,  u"TInstrumentTerminal"_qs,
        u"TInstrumentTrackBar"_qs,
    };
    return classes;
}

const QStringList& InstrumentControlsNoIconClasses() {
    static const QStringList classes{u"TSignalInstrumentManagerWrapper"_qs};
    return classes;
}

} // namespace DigitalIOControls
