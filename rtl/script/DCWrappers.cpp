#include "rtl/script/DCWrappers.h"

#include <map>
#include <set>
#include <typeinfo>
#include <unordered_map>

#include "rtl/util/RT_ClassNames.h"

namespace {

enum TMemberKind { mkMethodEntry, mkIntfProp, mkProperty, mkConstant, mkVariable, mkField, mkClass };

struct TMember {
    TMemberKind Kind;
    const void* Entry;
};

// Member numbers: 0 the default member, 1..65535 child components, -2 and below user
// variables, and from cFirstMember on positions in this table.
constexpr int32_t cFirstMember = 65536;
constexpr int32_t cLastChild = 65535;

struct TWrapperState {
    std::vector<TMember> Members;
    std::map<const void*, int32_t> MemberIds;
    struct TLive {
        std::weak_ptr<TDCompWrapper> Wrapper;
        // The object's own reference on its wrapper (none when the wrapper owns the object).
        std::shared_ptr<TDCompWrapper> Hold;
    };
    std::unordered_map<const TScriptable*, TLive> Wrappers;
    std::map<TClass, std::shared_ptr<TDCompWrapper>> ClassWrappers;
    std::unordered_map<int64_t, TScriptable*> Handles;
    std::unordered_map<const TScriptable*, int64_t> HandleOf;
    int64_t NextHandle = 1;
    // Objects still alive when the process ends hold their wrappers, whose destructors look
    // themselves up in Wrappers: the table is emptied before they run.
    ~TWrapperState() {
        std::unordered_map<const TScriptable*, TLive> live;
        live.swap(Wrappers);
        std::map<TClass, std::shared_ptr<TDCompWrapper>> classes;
        classes.swap(ClassWrappers);
    }
};

TWrapperState& State() {
    static TWrapperState state;
    return state;
}

int32_t MemberId(TMemberKind kind, const void* entry) {
    TWrapperState& s = State();
    auto [it, added] = s.MemberIds.try_emplace(entry, 0);
    if (added) {
        it->second = cFirstMember + static_cast<int32_t>(s.Members.size());
        s.Members.push_back({kind, entry});
    }
    return it->second;
}

const TMember* MemberOf(int32_t id) {
    TWrapperState& s = State();
    if (id < cFirstMember || id - cFirstMember >= static_cast<int32_t>(s.Members.size())) return nullptr;
    return &s.Members[id - cFirstMember];
}

// The interfaces of the object and every parent of each, each once.
std::vector<TRegisteredIntfInfo*> CollectInterfaces(const TScriptable* object) {
    std::vector<TRegisteredIntfInfo*> out;
    std::set<TRegisteredIntfInfo*> seen;
    for (const QUuid& iid : object->ScriptInterfaces())
        for (TRegisteredIntfInfo* e = FindInterfaceEntry(iid); e && seen.insert(e).second;) {
            out.push_back(e);
            e = e->ParentIID.isNull() ? nullptr : FindInterfaceEntry(e->ParentIID);
        }
    return out;
}

// The raised class's own name ("EInOutError" for a failed file operation, "EConvertError" for
// a text that is no number). The interpreter's general script errors, and errors that are not
// of the runtime's exception classes, are the library's general "Exception": a script's user
// never reads a class of the interpreter's own making.
QString ExceptionSource(const std::exception& e) {
    if (!dynamic_cast<const Exception*>(&e)) return QStringLiteral("Exception");
    const QString name = DemangledClassName(typeid(e));
    static const QStringList general = {u"EScriptError"_qs,   u"EScriptRunError"_qs,
                                        u"EScripterError"_qs, u"EFileSystemError"_qs,
                                        u"EImageError"_qs,    u"EDCNamedItemsError"_qs};
    return general.contains(name) ? QStringLiteral("Exception") : name;
}

TScriptValue CallEntry(TScriptable* self, TClass cls, const TMethodInfo& m, TScriptArgs args) {
    return InvokeMethod(self, cls, m, args);
}

} // namespace

TScriptable::~TScriptable() {
    TWrapperState& s = State();
    auto handle = s.HandleOf.find(this);
    if (handle != s.HandleOf.end()) {
        s.Handles.erase(handle->second);
        s.HandleOf.erase(handle);
    }
    auto it = s.Wrappers.find(this);
    if (it == s.Wrappers.end()) return;
    TWrapperState::TLive live = std::move(it->second);
    s.Wrappers.erase(it);
    if (std::shared_ptr<TDCompWrapper> w = live.Wrapper.lock()) w->ObjectFreed();
}

