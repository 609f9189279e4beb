/*
 * Keeps pointers to model objects in an inner TAdvancedList, and answers as an empty list until
 * that one is made. The constructors only record the compare routine and the duplicates mode;
 * MakeItems turns both into the inner list when Add, Append or AppendItems first needs it. Add
 * keeps the sort order, while Append, Insert and SetItem place an item where they are told, and
 * Find relies on that order. The routines at the end that compare objects answer 0 when either is
 * null.
 */
#include "atlasdesk/model/ModelLists.h"

#include <algorithm>

#include "atlasdesk/model/ModelParameters.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

TConnectiveList::TConnectiveList(TSourceDocument* AOwner)
    : TAbstractObject(AOwner) {
    ObjectId = eIdConnectiveList;
}

TConnectiveList::TConnectiveList(TSourceDocument* AOwner, int32_t, int32_t)
    : TConnectiveList(AOwner) {}

TConnectiveList::TConnectiveList(TSourceDocument* AOwner, TModelCompare ACompare, uint8_t ADuplicatesMode,
                                 int32_t, int32_t)
    : TConnectiveList(AOwner) {
    FDuplicatesMode = ADuplicatesMode;
    // A plain routine held in a compare is called directly.
    if (const TCompareRoutine* routine = ACompare.target<TCompareRoutine>())
        FRoutine = *routine;
    else if (ACompare)
        FCompare = std::make_unique<TModelCompare>(std::move(ACompare));
}

TConnectiveList::TConnectiveList(TSourceDocument* AOwner, TCompareRoutine ACompare, uint8_t ADuplicatesMode,
                                 int32_t)
    : TAbstractObject(AOwner)
    , FDuplicatesMode(ADuplicatesMode)
    , FRoutine(ACompare) {
    ObjectId = eIdConnectiveList;
}

TConnectiveList::TConnectiveList(TSourceDocument* AOwner, TCompareRoutine ACompare, uint8_t ADuplicatesMode,
                                 int32_t ACapacity, int32_t)
    : TConnectiveList(AOwner, ACompare, ADuplicatesMode, ACapacity) {}

TConnectiveList::~TConnectiveList() {
    // The adapter is told while this list's items still exist; the base destructor runs only after
    // FItems is gone.
    DetachAdapter();
}

void TConnectiveList::MakeItems() {
    if (FItems) return;
    TAdvancedList<TAbstractObject>::TCompare compare;
    if (TCompareRoutine routine = FRoutine)
        compare = [routine](TAbstractObject* const& a, TAbstractObject* const& b) {
            // Null entries, which ClearItem can leave behind, count as equal to everything, so the
            // routine is never handed a null from here.
            return (!a || !b) ? 0 : routine(a, b);
        };
    else if (FCompare)
        compare = [this](TAbstractObject* const& a, TAbstractObject* const& b) {
            // This compare reads FCompare through the list, so it depends on the list staying
            // where it is; the plain routine above is copied into its closure instead.
            return (!a || !b) ? 0 : (*FCompare)(a, b);
        };
    const TDuplicates duplicates =
        FDuplicatesMode == 0 ? dupIgnore : (FDuplicatesMode == 2 ? dupError : dupAccept);
    FItems = std::make_unique<TAdvancedList<TAbstractObject>>(
        TAdvancedList<TAbstractObject>::CreateSorted(std::move(compare), duplicates, 16));
}

void TConnectiveList::CheckIndex(int32_t Index) const {
    if (Index < 0 || Index >= GetCount())
        RaiseListError(QStringLiteral("List index out of bounds (%1)"), Index);
}

int32_t TConnectiveList::Add(TAbstractObject* Item) {
    MakeItems();
    // An item that sorts after the last goes at the end, where the search would put it:
    // one comparison for items added in the list's order, as readers often add them.
    if (Item && Sorted()) {
        const int32_t count = FItems->Count();
        // The test is strict: an equal item falls through to AddItem, where the duplicates mode is
        // applied. If the items sort as 2, 5, 9, then 12 goes in at index 3 without a search,
        // while another 9 goes on to AddItem.
        if (count > 0)
            if (TAbstractObject* last = FItems->Items(count - 1); last && CompareItems(last, Item) < 0) {
                FItems->InsertAt(count, Item);
                return count;
            }
    }
    return FItems->AddItem(Item);
}

