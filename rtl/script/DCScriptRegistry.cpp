/*
 * Holds the process-wide tables through which scripts find classes, methods, properties, fields,
 * interfaces, variables, constants and event types by name. A registration puts its entry in a
 * table, notes the entry's address for the membership checks, and is logged under the innermost
 * open owner, so that withdrawing the owner can undo it in reverse. Registrations may also wait in
 * a queue as plain functions: a lookup then runs either the whole queue or, for a global name,
 * just enough of it to find the name. Names are upper-cased on their way into and out of the maps.
 * InvokeMethod finally checks the arguments and calls the entry's adapter.
 */
#include "rtl/script/DCScriptRegistry.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "rtl/script/DCRunnerRegistrations.h"

// The kind comes from the argument, not from signature.Kind, so it is the register function that
// decides whether the signature's own kind counts.
TMethodInfo::TMethodInfo(QString name, TScriptSignature signature, TMethodKind kind, TCallConv callConv,
                         bool hasSelf)
    : FName(std::move(name))
    , FParams(std::move(signature.Params))
    , FResultType(std::move(signature.ResultType))
    , FKind(kind)
    , FCallConv(callConv)
    , FHasSelf(hasSelf)
    , FAdapter(std::move(signature.Adapter))
    , FDirectCall(signature.DirectCall)
    , FDirectTarget(signature.DirectTarget) {
    // Each parameter takes whole 4-byte slots: sizes 1, 4 and 6 add 4 + 4 + 8 = 16. The loop reads
    // FParams because signature.Params has been moved from by now.
    for (const TParamDesc& p : FParams)
        FArgAreaSize += (p.Size + 3) / 4 * 4;
}

namespace {

// Owns the entries through the class and interface maps and the name tables. The maps from a name
// to a class or an interface merely point at them, so removing an entry has to clear its name as
// well.
struct TRegistry {
    // Keyed by class; nullptr holds the global routines.
    std::map<TClass, std::unique_ptr<TRegisteredClassInfo>> Classes;
    // Upper-cased names. The first class to claim a name keeps it; a second class of that name can
    // be reached by its TClass but not by name.
    std::map<QString, TClass> ClassNames;
    // Routines of a language, keyed by runner class and kept apart from Classes, so FindMethod
    // does not see them.
    std::map<TClass, std::unique_ptr<TRegisteredClassInfo>> LanguageClasses;
    std::map<QUuid, std::unique_ptr<TRegisteredIntfInfo>> Interfaces;
    // Borrowed pointers to entries owned by Interfaces.
    std::map<QString, TRegisteredIntfInfo*> InterfaceNames;
    TNameTable<TEventInfo> Events;
    TNameTable<TVarInfo> Variables;
    TNameTable<TRegisteredConstInfo> Constants;
    // How many global, class and language routines bear each upper-cased name. A name is erased
    // when its count falls to zero, so being in the map means being in use.
    std::map<QString, int32_t> RoutineNames;
    // Uses of each property name over the classes.
    std::map<QString, int32_t> PropertyNames;
    // Every entry ever made, by kind, so a reference can be told apart.
    std::set<const void*> MethodEntries, PropertyEntries, IntfPropEntries, FieldEntries, VarEntries,
        ConstEntries;
    // What withdrawals took out of the lookups, kept alive for scripts that hold it.
    std::vector<std::shared_ptr<void>> Withdrawn;
};

// Tells Withdraw which table to undo. Making a class or interface entry is a kind of its own,
// apart from adding members to it, because the entry may outlive the members of one owner.
enum class TRecordedKind {
    Method,
    LanguageMethod,
    ClassMade,
    InterfaceMade,
    InterfaceType,
    InterfaceMethod,
    InterfaceProperty,
    Property,
    Field,
    Variable,
    Constant,
    EventType
};

// Which fields are filled depends on Kind: classes use Class, interfaces IID, and global items
// just the name. Entry is compared as an address, to see whether the name still leads to the very
// object that was recorded.
struct TRecordedRegistration {
    TRecordedKind Kind;
    TClass Class = nullptr;
    QUuid IID;
    QString Name;
    const void* Entry = nullptr;
};

// Open is a stack: after opening A and then B, registrations go to B until B ends, then to A
// again.
struct TRegistrationRecords {
    std::map<QString, std::vector<TRecordedRegistration>> ByOwner;
    std::vector<QString> Open;
};

// A function-local static is built on first use, so a registration run from another unit's static
// initialiser finds it ready.
TRegistrationRecords& Records() {
    static TRegistrationRecords records;
    return records;
}

// With no record open nothing is logged, and such a registration cannot be withdrawn by owner.
void Record(TRecordedKind kind, TClass cls, const QUuid& iid, const QString& name, const void* entry) {
    TRegistrationRecords& records = Records();
    if (records.Open.empty()) return;
    records.ByOwner[records.Open.back()].push_back({kind, cls, iid, name, entry});
}

// The tables without running the queue. Used by lookups that decide for themselves what to run,
// and by removals and address checks, which concern what is registered already.
TRegistry& RegistryAsIs() {
    static TRegistry registry;
    return registry;
}

// Borrowed; while it is set, registrations and lookups add their keys and touched names to it.
// Null turns capturing off.
TScriptRegistrationKeys* gCapture = nullptr;

// Kind 'R' and the name "Show" give "R:SHOW". Queued units are searched by this same form, so
// listed keys must be spelled this way.
std::string KeyOf(char kind, const QString& name) {
    return std::string{kind, ':'} + UpperCased(name).toStdString();
}

// No class gives an empty scope, which stands for the global one.
QString ScopeOf(TClass cls) {
    return cls ? cls->ClassName() : QString();
}

QString ScopeOf(const QUuid& iid) {
    return iid.toString();
}

// A lookup key of what is registered (TScriptRegistrationIndex).
void CaptureKey(char kind, const QString& name) {
    if (gCapture) gCapture->Keys.insert(KeyOf(kind, name));
}

// What a registration registers or reads, in its own scope.
void CaptureTouch(const char* table, const QString& scope, const QString& name = QString()) {
    // Table "M", scope "TForm" and name "Show" give "M:TForm:SHOW": the name is upper-cased, the
    // scope keeps its case.
    if (gCapture)
        gCapture->Touched.insert(std::string(table) + ':' + scope.toStdString() + ':' +
                                 UpperCased(name).toStdString());
}

// Runs the whole queue before handing out the tables, so a direct registration lands behind
// everything queued earlier. Called from within a queued registration it runs nothing more, which
// is what lets those functions use the ordinary register calls.
TRegistry& Registry() {
    MakeDeferredScriptRegistrations();
    return RegistryAsIs();
}

// A global name found among what is registered is the one every queued registration would
// leave in force (what was registered before them wins, the queued ones are made front first,
// and a registration after them makes them all first): such a lookup makes the queued ones
// one by one only while it finds nothing, so a script waits only for the units up to the
// first that has its name. Lookups along a class's or an interface's ancestors make them all
// first, as a queued one may add the nearer entry.
bool MakeDeferredHolding(const std::string& key);

// A queued registration, with the names it holds when they are listed.
struct TQueuedRegistration {
    void (*Register)() = nullptr;
    // Empty when the unit was queued without its list of names.
    std::optional<TScriptRegistrationIndex> Index;
    // Registers runner classes or verbs too (DCRunnerRegistrations.h).
    bool Runners = false;

