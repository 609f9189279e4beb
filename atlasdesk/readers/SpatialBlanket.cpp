/*
 * Spreads a directive found on a blanket's border over the members gathered in the blanket's
 * lists, and presents those lists as numbered sequences. The lists have to be filled before
 * ApplyBorderItem runs. It clones the directive once per member through CloneInto, which leaves
 * ownership with a document, while the analysers and the symbols' attached items receive plain
 * pointers.
 */
#include "atlasdesk/readers/SpatialBlanket.h"

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/documents/SpatialAnalyser.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/SheetSymbols.h"

#include <algorithm>
#include <initializer_list>

namespace atlasdesk {

namespace {

// The Index-th member of the lists taken one after the other; nil outside them.
TAbstractObject* Concatenated(std::initializer_list<const TConnectiveList*> Lists, int32_t Index) {
    // A negative index has to go first, as it would pass the count test of the first list. For
    // lists of 2, 3 and 1 members, index 4 is reduced to 2 and finds the third member of the
    // second list.
    if (Index < 0) return nullptr;
    for (const TConnectiveList* list : Lists) {
        const int32_t count = list->GetCount();
        if (Index < count) return list->GetItem(Index);
        Index -= count;
    }
    return nullptr;
}

} // namespace

TSpatialBlanket::TSpatialBlanket(TSourceDocument* AOwner)
    : TConnective(AOwner)
    , BusLines(AOwner)
    , HarnessLines(AOwner)
    , WireLines(AOwner)
    , BusItems(AOwner)
    , HarnessItems(AOwner)
    , WireItems(AOwner)
    , SheetSymbols(AOwner) {
    ObjectId = eIdSpatialBlanket;
}

bool TSpatialBlanket::IsOnBorder(int32_t PX, int32_t PY) const {
    // Each side is tested along its full length, so a corner counts for two of them. The range
    // tests need the ordered corners that SetRectangle stores. For a rectangle from 0,0 to 10,5
    // the point 10,3 is on the border and 10,6 is not.
    return ((PX == X1 || PX == X2) && Y1 <= PY && PY <= Y2) ||
           ((PY == Y1 || PY == Y2) && X1 <= PX && PX <= X2);
}

int32_t TSpatialBlanket::LineCount() const {
    return BusLines.GetCount() + HarnessLines.GetCount() + WireLines.GetCount();
}

TAbstractObject* TSpatialBlanket::Line(int32_t Index) const {
    // Readers address lines by this order of lists, which differs from the order of the fields;
    // changing it would renumber them.
    return Concatenated({&BusLines, &WireLines, &HarnessLines}, Index);
}

int32_t TSpatialBlanket::NetItemCount() const {
    return BusItems.GetCount() + HarnessItems.GetCount() + WireItems.GetCount();
}

TAbstractObject* TSpatialBlanket::NetItem(int32_t Index) const {
    return Concatenated({&BusItems, &WireItems, &HarnessItems}, Index);
}

TAbstractObject* TSpatialBlanket::SheetSymbol(int32_t Index) const {
    return Concatenated({&SheetSymbols}, Index);
}

namespace {

// A copy of the item in Document, which owns it; nil for an item that copies to nothing.
TNetItem* CloneInto(const TNetItem& Item, TSourceDocument* Document) {
    if (!Document) return nullptr;
    std::unique_ptr<TNetItem> clone = Item.Clone(Document);
    if (!clone) return nullptr;
    // Taken before the move, after which the document's list is what keeps the clone alive.
    TNetItem* made = clone.get();
    Document->OwnedNetItems.push_back(std::move(clone));
    return made;
}

} // namespace

void TSpatialBlanket::ApplyBorderItem(const TNetItem& BorderItem, TSpatialAnalyser& Bus,
                                      TSpatialAnalyser& Wire) {
    // Makes a fresh clone per call, so that each member has one with its own location and
    // BorderItem stays as it was. A nil Analyser means that the position decides which one gets
    // the clone.
    auto place = [&](int32_t X, int32_t Y, TSpatialAnalyser* Analyser) {
        TNetItem* clone = CloneInto(BorderItem, BorderItem.OwnerDocument);
        if (!clone) return;
        clone->LocationX = X;
        clone->LocationY = Y;
        if (!Analyser) {
            // A harness member goes to the bus analyser only when that alone holds it.
            const TSpatialPoint p{X, Y};
            bool onBus = Bus.FindLineAt(p) != nullptr, onWire = Wire.FindLineAt(p) != nullptr;
            // Lines decide first; other objects at the point are asked about only where neither
            // analyser has a line.
            if (!onBus && !onWire) {
                onBus = Bus.HasObjectAt(p);
                onWire = Wire.HasObjectAt(p);
            }
            // A point found in both analysers, or in neither, goes to the wire analyser.
            Analyser = onBus && !onWire ? &Bus : &Wire;
        }
        Analyser->AddNetItem(clone);
    };
    auto lines = [&](const TConnectiveList& List, TSpatialAnalyser* Analyser) {
        for (int32_t i = 0; i < List.GetCount(); ++i)
            if (auto* line = static_cast<TSpatialLine*>(List.GetItem(i))) place(line->LX, line->LY, Analyser);
    };
    auto items = [&](const TConnectiveList& List, TSpatialAnalyser* Analyser) {
        for (int32_t i = 0; i < List.GetCount(); ++i)
            if (auto* item = static_cast<TNetItem*>(List.GetItem(i)))
                place(item->LocationX, item->LocationY, Analyser);
    };
    lines(BusLines, &Bus);
    lines(HarnessLines, nullptr);
    lines(WireLines, &Wire);
    items(BusItems, &Bus);
    items(HarnessItems, nullptr);
    items(WireItems, &Wire);
    // Symbols pass through no analyser and their clone is not moved. It belongs to the symbol's
    // document, which need not be that of the border item.
    for (int32_t i = 0; i < SheetSymbols.GetCount(); ++i)
        if (auto* symbol = static_cast<TSheetSymbol*>(SheetSymbols.GetItem(i)))
            if (TNetItem* clone = CloneInto(BorderItem, symbol->OwnerDocument))
                symbol->AttachedItems.Add(clone);
}

} // namespace atlasdesk