TDCompWrapper::TDCompWrapper(TScriptable* object, TClass cls, bool classRef)
    : FObject(object)
    , FClass(cls)
    , FClassRef(classRef) {
    if (object) FInterfaces = CollectInterfaces(object);
}

TDCompWrapper::~TDCompWrapper() {
    if (FObject) {
        TWrapperState& s = State();
        auto it = s.Wrappers.find(FObject);
        if (it != s.Wrappers.end() && it->second.Wrapper.expired()) s.Wrappers.erase(it);
    }
    FObject = nullptr;
    FOwned.reset();
}

void TDCompWrapper::TakeOwnership(std::unique_ptr<TScriptable> object) {
    if (!object || object.get() != FObject) return;
    FOwned = std::move(object);
    // The object no longer holds its wrapper: the scripts' references decide.
    auto it = State().Wrappers.find(FObject);
    if (it != State().Wrappers.end()) it->second.Hold.reset();
}

void TDCompWrapper::SetRunner(TClass runnerClass, std::function<int32_t(const QString&)> userVarIndex,
                              std::function<TScriptValue(int32_t)> getUserVar,
                              std::function<bool(int32_t, const TScriptValue&)> setUserVar) {
    FRunnerClass = runnerClass;
    FUserVarIndex = std::move(userVarIndex);
    FGetUserVar = std::move(getUserVar);
    FSetUserVar = std::move(setUserVar);
}

int32_t TDCompWrapper::GetIDOfName(const QString& name) {
    // No name asks for the object's value, which an index reads through its default property.
    if (name.isEmpty() && !FRunnerClass)
        return FObject && !FClassRef && (FindDefaultProperty(FClass) || DefaultInterfaceProperty())
                   ? 0
                   : cUnknownDispID;
    if (FRunnerClass) {
        if (TMethodInfo* m = FindLanguageMethod(FRunnerClass, name)) return MemberId(mkMethodEntry, m);
        const int32_t index = FUserVarIndex ? FUserVarIndex(name) : -1;
        return index >= 0 ? -2 - index : cUnknownDispID;
    }
    if (FObject && !FClassRef)
        for (int32_t i = 0, n = FObject->ScriptChildCount(); i < n && i < cLastChild; ++i)
            if (TScriptable* child = FObject->ScriptChild(i))
                if (child->ScriptName().compare(name, Qt::CaseInsensitive) == 0) return i + 1;
    if (FObject || FClassRef || !FClass)
        if (TMethodInfo* m = FindMethod(FClass, name)) return MemberId(mkMethodEntry, m);
    for (TRegisteredIntfInfo* e : FInterfaces)
        if (TIntfMethodInfo* m = e->Methods.Find(name)) return MemberId(mkMethodEntry, m);
    for (TRegisteredIntfInfo* e : FInterfaces)
        if (TIntfPropInfo* p = e->Properties.Find(name)) return MemberId(mkIntfProp, p);
    if (TPropertyInfo* p = FindProperty(FClass, name)) return MemberId(mkProperty, p);
    if (TRegisteredConstInfo* c = FindConstant(name)) return MemberId(mkConstant, c);
    if (TVarInfo* v = FindVariable(name)) return MemberId(mkVariable, v);
    if (TFieldInfo* f = FindField(FClass, name)) return MemberId(mkField, f);
    if (TClass c = FindClassByName(name)) return MemberId(mkClass, c);
    return cUnknownDispID;
}

namespace {

// The exception information of an error raised by a member.
TScriptResult ExceptionResult(const std::exception& e, TExcepInfo& info) {
    info.Code = 9999;
    info.Source = ExceptionSource(e);
    const auto* ex = dynamic_cast<const Exception*>(&e);
    info.Description = ex ? ex->Message() : QString::fromUtf8(e.what());
    info.HelpContext = 0;
    return DISP_E_EXCEPTION;
}

} // namespace

TScriptResult ScriptExceptionResult(const std::exception& e, TExcepInfo& info) {
    return ExceptionResult(e, info);
}

