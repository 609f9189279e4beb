// The frame every binding unit is built on: how runtime interfaces, sets, variants and
// enumerations cross to scripts, and the registration helpers that the generated script
// registrations (tools/idlgen --script-out) and the hand-written unit lists call.
//
// An interface value reaches a script as the one wrapper of its object's identity (the
// IInterface that QueryInterface answers); the wrapper answers the methods and properties
// of every registered interface the object gives. A value coming back is asked for the
// interface wanted; an object that does not give it is "Interface not supported".
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <span>
#include <tuple>
#include <type_traits>
#include <vector>

#include <QString>
#include <QUuid>
#include <QVariant>

#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "platform/Set.h"
#include "platform/StringList.h"
#include "rtl/device/Rt_SharedGuidTypes.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/scriptbindings/ScriptHandles.h"

class IDeviceManager;
class IConfiguratorManager;
class IPCB_MinimumSolderMaskSliverRule;

namespace script_bindings {

QUuid ToUuid(const TGUID& guid);

// Interfaces that share their GUID with another declared interface name the type id of
// their own declared type here.
template <class I> struct TScriptTypeId { static constexpr bool Shared = false; };
template <> struct TScriptTypeId<IDeviceManager> {
    static constexpr bool Shared = true;
    static constexpr TGUID Id = cDeviceManagerTypeId;
};
template <> struct TScriptTypeId<IConfiguratorManager> {
    static constexpr bool Shared = true;
    static constexpr TGUID Id = cConfiguratorManagerTypeId;
};
// The PCB editor's mask sliver rule shares its GUID with the hole-to-hole clearance rule.
inline constexpr TGUID cMinimumSolderMaskSliverRuleTypeId =
    TGUID::Parse("{5B0E7C39-2D6A-4F1E-9C83-7A41D2E6B910}");
template <> struct TScriptTypeId<IPCB_MinimumSolderMaskSliverRule> {
    static constexpr bool Shared = true;
    static constexpr TGUID Id = cMinimumSolderMaskSliverRuleTypeId;
};

// The id scripts know an interface by: its GUID, or the type id of an interface whose GUID
// is shared. The registry keeps one entry per key, and a method is called on what the
// object answers for the key, so a value of the other interface of a pair is "Interface
// not supported", never a call into unrelated slots.
template <class I> constexpr TGUID ScriptTypeKey() {
    if constexpr (TScriptTypeId<I>::Shared)
        return TScriptTypeId<I>::Id;
    else
        return I::IID;
}

// nil for nullptr.
TScriptValue InterfaceToVariant(IInterface* intf);
// nullptr for nil (Null, Empty or 0); EScriptError "Interface not supported" for anything
// that is not an interface object giving iid. The result holds a reference.
IInterface* VariantToInterface(const TScriptValue& value, const TGUID& iid);

// The script error a failing status becomes: its code in hexadecimal and the message the
// implementation failed with, when it told one.
[[noreturn]] void RaiseStatusError(const ESafecallException& e);
} // namespace script_bindings
RACKMERE_DECLARE_EXCEPTION(EScriptStatusError, EScriptError)
namespace script_bindings {} // namespace script_bindings

// Interfaces: the object's one wrapper, and back through QueryInterface.
template <class T> struct TScriptType<InterfacePtr<T>> {
    static constexpr const char* Name_ = "IInterface";
    static constexpr int32_t Size_ = 4;
    static InterfacePtr<T> FromValue(const TScriptValue& v) {
        return InterfacePtr<T>::Adopt(
            static_cast<T*>(script_bindings::VariantToInterface(v, script_bindings::ScriptTypeKey<T>())));
    }
    static TScriptValue ToValue(const InterfacePtr<T>& v) {
        return script_bindings::InterfaceToVariant(platform_detail::AsIInterface(v.Get()));
    }
};

// Enumerations cross as their ordinal, checked against the 32-bit range.
template <class E> struct TScriptType<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* Name_ = "Integer";
    static constexpr int32_t Size_ = 4;
    static E FromValue(const TScriptValue& v) {
        return static_cast<E>(ScriptMarshalDetail::CheckedInteger<int32_t>(v, Name_));
    }
    static TScriptValue ToValue(E v) { return TScriptValue(static_cast<int64_t>(v)); }
};