    // True means that it may, not that it will: a unit without an index has to be run to find out.
    bool MayHold(const std::string& key) const {
        if (!Index) return true;
        const auto keys = Index->Keys;
        // The binary search needs Keys in ascending std::string::compare order. In a list sorted
        // otherwise a key could be missed, and its unit would not be run for that lookup.
        const auto at =
            std::lower_bound(keys.begin(), keys.end(), key,
                             [](const char* a, const std::string& b) { return b.compare(a) > 0; });
        return at != keys.end() && key == *at;
    }
    // Reads Index unchecked; MakeMarked calls it after making sure that both units have one.
    bool MustFollow(void (*earlier)()) const {
        return std::find(Index->Before.begin(), Index->Before.end(), earlier) != Index->Before.end();
    }
};

// Tries the tables first, then alternates between running one possible holder and trying again. A
// holder may turn out not to add the name, hence the loop; it ends because each successful round
// takes at least one unit off the queue. Find must return something that tests false for "not
// found", such as a null pointer or false.
template <class F> auto LookUp(char kind, const QString& name, F&& Find) -> decltype(Find(RegistryAsIs())) {
    if (auto found = Find(RegistryAsIs())) return found;
    // Built after the first miss, so a name already registered costs no key. KeyOf upper-cases, so
    // callers may pass the name in either form.
    const std::string key = KeyOf(kind, name);
    for (;;) {
        if (!MakeDeferredHolding(key)) return Find(RegistryAsIs());
        if (auto found = Find(RegistryAsIs())) return found;
    }
}

// The lock is recursive because registrations run while it is held, and one of them may queue more
// units on the same thread.
struct TDeferredRegistrations {
    std::recursive_mutex Lock;
    std::deque<TQueuedRegistration> Queue;
    // Lets lookups skip the lock when nothing is queued. It stays true while units are being made,
    // so other threads that want the queue run wait at the lock until the making is over.
    std::atomic<bool> Pending{false};
};

TDeferredRegistrations& Deferred() {
    static TDeferredRegistrations deferred;
    return deferred;
}

// Set while this thread runs queued registrations. Their own lookups and registrations then use
// the tables as they stand instead of starting on the queue again.
thread_local bool tMakingDeferred = false;

} // namespace

// A unit queued this way is a barrier. It counts as a possible holder of any key, units behind it
// are not made before it, and making it makes everything ahead of it.
void DeferScriptRegistrations(void (*Register)()) {
    TDeferredRegistrations& d = Deferred();
    const std::lock_guard<std::recursive_mutex> lock(d.Lock);
    d.Queue.push_back({Register, std::nullopt});
    // Stored under the lock, so it cannot be overwritten by TMaking clearing the flag for a queue
    // that was empty a moment earlier. The release pairs with the acquire loads that test it.
    d.Pending.store(true, std::memory_order_release);
}

// Register is also copied out of the index, so the queue runs listed and unlisted units alike.
void DeferScriptRegistrations(const TScriptRegistrationIndex& Indexed) {
    TDeferredRegistrations& d = Deferred();
    const std::lock_guard<std::recursive_mutex> lock(d.Lock);
    d.Queue.push_back({Indexed.Register, Indexed});
    d.Pending.store(true, std::memory_order_release);
}

// The last value sets Runners, by which MakeUnlistedScriptRegistrations picks the unit although
// its names are listed.
void DeferRunnerRegistrations(const TScriptRegistrationIndex& Indexed) {
    TDeferredRegistrations& d = Deferred();
    const std::lock_guard<std::recursive_mutex> lock(d.Lock);
    d.Queue.push_back({Indexed.Register, Indexed, true});
    d.Pending.store(true, std::memory_order_release);
}

