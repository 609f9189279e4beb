// The model's list: model objects in insertion order, or sorted by a compare routine with
// a duplicates mode (0 ignore, 1 accept before the equal ones, 2 refuse). A list never
// owns its items: owners free them (FreeAndClear) before the list. The inner list is made
// by the first Add, so the many empty lists of a design cost no item storage. Also the
// model's compare routines and two sorted string lists.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "atlasdesk/model/ModelObjects.h"
#include "platform/StringList.h"
#include "rtl/plugin/lists/RT_AdvancedList.h"

namespace atlasdesk {

using TModelCompare = std::function<int(TAbstractObject* A, TAbstractObject* B)>;

class TConnectiveList : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TConnectiveList, TAbstractObject)
public:
    explicit TConnectiveList(TSourceDocument* AOwner);
    TConnectiveList(TSourceDocument* AOwner, int32_t ACapacity, int32_t AGrowthStep);
    TConnectiveList(TSourceDocument* AOwner, TModelCompare ACompare, uint8_t ADuplicatesMode,
                    int32_t ACapacity, int32_t AGrowthStep);
    // Sorted by a plain routine, as nearly every list is: a document makes a score of these
    // lists and every net and part a few, most of them to stay empty.
    using TCompareRoutine = int (*)(TAbstractObject*, TAbstractObject*);
    TConnectiveList(TSourceDocument* AOwner, TCompareRoutine ACompare, uint8_t ADuplicatesMode,
                    int32_t ACapacity);
    TConnectiveList(TSourceDocument* AOwner, TCompareRoutine ACompare, uint8_t ADuplicatesMode,
                    int32_t ACapacity, int32_t AGrowthStep);
    ~TConnectiveList() override;

    int32_t Add(TAbstractObject* Item);
    // At the end without a comparison: the caller knows that Item goes there (in a sorted
    // list, where Add would put it).
    void Append(TAbstractObject* Item);
    // Append for each item, at once.
    void AppendItems(const std::vector<TAbstractObject*>& Items);
    void AddItemsOf(TConnectiveList& Other);
    void Insert(int32_t Index, TAbstractObject* Item);
    void SetItem(int32_t Index, TAbstractObject* Item);
    void ClearItem(int32_t Index);
    TAbstractObject* GetItem(int32_t Index) const;
    int32_t GetCount() const;
    int32_t IndexOf(const TAbstractObject* Item) const;
    int32_t Remove(const TAbstractObject* Item);
    void Delete(int32_t Index);
    bool Find(TAbstractObject* Item, int32_t& Index) const;
    TAbstractObject* FirstThat(const std::function<bool(TAbstractObject*)>& Predicate) const;
    void ForEach(const std::function<void(TAbstractObject*)>& Procedure) const;
    // Sorts with the routine given; the list's own compare routine stays.
    void Sort(const TModelCompare& Compare);
    void Pack();
    void Clear();
    void ClearItems() { Clear(); }
    void FreeAndClear();
    void Resort();
    void CopyToList(std::vector<TAbstractObject*>& PlainList) const;
    TdxTreeListNode* AddGroupToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode, const QString& Caption,
                                    int32_t ImageIndex);
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    virtual void MarkAllMatched();
    virtual void ClearAllMatched();

    bool Sorted() const { return FRoutine || FCompare; }
    uint8_t DuplicatesMode() const { return FDuplicatesMode; }

private:
    void CheckIndex(int32_t Index) const;
    void MakeItems();
    int CompareItems(TAbstractObject* A, TAbstractObject* B) const {
        return FRoutine ? FRoutine(A, B) : (*FCompare)(A, B);
    }

    // In the bytes the base leaves after its kind.
    uint8_t FDuplicatesMode = 1;
    // The compare routine, or FCompare for one that is no plain routine: so a list, of
    // which every net and part holds some, takes one cache line.
    TCompareRoutine FRoutine = nullptr;
    std::unique_ptr<TModelCompare> FCompare;
    std::unique_ptr<TAdvancedList<TAbstractObject>> FItems;
};

// An object's parameters, sorted by name, equal names side by side (newest first).
class TParametersList : public TConnectiveList {
    ATLASDESK_MODEL_CLASS(TParametersList, TConnectiveList)
public:
    explicit TParametersList(TSourceDocument* AOwner);
    TParametersList(TSourceDocument* AOwner, int32_t ACapacity);
};

int CompareObjectAddresses(TAbstractObject* A, TAbstractObject* B);
int CompareBytesDescending(uint8_t A, uint8_t B);
int CompareStrings(const QString& A, const QString& B);
int CompareParameterNames(TAbstractObject* P, TAbstractObject* Q);
int CompareParameterValues(TAbstractObject* P, TAbstractObject* Q);

// Frees every object and clears the list.
template <class T> void FreeListItems(std::vector<T*>* PlainList) {
    if (!PlainList) return;
    for (T*& item : *PlainList) {
        delete item;
        item = nullptr;
    }
    PlainList->clear();
}
void FreeStringListObjects(TStringList* List);

// Sorted from construction; duplicates accepted / ignored.
class TSortedStringList : public TStringList {
public:
    TSortedStringList();
};
class TSortedUniqueStringList : public TStringList {
public:
    TSortedUniqueStringList();
};

} // namespace atlasdesk
