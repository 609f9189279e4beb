// The binding units of the instrument widget units other than the sliders and the shared
// types: each publishes its unit's classes (the leaf controls forms hold, the abstract
// bases and helper classes scripts meet as property values), its event types, the
// members of its enumerations and option sets, its default-value constants and the
// methods of its controls that scripts call. The units are alike, so they are one table.
#include <algorithm>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPPanels.h"
#include <QPointer>

#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentComms.h"
#include "rtl/controls/instruments/InstrumentDigitPanels.h"
#include "rtl/controls/instruments/InstrumentExtControls.h"
#include "rtl/controls/instruments/InstrumentGauges.h"
#include "rtl/controls/instruments/InstrumentGraphs.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentLists.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/controls/instruments/InstrumentProgress.h"
#include "rtl/controls/instruments/InstrumentSliders.h"
#include "rtl/script/DCComponents.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptBitmap.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPGradientItems.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

namespace {

// Classes no form file names: no factory, known to scripts by name only.
const TMetaClass TInstrumentTicks_Class("TInstrumentTicks", &TPersistent_Class);
// The second argument names the parent class, so the Int and Float kinds count as
// TInstrumentTicks. The parent is declared first, as objects of one file are constructed in the
// order they stand. Members that both kinds share are bound on the parent, and Step on each kind
// in its own number type.
const TMetaClass TInstrumentTicksInt_Class("TInstrumentTicksInt", &TInstrumentTicks_Class);
const TMetaClass TInstrumentTicksFloat_Class("TInstrumentTicksFloat", &TInstrumentTicks_Class);
const TMetaClass TInstrumentNumbers_Class("TInstrumentNumbers", &TPersistent_Class);
// The numbers repeat the pattern of the ticks: Gap and Visible belong to the parent class, Step to
// the two kinds.
const TMetaClass TInstrumentNumbersInt_Class("TInstrumentNumbersInt", &TInstrumentNumbers_Class);
const TMetaClass TInstrumentNumbersFloat_Class("TInstrumentNumbersFloat", &TInstrumentNumbers_Class);
const TMetaClass TGaugeNeedle_Class("TGaugeNeedle", &TPersistent_Class);
const TMetaClass TGraphGrid_Class("TGraphGrid", &TPersistent_Class);
const TMetaClass TGraphPolling_Class("TGraphPolling", &TPersistent_Class);
const TMetaClass TGraphThreshold_Class("TGraphThreshold", &TPersistent_Class);
// The pens and brush of a graph's grid, thresholds and signals.
const TMetaClass TGraphGridPen_Class("TGraphGridPen", &TPersistent_Class);
const TMetaClass TGraphThresholdPen_Class("TGraphThresholdPen", &TPersistent_Class);
const TMetaClass TGraphSignalPen_Class("TGraphSignalPen", &TPersistent_Class);
// Low and high signals share this pen class, while the normal signal has TGraphSignalPen. The
// members bound on both are the same; only the class a script sees differs.
const TMetaClass TGraphSignalLowHighPen_Class("TGraphSignalLowHighPen", &TPersistent_Class);
const TMetaClass TGraphSignalBrush_Class("TGraphSignalBrush", &TPersistent_Class);
// The pen and brush of an instrument shape.
const TMetaClass TShapePen_Class("TShapePen", &TPersistent_Class);
const TMetaClass TShapeBrush_Class("TShapeBrush", &TPersistent_Class);
const TMetaClass TGraphSignal_Class("TGraphSignal", &TPersistent_Class);
const TMetaClass TGraphSignals_Class("TGraphSignals", &TPersistent_Class);
const TMetaClass TDigitsPanelMetrics_Class("TDigitsPanelMetrics", &TPersistent_Class);
// Derived from the plain metrics, so that the cell spacing bound there serves the LED digits too
// and only the segment geometry has to be added on this class.
const TMetaClass TLEDDigitsMetrics_Class("TLEDDigitsMetrics", &TDigitsPanelMetrics_Class);
const TMetaClass TProgressBarMetrics_Class("TProgressBarMetrics", &TPersistent_Class);

// A Char argument: the first character of the script's text (a one-character string or
// the character itself); an empty text is refused.
QChar CharOf(const QString& AText) {
    // The check must come before front(), which is undefined on an empty QString. Longer text is
    // no error: "AB" yields A and the rest is ignored.
    if (AText.isEmpty()) throw EScriptError(QStringLiteral("A character is expected"));
    return AText.front();
}

// The live string list behind a script's TStrings argument.
TScriptStrings& StringsOf(const TScriptValue& AValue) {
    // A dynamic_cast of a null pointer gives null, so nil and an object of another kind end in the
    // same error. The reference points into the script's object and is meant for use within the
    // call only.
    auto* strings = dynamic_cast<TScriptStrings*>(VariantToObject(AValue.Deref()));
    if (!strings) throw EScriptError(QStringLiteral("A string list is expected"));
    return *strings;
}

// Declared ahead because the constructors of scale settings and control parts need it, while its
// body stands further down beside the panel style checks.
QWidget* WidgetOf(const TScriptValue& AValue);

// The terminal: what the terminal driver feeds it, its lines, and the typed-key hand-over.
void BindTerminalMethods() {
    using TTerminal = TCustomInstrumentTerminal;
    const TClass terminal = &TCustomInstrumentTerminal_Class;
    // The script's Char arrives as text and is cut to one character by CharOf before the control
    // is called, so an empty text raises an error and the terminal sees nothing of it. PutChar
    // below does the same.
    BindControlMethod<TTerminal>(
        terminal, "DoTransmitChar", +[](TTerminal* t, QString c) { t->CallDoTransmitChar(CharOf(c)); });
    BindControlMethod<TTerminal>(
        terminal, "PutChar",
        +[](TTerminal* t, QString c, bool transmit) { t->PutChar(CharOf(c), transmit); });
    BindControlMethod<TTerminal>(
        terminal, "PutString",
        +[](TTerminal* t, QString text, bool transmit) { t->PutString(text, transmit); });
    BindControlMethod<TTerminal>(
        terminal, "Clear", +[](TTerminal* t) { t->Clear(); });
    // Nothing is returned: the lines replace the contents of a list the script has made beforehand
    // and passes in. Nil is refused by StringsOf, as there would be no list to fill.
    BindControlMethod<TTerminal>(
        terminal, "GetLines",
        +[](TTerminal* t, TScriptValue strings) { StringsOf(strings).Set(t->GetLines()); });
}

// The label's text drawn into a script's canvas, in a rectangle record object.
void BindLabelMethods() {
    BindControlMethod<TCustomInstrumentLabel>(
        &TCustomInstrumentLabel_Class, "DoPaint",
        +[](TCustomInstrumentLabel* l, TScriptValue canvas, TScriptValue rect) {
            // Deref comes first because the argument may be a reference to a script variable
            // instead of the record value itself. VariantToRect then gives nullptr for nil and
            // raises an error for a record of another type.
            const TRectRecord* r = VariantToRect(rect.Deref());
            // A nil rectangle leaves before the canvas is looked at, so the call does nothing and
            // raises no error.
            if (!r) return;
            // The edges are copied as they are, without the shift by one that ToQRect makes,
            // because a TRect is filled here and not a QRect.
            const TRect area{r->Left, r->Top, r->Right, r->Bottom};
            PaintOnScriptCanvas(canvas, [&](QPainter& p) { l->DoPaint(p, area); });
        });
}

// The range setters of the gauge, the graphs and the progress bar.
template <class W> void BindRangeSetters(TClass cls) {
    // The plus sign turns the lambda, which captures nothing, into the plain function pointer that
    // BindControlMethod takes. W needs no common base with the other users of this template; it
    // only has to offer SetMin and SetMax that accept a double.
    BindControlMethod<W>(
        cls, "SetMin", +[](W* w, double v) { w->SetMin(v); });
    BindControlMethod<W>(
        cls, "SetMax", +[](W* w, double v) { w->SetMax(v); });
}

// The owner is the widget that would repaint on a change; a script's own gradient has none.
TScriptValue NewGradient(TScriptValue) {
    // The new object is handed over as a unique_ptr, so the returned script value owns it. The
    // parameter has no name because the owner is accepted for the sake of the signature and then
    // ignored; nil or any other value does as well.
    return OwnedObjectToVariant(std::make_unique<TScriptGradient>());
}

void BindGradientItems();
void BindScaleSettings();

void BindClassesMethods() {
    // The scale settings and the gradient items are separate groups of this unit.
    // BindGradientItems also registers the gradient classes, so they are known before Create and
    // the methods are added to them below.
    BindScaleSettings();
    BindGradientItems();
    RegisterMethodEx(&TXPGradient_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&NewGradient)));
    const TClass cls = &TXPGradient_Class;
    // Free does nothing on purpose: the script value owns the gradient, and deleting it here would
    // leave that value pointing to a dead object. It is bound so that scripts written with a
    // Create and Free pair run.
    BindMemberMethod(
        cls, "Free", "gradient", +[](TScriptGradient&) {});
    // The script's position goes through GradientPercentOf before it reaches the gradient.
    // RemoveColorStop and FindColorStopIndex use the same conversion, so a position given to one
    // of them means the same stop as it did on insertion.
    BindMemberMethod(
        cls, "InsertColorStop", "gradient", +[](TScriptGradient& g, int32_t position, TColor color) {
            g.Gradient().InsertColorStop(GradientPercentOf(position), color);
        });
    BindMemberMethod(
        cls, "RemoveColorStop", "gradient",
        +[](TScriptGradient& g, int32_t position) { g.Gradient().RemoveColorStop(GradientPercentOf(position)); });
    BindMemberMethod(
        cls, "SortColorStops", "gradient", +[](TScriptGradient& g) { g.Gradient().SortColorStops(); });
    BindMemberMethod(
        cls, "FindColorStopIndex", "gradient", +[](TScriptGradient& g, int32_t position) {
            return int32_t(g.Gradient().FindColorStopIndex(GradientPercentOf(position)));
        });
    // Copies the stops of another gradient, a script's own or a control's.
    BindMemberMethod(
        cls, "Assign", "gradient",
        +[](TScriptGradient& g, TScriptValue source) { AssignGradient(g.Gradient(), source); });
    BindMemberMethod(
        cls, "Clear", "gradient", +[](TScriptGradient& g) { g.Gradient().Clear(); });
    BindMemberMethod(
        cls, "Delete", "gradient", +[](TScriptGradient& g, int32_t index) { g.Gradient().Delete(index); });
    // No setter is given, so scripts change the number of stops through the methods only. The cast
    // brings the C++ count to the Integer that scripts use.
    BindMemberProperty<TScriptGradient, int32_t>(
        cls, "Count", "Integer", "gradient", +[](TScriptGradient& g) { return int32_t(g.Gradient().Count()); },
        nullptr);
}

// For the adapters that receive the bare script object. Methods bound with BindMemberMethod get
// their gradient already cast, but the indexed property and Add below are registered with raw
// adapters and have to do that step themselves.
TScriptGradient& GradientOf(TScriptable* ASelf) {
    return SelfAs<TScriptGradient>(ASelf, "gradient");
}

// The stops as the collection's items: Items[i], Add (a black stop at 0 appended, as a
// collection adds an item) and each stop's Changed and Assign.
void BindGradientItems() {
    // Must run before the members below are registered, as they are attached to these classes.
    RegisterGradientClasses();
    // The 1 is the number of indexes and true makes this the default property, so a script may
    // leave out the name and index the gradient directly. The empty braces stand for the setter:
    // an item cannot be replaced as a whole, only changed through its own Assign.
    RegisterPropertyEx(
        &TXPGradient_Class, QStringLiteral("Items"), 1, true,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            const TScriptGradient& g = GradientOf(self);
            const int32_t index = TScriptType<int32_t>::FromValue(args[0]);
            // Valid indexes run from 0 to Count - 1: with three stops 0, 1 and 2 pass and 3 is
            // refused, and an empty gradient refuses every index. The check stands before the face
            // is made, so a script never gets an item for a stop that was not there.
            if (index < 0 || index >= g.Gradient().Count())
                throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(index));
            // Every read makes a new script object for the stop, owned by the value returned. Two
            // reads of one index therefore give two objects that stand for the same stop.
            return OwnedObjectToVariant(std::make_unique<TScriptGradientStop>(g.Source(), index));
        },
        {}, QStringLiteral("TXPGradientColorStop"));
    RegisterMethodAs(
        &TXPGradient_Class, u"Add"_qs,
        TScriptSignature{{}, u"TXPGradientColorStop"_qs, mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
                             ScriptMarshalDetail::CheckCount(args, 0);
                             const TScriptGradient& g = GradientOf(self);
                             // The stop is added first and its index taken from the new count: a
                             // gradient of two stops has three afterwards, and the item returned
                             // stands for index 2.
                             g.Gradient().Add(0, clBlack);
                             return OwnedObjectToVariant(
                                 std::make_unique<TScriptGradientStop>(g.Source(), g.Gradient().Count() - 1));
                         }});
    using TStop = TScriptGradientStop;
    BindMemberMethod(
        &TXPGradientItem_Class, "Changed", "colour stop", +[](TStop& s) { s.Gradient().StopChanged(); });
    // Position from another item, and Color between colour stops; the stop then changed.
    BindMemberMethod(
        &TXPGradientItem_Class, "Assign", "colour stop", +[](TStop& s, TScriptValue source) {
            // A nil source or an object that is no stop makes the cast give null and is refused
            // before anything in the target changes.
            auto* given = dynamic_cast<TStop*>(VariantToObject(source.Deref()));
            if (!given) throw EScriptError(QStringLiteral("A TXPGradientColorStop is expected"));
            // The stop is copied out before the first write. Source and target may be stops of one
            // gradient, and with a copy the writes below cannot alter the values still to be read.
            const TXPGradientColorStop from = given->Gradient().Stop(given->Index());
            TXPGradient& g = s.Gradient();
            g.SetStopPosition(s.Index(), from.Position);
            g.SetStopColor(s.Index(), from.Color);
            // Called last, when position and colour are both in place, so whoever reacts to the
            // change sees the finished stop and not one with the new position and the old colour.
            g.StopChanged();
        });
}

// The scale settings of a gauge or slider, by the property that holds them.
enum class TScaleSetting { LargeTicks, MediumTicks, SmallTicks, Numbers };

// Finds the live tick set of a control by the property it belongs to. Gauges and sliders are tried
// in turn, and the generic lambda lets one switch serve both, because it needs only the same
// accessor names in the two classes. A null control fails both casts and gives nullptr.
TInstrumentTicks* TicksOf(QWidget* AControl, TScaleSetting AWhich) {
    auto pick = [AWhich](auto& c) -> TInstrumentTicks* {
        switch (AWhich) {
        case TScaleSetting::LargeTicks:
            return &c.LargeTicks();
        case TScaleSetting::MediumTicks:
            return &c.MediumTicks();
        case TScaleSetting::SmallTicks:
            return &c.SmallTicks();
        // Numbers are no ticks, so this case leaves the switch and gives nullptr. It is listed to
        // keep the switch complete over the enumeration.
        case TScaleSetting::Numbers:
            break;
        }
        return nullptr;
    };
    if (auto* g = dynamic_cast<TCustomInstrumentGauge*>(AControl)) return pick(*g);
    if (auto* s = dynamic_cast<TCustomInstrumentSlider*>(AControl)) return pick(*s);
    return nullptr;
}

