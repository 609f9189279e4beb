/*
 * Puts script procedures into component event slots and takes them out again. Both ways of
 * binding, the walk over a component tree and the single event item, end in BindEvent, which
 * stores a thunk holding a copy of the slot's old contents. Thunks on one slot therefore form a
 * chain, and RestoreEvent undoes one link at a time. A raised event enters TEventThunk::Call,
 * which runs the script and perhaps the handler before it. The set of live thunks and the two
 * counters are process-wide and have no lock, so binding, calling and restoring belong on one
 * thread.
 */
#include "rtl/script/DCEvents.h"

#include <algorithm>
#include <set>

#include "rtl/script/DCScriptRunner.h"

namespace {

// Made on first use, so a thunk created during static initialisation already finds the set.
std::set<const TEventThunk*>& Thunks() {
    static std::set<const TEventThunk*> thunks;
    return thunks;
}

// A depth, not a flag: after two disables, one enable leaves events off.
int32_t gEventsDisabled = 0;
// Script event handlers on the stack (a handler may run events: a box, a wait).
int32_t gHandlersRunning = 0;

} // namespace

// The runner is held as a bare pointer, so it must outlive every thunk that carries this owner.
// The same pointer serves as the identity that UnbindComponentEvents filters by.
TEventOwner RunnerEventOwner(TScriptRunner* runner) {
    TEventOwner owner;
    owner.Kind = TEventOwner::okRunnerCall;
    owner.Object = runner;
    owner.Routine = [runner](const QString& name, std::vector<TScriptValue>& args) {
        return runner->CallProcedure(name, args);
    };
    return owner;
}

TEventThunk::TEventThunk(QString procName, const TEventInfo* type, bool callExisting, TEventOwner owner,
                         TMethodPointer previous)
    : FProcName(std::move(procName))
    , FType(type)
    , FCallExisting(callExisting)
    , FOwner(std::move(owner))
    , FPrevious(std::move(previous)) {
    Thunks().insert(this);
}

TEventThunk::~TEventThunk() {
    Thunks().erase(this);
}

TScriptValue TEventThunk::Call(const void*, std::vector<TScriptValue>& args) {
    // Keeps the previous handler while it runs: the script may restore this event.
    const TMethodPointer previous = FPrevious;
    const bool callExisting = FCallExisting && previous.Assigned();
    // With scripts off, the previous handler still runs if this binding would have called it;
    // otherwise the event yields an empty value.
    if (gEventsDisabled > 0) return callExisting ? previous.Code->Call(previous.Data, args) : TScriptValue();
    const TMethodInfo& params = *FType->Params;
    // Arguments beyond the declared parameters are not passed on, and missing ones are not made
    // up: three arguments for two parameters give n = 2.
    const size_t n = std::min(args.size(), static_cast<size_t>(params.ParamCount()));
    // Arguments last first; a var parameter travels as a reference to a value of its own.
    std::vector<TScriptValue> argv(n);
    std::vector<std::shared_ptr<TScriptValue>> refs(n);
    for (size_t i = 0; i < n; ++i) {
        // With n = 3, argument 0 goes to slot 2 and argument 2 to slot 0.
        TScriptValue& slot = argv[n - 1 - i];
        if (params.Params()[i].ByRef) {
            // The script writes to this separate value, so when it throws, the caller's arguments
            // are unchanged.
            refs[i] = std::make_shared<TScriptValue>(args[i].Deref());
            slot = TScriptValue::Ref(refs[i]);
        } else {
            slot = args[i];
        }
    }
    // An exception leaves the event here; the binding and the previous handler stay. While
    // the handler runs (a box it shows runs events) its project must not be released.
    struct THandling {
        THandling() { ++gHandlersRunning; }
        ~THandling() { --gHandlersRunning; }
    } handling;
    // After this call only locals and the event type's parameter list are used, no member: the
    // script may have taken this thunk out of its slot.
    TScriptValue result = FOwner.Routine(FProcName, argv);
    for (size_t i = 0; i < n; ++i)
        if (refs[i]) args[i] = refs[i]->Deref();
    // The previous handler sees the var values the script has just written, and its result
    // replaces the script's.
    if (callExisting) return previous.Code->Call(previous.Data, args);
    return params.ResultType().isEmpty() ? TScriptValue() : result.Deref();
}

int32_t EventHandlersRunning() {
    return gHandlersRunning;
}