namespace {

// Marks this thread as making queued registrations, and the queue done once it is empty.
struct TMaking {
    // Create it after taking the lock: it is then destroyed before the lock is released, and the
    // queue is still protected when the destructor looks at it.
    TDeferredRegistrations& D;
    explicit TMaking(TDeferredRegistrations& d)
        : D(d) {
        tMakingDeferred = true;
    }
    // Runs on an exception too, so a registration that throws does not leave the thread marked as
    // busy.
    ~TMaking() {
        tMakingDeferred = false;
        // Units that MakeMarked kept back leave the queue filled, and Pending stays true for them.
        if (D.Queue.empty()) D.Pending.store(false, std::memory_order_release);
    }
};

// Makes the queued registrations in their order; false when there was none to make (or one
// is being made on this thread).
bool MakeDeferred() {
    TDeferredRegistrations& d = Deferred();
    // Tested before locking, which keeps the usual case of an empty queue cheap.
    if (!d.Pending.load(std::memory_order_acquire) || tMakingDeferred) return false;
    const std::lock_guard<std::recursive_mutex> lock(d.Lock);
    const TMaking making(d);
    bool made = false;
    while (!d.Queue.empty()) {
        void (*next)() = d.Queue.front().Register;
        // Taken off before it is called: the function may queue more units, which go to the back
        // and are run by this same loop.
        d.Queue.pop_front();
        next();
        made = true;
    }
    return made;
}

// Makes the queued registrations marked, after every queued one that must go before one of
// them: one whose names are not listed, or that it (or one going before it) names in Before;
// each in its order. Called under the lock.
void MakeMarked(TDeferredRegistrations& d, std::vector<bool> made) {
    // The marks go by queue position, so the vector must have been built from this queue under the
    // same lock.
    auto& queue = d.Queue;
    // From the back to the front: what goes before one that is made is made too.
    for (size_t at = queue.size(); at-- > 0;) {
        // One backward pass is enough, since a mark is set just on units further ahead, which are
        // still to be visited. With A, B, C queued, C naming B and B naming A: marking C marks B
        // at position 2, then A at position 1, and they run as A, B, C.
        if (!made[at]) continue;
        for (size_t earlier = 0; earlier < at; ++earlier)
            if (!made[earlier] &&
                (!queue[at].Index || !queue[earlier].Index || queue[at].MustFollow(queue[earlier].Register)))
                made[earlier] = true;
    }
    std::vector<void (*)()> toMake;
    std::deque<TQueuedRegistration> kept;
    for (size_t at = 0; at < queue.size(); ++at)
        if (made[at])
            toMake.push_back(queue[at].Register);
        else
            kept.push_back(std::move(queue[at]));
    // The queue gets its new content before any function runs, so units queued by those functions
    // are appended behind the kept ones and are not lost.
    queue = std::move(kept);
    const TMaking making(d);
    for (void (*next)() : toMake)
        next();
}

// Makes the first queued registration that may hold the key, with what must go before it.
// False when none may hold it.
bool MakeDeferredHolding(const std::string& key) {
    TDeferredRegistrations& d = Deferred();
    if (!d.Pending.load(std::memory_order_acquire) || tMakingDeferred) return false;
    const std::lock_guard<std::recursive_mutex> lock(d.Lock);
    auto& queue = d.Queue;
    // The first in queue order, because that is the unit whose entry would win if the whole queue
    // were run.
    const auto holder = std::find_if(queue.begin(), queue.end(),
                                     [&](const TQueuedRegistration& q) { return q.MayHold(key); });
    // Pending may be true while no unit lists the key; LookUp then stops without having run
    // anything.
    if (holder == queue.end()) return false;
    std::vector<bool> made(queue.size(), false);
    made[size_t(holder - queue.begin())] = true;
    MakeMarked(d, std::move(made));
    return true;
}

} // namespace

void MakeDeferredScriptRegistrations() {
    MakeDeferred();
}

// The listed ones that register runners too (DCRunnerRegistrations.h) with their Before only.
void MakeUnlistedScriptRegistrations() {
    TDeferredRegistrations& d = Deferred();
    if (!d.Pending.load(std::memory_order_acquire) || tMakingDeferred) return;
    const std::lock_guard<std::recursive_mutex> lock(d.Lock);
    // One mark for each queued unit, in queue order, as MakeMarked expects.
    std::vector<bool> made;
    bool any = false;
    for (const TQueuedRegistration& q : d.Queue) {
        made.push_back(!q.Index || q.Runners);
        any = any || made.back();
    }
    // With nothing marked, MakeMarked would rebuild the same queue for no gain.
    if (any) MakeMarked(d, std::move(made));
}

// The sink must stay alive until this is called again with another sink or nullptr.
void CaptureScriptRegistrationKeys(TScriptRegistrationKeys* Sink) {
    gCapture = Sink;
}

// Counts without running anything.
size_t PendingScriptRegistrations() {
    TDeferredRegistrations& d = Deferred();
    const std::lock_guard<std::recursive_mutex> lock(d.Lock);
    return d.Queue.size();
}

namespace {

// Finds the class's entry or makes it. Class nil is accepted and gets the entry of the global
// routines, which has no name to look up.
TRegisteredClassInfo* ClassEntry(TClass cls) {
    if (cls) {
        CaptureKey('C', cls->ClassName());
        CaptureTouch("C", QString(), cls->ClassName());
    }
    TRegistry& r = Registry();
    auto& slot = r.Classes[cls];
    if (!slot) {
        slot = std::make_unique<TRegisteredClassInfo>(cls);
        if (cls) r.ClassNames.try_emplace(UpperCased(cls->ClassName()), cls);
        // Logged when the entry is made, not on later uses, so the owner that caused it is the one
        // whose withdrawal may remove it.
        Record(TRecordedKind::ClassMade, cls, QUuid(), QString(), slot.get());
    }
    return slot.get();
}

TRegisteredClassInfo* FindEntry(const std::map<TClass, std::unique_ptr<TRegisteredClassInfo>>& list,
                                TClass cls) {
    // Uses find rather than the index operator, so a lookup does not leave an empty slot behind.
    auto it = list.find(cls);
    return it == list.end() ? nullptr : it->second.get();
}

// The nearest hit over the class and its ancestors; class nil is looked up as itself.
template <class Get>
auto FindUp(const std::map<TClass, std::unique_ptr<TRegisteredClassInfo>>& list, TClass cls, Get get)
    -> decltype(get(std::declval<TRegisteredClassInfo&>())) {
    // From a class the walk ends after the root and does not go on to nullptr, so a global routine
    // is not found as a class's method. From nullptr it checks the global entry once.
    for (TClass k = cls;; k = k->ClassParent()) {
        if (TRegisteredClassInfo* e = FindEntry(list, k))
            if (auto found = get(*e)) return found;
        if (!k || !k->ClassParent()) break;
    }
    return nullptr;
}

// A name used by two classes counts 2, and stays a routine name after one of them is withdrawn.
void AddRoutineName(const QString& name) {
    ++Registry().RoutineNames[UpperCased(name)];
}

} // namespace