void TConnectiveList::Append(TAbstractObject* Item) {
    MakeItems();
    // Neither the order nor the duplicates mode is checked here; an item out of order would lead
    // later searches astray.
    FItems->InsertAt(FItems->Count(), Item);
}

void TConnectiveList::AppendItems(const std::vector<TAbstractObject*>& Items) {
    if (Items.empty()) return;
    MakeItems();
    FItems->AppendItems(Items);
}

void TConnectiveList::AddItemsOf(TConnectiveList& Other) {
    // Goes through Add, so the items land by this list's own order and duplicates mode; empty
    // slots of Other are skipped.
    for (int32_t i = 0; i < Other.GetCount(); ++i)
        if (TAbstractObject* item = Other.GetItem(i)) Add(item);
}

void TConnectiveList::Insert(int32_t Index, TAbstractObject* Item) {
    if (!FItems) return;
    // An Index equal to the count is accepted and puts Item at the end; CheckIndex would refuse
    // it.
    if (Index < 0 || Index > GetCount())
        RaiseListError(QStringLiteral("List index out of bounds (%1)"), Index);
    FItems->InsertAt(Index, Item);
}

void TConnectiveList::SetItem(int32_t Index, TAbstractObject* Item) {
    if (!FItems) return;
    CheckIndex(Index);
    FItems->SetAt(Index, Item);
}

void TConnectiveList::ClearItem(int32_t Index) {
    // Leaves a null slot instead of closing the gap, so the count and the indexes of later items
    // stay the same; loops over a list therefore test for null.
    SetItem(Index, nullptr);
}

TAbstractObject* TConnectiveList::GetItem(int32_t Index) const {
    // Without an inner list the answer is null for whatever index; once it is made, an index out
    // of range raises an error.
    if (!FItems) return nullptr;
    CheckIndex(Index);
    return FItems->Items(Index);
}

int32_t TConnectiveList::GetCount() const {
    return FItems ? FItems->Count() : 0;
}

int32_t TConnectiveList::IndexOf(const TAbstractObject* Item) const {
    if (!FItems) return -1;
    // Searches by identity, not with the compare routine, so it tells apart objects that sort as
    // equal and still works after Sort has changed the order.
    for (int32_t i = 0; i < FItems->Count(); ++i)
        if (FItems->Items(i) == Item) return i;
    return -1;
}

int32_t TConnectiveList::Remove(const TAbstractObject* Item) {
    const int32_t index = IndexOf(Item);
    if (index >= 0) FItems->Delete(index);
    return index;
}

void TConnectiveList::Delete(int32_t Index) {
    if (!FItems) return;
    CheckIndex(Index);
    FItems->Delete(Index);
}

bool TConnectiveList::Find(TAbstractObject* Item, int32_t& Index) const {
    // Index is left untouched on this path, so the caller cannot rely on it after this false.
    if (!FItems || !Sorted()) return false;
    return FItems->FindIndex(Item, Index);
}

TAbstractObject* TConnectiveList::FirstThat(const std::function<bool(TAbstractObject*)>& Predicate) const {
    if (!FItems) return nullptr;
    return FItems->FirstThat([&](TAbstractObject* const& item) { return Predicate(item); });
}

void TConnectiveList::ForEach(const std::function<void(TAbstractObject*)>& Procedure) const {
    if (FItems) FItems->ForEach([&](TAbstractObject* const& item) { Procedure(item); });
}

void TConnectiveList::Sort(const TModelCompare& Compare) {
    // A later Add still compares with the list's own routine, so a sorted list put into another
    // order here needs Resort before more items are added.
    if (FItems) FItems->SortWith([&](TAbstractObject* a, TAbstractObject* b) { return Compare(a, b); });
}

void TConnectiveList::Pack() {
    if (FItems) FItems->Pack();
}

void TConnectiveList::Clear() {
    if (FItems) FItems->Clear();
}

void TConnectiveList::FreeAndClear() {
    if (FItems) FItems->FreeAll();
}

