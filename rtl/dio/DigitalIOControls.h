// The instrument controls a script form places on its surface: one class per widget, each
// on its digital-I/O base control, the signal-capable ones with a SignalLink that ties
// them to a signal link. Controls with a scale or a number format take their range from
// the link while their properties-linked flag is set; setting one of those ranges or
// formats by hand (not while loading) clears the flag, and assigning another link sets it
// again. A form stores a cleared flag as "SignalLinkPropertiesLinked" = False.
//
// The classes share their short names with the widgets, so they live in this namespace.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>

#include "rtl/dio/BaseDIOControls.h"

namespace DigitalIOControls {

// Handed the owner of the form being read, the control and the text of a "SignalName" of
// an older form. Nothing is set by default: the names are then dropped.
using TLegacySignalNameEvent =
    std::function<void(QObject* AFormOwner, QObject* AControl, const QString& AText)>;
void SetLegacySignalNameHandler(TLegacySignalNameEvent AHandler);

// The digit layout that shows every value of a link AWidth bits wide. With
// AAllowRadixChange a binary display of 32 bits or more turns hexadecimal.
struct TDigitFit {
    TRadix Radix;
    int Digits;
    int DigitsInGroup;
    bool operator==(const TDigitFit&) const = default;
};
TDigitFit FitSignalDigits(int AWidth, TRadix ARadix, bool AAllowRadixChange);

// What a form reader and writer need of a control with a link, besides its properties.
class TSignalLinkedControl {
public:
    virtual ~TSignalLinkedControl() = default;
    virtual TIOSignalLink* SignalLink() const = 0;
    virtual void SetSignalLink(TIOSignalLink* ALink) = 0;
    // The properties written by hand, in order: "SignalLinkPropertiesLinked" = false only
    // when there is a link and the flag is cleared.
    virtual QList<std::pair<QString, QVariant>> StoredProperties() const = 0;
    // "SignalName" (to the legacy handler) and "SignalLinkPropertiesLinked"; false for any
    // other name.
    virtual bool ReadStoredProperty(const QString& AName, const QVariant& AValue, QObject* AFormOwner) = 0;
    // Bracket the reading of a form: setters do not unlink meanwhile, and the range is taken
    // from the link at the end.
    virtual void BeginLoading() = 0;
    virtual void Loaded() = 0;
};

// Hands a legacy "SignalName" to the handler, when there is one and the text is not empty.
void ReadLegacySignalName(QObject* AFormOwner, QObject* AControl, const QString& AText);

// The link field and the properties-linked flag of a signal-capable control.
template <class TBase> class TLinkedControl : public TBase, public TSignalLinkedControl {
public:
    explicit TLinkedControl(QWidget* Parent = nullptr)
        : TBase(Parent) {}
    // Leaves the link without taking a range from anything: the derived parts are gone.
    ~TLinkedControl() override {
        if (FLink) FLink->RemoveControl(this);
    }

    TIOSignalLink* SignalLink() const override { return FLink.data(); }
    void SetSignalLink(TIOSignalLink* ALink) override {
        if (ALink == FLink.data()) return;
        if (FLink) FLink->RemoveControl(this);
        FLink = ALink;
        if (ALink) ALink->AddControl(this);
        // While a form is read the stored flag stands; Loaded takes the range.
        if (!FLoading) LinkAssigned();
    }
    bool PropertiesLinked() const { return FPropertiesLinked; }

    QList<std::pair<QString, QVariant>> StoredProperties() const override {
        if (FLink && !FPropertiesLinked) return {{u"SignalLinkPropertiesLinked"_qs, QVariant(false)}};
        return {};
    }
    bool ReadStoredProperty(const QString& AName, const QVariant& AValue, QObject* AFormOwner) override {
        if (AName == u"SignalName"_qs) {
            ReadLegacySignalName(AFormOwner, this, AValue.toString());
            return true;
        }
        if (AName == u"SignalLinkPropertiesLinked"_qs) {
            FPropertiesLinked = AValue.toBool();
            return true;
        }
        return false;
    }
    void BeginLoading() override { FLoading = true; }
    void Loaded() override {
        FLoading = false;
        this->ApplySignalLinkRange();
    }

protected:
    // A new link: the range follows it again.
    virtual void LinkAssigned() {
        FPropertiesLinked = true;
        this->ApplySignalLinkRange();
    }
    // A range or format setter ran: by hand, unless a form is being read.
    void Unlink() {
        if (!FLoading) FPropertiesLinked = false;
    }
    // Runs AApply with the link while the range follows it; the setters it uses unlink, so
    // the flag is set again at the end.
    template <class TApply> void ApplyLinkRange(TApply AApply) {
        if (!FPropertiesLinked || !FLink) return;
        AApply(*FLink);
        FPropertiesLinked = true;
    }

private:
    QPointer<TIOSignalLink> FLink; // not owned; cleared when the link goes
    bool FPropertiesLinked = true;
    bool FLoading = false;
};

// Max and Min follow the link (gauge, graph, progress bar); setting either by hand unlinks.
template <class TBase> class TLinkedMinMaxControl : public TLinkedControl<TBase> {
public:
    using TLinkedControl<TBase>::TLinkedControl;
    void ApplySignalLinkRange() override {
        this->ApplyLinkRange([this](TIOSignalLink& ALink) {
            SetMax(ALink.GetMaxValue());
            SetMin(ALink.GetMinValue());
        });
    }
    void SetMax(double Value) override {
        TBase::SetMax(Value);
        this->Unlink();
    }
    void SetMin(double Value) override {
        TBase::SetMin(Value);
        this->Unlink();
    }
};

// MaxValue and MinValue follow the link (knob, track bar, digit panels); setting either by
// hand unlinks.
template <class TBase, class TValue = double> class TLinkedValueRangeControl : public TLinkedControl<TBase> {
public:
    using TLinkedControl<TBase>::TLinkedControl;
    void ApplySignalLinkRange() override {
        this->ApplyLinkRange([this](TIOSignalLink& ALink) { ApplyValueRange(ALink); });
    }
    void SetMaxValue(TValue Value) override {
        TBase::SetMaxValue(Value);
        this->Unlink();
    }
    void SetMinValue(TValue Value) override {
        TBase::SetMinValue(Value);
        this->Unlink();
    }

protected:
    void ApplyValueRange(TIOSignalLink& ALink) {
        SetMaxValue(ALink.GetMaxValue());
        SetMinValue(ALink.GetMinValue());
    }
};

// The digit panels: every format setter unlinks too, and the digits are fitted to the
// link. The LED digits and the numeric panel (AFloatValue) also turn unsigned and may
// leave binary for a wide link; the LEDs panel keeps one LED per bit.
template <class TBase, bool AFloatValue>
class TLinkedDigitsControl
    : public TLinkedValueRangeControl<TBase, std::conditional_t<AFloatValue, double, uint32_t>> {
    using TInherited = TLinkedValueRangeControl<TBase, std::conditional_t<AFloatValue, double, uint32_t>>;

public:
    using TInherited::TInherited;
    void ApplySignalLinkRange() override {
        this->ApplyLinkRange([this](TIOSignalLink& ALink) {
            if (AFloatValue) SetNumberType(ntUnsignedInt);
            this->ApplyValueRange(ALink);
            const TDigitFit fit = FitSignalDigits(ALink.Width(), this->Radix(), AFloatValue);
            SetRadix(fit.Radix);
            SetDigits(fit.Digits);
            SetDigitsInGroup(fit.DigitsInGroup);
        });
    }
    void SetDigits(int Value) override {
        TBase::SetDigits(Value);
        this->Unlink();
    }
    void SetDigitsInGroup(int Value) override {
        TBase::SetDigitsInGroup(Value);
        this->Unlink();
    }
    void SetNumberType(TNumberType Value) override {
        TBase::SetNumberType(Value);
        this->Unlink();
    }
    void SetPrecision(int Value) override {
        TBase::SetPrecision(Value);
        this->Unlink();
    }
    void SetRadix(TRadix Value) override {
        TBase::SetRadix(Value);
        this->Unlink();
    }
};

class TInstrumentCheckBox : public TLinkedControl<TBaseDIOCheckBox> {
    Q_OBJECT
    Q_PROPERTY(TIOSignalLink* SignalLink READ SignalLink WRITE SetSignalLink)
public:
    using TLinkedControl::TLinkedControl;
};

class TInstrumentRadioButton : public TLinkedControl<TBaseDIORadioButton> {
    Q_OBJECT
    Q_PROPERTY(TIOSignalLink* SignalLink READ SignalLink WRITE SetSignalLink)
public:
    using TLinkedControl::TLinkedControl;
};

// One item per bit of the link's range, lowest bit first: "U1:LEDS[1]", "U1:LEDS[2]"...
class TInstrumentRadioGroup : public TLinkedControl<TBaseDIORadioGroup> {
    Q_OBJECT
    Q_PROPERTY(TIOSignalLink* SignalLink READ SignalLink WRITE SetSignalLink)
public:
    using TLinkedControl::TLinkedControl;
    void RebuildItems() override;

protected:
    void LinkAssigned() override { RebuildItems(); }
};

class TInstrumentEdit : public TLinkedControl<TBaseDIOEdit> {
    Q_OBJECT
    Q_PROPERTY(TIOSignalLink* SignalLink READ SignalLink WRITE SetSignalLink)
public:
    using TLinkedControl::TLinkedControl;
    void ApplySignalLinkRange() override;

protected:
    void NumberFormatChanged() override;
};

class TInstrumentGauge : public TLinkedMinMaxControl<TBaseDIOGauge> {
    Q_OBJECT
    Q_PROPERTY(TIOSignalLink* SignalLink READ SignalLink WRITE SetSignalLink)
public:
    using TLinkedMinMaxControl::TLinkedMinMaxControl;
};

class TInstrumentGraph : public TLinkedMinMaxControl<TBaseDIOGraph> {
    Q_OBJECT
    Q_PROPERTY(TIOSignalLink* SignalLink READ SignalLink WRITE SetSignalLink)
public:
    using TLinkedMinMaxControl::TLinkedMinMaxControl;
};

class TInstrumentProgressBar : public TLinkedMinMaxControl<TBaseDIOProgressBar> {
    Q_OBJECT
    Q_PROPERTY(TIOSignalLink* SignalLink READ SignalLink WRITE SetSignalLink)
public:
    using TLinkedMinMaxControl::TLinkedMinMaxControl;
};

class TInstrumentKnob : public TLinkedValueRangeControl<TBaseDIOKnob> {
    Q_OBJECT
    Q_PROPERTY(TIOSignalLink* SignalLink READ SignalLink WRITE SetSignalLink)
public:
    using TLinkedValueRangeControl::TLinkedValueRangeControl;
};

class TInstrumentTrackBar : public TLinkedValueRangeControl<TBaseDIOTrackBar> {
    Q_OBJECT
    Q_PROPERTY(TIOSignalLink* SignalLink READ SignalLink WRITE SetSignalLink)
public:
    using TLinkedValueRangeControl::TLinkedValueRangeControl;
};

class TInstrumentGlyphButton : public TLinkedControl<TBaseDIOGlyphButton> {
    Q_OBJECT
    Q_PROPERTY(TIOSignalLink* SignalLink READ SignalLink WRITE SetSignalLink)
public:
    using TLinkedControl::TLinkedControl;
};

// The glyph button under the name form files give an LED button.
class TInstrumentLEDButton : public TInstrumentGlyphButton {
    Q_OBJECT
public:
    using TInstrumentGlyphButton::TInstrumentGlyphButton;
};

class TInstrumentLEDDigits : public TLinkedDigitsControl<TBaseDIOLEDDigits, true> {
    Q_OBJECT
    Q_PROPERTY(TIOSignalLink* SignalLink READ SignalLink WRITE SetSignalLink)
public:
    using TLinkedDigitsControl::TLinkedDigitsControl;
};

class TInstrumentNumericPanel : public TLinkedDigitsControl<TBaseDIONumericPanel, true> {
    Q_OBJECT
    Q_PROPERTY(TIOSignalLink* SignalLink READ SignalLink WRITE SetSignalLink)
public:
    using TLinkedDigitsControl::TLinkedDigitsControl;
};

class TInstrumentLEDsPanel : public TLinkedDigitsControl<TBaseDIOLEDsPanel, false> {
    Q_OBJECT
    Q_PROPERTY(TIOSignalLink* SignalLink READ SignalLink WRITE SetSignalLink)
public:
    using TLinkedDigitsControl::TLinkedDigitsControl;
};

class TInstrumentMultiGraph;

// A signal of a multi-signal graph with a link of its own. The graph joins each link once,
// however many of its items use it, and the link pushes its value into the items.
class TInstrumentGraphSignal : public TBaseDIOGraphSignal {
    Q_OBJECT
    Q_PROPERTY(TIOSignalLink* SignalLink READ SignalLink WRITE SetSignalLink)
public:
    explicit TInstrumentGraphSignal(TInstrumentMultiGraph* AGraph);
    ~TInstrumentGraphSignal() override;
    TIOSignalLink* SignalLink() const { return FLink; }
    void SetSignalLink(TIOSignalLink* ALink);
    // "SignalName" of older forms goes to the legacy handler; false for other names.
    bool ReadStoredProperty(const QString& AName, const QVariant& AValue, QObject* AFormOwner);

private:
    friend class TInstrumentMultiGraph;
    TInstrumentMultiGraph* FGraph;
    TIOSignalLink* FLink = nullptr; // not owned; the graph clears it when the link goes
};

class TInstrumentMultiGraph : public TBaseDIOMultiGraph {
    Q_OBJECT
public:
    explicit TInstrumentMultiGraph(QWidget* Parent = nullptr);
    ~TInstrumentMultiGraph() override;
    // How many items use the link (0 for a link the graph has not joined).
    int LinkUseCount(const TIOSignalLink* ALink) const;

protected:
    std::unique_ptr<TBaseDIOGraphSignal> CreateGraphSignal() override;

private:
    friend class TInstrumentGraphSignal;
    void RetainLink(TIOSignalLink* ALink);
    void ReleaseLink(TIOSignalLink* ALink);
    void LinkFreed(QObject* ALink);