TMethodInfo* RegisterMethodEx(TClass cls, const QString& name, TMethodKind kind, TScriptSignature signature,
                              TCallConv callConv) {
    // R is noted for a routine of any scope, which is what IsRoutineName asks for; G just for
    // global ones, which is what FindMethod asks for when it has no class.
    CaptureKey('R', name);
    if (!cls) CaptureKey('G', name);
    CaptureTouch("M", ScopeOf(cls), name);
    TRegisteredClassInfo* entry = ClassEntry(cls);
    TMethodInfo* added = entry->Methods.Add(
        name, std::make_unique<TMethodInfo>(name, std::move(signature), kind, callConv, cls != nullptr));
    // A refused entry leaves before the address set, the name count and the record are touched, so
    // these agree with the table.
    if (!added) return nullptr;
    Registry().MethodEntries.insert(added);
    AddRoutineName(name);
    Record(TRecordedKind::Method, cls, QUuid(), name, added);
    return added;
}

// Registers as mkMethod whatever the signature says; RegisterMethodAs takes the signature's own
// kind.
TMethodInfo* RegisterMethod(TClass cls, const QString& name, TScriptSignature signature) {
    return RegisterMethodEx(cls, name, mkMethod, std::move(signature), ccRegister);
}

TMethodInfo* RegisterMethodAs(TClass cls, const QString& name, TScriptSignature signature) {
    // Read out beforehand, because the signature is moved in the same call and the order in which
    // arguments are evaluated is not fixed.
    const TMethodKind kind = signature.Kind;
    return RegisterMethodEx(cls, name, kind, std::move(signature), ccRegister);
}

TMethodInfo* RegisterLanguageMethodEx(TClass runnerClass, const QString& name, TScriptSignature signature,
                                      TCallConv callConv, TMethodKind kind) {
    CaptureKey('R', name);
    CaptureKey('L', name);
    CaptureTouch("L", ScopeOf(runnerClass), name);
    TRegistry& r = Registry();
    auto& slot = r.LanguageClasses[runnerClass];
    // The slot itself is not recorded: withdrawing the routines leaves it in place, empty.
    if (!slot) slot = std::make_unique<TRegisteredClassInfo>(runnerClass);
    TMethodInfo* added = slot->Methods.Add(
        name, std::make_unique<TMethodInfo>(name, std::move(signature), kind, callConv, false));
    if (!added) return nullptr;
    r.MethodEntries.insert(added);
    AddRoutineName(name);
    Record(TRecordedKind::LanguageMethod, runnerClass, QUuid(), name, added);
    return added;
}

TMethodInfo* RegisterLanguageMethod(TClass runnerClass, const QString& name, TScriptSignature signature,
                                    TCallConv callConv) {
    // Variadic survives; any other kind becomes a plain routine.
    const TMethodKind kind = signature.Kind == mkVariadic ? mkVariadic : mkRoutine;
    return RegisterLanguageMethodEx(runnerClass, name, std::move(signature), callConv, kind);
}

// Unlike a withdrawal this destroys the entry before returning, so nobody may still hold the
// pointer. A null entry, or one the name no longer finds, changes nothing.
void UnregisterMethod(TClass cls, const QString& name, TMethodInfo* entry) {
    TRegistry& r = RegistryAsIs();
    TRegisteredClassInfo* info = FindEntry(r.Classes, cls);
    if (!info || !entry || info->Methods.Find(name) != entry) return;
    std::unique_ptr<TMethodInfo> taken = info->Methods.Take(name);
    // The address leaves the set while the object still exists; otherwise a later object at the
    // same address would pass for a method.
    r.MethodEntries.erase(taken.get());
    auto it = r.RoutineNames.find(UpperCased(name));
    if (it != r.RoutineNames.end() && --it->second <= 0) r.RoutineNames.erase(it);
}

// Makes an entry for an unknown IID, so methods can be registered, or a parent followed, before
// the interface has its type name.
TRegisteredIntfInfo* GetInterfaceEntry(const QUuid& iid) {
    auto& slot = Registry().Interfaces[iid];
    if (!slot) {
        slot = std::make_unique<TRegisteredIntfInfo>(iid);
        Record(TRecordedKind::InterfaceMade, nullptr, iid, QString(), slot.get());
    }
    return slot.get();
}

// Answers nullptr for an unknown IID and makes no entry, unlike GetInterfaceEntry.
TRegisteredIntfInfo* FindInterfaceEntry(const QUuid& iid) {
    auto& list = Registry().Interfaces;
    auto it = list.find(iid);
    return it == list.end() ? nullptr : it->second.get();
}

TRegisteredIntfInfo* FindInterfaceByName(const QString& typeName) {
    const QString key = UpperCased(typeName);
    CaptureTouch("I", QString(), typeName);
    return LookUp('I', key, [&](TRegistry& r) -> TRegisteredIntfInfo* {
        auto it = r.InterfaceNames.find(key);
        return it == r.InterfaceNames.end() ? nullptr : it->second;
    });
}

std::vector<QUuid> RegisteredInterfaceTypes() {
    std::vector<QUuid> out;
    for (const auto& [iid, entry] : Registry().Interfaces)
        if (!entry->TypeName.isEmpty()) out.push_back(iid);
    return out;
}

void RegisterInterfaceType(const QUuid& iid, const QString& typeName, const QUuid& parentIID) {
    CaptureKey('I', typeName);
    CaptureTouch("I", QString(), typeName);
    CaptureTouch("T", ScopeOf(iid));
    TRegisteredIntfInfo* entry = GetInterfaceEntry(iid);
    // Logged when the entry has no name yet. A repeated call replaces the name and the parent
    // without a new record.
    if (entry->TypeName.isEmpty()) Record(TRecordedKind::InterfaceType, nullptr, iid, typeName, entry);
    entry->TypeName = typeName;
    entry->ParentIID = parentIID;
    // The first entry to claim a type name keeps it here, even though a later entry carries the
    // same TypeName.
    Registry().InterfaceNames.try_emplace(UpperCased(typeName), entry);
}