// The PCB interfaces' unit (TUnit: eMetric 0, eImperial 1) crosses under the numbers scripts
// know the names by, which the schematic's unit system registered first: eMetric 1,
// eImperial 0. Other numbers pass as they are, for the callee to refuse.
enum TUnit : int;
template <> struct TScriptType<TUnit> {
    static constexpr const char* Name_ = "Integer";
    static constexpr int32_t Size_ = 4;
    static constexpr int32_t Swapped(int32_t n) { return n == 0 || n == 1 ? 1 - n : n; }
    static TUnit FromValue(const TScriptValue& v) {
        return static_cast<TUnit>(Swapped(ScriptMarshalDetail::CheckedInteger<int32_t>(v, Name_)));
    }
    static TScriptValue ToValue(TUnit v) { return TScriptValue(int64_t{Swapped(static_cast<int32_t>(v))}); }
};

// The byte size of a set of E: the generated script registrations declare ScriptSetBytes
// for the sets they pass, before their first use; other sets are taken as four bytes.
constexpr int32_t ScriptSetBytes(const void*) {
    return 4;
}

namespace script_bindings {
// Sets of 1, 2 or 4 bytes are integer bit masks; other sizes byte strings of that size
// (lowest members in the last character, as the interpreter's own sets).
TScriptValue SetBitsToVariant(const std::vector<uint64_t>& words, int32_t bytes);
std::vector<uint64_t> VariantToSetBits(const TScriptValue& value, int32_t bytes, int32_t words);
} // namespace script_bindings

template <class E> struct TScriptType<TSet<E>> {
    static constexpr const char* Name_ = "Set";
    static constexpr int32_t Size_ = 4;
    static int32_t Bytes() { return ScriptSetBytes(static_cast<const E*>(nullptr)); }
    static TSet<E> FromValue(const TScriptValue& v) {
        const std::vector<uint64_t> words =
            script_bindings::VariantToSetBits(v, Bytes(), TSet<E>::MaxMembers / 64);
        TSet<E> out;
        for (int32_t m = 0; m < TSet<E>::MaxMembers; ++m)
            if (words[static_cast<size_t>(m / 64)] & (uint64_t(1) << (m % 64)))
                out.Include(static_cast<E>(m));
        return out;
    }
    static TScriptValue ToValue(const TSet<E>& v) { return ToValue(v, Bytes()); }
    // A set of that byte size, as scripts hold it.
    static TScriptValue ToValue(const TSet<E>& v, int32_t bytes) {
        std::vector<uint64_t> words(TSet<E>::MaxMembers / 64);
        for (int32_t m = 0; m < TSet<E>::MaxMembers; ++m)
            if (v.Contains(static_cast<E>(m))) words[static_cast<size_t>(m / 64)] |= uint64_t(1) << (m % 64);
        return script_bindings::SetBitsToVariant(words, bytes);
    }
};

// Variants: numbers, texts, Booleans and Null; anything else has no script form.
template <> struct TScriptType<QVariant> {
    static constexpr const char* Name_ = "Variant";
    static constexpr int32_t Size_ = 16;
    static QVariant FromValue(const TScriptValue& v);
    static TScriptValue ToValue(const QVariant& v);
};

