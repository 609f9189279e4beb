// The process-wide table of everything scripts reach by name besides their own
// declarations: global routines, methods, properties and fields of classes, interfaces,
// record types, event types, global variables and constants, and the routines of one
// language runner. Names ignore case; the first registration of a name wins, except for
// event types and default properties, where the last does. Entries are called through
// adapters made from their C++ signatures (DCScriptMarshal.h); nothing here produces
// machine code or takes addresses from scripts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>
#include <QUuid>

#include "platform/TextCase.h"
#include "rtl/script/DCMetaClass.h"
#include "rtl/script/DCScriptValue.h"

// Script arguments, last first, as the wrappers receive them.
using TScriptArgs = std::span<TScriptValue>;
// Calls an entry: self is the wrapped object (nullptr for routines), cls its class or, for
// a class reference, the class itself.
using TScriptAdapter = std::function<TScriptValue(TScriptable* self, TClass cls, TScriptArgs args)>;
// A direct form of a routine for interpreters' call sites: it reads the argument values
// where they lie (first first, references not yet looked through) and answers false, having
// changed nothing, for any argument it leaves to the adapter, which then decides, errors
// included. It reads every argument before it writes the result, which may be one of them.
using TDirectRoutine = bool (*)(const TScriptValue* const* args, int32_t count, TScriptValue& result);
// The same for a bound native routine, which it gets as target (cast back to its own type).
using TDirectCall = bool (*)(void (*target)(), const TScriptValue* const* args, int32_t count,
                             TScriptValue& result);

enum TMethodKind : int32_t {
    mkRoutine = 0,
    mkMethod = 1,
    mkClassMethod = 2,
    mkConstructor = 3,
    mkDestructor = 4,
    // Receives every argument as given, in any number.
    mkVariadic = 5,
};

enum TCallConv : int32_t { ccRegister = 0, ccPascal = 1, ccCdecl = 2, ccStdcall = 3, ccSafecall = 4 };

// How one parameter crosses from a script value to the native side.
struct TParamDesc {
    QString TypeName;
    // Native size in bytes; 0 for types passed only as script values.
    int32_t Size = 0;
    // Written back into the script's variable after the call.
    bool ByRef = false;
    bool IsConst = false;
};

// What a template makes from a C++ signature: the descriptors and the adapter.
struct TScriptSignature {
    std::vector<TParamDesc> Params;
    QString ResultType; // empty: no result
    TMethodKind Kind = mkRoutine;
    TScriptAdapter Adapter;
    // A direct form, for routines that cannot fail on the arguments it takes.
    TDirectCall DirectCall = nullptr;
    void (*DirectTarget)() = nullptr;
};

class TRegisteredIntfInfo;

class TMethodInfo {
public:
    TMethodInfo(QString name, TScriptSignature signature, TMethodKind kind, TCallConv callConv, bool hasSelf);
    virtual ~TMethodInfo() = default;

    const QString& Name() const { return FName; }
    int32_t ParamCount() const { return static_cast<int32_t>(FParams.size()); }
    const std::vector<TParamDesc>& Params() const { return FParams; }
    const QString& ResultType() const { return FResultType; }
    // The sum of the parameters' sizes, each rounded up to 4 bytes.
    int32_t ArgAreaSize() const { return FArgAreaSize; }
    TMethodKind Kind() const { return FKind; }
    TCallConv CallConv() const { return FCallConv; }
    bool HasSelf() const { return FHasSelf; }
    const TScriptAdapter& Adapter() const { return FAdapter; }
    // nullptr when the routine has only its adapter.
    TDirectRoutine Direct() const { return FDirect; }
    void SetDirect(TDirectRoutine direct) { FDirect = direct; }
    bool HasDirect() const { return FDirect || FDirectCall; }
    // Runs the direct form (HasDirect); false leaves the call to the adapter.
    bool CallDirect(const TScriptValue* const* args, int32_t count, TScriptValue& result) const {
        return FDirect ? FDirect(args, count, result) : FDirectCall(FDirectTarget, args, count, result);
    }
    // What the routine is on the values an interpreter can take in place, so that a condition
    // made of it runs without a call: a comparison of two integers or of two texts (by their
    // characters; the result a Boolean), or the truth of one integer or Boolean (not zero).
    // The routine itself still decides for every other value.
    enum TInPlace : uint8_t {
        ipNone,
        ipEqual,
        ipNotEqual,
        ipLess,
        ipGreater,
        ipLessEq,
        ipGreaterEq,
        ipTruth
    };
    TInPlace InPlace() const { return FInPlace; }
    void SetInPlace(TInPlace form) { FInPlace = form; }

private:
    QString FName;
    std::vector<TParamDesc> FParams;
    QString FResultType;
    int32_t FArgAreaSize = 0;
    TMethodKind FKind;
    TCallConv FCallConv;
    bool FHasSelf;
    TScriptAdapter FAdapter;
    TDirectRoutine FDirect = nullptr;
    TDirectCall FDirectCall = nullptr;
    void (*FDirectTarget)() = nullptr;
    TInPlace FInPlace = ipNone;
};