TIntfMethodInfo* RegisterInterfaceMethod(const QUuid& iid, const QString& name, TScriptSignature signature,
                                         TCallConv callConv) {
    CaptureTouch("IM", ScopeOf(iid), name);
    TRegisteredIntfInfo* entry = GetInterfaceEntry(iid);
    TIntfMethodInfo* added = entry->Methods.Add(
        name, std::make_unique<TIntfMethodInfo>(entry, name, std::move(signature), callConv));
    if (!added) return nullptr;
    // Interface methods are not counted in RoutineNames, so IsRoutineName does not answer for
    // them.
    Registry().MethodEntries.insert(added);
    Record(TRecordedKind::InterfaceMethod, nullptr, iid, name, added);
    return added;
}

TIntfMethodInfo* FindInterfaceMethod(TRegisteredIntfInfo* entry, const QString& name) {
    // Any queued unit may add a member to the interface or one of its parents.
    MakeDeferredScriptRegistrations();
    // A cycle of parents (a bad registration) ends the walk rather than looping.
    std::set<const TRegisteredIntfInfo*> seen;
    for (TRegisteredIntfInfo* e = entry; e && seen.insert(e).second;) {
        CaptureTouch("IM", ScopeOf(e->IID()), name);
        CaptureTouch("T", ScopeOf(e->IID()));
        if (TIntfMethodInfo* m = e->Methods.Find(name)) {
            // A side effect of the search: whoever looks a method up here marks it.
            m->MarkAccessor();
            return m;
        }
        if (e->ParentIID.isNull()) break;
        // Makes an entry for a parent not yet known, where FindInterfaceProperty ends its walk
        // instead.
        e = GetInterfaceEntry(e->ParentIID);
    }
    return nullptr;
}

TIntfPropInfo* FindInterfaceProperty(TRegisteredIntfInfo* entry, const QString& name) {
    MakeDeferredScriptRegistrations();
    std::set<const TRegisteredIntfInfo*> seen;
    for (TRegisteredIntfInfo* e = entry; e && seen.insert(e).second;) {
        CaptureTouch("IP", ScopeOf(e->IID()), name);
        CaptureTouch("T", ScopeOf(e->IID()));
        if (TIntfPropInfo* p = e->Properties.Find(name)) return p;
        if (e->ParentIID.isNull()) break;
        // Null for a parent that is not registered, which ends the loop.
        e = FindInterfaceEntry(e->ParentIID);
    }
    return nullptr;
}

TIntfPropInfo* RegisterInterfaceProperty(const QUuid& iid, const QString& name, const QString& getterName,
                                         const QString& setterName, const QString& typeName, bool isDefault) {
    CaptureTouch("IP", ScopeOf(iid), name);
    TRegisteredIntfInfo* entry = GetInterfaceEntry(iid);
    auto prop = std::make_unique<TIntfPropInfo>();
    prop->Intf = entry;
    // The accessors are resolved now, through the parents too, so they must be registered before
    // the property. A name that is not found leaves a null pointer, just like an empty name.
    prop->Getter = getterName.isEmpty() ? nullptr : FindInterfaceMethod(entry, getterName);
    prop->Setter = setterName.isEmpty() ? nullptr : FindInterfaceMethod(entry, setterName);
    prop->TypeName = typeName;
    TIntfPropInfo* added = entry->Properties.Add(name, std::move(prop));
    if (!added) return nullptr;
    // The first default property stays; for classes, RegisterPropertyEx lets the last one win.
    if (isDefault && !entry->DefaultProperty) entry->DefaultProperty = added;
    Registry().IntfPropEntries.insert(added);
    Record(TRecordedKind::InterfaceProperty, nullptr, iid, name, added);
    return added;
}

TPropertyInfo* RegisterPropertyEx(TClass cls, const QString& name, int32_t indexCount, bool isDefault,
                                  TScriptAdapter getter, TScriptAdapter setter, const QString& typeName) {
    CaptureKey('P', name);
    CaptureTouch("P", ScopeOf(cls), name);
    if (isDefault) CaptureTouch("D", ScopeOf(cls));
    TRegisteredClassInfo* entry = ClassEntry(cls);
    auto prop = std::make_unique<TPropertyInfo>();
    prop->IndexCount = indexCount;
    // A TColor is a signed 32-bit number in scripts: a system colour the control holds as
    // $FF0000xx reads back equal to its constant (clBtnFace is -16777201).
    if (getter && typeName.compare(QLatin1String("TColor"), Qt::CaseInsensitive) == 0)
        getter = [read = std::move(getter)](TScriptable* self, TClass c, TScriptArgs args) {
            TScriptValue value = read(self, c, args);
            const TScriptValue& v = value.Deref();
            // $FF00000F read as 4278190095 lies between INT32_MAX and UINT32_MAX, and the two
            // casts turn it into 4278190095 - 4294967296 = -16777201. Values that are negative
            // already, fit 31 bits or exceed 32 bits go through unchanged.
            if (v.Kind() == TScriptValue::vkInteger && v.AsInteger() > INT32_MAX && v.AsInteger() <= UINT32_MAX)
                return TScriptValue(int64_t{static_cast<int32_t>(static_cast<uint32_t>(v.AsInteger()))});
            return value;
        };
    prop->Getter = std::move(getter);
    prop->Setter = std::move(setter);
    prop->TypeName = typeName;
    TPropertyInfo* added = entry->Properties.Add(name, std::move(prop));
    if (!added) return nullptr;
    Registry().PropertyEntries.insert(added);
    ++Registry().PropertyNames[UpperCased(name)];
    // A later default property of the same class replaces the earlier one.
    if (isDefault) entry->DefaultProperty = added;
    Record(TRecordedKind::Property, cls, QUuid(), name, added);
    return added;
}