// The second parameter is unused, but it keeps the signature equal to that of TicksOf. Both then
// fit the TFind pointer type of the face template, which passes its setting in either case.
TInstrumentNumbers* NumbersOf(QWidget* AControl, TScaleSetting) {
    if (auto* g = dynamic_cast<TCustomInstrumentGauge*>(AControl)) return &g->Numbers();
    if (auto* s = dynamic_cast<TCustomInstrumentSlider*>(AControl)) return &s->Numbers();
    return nullptr;
}

// Tick marks or scale numbers as scripts hold them: a control's own (its property), or a
// set a script made with Create for a control; the control copies a set assigned to it.
template <class TSetting> class TScriptScaleSetting final : public TScriptable {
public:
    using TFind = TSetting* (*)(QWidget*, TScaleSetting);
    // Stores how to find the setting instead of a pointer to it. The lookup is repeated on each
    // access, so the face never keeps an address inside a control that may be destroyed meanwhile.
    TScriptScaleSetting(QWidget* AControl, TFind AFind, TScaleSetting AWhich)
        : FControl(AControl)
        , FFind(AFind)
        , FWhich(AWhich) {}
    // A set made for AOwner, which it resizes and repaints: it answers while the owner lives.
    TScriptScaleSetting(QWidget* AOwner, std::unique_ptr<TSetting> AMade)
        : FControl(AOwner)
        , FMade(std::move(AMade)) {}
    // Declared here and defined below once for ticks and once for numbers, because each family has
    // its own set of script classes.
    TClass ScriptClass() const override;
    // The accessor for reads and writes: it raises an error where Find gives nullptr. Code that
    // must not fail, such as ScriptClass, uses Find instead.
    TSetting& Setting() {
        TSetting* s = Find();
        if (!s) throw EScriptError(QStringLiteral("The control is gone"));
        return *s;
    }
    TSetting* Find() const {
        // The control is tested before a made set is handed out. That set was constructed with the
        // control as its owner and calls it on changes, so it must not be touched once the control
        // is gone, although FMade still holds it.
        if (!FControl) return nullptr;
        // FMade tells the two kinds of face apart. FFind is null for a made set, but it is reached
        // only when FMade is empty, and then the first constructor has filled it.
        return FMade ? FMade.get() : FFind(FControl.data(), FWhich);
    }

private:
    // A QPointer turns null by itself when the widget is destroyed, which is what makes the test
    // in Find reliable.
    QPointer<QWidget> FControl;
    TFind FFind = nullptr;
    // Has a meaning only together with FFind; a set made by a script leaves it at its default and
    // does not read it.
    TScaleSetting FWhich = TScaleSetting::LargeTicks;
    std::unique_ptr<TSetting> FMade;
};
using TScriptTicks = TScriptScaleSetting<TInstrumentTicks>;
using TScriptNumbers = TScriptScaleSetting<TInstrumentNumbers>;

// The class is decided from the live object, so a tick property declared by one type name still
// reports Float or Int as it really is. Once the control is gone Find gives nullptr, both casts
// fail and the common class is reported without an error.
template <> TClass TScriptTicks::ScriptClass() const {
    const TInstrumentTicks* t = Find();
    if (dynamic_cast<const TInstrumentTicksFloat*>(t)) return &TInstrumentTicksFloat_Class;
    if (dynamic_cast<const TInstrumentTicksInt*>(t)) return &TInstrumentTicksInt_Class;
    return &TInstrumentTicks_Class;
}
// Works on the numbers as the version above does on the ticks. Both stand before the first code
// that creates such a face, because C++ wants an explicit specialization declared before its first
// use.
template <> TClass TScriptNumbers::ScriptClass() const {
    const TInstrumentNumbers* n = Find();
    if (dynamic_cast<const TInstrumentNumbersFloat*>(n)) return &TInstrumentNumbersFloat_Class;
    if (dynamic_cast<const TInstrumentNumbersInt*>(n)) return &TInstrumentNumbersInt_Class;
    return &TInstrumentNumbers_Class;
}

// The owner of a new set: a gauge or slider, which repaints and resizes on its changes.
IInstrumentSettingsOwner* SettingsOwnerOf(QWidget* control) {
    // The returned pointer is converted to the interface both classes implement. A null control
    // passes through both casts and ends in the error, which is how a nil owner is refused in
    // Create.
    if (auto* g = dynamic_cast<TCustomInstrumentGauge*>(control)) return g;
    if (auto* s = dynamic_cast<TCustomInstrumentSlider*>(control)) return s;
    throw EScriptError(QStringLiteral("The owner must be an instrument gauge or slider"));
}

template <class TSetting, class TMade> void BindSettingConstructor(TClass AClass) {
    // TSetting names the family the face works with and TMade the concrete class constructed: for
    // Int ticks these are TInstrumentTicks and TInstrumentTicksInt. The face then serves all kinds
    // of one family.
    RegisterMethodEx(AClass, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(+[](TScriptValue owner) {
                         // WidgetOf gives nullptr for nil and raises an error for a value that is
                         // no control. SettingsOwnerOf runs while the arguments are prepared, so
                         // an unsuitable owner is refused before a set or a face exists.
                         QWidget* control = WidgetOf(owner);
                         return OwnedObjectToVariant(std::make_unique<TScriptScaleSetting<TSetting>>(
                             control, std::make_unique<TMade>(SettingsOwnerOf(control))));
                     })));
}

template <class T>
T& SettingAs(TScriptScaleSetting<std::conditional_t<std::is_base_of_v<TInstrumentTicks, T>, TInstrumentTicks,
                                                    TInstrumentNumbers>>& AFace) {
    // The face type is picked from T at compile time: a class derived from TInstrumentTicks takes
    // a ticks face, any other a numbers face. Setting raises its own error when the control is
    // gone, so a failed cast here means only that the set is of another kind.
    auto* s = dynamic_cast<T*>(&AFace.Setting());
    if (!s) throw EScriptError(QStringLiteral("The settings have no Step of this kind"));
    return *s;
}

// The property of a gauge's and a slider's class that holds one of their sets.
template <class TSetting>
void BindSettingProperty(TClass AControlClass, const char* AName,
                         typename TScriptScaleSetting<TSetting>::TFind AFind, TScaleSetting AWhich,
                         const char* ATypeName) {
    using TFace = TScriptScaleSetting<TSetting>;
    // Binds one property with a getter that gives out a face and a setter that copies. ATypeName
    // is kept by the setter as a bare pointer, so it must be a string that lives as long as the
    // binding, such as the literals passed below.
    RegisterProperty(
        AControlClass, QString::fromLatin1(AName),
        [AFind, AWhich](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            // QWidget is enough as the control type, because AFind tells gauge and slider apart
            // itself. The face is new on each read and the script value owns it, while the setting
            // it reaches stays with the control.
            return OwnedObjectToVariant(std::make_unique<TFace>(ControlOf<QWidget>(self), AFind, AWhich));
        },
        [AFind, AWhich, ATypeName](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            // A temporary face on the stack, used only to reach the control's own set by the same
            // path the getter uses.
            TFace own(ControlOf<QWidget>(self), AFind, AWhich);
            auto* given = dynamic_cast<TFace*>(VariantToObject(args[0].Deref()));
            if (!given) throw EScriptError(QStringLiteral("A %1 is expected").arg(QLatin1String(ATypeName)));
            // The settings are copied and the control keeps its own object. A script may go on
            // changing or drop the set it assigned without any effect on the control; to apply
            // later changes it has to assign again.
            own.Setting().Assign(given->Setting());
            return TScriptValue();
        },
        QString::fromLatin1(ATypeName));
}

// Sides and VerticalText are bound on the Float class, which other numbers share, so the exact
// kind has to be checked on each call. Numbers of a gauge get here as well and are refused with an
// error that says why.
TInstrumentTrackBarNumbers& TrackNumbersOf(TScriptNumbers& ANumbers) {
    auto* t = dynamic_cast<TInstrumentTrackBarNumbers*>(&ANumbers.Setting());
    if (!t) throw EScriptError(QStringLiteral("Only a track bar's numbers have sides"));
    return *t;
}

void BindScaleSettings() {
    // Each of the six classes gets its own Create. The first argument is the family and the second
    // the class made, so for the two common classes both are the same.
    BindSettingConstructor<TInstrumentTicks, TInstrumentTicks>(&TInstrumentTicks_Class);
    BindSettingConstructor<TInstrumentTicks, TInstrumentTicksInt>(&TInstrumentTicksInt_Class);
    BindSettingConstructor<TInstrumentTicks, TInstrumentTicksFloat>(&TInstrumentTicksFloat_Class);
    BindSettingConstructor<TInstrumentNumbers, TInstrumentNumbers>(&TInstrumentNumbers_Class);
    BindSettingConstructor<TInstrumentNumbers, TInstrumentNumbersInt>(&TInstrumentNumbersInt_Class);
    BindSettingConstructor<TInstrumentNumbers, TInstrumentNumbersFloat>(&TInstrumentNumbersFloat_Class);
    // Empty, as the script value owns the face and with it a made set. Bound on the common class
    // for the Int and Float kinds as well.
    BindMemberMethod(
        &TInstrumentTicks_Class, "Free", "ticks", +[](TScriptTicks&) {});
    BindMemberMethod(
        &TInstrumentNumbers_Class, "Free", "numbers", +[](TScriptNumbers&) {});

    // What all ticks have in common is bound on the common class. Each accessor goes through
    // Setting, so a script that keeps such an object after its control was destroyed gets an error
    // and not a stray access.
    const TClass ticks = &TInstrumentTicks_Class;
    BindMemberProperty<TScriptTicks, TColor>(
        ticks, "Color", "TColor", "ticks", +[](TScriptTicks& t) { return t.Setting().Color(); },
        +[](TScriptTicks& t, TColor v) { t.Setting().SetColor(v); });
    BindMemberProperty<TScriptTicks, int32_t>(
        ticks, "Length", "Integer", "ticks", +[](TScriptTicks& t) { return int32_t(t.Setting().Length()); },
        +[](TScriptTicks& t, int32_t v) { t.Setting().SetLength(v); });
    BindMemberProperty<TScriptTicks, int32_t>(
        ticks, "Width", "Integer", "ticks", +[](TScriptTicks& t) { return int32_t(t.Setting().Width()); },
        +[](TScriptTicks& t, int32_t v) { t.Setting().SetWidth(v); });
    BindMemberProperty<TScriptTicks, bool>(
        ticks, "Visible", "Boolean", "ticks", +[](TScriptTicks& t) { return t.Setting().Visible(); },
        +[](TScriptTicks& t, bool v) { t.Setting().SetVisible(v); });
    // Step exists twice, as Double on the Float class and as Int64 on the Int class, because the
    // two kinds hold it in different types. SettingAs checks the object again at each call, since
    // both use the same face type.
    BindMemberProperty<TScriptTicks, double>(
        &TInstrumentTicksFloat_Class, "Step", "Double", "ticks",
        +[](TScriptTicks& t) { return SettingAs<TInstrumentTicksFloat>(t).Step(); },
        +[](TScriptTicks& t, double v) { SettingAs<TInstrumentTicksFloat>(t).SetStep(v); });
    BindMemberProperty<TScriptTicks, int64_t>(
        &TInstrumentTicksInt_Class, "Step", "Int64", "ticks",
        +[](TScriptTicks& t) { return SettingAs<TInstrumentTicksInt>(t).Step(); },
        +[](TScriptTicks& t, int64_t v) { SettingAs<TInstrumentTicksInt>(t).SetStep(v); });

    const TClass numbers = &TInstrumentNumbers_Class;
    BindMemberProperty<TScriptNumbers, int32_t>(
        numbers, "Gap", "Integer", "numbers", +[](TScriptNumbers& n) { return int32_t(n.Setting().Gap()); },
        +[](TScriptNumbers& n, int32_t v) { n.Setting().SetGap(v); });
    BindMemberProperty<TScriptNumbers, bool>(
        numbers, "Visible", "Boolean", "numbers", +[](TScriptNumbers& n) { return n.Setting().Visible(); },
        +[](TScriptNumbers& n, bool v) { n.Setting().SetVisible(v); });
    BindMemberProperty<TScriptNumbers, double>(
        &TInstrumentNumbersFloat_Class, "Step", "Double", "numbers",
        +[](TScriptNumbers& n) { return SettingAs<TInstrumentNumbersFloat>(n).Step(); },
        +[](TScriptNumbers& n, double v) { SettingAs<TInstrumentNumbersFloat>(n).SetStep(v); });
    BindMemberProperty<TScriptNumbers, int64_t>(
        &TInstrumentNumbersInt_Class, "Step", "Int64", "numbers",
        +[](TScriptNumbers& n) { return SettingAs<TInstrumentNumbersInt>(n).Step(); },
        +[](TScriptNumbers& n, int64_t v) { SettingAs<TInstrumentNumbersInt>(n).SetStep(v); });

    // Which sides of a track bar carry its numbers and whether they run across it; whether a
    // gauge's large ticks draw the scale's arc. Other sets have neither.
    RegisterEnumType(u"TInstrumentSide"_qs, {u"isdLeftOrTop"_qs, u"isdRightOrBottom"_qs});
    // The set type refers to its element type by name, so the enumeration is registered on the
    // line before. The members are given in order: isdLeftOrTop is 0 and isdRightOrBottom is 1.
    RegisterSetType(u"TInstrumentSides"_qs, u"TInstrumentSide"_qs);
    // The set travels as its bits in an Int64. With two members the valid values are 0 for neither
    // side up to 3 for both, and all others are refused before FromBits sees them.
    BindMemberProperty<TScriptNumbers, int64_t>(
        &TInstrumentNumbersFloat_Class, "Sides", "TInstrumentSides", "numbers",
        +[](TScriptNumbers& n) { return int64_t(TrackNumbersOf(n).Sides().Bits()); },
        +[](TScriptNumbers& n, int64_t v) {
            if (v < 0 || v > 3) throw EScriptError(QStringLiteral("Invalid sides %1").arg(v));
            TrackNumbersOf(n).SetSides(TInstrumentSides::FromBits(uint64_t(v)));
        });
    BindMemberProperty<TScriptNumbers, bool>(
        &TInstrumentNumbersFloat_Class, "VerticalText", "Boolean", "numbers",
        +[](TScriptNumbers& n) { return TrackNumbersOf(n).VerticalText(); },
        +[](TScriptNumbers& n, bool v) { TrackNumbersOf(n).SetVerticalText(v); });
    // Reading and writing differ for ticks that have no base line: a read answers False, which is
    // true of them, while a write raises an error, because the wish could not be carried out.
    BindMemberProperty<TScriptTicks, bool>(
        &TInstrumentTicksFloat_Class, "DrawBaseLine", "Boolean", "ticks",
        +[](TScriptTicks& t) {
            auto* large = dynamic_cast<TLargeGaugeTicks*>(&t.Setting());
            return large && large->DrawBaseLine();
        },
        +[](TScriptTicks& t, bool v) {
            auto* large = dynamic_cast<TLargeGaugeTicks*>(&t.Setting());
            if (!large) throw EScriptError(QStringLiteral("Only a gauge's large ticks draw a base line"));
            large->SetDrawBaseLine(v);
        });

    // Both classes get the same four properties. TicksOf and NumbersOf find out at run time which
    // of the two they have, so one finder serves both rounds, and the last argument is the type
    // name scripts and error messages show.
    for (TClass control : {&TCustomInstrumentGauge_Class, &TCustomInstrumentSlider_Class}) {
        BindSettingProperty<TInstrumentTicks>(control, "LargeTicks", &TicksOf, TScaleSetting::LargeTicks,
                                              "TInstrumentTicksFloat");
        BindSettingProperty<TInstrumentTicks>(control, "MediumTicks", &TicksOf, TScaleSetting::MediumTicks,
                                              "TInstrumentTicksFloat");
        BindSettingProperty<TInstrumentTicks>(control, "SmallTicks", &TicksOf, TScaleSetting::SmallTicks,
                                              "TInstrumentTicksFloat");
        BindSettingProperty<TInstrumentNumbers>(control, "Numbers", &NumbersOf, TScaleSetting::Numbers,
                                                "TInstrumentNumbersFloat");
    }
}

