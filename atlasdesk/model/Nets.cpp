#include "atlasdesk/model/Nets.h"

namespace atlasdesk {

TPart::TPart(TSourceDocument* AOwnerDocument, const QString& ADesignator)
    : TConnective(AOwnerDocument)
    , PhysicalDesignator(ADesignator)
    , LogicalDesignator(ADesignator) {
    ObjectId = eIdPart;
}

TPart::~TPart() {
    DetachAdapter();
}

TSheetSymbol::TSheetSymbol(TSourceDocument* AOwnerDocument, const QString& ADesignator, bool ACodeSymbol)
    : TConnective(AOwnerDocument)
    , LogicalDesignator(ADesignator) {
    ObjectId = ACodeSymbol ? eIdHighLevelCodeSymbol : eIdSheetSymbol;
}

TSheetSymbol::~TSheetSymbol() {
    DetachAdapter();
}

TNetItem::TNetItem(TSourceDocument* AOwnerDocument, int32_t AObjectId, const QString& AId)
    : TConnective(AOwnerDocument)
    , Id(AId) {
    ObjectId = AObjectId;
}

TNetItem::~TNetItem() {
    DetachAdapter();
}

QString TNetItem::GetLongDescriptor() {
    return GetObjectKindName(ObjectId) + u' ' + Id;
}

TNet::TNet(TSourceDocument* AOwnerDocument, const QString& AName)
    : TConnective(AOwnerDocument)
    , Name(AName) {
    ObjectId = eIdNet;
}

TNet::~TNet() {
    DetachAdapter();
}

void TNet::AddNetItem(TNetItem* Item) {
    if (!Item) return;
    AllNetItems.push_back(Item);
    Item->OwnerNetLogical = this;
}

std::vector<TNetItem*> TNet::GetPins() const {
    std::vector<TNetItem*> pins;
    for (TNetItem* item : AllNetItems)
        if (item->ObjectId == eIdPin) pins.push_back(item);
    return pins;
}

} // namespace atlasdesk