TPropertyInfo* RegisterProperty(TClass cls, const QString& name, TScriptAdapter getter, TScriptAdapter setter,
                                const QString& typeName) {
    return RegisterPropertyEx(cls, name, 0, false, std::move(getter), std::move(setter), typeName);
}

TFieldInfo* RegisterField(TClass cls, const QString& name, TFieldInfo field) {
    // Besides the keys TScriptRegistrationIndex names: F, a field of no class.
    if (!cls) CaptureKey('F', name);
    CaptureTouch("F", ScopeOf(cls), name);
    // ClassEntry makes the class's entry if need be, so registering a field also registers its
    // class.
    TFieldInfo* added = ClassEntry(cls)->Fields.Add(name, std::make_unique<TFieldInfo>(std::move(field)));
    if (!added) return nullptr;
    Registry().FieldEntries.insert(added);
    Record(TRecordedKind::Field, cls, QUuid(), name, added);
    return added;
}

TVarInfo* RegisterVariable(const QString& name, TScriptAdapter getter, TScriptAdapter setter) {
    CaptureKey('V', name);
    CaptureTouch("V", QString(), name);
    TRegistry& r = Registry();
    // The first registration wins: its entry is returned and the new getter and setter are
    // dropped. RegisterConstant hands back whatever Add gave, null included.
    if (TVarInfo* existing = r.Variables.Find(name)) return existing;
    TVarInfo* added =
        r.Variables.Add(name, std::make_unique<TVarInfo>(TVarInfo{std::move(getter), std::move(setter)}));
    r.VarEntries.insert(added);
    Record(TRecordedKind::Variable, nullptr, QUuid(), name, added);
    return added;
}

TRegisteredConstInfo* RegisterConstant(const QString& name, const TScriptValue& value) {
    CaptureKey('K', name);
    CaptureTouch("K", QString(), name);
    TRegistry& r = Registry();
    // A constant holds a value, never a reference to someone's variable.
    TRegisteredConstInfo* added =
        r.Constants.Add(name, std::make_unique<TRegisteredConstInfo>(TRegisteredConstInfo{value.Deref()}));
    if (!added) return nullptr;
    r.ConstEntries.insert(added);
    Record(TRecordedKind::Constant, nullptr, QUuid(), name, added);
    return added;
}

// An entry without members is enough for the class to be found by name and to count as registered.
void RegisterScriptClass(TClass cls) {
    ClassEntry(cls);
}

// The entry of the global routines cannot be removed this way: nil returns at once.
void UnregisterScriptClass(TClass cls) {
    if (!cls) return;
    TRegistry& r = RegistryAsIs();
    auto it = r.Classes.find(cls);
    if (it == r.Classes.end()) return;
    // The methods' addresses and name counts have to go first, since erasing the class destroys
    // the methods.
    for (const QString& name : it->second->Methods.Names())
        if (TMethodInfo* m = it->second->Methods.Find(name)) {
            r.MethodEntries.erase(m);
            auto uses = r.RoutineNames.find(UpperCased(name));
            if (uses != r.RoutineNames.end() && --uses->second <= 0) r.RoutineNames.erase(uses);
        }
    r.Classes.erase(it);
    auto named = r.ClassNames.find(UpperCased(cls->ClassName()));
    // Another class of the same name may own this key; its name is then left alone.
    if (named != r.ClassNames.end() && named->second == cls) r.ClassNames.erase(named);
}

void RegisterScriptClasses(std::initializer_list<TClass> classes) {
    for (TClass c : classes)
        ClassEntry(c);
}

TEventInfo* RegisterEventType(const QString& typeName, TScriptSignature params) {
    CaptureKey('E', typeName);
    CaptureTouch("E", QString(), typeName);
    TRegistry& r = Registry();
    // An event type registered again keeps its entry, so pointers to it stay valid, while the
    // parameter list behind it is replaced.
    TEventInfo* entry = r.Events.Find(typeName);
    if (!entry) {
        entry = r.Events.Add(typeName, std::make_unique<TEventInfo>());
        Record(TRecordedKind::EventType, nullptr, QUuid(), typeName, entry);
    }
    entry->TypeName = typeName;
    // A method description serves here as the holder of the parameter list. The last argument
    // gives it a self.
    entry->Params = std::make_unique<TMethodInfo>(typeName, std::move(params), mkMethod, ccRegister, true);
    return entry;
}

// Looks at this very class, not at its ancestors.
TRegisteredClassInfo* FindClassInfo(TClass cls) {
    return FindEntry(Registry().Classes, cls);
}

TMethodInfo* FindMethod(TClass cls, const QString& name) {
    const auto find = [&](TRegistry& r) {
        return FindUp(r.Classes, cls, [&](TRegisteredClassInfo& e) { return e.Methods.Find(name); });
    };
    // Notes every scope the search could pass, not just the one that hits, as an entry added to a
    // nearer class would change the answer. The loop ends as FindUp does, so no class notes the
    // global scope.
    if (gCapture)
        for (TClass k = cls;; k = k->ClassParent()) {
            CaptureTouch("M", ScopeOf(k), name);
            if (!k || !k->ClassParent()) break;
        }
    return cls ? find(Registry()) : LookUp('G', name, find);
}

TMethodInfo* FindLanguageMethod(TClass runnerClass, const QString& name) {
    // Nil would otherwise be looked up as a key of its own.
    if (!runnerClass) return nullptr;
    // A language's routines are registered with its runner, never queued behind it.
    CaptureTouch("L", ScopeOf(runnerClass), name);
    return LookUp('L', name, [&](TRegistry& r) {
        return FindUp(r.LanguageClasses, runnerClass,
                      [&](TRegisteredClassInfo& e) { return e.Methods.Find(name); });
    });
}