class TIntfMethodInfo : public TMethodInfo {
public:
    TIntfMethodInfo(TRegisteredIntfInfo* intf, QString name, TScriptSignature signature, TCallConv callConv)
        : TMethodInfo(std::move(name), std::move(signature), mkMethod, callConv, true)
        , FIntf(intf) {}
    TRegisteredIntfInfo* Intf() const { return FIntf; }
    bool IsAccessor() const { return FAccessor; }
    void MarkAccessor() { FAccessor = true; }

private:
    TRegisteredIntfInfo* FIntf;
    bool FAccessor = false;
};

// Getter: args are the index arguments last first. Setter: the new value first, then the
// index arguments last first.
struct TPropertyInfo {
    int32_t IndexCount = 0;
    TScriptAdapter Getter;
    TScriptAdapter Setter; // empty: read-only
    QString TypeName;
};

struct TIntfPropInfo {
    TRegisteredIntfInfo* Intf = nullptr;
    TIntfMethodInfo* Getter = nullptr;
    TIntfMethodInfo* Setter = nullptr;
    QString TypeName;
};

struct TFieldInfo {
    QString TypeName;
    TScriptAdapter Getter;
    TScriptAdapter Setter;
};

struct TVarInfo {
    TScriptAdapter Getter;
    TScriptAdapter Setter;
};

struct TRegisteredConstInfo {
    TScriptValue Value;
};

struct TEventInfo {
    QString TypeName;
    std::unique_ptr<TMethodInfo> Params;
};

// A name → owned entry table whose names ignore case.
template <class T> class TNameTable {
public:
    T* Find(const QString& name) const {
        auto it = FItems.find(UpperCased(name));
        return it == FItems.end() ? nullptr : it->second.get();
    }
    // First wins: nullptr (and the entry dropped) when the name is there already.
    T* Add(const QString& name, std::unique_ptr<T> item) {
        auto [it, added] = FItems.try_emplace(UpperCased(name), nullptr);
        if (!added) return nullptr;
        it->second = std::move(item);
        FNames.append(name);
        return it->second.get();
    }
    std::unique_ptr<T> Take(const QString& name) {
        auto it = FItems.find(UpperCased(name));
        if (it == FItems.end()) return nullptr;
        std::unique_ptr<T> item = std::move(it->second);
        FItems.erase(it);
        for (qsizetype i = 0; i < FNames.size(); ++i)
            if (FNames[i].compare(name, Qt::CaseInsensitive) == 0) FNames.removeAt(i--);
        return item;
    }
    // In registration order, as first spelt.
    const QStringList& Names() const { return FNames; }

private:
    std::map<QString, std::unique_ptr<T>> FItems;
    QStringList FNames;
};

class TRegisteredClassInfo {
public:
    explicit TRegisteredClassInfo(TClass cls)
        : FClass(cls) {}
    TClass Class() const { return FClass; }
    TNameTable<TMethodInfo> Methods;
    TNameTable<TPropertyInfo> Properties;
    TNameTable<TFieldInfo> Fields;
    TPropertyInfo* DefaultProperty = nullptr;

private:
    TClass FClass;
};

