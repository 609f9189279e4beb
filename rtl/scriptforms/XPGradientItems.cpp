/*
 * Lets scripts and form files work on a gradient, whether the script object owns it or it lives in
 * a control. Every access goes through a TGradientSource, which checks that the gradient still
 * exists before handing it out; a stop then adds a check of its index. The property callbacks
 * reach a stop through StopOf and act on the gradient by that index, so no stop data is copied
 * into the script objects. PublishGradientProperty registers the classes itself before it adds a
 * control's gradient property. Failures surface as EScriptError.
 */
#include "rtl/scriptforms/XPGradientItems.h"

#include <mutex>

#include "rtl/script/DCScriptRegistry.h"

// A gradient is a collection of colour stops.
const TMetaClass TXPGradient_Class("TXPGradient", &TCollection_Class);
const TMetaClass TXPGradientItem_Class("TXPGradientItem", &TCollectionItem_Class);
const TMetaClass TXPGradientColorStop_Class("TXPGradientColorStop", &TXPGradientItem_Class);

// The gradient is held by a shared pointer, so copies of the source, such as the one in each stop,
// refer to the same gradient and keep it alive.
TGradientSource::TGradientSource()
    : FOwn(std::make_shared<TXPGradient>()) {}

// FOwn stays empty, which Get takes as the mark of a live gradient. Live must last as long as
// Control: FLive is a plain pointer, and only FControl turning null tells that it has gone.
TGradientSource::TGradientSource(QObject* Control, TXPGradient& Live)
    : FControl(Control)
    , FLive(&Live) {}

TXPGradient& TGradientSource::Get() const {
    // This test comes first because a source with its own gradient has a null FControl too.
    if (FOwn) return *FOwn;
    if (!FControl) throw EScriptError(QStringLiteral("The control of the gradient is gone"));
    return *FLive;
}

void TScriptGradient::ClearItems() {
    FAdded.reset();
    Gradient().Clear();
}

TScriptable* TScriptGradient::AddItem() {
    TXPGradient& g = Gradient();
    g.Add(0, clBlack);
    // The new stop is taken to be the last one: with two stops before, it gets index 2. FAdded
    // owns the object, so the returned pointer holds only until the next AddItem or ClearItems.
    FAdded = std::make_unique<TScriptGradientStop>(FSource, g.Count() - 1);
    return FAdded.get();
}

TXPGradient& TScriptGradientStop::Gradient() const {
    TXPGradient& g = FSource.Get();
    if (FIndex >= g.Count()) throw EScriptError(QStringLiteral("The colour stop is gone"));
    return g;
}

TXPPercent GradientPercentOf(int64_t APosition) {
    // Checked before the cast, so that a larger number cannot be narrowed into the range; 0 and
    // 100 pass, -1 and 101 are refused.
    if (APosition < 0 || APosition > 100)
        throw EScriptError(QStringLiteral("A position of 0 to 100 is expected, not %1").arg(APosition));
    return static_cast<TXPPercent>(APosition);
}

void AssignGradient(TXPGradient& ATarget, const TScriptValue& ASource) {
    auto* given = dynamic_cast<TScriptGradient*>(VariantToObject(ASource.Deref()));
    if (!given) throw EScriptError(QStringLiteral("A TXPGradient is expected"));
    // A gradient assigned to itself gives the same object on both sides and is left alone.
    if (&given->Gradient() != &ATarget) ATarget.Assign(given->Gradient());
}

namespace {

TScriptGradientStop& StopOf(TScriptable* ASelf) {
    auto* stop = dynamic_cast<TScriptGradientStop*>(ASelf);
    if (!stop) throw EScriptError(QStringLiteral("A colour stop is expected"));
    return *stop;
}

} // namespace

void RegisterGradientClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterScriptClasses({&TXPGradient_Class, &TXPGradientItem_Class, &TXPGradientColorStop_Class});
        RegisterProperty(
            &TXPGradientItem_Class, QStringLiteral("Position"),
            [](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 0);
                TScriptGradientStop& s = StopOf(self);
                return TScriptValue(int64_t{s.Gradient().Stop(s.Index()).Position});
            },
            [](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 1);
                TScriptGradientStop& s = StopOf(self);
                s.Gradient().SetStopPosition(s.Index(), GradientPercentOf(args[0].Deref().AsInteger()));
                return TScriptValue();
            },
            QStringLiteral("TXPPercent"));
        RegisterProperty(
            &TXPGradientColorStop_Class, QStringLiteral("Color"),
            [](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 0);
                TScriptGradientStop& s = StopOf(self);
                return TScriptValue(int64_t{s.Gradient().Stop(s.Index()).Color});
            },
            [](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 1);
                TScriptGradientStop& s = StopOf(self);
                s.Gradient().SetStopColor(s.Index(), TColor(args[0].Deref().AsInteger()));
                return TScriptValue();
            },
            QStringLiteral("TColor"));
    });
}

void PublishGradientProperty(TClass Class, const QString& Name, TXPGradient* (*Gradient)(QObject* Control)) {
    RegisterGradientClasses();
    // Captured by value, as the callbacks outlive this call. The static_cast relies on Name
    // standing for nothing but a TScriptGradient among the adapter's sub-objects.
    const auto own = [Name, Gradient](TComponentAdapter& Adapter) -> TScriptGradient& {
        return static_cast<TScriptGradient&>(*Adapter.SubObject(Name, [&] {
            QObject* control = Adapter.Object();
            TXPGradient* live = Gradient(control);
            if (!live) throw EScriptError(QStringLiteral("The component has no gradient %1").arg(Name));
            return std::make_unique<TScriptGradient>(TGradientSource(control, *live));
        }));
    };
    RegisterProperty(
        Class, Name,
        [own](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            return ObjectToVariant(&own(AdapterOf(self)));
        },
        // Assigning takes the stops of the given gradient; the control keeps its own.
        [own](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            AssignGradient(own(AdapterOf(self)).Gradient(), args[0]);
            return TScriptValue();
        },
        QStringLiteral("TXPGradient"));
}