// Called first by each getter and setter of the indexed properties below, so that the list box is
// never asked about an item it does not have. An empty list refuses every index, and -1 is refused
// like any other.
void CheckListItem(TCustomInstrumentListBox* l, int32_t index) {
    if (index < 0 || index >= l->Count())
        throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// The list box's items as scripts count, select and check them: one selected item (the
// one at ItemIndex) or, with MultiSelect, each its own; grayed states where set.
void BindListBoxMembers() {
    using TBox = TCustomInstrumentListBox;
    const TClass box = &TInstrumentListBox_Class;
    // Count and SelCount have no setter: nullptr becomes an empty function in BindControlProperty.
    // The number of selected items changes only through the Selected property or the user.
    BindControlProperty<TBox, int32_t>(
        box, "Count", "Integer", +[](TBox* l) { return int32_t(l->Count()); }, nullptr);
    BindControlProperty<TBox, int32_t>(
        box, "SelCount", "Integer", +[](TBox* l) { return int32_t(l->SelCount()); }, nullptr);
    // The functions get the index before the value here; BindIndexedProperty has already put them
    // in that order from the script's arguments, where the value comes first.
    BindIndexedProperty<TBox, bool>(
        box, "Selected", "Boolean",
        +[](TBox* l, int32_t i) {
            CheckListItem(l, i);
            return l->Selected(i);
        },
        +[](TBox* l, int32_t i, bool v) {
            CheckListItem(l, i);
            l->SetSelected(i, v);
        });
    BindIndexedProperty<TBox, bool>(
        box, "Checked", "Boolean",
        +[](TBox* l, int32_t i) {
            CheckListItem(l, i);
            return l->Checked(i);
        },
        +[](TBox* l, int32_t i, bool v) {
            CheckListItem(l, i);
            l->SetChecked(i, v);
        });
    BindIndexedProperty<TBox, int32_t>(
        box, "State", "TCheckBoxState",
        +[](TBox* l, int32_t i) {
            CheckListItem(l, i);
            return int32_t(l->State(i));
        },
        +[](TBox* l, int32_t i, int32_t v) {
            CheckListItem(l, i);
            // The check precedes the cast, as an enumeration value outside its members could take
            // the list box down a path it has no case for. cbUnchecked and cbGrayed are the ends
            // of the range.
            if (v < cbUnchecked || v > cbGrayed)
                throw EScriptError(QStringLiteral("Invalid check box state %1").arg(v));
            l->SetState(i, TCheckBoxState(v));
        });
}

// Declared ahead: the needle uses the face types for control parts, which are defined further
// down.
void BindNeedle();

void BindGaugeMethods() {
    BindNeedle();
    BindRangeSetters<TCustomInstrumentGauge>(&TCustomInstrumentGauge_Class);
    // The text is taken by reference, so the label that the gauge's step writes goes back into the
    // script's variable. The order is text and then value, and scripts must pass them that way.
    BindControlMethod<TCustomInstrumentGauge>(
        &TCustomInstrumentGauge_Class, "DoGetScaleLabel",
        +[](TCustomInstrumentGauge* g, QString& text, double value) { g->CallDoGetScaleLabel(text, value); });
}

// The button's face steps, the glyph button's LED hand-over.
void BindButtonMethods() {
    using TButton = TCustomInstrumentButton;
    const TClass button = &TCustomInstrumentButton_Class;
    // The glyph button's picture, as a form file stores it in Glyph.Data.
    PublishControlGlyph<TCustomInstrumentGlyphButton>(&TCustomInstrumentGlyphButton_Class);
    // The colour is returned as an Int64, the width the colour routines of the panels use as well.
    // The two flags describe the state asked about and need not be the state the button is in.
    BindControlMethod<TButton>(
        button, "GetCaptionFontColor",
        +[](TButton* b, bool down, bool on) { return int64_t(b->CallGetCaptionFontColor(down, on)); });
    BindControlMethod<TButton>(
        button, "GetDrawFlags",
        +[](TButton* b, bool down, bool on) { return int32_t(b->CallGetDrawFlags(down, on).Bits()); });
    BindControlMethod<TButton>(
        button, "GetDrawCaptionStyle",
        +[](TButton* b, bool down, bool on) { return int32_t(b->CallGetDrawCaptionStyle(down, on)); });
    BindControlMethod<TButton>(
        button, "GetGlowIntensity", +[](TButton* b) { return int32_t(b->CallGetGlowIntensity()); });
    // The plate behind the button changed: it paints again.
    BindControlMethod<TButton>(
        button, "BackgroundChanged", +[](TButton* b, TScriptValue) { b->update(); });
    BindControlMethod<TButton>(
        button, "UpdateBitmaps", +[](TButton* b) { b->UpdateBitmaps(); });
    // Bound on the glyph button's class and not on the common button class, because only the glyph
    // button has this step.
    BindControlMethod<TCustomInstrumentGlyphButton>(
        &TCustomInstrumentGlyphButton_Class, "LEDChanged",
        +[](TCustomInstrumentGlyphButton* b) { b->CallLEDChanged(); });
}

// The graph a face of one of its parts stands for; an error once the graph is gone.
TCustomInstrumentGraph& GraphOf(const QPointer<QWidget>& AGraph) {
    // The QPointer is null once the widget was destroyed, and casting null gives null, so one test
    // covers both a dead graph and a widget of another class.
    auto* graph = dynamic_cast<TCustomInstrumentGraph*>(AGraph.data());
    if (!graph) throw EScriptError(QStringLiteral("The graph is gone"));
    return *graph;
}

// A part of a control as scripts hold it: the control's own (its property), or one a script
// made with Create for a control, whose settings the control takes when it is assigned to
// the property.
// How a part is made for a control, and the script class of a part (a derived part has a
// class of its own).
template <class TPart> struct TPartKind {
    // The general case needs nothing but a constructor of the part that takes the control. The
    // member is a template, so one kind of part can serve several control types.
    template <class TControl> static std::unique_ptr<TPart> Make(TControl* AControl) {
        return std::make_unique<TPart>(AControl);
    }
    // The part itself is ignored here, as most parts have a single script class; the
    // specialization below looks at it.
    static TClass ClassOf(const TPart&, TClass AClass) { return AClass; }
};
// The LED digits' metrics add the segment geometry.
template <> struct TPartKind<TDigitsPanelMetrics> {
    static std::unique_ptr<TDigitsPanelMetrics> Make(TCustomInstrumentDigitsPanel* APanel) {
        // The kind of metrics follows the kind of panel, so a script that calls Create for an LED
        // digits control gets metrics with segment geometry although it goes through the same
        // constructor binding.
        if (dynamic_cast<TCustomInstrumentLEDDigits*>(APanel))
            return std::make_unique<TLEDDigitsMetrics>(APanel);
        return std::make_unique<TDigitsPanelMetrics>(APanel);
    }
    static TClass ClassOf(const TDigitsPanelMetrics& AMetrics, TClass AClass) {
        // The same face type stands for both kinds of metrics. Without this test a script would
        // see LED metrics as the plain class and would not find Height, Gap or Thickness on them.
        return dynamic_cast<const TLEDDigitsMetrics*>(&AMetrics) ? &TLEDDigitsMetrics_Class : AClass;
    }
};

// What every face of one kind of part answers, whichever property it stands for.
template <class TPart> class TScriptPart : public TScriptable {
public:
    // The low and the high threshold have different face classes, since the accessor is part of
    // the type. This common base lets the members of a threshold be bound once and lets either
    // face be assigned to either property.
    virtual TPart& Part() = 0;
};

template <class TControl, class TPart, TPart& (TControl::*Own)(), const TMetaClass* Class>
class TScriptControlPart final : public TScriptPart<TPart> {
public:
    // AMade decides the kind of face: false stands for the control's own part, true constructs a
    // separate one. The control must not be null when a part is made, and BindPartConstructor
    // checks that first.
    TScriptControlPart(TControl* AControl, bool AMade)
        : FControl(AControl) {
        if (AMade) FMade = TPartKind<TPart>::Make(AControl);
    }
    // Uses Find and not Part, so that asking for the class of an object raises no error after its
    // control was destroyed; the class given as template argument is reported then.
    TClass ScriptClass() const override {
        const TPart* part = Find();
        return part ? TPartKind<TPart>::ClassOf(*part, Class) : Class;
    }
    TPart& Part() override {
        TPart* part = Find();
        if (!part) throw EScriptError(QStringLiteral("The control is gone"));
        return *part;
    }
    // A part made for a control holds the control: it answers while the control lives.
    TPart* Find() const {
        // A made part is withheld as soon as its control is gone, although it still exists,
        // because it was constructed with a pointer to that control.
        if (FMade) return FControl ? FMade.get() : nullptr;
        // Own is a pointer to the control's accessor, called anew each time. Keeping the reference
        // instead would leave it dangling when the control is destroyed.
        auto* control = dynamic_cast<TControl*>(FControl.data());
        return control ? &(control->*Own)() : nullptr;
    }

private:
    QPointer<QWidget> FControl;
    // Empty for a control's own part. A made part is destroyed together with its face, and since
    // assignment copies settings, no control depends on it.
    std::unique_ptr<TPart> FMade;
};

// Create (AOwner: the control) of the part's class, and Free.
template <class TFace, class TControl> void BindPartConstructor(TClass APartClass) {
    RegisterMethodEx(APartClass, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(+[](TScriptValue owner) {
                         // A value that is no control raises an error inside WidgetOf, and nil
                         // comes back as nullptr. Nil and a control of another class then meet in
                         // the check below, so the face's constructor receives a valid control.
                         auto* control = dynamic_cast<TControl*>(WidgetOf(owner));
                         if (!control)
                             throw EScriptError(QStringLiteral("The owner is no control of its kind"));
                         return OwnedObjectToVariant(std::make_unique<TFace>(control, true));
                     })));
    // Does nothing, for the same reason as the gradient's Free: the script value owns the object
    // and removes it.
    BindMemberMethod(
        APartClass, "Free", "part", +[](TFace&) {});
}

// The control's property that holds the part; it takes the settings of any part of its
// kind assigned to it.
template <class TFace, class TControl>
void BindPartProperty(TClass AControlClass, const char* AProperty, const char* ATypeName) {
    using TPart = std::remove_reference_t<decltype(std::declval<TFace&>().Part())>;
    // The getter gives out a face of the control's own part, so a script's write to a member of
    // the property reaches the control. The setter copies into that part instead of exchanging it.
    RegisterProperty(
        AControlClass, QString::fromLatin1(AProperty),
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            return OwnedObjectToVariant(std::make_unique<TFace>(ControlOf<TControl>(self), false));
        },
        [ATypeName](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            TFace face(ControlOf<TControl>(self), false);
            // The cast goes to the common base and not to TFace. A threshold made by Create has
            // the low line's face, and this is what allows it to be assigned to HighThreshold.
            auto* given = dynamic_cast<TScriptPart<TPart>*>(VariantToObject(args[0].Deref()));
            if (!given) throw EScriptError(QStringLiteral("A %1 is expected").arg(QLatin1String(ATypeName)));
            // Both sides are resolved by Part, so a dead control on either side raises an error.
            // Afterwards the two parts are independent of each other.
            face.Part().Assign(given->Part());
            return TScriptValue();
        },
        QString::fromLatin1(ATypeName));
}

template <class TFace, class TControl>
void BindControlPart(TClass APartClass, TClass AControlClass, const char* AProperty, const char* ATypeName) {
    // For the usual case of one class and one property. Where one class serves two properties, as
    // the thresholds do, the two halves are called separately so that Create is registered once
    // only.
    BindPartConstructor<TFace, TControl>(APartClass);
    BindPartProperty<TFace, TControl>(AControlClass, AProperty, ATypeName);
}

using TScriptGraphGrid =
    TScriptControlPart<TCustomInstrumentGraph, TGraphGrid, &TCustomInstrumentGraph::Grid, &TGraphGrid_Class>;
using TScriptGraphPolling = TScriptControlPart<TCustomInstrumentGraph, TGraphPolling,
                                               &TCustomInstrumentGraph::Polling, &TGraphPolling_Class>;
using TScriptLowThreshold = TScriptControlPart<TCustomInstrumentGraph, TGraphThreshold,
                                               &TCustomInstrumentGraph::LowThreshold, &TGraphThreshold_Class>;
using TScriptHighThreshold =
    TScriptControlPart<TCustomInstrumentGraph, TGraphThreshold, &TCustomInstrumentGraph::HighThreshold,
                       &TGraphThreshold_Class>;
using TScriptGaugeNeedle = TScriptControlPart<TCustomInstrumentGauge, TGaugeNeedle,
                                              &TCustomInstrumentGauge::Needle, &TGaugeNeedle_Class>;
using TScriptBarMetrics =
    TScriptControlPart<TCustomInstrumentProgressBar, TProgressBarMetrics,
                       &TCustomInstrumentProgressBar::Metrics, &TProgressBarMetrics_Class>;
using TScriptDigitsMetrics =
    TScriptControlPart<TCustomInstrumentDigitsPanel, TDigitsPanelMetrics,
                       &TCustomInstrumentDigitsPanel::Metrics, &TDigitsPanelMetrics_Class>;

// Needed since plain and LED metrics share one face type. The members bound on the LED class call
// it on each access, and metrics without segment geometry are refused.
TLEDDigitsMetrics& LEDMetricsOf(TScriptDigitsMetrics& AFace) {
    auto* m = dynamic_cast<TLEDDigitsMetrics*>(&AFace.Part());
    if (!m) throw EScriptError(QStringLiteral("The metrics are no LED digits' metrics"));
    return *m;
}