namespace script_bindings {

// What a constants or records procedure registered, in its order; nullptr for a name
// another unit registered first. The registry owns the entries.
using TBindingList = std::vector<const void*>;

// A binding unit's start-up: true the first time since the module loaded or the unit last
// finished. What the unit registers while the object lives is recorded under its name, so
// that FinishBindingUnit takes it back.
class TBindingUnitStart {
public:
    explicit TBindingUnitStart(const char* unit);
    ~TBindingUnitStart();
    TBindingUnitStart(const TBindingUnitStart&) = delete;
    TBindingUnitStart& operator=(const TBindingUnitStart&) = delete;
    explicit operator bool() const { return FStarts; }

private:
    QString FUnit;
    bool FStarts;
};

// A binding unit's clean-up: its names taken out of the module's registry (whose entries
// stay alive until it goes) and its unit lists ("<Unit>.<Procedure>") freed; the next start
// registers the unit afresh. A unit that has not started is left alone.
void FinishBindingUnit(const char* unit);

// The declared GUID of each interface registered under a type id of its own.
std::map<QUuid, QUuid>& SharedGuids();
// Where two declared types share one GUID, the object answering it is listed under the key
// of a type only when the test of that key accepts it (an object tells its own kind), so a
// method of the other type is never called into its slots.
using TDeclaredTypeTest = bool (*)(IInterface* object);
std::map<QUuid, TDeclaredTypeTest>& DeclaredTypeTests();

template <class I> void BindInterfaceType(const char* name) {
    if constexpr (TScriptTypeId<I>::Shared) SharedGuids()[ToUuid(ScriptTypeKey<I>())] = ToUuid(I::IID);
    if constexpr (std::is_same_v<typename I::Parent, IInterface>)
        RegisterInterfaceType(ToUuid(ScriptTypeKey<I>()), QString::fromLatin1(name), QUuid());
    else
        RegisterInterfaceType(ToUuid(ScriptTypeKey<I>()), QString::fromLatin1(name),
                              ToUuid(ScriptTypeKey<typename I::Parent>()));
}

// The slot a method of the interface was published from; -1 when it is not published.
int32_t PublishedSlot(const QUuid& iid, const QString& name);
void NoteSlot(const QUuid& iid, const QString& name, int32_t slot);

// The interface iid of the object a script's reference stands for (no reference taken);
// EScriptError "Interface not supported" when the object does not give it. Starts the
// call: a failure message of an earlier call is forgotten.
IInterface* SelfInterface(TScriptable* self, const TGUID& iid);

// One adapter per signature: the member is called on the interface the object gives.
template <class R, class... A>
TScriptSignature IntfSignature(const TGUID& iid, R (IInterface::*member)(A...)) {
    using namespace ScriptMarshalDetail;
    return {ParamDescs<A...>(), ResultName<R>(), mkMethod,
            [iid, member](TScriptable* self, TClass, TScriptArgs args) {
                IInterface* intf = SelfInterface(self, iid);
                try {
                    return CallWith<R, A...>(
                        [&](auto&&... a) -> decltype(auto) { return (intf->*member)(a...); }, args);
                } catch (const ESafecallException& e) {
                    RaiseStatusError(e);
                }
            }};
}

template <class I, class R, class... A>
void BindIntfMethod(const char* name, int32_t slot, R (I::*member)(A...), TCallConv callConv = ccSafecall) {
    const QString n = QString::fromLatin1(name);
    constexpr TGUID key = ScriptTypeKey<I>();
    if (RegisterInterfaceMethod(ToUuid(key), n,
                                IntfSignature<R, A...>(key, static_cast<R (IInterface::*)(A...)>(member)),
                                callConv))
        NoteSlot(ToUuid(key), n, slot);
}

template <class I>
void BindIntfProperty(const char* name, const char* getter, const char* setter, const char* typeName,
                      bool isDefault = false) {
    RegisterInterfaceProperty(ToUuid(ScriptTypeKey<I>()), QString::fromLatin1(name),
                              QString::fromLatin1(getter), QString::fromLatin1(setter),
                              QString::fromLatin1(typeName), isDefault);
}

void BindConstant(TBindingList& list, const char* name, const TScriptValue& value);
void BindConstant(TBindingList& list, const char* name, int32_t value);

// A routine with default parameter values (kind 5): defaults holds the values of the
// trailing parameters that may be left out, first to last. Any other count of arguments is
// a script error naming the routine.
const void* BindDefaultRoutine(const char* name, TScriptSignature signature,
                               std::vector<TScriptValue> defaults);

// ---- records: each is an object of its own whose fields are properties (get<Field> and
// set<Field> are its accessors as well).

template <class Rec> using TRecordObject = TDCRecordWrapperOf<Rec>;

// The packed records generated from the interface declarations; scripts hold each as a
// record object.
template <class T>
concept ScriptRecord = requires {
    T::IsScriptRecord;
};

// The script class of a record's objects, known once its type is registered.
template <class Rec> TClass& RecordClassOf() {
    static TClass cls = nullptr;
    return cls;
}

// The record type's name called as a function gives a new, zeroed record object.
template <class Rec> const void* BindRecordType(TClass cls, const char* name) {
    if constexpr (ScriptRecord<Rec>) RecordClassOf<Rec>() = cls;
    RegisterScriptClass(cls);
    return RegisterRecordType(QString::fromLatin1(name),
                              [cls] { return std::make_unique<TRecordObject<Rec>>(cls); });
}

// A record field's property and its get<Field> and set<Field> methods.
void BindRecordAccessors(TClass cls, const QString& name, const QString& type, int32_t size,
                         TScriptAdapter getter, TScriptAdapter setter);

// Plain fields are copied as bytes: a packed record's field may sit at any address, where a
// load of its type would be misaligned.
template <class Rec, class T> void BindRecordField(TClass cls, const char* name, T Rec::*field) {
    TScriptAdapter getter = [field](TScriptable* self, TClass, TScriptArgs) {
        Rec& record = static_cast<TRecordObject<Rec>*>(self)->Value;
        if constexpr (std::is_trivially_copyable_v<T>) {
            T value;
            std::memcpy(static_cast<void*>(&value), static_cast<const void*>(&(record.*field)), sizeof(T));
            return TScriptType<T>::ToValue(value);
        } else {
            return TScriptType<T>::ToValue(record.*field);
        }
    };
    TScriptAdapter setter = [field](TScriptable* self, TClass, TScriptArgs args) {
        Rec& record = static_cast<TRecordObject<Rec>*>(self)->Value;
        if constexpr (std::is_trivially_copyable_v<T>) {
            const T value = TScriptType<T>::FromValue(args[0]);
            std::memcpy(static_cast<void*>(&(record.*field)), static_cast<const void*>(&value), sizeof(T));
        } else {
            record.*field = TScriptType<T>::FromValue(args[0]);
        }
        return TScriptValue();
    };
    BindRecordAccessors(cls, QString::fromLatin1(name), QString::fromLatin1(TScriptType<T>::Name_),
                        TScriptType<T>::Size_, std::move(getter), std::move(setter));
}

// A new record object holding a copy of value: each result is independent of the others.
template <class Rec> TScriptValue RecordToVariant(TClass cls, const Rec& value) {
    return OwnedObjectToVariant(std::make_unique<TRecordObject<Rec>>(cls, value));
}

// The record a script's record object holds, to be read or updated in place; nullptr for
// nil. Anything other than a record object of the type is "Interface not supported".
template <class Rec> Rec* VariantToRecord(const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    if (v.IsNull() || v.IsEmpty() || (v.Kind() == TScriptValue::vkInteger && v.AsInteger() == 0))
        return nullptr;
    auto* record =
        v.Kind() == TScriptValue::vkObject ? dynamic_cast<TRecordObject<Rec>*>(VariantToObject(v)) : nullptr;
    if (!record) throw EScriptError(QStringLiteral("Interface not supported"));
    return &record->Value;
}

// A set constant stored in more than four bytes: a string of those bytes, the last stored
// byte first.
TScriptValue SetBytesConstant(std::initializer_list<uint8_t> lastFirst);

} // namespace script_bindings

