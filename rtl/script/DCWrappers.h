// The wrappers that stand for host objects in scripts: one TDCompWrapper per object (or
// per class reference, or for no object at all: the null wrapper through which scripts
// reach the global routines, constants and variables). A wrapper answers names from the
// script registry and calls the entries on its object. Member numbers are positions in
// one process-wide table of the entries found, so a number maps back to one entry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QUuid>

#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCScriptObject.h"

class TRegisteredIntfInfo;

class TDCompWrapper final : public TScriptObject {
public:
    // Use GetWrapper / ObjectToVariant; made public for std::make_shared.
    TDCompWrapper(TScriptable* object, TClass cls, bool classRef);
    ~TDCompWrapper() override;

    int32_t GetIDOfName(const QString& name) override;
    TScriptResult Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                         TScriptValue* result, TExcepInfo* info) override;
    bool IsMethod(int32_t dispId) override { return RoutineOf(dispId) != nullptr; }

    // nullptr once the object was destroyed, and for the null wrapper and class references.
    TScriptable* Object() const { return FObject; }
    TClass WrappedClass() const { return FClass; }
    bool IsClassRef() const { return FClassRef; }
    bool OwnsObject() const { return FOwned != nullptr; }
    // The wrapper now owns the object: it is freed with the wrapper.
    void TakeOwnership(std::unique_ptr<TScriptable> object);

    // A runner's own wrapper: answers the language routines of runnerClass and, through the
    // two callbacks, the runner's user variables (index, or -1 when unknown).
    void SetRunner(TClass runnerClass, std::function<int32_t(const QString&)> userVarIndex,
                   std::function<TScriptValue(int32_t)> getUserVar,
                   std::function<bool(int32_t, const TScriptValue&)> setUserVar);

    void ObjectFreed() { FObject = nullptr; }
    void ClassFreed() {
        FClass = nullptr;
        FClassRef = false;
    }

    // The routine a member id calls, when it is a method entry: call sites that found it
    // once call it again through CallRoutine without the lookup. nullptr for other members.
    const TMethodInfo* RoutineOf(int32_t dispId) const;
    // Calls such a routine as Invoke does for a method call or property read: the same
    // checks, result and error information.
    TScriptResult CallRoutine(const TMethodInfo& routine, std::vector<TScriptValue>& args,
                              TScriptValue* result, TExcepInfo* info);

private:
    TScriptResult Read(int32_t dispId, std::vector<TScriptValue>& args, TScriptValue& result);
    TScriptResult Write(int32_t dispId, std::vector<TScriptValue>& args);
    TScriptResult ReadDefault(TScriptable* target, std::vector<TScriptValue>& args, TScriptValue& result);
    // The default property of the first of the object's interfaces that has one; nil for none.
    const TIntfPropInfo* DefaultInterfaceProperty() const;
    TScriptable* FObject;
    TClass FClass;
    bool FClassRef;
    std::unique_ptr<TScriptable> FOwned;
    std::vector<TRegisteredIntfInfo*> FInterfaces;
    TClass FRunnerClass = nullptr;
    std::function<int32_t(const QString&)> FUserVarIndex;
    std::function<TScriptValue(int32_t)> FGetUserVar;
    std::function<bool(int32_t, const TScriptValue&)> FSetUserVar;
};

// The wrapper of the object, found or made; the object keeps it alive while it lives.
std::shared_ptr<TDCompWrapper> GetWrapper(TScriptable* object);
// The wrapper of a class reference (kept for the life of the process).
std::shared_ptr<TDCompWrapper> GetClassWrapper(TClass cls);
// A class that goes: its wrapper forgets it (scripts holding it see a nil class).
void ForgetClassWrapper(TClass cls);
// The shared wrapper without object ("vcl").
std::shared_ptr<TDCompWrapper> NullWrapper();
// The class of a class-reference wrapper, or the class of a wrapped object; nullptr else.
TClass VariantToClass(const TScriptValue& value);
// The number that stands for the object in integers (type casts, untyped pointers);
// 0 for nullptr. Handles are forgotten when the object is destroyed.
int64_t ObjectHandle(TScriptable* object);
TScriptable* HandleObject(int64_t handle);
// The wrapper of the object at the address while a wrapper of it lives; Null otherwise (an
// address whose object is gone is never taken for one).
TScriptValue LiveObjectToVariant(const void* address);
// The exception information a call's failure gives a script: the raised class's name, its
// message; DISP_E_EXCEPTION.
TScriptResult ScriptExceptionResult(const std::exception& e, TExcepInfo& info);

// The base of the wrappers made for record types: the record lives inside the object.
class TDCRecordWrapper : public TScriptable {
public:
    virtual void* GetRecordPointer() = 0;
};

template <class TRecord> class TDCRecordWrapperOf : public TDCRecordWrapper {
public:
    explicit TDCRecordWrapperOf(TClass cls, TRecord value = {})
        : Value(std::move(value))
        , FClass(cls) {}
    TClass ScriptClass() const override { return FClass; }
    void* GetRecordPointer() override { return &Value; }
    TRecord Value;

private:
    TClass FClass;
};

// A global routine without parameters, named after the record type, that gives a new
// record wrapper made by creator.
TMethodInfo* RegisterRecordType(const QString& name,
                                std::function<std::unique_ptr<TDCRecordWrapper>()> creator);

// The first argument (the last in args) names the class; the nearest constructor "Create"
// of the class or its ancestors gets the other arguments. Null when there is none.
TScriptValue CreateObject(TScriptArgs args);