// The digit panels' metrics: the spacing of the cells, and the LED digits' segment geometry.
void BindDigitsMetrics() {
    using TFace = TScriptDigitsMetrics;
    BindControlPart<TFace, TCustomInstrumentDigitsPanel>(
        &TDigitsPanelMetrics_Class, &TCustomInstrumentDigitsPanel_Class, "Metrics", "TDigitsPanelMetrics");
    const TClass metrics = &TDigitsPanelMetrics_Class;
    // The four spacings belong to every digit panel and are bound on the plain class. They are
    // reached through Part, without the LED check.
    BindMemberProperty<TFace, int32_t>(
        metrics, "Space", "Integer", "metrics", +[](TFace& f) { return int32_t(f.Part().Space()); },
        +[](TFace& f, int32_t v) { f.Part().SetSpace(v); });
    BindMemberProperty<TFace, int32_t>(
        metrics, "GroupSpace", "Integer", "metrics", +[](TFace& f) { return int32_t(f.Part().GroupSpace()); },
        +[](TFace& f, int32_t v) { f.Part().SetGroupSpace(v); });
    BindMemberProperty<TFace, int32_t>(
        metrics, "StartSpace", "Integer", "metrics", +[](TFace& f) { return int32_t(f.Part().StartSpace()); },
        +[](TFace& f, int32_t v) { f.Part().SetStartSpace(v); });
    BindMemberProperty<TFace, int32_t>(
        metrics, "EndSpace", "Integer", "metrics", +[](TFace& f) { return int32_t(f.Part().EndSpace()); },
        +[](TFace& f, int32_t v) { f.Part().SetEndSpace(v); });
    const TClass led = &TLEDDigitsMetrics_Class;
    // Width has no setter while Height has one, so scripts size the digits by their height and
    // read the width.
    BindMemberProperty<TFace, int32_t>(
        led, "Width", "NaturalNumber", "metrics", +[](TFace& f) { return int32_t(LEDMetricsOf(f).Width()); },
        nullptr);
    BindMemberProperty<TFace, int32_t>(
        led, "Height", "NaturalNumber", "metrics",
        +[](TFace& f) { return int32_t(LEDMetricsOf(f).Height()); },
        +[](TFace& f, int32_t v) { LEDMetricsOf(f).SetHeight(v); });
    BindMemberProperty<TFace, int32_t>(
        led, "Gap", "Integer", "metrics", +[](TFace& f) { return int32_t(LEDMetricsOf(f).Gap()); },
        +[](TFace& f, int32_t v) { LEDMetricsOf(f).SetGap(v); });
    BindMemberProperty<TFace, int32_t>(
        led, "Thickness", "NaturalNumber", "metrics",
        +[](TFace& f) { return int32_t(LEDMetricsOf(f).Thickness()); },
        +[](TFace& f, int32_t v) { LEDMetricsOf(f).SetThickness(v); });
}

// A graph's signals, and one of them by its index. A list a script makes with Create keeps
// its signals in a hidden graph of its own that does not poll, so that a value written adds
// a sample at once; the list is shared with the signals a script holds of it.
class TScriptGraphSignals final : public TScriptable {
public:
    // The list of a control's graph: FHolder stays empty, and the list answers as long as that
    // control lives.
    explicit TScriptGraphSignals(TCustomInstrumentGraph* AGraph)
        : FGraph(AGraph) {}
    // FGraph takes the raw pointer before AHolder is moved into FHolder. Members are initialized
    // in the order they are declared, so exchanging the two declarations would read the pointer
    // from an emptied shared_ptr.
    explicit TScriptGraphSignals(std::shared_ptr<TInstrumentMultiGraph> AHolder)
        : FGraph(AHolder.get())
        , FHolder(std::move(AHolder)) {}
    TClass ScriptClass() const override { return &TGraphSignals_Class; }
    // Raises an error when the graph is gone. Each use of the list goes through it, so no other
    // check is needed in the members bound below.
    TCustomInstrumentGraph& Graph() { return GraphOf(FGraph); }
    // Passed on to every signal made from this list, so that a signal keeps the hidden graph
    // alive. For a control's own list it is an empty pointer.
    const std::shared_ptr<TInstrumentMultiGraph>& Holder() const { return FHolder; }

private:
    QPointer<QWidget> FGraph;
    std::shared_ptr<TInstrumentMultiGraph> FHolder;
};

class TScriptGraphSignal final : public TScriptable {
public:
    TScriptGraphSignal(TCustomInstrumentGraph* AGraph, int AIndex,
                       std::shared_ptr<TInstrumentMultiGraph> AHolder = nullptr)
        : FGraph(AGraph)
        , FIndex(AIndex)
        , FHolder(std::move(AHolder)) {}
    TClass ScriptClass() const override { return &TGraphSignal_Class; }
    // May be null once the graph was destroyed; the caller stores it in a QPointer and checks it
    // at the time of use.
    QWidget* GraphWidget() const { return FGraph; }
    int Index() const { return FIndex; }
    TGraphSignal& Signal() {
        TCustomInstrumentGraph& graph = GraphOf(FGraph);
        // The index was valid when the face was made, but signals can be deleted later. A face for
        // index 2 raises this error once only two signals are left. The face stands for a place in
        // the list, not for a certain signal object.
        if (FIndex >= graph.SignalCount()) throw EScriptError(QStringLiteral("The signal is gone"));
        return graph.Signal(FIndex);
    }

private:
    QPointer<QWidget> FGraph;
    int FIndex;
    // Lets a script drop the list and still use a signal taken from it. The hidden graph is
    // destroyed when the last list or signal object that shares it goes.
    std::shared_ptr<TInstrumentMultiGraph> FHolder;
};

// The single place where signal objects are made for scripts: Items, Add and SignalForm all end
// here, so the range check and the hand-over of the holder are the same for each.
TScriptValue SignalToVariant(TScriptGraphSignals& AList, int32_t AIndex) {
    TCustomInstrumentGraph& graph = AList.Graph();
    if (AIndex < 0 || AIndex >= graph.SignalCount())
        throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return OwnedObjectToVariant(std::make_unique<TScriptGraphSignal>(&graph, AIndex, AList.Holder()));
}

// A new, empty signal list; its signals read the owning graph's range.
TScriptValue NewGraphSignals(TScriptValue AOwner) {
    // Nil gives a null widget and then a null cast, so an owner has to be given, although only its
    // range is used.
    auto* owner = dynamic_cast<TCustomInstrumentGraph*>(WidgetOf(AOwner));
    if (!owner) throw EScriptError(QStringLiteral("The owner of a signal list must be an instrument graph"));
    auto holder = std::make_shared<TInstrumentMultiGraph>();
    holder->SetPollingEnabled(false);
    // The range is copied at this moment. When the owner's Min or Max changes later, an existing
    // list keeps the old values.
    holder->SetMin(owner->Min());
    holder->SetMax(owner->Max());
    // Removes whatever signals a new multi graph starts with, so that Count of a new list is 0.
    // Deleting index 0 until none is left works for any starting number, none included.
    while (holder->SignalCount() > 0)
        holder->DeleteSignal(0);
    // The holder is moved into the list, which is its only owner until the first signal is taken
    // from it.
    return OwnedObjectToVariant(std::make_unique<TScriptGraphSignals>(std::move(holder)));
}

// The graph takes as many signals as the list has, each a copy of the list's. A graph of
// one signal keeps exactly one.
void AssignSignals(TCustomInstrumentGraph& AGraph, TScriptGraphSignals& AList) {
    TCustomInstrumentGraph& source = AList.Graph();
    // Assigning a graph's own list to it would copy each signal onto itself; leaving early makes
    // that a plain no-op.
    if (&source == &AGraph) return;
    const int count = source.SignalCount();
    // Checked before the graph is touched, so a refused assignment leaves its signals as they
    // were. A list of none is refused as well as one of two or more.
    if (dynamic_cast<TInstrumentGraph*>(&AGraph) && count != 1)
        throw EScriptError(QStringLiteral("A single graph takes a list of one signal, not %1").arg(count));
    // Surplus signals go from the end, so the remaining ones keep their indexes. A graph of five
    // that takes a list of three loses 4 and then 3; a graph of one gets two new signals in the
    // next loop instead.
    while (AGraph.SignalCount() > count)
        AGraph.DeleteSignal(AGraph.SignalCount() - 1);
    while (AGraph.SignalCount() < count)
        AGraph.AddSignal();
    // Both graphs now have count signals, so i is valid on each side. Existing signals are
    // overwritten in place, which keeps the signal objects that scripts already hold usable.
    for (int i = 0; i < count; ++i)
        AGraph.Signal(i).Assign(source.Signal(i));
}

template <class T> T& PartOf(const TScriptValue& AValue, const char* AWhat) {
    // Nil, a value without object and an object of another kind all give null here and share the
    // error. AWhat only fills its text.
    auto* part = dynamic_cast<T*>(VariantToObject(AValue.Deref()));
    if (!part) throw EScriptError(QStringLiteral("A %1 is expected").arg(QLatin1String(AWhat)));
    return *part;
}

// A pen or a brush of a graph's part or of a shape: every read and write goes to the live
// control's own (which repaints), so a form file's "NormalFill.Style" or a script's
// "Grid.Pen.Color := clRed" reaches what is drawn.
template <class TTool> class TScriptGraphTool final : public TScriptable {
public:
    // The tool knows no control itself. AGet and ASet carry the path to the live pen or brush, and
    // with it the check whether its control still exists, so one class serves signals, grids,
    // thresholds and shapes.
    TScriptGraphTool(TClass AClass, std::function<TTool()> AGet, std::function<void(const TTool&)> ASet)
        : FClass(AClass)
        , FGet(std::move(AGet))
        , FSet(std::move(ASet)) {}
    TClass ScriptClass() const override { return FClass; }
    // Gives a copy. Changing it has no effect by itself: the setters below read a copy, change one
    // attribute and write the whole tool back through Set.
    TTool Get() const { return FGet(); }
    void Set(const TTool& AValue) { FSet(AValue); }

private:
    TClass FClass;
    std::function<TTool()> FGet;
    std::function<void(const TTool&)> FSet;
};
using TScriptGraphPen = TScriptGraphTool<QPen>;
using TScriptGraphBrush = TScriptGraphTool<QBrush>;

// The pen styles and brush styles as the form files and scripts number them.
const Qt::PenStyle cPenStyles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                   Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
// The position is the number scripts use, and it must agree with the names registered as
// TBrushStyle further down: 1 is bsClear and 4 is bsFDiagonal. A new entry needs its name at the
// same place there.
const Qt::BrushStyle cBrushStyles[] = {Qt::SolidPattern,   Qt::NoBrush,     Qt::HorPattern,
                                       Qt::VerPattern,     Qt::FDiagPattern, Qt::BDiagPattern,
                                       Qt::CrossPattern,   Qt::DiagCrossPattern};

TCustomInstrumentGraph& LiveGraph(const QPointer<QWidget>& AGraph) {
    auto* graph = dynamic_cast<TCustomInstrumentGraph*>(AGraph.data());
    if (!graph) throw EScriptError(QStringLiteral("The graph is gone"));
    return *graph;
}

void BindGraphToolMembers() {
    // All pen classes get the same three members. The adapters work on the face alone, so the
    // class matters only for what a script sees as the type.
    for (const TClass pen : {&TGraphGridPen_Class, &TGraphThresholdPen_Class, &TGraphSignalPen_Class,
                             &TGraphSignalLowHighPen_Class, &TShapePen_Class}) {
        RegisterScriptClass(pen);
        BindMemberProperty<TScriptGraphPen, TColor>(
            pen, "Color", "TColor", "pen", +[](TScriptGraphPen& p) { return QColorToColor(p.Get().color()); },
            +[](TScriptGraphPen& p, TColor v) {
                // Read, change and write back: style and width of the pen stay as they are while
                // only the colour is replaced. The local pen hides the loop variable of the same
                // name, which a lambda without captures could not use anyway.
                QPen pen = p.Get();
                pen.setColor(ColorToQColor(ColorToRGB(v)));
                p.Set(pen);
            });
        BindMemberProperty<TScriptGraphPen, int32_t>(
            pen, "Width", "Integer", "pen", +[](TScriptGraphPen& p) { return int32_t(p.Get().width()); },
            +[](TScriptGraphPen& p, int32_t v) {
                // Zero is allowed and is Qt's cosmetic pen, drawn one pixel wide whatever the
                // scaling. A negative width has no meaning for QPen and is refused before the pen
                // is read.
                if (v < 0) throw EScriptError(QStringLiteral("Invalid pen width %1").arg(v));
                QPen pen = p.Get();
                pen.setWidth(v);
                p.Set(pen);
            });
        BindMemberProperty<TScriptGraphPen, int32_t>(
            pen, "Style", "TPenStyle", "pen",
            +[](TScriptGraphPen& p) {
                // The first match counts. The table holds SolidLine at 0 and again at 6, so a pen
                // set to style 6 reads back as 0. A style that is not in the table reads as 0 as
                // well.
                const auto* at = std::find(std::begin(cPenStyles), std::end(cPenStyles), p.Get().style());
                return int32_t(at == std::end(cPenStyles) ? 0 : at - std::begin(cPenStyles));
            },
            +[](TScriptGraphPen& p, int32_t v) {
                // Guards the table access below; std::size keeps the limit right when entries are
                // added.
                if (v < 0 || v >= int32_t(std::size(cPenStyles)))
                    throw EScriptError(QStringLiteral("Invalid pen style %1").arg(v));
                QPen pen = p.Get();
                pen.setStyle(cPenStyles[v]);
                p.Set(pen);
            });
    }
    // The brush members follow the pen's pattern and serve the signal fills as well as the inside
    // of a shape.
    for (const TClass brush : {&TGraphSignalBrush_Class, &TShapeBrush_Class}) {
    RegisterScriptClass(brush);
    BindMemberProperty<TScriptGraphBrush, TColor>(
        brush, "Color", "TColor", "brush", +[](TScriptGraphBrush& b) { return QColorToColor(b.Get().color()); },
        +[](TScriptGraphBrush& b, TColor v) {
            QBrush fill = b.Get();
            fill.setColor(ColorToQColor(ColorToRGB(v)));
            b.Set(fill);
        });
    BindMemberProperty<TScriptGraphBrush, int32_t>(
        brush, "Style", "TBrushStyle", "brush",
        +[](TScriptGraphBrush& b) {
            // A brush whose style is not in the table, such as a gradient or a texture, reads as
            // 1, which is bsClear, while an unknown pen style reads as solid.
            const auto* at = std::find(std::begin(cBrushStyles), std::end(cBrushStyles), b.Get().style());
            return int32_t(at == std::end(cBrushStyles) ? 1 : at - std::begin(cBrushStyles));
        },
        +[](TScriptGraphBrush& b, int32_t v) {
            if (v < 0 || v >= int32_t(std::size(cBrushStyles)))
                throw EScriptError(QStringLiteral("Invalid brush style %1").arg(v));
            // The colour stays in the copied brush, so changing the style from clear to solid
            // brings back the colour set earlier.
            QBrush fill = b.Get();
            fill.setStyle(cBrushStyles[v]);
            b.Set(fill);
        });
    }
    // The names must stand in the order of cPenStyles, since both sides use the position as the
    // value: seven names for seven entries, with psInsideFrame as 6. The same holds for the eight
    // brush styles below.
    RegisterEnumType(u"TPenStyle"_qs, {u"psSolid"_qs, u"psDash"_qs, u"psDot"_qs, u"psDashDot"_qs,
                                       u"psDashDotDot"_qs, u"psClear"_qs, u"psInsideFrame"_qs});
    RegisterEnumType(u"TBrushStyle"_qs, {u"bsSolid"_qs, u"bsClear"_qs, u"bsHorizontal"_qs, u"bsVertical"_qs,
                                         u"bsFDiagonal"_qs, u"bsBDiagonal"_qs, u"bsCross"_qs, u"bsDiagCross"_qs});
}

// A read-only property of an object class whose value is a tool object made on each read.
void BindToolProperty(TClass AClass, const char* AName, const char* ATypeName,
                      std::function<TScriptValue(TScriptable* self)> AMake) {
    // The setter is left empty, so a script cannot replace the tool. It changes the members of the
    // one it reads, and those writes reach the control through the tool's set function.
    RegisterProperty(
        AClass, QString::fromLatin1(AName),
        [AMake](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            return AMake(self);
        },
        {}, QString::fromLatin1(ATypeName));
}

