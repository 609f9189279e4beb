/*
 * Carries interface pointers, sets, string lists and Variants between C++ and the script engine,
 * and turns binding tables into registry entries. An outgoing interface is reduced to its identity
 * and wrapped in one TInterfaceHolder, found again through a shared map; an incoming value is
 * unwrapped and queried for the wanted id. Interface types have to be registered before a holder
 * is built, since its list of interfaces is fixed at construction. A method call enters through
 * SelfInterface, which clears the thread's last failure message, and a failing status leaves
 * through RaiseStatusError, which consumes that message.
 */
#include "rtl/scriptbindings/ScriptBindingFrame.h"

#include <algorithm>
#include <map>
#include <utility>

#include "rtl/script/DCComponents.h"
#include "rtl/script/DCWrappers.h"

namespace script_bindings {

namespace {

const TMetaClass TScriptInterfaceObject_Class("TInterfacedObject", nullptr);

// Inverse of ToUuid: the fields are copied one by one, so registry keys and the ids passed to
// QueryInterface stay interchangeable.
TGUID ToGuid(const QUuid& iid) {
    return TGUID{static_cast<uint32_t>(iid.data1),
                 iid.data2,
                 iid.data3,
                 {iid.data4[0], iid.data4[1], iid.data4[2], iid.data4[3], iid.data4[4], iid.data4[5],
                  iid.data4[6], iid.data4[7]}};
}

// Stands for one object identity in scripts: holds a reference to it and tells the
// wrapper which registered interfaces it gives. Owned by its wrapper, so it lives while
// scripts hold the object.
class TInterfaceHolder final : public TScriptable {
public:
    // Asks the object for each registered interface once and keeps the accepted keys. An interface
    // type registered later does not appear in a holder that already exists.
    explicit TInterfaceHolder(IInterface* identity)
        : FIdentity(identity) {
        for (const QUuid& iid : RegisteredInterfaceTypes()) {
            void* p = nullptr;
            // An interface whose GUID is shared is listed when the object gives the GUID:
            // its methods then find the object, which is asked for the declared type
            // before each call, and one of the other interface is refused.
            const auto shared = SharedGuids().find(iid);
            // For a shared GUID the key is only a type id, so the declared GUID is asked instead;
            // for other interfaces the key is the GUID itself.
            const QUuid asked = shared == SharedGuids().end() ? iid : shared->second;
            if (Succeeded(identity->QueryInterface(ToGuid(asked), &p)) && p) {
                // The query only tests for support. Its reference is given back at once, because
                // FIdentity already keeps the object alive.
                static_cast<IInterface*>(p)->_Release();
                // Two declared types of one GUID: the object's own account says which it is.
                const auto test = DeclaredTypeTests().find(iid);
                // A key without a test is accepted on the GUID alone. With a test, two types
                // sharing one GUID both pass the query, and only the one whose test accepts the
                // object is listed.
                if (test == DeclaredTypeTests().end() || test->second(identity)) FInterfaces.push_back(iid);
            }
        }
        // A derived interface's method or property of an ancestor's name is its own: the
        // deeper interfaces are asked first.
        std::stable_sort(FInterfaces.begin(), FInterfaces.end(),
                         [](const QUuid& a, const QUuid& b) { return Depth(a) > Depth(b); });
        // The map holds a plain pointer and owns nothing. InterfaceToVariant looks here before it
        // builds a holder, which keeps this entry from being overwritten by a second holder of the
        // same identity.
        Holders()[identity] = this;
    }
    // The destructor body runs before the members are destroyed, so the entry goes while FIdentity
    // still holds its reference. The address therefore cannot be reused by a new object while the
    // map still lists it.
    ~TInterfaceHolder() override { Holders().erase(FIdentity.Get()); }

    // How many registered ancestors the interface has.
    static int Depth(const QUuid& key) {
        // An interface registered without a parent has depth 0, its child 1, its grandchild 2. The
        // limit of 64 ends the walk even if the registered parents form a loop.
        int depth = 0;
        for (TRegisteredIntfInfo* info = FindInterfaceEntry(key);
             info && !info->ParentIID.isNull() && depth < 64; info = FindInterfaceEntry(info->ParentIID))
            ++depth;
        return depth;
    }

