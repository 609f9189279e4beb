/*
 * Publishes the settings of the instrument controls to scripts and form files, mostly as pairs of
 * small lambdas that turn a script value into a call on the live control and back. Enumerations
 * travel as ordinals and option sets as bits, so the name lists must keep the order of the C++
 * types. RegisterInstrumentSettings runs the group functions one after another and then adds the
 * label's own property. Sliders and radio groups also get a hook that marks them as loading while
 * a form file is read, and font colours go through a pair of hooks that pick the control by its
 * type.
 */
#include "rtl/scriptforms/XPInstrumentSettings.h"

#include <QPointer>
#include <QStringList>

#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentDigitPanels.h"
#include "rtl/controls/instruments/InstrumentGauges.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentLists.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/controls/instruments/InstrumentSliders.h"
#include "rtl/scriptforms/XPReg.h"
#include "rtl/scriptforms/XPRegProperties.h"
#include "rtl/util/RT_Colors.h"

using xp_reg::EnumProperty;
using xp_reg::SetProperty;

namespace {

// The place of a name is the ordinal the setters cast to TInstrumentSize, so isLarge, the third,
// stands for 2. Track bars and knobs share the list.
const QStringList cInstrumentSizes{u"isSmall"_qs, u"isMedium"_qs, u"isLarge"_qs};
// Shared by the LED panels and the radio group. The order has to follow TInstrumentCheckStyle, as
// both cast the ordinal straight to it: icsButton is 3 and icsWhite 14. A style inserted in the
// enumeration needs its name at the same place here.
const QStringList cCheckStyles{
    u"icsMixed"_qs,    u"icsRed"_qs,       u"icsGreen"_qs,      u"icsButton"_qs,  u"icsRectAmber"_qs,
    u"icsRectBlue"_qs, u"icsRectGreen"_qs, u"icsRectPurple"_qs, u"icsRectRed"_qs, u"icsRectYellow"_qs,
    u"icsAmber"_qs,    u"icsBlue"_qs,      u"icsPurple"_qs,     u"icsYellow"_qs,  u"icsWhite"_qs};

// Colours cross to the script side as 64-bit integers and are cast back to TColor for the setter.
// The lambdas capture the member pointers by value, so they stay usable after this function
// returns.
template <class W>
void ColorProperty(TClass Class, const char* Name, TColor (W::*Get)() const, void (W::*Set)(TColor)) {
    PublishProperty<W, int64_t>(
        Class, QString::fromLatin1(Name), u"TColor"_qs, [Get](W* w) { return int64_t((w->*Get)()); },
        [Set](W* w, int64_t v) { (w->*Set)(static_cast<TColor>(v)); });
}

// For controls with an AutoSize getter and a SetAutoSize setter. The track bar keeps AutoSize as a
// plain field and publishes it separately.
template <class W> void AutoSizeProperty(TClass Class) {
    PublishProperty<W, bool>(
        Class, u"AutoSize"_qs, u"Boolean"_qs, [](W* w) { return w->AutoSize(); },
        [](W* w, bool v) { w->SetAutoSize(v); });
}

// A control whose setters act otherwise while read from a form file holds its Loading flag
// for the whole of its reading, as the file's order of properties is not the order of their
// effects (a horizontal track bar's size is written before Horizontal).
template <class W> void ReadingSetsLoading(TClass Class, void (*AfterReading)(W*) = nullptr) {
    // The reference matters: the hook has to land in the registered class info, not in a copy.
    // There is one Reading slot, so a second call for the same class replaces the first hook.
    TComponentClassInfo& info = RegisterComponentClass(Class);
    info.Reading = [AfterReading](QObject* o, bool reading) {
        auto* w = dynamic_cast<W*>(o);
        if (!w) return;
        w->Loading = reading;
        // Loading is already false here, so whatever AfterReading sets off runs as it would in
        // normal use, with all the properties of the file in place.
        if (!reading && AfterReading) AfterReading(w);
    };
}

void RegisterSliderSettings() {
    using TSlider = TCustomInstrumentSlider;
    const TClass slider = &TCustomInstrumentSlider_Class;
    PublishProperty<TSlider, double>(
        slider, u"Increment"_qs, u"Double"_qs, [](TSlider* s) { return s->Increment(); },
        [](TSlider* s, double v) { s->SetIncrement(v); });
    PublishProperty<TSlider, bool>(
        slider, u"ScaleVisible"_qs, u"Boolean"_qs, [](TSlider* s) { return s->ScaleVisible(); },
        [](TSlider* s, bool v) { s->SetScaleVisible(v); });
    EnumProperty<TSlider>(
        slider, "ShowToolTip", "TPositionToolTip",
        {u"ptNone"_qs, u"ptTop"_qs, u"ptLeft"_qs, u"ptBottom"_qs, u"ptRight"_qs},
        [](TSlider* s) { return int(s->ShowToolTip); },
        [](TSlider* s, int v) { s->ShowToolTip = TPositionToolTip(v); });
    ReadingSetsLoading<TSlider>(slider);

    using TTrack = TCustomInstrumentTrackBar;
    const TClass track = &TCustomInstrumentTrackBar_Class;
    EnumProperty<TTrack>(
        track, "HandleSize", "TInstrumentSize", cInstrumentSizes,
        [](TTrack* t) { return int(t->HandleSize()); },
        [](TTrack* t, int v) { t->SetHandleSize(TInstrumentSize(v)); });
    PublishProperty<TTrack, bool>(
        track, u"AutoSize"_qs, u"Boolean"_qs, [](TTrack* t) { return t->AutoSize; },
        [](TTrack* t, bool v) {
            // AutoSize is a plain field, so storing it resizes nothing; AdjustSize has to follow,
            // once the new value is in place.
            t->AutoSize = v;
            t->AdjustSize();
        });

    using TKnob = TCustomInstrumentKnob;
    const TClass knob = &TCustomInstrumentKnob_Class;
    EnumProperty<TKnob>(
        knob, "KnobColor", "TInstrumentKnobColor",
        {u"ikcBlack"_qs, u"ikcBlue"_qs, u"ikcGreen"_qs, u"ikcRed"_qs, u"ikcYellow"_qs},
        [](TKnob* k) { return int(k->KnobColor()); },
        [](TKnob* k, int v) { k->SetKnobColor(TInstrumentKnobColor(v)); });
    EnumProperty<TKnob>(
        knob, "Style", "TInstrumentKnobStyle",
        {u"iksStandard"_qs, u"iksX50B"_qs, u"iksX80A"_qs, u"iksX80B"_qs},
        [](TKnob* k) { return int(k->Style()); },
        [](TKnob* k, int v) { k->SetStyle(TInstrumentKnobStyle(v)); });
    // The script name differs from the C++ one: KnobSize reads and writes the knob's HandleSize.
    EnumProperty<TKnob>(
        knob, "KnobSize", "TInstrumentSize", cInstrumentSizes, [](TKnob* k) { return int(k->HandleSize()); },
        [](TKnob* k, int v) { k->SetHandleSize(TInstrumentSize(v)); });
    PublishProperty<TKnob, int32_t>(
        knob, u"Sensitivity"_qs, u"Integer"_qs, [](TKnob* k) { return int32_t(k->Sensitivity); },
        [](TKnob* k, int32_t v) { k->Sensitivity = v; });
    PublishProperty<TKnob, int32_t>(
        knob, u"TickStartRadius"_qs, u"Integer"_qs, [](TKnob* k) { return int32_t(k->TickStartRadius()); },
        [](TKnob* k, int32_t v) { k->SetTickStartRadius(v); });
    PublishProperty<TKnob, int32_t>(
        knob, u"SideLength"_qs, u"Integer"_qs, [](TKnob* k) { return int32_t(k->SideLength()); },
        [](TKnob* k, int32_t v) {
            // The smallest side length taken is 1. Zero or a negative number raises an error
            // before the setter is reached, so the knob keeps its former length.
            if (v < 1) throw EScriptError(QStringLiteral("Invalid side length %1").arg(v));
            k->SetSideLength(v);
        });
}

void RegisterGaugeSettings() {
    using TGauge = TCustomInstrumentGauge;
    const TClass gauge = &TCustomInstrumentGauge_Class;
    // The enumeration is registered first, then the set type that names it, then the property that
    // uses the set.
    RegisterEnumType(u"TGaugeOption"_qs, {u"goClockwise"_qs, u"goInnerScale"_qs});
    RegisterSetType(u"TGaugeOptions"_qs, u"TGaugeOption"_qs);
    // goInnerScale is the last name in the list above. An option added after it has to be passed
    // here in its place, as well as being added to the list.
    SetProperty<TGauge>(
        gauge, "Options", "TGaugeOptions", "gauge", goInnerScale,
        [](TGauge* g) { return g->Options().Bits(); },
        [](TGauge* g, uint64_t bits) { g->SetOptions(TGaugeOptions::FromBits(bits)); });
    EnumProperty<TGauge>(
        gauge, "DrawMode", "TGaugeDrawMode", {u"gdmPartial"_qs, u"gdmHighlighted"_qs, u"gdmFull"_qs},
        [](TGauge* g) { return int(g->DrawMode()); },
        [](TGauge* g, int v) { g->SetDrawMode(TGaugeDrawMode(v)); });
    ColorProperty<TGauge>(gauge, "InactiveColor", &TGauge::InactiveColor, &TGauge::SetInactiveColor);
    AutoSizeProperty<TGauge>(gauge);
    // The needle's options, which its binding publishes as a number, read from a form file as
    // the set it writes.
    RegisterEnumType(u"TGaugeNeedleOption"_qs, {u"gnoMarkCenter"_qs, u"gnoCenterInView"_qs});
    RegisterSetType(u"TGaugeNeedleOptions"_qs, u"TGaugeNeedleOption"_qs);
}

void RegisterDigitPanelSettings() {
    using TPanel = TCustomInstrumentDigitsPanel;
    const TClass panel = &TCustomInstrumentDigitsPanel_Class;
    // TLeftRight has just two names, so a script cannot choose centring. The cast works because
    // taLeftJustify and taRightJustify are the first two values of TAlignment, 0 and 1.
    EnumProperty<TPanel>(
        panel, "Alignment", "TLeftRight", {u"taLeftJustify"_qs, u"taRightJustify"_qs},
        [](TPanel* p) { return int(p->Alignment()); },
        [](TPanel* p, int v) { p->SetAlignment(TAlignment(v)); });
    RegisterEnumType(u"TDigitsPanelOption"_qs,
                     {u"dpoDrawSeparator"_qs, u"dpoGroupDigits"_qs, u"dpoLeadingZeros"_qs});
    RegisterSetType(u"TDigitsPanelOptions"_qs, u"TDigitsPanelOption"_qs);
    // As with the gauge, the last option of the list is passed along, here dpoLeadingZeros, and
    // has to follow when the list grows.
    SetProperty<TPanel>(
        panel, "Options", "TDigitsPanelOptions", "digits panel", dpoLeadingZeros,
        [](TPanel* p) { return p->Options().Bits(); },
        [](TPanel* p, uint64_t bits) { p->SetOptions(TDigitsPanelOptions::FromBits(bits)); });
    AutoSizeProperty<TPanel>(panel);
    using TBackground = TCustomInstrumentDigitsPanelWithBackground;
    PublishProperty<TBackground, bool>(
        &TCustomInstrumentDigitsPanelWithBackground_Class, u"CreamBackground"_qs, u"Boolean"_qs,
        [](TBackground* p) { return p->CreamBackground(); },
        [](TBackground* p, bool v) { p->SetCreamBackground(v); });
    using TLeds = TCustomInstrumentLEDsPanel;
    EnumProperty<TLeds>(
        &TCustomInstrumentLEDsPanel_Class, "Style", "TInstrumentCheckStyle", cCheckStyles,
        [](TLeds* p) { return int(p->Style()); },
        [](TLeds* p, int v) { p->SetStyle(TInstrumentCheckStyle(v)); });
    // The number format of the panels that show a number rather than a bit mask.
    for (const TClass number : {&TCustomInstrumentNumericPanel_Class, &TCustomInstrumentLEDDigits_Class}) {
        // ntUnsignedInt .. ntFloat of TNumberTypeEx, with their ordinals there.
        EnumProperty<TPanel>(
            number, "NumberType", "TNumberTypeEx",
            {u"ntNone"_qs, u"ntUnsignedInt"_qs, u"ntSignedInt"_qs, u"ntFloat"_qs},
            [](TPanel* p) { return int(p->NumberType()); },
            [](TPanel* p, int v) {
                // ntNone is in the list only to keep the ordinals right: with it at 0,
                // ntUnsignedInt is 1 and ntFloat 3. As a value it is refused, and the panel keeps
                // the type it had.
                if (v == ntNone)
                    throw EScriptError(QStringLiteral("A digits panel shows no number of type ntNone"));
                p->SetNumberType(TNumberType(v));
            });
        PublishProperty<TPanel, int32_t>(
            number, u"Precision"_qs, u"TPrecision"_qs, [](TPanel* p) { return int32_t(p->Precision()); },
            [](TPanel* p, int32_t v) {
                // Both ends are allowed: 0 and 15 pass, while -1 and 16 raise an error and leave
                // the precision as it was.
                if (v < 0 || v > 15) throw EScriptError(QStringLiteral("Invalid precision %1").arg(v));
                p->SetPrecision(v);
            });
    }
    using TNumeric = TCustomInstrumentNumericPanel;
    PublishProperty<TNumeric, QString>(
        &TCustomInstrumentNumericPanel_Class, u"GroupSeparator"_qs, u"Char"_qs,
        [](TNumeric* p) { return QString(p->GroupSeparator); },
        [](TNumeric* p, QString v) {
            // The check makes v[0] below valid, as an empty text is refused too. Size counts
            // UTF-16 units, so a character that needs a surrogate pair has size 2 and is refused
            // as well.
            if (v.size() != 1)
                throw EScriptError(QStringLiteral("A group separator is one character, not '%1'").arg(v));
            p->GroupSeparator = v[0];
            // GroupSeparator is a plain field and does not repaint by itself.
            p->update();
        });
    using TDigits = TCustomInstrumentLEDDigits;
    const TClass digits = &TCustomInstrumentLEDDigits_Class;
    EnumProperty<TDigits>(
        digits, "ColorScheme", "TLEDColorScheme",
        {u"lcsCustom"_qs, u"lcsRed"_qs, u"lcsGreen"_qs, u"lcsOrange"_qs, u"lcsBlack"_qs, u"lcsBlue"_qs,
         u"lcsPurple"_qs, u"lcsYellow"_qs, u"lcsWhite"_qs},
        [](TDigits* d) { return int(d->ColorScheme()); },
        [](TDigits* d, int v) { d->SetColorScheme(TLEDColorScheme(v)); });
    ColorProperty<TDigits>(digits, "ActiveColor", &TDigits::ActiveColor, &TDigits::SetActiveColor);
    ColorProperty<TDigits>(digits, "InactiveColor", &TDigits::InactiveColor, &TDigits::SetInactiveColor);
}

void RegisterRadioGroupSettings() {
    using TGroup = TCustomInstrumentRadioGroup;
    // This class is looked up by its name, whereas the other groups use the class objects
    // directly.
    const TClass group = InstrumentControlClass(u"TInstrumentRadioGroup"_qs);
    EnumProperty<TGroup>(
        group, "GlyphStyle", "TInstrumentCheckStyle", cCheckStyles,
        [](TGroup* g) { return int(g->GlyphStyle()); },
        [](TGroup* g, int v) { g->SetGlyphStyle(TInstrumentCheckStyle(v)); });
    PublishProperty<TGroup, int32_t>(
        group, u"ItemIndex"_qs, u"Integer"_qs, [](TGroup* g) { return int32_t(g->ItemIndex()); },
        [](TGroup* g, int32_t v) { g->SetItemIndex(v); });
    PublishObjectProperty(group, u"Items"_qs, u"TStrings"_qs, [](TComponentAdapter& a) {
        // A script may hold the strings object longer than the group lives. The QPointer turns
        // null when the group is destroyed; from then on reading gives an empty list and writing
        // does nothing.
        QPointer<QObject> object = a.Object();
        auto items = [object] { return dynamic_cast<TGroup*>(object.data()); };
        return std::make_unique<TScriptStrings>(
            [items] { return items() ? items()->Items() : QStringList(); },
            [items](const QStringList& lines) {
                // The list goes in whole: the lines passed replace all the items through SetItems.
                if (items()) items()->SetItems(lines);
            });
    });
    // A form file writes ItemIndex before Items: the index is kept until the group is read whole.
    ReadingSetsLoading<TGroup>(group, [](TGroup* g) { g->Loaded(); });
}

// The instruments paint their texts in a colour of their own (a label's follows its panel's
// display style, a glyph button's its LED style): a font colour a form file or a script gives
// is theirs, and reading the font answers what they paint in.
void RegisterFontColors() {
    // The first hook sets a colour and tells whether the widget was one of these instruments; the
    // second reads it. A new instrument with its own font colour needs a branch in both. The glyph
    // button is tested before TCustomInstrumentButton, so that a control which is both has its
    // caption colour set.
    AddFontColorHooks({[](QWidget* w, int64_t given) {
                           // A system colour is resolved here, so clWindowText is stored as the
                           // RGB value it has at this moment, and reading the font later gives
                           // that value rather than the constant.
                           const TColor c = ColorToRGB(static_cast<TColor>(given));
                           if (auto* b = dynamic_cast<TCustomInstrumentGlyphButton*>(w))
                               b->SetCaptionFontColor(c);
                           else if (auto* b = dynamic_cast<TCustomInstrumentButton*>(w))
                               b->SetFontColor(c);
                           else if (auto* k = dynamic_cast<TCustomInstrumentCheckBox*>(w))
                               k->SetFontColor(c);
                           else if (auto* l = dynamic_cast<TCustomInstrumentLabel*>(w))
                               l->SetFontColor(c);
                           else if (auto* g = dynamic_cast<TCustomInstrumentGauge*>(w))
                               g->SetFontColor(c);
                           else if (auto* s = dynamic_cast<TCustomInstrumentSlider*>(w))
                               s->FontColor = c;
                           else if (auto* n = dynamic_cast<TCustomInstrumentNumericPanel*>(w))
                               n->FontColor = c;
                           else if (auto* b = dynamic_cast<TCustomInstrumentListBox*>(w))
                               b->FontColor = c;
                           else
                               return false;
                           // Reached only when a branch matched. Some branches write a plain
                           // FontColor field, which schedules no repaint, so it is asked for here
                           // for all of them.
                           w->update();
                           return true;
                       },
                       [](const QWidget* w) -> std::optional<int64_t> {
                           if (auto* b = dynamic_cast<const TCustomInstrumentButton*>(w))
                               return b->FontColor();
                           if (auto* k = dynamic_cast<const TCustomInstrumentCheckBox*>(w))
                               return k->FontColor();
                           if (auto* l = dynamic_cast<const TCustomInstrumentLabel*>(w))
                               return l->FontColor();
                           if (auto* g = dynamic_cast<const TCustomInstrumentGauge*>(w))
                               return g->FontColor();
                           if (auto* s = dynamic_cast<const TCustomInstrumentSlider*>(w)) return s->FontColor;
                           if (auto* n = dynamic_cast<const TCustomInstrumentNumericPanel*>(w))
                               return n->FontColor;
                           if (auto* b = dynamic_cast<const TCustomInstrumentListBox*>(w))
                               return b->FontColor;
                           // No value means the widget has no colour of its own here, the
                           // counterpart of false from the setting hook.
                           return std::nullopt;
                       }});
}

} // namespace

void RegisterInstrumentSettings() {
    RegisterFontColors();
    RegisterSliderSettings();
    RegisterGaugeSettings();
    RegisterDigitPanelSettings();
    RegisterRadioGroupSettings();
    using TLabel = TCustomInstrumentLabel;
    PublishProperty<TLabel, bool>(
        &TCustomInstrumentLabel_Class, u"ShowAccelChar"_qs, u"Boolean"_qs,
        [](TLabel* l) { return l->ShowAccelChar; },
        [](TLabel* l, bool v) {
            // The field alone changes nothing on screen. The switch decides whether an ampersand
            // is a mark or a drawn character: '&File' shows four characters with it on and five
            // with it off. So the bounds are adjusted first, then the label is repainted, and the
            // parent's background panel is updated last, when the label has its new size.
            l->ShowAccelChar = v;
            l->AdjustBounds();
            l->update();
            UpdateParentBackgroundPanel(l);
        });
}