// A pen or brush member of a signal as a property of the signal class.
template <class TTool>
void BindSignalTool(const char* AName, TClass AClass, const char* ATypeName, TTool TGraphSignal::*AMember) {
    BindToolProperty(&TGraphSignal_Class, AName, ATypeName, [AClass, AMember](TScriptable* self) {
        auto& signal = SelfAs<TScriptGraphSignal>(self, "signal");
        // The result is not used: the call is made for its checks, so that reading the property of
        // a lost graph or signal raises the error at once and not at the first use of the pen.
        signal.Signal();
        // Graph and index are copied out of the face because the tool may outlive it. The pointer
        // does not keep the graph alive; when the graph goes, the tool answers with an error.
        QPointer<QWidget> graph = signal.GraphWidget();
        const int index = signal.Index();
        // Looks the member up anew for each read and write and repeats both checks. A reference
        // kept from the first lookup could point to a signal deleted in the meantime.
        const auto own = [graph, index, AMember]() -> TTool& {
            TCustomInstrumentGraph& g = LiveGraph(graph);
            if (index >= g.SignalCount()) throw EScriptError(QStringLiteral("The signal is gone"));
            return g.Signal(index).*AMember;
        };
        // The read function returns a copy, as its std::function type gives a TTool by value, and
        // the write function assigns to the member itself. The member is a plain field that does
        // not announce changes, so the graph is told to repaint after the assignment.
        return OwnedObjectToVariant(std::make_unique<TScriptGraphTool<TTool>>(
            AClass, [own] { return own(); },
            [own, graph](const TTool& tool) {
                own() = tool;
                LiveGraph(graph).update();
            }));
    });
}

// The pens and brushes of a signal, of the graph's grid and of its two threshold lines.
void BindGraphTools() {
    // Binds the members of the pen and brush classes first; what follows only adds properties
    // whose values are of these classes.
    BindGraphToolMembers();
    BindSignalTool("LowSignal", &TGraphSignalLowHighPen_Class, "TGraphSignalLowHighPen", &TGraphSignal::LowSignal);
    BindSignalTool("NormalSignal", &TGraphSignalPen_Class, "TGraphSignalPen", &TGraphSignal::NormalSignal);
    BindSignalTool("HighSignal", &TGraphSignalLowHighPen_Class, "TGraphSignalLowHighPen", &TGraphSignal::HighSignal);
    // The three fills are members of one type and share one class, so they fit a loop, unlike the
    // signal pens with their two classes.
    for (const auto& [name, member] : {std::pair{"LowFill", &TGraphSignal::LowFill},
                                       std::pair{"NormalFill", &TGraphSignal::NormalFill},
                                       std::pair{"HighFill", &TGraphSignal::HighFill}})
        BindSignalTool(name, &TGraphSignalBrush_Class, "TGraphSignalBrush", member);
    // A shape's outline and inside; the plate that carries it is rendered again.
    using TShape = TCustomInstrumentShape;
    // Two rounds, the first for Pen and the second for Brush. The flag is captured by the adapter,
    // which uses it again at run time to choose the kind of tool.
    for (const bool pen : {true, false})
        BindToolProperty(InstrumentControlClass(QStringLiteral("TInstrumentShape")), pen ? "Pen" : "Brush",
                         pen ? "TShapePen" : "TShapeBrush", [pen](TScriptable* self) {
                             // ControlOf raises an error for an object without such a control, so
                             // the pointer is valid at this moment. It is kept as a QPointer
                             // because the tool may be used long afterwards.
                             QPointer<QWidget> shape = ControlOf<TShape>(self);
                             const auto live = [shape]() -> TShape& {
                                 auto* s = dynamic_cast<TShape*>(shape.data());
                                 if (!s) throw EScriptError(QStringLiteral("The shape is gone"));
                                 return *s;
                             };
                             // Two steps are needed: the shape repaints itself, and the plate
                             // below renders its picture again, as it holds the shape's painting
                             // in its bitmap.
                             const auto changed = [live] {
                                 live().update();
                                 UpdateParentBackgroundPanel(&live());
                             };
                             if (pen)
                                 return OwnedObjectToVariant(std::make_unique<TScriptGraphPen>(
                                     &TShapePen_Class, [live] { return live().Pen; },
                                     [live, changed](const QPen& p) {
                                         // The new pen is stored before changed runs, because the
                                         // plate draws the shape with the pen it finds at that
                                         // time.
                                         live().Pen = p;
                                         changed();
                                     }));
                             return OwnedObjectToVariant(std::make_unique<TScriptGraphBrush>(
                                 &TShapeBrush_Class, [live] { return live().Brush; },
                                 [live, changed](const QBrush& b) {
                                     live().Brush = b;
                                     changed();
                                 }));
                         });
    // The grid and threshold lines of the graph itself; one a script made for a graph has
    // a pen only once its graph draws it.
    BindToolProperty(&TGraphGrid_Class, "Pen", "TGraphGridPen", [](TScriptable* self) {
        TGraphGrid& grid = SelfAs<TScriptPart<TGraphGrid>>(self, "grid").Part();
        // A grid made by Create also names a graph, the one it was made for, but is not that
        // graph's own. Comparing the addresses tells them apart, and only the graph's own grid
        // passes.
        if (!grid.Graph() || &grid.Graph()->Grid() != &grid)
            throw EScriptError(QStringLiteral("The grid has no pen until its graph draws it"));
        // The tool keeps the graph and asks it for its grid on each use, and does not hold the
        // grid's address, which would be stale after the graph was destroyed.
        QPointer<QWidget> graph = grid.Graph();
        return OwnedObjectToVariant(std::make_unique<TScriptGraphPen>(
            &TGraphGridPen_Class, [graph] { return LiveGraph(graph).Grid().Pen(); },
            [graph](const QPen& pen) { LiveGraph(graph).Grid().SetPen(pen); }));
    });
    BindToolProperty(&TGraphThreshold_Class, "Pen", "TGraphThresholdPen", [](TScriptable* self) {
        TGraphThreshold& line = SelfAs<TScriptPart<TGraphThreshold>>(self, "threshold").Part();
        TCustomInstrumentGraph* owner = line.Graph();
        // Works out by address which of the two lines this threshold is. A threshold that is
        // neither was made by a script and is refused below, and so is one without a graph.
        const bool low = owner && &owner->LowThreshold() == &line;
        if (!owner || (!low && &owner->HighThreshold() != &line))
            throw EScriptError(QStringLiteral("The threshold has no pen until its graph draws it"));
        QPointer<QWidget> graph = owner;
        // The answer is kept as a flag and not as a reference, so each use checks the graph first
        // and then picks the same line again.
        const auto own = [graph, low]() -> TGraphThreshold& {
            TCustomInstrumentGraph& g = LiveGraph(graph);
            return low ? g.LowThreshold() : g.HighThreshold();
        };
        return OwnedObjectToVariant(std::make_unique<TScriptGraphPen>(
            &TGraphThresholdPen_Class, [own] { return own().Pen(); },
            [own](const QPen& pen) { own().SetPen(pen); }));
    });
}

void BindGraphParts() {
    using TGraph = TCustomInstrumentGraph;
    // Binds Create and Free of the grid class and the graph's Grid property in one step; the
    // grid's members follow.
    BindControlPart<TScriptGraphGrid, TGraph>(&TGraphGrid_Class, &TCustomInstrumentGraph_Class, "Grid",
                                              "TGraphGrid");
    const TClass grid = &TGraphGrid_Class;
    BindMemberMethod(
        grid, "Shift", "grid", +[](TScriptGraphGrid& g) { g.Part().Shift(); });
    BindMemberProperty<TScriptGraphGrid, bool>(
        grid, "Visible", "Boolean", "grid", +[](TScriptGraphGrid& g) { return g.Part().Visible(); },
        +[](TScriptGraphGrid& g, bool v) { g.Part().SetVisible(v); });
    BindMemberProperty<TScriptGraphGrid, int32_t>(
        grid, "XStep", "Integer", "grid", +[](TScriptGraphGrid& g) { return int32_t(g.Part().XStep()); },
        +[](TScriptGraphGrid& g, int32_t v) { g.Part().SetXStep(v); });
    BindMemberProperty<TScriptGraphGrid, int32_t>(
        grid, "YStep", "Integer", "grid", +[](TScriptGraphGrid& g) { return int32_t(g.Part().YStep()); },
        +[](TScriptGraphGrid& g, int32_t v) { g.Part().SetYStep(v); });
    // Phase can be read only.
    BindMemberProperty<TScriptGraphGrid, int32_t>(
        grid, "Phase", "Integer", "grid", +[](TScriptGraphGrid& g) { return int32_t(g.Part().Phase()); },
        nullptr);

    // The polling timer and the two threshold lines; a threshold made for a graph may be
    // assigned to either line.
    BindControlPart<TScriptGraphPolling, TGraph>(&TGraphPolling_Class, &TCustomInstrumentGraph_Class,
                                                 "Polling", "TGraphPolling");
    BindMemberProperty<TScriptGraphPolling, bool>(
        &TGraphPolling_Class, "Enabled", "Boolean", "polling",
        +[](TScriptGraphPolling& p) { return p.Part().Enabled(); },
        +[](TScriptGraphPolling& p, bool v) { p.Part().SetEnabled(v); });
    // The value travels as Int64 although the timer takes 32 bits, so that it can be checked
    // before it is narrowed. Otherwise -1 would turn into 4294967295, the largest interval,
    // without an error.
    BindMemberProperty<TScriptGraphPolling, int64_t>(
        &TGraphPolling_Class, "Interval", "Cardinal", "polling",
        +[](TScriptGraphPolling& p) { return int64_t(p.Part().Interval()); },
        +[](TScriptGraphPolling& p, int64_t v) {
            if (v < 1 || v > 0xFFFFFFFFLL)
                throw EScriptError(
                    QStringLiteral("A polling interval of at least 1 ms is expected, not %1").arg(v));
            p.Part().SetInterval(uint32_t(v));
        });
    // One class with one Create serves both lines. The objects made have the low line's face, but
    // the setters of both properties accept any threshold face, so the choice has no effect on
    // scripts.
    BindPartConstructor<TScriptLowThreshold, TGraph>(&TGraphThreshold_Class);
    BindPartProperty<TScriptLowThreshold, TGraph>(&TCustomInstrumentGraph_Class, "LowThreshold",
                                                  "TGraphThreshold");
    BindPartProperty<TScriptHighThreshold, TGraph>(&TCustomInstrumentGraph_Class, "HighThreshold",
                                                   "TGraphThreshold");
    using TThreshold = TScriptPart<TGraphThreshold>;
    // Bound on the common base of the faces, so the member works for the low line, the high line
    // and a made threshold alike.
    BindMemberProperty<TThreshold, bool>(
        &TGraphThreshold_Class, "Enabled", "Boolean", "threshold",
        +[](TThreshold& t) { return t.Part().Enabled(); },
        +[](TThreshold& t, bool v) { t.Part().SetEnabled(v); });
    BindMemberProperty<TThreshold, double>(
        &TGraphThreshold_Class, "Value", "Double", "threshold",
        +[](TThreshold& t) { return t.Part().Value(); },
        +[](TThreshold& t, double v) { t.Part().SetValue(v); });

    const TClass signalList = &TGraphSignals_Class;
    // The list needs its own Create because it is no part constructed for a control; it is backed
    // by a hidden graph that NewGraphSignals sets up.
    RegisterMethodEx(signalList, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&NewGraphSignals)));
    BindMemberMethod(
        signalList, "Free", "signal list", +[](TScriptGraphSignals&) {});
    RegisterProperty(
        &TCustomInstrumentGraph_Class, QStringLiteral("Signals"),
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            // A list made this way has no holder: it is a view of the control's graph, and adding
            // to it adds a signal to what is drawn.
            return OwnedObjectToVariant(std::make_unique<TScriptGraphSignals>(ControlOf<TGraph>(self)));
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            // ControlOf and PartOf each raise their own error, so AssignSignals gets a live graph
            // and a list of the right kind.
            AssignSignals(*ControlOf<TGraph>(self), PartOf<TScriptGraphSignals>(args[0], "signal list"));
            return TScriptValue();
        },
        QStringLiteral("TGraphSignals"));
    BindMemberMethod(
        signalList, "Add", "signal list", +[](TScriptGraphSignals& l) {
            TGraph& graph = l.Graph();
            // The check stands before AddSignal, so the single graph is left unchanged when a
            // script tries to add to its list.
            if (dynamic_cast<TInstrumentGraph*>(&graph))
                throw EScriptError(QStringLiteral("A single graph keeps its one signal"));
            graph.AddSignal();
            // The new signal is the last one: with two signals before the call, the item returned
            // has index 2. It goes through SignalToVariant so that it shares the list's holder.
            return SignalToVariant(l, graph.SignalCount() - 1);
        });
    BindMemberProperty<TScriptGraphSignals, int32_t>(
        signalList, "Count", "Integer", "signal list",
        +[](TScriptGraphSignals& l) { return int32_t(l.Graph().SignalCount()); }, nullptr);
    // The default property of the list, with one index. Unlike the items of a gradient it can be
    // written; that copies into the signal in place and never makes the list longer.
    RegisterPropertyEx(
        signalList, QStringLiteral("Items"), 1, true,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            return SignalToVariant(SelfAs<TScriptGraphSignals>(self, "signal list"),
                                   TScriptType<int32_t>::FromValue(args[0]));
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            // Last first: the signal, then the index.
            ScriptMarshalDetail::CheckCount(args, 2);
            TGraph& graph = SelfAs<TScriptGraphSignals>(self, "signal list").Graph();
            const int32_t index = TScriptType<int32_t>::FromValue(args[1]);
            // The range is checked before the argument is examined, so a wrong index is reported
            // even if the value assigned is wrong as well.
            if (index < 0 || index >= graph.SignalCount())
                throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(index));
            graph.Signal(index).Assign(PartOf<TScriptGraphSignal>(args[0], "signal").Signal());
            return TScriptValue();
        },
        QStringLiteral("TGraphSignal"));
    // The single graph's one signal as a property: setting it assigns into that signal.
    RegisterProperty(
        InstrumentControlClass(QStringLiteral("TInstrumentGraph")), QStringLiteral("SignalForm"),
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            // A temporary list around the graph, made only to reuse the check and the wrapping in
            // SignalToVariant. It may go at once, as a signal of a control's graph needs no
            // holder. A graph without signals gives the index error.
            TScriptGraphSignals list(ControlOf<TGraph>(self));
            return SignalToVariant(list, 0);
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            TGraph& graph = *ControlOf<TGraph>(self);
            // Signal(0) must not be asked of an empty graph, so the count is tested first and
            // named in an error of its own.
            if (graph.SignalCount() == 0) throw EScriptError(QStringLiteral("The graph has no signal"));
            graph.Signal(0).Assign(PartOf<TScriptGraphSignal>(args[0], "signal").Signal());
            return TScriptValue();
        },
        QStringLiteral("TGraphSignal"));
    const TClass signal = &TGraphSignal_Class;
    // Signal checks graph and index on each access, so a signal object that a script has kept too
    // long raises an error instead of reading another's memory.
    BindMemberProperty<TScriptGraphSignal, double>(
        signal, "Value", "Double", "signal", +[](TScriptGraphSignal& s) { return s.Signal().Value(); },
        +[](TScriptGraphSignal& s, double v) { s.Signal().SetValue(v); });
    BindMemberProperty<TScriptGraphSignal, bool>(
        signal, "RelativeFill", "Boolean", "signal",
        +[](TScriptGraphSignal& s) { return s.Signal().RelativeFill; },
        +[](TScriptGraphSignal& s, bool v) { s.Signal().RelativeFill = v; });
    BindGraphTools();
}