TPropertyInfo* FindProperty(TClass cls, const QString& name) {
    if (gCapture)
        for (TClass k = cls; k; k = k->ClassParent())
            CaptureTouch("P", ScopeOf(k), name);
    const auto find = [&](TRegistry& r) {
        return FindUp(r.Classes, cls, [&](TRegisteredClassInfo& e) { return e.Properties.Find(name); });
    };
    // A global property (an engine's lookup of a script's name) waits only for its holder.
    return cls ? find(Registry()) : LookUp('P', name, find);
}

TFieldInfo* FindField(TClass cls, const QString& name) {
    if (gCapture)
        for (TClass k = cls; k; k = k->ClassParent())
            CaptureTouch("F", ScopeOf(k), name);
    const auto find = [&](TRegistry& r) {
        return FindUp(r.Classes, cls, [&](TRegisteredClassInfo& e) { return e.Fields.Find(name); });
    };
    // A global field is listed under the key F (see RegisterField).
    return cls ? find(Registry()) : LookUp('F', name, find);
}

// A class without a default property yields null, and FindUp goes on to its parent.
TPropertyInfo* FindDefaultProperty(TClass cls) {
    return FindUp(Registry().Classes, cls, [](TRegisteredClassInfo& e) { return e.DefaultProperty; });
}

// Appends to the list without clearing it, nearest class first. A name registered for both a class
// and its parent appears twice.
void GetPropertyNames(TClass cls, QStringList& list) {
    for (TClass k = cls; k; k = k->ClassParent())
        if (TRegisteredClassInfo* e = FindClassInfo(k)) list += e->Properties.Names();
}

TVarInfo* FindVariable(const QString& name) {
    CaptureTouch("V", QString(), name);
    return LookUp('V', name, [&](TRegistry& r) { return r.Variables.Find(name); });
}

TRegisteredConstInfo* FindConstant(const QString& name) {
    CaptureTouch("K", QString(), name);
    return LookUp('K', name, [&](TRegistry& r) { return r.Constants.Find(name); });
}

TEventInfo* FindEventType(const QString& typeName) {
    CaptureTouch("E", QString(), typeName);
    return LookUp('E', typeName, [&](TRegistry& r) { return r.Events.Find(typeName); });
}

// True for the class itself; a registered ancestor is not enough.
bool IsRegisteredClass(TClass cls) {
    return FindClassInfo(cls) != nullptr;
}

TClass FindClassByName(const QString& name) {
    const QString key = UpperCased(name);
    CaptureTouch("C", QString(), name);
    return LookUp('C', key, [&](TRegistry& r) -> TClass {
        auto it = r.ClassNames.find(key);
        return it == r.ClassNames.end() ? nullptr : it->second;
    });
}

// An entry someone holds was registered already: what is queued cannot add it.
bool IsMethodEntry(const void* entry) {
    return RegistryAsIs().MethodEntries.count(entry) != 0;
}
// Still true for a withdrawn property: TakeOut leaves the address in the set and keeps the object
// alive.
bool IsPropertyEntry(const void* entry) {
    return RegistryAsIs().PropertyEntries.count(entry) != 0;
}
bool IsIntfPropEntry(const void* entry) {
    return RegistryAsIs().IntfPropEntries.count(entry) != 0;
}
bool IsFieldEntry(const void* entry) {
    return RegistryAsIs().FieldEntries.count(entry) != 0;
}
bool IsVarEntry(const void* entry) {
    return RegistryAsIs().VarEntries.count(entry) != 0;
}
bool IsConstEntry(const void* entry) {
    return RegistryAsIs().ConstEntries.count(entry) != 0;
}

// Needs the full count, so it runs the whole queue, where IsRoutineName can stop at the first unit
// that adds the name.
int32_t RoutineNameUses(const QString& name) {
    auto& names = Registry().RoutineNames;
    auto it = names.find(UpperCased(name));
    return it == names.end() ? 0 : it->second;
}

bool IsRoutineName(const QString& name) {
    const QString key = UpperCased(name);
    return LookUp('R', key, [&](TRegistry& r) { return r.RoutineNames.count(key) != 0; });
}
bool IsVariableName(const QString& name) {
    return FindVariable(name) != nullptr;
}
bool IsConstantName(const QString& name) {
    return FindConstant(name) != nullptr;
}
bool IsClassName(const QString& name) {
    return FindClassByName(name) != nullptr;
}
// Goes by the use counts, so a property of any registered class counts, as does a global one.
bool IsPropertyName(const QString& name) {
    const QString key = UpperCased(name);
    return LookUp('P', key, [&](TRegistry& r) { return r.PropertyNames.count(key) != 0; });
}