// A record crosses as its record object: a result is a new object holding a copy, an
// argument is read from the object the script gives (see BindIntfWrapper for nil).
template <script_bindings::ScriptRecord Rec> struct TScriptType<Rec> {
    static constexpr const char* Name_ = "IDispatch";
    static constexpr int32_t Size_ = 4;
    static Rec FromValue(const TScriptValue& v) {
        const Rec* held = script_bindings::VariantToRecord<Rec>(v);
        return held ? *held : Rec{};
    }
    static TScriptValue ToValue(const Rec& v) {
        TClass cls = script_bindings::RecordClassOf<Rec>();
        if (!cls) throw EScriptError(QStringLiteral("The record type is not registered"));
        return script_bindings::RecordToVariant(cls, v);
    }
};

// A string list parameter's type, as scripts see it (TWrapperArg converts the argument).
template <> struct TScriptType<TStringList*> {
    static constexpr const char* Name_ = "TStringList";
    static constexpr int32_t Size_ = 4;
};

namespace script_bindings {

// One argument of a wrapped method: a plain value converted as for any method...
template <class A> struct TWrapperArg {
    using T = ScriptMarshalDetail::TBase<A>;
    explicit TWrapperArg(const TScriptValue& v)
        : Value(TScriptType<T>::FromValue(v)) {}
    bool Nil() const { return false; }
    T& Get() { return Value; }
    void WriteBack(const TScriptValue& arg) { ScriptMarshalDetail::WriteBack<A>(arg, Value); }
    T Value;
};

// ...a record: an in argument is a copy of the object's record, a var argument the
// object's own record, changed in place. An object of another record type is refused,
// so a method never reads or writes past the record it expects.
template <class A>
requires ScriptRecord<ScriptMarshalDetail::TBase<A>>
struct TWrapperArg<A> {
    using T = ScriptMarshalDetail::TBase<A>;
    explicit TWrapperArg(const TScriptValue& v)
        : Held(VariantToRecord<T>(v)) {
        if (Held) Copy = *Held;
    }
    bool Nil() const { return Held == nullptr; }
    T& Get() {
        if constexpr (ScriptMarshalDetail::IsVarParam<A>)
            return *Held;
        else
            return Copy;
    }
    void WriteBack(const TScriptValue&) {}
    T* Held;
    T Copy{};
};

// The script's TStrings object behind the value (a TStringList it made, a control's Items
// or Lines); nullptr for nil. EScriptError "A string list expected" for any other value.
TScriptable* StringsArgument(const TScriptValue& value);
QStringList StringsArgumentLines(TScriptable* strings);
void SetStringsArgumentLines(TScriptable* strings, const QStringList& lines);

// ...a string list (an operation's TStringList parameter): the script's TStrings object as
// a list of its lines, which go back into the object after the call, so that what the
// operation adds, clears or sorts is the script's (a sorted list of the script's sorts them
// again by its own rules). Nil passes nil; any other value is refused before the call.
template <> struct TWrapperArg<TStringList*> {
    explicit TWrapperArg(const TScriptValue& v)
        : Held(StringsArgument(v)) {
        if (Held) List = std::make_unique<TStringList>(StringsArgumentLines(Held));
    }
    bool Nil() const { return false; }
    TStringList* Get() { return List.get(); }
    void WriteBack(const TScriptValue&) {
        if (Held) SetStringsArgumentLines(Held, List->ToStringList());
    }
    TScriptable* Held;
    std::unique_ptr<TStringList> List;
};

// What a wrapped method answers when a record argument is nil and nothing is called:
// False, 0, an empty text or nil.
template <class R> TScriptValue EmptyResult() {
    using T = ScriptMarshalDetail::TBase<R>;
    if constexpr (std::is_void_v<R> || ScriptRecord<T>)
        return TScriptValue();
    else
        return TScriptType<T>::ToValue(T{});
}

// A method that takes or gives records: nil for a record argument calls nothing; a failing
// status is a script error and makes no record object.
template <class R, class... A>
TScriptSignature IntfWrapperSignature(const TGUID& iid, R (IInterface::*member)(A...)) {
    using namespace ScriptMarshalDetail;
    return {ParamDescs<A...>(), ResultName<R>(), mkMethod,
            [iid, member](TScriptable* self, TClass, TScriptArgs args) {
                constexpr size_t n = sizeof...(A);
                CheckCount(args, n);
                return [&]<size_t... I>(std::index_sequence<I...>)->TScriptValue {
                    std::tuple<TWrapperArg<A>...> locals{TWrapperArg<A>(args[n - 1 - I])...};
                    if ((false || ... || std::get<I>(locals).Nil())) return EmptyResult<R>();
                    IInterface* intf = SelfInterface(self, iid);
                    TScriptValue result;
                    try {
                        if constexpr (std::is_void_v<R>)
                            (intf->*member)(std::get<I>(locals).Get()...);
                        else
                            result =
                                TScriptType<TBase<R>>::ToValue((intf->*member)(std::get<I>(locals).Get()...));
                    } catch (const ESafecallException& e) {
                        RaiseStatusError(e);
                    }
                    (std::get<I>(locals).WriteBack(args[n - 1 - I]), ...);
                    return result;
                }
                (std::index_sequence_for<A...>{});
            }};
}

template <class I, class R, class... A>
void BindIntfWrapper(const char* name, int32_t slot, R (I::*member)(A...), TCallConv callConv = ccSafecall) {
    const QString n = QString::fromLatin1(name);
    constexpr TGUID key = ScriptTypeKey<I>();
    if (RegisterInterfaceMethod(
            ToUuid(key), n, IntfWrapperSignature<R, A...>(key, static_cast<R (IInterface::*)(A...)>(member)),
            callConv))
        NoteSlot(ToUuid(key), n, slot);
}

// ---- converted positions: a method whose pointer, device-context, bitmap or 8-bit text
// buffer parameters and results cross as handles of the module's table (ScriptHandles.h),
// and whose PCB layers cross as TV7_Layer record objects. Bit i of a mask marks parameter
// i, bit 31 the result; Kinds holds each handle's THandleKind in bits 2i and 2i+1 (bits 62
// and 63 for the result). A nil layer argument calls nothing and answers the empty result.

inline constexpr uint32_t cConvertResult = 0x80000000u;
enum TArgForm { afPlain, afHandle, afLayer };

// A new TV7_Layer record object, and the layer of a script's one (nullptr for nil); they
// live with the PCB records (PCBRecords.h).
TScriptValue LayerRecordToVariant(uint32_t layer);
const uint32_t* LayerRecordOf(const TScriptValue& value);

template <class T> T FromHandleAddress(uintptr_t address) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(address); // an address the table was given, never a script's number
    else
        return static_cast<T>(address);
}
template <class T> uintptr_t ToHandleAddress(T value) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<uintptr_t>(value);
    else
        return static_cast<uintptr_t>(value);
}