void BindGraphMethods() {
    const TClass graph = &TCustomInstrumentGraph_Class;
    BindGraphParts();
    BindRangeSetters<TCustomInstrumentGraph>(graph);
    // The value is passed by reference and comes back in the script's variable, while the index
    // says which signal is meant.
    BindControlMethod<TCustomInstrumentGraph>(
        graph, "DoGetValue",
        +[](TCustomInstrumentGraph* g, double& value, int32_t index) { g->CallDoGetValue(value, index); });
    BindControlMethod<TCustomInstrumentGraph>(
        graph, "BeginSetValues", +[](TCustomInstrumentGraph* g) { g->BeginSetValues(); });
    BindControlMethod<TCustomInstrumentGraph>(
        graph, "EndSetValues", +[](TCustomInstrumentGraph* g) { g->EndSetValues(); });
}

// The gauge's needle: its look, the gauge's own or one made for a gauge and assigned to it.
void BindNeedle() {
    using TNeedleFace = TScriptGaugeNeedle;
    // The needle is a part like the grid of a graph: read from the gauge it is the gauge's own,
    // and one made by Create is copied when assigned.
    BindControlPart<TNeedleFace, TCustomInstrumentGauge>(&TGaugeNeedle_Class, &TCustomInstrumentGauge_Class,
                                                         "Needle", "TGaugeNeedle");
    const TClass needle = &TGaugeNeedle_Class;
    // Negative sizes are raised to 0 and not refused: -5 is stored as 0. EdgeSize below does the
    // same.
    BindMemberProperty<TNeedleFace, int32_t>(
        needle, "CenterSize", "NaturalNumber", "needle",
        +[](TNeedleFace& n) { return int32_t(n.Part().CenterSize()); },
        +[](TNeedleFace& n, int32_t v) { n.Part().SetCenterSize(std::max(0, v)); });
    BindMemberProperty<TNeedleFace, int32_t>(
        needle, "EdgeSize", "NaturalNumber", "needle",
        +[](TNeedleFace& n) { return int32_t(n.Part().EdgeSize()); },
        +[](TNeedleFace& n, int32_t v) { n.Part().SetEdgeSize(std::max(0, v)); });
    BindMemberProperty<TNeedleFace, TColor>(
        needle, "FillColor", "TColor", "needle", +[](TNeedleFace& n) { return n.Part().FillColor(); },
        +[](TNeedleFace& n, TColor v) { n.Part().SetFillColor(v); });
    BindMemberProperty<TNeedleFace, TColor>(
        needle, "LineColor", "TColor", "needle", +[](TNeedleFace& n) { return n.Part().LineColor(); },
        +[](TNeedleFace& n, TColor v) { n.Part().SetLineColor(v); });
    BindMemberProperty<TNeedleFace, int32_t>(
        needle, "LineWidth", "Integer", "needle",
        +[](TNeedleFace& n) { return int32_t(n.Part().LineWidth()); },
        +[](TNeedleFace& n, int32_t v) { n.Part().SetLineWidth(v); });
    BindMemberProperty<TNeedleFace, int32_t>(
        needle, "Kind", "TGaugeNeedleKind", "needle",
        +[](TNeedleFace& n) { return int32_t(n.Part().Kind()); },
        +[](TNeedleFace& n, int32_t v) {
            // The kind is checked and refused, as there is no sensible nearest value for an
            // unknown shape. The ends of the range are gnkPin and gnkTrapezoid.
            if (v < gnkPin || v > gnkTrapezoid)
                throw EScriptError(QStringLiteral("Invalid needle kind %1").arg(v));
            n.Part().SetKind(TGaugeNeedleKind(v));
        });
    // The set has two members, so only the two lowest bits are kept: 7 becomes 3, and 4 becomes
    // the empty set. Values outside the set are cut down without an error.
    BindMemberProperty<TNeedleFace, int32_t>(
        needle, "Options", "TGaugeNeedleOptions", "needle",
        +[](TNeedleFace& n) { return int32_t(n.Part().Options().Bits()); },
        +[](TNeedleFace& n, int32_t v) {
            n.Part().SetOptions(TGaugeNeedleOptions::FromBits(uint64_t(v) & 3));
        });
    BindMemberProperty<TNeedleFace, bool>(
        needle, "Visible", "Boolean", "needle", +[](TNeedleFace& n) { return n.Part().Visible(); },
        +[](TNeedleFace& n, bool v) { n.Part().SetVisible(v); });
}

// The progress bar has no published base of its own: its methods are its leaf class's.
void BindProgressMethods() {
    // Looked up by name, since no class object for it is at hand here. RegisterUnit has already
    // looked up the same name in its table row and raised an error if it was missing, so the
    // pointer is valid.
    const TClass bar = InstrumentControlClass(QStringLiteral("TInstrumentProgressBar"));
    BindRangeSetters<TCustomInstrumentProgressBar>(bar);
    // The blocks' metrics: the bar's own, or one a script makes for a bar and assigns.
    BindControlPart<TScriptBarMetrics, TCustomInstrumentProgressBar>(&TProgressBarMetrics_Class, bar,
                                                                     "Metrics", "TProgressBarMetrics");
    BindMemberProperty<TScriptBarMetrics, int32_t>(
        &TProgressBarMetrics_Class, "BlockGap", "Integer", "metrics",
        +[](TScriptBarMetrics& m) { return int32_t(m.Part().BlockGap()); },
        +[](TScriptBarMetrics& m, int32_t v) { m.Part().SetBlockGap(v); });
    // A block has to be at least one unit long, and 0 or less is refused before the metrics see
    // it, so that the size cannot bring the drawing of the blocks to a standstill.
    BindMemberProperty<TScriptBarMetrics, int32_t>(
        &TProgressBarMetrics_Class, "BlockSize", "Integer", "metrics",
        +[](TScriptBarMetrics& m) { return int32_t(m.Part().BlockSize()); },
        +[](TScriptBarMetrics& m, int32_t v) {
            if (v < 1)
                throw EScriptError(QStringLiteral("A block size of 1 or more is expected, not %1").arg(v));
            m.Part().SetBlockSize(v);
        });
}

TInstrumentPanelStyle CheckedPanelStyle(int32_t AValue);

void BindCheckMethods() {
    // A copy of the store's glyph pair (unchecked left, checked right) as an alpha image.
    BindRoutine("GetInstrumentCheckBitmap", ScriptRoutine(+[](int32_t checkStyle, int32_t panelStyle) {
                    // Checks the range before the cast: icsMixed to icsWhite are 0 to 14 as
                    // scripts know them. The panel style has its own check in the argument below,
                    // so both are valid when the glyphs are requested.
                    if (checkStyle < icsMixed || checkStyle > icsWhite)
                        throw EScriptError(QStringLiteral("Invalid check style %1").arg(checkStyle));
                    // The second argument makes the script see the result as an alpha image and
                    // not as a plain bitmap, which is what the same call gives elsewhere without
                    // it.
                    return BitmapToVariant(GetInstrumentCheckBitmap(TInstrumentCheckStyle(checkStyle),
                                                                    CheckedPanelStyle(panelStyle)),
                                           &TAlphaImage_Class);
                }));
    BindControlMethod<TCustomInstrumentCheckBox>(
        &TCustomInstrumentCheckBox_Class, "Changed", +[](TCustomInstrumentCheckBox* b) { b->CallChanged(); });
    // Belongs to the radio button alone; a check box has no siblings to switch off.
    BindControlMethod<TCustomInstrumentRadioButton>(
        &TCustomInstrumentRadioButton_Class, "TurnSiblingsOff",
        +[](TCustomInstrumentRadioButton* b) { b->TurnSiblingsOff(); });
}

// The Checked functions turn the script's Integer into the enumeration and are the only way in for
// such values. The ends are ntNone with 0 and ntFloat with 3.
TNumberType CheckedNumberType(int32_t AValue) {
    if (AValue < ntNone || AValue > ntFloat)
        throw EScriptError(QStringLiteral("Invalid number type %1").arg(AValue));
    return static_cast<TNumberType>(AValue);
}

// The script passes the position and not the base: decimal is 2 and hexadecimal 3, so a script
// that passes 16 gets the error.
TRadix CheckedRadix(int32_t AValue) {
    if (AValue < rdxBinary || AValue > rdxHexadecimal)
        throw EScriptError(QStringLiteral("Invalid radix %1").arg(AValue));
    return static_cast<TRadix>(AValue);
}

// The digit panels' format setters and metrics on their base, and each family's range
// setters in its own value type.
void BindDigitPanelMethods() {
    BindDigitsMetrics();
    using TPanel = TCustomInstrumentDigitsPanel;
    const TClass panel = &TCustomInstrumentDigitsPanel_Class;
    // The format setters are bound on the common base of the panels and so serve every family; the
    // range setters further down are bound per family because their value types differ.
    BindControlMethod<TPanel>(
        panel, "SetDigits", +[](TPanel* p, int32_t v) { p->SetDigits(v); });
    BindControlMethod<TPanel>(
        panel, "SetDigitsInGroup", +[](TPanel* p, int32_t v) { p->SetDigitsInGroup(v); });
    BindControlMethod<TPanel>(
        panel, "SetNumberType", +[](TPanel* p, int32_t v) { p->SetNumberType(CheckedNumberType(v)); });
    BindControlMethod<TPanel>(
        panel, "SetPrecision", +[](TPanel* p, int32_t v) { p->SetPrecision(v); });
    BindControlMethod<TPanel>(
        panel, "SetRadix", +[](TPanel* p, int32_t v) { p->SetRadix(CheckedRadix(v)); });
    BindControlMethod<TPanel>(
        panel, "GetDigitWidth", +[](TPanel* p) { return int32_t(p->GetDigitWidth()); });
    BindControlMethod<TPanel>(
        panel, "GetDigitHeight", +[](TPanel* p) { return int32_t(p->GetDigitHeight()); });
    BindControlMethod<TPanel>(
        panel, "ValueChanged", +[](TPanel* p) { p->CallValueChanged(); });
    // The cells drawn on a script's canvas in a rectangle record object; nil paints nothing.
    BindControlMethod<TPanel>(
        panel, "PaintDigits", +[](TPanel* p, TScriptValue canvas, TScriptValue rect) {
            // The rectangle is resolved before the canvas, as in the label's DoPaint, and an
            // object that is no rectangle raises an error here.
            const TRectRecord* r = VariantToRect(rect.Deref());
            if (!r) return;
            const TRect area{r->Left, r->Top, r->Right, r->Bottom};
            PaintOnScriptCanvas(canvas, [&](QPainter& painter) { p->CallPaintDigits(painter, area); });
        });
    BindControlMethod<TPanel>(
        panel, "PaintDigit", +[](TPanel* p, TScriptValue canvas, TScriptValue rect, int32_t code) {
            // The code is narrowed to one byte below, where 256 would turn into 0, so it is
            // checked first. It is also checked before the rectangle: a bad code raises an error
            // even when the rectangle is nil.
            if (code < 0 || code > 255) throw EScriptError(QStringLiteral("Invalid cell code %1").arg(code));
            const TRectRecord* r = VariantToRect(rect.Deref());
            if (!r) return;
            const TRect area{r->Left, r->Top, r->Right, r->Bottom};
            PaintOnScriptCanvas(canvas,
                                [&](QPainter& painter) { p->CallPaintDigit(painter, area, uint8_t(code)); });
        });
    // The mouse button as the class library numbers it: left, right, middle.
    BindControlMethod<TPanel>(
        panel, "DigitClick", +[](TPanel* p, int32_t index, int32_t button) {
            // Maps the script's number to Qt's button: 0 is left, 1 right and 2 middle. Qt's own
            // values cannot be used, as they are separate bits and not a running number.
            static constexpr Qt::MouseButton cButtons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
            // Keeps the index inside the table of three.
            if (button < 0 || button > 2)
                throw EScriptError(QStringLiteral("Invalid mouse button %1").arg(button));
            p->CallDigitClick(index, cButtons[button]);
        });
    using TLeds = TCustomInstrumentLEDsPanel;
    // The value comes as Int64 because the upper half of the unsigned 32-bit range does not fit a
    // script's Integer.
    BindControlMethod<TLeds>(
        &TCustomInstrumentLEDsPanel_Class, "SetMinValue",
        +[](TLeds* p, int64_t v) { p->SetMinValue(uint32_t(v)); });
    BindControlMethod<TLeds>(
        &TCustomInstrumentLEDsPanel_Class, "SetMaxValue",
        +[](TLeds* p, int64_t v) { p->SetMaxValue(uint32_t(v)); });
    using TNumeric = TCustomInstrumentNumericPanel;
    // Numeric panels and LED digits take their limits as Double, so fractions and negative numbers
    // pass, which the LED row's unsigned limits do not allow.
    BindControlMethod<TNumeric>(
        &TCustomInstrumentNumericPanel_Class, "SetMinValue",
        +[](TNumeric* p, double v) { p->SetMinValue(v); });
    BindControlMethod<TNumeric>(
        &TCustomInstrumentNumericPanel_Class, "SetMaxValue",
        +[](TNumeric* p, double v) { p->SetMaxValue(v); });
    using TDigits = TCustomInstrumentLEDDigits;
    BindControlMethod<TDigits>(
        &TCustomInstrumentLEDDigits_Class, "SetMinValue", +[](TDigits* p, double v) { p->SetMinValue(v); });
    BindControlMethod<TDigits>(
        &TCustomInstrumentLEDDigits_Class, "SetMaxValue", +[](TDigits* p, double v) { p->SetMaxValue(v); });
}

// The widget behind a script's control argument; nullptr for nil.
QWidget* WidgetOf(const TScriptValue& AValue) {
    const TScriptValue& v = AValue.Deref();
    // Three values count as nil: null, empty and the integer 0. Any other integer goes on and has
    // to stand for a component.
    if (v.IsNull() || v.IsEmpty() || (v.Kind() == TScriptValue::vkInteger && v.AsInteger() == 0))
        return nullptr;
    TComponentAdapter* adapter = VariantToComponent(v);
    // A component that is no widget gives nullptr here and is refused, so a nullptr result always
    // means nil and never a wrong argument. What nil means is left to the caller.
    QWidget* widget = adapter ? adapter->ObjectAs<QWidget>() : nullptr;
    if (!widget) throw EScriptError(QStringLiteral("A control is expected"));
    return widget;
}

// Used by the check glyphs, the colour routines and the panel style interface. The limits are the
// first and last member, so a style added at the end of the enumeration has to be entered here.
TInstrumentPanelStyle CheckedPanelStyle(int32_t AValue) {
    if (AValue < ipsMidGray || AValue > ipsGrayBlue)
        throw EScriptError(QStringLiteral("Invalid instrument panel style %1").arg(AValue));
    return static_cast<TInstrumentPanelStyle>(AValue);
}