    QHash<const QObject*, int> FLinkCounts;
};

class TInstrumentBackground : public TBaseDIOBackground {
    Q_OBJECT
public:
    using TBaseDIOBackground::TBaseDIOBackground;
};

class TInstrumentButton : public TBaseDIOButton {
    Q_OBJECT
public:
    using TBaseDIOButton::TBaseDIOButton;
};

class TInstrumentCaption : public TBaseDIOCaption {
    Q_OBJECT
public:
    using TBaseDIOCaption::TBaseDIOCaption;
};

class TInstrumentLabel : public TBaseDIOLabel {
    Q_OBJECT
public:
    using TBaseDIOLabel::TBaseDIOLabel;
};

class TInstrumentPanel : public TBaseDIOPanel {
    Q_OBJECT
public:
    using TBaseDIOPanel::TBaseDIOPanel;
};

class TInstrumentScrollBar : public TBaseDIOScrollBar {
    Q_OBJECT
public:
    using TBaseDIOScrollBar::TBaseDIOScrollBar;
};

class TInstrumentShape : public TBaseDIOShape {
    Q_OBJECT
public:
    using TBaseDIOShape::TBaseDIOShape;
};

class TInstrumentSilkScreen : public TBaseDIOSilkScreen {
    Q_OBJECT
public:
    using TBaseDIOSilkScreen::TBaseDIOSilkScreen;
};

class TInstrumentTerminal : public TBaseDIOTerminal {
    Q_OBJECT
public:
    using TBaseDIOTerminal::TBaseDIOTerminal;
};

// The dark plate of a script form, filling its parent, without core name, JTAG address or
// title.
class TInstrumentBackgroundPanel : public TCustomInstrumentBackgroundPanel {
    Q_OBJECT
    Q_PROPERTY(int Style READ GetStyle WRITE SetStyleProperty)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(bool ShowTitle READ ShowTitle WRITE SetShowTitle)
    Q_PROPERTY(bool ShowJTAG READ ShowJTAG WRITE SetShowJTAG)
    Q_PROPERTY(bool ShowCoreName READ ShowCoreName WRITE SetShowCoreName)
public:
    explicit TInstrumentBackgroundPanel(QWidget* Parent = nullptr);
    int GetStyle() const { return Style(); }
    void SetStyleProperty(int AValue) { SetStyle(static_cast<TInstrumentPanelStyle>(AValue)); }

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* AWatched, QEvent* Event) override;

private:
    void FollowParent();
    QPointer<QWidget> FWatched;
};

// The link manager under its second name.
class TSignalInstrumentManagerWrapper : public TSignalLinkManager {
    Q_OBJECT
public:
    using TSignalLinkManager::TSignalLinkManager;
};

// What the script form designer registers: the palette page and its classes in order, the
// class registered without a palette icon, and the editors of links and link managers.
extern const char* const CInstrumentControlsPalettePage; // "Instrument Controls"
const QStringList& InstrumentControlsPaletteClasses();
const QStringList& InstrumentControlsNoIconClasses();
extern const char* const CSignalLinkPropertyEditor; // for properties of type TIOSignalLink
extern const char* const CSignalLinkManagerEditor;  // component editor of TSignalLinkManager

} // namespace DigitalIOControls
