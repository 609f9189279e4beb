#include "rtl/script/delphi/DCSymbols.h"

#include <algorithm>
#include <cstring>

#include "platform/TextCase.h"

namespace {

inline char16_t Folded(char16_t c) {
    return static_cast<char16_t>(c - (static_cast<char16_t>(c - u'a') < 26 ? 32 : 0));
}

// The scope of a scope: "P.Q." gives "P.", "P." gives "".
QStringView StrippedScope(QStringView scope) {
    if (scope.isEmpty()) return scope;
    const qsizetype dot = scope.lastIndexOf(u'.', scope.size() - 2);
    return dot < 0 ? QStringView() : scope.left(dot + 1);
}

} // namespace

bool TAsciiCaseLess::Less(const TScopedName& a, const TScopedName& b) {
    // Both names walked as scope then name, in runs that lie within one part of each.
    const char16_t* pa = a.Scope.utf16();
    const char16_t* ea = pa + a.Scope.size();
    const char16_t* pb = b.Scope.utf16();
    const char16_t* eb = pb + b.Scope.size();
    bool aInName = false, bInName = false;
    for (;;) {
        if (pa == ea && !aInName) {
            pa = a.Name.utf16();
            ea = pa + a.Name.size();
            aInName = true;
        }
        if (pb == eb && !bInName) {
            pb = b.Name.utf16();
            eb = pb + b.Name.size();
            bInName = true;
        }
        const bool endA = pa == ea && aInName, endB = pb == eb && bInName;
        if (endA || endB) return endA && !endB;
        const qsizetype run = std::min(ea - pa, eb - pb);
        qsizetype k = 0;
        // Alike spellings share long heads ("Unit.Routine."): four units are passed at once.
        for (uint64_t x, y; k + 4 <= run; k += 4) {
            std::memcpy(&x, pa + k, sizeof x);
            std::memcpy(&y, pb + k, sizeof y);
            if (x != y) break;
        }
        for (; k < run; ++k) {
            // Names are mostly spelt alike: equal units need no folding.
            if (pa[k] == pb[k]) continue;
            const char16_t ca = Folded(pa[k]), cb = Folded(pb[k]);
            if (ca != cb) return ca < cb;
        }
        pa += run;
        pb += run;
    }
}

TIdentListItem* TIdentList::Find(const TScopedName& name) const {
    auto it = FItems.find(name);
    return it == FItems.end() ? nullptr : it->second.get();
}

bool TIdentList::FindSlot(const QString& fullName, int32_t& slot) const {
    const TIdentListItem* item = Find(fullName);
    if (item) slot = item->Slot;
    return item != nullptr;
}

TIdentListItem* TIdentList::AddIdent(const QString& fullName, int32_t slot) {
    auto it = FItems.lower_bound(fullName);
    if (it != FItems.end() && !FItems.key_comp()(fullName, it->first)) return it->second.get();
    auto entry = std::make_unique<TIdentListItem>();
    entry->FullName = fullName;
    entry->Slot = slot;
    return FItems.emplace_hint(it, fullName, std::move(entry))->second.get();
}

TIdentListItem* TIdentList::AddIdent(const TScopedName& name, int32_t slot, bool& added) {
    auto it = FItems.lower_bound(name);
    added = it == FItems.end() || FItems.key_comp()(name, it->first);
    if (!added) return it->second.get();
    auto entry = std::make_unique<TIdentListItem>();
    entry->FullName.reserve(name.Scope.size() + name.Name.size());
    entry->FullName.append(name.Scope).append(name.Name);
    entry->Slot = slot;
    return FItems.emplace_hint(it, entry->FullName, std::move(entry))->second.get();
}

int32_t TIdentList::IndexOf(const QString& fullName) const {
    auto it = FItems.find(fullName);
    return it == FItems.end() ? -1 : static_cast<int32_t>(std::distance(FItems.begin(), it));
}

std::vector<const TIdentListItem*> TIdentList::Items() const {
    std::vector<const TIdentListItem*> out;
    out.reserve(FItems.size());
    for (const auto& [k, v] : FItems)
        out.push_back(v.get());
    return out;
}

std::vector<TIdentListItem*> TIdentList::Items() {
    std::vector<TIdentListItem*> out;
    out.reserve(FItems.size());
    for (auto& [k, v] : FItems)
        out.push_back(v.get());
    return out;
}

int32_t TIDLabelList::NewLabel() {
    FItems.push_back({0, true, false});
    return Count() - 1;
}

int32_t TIDLabelList::NewUserLabel() {
    FItems.push_back({0, false, false});
    return Count() - 1;
}

void TIDLabelList::PlaceLabel(int32_t index, int32_t record) {
    TIDLabelItem& l = At(index);
    l.Target = record;
    l.Placed = true;
}

TIDLabelItem& TIDLabelList::At(int32_t index) {
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("Jump label %1 does not exist").arg(index));
    return FItems[index];
}

TDeclConstList::TDeclConstList() {
    FItems.emplace(u"pi"_qs, TScriptValue(3.1415926535897932385));
}

void TDeclConstList::DeclareConst(const QString& fullName, const TScriptValue& value) {
    FItems.try_emplace(fullName, value.Deref());
}