TScriptResult TDCompWrapper::Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                                    TScriptValue* result, TExcepInfo* info) {
    if (dispId == cUnknownDispID) return DISP_E_MEMBERNOTFOUND;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    const bool get = (flags & DISPATCH_PROPERTYGET) != 0;
    const bool method = (flags & DISPATCH_METHOD) != 0;
    if (put == get && !(method && !put && !get)) return DISP_E_MEMBERNOTFOUND;
    try {
        TScriptValue discard;
        TScriptValue& out = result ? *result : discard;
        return put ? Write(dispId, args) : Read(dispId, args, out);
    } catch (const std::exception& e) {
        if (!info) throw;
        return ExceptionResult(e, *info);
    }
}

const TMethodInfo* TDCompWrapper::RoutineOf(int32_t dispId) const {
    if (dispId <= cLastChild) return nullptr;
    const TMember* member = MemberOf(dispId);
    return member && member->Kind == mkMethodEntry ? static_cast<const TMethodInfo*>(member->Entry) : nullptr;
}

TScriptResult TDCompWrapper::CallRoutine(const TMethodInfo& routine, std::vector<TScriptValue>& args,
                                         TScriptValue* result, TExcepInfo* info) {
    if (routine.Kind() != mkVariadic && static_cast<int32_t>(args.size()) != routine.ParamCount())
        return DISP_E_BADPARAMCOUNT;
    if (routine.HasSelf() && !FObject && !FClassRef) return DISP_E_MEMBERNOTFOUND;
    try {
        TScriptValue value = CallEntry(FObject, FClass, routine, args);
        if (result) *result = std::move(value);
        return S_SCRIPT_OK;
    } catch (const std::exception& e) {
        if (!info) throw;
        return ExceptionResult(e, *info);
    }
}

namespace {

// A class's property belongs to its objects: the class itself (TPoint where TPoint.Create or a
// record was meant) has none to read or write.
QString NoObjectMessage(TClass cls) {
    return QStringLiteral("%1 is a class, not an object: its properties need one of its objects")
        .arg(cls ? cls->ClassName() : QStringLiteral("The value"));
}

} // namespace

const TIntfPropInfo* TDCompWrapper::DefaultInterfaceProperty() const {
    for (TRegisteredIntfInfo* e : FInterfaces)
        if (e->DefaultProperty) return e->DefaultProperty;
    return nullptr;
}

TScriptResult TDCompWrapper::ReadDefault(TScriptable* target, std::vector<TScriptValue>& args,
                                         TScriptValue& result) {
    TPropertyInfo* p = target ? FindDefaultProperty(target->ScriptClass()) : nullptr;
    if (!p || static_cast<int32_t>(args.size()) != p->IndexCount) return DISP_E_BADPARAMCOUNT;
    result = p->Getter(target, target->ScriptClass(), args);
    return S_SCRIPT_OK;
}

