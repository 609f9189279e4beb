#include "rtl/script/DCClassRegistry.h"

#include <algorithm>

#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCSystem.h"

const TMetaClass TCodeDesignerClass("TCodeDesigner", nullptr);
const TMetaClass TVerbObjectClass("TVerbObject", nullptr);

bool TMetaClass::InheritsFrom(const TMetaClass* c) const {
    for (const TMetaClass* k = this; k; k = k->FParent)
        if (k == c) return true;
    return false;
}

namespace {

// Counts every change of the registered classes and their parameters.
uint32_t& ChangeCount() {
    static uint32_t count = 0;
    return count;
}

} // namespace

TObjectParamListItem::TObjectParamListItem(TClass cls)
    : FClass(cls) {
    FNames.SetSorted(true);
}

void TObjectParamListItem::SetParam(const QString& name, const QVariant& value) {
    ++ChangeCount();
    int index = 0;
    if (FNames.Find(name, index)) {
        FValues[TStringList::ObjectToInt(FNames.Objects(index))] = value;
        return;
    }
    FNames.AddObject(name, TStringList::IntToObject(static_cast<intptr_t>(FValues.size())));
    FValues.push_back(value);
}

QVariant TObjectParamListItem::GetParam(const QString& name) const {
    int index = 0;
    if (!FNames.Find(name, index)) return QVariant();
    return FValues[TStringList::ObjectToInt(FNames.Objects(index))];
}

namespace {

struct TRegistry {
    std::vector<std::unique_ptr<TObjectParamListItem>> Items;
    // The verb routines, found by the index a verb entry holds.
    std::vector<TVerbInfo> VerbProcs;
    std::vector<TMessageAnswer*> Receivers;
    int32_t VerbUpdateCount = 0;
};

TRegistry& Registry() {
    static TRegistry registry;
    // Listed binding units register nothing here (their name index's tool checks it).
    MakeUnlistedScriptRegistrations();
    return registry;
}

bool ValuesMatch(const QVariant& have, const QVariant& want, TParamMatch match) {
    if (have.typeId() != want.typeId()) return false;
    if (have.typeId() != QMetaType::QString) return have == want;
    const QString a = have.toString(), b = want.toString();
    switch (match) {
    case pmIgnoreCase:
        return a.compare(b, Qt::CaseInsensitive) == 0;
    case pmContains:
        return a.contains(b) || b.contains(a);
    default:
        return a == b;
    }
}

enum TRelation { rDescends, rAncestor, rExact };

TObjectParamListItem* FindItem(TRelation relation, TClass cls, const QStringList& names, TParamMatch match,
                               const QVariantList& values) {
    for (const auto& item : Registry().Items) {
        const TClass k = item->ItemClass();
        const bool related = relation == rDescends   ? k->InheritsFrom(cls)
                             : relation == rAncestor ? cls->InheritsFrom(k)
                                                     : k == cls;
        if (!related) continue;
        bool all = true;
        for (qsizetype i = 0; i < values.size() && all; ++i)
            all = i < names.size() && ValuesMatch(item->GetParam(names[i]), values[i], match);
        if (all) return item.get();
    }
    return nullptr;
}

} // namespace

TObjectParamListItem* RegisterClassWithParams(TClass cls, const QStringList& names,
                                              const QVariantList& values) {
    auto item = std::make_unique<TObjectParamListItem>(cls);
    for (qsizetype i = 0; i < values.size() && i < names.size(); ++i)
        item->SetParam(names[i], values[i]);
    Registry().Items.push_back(std::move(item));
    ++ChangeCount();
    return Registry().Items.back().get();
}

void SetRegisteredParam(TObjectParamListItem* item, const QString& name, const QVariant& value) {
    if (item) item->SetParam(name, value);
}

QVariant GetRegisteredParam(const TObjectParamListItem* item, const QString& name) {
    return item ? item->GetParam(name) : QVariant();
}

void UnregisterClassParams(TClass cls) {
    auto& items = Registry().Items;
    items.erase(
        std::remove_if(items.begin(), items.end(), [cls](const auto& i) { return i->ItemClass() == cls; }),
        items.end());
    ++ChangeCount();
}

TObjectParamListItem* FindRegisteredItem(TClass base, const QStringList& names, TParamMatch match,
                                         const QVariantList& values) {
    return FindItem(rDescends, base, names, match, values);
}

TClass FindRegisteredClass(TClass base, const QStringList& names, TParamMatch match,
                           const QVariantList& values) {
    const TObjectParamListItem* item = FindRegisteredItem(base, names, match, values);
    return item ? item->ItemClass() : nullptr;
}

TObjectParamListItem* FindItemForClass(TClass cls, const QStringList& names, TParamMatch match,
                                       const QVariantList& values) {
    return FindItem(rAncestor, cls, names, match, values);
}