    TClass ScriptClass() const override { return &TScriptInterfaceObject_Class; }
    std::vector<QUuid> ScriptInterfaces() const override { return FInterfaces; }
    // Borrowed pointer: it is valid as long as the holder lives, and the caller must not release
    // it.
    IInterface* Identity() const { return FIdentity.Get(); }

    static std::map<IInterface*, TInterfaceHolder*>& Holders() {
        static std::map<IInterface*, TInterfaceHolder*> holders;
        return holders;
    }

private:
    InterfacePtr<IInterface> FIdentity;
    std::vector<QUuid> FInterfaces;
};

// Different interface pointers of one object must lead to one map key, which is what asking for
// IInterface gives. Adopt takes over the reference the query returned; if the query fails, the
// pointer itself serves as the identity.
InterfacePtr<IInterface> IdentityOf(IInterface* intf) {
    InterfacePtr<IInterface> identity;
    void* p = nullptr;
    if (Succeeded(intf->QueryInterface(IInterface::IID, &p)) && p)
        identity = InterfacePtr<IInterface>::Adopt(static_cast<IInterface*>(p));
    else
        identity = InterfacePtr<IInterface>(intf);
    return identity;
}

// Marked noreturn because callers go on to use the pointer they have just checked, with no return
// of their own after this call.
[[noreturn]] void NotSupported() {
    throw EScriptError(QStringLiteral("Interface not supported"));
}

// The table is constructed before the deferred registrations run, so a registration that calls
// NoteSlot, and so comes back here, finds it ready.
std::map<std::pair<QUuid, QString>, int32_t>& Slots() {
    static std::map<std::pair<QUuid, QString>, int32_t> table;
    MakeDeferredScriptRegistrations();
    return table;
}

// Kept per thread, so that a failure on one thread does not supply the text for a call failing on
// another.
thread_local QString lastFailureMessage;
TSafecallExceptionHook previousHook = nullptr;

// Passes the message on to the hook that was installed before, so that installing this one does
// not silence it.
void NoteFailureMessage(const QString& message) {
    lastFailureMessage = message;
    if (previousHook) previousHook(message);
}

} // namespace

// Unlike SharedGuids, reading this table does not trigger the deferred registrations.
std::map<QUuid, TDeclaredTypeTest>& DeclaredTypeTests() {
    static std::map<QUuid, TDeclaredTypeTest> tests;
    return tests;
}

// Maps a type id to the declared GUID, not the other way round: several type ids may lead to the
// same GUID.
std::map<QUuid, QUuid>& SharedGuids() {
    static std::map<QUuid, QUuid> table;
    MakeDeferredScriptRegistrations();
    return table;
}

QUuid ToUuid(const TGUID& g) {
    return QUuid(g.D1, g.D2, g.D3, g.D4[0], g.D4[1], g.D4[2], g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
}

TScriptValue InterfaceToVariant(IInterface* intf) {
    if (!intf) return TScriptValue::Null();
    // The failure messages of the implementations a script calls become its error texts.
    static const bool hooked = [] {
        // Runs once, when the first non-null interface crosses to a script; the initialisation of
        // a local static guarantees that even with several threads.
        previousHook = SetSafecallExceptionHook(&NoteFailureMessage);
        return true;
    }();
    (void)hooked;
    // This local reference keeps the identity alive until the new holder has taken its own.
    const InterfacePtr<IInterface> identity = IdentityOf(intf);
    auto& holders = TInterfaceHolder::Holders();
    // Returning the existing holder makes two interfaces of one object the same object to a
    // script.
    if (auto it = holders.find(identity.Get()); it != holders.end()) return ObjectToVariant(it->second);
    return OwnedObjectToVariant(std::make_unique<TInterfaceHolder>(identity.Get()));
}

// A field X becomes the property X and the methods getX and setX. The property uses the adapters
// directly, while the methods check the argument count first, because a setter such as
// BindRecordField's reads args[0] without checking.
void BindRecordAccessors(TClass cls, const QString& name, const QString& type, int32_t size,
                         TScriptAdapter getter, TScriptAdapter setter) {
    RegisterProperty(cls, name, getter, setter, type);
    RegisterMethodAs(cls, QStringLiteral("get") + name,
                     {{}, type, mkMethod, [getter](TScriptable* s, TClass c, TScriptArgs a) {
                          ScriptMarshalDetail::CheckCount(a, 0);
                          return getter(s, c, a);
                      }});
    RegisterMethodAs(
        cls, QStringLiteral("set") + name,
        {{TParamDesc{type, size}}, QString(), mkMethod, [setter](TScriptable* s, TClass c, TScriptArgs a) {
             ScriptMarshalDetail::CheckCount(a, 1);
             return setter(s, c, a);
         }});
}

uintptr_t ScriptObjectAddress(const TScriptValue& value) {
    TScriptable* object = VariantToObject(value.Deref());
    if (!object) throw EScriptError(QStringLiteral("An object is expected"));
    // A holder stands for its object, so the address of the identity is given and not that of the
    // wrapper. LiveObjectAt looks holders up by the same address.
    if (auto* holder = dynamic_cast<TInterfaceHolder*>(object))
        return reinterpret_cast<uintptr_t>(holder->Identity());
    return reinterpret_cast<uintptr_t>(object);
}

TScriptValue LiveObjectAt(uintptr_t address) {
    auto& holders = TInterfaceHolder::Holders();
    // The address serves only as a key to compare with and is not dereferenced here, so a number
    // that matches no holder does no harm in this lookup.
    if (auto it = holders.find(reinterpret_cast<IInterface*>(address)); it != holders.end())
        return ObjectToVariant(it->second);
    return LiveObjectToVariant(reinterpret_cast<const void*>(address));
}

IInterface* VariantToInterface(const TScriptValue& value, const TGUID& iid) {
    const TScriptValue& v = value.Deref();
    if (v.IsNull() || v.IsEmpty()) return nullptr;
    if (v.Kind() == TScriptValue::vkInteger && v.AsInteger() == 0) return nullptr;
    if (v.Kind() != TScriptValue::vkObject) NotSupported();
    // The cast also gives null for script objects that are not interface wrappers, such as records
    // or string lists, and these are refused below.
    auto* holder = dynamic_cast<TInterfaceHolder*>(VariantToObject(v));
    if (!holder) NotSupported();
    void* p = nullptr;
    // The reference this query takes passes to the caller, which has to release it;
    // TScriptType<InterfacePtr<T>>::FromValue does so by adopting the pointer.
    if (Failed(holder->Identity()->QueryInterface(iid, &p)) || !p) NotSupported();
    return static_cast<IInterface*>(p);
}

IInterface* SelfInterface(TScriptable* self, const TGUID& iid) {
    // Cleared before anything can fail, so RaiseStatusError cannot attach the text of an earlier
    // call to this one.
    lastFailureMessage.clear();
    auto* holder = dynamic_cast<TInterfaceHolder*>(self);
    if (!holder) NotSupported();
    void* p = nullptr;
    if (Failed(holder->Identity()->QueryInterface(iid, &p)) || !p) {
        // An object that knows nothing of a shared GUID's type id answers the GUID itself,
        // once its own account has listed it under that type (DeclaredTypeTests).
        const auto shared = SharedGuids().find(ToUuid(iid));
        // The fallback needs a registered test for the type id. Without one, nothing has told the
        // two types of the GUID apart, and calling through the declared GUID could reach the other
        // type's slots. The test is not repeated here, as the holder ran it when it listed the
        // interface.
        if (shared == SharedGuids().end() || !DeclaredTypeTests().count(shared->first) ||
            Failed(holder->Identity()->QueryInterface(ToGuid(shared->second), &p)) || !p)
            NotSupported();
    }
    // The holder keeps the object alive for the call.
    static_cast<IInterface*>(p)->_Release();
    // Borrowed pointer, valid only while the holder lives; callers must neither release nor store
    // it.
    return static_cast<IInterface*>(p);
}

TScriptable* StringsArgument(const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    // DelphiScript's nil is the integer 0.
    if (v.IsNull() || v.IsEmpty() || (v.Kind() == TScriptValue::vkInteger && v.AsInteger() == 0))
        return nullptr;
    TScriptable* object = VariantToObject(v);
    // A null object fails the cast too, so both cases share one error: it names the object's class
    // if there is one, otherwise the kind of the value.
    if (!dynamic_cast<TScriptStrings*>(object))
        throw EScriptError(QStringLiteral("A string list expected, %1 given")
                               .arg(object ? object->ScriptClass()->ClassName() : ScriptKindName(v.Kind())));
    return object;
}
// The cast is unchecked: pass only a non-null result of StringsArgument, which has already
// verified the type. The same holds for SetStringsArgumentLines.
QStringList StringsArgumentLines(TScriptable* strings) {
    return static_cast<TScriptStrings*>(strings)->Get();
}
void SetStringsArgumentLines(TScriptable* strings, const QStringList& lines) {
    static_cast<TScriptStrings*>(strings)->Set(lines);
}

void RaiseStatusError(const ESafecallException& e) {
    // The cast to unsigned keeps a negative status at eight digits without a minus sign. Status 5
    // gives 0x00000005, and toUpper touches only the digits, not the 0x.
    QString message =
        QStringLiteral("Call failed with status 0x%1")
            .arg(QString::number(static_cast<uint32_t>(e.Status()), 16).toUpper().rightJustified(8, u'0'));
    // The implementation's own text came with the status, from whichever module it lives in.
    const QString own = std::exchange(lastFailureMessage, {});
    // The text carried by the exception wins; the message noted by the hook is used only when that
    // text is empty. The noted message has been cleared in either case.
    const QString& text = e.ErrorText().isEmpty() ? own : e.ErrorText();
    if (!text.isEmpty()) message += QStringLiteral(": ") + text;
    throw EScriptStatusError(message);
}

// words must hold at least one element, and enough of them to cover the requested bytes at eight
// bytes a word.
TScriptValue SetBitsToVariant(const std::vector<uint64_t>& words, int32_t bytes) {
    if (bytes == 1 || bytes == 2 || bytes == 4) {
        // Members beyond the size are cut off: with bytes = 1 the mask is 0xFF, so a word of 0x1FF
        // gives 255 and member 8 is dropped.
        const uint64_t mask = bytes == 4 ? 0xFFFFFFFFu : (uint64_t(1) << (bytes * 8)) - 1;
        return TScriptValue(static_cast<int64_t>(words[0] & mask));
    }
    // Lowest members in the last character.
    QString text(bytes, QChar(0));
    // Byte i of the set goes to the i-th character from the end. With bytes = 8 and only member 9
    // set, byte 1 holds 0x02 and lands in text[6].
    for (int32_t i = 0; i < bytes; ++i) {
        const uint64_t word = words[static_cast<size_t>(i / 8)];
        text[bytes - 1 - i] = QChar(static_cast<ushort>((word >> ((i % 8) * 8)) & 0xFF));
    }
    return TScriptValue(text);
}

std::vector<uint64_t> VariantToSetBits(const TScriptValue& value, int32_t bytes, int32_t words) {
    std::vector<uint64_t> out(static_cast<size_t>(words));
    const TScriptValue& v = value.Deref();
    if (v.Kind() == TScriptValue::vkText) {
        const QString text = v.AsText();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype byte = text.size() - 1 - i;
            // A longer string is accepted as long as its surplus leading characters are zero. With
            // bytes = 8 and ten characters, text[0] is byte 9 and must be 0.
            if (byte >= bytes && text[i].unicode() != 0)
                throw EScriptError(QStringLiteral("The set has members beyond its %1 bytes").arg(bytes));
            if (text[i].unicode() > 0xFF) throw EScriptError(QStringLiteral("A set's characters are bytes"));
            // Reverses the layout of SetBitsToVariant: byte 9 goes into out[1], shifted left by 8.
            // The bound keeps the write inside the vector when the text has more bytes than the
            // words can hold.
            if (byte / 8 < words)
                out[static_cast<size_t>(byte / 8)] |= uint64_t(text[i].unicode()) << ((byte % 8) * 8);
        }
        return out;
    }
    const int64_t n = v.AsInteger();
    // An integer can name at most the lowest 32 members, even for a larger set. For bytes = 2 the
    // width is 16: 65535 passes, while 65536 leaves 1 after the shift and is refused.
    const int32_t width = bytes < 4 ? bytes * 8 : 32;
    if (n < 0 || (width < 64 && (static_cast<uint64_t>(n) >> width) != 0))
        throw EScriptError(QStringLiteral("The set has members beyond its %1 bytes").arg(bytes));
    out[0] = static_cast<uint64_t>(n);
    return out;
}

int32_t PublishedSlot(const QUuid& iid, const QString& name) {
    // Names are stored in upper case, which makes the lookup independent of case. The iterator
    // stays valid across the next Slots() call even if that adds entries, as std::map insertions
    // do not invalidate iterators.
    auto it = Slots().find({iid, name.toUpper()});
    return it == Slots().end() ? -1 : it->second;
}

void NoteSlot(const QUuid& iid, const QString& name, int32_t slot) {
    Slots()[{iid, name.toUpper()}] = slot;
}

void BindConstant(TBindingList& list, const char* name, const TScriptValue& value) {
    list.push_back(RegisterConstant(QString::fromLatin1(name), value));
}

// Gives the same layout as SetBitsToVariant. For example {0x02, 0x01} holds members 0 and 9: the
// last byte covers members 0 to 7, the one before it 8 to 15.
TScriptValue SetBytesConstant(std::initializer_list<uint8_t> lastFirst) {
    QString text;
    for (uint8_t b : lastFirst)
        text.append(QChar(b));
    return TScriptValue(text);
}

void BindConstant(TBindingList& list, const char* name, int32_t value) {
    BindConstant(list, name, TScriptValue(value));
}

void BindInterfaceTypes(std::span<const TInterfaceTypeEntry> types) {
    for (const TInterfaceTypeEntry& type : types) {
        // Recorded before the type is registered: a holder that found the type without this entry
        // would query the object for the type id instead of its declared GUID.
        if (type.DeclaredIid) SharedGuids()[ToUuid(*type.Key)] = ToUuid(*type.DeclaredIid);
        RegisterInterfaceType(ToUuid(*type.Key), QString::fromLatin1(type.Name),
                              type.ParentKey ? ToUuid(*type.ParentKey) : QUuid());
    }
}

namespace {

// Interface -> the module its failing calls are named for (NameFailingCalls).
std::map<QUuid, QString>& FailureNamedInterfaces() {
    static std::map<QUuid, QString> named;
    return named;
}

// The status errors of the call name the module, the interface and the method; every
// other error passes unchanged.
TScriptAdapter NamingFailures(TScriptAdapter inner, QString label) {
    return [inner = std::move(inner), label = std::move(label)](TScriptable* self, TClass cls, TScriptArgs args) {
        try {
            return inner(self, cls, args);
        } catch (const EScriptStatusError& e) {
            // Rethrown as the base error, not as EScriptStatusError, so an enclosing adapter of
            // this kind does not put a second label in front.
            throw EScriptError(label + e.Message());
        }
    };
}

} // namespace

// Has to run before BindIntfMethods for the interface, which looks the name up once while binding;
// methods already bound keep their plain errors.
void NameFailingCalls(const TGUID& iid, const QString& module) {
    FailureNamedInterfaces()[ToUuid(iid)] = module;
}

void BindIntfMethods(std::span<const TIntfMethodEntry> methods) {
    for (const TIntfMethodEntry& method : methods) {
        const QString name = QString::fromLatin1(method.Name);
        const QUuid iid = ToUuid(*method.Key);
        // Make reads Member back through an untyped pointer, so both must come from the same
        // signature; nothing checks this at run time.
        TScriptSignature signature = method.Make(*method.Key, method.Member);
        if (const auto named = FailureNamedInterfaces().find(iid); named != FailureNamedInterfaces().end()) {
            // The label is built now, not when a call fails. If the interface type is not
            // registered yet, its GUID stands in for the name, so types should be bound before
            // methods.
            const TRegisteredIntfInfo* entry = FindInterfaceEntry(iid);
            signature.Adapter = NamingFailures(std::move(signature.Adapter),
                                               QStringLiteral("%1 does not answer %2.%3: ")
                                                   .arg(named->second, entry ? entry->TypeName : iid.toString(),
                                                        name));
        }
        // The slot is noted only when the registration is accepted, so a refused one leaves the
        // slot published earlier untouched.
        if (RegisterInterfaceMethod(iid, name, std::move(signature), method.CallConv))
            NoteSlot(iid, name, method.Slot);
    }
}

void BindIntfProperties(std::span<const TIntfPropertyEntry> properties) {
    for (const TIntfPropertyEntry& p : properties)
        RegisterInterfaceProperty(ToUuid(*p.Key), QString::fromLatin1(p.Name), QString::fromLatin1(p.Getter),
                                  QString::fromLatin1(p.Setter), QString::fromLatin1(p.TypeName),
                                  p.IsDefault);
}

void BindConstants(TBindingList& list, std::span<const TConstantEntry> constants) {
    for (const TConstantEntry& c : constants) {
        switch (c.Form) {
        case TConstantEntry::cfInteger:
            BindConstant(list, c.Name, TScriptValue(c.Integer));
            break;
        case TConstantEntry::cfReal:
            BindConstant(list, c.Name, TScriptValue(c.Real));
            break;
        case TConstantEntry::cfCurrency:
            // Integer is already scaled: 12500 stands for 1.25.
            BindConstant(list, c.Name, TScriptValue::Currency(c.Integer));
            break;
        case TConstantEntry::cfText:
            BindConstant(list, c.Name, TScriptValue(QString::fromUtf8(c.Text)));
            break;
        case TConstantEntry::cfSetBytes: {
            QString text;
            // Copied by count because set bytes may be zero, which would end a C string. The cast
            // to uint8_t keeps bytes from 0x80 up from being sign-extended where char is signed.
            for (int32_t i = 0; i < c.Count; ++i)
                text.append(QChar(static_cast<uint8_t>(c.Text[i])));
            BindConstant(list, c.Name, TScriptValue(text));
            break;
        }
        }
    }
}

const void* BindDefaultRoutine(const char* name, TScriptSignature signature,
                               std::vector<TScriptValue> defaults) {
    const QString routine = QString::fromLatin1(name);
    const size_t all = signature.Params.size();
    // defaults may not be longer than the parameter list, or this unsigned subtraction wraps.
    // Three parameters with one default give least = 2.
    const size_t least = all - defaults.size();
    TScriptAdapter call = std::move(signature.Adapter);
    TScriptSignature variadic = ScriptVariadic(
        [routine, all, least, call, defaults](TScriptable* self, TClass cls, TScriptArgs args) {
            if (args.size() < least || args.size() > all)
                throw EScriptError(QStringLiteral("%1 takes %2 to %3 arguments, %4 given")
                                       .arg(routine)
                                       .arg(least)
                                       .arg(all)
                                       .arg(args.size()));
            // Arguments come last first: the parameters left out go in front, last first.
            std::vector<TScriptValue> full;
            full.reserve(all);
            // Example: four parameters, defaults {d2, d3}, so least = 2, and two arguments given.
            // The loop adds d3 and then d2, the given arguments follow, and full is d3, d2, a1,
            // a0.
            for (size_t i = all; i-- > args.size();)
                full.push_back(defaults[i - least]);
            for (TScriptValue& a : args)
                full.push_back(a);
            return call(self, cls, TScriptArgs(full));
        });
    // The variadic signature replaces the original one, so the result type has to be carried over
    // by hand.
    variadic.ResultType = signature.ResultType;
    return RegisterMethodAs(nullptr, routine, std::move(variadic));
}

} // namespace script_bindings

