// Net items and nets as far as the compiler's messages read them, with the parts and
// sheet symbols items belong to: an item's id, kind, connection code, bus fields and
// logical net; a net's name, its items and its ERC suppression.
#pragma once

#include <vector>

#include "atlasdesk/model/ModelObjects.h"

namespace atlasdesk {

class TNet;

// A placed part: its designators, comment, sub-project and unique id.
class TPart : public TConnective {
    ATLASDESK_MODEL_CLASS(TPart, TConnective)
public:
    TPart(TSourceDocument* AOwnerDocument, const QString& ADesignator);
    ~TPart() override;
    QString PhysicalDesignator;
    QString LogicalDesignator;
    QString Comment;
    QString SubProject;
    QString UniqueIdName;
    QString GetPhysicalDesignator() const { return PhysicalDesignator; }
    QString GetSubProject() const { return SubProject; }
    QString GetLongDescriptor() override { return QStringLiteral("Part ") + PhysicalDesignator; }
};

// A sheet symbol (object kind 42) or code symbol (112).
class TSheetSymbol : public TConnective {
    ATLASDESK_MODEL_CLASS(TSheetSymbol, TConnective)
public:
    TSheetSymbol(TSourceDocument* AOwnerDocument, const QString& ADesignator, bool ACodeSymbol = false);
    ~TSheetSymbol() override;
    QString LogicalDesignator;
    QString SheetFileName;
    QString EntityName;
    QString UniqueId;
    QString GetLongDescriptor() override { return QStringLiteral("Sheet Symbol ") + LogicalDesignator; }
};

// A pin, sheet entry, net label, power object, cross-sheet connector or port: ObjectId
// is its kind.
class TNetItem : public TConnective {
    ATLASDESK_MODEL_CLASS(TNetItem, TConnective)
public:
    TNetItem(TSourceDocument* AOwnerDocument, int32_t AObjectId, const QString& AId);
    ~TNetItem() override;

    QString Id;
    // The item's TConnectionCode, eCC_UnConnected until set.
    int32_t ConnectionCode = eCC_UnConnected;
    TNet* OwnerNetLogical = nullptr;
    int32_t BusKind = 0;
    int32_t BusIndex = -1;
    int32_t BusWidth = 0;
    QString HarnessType;
    QString PinNumber;
    bool CodeEntryMark = false;
    // The part of a pin; nil for other items.
    TPart* Part = nullptr;

    int32_t GetConnectionCode() const { return ConnectionCode; }
    QString GetLongDescriptor() override;
};

class TNet : public TConnective {
    ATLASDESK_MODEL_CLASS(TNet, TConnective)
public:
    TNet(TSourceDocument* AOwnerDocument, const QString& AName);
    ~TNet() override;

    QString Name;
    bool SuppressERC = false;
    // Not owned; in the order they joined.
    std::vector<TNetItem*> AllNetItems;

    // Adds the item and makes this net its logical net.
    void AddNetItem(TNetItem* Item);
    QString GetFullNetName() const { return Name; }
    std::vector<TNetItem*> GetPins() const;
    QString GetLongDescriptor() override { return Name; }
};

} // namespace atlasdesk