template <class A, TArgForm Form, THandleKind Kind = hkPointer> struct TConvertedArg : TWrapperArg<A> {
    using TWrapperArg<A>::TWrapperArg;
};
template <class A, THandleKind Kind> struct TConvertedArg<A, afHandle, Kind> {
    using T = ScriptMarshalDetail::TBase<A>;
    explicit TConvertedArg(const TScriptValue& v)
        : Value(FromHandleAddress<T>(HandleArgument(v, Kind))) {}
    bool Nil() const { return false; }
    T& Get() { return Value; }
    void WriteBack(const TScriptValue& arg) {
        if constexpr (ScriptMarshalDetail::IsVarParam<A>)
            if (std::shared_ptr<TScriptValue> target = arg.RefTarget())
                *target = HandleResult(ToHandleAddress(Value), Kind);
    }
    T Value;
};
template <class A, THandleKind Kind> struct TConvertedArg<A, afLayer, Kind> {
    using T = ScriptMarshalDetail::TBase<A>;
    explicit TConvertedArg(const TScriptValue& v)
        : Held(LayerRecordOf(v)) {
        if (Held) Value = static_cast<T>(*Held);
    }
    bool Nil() const { return Held == nullptr; }
    T& Get() { return Value; }
    void WriteBack(const TScriptValue&) {}
    const uint32_t* Held;
    T Value{};
};