TScriptResult TDCompWrapper::Read(int32_t dispId, std::vector<TScriptValue>& args, TScriptValue& result) {
    const auto n = static_cast<int32_t>(args.size());
    if (dispId <= -2) {
        result = FGetUserVar ? FGetUserVar(-2 - dispId) : TScriptValue();
        return S_SCRIPT_OK;
    }
    if (dispId >= 0 && dispId <= cLastChild) {
        TScriptable* target = dispId == 0 ? FObject : FObject ? FObject->ScriptChild(dispId - 1) : nullptr;
        if (dispId > 0 && !target) return DISP_E_MEMBERNOTFOUND;
        if (n > 0 && dispId == 0 && !(target && FindDefaultProperty(target->ScriptClass())))
            if (const TIntfPropInfo* p = DefaultInterfaceProperty()) {
                if (!p->Getter) return DISP_E_MEMBERNOTFOUND;
                if (n != p->Getter->ParamCount()) return DISP_E_BADPARAMCOUNT;
                result = CallEntry(FObject, FClass, *p->Getter, args);
                return S_SCRIPT_OK;
            }
        if (n > 0) return ReadDefault(target, args, result);
        result = dispId == 0 && FClassRef ? TScriptValue(GetClassWrapper(FClass)) : ObjectToVariant(target);
        return S_SCRIPT_OK;
    }
    const TMember* member = MemberOf(dispId);
    if (!member) return DISP_E_MEMBERNOTFOUND;
    switch (member->Kind) {
    case mkMethodEntry: {
        const auto* m = static_cast<const TMethodInfo*>(member->Entry);
        if (m->Kind() != mkVariadic && n != m->ParamCount()) return DISP_E_BADPARAMCOUNT;
        if (m->HasSelf() && !FObject && !FClassRef) return DISP_E_MEMBERNOTFOUND;
        result = CallEntry(FObject, FClass, *m, args);
        return S_SCRIPT_OK;
    }
    case mkIntfProp: {
        const auto* p = static_cast<const TIntfPropInfo*>(member->Entry);
        if (!p->Getter) return DISP_E_MEMBERNOTFOUND;
        if (n != p->Getter->ParamCount()) return DISP_E_BADPARAMCOUNT;
        result = CallEntry(FObject, FClass, *p->Getter, args);
        return S_SCRIPT_OK;
    }
    case mkProperty: {
        const auto* p = static_cast<const TPropertyInfo*>(member->Entry);
        if (!FObject) throw EScriptError(NoObjectMessage(FClass));
        if (n < p->IndexCount) return DISP_E_BADPARAMCOUNT;
        if (p->IndexCount == 0 && n > 0) {
            // The arguments index the default property of the object the property holds.
            std::vector<TScriptValue> none;
            // The value keeps the object alive while it answers: a property may hand out a
            // new object that only the value owns.
            const TScriptValue holder = p->Getter(FObject, FClass, none);
            TScriptable* held = VariantToObject(holder);
            if (!held) return DISP_E_BADPARAMCOUNT;
            return ReadDefault(held, args, result);
        }
        if (n != p->IndexCount) return DISP_E_BADPARAMCOUNT;
        result = p->Getter(FObject, FClass, args);
        return S_SCRIPT_OK;
    }
    case mkVariable: {
        const auto* v = static_cast<const TVarInfo*>(member->Entry);
        result = v->Getter ? v->Getter(FObject, FClass, args) : TScriptValue();
        return S_SCRIPT_OK;
    }
    case mkConstant:
        if (n != 0) return DISP_E_BADPARAMCOUNT;
        result = static_cast<const TRegisteredConstInfo*>(member->Entry)->Value;
        return S_SCRIPT_OK;
    case mkField: {
        if (!FObject) return DISP_E_MEMBERNOTFOUND;
        if (n != 0) return DISP_E_BADPARAMCOUNT;
        result = static_cast<const TFieldInfo*>(member->Entry)->Getter(FObject, FClass, args);
        return S_SCRIPT_OK;
    }
    case mkClass: {
        auto cls = static_cast<TClass>(member->Entry);
        if (n == 0) {
            result = TScriptValue(GetClassWrapper(cls));
            return S_SCRIPT_OK;
        }
        if (n != 1) return DISP_E_BADPARAMCOUNT;
        // A type cast: the argument is an object or an object's handle, never an address.
        TScriptable* object = args[0].Deref().Kind() == TScriptValue::vkInteger
                                  ? HandleObject(args[0].AsInteger())
                                  : VariantToObject(args[0]);
        if (object && !object->ScriptClass()->InheritsFrom(cls))
            throw EScriptError(QStringLiteral("Invalid class typecast to %1").arg(cls->ClassName()));
        result = ObjectToVariant(object);
        return S_SCRIPT_OK;
    }
    }
    return DISP_E_MEMBERNOTFOUND;
}

