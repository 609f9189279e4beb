// RT_BaseDIO_imp: the digital signal definition for scripts: a script's signal object owns
// its signal; Value goes through the signal's own GetValue and SetValue (a failure is a
// script error), InternalValue is the stored value itself.
#include <memory>
#include <utility>

#include "rtl/dio/RT_BaseDIO.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace script_bindings {

namespace {

// Gives scripts a class whose objects each wrap one native TBaseDIOSignal. A script call arrives
// at a registered adapter, which casts the script's object to TBaseDIOSignalObject, takes the
// arguments out of script values and runs a _W function or touches the signal directly. Create and
// Clone wrap a newly made signal, so two script objects made by them do not share state. The
// address of this class object ties it all together: the wrapper reports it and each member is
// registered under it.
const TMetaClass TBaseDIOSignal_Class("TBaseDIOSignal", nullptr);

// The constructor takes over the signal and must not be given null, because Signal() dereferences
// FSignal without a test. References from Signal() are good only while the wrapper lives.
class TBaseDIOSignalObject final : public TScriptable {
public:
    explicit TBaseDIOSignalObject(std::unique_ptr<TBaseDIOSignal> Signal)
        : FSignal(std::move(Signal)) {}
    TClass ScriptClass() const override { return &TBaseDIOSignal_Class; }
    TBaseDIOSignal& Signal() const { return *FSignal; }

private:
    std::unique_ptr<TBaseDIOSignal> FSignal;
};

// Shortcut for the property accessors that read or write a field of the signal with no status to
// check.
TBaseDIOSignal& SignalOf(TScriptable* self) {
    return ScriptMarshalDetail::SelfAs<TBaseDIOSignalObject>(self)->Signal();
}

void CheckStatus(HRESULT status, const char* what) {
    // Any nonzero status throws, so a positive code such as 1 counts as a failure too. The cast to
    // unsigned with width 8 keeps the usual form: E_FAIL is shown as 0x80004005, and 1 as
    // 0x00000001.
    if (status != 0)
        throw EScriptError(QStringLiteral("%1 of the signal failed (0x%2)")
                               .arg(QLatin1String(what))
                               .arg(static_cast<uint32_t>(status), 8, 16, QLatin1Char('0')));
}

uint32_t GetValue_W(TBaseDIOSignalObject* self) {
    uint32_t value = 0;
    // Throws before the return is reached, so the initial 0 never reaches a script as if it had
    // been read.
    CheckStatus(self->Signal().GetValue(value), "GetValue");
    return value;
}

// The low 32 bits of the script's number.
void SetValue_W(TBaseDIOSignalObject* self, int64_t value) {
    // For example, -1 is sent as 0xFFFFFFFF and 0x100000005 as 5; no range error is raised for the
    // lost bits.
    CheckStatus(self->Signal().SetValue(static_cast<uint32_t>(value)), "SetValue");
}

std::unique_ptr<TBaseDIOSignalObject> Clone_W(TBaseDIOSignalObject* self) {
    return std::make_unique<TBaseDIOSignalObject>(self->Signal().Clone());
}

// The nil test must come first, since the comparison dereferences the other object.
bool Equals_W(TBaseDIOSignalObject* self, TBaseDIOSignalObject* other) {
    if (!other) throw EScriptError(QStringLiteral("A signal is expected"));
    return self->Signal().Equals(other->Signal());
}

// The text goes back to the script through the reference parameter, not as a result, and the index
// is handed on without a range check here.
void Export_W(TBaseDIOSignalObject* self, int32_t index, QString& text) {
    self->Signal().ExportTo_ParamString(index, text);
}

void Import_W(TBaseDIOSignalObject* self, int32_t index, const QString& text) {
    self->Signal().ImportFrom_ParamString(index, text);
}

// Derives the script signature from the function's own type, leaving out the leading object:
// SetValue_W gives R = void and one int64_t parameter. A new method therefore needs only a
// function of this shape, with no hand-written parameter list.
template <class R, class... A> TScriptSignature SignalMethod(R (*f)(TBaseDIOSignalObject*, A...)) {
    using namespace ScriptMarshalDetail;
    // The function pointer is captured by value because the adapter is called long after
    // SignalMethod has returned.
    return {ParamDescs<A...>(), ResultName<R>(), mkMethod, [f](TScriptable* self, TClass, TScriptArgs args) {
                auto* object = SelfAs<TBaseDIOSignalObject>(self);
                // CallWith supplies the converted arguments and the lambda puts the object in
                // front of them. decltype(auto) passes on the function's exact result type, which
                // may be void or a unique_ptr.
                return CallWith<R, A...>([&](auto&&... a) -> decltype(auto) { return f(object, a...); },
                                         args);
            }};
}

} // namespace