// The same for display styles. Panel and display styles are both plain integers in scripts and
// their ranges overlap, so mixing them up is noticed only for numbers beyond the shorter range: 11
// is a panel style but no display style.
TDisplayStyle CheckedDisplayStyle(int32_t AValue) {
    if (AValue < dsWhite || AValue > dsRedLed)
        throw EScriptError(QStringLiteral("Invalid display style %1").arg(AValue));
    return static_cast<TDisplayStyle>(AValue);
}

// The object answering interface I: a control that implements it, or an interface value.
template <class I> I& AnswererOf(TScriptable* ASelf, const char* AName) {
    if (auto* adapter = dynamic_cast<TComponentAdapter*>(ASelf)) {
        // The interface and the object's known class are unrelated types, so this is a cross cast
        // that succeeds only if the real class implements I. A component that does not is an error
        // and is not tried as an interface value.
        if (auto* answerer = dynamic_cast<I*>(adapter->Object())) return *answerer;
        throw EScriptError(QStringLiteral("The control does not answer %1").arg(QLatin1String(AName)));
    }
    // Reached only when the script object is no component. The pointer belongs to the interface I,
    // because it was asked for by that interface's own IID.
    return *static_cast<I*>(SelfInterface(ASelf, I::IID));
}

// The method of one of the containers' interfaces: on the interface type, and on each
// control class that answers it.
template <class I, class A>
void BindContainerInterface(const char* AName, const char* AMethod, void (*ACall)(I&, A),
                            std::initializer_list<TClass> AAnswerers) {
    using namespace ScriptMarshalDetail;
    // One adapter serves the interface type and all classes, since AnswererOf finds the
    // implementation whichever way the call comes. AName is kept as a bare pointer and must be a
    // string that stays valid.
    const TScriptAdapter adapter = [ACall, AName](TScriptable* self, TClass, TScriptArgs args) {
        I& answerer = AnswererOf<I>(self, AName);
        return CallWith<void, A>([&](auto&&... a) { ACall(answerer, a...); }, args);
    };
    const QUuid iid = ToUuid(I::IID);
    // The interface type is registered before its method is attached to the same identifier.
    RegisterInterfaceType(iid, QString::fromLatin1(AName), QUuid());
    RegisterInterfaceMethod(iid, QString::fromLatin1(AMethod),
                            {ParamDescs<A>(), ResultName<void>(), mkMethod, adapter});
    // The classes get the method by name as well, so a script can call it on the control directly
    // without asking for the interface first.
    for (TClass cls : AAnswerers)
        RegisterMethodAs(cls, QString::fromLatin1(AMethod),
                         {ParamDescs<A>(), ResultName<void>(), mkMethod, adapter});
}

TDisplayStyle CheckedDisplayStyle(int32_t AValue);

// The plate a widget paints its background into: it must lie on it, as the widget draws at
// its own position in the plate's coordinates.
TCustomInstrumentBackgroundPanel* PlateFor(const QWidget* AWidget, const TScriptValue& AValue) {
    // Nil and a control that is no plate both give null and are refused, as there is no bitmap to
    // paint into.
    auto* plate = dynamic_cast<TCustomInstrumentBackgroundPanel*>(WidgetOf(AValue));
    if (!plate) throw EScriptError(QStringLiteral("PaintOnPanel needs a background panel"));
    // isAncestorOf accepts any depth within one window, so the widget may sit in a panel on the
    // plate. The test for null covers an answering object that is no widget.
    if (!AWidget || !plate->isAncestorOf(AWidget))
        throw EScriptError(QStringLiteral("PaintOnPanel needs the background panel the control lies on"));
    return plate;
}

// The four ways the containers reach their widgets: a style handed down, and a widget's
// background painted into the plate's bitmap before or after the streaks.
void BindContainerInterfaces() {
    // Some of the answering classes have no class object at hand here and are looked up by their
    // name.
    const auto named = [](const char* AName) { return InstrumentControlClass(QString::fromLatin1(AName)); };
    BindContainerInterface<IDependsOnDisplayStyle, int32_t>(
        "IDependsOnDisplayStyle", "UpdateFromDisplayStyle",
        +[](IDependsOnDisplayStyle& i, int32_t style) {
            // The check is made in the binding, so the implementations of the interface receive a
            // valid member of the enumeration only.
            i.UpdateFromDisplayStyle(CheckedDisplayStyle(style));
        },
        {&TCustomInstrumentLabel_Class});
    BindContainerInterface<IDependsOnPanelStyle, int32_t>(
        "IDependsOnPanelStyle", "UpdateFromPanelStyle",
        +[](IDependsOnPanelStyle& i, int32_t style) { i.UpdateFromPanelStyle(CheckedPanelStyle(style)); },
        {&TCustomInstrumentCheckBox_Class, &TCustomInstrumentButton_Class, &TInstrumentListBox_Class,
         &TCustomInstrumentDigitsPanelWithBackground_Class, named("TInstrumentPanel")});
    // The adapter holds the interface and needs the widget behind it for PlateFor, so it casts
    // across to QWidget; null is dealt with there.
    BindContainerInterface<IMotionBlurredPaint, TScriptValue>(
        "IMotionBlurredPaint", "PaintOnPanel",
        +[](IMotionBlurredPaint& i, TScriptValue plate) {
            i.PaintOnPanel(PlateFor(dynamic_cast<QWidget*>(&i), plate));
        },
        {&TCustomInstrumentCheckBox_Class, &TCustomInstrumentLabel_Class, &TCustomInstrumentSlider_Class,
         named("TInstrumentShape")});
    // Both painting interfaces call their method PaintOnPanel. On the interface types the
    // identifiers keep them apart, but a control class has only one method of that name, so no
    // class may stand in both lists; at present none does.
    BindContainerInterface<IStandardPaint, TScriptValue>(
        "IStandardPaint", "PaintOnPanel",
        +[](IStandardPaint& i, TScriptValue plate) {
            i.PaintOnPanel(PlateFor(dynamic_cast<QWidget*>(&i), plate));
        },
        {&TCustomInstrumentButton_Class, named("TInstrumentSilkScreen"),
         &TCustomInstrumentDigitsPanelWithBackground_Class});
}

// The panels' routines (the containers a widget sits in, the colours of each style), the
// plate's re-rendering and its published look.
// A script's OnPaint of the plate draws over the drawn plate: while it runs, the plate's
// Canvas draws on the plate's painter.
void PaintPlate(TComponentAdapter& Adapter, const QString& Event, QWidget* Control, QPainter& Canvas, int,
                const QRect&, int) {
    // The handler gets one argument, the sender, which is the plate's own script object.
    std::vector<TScriptValue> args{ObjectToVariant(&Adapter)};
    // Bound to the scope: the redirection starts here and ends when the function returns, also
    // when the handler raises an error. It must therefore be set up before the event is fired.
    const TCanvasRedirect redirect(Control, Canvas);
    // A failing handler must not unwind through the plate's painting: the fault is logged.
    try {
        // The event's name is handed in by the relay, so the function is not tied to OnPaint; that
        // name is chosen where the relay is set.
        Adapter.FireEvent(Event, args);
    } catch (const std::exception& e) {
        qWarning("%s of %s failed: %s", qPrintable(Event), qPrintable(Adapter.ScriptName()), e.what());
    }
}

void BindPanelMethods() {
    BindContainerInterfaces();
    // Both classes are looked up once and used for all direct bindings below. The routines look
    // theirs up again, because a lambda that captures nothing cannot use these locals.
    const TClass panelClass = InstrumentControlClass(QStringLiteral("TInstrumentPanel"));
    const TClass plateClass = InstrumentControlClass(QStringLiteral("TInstrumentBackgroundPanel"));
    BindCanvasProperty(plateClass);
    // Makes PaintPlate the function that runs for OnPaint. The canvas property bound just before
    // is what such a handler draws with.
    SetOwnerDrawRelay(&PaintPlate, QStringLiteral("OnPaint"));
    BindRoutine("GetParentInstrumentPanel", ScriptRoutine(+[](TScriptValue control) {
                    // ControlToVariant gives nil when no panel was found, so a script can test the
                    // result. The class is used for a panel that has no component object yet.
                    const TClass cls = InstrumentControlClass(QStringLiteral("TInstrumentPanel"));
                    return ControlToVariant(GetParentInstrumentPanel(WidgetOf(control)), cls);
                }));
    // The same lookup for the plate; lookThrough goes to the C++ function as the script gives it.
    BindRoutine(
        "GetParentInstrumentBackgroundPanel", ScriptRoutine(+[](TScriptValue control, bool lookThrough) {
            const TClass cls = InstrumentControlClass(QStringLiteral("TInstrumentBackgroundPanel"));
            return ControlToVariant(GetParentInstrumentBackgroundPanel(WidgetOf(control), lookThrough), cls);
        }));
    BindRoutine("GetPanelDisplayStyle", ScriptRoutine(+[](int32_t style) {
                    return int32_t(GetPanelDisplayStyle(CheckedPanelStyle(style)));
                }));
    // The colour routines return Int64, so that a colour value does not depend on the sign of a
    // 32-bit number.
    BindRoutine("GetPanelBackgroundColor", ScriptRoutine(+[](int32_t style) {
                    return int64_t(GetPanelBackgroundColor(CheckedPanelStyle(style)));
                }));
    BindRoutine("GetButtonBaseColor", ScriptRoutine(+[](int32_t style) {
                    return int64_t(GetButtonBaseColor(CheckedPanelStyle(style)));
                }));
    // Takes a display style, unlike the three routines before it, which take a panel style.
    // GetPanelDisplayStyle gives the one for the other, so a script can chain the two calls.
    BindRoutine("GetLabelOnPanelFontColor", ScriptRoutine(+[](int32_t style) {
                    return int64_t(GetLabelOnPanelFontColor(CheckedDisplayStyle(style)));
                }));
    BindRoutine("UpdateParentBackgroundPanel",
                ScriptRoutine(+[](TScriptValue control) { UpdateParentBackgroundPanel(WidgetOf(control)); }));
    using TPlate = TCustomInstrumentBackgroundPanel;
    BindControlMethod<TPlate>(
        plateClass, "UpdateBackgroundImage", +[](TPlate* p) { p->UpdateBackgroundImage(); });
    BindControlMethod<TPlate>(
        plateClass, "UpdateChildControls", +[](TPlate* p) { p->UpdateChildControls(); });
    // The panel is passed as the widget, so the plate given must be the one this panel lies on;
    // any other is refused.
    BindControlMethod<TCustomInstrumentPanel>(
        panelClass, "PaintOnPanel",
        +[](TCustomInstrumentPanel* p, TScriptValue plate) { p->PaintOnPanel(PlateFor(p, plate)); });
    // The panel's face colour, its own or the one its plate's style gives.
    BindControlProperty<TCustomInstrumentPanel, int32_t>(
        panelClass, "DisplayStyle", "TDisplayStyle",
        +[](TCustomInstrumentPanel* p) { return int32_t(p->DisplayStyle()); },
        +[](TCustomInstrumentPanel* p, int32_t v) { p->SetDisplayStyle(CheckedDisplayStyle(v)); });
    BindControlProperty<TCustomInstrumentPanel, bool>(
        panelClass, "ParentDisplayStyle", "Boolean",
        +[](TCustomInstrumentPanel* p) { return p->ParentDisplayStyle(); },
        +[](TCustomInstrumentPanel* p, bool v) { p->SetParentDisplayStyle(v); });
    // Has no setter: a script can read the plate's colour but not choose it here.
    BindControlProperty<TPlate, int64_t>(
        plateClass, "BackgroundColor", "TColor", +[](TPlate* p) { return int64_t(p->BackgroundColor()); },
        nullptr);
    BindControlProperty<TPlate, QString>(
        plateClass, "CoreName", "string", +[](TPlate* p) { return p->CoreName(); },
        +[](TPlate* p, QString v) { p->SetCoreName(v); });
    BindControlProperty<TPlate, int32_t>(
        plateClass, "JtagID", "Integer", +[](TPlate* p) { return int32_t(p->JtagID()); },
        +[](TPlate* p, int32_t v) { p->SetJtagID(v); });
    BindControlProperty<TPlate, int32_t>(
        plateClass, "PortID", "Integer", +[](TPlate* p) { return int32_t(p->PortID()); },
        +[](TPlate* p, int32_t v) { p->SetPortID(v); });
    BindControlProperty<TPlate, bool>(
        plateClass, "Primary", "Boolean", +[](TPlate* p) { return p->Primary(); },
        +[](TPlate* p, bool v) { p->SetPrimary(v); });
    BindControlProperty<TPlate, bool>(
        plateClass, "ShowGrooves", "Boolean", +[](TPlate* p) { return p->ShowGrooves(); },
        +[](TPlate* p, bool v) { p->SetShowGrooves(v); });
    BindControlProperty<TPlate, bool>(
        plateClass, "ShowMountingHoles", "Boolean", +[](TPlate* p) { return p->ShowMountingHoles(); },
        +[](TPlate* p, bool v) { p->SetShowMountingHoles(v); });
    // The rendered plate, a copy as a bitmap; the plate is always drawn from its bitmap.
    BindControlProperty<TPlate, TScriptValue>(
        plateClass, "Bitmap", "TBitmap", +[](TPlate* p) { return BitmapToVariant(p->Bitmap()); }, nullptr);
    // A form file names the plate's kind; it can only be the bitmap it draws from.
    BindControlProperty<TPlate, int32_t>(
        plateClass, "Kind", "TXPExtPanelKind", +[](TPlate*) { return int32_t(epkBitmap); },
        +[](TPlate*, int32_t v) {
            // The setter stores nothing. It accepts the one value that the getter always reports,
            // so a form file that names this kind loads, and any other raises an error instead of
            // being ignored.
            if (v != epkBitmap)
                throw EScriptError(
                    QStringLiteral("The instrument plate is drawn from its bitmap: its Kind can only "
                                   "be epkBitmap, not %1")
                        .arg(v));
        });
    BindControlProperty<TPlate, TScriptValue>(
        plateClass, "Label_Title", "TInstrumentLabel",
        +[](TPlate* p) {
            return ControlToVariant(p->Label_Title(),
                                    InstrumentControlClass(QStringLiteral("TInstrumentLabel")));
        },
        nullptr);
}

// The bitmap behind a script's TBitmap argument.
QImage& ImageOf(const TScriptValue& AValue) {
    // A reference to the script's own image is returned and not a copy, so the painting of the
    // callers lands in the bitmap the script holds.
    auto* bitmap = dynamic_cast<TScriptBitmap*>(VariantToObject(AValue.Deref()));
    if (!bitmap) throw EScriptError(QStringLiteral("A bitmap is expected"));
    return bitmap->Image();
}

