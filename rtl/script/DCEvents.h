// Script procedures as event handlers. An event thunk is an event code object put into a
// component's event slot in place of the handler that was there: it turns the event's
// arguments into script values (a var parameter as a reference to a value the thunk owns),
// calls a script procedure by name through an owner routine (a scripter's DispatchCall or a
// runner's CallProcedure), writes var parameters back, returns the function result, and,
// when asked, then runs the previous handler. No machine code is made: the thunk is an
// ordinary object, and restoring puts back exactly the previous method pointer.
//
// Event items bind one named event of one component explicitly; a module read from a form
// file is bound wholesale, each event to the procedure the form file named. The event
// restorer keeps the components that have events bound to a run; a component that goes
// takes its bindings with it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include "rtl/script/DCComponents.h"
#include "rtl/script/DCNamedItems.h"

class TScriptRunner;

// The routine a thunk calls, with what it belongs to: bindings are told apart by the pair
// (Kind, Object), never by comparing routines.
struct TEventOwner {
    enum TKind : int32_t { okNone, okScripterDispatch, okRunnerCall };
    TKind Kind = okNone;
    const void* Object = nullptr;
    std::function<TScriptValue(const QString& procName, std::vector<TScriptValue>& argsLastFirst)> Routine;
    bool SameAs(const TEventOwner& other) const { return Kind == other.Kind && Object == other.Object; }
};

// The owner routine that calls the runner's procedures.
TEventOwner RunnerEventOwner(TScriptRunner* runner);

class TEventThunk final : public TEventCode {
public:
    TEventThunk(QString procName, const TEventInfo* type, bool callExisting, TEventOwner owner,
                TMethodPointer previous);
    ~TEventThunk() override;
    TScriptValue Call(const void* data, std::vector<TScriptValue>& args) override;

    const QString& ProcName() const { return FProcName; }
    const TEventOwner& Owner() const { return FOwner; }
    const TMethodPointer& Previous() const { return FPrevious; }
    bool CallExisting() const { return FCallExisting; }
    // Bound by an event item: only a forced restore takes it out.
    bool EventItem = false;

private:
    QString FProcName;
    const TEventInfo* FType;
    bool FCallExisting;
    TEventOwner FOwner;
    TMethodPointer FPrevious;
};

// The thunk in the slot, or nullptr when the slot holds no thunk.
TEventThunk* ThunkOf(const TMethodPointer& handler);
// Thunks alive in the process.
int32_t LiveThunkCount();
// How many script event handlers are running now, nested ones counted.
int32_t EventHandlersRunning();

// Binds the event to the procedure (empty: the handler's name as the form file gave it).
// Nothing is bound (nullptr) without a name, or for an event whose type is not registered.
// Call-existing takes effect only when a previous handler exists.
TEventThunk* BindEvent(TComponentAdapter* component, const QString& event, bool callExisting,
                       const QString& procName, TEventOwner owner);
// Puts the previous handler back when the slot holds a thunk and (force, or the thunk is not
// an event item's).
void RestoreEvent(TComponentAdapter* component, const QString& event, bool force);

// Every published event of the component and the components it owns, recursively, to the
// procedure its handler names, with call-existing, through the runner.
void BindComponentEvents(TComponentAdapter* component, TScriptRunner* runner, bool link);
// Restores, in the component and the components it owns, every event whose thunk belongs to
// the owner (nullptr: every thunk not bound by an event item).
void UnbindComponentEvents(TComponentAdapter* component, const TEventOwner* filter);

// While above 0 every thunk skips its script: events run as if unbound.
void DisableScriptEvents();
void EnableScriptEvents();
int32_t ScriptEventsDisabled();

// Components with events bound to a run, each once; one leaves the list when it is destroyed.
class TEventRestorer {
public:
    void AddComponent(TComponentAdapter* component);
    void RemoveComponent(TComponentAdapter* component);
    bool Contains(const TComponentAdapter* component) const;
    int32_t Count() const;

private:
    struct TEntry {
        QPointer<TComponentAdapter> Component;
        QMetaObject::Connection Gone;
    };
    std::vector<TEntry> FEntries;
};
TEventRestorer& EventRestorer();

// What an event item asks of the list's owner (the scripter).
class TEventItemsOwner {
public:
    virtual ~TEventItemsOwner() = default;
    // False while the owner is loaded or its event updates are locked.
    virtual bool EventLinkAllowed() const = 0;
    virtual TEventOwner EventItemOwner() = 0;
};

class TEventItems;

class TEventItem {
public:
    explicit TEventItem(TEventItems& items);
    ~TEventItem();
    TEventItem(const TEventItem&) = delete;
    TEventItem& operator=(const TEventItem&) = delete;

    bool CallExisting() const { return FCallExisting; }
    void SetCallExisting(bool value) { FCallExisting = value; }
    TComponentAdapter* Component() const { return FComponent.data(); }
    void SetComponent(TComponentAdapter* component);
    const QString& Event() const { return FEvent; }
    void SetEvent(const QString& value);
    const QString& ScriptMethod() const { return FScriptMethod; }
    void SetScriptMethod(const QString& value);

    void Link();
    void Unlink();
    bool Linked() const { return FLinked; }

private:
    TEventItems& FItems;
    bool FCallExisting = true;
    QPointer<TComponentAdapter> FComponent;
    QMetaObject::Connection FGone;
    QString FEvent;
    QString FScriptMethod;
    bool FLinked = false;
};

// The event bindings of a scripter; each item is also a named item ("Item1", ...) whose
// value describes the binding, so the list saves as the named items do.
class TEventItems : public TDCNamedItems {
public:
    explicit TEventItems(TEventItemsOwner* owner)
        : FOwner(owner) {}
    ~TEventItems() override;
    QString ClassName() const override { return QStringLiteral("TEventItems"); }

    TEventItem& AddItem();
    void DeleteItem(int32_t index);
    void ClearItems();
    int32_t ItemCount() const { return static_cast<int32_t>(FEventItems.size()); }
    TEventItem& Item(int32_t index) { return *FEventItems.at(static_cast<size_t>(index)); }
    TEventItemsOwner* Owner() const { return FOwner; }
    // The named item's value follows the binding.
    void Describe(const TEventItem& item);

private:
    TEventItemsOwner* FOwner;
    std::vector<std::unique_ptr<TEventItem>> FEventItems;
    int32_t FNextNumber = 1;
};