void Register_RT_BaseDIO_imp() {
    const TBindingUnitStart unit("RT_BaseDIO_imp");
    if (!unit) return;
    const TClass cls = &TBaseDIOSignal_Class;
    RegisterMethodAs(cls, QStringLiteral("GetValue"), SignalMethod(&GetValue_W));
    RegisterMethodAs(cls, QStringLiteral("SetValue"), SignalMethod(&SetValue_W));
    RegisterMethodAs(
        cls, QStringLiteral("Create"),
        AsConstructor(ScriptRoutine(+[](const QString& name, int32_t width, uint32_t value, bool isInput) {
            // The wrapper owns the new signal from the start. The plus sign before the lambda
            // turns it into a plain function pointer, from which the parameter types can be read.
            return std::make_unique<TBaseDIOSignalObject>(
                std::make_unique<TBaseDIOSignal>(name, width, value, isInput));
        })));
    RegisterMethodAs(cls, QStringLiteral("Clone"), SignalMethod(&Clone_W));
    RegisterMethodAs(cls, QStringLiteral("Equals"), SignalMethod(&Equals_W));
    RegisterMethodAs(cls, QStringLiteral("ExportTo_ParamString"), SignalMethod(&Export_W));
    RegisterMethodAs(cls, QStringLiteral("ImportFrom_ParamString"), SignalMethod(&Import_W));
    // Describes only the shape of a handler: the result type and the adapter are left empty, so
    // there is nothing here to call.
    RegisterEventType(QStringLiteral("TGetStringFromIntegerEvent"),
                      TScriptSignature{{TParamDesc{QStringLiteral("TObject"), 4, false, false},
                                        TParamDesc{QStringLiteral("Integer"), 4, false, false},
                                        TParamDesc{QStringLiteral("string"), 4, true, false}},
                                       {},
                                       mkMethod,
                                       {}});
    RegisterScriptClasses({cls});
    // The nullptr is the setter's place: Name, Width and IsInput cannot be assigned through these
    // properties.
    RegisterProperty(
        cls, QStringLiteral("Name"),
        [](TScriptable* self, TClass, TScriptArgs) { return TScriptValue(SignalOf(self).Name); }, nullptr,
        QStringLiteral("WideString"));
    RegisterProperty(
        cls, QStringLiteral("Width"),
        [](TScriptable* self, TClass, TScriptArgs) { return TScriptValue(int64_t{SignalOf(self).Width}); },
        nullptr, QStringLiteral("Integer"));
    RegisterProperty(
        cls, QStringLiteral("Value"),
        [](TScriptable* self, TClass, TScriptArgs) {
            // Widening from unsigned keeps large values positive, so 0xFFFFFFFF reads as
            // 4294967295 and not as -1.
            return TScriptValue(int64_t{GetValue_W(ScriptMarshalDetail::SelfAs<TBaseDIOSignalObject>(self))});
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            SetValue_W(ScriptMarshalDetail::SelfAs<TBaseDIOSignalObject>(self), args[0].Deref().AsInteger());
            return TScriptValue();
        },
        QStringLiteral("TSignalValueType"));
    RegisterProperty(
        cls, QStringLiteral("InternalValue"),
        [](TScriptable* self, TClass, TScriptArgs) {
            return TScriptValue(int64_t{SignalOf(self).InternalValue});
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            // Cut to 32 bits as in SetValue_W, but with no status to check, so the signal cannot
            // refuse the write.
            SignalOf(self).InternalValue = static_cast<uint32_t>(args[0].Deref().AsInteger());
            return TScriptValue();
        },
        QStringLiteral("TSignalValueType"));
    RegisterProperty(
        cls, QStringLiteral("IsInput"),
        [](TScriptable* self, TClass, TScriptArgs) { return TScriptValue(SignalOf(self).IsInput); }, nullptr,
        QStringLiteral("Boolean"));
}

} // namespace script_bindings