QVariant TScriptType<QVariant>::FromValue(const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    switch (v.Kind()) {
    case TScriptValue::vkEmpty:
        return QVariant();
    case TScriptValue::vkNull:
        // A null pointer value makes a QVariant that is valid yet null, which ToValue turns back
        // into Null; an invalid QVariant stands for Empty.
        return QVariant::fromValue(nullptr);
    case TScriptValue::vkBoolean:
        return QVariant(v.AsBoolean());
    case TScriptValue::vkInteger:
        return QVariant(static_cast<qlonglong>(v.AsInteger()));
    case TScriptValue::vkReal:
        return QVariant(v.AsReal());
    case TScriptValue::vkText:
        return QVariant(v.AsText());
    default:
        throw EScriptError(QStringLiteral("A %1 has no Variant form").arg(ScriptKindName(v.Kind())));
    }
}

TScriptValue TScriptType<QVariant>::ToValue(const QVariant& v) {
    // Checked before isNull, because an invalid QVariant is null as well and Empty would otherwise
    // come back as Null.
    if (!v.isValid()) return TScriptValue();
    if (v.isNull()) return TScriptValue::Null();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return TScriptValue(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        return TScriptValue(static_cast<int64_t>(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return TScriptValue(v.toDouble());
    default:
        // Types not listed above, such as dates or unsigned 64-bit integers, cross as the text Qt
        // converts them to.
        if (v.canConvert<QString>()) return TScriptValue(v.toString());
        throw EScriptError(
            QStringLiteral("A Variant of type %1 has no script form").arg(QLatin1String(v.typeName())));
    }
}
