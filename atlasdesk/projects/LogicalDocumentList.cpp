/*
 * Keeps a project's documents in two ordered lists, those of the project file and the implicit
 * ones, numbered as one sequence with the project file's first. The lists hold serial ids, which
 * are resolved to live objects on each access, so a document that has gone yields null or is
 * skipped. Look-ups by path or file name walk the lists while they are short and use two hash
 * indexes once they have grown. Additions, removals and path changes must keep those indexes in
 * step, whereas reordering leaves them alone.
 */
#include "atlasdesk/projects/LogicalDocumentList.h"

#include <algorithm>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "platform/TextCase.h"

namespace atlasdesk {

namespace {

// Paths are nearly always ASCII, which the key folds as it hashes and compares, without a
// folded copy: a path is looked up for every document a project lists or a panel draws.
TNameKey Key(const QString& Text) {
    return TNameKey{Text};
}

// The class is checked before the cast, so an id that belongs to another kind of object gives
// null, just as an id with no live object does.
TSourceDocument* Live(int64_t Id) {
    TAbstractObject* object = TAbstractObject::FindLiveObject(Id);
    return object && object->InheritsFrom(TSourceDocument::StaticClass())
               ? static_cast<TSourceDocument*>(object)
               : nullptr;
}

std::vector<TSourceDocument*> LiveOf(const std::vector<int64_t>& Ids) {
    std::vector<TSourceDocument*> documents;
    documents.reserve(Ids.size());
    for (const int64_t id : Ids)
        if (TSourceDocument* document = Live(id)) documents.push_back(document);
    return documents;
}

} // namespace

// Counts ids, including those whose document is gone, so GetItem can return null for an index
// below this count.
int32_t TLogicalDocumentList::GetCount() const {
    return ProjectFileCount() + ImplicitCount();
}

int32_t TLogicalDocumentList::ProjectFileCount() const {
    return int32_t(FProjectFile.size());
}

int32_t TLogicalDocumentList::ImplicitCount() const {
    return int32_t(FImplicit.size());
}

// With three project file documents and two implicit ones, index 4 becomes 1 in the implicit list,
// and index 5 gives null.
TSourceDocument* TLogicalDocumentList::GetItem(int32_t Index) const {
    if (Index < 0) return nullptr;
    if (Index < ProjectFileCount()) return Live(FProjectFile[size_t(Index)]);
    Index -= ProjectFileCount();
    return Index < ImplicitCount() ? Live(FImplicit[size_t(Index)]) : nullptr;
}

int32_t TLogicalDocumentList::IndexOf(const TSourceDocument* Document) const {
    if (!Document) return -1;
    const int64_t id = Document->SerialId();
    if (auto found = std::find(FProjectFile.begin(), FProjectFile.end(), id); found != FProjectFile.end())
        return int32_t(found - FProjectFile.begin());
    if (auto found = std::find(FImplicit.begin(), FImplicit.end(), id); found != FImplicit.end())
        return ProjectFileCount() + int32_t(found - FImplicit.begin());
    return -1;
}

bool TLogicalDocumentList::IsImplicitDocument(const TSourceDocument* Document) const {
    return Document && std::find(FImplicit.begin(), FImplicit.end(), Document->SerialId()) != FImplicit.end();
}

// The document must already be in its list when this is called: the pass that first builds the
// indexes takes it from there, which is why that branch returns without adding it again.
void TLogicalDocumentList::Index(TSourceDocument* Document) {
    if (!FIndexed) {
        // A project of a few documents finds one by walking them sooner than by hashing its
        // path: the indexes are made once the lists grow past that.
        if (GetCount() <= cUnindexedDocuments) return;
        // Set before the loop, since the calls below re-enter this method and must reach the
        // appending lines instead of starting another build.
        FIndexed = true;
        for (const std::vector<int64_t>* list : {&FProjectFile, &FImplicit})
            for (const int64_t id : *list)
                if (TSourceDocument* listed = Live(id)) Index(listed);
        return;
    }
    FByPath[Key(Document->FullPath())].append(Document->SerialId());
    FByFileName[Key(StoredFileName(Document->FullPath()))].append(Document->SerialId());
}

TSourceDocument*
TLogicalDocumentList::FirstWalked(const std::function<bool(TSourceDocument*)>& Matches) const {
    for (const std::vector<int64_t>* list : {&FProjectFile, &FImplicit})
        for (const int64_t id : *list)
            if (TSourceDocument* document = Live(id); document && Matches(document)) return document;
    return nullptr;
}

// Path is the one the document was indexed under, which after a rename is no longer its FullPath.
// Other documents under the same key, such as equal file names in different folders, keep their
// entry; it goes only with its last id.
void TLogicalDocumentList::Unindex(const TSourceDocument* Document, const QString& Path) {
    if (!FIndexed) return;
    for (auto [index, key] :
         {std::pair{&FByPath, Key(Path)}, std::pair{&FByFileName, Key(StoredFileName(Path))}}) {
        auto found = index->find(key);
        if (found == index->end()) continue;
        found->removeOne(Document->SerialId());
        if (found->isEmpty()) index->erase(found);
    }
}

void TLogicalDocumentList::AddProjectFileDocument(TSourceDocument* Document) {
    if (!Document || IndexOf(Document) >= 0) return;
    FProjectFile.push_back(Document->SerialId());
    Index(Document);
}

// A document is in one list at most: one that the project file already lists stays there, and an
// implicit one is not promoted by AddProjectFileDocument unless it is removed first.
void TLogicalDocumentList::AddImplicitDocument(TSourceDocument* Document) {
    if (!Document || IndexOf(Document) >= 0) return;
    FImplicit.push_back(Document->SerialId());
    Index(Document);
}

bool TLogicalDocumentList::Remove(const TSourceDocument* Document) {
    if (!Document) return false;
    for (std::vector<int64_t>* list : {&FProjectFile, &FImplicit}) {
        auto found = std::find(list->begin(), list->end(), Document->SerialId());
        if (found == list->end()) continue;
        list->erase(found);
        Unindex(Document, Document->FullPath());
        return true;
    }
    return false;
}

void TLogicalDocumentList::MoveTo(const TSourceDocument* Document, int32_t Index) {
    if (!Document) return;
    auto found = std::find(FProjectFile.begin(), FProjectFile.end(), Document->SerialId());
    if (found == FProjectFile.end()) return;
    const int64_t id = *found;
    FProjectFile.erase(found);
    // Index counts positions after the document has been taken out: moving A to 2 in A B C D gives
    // B C A D. Anything past the end, such as 9, is clamped to 3 here and puts it last.
    Index = std::clamp(Index, 0, ProjectFileCount());
    FProjectFile.insert(FProjectFile.begin() + Index, id);
}

void TLogicalDocumentList::SortByOrder(const std::vector<TSourceDocument*>& Order) {
    QHash<int64_t, int32_t> rank;
    for (size_t i = 0; i < Order.size(); ++i)
        if (Order[i] && !rank.contains(Order[i]->SerialId())) rank.insert(Order[i]->SerialId(), int32_t(i));
    // Larger than any rank, so documents that Order does not name go behind those it does, and the
    // stable sort keeps their present sequence. Order {C, A} turns A B C D into C A B D.
    const int32_t missing = int32_t(Order.size()) + 100;
    std::stable_sort(FProjectFile.begin(), FProjectFile.end(),
                     [&](int64_t a, int64_t b) { return rank.value(a, missing) < rank.value(b, missing); });
}

void TLogicalDocumentList::CopyTo(TConnectiveList& List) const {
    ForEach([&](TSourceDocument* document) { List.Add(document); });
}

void TLogicalDocumentList::ForEach(const std::function<void(TSourceDocument*)>& Procedure) const {
    // Each round runs over a copy, so Procedure may add or remove entries. It must not free a
    // document still to be visited, because the copy holds plain pointers. The implicit list is
    // copied only after the first round and shows what that round changed.
    for (TSourceDocument* document : Documents())
        Procedure(document);
    for (TSourceDocument* document : ImplicitDocuments())
        Procedure(document);
}

std::vector<TSourceDocument*> TLogicalDocumentList::Documents() const {
    return LiveOf(FProjectFile);
}

std::vector<TSourceDocument*> TLogicalDocumentList::ImplicitDocuments() const {
    return LiveOf(FImplicit);
}

// Ids stand in the order they were indexed, which MoveTo and SortByOrder do not update, so the
// lowest list position decides and the answer agrees with a plain walk. For ids 7 and 3 at
// positions 4 and 0, the document with id 3 is returned.
TSourceDocument*
TLogicalDocumentList::FirstListed(const QList<int64_t>& Ids,
                                  const std::function<bool(TSourceDocument*)>& Matches) const {
    TSourceDocument* first = nullptr;
    int32_t firstIndex = -1;
    for (const int64_t id : Ids) {
        TSourceDocument* document = Live(id);
        if (!document || !Matches(document)) continue;
        // A lone candidate needs no ranking, which saves the linear search in IndexOf.
        if (Ids.size() == 1) return document;
        const int32_t index = IndexOf(document);
        if (index >= 0 && (firstIndex < 0 || index < firstIndex)) {
            first = document;
            firstIndex = index;
        }
    }
    return first;
}

TSourceDocument* TLogicalDocumentList::FindByPath(const QString& Path) const {
    if (FProjectFile.empty() && FImplicit.empty()) return nullptr;
    if (!FIndexed)
        return FirstWalked([&](TSourceDocument* document) {
            return NamesMatch(document->FullPath(), Path) &&
                   document->FullPath().compare(Path, Qt::CaseInsensitive) == 0;
        });
    const auto found = FByPath.constFind(Key(Path));
    if (found == FByPath.constEnd()) return nullptr;
    return FirstListed(*found, [&](TSourceDocument* document) {
        return document->FullPath().compare(Path, Qt::CaseInsensitive) == 0;
    });
}

// Documents in different folders can share a file name; the first in list order is returned,
// project file documents before implicit ones.
TSourceDocument* TLogicalDocumentList::FindByFileName(const QString& FileName) const {
    if (!FIndexed)
        return FirstWalked([&](TSourceDocument* document) {
            const QString name = StoredFileName(document->FullPath());
            return NamesMatch(name, FileName) && name.compare(FileName, Qt::CaseInsensitive) == 0;
        });
    const auto found = FByFileName.constFind(Key(FileName));
    if (found == FByFileName.constEnd()) return nullptr;
    return FirstListed(*found, [&](TSourceDocument* document) {
        return StoredFileName(document->FullPath()).compare(FileName, Qt::CaseInsensitive) == 0;
    });
}

// To be called once the document has its new path: the entries under OldPath are dropped, then
// Index reads the new one from FullPath. Its place in the list stays the same.
void TLogicalDocumentList::PathChanged(TSourceDocument* Document, const QString& OldPath) {
    if (!Document || IndexOf(Document) < 0) return;
    Unindex(Document, OldPath);
    Index(Document);
}

} // namespace atlasdesk