class TRegisteredIntfInfo {
public:
    explicit TRegisteredIntfInfo(QUuid iid)
        : FIID(iid) {}
    const QUuid& IID() const { return FIID; }
    QUuid ParentIID;
    QString TypeName;
    TNameTable<TIntfMethodInfo> Methods;
    TNameTable<TIntfPropInfo> Properties;
    // The property an index on the interface's object reads and writes (O[I]); the first
    // registered as the default one.
    TIntfPropInfo* DefaultProperty = nullptr;

private:
    QUuid FIID;
};

// ---- registration

TMethodInfo* RegisterMethodEx(TClass cls, const QString& name, TMethodKind kind, TScriptSignature signature,
                              TCallConv callConv = ccRegister);
TMethodInfo* RegisterMethod(TClass cls, const QString& name, TScriptSignature signature);
// The signature's own kind (routine, method, constructor, variadic ...).
TMethodInfo* RegisterMethodAs(TClass cls, const QString& name, TScriptSignature signature);
TMethodInfo* RegisterLanguageMethodEx(TClass runnerClass, const QString& name, TScriptSignature signature,
                                      TCallConv callConv, TMethodKind kind);
TMethodInfo* RegisterLanguageMethod(TClass runnerClass, const QString& name, TScriptSignature signature,
                                    TCallConv callConv = ccRegister);
// Takes the entry out of the class's methods when it is the one registered, with one use
// of its name.
void UnregisterMethod(TClass cls, const QString& name, TMethodInfo* entry);

void RegisterInterfaceType(const QUuid& iid, const QString& typeName, const QUuid& parentIID);
TIntfMethodInfo* RegisterInterfaceMethod(const QUuid& iid, const QString& name, TScriptSignature signature,
                                         TCallConv callConv = ccRegister);
// The accessors are looked up now: a method registered later is not seen.
TIntfPropInfo* RegisterInterfaceProperty(const QUuid& iid, const QString& name, const QString& getterName,
                                         const QString& setterName, const QString& typeName,
                                         bool isDefault = false);

TPropertyInfo* RegisterPropertyEx(TClass cls, const QString& name, int32_t indexCount, bool isDefault,
                                  TScriptAdapter getter, TScriptAdapter setter, const QString& typeName);
TPropertyInfo* RegisterProperty(TClass cls, const QString& name, TScriptAdapter getter, TScriptAdapter setter,
                                const QString& typeName);
TFieldInfo* RegisterField(TClass cls, const QString& name, TFieldInfo field);
// An existing variable is answered unchanged.
TVarInfo* RegisterVariable(const QString& name, TScriptAdapter getter, TScriptAdapter setter);
// nullptr when the name is a constant already.
TRegisteredConstInfo* RegisterConstant(const QString& name, const TScriptValue& value);
void RegisterScriptClass(TClass cls);
// Takes the class's entry out of the registry (a class that lives only for a while).
void UnregisterScriptClass(TClass cls);
void RegisterScriptClasses(std::initializer_list<TClass> classes);
// The last registration of a type name wins.
TEventInfo* RegisterEventType(const QString& typeName, TScriptSignature params);

// ---- lookups (nullptr when nothing is found)

TRegisteredClassInfo* FindClassInfo(TClass cls);
TMethodInfo* FindMethod(TClass cls, const QString& name);
TMethodInfo* FindLanguageMethod(TClass runnerClass, const QString& name);
TPropertyInfo* FindProperty(TClass cls, const QString& name);
TFieldInfo* FindField(TClass cls, const QString& name);
// The nearest default property of the class or an ancestor.
TPropertyInfo* FindDefaultProperty(TClass cls);
void GetPropertyNames(TClass cls, QStringList& list);
TRegisteredIntfInfo* FindInterfaceEntry(const QUuid& iid);
TRegisteredIntfInfo* GetInterfaceEntry(const QUuid& iid);
TRegisteredIntfInfo* FindInterfaceByName(const QString& typeName);
// The interfaces registered as types, in GUID order.
std::vector<QUuid> RegisteredInterfaceTypes();
// Through the parents' entries; the method found is marked as an accessor.
TIntfMethodInfo* FindInterfaceMethod(TRegisteredIntfInfo* entry, const QString& name);
TIntfPropInfo* FindInterfaceProperty(TRegisteredIntfInfo* entry, const QString& name);
TVarInfo* FindVariable(const QString& name);
TRegisteredConstInfo* FindConstant(const QString& name);
TEventInfo* FindEventType(const QString& typeName);
bool IsRegisteredClass(TClass cls);
TClass FindClassByName(const QString& name);