template <uint32_t Handles, uint32_t Layers, size_t I> constexpr TArgForm FormAt() {
    if constexpr (((Handles >> I) & 1u) != 0)
        return afHandle;
    else if constexpr (((Layers >> I) & 1u) != 0)
        return afLayer;
    else
        return afPlain;
}

template <uint64_t Kinds, size_t I> constexpr THandleKind KindAt() {
    return static_cast<THandleKind>((Kinds >> (2 * I)) & 3u);
}

// The type a handle's kind is declared as.
inline QString HandleTypeName(THandleKind kind) {
    static const char* const names[] = {"Pointer", "HDC", "HBITMAP", "PAnsiChar"};
    return QString::fromLatin1(names[kind]);
}

template <class A, TArgForm Form, THandleKind Kind> TParamDesc ConvertedParamDesc() {
    if constexpr (Form == afHandle)
        return TParamDesc{HandleTypeName(Kind), 4, ScriptMarshalDetail::IsVarParam<A>, false};
    else if constexpr (Form == afLayer)
        return TParamDesc{QStringLiteral("IDispatch"), 4, false, true};
    else
        return ScriptMarshalDetail::ParamDescs<A>().front();
}

template <uint32_t Handles, uint64_t Kinds, uint32_t Layers, class R, class... A>
TScriptSignature IntfConvertedSignature(const TGUID& iid, R (IInterface::*member)(A...)) {
    using namespace ScriptMarshalDetail;
    constexpr TArgForm resultForm = FormAt<Handles, Layers, 31>();
    return [&]<size_t... I>(std::index_sequence<I...>) {
        QString resultName;
        if constexpr (resultForm == afHandle)
            resultName = HandleTypeName(KindAt<Kinds, 31>());
        else if constexpr (resultForm == afLayer)
            resultName = QStringLiteral("IDispatch");
        else
            resultName = ResultName<R>();
        return TScriptSignature{
            {ConvertedParamDesc<A, FormAt<Handles, Layers, I>(), KindAt<Kinds, I>()>()...},
            resultName,
            mkMethod,
            [iid, member](TScriptable* self, TClass, TScriptArgs args) {
                constexpr size_t n = sizeof...(A);
                CheckCount(args, n);
                std::tuple<TConvertedArg<A, FormAt<Handles, Layers, I>(), KindAt<Kinds, I>()>...> locals{
                    TConvertedArg<A, FormAt<Handles, Layers, I>(), KindAt<Kinds, I>()>(args[n - 1 - I])...};
                if ((false || ... || std::get<I>(locals).Nil())) {
                    if constexpr (FormAt<Handles, Layers, 31>() != afPlain)
                        return TScriptValue();
                    else
                        return EmptyResult<R>();
                }
                IInterface* intf = SelfInterface(self, iid);
                TScriptValue result;
                try {
                    if constexpr (std::is_void_v<R>)
                        (intf->*member)(std::get<I>(locals).Get()...);
                    else if constexpr (FormAt<Handles, Layers, 31>() == afHandle)
                        result = HandleResult(ToHandleAddress((intf->*member)(std::get<I>(locals).Get()...)),
                                              KindAt<Kinds, 31>());
                    else if constexpr (FormAt<Handles, Layers, 31>() == afLayer)
                        result = LayerRecordToVariant(
                            static_cast<uint32_t>((intf->*member)(std::get<I>(locals).Get()...)));
                    else
                        result =
                            TScriptType<TBase<R>>::ToValue((intf->*member)(std::get<I>(locals).Get()...));
                } catch (const ESafecallException& e) {
                    RaiseStatusError(e);
                }
                (std::get<I>(locals).WriteBack(args[n - 1 - I]), ...);
                return result;
            }};
    }
    (std::index_sequence_for<A...>{});
}