void TConnectiveList::Resort() {
    if (!FItems) return;
    std::vector<TAbstractObject*> entries;
    CopyToList(entries);
    FItems->Clear();
    // Adding each item anew places it by its present key, for instance after a rename, and applies
    // the duplicates mode again; empty slots are dropped.
    for (TAbstractObject* item : entries)
        if (item) Add(item);
}

void TConnectiveList::CopyToList(std::vector<TAbstractObject*>& PlainList) const {
    // Entries are appended, so what PlainList already holds stays, and null slots are copied too.
    if (!FItems) return;
    // Block by block: reading each index alone would search the blocks every time.
    PlainList.reserve(PlainList.size() + size_t(FItems->Count()));
    FItems->ForEach([&PlainList](TAbstractObject* const& Item) { PlainList.push_back(Item); });
}

TdxTreeListNode* TConnectiveList::AddGroupToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode,
                                                 const QString& Caption, int32_t ImageIndex) {
    if (GetCount() == 0) return nullptr;
    TdxTreeListNode* node = AddTreeObjectNode(Tree, ParentNode, Caption, this, ImageIndex);
    ForEach([&](TAbstractObject* item) {
        if (item) item->AddToTree(Tree, node);
    });
    return node;
}

void TConnectiveList::AddPropertiesToTree(TXPTreeList* Tree) {
    AddTreeNameValue(Tree, QStringLiteral("Object Count"), QString::number(GetCount()));
}

namespace {
TConnective* AsConnective(TAbstractObject* item) {
    return item && item->InheritsFrom(TConnective::StaticClass()) ? static_cast<TConnective*>(item) : nullptr;
}
} // namespace

void TConnectiveList::MarkAllMatched() {
    ForEach([](TAbstractObject* item) {
        if (TConnective* c = AsConnective(item)) c->MarkMatched();
    });
}

void TConnectiveList::ClearAllMatched() {
    ForEach([](TAbstractObject* item) {
        if (TConnective* c = AsConnective(item)) c->ClearMatched();
    });
}

TParametersList::TParametersList(TSourceDocument* AOwner)
    : TParametersList(AOwner, 0) {}

TParametersList::TParametersList(TSourceDocument* AOwner, int32_t ACapacity)
    : TConnectiveList(AOwner, CompareParameterNames, 1, ACapacity, 0) {}

// ---------------------------------------------------------------- compare routines

int CompareObjectAddresses(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    // Identity order by serial id: stable from run to run, unlike addresses.
    return A->SerialId() == B->SerialId() ? 0 : (A->SerialId() > B->SerialId() ? 1 : -1);
}

int CompareBytesDescending(uint8_t A, uint8_t B) {
    // The larger byte comes first: for 3 and 5 the answer is 1, which puts 5 ahead of 3.
    return A == B ? 0 : (A < B ? 1 : -1);
}

int CompareStrings(const QString& A, const QString& B) {
    return CompareStringsNatural(A, B, false);
}

int CompareParameterNames(TAbstractObject* P, TAbstractObject* Q) {
    if (!P || !Q) return 0;
    // Both objects must be parameters: the casts are not checked, so a list sorted with this
    // routine may hold nothing else.
    return CompareStrings(static_cast<TParameter*>(P)->Name, static_cast<TParameter*>(Q)->Name);
}

int CompareParameterValues(TAbstractObject* P, TAbstractObject* Q) {
    if (!P || !Q) return 0;
    return CompareStrings(static_cast<TParameter*>(P)->Value, static_cast<TParameter*>(Q)->Value);
}

void FreeStringListObjects(TStringList* List) {
    if (!List) return;
    for (int i = 0; i < List->Count(); ++i) {
        delete static_cast<TAbstractObject*>(List->Objects(i));
        // The slot is cleared right after the delete, so the list holds no pointer to a freed
        // object while later ones are destroyed.
        List->PutObject(i, nullptr);
    }
    List->Clear();
}

TSortedStringList::TSortedStringList() {
    SetSorted(true);
    SetDuplicates(dupAccept);
}

TSortedUniqueStringList::TSortedUniqueStringList() {
    SetSorted(true);
    SetDuplicates(dupIgnore);
}

} // namespace atlasdesk