// The cast gives null for an empty slot or another kind of event code.
TEventThunk* ThunkOf(const TMethodPointer& handler) {
    auto* thunk = dynamic_cast<TEventThunk*>(handler.Code.get());
    return thunk && Thunks().count(thunk) ? thunk : nullptr;
}

int32_t LiveThunkCount() {
    return static_cast<int32_t>(Thunks().size());
}

TEventThunk* BindEvent(TComponentAdapter* component, const QString& event, bool callExisting,
                       const QString& procName, TEventOwner owner) {
    if (!component || !component->Object()) return nullptr;
    const QString typeName = FindPublishedEvent(component->ScriptClass(), event);
    if (typeName.isEmpty()) return nullptr;
    TMethodPointer& slot = component->EventSlot(event);
    // Without a procedure name the slot's own handler name is used, which is how
    // BindComponentEvents calls this.
    const QString name = procName.isEmpty() ? slot.Name : procName;
    if (name.isEmpty()) return nullptr;
    const TEventInfo* type = FindEventType(typeName);
    if (!type || !type->Params) return nullptr;
    // The slot is copied into the thunk before its code is replaced, which is what makes restoring
    // possible.
    auto thunk =
        std::make_shared<TEventThunk>(name, type, callExisting && slot.Assigned(), std::move(owner), slot);
    TEventThunk* result = thunk.get();
    // Only the code changes; the slot's name and data stay. The slot now owns the thunk, so the
    // returned pointer must not be kept past a restore.
    slot.Code = std::move(thunk);
    return result;
}

void RestoreEvent(TComponentAdapter* component, const QString& event, bool force) {
    if (!component) return;
    const TMethodPointer* current = component->FindEventSlot(event);
    TEventThunk* thunk = current ? ThunkOf(*current) : nullptr;
    if (!thunk || (!force && thunk->EventItem)) return;
    TMethodPointer& slot = component->EventSlot(event);
    // The object stays as it is; the code goes back to what it was before.
    const TMethodPointer previous = thunk->Previous();
    slot.Code = previous.Code;
    slot.Name = previous.Name;
}

void BindComponentEvents(TComponentAdapter* component, TScriptRunner* runner, bool link) {
    if (!component || !runner || !link) return;
    bool bound = false;
    for (const QString& event : PublishedEvents(component->ScriptClass())) {
        const TMethodPointer* slot = component->FindEventSlot(event);
        // Skipping slots that already hold a thunk means a second call does not stack another one
        // on them.
        if (!slot || slot->Name.isEmpty() || ThunkOf(*slot)) continue;
        // The |= evaluates its right side each time; a short-circuiting || would stop binding
        // after the first success.
        bound |= BindEvent(component, event, true, QString(), RunnerEventOwner(runner)) != nullptr;
    }
    if (bound) EventRestorer().AddComponent(component);
    for (TComponentAdapter* owned : component->Components())
        BindComponentEvents(owned, runner, link);
}

void UnbindComponentEvents(TComponentAdapter* component, const TEventOwner* filter) {
    if (!component) return;
    for (const QString& event : PublishedEvents(component->ScriptClass())) {
        const TMethodPointer* slot = component->FindEventSlot(event);
        TEventThunk* thunk = slot ? ThunkOf(*slot) : nullptr;
        // Restoring without force leaves event items' thunks in place, even when their owner
        // matches the filter.
        if (thunk && (!filter || thunk->Owner().SameAs(*filter))) RestoreEvent(component, event, false);
    }
    EventRestorer().RemoveComponent(component);
    for (TComponentAdapter* owned : component->Components())
        UnbindComponentEvents(owned, filter);
}

void DisableScriptEvents() {
    ++gEventsDisabled;
}

void EnableScriptEvents() {
    // An enable without a matching disable is ignored, so the count cannot fall below zero.
    if (gEventsDisabled > 0) --gEventsDisabled;
}

int32_t ScriptEventsDisabled() {
    return gEventsDisabled;
}

void TEventRestorer::AddComponent(TComponentAdapter* component) {
    if (!component || Contains(component)) return;
    TEntry entry;
    entry.Component = component;
    // Its thunks go with its argv; the entry goes with it.
    entry.Gone = QObject::connect(component, &QObject::destroyed, [this, component] {
        // Qt clears a QPointer before it emits destroyed, so the entry is found by its null
        // pointer. The captured address is only compared.
        std::erase_if(FEntries, [component](const TEntry& e) {
            return e.Component.data() == component || !e.Component;
        });
    });
    FEntries.push_back(std::move(entry));
}