template <uint32_t Handles, uint64_t Kinds, uint32_t Layers, class I, class R, class... A>
void BindIntfConverted(const char* name, int32_t slot, R (I::*member)(A...),
                       TCallConv callConv = ccSafecall) {
    const QString n = QString::fromLatin1(name);
    constexpr TGUID key = ScriptTypeKey<I>();
    if (RegisterInterfaceMethod(ToUuid(key), n,
                                IntfConvertedSignature<Handles, Kinds, Layers, R, A...>(
                                    key, static_cast<R (IInterface::*)(A...)>(member)),
                                callConv))
        NoteSlot(ToUuid(key), n, slot);
}

template <uint32_t Handles, uint64_t Kinds, class I, class R, class... A>
void BindIntfHandles(const char* name, int32_t slot, R (I::*member)(A...), TCallConv callConv = ccSafecall) {
    BindIntfConverted<Handles, Kinds, 0, I, R, A...>(name, slot, member, callConv);
}

// ---- registration tables: the generated registrations are data (names, slots, keys and
// one signature maker per distinct signature), read by the Bind* routines below, so that
// a source of several hundred methods costs little more to compile than its declarations.
// Each entry registers exactly what the single Bind* call of its kind above does.

// The key an interface is registered under, as an object a table can point at.
template <class I> inline constexpr TGUID cScriptTypeKey = ScriptTypeKey<I>();

struct TInterfaceTypeEntry {
    const char* Name;
    const TGUID* Key;
    const TGUID* ParentKey;   // nullptr for an interface derived from IInterface itself
    const TGUID* DeclaredIid; // the interface's own GUID where its key is a shared one's type id
};

template <class I> constexpr TInterfaceTypeEntry InterfaceTypeEntry(const char* name) {
    const TGUID* parent = nullptr;
    if constexpr (!std::is_same_v<typename I::Parent, IInterface>)
        parent = &cScriptTypeKey<typename I::Parent>;
    const TGUID* declared = nullptr;
    if constexpr (TScriptTypeId<I>::Shared) declared = &I::IID;
    return {name, &cScriptTypeKey<I>, parent, declared};
}

void BindInterfaceTypes(std::span<const TInterfaceTypeEntry> types);

// A method's member function pointer, converted to one of IInterface's, as a constant
// object that a table points at; only the maker of its own signature reads it back.
template <class M, auto Member> inline constexpr M cIntfMember = static_cast<M>(Member);
using TSignatureMaker = TScriptSignature (*)(const TGUID& iid, const void* member);