TScriptResult TDCompWrapper::Write(int32_t dispId, std::vector<TScriptValue>& args) {
    const auto n = static_cast<int32_t>(args.size());
    if (dispId <= -2) {
        if (!FSetUserVar || n < 1 || !FSetUserVar(-2 - dispId, args[0])) return DISP_E_MEMBERNOTFOUND;
        return S_SCRIPT_OK;
    }
    if (dispId == 0) {
        TPropertyInfo* p = FObject ? FindDefaultProperty(FClass) : nullptr;
        if (!p)
            if (const TIntfPropInfo* i = DefaultInterfaceProperty()) {
                if (!i->Setter) return DISP_E_MEMBERNOTFOUND;
                if (n != i->Setter->ParamCount()) return DISP_E_BADPARAMCOUNT;
                CallEntry(FObject, FClass, *i->Setter, args);
                return S_SCRIPT_OK;
            }
        if (!p || !p->Setter) return DISP_E_MEMBERNOTFOUND;
        if (n != p->IndexCount + 1) return DISP_E_BADPARAMCOUNT;
        p->Setter(FObject, FClass, args);
        return S_SCRIPT_OK;
    }
    if (dispId > 0 && dispId <= cLastChild) return DISP_E_MEMBERNOTFOUND;
    const TMember* member = MemberOf(dispId);
    if (!member) return DISP_E_MEMBERNOTFOUND;
    switch (member->Kind) {
    case mkMethodEntry: {
        const auto* m = static_cast<const TMethodInfo*>(member->Entry);
        if (m->Kind() != mkVariadic && n != m->ParamCount()) return DISP_E_BADPARAMCOUNT;
        CallEntry(FObject, FClass, *m, args);
        return S_SCRIPT_OK;
    }
    case mkIntfProp: {
        const auto* p = static_cast<const TIntfPropInfo*>(member->Entry);
        if (!p->Setter) return DISP_E_MEMBERNOTFOUND;
        if (n != p->Setter->ParamCount()) return DISP_E_BADPARAMCOUNT;
        CallEntry(FObject, FClass, *p->Setter, args);
        return S_SCRIPT_OK;
    }
    case mkProperty: {
        const auto* p = static_cast<const TPropertyInfo*>(member->Entry);
        if (!FObject) throw EScriptError(NoObjectMessage(FClass));
        if (p->IndexCount == 0 && n > 1) {
            // Prop[I] := V on a property that holds an object: the object's default
            // property is written, as reading Prop[I] reads it.
            std::vector<TScriptValue> none;
            const TScriptValue holder = p->Getter(FObject, FClass, none);
            TScriptable* held = VariantToObject(holder);
            TPropertyInfo* d = held ? FindDefaultProperty(held->ScriptClass()) : nullptr;
            if (!d || !d->Setter) return DISP_E_MEMBERNOTFOUND;
            if (n != d->IndexCount + 1) return DISP_E_BADPARAMCOUNT;
            d->Setter(held, held->ScriptClass(), args);
            return S_SCRIPT_OK;
        }
        if (!p->Setter) return DISP_E_MEMBERNOTFOUND;
        if (n != p->IndexCount + 1) return DISP_E_BADPARAMCOUNT;
        p->Setter(FObject, FClass, args);
        return S_SCRIPT_OK;
    }
    case mkVariable: {
        const auto* v = static_cast<const TVarInfo*>(member->Entry);
        if (v->Setter) v->Setter(FObject, FClass, args);
        return S_SCRIPT_OK;
    }
    case mkField: {
        if (!FObject) return DISP_E_MEMBERNOTFOUND;
        if (n != 1) return DISP_E_BADPARAMCOUNT;
        static_cast<const TFieldInfo*>(member->Entry)->Setter(FObject, FClass, args);
        return S_SCRIPT_OK;
    }
    case mkConstant:
    case mkClass:
        return DISP_E_MEMBERNOTFOUND;
    }
    return DISP_E_MEMBERNOTFOUND;
}

std::shared_ptr<TDCompWrapper> GetWrapper(TScriptable* object) {
    if (!object) return NullWrapper();
    TWrapperState& s = State();
    TWrapperState::TLive& live = s.Wrappers[object];
    std::shared_ptr<TDCompWrapper> w = live.Wrapper.lock();
    // An object that changed class gets a new wrapper.
    if (w && w->WrappedClass() == object->ScriptClass()) return w;
    w = std::make_shared<TDCompWrapper>(object, object->ScriptClass(), false);
    live.Wrapper = w;
    live.Hold = w;
    return w;
}

std::shared_ptr<TDCompWrapper> GetClassWrapper(TClass cls) {
    if (!cls) return NullWrapper();
    auto& slot = State().ClassWrappers[cls];
    if (!slot) slot = std::make_shared<TDCompWrapper>(nullptr, cls, true);
    return slot;
}

void ForgetClassWrapper(TClass cls) {
    auto& wrappers = State().ClassWrappers;
    auto it = wrappers.find(cls);
    if (it == wrappers.end()) return;
    it->second->ClassFreed();
    wrappers.erase(it);
}

std::shared_ptr<TDCompWrapper> NullWrapper() {
    static const std::shared_ptr<TDCompWrapper> null =
        std::make_shared<TDCompWrapper>(nullptr, nullptr, false);
    return null;
}