void TEventRestorer::RemoveComponent(TComponentAdapter* component) {
    for (auto it = FEntries.begin(); it != FEntries.end(); ++it)
        if (it->Component == component) {
            // The connection handle lives in the entry, so it is cut before the entry is erased.
            QObject::disconnect(it->Gone);
            FEntries.erase(it);
            return;
        }
}

bool TEventRestorer::Contains(const TComponentAdapter* component) const {
    return std::any_of(FEntries.begin(), FEntries.end(),
                       [component](const TEntry& e) { return e.Component.data() == component; });
}

int32_t TEventRestorer::Count() const {
    return static_cast<int32_t>(std::count_if(FEntries.begin(), FEntries.end(),
                                              [](const TEntry& e) { return !e.Component.isNull(); }));
}

TEventRestorer& EventRestorer() {
    static TEventRestorer restorer;
    return restorer;
}

TEventItem::TEventItem(TEventItems& items)
    : FItems(items) {}

TEventItem::~TEventItem() {
    Unlink();
    // The connected lambda holds this item's address and must not outlive it.
    QObject::disconnect(FGone);
}

void TEventItem::SetComponent(TComponentAdapter* component) {
    if (FComponent == component) return;
    // Unlinks first, because Unlink restores the event on the component still stored in
    // FComponent.
    Unlink();
    QObject::disconnect(FGone);
    FComponent = component;
    if (component) {
        // The component's argv, and with them this item's thunk, go with it.
        FGone = QObject::connect(component, &QObject::destroyed, [this] {
            // No restore here: the component is being destroyed, so only the item's own state is
            // reset.
            FComponent = nullptr;
            FLinked = false;
            FItems.Describe(*this);
        });
        Link();
    }
    FItems.Describe(*this);
}

void TEventItem::SetEvent(const QString& value) {
    if (FEvent == value) return;
    // Must come before FEvent changes, or the restore would look at the wrong event.
    Unlink();
    FEvent = value;
    Link();
    FItems.Describe(*this);
}

void TEventItem::SetScriptMethod(const QString& value) {
    if (FScriptMethod == value) return;
    Unlink();
    FScriptMethod = value;
    Link();
    FItems.Describe(*this);
}

// Missing parts or a refusing owner just leave the item unlinked; calling again later is fine, and
// a linked item is not bound twice.
void TEventItem::Link() {
    if (FLinked || !FComponent || FEvent.isEmpty() || FScriptMethod.isEmpty()) return;
    TEventItemsOwner* owner = FItems.Owner();
    if (!owner || !owner->EventLinkAllowed()) return;
    TEventThunk* thunk = BindEvent(FComponent, FEvent, FCallExisting, FScriptMethod, owner->EventItemOwner());
    if (!thunk) return;
    // From here a general unbind passes this thunk by; Unlink takes it out with force.
    thunk->EventItem = true;
    FLinked = true;
}

void TEventItem::Unlink() {
    if (!FLinked) return;
    FLinked = false;
    if (FComponent) RestoreEvent(FComponent, FEvent, true);
}

TEventItems::~TEventItems() {
    FEventItems.clear();
}

TEventItem& TEventItems::AddItem() {
    QString name;
    // The number only grows, so after "Item2" is deleted the next item is still "Item3"; names
    // already in the list are skipped.
    do
        name = QStringLiteral("Item%1").arg(FNextNumber++);
    while (IndexOf(name) >= 0);
    Add(name);
    // The item takes the same index as its name, and Describe relies on the two lists staying in
    // step.
    FEventItems.push_back(std::make_unique<TEventItem>(*this));
    return *FEventItems.back();
}

void TEventItems::DeleteItem(int32_t index) {
    if (index < 0 || index >= ItemCount()) return;
    // Destroying the item restores its event; the named entry at the same index goes next.
    FEventItems.erase(FEventItems.begin() + index);
    Delete(index);
}

void TEventItems::ClearItems() {
    FEventItems.clear();
    Clear();
}

// Finds the item's index by address and writes a value such as "Button1.OnClick -> DoClick"; the
// component part is empty when there is none.
void TEventItems::Describe(const TEventItem& item) {
    for (size_t i = 0; i < FEventItems.size(); ++i)
        if (FEventItems[i].get() == &item) {
            const TComponentAdapter* c = item.Component();
            (*this)[static_cast<int32_t>(i)].Value =
                QStringLiteral("%1.%2 -> %3")
                    .arg(c ? c->ScriptName() : QString(), item.Event(), item.ScriptMethod());
            return;
        }
}
