#pragma once

// The update brackets and the walk over the rows that the grid's units share.
#include "rtl/controls/widgets/XPTreeList.h"

namespace {

// Opens a bracket of the grid and closes it on every path.
template <void (TXPTreeList::*Begin)(), void (TXPTreeList::*End)()> class TBracket {
public:
    explicit TBracket(TXPTreeList* List)
        : FList(List) {
        (FList->*Begin)();
    }
    ~TBracket() { (FList->*End)(); }
    TBracket(const TBracket&) = delete;
    TBracket& operator=(const TBracket&) = delete;

private:
    TXPTreeList* FList;
};
using TUpdateBracket = TBracket<&TXPTreeList::BeginUpdate, &TXPTreeList::EndUpdate>;
using TSortUpdateBracket = TBracket<&TXPTreeList::BeginSortUpdate, &TXPTreeList::EndSortUpdate>;

template <class Visit> void ForEachNode(const TXPTreeList* List, TdxTreeListNode* Parent, Visit&& Fn) {
    const int count = Parent ? List->ChildCount(Parent) : List->TopCount();
    for (int i = 0; i < count; ++i) {
        TdxTreeListNode* node = Parent ? List->Child(Parent, i) : List->TopNodes(i);
        if (!Fn(node)) return;
        ForEachNode(List, node, Fn);
    }
}

} // namespace