// The base classes' steps: the option and margin changes, the plate and bitmap painting of
// the noisy ones, the interior painting of the others.
void BindBaseControlMethods() {
    using TBackground = TCustomGraphicInstrumentWithBackground;
    const TClass background = &TCustomGraphicInstrumentWithBackground_Class;
    BindControlMethod<TBackground>(
        background, "BackgroundOptionsChanged", +[](TBackground* c, int32_t old) {
            // The detour over uint32_t keeps a negative Integer from being extended: -1 becomes 32
            // set bits and not 64, so only the bits the script passed reach the set.
            c->CallBackgroundOptionsChanged(TInstrumentBackgroundOptions::FromBits(uint64_t(uint32_t(old))));
        });
    BindControlMethod<TBackground>(
        background, "MarginChanged", +[](TBackground* c) { c->CallMarginChanged(); });
    using TNoise = TCustomGraphicInstrumentWithNoise;
    const TClass noise = &TCustomGraphicInstrumentWithNoise_Class;
    // PlateFor takes the control itself as the widget, so the plate has to be one of its
    // ancestors.
    BindControlMethod<TNoise>(
        noise, "PaintOnPanel", +[](TNoise* c, TScriptValue plate) { c->PaintOnPanel(PlateFor(c, plate)); });
    // Paints into the bitmap given, with x and y passed on unchanged. The foreground step below
    // works the same way, so a script can put both layers into one bitmap in the order it calls
    // them.
    BindControlMethod<TNoise>(
        noise, "PaintControlBackground", +[](TNoise* c, TScriptValue bitmap, int32_t x, int32_t y) {
            c->PaintControlBackground(ImageOf(bitmap), x, y);
        });
    BindControlMethod<TNoise>(
        noise, "PaintControlForeground", +[](TNoise* c, TScriptValue bitmap, int32_t x, int32_t y) {
            c->PaintControlForeground(ImageOf(bitmap), x, y);
        });
    using TInterior = TCustomGraphicInstrumentWithInterior;
    const TClass interior = &TCustomGraphicInstrumentWithInterior_Class;
    // The interior classes draw on a canvas, while the noisy ones above work on a bitmap. The
    // painter is valid only inside the lambda, for the duration of the call.
    BindControlMethod<TInterior>(
        interior, "DoPaint", +[](TInterior* c, TScriptValue canvas, int32_t x, int32_t y) {
            PaintOnScriptCanvas(canvas, [&](QPainter& p) { c->DoPaint(p, x, y); });
        });
    // The rectangle travels as a record object; nil paints nothing.
    BindControlMethod<TInterior>(
        interior, "PaintInterior", +[](TInterior* c, TScriptValue canvas, TScriptValue rect) {
            // An object of another record type raises an error here.
            const TRectRecord* r = VariantToRect(rect.Deref());
            if (!r) return;
            const TRect area{r->Left, r->Top, r->Right, r->Bottom};
            PaintOnScriptCanvas(canvas, [&](QPainter& p) { c->PaintInterior(p, area); });
        });
    BindControlMethod<TInterior>(
        interior, "UseCreamBackground", +[](TInterior* c) { return c->UseCreamBackground(); });
}

// A constant of the unit beside its enumerations' members.
struct TUnitConstant {
    const char* Name;
    // One Integer for all kinds of defaults, so colours and option sets are cast to it in the
    // table.
    int32_t Value;
};

struct TEventParam {
    const char* Type;
    // True for a parameter the handler may write, as the Double of TGetValueEvent, through which
    // the handler delivers its value.
    bool ByRef;
};

struct TEventType {
    const char* Name;
    std::vector<TEventParam> Params; // after the sender
};

struct TInstrumentUnit {
    // The name without the _imp ending. RegisterUnit finds the row by it and adds the ending for
    // the names of the unit and its lists.
    const char* Unit;
    // Given as class objects, in contrast to the next member, because they can be named in this
    // code. They are registered before the form controls.
    std::vector<TClass> OwnClasses;          // declared here
    std::vector<const char*> ControlClasses; // the form controls, by name
    // Each entry leads to one registered event type, with the sender put in front of its
    // parameters.
    std::vector<TEventType> Events;
    // One enumeration or option set per row, its members numbered from 0.
    std::vector<std::vector<const char*>> Enumerations;
    // The default values of options (sets as their bits), colours and sizes.
    std::vector<TUnitConstant> Constants = {};
    // Binds the methods of the unit's controls; nullptr for none.
    void (*Methods)() = nullptr;
};

const std::vector<TInstrumentUnit>& Units() {
    // Built on the first call and kept, so the constants and classes used in the rows exist by
    // then and the pointers given out by later calls stay valid. Rows that end early take the
    // defaults for the remaining members: no constants and no methods. The order of the rows is
    // the order of the names that InstrumentBindingUnitNames returns.
    static const std::vector<TInstrumentUnit> units = {
        {"InstrumentBaseControls",
         {&TCustomGraphicInstrumentWithBackground_Class, &TCustomGraphicInstrumentWithNoise_Class,
          &TCustomGraphicInstrumentWithInterior_Class},
         {},
         {},
         {},
         {{"cDefaultInstrBkgndOptions", int32_t(cDefaultInstrBkgndOptions.Bits())}},
         &BindBaseControlMethods},
        {"InstrumentButtons",
         {&TCustomInstrumentButton_Class, &TCustomInstrumentGlyphButton_Class},
         {"TInstrumentButton", "TInstrumentGlyphButton"},
         {},
         {{"ilsCustom", "ilsWhite", "ilsRed", "ilsGreen", "ilsBlue", "ilsYellow", "ilsAmber", "ilsPurple"}},
         {},
         &BindButtonMethods},
        {"InstrumentChecks",
         {&TCustomInstrumentCheckBox_Class, &TCustomInstrumentRadioButton_Class},
         {"TInstrumentCheckBox", "TInstrumentRadioButton", "TInstrumentRadioGroup"},
         {},
         {{"lcaNone", "lcaToggle", "lcaRadioButton"}},
         {},
         &BindCheckMethods},
        {"InstrumentClasses",
         {&TInstrumentTicks_Class, &TInstrumentTicksInt_Class, &TInstrumentTicksFloat_Class,
          &TInstrumentNumbers_Class, &TInstrumentNumbersInt_Class, &TInstrumentNumbersFloat_Class,
          &TXPGradient_Class, &TXPGradientItem_Class, &TXPGradientColorStop_Class},
         {},
         {},
         {},
         {},
         &BindClassesMethods},
        {"InstrumentComms",
         {&TCustomInstrumentTerminal_Class},
         {"TInstrumentTerminal"},
         {{"TTransmitCharEvent", {{"Char", false}}}},
         {{"csDOS", "csWindows", "csBlock"}, {"toEchoTransmit"}},
         {{"cDefaultTerminalOptions", int32_t(cDefaultTerminalOptions.Bits())},
          {"cDefaultTerminalTxColor", int32_t(cDefaultTerminalTxColor)},
          {"cDefaultTerminalRxColor", int32_t(cDefaultTerminalRxColor)}},
         &BindTerminalMethods},
        {"InstrumentDigitPanels",
         {&TCustomInstrumentDigitsPanel_Class, &TCustomInstrumentDigitsPanelWithBackground_Class,
          &TCustomInstrumentLEDDigits_Class, &TCustomInstrumentLEDsPanel_Class,
          &TCustomInstrumentNumericPanel_Class, &TDigitsPanelMetrics_Class, &TLEDDigitsMetrics_Class},
         {"TInstrumentLEDsPanel", "TInstrumentNumericPanel", "TInstrumentLEDDigits"},
         {{"TDigitMouseClickEvent", {{"Integer", false}, {"TMouseButton", false}}}},
         {{"dpoDrawSeparator", "dpoGroupDigits", "dpoLeadingZeros"},
          {"ntNone", "ntUnsignedInt", "ntSignedInt", "ntFloat"},
          {"rdxBinary", "rdxOctal", "rdxDecimal", "rdxHexadecimal"}},
         {{"cDefaultDigitsPanelOptions", int32_t(cDefaultDigitsPanelOptions.Bits())}},
         &BindDigitPanelMethods},
        {"InstrumentExtControls",
         {},
         {"TInstrumentShape", "TInstrumentBackground", "TInstrumentEdit"},
         {},
         {{"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"}}},
        {"InstrumentGauges",
         {&TCustomInstrumentGauge_Class, &TGaugeNeedle_Class},
         {"TInstrumentGauge"},
         {},
         {{"goClockwise", "goInnerScale"},
          {"gdmPartial", "gdmHighlighted", "gdmFull"},
          {"gnkPin", "gnkTearDrop", "gnkTrapezoid"},
          {"gnoMarkCenter", "gnoCenterInView"}},
         {{"cDefaultGaugeOptions", int32_t(cDefaultGaugeOptions.Bits())}, {"cDefaultGaugeNeedleOptions", 0}},
         &BindGaugeMethods},
        {"InstrumentGraphs",
         {&TCustomInstrumentGraph_Class, &TCustomInstrumentMultiGraph_Class,
          &TCustomInstrumentSingleGraph_Class, &TGraphGrid_Class, &TGraphPolling_Class, &TGraphSignal_Class,
          &TGraphSignals_Class, &TGraphThreshold_Class},
         {"TInstrumentGraph", "TInstrumentMultiGraph"},
         {{"TGetValueEvent", {{"Double", true}}},
          {"TGetMultiValueEvent", {{"Double", true}, {"Integer", false}}}},
         {{"gzLow", "gzNormal", "gzHigh"}},
         {{"cDefaultGraphGridSize", cDefaultGraphGridSize},
          {"cDefaultGraphInterval", cDefaultGraphInterval},
          {"cDefaultGraphShift", cDefaultGraphShift}},
         &BindGraphMethods},
        {"InstrumentLabels",
         {&TCustomInstrumentLabel_Class, &TCustomInstrumentCaption_Class},
         {"TInstrumentLabel", "TInstrumentCaption"},
         {},
         {},
         {},
         &BindLabelMethods},
        {"InstrumentLists", {&TInstrumentListBox_Class}, {}, {}, {}, {}, &BindListBoxMembers},
        {"InstrumentPanels",
         {},
         {"TInstrumentBackgroundPanel", "TInstrumentPanel", "TInstrumentSilkScreen"},
         {},
         {},
         {},
         &BindPanelMethods},
        {"InstrumentProgress",
         {&TProgressBarMetrics_Class},
         {"TInstrumentProgressBar"},
         {},
         {{"pboDrawInactiveArea", "pboGradient", "pboSmooth", "pboDarkenedInactive", "pboBlur"}},
         {{"cDefaultBarOptions", int32_t(cDefaultBarOptions.Bits())}},
         &BindProgressMethods},
        {"InstrumentScrolls", {}, {"TInstrumentScrollBar"}, {}, {}},
    };
    return units;
}

// Each unit registers once per module, until its clean-up.
void RegisterUnit(const char* Name) {
    const QString unitName = QString::fromLatin1(Name);
    // Held in a named variable because the next line uses its character pointer; a temporary would
    // be gone after that line.
    const QByteArray bindingUnit = QByteArray(Name) + "_imp";
    const TBindingUnitStart start(bindingUnit.constData());
    // A unit already registered for this module is left alone. The start object stays alive until
    // the function returns.
    if (!start) return;
    const TInstrumentUnit* unit = nullptr;
    // A plain search through the table, as it is short and each unit is looked up once per
    // registration.
    for (const TInstrumentUnit& u : Units())
        if (unitName == QLatin1String(u.Unit)) unit = &u;
    // Only a name that differs between a Register_ function and the table can lead here, so the
    // error points to a slip in this code and not in a script.
    if (!unit) throw EScriptError(QStringLiteral("No binding unit %1_imp").arg(unitName));

    // The three lists are added and filled one after the other. No list is used again after the
    // next one was added, so the code does not depend on whether a reference stays valid then.
    TBindingUnitLists& lists = ModuleBindingLists();
    TBindingList& classes = lists.Add(unitName + QStringLiteral("_imp.Classes"));
    for (TClass cls : unit->OwnClasses) {
        // Each class is registered with the script engine and also entered in the unit's list.
        RegisterScriptClass(cls);
        classes.push_back(cls);
    }
    for (const char* controlName : unit->ControlClasses) {
        // The controls are made by the form registration; a missing one is a slip of this table.
        const TClass cls = InstrumentControlClass(QString::fromLatin1(controlName));
        if (!cls)
            throw EScriptError(QStringLiteral("No instrument control %1").arg(QLatin1String(controlName)));
        // Stands after the check, so a missing control ends the registration before a null class
        // gets into the list.
        RegisterScriptClass(cls);
        classes.push_back(cls);
    }
    TBindingList& events = lists.Add(unitName + QStringLiteral("_imp.Events"));
    for (const TEventType& event : unit->Events) {
        // Every event starts with the sender: TTransmitCharEvent lists only Char in the table and
        // is registered with TObject and Char.
        std::vector<TParamDesc> params{TParamDesc{QStringLiteral("TObject"), 4, false, false}};
        for (const TEventParam& p : event.Params)
            params.push_back(TParamDesc{QString::fromLatin1(p.Type), 4, p.ByRef, false});
        // The signature has no adapter, as it only describes what a handler takes. The parameters
        // are moved, which is fine because the vector is built anew for each event.
        events.push_back(RegisterEventType(QString::fromLatin1(event.Name),
                                           TScriptSignature{std::move(params), {}, mkMethod, {}}));
    }
    TBindingList& constants = lists.Add(unitName + QStringLiteral("_imp.Constants"));
    for (const std::vector<const char*>& members : unit->Enumerations) {
        // Starts again at 0 for every row: in the terminal's unit csBlock is 2, and toEchoTransmit
        // in the next row is 0. Members therefore have to stand in their C++ order.
        int32_t ordinal = 0;
        for (const char* member : members)
            BindConstant(constants, member, ordinal++);
    }
    // These carry their own values and are added after the enumeration members, to the same list.
    for (const TUnitConstant& constant : unit->Constants)
        BindConstant(constants, constant.Name, constant.Value);
    // Runs last, when the unit's classes are registered and the members can be attached to them.
    // Units that only publish names, such as the scroll bars, have none.
    if (unit->Methods) unit->Methods();
}

} // namespace

std::vector<const char*> InstrumentBindingUnitNames() {
    std::vector<const char*> names;
    // The pointers refer to the literals in the table, which lives until the program ends, so the
    // caller may keep them without copying.
    for (const TInstrumentUnit& unit : Units())
        names.push_back(unit.Unit);
    return names;
}

// This function and those that follow name one row of the table each. The text must match the
// row's name exactly, otherwise RegisterUnit raises an error. They exist as separate functions so
// that RegisterInstrumentBindings can call them in its own order, which is not that of the table.
void Register_InstrumentBaseControls_imp() {
    RegisterUnit("InstrumentBaseControls");
}
void Register_InstrumentButtons_imp() {
    RegisterUnit("InstrumentButtons");
}
void Register_InstrumentChecks_imp() {
    RegisterUnit("InstrumentChecks");
}
// Registers the scale settings and gradients, which scripts meet as property values of gauges and
// sliders. The two control classes that receive those properties are registered by other units.
void Register_InstrumentClasses_imp() {
    RegisterUnit("InstrumentClasses");
}
void Register_InstrumentComms_imp() {
    RegisterUnit("InstrumentComms");
}
void Register_InstrumentDigitPanels_imp() {
    RegisterUnit("InstrumentDigitPanels");
}
void Register_InstrumentExtControls_imp() {
    RegisterUnit("InstrumentExtControls");
}
void Register_InstrumentGauges_imp() {
    RegisterUnit("InstrumentGauges");
}
void Register_InstrumentGraphs_imp() {
    RegisterUnit("InstrumentGraphs");
}
void Register_InstrumentLabels_imp() {
    RegisterUnit("InstrumentLabels");
}
void Register_InstrumentLists_imp() {
    RegisterUnit("InstrumentLists");
}
void Register_InstrumentPanels_imp() {
    RegisterUnit("InstrumentPanels");
}
void Register_InstrumentProgress_imp() {
    RegisterUnit("InstrumentProgress");
}
void Register_InstrumentScrolls_imp() {
    RegisterUnit("InstrumentScrolls");
}

} // namespace script_bindings