QStringList TDeclConstList::Names() const {
    QStringList names;
    names.reserve(static_cast<qsizetype>(FItems.size()));
    for (const auto& [name, value] : FItems)
        names << name;
    return names;
}

bool TDeclConstList::IsDeclared(const QString& fullName) const {
    return FItems.count(fullName) != 0;
}

bool TDeclConstList::LookupScoped(const QString& scope, const QString& name, TScriptValue& value) const {
    for (QStringView s = scope;; s = StrippedScope(s)) {
        auto it = FItems.find(TScopedName{s, name});
        if (it != FItems.end()) {
            value = it->second;
            return true;
        }
        if (s.isEmpty()) return false;
    }
}

TScriptValue TDeclConstList::GetValue(const QString& fullName) const {
    auto it = FItems.find(fullName);
    return it == FItems.end() ? TScriptValue() : it->second;
}

QString StripScope(const QString& scope) {
    return StrippedScope(scope).toString();
}

int32_t ScopeDepth(QStringView scope) {
    return static_cast<int32_t>(scope.mid(1).count(u'.'));
}

int32_t TSymbolTables::AddConst(const TScriptValue& value) {
    Constants.push_back(value.Deref());
    return static_cast<int32_t>(Constants.size()) - 1;
}

int32_t TSymbolTables::NameIndex(const QString& text) {
    auto [it, added] = FNameIndex.try_emplace(UpperCased(text), static_cast<int32_t>(Names.size()));
    if (added) Names.append(text);
    return it->second;
}

TIdentListItem* TSymbolTables::Declare(const QString& name, int32_t slot, int32_t line, int32_t column) {
    if (Idents.Find(TScopedName{Scope, name}))
        throw ECompileError(QStringLiteral("Identifier redeclared: '%1'").arg(name), line, column);
    return DeclareLocal(name, slot, line, column);
}

TIdentListItem* TSymbolTables::DeclareLocal(const QString& name, int32_t slot, int32_t line, int32_t column) {
    bool added = false;
    TIdentListItem* item = Idents.AddIdent(TScopedName{Scope, name}, slot, added);
    if (added) {
        item->DeclLine = line;
        item->DeclChar = column;
    }
    return item;
}

TIdentListItem* TSymbolTables::Lookup(const QString& name, int32_t line, int32_t column) const {
    const int32_t depth = ScopeDepth(Scope);
    for (QStringView s = Scope;; s = StrippedScope(s)) {
        TIdentListItem* found = Idents.Find(TScopedName{s, name});
        if (s.isEmpty()) return found;
        if (found) {
            if (ScopeDepth(s) == depth || FClassScopes.count(TScopedName{s, {}})) return found;
            throw ECompileError(QStringLiteral("Can't access top level variable"), line, column);
        }
    }
}

void TSymbolTables::AddClassScope(const QString& scope) {
    FClassScopes.insert(scope);
}

int32_t TSymbolTables::NewVariableSlot() {
    if (Scope.isEmpty()) {
        ++GlobalCount;
        return cGlobalBase + SlotCounter++;
    }
    return SlotCounter++;
}

int32_t TSymbolTables::ParamSlot(int32_t index, int32_t count, TParamMode mode) {
    return mode == pmVar ? cRefBase + (count - index) : index - count;
}

void TSymbolTables::CheckLabels(int32_t line, int32_t column) const {
    for (int32_t i = 0; i < Labels.Count(); ++i) {
        const TIDLabelItem& l = const_cast<TIDLabelList&>(Labels).At(i);
        if (l.Referenced && !l.Placed)
            throw ECompileError(QStringLiteral("Label declared and referenced, but not set"), line, column);
    }
}

namespace {

std::vector<TSavedIdent> SavedIdents(const TIdentList& list) {
    std::vector<TSavedIdent> out;
    for (const TIdentListItem* i : list.Items())
        out.push_back({i->FullName, i->Slot, i->Kind, i->Params});
    return out;
}

void LoadIdents(TIdentList& list, const std::vector<TSavedIdent>& saved) {
    for (const TSavedIdent& s : saved) {
        TIdentListItem* item = list.AddIdent(s.Name, s.Slot);
        item->Kind = s.Kind;
        item->Params = s.Params;
    }
}

} // namespace

void TSymbolTables::ToSaved(TSavedCode& code) const {
    code.SlotCounter = SlotCounter;
    code.UserLabels = SavedIdents(UserLabels);
    code.Idents = SavedIdents(Idents);
    code.Constants = Constants;
    code.Labels.clear();
    for (int32_t i = 0; i < Labels.Count(); ++i) {
        const TIDLabelItem& l = const_cast<TIDLabelList&>(Labels).At(i);
        code.Labels.push_back({l.Referenced, l.Placed, l.Target});
    }
}

TSymbolTables TSymbolTables::FromSaved(const TSavedCode& code) {
    TSymbolTables t;
    t.SlotCounter = code.SlotCounter;
    LoadIdents(t.UserLabels, code.UserLabels);
    LoadIdents(t.Idents, code.Idents);
    t.Constants = code.Constants;
    for (const TSavedLabel& l : code.Labels) {
        const int32_t i = l.Referenced ? t.Labels.NewLabel() : t.Labels.NewUserLabel();
        if (l.Placed) t.Labels.PlaceLabel(i, l.Target);
    }
    return t;
}
