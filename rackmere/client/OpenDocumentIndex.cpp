#include "rackmere/client/OpenDocumentIndex.h"

#include "platform/TextCase.h"

namespace rackmere {

InterfacePtr<IServerDocument>
TOpenDocumentIndex::Walk(const std::vector<InterfacePtr<IServerModule>>& Modules, const QString& Path) {
    for (size_t m = 0; m < Modules.size(); ++m) {
        const InterfacePtr<IServerModule> module = Modules[m];
        if (!module) continue;
        const int32_t count = module->GetDocumentCount();
        for (int32_t d = 0; d < count; ++d) {
            InterfacePtr<IServerDocument> document = module->GetDocuments(d);
            if (document && NamesMatch(document->GetFileName(), Path)) return document;
        }
    }
    return nullptr;
}

InterfacePtr<IServerDocument>
TOpenDocumentIndex::Find(const std::vector<InterfacePtr<IServerModule>>& Modules, const QString& Path) {
    if (!FValid || !CatchUp(Modules)) Rebuild(Modules);
    const auto found = FByPath.constFind(TNameKey{Path});
    if (found == FByPath.constEnd()) return nullptr;
    const TEntry entry = *found;
    if (entry.Module < Modules.size() && Modules[entry.Module]) {
        const InterfacePtr<IServerModule>& module = Modules[entry.Module];
        if (entry.Position < module->GetDocumentCount()) {
            InterfacePtr<IServerDocument> document = module->GetDocuments(entry.Position);
            if (document.Get() == entry.Document && NamesMatch(document->GetFileName(), Path))
                return document;
        }
    }
    // The document moved or was renamed unannounced: the walk answers, the index is made anew.
    FValid = false;
    return Walk(Modules, Path);
}

bool TOpenDocumentIndex::CatchUp(const std::vector<InterfacePtr<IServerModule>>& Modules) {
    if (Modules.size() != FModules.size()) return false;
    for (uint32_t m = 0; m < Modules.size(); ++m) {
        const InterfacePtr<IServerModule>& module = Modules[m];
        TModuleState& state = FModules[m];
        if (module.Get() != state.Module) return false;
        if (!module) continue;
        const int32_t count = module->GetDocumentCount();
        if (count == state.Count && count == 0) continue;
        if (count < state.Count) return false;
        // The tail is checked even when the count is the same: one document closed and
        // another opened leave the count as it was.
        if (state.Count > 0) {
            const InterfacePtr<IServerDocument> last = module->GetDocuments(state.Count - 1);
            if (last.Get() != state.Last || !last || last->GetFileName() != state.LastName) return false;
        }
        if (count > state.Count) Read(m, module, state.Count);
    }
    return true;
}

void TOpenDocumentIndex::Rebuild(const std::vector<InterfacePtr<IServerModule>>& Modules) {
    FByPath.clear();
    FSharedNames = false;
    FModules.assign(Modules.size(), TModuleState{});
    for (uint32_t m = 0; m < Modules.size(); ++m) {
        FModules[m].Module = Modules[m].Get();
        if (Modules[m]) Read(m, Modules[m], 0);
    }
    FValid = true;
}

void TOpenDocumentIndex::Read(uint32_t Module, const InterfacePtr<IServerModule>& Source, int32_t First) {
    TModuleState& state = FModules[Module];
    ++FGeneration;
    const int32_t count = Source->GetDocumentCount();
    for (int32_t d = First; d < count; ++d) {
        const InterfacePtr<IServerDocument> document = Source->GetDocuments(d);
        if (!document) continue;
        const QString name = document->GetFileName();
        Add(name, TEntry{Module, d, document.Get()});
        if (d == count - 1) state.LastName = name;
    }
    state.Count = count;
    state.Last = nullptr;
    if (count > 0) {
        const InterfacePtr<IServerDocument> last = Source->GetDocuments(count - 1);
        state.Last = last.Get();
        if (!last) state.LastName.clear();
    }
}

void TOpenDocumentIndex::Add(const QString& Name, const TEntry& Entry) {
    // One lookup: a new place comes without a document, and every document indexed has one.
    TEntry& at = FByPath[TNameKey{Name}];
    if (!at.Document) {
        at = Entry;
        return;
    }
    FSharedNames = true;
    // The walk meets the earlier module, then the earlier document, first.
    if (Entry.Module < at.Module || (Entry.Module == at.Module && Entry.Position < at.Position)) at = Entry;
}

void TOpenDocumentIndex::Remove(const std::vector<InterfacePtr<IServerModule>>& Modules,
                                const InterfacePtr<IServerDocument>& Document,
                                const std::function<void()>& Destroy) {
    // Where the document stands, when the index holds it and no other document shares its name.
    if (!FValid || !CatchUp(Modules)) Rebuild(Modules);
    bool known = false;
    TEntry entry{};
    QString name;
    int32_t count = 0;
    if (Document && !FSharedNames) {
        name = Document->GetFileName();
        const auto found = FByPath.constFind(TNameKey{name});
        if (found != FByPath.constEnd() && found->Document == Document.Get()) {
            entry = *found;
            const InterfacePtr<IServerModule>& module = Modules[entry.Module];
            count = module->GetDocumentCount();
            known = FModules[entry.Module].Count == count && entry.Position < count &&
                    module->GetDocuments(entry.Position).Get() == Document.Get();
        }
    }
    if (!known) {
        FValid = false;
        Destroy();
        return;
    }
    const uint64_t generation = FGeneration;
    try {
        Destroy();
    } catch (...) {
        FValid = false;
        throw;
    }
    // The list must have lost just the document, and nothing may have been read or renamed
    // meanwhile; else the next lookup reads every module again.
    FValid = FValid && generation == FGeneration && Modules.size() == FModules.size() &&
             Modules[entry.Module].Get() == FModules[entry.Module].Module && Modules[entry.Module];
    if (!FValid) return;
    const InterfacePtr<IServerModule>& module = Modules[entry.Module];
    TModuleState& state = FModules[entry.Module];
    const int32_t left = module->GetDocumentCount();
    const bool wasLast = entry.Position == left;
    FValid = left == count - 1;
    if (FValid && !wasLast) {
        const InterfacePtr<IServerDocument> last = module->GetDocuments(left - 1);
        FValid = module->GetDocuments(entry.Position).Get() != Document.Get() && last.Get() == state.Last &&
                 last && last->GetFileName() == state.LastName;
    }
    if (!FValid) return;
    FByPath.remove(TNameKey{name});
    for (TEntry& other : FByPath)
        if (other.Module == entry.Module && other.Position > entry.Position) --other.Position;
    state.Count = left;
    if (wasLast) {
        const InterfacePtr<IServerDocument> last = left > 0 ? module->GetDocuments(left - 1) : nullptr;
        state.Last = last.Get();
        state.LastName = last ? last->GetFileName() : QString();
    }
}

} // namespace rackmere