TScriptValue ObjectToVariant(TScriptable* object) {
    if (!object) return TScriptValue::Null();
    return TScriptValue(TScriptObjectPtr(GetWrapper(object)));
}

TScriptValue OwnedObjectToVariant(std::unique_ptr<TScriptable> object) {
    if (!object) return TScriptValue::Null();
    std::shared_ptr<TDCompWrapper> w = GetWrapper(object.get());
    w->TakeOwnership(std::move(object));
    return TScriptValue(TScriptObjectPtr(w));
}

TScriptable* VariantToObject(const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    if (v.Kind() != TScriptValue::vkObject) return nullptr;
    auto* w = dynamic_cast<TDCompWrapper*>(v.AsObject().get());
    return w ? w->Object() : nullptr;
}

TClass VariantToClass(const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    if (v.Kind() != TScriptValue::vkObject) return nullptr;
    auto* w = dynamic_cast<TDCompWrapper*>(v.AsObject().get());
    if (!w) return nullptr;
    return w->IsClassRef() ? w->WrappedClass() : w->Object() ? w->Object()->ScriptClass() : nullptr;
}

int64_t ObjectHandle(TScriptable* object) {
    if (!object) return 0;
    TWrapperState& s = State();
    auto [it, added] = s.HandleOf.try_emplace(object, 0);
    if (added) {
        it->second = s.NextHandle++;
        s.Handles[it->second] = object;
    }
    return it->second;
}

TScriptValue LiveObjectToVariant(const void* address) {
    TWrapperState& s = State();
    auto it = s.Wrappers.find(static_cast<const TScriptable*>(address));
    if (it == s.Wrappers.end()) return TScriptValue::Null();
    std::shared_ptr<TDCompWrapper> w = it->second.Wrapper.lock();
    return w ? TScriptValue(TScriptObjectPtr(w)) : TScriptValue::Null();
}

TScriptable* HandleObject(int64_t handle) {
    auto& handles = State().Handles;
    auto it = handles.find(handle);
    return it == handles.end() ? nullptr : it->second;
}

TMethodInfo* RegisterRecordType(const QString& name,
                                std::function<std::unique_ptr<TDCRecordWrapper>()> creator) {
    TScriptSignature sig{
        {}, QStringLiteral("IDispatch"), mkRoutine, [creator](TScriptable*, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            return OwnedObjectToVariant(creator());
        }};
    return RegisterMethodEx(nullptr, name, mkRoutine, std::move(sig), ccRegister);
}

TScriptValue CreateObject(TScriptArgs args) {
    if (args.empty()) throw EScriptError(QStringLiteral("CreateObject needs a class"));
    TClass cls = VariantToClass(args.back());
    for (TClass k = cls; k; k = k->ClassParent()) {
        TRegisteredClassInfo* info = FindClassInfo(k);
        TMethodInfo* m = info ? info->Methods.Find(QStringLiteral("Create")) : nullptr;
        if (m && m->Kind() == mkConstructor)
            return InvokeMethod(nullptr, cls, *m, args.first(args.size() - 1));
    }
    return TScriptValue::Null();
}

std::vector<int32_t> GetIDsOfNames(IScriptObject& object, const std::vector<QString>& names) {
    std::vector<int32_t> ids(names.size(), cUnknownDispID);
    if (!names.empty()) ids[0] = object.GetIDOfName(names[0]);
    return ids;
}

TScriptValue CallByName(IScriptObject& object, const QString& name, uint16_t flags,
                        std::vector<TScriptValue> argsLastFirst) {
    const int32_t id = object.GetIDOfName(name);
    if (id == cUnknownDispID) throw EScriptError(QStringLiteral("Unknown name: %1").arg(name));
    TScriptValue result;
    TExcepInfo info;
    const TScriptResult r = object.Invoke(id, flags, argsLastFirst, &result, &info);
    switch (r) {
    case S_SCRIPT_OK:
        return result;
    case DISP_E_EXCEPTION:
        throw EScriptError(info.Description);
    case DISP_E_BADPARAMCOUNT:
        throw EScriptError(QStringLiteral("Wrong number of arguments for %1").arg(name));
    default:
        throw EScriptError(QStringLiteral("Member not found: %1").arg(name));
    }
}