template <class R, class... A> TScriptSignature MakeIntfSignature(const TGUID& iid, const void* member) {
    return IntfSignature<R, A...>(iid, *static_cast<R (IInterface::*const*)(A...)>(member));
}
// A LongBool result (0 or any other number) reaches scripts as the Boolean it stands for,
// as a Boolean result does.
template <class R, class... A> TScriptSignature MakeIntfBoolResultSignature(const TGUID& iid, const void* member) {
    TScriptSignature signature = MakeIntfSignature<R, A...>(iid, member);
    signature.ResultType = QStringLiteral("Boolean");
    signature.Adapter = [call = std::move(signature.Adapter)](TScriptable* self, TClass cls, TScriptArgs args) {
        return TScriptValue(call(self, cls, args).AsInteger() != 0);
    };
    return signature;
}
template <class R, class... A>
TScriptSignature MakeIntfWrapperSignature(const TGUID& iid, const void* member) {
    return IntfWrapperSignature<R, A...>(iid, *static_cast<R (IInterface::*const*)(A...)>(member));
}
template <uint32_t Handles, uint64_t Kinds, uint32_t Layers, class R, class... A>
TScriptSignature MakeIntfConvertedSignature(const TGUID& iid, const void* member) {
    return IntfConvertedSignature<Handles, Kinds, Layers, R, A...>(
        iid, *static_cast<R (IInterface::*const*)(A...)>(member));
}

// What BindIntfMethod, BindIntfWrapper, BindIntfConverted or BindIntfHandles registers:
// Make is the maker of the kind and signature, Member a cIntfMember of that signature.
struct TIntfMethodEntry {
    const TGUID* Key;
    const char* Name;
    int32_t Slot;
    TSignatureMaker Make;
    const void* Member;
    TCallConv CallConv;
};

void BindIntfMethods(std::span<const TIntfMethodEntry> methods);

// The interfaces of a module outside the system, whose own failure messages stay in it: a
// failing status of a method of one bound after this call names the module, the interface
// and the method ("<module> does not answer IFoo.Op: Call failed with status ...").
void NameFailingCalls(const TGUID& iid, const QString& module);

struct TIntfPropertyEntry {
    const TGUID* Key;
    const char* Name;
    const char* Getter;
    const char* Setter;
    const char* TypeName;
    bool IsDefault;
};

template <class I>
constexpr TIntfPropertyEntry IntfProperty(const char* name, const char* getter, const char* setter,
                                          const char* typeName, bool isDefault = false) {
    return {&cScriptTypeKey<I>, name, getter, setter, typeName, isDefault};
}

void BindIntfProperties(std::span<const TIntfPropertyEntry> properties);

// A constant: an integer, a real, a UTF-8 text, or a set's stored bytes (Count of them in
// Text, the last stored byte first) that SetBytesConstant makes a string of.
struct TConstantEntry {
    enum TForm : uint8_t { cfInteger, cfReal, cfText, cfSetBytes, cfCurrency };
    const char* Name;
    TForm Form;
    int64_t Integer;
    double Real;
    const char* Text;
    int32_t Count;
};

constexpr TConstantEntry IntegerConstant(const char* name, int64_t value) {
    return {name, TConstantEntry::cfInteger, value, 0.0, nullptr, 0};
}
constexpr TConstantEntry RealConstant(const char* name, double value) {
    return {name, TConstantEntry::cfReal, 0, value, nullptr, 0};
}
// A Currency of that many ten-thousandths.
constexpr TConstantEntry CurrencyConstant(const char* name, int64_t scaled) {
    return {name, TConstantEntry::cfCurrency, scaled, 0.0, nullptr, 0};
}
constexpr TConstantEntry TextConstant(const char* name, const char* utf8) {
    return {name, TConstantEntry::cfText, 0, 0.0, utf8, 0};
}
constexpr TConstantEntry SetBytesConstantEntry(const char* name, const char* lastFirst, int32_t count) {
    return {name, TConstantEntry::cfSetBytes, 0, 0.0, lastFirst, count};
}

// Registers the constants in their order, each added to the list as BindConstant does.
void BindConstants(TBindingList& list, std::span<const TConstantEntry> constants);

} // namespace script_bindings

// Declares the script registration steps generated from rtl/idl/<Unit>.idl.
#define RACKMERE_IDL_SCRIPT_STEPS(Unit)                                                                      \
    void ScriptTypes_##Unit();                                                                               \
    void ScriptMethods_##Unit();                                                                             \
    void ScriptProperties_##Unit();                                                                          \
    void ScriptConstants_##Unit(script_bindings::TBindingList& list);                                        \
    void ScriptRecords_##Unit(script_bindings::TBindingList& list);

// Declares the registration steps generated for a `binding` of an IDL file.
#define RACKMERE_IDL_BINDING_STEPS(Binding)                                                                  \
    void ScriptTypes_##Binding();                                                                            \
    void ScriptMethods_##Binding();                                                                          \
    void ScriptProperties_##Binding();