namespace {

// Takes the entry out of the table when it is the one the name finds, kept alive.
template <class T> bool TakeOut(TNameTable<T>& table, const QString& name, const void* entry) {
    // The name may have passed to another entry since the record was made; that one stays, and the
    // caller must not count it down.
    if (table.Find(name) != entry) return false;
    // The shared pointer keeps the deleter of T although it is stored as void. As the object stays
    // alive, no new entry can be given its address and be taken for it.
    RegistryAsIs().Withdrawn.push_back(std::shared_ptr<T>(table.Take(name)));
    return true;
}

// Erases at zero, because the name checks ask whether the key is there, not what its count is.
void CountDown(std::map<QString, int32_t>& uses, const QString& name) {
    auto it = uses.find(UpperCased(name));
    if (it != uses.end() && --it->second <= 0) uses.erase(it);
}

bool IsEmpty(const TRegisteredClassInfo& info) {
    return info.Methods.Names().isEmpty() && info.Properties.Names().isEmpty() &&
           info.Fields.Names().isEmpty();
}

void Withdraw(const TRecordedRegistration& item) {
    // What is taken back was registered: queued registrations stay queued (a module that ends
    // withdraws its units while its registry's statics go).
    TRegistry& r = RegistryAsIs();
    // Searches the tables as they stand; FindInterfaceEntry would run the queue.
    const auto interfaceEntry = [&r](const QUuid& iid) -> TRegisteredIntfInfo* {
        const auto found = r.Interfaces.find(iid);
        return found == r.Interfaces.end() ? nullptr : found->second.get();
    };
    switch (item.Kind) {
    case TRecordedKind::Method:
    case TRecordedKind::LanguageMethod: {
        auto& list = item.Kind == TRecordedKind::Method ? r.Classes : r.LanguageClasses;
        if (TRegisteredClassInfo* info = FindEntry(list, item.Class))
            if (TakeOut(info->Methods, item.Name, item.Entry)) CountDown(r.RoutineNames, item.Name);
        break;
    }
    case TRecordedKind::ClassMade: {
        auto it = r.Classes.find(item.Class);
        // An entry that still holds members, say from another owner, stays, and so does one made
        // anew since the record.
        if (it == r.Classes.end() || it->second.get() != item.Entry || !IsEmpty(*it->second)) break;
        if (item.Class) {
            auto named = r.ClassNames.find(UpperCased(item.Class->ClassName()));
            if (named != r.ClassNames.end() && named->second == item.Class) r.ClassNames.erase(named);
        }
        // Moves the object out before erase, which then removes an empty slot instead of
        // destroying what scripts may hold.
        r.Withdrawn.push_back(std::shared_ptr<TRegisteredClassInfo>(std::move(it->second)));
        r.Classes.erase(it);
        break;
    }
    case TRecordedKind::InterfaceMade: {
        auto it = r.Interfaces.find(item.IID);
        if (it == r.Interfaces.end() || it->second.get() != item.Entry) break;
        const TRegisteredIntfInfo& info = *it->second;
        // A type name or any member left keeps the interface in the table.
        if (!info.TypeName.isEmpty() || !info.Methods.Names().isEmpty() || !info.Properties.Names().isEmpty())
            break;
        r.Withdrawn.push_back(std::shared_ptr<TRegisteredIntfInfo>(std::move(it->second)));
        r.Interfaces.erase(it);
        break;
    }
    case TRecordedKind::InterfaceType: {
        TRegisteredIntfInfo* info = interfaceEntry(item.IID);
        if (!info) break;
        auto named = r.InterfaceNames.find(UpperCased(item.Name));
        if (named != r.InterfaceNames.end() && named->second == info) r.InterfaceNames.erase(named);
        // If the interface has since been registered under another name, that name and its parent
        // stay.
        if (info->TypeName == item.Name) {
            info->TypeName.clear();
            info->ParentIID = QUuid();
        }
        break;
    }
    case TRecordedKind::InterfaceMethod:
        if (TRegisteredIntfInfo* info = interfaceEntry(item.IID))
            TakeOut(info->Methods, item.Name, item.Entry);
        break;
    case TRecordedKind::InterfaceProperty:
        if (TRegisteredIntfInfo* info = interfaceEntry(item.IID)) {
            // Cleared before the property leaves the table, so no default lookup leads to a
            // withdrawn one.
            if (info->DefaultProperty == item.Entry) info->DefaultProperty = nullptr;
            TakeOut(info->Properties, item.Name, item.Entry);
        }
        break;
    case TRecordedKind::Property:
        if (TRegisteredClassInfo* info = FindEntry(r.Classes, item.Class)) {
            // FindDefaultProperty then goes on to the ancestors, as if the class had no default.
            if (info->DefaultProperty == item.Entry) info->DefaultProperty = nullptr;
            if (TakeOut(info->Properties, item.Name, item.Entry)) CountDown(r.PropertyNames, item.Name);
        }
        break;
    case TRecordedKind::Field:
        if (TRegisteredClassInfo* info = FindEntry(r.Classes, item.Class))
            TakeOut(info->Fields, item.Name, item.Entry);
        break;
    case TRecordedKind::Variable:
        TakeOut(r.Variables, item.Name, item.Entry);
        break;
    case TRecordedKind::Constant:
        TakeOut(r.Constants, item.Name, item.Entry);
        break;
    case TRecordedKind::EventType:
        TakeOut(r.Events, item.Name, item.Entry);
        break;
    }
}

} // namespace

void BeginRegistrationRecord(const QString& owner) {
    // What waits for its turn is registered before the record opens, so it stays its own.
    MakeDeferredScriptRegistrations();
    Records().Open.push_back(owner);
}

// A call without an open record does nothing.
void EndRegistrationRecord() {
    TRegistrationRecords& records = Records();
    if (!records.Open.empty()) records.Open.pop_back();
}

// Takes back all that was logged under the owner, over several records if it had them. An unknown
// owner is ignored.
void WithdrawRegistrations(const QString& owner) {
    TRegistrationRecords& records = Records();
    auto it = records.ByOwner.find(owner);
    if (it == records.ByOwner.end()) return;
    const std::vector<TRecordedRegistration> items = std::move(it->second);
    // Erased before the work starts, so a second call for the same owner finds nothing to do.
    records.ByOwner.erase(it);
    // Last in, first out: an entry logged as class made, method, property goes as property,
    // method, class. In the other order the class would not be empty yet when its turn came, and
    // would stay.
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        Withdraw(*item);
}

// Variadic routines take any number of arguments; others need exactly ParamCount. Both failures
// are raised as EScriptError before the adapter runs.
TScriptValue InvokeMethod(TScriptable* self, TClass cls, const TMethodInfo& entry, TScriptArgs args) {
    if (entry.Kind() != mkVariadic && static_cast<int32_t>(args.size()) != entry.ParamCount())
        throw EScriptError(QStringLiteral("%1 takes %2 arguments, %3 given")
                               .arg(entry.Name())
                               .arg(entry.ParamCount())
                               .arg(args.size()));
    // A routine may be registered without an adapter: it can be found by name, but calling it ends
    // here.
    if (!entry.Adapter()) throw EScriptError(QStringLiteral("%1 cannot be called").arg(entry.Name()));
    return entry.Adapter()(self, cls, args);
}
