// A blanket: a rectangle drawn on a schematic sheet that gathers the lines, net items and
// sheet symbols it covers, so that a directive on its border can apply to all of them.
// The reader fills its lists; the blanket owns the lists, not their members.
#pragma once

#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/readers/SpatialRectangle.h"

namespace atlasdesk {

class TNetItem;
class TSpatialAnalyser;

class TSpatialBlanket : public TConnective, public TSpatialRectangle {
    ATLASDESK_MODEL_CLASS(TSpatialBlanket, TConnective)
public:
    explicit TSpatialBlanket(TSourceDocument* AOwner);
    ~TSpatialBlanket() override { DetachAdapter(); }

    TConnectiveList BusLines;
    TConnectiveList HarnessLines;
    TConnectiveList WireLines;
    TConnectiveList BusItems;
    TConnectiveList HarnessItems;
    TConnectiveList WireItems;
    TConnectiveList SheetSymbols;

    void AddBusLine(TConnective* Line) { BusLines.Add(Line); }
    void AddHarnessLine(TConnective* Line) { HarnessLines.Add(Line); }
    void AddWireLine(TConnective* Line) { WireLines.Add(Line); }
    void AddBusItem(TConnective* Item) { BusItems.Add(Item); }
    void AddHarnessItem(TConnective* Item) { HarnessItems.Add(Item); }
    void AddWireItem(TConnective* Item) { WireItems.Add(Item); }
    void AddSheetSymbol(TConnective* Symbol) { SheetSymbols.Add(Symbol); }

    // Exactly on one of the four sides.
    bool IsOnBorder(int32_t PX, int32_t PY) const;
    // A copy of the item on the border for every member, placed on it and entered into the
    // analyser of its kind, so that the search puts it into the member's net; sheet symbols
    // get theirs as attached items. The copies belong to their documents.
    void ApplyBorderItem(const TNetItem& BorderItem, TSpatialAnalyser& Bus, TSpatialAnalyser& Wire);

    // What the document's interfaces read: the lines as bus lines, wires, harness lines and
    // the net items as bus items, wire items, harness items, one after the other; nil
    // outside 0 .. count - 1.
    int32_t LineCount() const;
    TAbstractObject* Line(int32_t Index) const;
    int32_t NetItemCount() const;
    TAbstractObject* NetItem(int32_t Index) const;
    TAbstractObject* SheetSymbol(int32_t Index) const;

    // A blanket adds no node and no rows of its own.
    TdxTreeListNode* AddToTree(TXPTreeList*, TdxTreeListNode*) override { return nullptr; }
    void AddPropertiesToTree(TXPTreeList*) override {}
};

} // namespace atlasdesk