TObjectParamListItem* FindItemExact(TClass cls, const QStringList& names, TParamMatch match,
                                    const QVariantList& values) {
    return FindItem(rExact, cls, names, match, values);
}

int32_t RegisteredClassCount() {
    return static_cast<int32_t>(Registry().Items.size());
}

uint32_t RegisteredClassChanges() {
    Registry();
    return ChangeCount();
}

void RegisterCodeDesigner(TClass cls, const QString& extension, bool forUnit) {
    RegisterClassWithParams(cls, {u"CodeDes.ForUnit"_qs, u"CodeDes.Extension"_qs}, {forUnit, extension});
}

TClass FindCodeDesigner(const QString& extension, bool forUnit) {
    return FindRegisteredClass(&TCodeDesignerClass, {u"CodeDes.ForUnit"_qs, u"CodeDes.Extension"_qs},
                               pmIgnoreCase, {forUnit, DeleteChars(u"."_qs, extension)});
}

void RegisterVerb(const QString& name, TVerbStateProc getState, TVerbExecuteProc execute) {
    auto& procs = Registry().VerbProcs;
    procs.push_back({name, getState, execute});
    const int32_t index = static_cast<int32_t>(procs.size()) - 1;
    RegisterClassWithParams(&TVerbObjectClass, {u"Verb.Name"_qs, u"Verb.GetState"_qs, u"Verb.Execute"_qs},
                            {name, index, index});
    VerbsChanged();
}

void RegisterVerbs(const std::vector<TVerbInfo>& verbs) {
    BeginVerbUpdate();
    for (const TVerbInfo& v : verbs)
        RegisterVerb(v.Name, v.GetState, v.Execute);
    EndVerbUpdate();
}

TObjectParamListItem* FindVerb(const QString& name, TVerbStateProc& getState, TVerbExecuteProc& execute) {
    TObjectParamListItem* item =
        FindRegisteredItem(&TVerbObjectClass, {u"Verb.Name"_qs}, pmIgnoreCase, {name});
    if (!item) return nullptr;
    const auto& procs = Registry().VerbProcs;
    const int32_t state = item->GetParam(u"Verb.GetState"_qs).toInt();
    const int32_t exec = item->GetParam(u"Verb.Execute"_qs).toInt();
    getState = state >= 0 && state < static_cast<int32_t>(procs.size()) ? procs[state].GetState : nullptr;
    execute = exec >= 0 && exec < static_cast<int32_t>(procs.size()) ? procs[exec].Execute : nullptr;
    return item;
}

void ExecuteVerb(const QString& name) {
    TVerbStateProc getState = nullptr;
    TVerbExecuteProc execute = nullptr;
    TObjectParamListItem* item = FindVerb(name, getState, execute);
    if (item && execute) execute(item);
}

TMessageAnswer::TMessageAnswer() {
    Registry().Receivers.push_back(this);
}

TMessageAnswer::~TMessageAnswer() {
    auto& r = Registry().Receivers;
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

namespace {

bool Broadcast(const void* sender, uint32_t msg, intptr_t wParam, intptr_t lParam, bool untilAnswered) {
    auto& receivers = Registry().Receivers;
    intptr_t i = static_cast<intptr_t>(receivers.size()) - 1;
    while (i >= 0) {
        TMessageRecord message{msg, wParam, lParam, 0, sender};
        receivers[i]->Dispatch(message);
        if (untilAnswered && message.Result != 0) return false;
        i = std::min<intptr_t>(i - 1, static_cast<intptr_t>(receivers.size()) - 1);
    }
    return true;
}

} // namespace

void BroadcastToNotifiers(const void* sender, uint32_t msg, intptr_t wParam, intptr_t lParam) {
    Broadcast(sender, msg, wParam, lParam, false);
}

bool BroadcastUntilAnswered(const void* sender, uint32_t msg, intptr_t wParam, intptr_t lParam) {
    return Broadcast(sender, msg, wParam, lParam, true);
}

void VerbsChanged() {
    if (Registry().VerbUpdateCount == 0) BroadcastToNotifiers(nullptr, cMsgVerbsChanged, 0, 0);
}

void BeginVerbUpdate() {
    if (Registry().VerbUpdateCount == 0) BroadcastToNotifiers(nullptr, cMsgVerbUpdateBegun, 0, 0);
    ++Registry().VerbUpdateCount;
}

void EndVerbUpdate() {
    TRegistry& r = Registry();
    if (r.VerbUpdateCount == 0) return;
    if (--r.VerbUpdateCount == 0) {
        BroadcastToNotifiers(nullptr, cMsgVerbUpdateEnded, 0, 0);
        BroadcastToNotifiers(nullptr, cMsgVerbsChanged, 0, 0);
    }
}
