#include "atlasdesk/readers/SpatialBlanket.h"

#include <algorithm>
#include <initializer_list>

namespace atlasdesk {

namespace {

// The Index-th member of the lists taken one after the other; nil outside them.
TAbstractObject* Concatenated(std::initializer_list<const TConnectiveList*> Lists, int32_t Index) {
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

void TSpatialBlanket::SetRectangle(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
    X1 = std::min(AX1, AX2);
    X2 = std::max(AX1, AX2);
    Y1 = std::min(AY1, AY2);
    Y2 = std::max(AY1, AY2);
}

bool TSpatialBlanket::IsOnBorder(int32_t PX, int32_t PY) const {
    return ((PX == X1 || PX == X2) && Y1 <= PY && PY <= Y2) ||
           ((PY == Y1 || PY == Y2) && X1 <= PX && PX <= X2);
}

int32_t TSpatialBlanket::LineCount() const {
    return BusLines.GetCount() + HarnessLines.GetCount() + WireLines.GetCount();
}

TAbstractObject* TSpatialBlanket::Line(int32_t Index) const {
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

} // namespace atlasdesk