bool IsMethodEntry(const void* entry);
bool IsPropertyEntry(const void* entry);
bool IsIntfPropEntry(const void* entry);
bool IsFieldEntry(const void* entry);
bool IsVarEntry(const void* entry);
bool IsConstEntry(const void* entry);

// Use count of a routine name (0: unknown).
int32_t RoutineNameUses(const QString& name);
bool IsRoutineName(const QString& name);
bool IsVariableName(const QString& name);
bool IsConstantName(const QString& name);
bool IsClassName(const QString& name);
bool IsPropertyName(const QString& name);

// Calls an entry with the script's arguments (last first). A var parameter whose argument
// is a reference to a script variable gets the native value written back. Raises
// EScriptError on a wrong argument count or a value that does not convert.
TScriptValue InvokeMethod(TScriptable* self, TClass cls, const TMethodInfo& entry, TScriptArgs args);

// ---- withdrawal

// Registrations recorded under an owner (a binding unit), so that its clean-up can take
// them back together. Records nest: what is registered goes to the innermost open record,
// and only what a registration added (not a name someone had already) is recorded.
void BeginRegistrationRecord(const QString& owner);
void EndRegistrationRecord();
// Takes every name the owner's records registered out of the lookups, newest first, and
// forgets the records. The entries stay the registry's until it goes: a compiled script may
// still hold one.
void WithdrawRegistrations(const QString& owner);

// Registrations a module makes as it starts, though scripts need them only when one runs:
// queued here, in order, and made on the first look into the registry (or into a binding
// table that asks for them), before anything registered after them. Made on one thread
// under a lock; a registration that looks into the registry itself goes on with it.
// A global name that the registry does not hold makes the queued registrations one by one,
// front first, until one has it.
void DeferScriptRegistrations(void (*Register)());
// A queued registration whose names are listed beforehand (the binding units' name index,
// written when the program is built): a global lookup of a name it does not list passes it
// by, and one that it lists makes it after the queued ones it names in Before (those that
// register or read a name it registers or reads too), so each name ends as registering all
// in their order would leave it. Keys are a kind letter, ':' and the name upper-cased, in
// UTF-8, sorted: G a global routine, L a language's routine, R a routine or method of any
// class or language, C a class, I an interface type, V a variable, K a constant, E an event
// type, P a property of any class.
struct TScriptRegistrationIndex {
    void (*Register)() = nullptr;
    std::span<const char* const> Keys;
    std::span<void (*const)()> Before;
};
void DeferScriptRegistrations(const TScriptRegistrationIndex& Indexed);
void MakeDeferredScriptRegistrations();
// Makes the queued registrations whose names are not listed (with those queued before them):
// what the tables beside this registry (runner classes, verbs) need, as the listed binding
// units register into this registry alone.
void MakeUnlistedScriptRegistrations();
// How many are queued, not yet made.
size_t PendingScriptRegistrations();

// For the tool that writes the name index: while a sink is set, every registration adds to
// Keys the lookup keys of what it registers (as TScriptRegistrationIndex spells them) and
// to Touched what it registers or reads, per class, interface or table, whether or not the
// name was there already. nullptr ends the capture.
struct TScriptRegistrationKeys {
    std::set<std::string> Keys;
    std::set<std::string> Touched;
};
void CaptureScriptRegistrationKeys(TScriptRegistrationKeys* Sink);
